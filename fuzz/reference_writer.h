// A slow, independent twin of the record writer for differential fuzzing: the digits come from
// glibc's snprintf, which rounds the exact binary value, and the layout is rebuilt from the
// rules of the format descriptors.
#pragma once

#include <span>
#include <string>

#include <hydrokit/io/format.h>
#include <hydrokit/io/record_writer.h>

namespace hydrokit::fuzz {

/// The field that descriptor `d` writes for `item` (whose type suits it).
std::string reference_field(const io::Descriptor& d, const io::Item& item);

/// The records that one write of `items` under `format` gives, each ending in a newline; the
/// items must suit the descriptors they meet, and the format must repeat a data descriptor when the
/// items outlast it.
std::string reference_records(const io::Format& format, std::span<const io::Item> items);

}  // namespace hydrokit::fuzz
