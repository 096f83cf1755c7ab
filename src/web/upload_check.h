// Whether a file uploaded to the page may take the data file's place.
#pragma once

#include <cstddef>
#include <string>

namespace marvane {

struct UploadVerdict {
  std::size_t records = 0;  // the gear records that read whole
  std::string refusal;      // empty when the file may be taken; otherwise why not
};

// Reads the whole upload as a data file. It may take the data file's place when it holds at least
// one gear record and every record in it reads whole, with nothing but blanks after the last, and
// no record holds a value the program cannot work with (one the editor refuses: out of range, or
// a 0 the gear divides by). A refusal names the record, its line and the value.
UploadVerdict check_upload(const std::string& bytes);

}  // namespace marvane
