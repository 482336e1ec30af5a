// Whole runs that the file system, the memory or the input make fail. Each runs the program in a
// fresh working directory and checks the status, the code of the failure report, which reports
// were written (none after a failure in reading or computing; those before the failing report
// otherwise), that no later step ran, and that the input files are byte for byte as they were.
// The tests run as root in CI, where permission bits make nothing fail: the faults here are
// directories, /dev/full, resource limits and the inputs themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

using run_support::Limits;
using run_support::RunDir;
using run_support::RunResult;

std::string example(const char* name) {
  return run_support::read_file(fs::path(ZELCOR_SOURCE_DIR) / "examples" / name);
}

std::string dados(std::int64_t npontos, const char* tinicio, const char* tfinal) {
  return std::to_string(npontos) + "\r\n" + tinicio + "\r\n" + tfinal + "\r\n";
}

// The records of a report, or -1 when one of them does not end with CR LF.
long records(const std::string& text) {
  long n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    if (i == 0 || text[i - 1] != '\r') return -1;
    ++n;
  }
  if (!text.empty() && text.back() != '\n') return -1;
  return n;
}

// The example inputs, some replaced, in a fresh working directory.
struct Inputs {
  std::map<std::string, std::string> text = {{"dados.dat", example("dados.dat")},
                                             {"zelcor1.dat", example("zelcor1.dat")},
                                             {"zelcor2.dat", example("zelcor2.dat")}};
  std::string directory;  // the input that is a directory instead, if any

  void put(const RunDir& dir) const {
    for (const auto& [name, t] : text) {
      if (name == directory) {
        fs::create_directory(dir.path(name));
      } else {
        dir.write(name, t);
      }
    }
  }
  void expect_unchanged(const RunDir& dir) const {
    for (const auto& [name, t] : text) {
      SCOPED_TRACE(name);
      if (name == directory) {
        EXPECT_TRUE(fs::is_directory(dir.path(name)));
      } else {
        EXPECT_EQ(dir.read(name), t);
      }
    }
  }
};

// Whether `text` begins with `pattern`, where '#' stands for any digit and '|' separates
// alternatives: "F####: WRITE() - |F####: CLOSE() - ".
bool begins_with(const std::string& text, std::string_view pattern) {
  for (;;) {
    const std::size_t bar = pattern.find('|');
    const std::string_view one = pattern.substr(0, bar);
    bool match = text.size() >= one.size();
    for (std::size_t i = 0; match && i < one.size(); ++i)
      match = one[i] == '#' ? text[i] >= '0' && text[i] <= '9' : text[i] == one[i];
    if (match) return true;
    if (bar == std::string_view::npos) return false;
    pattern.remove_prefix(bar + 1);
  }
}

// Status 1 by a normal end, the failure frame with a text that begins as `head` and names each
// of `words`, and no step of the run after the failure: the editor ran on the run parameters only.
void expect_failure(const RunDir& dir, const RunResult& r, std::string_view head,
                    std::initializer_list<const char*> words = {}) {
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.exit_code, 1) << r.err;
  // A sanitized build warns of each allocation that it refuses before the program reports it.
  std::string err = r.err;
  for (std::size_t at;
       (at = err.find("WARNING: AddressSanitizer failed to allocate")) != std::string::npos;) {
    const std::size_t start = err.rfind('\n', at);
    const std::size_t begin = start == std::string::npos ? 0 : start + 1;
    err.erase(begin, err.find('\n', at) + 1 - begin);
  }
  const std::string title = "run-time error \n";
  EXPECT_EQ(err.substr(0, title.size()), title) << r.err;
  const std::string text = err.substr(std::min(title.size(), err.size()));
  EXPECT_TRUE(begins_with(text, head)) << "report: " << r.err;
  for (const char* w : words) EXPECT_NE(text.find(w), std::string::npos) << w << " in " << r.err;
  EXPECT_EQ(dir.commands(), std::vector<std::string>{"notepad dados.dat"});
}

std::string with_record(std::string text, const std::string& record, const std::string& by) {
  const std::size_t at = text.find(record);
  EXPECT_NE(at, std::string::npos) << "the example has no record " << record;
  if (at != std::string::npos) text.replace(at, record.size(), by);
  return text;
}

// Reading and computing fail before the first report: none is written.
TEST(Fault, ReadingOrComputingWritesNoReport) {
  // H2O's viscosity set 2 (the example grid starts at 300 K, below 1000 K) with D = 800:
  // ln(mi) is about 800 and the exponential overflows.
  const std::string overflow = with_record(
      example("zelcor2.dat"), "0.50019557E+00 -0.69712796E+03 0.88163892E+05 0.30836508E+01",
      "0.50019557E+00 -0.69712796E+03 0.88163892E+05 0.8E+03");
  struct Case {
    const char* what;
    const char* directory;  // an input that is a directory instead of a file
    std::string dados;      // the run parameters, or empty for the example's
    std::string zelcor2;    // the second coefficient file, or empty for the example's
    const char* head;       // the start of the report's text
    const char* function;   // the function and the kind of error a math report names
    const char* kind;
  };
  const Case cases[] = {
      {"dados.dat is a directory", "dados.dat", "", "", "F6500: READ() - ", "", ""},
      {"zelcor1.dat is a directory", "zelcor1.dat", "", "", "F6500: READ() - ", "", ""},
      {"zelcor2.dat is a directory", "zelcor2.dat", "", "", "F6500: READ() - ", "", ""},
      // From 200 K down by 200 K: the second point is exactly 0 K, where ln has its singularity.
      {"grid through 0 K", "", dados(3, "200.0", "-200.0"), "", "M6202: MATH\n- ", "log", "SING"},
      {"grid below 0 K", "", dados(3, "-10.0", "300.0"), "", "M6201: MATH\n- ", "log", "DOMAIN"},
      {"exponential overflow", "", "", overflow, "M6203: MATH\n- ", "exp", "OVERFLOW"},
      // 7 x 2147483647 doubles for the first table alone.
      {"tables too large", "", dados(2147483647, "300.0", "3000.0"), "", "F6772\n- ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDir dir;
    Inputs in;
    in.directory = c.directory;
    if (!c.dados.empty()) in.text["dados.dat"] = c.dados;
    if (!c.zelcor2.empty()) in.text["zelcor2.dat"] = c.zelcor2;
    in.put(dir);
    const RunResult r = dir.run();
    expect_failure(dir, r, c.head, {c.function, c.kind});
    EXPECT_EQ(dir.reports(), "");
    in.expect_unchanged(dir);
  }
}

// A run of `in` in `dir` under a memory limit of `limit` bytes, standard error closed or not.
RunResult run_in_memory(const RunDir& dir, const Inputs& in, std::uint64_t limit,
                        bool closed = false) {
  in.put(dir);
  Limits limits;
  limits.address_space = limit;
  limits.no_standard_error = closed;
  return dir.run(limits);
}

// A memory limit that tables of a moderate size do not fit: the storage failure, not a crash.
TEST(Fault, MemoryLimitGivesStorageFailure) {
  RunDir dir;
  Inputs in;
  // 3000000 points: 168 MB for each table of seven species, 1.2 GB in all; 128 MB allowed.
  in.text["dados.dat"] = dados(3000000, "300.0", "3000.0");
  const RunResult r = run_in_memory(dir, in, 128u << 20);
  expect_failure(dir, r, "F6772\n- ");
  EXPECT_EQ(dir.reports(), "");
  in.expect_unchanged(dir);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's allocator stands in for RLIMIT_AS
#else
constexpr bool kSanitized = false;
#endif

// Every file of the working directory that holds `text`.
std::vector<std::string> files_with(const RunDir& dir, std::string_view text) {
  std::vector<std::string> found;
  for (const std::string& name : dir.files())
    if (dir.read(name).find(text) != std::string::npos) found.push_back(name);
  return found;
}

// Memory limits from where the tables do not fit up to where the run completes, in small steps:
// at every one the run ends with its reports or with the storage failure, never killed or
// aborted, and some end for want of memory past the tables (the report lines' buffers, on the
// workers or not). With standard error closed nothing of the failure report (nor any other text
// of the program) lands in a report.
TEST(Fault, EveryMemoryLimitGivesReportsOrStorageFailure) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer limits single allocations only";
  Inputs in;
  in.text["dados.dat"] = dados(20000, "300.0", "3000.0");  // 7.5 MB of tables, several blocks
  // What a run under `limit` ends with: "tables" (or the program not loaded at all), "other"
  // (another F6772) or "reports".
  const auto outcome = [&](std::uint64_t limit, bool closed) {
    RunDir dir;
    const RunResult r = run_in_memory(dir, in, limit, closed);
    // Just above the loader's limit, the C++ runtime may have mapped the program but found no
    // room for the memory it keeps for exceptions: main's first allocation cannot even throw.
    // Not yet the program's to handle either; where that window lies moves with its size.
    if (r.signal == SIGABRT && r.err == "terminate called without an active exception\n" &&
        limit <= (8u << 20))
      return std::string("tables");
    EXPECT_EQ(r.signal, 0) << limit;
    in.expect_unchanged(dir);
    EXPECT_EQ(files_with(dir, "run-time error"), std::vector<std::string>{});
    EXPECT_EQ(files_with(dir, "F6772"), std::vector<std::string>{});
    EXPECT_EQ(files_with(dir, "terminate"), std::vector<std::string>{});
    if (r.exit_code == 0) return std::string("reports");
    // So low a limit that the loader cannot map the program, or then has no room for its thread
    // data: not yet the program's to handle.
    if (r.exit_code == 127 && (r.err.find("error while loading") != std::string::npos ||
                               r.err.find("cannot allocate TLS data") != std::string::npos))
      return std::string("tables");
    EXPECT_EQ(r.exit_code, 1) << limit << ": " << r.err;
    if (closed) return std::string(r.err.empty() ? "closed" : "text on a closed stream");
    EXPECT_EQ(r.err.substr(0, 24), "run-time error \nF6772\n- ") << limit << ": " << r.err;
    return std::string(r.err.find("property tables") != std::string::npos ? "tables" : "other");
  };
  // Up in steps of 4 MB until the tables fit, then from the last step below in steps of 256 KB,
  // which the saida1.dat buffer alone (1 MB) exceeds: the first limit that the tables fit is
  // one that the lines do not.
  std::uint64_t limit = 8u << 20;
  while (limit < (256u << 20) && outcome(limit, false) == "tables") limit += 4u << 20;
  limit -= 4u << 20;
  int others = 0;
  for (std::string seen; limit < (256u << 20) && seen != "reports"; limit += 256u << 10) {
    seen = outcome(limit, false);
    if (seen != "other") continue;
    ++others;
    EXPECT_EQ(outcome(limit, true), "closed") << limit;
  }
  EXPECT_GT(others, 0);
}

// Each new thread asks for a stack of RLIMIT_STACK. Workers that cannot have theirs are fewer
// workers, and the reports are those of a run with all of them; a run thread that cannot have
// its own is the storage failure, before any step of the run.
TEST(Fault, ThreadsThatCannotBeStarted) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer limits single allocations only";
  Inputs in;
  in.text["dados.dat"] = dados(9000, "300.0", "3000.0");  // three blocks of points
  RunDir normal;
  in.put(normal);
  ASSERT_EQ(normal.run().exit_code, 0);

  RunDir fewer;
  in.put(fewer);
  Limits one_thread;
  one_thread.address_space = std::uint64_t{1536} << 20;
  one_thread.stack = std::uint64_t{1} << 30;  // the run thread's stack fits, a worker's not
  const RunResult r = fewer.run(one_thread);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (int n = 1; n <= 8; ++n) {
    const std::string name = "saida" + std::to_string(n) + ".dat";
    SCOPED_TRACE(name);
    EXPECT_TRUE(fewer.read(name) == normal.read(name));
  }
  in.expect_unchanged(fewer);

  RunDir none;
  in.put(none);
  Limits no_thread = one_thread;
  no_thread.stack = std::uint64_t{2} << 30;  // not even the run thread's
  const RunResult f = none.run(no_thread);
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err.substr(0, f.err.find('\n', 22)),
            "run-time error \nF6772\n- no thread could be started for the run: Resource "
            "temporarily unavailable");
  EXPECT_EQ(none.commands(), std::vector<std::string>{});  // the run never began
  EXPECT_EQ(none.reports(), "");
  in.expect_unchanged(none);
}

// A fault at the first molar value of a pass cuts that report to empty, as a fault at a later
// point cuts it to the lines before it; saida1.dat keeps the section line of the point, and the
// later reports are left as they were.
TEST(Fault, FaultAtTheFirstMolarValueLeavesItsReportEmpty) {
  RunDir dir;
  Inputs in;
  // H2O's enthalpy constant below 1000 K and its formation enthalpy: h and hform about +9e306
  // and -9e306 J/kg, finite, and their difference times the molecular mass overflows in
  // saida2.dat's first value.
  in.text["zelcor1.dat"] =
      with_record(with_record(example("zelcor1.dat"), "-3.029372670E+04", "2.0E+304"),
                  "-29084.81675019878", "-2.0E+304");
  in.put(dir);
  for (int n = 2; n <= 8; ++n) dir.write("saida" + std::to_string(n) + ".dat", "old\r\n");
  const RunResult r = dir.run();
  expect_failure(dir, r,
                 "M6104: MATH\n- floating-point error: overflow at point 1, T = 300 K, enthalpy "
                 "of H2O\n");
  EXPECT_EQ(dir.read("saida2.dat"), "");
  for (int n = 3; n <= 8; ++n) EXPECT_EQ(dir.read("saida" + std::to_string(n) + ".dat"), "old\r\n");
  const std::string saida1 = dir.read("saida1.dat");
  EXPECT_NE(saida1.find("ENTALPIA (J/kg)"), std::string::npos);
  // The section line of point 1 (eight fields and CR LF) is its last record.
  ASSERT_GE(saida1.size(), 106u);
  EXPECT_EQ(saida1.substr(saida1.size() - 108, 2), "\r\n");
  EXPECT_EQ(saida1.substr(saida1.size() - 106, 18), "  3.00000E+02  9.2");
  in.expect_unchanged(dir);
}

// A report that the file system refuses ends the run at that report: the reports before it are
// complete, no later one is written, and the refused name is left as it was.
TEST(Fault, RefusedReportEndsTheRunThere) {
  struct Case {
    const char* what;
    const char* report;  // the report that cannot be written
    bool device;         // a symbolic link to /dev/full, else a directory
    std::int64_t npontos;
    std::uint64_t file_limit;  // RLIMIT_FSIZE, 0 for none
    const char* head;
    const char* written;   // the reports that exist afterwards
    const char* complete;  // those of them that hold all their records
  };
  const Case cases[] = {
      {"saida3.dat is a directory", "saida3.dat", false, 20, 0, "F####: OPEN() - ", "12", "2"},
      {"saida5.dat links to /dev/full", "saida5.dat", true, 20, 0,
       "F####: WRITE() - |F####: CLOSE() - ", "1234", "234"},
      // 12000 points: each table report has over a megabyte of records, so a write fails
      // before the close.
      {"saida5.dat links to /dev/full, many records", "saida5.dat", true, 12000, 0,
       "F####: WRITE() - ", "1234", "234"},
      // 100000 bytes per file: saida1.dat has some 3000 bytes before its first table section,
      // and saida2.dat, 186000 in all, cannot be complete. Whichever of the two the buffers send
      // past the limit first, the run ends in the first table pass. The limit makes write() fail
      // with EFBIG; it does not kill the program.
      {"file-size limit", "saida1.dat or saida2.dat", false, 2000, 100000,
       "F####: WRITE() - |F####: CLOSE() - ", "12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDir dir;
    Inputs in;
    in.text["dados.dat"] = dados(c.npontos, "300.0", "3000.0");
    in.put(dir);
    if (c.file_limit == 0) {
      if (c.device) {
        fs::create_symlink("/dev/full", dir.path(c.report));
      } else {
        fs::create_directory(dir.path(c.report));
      }
    }
    Limits limits;
    limits.file_size = c.file_limit;
    const RunResult r = dir.run(limits);
    expect_failure(dir, r, c.head);
    in.expect_unchanged(dir);
    EXPECT_EQ(dir.reports(), c.written);
    if (c.file_limit == 0) {
      EXPECT_EQ(c.device ? fs::read_symlink(dir.path(c.report)) : fs::path(),
                c.device ? fs::path("/dev/full") : fs::path());
      EXPECT_EQ(fs::is_directory(dir.path(c.report)), !c.device);
    }
    for (const char* n = c.complete; *n != '\0'; ++n) {
      const std::string name = std::string("saida") + *n + ".dat";
      EXPECT_EQ(records(dir.read(name)), c.npontos) << name;
    }
  }
}

// No text of an input file reaches a command line, and a program planted in the working
// directory under the name of the editor, the plotter or the interpreter is never run.
TEST(Fault, InputTextNeverReachesACommand) {
  RunDir dir;
  Inputs in;
  // Valid run parameters: everything after the value of a record is passed over.
  in.text["dados.dat"] =
      "3 ; touch injected1 $(touch injected2)\r\n300.0 `touch injected3` | touch injected4\r\n"
      "3000.0 && touch injected5\r\n";
  in.put(dir);
  for (const char* program : {"notepad", "wgnuplot", "sh", "cmd.exe"}) {
    dir.write(program, "#!/bin/sh\n: > planted\n");
    fs::permissions(dir.path(program), fs::perms::owner_all);
  }
  // The stand-ins' directory (beside the working directory) and the system's: no ".".
  const RunResult r = dir.run({}, (dir.path().parent_path() / "bin").string() + ":/usr/bin:/bin");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dir.commands(),
            (std::vector<std::string>{
                "notepad dados.dat", "notepad saida1.dat", "wgnuplot saida2.gnu",
                "wgnuplot saida3.gnu", "wgnuplot saida4.gnu", "wgnuplot saida5.gnu",
                "wgnuplot saida6.gnu", "wgnuplot saida7.gnu", "wgnuplot saida8.gnu"}));
  for (const std::string& name : dir.files())
    EXPECT_EQ(name.find("injected") == std::string::npos && name != "planted", true) << name;
  in.expect_unchanged(dir);
}

}  // namespace
