// How a command stops before it has a result: what to tell the user, and the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace marvane {

inline constexpr int kExitFailed = 1;  // a result failed: a row, the gear, the data file, a write
inline constexpr int kExitUsage = 2;   // the command line asks for something that is not there

struct CommandError : std::runtime_error {
  CommandError(int exit_status, const std::string& message)
      : std::runtime_error(message), status(exit_status) {}
  int status;
};

}  // namespace marvane
