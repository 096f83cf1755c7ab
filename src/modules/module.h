// The program's own modules: the parts that pull in large outside libraries (the window, cairo's
// drawing, the studio's web server), loaded from files beside the program the first time they are
// needed, so that a command that uses none of them starts without them.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace marvane {

// A program one of whose modules cannot be loaded ends with the status the system's loader gives
// a program whose shared library is missing.
inline constexpr int kExitModuleMissing = 127;

// A module that is not where the program looks for it, or that the system cannot load (a library
// it needs is missing); the message names the module, the files tried and the system's reason.
struct ModuleError : std::runtime_error {
  using std::runtime_error::runtime_error;
  int status = kExitModuleMissing;
};

// The files a module is looked for at, in order, for the program at `program`: beside it (the
// build tree), then in the lib/marvane/modules folder of the prefix it is installed in.
std::vector<std::filesystem::path> module_files(const std::filesystem::path& program,
                                                const std::string& file);

// Loads the module `file` (what it does in a few words in `what`) and gives its entry point
// `entry`; throws ModuleError when it cannot. A module once loaded stays loaded.
void* module_entry(const std::string& file, const std::string& what, const char* entry);

// The function `name` of the system's shared library `soname` (what the program needs it for in
// `what`), loaded the first time one of its functions is asked for, where the system's loader
// looks for libraries; throws ModuleError, in the system's words, when it cannot. For the
// libraries of a single use (NLopt for the search, libpng for the shots), which the program so
// does not load at every start.
void* library_function(const char* soname, const char* what, const char* name);

}  // namespace marvane
