#include "cli/import_export.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "coef.h"
#include "io/reader.h"
#include "nasa/fields.h"
#include "support/cli_outcome.h"
#include "support/run_support.h"
#include "support/scratch_dir.h"
#include "varia.h"
#include "zelcor.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = ZELCOR_SOURCE_DIR;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string_view r : nasa::records(text)) out.emplace_back(r);
  return out;
}

std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string out;
  for (const std::string& l : lines) out += l + end;
  return out;
}

using test_support::Outcome;
using test_support::run_options;

/// Every double that a run reads from zelcor1.dat and zelcor2.dat of the working directory, as
/// bits: massa, hform (J/kg), acoef, micoef, kcoef.
std::vector<std::uint64_t> read_by_the_run() {
  reset_varia();
  coef();
  std::vector<std::uint64_t> bits;
  const auto put = [&bits](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
  for (int i = 1; i <= 7; ++i) put(massa(i)), put(hform(i));
  for (int f = 1; f <= 2; ++f)
    for (int n = 1; n <= 7; ++n)
      for (int i = 1; i <= 7; ++i) put(acoef(i, n, f));
  for (int f = 1; f <= 2; ++f)
    for (int n = 1; n <= 4; ++n)
      for (int i = 1; i <= 6; ++i) put(micoef(i, n, f)), put(kcoef(i, n, f));
  reset_varia();
  return bits;
}

const std::string kThermo = (kSource / "examples/zelcor.thermo").string();
const std::string kTransport = (kSource / "examples/zelcor.tran").string();

TEST(Import, TheExampleDataGiveTheBundledFilesByteForByte) {
  ScratchDir dir;
  const Outcome thermo = run_options({"--import-thermo", kThermo});
  EXPECT_EQ(thermo.status, 0) << thermo.err;
  EXPECT_EQ(thermo.out + thermo.err, "");
  const Outcome transport = run_options({"--import-transport", kTransport});
  EXPECT_EQ(transport.status, 0) << transport.err;
  EXPECT_EQ(transport.out + transport.err, "");
  EXPECT_EQ(dir.read("zelcor1.dat"), run_support::read_file(kSource / "examples/zelcor1.dat"));
  EXPECT_EQ(dir.read("zelcor2.dat"), run_support::read_file(kSource / "examples/zelcor2.dat"));
}

TEST(Import, ARunOnTheImportedFilesGivesTheExpectedReports) {
  ScratchDir dir;
  ASSERT_EQ(run_options({"--import-thermo", kThermo}).status, 0);
  ASSERT_EQ(run_options({"--import-transport", kTransport}).status, 0);
  const fs::path reports = kSource / "tests/data/reports";
  dir.write("dados.dat", run_support::read_file(reports / "dados.dat"));
  reset_varia();
  work();
  reset_varia();
  for (int n = 1; n <= 8; ++n) {
    const std::string name = "saida" + std::to_string(n) + ".dat";
    SCOPED_TRACE(name);
    EXPECT_EQ(dir.read(name), run_support::read_file(reports / "expected" / name));
  }
}

// 80 columns exactly, lines cut after their last character or running past column 80, LF or
// CR LF: the same file.
TEST(Import, LineEndsAndLineLengths) {
  const std::string bundled1 = run_support::read_file(kSource / "examples/zelcor1.dat");
  const std::string bundled2 = run_support::read_file(kSource / "examples/zelcor2.dat");
  const std::vector<std::string> thermo = lines_of(run_support::read_file(kThermo));
  const std::vector<std::string> transport = lines_of(run_support::read_file(kTransport));

  std::vector<std::string> cut, longer;
  for (std::string l : thermo) {
    longer.push_back(l + "   ! past column 80");
    // Without the record numbers of column 80 and the blanks before them.
    if (l.size() == 80) l = l.substr(0, 79);
    l.erase(l.find_last_not_of(' ') + 1);
    cut.push_back(l);
  }
  EXPECT_EQ(cut[9].size(), 60u);  // record 4 of H2O, four fields
  std::vector<std::string> no_header = thermo;
  no_header.erase(no_header.begin() + 4, no_header.begin() + 6);
  for (const auto& [what, text] : std::vector<std::pair<std::string, std::string>>{
           {"LF", joined(thermo)},
           {"CR LF", joined(thermo, "\r\n")},
           {"no LF at the end", joined(thermo).substr(0, joined(thermo).size() - 1)},
           {"short lines", joined(cut)},
           {"long lines, CR LF", joined(longer, "\r\n")},
           {"no THERMO header", joined(no_header)}}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(cli::zelcor1_from_thermo(text, "zelcor.thermo"), bundled1);
  }
  std::vector<std::string> longer2;
  for (const std::string& l : transport)
    longer2.push_back(l.size() == 80 ? l + "  ! past column 80" : l);
  EXPECT_EQ(cli::zelcor2_from_transport(joined(transport, "\r\n"), "zelcor.tran"), bundled2);
  EXPECT_EQ(cli::zelcor2_from_transport(joined(longer2), "zelcor.tran"), bundled2);
}

// Species among others and in any order, names in any case, a comment inside a species, the
// header's default common temperature, the first of two records of a species, numbers in other
// forms; interaction fits, ranges out of order and ranges above 5000 K in the transport data.
TEST(Import, DataAmongOtherDataGiveTheSameValues) {
  ScratchDir dir;
  ASSERT_EQ(run_options({"--import-thermo", kThermo}).status, 0);
  ASSERT_EQ(run_options({"--import-transport", kTransport}).status, 0);
  const std::vector<std::uint64_t> expected = read_by_the_run();
  fs::remove("zelcor1.dat");
  fs::remove("zelcor2.dat");
  const fs::path data = kSource / "tests/data/nasa";
  const Outcome thermo = run_options({"--import-thermo", (data / "mixed.thermo").string()});
  ASSERT_EQ(thermo.status, 0) << thermo.err;
  const Outcome transport = run_options({"--import-transport", (data / "mixed.tran").string()});
  ASSERT_EQ(transport.status, 0) << transport.err;
  EXPECT_EQ(read_by_the_run(), expected);
  const std::vector<std::string> one = lines_of(dir.read("zelcor1.dat"));
  EXPECT_EQ(one[3],
            "a1..a7 de cp/R, h e s, faixa 1 (1000-6000 K); fonte: mixed.thermo, H2O L 8/89");
  EXPECT_EQ(one[135],
            "a1..a7 de cp/R, h e s, faixa 1 (273.15-600 K); fonte: mixed.thermo, h2o(l) L 8/89");
  const std::vector<std::string> two = lines_of(dir.read("zelcor2.dat"));
  EXPECT_EQ(two[1],
            "A B C D: mi faixa 1 (1073.2-5000 K), mi faixa 2 (373.2-1073.2 K), "
            "k faixa 1 (1073.2-5000 K), k faixa 2 (373.2-1073.2 K)");
  EXPECT_EQ(two[27],
            "fonte: mixed.tran; VANDERSLICE ET AL (1962); sem ajuste abaixo de 1000 K: "
            "faixa 2 = faixa 1");
}

struct Malformed {
  const char* what;
  bool thermo;
  std::function<void(std::vector<std::string>&)> edit;  // on the lines of the example data
  const char* message;
};

const Malformed kMalformed[] = {
    {"a species missing", true, [](auto& l) { l.erase(l.begin() + 26, l.begin() + 30); },
     "bad.dat:31:1: error: no data for OH; the species needed are H2O, O2, H2, H, O, OH and "
     "H2O(L)"},
    {"record 3 of a species missing", true, [](auto& l) { l.erase(l.begin() + 16); },
     "bad.dat:17:80: error: record 3 of H2 expected, found record 4"},
    {"a column shifted", true, [](auto& l) { l[7].insert(0, " "); },
     "bad.dat:8:16: error: coefficient a2 of the upper range of H2O: a number expected in "
     "columns 16-30, found \"0 2.97318329E-0\""},
    {"letters in a coefficient", true, [](auto& l) { l[11].replace(28, 1, "O"); },
     "bad.dat:12:16: error: coefficient a2 of the upper range of O2: a number expected in "
     "columns 16-30, found \" 6.56365523E-O4\""},
    {"a coefficient without its decimal point", true,
     [](auto& l) { l[7].replace(0, 15, "      267703787"); },
     "bad.dat:8:1: error: coefficient a1 of the upper range of H2O: a number with its decimal "
     "point expected in columns 1-15, found \"      267703787\""},
    {"a common temperature of 1500 K", true, [](auto& l) { l[6].replace(65, 8, "1500.000"); },
     "bad.dat:7:66: error: common temperature of H2O is 1500 K: the upper range serves from "
     "1000 K up, so the ranges must meet at 1000 K (or both hold the same fit)"},
    {"a record cut short", true, [](auto& l) { l[33].resize(45); },
     "bad.dat:34:46: error: coefficient a7 of the lower range of H2O(L): a number expected in "
     "columns 46-60, found a blank field"},
    {"the end of the file inside a species", true, [](auto& l) { l.resize(32); },
     "bad.dat:33:1: error: record 3 of H2O(L) expected, found the end of the file"},
    {"a blank line inside a species", true, [](auto& l) { l[8] = ""; },
     "bad.dat:9:1: error: record 3 of H2O expected, found a blank line"},
    // A name that would retitle and clear a terminal reaches it escaped, byte for byte.
    {"control bytes in a species name", true,
     [](auto& l) {
       l[26].replace(0, 12, "\x1b]0;t\x07\x1b[2JOH");
       l.erase(l.begin() + 28);
     },
     "bad.dat:29:80: error: record 3 of \\x1B]0;t\\x07\\x1B[2JOH expected, found record 4"},
    // h(298.15 K) overflows: "inf" would be written, which no reader takes back.
    {"a coefficient so large that the formation enthalpy overflows", true,
     [](auto& l) { l[9].replace(0, 15, "1.00000000E+307"); },
     "bad.dat:7:1: error: formation enthalpy of H2O: h(298.15 K)/R of the range below 1000 K is "
     "inf, not a number a file holds (a1..a7: 4.19864056 -0.0020364341 6.52040211e-06 1e+307 "
     "1.77197817e-12 -30293.7267 -0.849032208)"},
    {"other elements", true, [](auto& l) { l[26].replace(33, 1, "2"); },
     "bad.dat:27:25: error: elements of OH: O 1 H 1 expected, found O 1 H 2"},
    {"an unreadable default temperature", true, [](auto& l) { l[5].replace(19, 1, "O"); },
     "bad.dat:6:11: error: default common temperature of THERMO: a number expected in columns "
     "11-20, found \"  1000.00O\""},
    {"a transport record with three coefficients", false, [](auto& l) { l[5].resize(65); },
     "bad.dat:6:66: error: coefficient D of the viscosity record (V) 1 of H2O: a number "
     "expected in columns 66-80, found a blank field"},
    {"a gas missing", false, [](auto& l) { l.erase(l.begin() + 25, l.begin() + 28); },
     "bad.dat:26:1: error: no data for OH; the species needed are H2O, O2, H2, H, O and OH"},
    {"more records counted than given", false, [](auto& l) { l[4].replace(35, 1, "3"); },
     "bad.dat:8:2: error: viscosity record (V) 3 of H2O expected: V in column 2, found \"C\""},
    {"letters in a transport coefficient", false, [](auto& l) { l[10].replace(24, 1, "O"); },
     "bad.dat:11:21: error: coefficient A of the viscosity record (V) 1 of O2: a number "
     "expected in columns 21-35, found \" 0.6O916180E 00\""},
    {"no range at 1000 K", false, [](auto& l) { l[20].replace(3, 6, "1100.0"); },
     "bad.dat:20:35: error: viscosity of H: no range holds the temperatures just below 1000 K, "
     "and none starts at 1000 K"},
    {"the counts shifted", false, [](auto& l) { l[9].insert(0, " "); },
     "bad.dat:10:35: error: species record expected: the counts of V and C records in columns "
     "35-38 (such as V2C2), found \" V2C\""},
};

TEST(Import, MalformedDataAreRefusedAndNothingIsWritten) {
  for (const Malformed& c : kMalformed) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::vector<std::string> lines =
        lines_of(run_support::read_file(c.thermo ? kThermo : kTransport));
    c.edit(lines);
    dir.write("bad.dat", joined(lines));
    const Outcome o = run_options({c.thermo ? "--import-thermo" : "--import-transport", "bad.dat"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, std::string(c.message) + "\n");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"bad.dat"});
  }
}

TEST(Import, AnExistingFileIsNeverOverwritten) {
  ScratchDir dir;
  dir.write("zelcor1.dat", "my own\r\n");
  dir.write("zelcor2.dat", "");
  const Outcome thermo = run_options({"--import-thermo", kThermo});
  EXPECT_EQ(thermo.status, 2);
  EXPECT_EQ(thermo.err,
            "zelcor: zelcor1.dat exists already and is left as it is; nothing was written\n");
  EXPECT_EQ(dir.read("zelcor1.dat"), "my own\r\n");
  const Outcome transport = run_options({"--import-transport", kTransport});
  EXPECT_EQ(transport.status, 2);
  EXPECT_EQ(transport.err,
            "zelcor: zelcor2.dat exists already and is left as it is; nothing was written\n");
  EXPECT_EQ(dir.read("zelcor2.dat"), "");
#ifndef _WIN32
  // Not even through a link to a file that does not exist yet.
  fs::remove("zelcor1.dat");
  fs::create_symlink("elsewhere.dat", "zelcor1.dat");
  EXPECT_EQ(run_options({"--import-thermo", kThermo}).status, 2);
  EXPECT_FALSE(fs::exists("elsewhere.dat"));
#endif
}

TEST(Import, AMissingDataFile) {
  ScratchDir dir;
  const Outcome o = run_options({"--import-thermo", "none.thermo"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "zelcor: none.thermo: No such file or directory\n");
  EXPECT_FALSE(fs::exists("zelcor1.dat"));
}

// Export, then import: the doubles that a run reads are the same, bit for bit.
void expect_round_trip(ScratchDir& dir, const std::string& warnings1 = "",
                       const std::string& warnings2 = "") {
  const std::vector<std::uint64_t> before = read_by_the_run();
  const Outcome thermo = run_options({"--export-thermo"});
  EXPECT_EQ(thermo.status, 0);
  EXPECT_EQ(thermo.err, warnings1);
  const Outcome transport = run_options({"--export-transport"});
  EXPECT_EQ(transport.status, 0);
  EXPECT_EQ(transport.err, warnings2);
  dir.write("exported.thermo", thermo.out);
  dir.write("exported.tran", transport.out);
  fs::rename("zelcor1.dat", "old1.dat");
  fs::rename("zelcor2.dat", "old2.dat");
  ASSERT_EQ(run_options({"--import-thermo", "exported.thermo"}).status, 0);
  ASSERT_EQ(run_options({"--import-transport", "exported.tran"}).status, 0);
  if (warnings1.empty() && warnings2.empty()) {
    EXPECT_EQ(read_by_the_run(), before);
  }
}

TEST(Export, TheBundledFilesRoundTrip) {
  ScratchDir dir;
  dir.write("zelcor1.dat", run_support::read_file(kSource / "examples/zelcor1.dat"));
  dir.write("zelcor2.dat", run_support::read_file(kSource / "examples/zelcor2.dat"));
  expect_round_trip(dir);
  const std::vector<std::string> thermo = lines_of(dir.read("exported.thermo"));
  EXPECT_EQ(thermo[2], "THERMO");
  EXPECT_EQ(thermo[4],
            "H2O                     H   2O   1          G   200.000  6000.0001000.000      1");
  EXPECT_EQ(thermo[5],
            " 2.67703787E+00 2.97318329E-03-7.73769690E-07 9.44336689E-11-4.26900959E-15    2");
  EXPECT_EQ(thermo[28],
            "H2O(L)                  H   2O   1          L   273.150   600.000 600.000      1");
  const std::vector<std::string> transport = lines_of(dir.read("exported.tran"));
  EXPECT_EQ(transport[2], "H2O                               V2C2  zelcor2.dat");
  EXPECT_EQ(transport[3],
            " V  300.0   1000.0   0.50019557E+00-0.69712796E+03 0.88163892E+05 0.30836508E+01");
  EXPECT_EQ(transport[17], "H                                 V1C1  zelcor2.dat");
  // The report of a run on the re-imported files is the same: the same doubles, above.
}

TEST(Export, ValuesOfOtherFormsRoundTrip) {
  ScratchDir dir;
  std::vector<std::string> one = lines_of(run_support::read_file(kSource / "examples/zelcor1.dat"));
  std::vector<std::string> two = lines_of(run_support::read_file(kSource / "examples/zelcor2.dat"));
  // More digits than E15.8 holds, but not more than 15 columns: fixed point, 0P, no letter.
  one[4] = "2.6770378712";
  one[5] = "-29084.81681234";
  one[6] = "1.23456789012e-5";
  one[7] = "-0.0";
  one[8] = "1.0d-300";
  one[26] = "6.02214076e23";
  two[2] = "0.5898853812 -537.698141 54263.5130001 2.3";
  two[24] = "0.1 0.2 0.3 0.4";  // H: the two viscosity sets differ now
  dir.write("zelcor1.dat", joined(one, "\r\n"));
  dir.write("zelcor2.dat", joined(two, "\r\n"));
  expect_round_trip(dir);
  EXPECT_NE(dir.read("exported.tran").find("H                                 V2C1  zelcor2.dat"),
            std::string::npos);
}

TEST(Export, WhatTheFormsCannotHoldIsSaid) {
  ScratchDir dir;
  std::vector<std::string> one = lines_of(run_support::read_file(kSource / "examples/zelcor1.dat"));
  std::vector<std::string> two = lines_of(run_support::read_file(kSource / "examples/zelcor2.dat"));
  one[2] = "18.0153";
  one[20] = "-29084.8";
  dir.write("zelcor1.dat", joined(one, "\r\n"));
  dir.write("zelcor2.dat", joined(two, "\r\n"));
  expect_round_trip(
      dir,
      "zelcor1.dat:3:1: warning: molecular mass of H2O, 18.0153, has no place in the standard "
      "form; an import gives the mass of the elements, 18.01528\n"
      "zelcor1.dat:21:1: warning: formation enthalpy of H2O, -29084.8 K, has no place in the "
      "standard form; an import gives the fit's own h(298.15 K)/R, -29084.8168 K\n");
}

// A value that no 15-column form reads back to the same double is never written rounded: the
// export writes nothing, and says which values and where. Near the largest double the rounded
// text would read back as no number at all.
TEST(Export, AValueThatNoFormHoldsIsRefused) {
  ScratchDir dir;
  std::vector<std::string> one = lines_of(run_support::read_file(kSource / "examples/zelcor1.dat"));
  std::vector<std::string> two = lines_of(run_support::read_file(kSource / "examples/zelcor2.dat"));
  one[4] = "0.30000000000000004";
  one[5] = "1.7976931348623157e308";
  two[9] = "0.1 0.2 0.3 0.30000000000000004";
  dir.write("zelcor1.dat", joined(one, "\r\n"));
  dir.write("zelcor2.dat", joined(two, "\r\n"));
  const Outcome thermo = run_options({"--export-thermo"});
  EXPECT_EQ(thermo.status, 1);
  EXPECT_EQ(thermo.out, "");
  EXPECT_EQ(thermo.err,
            "zelcor1.dat:5:1: error: a1 of set 1 of H2O, 0.30000000000000004, needs more digits "
            "than 15 columns hold (rounded, \".30000000000000\", it would read back as another "
            "number)\n"
            "zelcor1.dat:6:1: error: a2 of set 1 of H2O, 1.7976931348623157e+308, needs more "
            "digits than 15 columns hold (rounded, \".1797693135+309\", it would read back as "
            "another number)\n");
  const Outcome transport = run_options({"--export-transport"});
  EXPECT_EQ(transport.status, 1);
  EXPECT_EQ(transport.out, "");
  EXPECT_EQ(transport.err,
            "zelcor2.dat:10:1: error: D of mi faixa 1 of O2, 0.30000000000000004, needs more "
            "digits than 15 columns hold (rounded, \".30000000000000\", it would read back as "
            "another number)\n");
}

TEST(Export, WithoutTheFileNothingIsCreated) {
  ScratchDir dir;
  const Outcome o = run_options({"--export-thermo"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "zelcor: zelcor1.dat: no such file in the working directory\n");
  EXPECT_FALSE(fs::exists("zelcor1.dat"));
  dir.write("zelcor2.dat", "a label\r\n");
  const Outcome cut = run_options({"--export-transport"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out, "");
  EXPECT_TRUE(cut.err.starts_with("zelcor: zelcor2.dat: F6501: READ() - ")) << cut.err;
}

}  // namespace
