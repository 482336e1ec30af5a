#include "support/table_storage_log.h"

#include <cassert>
#include <cstdlib>

#include "table_storage.h"

namespace {

TableStorageLog* live = nullptr;

}  // namespace

TableStorageLog::TableStorageLog() {
  assert(live == nullptr && "one storage log at a time");
  live = this;
}

TableStorageLog::~TableStorageLog() {
  live = nullptr;
}

// The program's pair, as src/table_storage.cpp has it, with the log beside it.

double* take_table_storage(std::size_t count) {
  double* const data = static_cast<double*>(std::calloc(count, sizeof(double)));
  if (live != nullptr && data != nullptr) live->record(true, data);
  return data;
}

void give_back_table_storage(double* data) {
  if (live != nullptr && data != nullptr) live->record(false, data);
  std::free(data);
}
