// The gear data file on disk: found in the working directory whatever the case of its name, read
// whole, added to at its end and replaced whole. A write either happens whole or leaves the file
// exactly as it was.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace marvane {

// The file of the working directory that `filename` names, its case not counting: the exact
// spelling if present, else the lower-case one, else the first other spelling in sorted order;
// the lower-case form when there is none (that is the name a new file gets).
std::string data_file_name(const std::string& filename);

// The whole file into *bytes; false when it cannot be opened or read.
bool read_data_file(const std::string& path, std::string* bytes);

// Writes the text beside the file and puts it in the file's place once it is complete on the
// disk. On failure the file is as it was and *why says what the system said.
bool replace_file(const std::string& path, const std::string& text, std::string* why);

// Adds the text at the end of the file (created if need be), after a line break if the file's
// last line has none. On failure the file is cut back to its old length and *why says why.
bool append_to_file(const std::string& path, std::string text, std::string* why);

// Told the name of the file each time replace_file or append_to_file has completed a write, for
// a copy kept outside the file system (the browser keeps its files in its own storage); nullptr
// for none.
void set_after_write(void (*written)(const std::string& path));

// The system calls that store the data file. Tests put failing ones in, since a process run as
// root writes whatever the permissions say.
struct StoreCalls {
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
StoreCalls& store_calls();

}  // namespace marvane
