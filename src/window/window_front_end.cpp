// The window front end: SDL video, the picture converted and scaled, keys, mouse and real time.
#include "window/window_front_end.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "platform/text_render.h"
#include "window/letterbox.h"
#include "window/window_keys.h"

namespace marvane {

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for an event may last before the window is looked at again.
constexpr int kEventWaitMs = 500;

std::uint32_t argb(Rgb c) {
  return 0xff000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
}

bool env_set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The DOS driver's button word: bit 0 left, bit 1 right, bit 2 middle.
int pc_buttons(Uint32 sdl_state) {
  return ((sdl_state & SDL_BUTTON_LMASK) ? 1 : 0) | ((sdl_state & SDL_BUTTON_RMASK) ? 2 : 0) |
         ((sdl_state & SDL_BUTTON_MMASK) ? 4 : 0);
}

int pc_button(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

// SDL's video on a display where a window can stand. Left to itself SDL goes on to drivers that
// show nothing (an invisible offscreen window) or take over the console, so unless a driver is
// named on purpose only the display servers that are announced are tried.
bool start_video(std::string* why) {
  if (env_set("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (why) *why = SDL_GetError();
    return false;
  }
  if (why) *why = "no display";
  for (const char* server : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!env_set(server)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string_view(server) == "DISPLAY" ? "x11" : "wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (why) *why = SDL_GetError();
  }
  return false;
}

}  // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(const WindowOptions& options,
                                                     std::string* why) {
  // Ctrl-C in the terminal ends the program as it always did, not through the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Crisp pixels at every size.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A window among others on the desktop, not a game: the screen saver and the compositor stay.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!start_video(why)) return nullptr;
  const int scale = std::clamp(options.scale, 1, 8);
  SDL_Window* window =
      SDL_CreateWindow("Marvane valve gear", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  // No vsync: a present must not stretch the program's own pauses.
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight)
               : nullptr;
  if (!texture) {
    if (why) *why = SDL_GetError();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kScreenWidth / 2, kScreenHeight / 2);
  return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(window, renderer, texture, options));
}

WindowFrontEnd::WindowFrontEnd(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                               const WindowOptions& options)
    : window_(window),
      renderer_(renderer),
      texture_(texture),
      options_(options),
      picture_(std::size_t(kScreenWidth) * kScreenHeight, argb(palette_colour(BLACK))) {
  // The driver's pointer is hidden until the program shows it.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  SDL_UpdateTexture(texture_, nullptr, picture_.data(), kScreenWidth * int(sizeof(std::uint32_t)));
  last_present_ = Clock::now();
}

WindowFrontEnd::~WindowFrontEnd() {
  SDL_StopTextInput();
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowFrontEnd::compose() {
  if (graphics_active()) {
    const Framebuffer& frame = screen_frame();
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = argb(palette_colour(i == 0 ? frame.background : i));
    std::transform(frame.pixels.begin(), frame.pixels.end(), picture_.begin(),
                   [&](std::uint8_t index) { return colours[index & 15]; });
    return;
  }
  // The text screen is 400 rows of the same width: centred, as a monitor shows it.
  const RgbImage text = render_text_screen(text_screen());
  std::fill(picture_.begin(), picture_.end(), argb(palette_colour(BLACK)));
  const auto* rgb = reinterpret_cast<const unsigned char*>(text.rgb.data());
  std::uint32_t* out = picture_.data() + std::size_t(kTextTop) * kScreenWidth;
  for (std::size_t k = 0, n = std::size_t(text.width) * text.height; k < n; ++k, rgb += 3)
    out[k] = argb(Rgb{rgb[0], rgb[1], rgb[2]});
}

void WindowFrontEnd::draw() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const PictureRect picture = letterbox(w, h);
  const SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void WindowFrontEnd::present() {
  compose();
  SDL_UpdateTexture(texture_, nullptr, picture_.data(), kScreenWidth * int(sizeof(std::uint32_t)));
  draw();
  SDL_RenderPresent(renderer_);
  last_present_ = Clock::now();
}

void WindowFrontEnd::present_now_and_then() {
  if (Clock::now() - last_present_ >= std::chrono::milliseconds(kPollPresentMs)) present();
}

RgbImage WindowFrontEnd::presented_picture() const {
  RgbImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.rgb.reserve(picture_.size() * 3);
  for (std::uint32_t p : picture_) {
    image.rgb += char(p >> 16 & 0xff);
    image.rgb += char(p >> 8 & 0xff);
    image.rgb += char(p & 0xff);
  }
  return image;
}

RgbImage WindowFrontEnd::read_window() {
  RgbImage image;
  SDL_GetRendererOutputSize(renderer_, &image.width, &image.height);
  image.rgb.resize(std::size_t(image.width) * image.height * 3);
  draw();
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(),
                       image.width * 3);
  SDL_RenderPresent(renderer_);
  return image;
}

std::string WindowFrontEnd::video_description() const {
  SDL_RendererInfo info{};
  const char* renderer = SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
  const char* driver = SDL_GetCurrentVideoDriver();
  return std::string(driver ? driver : "unknown") + ", " + renderer;
}

void WindowFrontEnd::set_mouse_from_window(int wx, int wy) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  window_to_screen(letterbox(w, h), wx, wy, &mouse_.x, &mouse_.y);
}

void WindowFrontEnd::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The picture shown last, drawn again: the screen is not looked at between waits.
        draw();
        SDL_RenderPresent(renderer_);
      }
      break;
    case SDL_KEYDOWN:
      for (int byte : key_down_bytes(event.key.keysym.sym, event.key.keysym.mod))
        keys_.push_back(byte);
      break;
    case SDL_TEXTINPUT:
      for (int byte : text_input_bytes(event.text.text)) keys_.push_back(byte);
      break;
    case SDL_MOUSEMOTION:
      set_mouse_from_window(event.motion.x, event.motion.y);
      mouse_.buttons = pc_buttons(event.motion.state);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      set_mouse_from_window(event.button.x, event.button.y);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        mouse_.buttons |= pc_button(event.button.button);
      else
        mouse_.buttons &= ~pc_button(event.button.button);
      break;
    default:
      break;
  }
}

void WindowFrontEnd::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void WindowFrontEnd::end_if_closed() const {
  // As Ctrl-Break on the PC: the program stops where it is and nothing more is saved.
  if (closed_) throw ProgramEnd(ProgramEnd::Screen::Quiet, "window closed", kClosedStatus);
}

int WindowFrontEnd::wait_key() {
  take_events();
  end_if_closed();
  if (keys_.empty()) {
    present();
    while (keys_.empty()) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, kEventWaitMs)) handle(event);
      end_if_closed();
    }
  } else {
    present_now_and_then();  // keys typed ahead: the screen still keeps up
  }
  const int byte = keys_.front();
  keys_.pop_front();
  return byte;
}

bool WindowFrontEnd::key_waiting() {
  take_events();
  end_if_closed();
  present_now_and_then();
  return !keys_.empty();
}

void WindowFrontEnd::pause(int ms) {
  // The pause counts from its call: the time the picture takes to show is part of it, so a
  // drawing paced by pauses keeps its period whatever the display costs.
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  take_events();
  end_if_closed();
  present();
  // Events are waited for in whole milliseconds; the last fraction is slept exactly.
  for (auto left = std::chrono::floor<std::chrono::milliseconds>(until - Clock::now());
       left.count() >= 1;
       left = std::chrono::floor<std::chrono::milliseconds>(until - Clock::now())) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, int(left.count()))) handle(event);
    end_if_closed();
  }
  std::this_thread::sleep_until(until);
}

MouseState WindowFrontEnd::mouse() {
  take_events();
  end_if_closed();
  present_now_and_then();
  return mouse_;
}

void WindowFrontEnd::show_pointer(bool shown) {
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void WindowFrontEnd::move_pointer(int x, int y) {
  mouse_.x = std::clamp(x, 0, kScreenWidth - 1);
  mouse_.y = std::clamp(y, 0, kScreenHeight - 1);
  int w = 0, h = 0, wx = 0, wy = 0;
  SDL_GetWindowSize(window_, &w, &h);
  screen_to_window(letterbox(w, h), mouse_.x, mouse_.y, &wx, &wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

}  // namespace marvane
