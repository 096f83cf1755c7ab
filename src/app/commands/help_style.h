// One style for the help of every command: a usage line, what the command does, its options in
// groups (the command's own, then gear, valve, output), an example; within the terminal's width.
#pragma once

#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace marvane {

// The groups an option can be shown in, after the command's own options.
inline constexpr const char* kGearGroup = "gear";
inline constexpr const char* kValveGroup = "valve";
inline constexpr const char* kOutputGroup = "output";

// Gives the program and the commands added to it afterwards this help style, lines of at most
// `width` columns, and --help.
void use_help_style(CLI::App* program, std::size_t width);

// The example shown at the end of the command's help: one command line, or a few.
void set_example(CLI::App* command, const std::string& lines);

// The help width for this terminal: the COLUMNS it states, from 60 to 100, else 100.
std::size_t help_width(const char* columns);

}  // namespace marvane
