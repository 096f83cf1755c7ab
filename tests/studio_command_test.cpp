// marvane studio: which files it serves and as what, where it finds them, and whole runs of the
// program installed in a scratch prefix, fetched over HTTP, opened with xdg-open and interrupted.
#include "app/commands/studio_command.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "run_binary.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;

// A web folder with the pages, a folder, and links that stay inside and that lead out of it.
class WebFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(scratch.path()) / "web";
    fs::create_directories(root / "assets");
    write_text((root / "index.html").string(), "classic");
    write_text((root / "studio.html").string(), "studio");
    write_text((root / "assets" / "tool.mjs").string(), "export {}");
    write_text((fs::path(scratch.path()) / "secret.txt").string(), "secret");
    fs::create_symlink(root / "studio.html", root / "inside_link.html");
    fs::create_symlink(fs::path(scratch.path()) / "secret.txt", root / "outside_link.txt");
    fs::create_directory_symlink(scratch.path(), root / "outside_folder");
  }
  TempFolder scratch;
  fs::path root;
};

TEST_F(WebFolder, ServesOnlyRegularFilesInsideTheFolder) {
  struct Case {
    const char* path;
    const char* served;  // relative to the folder; nullptr: refused
  };
  const Case cases[] = {
      {"/", "studio.html"},
      {"/index.html", "index.html"},
      {"/assets/tool.mjs", "assets/tool.mjs"},
      {"//assets/./tool.mjs", "assets/tool.mjs"},
      {"/inside_link.html", "studio.html"},
      {"/../secret.txt", nullptr},
      {"/assets/../index.html", nullptr},
      {"/outside_link.txt", nullptr},
      {"/outside_folder/secret.txt", nullptr},
      {"/assets", nullptr},
      {"/no_such.html", nullptr},
      {"index.html", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<fs::path> file = served_file(root, c.path);
    if (!c.served) {
      EXPECT_FALSE(file) << c.path << " gave " << file->string();
      continue;
    }
    ASSERT_TRUE(file) << c.path;
    EXPECT_EQ(*file, fs::canonical(root / c.served)) << c.path;
  }
}

TEST_F(WebFolder, LeadsToTheClassicPageWithoutAStudio) {
  fs::remove(root / "studio.html");
  EXPECT_EQ(served_file(root, "/"), fs::canonical(root / "index.html"));
  EXPECT_TRUE(is_web_folder(root));
  fs::remove(root / "index.html");
  EXPECT_FALSE(is_web_folder(root));
}

TEST(StudioContentType, NamesTheTypesBrowsersInsistOn) {
  const std::pair<const char*, const char*> cases[] = {
      {"marvane.wasm", "application/wasm"},
      {"search_worker.js", "text/javascript; charset=utf-8"},
      {"tool.mjs", "text/javascript; charset=utf-8"},
      {"studio.html", "text/html; charset=utf-8"},
      {"STUDIO.HTML", "text/html; charset=utf-8"},
      {"marvane.css", "text/css; charset=utf-8"},
      {"gear.svg", "image/svg+xml"},
      {"mardata", "application/octet-stream"},
  };
  for (const auto& [file, type] : cases) EXPECT_EQ(content_type(file), type) << file;
}

TEST(StudioWebFolders, LooksInTheSharedFolderThenBesideTheBuildTree) {
  EXPECT_EQ(web_folders("/opt/marvane/bin/marvane"),
            (std::vector<fs::path>{"/opt/marvane/share/marvane/web", "/opt/marvane/build-web"}));
}

// The program copied into PREFIX/bin of a scratch prefix, so that it finds the web folder of
// that prefix and no build tree (and its server's module in PREFIX/lib/marvane/modules); its
// standard output and error are caught in files.
class StudioRun : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix = fs::path(scratch.path());
    fs::create_directories(prefix / "bin");
    fs::copy_file(MARVANE_BINARY, program());
    // With its web server's module where an install puts it.
    fs::create_directories(prefix / "lib" / "marvane" / "modules");
    fs::copy_file(fs::path(MARVANE_BINARY).parent_path() / "marvane-server.so",
                  prefix / "lib" / "marvane" / "modules" / "marvane-server.so");
    fs::create_directories(prefix / "home");
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  fs::path program() const { return prefix / "bin" / "marvane"; }
  fs::path web() const { return prefix / "share" / "marvane" / "web"; }
  void make_web() {
    fs::create_directories(web());
    write_text((web() / "index.html").string(), "<p>classic</p>");
    write_text((web() / "studio.html").string(), "<p>studio</p>");
    write_text((web() / "marvane.wasm").string(), std::string("\0asm\1\0\0\0", 8));
  }
  // Starts `marvane studio ARGS` in the scratch home with PATH as given.
  void start(const std::vector<std::string>& args, const std::string& path) {
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir((prefix / "home").c_str()) != 0) _exit(126);
      freopen((prefix / "out.txt").c_str(), "w", stdout);
      freopen((prefix / "err.txt").c_str(), "w", stderr);
      setenv("PATH", path.c_str(), 1);
      std::vector<std::string> words = {program().string(), "studio"};
      words.insert(words.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  // The address the program printed, waiting up to 10 s for it; empty if it ended first.
  std::string address() {
    const std::regex printed(R"((http://127\.0\.0\.1:(\d+)/\S*)\n)");
    for (int i = 0; i < 1000; i++) {
      std::smatch match;
      const std::string out = read_text((prefix / "out.txt").string());
      if (std::regex_search(out, match, printed)) {
        port = std::stoi(match[2]);
        return match[1];
      }
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return "";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  // Sends the signal and gives the exit status (128 + the signal when one ended it).
  int end_with(int signal_number) {
    kill(pid, signal_number);
    waitpid(pid, &status, 0);
    pid = -1;
    return exit_status();
  }
  int exit_status() const {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The exit status of a run that should end by itself; -1 when it still runs after 10 s.
  int wait_for_end() {
    for (int i = 0; i < 1000; i++) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return exit_status();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  std::string err() const { return read_text((prefix / "err.txt").string()); }

  TempFolder scratch;
  fs::path prefix;
  pid_t pid = -1;
  int status = 0;
  int port = 0;
};

TEST_F(StudioRun, ServesTheInstalledPagesUntilInterrupted) {
  make_web();
  start({"--no-browser"}, "/usr/bin:/bin");
  const std::string url = address();
  ASSERT_FALSE(url.empty()) << err();
  EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(port) + "/studio.html");
  httplib::Client client("127.0.0.1", port);
  const httplib::Result page = client.Get("/studio.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<p>studio</p>");
  const httplib::Result wasm = client.Get("/marvane.wasm");
  ASSERT_TRUE(wasm);
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(wasm->body.size(), 8u);
  EXPECT_EQ(client.Get("/../bin/marvane")->status, 404);
  // A request that names another host (a page of another site resolved to this machine).
  EXPECT_EQ(client.Get("/studio.html", {{"Host", "example.test"}})->status, 403);
  EXPECT_EQ(end_with(SIGINT), 0);
  EXPECT_NE(err().find("stopped"), std::string::npos) << err();
}

TEST_F(StudioRun, SaysWhereItLookedWhenThereIsNoWebBuild) {
  start({"--no-browser"}, "/usr/bin:/bin");
  EXPECT_EQ(wait_for_end(), 1);
  EXPECT_NE(err().find((prefix / "share/marvane/web").string()), std::string::npos) << err();
  EXPECT_NE(err().find((prefix / "build-web").string()), std::string::npos) << err();
  EXPECT_NE(err().find("make web"), std::string::npos) << err();
}

TEST_F(StudioRun, RefusesAPortInUse) {
  make_web();
  httplib::Server other;
  const int taken = other.bind_to_any_port("127.0.0.1");
  ASSERT_GT(taken, 0);
  start({"--no-browser", "--port", std::to_string(taken)}, "/usr/bin:/bin");
  EXPECT_EQ(wait_for_end(), 1);
  EXPECT_NE(err().find("port " + std::to_string(taken)), std::string::npos) << err();
}

TEST_F(StudioRun, OpensTheAddressWithXdgOpen) {
  make_web();
  const fs::path tools = prefix / "tools";
  fs::create_directories(tools);
  // An xdg-open that writes down what it was given.
  write_text((tools / "xdg-open").string(),
             "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + (prefix / "opened.txt").string() + "\"\n");
  fs::permissions(tools / "xdg-open", fs::perms::owner_all);
  start({}, tools.string() + ":/usr/bin:/bin");
  const std::string url = address();
  ASSERT_FALSE(url.empty()) << err();
  for (int i = 0; i < 500 && read_text((prefix / "opened.txt").string()).empty(); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read_text((prefix / "opened.txt").string()), url + "|");
  EXPECT_EQ(end_with(SIGTERM), 0);
}

TEST_F(StudioRun, GoesOnWithoutXdgOpen) {
  make_web();
  const fs::path nothing = prefix / "empty_path";
  fs::create_directories(nothing);
  start({}, nothing.string());
  ASSERT_FALSE(address().empty()) << err();
  EXPECT_EQ(end_with(SIGTERM), 0);
  EXPECT_NE(err().find("cannot start xdg-open"), std::string::npos) << err();
}

}  // namespace
}  // namespace marvane
