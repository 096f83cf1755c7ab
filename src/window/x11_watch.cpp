// Xlib's error handlers for the one window: errors about it mean it is gone, a lost connection
// means the display is gone; either ends the program quietly at its next call to the window.
#include "window/x11_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>

namespace marvane {

namespace {

// Xlib calls its handlers without a pointer of ours, so what they need is here, for the one
// watch there is at a time.
struct Watched {
  Display* display = nullptr;
  Window window = 0;
  std::atomic<bool> lost{false};
  XErrorHandler previous_error = nullptr;
  XIOErrorHandler previous_io_error = nullptr;
};
Watched watched;

// SDL talks to the server over two connections, so errors are matched by the window alone.
int on_error(Display* display, XErrorEvent* error) {
  // Once the window is gone, whatever SDL still asks about it fails: those errors are expected.
  const bool about_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (watched.window != 0 &&
      (watched.lost || (about_window && error->resourceid == watched.window))) {
    watched.lost = true;
    return 0;
  }
  return watched.previous_error ? watched.previous_error(display, error) : 0;
}

// Called first when a connection breaks; Xlib's own handler prints a line about it.
int on_io_error(Display*) {
  if (watched.window != 0) watched.lost = true;
  return 0;
}

// Called next on the connection SDL draws through: returning, instead of exiting, leaves that
// connection dead but harmless.
void on_io_exit(Display*, void*) {}

}  // namespace

bool x11_window_manager_present(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &items, &left, &data) == Success &&
      type == XA_WINDOW && items == 1;
  if (data) XFree(data);
  return found;
}

std::unique_ptr<X11Watch> X11Watch::start(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  watched.display = info.info.x11.display;
  watched.window = info.info.x11.window;
  watched.lost = false;
  watched.previous_error = XSetErrorHandler(on_error);
  watched.previous_io_error = XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(watched.display, on_io_exit, nullptr);
  // A window destroyed while the program waits for a key comes as an event, not as an error.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return std::unique_ptr<X11Watch>(new X11Watch());
}

X11Watch::~X11Watch() {
  // A lost window ends the program: the handlers stay, for what SDL still says to the server.
  if (watched.lost) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  XSync(watched.display, False);
  XSetErrorHandler(watched.previous_error);
  XSetIOErrorHandler(watched.previous_io_error);
  watched.display = nullptr;
  watched.window = 0;
}

bool X11Watch::lost() const {
  return watched.lost;
}

void X11Watch::see(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == watched.window)
    watched.lost = true;
}

}  // namespace marvane
