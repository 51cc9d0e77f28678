// SPDX-License-Identifier: MIT
#include "testing/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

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
                        const RunOptions& options, int pipe_reader, int pipe_writer,
                        char* const* argv) {
  const auto ok = [](bool done) {
    if (!done) _exit(126);
  };
  ::signal(SIGPIPE, options.sigpipe_ignored ? SIG_IGN : SIG_DFL);
  // Everything is opened first and put in place after, so that no file lands on a standard
  // descriptor that is to be closed.
  const int in = options.input == Input::file ? open((root / "stdin").c_str(), O_RDONLY | O_CLOEXEC)
                                              : pipe_reader;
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
  if (options.address_space_bytes != 0) {
    const rlimit limit{options.address_space_bytes, options.address_space_bytes};
    ok(setrlimit(RLIMIT_AS, &limit) == 0);
  }
  if (options.file_size_bytes != 0) {
    const rlimit limit{options.file_size_bytes, options.file_size_bytes};
    ok(setrlimit(RLIMIT_FSIZE, &limit) == 0);
  }
  execv(program.c_str(), argv);
  _exit(127);
}

void set_nonblocking(int fd) {
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot set O_NONBLOCK");
  }
}

bool nonblocking(int fd) {
  return (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0;
}

// The pipes of a run that this process feeds or drains while the program runs. The program's
// own ends are kept open here too, so that a write to its input never fails when it has gone,
// and so that their mode can be looked at after the run.
struct Pipes {
  int input[2] = {-1, -1};   // the program reads [0]; this process writes [1]
  int output[2] = {-1, -1};  // the program writes [1]; this process reads [0]
  std::string_view text;     // the input still to send
  Clock::time_point begin;
  static constexpr auto pause = std::chrono::milliseconds(100);

  // One round: sends what the input pipe takes and drains what the output pipe holds (each
  // after the pause, when slow).
  void step(const RunOptions& options, std::string& out) {
    const bool paused = Clock::now() < begin + pause;
    if (input[1] >= 0 && !(options.input == Input::pipe_slow_nonblocking && paused)) {
      static const std::string zeros(1 << 16, '\0');
      const std::string_view next = !text.empty()                          ? text
                                    : options.input == Input::pipe_endless ? zeros
                                                                           : std::string_view();
      const std::size_t piece =
          options.input == Input::pipe_slow_nonblocking ? std::size_t{4096} : next.size();
      if (!next.empty()) {
        const ssize_t sent = write(input[1], next.data(), std::min(piece, next.size()));
        if (sent > 0 && !text.empty()) text.remove_prefix(static_cast<std::size_t>(sent));
      } else if (options.input == Input::pipe_slow_nonblocking) {
        close(input[1]);  // the end of the input
        input[1] = -1;
      }
    }
    if (output[0] >= 0 && !paused) drain(out, 4096);
  }

  void drain(std::string& out, std::size_t most) {
    char buffer[4096];
    for (std::size_t taken = 0; taken < most;) {
      const ssize_t got = read(output[0], buffer, sizeof buffer);
      if (got <= 0) break;
      out.append(buffer, static_cast<std::size_t>(got));
      taken += static_cast<std::size_t>(got);
    }
  }

  void close_all() {
    for (int* fd : {&input[0], &input[1], &output[0], &output[1]}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
};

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
  put_file(root / "stdin", options.input_file ? std::string_view() : input);
  if (options.input_file) put_file(work / *options.input_file, input);
  if (options.parameter) put_file(work / "parameter.txt", *options.parameter);
  if (options.prepare) options.prepare(work);

  int pipe_ends[2] = {-1, -1};
  const bool piped =
      options.output == Output::pipe_closed || options.output == Output::pipe_first_line;
  if (piped && pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // A reader that has gone is gone before the program starts: closed after the fork, a short
  // report could land in the pipe before the close and the run end well.
  if (options.output == Output::pipe_closed) {
    close(pipe_ends[0]);
    pipe_ends[0] = -1;
  }
  // Pipes fed and drained while the program runs; this process's own ends never block.
  Pipes pipes;
  pipes.text = options.input_file ? std::string_view() : input;
  if (options.input != Input::file) {
    if (pipe2(pipes.input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    set_nonblocking(pipes.input[1]);
    if (options.input == Input::pipe_slow_nonblocking) set_nonblocking(pipes.input[0]);
  }
  if (options.output == Output::pipe_slow_nonblocking) {
    if (pipe2(pipes.output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    set_nonblocking(pipes.output[0]);
    set_nonblocking(pipes.output[1]);
    pipe_ends[1] = pipes.output[1];
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);

  // The command line is made before the fork: the child only puts things in place and runs.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) start(program, root, work, options, pipes.input[0], pipe_ends[1], argv.data());

  RunResult result;
  if (piped) {
    close(pipe_ends[1]);
    if (options.output == Output::pipe_first_line) {
      result.out = first_line(pipe_ends[0], deadline);
      close(pipe_ends[0]);  // the reader goes
    }
  }
  pipes.begin = Clock::now();
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(child, &wstatus, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (Clock::now() >= deadline && !result.timed_out) {
      kill(child, SIGKILL);
      result.timed_out = true;
    }
    pipes.step(options, result.out);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (pipes.output[0] >= 0) pipes.drain(result.out, std::string::npos);
  if (options.input == Input::pipe_slow_nonblocking && !nonblocking(pipes.input[0])) {
    result.nonblocking_kept = false;
  }
  if (pipes.output[1] >= 0 && !nonblocking(pipes.output[1])) result.nonblocking_kept = false;
  pipes.close_all();
  if (options.output == Output::file) result.out = read_file(root / "stdout");
  result.err = read_file(root / "stderr");
  // Read back only when a regular file: the open of a FIFO would wait for a writer.
  if (fs::is_regular_file(work / "parameter.txt"))
    result.parameter_after = read_file(work / "parameter.txt");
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

Conversation::Conversation(const std::string& program) {
  std::string pattern = (fs::temp_directory_path() / "hydrokit-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  fs::create_directory(root_ / "work");
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Both ends are pipes: start() takes the given ends for standard input and output.
  RunOptions options;
  options.input = Input::pipe_kept_open;
  options.output = Output::pipe_first_line;
  std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
  // A program that dies early must fail the test, not end it by SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) start(program, root_, root_ / "work", options, in[0], out[1], argv.data());
  close(in[0]);
  close(out[1]);
  to_ = in[1];
  from_ = out[0];
}

Conversation::~Conversation() {
  close_input();
  if (from_ >= 0) close(from_);
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void Conversation::send(std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = write(to_, text.data(), text.size());
    if (sent <= 0) throw std::runtime_error("cannot write to the program's input");
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void Conversation::close_input() {
  if (to_ >= 0) close(to_);
  to_ = -1;
}

std::string Conversation::line(int timeout_seconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  return first_line(from_, deadline);
}

int Conversation::status() {
  int wstatus = 0;
  if (waitpid(child_, &wstatus, 0) != child_) throw std::runtime_error("waitpid failed");
  child_ = -1;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace hydrokit::testing
