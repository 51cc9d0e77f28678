// SPDX-License-Identifier: MIT
// Writes trig_tables.h, the constants of the trigonometric functions, from MPFR at 2000 bits:
//   build/default/bin/make_trig_tables > math/trig_tables.h
// A test runs it and compares its output with the committed file, so the two cannot drift apart.
// Every double is printed in hexadecimal, so it is read back exactly.
#include <mpfr.h>

#include <cstdio>

namespace {

constexpr mpfr_prec_t precision = 2000;

// hi + lo: hi the double nearest v, lo the double nearest v - hi.
void print_pair(const mpfr_t v) {
  mpfr_t rest;
  mpfr_init2(rest, precision);
  const double hi = mpfr_get_d(v, MPFR_RNDN);
  mpfr_sub_d(rest, v, hi, MPFR_RNDN);
  std::printf("{%a, %a};\n", hi, mpfr_get_d(rest, MPFR_RNDN));
  mpfr_clear(rest);
}

// A table row: a and b as pairs hi + lo.
void print_row(const mpfr_t a, const mpfr_t b) {
  mpfr_t rest;
  mpfr_init2(rest, precision);
  const double ah = mpfr_get_d(a, MPFR_RNDN);
  mpfr_sub_d(rest, a, ah, MPFR_RNDN);
  const double al = mpfr_get_d(rest, MPFR_RNDN);
  const double bh = mpfr_get_d(b, MPFR_RNDN);
  mpfr_sub_d(rest, b, bh, MPFR_RNDN);
  std::printf("    {%a, %a, %a, %a},\n", ah, al, bh, mpfr_get_d(rest, MPFR_RNDN));
  mpfr_clear(rest);
}

// The bits of v's fraction after the binary point, most significant first, in 32-bit words,
// truncated: word i holds bits 32 i + 1 to 32 i + 32 after the point.
void print_fraction_words(const char* name, const mpfr_t v, int words) {
  mpfr_t f;
  mpfr_init2(f, precision);
  mpfr_frac(f, v, MPFR_RNDZ);
  std::printf("constexpr std::uint32_t %s[%d] = {", name, words);
  for (int i = 0; i < words; ++i) {
    mpfr_mul_2ui(f, f, 32, MPFR_RNDZ);
    const unsigned long word = mpfr_get_ui(f, MPFR_RNDZ);
    mpfr_sub_ui(f, f, word, MPFR_RNDZ);
    std::printf("%s0x%08lx,", i % 6 == 0 ? "\n    " : " ", word);
  }
  std::printf("\n};\n");
  mpfr_clear(f);
}

}  // namespace

int main() {
  mpfr_t pi, v, w;
  mpfr_inits2(precision, pi, v, w, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_pi(pi, MPFR_RNDN);

  std::printf(
      "// SPDX-License-Identifier: MIT\n"
      "// Written by math/tools/make_trig_tables.cpp from MPFR at %d bits; do not edit.\n"
      "#pragma once\n\n#include <cstdint>\n\n"
      "namespace hydrokit::math::detail {\n\n// clang-format off\n",
      static_cast<int>(precision));

  std::printf("// 2/pi, rounded.\n");
  mpfr_ui_div(v, 2, pi, MPFR_RNDN);
  std::printf("constexpr double two_over_pi = %a;\n", mpfr_get_d(v, MPFR_RNDN));
  std::printf(
      "// 2/pi in 32-bit words after the binary point (2/pi < 1), enough for the largest"
      " double.\n");
  print_fraction_words("two_over_pi_words", v, 48);

  std::printf(
      "// pi/2 as a sum of three doubles, each the double nearest what the others leave.\n"
      "constexpr double half_pi_parts[3] = {\n");
  mpfr_div_2ui(v, pi, 1, MPFR_RNDN);
  for (int i = 0; i < 3; ++i) {
    const double part = mpfr_get_d(v, MPFR_RNDN);
    std::printf("    %a,\n", part);
    mpfr_sub_d(v, v, part, MPFR_RNDN);
  }
  std::printf("};\n");
  std::printf("// The fraction of pi/2 (= 1 + this) in 32-bit words after the binary point.\n");
  mpfr_div_2ui(v, pi, 1, MPFR_RNDN);
  print_fraction_words("half_pi_fraction_words", v, 13);
  std::printf("// pi as a pair hi + lo.\nconstexpr double pi_pair[2] = ");
  print_pair(pi);
  std::printf("// 1/6 as a pair hi + lo.\nconstexpr double one_sixth_pair[2] = ");
  mpfr_set_ui(v, 1, MPFR_RNDN);
  mpfr_div_ui(v, v, 6, MPFR_RNDN);
  print_pair(v);

  std::printf(
      "\n// sin(i/128) and cos(i/128) as pairs hi + lo, i = 0 ... 101 (past pi/4).\n"
      "constexpr double sin_cos_table[102][4] = {\n");
  for (unsigned i = 0; i <= 101; ++i) {
    mpfr_set_ui(w, i, MPFR_RNDN);
    mpfr_div_2ui(w, w, 7, MPFR_RNDN);
    mpfr_sin(v, w, MPFR_RNDN);
    mpfr_cos(w, w, MPFR_RNDN);
    print_row(v, w);
  }
  std::printf(
      "};\n\n// asin(i/128) and sqrt(1 - (i/128)^2) as pairs hi + lo, i = 0 ... 64.\n"
      "constexpr double asin_table[65][4] = {\n");
  for (unsigned i = 0; i <= 64; ++i) {
    mpfr_set_ui(w, i, MPFR_RNDN);
    mpfr_div_2ui(w, w, 7, MPFR_RNDN);
    mpfr_asin(v, w, MPFR_RNDN);
    mpfr_sqr(w, w, MPFR_RNDN);
    mpfr_ui_sub(w, 1, w, MPFR_RNDN);
    mpfr_sqrt(w, w, MPFR_RNDN);
    print_row(v, w);
  }
  std::printf("};\n// clang-format on\n\n}  // namespace hydrokit::math::detail\n");
  mpfr_clears(pi, v, w, static_cast<mpfr_ptr>(nullptr));
  return 0;
}
