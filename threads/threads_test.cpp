// SPDX-License-Identifier: MIT
#include "threads/threads.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace hydrokit::threads {
namespace {

// Checks the thread counts against the affinity mask, the environment and tables of cases, and the
// sharing of work by counting how often each item is taken. The count read here directly from the
// system is what usable_cpus() must equal; a failed call gives 0, which usable_cpus() never
// returns, so the comparison then fails.
unsigned affinity_mask_cpus() {
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return 0;
  return static_cast<unsigned>(CPU_COUNT(&mask));
}

TEST(UsableCpus, TheAffinityMaskOfTheCallingThread) {
  EXPECT_EQ(usable_cpus(), affinity_mask_cpus());
  // As under taskset -c N or a batch slot of one CPU; on a thread of its own, so that this
  // test's thread keeps its mask.
  unsigned pinned = 0;
  std::thread([&] {
    cpu_set_t mask;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) return;
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    // The CPU kept is the first one already allowed, since CPU 0 may lie outside the mask and
    // pinning to it could then fail.
    CPU_ZERO(&mask);
    CPU_SET(first, &mask);
    if (sched_setaffinity(0, sizeof mask, &mask) != 0) return;
    pinned = usable_cpus();
  }).join();
  // `pinned` is still 0 if either affinity call failed, so that fails the test too. The join above
  // makes reading it here free of a race.
  EXPECT_EQ(pinned, 1u);
}

TEST(LimitOf, APositiveDecimalIntegerOrNoLimit) {
  const struct {
    const char* setting;
    unsigned limit;
  } cases[] = {
      {nullptr, 0}, {"1", 1},  {"8", 8},   {"0012", 12}, {"4294967295", 4294967295u},
      {"", 0},      {"0", 0},  {"-2", 0},  {"+2", 0},    {" 2", 0},
      {"2 ", 0},    {"2x", 0}, {"two", 0}, {"1.5", 0},   {"4294967296", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(limit_of(c.setting), c.limit) << (c.setting ? c.setting : "unset");
  }
}

TEST(CpusToUse, TheUsableCpusAtMostHydrokitThreads) {
  const unsigned cpus = usable_cpus();
  const struct {
    const char* setting;
    unsigned cpus;
  } cases[] = {{nullptr, cpus}, {"1", 1}, {"100000", cpus}, {"0", cpus}, {"two", cpus}};
  // The environment belongs to the whole process, so each case sets or unsets the variable itself
  // and does not depend on the one before.
  for (const auto& c : cases) {
    if (c.setting == nullptr) {
      unsetenv("HYDROKIT_THREADS");
    } else {
      setenv("HYDROKIT_THREADS", c.setting, 1);
    }
    EXPECT_EQ(cpus_to_use(), c.cpus) << (c.setting ? c.setting : "unset");
  }
  unsetenv("HYDROKIT_THREADS");
}

TEST(UsefulThreads, OnePerShareOfWorkAtLeastOneAtMostTheMost) {
  const struct {
    std::size_t work, per_thread;
    unsigned most, threads;
  } cases[] = {
      {0, 100, 8, 1},    {99, 100, 8, 1},   {100, 100, 8, 1}, {250, 100, 8, 2},
      {1000, 100, 8, 8}, {1000, 100, 0, 1}, {1000, 0, 4, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(useful_threads(c.work, c.per_thread, c.most), c.threads)
        << c.work << " by " << c.per_thread << ", at most " << c.most;
  }
}

TEST(RunShares, EveryItemInExactlyOneShare) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
    for (const unsigned count : {1u, 3u, 8u}) {
      // The counters start at 0 and are atomic because shares that overlapped would have two
      // threads counting the same item.
      std::vector<std::atomic<int>> taken(size);
      run_shares(count, [&](unsigned k) {
        // With 7 items and 3 shares the bounds are 0, 2, 4 and 7: the remainder of 1 adds k / 3,
        // which reaches 1 only at k = 3, so the last share has 3 items.
        for (std::size_t i = share_begin(size, count, k); i < share_begin(size, count, k + 1);
             ++i) {
          ++taken[i];
        }
      });
      EXPECT_EQ(share_begin(size, count, 0), 0u);
      EXPECT_EQ(share_begin(size, count, count), size);
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(taken[i], 1) << size << " / " << count;
    }
  }
}

TEST(Pieces, EveryItemInExactlyOnePieceInOrderOfTaking) {
  struct Case {
    std::size_t size, piece;
  };
  // 1001 items by 16 make 63 pieces, the last of 9 items; a piece of 0 counts as 1, and with no
  // items the first take() already returns false.
  for (const Case c : {Case{0, 4}, Case{1, 4}, Case{8, 4}, Case{1001, 16}, Case{5, 0}}) {
    for (const unsigned count : {1u, 3u, 8u}) {
      std::vector<std::atomic<int>> taken(c.size);
      Pieces pieces(c.size, c.piece);
      // The share number goes unused: run_shares only supplies the threads, which all draw from
      // the one `pieces` until it runs out.
      run_shares(count, [&](unsigned) {
        std::size_t last_end = 0;
        for (std::size_t begin, end; pieces.take(begin, end);) {
          EXPECT_LT(begin, end);
          EXPECT_LE(end - begin, std::max<std::size_t>(c.piece, 1));
          EXPECT_GE(begin, last_end);  // a thread's pieces come later and later
          last_end = end;
          for (std::size_t i = begin; i < end; ++i) ++taken[i];
        }
      });
      for (std::size_t i = 0; i < c.size; ++i) ASSERT_EQ(taken[i], 1) << c.size << " / " << count;
    }
  }
}

}  // namespace
}  // namespace hydrokit::threads
