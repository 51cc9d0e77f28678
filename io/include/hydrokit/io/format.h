// Formats of edit descriptors, such as "(I4,2(1x,I2),1x,F9.6)", parsed once into a flat list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hydrokit::io {

/// One edit descriptor, with repeat counts already expanded.
struct Descriptor {
  enum class Kind : std::uint8_t {
    text,      ///< A: the text item, whole
    integer,   ///< Iw or Iw.m
    fixed,     ///< Fw.d
    exponent,  ///< Ew.d
    skip,      ///< nX: n blanks on output, n characters passed over on input
  };
  Kind kind;
  int width;   ///< w; n for nX; 0 for A
  int digits;  ///< m of Iw.m (0 when absent); d of Fw.d and Ew.d

  bool is_data() const { return kind != Kind::skip; }
  friend bool operator==(const Descriptor&, const Descriptor&) = default;
};

/// A field of a record as a write lays it out: a data descriptor and the nX blanks before it,
/// which are written only when the field is.
struct Field {
  Descriptor descriptor;
  std::size_t blanks;  ///< of the X descriptors since the data descriptor before it
};

/// A parsed format. Parse each format once, not once per record.
class Format {
 public:
  /// Parses `text`. A malformed format is a programming error: throws std::invalid_argument whose
  /// message quotes the format and names the offending position.
  explicit Format(std::string_view text);

  /// The descriptors in the order they apply, repeat counts expanded.
  std::span<const Descriptor> descriptors() const { return descriptors_; }

  /// Where the format resumes when it runs out with items left: the first descriptor of its last
  /// top-level parenthesised group (count included), or 0 when it has no such group.
  std::size_t repeat_start() const { return repeat_start_; }

  /// Whether the descriptors from repeat_start() on include a data descriptor, so that writing
  /// any number of items makes progress.
  bool repeat_has_data() const { return repeat_has_data_; }

  /// The plan of a write: the data descriptors in order, each with the blanks before it.
  std::span<const Field> fields() const { return fields_; }

  /// The field at which a record begun by repeating the format resumes, and the blanks before
  /// it there (those of the X descriptors from repeat_start() on). Meaningful when
  /// repeat_has_data().
  std::size_t repeat_field() const { return repeat_field_; }
  std::size_t repeat_blanks() const { return repeat_blanks_; }

 private:
  std::vector<Descriptor> descriptors_;
  std::vector<Field> fields_;
  std::size_t repeat_field_ = 0;
  std::size_t repeat_blanks_ = 0;
  std::size_t repeat_start_ = 0;
  bool repeat_has_data_ = false;
};

}  // namespace hydrokit::io
