#include "io/record_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_error.h"
#include "support/expect_run_error.h"
#include "support/run_support.h"
#include "support/scratch_dir.h"

// The sanitizer and fuzz builds keep the asserts: a build that asks for them and still defines
// NDEBUG would pass the test below by skipping it.
#if ZELCOR_ASSERTS_EXPECTED && defined(NDEBUG)
#error "the asserts are asked for (ZELCOR_ASSERTS), yet NDEBUG is defined"
#endif

namespace {

using io::Format;
using io::Item;
using io::RecordWriter;
using io::write_to_string;
using run_support::read_file;
using run_support::write_file;

struct Case {
  const char* format;
  std::vector<Item> items;
  std::string records;  // CR LF spelled out as "|" to keep the table readable
};

std::string crlf(std::string s) {
  std::string out;
  for (const char c : s) out += c == '|' ? std::string("\r\n") : std::string(1, c);
  return out;
}

std::string write_items(const char* format, const std::vector<Item>& items) {
  RecordWriter w;
  const Format f(format);
  w.write(f, items);
  return w.text();
}

// clang-format off
const Case kRecords[] = {
    {"(1P,E13.5)",          {12345.678},       "  1.23457E+04|"},
    {"(1P,E13.5)",          {-0.00123456789},  " -1.23457E-03|"},
    {"(1P,E13.5)",          {8314.51},         "  8.31451E+03|"},
    {"(1P,E12.4)",          {300.0},           "  3.0000E+02|"},
    {"(1P,E13.5)",          {-0.0},            "  0.00000E+00|"},
    {"(1P,E13.5)",          {1.0e-150},        "  1.00000-150|"},
    {"(1P,E13.5)",          {1.5e300},         "  1.50000+300|"},
    {"(1P,E12.4)",          {99999.95},        "  1.0000E+05|"},
    {"(1P,E13.5)",          {0.1234565},       "  1.23457E-01|"},
    {"(E13.5)",             {12345.678},       "   .12346E+05|"},   // scale factor 0 by default
    {"(I6)",                {100},             "   100|"},
    {"(I6)",                {1234567},         "******|"},
    {"(/,/,/,20X,'A')",     {},                "|||                    A|"},
    {"(T3,'H2O',T16,'O2')", {},                "  H2O          O2|"},
    {"('AB',5X)",           {},                "AB|"},                // pending blanks dropped
    {"('ABCDE',T2,'x')",    {},                "AxCDE|"},             // the tab moves left
    {"('A')saida3.dat",     {},                "A|"},                 // after the balancing ")"
    {"(2(1P,E13.5))",       {1.0, 2.0, 3.0, 4.0, 5.0},
                            "  1.00000E+00  2.00000E+00|  3.00000E+00  4.00000E+00|  5.00000E+00|"},
    {"( 1 p , e 1 3 . 5 )", {1.0},             "  1.00000E+00|"},     // blanks ignored, any case
    {"(' a ''b'' ')",       {},                " a 'b' |"},
    {"('A',I3,'B',I3,'C',I3,'D')", {1, 2},     "A  1B  2C|"},         // runs out at the third field
    {"(I3)",                {},                "|"},
    {"('A',5X,3(1P,E13.5))", {},               "A|"},                 // no field: blanks not placed
    {"('A',2X,3(1P,E13.5))", {1.0},            "A    1.00000E+00|"},  // the group runs out
    {"()",                  {},                "|"},
    {"('A',2X,3X,'B')",     {},                "A     B|"},
    {"('ABCDE',T2,10X,'Z')", {},               "ABCDE      Z|"},
    {"(T10,'A',T3,'B')",    {},                "  B      A|"},
    {"(I6,T3,'x')",         {123456},          "12x456|"},            // overwrites a field
    {"('A',5X,/,'B')",      {},                "A|B|"},
    {"('A'//'B',1PE13.5)",  {2.0},             "A||B  2.00000E+00|"},
    {"('N\xFAmero')",       {},                "N\xFAmero|"},         // bytes pass unchanged
    {"(2(I2,2(I1)),'.')",   {1, 2, 3, 4, 5, 6}, " 123 456.|"},
    // Reversion: to the last group at the outermost level with its repeat count, else to the
    // start; the scale factor stays.
    {"(I2,2(I3),'.')",      {1, 2, 3, 4, 5, 6, 7}, " 1  2  3.|  4  5.|  6  7.|"},
    {"(I1,(I2,(I3)),I4)",   {1, 2, 3, 4, 5, 6}, "1 2  3   4| 5  6|"},
    {"(I2,'x')",            {1, 2, 3},         " 1x| 2x| 3x|"},
    {"('<',2(I1),'-',(I2),'.')", {1, 2, 3, 4, 5}, "<12- 3.| 4.| 5.|"},
    {"(E12.4,2P,(E12.4))",  {1.0, 2.0, 3.0},   "   .1000E+01  20.000E-01|  30.000E-01|"},
    {"(1P,3(E10.3))",       {1.0, -2.0},       " 1.000E+00-2.000E+00|"},  // scale from outside
    {"(2(1P,E13.5),I2)",    {1.0, 2.0, 3},     "  1.00000E+00  2.00000E+00 3|"},
};
// clang-format on

TEST(RecordWriter, Records) {
  for (const Case& c : kRecords) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(write_items(c.format, c.items), crlf(c.records));
  }
}

TEST(RecordWriter, EachRequestStartsAfresh) {
  RecordWriter w;
  const Format scaled("(1P,E13.5,'x',5X)");
  const Format plain("(E13.5)");
  w.write(scaled, {1.0});
  w.write(plain, {1.0});  // scale factor back to 0, new record, no blanks carried over
  w.write(scaled, {-1.0});
  EXPECT_EQ(w.text(), crlf("  1.00000E+00x|   .10000E+01| -1.00000E+00x|"));
}

struct Fault {
  const char* format;
  std::vector<Item> items;
  int code;
};

// clang-format off
const Fault kFaults[] = {
    {"(I6)",              {1.0},        6206},
    {"(1P,E13.5,I6)",     {1.0, 2.0},   6206},
    {"(E13.5)",           {1},          6207},
    {"(2(1P,E13.5))",     {1.0, 2},     6207},
    {"('A')",             {1},          6404},  // items left and no field to take them
    {"(I2,('x'))",        {1, 2},       6404},  // the reversion part has no field
    {"I6",                {},           6404},
    {"(I6",               {},           6404},
    {"(I6,)",             {},           6404},
    {"(,I6)",             {},           6404},
    {"(I6 I6)",           {},           6404},
    {"(E13)",             {},           6404},
    {"(E.5)",             {},           6404},
    {"(F10.3)",           {},           6404},
    {"(3I6)",             {},           6404},
    {"(0X)",              {},           6404},
    {"(T0)",              {},           6404},
    {"(0(I2))",           {},           6404},
    {"(-1X)",             {},           6404},
    {"(I40000)",          {},           6404},
    {"('abc)",            {},           6404},
    {"(2(I2)",            {},           6404},
};
// clang-format on

TEST(RecordWriter, Faults) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.format);
    EXPECT_RUN_ERROR(write_items(f.format, f.items), 'F', f.code, Op::write);
  }
}

TEST(RecordWriter, FaultKeepsTheRecordsBeforeIt) {
  RecordWriter w;
  EXPECT_THROW(w.write(Format("(I2,/,'x',I2)"), {1, 2.0}), RunError);
  EXPECT_EQ(w.text(), crlf(" 1|"));
}

// The table lines' shortcut gives the bytes of a write request with the same doubles, for the
// formats it takes (one group of exponent fields) and for those it hands back to write: another
// field, a scale factor other than 1, fewer or more values than the group repeats.
TEST(RecordWriter, TableLineFieldsGiveTheBytesOfAWriteRequest) {
  struct Line {
    const char* format;
    std::vector<double> values;
  };
  const Line lines[] = {
      {"(8(1P,E13.5))", {300.0, -0.0, 1.0e-150, -2.5e300, 99999.95, 0.1234565, 5e-324, 1.0}},
      {"(8(1P,E13.5))", {1000.0, 2.0}},
      {"(7(1P,E13.5))", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}},
      {"(8(1P,E13.5))", {}},
      {"(8(E13.5))", {12345.678, -1.0e-5}},
      {"(8(2P,E13.5))", {12345.678, -1.0e-5}},
      {"(8(1P,E12.4))", {12345.678, -1.0e-5}},
      {"(1X,7(1P,E13.5))", {300.0, 1.0, 2.0}},
      {"('T=',8(1P,E13.5))", {300.0, 1.0}},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.format);
    const Format f(l.format);
    std::vector<Item> items(l.values.begin(), l.values.end());
    RecordWriter by_request;
    by_request.write(f, items);
    RecordWriter by_fields;
    by_fields.write_fields(f, l.values);
    EXPECT_EQ(by_fields.text(), by_request.text());
    if (l.values.empty()) continue;
    // The first field's text copied from a line already rendered for the same value.
    RecordWriter copied;
    copied.write_fields(f, l.values, by_request.text().substr(0, 13));
    EXPECT_EQ(copied.text(), by_request.text());
  }
  // After a request that failed halfway, the next line starts as a write request would.
  RecordWriter by_request, by_fields;
  EXPECT_THROW(by_request.write(Format("(I2,/,'x',I2)"), {1, 2.0}), RunError);
  EXPECT_THROW(by_fields.write(Format("(I2,/,'x',I2)"), {1, 2.0}), RunError);
  const Format f("(8(1P,E13.5))");
  by_request.write(f, {1.0, 2.0});
  by_fields.write_fields(f, std::vector<double>{1.0, 2.0});
  EXPECT_EQ(by_fields.text(), by_request.text());
}

// ---- Report files in a fresh directory ----

class ReportFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  ScratchDir scratch_;
  std::filesystem::path dir_;
};

TEST_F(ReportFile, WrittenFileHoldsExactlyTheNewRecords) {
  const std::string p = path("saida2.dat");
  write_file(p, std::string(5000, 'o') + "\n");
  RecordWriter w(p);
  EXPECT_EQ(read_file(p).size(), 5001u);  // opened without emptying
  w.write(Format("(I6)"), {42});
  w.write(Format("('B')"), {});
  w.close();
  EXPECT_EQ(read_file(p), crlf("    42|B|"));
}

TEST_F(ReportFile, UnwrittenFileKeepsItsContentsAndAMissingOneIsCreated) {
  const std::string old = path("old.dat"), fresh = path("fresh.dat");
  write_file(old, "old\r\n");
  RecordWriter(old).close();
  RecordWriter(fresh).close();
  EXPECT_EQ(read_file(old), "old\r\n");
  ASSERT_TRUE(std::filesystem::exists(fresh));
  EXPECT_EQ(std::filesystem::file_size(fresh), 0u);
}

TEST_F(ReportFile, RequestWithNoItemsStillCutsTheFile) {
  const std::string p = path("saida1.dat");
  write_file(p, "old contents\r\n");
  RecordWriter w(p);
  w.write(Format("()"), {});
  w.close();
  EXPECT_EQ(read_file(p), "\r\n");
}

TEST_F(ReportFile, LargeOutputGoesOutThroughTheBufferUnchanged) {
  const std::string p = path("saida5.dat");
  const Format row("(8(1P,E13.5))");
  RecordWriter file(p), memory;
  for (int i = 0; i < 20000; ++i) {  // about 2 MiB: the buffer is written out on the way
    const double t = 200.0 + i * 0.29;
    for (RecordWriter* w : {&file, &memory})
      w->write(row, {t, -t, 1 / t, t * t, 1e-5 * t, -0.0, 8314.51 / t, 1e30 * t});
  }
  file.close();
  EXPECT_EQ(read_file(p), memory.text());
}

TEST_F(ReportFile, RecordsMadeInMemoryArePutInTheirPlace) {
  const std::string p = path("saida2.dat");
  write_file(p, "old\r\n");
  RecordWriter file(p), block, whole;
  file.put(block.records());  // no records: no write request, the old contents stay
  file.close();
  EXPECT_EQ(read_file(p), "old\r\n");

  // A small block joins the buffered records; a large one goes out after them.
  RecordWriter again(p);
  const Format row("(7(1P,E13.5))");
  for (const int count : {3, 1, 15000, 2}) {
    block.clear();
    for (int i = 0; i < count; ++i) {
      for (RecordWriter* w : {&block, &whole})
        w->write(row, {1.0 * i, 2.0, 3.0, 4.0, 5.0, 6.0, -7.0});
    }
    again.put(block.records());
    for (RecordWriter* w : {&again, &whole}) w->write(Format("('between')"), {});
  }
  again.close();
  EXPECT_EQ(read_file(p), whole.text());
  EXPECT_GT(whole.text().size(), std::size_t{1} << 20);
}

TEST_F(ReportFile, TwoOpenFilesKeepTheirOwnState) {
  const std::string a = path("saida1.dat"), b = path("saida3.dat");
  RecordWriter wa(a);
  RecordWriter wb(b);
  const Format f("(I2)");
  wa.write(f, {1});
  wb.write(f, {2});
  wa.write(f, {3});
  wb.close();
  wa.close();
  EXPECT_EQ(read_file(a), crlf(" 1| 3|"));
  EXPECT_EQ(read_file(b), crlf(" 2|"));
}

TEST_F(ReportFile, WriterLeftWithoutCloseKeepsItsRecords) {
  const std::string p = path("saida4.dat");
  {
    RecordWriter w(p);
    w.write(Format("('kept')"), {});
  }
  EXPECT_EQ(read_file(p), crlf("kept|"));
}

TEST_F(ReportFile, DirectoryCannotBeOpened) {
  std::filesystem::create_directory(path("saida6.dat"));
  EXPECT_RUN_ERROR(RecordWriter w(path("saida6.dat")), 'F', 6401, Op::open);
}

TEST_F(ReportFile, FullDeviceFailsAtTheCloseOrAtAFullBuffer) {
#ifdef _WIN32
  GTEST_SKIP() << "no full device to link a report name to";
#endif
  const std::string p = path("saida7.dat");
  std::filesystem::create_symlink("/dev/full", p);
  RecordWriter small(p);
  small.write(Format("('one record')"), {});  // buffered: nothing reaches the device yet
  const RunError at_close = RUN_ERROR_OF(small.close());
  EXPECT_EQ(at_close.code(), 6402);
  EXPECT_EQ(at_close.op(), Op::write);

  RecordWriter big(p);
  const Format row("(8(1P,E13.5))");
  int rows = 0;
  const RunError at_write = test_support::run_error_of([&] {
    for (; rows < 100000; ++rows) big.write(row, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0});
  });
  EXPECT_EQ(at_write.code(), 6402);
  EXPECT_EQ(at_write.op(), Op::write);
  EXPECT_LT(rows, 100000);  // the first full buffer failed, long before the end
}

// A write after the close is a fault of the caller, not of the data: where the asserts are
// compiled in, it ends the process on the spot.
TEST(RecordWriterDeathTest, WriteAfterCloseAborts) {
#ifdef NDEBUG
  GTEST_SKIP() << "the asserts are not compiled in this build (see ZELCOR_ASSERTS)";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RecordWriter w;
  w.write(Format("('before')"), {});
  w.close();
  EXPECT_DEATH(w.write(Format("('after')"), {}), "a write after close");
#endif
}

}  // namespace
