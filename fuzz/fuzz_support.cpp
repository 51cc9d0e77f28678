/*
 * Turns fuzzer bytes into values, serves a text through a socket in short reads, and supplies the
 * strtod results that readers are held against. Draws from Bytes share one position, so their
 * order decides what each gets. A token must pass strtod_decimal before strtod_of converts it, and
 * mismatch ends the process.
 */
#include "fuzz/fuzz_support.h"

#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hydrokit::fuzz {

std::uint64_t Bytes::u64() {
  std::uint64_t value = 0;
  // The first byte taken is the most significant; input 01 02 and nothing more gives
  // 0x0102000000000000.
  for (int k = 0; k < 8; ++k) value = value << 8 | byte();
  return value;
}

double Bytes::real() {
  return std::bit_cast<double>(u64());
}

std::string_view Bytes::text(std::size_t n) {
  const std::size_t left = pos_ < size_ ? size_ - pos_ : 0;
  const std::size_t taken = n < left ? n : left;
  const std::string_view out(reinterpret_cast<const char*>(data_) + pos_, taken);
  pos_ += taken;
  return out;
}

int piecewise_descriptor(std::string_view text, std::span<const std::uint8_t> pieces) {
  // A sequenced-packet socket keeps the writer's message boundaries: each read returns at most
  // one piece. All pieces are sent before reading starts, so their number is kept small enough
  // for the socket's buffer.
  constexpr std::size_t max_pieces = 64;
  constexpr std::size_t max_text = std::size_t{1} << 16;
  if (text.size() > max_text) return -1;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  std::size_t k = 0, sent = 0;
  while (!text.empty()) {
    const std::uint8_t piece = pieces.empty() ? 0 : pieces[k++ % pieces.size()];
    // Sizes 3 and 5 cut ten bytes into 3, 5 and 2. The 64th nonzero piece takes all that is left.
    std::size_t n = piece == 0 || ++sent == max_pieces ? text.size() : piece;
    if (n > text.size()) n = text.size();
    if (::send(ends[1], text.data(), n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) {
      ::close(ends[0]);
      ::close(ends[1]);
      return -1;
    }
    text.remove_prefix(n);
  }
  ::close(ends[1]);
  // The queued pieces stay readable after the writing end closes, then comes end of input. The
  // caller must close this descriptor.
  return ends[0];
}

bool strtod_decimal(std::string_view token) {
  std::size_t i = token.empty() || (token[0] != '+' && token[0] != '-') ? 0 : 1;
  std::size_t digits = 0;
  const auto run = [&] {
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  };
  run();
  if (i < token.size() && token[i] == '.') ++i, run();
  if (digits == 0) return false;
  if (i == token.size()) return true;
  if (token[i] != 'e' && token[i] != 'E' && token[i] != 'd' && token[i] != 'D') return false;
  if (++i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  // Counted afresh so that "1e", with digits only before the exponent, is refused.
  digits = 0;
  run();
  return digits > 0 && i == token.size();
}

double strtod_of(std::string_view token) {
  std::string c_form(token);
  for (char& c : c_form) {
    // strtod stops at a D, so "1d3" would give 1 instead of 1000.
    if (c == 'd' || c == 'D') c = 'e';
  }
  return std::strtod(c_form.c_str(), nullptr);
}

void mismatch(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace hydrokit::fuzz
