/*
 * Turns the text of a format into a flat list of descriptors, then into the plan of a write.
 * Parser moves one position through the text, appending to the vector that the Format owns and
 * noting where repetition resumes. The constructor then walks that list, folding each run of
 * blanks into the data field after it; it needs the repeat start, so parsing comes first.
 * Malformed text ends in std::invalid_argument.
 */
#include <cctype>
#include <stdexcept>
#include <string>

#include <hydrokit/io/format.h>

namespace hydrokit::io {
namespace {

// Bounds that no sensible format reaches; they keep the expansion and the field buffers small.
constexpr int max_number = 1000;
constexpr std::size_t max_descriptors = 10000;

// One pass over the text: a recursive descent over items, expanding counts as it goes.
class Parser {
 public:
  Parser(std::string_view text, std::vector<Descriptor>& out) : text_(text), out_(out) {}

  // format := '(' list ')', nothing after it but blanks.
  void parse(std::size_t& repeat_start) {
    expect('(');
    list(/*top_level=*/true, repeat_start);
    expect(')');
    skip_blanks();
    if (pos_ != text_.size()) fail("text after the closing parenthesis");
  }

 private:
  // list := item (',' item)* | nothing: an empty list gives no descriptors, as the whole format
  // ("()") or as a group ("(I2,2())").
  void list(bool top_level, std::size_t& repeat_start) {
    skip_blanks();
    if (peek() == ')') return;
    for (;;) {
      item(top_level, repeat_start);
      skip_blanks();
      // Whatever else stands here is left for the caller's expect(')') to accept or refuse. After
      // a comma an item is required, so "(I3,)" fails.
      if (peek() != ',') return;
      ++pos_;
    }
  }

  // item := [count] ('(' list ')' | descriptor)
  void item(bool top_level, std::size_t& repeat_start) {
    skip_blanks();
    const bool counted = std::isdigit(static_cast<unsigned char>(peek()));
    const int count = counted ? number("a repeat count") : 1;
    skip_blanks();
    if (peek() == '(') {
      ++pos_;
      const std::size_t first = out_.size();
      std::size_t inner_start = 0;
      list(false, inner_start);
      expect(')');
      const std::size_t last = out_.size();
      // The first copy is already in out_: 2(1x,I2) appends two descriptors, then copies them
      // once, giving four. push() gets a reference into the vector it grows, which push_back
      // allows.
      for (int k = 1; k < count; ++k) {
        for (std::size_t i = first; i < last; ++i) push(out_[i]);
      }
      // A later top-level group overwrites an earlier one, so the last wins; without one the
      // caller's 0 stands.
      if (top_level) repeat_start = first;
      return;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
    ++pos_;
    Descriptor d{};
    switch (letter) {
      case 'A':
        d = {Descriptor::Kind::text, 0, 0};
        break;
      case 'I':
        d = {Descriptor::Kind::integer, number("a field width"), 0};
        if (peek() == '.') {
          ++pos_;
          d.digits = number_from(0, "a minimum number of digits");
          if (d.digits > d.width) fail("more digits than the field width");
        }
        break;
      case 'F':
        d = {Descriptor::Kind::fixed, number("a field width"), 0};
        expect('.');
        d.digits = number_from(0, "a number of decimals");
        break;
      case 'E':
        d = {Descriptor::Kind::exponent, number("a field width"), 0};
        expect('.');
        d.digits = number("a number of significant digits");
        break;
      case 'X':
        if (!counted) fail("X without a count");
        // The count becomes the width of a single skip: 3X adds one descriptor, not three, hence
        // the return before the repeat loop.
        push({Descriptor::Kind::skip, count, 0});
        return;
      default:
        // Steps back onto the letter so that the message gives its position.
        --pos_;
        fail("expected an edit descriptor (A, I, F, E, X) or a group");
    }
    for (int k = 0; k < count; ++k) push(d);
  }

  int number(const char* what) { return number_from(1, what); }

  int number_from(int least, const char* what) {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) fail(std::string("expected ") + what);
    int value = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      // value is at most 1000 before this step, so it reaches 10009 at most and cannot overflow.
      value = value * 10 + (text_[pos_++] - '0');
      if (value > max_number) fail(std::string(what) + " above 1000");
    }
    if (value < least) fail(std::string(what) + " of 0");
    return value;
  }

  void push(const Descriptor& d) {
    if (out_.size() == max_descriptors) fail("more than 10000 descriptors once expanded");
    out_.push_back(d);
  }

  void expect(char c) {
    skip_blanks();
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  void skip_blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  // The '\0' past the end is neither a digit nor a letter of the grammar, so truncated text fails
  // in the ordinary checks.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  [[noreturn]] void fail(const std::string& problem) const {
    throw std::invalid_argument("format \"" + std::string(text_) + "\", position " +
                                std::to_string(pos_ + 1) + ": " + problem);
  }

  std::string_view text_;
  std::vector<Descriptor>& out_;
  std::size_t pos_ = 0;
};

}  // namespace

Format::Format(std::string_view text) {
  Parser(text, descriptors_).parse(repeat_start_);
  std::size_t blanks = 0;
  // In "(I4,1X,2(2X,I2))" the repeat start is 2. The first I2 gets 3 blanks on the first pass, but
  // a repeated record resumes at field 1 with only the group's own 2. Blanks after the last data
  // descriptor enter no field.
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    const Descriptor& d = descriptors_[i];
    if (i == repeat_start_) {
      repeat_field_ = fields_.size();
      repeat_blanks_ = 0;
    }
    if (!d.is_data()) {
      blanks += static_cast<std::size_t>(d.width);
      if (i >= repeat_start_ && !repeat_has_data_)
        repeat_blanks_ += static_cast<std::size_t>(d.width);
      continue;
    }
    if (i >= repeat_start_) repeat_has_data_ = true;
    fields_.push_back({d, blanks});
    blanks = 0;
  }
}

}  // namespace hydrokit::io
