// SPDX-License-Identifier: MIT
// Fuzzing of one program's whole run, in process, on any standard input and parameter.txt
// content. Built once per program with HYDROKIT_FUZZ_HEADER (its header), HYDROKIT_FUZZ_NAME
// (its name), HYDROKIT_FUZZ_BODY (its function), and HYDROKIT_FUZZ_PARAMETERS set to 1 for a
// program that reads parameter.txt, HYDROKIT_FUZZ_STREAMING to 1 for one that writes before it
// has read everything.
//
// The input is standard input; for a program that reads parameter.txt, what stands before the
// first '|' is parameter.txt's content and what follows is standard input (no '|': an empty
// parameter.txt).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include HYDROKIT_FUZZ_HEADER
#include "shell/shell.h"

namespace {

struct Run {
  hydrokit::shell::Outcome outcome;
  std::string output;
};

Run run_once(std::string_view input, std::string_view parameters) {
  Run run;
  hydrokit::io::RecordWriter output(run.output);
  hydrokit::io::RecordReader reader("standard input", input);
  hydrokit::shell::Session session{reader, output};
  session.parameter_text = parameters;
  run.outcome = hydrokit::shell::run(HYDROKIT_FUZZ_NAME, session, HYDROKIT_FUZZ_BODY);
  return run;
}

void check(const Run& run, std::string_view input) {
  using hydrokit::fuzz::mismatch;
  const std::string prefix = std::string(HYDROKIT_FUZZ_NAME) + ": ";
  const std::string& said = run.outcome.diagnostics;
  const auto context = [&] { return "\non input \"" + std::string(input.substr(0, 200)) + "\""; };
  if (run.outcome.status != hydrokit::shell::ExitSuccess &&
      run.outcome.status != hydrokit::shell::ExitFailure) {
    mismatch("status " + std::to_string(run.outcome.status) + context());
  }
  for (std::size_t at = 0; at < said.size();) {
    const std::size_t end = said.find('\n', at);
    if (end == std::string::npos) mismatch("a message without its newline: " + said + context());
    if (said.compare(at, prefix.size(), prefix) != 0) {
      mismatch("a message not naming the program: " + said + context());
    }
    at = end + 1;
  }
  if (run.outcome.status == hydrokit::shell::ExitSuccess) {
    // Notes only: of input readable but not as the layout has it, of an input that ends inside
    // a value, of the raised flags; each names the input or what it is about.
    for (std::size_t at = 0; at < said.size(); at = said.find('\n', at) + 1) {
      const std::string_view line(said.data() + at, said.find('\n', at) - at);
      if (!line.starts_with(prefix + "note: ")) {
        mismatch("a normal stop that says more than its notes: " + said + context());
      }
    }
    return;
  }
  if (said.empty() || said.find('\n') != said.size() - 1) {
    mismatch("a failure without a one-line message: \"" + said + "\"" + context());
  }
  // A program that reads everything before it writes has nothing to show for a failed run.
  if (!HYDROKIT_FUZZ_STREAMING && !run.output.empty()) {
    mismatch("a failed run that wrote a report: " + said + context());
  }
  if (!run.output.empty() && run.output.back() != '\n') {
    mismatch("a failed run that left a record unfinished" + context());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view parameters;
  if (HYDROKIT_FUZZ_PARAMETERS) {
    const std::size_t split = input.find('|');
    if (split != std::string_view::npos) {
      parameters = input.substr(0, split);
      input.remove_prefix(split + 1);
    }
  }
  const Run first = run_once(input, parameters);
  check(first, input);
  // The same input gives the same report: nothing depends on memory left unset or on state
  // kept from an earlier run.
  const Run second = run_once(input, parameters);
  if (second.output != first.output || second.outcome.status != first.outcome.status ||
      second.outcome.diagnostics != first.outcome.diagnostics) {
    hydrokit::fuzz::mismatch("two runs on the same input differ");
  }
  return 0;
}
