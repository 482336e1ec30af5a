#include "sys/blocks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace sys {
namespace {

// More threads than this gain nothing: the calling thread, writing the results out, is then
// the slower side.
constexpr int kMaxThreads = 32;

std::atomic<int> configured{0};

int processors() {
#if defined(__linux__)
  // The processors this process may run on (taskset, a container's CPU set), not all of them.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

int worker_threads() {
  const int count = configured.load(std::memory_order_relaxed);
  return std::min(kMaxThreads, count > 0 ? count : processors());
}

void set_worker_threads(int count) {
  configured.store(std::max(0, count), std::memory_order_relaxed);
}

namespace {

// What the workers and the calling thread share, under one lock.
struct Shared {
  std::mutex lock;
  std::condition_variable more;   // a block may be handed out, or the work is to stop
  std::condition_variable ended;  // a block's work has ended
  std::int64_t next = 0;          // the next block to hand out
  std::int64_t taken = 0;         // blocks whose take has returned
  bool stop = false;
  std::vector<char> done;                   // per slot: its block's work has ended
  std::vector<std::exception_ptr> failure;  // per slot: what its block's work threw
};

// The worker threads: started when block work first wants them and kept, idle, for the next,
// since starting and ending them for every table costs more than the work of several blocks.
// Never destroyed: at the end of the process the idle threads end with it.
class Pool {
 public:
  static Pool& get() {
    static Pool* const pool = new Pool;
    return *pool;
  }
  /// Held by the one block work that uses the pool at a time.
  std::mutex& busy() { return busy_; }

  /// Runs task on `count` threads of the pool, starting those it lacks (as many as can be had);
  /// gives how many run it. finish() must follow before task goes.
  int start(int count, const std::function<void()>& task) {
    std::lock_guard<std::mutex> hold(lock_);
    while (static_cast<int>(threads_.size()) < count) {
      try {
        threads_.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had (or no memory for their stacks): fewer workers
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    task_ = &task;
    wanted_ = std::min(count, static_cast<int>(threads_.size()));
    claimed_ = 0;
    ++generation_;
    wake_.notify_all();
    return wanted_;
  }

  /// Waits until every thread that start() gave the task has taken it and returned from it.
  void finish() {
    std::unique_lock<std::mutex> hold(lock_);
    idle_.wait(hold, [&] { return claimed_ == wanted_ && active_ == 0; });
    task_ = nullptr;
  }

 private:
  Pool() = default;

  void serve() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return generation_ != seen && claimed_ < wanted_; });
      seen = generation_;
      ++claimed_;
      ++active_;
      const std::function<void()>* task = task_;
      hold.unlock();
      (*task)();
      hold.lock();
      --active_;
      if (claimed_ == wanted_ && active_ == 0) idle_.notify_all();
    }
  }

  std::mutex busy_;
  std::mutex lock_;
  std::condition_variable wake_;  // a task is given
  std::condition_variable idle_;  // a thread returned from the task
  std::vector<std::thread> threads_;
  const std::function<void()>* task_ = nullptr;
  std::uint64_t generation_ = 0;  // one more for each task given
  int wanted_ = 0;                // threads that are to take the current task
  int claimed_ = 0;               // threads that took it
  int active_ = 0;                // threads running it
};

// However the calling thread leaves the block work: the workers told to stop, and every one of
// them out of the task before what it refers to goes.
class Finish {
 public:
  Finish(Shared& shared, Pool& pool) : shared_(shared), pool_(pool) {}
  Finish(const Finish&) = delete;
  Finish& operator=(const Finish&) = delete;
  ~Finish() {
    {
      std::lock_guard<std::mutex> hold(shared_.lock);
      shared_.stop = true;
    }
    shared_.more.notify_all();
    pool_.finish();
  }

 private:
  Shared& shared_;
  Pool& pool_;
};

}  // namespace

void in_blocks(std::int64_t blocks, int slots,
               const std::function<void(std::int64_t block, int slot)>& work,
               const std::function<void(std::int64_t block, int slot)>& take) {
  if (blocks <= 0) return;
  slots = std::max(1, slots);
  const int wanted = static_cast<int>(std::min<std::int64_t>(worker_threads(), blocks));
  const auto slot_of = [slots](std::int64_t b) { return static_cast<int>(b % slots); };

  Shared shared;
  shared.done.assign(static_cast<std::size_t>(slots), 0);
  shared.failure.resize(static_cast<std::size_t>(slots));
  const std::function<void()> worker = [&] {
    for (;;) {
      std::int64_t b = 0;
      {
        std::unique_lock<std::mutex> hold(shared.lock);
        shared.more.wait(hold, [&] {
          return shared.stop || shared.next >= blocks || shared.next < shared.taken + slots;
        });
        if (shared.stop || shared.next >= blocks) return;
        b = shared.next++;
      }
      std::exception_ptr failure;
      try {
        work(b, slot_of(b));
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> hold(shared.lock);
        shared.failure[static_cast<std::size_t>(slot_of(b))] = failure;
        shared.done[static_cast<std::size_t>(slot_of(b))] = 1;
      }
      shared.ended.notify_one();  // only the calling thread waits for it
    }
  };
  // One block work at a time has the workers; another at the same time (a nested one, say)
  // does its blocks on its own thread.
  Pool& pool = Pool::get();
  std::unique_lock<std::mutex> workers(pool.busy(), std::defer_lock);
  const int started = wanted > 1 && workers.try_lock() ? pool.start(wanted, worker) : 0;
  if (started == 0) {
    // Each block is taken before the next is worked: one slot serves them all, and its
    // buffers stay in the cache.
    for (std::int64_t b = 0; b < blocks; ++b) {
      work(b, 0);
      take(b, 0);
    }
    return;
  }
  const Finish finish(shared, pool);
  for (std::int64_t b = 0; b < blocks; ++b) {
    const auto s = static_cast<std::size_t>(slot_of(b));
    std::exception_ptr failure;
    {
      std::unique_lock<std::mutex> hold(shared.lock);
      shared.ended.wait(hold, [&] { return shared.done[s] != 0; });
      failure = shared.failure[s];
    }
    if (failure) std::rethrow_exception(failure);  // the workers stop and leave the work
    take(b, slot_of(b));
    {
      std::lock_guard<std::mutex> hold(shared.lock);
      shared.done[s] = 0;
      shared.failure[s] = nullptr;
      ++shared.taken;
    }
    shared.more.notify_one();
  }
}

void in_point_blocks(
    std::int64_t points, std::int64_t block_points, int slots,
    const std::function<void(std::int64_t point, int slot)>& work,
    const std::function<void(std::int64_t first, std::int64_t last, int slot)>& take) {
  if (points <= 0) return;
  slots = std::max(1, slots);
  // Per slot: what the work of its block threw, and at which point.
  struct Failure {
    std::exception_ptr error;
    std::int64_t point = 0;
  };
  std::vector<Failure> failed(static_cast<std::size_t>(slots));
  const auto first_of = [block_points](std::int64_t b) { return b * block_points + 1; };
  const auto last_of = [&](std::int64_t b) {
    return std::min(points, first_of(b) + block_points - 1);
  };
  in_blocks((points + block_points - 1) / block_points, slots,
            [&](std::int64_t b, int slot) {
              Failure& f = failed[static_cast<std::size_t>(slot)];
              f = Failure{};
              for (std::int64_t n = first_of(b), last = last_of(b); n <= last; ++n) {
                try {
                  work(n, slot);
                } catch (...) {
                  f = Failure{std::current_exception(), n};
                  return;
                }
              }
            },
            [&](std::int64_t b, int slot) {
              const Failure& f = failed[static_cast<std::size_t>(slot)];
              take(first_of(b), f.error ? f.point : last_of(b), slot);
              if (f.error) std::rethrow_exception(f.error);
            });
}

}  // namespace sys
