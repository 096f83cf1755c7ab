// The window front end: SDL video, the picture converted and scaled, keys, mouse and real time.
#include "window/window_front_end.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/console.h"
#include "platform/font8x8.h"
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

// The scan lines of a text cell that the cursor covers (of 16), as the VGA BIOS set them.
constexpr int kCursorFirstLine = 13;

// Opaque, so that a window whose memory has an alpha channel shows it as it is.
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

// The usable area of the first display (without panels and docks), or its whole area.
SDL_Rect usable_area() {
  SDL_Rect area{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &area) != 0) SDL_GetDisplayBounds(0, &area);
  return area;
}

}  // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(const WindowOptions& options,
                                                     std::string* why) {
  // Ctrl-C in the terminal ends the program as it always did, not through the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window among others on the desktop, not a game: the screen saver and the compositor stay.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!start_video(why)) return nullptr;
  // The picture is scaled here, so the window only has to take it. An X server takes it from
  // shared memory; left to itself SDL would hand it over through OpenGL, which on a machine
  // without a GPU is itself software and costs many times as much in time and memory.
  const char* name = SDL_GetCurrentVideoDriver();
  const std::string_view driver = name ? name : "";
  if (driver == "x11" || driver == "offscreen") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const SDL_Rect area = usable_area();
  // A scale asked for stays a whole multiple, reduced to the whole multiple that fits.
  const int halves = options.scale > 0 ? 2 * std::min(options.scale, fitting_scale(area.w, area.h))
                                       : fitting_halves(area.w, area.h);
  const int w = kScreenWidth * halves / 2, h = kScreenHeight * halves / 2;
  SDL_Window* window =
      SDL_CreateWindow("Marvane valve gear", area.x + std::max(0, (area.w - w) / 2),
                       area.y + std::max(0, (area.h - h) / 2), w, h, SDL_WINDOW_RESIZABLE);
  if (!window || !SDL_GetWindowSurface(window)) {
    if (why) *why = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kScreenWidth / 2, kScreenHeight / 2);
  return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(window, options, halves, area));
}

WindowFrontEnd::WindowFrontEnd(SDL_Window* window, const WindowOptions& options, int halves,
                               SDL_Rect display_area)
    : window_(window),
      watch_(X11Watch::start(window)),
      options_(options),
      halves_(halves),
      display_area_(display_area),
      no_window_manager_(SDL_GetCurrentVideoDriver() != nullptr &&
                         std::string_view(SDL_GetCurrentVideoDriver()) == "x11" &&
                         !x11_window_manager_present(window)) {
  // The driver's pointer is hidden until the program shows it.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  opened_ = last_present_ = Clock::now();
}

WindowFrontEnd::~WindowFrontEnd() {
  // Taken away from outside, the window has nothing left to tidy: the program ends now.
  if (watch_ && watch_->lost()) return;
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
  watch_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowFrontEnd::cursor_phase_on(Clock::time_point at) const {
  return (at - opened_) / std::chrono::milliseconds(kCursorBlinkMs) % 2 == 0;
}

void WindowFrontEnd::compose() {
  if (graphics_active()) {
    const Framebuffer& frame = screen_frame();
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = argb(palette_colour(i == 0 ? frame.background : i));
    picture_w_ = kScreenWidth;
    picture_h_ = kScreenHeight;
    picture_.resize(frame.pixels.size());
    std::transform(frame.pixels.begin(), frame.pixels.end(), picture_.begin(),
                   [&](std::uint8_t index) { return colours[index & 15]; });
    cursor_shown_ = false;
    return;
  }
  const TextScreen& screen = text_screen();
  const RgbImage text = render_text_screen(screen);
  picture_w_ = text.width;
  picture_h_ = text.height;
  picture_.resize(std::size_t(text.width) * text.height);
  const auto* rgb = reinterpret_cast<const unsigned char*>(text.rgb.data());
  for (std::uint32_t& p : picture_) {
    p = argb(Rgb{rgb[0], rgb[1], rgb[2]});
    rgb += 3;
  }
  cursor_col_ = std::clamp(screen.cursor_x, 0, kTextColumns - 1);
  cursor_row_ = std::clamp(screen.cursor_y, 0, kTextRows - 1);
  set_cursor(cursor_phase_on(Clock::now()));
}

void WindowFrontEnd::set_cursor(bool on) {
  // Two scan lines near the foot of the cell, in the cell's colour, as a VGA card drew it; after
  // the last column it stands in the last. Off, the lines are the character's own again.
  const TextCell& cell = text_screen().at(cursor_col_, cursor_row_);
  const std::uint32_t fg = argb(palette_colour(cell.fg)), bg = argb(palette_colour(cell.bg));
  for (int line : {kCursorFirstLine, kCursorFirstLine + 1}) {
    std::uint32_t* at = &picture_[std::size_t(cursor_row_ * kTextCellHeight + line) * picture_w_ +
                                  std::size_t(cursor_col_) * kTextCellWidth];
    const std::uint8_t bits = font_row(static_cast<unsigned char>(cell.ch), line / 2);
    for (int x = 0; x < kTextCellWidth; ++x) at[x] = on || (bits & (0x80 >> x)) ? fg : bg;
  }
  cursor_shown_ = on;
}

void WindowFrontEnd::show(bool new_picture) {
  // The window's memory is new after every change of size, and then wholly drawn.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const bool fresh = surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_;
  surface_ = surface;
  surface_w_ = surface->w;
  surface_h_ = surface->h;
  const PictureRect place = letterbox(surface->w, surface->h);
  Rows rows = new_picture ? scaler_.take(picture_, picture_w_, picture_h_, place.w, place.h)
                          : scaler_.fit(place.w, place.h);
  if (fresh) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the bands
    if (scaler_.width() > 0) rows = {0, place.h};
  }
  if (rows.empty()) {
    // A wait at which nothing changed leaves the window as it is; an uncovered one is shown again.
    if (!new_picture || fresh) SDL_UpdateWindowSurface(window_);
    return;
  }
  const SDL_Rect band{place.x, place.y + rows.begin, place.w, rows.end - rows.begin};
  draw_band(surface, rows, band);
  if (fresh)
    SDL_UpdateWindowSurface(window_);
  else
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  ++pictures_shown_;
}

void WindowFrontEnd::draw_band(SDL_Surface* surface, Rows rows, const SDL_Rect& band) {
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* at = static_cast<std::uint8_t*>(surface->pixels) + std::ptrdiff_t(band.y) * surface->pitch +
             std::ptrdiff_t(band.x) * surface->format->BytesPerPixel;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
    scaler_.draw(rows, reinterpret_cast<std::uint32_t*>(at),
                 surface->pitch / int(sizeof(std::uint32_t)));
  } else {
    // A display of another depth or order of colours: scaled as usual, then converted.
    band_.resize(std::size_t(band.w) * band.h);
    scaler_.draw(rows, band_.data(), band.w);
    SDL_ConvertPixels(band.w, band.h, SDL_PIXELFORMAT_ARGB8888, band_.data(),
                      band.w * int(sizeof(std::uint32_t)), format, at, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void WindowFrontEnd::present() {
  compose();
  show(true);
  last_present_ = Clock::now();
}

void WindowFrontEnd::present_now_and_then() {
  if (Clock::now() - last_present_ >= std::chrono::milliseconds(kPollPresentMs)) present();
}

RgbImage WindowFrontEnd::presented_picture() const {
  RgbImage image;
  image.width = scaler_.width();
  image.height = scaler_.height();
  image.rgb.reserve(scaler_.picture().size() * 3);
  for (std::uint32_t p : scaler_.picture()) {
    image.rgb += char(p >> 16 & 0xff);
    image.rgb += char(p >> 8 & 0xff);
    image.rgb += char(p & 0xff);
  }
  return image;
}

RgbImage WindowFrontEnd::read_window() {
  show(false);
  RgbImage image;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return image;
  image.width = surface->w;
  image.height = surface->h;
  image.rgb.resize(std::size_t(image.width) * image.height * 3);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return image;
  SDL_ConvertPixels(image.width, image.height, surface->format->format, surface->pixels,
                    surface->pitch, SDL_PIXELFORMAT_RGB24, image.rgb.data(), image.width * 3);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return image;
}

void WindowFrontEnd::resize(int w, int h) {
  SDL_SetWindowSize(window_, w, h);
  take_events();
}

SDL_Rect WindowFrontEnd::window_rect() const {
  SDL_Rect rect{};
  SDL_GetWindowPosition(window_, &rect.x, &rect.y);
  SDL_GetWindowSize(window_, &rect.w, &rect.h);
  return rect;
}

bool WindowFrontEnd::full_screen() const {
  return windowed_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowFrontEnd::toggle_full_screen() {
  if (!no_window_manager_) {
    SDL_SetWindowFullscreen(window_, full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // SDL asks the window manager for full screen; an X server alone has none to do it, and would
  // leave the window as it was while SDL takes it for full screen.
  if (windowed_) {
    const SDL_Rect back = *windowed_;
    windowed_.reset();
    SDL_SetWindowSize(window_, back.w, back.h);
    SDL_SetWindowPosition(window_, back.x, back.y);
  } else {
    windowed_ = window_rect();
    SDL_Rect display{};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  }
}

std::string WindowFrontEnd::video_description() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  const bool direct = acceleration && std::string_view(acceleration) == "0";
  return std::string(driver ? driver : "unknown") +
         (direct ? ", software: the picture straight into the window's memory"
                 : ", the window's memory through SDL's choice of renderer");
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
        // A new size gives the window new memory, to be drawn whole. The picture shown last is
        // drawn again: the screen is not looked at between waits.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) surface_ = nullptr;
        show(false);
      }
      break;
    case SDL_SYSWMEVENT:
      if (watch_) watch_->see(*event.syswm.msg);
      break;
    case SDL_KEYDOWN:
      if (toggles_full_screen(event.key.keysym.sym, event.key.keysym.mod)) {
        if (!event.key.repeat) toggle_full_screen();
        break;
      }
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
  if (closed_ || (watch_ && watch_->lost()))
    throw ProgramEnd(ProgramEnd::Screen::Quiet, "window closed", kClosedStatus);
}

void WindowFrontEnd::wait_events(Clock::time_point until, bool until_key) {
  using std::chrono::milliseconds;
  const milliseconds blink(kCursorBlinkMs);
  for (;;) {
    end_if_closed();
    if (until_key && !keys_.empty()) return;
    const Clock::time_point now = Clock::now();
    Clock::time_point next = std::min(until, now + milliseconds(kEventWaitMs));
    const bool blinking = !graphics_active();
    if (blinking) next = std::min(next, opened_ + ((now - opened_) / blink + 1) * blink);
    // Up to the end, events are waited for in whole milliseconds and the last fraction is left
    // to the caller; up to a blink, the wait ends just after it.
    const bool to_end = next >= until;
    const auto left = to_end ? std::chrono::floor<milliseconds>(until - now)
                             : std::chrono::ceil<milliseconds>(next - now);
    if (to_end && left.count() < 1) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, int(std::max<long>(left.count(), 1)))) handle(event);
    // Between the wait's start and its end the screen stays as it was: only the cursor changes.
    if (blinking && cursor_phase_on(Clock::now()) != cursor_shown_) {
      set_cursor(!cursor_shown_);
      show(true);
    }
  }
}

int WindowFrontEnd::wait_key() {
  take_events();
  end_if_closed();
  if (keys_.empty()) {
    present();
    wait_events(Clock::time_point::max(), true);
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
  wait_events(until, false);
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

// The module's entry point, which the program finds by name (kWindowEntry).
extern "C" __attribute__((visibility("default"))) marvane::Window* marvane_open_window(
    const marvane::WindowOptions& options, std::string* why) {
  return marvane::WindowFrontEnd::open(options, why).release();
}
