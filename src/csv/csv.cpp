#include "csv/csv.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <system_error>
#include <utility>

#include "codes.h"
#include "run_error.h"
#include "species.h"
#include "sys/blocks.h"
#include "sys/files.h"
#include "varia.h"
#include "zelcor.h"

namespace csv {

namespace {

using report_tables::Property;

// The points whose rows are rendered together: about 600 KB of saida1.csv, the widest file.
constexpr std::int64_t kBlockPoints = 512;

// "saida2.dat" -> "saida2.csv".
std::string csv_name(std::string_view report) {
  return std::string(report.substr(0, report.rfind('.'))) + ".csv";
}

// A CSV file while it is written: under a temporary name beside it until commit() moves it into
// place, removed if it goes before that, so that no file of the name is ever a part of one.
class OutputFile {
 public:
  explicit OutputFile(std::string name)
      : name_(std::move(name)), file_(sys::open_replacement(name_, kRunInputs)) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    if (file_.fd >= 0) sys::close_file(file_.fd);
    if (!placed_) sys::remove_file(file_.temp);
  }

  void put(std::string_view bytes) {
    if (const int err = sys::write_file(file_.fd, bytes.data(), bytes.size()))
      fail(codes::kWriteFailed, err);
  }

  void commit() {
    if (const int err = sys::close_file(std::exchange(file_.fd, -1)))
      fail(codes::kReportCloseFailed, err);
    if (const int err = sys::replace_file(file_.temp, name_)) fail(codes::kReportCloseFailed, err);
    placed_ = true;
  }

 private:
  [[noreturn]] void fail(const codes::Code& code, int err) {
    throw codes::error_saying(code, name_ + ": " + sys::failure_reason(err));
  }

  std::string name_;
  sys::Replacement file_;
  bool placed_ = false;
};

// The names joined by commas, then CR LF. No name holds a comma, a quote or a line end, so none
// needs quoting.
std::string header(std::span<const std::string> names) {
  std::string row;
  for (const std::string& name : names) {
    assert(name.find_first_of(",\"\r\n") == std::string::npos && "a name that needs quoting");
    if (!row.empty()) row += ',';
    row += name;
  }
  return row + "\r\n";
}

std::string header(const TableFile& file) {
  std::vector<std::string> names;
  for (const Column& c : file.columns) names.push_back(c.name);
  return header(names);
}

// A row's room at most: every column's number and the comma or the CR LF after it.
std::size_t row_room(const TableFile& file) {
  return file.columns.size() * (kNumberChars + 1) + 1;
}

// The rows of one block of points, rendered on a worker, written out by the run thread.
struct Slot {
  std::unique_ptr<char[]> rows;
  std::size_t used = 0;
};

// One table file: its header, then its rows, blocks of points rendered side by side and
// written in point order.
void write_table(const TableFile& file, Slot* held, int slots) {
  OutputFile out(file.name);
  out.put(header(file));
  sys::in_point_blocks(
      std::max<std::int64_t>(npontos, 0), kBlockPoints, slots,
      [&](std::int64_t n, int slot) {
        Slot& block = held[static_cast<std::size_t>(slot)];
        const auto j = static_cast<std::int32_t>(n);
        char* p = block.rows.get() + block.used;
        for (const Column& c : file.columns) {
          p = put_number(p, c.value(j));
          *p++ = ',';
        }
        p[-1] = '\r';
        *p++ = '\n';
        block.used = static_cast<std::size_t>(p - block.rows.get());
      },
      [&](std::int64_t, std::int64_t, int slot) {
        Slot& block = held[static_cast<std::size_t>(slot)];
        out.put({block.rows.get(), block.used});
        block.used = 0;
      });
  out.commit();
}

}  // namespace

char* put_number(char* out, double value) {
  // to_chars writes "-nan" for a NaN with its sign bit set; a NaN has no sign to tell.
  if (std::isnan(value)) {
    std::memcpy(out, "nan", 3);
    return out + 3;
  }
  const std::to_chars_result r = std::to_chars(out, out + kNumberChars, value);
  assert(r.ec == std::errc() && "a double's shortest text fits kNumberChars");
  return r.ptr;
}

double Column::value(std::int32_t j) const {
  if (table == nullptr) return temp(j);
  return molar ? report_tables::report_value(*table, species, j) : table->table(species, j);
}

std::vector<TableFile> table_files() {
  const Column temperature{"T (K)", nullptr, 0, false};
  const auto unit = [](std::string_view u) { return " (" + std::string(u) + ")"; };
  std::vector<TableFile> files;
  TableFile summary{"saida1.csv", {temperature}};
  for (const Property& p : report_tables::properties()) {
    for (int i = 1; i <= p.species; ++i)
      summary.columns.push_back(
          {std::string(p.symbol) + " " + species_name(i) + unit(p.unit), &p, i, false});
  }
  files.push_back(std::move(summary));
  for (const Property& p : report_tables::properties()) {
    TableFile report{csv_name(p.report), {temperature}};
    for (int i = 1; i <= 6; ++i)
      report.columns.push_back({species_name(i) + unit(p.molar_unit), &p, i, true});
    files.push_back(std::move(report));
  }
  return files;
}

std::string species_text() {
  const std::string names[] = {"species", "M (kg/kmol)", "R (J/(kg.K))", "hform (J/kg)"};
  std::string text = header(names);
  char number[kNumberChars];
  const auto cell = [&](double v) { text.append(number, put_number(number, v)); };
  for (int i = 1; i <= 7; ++i) {
    text += species_name(i);
    text += ',';
    // The liquid has neither a molecular mass nor a gas constant in the summary.
    if (i <= 6) {
      cell(massa(i));
      text += ',';
      cell(report_tables::gas_constant(i));
    } else {
      text += ',';
    }
    text += ',';
    cell(hform(i));
    text += "\r\n";
  }
  return text;
}

void write_files() {
  const std::string species = species_text();
  const std::vector<TableFile> files = table_files();
  std::size_t room = 0;
  for (const TableFile& file : files) room = std::max(room, row_room(file));
  // Two blocks in hand for each worker, so that the workers render ahead while a block is
  // written out.
  const int slots = std::max(8, 2 * sys::worker_threads());
  std::unique_ptr<Slot[]> held;
  try {
    held = std::make_unique<Slot[]>(static_cast<std::size_t>(slots));
    for (int n = 0; n < slots; ++n)
      held[static_cast<std::size_t>(n)].rows = std::make_unique_for_overwrite<char[]>(
          static_cast<std::size_t>(kBlockPoints) * room);
  } catch (const std::bad_alloc&) {
    throw codes::error_saying(codes::kNoMemory, "not enough memory for the rows of the CSV files");
  }
  OutputFile out{std::string(kSpeciesFile)};
  out.put(species);
  out.commit();
  for (const TableFile& file : files) write_table(file, held.get(), slots);
}

}  // namespace csv
