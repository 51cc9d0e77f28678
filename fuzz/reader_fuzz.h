// The reader fuzz targets run one script of reads on two readers of the same text, one over
// memory and one over a descriptor that delivers the text in pieces; both must agree on every
// value, line and message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <hydrokit/io/record_reader.h>

#include "fuzz/fuzz_support.h"

namespace hydrokit::fuzz {

/// One read of a script: does it on `in` and describes what it got (values and lines).
using ScriptedRead = std::function<std::string(io::RecordReader& in)>;

/// Runs `next_read` (which takes its choice of read from `script`) on both readers of `text`
/// until a read fails or the script ends, and reports any disagreement or any line number
/// beyond the text's last line. A failure's message must name the input and a line.
void compare_readers(std::string_view text, std::string_view pieces, Bytes& script,
                     const std::function<ScriptedRead(Bytes&)>& next_read);

}  // namespace hydrokit::fuzz
