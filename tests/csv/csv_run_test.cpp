// Whole runs with --csv: the CSV files beside the reports in every form of the run, the reports
// and the commands as without it, and what a failure leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_support.h"

namespace {

using run_support::data_file;
using run_support::Limits;
using run_support::RunDir;
using run_support::RunResult;

const std::vector<std::string> kCommands = {
    "notepad dados.dat",   "notepad saida1.dat",  "wgnuplot saida2.gnu",
    "wgnuplot saida3.gnu", "wgnuplot saida4.gnu", "wgnuplot saida5.gnu",
    "wgnuplot saida6.gnu", "wgnuplot saida7.gnu", "wgnuplot saida8.gnu"};

const std::vector<std::string> kCsvFiles = {"saida1-especies.csv", "saida1.csv", "saida2.csv",
                                            "saida3.csv",          "saida4.csv", "saida5.csv",
                                            "saida6.csv",          "saida7.csv", "saida8.csv"};

void put_inputs(const RunDir& dir, const std::string& dados) {
  dir.write("dados.dat", dados);
  dir.copy_in(data_file("reports/zelcor1.dat"));
  dir.copy_in(data_file("reports/zelcor2.dat"));
}

std::vector<std::string> without_csv(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& n) { return n.ends_with(".csv"); });
  return names;
}

// --csv alone, and with --batch on either side: the reports and standard error of the run
// without it, its commands, and the same CSV files from every form.
TEST(CsvRun, EveryFormOfTheRunWritesTheSameFilesBesideTheSameReports) {
  RunDir plain;
  put_inputs(plain, "5\n300.0\n1400.0\n");
  plain.write("saida2.csv", "an old table\r\n");
  const RunResult p = plain.run();
  ASSERT_EQ(p.exit_code, 0) << p.err;
  EXPECT_EQ(plain.read("saida2.csv"), "an old table\r\n");  // a run without --csv leaves it

  std::vector<std::string> first_csv;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--csv"}, {"--batch", "--csv"}, {"--csv", "--batch"}}) {
    SCOPED_TRACE(args.size() == 1 ? args[0] : args[0] + " " + args[1]);
    RunDir dir;
    put_inputs(dir, "5\n300.0\n1400.0\n");
    const RunResult r = dir.run_args(args);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, p.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.commands(), args.size() == 1 ? kCommands : std::vector<std::string>{});
    EXPECT_EQ(without_csv(dir.files()), without_csv(plain.files()));
    for (const std::string& name : without_csv(plain.files()))
      EXPECT_EQ(dir.read(name), plain.read(name)) << name;
    std::vector<std::string> csv;
    for (const std::string& name : kCsvFiles) {
      ASSERT_TRUE(dir.exists(name)) << name;
      csv.push_back(dir.read(name));
    }
    EXPECT_EQ(std::count(csv[3].begin(), csv[3].end(), '\n'), 6) << csv[3];  // header + 5 rows
    if (first_csv.empty()) first_csv = csv;
    EXPECT_TRUE(csv == first_csv);
  }
}

// A run that fails before its reports are complete writes no CSV file, and the old ones stay.
TEST(CsvRun, AFailedRunWritesNoCsvFile) {
  RunDir dir;
  put_inputs(dir, "4\n300.0\nmil\n");
  dir.write("saida2.csv", "an old table\r\n");
  const RunResult r = dir.run_args({"--csv"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.err.rfind("run-time error \nF6103: READ() - ", 0), 0u) << r.err;
  EXPECT_EQ(dir.read("saida2.csv"), "an old table\r\n");
  EXPECT_EQ(dir.commands(), std::vector<std::string>{"notepad dados.dat"});
  for (const std::string& name : dir.files()) EXPECT_FALSE(name.starts_with(".")) << name;
}

#ifndef _WIN32
// A disk that takes no more while a CSV file is written: its name and the system's reason, no
// command after it, no temporary file left, and every CSV file as it was before the run.
TEST(CsvRun, ADiskFaultNamesTheFileAndLeavesNoPartOfIt) {
  RunDir dir;
  // 2000 points: every report stays under 1.6 MB, saida1.csv does not.
  put_inputs(dir, "2000\n300.0\n3000.0\n");
  dir.write("saida1.csv", "an old table\r\n");
  dir.write("saida2.csv", "an old table\r\n");
  Limits limits;
  limits.seconds = 60;
  limits.file_size = 1600000;
  limits.default_sigxfsz = true;
  const RunResult r = dir.run_args({"--csv"}, limits);
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.err, "run-time error \nF6402: WRITE() - saida1.csv: " +
                       std::string(std::strerror(EFBIG)) + "\n");
  EXPECT_EQ(dir.commands(), std::vector<std::string>{"notepad dados.dat"});
  EXPECT_FALSE(dir.exists(".saida1.csv.new0"));
  EXPECT_EQ(dir.read("saida1.csv"), "an old table\r\n");
  EXPECT_EQ(dir.read("saida2.csv"), "an old table\r\n");
  EXPECT_FALSE(dir.exists("saida1-especies.csv"));
  EXPECT_EQ(dir.reports(), "12345678");
}
#endif

}  // namespace
