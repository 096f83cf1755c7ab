// The program's commands, which print the analysis as data with no screen: marvane events,
// trace, draw, report, study, optimise, tolerance, indicator, zeuner, scale, studio.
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

// The message for a first word that is no command: the command it most likely meant.
std::string unknown_command(const std::string& word);

// A command as the parser knows it: its words ({"draw", "ovals"}) and the long names of its
// options ("--angle").
struct CommandLine {
  std::vector<std::string> words;
  std::vector<std::string> options;
};

// Every command, subcommands included: events, ..., draw, draw ovals, ...
std::vector<CommandLine> command_lines();

// The line after the graphics start's ending in a terminal with no display: the commands that
// work there.
std::string no_display_note();

// Lines for the program's --help that name the commands.
std::string commands_usage();

}  // namespace marvane
