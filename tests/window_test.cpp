// The window front end on SDL's offscreen video: keys as the PC gave them, the picture shown
// against the device's frame, the mouse through the letterbox, and the window being closed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "platform/text_render.h"
#include "window/letterbox.h"
#include "window/window_front_end.h"

// Once SDL has tried an X display, the system's D-Bus library keeps a buffer to the end of the
// process; the leak checker of the sanitizer build is told that it is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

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
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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

TEST_F(WindowFrontEndTest, TheGraphicsScreenIsShownWholeAtTwiceItsSize) {
  // Given a picture drawn on the graphics screen
  start_graphics();
  setbkcolor(LIGHTGRAY);
  setcolor(BLUE);
  rectangle(10, 10, 629, 469);
  circle(320, 240, 100);
  setcolor(RED);
  outtextxy(200, 300, "valve events");
  putpixel(639, 479, YELLOW);
  const RgbImage drawn = to_image(screen_frame());
  // When the program waits
  window->pause(0);
  // Then the window shows that frame, each pixel a 2 x 2 square
  EXPECT_EQ(window->presented_picture().rgb, drawn.rgb);
  const RgbImage shown = window->read_window();
  ASSERT_EQ(shown.width, kScreenWidth * kScale);
  ASSERT_EQ(shown.height, kScreenHeight * kScale);
  int wrong = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      wrong += shown.rgb.compare(std::size_t(y * shown.width + x) * 3, 3, drawn.rgb,
                                 std::size_t((y / kScale) * kScreenWidth + x / kScale) * 3, 3) != 0;
  EXPECT_EQ(wrong, 0);

  // When the program draws again without waiting
  setcolor(GREEN);
  line(0, 0, 639, 479);
  // Then the window still shows the frame of the last wait
  EXPECT_EQ(window->presented_picture().rgb, drawn.rgb);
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

TEST_F(WindowFrontEndTest, TheTextScreenStandsCentredInTheSameFrame) {
  // Given the title's colours on the text screen, in text mode
  textcolor(BLUE);
  textbackground(LIGHTGRAY);
  clrscr();
  con_write("Marvane valve gear");
  // When the program waits
  window->pause(0);
  // Then the text screen fills rows 40 to 439, black above and below
  const RgbImage picture = window->presented_picture();
  const RgbImage text_image = render_text_screen(text_screen());
  const std::size_t row_bytes = std::size_t(kScreenWidth) * 3;
  const std::size_t top = WindowFrontEnd::kTextTop * row_bytes;
  EXPECT_EQ(picture.rgb.substr(top, text_image.rgb.size()), text_image.rgb);
  const std::string band(top, '\0');
  EXPECT_EQ(picture.rgb.substr(0, top), band);
  EXPECT_EQ(picture.rgb.substr(top + text_image.rgb.size()), band);

  // When graphics starts and then closes again
  start_graphics();
  window->pause(0);
  EXPECT_EQ(window->presented_picture().rgb, to_image(screen_frame()).rgb);
  closegraph();
  window->pause(0);
  // Then the text screen is back, fresh as after a change of mode
  EXPECT_EQ(text_screen().row_text(0), "");
  EXPECT_EQ(window->presented_picture().rgb.substr(top, text_image.rgb.size()),
            render_text_screen(text_screen()).rgb);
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

TEST(Letterbox, WholeMultiplesCentredAndSmallWindowsShrunk) {
  struct Case {
    int window_w, window_h;
    PictureRect picture;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},     {1600, 1200, {160, 120, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}}, {640, 480, {0, 0, 640, 480}},
      {1000, 480, {180, 0, 640, 480}},    {1279, 959, {319, 239, 640, 480}},
      {320, 240, {0, 0, 320, 240}},       {400, 240, {40, 0, 320, 240}},
      {320, 400, {0, 80, 320, 240}},      {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(letterbox(c.window_w, c.window_h), c.picture) << c.window_w << " x " << c.window_h;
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
  // At every whole multiple a pixel's window point maps back to that pixel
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

}  // namespace
}  // namespace marvane
