/*
 * Runs small program bodies through run() in memory and checks the status, the diagnostics and the
 * text written. InMemoryRun joins a reader over a string and a writer into a string in one
 * Session, so a test sets any session field first, then calls the object with a body, then looks
 * at written. The ParameterFile fixture adds a fresh temporary directory for the tests that open a
 * parameter file by path. Expected diagnostics are compared whole, so their wording and final
 * newline count too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/shell.h>

namespace hydrokit::io {
namespace {

namespace fs = std::filesystem;

struct InMemoryRun {
  explicit InMemoryRun(std::string_view input) : in("standard input", input), out(written) {}
  Outcome operator()(Body body) { return run("prog", session, body); }

  // Members are initialized in declaration order, so written must stay ahead of out, and both in
  // and out ahead of session, which is built from them.
  std::string written;
  RecordReader in;
  RecordWriter out;
  Session session{in, out};
};

TEST(Run, InputFailureKeepsWhatWasWritten) {
  InMemoryRun run("1\n2\nx\n");
  const Outcome outcome = run([](Session& s) {
    static const Format line("(I3)");
    for (;;) {
      std::int32_t v = 0;
      // The third read meets x and throws, which is the only way out of this loop; run() then
      // flushes, so the first two records still reach written.
      s.input.read(v);
      s.output.write(line, v);
    }
  });
  EXPECT_EQ(outcome.status, ExitFailure);
  EXPECT_EQ(outcome.diagnostics,
            "prog: standard input, line 3: expected an integer, found \"x\"\n");
  EXPECT_EQ(run.written, "  1\n  2\n");
}

TEST(Run, NormalStopNotesTheRaisedFlags) {
  struct Case {
    Body body;
    const char* diagnostics;
  } cases[] = {
    {[](Session&) {}, ""},
    {[](Session&) {
       // Being volatile, the operands cannot be folded at compile time; the division happens
       // during the run and raises its flag there.
       volatile double zero = 0.0;
       volatile double r = zero / zero;
       (void)r;
     },
     "prog: note: floating-point flags raised: invalid\n"},
    {[](Session&) {
       volatile double zero = 0.0, big = 1e308, tiny = 1e-300;
       // Each term raises one expected flag: 1/0, then 1e616 above the double range, then 1e-600
       // below it. The sum is infinity plus infinity plus zero, which adds no invalid flag.
       volatile double r = 1.0 / zero + big * big + tiny * tiny;
       (void)r;
     },
     "prog: note: floating-point flags raised: division by zero, overflow, underflow\n"},
#if defined(__x86_64__) || defined(__i386__)
    // Only x86 keeps a denormal-operand flag.
    {[](Session&) {
       volatile double subnormal = 4.9e-324;
       // Doubling the smallest subnormal is exact, so no underflow joins the denormal flag.
       volatile double r = subnormal * 2.0;
       (void)r;
     },
     "prog: note: floating-point flags raised: denormal\n"},
#endif
  };
  for (const auto& c : cases) {
    InMemoryRun run("");
    const Outcome outcome = run(c.body);
    EXPECT_EQ(outcome.status, ExitSuccess);
    EXPECT_EQ(outcome.diagnostics, c.diagnostics);
  }
}

TEST(Run, FlagsRaisedBeforeTheRunDoNotCount) {
  volatile double zero = 0.0;
  volatile double r = zero / zero;
  (void)r;
  InMemoryRun run("");
  EXPECT_EQ(run([](Session&) {}).diagnostics, "");
}

class ParameterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hydrokit-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a mutable string, which afterwards
    // holds the real directory name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // Removing entries needs write and search permission on the directory, so the owner's
    // permissions are restored first.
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
  EXPECT_EQ(outcome.diagnostics, "prog: " + (dir / "parameter.txt").string() +
                                     ", line 1: expected an integer, found end of input\n");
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
                RecordReader p = s.open_parameters();
                p.read(mode);
                p.read(n1, n2);
              }
              s.output.write(Format("(3I2)"), mode, n1, n2);
            }).status,
            ExitSuccess);
  EXPECT_EQ(run.written, " 1 2 3\n");
  EXPECT_EQ(fs::file_size(dir / "parameter.txt"), 6u);
}

TEST(ParameterText, ReadInPlaceOfTheFile) {
  InMemoryRun run("");
  run.session.parameter_text = "7\n";
  EXPECT_EQ(run([](Session& s) {
              std::int32_t years = 0;
              s.open_parameters().read(years);
              s.output.write(Format("(I2)"), years);
            }).status,
            ExitSuccess);
  EXPECT_EQ(run.written, " 7\n");
}

TEST_F(ParameterFile, UncreatableIsAnInputFailure) {
  InMemoryRun run("");
  // The directory gone does not exist, and O_CREAT creates only the file itself, so the second
  // open fails as well.
  run.session.parameter_path = dir / "gone" / "parameter.txt";
  const Outcome outcome = run([](Session& s) { s.open_parameters(); });
  EXPECT_EQ(outcome.status, ExitFailure);
  EXPECT_EQ(outcome.diagnostics, "prog: " + run.session.parameter_path.string() +
                                     ": cannot open: No such file or directory\n");
}

}  // namespace
}  // namespace hydrokit::io
