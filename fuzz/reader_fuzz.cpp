/*
 * Runs one script of reads in lockstep on a memory reader and a descriptor reader, turning each
 * outcome into a Result so that values and failures compare alike. The first disagreement aborts;
 * the first agreed failure has its message checked and ends the script.
 */
#include "fuzz/reader_fuzz.h"

#include <unistd.h>

#include <algorithm>
#include <span>

namespace hydrokit::fuzz {
namespace {

struct Result {
  std::string got;  // the values read, or the failure
  bool failed = false;
};

Result attempt(const ScriptedRead& read, io::RecordReader& in) {
  try {
    return {read(in), false};
  } catch (const io::InputError& e) {
    // Only InputError counts as an outcome to compare; another exception leaves the harness.
    return {e.what(), true};
  }
}

}  // namespace

void compare_readers(std::string_view text, std::string_view pieces, Bytes& script,
                     const std::function<ScriptedRead(Bytes&)>& next_read) {
  const auto piece_sizes =
      std::span(reinterpret_cast<const std::uint8_t*>(pieces.data()), pieces.size());
  const int fd = piecewise_descriptor(text, piece_sizes);
  // A text over 64 KiB or a socket failure skips the case without a finding.
  if (fd < 0) return;
  io::RecordReader memory("standard input", text);
  io::RecordReader stream("standard input", fd, {}, /*owns_fd=*/true);
  const auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  const std::string prefix = "standard input, line ";
  while (!script.empty()) {
    const ScriptedRead read = next_read(script);
    const Result a = attempt(read, memory);
    const Result b = attempt(read, stream);
    if (a.got != b.got || a.failed != b.failed) {
      mismatch("the reader over memory gave \"" + a.got + "\", over a descriptor \"" + b.got +
               "\"");
    }
    if (a.failed) {
      if (a.got.rfind(prefix, 0) != 0) mismatch("a message without its line: " + a.got);
      const std::int64_t line = std::stoll(a.got.substr(prefix.size()));
      if (line < 1 || line > lines) mismatch("a message naming a line beyond the text: " + a.got);
      if (a.got.find('\n') != std::string::npos) mismatch("a message of two lines: " + a.got);
      return;
    }
  }
}

}  // namespace hydrokit::fuzz
