// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstddef>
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
constexpr std::size_t block_rows = 64;

struct Work {
  std::size_t m, groups;               // parameters, groups of lanes a row
  std::vector<Group> weights, values;  // block_rows × groups each

  explicit Work(std::size_t parameters)
      : m(parameters),
        groups((parameters + width - 1) / width),
        weights(block_rows * groups),
        values(block_rows * groups) {}
};

// Rows [first, first + count) of x and dx into the work's lanes: the weights, 1 / dx squared
// (one reciprocal squared, which can differ in the last bit from 1 / (dx · dx)), and x less
// `centre` (0 for the means' pass: x - 0 is x, bit for bit, -0 included). Read along whichever
// of rows and columns lies closer together in memory.
[[gnu::always_inline]] inline void load_block(Work& work, const Strided& x, const Strided& dx,
                                              std::size_t first, std::size_t count,
                                              const double* centre) {
  const std::size_t m = work.m, groups = work.groups;
  Group* const w = work.weights.data();
  Group* const v = work.values.data();
  const auto put = [&](std::size_t r, std::size_t j) {
    w[r * groups + j / width].lanes[j % width] =
        dx.values[(first + r) * dx.row_step + j * dx.column_step];
    v[r * groups + j / width].lanes[j % width] =
        x.values[(first + r) * x.row_step + j * x.column_step] - centre[j];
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
  for (std::size_t r = 0; r < count; ++r) {
    for (std::size_t j = m; j < groups * width; ++j) {
      w[r * groups + j / width].lanes[j % width] = 1.0;
      v[r * groups + j / width].lanes[j % width] = 0.0;
    }
  }
  for (std::size_t k = 0; k < count * groups; ++k) {
    const Lanes reciprocal = 1.0 / w[k].lanes;
    w[k].lanes = reciprocal * reciprocal;
  }
}

// Σk w(k, j) and Σk w(k, j)·x(k, j), in lane j of sw and swx.
[[gnu::always_inline]] inline void weighted_sums(Work& work, const Strided& x, const Strided& dx,
                                                 Group* sw, Group* swx) {
  const std::size_t groups = work.groups;
  const std::vector<double> zero(groups * width, 0.0);
  for (std::size_t first = 0; first < x.rows; first += block_rows) {
    const std::size_t count = std::min(block_rows, x.rows - first);
    load_block(work, x, dx, first, count, zero.data());
    const Group* const w = work.weights.data();
    const Group* const v = work.values.data();
    for (std::size_t r = 0; r < count; ++r) {
      for (std::size_t g = 0; g < groups; ++g) {
        sw[g].lanes += w[r * groups + g].lanes;
        swx[g].lanes += w[r * groups + g].lanes * v[r * groups + g].lanes;
      }
    }
  }
}

// Σk w(k, j)·((x(k, i) − ave(i))·(x(k, j) − ave(j))) in lane j of sums[i * groups ...].
[[gnu::always_inline]] inline void product_sums(Work& work, const Strided& x, const Strided& dx,
                                                const double* ave, Group* sums) {
  const std::size_t m = work.m, groups = work.groups;
  for (std::size_t first = 0; first < x.rows; first += block_rows) {
    const std::size_t count = std::min(block_rows, x.rows - first);
    load_block(work, x, dx, first, count, ave);
    for (std::size_t r = 0; r < count; ++r) {
      const Group* const wr = work.weights.data() + r * groups;
      const Group* const dr = work.values.data() + r * groups;
      for (std::size_t i = 0; i < m; ++i) {
        const double di = dr[i / width].lanes[i % width];
        Group* const row = sums + i * groups;
        for (std::size_t g = 0; g < groups; ++g) row[g].lanes += wr[g].lanes * (di * dr[g].lanes);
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
