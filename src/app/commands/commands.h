// The program's commands, which print the analysis as data with no screen: marvane events,
// marvane trace.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace marvane {

// True when the first argument names a command rather than an option of the interactive program.
bool is_command(const std::string& word);

// Runs the command that args[0] names with the rest of the arguments: data and help to out,
// messages to err. The exit status: 0; 1 when a result failed; 2 for a bad command line.
int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Lines for the program's --help that name the commands.
const char* commands_usage();

}  // namespace marvane
