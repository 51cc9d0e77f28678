// SPDX-License-Identifier: MIT
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/messages.h>

#include "shell/messages.h"

namespace hydrokit::shell {
namespace {

using io::InputError;
using io::IntegerField;
using io::Layout;
using io::RecordReader;
using io::RecordWriter;

namespace fs = std::filesystem;

// What the reader says where it expected an integer: `found` is its quoted text, or
// found_end_of_input.
std::string no_integer(std::string_view where, std::string_view found) {
  // The text is put together as WHERE, then what was expected, then what was found, so a test
  // states just the place and the quoted input and takes the fixed wording from the library's
  // constants.
  return std::string(where) + ": expected " + std::string(io::an_integer) + ", " +
         std::string(found);
}
const std::string end_of_input(io::found_end_of_input);

// Each count is right-aligned in two columns, so 1, 2 and 3 come out as " 1 2 3" with no
// separators of their own.
constexpr Layout three_counts{IntegerField{2}, IntegerField{2}, IntegerField{2}};

// Reads a count from parameter.txt and writes it.
void write_parameter(Session& s) {
  std::int32_t years = 0;
  // The reader is a temporary, destroyed at the end of this statement. The parameter input is
  // therefore closed before the write and before run() puts its notes together at the normal stop.
  s.open_parameters().read(years);
  s.output.write(Layout{IntegerField{2}}, years);
}

// The arguments of a command line, for the trace of a failing case.
std::string shown_arguments(const std::vector<const char*>& arguments) {
  std::string shown = "arguments:";
  // The blank goes before each argument, so an empty argument still shows in the trace, as a blank
  // with nothing after it.
  for (const char* a : arguments) shown += std::string(" ") + a;
  return shown;
}

// Runs a body with text in place of the standard streams. The order of the members matters, since
// they are constructed in the order declared: `out` writes into `written`, and `session` holds
// references to `in` and `out`, so each must come after what it refers to.
struct InMemoryRun {
  explicit InMemoryRun(std::string_view input) : in("standard input", input), out(written) {}
  // Here `run` is the shell's function. In the tests a local object named `run` hides that
  // function, so `run(body)` there calls this operator. One object serves one run, because its
  // input is used up and `written` keeps what was output.
  Outcome operator()(Body body) { return run("prog", session, body); }

  std::string written;
  RecordReader in;
  RecordWriter out;
  Session session{in, out};
};

TEST(Run, InputFailureKeepsWhatWasWritten) {
  InMemoryRun run("1\n2\nx\n");
  // Body is a plain function pointer, so a lambda passed to run can capture nothing. It reaches
  // its input and output through the session alone.
  const Outcome outcome = run([](Session& s) {
    static constexpr Layout line{IntegerField{3}};
    for (;;) {
      std::int32_t v = 0;
      s.input.read(v);
      s.output.write(line, v);
    }
  });
  EXPECT_EQ(outcome.status, ExitFailure);
  EXPECT_EQ(outcome.diagnostics,
            "prog: " + no_integer("standard input, line 3", "found \"x\"") + "\n");
  EXPECT_EQ(run.written, "  1\n  2\n");
}

TEST(Run, NormalStopNotesTheRaisedFlags) {
  struct Case {
    Body body;
    std::string diagnostics;
  } cases[] = {
    {[](Session&) {}, ""},
    {[](Session&) {
       // The operands are volatile so that the division happens at run time. A constant folded by
       // the compiler would raise no floating-point flag.
       volatile double zero = 0.0;
       volatile double r = zero / zero;
       (void)r;
     },
     "prog: " + std::string(flags_raised_note) + "invalid\n"},
    {[](Session&) {
       volatile double zero = 0.0, big = 1e308, tiny = 1e-300;
       // Each term raises one flag: 1/0 divides by zero, 1e308 squared exceeds the largest double
       // (about 1.8e308), and 1e-300 squared is too small even for a subnormal. The sum is
       // infinity plus infinity plus zero, which is not an invalid operation. Overflow and
       // underflow also make the result inexact, which the expected note does not mention.
       volatile double r = 1.0 / zero + big * big + tiny * tiny;
       (void)r;
     },
     "prog: " + std::string(flags_raised_note) + "division by zero, overflow, underflow\n"},
#if defined(__x86_64__) || defined(__i386__)
    // Only x86 keeps a denormal-operand flag.
    {[](Session&) {
       // 4.9e-324 is the smallest positive subnormal. Doubling it is exact, so the denormal
       // operand is noted without an underflow beside it.
       volatile double subnormal = 4.9e-324;
       volatile double r = subnormal * 2.0;
       (void)r;
     },
     "prog: " + std::string(flags_raised_note) + "denormal\n"},
#endif
  };
  for (const auto& c : cases) {
    // A fresh session for each case keeps notes and output apart. The flags belong to the thread
    // and outlast the object, so the cases also rely on run() clearing them at its start.
    InMemoryRun run("");
    const Outcome outcome = run(c.body);
    EXPECT_EQ(outcome.status, ExitSuccess);
    EXPECT_EQ(outcome.diagnostics, c.diagnostics);
  }
}

TEST(Run, FlagsRaisedBeforeTheRunDoNotCount) {
  volatile double zero = 0.0;
  // This raises the invalid flag before run() is entered. If run() did not clear the flags first,
  // the empty body below would be blamed for it.
  volatile double r = zero / zero;
  (void)r;
  InMemoryRun run("");
  EXPECT_EQ(run([](Session&) {}).diagnostics, "");
}

// Gives each test a new directory of its own, so that files and links can be created without
// touching the working directory's parameter.txt or another test's files.
class ParameterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hydrokit-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and
    // `pattern` holds the real name only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // Entries cannot be deleted from a directory without write and search permission, so the
    // owner's permissions are restored before the removal.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(ParameterFile, AbsentIsCreatedEmptyAndTheReadFails) {
  InMemoryRun run("");
  run.session.parameter_path = dir / "parameter.txt";
  const Outcome outcome = run([](Session& s) {
    std::int32_t mode = 0;
    s.open_parameters().read(mode);
  });
  EXPECT_EQ(outcome.status, ExitFailure);
  EXPECT_EQ(
      outcome.diagnostics,
      "prog: " + no_integer((dir / "parameter.txt").string() + ", line 1", end_of_input) + "\n");
  EXPECT_TRUE(fs::exists(dir / "parameter.txt"));
  EXPECT_EQ(fs::file_size(dir / "parameter.txt"), 0u);
}

TEST_F(ParameterFile, ReadAndKept) {
  std::ofstream(dir / "parameter.txt") << "1\n2 3\n";
  InMemoryRun run("");
  run.session.parameter_path = dir / "parameter.txt";
  EXPECT_EQ(run([](Session& s) {
              std::int32_t mode = 0, n1 = 0, n2 = 0;
              {
                // The inner block closes the parameter file before the output is written, so the
                // size checked afterwards is that of a file already closed.
                RecordReader p = s.open_parameters();
                p.read(mode);
                p.read(n1, n2);
              }
              s.output.write(three_counts, mode, n1, n2);
            }).status,
            ExitSuccess);
  EXPECT_EQ(run.written, " 1 2 3\n");
  // "1\n" is two bytes and "2 3\n" is four: reading and closing have neither emptied nor extended
  // the file.
  EXPECT_EQ(fs::file_size(dir / "parameter.txt"), 6u);
}

TEST_F(ParameterFile, CreatedOnlyAsANewFileNeverThroughALink) {
  // A dangling link, as anyone may leave in a directory that others can write: nothing is
  // created where it points, and the run fails naming the file.
  fs::create_directory(dir / "elsewhere");
  // The directory of the target exists, so creating a file through the link would succeed. The
  // failure expected below thus comes from the refusal to follow a dangling link, not from a
  // missing directory.
  fs::create_symlink(dir / "elsewhere" / "target", dir / "parameter.txt");
  InMemoryRun run("");
  run.session.parameter_path = dir / "parameter.txt";
  const Outcome outcome = run([](Session& s) { s.open_parameters(); });
  EXPECT_EQ(outcome.status, ExitFailure);
  EXPECT_EQ(outcome.diagnostics, "prog: " + run.session.parameter_path.string() +
                                     std::string(cannot_open) + std::string(dangling_link) + "\n");
  // exists() follows links and is_symlink() does not, so the two checks together show that no
  // target appeared and that the link itself was not replaced by a file.
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "target"));
  EXPECT_TRUE(fs::is_symlink(dir / "parameter.txt"));
}

TEST_F(ParameterFile, AnExistingFileIsReadThroughALinkAndKept) {
  std::ofstream(dir / "shared.txt") << "7\n";
  // The counterpart of the dangling link: this one leads to an existing file, so nothing has to be
  // created and the link is followed.
  fs::create_symlink(dir / "shared.txt", dir / "parameter.txt");
  InMemoryRun run("");
  run.session.parameter_path = dir / "parameter.txt";
  EXPECT_EQ(run(write_parameter).status, ExitSuccess);
  EXPECT_EQ(run.written, " 7\n");
  EXPECT_EQ(fs::file_size(dir / "shared.txt"), 2u);
}

TEST(Run, NormalStopNotesAnInputThatEndsInsideAValue) {
  const std::string cut = std::string(cut_value_note) + "\n";
  // A value counts as possibly cut when the input ends directly after its last digit: "1 2" might
  // be the start of "1 25". A newline or even a blank after the 2 settles it. The rows also fix
  // the order of the notes: standard input, then the parameter file, then the floating-point
  // flags.
  struct Case {
    const char* input;
    const char* parameters;
    std::string diagnostics;
  } cases[] = {
      {"1 2\n", "3\n", ""},
      {"1 2 ", "3 ", ""},
      {"1 2 3", "3\n", ""},  // the 3 is never read
      {"1 2", "3\n", "prog: note: standard input" + cut},
      {"1\n2", "3\n", "prog: note: standard input" + cut},
      {"1 2\n", "3", "prog: note: parameter.txt" + cut},
      {"1 2", "3", "prog: note: standard input" + cut + "prog: note: parameter.txt" + cut},
      {"1 0", "3\n",
       "prog: note: standard input" + cut + "prog: " + std::string(flags_raised_note) +
           "division by zero\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    InMemoryRun run(c.input);
    run.session.parameter_path = "parameter.txt";
    run.session.parameter_text = c.parameters;
    const Outcome outcome = run([](Session& s) {
      std::int32_t a = 0, b = 0, p = 0;
      // The reader must be gone before the body returns, since it is on closing that a parameter
      // input ending inside a value is recorded in the session.
      s.open_parameters().read(p);
      s.input.read(a, b);
      // For b = 2 the quotient 0.5 is exact and raises nothing; for b = 0 the division raises the
      // flag that the last row expects.
      volatile double one = 1.0, divisor = b;
      volatile double quotient = one / divisor;  // divides by zero for a b of 0
      (void)quotient;
      s.output.write(three_counts, a, b, p);
    });
    EXPECT_EQ(outcome.status, ExitSuccess);
    EXPECT_EQ(outcome.diagnostics, c.diagnostics);
    // The first count takes two columns, " 1", and the third character is the blank that pads the
    // second count. This shows that the record was written in spite of the notes.
    EXPECT_EQ(run.written.substr(0, 3), " 1 ");
  }
  // A failure says what failed, and nothing else.
  InMemoryRun failed("1");
  // The 1 also ends at the end of the input, which would earn a note at a normal stop. The missing
  // second value is a failure, so its message stands alone.
  const Outcome outcome = failed([](Session& s) {
    std::int32_t a = 0, b = 0;
    s.input.read(a, b);
  });
  EXPECT_EQ(outcome.diagnostics,
            "prog: " + no_integer("standard input, line 1", end_of_input) + "\n");
}

TEST(ParameterText, ReadInPlaceOfTheFile) {
  InMemoryRun run("");
  // The path keeps its default, and no file of that name is needed, because the text takes its
  // place.
  run.session.parameter_text = "7\n";
  EXPECT_EQ(run(write_parameter).status, ExitSuccess);
  EXPECT_EQ(run.written, " 7\n");
}

TEST_F(ParameterFile, UncreatableIsAnInputFailure) {
  InMemoryRun run("");
  // The directory "gone" does not exist, so the file can be neither opened nor created, and the
  // message ends in the system's own text for that error.
  run.session.parameter_path = dir / "gone" / "parameter.txt";
  const Outcome outcome = run([](Session& s) { s.open_parameters(); });
  EXPECT_EQ(outcome.status, ExitFailure);
  EXPECT_EQ(outcome.diagnostics, "prog: " + run.session.parameter_path.string() +
                                     std::string(cannot_open) + "No such file or directory\n");
}

TEST(CommandLine, OptionsOperandAndUsageErrors) {
  using Action = CommandLine::Action;
  // Arguments act in order: "--help" before "-x" shows the help, while "-x" before "--help" is an
  // error. A lone "-" leaves `input` empty but still counts as the one operand, so a second one is
  // refused. When the action is not `run`, no input is expected, even if a file was named first,
  // as in "station.txt --version".
  const struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::optional<std::string> input;
    std::string problem;
  } cases[] = {
      {{}, Action::run, std::nullopt, ""},
      {{"station.txt"}, Action::run, "station.txt", ""},
      {{"-"}, Action::run, std::nullopt, ""},
      {{"--", "-x"}, Action::run, "-x", ""},
      {{"--", "--help"}, Action::run, "--help", ""},
      {{"--", "-"}, Action::run, std::nullopt, ""},
      {{"--help"}, Action::help, std::nullopt, ""},
      {{"station.txt", "--version"}, Action::version, std::nullopt, ""},
      {{"--help", "-x"}, Action::help, std::nullopt, ""},
      {{"-x", "--help"}, Action::usage_error, std::nullopt, unknown_option("-x")},
      {{"--hel"}, Action::usage_error, std::nullopt, unknown_option("--hel")},
      {{"-h"}, Action::usage_error, std::nullopt, unknown_option("-h")},
      {{"a", "b"}, Action::usage_error, std::nullopt, extra_operand("b")},
      {{"-", "-"}, Action::usage_error, std::nullopt, extra_operand("-")},
      {{"a", "--", "b"}, Action::usage_error, std::nullopt, extra_operand("b")},
      {{"a\nb", "c\td"}, Action::usage_error, std::nullopt, extra_operand("c\td")},
      {{""}, Action::usage_error, std::nullopt, std::string(empty_file_name)},
      {{"--", ""}, Action::usage_error, std::nullopt, std::string(empty_file_name)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown_arguments(c.arguments));
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.input, c.input);
    EXPECT_EQ(line.problem, c.problem);
  }
}

TEST(CommandLine, ProgramOptionsWithAndWithoutValues) {
  using Action = CommandLine::Action;
  static constexpr Option options[] = {{"--latitude", "DEG", "the site's latitude"},
                                       {"--strict", "", "stop at the first doubt"}};
  // An option that takes a value takes the next argument whatever it looks like, so "--latitude
  // --strict" gives the latitude the value "--strict". "--latitude=" counts as a value given,
  // though an empty one, and "--lat" is not accepted as a short form. Options read before --help
  // are not reported.
  const struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::vector<std::pair<std::string, std::string>> given;
    std::string problem;
  } cases[] = {
      {{"--latitude", "52.1", "f"}, Action::run, {{"--latitude", "52.1"}}, ""},
      {{"--latitude=-3", "--strict"}, Action::run, {{"--latitude", "-3"}, {"--strict", ""}}, ""},
      {{"--latitude="}, Action::run, {{"--latitude", ""}}, ""},
      {{"--latitude", "--strict"}, Action::run, {{"--latitude", "--strict"}}, ""},
      {{"--latitude"}, Action::usage_error, {}, needs_a_value("--latitude", "DEG")},
      {{"--strict=1"}, Action::usage_error, {}, takes_no_value("--strict")},
      {{"--lat", "1"}, Action::usage_error, {}, unknown_option("--lat")},
      {{"--", "--strict"}, Action::run, {}, ""},
      {{"--strict", "--help"}, Action::help, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown_arguments(c.arguments));
    const CommandLine line = parse_command_line(c.arguments, options);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.problem, c.problem);
    std::vector<std::pair<std::string, std::string>> given;
    for (const GivenOption& o : line.options) given.emplace_back(o.name, o.value);
    EXPECT_EQ(given, c.given);
  }
  const Usage usage{"prog", "What prog computes.", "What it reads.\n", options};
  const std::string help = help_text(usage);
  // The three lines are searched for as one string, which checks their order, the program's own
  // options before --help, and that their descriptions start in the same column.
  EXPECT_NE(help.find("\n  --latitude DEG              the site's latitude\n"
                      "  --strict                    stop at the first doubt\n"
                      "  --help                      display this help and exit\n"),
            std::string::npos)
      << help;
}

TEST(CommandLine, AnOptionOfSeveralValuesTakesThemAsArguments) {
  using Action = CommandLine::Action;
  static constexpr Option options[] = {{"--range", "N1 N2", "fit N1 to N2"}};
  // The number of names in "N1 N2" sets how many arguments are taken, so "-1" and even "--help"
  // are values here and "in" is left as the operand. One value is too few, and the form with "="
  // is refused although a second value follows.
  const struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::vector<std::vector<std::string>> given;
    std::string problem;
  } cases[] = {
      {{"--range", "-1", "2", "in"}, Action::run, {{"-1", "2"}}, ""},
      {{"--range", "1", "--help"}, Action::run, {{"1", "--help"}}, ""},
      {{"--range", "1"}, Action::usage_error, {}, needs_values("--range", "N1 N2")},
      {{"--range=1", "2"}, Action::usage_error, {}, takes_separate_values("--range", "N1 N2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown_arguments(c.arguments));
    const CommandLine line = parse_command_line(c.arguments, options);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.problem, c.problem);
    std::vector<std::vector<std::string>> given;
    for (const GivenOption& o : line.options) {
      // The first value is stored apart from the others, so they are joined again to compare the
      // whole list.
      given.push_back({o.value});
      given.back().insert(given.back().end(), o.further_values.begin(), o.further_values.end());
    }
    EXPECT_EQ(given, c.given);
  }
}

TEST(Session, TheLastOptionGivenAndIntegerValues) {
  InMemoryRun run("");
  run.session.options = {{"--file", "a"}, {"--all", ""}, {"--file", "b"}};
  // ASSERT leaves the test when the option is not found, before the next line would dereference a
  // null pointer.
  ASSERT_NE(run.session.option("--file"), nullptr);
  EXPECT_EQ(run.session.option("--file")->value, "b");
  EXPECT_EQ(run.session.option("--range"), nullptr);
  EXPECT_EQ(integer_value("--n", "-12"), -12);
  // "1e3" is a number but not written as an integer. 4294967296 is 2 to the power 32, above the
  // limit of 2147483647; cut to its low 32 bits it would pass as 0, so it has to be refused by
  // range.
  const struct {
    const char* text;
    std::string message;
  } refused[] = {{"1e3", not_an_integer("--n", "1e3")},
                 {"", not_an_integer("--n", "")},
                 {"4294967296", outside_32_bits("--n", "4294967296")}};
  for (const auto& r : refused) {
    try {
      integer_value("--n", r.text);
      // Reached when nothing was thrown. An exception of another type is not caught here and fails
      // the test by leaving it.
      ADD_FAILURE() << r.text;
    } catch (const UsageError& e) {
      // One side is a std::string, so the texts are compared and not the addresses.
      EXPECT_EQ(e.what(), r.message);
    }
  }
}

TEST(ParameterText, AReadFailureSaysWhatTheFileMustHold) {
  InMemoryRun run("");
  run.session.parameter_text = "";
  const Outcome outcome = run([](Session& s) {
    RecordReader parameters = s.open_parameters();
    std::int32_t years = 0;
    // The inner lambda may capture, since read_parameters is a template that takes any callable.
    // The read's InputError is caught there and thrown again with the description added, and run()
    // then prefixes the program's name.
    read_parameters(parameters, "a number of years", [&] { parameters.read(years); });
  });
  EXPECT_EQ(outcome.diagnostics, "prog: " + no_integer("parameter.txt, line 1", end_of_input) +
                                     must_hold("parameter.txt", "a number of years") + "\n");
}

TEST(Run, NotesFollowANormalStopOnly) {
  InMemoryRun run("");
  EXPECT_EQ(run([](Session& s) { s.note("14 days read"); }).diagnostics,
            "prog: note: 14 days read\n");
  InMemoryRun failing("");
  EXPECT_EQ(failing([](Session& s) {
              s.note("14 days read");
              // The note is already stored when this is thrown, so its absence from the expected
              // text shows that a failure drops notes made earlier.
              throw InputError("standard input, line 2: bad");
            }).diagnostics,
            "prog: standard input, line 2: bad\n");
}

TEST(Run, AUsageErrorOfTheProgramIsStatusTwoWithTheHint) {
  InMemoryRun run("");
  // UsageError is not an InputError: it leads to status 2 and adds the hint to the message, where
  // an input failure gives status 1 and no hint.
  const Outcome outcome = run([](Session&) { throw UsageError("--latitude is required"); });
  EXPECT_EQ(outcome.status, ExitUsage);
  EXPECT_EQ(outcome.diagnostics, "prog: --latitude is required" + help_hint("prog") + "\n");
}

TEST(CommandLine, HelpAndVersionTexts) {
  const Usage usage{"prog", "What prog computes.", "What it reads and writes.\n"};
  const std::string help = help_text(usage);
  // rfind with position 0 can match at the start alone, so this checks that the text begins with
  // these lines.
  EXPECT_EQ(help.rfind("Usage: prog [OPTION]... [FILE]\nWhat prog computes.\n\n"
                       "What it reads and writes.\n\n",
                       0),
            0u)
      << help;
  // Without options of the program's own, --help is indented by six columns, not by the two of the
  // list that includes such options.
  EXPECT_NE(help.find("\n      --help "), std::string::npos) << help;
  EXPECT_NE(help.find("\n      --version "), std::string::npos) << help;
  EXPECT_NE(help.find("\"man prog\""), std::string::npos) << help;
  std::size_t begin = 0;
  // `begin` moves to just past each newline, so `end - begin` is the length of a line without its
  // newline. After the last newline it equals the size of the text, unless characters follow that
  // newline, which the check after the loop would report.
  for (std::size_t end; (end = help.find('\n', begin)) != std::string::npos; begin = end + 1) {
    EXPECT_LE(end - begin, 79u) << help.substr(begin, end - begin);
  }
  EXPECT_EQ(begin, help.size()) << "the text ends in a newline";
  // HYDROKIT_VERSION expands to a string literal, which the compiler joins with its neighbours, so
  // the expected text follows the version being built.
  EXPECT_EQ(version_text("prog"), "prog (hydrokit) " HYDROKIT_VERSION
                                  "\n"
                                  "Copyright (C) 2026 The hydrokit authors.\n"
                                  "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                  "This is free software: you are free to change and "
                                  "redistribute it.\n"
                                  "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace
}  // namespace hydrokit::shell
