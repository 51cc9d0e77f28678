// The shell around each program: its streams, parameter.txt, failures and the normal stop.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <hydrokit/io/record_reader.h>
#include <hydrokit/io/record_writer.h>

namespace hydrokit::io {

/// What one run of a program reads and writes.
struct Session {
  RecordReader& input;   ///< standard input
  RecordWriter& output;  ///< standard output
  std::filesystem::path parameter_path = "parameter.txt";
  /// When set, the parameter file's content, read in place of the file (tests, fuzzing).
  std::optional<std::string_view> parameter_text = std::nullopt;

  /// Opens the parameter file for reading, creating it empty when it is absent (so the read that
  /// follows fails at end of input). Closing, by destroying the reader, keeps the file. With
  /// parameter_text set, reads that instead, named as the file.
  /// Throws InputError when it can be neither opened nor created.
  RecordReader open_parameters() const;
};

/// How a run ended.
enum ExitStatus : int { ExitSuccess = 0, ExitFailure = 1 };

struct Outcome {
  int status = ExitSuccess;
  std::string diagnostics;  ///< what goes to standard error, one line each, newline-terminated
};

using Body = void (*)(Session&);

/// Runs `body` on `session`: clears the floating-point flags first; turns an input or output
/// failure into a one-line message prefixed by `program` and a non-zero status, keeping what was
/// written; at a normal stop flushes the output and notes each floating-point flag raised.
Outcome run(std::string_view program, Session& session, Body body);

/// The whole process of a program: runs `body` on standard input and output, with parameter.txt
/// in the working directory and diagnostics on standard error. Returns the exit status.
int run_process(std::string_view program, Body body);

}  // namespace hydrokit::io
