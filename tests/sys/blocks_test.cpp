#include "sys/blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class Blocks : public ::testing::Test {
 protected:
  void TearDown() override { sys::set_worker_threads(0); }
};

// What the block work and the takes saw, for one run of in_blocks.
struct Trace {
  std::mutex lock;
  std::vector<int> worked;            // per block: how often its work ran
  std::vector<std::int64_t> taken;    // the blocks taken, in order
  std::vector<std::int64_t> owner;    // per slot: the block whose work filled it last
  int in_hand = 0, most_in_hand = 0;  // blocks worked and not yet taken
  bool slot_ok = true, work_before_take = true, take_on_caller = true;
};

void run(Trace& t, std::int64_t blocks, int slots, std::int64_t fail_work = -1,
         std::int64_t fail_take = -1) {
  t.worked.assign(static_cast<std::size_t>(blocks), 0);
  t.owner.assign(static_cast<std::size_t>(slots), -1);
  const std::thread::id caller = std::this_thread::get_id();
  sys::in_blocks(
      blocks, slots,
      [&](std::int64_t b, int slot) {
        // Uneven work, so that blocks end out of order.
        std::this_thread::sleep_for(std::chrono::microseconds((b * 7919) % 300));
        std::lock_guard<std::mutex> hold(t.lock);
        ++t.worked[static_cast<std::size_t>(b)];
        // One thread takes each block before the next: every block in slot 0.
        t.slot_ok = t.slot_ok && slot == (sys::worker_threads() == 1 ? 0 : b % slots);
        t.owner[static_cast<std::size_t>(slot)] = b;
        t.most_in_hand = std::max(t.most_in_hand, ++t.in_hand);
        if (b == fail_work) throw std::runtime_error("work " + std::to_string(b));
      },
      [&](std::int64_t b, int slot) {
        std::lock_guard<std::mutex> hold(t.lock);
        t.work_before_take = t.work_before_take && t.owner[static_cast<std::size_t>(slot)] == b;
        t.take_on_caller = t.take_on_caller && std::this_thread::get_id() == caller;
        t.taken.push_back(b);
        --t.in_hand;
        if (b == fail_take) throw std::runtime_error("take " + std::to_string(b));
      });
}

std::vector<std::int64_t> first_blocks(std::int64_t count) {
  std::vector<std::int64_t> v;
  for (std::int64_t b = 0; b < count; ++b) v.push_back(b);
  return v;
}

TEST_F(Blocks, EveryBlockWorkedOnceAndTakenInOrder) {
  for (const int threads : {1, 2, 5}) {
    for (const int slots : {1, 3, 10}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(slots) + " slots");
      sys::set_worker_threads(threads);
      Trace t;
      run(t, 40, slots);
      EXPECT_EQ(t.worked, std::vector<int>(40, 1));
      EXPECT_EQ(t.taken, first_blocks(40));
      EXPECT_TRUE(t.slot_ok);
      // A slot is filled again only after its block was taken.
      EXPECT_TRUE(t.work_before_take);
      EXPECT_LE(t.most_in_hand, slots);
      EXPECT_TRUE(t.take_on_caller);
    }
  }
}

TEST_F(Blocks, AFailureEndsTheRunAtItsBlocksTurn) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    sys::set_worker_threads(threads);
    {
      Trace t;
      EXPECT_THROW(
          {
            try {
              run(t, 50, 6, 17);
            } catch (const std::runtime_error& e) {
              EXPECT_STREQ(e.what(), "work 17");
              throw;
            }
          },
          std::runtime_error);
      EXPECT_EQ(t.taken, first_blocks(17));  // nothing of block 17 or after it is taken
    }
    {
      Trace t;
      EXPECT_THROW(run(t, 50, 6, -1, 9), std::runtime_error);
      EXPECT_EQ(t.taken, first_blocks(10));
      // The workers stopped: at most the blocks in hand were worked past the failure.
      int worked = 0;
      for (const int n : t.worked) worked += n;
      EXPECT_LE(worked, 10 + 6);
    }
  }
}

TEST_F(Blocks, NoBlocksNoCalls) {
  std::atomic<int> calls{0};
  sys::in_blocks(
      0, 4, [&](std::int64_t, int) { ++calls; }, [&](std::int64_t, int) { ++calls; });
  EXPECT_EQ(calls.load(), 0);
}

// The points cut into blocks: every point worked once, the ranges taken in order; a failure at a
// point takes its block up to that point, then leaves, whichever of the block's points it is.
TEST_F(Blocks, PointBlocksCarryAFailureWithItsPoint) {
  struct Case {
    std::int64_t points, block_points, fail_at;
    std::vector<std::pair<std::int64_t, std::int64_t>> taken;
  };
  const Case cases[] = {
      {10, 4, -1, {{1, 4}, {5, 8}, {9, 10}}},
      {8, 4, -1, {{1, 4}, {5, 8}}},
      {10, 4, 5, {{1, 4}, {5, 5}}},  // at the first point of a block: taken empty but taken
      {10, 4, 7, {{1, 4}, {5, 7}}},
      {10, 4, 1, {{1, 1}}},
      {0, 4, -1, {}},
  };
  for (const int threads : {1, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(threads) + " threads, failure at " + std::to_string(c.fail_at));
      sys::set_worker_threads(threads);
      std::mutex lock;
      std::vector<int> worked(static_cast<std::size_t>(c.points + 1), 0);
      std::vector<std::pair<std::int64_t, std::int64_t>> taken;
      std::string failure;
      try {
        sys::in_point_blocks(
            c.points, c.block_points, 2,
            [&](std::int64_t n, int) {
              {
                std::lock_guard<std::mutex> hold(lock);
                ++worked[static_cast<std::size_t>(n)];
              }
              if (n == c.fail_at) throw std::runtime_error("point " + std::to_string(n));
            },
            [&](std::int64_t first, std::int64_t last, int) { taken.emplace_back(first, last); });
      } catch (const std::runtime_error& e) {
        failure = e.what();
      }
      EXPECT_EQ(taken, c.taken);
      EXPECT_EQ(failure, c.fail_at > 0 ? "point " + std::to_string(c.fail_at) : "");
      for (std::int64_t n = 1; n <= c.points; ++n) {
        // Past a failure a block is never resumed: its later points are not worked.
        const bool after = c.fail_at > 0 && n > c.fail_at &&
                           (n - 1) / c.block_points == (c.fail_at - 1) / c.block_points;
        if (c.fail_at < 0 || n <= c.fail_at || after) {
          EXPECT_EQ(worked[static_cast<std::size_t>(n)], after ? 0 : 1) << "point " << n;
        }
      }
    }
  }
}

TEST_F(Blocks, ThreadCountFollowsTheSetting) {
  sys::set_worker_threads(3);
  EXPECT_EQ(sys::worker_threads(), 3);
  sys::set_worker_threads(0);
  EXPECT_GE(sys::worker_threads(), 1);
}

}  // namespace
