// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <hydrokit/covstat/covstat.h>

#include "cpu/cpu.h"

namespace hydrokit::covstat {

namespace {

[[noreturn]] void reject(const char* argument, const std::string& problem) {
  throw std::invalid_argument(std::string("covstat: argument '") + argument + "' " + problem);
}

template <class View>
void require_same_shape(const View& x, const View& dx) {
  if (dx.rows != x.rows || dx.columns != x.columns) {
    reject("dx", "has " + std::to_string(dx.rows) + " rows and " + std::to_string(dx.columns) +
                     " columns, not the " + std::to_string(x.rows) + " and " +
                     std::to_string(x.columns) + " of x");
  }
}

// A view whose every element (i, j) lies within its values. The product is never formed, so no
// size wraps.
void require_view(const char* argument, const ColumnMajor& view) {
  if (view.columns == 0) return;
  if (view.leading < view.rows) {
    reject(argument, "has a leading dimension of " + std::to_string(view.leading) +
                         ", less than its " + std::to_string(view.rows) + " rows");
  }
  if (view.rows == 0) return;
  const std::size_t size = view.values.size();
  if (view.rows > size || view.columns - 1 > (size - view.rows) / view.leading) {
    reject(argument, "holds " + std::to_string(size) + " values, fewer than its " +
                         std::to_string(view.columns) + " columns of leading dimension " +
                         std::to_string(view.leading) + " take");
  }
}

// The same for any steps: the last element, (rows - 1, columns - 1), within the values.
void require_view(const char* argument, const Strided& view) {
  if (view.rows == 0 || view.columns == 0) return;
  const std::size_t size = view.values.size();
  const std::size_t rows = view.rows - 1, columns = view.columns - 1;
  const bool fits =
      size > 0 && (view.row_step == 0 || rows <= (size - 1) / view.row_step) &&
      (view.column_step == 0 || columns <= (size - 1 - rows * view.row_step) / view.column_step);
  if (!fits) {
    reject(argument, "holds " + std::to_string(size) + " values, fewer than its " +
                         std::to_string(view.rows) + " rows of step " +
                         std::to_string(view.row_step) + " and " + std::to_string(view.columns) +
                         " columns of step " + std::to_string(view.column_step) + " take");
  }
}

// The sums run over the data a block of rows at a time. Each block is laid out row by row in
// groups of vector lanes, a row's m values padded with weight 1 and value 0 to whole groups, so
// that the sums of every parameter (and of every pair of parameters) advance together, one
// datum after the other: each sum is still the chain of additions of the data in ascending
// order, only many chains run at once, one in each lane. The padding lanes' sums are never read.
constexpr std::size_t width = 4;
using Lanes [[gnu::vector_size(width * sizeof(double))]] = double;
// The lanes as stored: aligned to their size whichever instructions the code is compiled for
// (the vector type alone is aligned to 16 bytes without AVX, to 32 with it).
struct alignas(sizeof(Lanes)) Group {
  Lanes lanes;
};
// A block's lanes stay in the first-level cache with room to spare; fewer rows a block measured
// faster in both orders (32 against 64: 28 against 31 ms in C order, 45 against 48 in F order,
// a million data of ten parameters).
constexpr std::size_t block_rows = 32;

struct Work {
  std::size_t m, groups;               // parameters, groups of lanes a row
  std::vector<Group> weights, values;  // block_rows × groups each
  std::vector<double> ones, zeros;     // block_rows each: a padding column, read as data

  explicit Work(std::size_t parameters)
      : m(parameters),
        groups((parameters + width - 1) / width),
        weights(block_rows * groups),
        values(block_rows * groups),
        ones(block_rows, 1.0),
        zeros(block_rows, 0.0) {
    for (std::size_t r = 0; r < block_rows; ++r) {
      for (std::size_t j = m; j < groups * width; ++j) {
        weights[r * groups + j / width].lanes[j % width] = 1.0;
        values[r * groups + j / width].lanes[j % width] = 0.0;
      }
    }
  }
};

// Helpers take and give lanes by reference: a vector passed by value would be passed in a way
// that differs between the portable and the AVX2 compilations.
[[gnu::always_inline]] inline void load(Lanes& lanes, const double* p) {
  std::memcpy(&lanes, p, sizeof lanes);
}

// A datum's weight from its uncertainty: one reciprocal squared, which can differ in the last
// bit from 1 / (dx · dx).
[[gnu::always_inline]] inline void to_weights(Lanes& uncertainties) {
  const Lanes reciprocal = 1.0 / uncertainties;
  uncertainties = reciprocal * reciprocal;
}

// Rows [first, first + count) of x and dx into the work's lanes: the weights, and x less
// `centre` (0 for the means' pass: x - 0 is x, bit for bit, -0 included). The padding lanes
// keep the weight 1 and the value 0 the work was made with.
[[gnu::always_inline]] inline void load_block(Work& work, const Strided& x, const Strided& dx,
                                              std::size_t first, std::size_t count,
                                              const Group* centre) {
  const std::size_t m = work.m, groups = work.groups;
  Group* const w = work.weights.data();
  Group* const v = work.values.data();
  const std::size_t whole = m / width;  // groups without padding
  if (x.column_step == 1 && dx.column_step == 1) {
    // A row's parameters lie side by side: a whole group is one load.
    for (std::size_t r = 0; r < count; ++r) {
      const double* const xr = x.values.data() + (first + r) * x.row_step;
      const double* const dr = dx.values.data() + (first + r) * dx.row_step;
      Group* const wr = w + r * groups;
      Group* const vr = v + r * groups;
      for (std::size_t g = 0; g < whole; ++g) {
        Lanes uncertainties, values;
        load(uncertainties, dr + g * width);
        load(values, xr + g * width);
        to_weights(uncertainties);
        wr[g].lanes = uncertainties;
        vr[g].lanes = values - centre[g].lanes;
      }
      if (whole < groups) {
        // Gathered in registers: lanes stored one by one and loaded at once would wait for
        // the stores.
        Lanes uncertainties = wr[whole].lanes, values = vr[whole].lanes;
        for (std::size_t j = whole * width; j < m; ++j) {
          uncertainties[j % width] = dr[j];
          values[j % width] = xr[j] - centre[whole].lanes[j % width];
        }
        to_weights(uncertainties);
        wr[whole].lanes = uncertainties;
        vr[whole].lanes = values;
      }
    }
    return;
  }
  if (x.row_step == 1 && dx.row_step == 1) {
    // A parameter's data lie side by side: four rows of four parameters are four loads,
    // transposed in registers.
    // Rows r to r + 3 of four columns, each from its start, as four rows of lanes.
    const auto transposed = [](const double* const* columns, std::size_t r, Lanes* out) {
      Lanes a, b, c, d;
      load(a, columns[0] + r);
      load(b, columns[1] + r);
      load(c, columns[2] + r);
      load(d, columns[3] + r);
      const Lanes ab0 = __builtin_shufflevector(a, b, 0, 4, 2, 6);
      const Lanes ab1 = __builtin_shufflevector(a, b, 1, 5, 3, 7);
      const Lanes cd0 = __builtin_shufflevector(c, d, 0, 4, 2, 6);
      const Lanes cd1 = __builtin_shufflevector(c, d, 1, 5, 3, 7);
      out[0] = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
      out[1] = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
      out[2] = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
      out[3] = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
    };
    const std::size_t quads = count / width * width;
    for (std::size_t g = 0; g < groups; ++g) {
      // The block's part of each column of the group; a padding lane reads a block of its
      // fixed weight or value.
      const double *xs[width], *ds[width];
      for (std::size_t k = 0; k < width; ++k) {
        const std::size_t j = g * width + k;
        xs[k] = j < m ? x.values.data() + first + j * x.column_step : work.zeros.data();
        ds[k] = j < m ? dx.values.data() + first + j * dx.column_step : work.ones.data();
      }
      for (std::size_t r = 0; r < quads; r += width) {
        Lanes values[width], uncertainties[width];
        transposed(xs, r, values);
        transposed(ds, r, uncertainties);
        for (std::size_t k = 0; k < width; ++k) {
          to_weights(uncertainties[k]);
          w[(r + k) * groups + g].lanes = uncertainties[k];
          v[(r + k) * groups + g].lanes = values[k] - centre[g].lanes;
        }
      }
      for (std::size_t r = quads; r < count; ++r) {
        Lanes values, uncertainties;
        for (std::size_t k = 0; k < width; ++k) {
          uncertainties[k] = ds[k][r];
          values[k] = xs[k][r] - centre[g].lanes[k];
        }
        to_weights(uncertainties);
        w[r * groups + g].lanes = uncertainties;
        v[r * groups + g].lanes = values;
      }
    }
    return;
  }
  // Any other steps: element by element, along whichever of rows and columns lies closer
  // together in memory.
  const auto put = [&](std::size_t r, std::size_t j) {
    w[r * groups + j / width].lanes[j % width] =
        dx.values[(first + r) * dx.row_step + j * dx.column_step];
    v[r * groups + j / width].lanes[j % width] =
        x.values[(first + r) * x.row_step + j * x.column_step] - centre[j / width].lanes[j % width];
  };
  if (x.row_step < x.column_step) {
    for (std::size_t j = 0; j < m; ++j) {
      for (std::size_t r = 0; r < count; ++r) put(r, j);
    }
  } else {
    for (std::size_t r = 0; r < count; ++r) {
      for (std::size_t j = 0; j < m; ++j) put(r, j);
    }
  }
  for (std::size_t k = 0; k < count * groups; ++k) to_weights(w[k].lanes);
}

// A block's sums are taken a tile at a time, up to four parameters i by three groups of lanes,
// each sum kept in a register over the block's rows; twelve such sums and the operands fill the
// sixteen AVX registers. The tiles' loops are unrolled by hand-given counts (-O2 would keep them
// as loops, and the sums in memory).
constexpr std::size_t tile_groups = 3, tile_parameters = 4;

template <std::size_t TG>
[[gnu::always_inline]] inline void weighted_tile(const Work& work, std::size_t count,
                                                 std::size_t g0, Group* sw, Group* swx) {
  const std::size_t groups = work.groups;
  const Group* const w = work.weights.data() + g0;
  const Group* const v = work.values.data() + g0;
  Lanes a[TG], b[TG];
  for (std::size_t t = 0; t < TG; ++t) a[t] = sw[g0 + t].lanes, b[t] = swx[g0 + t].lanes;
  for (std::size_t r = 0; r < count; ++r) {
#pragma GCC unroll 3
    for (std::size_t t = 0; t < TG; ++t) {
      a[t] += w[r * groups + t].lanes;
      b[t] += w[r * groups + t].lanes * v[r * groups + t].lanes;
    }
  }
  for (std::size_t t = 0; t < TG; ++t) sw[g0 + t].lanes = a[t], swx[g0 + t].lanes = b[t];
}

// Σk w(k, j) and Σk w(k, j)·x(k, j), in lane j of sw and swx.
[[gnu::always_inline]] inline void weighted_sums(Work& work, const Strided& x, const Strided& dx,
                                                 Group* sw, Group* swx) {
  const std::size_t groups = work.groups;
  const std::vector<Group> zero(groups);
  for (std::size_t first = 0; first < x.rows; first += block_rows) {
    const std::size_t count = std::min(block_rows, x.rows - first);
    load_block(work, x, dx, first, count, zero.data());
    for (std::size_t g0 = 0; g0 < groups; g0 += tile_groups) {
      switch (std::min(tile_groups, groups - g0)) {
        case 1:
          weighted_tile<1>(work, count, g0, sw, swx);
          break;
        case 2:
          weighted_tile<2>(work, count, g0, sw, swx);
          break;
        default:
          weighted_tile<3>(work, count, g0, sw, swx);
          break;
      }
    }
  }
}

template <std::size_t TI, std::size_t TG>
[[gnu::always_inline]] inline void product_tile(const Work& work, std::size_t count, std::size_t i0,
                                                std::size_t g0, Group* sums) {
  const std::size_t groups = work.groups;
  Lanes s[TI][TG];
  for (std::size_t a = 0; a < TI; ++a)
    for (std::size_t t = 0; t < TG; ++t) s[a][t] = sums[(i0 + a) * groups + g0 + t].lanes;
  for (std::size_t r = 0; r < count; ++r) {
    const Group* const wr = work.weights.data() + r * groups + g0;
    const Group* const dr = work.values.data() + r * groups;
#pragma GCC unroll 4
    for (std::size_t a = 0; a < TI; ++a) {
      const double di = dr[(i0 + a) / width].lanes[(i0 + a) % width];
#pragma GCC unroll 3
      for (std::size_t t = 0; t < TG; ++t) s[a][t] += wr[t].lanes * (di * dr[g0 + t].lanes);
    }
  }
  for (std::size_t a = 0; a < TI; ++a)
    for (std::size_t t = 0; t < TG; ++t) sums[(i0 + a) * groups + g0 + t].lanes = s[a][t];
}

template <std::size_t TI>
[[gnu::always_inline]] inline void product_tiles(const Work& work, std::size_t count,
                                                 std::size_t i0, Group* sums) {
  const std::size_t groups = work.groups;
  for (std::size_t g0 = 0; g0 < groups; g0 += tile_groups) {
    switch (std::min(tile_groups, groups - g0)) {
      case 1:
        product_tile<TI, 1>(work, count, i0, g0, sums);
        break;
      case 2:
        product_tile<TI, 2>(work, count, i0, g0, sums);
        break;
      default:
        product_tile<TI, 3>(work, count, i0, g0, sums);
        break;
    }
  }
}

// Σk w(k, j)·((x(k, i) − ave(i))·(x(k, j) − ave(j))) in lane j of sums[i * groups ...].
[[gnu::always_inline]] inline void product_sums(Work& work, const Strided& x, const Strided& dx,
                                                const double* ave, Group* sums) {
  const std::size_t m = work.m, groups = work.groups;
  std::vector<Group> centre(groups);
  for (std::size_t j = 0; j < m; ++j) centre[j / width].lanes[j % width] = ave[j];
  for (std::size_t first = 0; first < x.rows; first += block_rows) {
    const std::size_t count = std::min(block_rows, x.rows - first);
    load_block(work, x, dx, first, count, centre.data());
    for (std::size_t i0 = 0; i0 < m; i0 += tile_parameters) {
      switch (std::min(tile_parameters, m - i0)) {
        case 1:
          product_tiles<1>(work, count, i0, sums);
          break;
        case 2:
          product_tiles<2>(work, count, i0, sums);
          break;
        case 3:
          product_tiles<3>(work, count, i0, sums);
          break;
        default:
          product_tiles<4>(work, count, i0, sums);
          break;
      }
    }
  }
}

// The passes compiled once for the machine the build targets and, on x86-64, once more for
// AVX2, chosen at run time. IEEE arithmetic without contraction gives the same bits on both.
struct Passes {
  void (*weighted_sums)(Work&, const Strided&, const Strided&, Group*, Group*);
  void (*product_sums)(Work&, const Strided&, const Strided&, const double*, Group*);
};

void weighted_sums_portable(Work& work, const Strided& x, const Strided& dx, Group* sw,
                            Group* swx) {
  weighted_sums(work, x, dx, sw, swx);
}
void product_sums_portable(Work& work, const Strided& x, const Strided& dx, const double* ave,
                           Group* sums) {
  product_sums(work, x, dx, ave, sums);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void weighted_sums_avx2(Work& work, const Strided& x, const Strided& dx,
                                                Group* sw, Group* swx) {
  weighted_sums(work, x, dx, sw, swx);
}
[[gnu::target("avx2")]] void product_sums_avx2(Work& work, const Strided& x, const Strided& dx,
                                               const double* ave, Group* sums) {
  product_sums(work, x, dx, ave, sums);
}
#endif

Passes passes() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (cpu::has_avx2()) return {weighted_sums_avx2, product_sums_avx2};
#endif
  return {weighted_sums_portable, product_sums_portable};
}

}  // namespace

WeightedStatistics covstat(const ColumnMajor& x, const ColumnMajor& dx) {
  require_same_shape(x, dx);
  require_view("x", x);
  require_view("dx", dx);
  return covstat(Strided{x.values, x.rows, x.columns, 1, x.leading},
                 Strided{dx.values, dx.rows, dx.columns, 1, dx.leading});
}

WeightedStatistics covstat(const Strided& x, const Strided& dx) {
  require_same_shape(x, dx);
  require_view("x", x);
  require_view("dx", dx);

  const std::size_t mm = x.columns;
  WeightedStatistics out{std::vector<double>(mm), std::vector<double>(mm * mm),
                         std::vector<double>(mm * mm)};
  if (mm == 0) return out;  // no parameters: every pass is empty and nothing needs storage

  const auto at = [mm](std::size_t i, std::size_t j) { return j * mm + i; };
  std::vector<double>& ave = out.means;
  std::vector<double>& cov = out.covariance;
  std::vector<double>& cor = out.correlation;

  Work work(mm);
  const std::size_t groups = work.groups;
  const auto lane = [](const std::vector<Group>& sums, std::size_t k) {
    return sums[k / width].lanes[k % width];
  };
  const Passes pass = passes();
  std::vector<Group> sw(groups), swx(groups);
  pass.weighted_sums(work, x, dx, sw.data(), swx.data());
  for (std::size_t j = 0; j < mm; ++j) ave[j] = lane(swx, j) / lane(sw, j);

  std::vector<Group> products(mm * groups);
  pass.product_sums(work, x, dx, ave.data(), products.data());
  for (std::size_t i = 0; i < mm; ++i) {
    for (std::size_t j = 0; j < mm; ++j) {
      cov[at(i, j)] = lane(products, i * groups * width + j) / lane(sw, j);
    }
  }

  for (std::size_t i = 0; i < mm; ++i) {
    for (std::size_t j = 0; j < mm; ++j) {
      cor[at(i, j)] = cov[at(i, j)] / std::sqrt(cov[at(i, i)] * cov[at(j, j)]);
    }
  }
  return out;
}

std::vector<double> standard_deviations(const WeightedStatistics& statistics) {
  const std::size_t m = statistics.means.size();
  std::vector<double> sd(m);
  for (std::size_t j = 0; j < m; ++j) sd[j] = std::sqrt(statistics.covariance[j * m + j]);
  return sd;
}

}  // namespace hydrokit::covstat
