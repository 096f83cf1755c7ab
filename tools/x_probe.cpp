// What the window's checks and timings do to it from outside, as another X client on the same
// display: find it and read its place and pixels, type on the keyboard, take the window away,
// and time how long after start the title's pixels appear.
//   x_probe geometry TITLE     waits for the window; prints "x y w h screen_w screen_h"
//   x_probe pixels TITLE       prints the colours (rrggbb) of the window's four corners and of
//                              its middle
//   x_probe type KEYS          types KEYS (letters, digits, '.', '-', space; '\n' is RETURN)
//                              where the keyboard's focus is
//   x_probe key NAME           presses the key of that X name (F11) where the focus is
//   x_probe destroy TITLE | kill TITLE
//                              destroys the window, or cuts its client's connection
//   x_probe time-title R,G,B PROGRAM ARGS
//                              starts the program; prints its process number and the
//                              milliseconds until the middle of its window has that colour, and
//                              leaves it running
// Exit status 0, 1 when the window or the colour does not come within 10 s, 2 for a bad command.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

// The top-level window of that title, or 0. Without a window manager the program's window is a
// child of the root; with one, a child of its frame.
Window find_window(Display* display, Window under, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) && name) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return under;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = find_window(display, children[i], title);
  if (children) XFree(children);
  return found;
}

bool viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

Window wait_for_window(Display* display, const char* title) {
  for (const auto until = Clock::now() + kPatience; Clock::now() < until;) {
    const Window window = find_window(display, DefaultRootWindow(display), title);
    if (window && viewable(display, window)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::fprintf(stderr, "x_probe: no window \"%s\" appeared\n", title);
  return 0;
}

int print_geometry(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  std::printf("%d %d %d %d %d %d\n", x, y, attributes.width, attributes.height,
              DisplayWidth(display, DefaultScreen(display)),
              DisplayHeight(display, DefaultScreen(display)));
  return 0;
}

int type(Display* display, const char* keys) {
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  for (const char* k = keys; *k; ++k) {
    const char one[2] = {*k, 0};
    const KeySym sym = *k == '\n'  ? XK_Return
                       : *k == ' ' ? XK_space
                       : *k == '.' ? XK_period
                       : *k == '-' ? XK_minus
                                   : XStringToKeysym(one);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
      std::fprintf(stderr, "x_probe: no key for '%c'\n", *k);
      return 2;
    }
    const bool shifted = *k >= 'A' && *k <= 'Z';
    if (shifted) XTestFakeKeyEvent(display, shift, True, 0);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    if (shifted) XTestFakeKeyEvent(display, shift, False, 0);
    XSync(display, False);
    // Time for the program to take each key, as a typist leaves it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// Presses and lets go a key named by its X name (F11, Return).
int key(Display* display, const char* name) {
  const KeySym sym = XStringToKeysym(name);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (code == 0) {
    std::fprintf(stderr, "x_probe: no key %s\n", name);
    return 2;
  }
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XSync(display, False);
  return 0;
}

int print_pixels(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  const int w = attributes.width, h = attributes.height;
  const int xs[] = {0, w - 1, 0, w - 1, w / 2};
  const int ys[] = {0, 0, h - 1, h - 1, h / 2};
  for (int i = 0; i < 5; ++i) {
    XImage* image = XGetImage(display, window, xs[i], ys[i], 1, 1, AllPlanes, ZPixmap);
    std::printf("%s%06lx", i ? " " : "", image ? XGetPixel(image, 0, 0) & 0xffffff : 0);
    if (image) XDestroyImage(image);
  }
  std::printf("\n");
  return 0;
}

int time_title(Display* display, const char* colour, char** program) {
  unsigned r = 0, g = 0, b = 0;
  if (std::sscanf(colour, "%u,%u,%u", &r, &g, &b) != 3) return 2;
  const unsigned long wanted = r << 16 | g << 8 | b;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(program[0], program);
    std::perror(program[0]);
    _exit(127);
  }
  while (Clock::now() < start + kPatience) {
    const Window window = find_window(display, DefaultRootWindow(display), "Marvane valve gear");
    XWindowAttributes attributes;
    if (window && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable) {
      XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                                AllPlanes, ZPixmap);
      const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xffffff : 0;
      if (image) XDestroyImage(image);
      if (pixel == wanted) {
        const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%d %.1f\n", int(pid), ms);
        return 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  std::fprintf(stderr, "x_probe: the window's middle never turned %s\n", colour);
  std::printf("%d -1\n", int(pid));
  return 1;
}

// Windows come and go while they are looked through (the program's own among them, when it is
// taken away): an error about one is no reason to stop.
int ignore_error(Display*, XErrorEvent*) {
  return 0;
}

int run(Display* display, int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "type") return type(display, argv[2]);
  if (command == "key") return key(display, argv[2]);
  if (command == "time-title" && argc >= 4) return time_title(display, argv[2], argv + 3);
  const Window window = wait_for_window(display, argv[2]);
  if (!window) return 1;
  if (command == "geometry") return print_geometry(display, window);
  if (command == "pixels") return print_pixels(display, window);
  if (command == "destroy") {
    XDestroyWindow(display, window);
  } else if (command == "kill") {
    XKillClient(display, window);
  } else {
    std::fprintf(stderr, "x_probe: unknown command %s\n", command.c_str());
    return 2;
  }
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x_probe geometry|type|destroy|kill|time-title ...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_probe: no X display\n");
    return 2;
  }
  XSetErrorHandler(ignore_error);
  const int status = run(display, argc, argv);
  XCloseDisplay(display);
  return status;
}
