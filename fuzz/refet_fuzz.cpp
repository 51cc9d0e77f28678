// SPDX-License-Identifier: MIT
// Fuzzing of refet's whole run, in process, on any station file. The first byte picks one of a
// few command lines (the site, a method, units, totals, decimal commas); the rest is standard
// input. A run ends normally, with its notes, or with one message naming the program; what it
// wrote is whole lines of text without NaN or infinity; the same input gives the same run.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "refet/refet_program.h"
#include "shell/shell.h"

namespace {

// The first input byte modulo the ten rows picks one, so byte 23 takes the row with index 3.
// Adding or moving rows changes what saved inputs exercise. Each row must be accepted by the
// option parser, because run_once reports a refusal as a finding.
const std::vector<std::vector<const char*>> command_lines = {
    {"--latitude", "52.1", "--elevation", "10"},
    {"--latitude", "-89.5", "--elevation", "2800", "--wind-height", "10", "--columns",
     "tmean,pressure,gamma,delta,es,ea,ra,n,rs,rso,rns,rnl,rn,g,u2", "--digits", "full"},
    {"--latitude", "70", "--elevation", "0", "--aggregate", "dekad", "--missing", "M,-99"},
    {"--latitude", "16.2", "--elevation", "8", "--longitude", "-16.25", "--timezone-longitude",
     "-15", "--method", "asce-tall", "--units", "tmax=F,tmin=K,tmean=F,rs=W/m2,wind=knots"},
    {"--latitude", "45", "--elevation", "200", "--decimal-comma", "--fill", "none", "--method",
     "priestley-taylor", "--aggregate", "year"},
    {"--latitude", "66.6", "--method", "hamon", "--units", "ea=hPa,precipitation=in"},
    {"--latitude", "16.2", "--elevation", "8", "--longitude", "-16.25", "--timezone-longitude",
     "-15", "--columns", "ra,rso,rnl,rn,g"},
    {"--latitude", "0", "--elevation", "-100", "--method", "makkink"},
    {"--latitude", "35", "--elevation", "1500", "--rso", "full", "--method", "asce-short",
     "--digits", "0"},
    {"--latitude", "-35", "--elevation", "50", "--rso", "full", "--aggregate", "month"},
};

// Holds all that one run leaves behind, so that two runs can be compared after their readers and
// sessions are gone.
struct Run {
  hydrokit::shell::Outcome outcome;
  std::string output;
};

Run run_once(std::string_view input, const std::vector<const char*>& arguments) {
  namespace io = hydrokit::io;
  namespace shell = hydrokit::shell;
  // Reader, writer and session are built anew on each call, so the two runs of one input start
  // from equal conditions.
  Run run;
  io::RecordWriter output(run.output);
  io::RecordReader reader("standard input", input);
  shell::Session session{reader, output};
  const shell::CommandLine line =
      shell::parse_command_line(arguments, hydrokit::refet::usage.options);
  // The arguments come from the table and not from the input, so a refusal means that the table
  // and the parser's options disagree.
  if (line.action != shell::CommandLine::Action::run) {
    hydrokit::fuzz::mismatch("a command line of the fuzzer is refused: " + line.problem);
  }
  session.options = line.options;
  run.outcome = shell::run("refet", session, hydrokit::refet::program);
  return run;
}

// Holds one run to the rules for its status. Messages are checked first, line by line, then the
// output, which must be whole lines whether the run succeeded or failed. Each breach aborts
// through mismatch, so later checks can rely on the earlier ones.
void check(const Run& run, std::string_view input) {
  using hydrokit::fuzz::mismatch;
  const std::string& said = run.outcome.diagnostics;
  // Built only when a check fails, and cut to 200 bytes to keep the report short.
  const auto context = [&] { return "\non input \"" + std::string(input.substr(0, 200)) + "\""; };
  if (run.outcome.status != hydrokit::shell::ExitSuccess &&
      run.outcome.status != hydrokit::shell::ExitFailure) {
    mismatch("status " + std::to_string(run.outcome.status) + ": " + said + context());
  }
  std::size_t lines = 0;
  for (std::size_t at = 0; at < said.size(); ++lines) {
    const std::size_t end = said.find('\n', at);
    // mismatch does not return, so below this line end is a real position and the loop advances.
    if (end == std::string::npos) mismatch("a message without its newline: " + said + context());
    const std::string_view line(said.data() + at, end - at);
    if (!line.starts_with("refet: ")) mismatch("a message not naming the program" + context());
    // A successful run may write no notes or several, but nothing else.
    if (run.outcome.status == hydrokit::shell::ExitSuccess && !line.starts_with("refet: note: ")) {
      mismatch("a normal stop that says more than notes: " + said + context());
    }
    at = end + 1;
  }
  // A failure needs exactly one message: a silent one gives 0 lines here and is reported like one
  // with two.
  if (run.outcome.status != hydrokit::shell::ExitSuccess && lines != 1) {
    mismatch("a failure without a one-line message: \"" + said + "\"" + context());
  }
  if (!run.output.empty() && run.output.back() != '\n') {
    mismatch("output that ends inside a line" + context());
  }
  // The search covers the entire output, headings included, so a column name or unit containing
  // one of these strings would be reported too.
  for (const char* bad : {"nan", "NaN", "inf"}) {
    if (run.output.find(bad) != std::string::npos) {
      mismatch(std::string("output that holds \"") + bad + "\": " + run.output + context());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no command line to choose.
  if (size == 0) return 0;
  const auto& arguments = command_lines[data[0] % command_lines.size()];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Run first = run_once(input, arguments);
  check(first, input);
  // Run in the same process, so anything the first run left in static state can show up as a
  // difference.
  const Run second = run_once(input, arguments);
  if (second.output != first.output || second.outcome.status != first.outcome.status ||
      second.outcome.diagnostics != first.outcome.diagnostics) {
    hydrokit::fuzz::mismatch("two runs on the same input differ");
  }
  return 0;
}
