// A library linked with the shared libstdc++, as a GL driver that SDL loads may be: loaded into a
// program that carries its own runtime, it must keep to libstdc++.so for all of its C++ (streams,
// exceptions, the runtime's functions), handing nothing of one runtime to the other.
#include <dlfcn.h>

#include <cstring>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void copy(const std::string& text, char* out, std::size_t size) {
  std::strncpy(out, text.c_str(), size - 1);
  out[size - 1] = '\0';
}

}  // namespace

// What an exception thrown and caught here said, formatted by a string stream; and the file
// that holds the std::terminate this library calls.
extern "C" __attribute__((visibility("default"))) void marvane_shared_runtime_check(
    char* said, char* runtime, std::size_t size) {
  try {
    std::ostringstream text;
    text << "cut-off at " << 75 << " %";
    throw std::runtime_error(text.str());
  } catch (const std::exception& error) {
    copy(error.what(), said, size);
  }
  void (*terminate)() = &std::terminate;
  Dl_info info{};
  copy(dladdr(reinterpret_cast<void*>(terminate), &info) && info.dli_fname ? info.dli_fname : "",
       runtime, size);
}
