#include "varia.h"

#include <optional>

#include "codes.h"
#include "run_error.h"
#include "sys/memory.h"
#include "table_storage.h"

std::int32_t npontos = 0;
double tinicio = 0.0;
double tfinal = 0.0;
double dtemp = 0.0;

Fixed<7> massa;
Fixed<7> hform;
Fixed<7, 7, 2> acoef;
Fixed<6, 4, 2> micoef;
Fixed<6, 4, 2> kcoef;

Table g;
Table gama;
Table h;
Table k;
Table mi;
Table s;
Table temp;
Table cp;

Table::~Table() {
  give_back_table_storage(data_);
}

void Table::create(int species, std::int32_t points) {
  release();
  species_ = species;
  points_ = points > 0 ? points : 0;
  exists_ = true;
  if (points_ == 0) return;
  data_ = take_table_storage(static_cast<std::size_t>(species_ * points_));
  if (data_ == nullptr) {
    species_ = 0;
    points_ = 0;
    exists_ = false;
    throw codes::error(codes::kNoMemory);
  }
}

void Table::release() {
  give_back_table_storage(data_);
  data_ = nullptr;
  species_ = 0;
  points_ = 0;
  exists_ = false;
}

namespace {

struct Sized {
  Table* table;
  int species;
};

// The order of creation and of release.
const Sized kTables[] = {{&g, 7},  {&gama, 6}, {&h, 7},    {&k, 6},
                         {&mi, 6}, {&s, 7},    {&temp, 1}, {&cp, 7}};

}  // namespace

std::int64_t table_bytes(std::int32_t points) {
  // 47 doubles a point: temp, four tables of seven species and three of six gases.
  return points > 0 ? std::int64_t{47} * static_cast<std::int64_t>(sizeof(double)) * points : 0;
}

void create_tables() {
  // The system grants storage lazily: tables larger than the memory it can give now would be
  // handed out here and the process killed while the calculation fills them. Refuse them now, as
  // a refused allocation, so that the run ends with its report instead.
  if (const std::optional<std::int64_t> available = sys::available_memory();
      available && table_bytes(npontos) > *available)
    throw codes::error(codes::kNoMemory);
  for (const Sized& t : kTables) t.table->create(t.species, npontos);
}

void release_tables() {
  for (const Sized& t : kTables) t.table->release();
}

void reset_varia() {
  npontos = 0;
  tinicio = tfinal = dtemp = 0.0;
  massa.clear();
  hform.clear();
  acoef.clear();
  micoef.clear();
  kcoef.clear();
  for (const Sized& t : kTables) t.table->release();
}
