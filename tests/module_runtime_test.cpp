// The program's modules loaded as the program loads them, by a test program linked as it is (the
// C++ runtime inside, exported to the modules): each does its work, an exception thrown in one is
// caught here, strings and functions pass both ways, and loading one brings in no libstdc++.so of
// its own (a second C++ runtime, with its own heap, exceptions and streams); one that comes all
// the same, with a library of its own, keeps to that library.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "app/commands/studio_server.h"
#include "drawing/painter.h"
#include "drawing/render.h"
#include "modules/module.h"
#include "window/window_module.h"

namespace marvane {
namespace {

// The files of a C++ runtime mapped into this process.
std::set<std::string> cxx_runtimes_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    const auto path = line.find('/');
    if (path != std::string::npos && line.find("libstdc++", path) != std::string::npos)
      found.insert(line.substr(path));
  }
  return found;
}

// None where the program carries its runtime inside; else the one it was started with.
void expect_no_runtime_but(const std::set<std::string>& at_start) {
  EXPECT_EQ(cxx_runtimes_mapped(), at_start);
  if (MARVANE_STATIC_RUNTIME) {
    EXPECT_TRUE(at_start.empty());
  }
}

drawing::Sheet sheet_with_a_line(double width_mm) {
  drawing::Sheet sheet;
  sheet.width_mm = width_mm;
  drawing::Figure figure;
  figure.add(figure.layer({"GEAR", {}, 0.35, false}), drawing::Line{{0, 0}, {100, 50}});
  sheet.views.push_back({figure, drawing::place(drawing::extent(figure), 1, 1, 20, 150)});
  return sheet;
}

TEST(ModuleRuntime, CairoDrawsAnSvgAndItsErrorIsCaughtHere) {
  const auto at_start = cxx_runtimes_mapped();
  const std::string svg = drawing::painter().svg(sheet_with_a_line(297));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // Thrown by the module's code, with a message it built, caught here by the program's type.
  try {
    drawing::painter().png(sheet_with_a_line(1e6));
    ADD_FAILURE() << "a PNG a kilometre wide was painted";
  } catch (const drawing::DrawingError& error) {
    EXPECT_NE(std::string(error.what()).find("too large for a PNG"), std::string::npos)
        << error.what();
  }
  expect_no_runtime_but(at_start);
}

// A GET request on a socket of its own, and the whole reply.
std::string get(int port, const std::string& path) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (write(s, request.data(), request.size()) == ssize_t(request.size())) {
      char buffer[4096];
      for (ssize_t n; (n = read(s, buffer, sizeof buffer)) > 0;) reply.append(buffer, n);
    }
  }
  close(s);
  return reply;
}

TEST(ModuleRuntime, ServerStartsOnAPortOfItsOwnAnswersAndStops) {
  const auto at_start = cxx_runtimes_mapped();
  // The program's function, called on the module's threads with the module's strings.
  auto server = studio_server([](const ServedRequest& request, ServedReply& reply) {
    reply.body = "asked for " + request.path;
    reply.content_type = "text/plain";
  });
  const int port = server->bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread serving([&] { server->listen(); });
  for (int i = 0; i < 500 && !server->is_running(); i++) usleep(2000);
  EXPECT_TRUE(server->is_running());
  const std::string reply = get(port, "/valve");
  EXPECT_NE(reply.find("200"), std::string::npos) << reply;
  EXPECT_NE(reply.find("asked for /valve"), std::string::npos) << reply;
  server->stop();
  serving.join();
  EXPECT_FALSE(server->is_running());
  expect_no_runtime_but(at_start);
}

TEST(ModuleRuntime, WindowModuleLoadsAndSaysWhyThereIsNoWindowWithoutADisplay) {
  if (!MARVANE_HAVE_WINDOW) GTEST_SKIP() << "a build without the window";
  const auto at_start = cxx_runtimes_mapped();
  const auto open = reinterpret_cast<WindowEntry>(
      module_entry(kWindowModule, "the window front end, SDL2", kWindowEntry));
  std::string why;
  Window* window = open(WindowOptions{}, &why);
  EXPECT_EQ(window, nullptr) << "a window opened with no display";
  delete window;
  EXPECT_FALSE(why.empty());
  expect_no_runtime_but(at_start);
}

// A library with the shared libstdc++ of its own, loaded after the modules (as a GL driver that
// SDL loads on a Wayland display): it works on its runtime, and the program's runtime, which the
// modules bind to, does not take its calls.
TEST(ModuleRuntime, ALibraryOfTheSharedRuntimeKeepsToItsOwn) {
  void* library = dlopen(MARVANE_SHARED_RUNTIME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto check = reinterpret_cast<void (*)(char*, char*, std::size_t)>(
      dlsym(library, "marvane_shared_runtime_check"));
  ASSERT_NE(check, nullptr);
  char said[200], runtime[400];
  check(said, runtime, sizeof said);
  EXPECT_STREQ(said, "cut-off at 75 %");
  EXPECT_NE(std::string(runtime).find("libstdc++.so"), std::string::npos) << runtime;
  // The program's own calls stay with its runtime.
  Dl_info mine{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::terminate), &mine), 0);
  if (MARVANE_STATIC_RUNTIME) {
    EXPECT_EQ(std::string(mine.dli_fname).find("libstdc++"), std::string::npos) << mine.dli_fname;
  }
  // A module loaded now still works on the program's runtime.
  EXPECT_NE(drawing::painter().svg(sheet_with_a_line(297)).find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace marvane
