// The window front end on SDL's offscreen video: keys as the PC gave them, the picture shown
// against the device's frame at any window size, the text cursor, the first size on a display,
// the mouse through the letterbox, and the window being closed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "platform/text_render.h"
#include "screens/gear_diagram.h"
#include "screens/title.h"
#include "window/letterbox.h"
#include "window/picture_scaler.h"
#include "window/window_front_end.h"
#include "window/window_keys.h"

// Once SDL has tried an X display, the system's D-Bus library keeps a buffer to the end of the
// process; the leak checker of the sanitizer build is told that it is not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace marvane {
namespace {

SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event text(const char* typed) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
  return event;
}

SDL_Event motion(int x, int y, Uint32 buttons) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = buttons;
  return event;
}

SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  return event;
}

void push(SDL_Event event) {
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Types the text into the window's queue from another thread after a while, as a person would
// while the program waits.
std::thread type_later(const char* typed, int after_ms) {
  return std::thread([typed, after_ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    SDL_Event event = text(typed);
    SDL_PushEvent(&event);
  });
}

std::string colour_bytes(int colour) {
  const Rgb c = palette_colour(colour);
  return {char(c.r), char(c.g), char(c.b)};
}

std::string pixel(const RgbImage& image, int x, int y) {
  return image.rgb.substr((std::size_t(y) * image.width + x) * 3, 3);
}

// The smallest box around every pixel of the region that is not the background.
struct Box {
  int left, top, right, bottom;
};
Box box_of(const RgbImage& image, const std::string& background, PictureRect region = {}) {
  if (region.w == 0) region = {0, 0, image.width, image.height};
  Box box{image.width, image.height, -1, -1};
  for (int y = region.y; y < region.y + region.h; ++y)
    for (int x = region.x; x < region.x + region.w; ++x)
      if (pixel(image, x, y) != background) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

class WindowFrontEndTest : public ::testing::Test {
 protected:
  static constexpr int kScale = 2;

  void open(bool graphics = true) {
    // Running the binary by hand works too; ctest names the driver itself.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // SDL's own software renderer: an accelerated one would load the system's GL, whose
    // allocations the leak checker of the sanitizer build reports as ours. The front end draws
    // through any renderer alike.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // A display on which twice the screen fits.
    SDL_SetHint(SDL_HINT_DISPLAY_USABLE_BOUNDS, "0,0,1600,1200");
    std::string why;
    window = WindowFrontEnd::open(WindowOptions{kScale, graphics}, &why);
    ASSERT_NE(window, nullptr) << why;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    set_front_end(window.get());
  }
  void SetUp() override {
    reset_graphics();
    reset_console();
    open();
  }
  void TearDown() override {
    set_front_end(nullptr);
    window.reset();
    reset_graphics();
  }
  void start_graphics() {
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
  }
  // The bytes the program reads up to the mark typed after them.
  std::vector<int> bytes_before_mark() {
    push(text("#"));
    std::vector<int> bytes;
    for (int byte = window->wait_key(); byte != '#'; byte = window->wait_key())
      bytes.push_back(byte);
    return bytes;
  }

  std::unique_ptr<WindowFrontEnd> window;
};

TEST_F(WindowFrontEndTest, KeysArriveAsThePcKeyboardGaveThem) {
  struct Stroke {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<int> bytes;
  };
  const Stroke strokes[] = {
      {"a small letter", {key(SDLK_a), text("a")}, {'a'}},
      {"a Shifted letter", {key(SDLK_LSHIFT), key(SDLK_a, KMOD_LSHIFT), text("A")}, {'A'}},
      {"a space and a sign of the layout", {text(" "), text("~")}, {' ', '~'}},
      {"a character outside ASCII", {text("\xc3\xa9")}, {}},
      {"several characters at once", {text("1.5")}, {'1', '.', '5'}},
      {"RETURN and keypad Enter", {key(SDLK_RETURN), key(SDLK_KP_ENTER)}, {13, 13}},
      {"BACKSPACE, ESC, TAB", {key(SDLK_BACKSPACE), key(SDLK_ESCAPE), key(SDLK_TAB)}, {8, 27, 9}},
      {"cursor up and down", {key(SDLK_UP), key(SDLK_DOWN)}, {0, 72, 0, 80}},
      {"cursor left and right", {key(SDLK_LEFT), key(SDLK_RIGHT)}, {0, 75, 0, 77}},
      {"F1 and F10", {key(SDLK_F1), key(SDLK_F10)}, {0, 59, 0, 68}},
      {"HOME END PGUP PGDN",
       {key(SDLK_HOME), key(SDLK_END), key(SDLK_PAGEUP), key(SDLK_PAGEDOWN)},
       {0, 71, 0, 79, 0, 73, 0, 81}},
      {"INS and DEL", {key(SDLK_INSERT), key(SDLK_DELETE)}, {0, 82, 0, 83}},
      {"modifiers alone",
       {key(SDLK_LSHIFT), key(SDLK_RCTRL), key(SDLK_LALT), key(SDLK_CAPSLOCK)},
       {}},
      {"keypad without NumLock is the cursor block",
       {key(SDLK_KP_8), key(SDLK_KP_3)},
       {0, 72, 0, 81}},
      {"keypad with NumLock gives its digit as text", {key(SDLK_KP_8, KMOD_NUM), text("8")}, {'8'}},
      {"Ctrl+H and Ctrl+M are BACKSPACE and RETURN",
       {key(SDLK_h, KMOD_LCTRL), key(SDLK_m, KMOD_RCTRL)},
       {8, 13}},
      {"Ctrl with the first and last letters",
       {key(SDLK_a, KMOD_LCTRL), key(SDLK_z, KMOD_LCTRL)},
       {1, 26}},
      {"Ctrl with Alt is AltGr: its character comes as text",
       {key(SDLK_q, KMOD_LCTRL | KMOD_LALT), text("@")},
       {'@'}},
      {"Alt+Enter and F11 belong to the window",
       {key(SDLK_RETURN, KMOD_LALT), key(SDLK_F11), key(SDLK_F11), key(SDLK_KP_ENTER, KMOD_RALT)},
       {}},
  };
  for (const Stroke& stroke : strokes) {
    // Given the key events of one stroke in the window's queue
    for (const SDL_Event& event : stroke.events) push(event);
    // Then the program reads exactly the PC's bytes for it
    EXPECT_EQ(bytes_before_mark(), stroke.bytes) << stroke.what;
  }
}

TEST_F(WindowFrontEndTest, AWaitingKeyStaysWaitingUntilRead) {
  // Given nothing typed
  EXPECT_FALSE(window->key_waiting());
  // When a cursor key is pressed
  push(key(SDLK_UP));
  // Then it is waiting, and stays so until both of its bytes are read
  EXPECT_TRUE(window->key_waiting());
  EXPECT_TRUE(window->key_waiting());
  EXPECT_EQ(window->wait_key(), 0);
  EXPECT_TRUE(window->key_waiting());
  EXPECT_EQ(window->wait_key(), 72);
  EXPECT_FALSE(window->key_waiting());
}

TEST_F(WindowFrontEndTest, PauseSleepsAndKeepsTheKeysTypedMeanwhile) {
  constexpr int kPauseMs = 30;
  // Given a key typed while the program pauses
  push(text("y"));
  const auto start = std::chrono::steady_clock::now();
  window->pause(kPauseMs);
  const auto slept = std::chrono::steady_clock::now() - start;
  // Then the pause lasted its time and the key is still there
  EXPECT_GE(slept, std::chrono::milliseconds(kPauseMs));
  EXPECT_TRUE(window->key_waiting());
  EXPECT_EQ(window->wait_key(), 'y');
}

TEST_F(WindowFrontEndTest, ClosingTheWindowEndsTheProgramAtItsNextCall) {
  SDL_Event close_window{};
  close_window.type = SDL_WINDOWEVENT;
  close_window.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  struct Call {
    const char* what;
    void (*call)(WindowFrontEnd&);
  };
  const Call calls[] = {
      {"waiting for a key", [](WindowFrontEnd& w) { w.wait_key(); }},
      {"polling for a key", [](WindowFrontEnd& w) { w.key_waiting(); }},
      {"pausing", [](WindowFrontEnd& w) { w.pause(10); }},
      {"reading the mouse", [](WindowFrontEnd& w) { w.mouse(); }},
  };
  for (const SDL_Event& closing : {close_window, quit}) {
    for (const Call& call : calls) {
      TearDown();
      SetUp();
      // Given a key typed before the window was closed
      push(text("k"));
      push(closing);
      // When the program next asks the window for anything
      try {
        call.call(*window);
        ADD_FAILURE() << call.what << ": the program went on";
      } catch (const ProgramEnd& end) {
        // Then it ends quietly, as an interrupted program, the key unread
        EXPECT_EQ(end.screen, ProgramEnd::Screen::Quiet) << call.what;
        EXPECT_EQ(end.status, WindowFrontEnd::kClosedStatus) << call.what;
        EXPECT_STREQ(end.what(), "window closed");
      }
      // And it stays closed
      EXPECT_THROW(window->wait_key(), ProgramEnd) << call.what;
    }
  }
}

// Window sizes from the smallest to beyond three times the screen, odd ones and other shapes
// than 4:3 among them.
constexpr std::pair<int, int> kWindowSizes[] = {
    {320, 240},  {333, 251},  {479, 359},  {640, 480},   {641, 479},   {800, 600},   {1000, 1000},
    {1279, 959}, {1280, 960}, {1366, 768}, {1500, 1125}, {1999, 1501}, {2000, 1500},
};

TEST_F(WindowFrontEndTest, AtWholeMultiplesEachScreenPixelIsAUniformBlock) {
  // Given a picture drawn on the graphics screen, to its last pixel
  start_graphics();
  setbkcolor(LIGHTGRAY);
  setcolor(BLUE);
  rectangle(10, 10, 629, 469);
  circle(320, 240, 100);
  setcolor(RED);
  outtextxy(200, 300, "valve events");
  putpixel(639, 479, YELLOW);
  putpixel(0, 0, WHITE);
  const RgbImage drawn = to_image(screen_frame());
  // When the program waits
  window->pause(0);
  EXPECT_EQ(window->presented_picture().rgb, drawn.rgb);
  struct Size {
    int w, h, factor;
  };
  // Exact multiples, and windows with bands beside or above and below the picture
  const Size sizes[] = {
      {640, 480, 1}, {1280, 960, 2}, {1920, 1440, 3}, {1400, 960, 2}, {1280, 1000, 2}};
  for (const Size& size : sizes) {
    window->resize(size.w, size.h);
    const RgbImage shown = window->read_window();
    ASSERT_EQ(shown.width, size.w);
    ASSERT_EQ(shown.height, size.h);
    // Then each screen pixel is a factor x factor block of its own colour, the bands black
    const int left = (size.w - kScreenWidth * size.factor) / 2;
    const int top = (size.h - kScreenHeight * size.factor) / 2;
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) {
        const int sx = x - left, sy = y - top;
        const bool in = sx >= 0 && sy >= 0 && sx < kScreenWidth * size.factor &&
                        sy < kScreenHeight * size.factor;
        const std::string expected =
            in ? drawn.rgb.substr(
                     (std::size_t(sy / size.factor) * kScreenWidth + sx / size.factor) * 3, 3)
               : colour_bytes(BLACK);
        wrong += pixel(shown, x, y) != expected;
      }
    EXPECT_EQ(wrong, 0) << size.w << " x " << size.h;
  }

  // When the program draws again without waiting
  setcolor(GREEN);
  line(0, 0, 639, 479);
  // Then the window still shows the frame of the last wait
  EXPECT_EQ(window->presented_picture().rgb, drawn.rgb);
}

TEST_F(WindowFrontEndTest, EveryLineOfTheGearDiagramShowsAtEveryWindowSize) {
  // Given the gear diagram of the demonstration gear on the graphics screen
  fixtures::use_demo_gear();
  fixtures::start_graphics(window.get());
  picture();
  const RgbImage drawn = to_image(screen_frame());
  const std::string grey = colour_bytes(LIGHTGRAY);
  window->pause(0);
  // How far a window pixel stands from the background, as a share of what a line pixel does.
  auto contrast = [&](const std::string& a) {
    int most = 0;
    for (int c = 0; c < 3; ++c)
      most = std::max(most, std::abs(int(std::uint8_t(a[c])) - int(std::uint8_t(grey[c]))));
    return most;
  };
  for (const auto& [w, h] : kWindowSizes) {
    // When the window has this size
    window->resize(w, h);
    const RgbImage shown = window->read_window();
    ASSERT_EQ(shown.width, w);
    ASSERT_EQ(shown.height, h);
    const PictureRect place = letterbox(w, h);
    // Then every pixel of every line shows, among the window pixels it covers, at least an eighth
    // as strongly as it stands out on the screen itself (where a reduction below 1x splits a
    // line between window pixels, its faintest spots keep about a sixth)
    int missing = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::string colour = pixel(drawn, x, y);
        if (colour == grey) continue;
        const int x0 = place.x + x * place.w / kScreenWidth;
        const int x1 = place.x + ((x + 1) * place.w + kScreenWidth - 1) / kScreenWidth;
        const int y0 = place.y + y * place.h / kScreenHeight;
        const int y1 = place.y + ((y + 1) * place.h + kScreenHeight - 1) / kScreenHeight;
        int strongest = 0;
        for (int wy = y0; wy < y1; ++wy)
          for (int wx = x0; wx < x1; ++wx)
            strongest = std::max(strongest, contrast(pixel(shown, wx, wy)));
        if (8 * strongest < contrast(colour) && ++missing <= 3)
          ADD_FAILURE() << w << " x " << h << ": screen pixel " << x << ", " << y << " shows at "
                        << strongest << " of " << contrast(colour);
      }
    EXPECT_EQ(missing, 0) << w << " x " << h;
  }
}

TEST_F(WindowFrontEndTest, TheTitleStandsInProportionAtEveryWindowSize) {
  // Given the title screen, shown while it waits for its key
  std::thread typist = type_later("x", 100);
  preface();
  typist.join();
  const std::string grey = colour_bytes(LIGHTGRAY);
  const RgbImage title = window->presented_picture();
  const Box in_text = box_of(title, grey);
  for (const auto& [w, h] : kWindowSizes) {
    // When the window has this size
    window->resize(w, h);
    const RgbImage shown = window->read_window();
    const PictureRect place = letterbox(w, h);
    // Then the title's text covers the same share of the picture as of the text screen
    const Box in_window = box_of(shown, grey, place);
    const double across = double(place.w) / title.width, down = double(place.h) / title.height;
    EXPECT_NEAR(in_window.left, place.x + in_text.left * across, 1) << w << " x " << h;
    EXPECT_NEAR(in_window.right, place.x + (in_text.right + 1) * across - 1, 1) << w << " x " << h;
    EXPECT_NEAR(in_window.top, place.y + in_text.top * down, 1) << w << " x " << h;
    EXPECT_NEAR(in_window.bottom, place.y + (in_text.bottom + 1) * down - 1, 1) << w << " x " << h;
  }
}

TEST_F(WindowFrontEndTest, PollingTheKeyboardShowsTheScreenNowAndThen) {
  // Given a frame drawn while the program only polls the keyboard
  start_graphics();
  window->pause(0);
  setcolor(WHITE);
  bar(100, 100, 200, 200);
  // When it has polled for longer than the polling period
  SDL_Delay(2 * WindowFrontEnd::kPollPresentMs);
  window->key_waiting();
  // Then the window shows the new frame
  EXPECT_EQ(window->presented_picture().rgb, to_image(screen_frame()).rgb);
}

TEST_F(WindowFrontEndTest, TheTextScreenFillsTheSameAreaAsTheGraphics) {
  // Given the title on the text screen, shown while it waits for its key
  std::thread typist = type_later("x", 100);
  preface();
  typist.join();
  const RgbImage title = window->presented_picture();
  ASSERT_EQ(title.width, kTextColumns * kTextCellWidth);
  ASSERT_EQ(title.height, kTextRows * kTextCellHeight);
  // Then the whole window is the text screen's background, as the graphics screen would be
  const RgbImage shown = window->read_window();
  const std::string grey = colour_bytes(LIGHTGRAY);
  const int right = shown.width - 1, bottom = shown.height - 1;
  for (const auto& [x, y] : {std::pair{right, 0},
                             {right, bottom / 2},
                             {right, bottom},
                             {right / 2, bottom},
                             {0, bottom}})
    EXPECT_EQ(pixel(shown, x, y), grey) << x << ", " << y;
  // And the title stands where it stood on the 640 x 400 screen, in proportion
  const Box in_text = box_of(title, grey);
  const Box in_window = box_of(shown, grey);
  EXPECT_EQ(in_window.left, in_text.left * 2);
  EXPECT_NEAR(in_window.top, in_text.top * 2.4, 1);
  EXPECT_NEAR(in_window.bottom, (in_text.bottom + 1) * 2.4 - 1, 1);

  // When graphics starts and then closes again
  start_graphics();
  window->pause(0);
  EXPECT_EQ(window->presented_picture().rgb, to_image(screen_frame()).rgb);
  closegraph();
  window->pause(0);
  // Then the text screen is back, fresh as after a change of mode
  EXPECT_EQ(text_screen().row_text(0), "");
  EXPECT_EQ(window->presented_picture().height, kTextRows * kTextCellHeight);
}

TEST_F(WindowFrontEndTest, TheTextCursorBlinksWhereTheProgramWaitsForAKey) {
  // Given a prompt on the text screen, the cursor after it
  textcolor(YELLOW);
  textbackground(BLUE);
  clrscr();
  con_write("file number: ");
  const int col = text_screen().cursor_x, row = text_screen().cursor_y;
  ASSERT_EQ(col, 13);
  // When the program waits for a key for a few blinks
  const long before = window->pictures_shown();
  std::thread typist = type_later("1", 3 * WindowFrontEnd::kCursorBlinkMs);
  EXPECT_EQ(window->wait_key(), '1');
  typist.join();
  // Then the window was drawn again as the cursor came and went
  EXPECT_GE(window->pictures_shown() - before, 2);

  // And the cursor, when shown, is two scan lines at the foot of its cell in the text colour
  bool seen_on = false, seen_off = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!(seen_on && seen_off) && std::chrono::steady_clock::now() < until) {
    window->present();
    const RgbImage picture = window->presented_picture();
    auto at = [&](int line, int x) {
      return picture.rgb.substr(
          (std::size_t(row * kTextCellHeight + line) * picture.width + col * kTextCellWidth + x) *
              3,
          3);
    };
    const std::string expected = colour_bytes(window->cursor_shown() ? YELLOW : BLUE);
    for (int line = 0; line < kTextCellHeight; ++line)
      for (int x = 0; x < kTextCellWidth; ++x)
        EXPECT_EQ(at(line, x), line == 13 || line == 14 ? expected : colour_bytes(BLUE))
            << "line " << line << ", cursor shown " << window->cursor_shown();
    (window->cursor_shown() ? seen_on : seen_off) = true;
    SDL_Delay(WindowFrontEnd::kCursorBlinkMs / 3);
  }
  EXPECT_TRUE(seen_on && seen_off);
}

TEST_F(WindowFrontEndTest, AGraphicsWaitDrawsTheWindowOnceAndNoMore) {
  // Given the graphics screen, where there is no cursor
  start_graphics();
  const long before = window->pictures_shown();
  std::thread typist = type_later("y", 3 * WindowFrontEnd::kCursorBlinkMs);
  // When the program waits for a key
  EXPECT_EQ(window->wait_key(), 'y');
  typist.join();
  // Then the window was drawn when the wait began, and the wait cost nothing after it
  EXPECT_EQ(window->pictures_shown() - before, 1);
  EXPECT_FALSE(window->cursor_shown());
}

TEST_F(WindowFrontEndTest, F11AndAltEnterSwitchFullScreen) {
  ASSERT_FALSE(window->full_screen());
  struct Switch {
    const char* what;
    SDL_Event event;
  };
  SDL_Event repeated = key(SDLK_F11);
  repeated.key.repeat = 1;
  const Switch switches[] = {
      {"F11", key(SDLK_F11)},
      {"Alt+Enter", key(SDLK_RETURN, KMOD_LALT)},
      {"Alt+keypad Enter", key(SDLK_KP_ENTER, KMOD_RALT)},
  };
  for (const Switch& sw : switches) {
    // When the key is pressed, then held until it repeats
    const bool was = window->full_screen();
    push(sw.event);
    push(repeated);
    EXPECT_FALSE(window->key_waiting()) << sw.what;
    // Then the window has switched once, and the program has had no key
    EXPECT_NE(window->full_screen(), was) << sw.what;
    EXPECT_EQ(bytes_before_mark(), std::vector<int>{}) << sw.what;
  }
}

TEST_F(WindowFrontEndTest, TheMouseIsReadInScreenPixels) {
  // Given the window at twice the screen's size: a window point is half a screen pixel
  push(motion(641, 481, 0));
  MouseState m = window->mouse();
  EXPECT_EQ(m.x, 320);
  EXPECT_EQ(m.y, 240);
  EXPECT_EQ(m.buttons, 0);
  // Buttons come as the driver's bits: left 1, right 2, middle 4
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 3));
  m = window->mouse();
  EXPECT_EQ(m.x, 1);
  EXPECT_EQ(m.y, 1);
  EXPECT_EQ(m.buttons, 2);
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 3));
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, 3));
  EXPECT_EQ(window->mouse().buttons, 7);
  push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 2, 3));
  EXPECT_EQ(window->mouse().buttons, 5);
  push(motion(1279, 959, SDL_BUTTON_LMASK));
  m = window->mouse();
  EXPECT_EQ(m.x, 639);
  EXPECT_EQ(m.y, 479);
  EXPECT_EQ(m.buttons, 1);
  // When the program moves the pointer, it is read back where it was put
  window->move_pointer(100, 50);
  m = window->mouse();
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.y, 50);
}

TEST_F(WindowFrontEndTest, WithoutGraphicsTheScreenCannotStart) {
  // Given a window opened as on a PC without a graphics display
  TearDown();
  reset_graphics();
  open(false);
  // When the program starts graphics, it is told why it cannot
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_NE(std::string(grapherrormsg(grNotDetected)).find("--no-graphics"), std::string::npos);
}

TEST(WindowOpen, WithoutAReachableDisplayThereIsNoWindow) {
  struct Saved {
    const char* name;
    std::string value;
    bool present;
  };
  std::vector<Saved> saved;
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? value : "", value != nullptr});
    unsetenv(name);
  }
  // Given no display at all: then no window is tried, and the reason says so
  std::string why;
  EXPECT_EQ(WindowFrontEnd::open(WindowOptions{}, &why), nullptr);
  EXPECT_EQ(why, "no display");
  // Given a display named where no server runs: then no window either, not even an unseen one
  setenv("DISPLAY", ":4711", 1);
  why.clear();
  EXPECT_EQ(WindowFrontEnd::open(WindowOptions{}, &why), nullptr);
  EXPECT_FALSE(why.empty());
  unsetenv("DISPLAY");
  for (const Saved& s : saved)
    if (s.present) setenv(s.name, s.value.c_str(), 1);
}

TEST(Letterbox, TheLargest4To3PictureCentred) {
  struct Case {
    int window_w, window_h;
    PictureRect picture;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},     {1600, 1200, {0, 0, 1600, 1200}},
      {1920, 1080, {240, 0, 1440, 1080}}, {640, 480, {0, 0, 640, 480}},
      {1000, 480, {180, 0, 640, 480}},    {1279, 959, {0, 0, 1279, 959}},
      {1281, 961, {0, 0, 1281, 961}},     {1366, 768, {171, 0, 1024, 768}},
      {320, 240, {0, 0, 320, 240}},       {400, 240, {40, 0, 320, 240}},
      {320, 400, {0, 80, 320, 240}},      {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(letterbox(c.window_w, c.window_h), c.picture) << c.window_w << " x " << c.window_h;
}

TEST(Letterbox, TheFirstSizeIsTheLargestWholeMultipleThatFits) {
  struct Case {
    int area_w, area_h, scale;
  };
  const Case cases[] = {{1366, 768, 1}, {1600, 1200, 2}, {3840, 2160, 4}, {1280, 960, 2},
                        {1279, 960, 1}, {1920, 1080, 2}, {2560, 1440, 3}, {600, 400, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(fitting_scale(c.area_w, c.area_h), c.scale) << c.area_w << " x " << c.area_h;
}

TEST(Letterbox, WindowPointsMapToScreenPixelsAndBack) {
  const PictureRect picture{160, 120, 1280, 960};
  struct Case {
    int wx, wy, x, y;
  };
  const Case cases[] = {
      {160, 120, 0, 0},       {161, 121, 0, 0}, {801, 601, 320, 240},
      {1439, 1079, 639, 479}, {0, 0, 0, 0},     {1599, 1199, 639, 479},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    window_to_screen(picture, c.wx, c.wy, &x, &y);
    EXPECT_EQ(x, c.x) << c.wx << ", " << c.wy;
    EXPECT_EQ(y, c.y) << c.wx << ", " << c.wy;
  }
  // At any size from 1x up, odd ones too, a pixel's window point maps back to that pixel
  for (int factor = 1; factor <= 3; ++factor) {
    const PictureRect p = letterbox(kScreenWidth * factor + 7, kScreenHeight * factor + 5);
    int mismatches = 0;
    for (int x = 0; x < kScreenWidth; ++x) {
      int wx = 0, wy = 0, back_x = 0, back_y = 0;
      screen_to_window(p, x, x % kScreenHeight, &wx, &wy);
      window_to_screen(p, wx, wy, &back_x, &back_y);
      mismatches += back_x != x || back_y != x % kScreenHeight;
    }
    EXPECT_EQ(mismatches, 0) << "factor " << factor;
  }
}

TEST(Letterbox, TheFirstSizeIsTheLargestHalfStepThatFitsWithTheFrame) {
  struct Case {
    int area_w, area_h, halves;
  };
  const Case cases[] = {{1366, 768, 3},  {1920, 1080, 4}, {1600, 1200, 4},
                        {3840, 2160, 8}, {1280, 1008, 4}, {1280, 1007, 3},
                        {959, 1200, 2},  {600, 400, 2},   {2560, 1440, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(fitting_halves(c.area_w, c.area_h), c.halves) << c.area_w << " x " << c.area_h;
}

TEST(WindowOpen, AtTheLargestHalfStepThatFitsCentredOnTheUsableArea) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  struct Case {
    const char* usable;  // x, y, w, h
    int requested;
    double scale;
    int x, y;
  };
  const Case cases[] = {
      {"0,0,1366,768", 0, 1.5, 203, 24}, {"0,0,1920,1080", 0, 2, 320, 60},
      {"0,0,1600,1200", 0, 2, 160, 120}, {"0,0,3840,2160", 0, 4, 640, 120},
      {"0,0,1366,768", 3, 1, 363, 144},  {"0,0,3840,2160", 2, 2, 1280, 600},
      {"0,32,1920,1048", 0, 2, 320, 76}, {"0,0,600,400", 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Given a display with this usable area
    SDL_SetHint(SDL_HINT_DISPLAY_USABLE_BOUNDS, c.usable);
    std::string why;
    const auto window = WindowFrontEnd::open(WindowOptions{c.requested, true}, &why);
    ASSERT_NE(window, nullptr) << why;
    // Then the window opens at the largest half step that fits, or as asked if smaller,
    // whole on the usable area and centred on it
    EXPECT_EQ(window->scale(), c.scale) << c.usable << ", --scale " << c.requested;
    const SDL_Rect rect = window->window_rect();
    EXPECT_EQ(rect.w, int(kScreenWidth * c.scale)) << c.usable;
    EXPECT_EQ(rect.h, int(kScreenHeight * c.scale)) << c.usable;
    EXPECT_EQ(rect.x, c.x) << c.usable;
    EXPECT_EQ(rect.y, c.y) << c.usable;
  }
  SDL_ResetHint(SDL_HINT_DISPLAY_USABLE_BOUNDS);
}

TEST(PictureScaler, AChangedBandGivesWhatScalingTheWholePictureGives) {
  constexpr int kW = 640, kH = 480;
  // Given a picture of fine stripes and dots, and the same with a few rows changed
  std::vector<std::uint32_t> before(std::size_t(kW) * kH), after;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      before[std::size_t(y) * kW + x] = (x + y) % 3 == 0        ? 0x0000aau
                                        : (x * 7 + y) % 11 == 0 ? 0xaa0000u
                                                                : 0xaaaaaau;
  after = before;
  for (int x = 100; x < 300; ++x)
    after[std::size_t(200) * kW + x] = after[std::size_t(203) * kW + x] = 0x00aa00u;
  const std::pair<int, int> targets[] = {
      {640, 480}, {1280, 960}, {1000, 750}, {333, 250}, {2000, 1500}};
  for (const auto& [tw, th] : targets) {
    PictureScaler scaler;
    std::vector<std::uint32_t> out(std::size_t(tw) * th);
    EXPECT_EQ(scaler.take(before, kW, kH, tw, th), (Rows{0, th}));
    scaler.draw({0, th}, out.data(), tw);
    // When the changed picture is taken, only a band of rows is drawn again
    const Rows band = scaler.take(after, kW, kH, tw, th);
    EXPECT_GT(band.begin, 0) << tw;
    EXPECT_LT(band.end, th) << tw;
    EXPECT_LE(band.end - band.begin, 4 * th / kH + 3) << tw;
    scaler.draw(band, &out[std::size_t(band.begin) * tw], tw);
    // Then the window holds what scaling the whole changed picture gives
    PictureScaler whole;
    std::vector<std::uint32_t> expected(std::size_t(tw) * th);
    whole.take(after, kW, kH, tw, th);
    whole.draw({0, th}, expected.data(), tw);
    EXPECT_TRUE(out == expected) << tw << " x " << th;
    // And the same picture again changes nothing
    EXPECT_TRUE(scaler.take(after, kW, kH, tw, th).empty()) << tw;
  }
}

}  // namespace
}  // namespace marvane
