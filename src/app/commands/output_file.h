// Where a command's result goes: standard output, or a file written whole or not at all.
#pragma once

#include <ostream>
#include <string>

namespace marvane {

// Writes the text to `out` when path is empty, else to the file at path: into a file of its own
// beside it first, put in its place once complete, so the file has all of the text or is as it
// was. Throws CommandError(kExitFailed) saying what went wrong.
void write_result(const std::string& path, const std::string& text, std::ostream& out);

}  // namespace marvane
