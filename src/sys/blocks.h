#pragma once
// Work cut into blocks that worker threads do side by side, each block's result taken by the
// calling thread in block order, so that what it writes is the same as done one block at a time.

#include <cstdint>
#include <functional>

namespace sys {

/// The threads that block work may use: the processors this process may run on, at least 1,
/// unless set_worker_threads gave a count.
int worker_threads();
/// Sets the count that worker_threads gives; 0 goes back to the processors' count.
void set_worker_threads(int count);

/// Runs work(b, slot) for every block b = 0..blocks-1, on up to worker_threads() threads, and
/// take(b, slot) on the calling thread in block order, each once its block's work has ended.
/// slot = b % slots: at most `slots` blocks are in hand at once, so a block's work may fill
/// buffers of its slot that take empties. With one thread, or one block, everything runs on
/// the calling thread, block after block, all in slot 0.
/// An exception from a block's work reaches the caller at that block's turn, in place of its
/// take; one from take leaves at once. Either way no later block is taken, and every worker has
/// left the work before the exception leaves. The workers are kept for the next call.
void in_blocks(std::int64_t blocks, int slots,
               const std::function<void(std::int64_t block, int slot)>& work,
               const std::function<void(std::int64_t block, int slot)>& take);

/// The points 1..points cut into blocks of block_points and done as in_blocks does: work(n, slot)
/// for each point n of a block on a worker, then take(first, last, slot) on the calling thread
/// for the block's points first..last, in point order. An exception from work(n) ends its block
/// at n: the block is still taken, with last = n (the slot holds what the points before n and n
/// itself left there), and then the exception leaves, with no later block taken.
void in_point_blocks(
    std::int64_t points, std::int64_t block_points, int slots,
    const std::function<void(std::int64_t point, int slot)>& work,
    const std::function<void(std::int64_t first, std::int64_t last, int slot)>& take);

}  // namespace sys
