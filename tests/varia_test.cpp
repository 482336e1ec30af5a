#include "varia.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#if defined(__linux__)
#include <sys/sysinfo.h>
#endif

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "run_error.h"
#include "support/expect_run_error.h"
#include "support/table_storage_log.h"

namespace {

class Varia : public ::testing::Test {
 protected:
  void SetUp() override { reset_varia(); }
  void TearDown() override { reset_varia(); }
};

Table* const kAll[] = {&g, &gama, &h, &k, &mi, &s, &temp, &cp};

TEST_F(Varia, TablesAreCreatedAndReleasedInTheSameOrder) {
  const char* const names[] = {"g", "gama", "h", "k", "mi", "s", "temp", "cp"};
  TableStorageLog log;
  npontos = 4;
  create_tables();
  // Each table by the storage it holds, "+g" for taken and "-g" for given back.
  std::vector<std::pair<const double*, std::string>> storage;
  for (std::size_t n = 0; n < std::size(kAll); ++n) {
    EXPECT_TRUE(kAll[n]->exists());
    EXPECT_EQ(kAll[n]->points(), 4);
    storage.emplace_back(&(*kAll[n])(1, 1), names[n]);
  }
  release_tables();
  for (const Table* t : kAll) EXPECT_FALSE(t->exists());
  std::vector<std::string> seen;
  for (const StorageEvent& e : log.events()) {
    std::string name = "?";
    for (const auto& [data, table] : storage)
      if (data == e.data) name = table;
    seen.push_back((e.taken ? "+" : "-") + name);
  }
  const std::vector<std::string> order = {"+g", "+gama", "+h", "+k", "+mi", "+s", "+temp", "+cp",
                                          "-g", "-gama", "-h", "-k", "-mi", "-s", "-temp", "-cp"};
  EXPECT_EQ(seen, order);
}

TEST_F(Varia, ACountOfZeroOrLessGivesTablesWithNoPoints) {
  TableStorageLog log;
  for (const std::int32_t count : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(count);
    npontos = count;
    create_tables();
    for (const Table* t : kAll) {
      EXPECT_TRUE(t->exists());
      EXPECT_EQ(t->points(), 0);
    }
    release_tables();
  }
  EXPECT_TRUE(log.events().empty()) << "a table with no points took storage";
}

TEST_F(Varia, ArraysAreOneBasedWithTheFirstIndexFastest) {
  npontos = 3;
  create_tables();
  EXPECT_EQ(&cp(2, 1) - &cp(1, 1), 1);
  EXPECT_EQ(&cp(1, 2) - &cp(1, 1), 7);
  EXPECT_EQ(&cp(7, 3) - &cp(1, 1), 20);
  EXPECT_EQ(&gama(1, 2) - &gama(1, 1), 6);
  EXPECT_EQ(&k(6, 3) - &k(1, 1), 17);
  EXPECT_EQ(&temp(3) - &temp(1), 2);
  EXPECT_EQ(&temp(2), &temp(1, 2));
  // Every element is its own: write each with its position and read them all back.
  for (std::int32_t p = 1; p <= 3; ++p)
    for (int i = 1; i <= 7; ++i) cp(i, p) = 10.0 * p + i;
  for (std::int32_t p = 1; p <= 3; ++p)
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(cp(i, p), 10.0 * p + i);
  release_tables();

  EXPECT_EQ(&massa(2) - &massa(1), 1);
  EXPECT_EQ(&acoef(2, 1, 1) - &acoef(1, 1, 1), 1);
  EXPECT_EQ(&acoef(1, 2, 1) - &acoef(1, 1, 1), 7);
  EXPECT_EQ(&acoef(1, 1, 2) - &acoef(1, 1, 1), 49);
  EXPECT_EQ(&acoef(7, 7, 2) - &acoef(1, 1, 1), 97);
  EXPECT_EQ(&micoef(1, 2, 1) - &micoef(1, 1, 1), 6);
  EXPECT_EQ(&micoef(1, 1, 2) - &micoef(1, 1, 1), 24);
  EXPECT_EQ(&kcoef(6, 4, 2) - &kcoef(1, 1, 1), 47);
}

TEST_F(Varia, OffsetsPast32BitsReachTheirOwnElement) {
  // 7 x 306783379 elements: the last offsets no longer fit a 32-bit integer. The storage is
  // taken lazily from the system; only the pages written here are ever touched.
  constexpr std::int32_t kPoints = 306783379;
  try {
    cp.create(7, kPoints);
  } catch (const RunError& e) {
    GTEST_SKIP() << "no 17 GB of address space here: " << failure_text(e);
  }
  cp(1, 1) = 1.0;
  cp(7, kPoints) = 2.0;
  EXPECT_EQ(&cp(7, kPoints) - &cp(1, 1), std::int64_t{7} * kPoints - 1);
  EXPECT_EQ(cp(1, 1), 1.0);
  EXPECT_EQ(cp(7, kPoints), 2.0);
  cp.release();
}

// A soft limit on the address space far below the 120 GB of g, so that the refusal is the same on
// every machine, put back as the object goes (nothing on Windows).
class AddressSpaceBelow {
 public:
  explicit AddressSpaceBelow([[maybe_unused]] std::uint64_t bytes) {
#ifndef _WIN32
    EXPECT_EQ(getrlimit(RLIMIT_AS, &saved_), 0);
    rlimit lower = saved_;
    lower.rlim_cur = static_cast<rlim_t>(bytes);
    EXPECT_EQ(setrlimit(RLIMIT_AS, &lower), 0);
#endif
  }
  ~AddressSpaceBelow() {
#ifndef _WIN32
    setrlimit(RLIMIT_AS, &saved_);
#endif
  }
  AddressSpaceBelow(const AddressSpaceBelow&) = delete;
  AddressSpaceBelow& operator=(const AddressSpaceBelow&) = delete;

 private:
#ifndef _WIN32
  rlimit saved_{};
#endif
};

TEST_F(Varia, StorageThatCannotBeHadEndsTheRunWithF6772) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory cannot live under RLIMIT_AS; the whole-run "
                  "tests cover this under the sanitizer";
#endif
  TableStorageLog log;
  npontos = 2147483647;
  {
    // (Windows commits storage when it is allocated: 120 GB beyond the commit limit is refused.)
    const AddressSpaceBelow limit(std::uint64_t{64} << 30);
    EXPECT_RUN_ERROR(create_tables(), 'F', 6772, Op::storage);
  }
  EXPECT_FALSE(g.exists());
  EXPECT_TRUE(log.events().empty());
}

#if defined(__linux__)
TEST_F(Varia, TablesBeyondTheMachinesMemoryAreRefusedAtCreation) {
  // Each table alone could be granted lazily, but all of them together cannot be filled: the
  // run must end with F6772 at creation, not be killed while the calculation fills them.
  struct sysinfo info {};
  ASSERT_EQ(sysinfo(&info), 0);
  const std::int64_t memory =
      (static_cast<std::int64_t>(info.totalram) + static_cast<std::int64_t>(info.totalswap)) *
      static_cast<std::int64_t>(info.mem_unit);
  const std::int64_t points = memory / table_bytes(1) + 1;
  if (points > 2147483647) GTEST_SKIP() << "more memory than the largest count can use";
  npontos = static_cast<std::int32_t>(points);
  EXPECT_GT(table_bytes(npontos), memory);
  EXPECT_LE(table_bytes(npontos - 1), memory);
  TableStorageLog log;
  EXPECT_RUN_ERROR(create_tables(), 'F', 6772, Op::storage);
  EXPECT_FALSE(g.exists());
  EXPECT_TRUE(log.events().empty());
}
#endif

}  // namespace
