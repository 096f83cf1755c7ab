// Where a command's result goes: standard output, or a file written whole or not at all.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace marvane {

// Adds --format (one of formats, the first the default) and --output FILE.
void add_output_options(CLI::App* command, std::string* format,
                        const std::vector<std::string>& formats, std::string* output);

// Writes the text to `out` when path is empty, else to the file at path: into a file of its own
// beside it first, put in its place once complete, so the file has all of the text or is as it
// was. Throws CommandError(kExitFailed) saying what went wrong.
void write_result(const std::string& path, const std::string& text, std::ostream& out);

}  // namespace marvane
