// SPDX-License-Identifier: MIT
// Record layouts: the fields of a line of a report, declared once as a constant and checked by
// the compiler. A malformed layout does not compile, and neither does a write or a read whose
// items do not match the layout's number fields in count and type. In every number field, a
// value too wide for it fills it with asterisks; a NaN is written NaN, an infinity Infinity (Inf
// in a field too short for the word), right-aligned.
//
//   constexpr io::Layout line{io::IntegerField{6}, io::Blanks{1}, io::FixedField{11, 3}};
//   writer.write(line, record, residual);  // an std::int32_t and a double, nothing else
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace hydrokit::io {

/// An integer field of `width` columns, right-aligned, with a minus sign when negative and at
/// least `least_digits` digits, zero-filled: an integer field of width 3, at least 3 digits,
/// writes 7 as "007". Its item is an std::int32_t.
struct IntegerField {
  int width;
  int least_digits = 1;
};

/// A fixed field of `width` columns: the value rounded to `decimals` decimals, right-aligned,
/// with a 0 before the point when there is room. Its item is a double.
struct FixedField {
  int width;
  int decimals;
};

/// An exponent field of `width` columns: 0, the point, `digits` significant digits and the
/// exponent, E+nn (+nnn beyond 99), right-aligned; the 0 goes when the field is otherwise too
/// short. Its item is a double.
struct ExponentField {
  int width;
  int digits;
};

/// Text that is part of the layout (a label, a heading), written as it stands. On input its
/// columns are passed over.
struct TextField {
  std::string_view text;
};

/// `count` blanks. On input, `count` columns passed over.
struct Blanks {
  int count;
};

namespace layout_detail {

// Called only where a layout breaks a rule: not a constant expression, so the layout does not
// compile, and the compiler's message shows the rule.
void malformed_layout(const char* rule);

// The most columns that a field or a decimal count may take: far beyond any report's needs, and
// within what the digits of number text are written into.
inline constexpr int most_columns = 1000;
// The most columns of a record: a whole record fits the writer's buffer.
inline constexpr int most_record_columns = 10000;

template <class F>
struct item_of {
  using type = void;  // text and blanks take no item
};
template <>
struct item_of<IntegerField> {
  using type = std::int32_t;
};
template <>
struct item_of<FixedField> {
  using type = double;
};
template <>
struct item_of<ExponentField> {
  using type = double;
};

// The item of field F as a tuple of one, or of none.
template <class F>
using item_tuple = std::conditional_t<std::is_void_v<typename item_of<F>::type>, std::tuple<>,
                                      std::tuple<typename item_of<F>::type>>;

consteval int columns_of(const IntegerField& f) {
  if (f.width < 1 || f.width > most_columns) malformed_layout("a field width from 1 to 1000");
  if (f.least_digits < 1 || f.least_digits > f.width) {
    malformed_layout("an integer field needs from 1 digit to its width");
  }
  return f.width;
}
consteval int columns_of(const FixedField& f) {
  if (f.width < 1 || f.width > most_columns) malformed_layout("a field width from 1 to 1000");
  if (f.decimals < 0 || f.decimals > most_columns) {
    malformed_layout("a fixed field has from 0 to 1000 decimals");
  }
  return f.width;
}
consteval int columns_of(const ExponentField& f) {
  if (f.width < 1 || f.width > most_columns) malformed_layout("a field width from 1 to 1000");
  if (f.digits < 1 || f.digits > most_columns) {
    malformed_layout("an exponent field has from 1 to 1000 significant digits");
  }
  return f.width;
}
consteval int columns_of(const TextField& f) {
  if (f.text.empty() || f.text.size() > most_columns) {
    malformed_layout("a text field holds from 1 to 1000 characters");
  }
  for (const char c : f.text) {
    if (c == '\n' || c == '\r') malformed_layout("a text field stays on its line");
  }
  return static_cast<int>(f.text.size());
}
consteval int columns_of(const Blanks& f) {
  if (f.count < 1 || f.count > most_columns) malformed_layout("from 1 to 1000 blanks");
  return f.count;
}

}  // namespace layout_detail

/// The fields of a record, in order. Declare a layout constexpr; its fields are checked when
/// it is built, at compile time.
template <class... Fields>
class Layout {
 public:
  consteval Layout(Fields... fields) : fields_(fields...), columns_(0) {
    if (sizeof...(Fields) == 0) layout_detail::malformed_layout("a layout has at least one field");
    columns_ = (0 + ... + layout_detail::columns_of(fields));
    if (columns_ > layout_detail::most_record_columns) {
      layout_detail::malformed_layout("a layout covers at most 10000 columns");
    }
  }

  /// The fields, in order.
  constexpr const std::tuple<Fields...>& fields() const { return fields_; }
  /// The columns that a record of this layout covers.
  constexpr std::size_t columns() const { return static_cast<std::size_t>(columns_); }

  /// The items that a write takes and a read fills, one for each number field, in order.
  using Items = decltype(std::tuple_cat(std::declval<layout_detail::item_tuple<Fields>>()...));

  /// The place among the items of the item of field `field`, when it has one.
  template <std::size_t field>
  static constexpr std::size_t item_index() {
    constexpr bool has_item[] = {!std::is_void_v<typename layout_detail::item_of<Fields>::type>...};
    std::size_t k = 0;
    for (std::size_t i = 0; i < field; ++i) k += has_item[i] ? 1 : 0;
    return k;
  }

 private:
  std::tuple<Fields...> fields_;
  int columns_;
};

// The guide completes the layout's type before the constant that it deduces is declared: g++
// puts a layout otherwise deduced, the first of its type, in writable data, and then no longer
// reads its widths and decimals as constants where it is written or read.
template <class... Fields, std::size_t = sizeof(Layout<Fields...>)>
Layout(Fields...) -> Layout<Fields...>;

/// The items of a write under `L`: exactly its number fields' items, in order and type.
template <class L, class... T>
concept items_for = std::same_as<typename L::Items, std::tuple<std::remove_cvref_t<T>...>>;

/// A layout of one real item, written as many times as a row has values.
template <class L>
concept cell_layout = std::same_as<typename L::Items, std::tuple<double>>;

}  // namespace hydrokit::io
