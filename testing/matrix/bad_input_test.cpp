// SPDX-License-Identifier: MIT
// The bad-input matrix: each program on its valid example, then on every kind of input a user
// can hand it by mistake. Whatever arrives, a run writes its report or stops with a one-line
// message naming the program, the input and the line, and a failure status; what it wrote by
// then is a prefix of the valid report; it never crashes, hangs or reports success on failure.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <hydrokit/io/messages.h>

#include "shell/messages.h"
#include "testing/process.h"

namespace hydrokit::testing {
namespace {

struct Program {
  const char* name;
  bool reads_parameters;  // reads parameter.txt
  // Writes one report line per input record after its first `records_before_lines`, each before
  // it reads the next record (-1: writes nothing before it has read everything).
  int records_before_lines;
  const char* input_from;  // its example input is this program's report on its own example
  // A valid input much longer than the example, for a reader that leaves early (or nullptr).
  std::string (*long_input)(const std::string& example);
  // The example cut to a few records, for the tests that run the program once per record
  // (nullptr: the example is short already).
  std::string (*short_input)(const std::string& example);

  // The test's parameter is shown by its name, so that test names stay the same from build to
  // build (gtest would otherwise print the bytes of the struct, pointers included).
  friend void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }
};

// penman's example with its run record announcing many more days, the day records repeated.
std::string many_penman_days(const std::string& example) {
  const std::size_t first_end = example.find('\n') + 1;
  const std::string run_record = example.substr(0, first_end);
  const std::string days = example.substr(first_end);
  const std::size_t last_value = run_record.find_last_of("0123456789");
  std::size_t count_begin = run_record.find_last_not_of("0123456789", last_value) + 1;
  const std::size_t count_end = last_value + 1;
  const int per_copy = static_cast<int>(std::count(days.begin(), days.end(), '\n'));
  const int copies = 200000 / per_copy;
  std::string text = run_record.substr(0, count_begin) + std::to_string(copies * per_copy) +
                     run_record.substr(count_end);
  for (int k = 0; k < copies; ++k) text += days;
  return text;
}

// linfit's example cut to its first records, the count at its head made theirs.
std::string first_linfit_records(const std::string& example) {
  constexpr std::size_t records = 12;
  const std::vector<std::string> lines = lines_of(example);
  const std::size_t count_begin = lines.at(0).find_first_not_of(' ');
  const std::size_t count_end = lines[0].find_first_not_of("0123456789", count_begin);
  std::string text =
      lines[0].substr(0, count_begin) + std::to_string(records) + lines[0].substr(count_end);
  for (std::size_t k = 1; k <= records; ++k) text += lines.at(k);
  return text;
}

// clang-format off
const Program programs[] = {
    {"yearday", false, -1, nullptr, nullptr, nullptr},
    {"penman", false, 1, nullptr, many_penman_days, nullptr},
    {"monpet", false, -1, nullptr, nullptr, nullptr},
    {"covstat", false, -1, nullptr, nullptr, nullptr},
    {"linfit", true, -1, nullptr, nullptr, first_linfit_records},
    {"movavg", true, -1, "linfit", nullptr, nullptr},  // linfit's report on its short input
};
// clang-format on

const Program& program_named(std::string_view name) {
  for (const Program& p : programs) {
    if (name == p.name) return p;
  }
  throw std::invalid_argument("no program " + std::string(name) + " in the table");
}

std::optional<std::string> parameter_of(const std::string& name) {
  const auto path = std::filesystem::path(HYDROKIT_EXAMPLES) / (name + ".parameter.txt");
  if (!std::filesystem::exists(path)) return std::nullopt;
  return read_file(path);
}

// A program's valid run: its example input, parameter.txt and what it writes.
struct Example {
  std::string input;
  std::optional<std::string> parameter;
  RunResult valid;
};

// The example input of `p`, or with `cut_short` its short input.
std::string example_input(const Program& p, bool cut_short) {
  std::string text =
      read_file(std::filesystem::path(HYDROKIT_EXAMPLES) / (std::string(p.name) + ".in"));
  return cut_short && p.short_input != nullptr ? p.short_input(text) : text;
}

const Example& example_of(const Program& p, bool cut_short = false) {
  static std::map<std::pair<std::string, bool>, Example> examples;
  auto [it, fresh] = examples.try_emplace({p.name, cut_short});
  Example& e = it->second;
  if (fresh) {
    e.parameter = parameter_of(p.name);
    if (p.input_from != nullptr) {
      const Program& source = program_named(p.input_from);
      const PipelineResult piped =
          run_pipeline(program_path(source.name), example_input(source, cut_short),
                       parameter_of(source.name), program_path(p.name), e.parameter);
      e.input = piped.first.out;
      e.valid = piped.second;
    } else {
      e.input = example_input(p, cut_short);
      e.valid = run_program(program_path(p.name), e.input, e.parameter);
    }
  }
  return e;
}

// A value of the input as the free-form reader sees it: where it stands and on which line.
struct Token {
  std::size_t at, size;
  int line;
};

std::vector<Token> tokens_of(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
      if (c == '\n') ++line;
      ++i;
      continue;
    }
    const std::size_t end = text.find_first_of(" \t,\r\n", i);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    tokens.push_back({i, stop - i, line});
    i = stop;
  }
  return tokens;
}

std::string replaced(const std::string& text, const Token& t, const std::string& by) {
  return text.substr(0, t.at) + by + text.substr(t.at + t.size);
}

// Input file names, and how a message shows each.
const std::pair<std::string, std::string> file_names_and_how_they_are_shown[] = {
    {"station.txt", "\"station.txt\""},
    {"two\nlines.txt", "\"two\\x0alines.txt\""},
    {"\x1b[2Jcleared.txt", "\"\\x1b[2Jcleared.txt\""},
    {"say \"hi\".txt", "\"say \\\"hi\\\".txt\""},
};

class BadInput : public ::testing::TestWithParam<Program> {
 protected:
  const Program& program() const { return GetParam(); }
  const Example& example() const { return example_of(program()); }
  // The same run on a few records, for the tests that run the program once per record.
  const Example& short_example() const { return example_of(program(), true); }
  std::string prefix() const { return std::string(program().name) + ": "; }

  RunResult run(const std::string& input, RunOptions options) const {
    options.timeout_seconds = std::min(options.timeout_seconds, 60);
    return run_program(program_path(program().name), input, options);
  }
  RunResult run(const std::string& input) const {
    RunOptions options;
    options.parameter = example().parameter;
    return run(input, options);
  }

  // A failure in order: a failure status of the program's own, one message line that begins
  // with the program and `where`, and on standard output whole lines of the valid report from
  // its start (none at all for a program that reads everything before it writes). When the
  // failure comes at record `line`, a program that writes as it reads has written the lines of
  // every record before it.
  void expect_orderly_failure(const RunResult& r, const std::string& where,
                              std::optional<int> line = std::nullopt,
                              const Example* against = nullptr) const {
    ASSERT_FALSE(r.timed_out) << "the run hung";
    EXPECT_EQ(r.status, 1) << "stderr: " << r.err;
    EXPECT_EQ(r.err.rfind(prefix() + where, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
    EXPECT_LT(r.err.size(), 200u) << "a message too long to read: " << r.err;
    const std::string& report = (against != nullptr ? *against : example()).valid.out;
    EXPECT_TRUE(report.compare(0, r.out.size(), r.out) == 0) << "output is not the report's start";
    EXPECT_TRUE(r.out.empty() || r.out.back() == '\n') << "a line written in part";
    const int before = program().records_before_lines;
    if (before < 0) {
      EXPECT_TRUE(r.out.empty()) << "a report of " << r.out.size() << " bytes before the failure";
    } else if (line) {
      const std::size_t lines = static_cast<std::size_t>(std::max(0, *line - 1 - before));
      EXPECT_EQ(lines_of(r.out).size(), lines) << "lines written before the failure";
    }
  }

  void expect_valid_report(const RunResult& r, const Example* against = nullptr) const {
    const Example& valid = against != nullptr ? *against : example();
    ASSERT_FALSE(r.timed_out) << "the run hung";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == valid.valid.out) << "a report that differs from the valid one";
    EXPECT_EQ(r.err, valid.valid.err);
  }

  // A change to a value that the program does not read leaves the report as it was; one that
  // it reads is an input error on the value's line.
  bool expect_failure_on_line_or_valid_report(const RunResult& r, int line,
                                              const std::string& found) const {
    if (r.status == 0) {
      expect_valid_report(r);
      return false;
    }
    expect_orderly_failure(r, "standard input, line " + std::to_string(line) + ": ", line);
    EXPECT_NE(r.err.find(found), std::string::npos) << r.err;
    return true;
  }

  // The first value that the program reads: the first whose unreadable twin fails the run.
  std::optional<Token> first_value_read() const {
    const std::string& input = example().input;
    for (const Token& t : tokens_of(input)) {
      if (run(replaced(input, t, std::string(t.size, 'x'))).status != 0) return t;
    }
    return std::nullopt;
  }
};

TEST_P(BadInput, ValidExampleWritesItsReport) {
  const Example& e = example();
  ASSERT_FALSE(e.input.empty());
  EXPECT_EQ(e.valid.status, 0) << e.valid.err;
  EXPECT_FALSE(e.valid.out.empty());
}

TEST_P(BadInput, EmptyOrClosedInput) {
  expect_orderly_failure(run(""), "standard input, line 1: ");
  RunOptions closed;
  closed.parameter = example().parameter;
  closed.input_closed = true;
  expect_orderly_failure(run("", closed), "standard input, line 1: ");
}

TEST_P(BadInput, InputCutAtEveryRecordBoundary) {
  const Example& cut_from = short_example();
  ASSERT_EQ(cut_from.valid.status, 0) << cut_from.valid.err;
  const std::vector<std::string> lines = lines_of(cut_from.input);
  std::string cut;
  bool complete = false;  // once the records the program reads are all there, more change nothing
  for (std::size_t k = 0; k < lines.size(); cut += lines[k++]) {
    SCOPED_TRACE("input cut after " + std::to_string(k) + " records");
    const RunResult r = run(cut);
    if (r.status == 0) {
      expect_valid_report(r, &cut_from);
      complete = true;
      continue;
    }
    EXPECT_FALSE(complete) << "a shorter input was enough";
    const int line = static_cast<int>(k) + 1;
    expect_orderly_failure(r, "standard input, line " + std::to_string(line) + ": ", line,
                           &cut_from);
    EXPECT_NE(r.err.find(io::found_end_of_input), std::string::npos) << r.err;
    if (HasFatalFailure() || (HasFailure() && k > 3)) return;
  }
}

TEST_P(BadInput, UnreadableValueInEachItemPosition) {
  // The first records hold every kind of record the input has; the last one, the end.
  const std::string& input = example().input;
  const int last_line = static_cast<int>(lines_of(input).size());
  int failed = 0;
  for (const Token& t : tokens_of(input)) {
    if (t.line > 14 && t.line != last_line) continue;
    SCOPED_TRACE("value at line " + std::to_string(t.line) + ": " + input.substr(t.at, t.size));
    const std::string bad(t.size, 'x');
    // A free-form read quotes the value, a formatted read the whole field that holds it.
    failed += expect_failure_on_line_or_valid_report(run(replaced(input, t, bad)), t.line, bad);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(failed, 0) << "no value of the input is read";
}

TEST_P(BadInput, BytesThatAreNotText) {
  const std::string& input = example().input;
  const std::optional<Token> first = first_value_read();
  ASSERT_TRUE(first.has_value());
  const std::string value = input.substr(first->at, first->size);
  const std::string line = "standard input, line " + std::to_string(first->line) + ": ";
  const struct {
    const char* what;
    std::string by;
  } cases[] = {
      {"a NUL byte", std::string(1, '\0') + value},
      {"a byte that is not UTF-8", "\xff" + value},
      {"a character cut short", "\xc3" + value},
      {"a value of 1 MB", std::string(1 << 20, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_orderly_failure(run(replaced(input, *first, c.by)), line, first->line);
  }
  // A record of 1 MB: the values it holds are read, the blanks after them are not.
  const std::size_t first_end = input.find('\n');
  SCOPED_TRACE("a first record of 1 MB");
  expect_valid_report(
      run(input.substr(0, first_end) + std::string(1 << 20, ' ') + input.substr(first_end)));
}

TEST_P(BadInput, ParameterFileAbsentEmptyOrNotNumeric) {
  const struct {
    const char* what;
    std::optional<std::string_view> parameter;
    std::string_view found;
  } cases[] = {
      {"absent", std::nullopt, io::found_end_of_input},
      {"empty", "", io::found_end_of_input},
      {"not numeric", "one year\n", "found \"one\""},
      {"not text", std::string_view("\0\xff\n", 3), "found \"\\x00\\xff\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("parameter.txt ") + c.what);
    RunOptions options;
    options.parameter = c.parameter;
    const RunResult r = run(example().input, options);
    if (!program().reads_parameters) {
      expect_valid_report(r);
      continue;
    }
    expect_orderly_failure(r, "parameter.txt, line 1: ");
    EXPECT_NE(r.err.find(c.found), std::string::npos) << r.err;
  }
}

TEST_P(BadInput, DirectoryWhereParameterFileCannotBeCreated) {
  RunOptions options;
  options.directory_removed = true;
  const RunResult r = run(example().input, options);
  if (!program().reads_parameters) {
    expect_valid_report(r);
    return;
  }
  expect_orderly_failure(r, "parameter.txt" + std::string(shell::cannot_open));
}

TEST_P(BadInput, ReportThatCannotBeWrittenIsAFailure) {
  const struct {
    const char* what;
    Output output;
    const char* reason;
  } cases[] = {
      {"a full device", Output::full_device, "No space left on device"},
      {"a closed standard output", Output::closed, "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.parameter = example().parameter;
    options.output = c.output;
    const RunResult r = run(example().input, options);
    expect_orderly_failure(r, "standard output" + std::string(io::cannot_write));
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

TEST_P(BadInput, ReportPastTheFileSizeLimitIsAFailure) {
  // As under `ulimit -f`: the write past the limit fails, and is said as any failed write is,
  // instead of the signal ending the run with nothing said.
  const std::size_t limit = 160;                    // room for the message, in a file of its own
  if (example().valid.out.size() <= limit) return;  // a report too short to reach the limit
  RunOptions options;
  options.parameter = example().parameter;
  options.file_size_bytes = limit;
  const RunResult r = run(example().input, options);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            prefix() + "standard output" + std::string(io::cannot_write) + "File too large\n");
  EXPECT_EQ(r.out, example().valid.out.substr(0, limit)) << "not the report up to the limit";
}

TEST_P(BadInput, ParameterFileThatIsNotAFile) {
  if (!program().reads_parameters) return;
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    void (*lay)(const fs::path& parameter);
  } cases[] = {
      // The open must not wait for a writer that never comes.
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"a link to a FIFO",
       [](const fs::path& p) {
         ASSERT_EQ(mkfifo((p.parent_path() / "fifo").c_str(), 0644), 0);
         fs::create_symlink("fifo", p);
       }},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.prepare = [&c](const fs::path& work) { c.lay(work / "parameter.txt"); };
    options.timeout_seconds = 10;
    expect_orderly_failure(
        run(example().input, options),
        "parameter.txt" + std::string(shell::cannot_open) + std::string(shell::not_a_regular_file));
  }
  // A link to a regular file is read as the file.
  RunOptions linked;
  linked.prepare = [this](const fs::path& work) {
    std::ofstream(work / "kept.txt") << example().parameter.value_or("");
    fs::create_symlink("kept.txt", work / "parameter.txt");
  };
  expect_valid_report(run(example().input, linked));
}

TEST_P(BadInput, ReaderThatLeavesEndsTheRunQuietly) {
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as default");
    RunOptions options;
    options.parameter = example().parameter;
    options.output = Output::pipe_closed;
    options.sigpipe_ignored = ignored;
    RunResult r = run(example().input, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, ignored ? 1 : 128 + SIGPIPE);
    if (program().long_input == nullptr) continue;
    // As `program < long | head -1`: the first line arrives whole, then the run stops.
    options.output = Output::pipe_first_line;
    r = run(program().long_input(example().input), options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, lines_of(example().valid.out).at(0));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, ignored ? 1 : 128 + SIGPIPE);
  }
}

TEST_P(BadInput, CommandLineNotTakenReadsWritesAndCreatesNothing) {
  const std::string name = program().name;
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"-x"}, shell::unknown_option("-x")},
      {{"--verbose", "--help"}, shell::unknown_option("--verbose")},
      {{"-", "more.txt"}, shell::extra_operand("more.txt")},
      {{"--", "a.txt", "-b"}, shell::extra_operand("-b")},
      {{""}, std::string(shell::empty_file_name)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult r = run(example().input, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, prefix() + c.message + shell::help_hint(name) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.parameter_after.has_value()) << "parameter.txt created";
  }
}

TEST_P(BadInput, HelpAndVersionOnStandardOutput) {
  const std::string name = program().name;
  RunOptions options;
  options.arguments = {"--help"};
  RunResult r = run("", options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: " + name + " [OPTION]... [FILE]\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("man " + name), std::string::npos) << r.out;
  for (const std::string& line : lines_of(r.out)) {
    EXPECT_LE(line.size(), 80u) << "wider than 79 columns: " << line;  // with its newline
  }
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(r.parameter_after.has_value()) << "parameter.txt created";
  options.arguments = {"--version"};
  r = run("", options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(name + " (hydrokit) " HYDROKIT_VERSION "\nCopyright (C) ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nLicense MIT: "), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  options.output = Output::full_device;
  r = run("", options);
  expect_orderly_failure(r, "standard output" + std::string(io::cannot_write));
}

TEST_P(BadInput, InputFileReadAsStandardInputAndNamedInMessages) {
  RunOptions options;
  options.parameter = example().parameter;
  options.arguments = {"station.txt"};
  options.input_file = "station.txt";
  expect_valid_report(run(example().input, options));
  // "-" is standard input, also after "--".
  options.input_file.reset();
  for (const auto& arguments : {std::vector<std::string>{"-"}, {"--", "-"}}) {
    options.arguments = arguments;
    expect_valid_report(run(example().input, options));
  }
  // A failure names the file as the offending text is shown: quoted, control bytes escaped,
  // so that no name splits the message line or sends a control sequence to the terminal.
  for (const auto& [name, shown] : file_names_and_how_they_are_shown) {
    SCOPED_TRACE(shown);
    options.arguments = {name};
    options.input_file = name;
    const RunResult empty = run("", options);
    expect_orderly_failure(empty, shown + ", line 1: ");
    EXPECT_NE(empty.err.find(io::found_end_of_input), std::string::npos) << empty.err;
  }
}

TEST_P(BadInput, InputFileThatCannotBeOpened) {
  for (const auto& [name, shown] : file_names_and_how_they_are_shown) {
    SCOPED_TRACE(shown);
    RunOptions options;
    options.arguments = {name};
    const RunResult r = run(example().input, options);
    expect_orderly_failure(r,
                           shown + std::string(shell::cannot_open) + "No such file or directory");
    EXPECT_FALSE(r.parameter_after.has_value()) << "parameter.txt created";
  }
}

TEST_P(BadInput, NonBlockingPipesWithASlowWriterAndReader) {
  // As under a job runner that leaves both descriptors in O_NONBLOCK mode: input that arrives
  // late and an output that fills its pipe are waited for, and the mode is left as it was.
  RunOptions options;
  options.parameter = example().parameter;
  options.input = Input::pipe_slow_nonblocking;
  options.output = Output::pipe_slow_nonblocking;
  RunResult r = run(example().input, options);
  expect_valid_report(r);
  EXPECT_TRUE(r.nonblocking_kept) << "a descriptor's mode was changed";
  if (program().long_input == nullptr) return;
  // A report of megabytes, many times what the pipe holds.
  const std::string input = program().long_input(example().input);
  RunOptions to_file;
  to_file.parameter = example().parameter;
  const RunResult expected = run(input, to_file);
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_GT(expected.out.size(), std::size_t{1} << 20);
  r = run(input, options);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, expected.err);
  EXPECT_TRUE(r.out == expected.out) << r.out.size() << " bytes instead of " << expected.out.size();
  EXPECT_TRUE(r.nonblocking_kept) << "a descriptor's mode was changed";
}

TEST_P(BadInput, AnswersWithoutWaitingForTheEndOfItsLastRecord) {
  // Once it has every value it reads, a program answers and stops: it neither waits for the
  // end of the input nor reads the rest of its last record, which may never end.
  std::string endless = example().input;
  ASSERT_EQ(endless.back(), '\n');
  endless.back() = ' ';  // then NUL bytes without end
  for (const auto& [what, input, text] :
       {std::tuple{"input kept open", Input::pipe_kept_open, example().input},
        std::tuple{"a last record without end", Input::pipe_endless, endless}}) {
    SCOPED_TRACE(what);
    RunOptions options;
    options.parameter = example().parameter;
    options.input = input;
    options.timeout_seconds = 20;
    RunResult r = run(text, options);
    // The bytes after the last record's values that came before the program stopped may be
    // noted as values it did not read; nothing else differs from the valid run.
    const std::string unread = prefix() + "note: standard input, line ";
    if (r.err.rfind(unread, 0) == 0 &&
        r.err.find(std::string(io::the_rest_were_not_read) + "\n") != std::string::npos) {
      r.err.erase(0, r.err.find('\n') + 1);
    }
    expect_valid_report(r);
  }
}

TEST_P(BadInput, InputCutInsideItsLastValue) {
  // Cut inside a value, with no line end after it: a run that then fails says where the input
  // ended; one that succeeds with the cut value says that its input ends inside a value,
  // and one that never read that value is the valid run.
  const std::string& input = example().input;
  const std::vector<Token> tokens = tokens_of(input);
  const std::string note =
      prefix() + "note: standard input" + std::string(shell::cut_value_note) + "\n";
  int noted = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.size < 2 || (k >= 20 && k + 20 < tokens.size())) continue;  // the first and the last
    SCOPED_TRACE("cut inside value " + std::to_string(k) + ": " + input.substr(t.at, t.size));
    const RunResult r = run(input.substr(0, t.at + t.size - 1));
    ASSERT_FALSE(r.timed_out);
    if (r.status != 0) {
      // (penman has written the day whose last value was cut, as it stood.)
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.rfind(prefix() + "standard input, line " + std::to_string(t.line) + ": ", 0),
                0u)
          << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
    } else if (r.err.rfind(note, 0) == 0) {
      ++noted;
    } else {
      expect_valid_report(r);
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(noted, 0) << "no cut value was noted";
}

std::vector<Program> present_programs() {
  const std::string present = HYDROKIT_PROGRAMS;
  std::vector<Program> out;
  for (const Program& p : programs) {
    if (present.find(std::string(p.name) + ",") != std::string::npos) out.push_back(p);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Programs, BadInput, ::testing::ValuesIn(present_programs()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace hydrokit::testing
