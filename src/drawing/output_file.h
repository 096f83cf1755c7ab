// A drawing's file on disk, written whole or not at all.
#pragma once

#include <string>

namespace marvane::drawing {

// Writes the bytes to a temporary file in the same folder and puts it in place of path only once
// it is complete on the disk. On failure nothing is left behind and *why says what the system
// said. A file that stood there keeps its permissions.
bool write_whole_file(const std::string& path, const std::string& bytes, std::string* why);

}  // namespace marvane::drawing
