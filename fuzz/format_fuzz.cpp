// Fuzzing of the format parser and of the writer's layout: any text either parses or is
// rejected with std::invalid_argument; a parsed format writes suitable items exactly as the
// reference writer lays them out, records, the repeat from the last group and blanks included.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <hydrokit/io/format.h>
#include <hydrokit/io/record_writer.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_writer.h"

namespace {

using hydrokit::io::Descriptor;
using hydrokit::io::Item;

// The descriptor that each of `count` items meets, as the format runs out and resumes; empty when
// the format has no data descriptor for them.
std::vector<Descriptor> fields_met(const hydrokit::io::Format& format, std::size_t count) {
  std::vector<Descriptor> met;
  const auto all = format.descriptors();
  std::size_t next = 0;
  while (met.size() < count) {
    if (next == all.size()) {
      if (!format.repeat_has_data()) return {};
      next = format.repeat_start();
    }
    if (all[next].is_data()) met.push_back(all[next]);
    ++next;
  }
  return met;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hydrokit::fuzz::Bytes bytes(data, size);
  const std::size_t length = bytes.byte();
  // Formats are the programs' own texts: printable characters only.
  std::string text(bytes.text(length));
  for (char& c : text) {
    if (c < ' ' || c > '~') c = static_cast<char>(' ' + static_cast<unsigned char>(c) % 95);
  }
  std::optional<hydrokit::io::Format> format;
  try {
    format.emplace(text);
  } catch (const std::invalid_argument& e) {
    const std::string message = e.what();
    if (message.rfind("format \"", 0) != 0 || message.find(", position ") == std::string::npos) {
      hydrokit::fuzz::mismatch("unhelpful message for \"" + text + "\": " + message);
    }
    return 0;
  }

  const std::size_t count = bytes.byte() % 32;
  const std::vector<Descriptor> met = fields_met(*format, count);
  std::vector<std::string> texts;
  texts.reserve(count);
  std::vector<Item> items;
  for (std::size_t k = 0; k < count; ++k) {
    const Descriptor::Kind kind = met.empty() ? Descriptor::Kind::integer : met[k].kind;
    if (kind == Descriptor::Kind::text) {
      texts.emplace_back(bytes.text(bytes.byte() % 16));
      items.emplace_back(std::string_view(texts.back()));
    } else if (kind == Descriptor::Kind::integer) {
      items.emplace_back(static_cast<std::int32_t>(bytes.u64()));
    } else {
      items.emplace_back(bytes.real());
    }
  }
  std::string got;
  try {
    got = hydrokit::io::format_records(*format, std::span<const Item>(items));
  } catch (const std::logic_error& e) {
    if (count > 0 && met.empty()) return 0;  // no data descriptor for the items: a program fault
    hydrokit::fuzz::mismatch("\"" + text + "\" refused its items: " + e.what());
  }
  if (count > 0 && met.empty()) {
    hydrokit::fuzz::mismatch("\"" + text + "\" wrote items it has no descriptor for");
  }
  const std::string want = hydrokit::fuzz::reference_records(*format, std::span<const Item>(items));
  if (got != want) {
    hydrokit::fuzz::mismatch("\"" + text + "\" wrote \"" + got + "\", expected \"" + want + "\"");
  }
  return 0;
}
