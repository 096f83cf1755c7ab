// marvane studio: serves the web build's files (the studio's page and the classic program's) on
// 127.0.0.1, prints the address and opens it in the user's browser, until Ctrl-C.
#include "app/commands/studio_command.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "app/commands/command_error.h"
#include "app/commands/help_style.h"
#include "app/commands/studio_server.h"

extern char** environ;

namespace marvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kStudioPage = "studio.html";
constexpr const char* kClassicPage = "index.html";

// Whether `inner` is `outer` or lies inside it, both canonical.
bool within(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i)
    if (i == inner.end() || *o != *i) return false;
  return true;
}

std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page the address leads to: the studio, or the classic page of a web build without one.
std::string first_page(const fs::path& root) {
  return fs::is_regular_file(root / kStudioPage) ? kStudioPage : kClassicPage;
}

// Only requests addressed to this machine by name or number are answered, so that a page of
// another site that a name of its own resolves to 127.0.0.1 cannot read the files.
bool local_host(const std::string& host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  return host == std::string(kHost) + suffix || host == "localhost" + suffix;
}

void serve(const fs::path& root, int port, const ServedRequest& request, ServedReply& reply) {
  if (!local_host(request.host, port)) {
    reply.status = 403;
    reply.body = "only requests to 127.0.0.1 are served\n";
    reply.content_type = "text/plain";
    return;
  }
  const std::optional<fs::path> file = served_file(root, request.path);
  if (!file) {
    reply.status = 404;
    reply.body = "no such file: " + request.path + "\n";
    reply.content_type = "text/plain";
    return;
  }
  reply.body = file_bytes(*file);
  reply.content_type = content_type(*file);
  // A page rebuilt while the studio runs is fetched afresh.
  reply.headers = {{"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}};
}

// Starts xdg-open on the address, with the signals this process waits for unblocked again; the
// user's browser is no part of the studio, so only a failure to start it is told.
std::optional<pid_t> open_in_browser(const std::string& address, std::ostream& err) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "xdg-open", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (failed == 0) return pid;
  err << "marvane studio: cannot start xdg-open (" << std::strerror(failed)
      << "); open the address in a browser\n";
  return std::nullopt;
}

// Waits for xdg-open to finish while the studio runs, and says so when it could not open the
// page; a browser that xdg-open keeps in the foreground is left running at the end.
void watch_browser(pid_t pid, const std::atomic<bool>& stopping, const std::string& address,
                   std::ostream& err) {
  while (!stopping) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        err << "marvane studio: xdg-open could not open a browser; open " << address << " in one\n";
      return;
    }
    if (ended < 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

std::vector<fs::path> web_folders(const fs::path& program) {
  const fs::path bin = program.parent_path();
  return {(bin.parent_path() / "share" / "marvane" / "web").lexically_normal(),
          (bin.parent_path() / "build-web").lexically_normal()};
}

bool is_web_folder(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / kClassicPage, error);
}

std::optional<fs::path> served_file(const fs::path& root, const std::string& request_path) {
  if (request_path.empty() || request_path.front() != '/') return std::nullopt;
  if (request_path.find('\0') != std::string::npos) return std::nullopt;
  fs::path relative;
  std::istringstream parts(request_path == "/" ? first_page(root) : request_path.substr(1));
  for (std::string part; std::getline(parts, part, '/');) {
    if (part == "..") return std::nullopt;
    if (part.empty() || part == ".") continue;
    relative /= part;
  }
  if (relative.empty()) return std::nullopt;
  std::error_code error;
  const fs::path base = fs::canonical(root, error);
  if (error) return std::nullopt;
  const fs::path file = fs::canonical(base / relative, error);
  if (error || !within(base, file) || !fs::is_regular_file(file, error)) return std::nullopt;
  return file;
}

std::string content_type(const fs::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".csv", "text/csv; charset=utf-8"},
  };
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  const auto type = kTypes.find(extension);
  return type == kTypes.end() ? "application/octet-stream" : type->second;
}

CLI::App* add_studio_command(CLI::App* program, StudioCommand* command) {
  CLI::App* studio = program->add_subcommand(
      "studio",
      "The design studio in the browser: serves the web build's pages (the studio and the "
      "classic program) on 127.0.0.1, prints the address and opens it with xdg-open. Ctrl-C "
      "ends it with exit status 0. Exit status 1 when no web build is found or the port cannot "
      "be had, 2 for a bad command line.");
  studio
      ->add_option("--port", command->port,
                   "the port on 127.0.0.1 to serve on; 0: one the system chooses")
      ->type_name("N")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  studio->add_flag("--no-browser", command->no_browser,
                   "print the address only, without opening it in the browser");
  set_example(studio, "marvane studio --port 8080 --no-browser");
  return studio;
}

int run_studio(const StudioCommand& command, std::ostream& out, std::ostream& err) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  const std::vector<fs::path> folders = web_folders(program);
  const auto root = std::find_if(folders.begin(), folders.end(), is_web_folder);
  if (root == folders.end()) {
    std::string looked;
    for (const fs::path& folder : folders) looked += "\n  " + folder.string();
    throw CommandError(kExitFailed,
                       "no web build to serve: none of these folders holds index.html:" + looked +
                           "\n(make web builds one; make install installs it)");
  }

  int port = command.port;
  const fs::path folder = *root;
  std::unique_ptr<StudioServer> server =
      studio_server([&folder, &port](const ServedRequest& request, ServedReply& reply) {
        serve(folder, port, request, reply);
      });

  // SIGINT and SIGTERM are taken by this thread alone, waiting below; the server's threads,
  // started after this, inherit the mask.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);

  port = server->bind(kHost, port);
  if (port <= 0) {
    const int why = errno;
    pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
    throw CommandError(kExitFailed, "cannot serve on " + std::string(kHost) + " port " +
                                        std::to_string(command.port) + ": " + std::strerror(why));
  }
  std::atomic<bool> listener_ended{false};
  std::thread listener([&server, &listener_ended] {
    server->listen();
    listener_ended = true;
  });
  // The address is told once it answers, and a stop is only heard by a server that runs.
  while (!server->is_running() && !listener_ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (listener_ended) {
    listener.join();
    pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
    throw CommandError(kExitFailed, "the server on " + std::string(kHost) + " port " +
                                        std::to_string(port) + " did not start");
  }

  const std::string address =
      "http://" + std::string(kHost) + ":" + std::to_string(port) + "/" + first_page(folder);
  out << address << std::endl;
  err << "marvane studio: serving " << folder.string() << "; Ctrl-C ends it" << std::endl;

  std::atomic<bool> stopping{false};
  std::thread browser_watch;
  if (!command.no_browser)
    if (const std::optional<pid_t> pid = open_in_browser(address, err))
      browser_watch = std::thread(watch_browser, *pid, std::cref(stopping), address, std::ref(err));

  int signal_number = 0;
  sigwait(&ending, &signal_number);
  stopping = true;
  server->stop();
  listener.join();
  if (browser_watch.joinable()) browser_watch.join();
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
  err << "marvane studio: stopped" << std::endl;
  return 0;
}

}  // namespace marvane
