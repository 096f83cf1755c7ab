// Finding and loading the program's own modules with the system's dynamic loader.
#include "modules/module.h"

#include <dlfcn.h>

#include <system_error>

namespace marvane {

namespace fs = std::filesystem;

std::vector<fs::path> module_files(const fs::path& program, const std::string& file) {
  const fs::path folder = program.parent_path();
  return {folder / file,
          (folder.parent_path() / "lib" / "marvane" / "modules" / file).lexically_normal()};
}

void* module_entry(const std::string& file, const std::string& what, const char* entry) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  std::string tried;
  for (const fs::path& candidate : module_files(program, file)) {
    tried += "\n  " + candidate.string();
    if (!fs::exists(candidate, error)) {
      tried += ": no such file";
      continue;
    }
    // Every symbol bound now, so that a module built against another program is refused here
    // rather than failing half-way through its work.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* said = dlerror();
      std::string why = said ? said : "cannot be loaded";
      // The system's reason starts with the file's name, told already.
      if (why.starts_with(candidate.string() + ": ")) why.erase(0, candidate.string().size() + 2);
      tried += ": " + why;
      continue;
    }
    if (void* found = dlsym(module, entry)) return found;
    tried += ": holds no " + std::string(entry);
  }
  throw ModuleError("cannot load the module " + file + " (" + what +
                    "); looked for it at:" + tried);
}

void* library_function(const char* soname, const char* what, const char* name) {
  // Loaded once and kept; dlopen of a library already loaded gives the same handle.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* said = dlerror();
    throw ModuleError(std::string("cannot load the library ") + soname + " (" + what +
                      "): " + (said ? said : "cannot be loaded"));
  }
  if (void* found = dlsym(library, name)) return found;
  throw ModuleError(std::string("the library ") + soname + " (" + what + ") holds no " + name);
}

}  // namespace marvane
