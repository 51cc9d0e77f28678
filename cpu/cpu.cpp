// SPDX-License-Identifier: MIT
#include "cpu/cpu.h"

namespace hydrokit::cpu {
namespace {

struct Features {
  bool avx2 = false;
  bool fma = false;
  bool avx512f = false;
};

Features asked() {
  Features features;
#if defined(__x86_64__) || defined(__i386__)
  // Initialised here too, as a caller may ask before the constructors have run.
  __builtin_cpu_init();
  features.avx2 = __builtin_cpu_supports("avx2");
  features.fma = __builtin_cpu_supports("fma");
  features.avx512f = __builtin_cpu_supports("avx512f");
#endif
  return features;
}

const Features& features() {
  static const Features known = asked();
  return known;
}

}  // namespace

bool has_avx2() {
  return features().avx2;
}

bool has_fma() {
  return features().fma;
}

bool has_avx512f() {
  return features().avx512f;
}

}  // namespace hydrokit::cpu
