// The program's own modules (the window, cairo's drawing, the studio's server): loaded only by
// the runs that need them, found beside the program or in its prefix's lib/marvane/modules, and
// one that is missing or will not load told plainly, with the status of a missing library.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/module.h"
#include "run_binary.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// Runs the program with the arguments in the folder, with no display and the environment given
// before it ("LD_DEBUG=files"); standard output and error caught in files there.
ProgramRun run(const fs::path& program, const std::string& args, const fs::path& folder,
               const std::string& environment = "") {
  const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                              environment + " '" + program.string() + "' " + args +
                              " >out.txt 2>err.txt </dev/null";
  const int raw = std::system(command.c_str());
  ProgramRun done;
  done.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  done.out = read_text((folder / "out.txt").string());
  done.err = read_text((folder / "err.txt").string());
  fs::remove(folder / "out.txt");
  fs::remove(folder / "err.txt");
  return done;
}

fs::path built_module(const std::string& file) {
  return fs::path(MARVANE_BINARY).parent_path() / file;
}

TEST(ModuleFiles, BesideTheProgramThenInTheLibFolderOfItsPrefix) {
  EXPECT_EQ(module_files("/opt/marvane/bin/marvane", "marvane-cairo.so"),
            (std::vector<fs::path>{"/opt/marvane/bin/marvane-cairo.so",
                                   "/opt/marvane/lib/marvane/modules/marvane-cairo.so"}));
}

// The shared objects the system's loader opened for a run (its LD_DEBUG=files lines): a table loads
// none of the modules nor what they pull in; a drawing loads cairo's module and no window.
TEST(ProgramStart, EachRunLoadsOnlyTheModulesItUses) {
  struct Case {
    std::string args;
    std::vector<std::string> loaded, not_loaded;
  };
  std::vector<Case> cases = {
      {"--version",
       {},
       {"marvane-cairo", "marvane-window", "marvane-server", "libSDL2", "libcairo",
        "libcpp-httplib", "libssl", "libX11", "libnlopt"}},
      {"events --gear demo",
       {},
       {"marvane-cairo", "marvane-window", "marvane-server", "libSDL2", "libcairo",
        "libcpp-httplib", "libssl", "libX11", "libfontconfig", "libnlopt"}},
      {"draw ovals --output ovals.svg",
       {"marvane-cairo.so", "libcairo"},
       {"marvane-window.so", "marvane-server.so", "libSDL2", "libcpp-httplib", "libnlopt"}},
      // NLopt with the first search.
      {"optimise --vary lap --evaluations 20",
       {"libnlopt.so.0"},
       {"marvane-cairo", "marvane-window", "marvane-server", "libcairo", "libSDL2"}},
  };
  // The program carries its C++ runtime inside: neither at start nor with a module does the
  // system load libstdc++.so. libpng (and zlib with it) comes with a shot or cairo's module.
  for (Case& c : cases) {
    if (MARVANE_STATIC_RUNTIME) c.not_loaded.push_back("libstdc++");
    if (c.loaded.empty() || c.loaded[0] == "libnlopt.so.0") {
      c.not_loaded.push_back("libpng16");
      c.not_loaded.push_back("libz.so");
    }
  }
  const TempFolder folder;
  for (const Case& c : cases) {
    const ProgramRun done = run(MARVANE_BINARY, c.args, folder.path(), "LD_DEBUG=files");
    EXPECT_EQ(done.status, 0) << c.args << "\n" << done.err.substr(0, 2000);
    for (const std::string& name : c.loaded)
      EXPECT_NE(done.err.find(name), std::string::npos) << c.args << " loads no " << name;
    for (const std::string& name : c.not_loaded)
      EXPECT_EQ(done.err.find(name), std::string::npos) << c.args << " loads " << name;
  }
}

// libpng is loaded for the first shot of a headless run, and the shot is a PNG file.
TEST(ProgramStart, AShotLoadsLibpng) {
  const TempFolder folder;
  write_text(folder.path() + "/keys.txt", "{SHOT title}");
  const ProgramRun done = run(MARVANE_BINARY, "--headless --keys keys.txt --shots shots",
                              folder.path(), "LD_DEBUG=files");
  EXPECT_NE(done.err.find("libpng16.so.16"), std::string::npos) << done.err.substr(0, 2000);
  EXPECT_EQ(read_text(folder.path() + "/shots/title.png").substr(1, 3), "PNG");
}

// The program copied alone into PREFIX/bin of a scratch prefix, with a web build to serve in
// PREFIX/share/marvane/web and none of its modules.
class LoneProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(prefix() / "bin");
    fs::copy_file(MARVANE_BINARY, program());
    fs::create_directories(home());
    fs::create_directories(prefix() / "share" / "marvane" / "web");
    write_text((prefix() / "share" / "marvane" / "web" / "index.html").string(), "<p>page</p>");
  }
  fs::path prefix() const { return scratch.path(); }
  fs::path program() const { return prefix() / "bin" / "marvane"; }
  fs::path home() const { return prefix() / "home"; }
  TempFolder scratch;
};

TEST_F(LoneProgram, ATableNeedsNoModule) {
  const ProgramRun done = run(program(), "events --gear demo", home());
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(lines_of(done.out).size(), 4u + 21u) << done.out;  // the gear, three headings, rows
}

TEST_F(LoneProgram, AMissingModuleIsNamedWithWhereItWasLookedFor) {
  struct Case {
    std::string args, module, said;
  };
  std::vector<Case> cases = {
      {"draw ovals --output ovals.svg", "marvane-cairo.so", "marvane draw: cannot load the module"},
      {"report --output report.pdf", "marvane-cairo.so", "marvane report: cannot load the module"},
      {"studio --no-browser --port 0", "marvane-server.so",
       "marvane studio: cannot load the module"},
  };
#ifdef MARVANE_HAVE_WINDOW
  cases.push_back({"", "marvane-window.so", "marvane: cannot load the module"});
#endif
  for (const Case& c : cases) {
    const ProgramRun done = run(program(), c.args, home());
    EXPECT_EQ(done.status, kExitModuleMissing) << c.args << "\n" << done.err;
    EXPECT_NE(done.err.find(c.said + " " + c.module), std::string::npos) << done.err;
    for (const fs::path& place :
         {prefix() / "bin" / c.module, prefix() / "lib" / "marvane" / "modules" / c.module})
      EXPECT_NE(done.err.find(place.string() + ": no such file"), std::string::npos) << done.err;
    EXPECT_TRUE(fs::is_empty(home())) << c.args << " left a file";
  }
}

TEST_F(LoneProgram, AModuleThatWillNotLoadIsToldInTheSystemsWords) {
  write_text((prefix() / "bin" / "marvane-cairo.so").string(), std::string(4096, 'x'));
  const ProgramRun done = run(program(), "draw ovals --output ovals.svg", home());
  EXPECT_EQ(done.status, kExitModuleMissing) << done.err;
  EXPECT_NE(done.err.find("marvane-cairo.so: invalid ELF header"), std::string::npos) << done.err;
  EXPECT_FALSE(fs::exists(home() / "ovals.svg"));
}

// NLopt is the system's, loaded for the first search: where it will not load, the search says
// so in the system's words, with a missing module's status, and the other commands run on.
TEST_F(LoneProgram, AnNloptThatWillNotLoadIsToldInTheSystemsWords) {
  const fs::path broken = prefix() / "broken";
  fs::create_directories(broken);
  write_text((broken / "libnlopt.so.0").string(), std::string(4096, 'x'));
  const std::string environment = "LD_LIBRARY_PATH='" + broken.string() + "'";
  const ProgramRun search =
      run(program(), "optimise --vary lap --evaluations 20", home(), environment);
  EXPECT_EQ(search.status, kExitModuleMissing) << search.err;
  EXPECT_NE(search.err.find("marvane optimise: cannot load the library libnlopt.so.0 (NLopt: the "
                            "design search): " +
                            (broken / "libnlopt.so.0").string() + ": invalid ELF header"),
            std::string::npos)
      << search.err;
  EXPECT_EQ(run(program(), "events --gear demo", home(), environment).status, 0);
}

TEST_F(LoneProgram, AnInstalledModuleIsFoundInTheLibFolderOfThePrefix) {
  fs::create_directories(prefix() / "lib" / "marvane" / "modules");
  fs::copy_file(built_module("marvane-cairo.so"),
                prefix() / "lib" / "marvane" / "modules" / "marvane-cairo.so");
  const ProgramRun done = run(program(), "draw ovals --output ovals.svg", home());
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(read_text((home() / "ovals.svg").string()).rfind("<?xml", 0), 0u);
}

}  // namespace
}  // namespace marvane
