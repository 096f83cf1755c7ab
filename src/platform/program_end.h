// How the program must end when a routine cannot go on; `main` performs the ending in one place.
#pragma once

#include <stdexcept>
#include <string>

namespace marvane {

struct ProgramEnd : std::runtime_error {
  enum class Screen {
    Text,      // close graphics, write the message on the text screen, wait for a key, exit
    Graphics,  // write the message at the graphics position, wait for a key, close graphics, exit
    Quiet,     // close graphics and exit with the status, nothing shown
    Stderr,    // a run that cannot go on (a key script ran out): one line on standard error
  };
  ProgramEnd(Screen where, const std::string& message, int exit_status)
      : std::runtime_error(message), screen(where), status(exit_status) {}
  Screen screen;
  int status;
};

}  // namespace marvane
