#include "io/reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run_error.h"
#include "support/expect_run_error.h"
#include "support/scratch_dir.h"

namespace {

constexpr double U = -7.0;         // an item that no value reached keeps this
const std::optional<double> kEnd;  // a further read meets the end of the file

// Runs the read requests of a shape over a file: requests are separated by "|", each a string
// of item kinds ('i' a 32-bit integer, 'd' a double; "" one empty request). Every item starts
// at U; the values of all items are returned in order, integers as doubles.
std::vector<double> run_requests(io::InputFile& file, const std::string& shape) {
  std::vector<double> values;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = shape.find('|', start);
    const std::string request = shape.substr(start, bar - start);
    std::vector<std::int32_t> ints(request.size(), static_cast<std::int32_t>(U));
    std::vector<double> reals(request.size(), U);
    std::vector<io::Target> items;
    for (std::size_t j = 0; j < request.size(); ++j) {
      if (request[j] == 'i')
        items.emplace_back(&ints[j]);
      else
        items.emplace_back(&reals[j]);
    }
    file.read(items);
    for (std::size_t j = 0; j < request.size(); ++j)
      values.push_back(request[j] == 'i' ? ints[j] : reals[j]);
    if (bar == std::string::npos) return values;
    start = bar + 1;
  }
}

// The code of a read failure; checks the frame of the report.
int read_failure(const std::function<void()>& f) {
  const RunError e = RUN_ERROR_OF(f());
  EXPECT_EQ(e.kind(), 'F');
  EXPECT_EQ(e.op(), Op::read);
  return e.code();
}

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

struct LexCase {
  const char* what;
  const char* text;
  const char* shape;
  std::vector<double> values;
  std::optional<double> next;  // one more one-double read gives this, or the end of the file
};

// clang-format off
const LexCase kLexical[] = {
    {"run parameters, CR LF",         "20\r\n300.0\r\n3000.0\r\n",  "i|d|d", {20, 300, 3000}, kEnd},
    {"second value of a record lost", "1.0 2.0\n3.0\n",             "d",     {1},           3},
    {"four values over two records",  "1.0 2.0\n3.0 4.0\n5.0\n",    "dddd",  {1, 2, 3, 4},  5},
    {"fifth value on the record",     "1 2 3 4 5\n6\n",             "dddd",  {1, 2, 3, 4},  6},
    {"blank records before a value",  "\n  \n\t\r\n 7.5\n8\n",      "d",     {7.5},         8},
    {"records between values",        "1\n\n\n2\n9\n",              "dd",    {1, 2},        9},
    {"tabs and blanks",               "1\t \t2\n9\n",               "dd",    {1, 2},        9},
    {"null between two commas",       "1.0,,3.0\n9\n",              "ddd",   {1, U, 3},     9},
    {"leading comma",                 ",5\n9\n",                    "ii",    {U, 5},        9},
    {"blanks before a leading comma", "  ,5\n9\n",                  "ii",    {U, 5},        9},
    {"empty record, leading comma",   "\n,5\n9\n",                  "ii",    {U, 5},        9},
    {"blank comma blank",             "1 , 2\n9\n",                 "dd",    {1, 2},        9},
    {"blank, two commas",             "1 ,,3\n9\n",                 "ddd",   {1, U, 3},     9},
    {"comma, blanks, comma",          "1, ,3\n9\n",                 "ddd",   {1, U, 3},     9},
    {"comma, record end",             "1,\n2\n9\n",                 "dd",    {1, 2},        9},
    {"comma, record end, comma",      "1,\n,3\n9\n",                "ddd",   {1, U, 3},     9},
    {"record end, comma",             "1\n,2\n9\n",                 "dd",    {1, 2},        9},
    {"comma ends the request",        "1,\n2\n",                    "d",     {1},           2},
    {"comma, slash",                  "1,/\n2\n",                   "dd",    {1, U},        2},
    {"repetition",                    "3*2.5\n9\n",                 "ddd",   {2.5, 2.5, 2.5}, 9},
    {"repetition beyond the request", "3*2.5\n9\n",                 "dd",    {2.5, 2.5},    9},
    {"repetition, value on next rec", "2*\n4\n9\n",                 "ddd",   {U, U, 4},     9},
    {"null repetitions, blank",       "2* 7\n9\n",                  "ddd",   {U, U, 7},     9},
    {"null repetitions, comma",       "2*,7\n9\n",                  "ddd",   {U, U, 7},     9},
    {"repetition converted per item", "2*16\n",                     "id",    {16, 16},      kEnd},
    {"slash keeps the rest",          "1.0 / 9.0\n4\n",             "ddd",   {1, U, U},     4},
    {"slash right after a value",     "1.0/9.0\n4\n",               "ddd",   {1, U, U},     4},
    {"slash first",                   "/\n4\n",                     "dd",    {U, U},        4},
    {"repetitions outlive a slash",   "3*5/ 8\n9\n",                "dddd",  {5, 5, 5, U},  9},
    // A count is no collected text: the record end that ends "2*" sets no record-end flag, so
    // the request then passes over the record that follows.
    {"r* at a record end",            "2*\n8\n9\n",                 "dd",    {U, U},        9},
    {"CR ends the data of a record",  "1.5\rjunk 2\n3\n",           "d",     {1.5},         3},
    {"CR inside a request",           "1.5\r 2\n3\n",               "dd",    {1.5, 3},      kEnd},
    {"CR LF and LF alike",            "1\r\n\r\n2 3\r\n4",          "d|d|d", {1, 2, 4},     kEnd},
    {"last record without LF",        "1.0 2.0",                    "d",     {1},           kEnd},
    {"last value without LF",         "1\n2",                       "d|d",   {1, 2},        kEnd},
    {"empty request, empty record",   "\n5\n",                      "",      {},            5},
    {"empty request, full record",    "1 2 3\n5\n",                 "",      {},            5},
    {"two empty requests",            "a\r\nb\n5",                  "|",     {},            5},
    {"blank after the last value",    "1 \n2\n",                    "d",     {1},           2},
    {"rest of the record never read", "1 'x (y 2*3*\n2\n",          "d",     {1},           2},
};
// clang-format on

TEST(Reader, LexicalRules) {
  for (const LexCase& c : kLexical) {
    SCOPED_TRACE(c.what);
    io::InputFile file = io::InputFile::from_text(c.text);
    EXPECT_EQ(run_requests(file, c.shape), c.values);
    double next = U;
    if (c.next) {
      file.read({&next});
      EXPECT_EQ(next, *c.next);
    } else {
      EXPECT_EQ(read_failure([&] { file.read({&next}); }), 6501);
    }
  }
}

struct FailCase {
  const char* what;
  std::string text;
  const char* shape;
  int code;
};

const std::string kLong(519, '7');  // the longest value text

// clang-format off
const FailCase kFailures[] = {
    {"empty file",                    "",                    "d",    6501},
    {"empty file, empty request",     "",                    "",     6501},
    {"no record left to pass over",   "1\n",                 "d|",   6501},
    {"no value left",                 "1\n",                 "d|d",  6501},
    {"only blank records",            "   \n\t\n",           "d",    6501},
    {"file ends inside a request",    "1 2\n",               "ddd",  6501},
    {"empty count",                   "*5\n",                "d",    6502},
    {"zero count",                    "0*5\n",               "d",    6502},
    {"negative count",                "-2*5\n",              "d",    6502},
    {"signed count",                  "+2*5\n",              "d",    6502},
    {"count not an integer",          "2.0*5\n",             "d",    6502},
    {"count beyond 32 bits",          "4294967297*5\n",      "d",    6100},
    {"second count",                  "2*3*4\n",             "d",    6503},
    {"second asterisk",               "2**4\n",              "d",    6503},
    {"quoted text, apostrophe",       "'abc'\n",             "d",    6504},
    {"quoted text, quotation mark",   "\"1\"\n",             "i",    6504},
    {"pair",                          "(1.0, 2.0)\n",        "d",    6504},
    {"pair over two records",         "(1.0,\n 2.0)\n",      "d",    6504},
    {"quoted after a count",          "2*'a'\n",             "d",    6504},
    {"quoted text with a blank",      "'a b' 1\n",           "d",    6504},
    {"doubled quote stays inside",    "'it''s'\n",           "d",    6504},
    {"file ends inside a quote",      "'abc\n",              "d",    6501},
    {"file ends after doubled quote", "'it''",               "d",    6501},
    {"file ends inside a pair",       "(1.0,\n2.0\n",        "d",    6501},
    {"unreadable real",               "1.5x\n",              "d",    6103},
    {"unreadable integer",            "300.0\n",             "i",    6101},
    {"integer overflow",              "2147483648\n",        "i",    6100},
    {"real overflow",                 "1e400\n",             "d",    6102},
    {"second value unreadable",       "1 2 x\n",             "ddd",  6103},
    {"value too long, real",          "1" + kLong + "\n",    "d",    6103},
    {"value too long, integer",       "1" + kLong + "\n",    "i",    6101},
    {"value too long after a count",  "2*1" + kLong + "\n",  "d",    6103},
};
// clang-format on

TEST(Reader, FailureCodes) {
  for (const FailCase& c : kFailures) {
    SCOPED_TRACE(c.what);
    io::InputFile file = io::InputFile::from_text(c.text);
    EXPECT_EQ(read_failure([&] { run_requests(file, c.shape); }), c.code);
  }
}

TEST(Reader, ValuesBeforeAFailureAreKept) {
  io::InputFile file = io::InputFile::from_text("1.0 2.0 x 4.0\n");
  double a = U, b = U, c = U, d = U;
  EXPECT_EQ(read_failure([&] { file.read({&a, &b, &c, &d}); }), 6103);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(c, U);
  EXPECT_EQ(d, U);
}

TEST(Reader, LongestValueIsRead) {
  const std::string zeros(518, '0');
  io::InputFile file = io::InputFile::from_text(zeros + "7\n" + zeros + "7\n" + "1" +
                                                std::string(509, '0') + "e-509\n");
  std::int32_t i = 0;
  double x = 0.0, y = 0.0;
  file.read({&i});
  file.read({&x});
  file.read({&y});
  EXPECT_EQ(i, 7);
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(y, 1.0);
}

struct IntCase {
  const char* text;
  std::int32_t value;
};

// clang-format off
const IntCase kIntegers[] = {
    {"0", 0},                 {"+7", 7},                   {"-7", -7},
    {"007", 7},               {"+", 0},                    {"-", 0},
    {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"000000000000000000000042", 42},
    {"16#ff", 255},           {"16#FF", 255},              {"#10", 16},
    {"#7fffffff", INT32_MAX}, {"2#1011", 11},              {"8#777", 511},
    {"36#zZ", 1295},          {"010#99", 99},              {"-16#ff", -255},
    {"+#7f", 127},            {"-16#80000000", INT32_MIN},
};
// clang-format on

TEST(Reader, IntegerForms) {
  for (const IntCase& c : kIntegers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(io::to_int32(c.text), c.value);
  }
}

struct BadCase {
  const char* text;
  int code;
};

// clang-format off
const BadCase kBadIntegers[] = {
    {"2147483648", 6100},     {"-2147483649", 6100},     {"99999999999999999999", 6100},
    {"16#80000000", 6100},    {"#ffffffff", 6100},       {"36#zzzzzzzzzzzz", 6100},
    {"300.0", 6101},          {"1e3", 6101},             {"12a", 6101},
    {"--1", 6101},            {"+-1", 6101},             {"16#", 6101},
    {"#", 6101},              {"16#fg", 6101},           {"2#102", 6101},
    {"a#1", 6101},            {"16#-1", 6101},           {"1 ", 6101},
    {"99999999999999999999x", 6101},  // unreadable before out of range
    {"16#f#f", 6302},         {"##1", 6302},             {"x#1#", 6302},
    {"1#1", 6303},            {"0#0", 6303},             {"37#1", 6303},
    {"99999999999#1", 6303},
};
// clang-format on

TEST(Reader, IntegerFailures) {
  for (const BadCase& c : kBadIntegers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_failure([&] { io::to_int32(c.text); }), c.code);
  }
}

struct RealCase {
  std::string text;
  double value;
};

// clang-format off
const RealCase kReals[] = {
    {"1.5e3", 1500.0},   {"1.5E+03", 1500.0},  {"1.5d3", 1500.0},  {"1.5D3", 1500.0},
    {"1.5+3", 1500.0},   {"1.5-3", 0.0015},    {"1.5e-3", 0.0015}, {"-.5e1", -5.0},
    {".5", 0.5},         {"5.", 5.0},          {"+.5", 0.5},       {"300", 300.0},
    {"0.1", 0x1.999999999999ap-4},             {"1E-0", 1.0},      {"000123.4500e-2", 1.2345},
    {"0.000001e6", 1.0}, {"100e-2", 1.0},      {"0.0", 0.0},       {"-0.0", -0.0},
    {"0e99999999999", 0.0},                    {"-0", -0.0},
    // Rounded once from all the digits: halfway cases go to even, one more digit breaks the tie.
    {"9007199254740993", 0x1p53},              {"9007199254740995", 0x1.0000000000002p53},
    {"9007199254740993.0000000000000000000001", 0x1.0000000000001p53},
    {"0." + std::string(400, '0') + "1e401", 1.0},
    {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
    {"1.7976931348623158e308", 0x1.fffffffffffffp+1023},
    {"2.2250738585072014e-308", 0x1p-1022},
    // Too small for a double: the nearest one, subnormal or a zero of the number's sign.
    {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
    {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
    {"2.4703282292062327e-324", 0.0},          {"1e-400", 0.0},    {"-1e-400", -0.0},
    {"1d-99999999999999999999", 0.0},          {"-1e-320", -0x0.00000000007e8p-1022},
};
// clang-format on

TEST(Reader, RealForms) {
  for (const RealCase& c : kReals) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(bits(io::to_double(c.text)), bits(c.value)) << io::to_double(c.text);
  }
}

// clang-format off
const BadCase kBadReals[] = {
    {"1.5e", 6103},   {"1.5E+", 6103},  {"1.5x", 6103},    {"1.5+", 6103},   {"e5", 6103},
    {".", 6103},      {"+", 6103},      {"-", 6103},       {"1..5", 6103},   {"1.5.", 6103},
    {".e1", 6103},    {"1.5e3.0", 6103}, {"1.5e3e3", 6103}, {"1.5e+-3", 6103}, {"1.5q3", 6103},
    {"inf", 6103},    {"nan", 6103},    {"0x1p3", 6103},   {"16#ff", 6103},  {"1,5", 6103},
    {"1e400", 6102},  {"-1e400", 6102}, {"1.7976931348623159e308", 6102},
    {"1e99999999999999999999", 6102},
};
// clang-format on

TEST(Reader, RealFailures) {
  for (const BadCase& c : kBadReals) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_failure([&] { io::to_double(c.text); }), c.code);
  }
}

TEST(InputFile, MissingFileIsCreatedEmpty) {
  ScratchDir dir;
  io::InputFile file("dados.dat");
  double x = U;
  EXPECT_EQ(read_failure([&] { file.read({&x}); }), 6501);
  file.close();
  EXPECT_EQ(dir.read("dados.dat"), "");
}

TEST(InputFile, ReadingLeavesTheFileAsItWas) {
  ScratchDir dir;
  const std::string text = "1 2\r\n3\r\nlast";
  dir.write("in.dat", text);
  io::InputFile file("in.dat");
  EXPECT_EQ(run_requests(file, "d|d|"), (std::vector<double>{1, 3}));
  file.close();
  EXPECT_EQ(dir.read("in.dat"), text);
}

TEST(InputFile, ReadsThroughTheBufferAcrossItsEdges) {
  // Many short CR LF records, so that values, CRs and LFs fall on every side of the edges of
  // the fixed input buffer.
  ScratchDir dir;
  std::string text;
  for (int n = 1; n <= 3000; ++n) text += std::to_string(n) + (n % 3 == 0 ? " x\r\n" : "\r\n");
  dir.write("in.dat", text);
  io::InputFile file("in.dat");
  for (std::int32_t n = 1; n <= 3000; ++n) {
    std::int32_t value = 0;
    file.read({&value});
    ASSERT_EQ(value, n);
  }
  EXPECT_EQ(read_failure([&] { file.read({}); }), 6501);
  file.close();
}

TEST(InputFile, FaultsOfTheFile) {
  ScratchDir dir;
  std::filesystem::create_directory("dados.dat");
  // A directory opens read-only but cannot be read, on every system.
  io::InputFile directory("dados.dat");
  EXPECT_EQ(read_failure([&] { directory.read({}); }), 6500);
  directory.close();

  const RunError e = RUN_ERROR_OF(io::InputFile("no-such-dir/dados.dat"));
  const std::string opened = "F6416: OPEN() - the file cannot be opened: no-such-dir/dados.dat: ";
#ifdef _WIN32
  // The system's own message, in the system's language.
  EXPECT_TRUE(failure_text(e).starts_with(opened)) << failure_text(e);
  EXPECT_GT(failure_text(e).size(), opened.size());
#else
  EXPECT_EQ(failure_text(e), opened + "No such file or directory");
#endif
  EXPECT_FALSE(std::filesystem::exists("no-such-dir"));
}

}  // namespace

namespace {

// The requests of `requests` ("d" a double, "dd" two, "" a pass-over, "|" between requests) over
// `text` under the name in.dat; the warnings they leave, as lines.
std::vector<std::string> warnings_of(const std::string& text, const std::string& requests) {
  io::InputFile file = io::InputFile::from_text(text, "in.dat");
  run_requests(file, requests);
  std::vector<std::string> lines;
  for (const io::Warning& w : file.take_warnings())
    lines.push_back(io::finding_line(w.place, "warning", w.text));
  return lines;
}

TEST(InputFile, ADecimalCommaIsToldOnlyAfterTheLastValueOfARequest) {
  const std::string told =
      "in.dat:2:3: warning: a comma and digits right after the value: \"1,5\" is read as 1 (a "
      "decimal point is written \"1.5\")";
  struct Case {
    const char* text;
    const char* requests;
    bool warned;
  };
  // clang-format off
  const Case cases[] = {
      {"x\n  1,5 K\n",   "|d", true},
      {"x\n  1,5\n",     "|dd", false},   // a separator between two values of one request
      {"x\n  1, 5\n",    "|d", false},    // a blank after the comma
      {"x\n  1,\n5\n",   "|d", false},    // the record ends after the comma
      {"x\n  1,,5\n",    "|d", false},    // a null value would follow
      {"x\n  1/5\n",     "|d", false},
      {"x\n  1 ,5\n",    "|d", false},    // the blank ended the value
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(warnings_of(c.text, c.requests),
              c.warned ? std::vector<std::string>{told} : std::vector<std::string>{});
  }
}

TEST(InputFile, PlacesCountRecordsAndColumnsFromOne) {
  double x = 0;
  // A CR LF ends a record once; a tab is one column.
  io::InputFile file = io::InputFile::from_text("a\r\n\r\n\t 1.5 2.5x\n", "in.dat");
  file.read({});
  const RunError e = RUN_ERROR_OF(file.read({&x, &x}, "the pair"));
  EXPECT_EQ(failure_text(e),
            "F6103: READ() - text unreadable as a real: \"2.5x\" in in.dat, record 3, column 7, "
            "where the pair is read");
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(e.finding(), "text unreadable as a real: \"2.5x\", where the pair is read");
  EXPECT_EQ(io::finding_line(e.place(), "error", e.finding()),
            "in.dat:3:7: error: text unreadable as a real: \"2.5x\", where the pair is read");
}

// A record passed over comes back whole, with its place: the labels of a layout, read back.
TEST(InputFile, ARecordPassedOverGivesItsPlaceAndText) {
  double a = 0;
  io::InputFile file =
      io::InputFile::from_text("faixa 1 (1000-3500 K)\r\n2.5, 3.5\n\nlast, 7\r", "in.dat");
  const auto passed = [&file] {
    const std::vector<io::ValueRead> r = file.read({});
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? std::string() : std::to_string(r[0].place.record) + " \"" + r[0].text + "\"";
  };
  EXPECT_EQ(passed(), "1 \"faixa 1 (1000-3500 K)\"");  // up to its CR
  file.read({&a});                                     // the rest of record 2 passed over
  EXPECT_EQ(passed(), "3 \"\"");
  EXPECT_EQ(passed(), "4 \"last, 7\"");
}

// Each item comes back with where its value stood and its text; one given no value, with where
// the request stood: at its null value, or where a slash ended the request.
TEST(InputFile, ARequestGivesThePlaceOfEachValue) {
  double a = 0, b = 0, c = 0;
  io::InputFile file = io::InputFile::from_text("x\n 1.5,,\n\n  2*7\n3 /\n", "in.dat");
  file.read({});
  const std::vector<io::ValueRead> first = file.read({&a, &b, &c});
  ASSERT_EQ(first.size(), 3u);
  const auto shown = [](const io::ValueRead& v) {
    return v.place.file + ":" + std::to_string(v.place.record) + ":" +
           std::to_string(v.place.column) + " \"" + v.text + "\"";
  };
  EXPECT_EQ(shown(first[0]), "in.dat:2:2 \"1.5\"");
  EXPECT_EQ(shown(first[1]), "in.dat:2:6 \"\"");   // the null value
  EXPECT_EQ(shown(first[2]), "in.dat:4:3 \"7\"");  // across a blank record, by its count
  const std::vector<io::ValueRead> second = file.read({&a, &b, &c});
  EXPECT_EQ(shown(second[0]), "in.dat:5:1 \"3\"");
  EXPECT_EQ(shown(second[1]), "in.dat:5:3 \"\"");  // after the slash
  EXPECT_EQ(shown(second[2]), "in.dat:5:3 \"\"");
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, 0.0);  // the null value and the slash left it as it was
  EXPECT_EQ(c, 7.0);
}

TEST(InputFile, ReadOnlyOpeningCreatesNoFile) {
  ScratchDir dir;
  dir.write("here.dat", "7\n");
  {
    std::int32_t n = 0;
    io::InputFile here("here.dat", io::Opening::read_only);
    here.read({&n});
    EXPECT_EQ(n, 7);
    here.close();
    io::InputFile missing("dados.dat", io::Opening::read_only);
    EXPECT_EQ(failure_text(RUN_ERROR_OF(missing.read({&n}, "the count"))),
              "F6501: READ() - end of file: dados.dat does not exist (a run would create it "
              "empty), where the count is read");
    missing.close();
  }
  EXPECT_FALSE(std::filesystem::exists("dados.dat"));
  io::InputFile created("dados.dat");  // a run's open creates it, as before
  created.close();
  EXPECT_TRUE(std::filesystem::exists("dados.dat"));
}

}  // namespace
