// SPDX-License-Identifier: MIT
// Runs a real program of the toolkit the way a user does, for end-to-end tests.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hydrokit::testing {

struct RunResult {
  std::string out;         ///< standard output
  std::string err;         ///< standard error
  int status = 0;          ///< exit status, or 128 + the signal that ended the program
  bool timed_out = false;  ///< the program ran past its time and was killed
  /// parameter.txt of the working directory after the run, when there is one.
  std::optional<std::string> parameter_after;
  /// With a non-blocking pipe for input or output: every such pipe was still in non-blocking
  /// mode after the run (the program left the mode as it found it).
  bool nonblocking_kept = true;
};

/// Where the program's standard output goes.
enum class Output {
  file,             ///< a file, read back into RunResult::out
  full_device,      ///< /dev/full: every write fails for want of space
  closed,           ///< no standard output at all
  pipe_closed,      ///< a pipe whose reader has already gone
  pipe_first_line,  ///< a pipe whose reader takes one line (into out) and goes, as `| head -1`
  /// A pipe in non-blocking mode, as some job runners leave it, read (into out) only after a
  /// pause and then a little at a time, as by a slow reader.
  pipe_slow_nonblocking,
};

/// How standard input is given.
enum class Input {
  file,  ///< a file holding the input
  /// A pipe in non-blocking mode whose writer starts after a pause and then sends a little at a
  /// time, as input that arrives late; closed after the input.
  pipe_slow_nonblocking,
  pipe_kept_open,  ///< a pipe that takes the input and then stays open: no end of input comes
  /// A pipe that takes the input and then NUL bytes without end, as `(...; cat /dev/zero)`:
  /// the record that the input leaves open never ends.
  pipe_endless,
};

/// How a program is run, beyond its input.
struct RunOptions {
  /// parameter.txt of the working directory, when given (none otherwise).
  std::optional<std::string_view> parameter = std::nullopt;
  std::vector<std::string> arguments = {};  ///< the command line after the program's name
  /// When given, the input is put in this file of the working directory instead of on
  /// standard input, which is then empty (the arguments name the file).
  std::optional<std::string> input_file = std::nullopt;
  Output output = Output::file;
  bool input_closed = false;  ///< no standard input at all (the input text is then unused)
  Input input = Input::file;
  /// A working directory that is gone by the time the program starts, so that parameter.txt can
  /// be neither opened nor created there (for root too, whom permission bits do not stop).
  bool directory_removed = false;
  bool sigpipe_ignored = false;  ///< the program starts with SIGPIPE ignored, as some shells do
  int timeout_seconds = 120;     ///< then the program is killed and timed_out set
  /// When not 0, the program's address space is limited to this many bytes (RLIMIT_AS), as a
  /// batch system limits a job's memory.
  std::size_t address_space_bytes = 0;
  /// When not 0, the files that the program writes may grow to this many bytes (RLIMIT_FSIZE),
  /// as `ulimit -f` limits them.
  std::size_t file_size_bytes = 0;
  /// When given, called with the working directory before the program starts, to lay there
  /// what a test needs beyond parameter.txt (a FIFO, a link, a directory).
  std::function<void(const std::filesystem::path&)> prepare = {};
};

/// Runs `program` with `input` on standard input, in a fresh working directory, as `options`
/// say; removes the directory after.
RunResult run_program(const std::string& program, std::string_view input,
                      const RunOptions& options);

/// Runs `program` with `input` on standard input and its output in a file, in a fresh working
/// directory that holds parameter.txt with `parameter` when given (and none otherwise).
RunResult run_program(const std::string& program, std::string_view input,
                      std::optional<std::string_view> parameter = std::nullopt);

/// `first` run on `input`, its report then given to `second`, as `first | second` from two
/// working directories, each with its own parameter.txt when given.
struct PipelineResult {
  RunResult first, second;
};
PipelineResult run_pipeline(const std::string& first, std::string_view input,
                            std::optional<std::string_view> first_parameter,
                            const std::string& second,
                            std::optional<std::string_view> second_parameter);

/// The path of one of the six programs in this build ("penman" → ".../bin/penman").
std::string program_path(std::string_view name);

/// The whole content of a file (empty when it cannot be read).
std::string read_file(const std::filesystem::path& path);

/// The lines of `text`, each kept with its newline, so that they add up to `text` again; a last
/// line without a newline is kept as it is.
std::vector<std::string> lines_of(std::string_view text);

/// A program run as a filter that the test feeds and reads while it runs, for what must come out
/// before the input ends: its standard input and output are pipes, its working directory a
/// fresh one. Destroying it kills the program if it still runs and removes the directory.
class Conversation {
 public:
  explicit Conversation(const std::string& program);
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;
  ~Conversation();

  /// Writes `text` to the program's standard input.
  void send(std::string_view text);
  /// Ends the program's standard input.
  void close_input();
  /// The next line of the program's standard output with its newline, or what came of it when
  /// no newline comes within `timeout_seconds` or the output ends.
  std::string line(int timeout_seconds = 10);
  /// Waits for the program to end: its exit status, or 128 + the signal that ended it.
  int status();

 private:
  std::filesystem::path root_;
  pid_t child_ = -1;
  int to_ = -1;
  int from_ = -1;
};

}  // namespace hydrokit::testing
