#pragma once
// The storage of the property tables, seen from a test. The test executable links the take and
// the give-back of tests/support/table_storage_log.cpp in place of the program's own
// (src/table_storage.cpp); they pass every call on to calloc and free as the program does, and
// while a TableStorageLog lives it records each piece of storage taken and given back:
//
//   TableStorageLog log;
//   create_tables();
//   log.events()   // {{true, &g(1, 1)}, {true, &gama(1, 1)}, ...}

#include <vector>

struct StorageEvent {
  bool taken;          // true when taken, false when given back
  const double* data;  // the storage
};

class TableStorageLog {
 public:
  /// Starts the log; one lives at a time.
  TableStorageLog();
  ~TableStorageLog();
  TableStorageLog(const TableStorageLog&) = delete;
  TableStorageLog& operator=(const TableStorageLog&) = delete;

  /// Storage taken and given back since the log started, in order; refusals and empty tables
  /// hold no storage and are not in it.
  const std::vector<StorageEvent>& events() const { return events_; }
  void record(bool taken, const double* data) { events_.push_back({taken, data}); }

 private:
  std::vector<StorageEvent> events_;
};
