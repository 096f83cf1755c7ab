// The window taken away from outside on X11: destroyed by another client, or the connection to
// the X server cut (xkill, the server going down). SDL tells of neither, and Xlib's own handlers
// print the raw X error and exit with status 1; watched here, the program instead ends as when
// the window is closed.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <memory>

namespace marvane {

// Whether a window manager runs on the window's X display (one that announces itself, as all
// current ones do); false under any other video driver.
bool x11_window_manager_present(SDL_Window* window);

class X11Watch {
 public:
  // Watches the window if it is an X11 window; nullptr under any other video driver. One window
  // is watched at a time: Xlib's error handlers belong to the whole process.
  static std::unique_ptr<X11Watch> start(SDL_Window* window);
  // Lets the errors still on their way come in, then gives Xlib's handlers back. To be ended
  // after the window is destroyed and before SDL's video is.
  ~X11Watch();
  X11Watch(const X11Watch&) = delete;
  X11Watch& operator=(const X11Watch&) = delete;

  // Whether the window or the connection is gone. The program then ends, and SDL's video is
  // best left as it is: closing it raises more X errors, and on a dead connection Xlib exits.
  bool lost() const;
  // An event of the window system, given by SDL when its system events are turned on.
  void see(const SDL_SysWMmsg& message);

 private:
  X11Watch() = default;
};

}  // namespace marvane
