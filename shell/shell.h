// SPDX-License-Identifier: MIT
// The shell around each program: its streams, parameter.txt, failures and the normal stop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <hydrokit/io/messages.h>
#include <hydrokit/io/record_reader.h>
#include <hydrokit/io/record_writer.h>

#include "shell/messages.h"

namespace hydrokit::shell {

/// An option as the command line gave it: `--name`, or `--name VALUE` / `--name=VALUE` for an
/// option that takes a value, `--name VALUE VALUE...` for one that takes several.
struct GivenOption {
  std::string_view name;  ///< with its dashes, "--latitude" (the program's Option::name)
  std::string value;      ///< empty for an option without a value; the first of several
  std::vector<std::string> further_values = {};  ///< the values after the first, when several
};

/// What one run of a program reads and writes.
struct Session {
  io::RecordReader& input;   ///< standard input
  io::RecordWriter& output;  ///< standard output
  std::filesystem::path parameter_path = "parameter.txt";
  /// When set, the parameter file's content, read in place of the file (tests, fuzzing).
  std::optional<std::string_view> parameter_text = std::nullopt;

  /// Opens the parameter file for reading, creating it empty when it is absent (so the read that
  /// follows fails at end of input). Closing, by destroying the reader, keeps the file. With
  /// parameter_text set, reads that instead, named as the file.
  /// Throws InputError when it can be neither opened nor created, or is not a regular file (a
  /// FIFO is refused without waiting for a writer).
  io::RecordReader open_parameters() const;

  /// The names of the parameter inputs that were closed after a value ended by their end
  /// (filled by the readers that open_parameters returns), for the note at the normal stop.
  mutable std::vector<std::string> inputs_ending_inside_a_value = {};

  /// The program's own options as the command line gave them, in order (see Usage::options).
  std::vector<GivenOption> options = {};
  /// The last of the options named `name` that the command line gave; nullptr when none.
  const GivenOption* option(std::string_view name) const;

  /// Whether the parameter file was named on the command line (--parameters): it is then read
  /// when it exists and never created.
  bool parameter_path_named = false;

  /// Notes for standard error at the normal stop, each written as "PROGRAM: note: TEXT", before
  /// the shell's own notes; a failure drops them for its one line.
  void note(std::string text) const { notes.push_back(std::move(text)); }
  mutable std::vector<std::string> notes = {};

  /// Whether the command line gave --strict: what is noted as readable but not as the record
  /// layout has it is then an input error.
  bool strict = false;
  /// Input that is readable but not as the layout has it: `what`, which names the input and
  /// the line as a message does, and its `consequence` in a note at the normal stop; or with
  /// --strict `what` as an input error now.
  void irregular(const std::string& what, std::string_view consequence) const {
    if (strict) throw io::InputError(what + std::string(io::strict_refuses));
    note(what + "; " + std::string(consequence));
  }
};

/// A command line that the program does not take, as the program itself finds when it reads
/// its options' values: run() ends with ExitUsage and the message, before anything is read.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Runs `read`, which reads from `parameters`; an input failure in it is said with what the file
/// must hold (`what`, "the window in whole years ...") after the failure's own message.
template <class Read>
void read_parameters(const io::RecordReader& parameters, std::string_view what, Read read) {
  try {
    read();
  } catch (const io::InputError& e) {
    throw io::InputError(std::string(e.what()) + must_hold(parameters.name(), what));
  }
}

/// The value `text` of option `option` as a 32-bit integer; throws UsageError when it is not one.
std::int32_t integer_value(std::string_view option, std::string_view text);

/// How a run ended: normally, on an input or output failure, or on a command line it does not take.
enum ExitStatus : int { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

struct Outcome {
  int status = ExitSuccess;
  std::string diagnostics;  ///< what goes to standard error, one line each, newline-terminated
};

using Body = void (*)(Session&);

/// Runs `body` on `session`: clears the floating-point flags first; turns an input or output
/// failure into a one-line message prefixed by `program` and a non-zero status, keeping what was
/// written, and a UsageError into ExitUsage with the message and the hint of --help; at a normal
/// stop flushes the output, notes each input that ended inside a value it used (it may have been
/// cut) and each floating-point flag raised.
Outcome run(std::string_view program, Session& session, Body body);

/// An option that a program takes besides --help and --version.
struct Option {
  std::string_view name;  ///< with its dashes, "--latitude"
  /// The name of its value under --help, "DEG": the option is then `--name VALUE` or
  /// `--name=VALUE`. Empty for an option that takes no value. Several names separated by
  /// blanks, "N1 N2", for an option that takes as many values, each an argument of its own.
  std::string_view value;
  /// What it does, for --help: lines of at most 48 columns, separated by newlines.
  std::string_view help;
};

/// The option --strict, for the programs whose input may be readable but not as their record
/// layout has it.
inline constexpr Option strict_option{"--strict", "",
                                      "stop with an error where a note would say\nthat the input "
                                      "is not as its layout has it"};

/// What a program says of itself under --help, besides what every program says.
struct Usage {
  std::string_view program;  ///< its name, "penman"
  std::string_view purpose;  ///< one line: what it computes
  /// What it reads, what it writes and which files it uses, in lines of at most 79 columns,
  /// each ending in a newline.
  std::string_view details;
  /// The options it takes besides --help and --version, in the order --help lists them.
  std::span<const Option> options = {};
};

/// What a command line asks for. Every program takes the same one: `--help`, `--version`, its
/// own options, and at most one operand, the input file, read in place of standard input (`-`:
/// standard input); `--` ends the options.
struct CommandLine {
  enum class Action { run, help, version, usage_error } action = Action::run;
  std::optional<std::string> input;  ///< the input file, when one other than `-` is named
  std::vector<GivenOption> options;  ///< the program's own options, in order
  std::string problem;               ///< for a usage error: what is wrong, for the message
};

/// Reads the arguments that follow the program name, with the program's own `options`. The
/// first argument that is neither an option nor the one operand, an empty operand, an option
/// that the program does not take, an option without the value it takes or with one it does not
/// take makes a usage error; --help and --version act where they stand, as the arguments are
/// read in order.
CommandLine parse_command_line(std::span<const char* const> arguments,
                               std::span<const Option> options = {});

/// The --help text: the synopsis line, `usage`'s purpose and details, the options (the
/// program's own first), the exit statuses and where the manual page is.
std::string help_text(const Usage& usage);

/// What --version says after its first line: the copyright, the licence and the warranty, as
/// GNU programs say them.
inline constexpr std::string_view copyright_text =
    "Copyright (C) 2026 The hydrokit authors.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

/// The --version text: "PROGRAM (hydrokit) VERSION", then copyright_text.
std::string version_text(std::string_view program);

/// The whole process of a program: reads its command line (`argc` and `argv` as main receives
/// them), then runs `body` on the input file it names or standard input, standard output, with
/// parameter.txt in the working directory (or the file that an option --parameters names) and
/// diagnostics on standard error. --help and
/// --version write their text and return; a command line it does not take is one line on
/// standard error and ExitUsage, with nothing read, written or created. Returns the exit status.
int run_process(const Usage& usage, int argc, const char* const* argv, Body body);

}  // namespace hydrokit::shell
