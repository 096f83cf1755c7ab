// Runs the built program as a separate process with its output caught in files.
#include "run_binary.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace marvane {

namespace {

// Starts child processes for the tests and brings back how each ended and what it wrote. One route
// forks and executes the built program, with its streams sent to files that are read once it has
// ended; the other runs a function in a fork and takes its returned text through a pipe. Both fold
// exit status and signal into one number. The folder classes tie temporary folders, and the
// working directory, to the life of an object.
std::string make_temp_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/marvane-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  return pattern;
}

}  // namespace

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A closing line break adds no empty last line, but blank lines between others are kept:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TempFolder::TempFolder() : path_(make_temp_folder()) {}

TempFolder::~TempFolder() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The base class has made the folder by now, and the old directory is noted before the body moves
// away from it.
WorkingFolder::WorkingFolder() : old_path_(std::filesystem::current_path()) {
  std::filesystem::current_path(path());
}

// This body runs before the base destructor, so the process has left the folder when it is
// removed.
WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  std::filesystem::current_path(old_path_, ignored);
}

BinaryRun run_marvane(const std::string& folder, const std::vector<std::string>& args,
                      const std::optional<std::string>& keys, const StandardOutput& output,
                      const RunLimits& limits) {
  const TempFolder scratch;  // the key script and the caught output, apart from folder
  const std::string keys_path = scratch.path() + "/keys";
  const std::string out_path = output.path.empty() ? scratch.path() + "/out" : output.path;
  const std::string err_path = scratch.path() + "/err";
  std::vector<std::string> words = {MARVANE_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  if (keys) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the fork.
    std::ofstream(keys_path, std::ios::binary) << *keys;
    words.push_back("--keys");
    words.push_back(keys_path);
  }
  // These pointers reach into words, which must not change from here until execv.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start " + words[0]);
  if (child == 0) {
    // Only calls that are safe between fork and exec.
    const int in = open("/dev/null", O_RDONLY);
    // Opened before chdir, so a relative output path counts from the caller's directory, not from
    // folder.
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0 || dup2(in, 0) < 0 ||
        dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(127);
    if (output.closed) close(1);
    const rlimit address_space{limits.address_space, limits.address_space};
    const rlimit file_size{limits.file_size, limits.file_size};
    if ((limits.address_space != RLIM_INFINITY && setrlimit(RLIMIT_AS, &address_space) != 0) ||
        (limits.file_size != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &file_size) != 0))
      _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("lost the run of " + words[0]);
  BinaryRun run;
  // For example, a run ended by SIGKILL (9) gives 137.
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  if (output.path.empty()) run.out = read_text(out_path);
  run.err = read_text(err_path);
  return run;
}

ChildRun run_in_child(const std::function<std::string()>& body, rlim_t file_size_limit) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start a child process");
  if (child == 0) {
    close(pipe_fds[0]);
    const rlimit limit{file_size_limit, file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    alarm(10);
    const std::string shown = body();
    // write may take only part of the text, so the loop goes on from what was accepted.
    for (std::size_t done = 0; done < shown.size();) {
      const ssize_t n = write(pipe_fds[1], shown.data() + done, shown.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
    // _exit skips destructors and exit handlers, so the child does not remove folders that the
    // parent's objects still own.
    _exit(0);
  }
  // While the parent held this end open, the read loop below would never see end of file.
  close(pipe_fds[1]);
  ChildRun run;
  char block[4096];
  // Reading comes before waitpid, since a child with more text than the pipe holds would block and
  // never exit.
  for (ssize_t n; (n = read(pipe_fds[0], block, sizeof block)) > 0;)
    run.shown.append(block, std::size_t(n));
  close(pipe_fds[0]);
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("lost a child process");
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return run;
}

}  // namespace marvane
