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
  std::size_t reversion() const { return reversion_; }

  /// Whether the descriptors from reversion() on include a data descriptor, so that writing
  /// any number of items makes progress.
  bool reverts_to_data() const { return reverts_to_data_; }

  /// The plan of a write: the data descriptors in order, each with the blanks before it.
  std::span<const Field> fields() const { return fields_; }

  /// The field at which a record begun by reversion resumes, and the blanks before it there
  /// (those of the X descriptors from reversion() on). Meaningful when reverts_to_data().
  std::size_t field_reversion() const { return field_reversion_; }
  std::size_t reversion_blanks() const { return reversion_blanks_; }

 private:
  std::vector<Descriptor> descriptors_;
  std::vector<Field> fields_;
  std::size_t field_reversion_ = 0;
  std::size_t reversion_blanks_ = 0;
  std::size_t reversion_ = 0;
  bool reverts_to_data_ = false;
};

}  // namespace hydrokit::io
