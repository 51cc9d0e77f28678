// Runs a real program of the toolkit the way a user does, for end-to-end tests.
#pragma once

#include <filesystem>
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
};

/// Where the program's standard output goes.
enum class Output {
  file,             ///< a file, read back into RunResult::out
  full_device,      ///< /dev/full: every write fails for want of space
  closed,           ///< no standard output at all
  pipe_closed,      ///< a pipe whose reader has already gone
  pipe_first_line,  ///< a pipe whose reader takes one line (into out) and goes, as `| head -1`
};

/// How a program is run, beyond its input.
struct RunOptions {
  /// parameter.txt of the working directory, when given (none otherwise).
  std::optional<std::string_view> parameter = std::nullopt;
  Output output = Output::file;
  bool input_closed = false;  ///< no standard input at all (the input text is then unused)
  /// A working directory that is gone by the time the program starts, so that parameter.txt can
  /// be neither opened nor created there (for root too, whom permission bits do not stop).
  bool directory_removed = false;
  bool sigpipe_ignored = false;  ///< the program starts with SIGPIPE ignored, as some shells do
  int timeout_seconds = 120;     ///< then the program is killed and timed_out set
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

}  // namespace hydrokit::testing
