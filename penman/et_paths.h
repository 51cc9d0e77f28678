// SPDX-License-Identifier: MIT
// The ways et() over many days is computed: a path of element-wise stages for each instruction
// set this processor runs, which the tests hold to the scalar et() bit for bit. Internal,
// included as "penman/et_paths.h".
#pragma once

#include <cstddef>
#include <span>

#include <hydrokit/penman/formulas.h>

namespace hydrokit::penman::detail {

// A block of et() whose es(T) is known, one array each; ea and its square root are the block's
// own scratch.
struct EtBlock {
  const double *qa, *np, *es, *albedo, *log_z, *t, *rh, *n, *u;
  double *ea, *root_ea;
  double* out;
};

// The element-wise stages on either side of es(T)'s exp10 over a block: the exponents of 10
// from T, then et() from es(T).
struct EtPath {
  const char* name;
  void (*exponents)(const double* t, double* out, std::size_t count);
  void (*block)(const EtBlock& b, std::size_t count);
};

// The paths this processor runs, the portable one first and the widest last: the one et() takes.
std::span<const EtPath> et_paths();

// et() of many days by `path`, with et()'s checks of the arguments.
void et_by(const EtPath& path, std::span<const Astronomy> sky, std::span<const double> albedo,
           std::span<const double> z, std::span<const double> t, std::span<const double> rh,
           std::span<const double> n, std::span<const double> u, std::span<double> out);

}  // namespace hydrokit::penman::detail
