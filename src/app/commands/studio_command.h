// marvane studio: the design studio's page served on this machine, opened in the user's browser.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace marvane {

struct StudioCommand {
  int port = 0;  // 0: one the system chooses
  bool no_browser = false;
};

CLI::App* add_studio_command(CLI::App* program, StudioCommand* command);

// Serves the web build's files on 127.0.0.1 until SIGINT or SIGTERM, having printed the address
// to `out` and opened it with xdg-open unless told not to. The exit status: 0 after an interrupt
// (the normal end); throws CommandError when there is no web folder or the port cannot be had.
int run_studio(const StudioCommand& command, std::ostream& out, std::ostream& err);

// The folders where a program at `program` looks for the web build, in order: the installed
// share folder (PREFIX/share/marvane/web beside PREFIX/bin), then build-web/ beside a build tree.
std::vector<std::filesystem::path> web_folders(const std::filesystem::path& program);

// A folder of the web build: it holds the classic page.
bool is_web_folder(const std::filesystem::path& folder);

// The file of `root` that a request's path (decoded, with its leading '/') names: nothing for a
// path with a '..' part, one that leads outside the folder through a link, or anything but a
// regular file. "/" names the studio's page.
std::optional<std::filesystem::path> served_file(const std::filesystem::path& root,
                                                 const std::string& request_path);

// The Content-Type of a served file, by its extension.
std::string content_type(const std::filesystem::path& file);

}  // namespace marvane
