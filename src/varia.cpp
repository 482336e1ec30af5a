#include "varia.h"

#include <cstdlib>
#include <optional>

#include "run_error.h"
#include "sys/memory.h"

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

TableHook table_hook = nullptr;

Table::~Table() {
  std::free(data_);
}

void Table::create(int species, std::int32_t points) {
  release();
  species_ = species;
  points_ = points > 0 ? points : 0;
  exists_ = true;
  if (points_ == 0) return;
  // calloc: zero pages come lazily from the system, and the size product is checked for overflow.
  data_ = static_cast<double*>(
      std::calloc(static_cast<std::size_t>(species_ * points_), sizeof(double)));
  if (data_ == nullptr) {
    species_ = 0;
    points_ = 0;
    exists_ = false;
    throw RunError('F', 6772, Op::storage, "not enough memory for the property tables");
  }
}

void Table::release() {
  std::free(data_);
  data_ = nullptr;
  species_ = 0;
  points_ = 0;
  exists_ = false;
}

namespace {

struct Named {
  const char* name;
  Table* table;
  int species;
};

// The order of creation and of release.
const Named kTables[] = {{"g", &g, 7},   {"gama", &gama, 6}, {"h", &h, 7},       {"k", &k, 6},
                         {"mi", &mi, 6}, {"s", &s, 7},       {"temp", &temp, 1}, {"cp", &cp, 7}};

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
    throw RunError('F', 6772, Op::storage, "not enough memory for the property tables");
  for (const Named& t : kTables) {
    t.table->create(t.species, npontos);
    if (table_hook != nullptr) table_hook(t.name, true);
  }
}

void release_tables() {
  for (const Named& t : kTables) {
    t.table->release();
    if (table_hook != nullptr) table_hook(t.name, false);
  }
}

void reset_varia() {
  npontos = 0;
  tinicio = tfinal = dtemp = 0.0;
  massa.clear();
  hform.clear();
  acoef.clear();
  micoef.clear();
  kcoef.clear();
  for (const Named& t : kTables) t.table->release();
}
