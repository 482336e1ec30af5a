#include "rocket/foguete_run.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coef.h"
#include "csv/csv.h"
#include "io/record_writer.h"
#include "nasa/fields.h"
#include "rocket/foguete.h"
#include "rocket/nozzle.h"
#include "rocket/report.h"
#include "run_error.h"
#include "sys/blocks.h"

namespace rocket {

namespace {

std::vector<Performance> all_flows(const Case& c, double ratio) {
  std::vector<Performance> out;
  for (Flow f : flows(c))
    out.push_back(performance(c.propellants, of_ratio(c, ratio), c.pc, f, c.exits));
  return out;
}

// The inputs of --rocket: no report of it may be one of them under another name.
constexpr std::string_view kInputs[] = {"zelcor1.dat", "zelcor2.dat", kCaseFile};

}  // namespace

double sweep_ratio(double first, double last, int count, int n) {
  const double step = count <= 1 ? 0.0 : (last - first) / static_cast<double>(count - 1);
  return static_cast<double>(n - 1) * step + first;
}

std::vector<io::Warning> foguete() {
  coef();
  const Case c = read_case();
  const std::vector<Performance> perf = all_flows(c, c.ratio);

  // Each mixture ratio alone, on the worker threads: a line does not depend on its neighbours,
  // and a failure is that of the first ratio in order, as on one thread.
  std::vector<SweepLine> lines(static_cast<std::size_t>(c.sweep));
  constexpr std::int64_t kBlock = 8;
  sys::in_point_blocks(
      c.sweep, kBlock, 2 * sys::worker_threads(),
      [&](std::int64_t n, int) {
        SweepLine& l = lines[static_cast<std::size_t>(n - 1)];
        l.ratio = sweep_ratio(c.sweep_first, c.sweep_last, c.sweep, static_cast<int>(n));
        // A ratio of the sweep that fails is named: the case alone may well succeed.
        try {
          l.flows = all_flows(c, l.ratio);
        } catch (const RunError& e) {
          throw RunError(
              e.kind(), e.code(), e.op(),
              std::string(e.what()) + ", at the sweep's mixture ratio " + nasa::shortest(l.ratio));
        }
      },
      [](std::int64_t, std::int64_t, int) {});

  // Every name is looked at before anything is written. The CSV files, as the run's, are written
  // under temporary names and take their own only once every file is whole, so that a failed
  // run leaves them as they were; the reports are cut and written in place, as the run's are.
  csv::OutputFile case_csv_file(kCaseCsv, kInputs);
  std::optional<csv::OutputFile> sweep_csv_file;
  if (c.sweep > 0) sweep_csv_file.emplace(kSweepCsv, kInputs);
  io::RecordWriter case_report(kCaseReport, kInputs);
  std::optional<io::RecordWriter> sweep_report;
  if (c.sweep > 0) sweep_report.emplace(kSweepReport, kInputs);
  write_case(case_report, c, perf);
  case_report.close();
  case_csv_file.put(case_csv(perf));
  if (c.sweep > 0) {
    write_sweep(*sweep_report, c, lines);
    sweep_report->close();
    sweep_csv_file->put(sweep_csv(c, lines));
  }
  case_csv_file.commit();
  if (c.sweep > 0) sweep_csv_file->commit();
  return c.warnings;
}

}  // namespace rocket
