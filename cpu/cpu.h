// SPDX-License-Identifier: MIT
// Which vector instruction sets this processor runs. Every routine with vector paths chooses
// among them by these answers, asked of the processor once a run; a processor other than x86
// runs none of them, and takes the portable paths.
#pragma once

namespace hydrokit::cpu {

/// AVX2: four doubles a vector.
bool has_avx2();

/// The fused multiply-add of three vectors (FMA3).
bool has_fma();

/// AVX-512 Foundation: eight doubles a vector.
bool has_avx512f();

}  // namespace hydrokit::cpu
