// SPDX-License-Identifier: MIT
#include "shell/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/number_text.h>

#include "descriptor/descriptor.h"

namespace hydrokit::shell {

using descriptor::open_path;
using descriptor::write_some;
using io::InputError;
using io::OutputError;
using io::parse_integer;
using io::Parsed;
using io::quote;
using io::RecordReader;
using io::RecordWriter;

namespace {

// A closed standard descriptor would be taken by the next open (parameter.txt read as standard
// input, say). Hold it with /dev/null opened for reading: input reads as empty, and writes to
// the output fail and are reported.
void hold_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = open_path("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

// Writes all of `text`; false, with errno set, when a write fails.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write_some(fd, text.data(), text.size());
    if (written < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The text of --help or --version on standard output; a failure to write it is a failure.
int write_text(std::string_view program, std::string_view text) {
  if (write_all(1, text)) return ExitSuccess;
  if (errno == EPIPE) return ExitFailure;
  write_all(2, std::string(program) + ": standard output" + std::string(io::cannot_write) +
                   std::strerror(errno) + "\n");
  return ExitFailure;
}

}  // namespace

RecordReader Session::open_parameters() const {
  // A name from the command line is shown quoted, as the input file's is.
  const std::string name =
      parameter_path_named ? quote(parameter_path.string()) : parameter_path.string();
  // At the normal stop the run notes a parameter file that ends inside a value.
  const auto note_cut = [this](const RecordReader& reader) {
    if (reader.ended_inside_value()) inputs_ending_inside_a_value.push_back(reader.name());
  };
  if (parameter_text) {
    RecordReader reader(name, *parameter_text);
    reader.on_close(note_cut);
    return reader;
  }
  // Opened without a status: an absent file is created empty and kept. It is created only as a
  // new file of its own, never through a symbolic link: a dangling link in a directory that
  // others can write would have the run create a file wherever it points. An existing file
  // reached through a link is read, as users link it on purpose.
  // Opened without waiting: a FIFO of that name would block the open until a writer came.
  // Anything but a regular file is refused: a FIFO, a device or a directory never reads as the
  // parameters.
  constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = open_path(parameter_path.c_str(), flags);
  // A file named on the command line is the user's own: absent, it is an error, not created.
  if (fd < 0 && errno == ENOENT && !parameter_path_named) {
    fd = open_path(parameter_path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    // The name exists after all: a file created meanwhile is read, a dangling link is refused.
    if (fd < 0 && errno == EEXIST) {
      fd = open_path(parameter_path.c_str(), flags);
      if (fd < 0 && errno == ENOENT) {
        throw InputError(name + std::string(cannot_open) + std::string(dangling_link));
      }
    }
  }
  if (fd < 0) throw InputError(name + std::string(cannot_open) + std::strerror(errno));
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    ::close(fd);
    throw InputError(name + std::string(cannot_open) + std::string(not_a_regular_file));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  RecordReader reader(name, fd, {}, /*owns_fd=*/true);
  reader.on_close(note_cut);
  return reader;
}

const GivenOption* Session::option(std::string_view name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

std::int32_t integer_value(std::string_view option, std::string_view text) {
  std::int32_t value = 0;
  switch (parse_integer(text, value)) {
    case Parsed::ok:
      return value;
    case Parsed::out_of_range:
      throw UsageError(outside_32_bits(option, text));
    case Parsed::malformed:
      break;
  }
  throw UsageError(not_an_integer(option, text));
}

Outcome run(std::string_view program, Session& session, Body body) {
  const std::string prefix = std::string(program) + ": ";
  Outcome outcome;
  // What was written before a failure stays written; a failure to write it is said as well,
  // unless the reader of a pipe has gone, which ends the run quietly.
  const auto keep_output = [&] {
    try {
      session.output.flush();
    } catch (const OutputError& e) {
      if (!e.broken_pipe()) outcome.diagnostics += prefix + e.what() + "\n";
    }
  };
  fp::clear_flags();
  try {
    body(session);
    // The rest of the last record, which no read discards now, is looked at as the others were.
    session.input.finish();
    session.output.flush();
    const unsigned flags = fp::raised_flags();
    // A value ended by the end of its input, not by a blank, comma or line end, was taken as it
    // stands; the input may have been cut inside it.
    std::vector<std::string> cut = session.inputs_ending_inside_a_value;
    if (session.input.ended_inside_value()) cut.insert(cut.begin(), session.input.name());
    std::vector<std::string> notes = session.input.irregularities();
    notes.insert(notes.end(), session.notes.begin(), session.notes.end());
    for (const std::string& note : notes) outcome.diagnostics += prefix + "note: " + note + "\n";
    for (const std::string& name : cut) {
      outcome.diagnostics += prefix + "note: " + name + std::string(cut_value_note) + "\n";
    }
    if (flags != 0) {
      outcome.diagnostics +=
          prefix + std::string(flags_raised_note) + fp::describe_flags(flags) + "\n";
    }
  } catch (const UsageError& e) {
    outcome.status = ExitUsage;
    outcome.diagnostics = prefix + e.what() + help_hint(program) + "\n";
    keep_output();
  } catch (const InputError& e) {
    outcome.status = ExitFailure;
    outcome.diagnostics = prefix + e.what() + "\n";
    keep_output();
  } catch (const OutputError& e) {
    outcome.status = ExitFailure;
    if (!e.broken_pipe()) outcome.diagnostics = prefix + e.what() + "\n";
  } catch (const std::bad_alloc&) {
    outcome.status = ExitFailure;
    outcome.diagnostics = prefix + "out of memory\n";
    keep_output();
  }
  return outcome;
}

namespace {

// How many values an option takes: the names in its `value`.
std::size_t value_count(const Option& option) {
  std::size_t count = 0;
  for (std::size_t k = 0; k < option.value.size(); ++k) {
    if (option.value[k] != ' ' && (k == 0 || option.value[k - 1] == ' ')) ++count;
  }
  return count;
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments,
                               std::span<const Option> options) {
  CommandLine line;
  bool options_end = false, operand_seen = false;
  // What is asked instead of a run, the input and options named so far forgotten.
  const auto instead = [&line](CommandLine::Action action, std::string problem = {}) {
    line.action = action;
    line.input.reset();
    line.options.clear();
    line.problem = std::move(problem);
    return line;
  };
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view text = arguments[k];
    if (!options_end && text.size() > 1 && text[0] == '-') {
      const std::string_view name = text.substr(0, text.find('='));
      const Option* option = nullptr;
      for (const Option& o : options) {
        if (o.name == name) option = &o;
      }
      if (text == "--") {
        options_end = true;
      } else if (text == "--help") {
        return instead(CommandLine::Action::help);
      } else if (text == "--version") {
        return instead(CommandLine::Action::version);
      } else if (option == nullptr) {
        return instead(CommandLine::Action::usage_error, unknown_option(text));
      } else if (option->value.empty()) {
        if (name.size() != text.size()) {
          return instead(CommandLine::Action::usage_error, takes_no_value(name));
        }
        line.options.push_back({option->name, {}});
      } else if (const std::size_t count = value_count(*option); count > 1) {
        if (name.size() != text.size()) {
          return instead(CommandLine::Action::usage_error,
                         takes_separate_values(name, option->value));
        }
        if (arguments.size() - k - 1 < count) {
          return instead(CommandLine::Action::usage_error, needs_values(name, option->value));
        }
        GivenOption given{option->name, arguments[++k]};
        while (given.further_values.size() + 1 < count)
          given.further_values.push_back(arguments[++k]);
        line.options.push_back(std::move(given));
      } else if (name.size() != text.size()) {
        line.options.push_back({option->name, std::string(text.substr(name.size() + 1))});
      } else if (k + 1 < arguments.size()) {
        line.options.push_back({option->name, arguments[++k]});
      } else {
        return instead(CommandLine::Action::usage_error, needs_a_value(name, option->value));
      }
    } else if (operand_seen) {
      return instead(CommandLine::Action::usage_error, extra_operand(text));
    } else if (text.empty()) {
      return instead(CommandLine::Action::usage_error, std::string(empty_file_name));
    } else {
      operand_seen = true;
      if (text != "-") line.input = std::string(text);
    }
  }
  return line;
}

namespace {

// The lines of --help that list a program's own options and then --help and --version, each
// option's text in a column of its own.
std::string option_lines(std::span<const Option> options) {
  if (options.empty()) {
    return "      --help     display this help and exit\n"
           "      --version  output version information and exit\n";
  }
  constexpr std::size_t column = 30;
  std::string out;
  const auto add = [&out](std::string tag, std::string_view help) {
    out += "  " + tag;
    if (2 + tag.size() + 2 > column) {
      out += "\n" + std::string(column, ' ');
    } else {
      out += std::string(column - 2 - tag.size(), ' ');
    }
    for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;) {
      out += std::string(help.substr(0, end)) + "\n" + std::string(column, ' ');
      help.remove_prefix(end + 1);
    }
    out += std::string(help) + "\n";
  };
  for (const Option& o : options) {
    add(std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value)), o.help);
  }
  add("--help", "display this help and exit");
  add("--version", "output version information and exit");
  return out;
}

}  // namespace

std::string help_text(const Usage& usage) {
  const std::string program(usage.program);
  return "Usage: " + program + " [OPTION]... [FILE]\n" + std::string(usage.purpose) + "\n\n" +
         std::string(usage.details) +
         "\n"
         "FILE is read in place of standard input; with no FILE, or when FILE is -,\n"
         "standard input is read. -- ends the options, so that a FILE may begin with -.\n"
         "\n" +
         option_lines(usage.options) +
         "\n"
         "Exit status: 0 when the report is complete; 1 when the input cannot be read or\n"
         "the report cannot be written, with one line on standard error; 2 for a command\n"
         "line the program does not take.\n"
         "\n"
         "Manual page: " +
         program + "(1), shown by \"man " + program + "\".\n";
}

std::string version_text(std::string_view program) {
  return std::string(program) + " (hydrokit) " HYDROKIT_VERSION "\n" + std::string(copyright_text);
}

int run_process(const Usage& usage, int argc, const char* const* argv, Body body) {
  hold_standard_descriptors();
  // Past a file-size limit (ulimit -f) a write then fails with EFBIG and is reported as any
  // other failed write, instead of the signal ending the run with nothing said.
  ::signal(SIGXFSZ, SIG_IGN);
  const std::string program(usage.program);
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0),
                                               static_cast<std::size_t>(argc > 1 ? argc - 1 : 0));
  const CommandLine line = parse_command_line(arguments, usage.options);
  switch (line.action) {
    case CommandLine::Action::help:
      return write_text(program, help_text(usage));
    case CommandLine::Action::version:
      return write_text(program, version_text(program));
    case CommandLine::Action::usage_error:
      write_all(2, program + ": " + line.problem + help_hint(program) + "\n");
      return ExitUsage;
    case CommandLine::Action::run:
      break;
  }

  int input_fd = 0;
  std::string input_name = "standard input";
  if (line.input) {
    // Shown as any text of the input is: quoted, with control bytes escaped, so that a name
    // cannot split the one-line message or reach the terminal as a control sequence.
    input_name = quote(*line.input);
    input_fd = open_path(line.input->c_str(), O_RDONLY | O_CLOEXEC);
    if (input_fd < 0) {
      write_all(
          2, program + ": " + input_name + std::string(cannot_open) + std::strerror(errno) + "\n");
      return ExitFailure;
    }
  }
  RecordWriter output("standard output", 1);
  // Whoever reads the output sees every complete line before this program waits for input.
  RecordReader input(
      input_name, input_fd,
      [&output] {
        if (output.pending()) output.flush();
      },
      /*owns_fd=*/input_fd != 0);
  Session session{input, output};
  session.options = line.options;
  session.strict = session.option("--strict") != nullptr;
  if (const GivenOption* file = session.option("--parameters")) {
    if (file->value.empty()) {
      write_all(2, program + ": " + std::string(empty_parameters_name) + help_hint(program) + "\n");
      return ExitUsage;
    }
    session.parameter_path = file->value;
    session.parameter_path_named = true;
  }
  const Outcome outcome = run(program, session, body);
  write_all(2, outcome.diagnostics);
  return outcome.status;
}

}  // namespace hydrokit::shell
