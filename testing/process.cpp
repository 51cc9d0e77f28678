#include "testing/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace hydrokit::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void put_file(const fs::path& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// In the child: sets up its descriptors and directory and runs the program; never returns.
[[noreturn]] void start(const std::string& program, const fs::path& root, const fs::path& work,
                        const RunOptions& options, int pipe_writer) {
  const auto ok = [](bool done) {
    if (!done) _exit(126);
  };
  ::signal(SIGPIPE, options.sigpipe_ignored ? SIG_IGN : SIG_DFL);
  // Everything is opened first and put in place after, so that no file lands on a standard
  // descriptor that is to be closed.
  const int in = open((root / "stdin").c_str(), O_RDONLY | O_CLOEXEC);
  int out = pipe_writer;
  if (options.output == Output::file) {
    out = open((root / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } else if (options.output == Output::full_device) {
    out = open("/dev/full", O_WRONLY | O_CLOEXEC);
  }
  const int err = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ok(in > 2 && err > 2 && (options.output == Output::closed || out > 2));
  ok(dup2(in, 0) >= 0 && dup2(err, 2) >= 0);
  if (options.output != Output::closed) ok(dup2(out, 1) >= 0);
  if (options.input_closed) close(0);
  if (options.output == Output::closed) close(1);
  ok(chdir(work.c_str()) == 0);
  if (options.directory_removed) ok(rmdir(work.c_str()) == 0);
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// Reads from `fd` up to and including the first newline, or to its end, until `deadline`.
std::string first_line(int fd, Clock::time_point deadline) {
  std::string line;
  char c = 0;
  while (Clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    if (read(fd, &c, 1) != 1) break;
    line += c;
    if (c == '\n') break;
  }
  return line;
}

}  // namespace

RunResult run_program(const std::string& program, std::string_view input,
                      const RunOptions& options) {
  std::string pattern = (fs::temp_directory_path() / "hydrokit-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path root = pattern;
  const fs::path work = root / "work";
  fs::create_directory(work);
  put_file(root / "stdin", input);
  if (options.parameter) put_file(work / "parameter.txt", *options.parameter);

  int pipe_ends[2] = {-1, -1};
  const bool piped =
      options.output == Output::pipe_closed || options.output == Output::pipe_first_line;
  if (piped && pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) start(program, root, work, options, pipe_ends[1]);

  RunResult result;
  if (piped) {
    close(pipe_ends[1]);
    if (options.output == Output::pipe_first_line) result.out = first_line(pipe_ends[0], deadline);
    close(pipe_ends[0]);  // the reader goes
  }
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(child, &wstatus, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (Clock::now() >= deadline && !result.timed_out) {
      kill(child, SIGKILL);
      result.timed_out = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (options.output == Output::file) result.out = read_file(root / "stdout");
  result.err = read_file(root / "stderr");
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  fs::remove_all(root);
  return result;
}

RunResult run_program(const std::string& program, std::string_view input,
                      std::optional<std::string_view> parameter) {
  RunOptions options;
  options.parameter = parameter;
  return run_program(program, input, options);
}

std::string program_path(std::string_view name) {
  return std::string(HYDROKIT_BIN_DIR) + "/" + std::string(name);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find('\n', begin)) != std::string_view::npos; begin = end + 1) {
    lines.emplace_back(text.substr(begin, end - begin + 1));
  }
  if (begin < text.size()) lines.emplace_back(text.substr(begin));
  return lines;
}

PipelineResult run_pipeline(const std::string& first, std::string_view input,
                            std::optional<std::string_view> first_parameter,
                            const std::string& second,
                            std::optional<std::string_view> second_parameter) {
  PipelineResult result;
  result.first = run_program(first, input, first_parameter);
  result.second = run_program(second, result.first.out, second_parameter);
  return result;
}

}  // namespace hydrokit::testing
