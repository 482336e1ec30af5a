// Whole runs of the program: the command lines, their order and waits, and how a run ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_support.h"

namespace {

using run_support::RunDir;
using run_support::RunResult;
using run_support::stream_lines;

const std::vector<std::string> kCommands = {
    "notepad dados.dat",   "notepad saida1.dat",  "wgnuplot saida2.gnu",
    "wgnuplot saida3.gnu", "wgnuplot saida4.gnu", "wgnuplot saida5.gnu",
    "wgnuplot saida6.gnu", "wgnuplot saida7.gnu", "wgnuplot saida8.gnu"};

// Coefficient files that read and compute without a fault or a warning: every species with its
// standard mass and a constant specific heat of 3.5 ru/massa in both ranges, its formation
// enthalpy the fit's own (3.5 * 298.15 - 1000 K), every gas with one smooth transport fit for
// both ranges.
std::string zelcor1() {
  constexpr const char* kMass[] = {"18.01528", "31.9988",  "2.01588", "1.00794",
                                   "15.9994",  "17.00734", "18.01528"};
  std::string text;
  for (int i = 1; i <= 7; ++i) {
    const std::string name = "species " + std::to_string(i);
    text += name + "\nmolecular mass\n" + kMass[i - 1] + "\n";
    for (int f = 1; f <= 2; ++f)
      text += "set " + std::to_string(f) + "\n3.5\n0.0\n0.0\n0.0\n0.0\n-1000.0\n1.0\n";
    text += "formation enthalpy / ru\n43.525\nend of " + name + "\n";
  }
  return text;
}

std::string zelcor2() {
  std::string text;
  for (int i = 1; i <= 6; ++i) {
    text += "gas " + std::to_string(i) + "\nviscosity, conductivity\n";
    text += "0.5 -100.0 1000.0 2.0\n0.5 -100.0 1000.0 2.0\n";
    text += "0.7 -80.0 800.0 1.0\n0.7 -80.0 800.0 1.0\nend\n";
  }
  return text;
}

void write_inputs(const RunDir& dir, const std::string& dados) {
  dir.write("dados.dat", dados);
  dir.write("zelcor1.dat", zelcor1());
  dir.write("zelcor2.dat", zelcor2());
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::size_t records(const std::string& report) {
  return count(report, "\r\n");
}

TEST(Zelcor, RunsTheNineCommandLinesInOrderEachAfterTheLastHasEnded) {
  RunDir dir;
  // Each call lasts a while, so that a command started before the last had ended would show.
  dir.set_stand_in("notepad", {.pause = "0.05"});
  dir.set_stand_in("wgnuplot", {.pause = "0.05"});
  write_inputs(dir, "3\n300.0\n1000.0\n");
  const RunResult r = dir.run();
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.commands(), kCommands);
  const std::vector<run_support::Call> calls = dir.calls();
  for (std::size_t i = 1; i < calls.size(); ++i) {
    SCOPED_TRACE(calls[i].command);
    EXPECT_GE(calls[i].start_ns, calls[i - 1].end_ns) << "started before the last one ended";
  }
}

TEST(Zelcor, WithoutEditorOrPlotterTheRunGoesOnAndEndsWithStatus0) {
  RunDir dir;
  write_inputs(dir, "3\n300.0\n1000.0\n");
  const RunResult r = dir.run({}, dir.empty_bin().string());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(dir.calls().empty());
  // The shell reports each of the nine programs missing, and the run goes on after each.
#ifdef _WIN32
  EXPECT_EQ(count(r.err, "notepad: not found on PATH"), 2u) << r.err;
  EXPECT_EQ(count(r.err, "wgnuplot: not found on PATH"), 7u) << r.err;
#else
  EXPECT_EQ(count(r.err, "notepad: not found"), 2u) << r.err;
  EXPECT_EQ(count(r.err, "wgnuplot: not found"), 7u) << r.err;
#endif
  EXPECT_EQ(r.err.find("run-time error"), std::string::npos) << r.err;
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(dir.exists("saida" + std::to_string(n) + ".dat")) << n;
}

TEST(Zelcor, TheRunUsesTheCountTheEditorSavedAndShowsTheFinishedReport) {
  // The editor saves five points in place of three. The data summary holds 84 lines and 7 per
  // point, so its length tells which count the run read; and the editor shown the summary
  // sees it complete, as the run leaves it.
  RunDir dir;
  write_inputs(dir, "3\n300.0\n1000.0\n");
#ifdef _WIN32
  dir.set_stand_in("notepad", {"if \"%1\"==\"dados.dat\" (\r\n"
                               "  >dados.dat echo 5\r\n"
                               "  >>dados.dat echo 300.0\r\n"
                               "  >>dados.dat echo 700.0\r\n"
                               ")\r\n"
                               "if \"%1\"==\"saida1.dat\" copy /y saida1.dat shown.dat >nul"});
#else
  dir.set_stand_in("notepad", {"case \"$1\" in\n"
                               "dados.dat) printf '5\\n300.0\\n700.0\\n' > dados.dat ;;\n"
                               "saida1.dat) cp saida1.dat shown.dat ;;\n"
                               "esac"});
#endif
  const RunResult r = dir.run();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dir.commands(), kCommands);
  EXPECT_EQ(records(dir.read("saida1.dat")), 84u + 7u * 5u);
  EXPECT_EQ(records(dir.read("saida2.dat")), 5u);
  EXPECT_EQ(dir.read("shown.dat"), dir.read("saida1.dat"));
}

TEST(Zelcor, ACountOfZeroOrLessGoesThroughEveryStep) {
  for (const char* count_text : {"0", "-4"}) {
    SCOPED_TRACE(count_text);
    RunDir dir;
    write_inputs(dir, std::string(count_text) + "\n300.0\n1000.0\n");
    const RunResult r = dir.run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(stream_lines(r.err),
              "dados.dat:1:1: warning: a point count of 0 or less: no table rows are computed; "
              "saida2.dat to saida8.dat hold no table, and the plots have nothing to draw\n");
    EXPECT_EQ(records(dir.read("saida1.dat")), 84u);  // headings, no table rows
    EXPECT_EQ(dir.commands(), kCommands);
  }
}

// The stand-ins say a line once per run by the name that each run gives its command lines: the
// same for all of them, another for the next run.
TEST(Zelcor, TheCommandLinesOfARunShareItsNameAndTheNextRunHasAnother) {
#ifdef _WIN32
  GTEST_SKIP()
      << "the Windows program starts the real Notepad and wgnuplot, which have no stand-ins";
#endif
  RunDir dir;
  write_inputs(dir, "3\n300.0\n1000.0\n");
  dir.set_stand_in("wgnuplot", {"echo \"$ZELCOR_RUN\" >> runs.txt"});
  ASSERT_EQ(dir.run().exit_code, 0);
  ASSERT_EQ(dir.run().exit_code, 0);
  std::vector<std::string> runs;
  const std::string text = dir.read("runs.txt");
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    runs.push_back(text.substr(at, end - at));
  ASSERT_EQ(runs.size(), 14u) << text;
  EXPECT_NE(runs[0], "");
  EXPECT_NE(runs[0], runs[7]);
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], runs[i < 7 ? 0 : 7]) << i;
}

// The batch run against the full run on the same inputs: the same eight reports, byte for byte,
// the same standard error and status, and not one command line.
TEST(Zelcor, TheBatchRunWritesWhatTheFullRunWritesAndRunsNoCommand) {
  struct Case {
    const char* what;
    const char* dados;
    int status;
  };
  const Case cases[] = {{"complete", "4\n300.0\n1200.0\n", 0},
                        {"no points", "0\n300.0\n1200.0\n", 0},
                        {"a decimal comma", "4\n300,5\n1200.0\n", 0},
                        {"a failure", "4\n300.0\nmil\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDir full, batch;
    write_inputs(full, c.dados);
    write_inputs(batch, c.dados);
    const RunResult f = full.run();
    const RunResult b = batch.run_args({"--batch"});
    EXPECT_EQ(b.signal, 0);
    EXPECT_EQ(b.exit_code, c.status) << b.err;
    EXPECT_EQ(f.exit_code, c.status) << f.err;
    EXPECT_EQ(b.out, "");
    EXPECT_EQ(b.err, f.err);
    EXPECT_EQ(batch.commands(), std::vector<std::string>{});
    EXPECT_EQ(batch.files(), full.files());
    for (const std::string& name : full.files())
      EXPECT_EQ(batch.read(name), full.read(name)) << name;
  }
}

TEST(Zelcor, AMissingInputFileEndsTheRunBeforeAnyReportOrCommand) {
  for (const char* missing : {"dados.dat", "zelcor1.dat", "zelcor2.dat"}) {
    SCOPED_TRACE(missing);
    RunDir dir;
    write_inputs(dir, "3\n300.0\n1000.0\n");
    std::filesystem::remove(dir.path(missing));
    const RunResult r = dir.run();
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.rfind("run-time error \nF6501: READ() - ", 0), 0u) << r.err;
    EXPECT_EQ(count(r.err, "run-time error"), 1u) << r.err;
    EXPECT_EQ(dir.commands(), std::vector<std::string>{"notepad dados.dat"});
    // The open created the missing file empty, and it stays behind; no report was written.
    EXPECT_EQ(dir.read(missing), "");
    const std::vector<std::string> files = dir.files();
    EXPECT_TRUE(std::none_of(files.begin(), files.end(),
                             [](const std::string& f) { return f.starts_with("saida"); }));
  }
}

TEST(Zelcor, TablesThatCannotBeHadEndTheRunWithF6772) {
  RunDir dir;
  write_inputs(dir, "2147483647\n300.0\n1000.0\n");
  const RunResult r = dir.run({.address_space = std::uint64_t{4} << 30});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 1);
  // Searched, not compared from the start: a sanitizer's allocator warns on standard error first.
  EXPECT_NE(r.err.find("run-time error \nF6772\n- "), std::string::npos) << r.err;
  EXPECT_EQ(dir.commands(), std::vector<std::string>{"notepad dados.dat"});
}

}  // namespace
