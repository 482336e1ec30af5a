#include "codes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string code_of(const codes::Code& c) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%04d", c.kind, c.number);
  return text;
}

// The rows "| F6501 | READ | end of file |" of the table of codes in docs/errors.md.
std::set<std::string> documented_codes() {
  std::ifstream in(std::filesystem::path(ZELCOR_SOURCE_DIR) / "docs/errors.md");
  EXPECT_TRUE(in) << "docs/errors.md";
  std::set<std::string> found;
  bool in_table = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) in_table = line == "## The codes";
    if (!in_table || !line.starts_with("| ")) continue;
    const std::string code = line.substr(2, line.find(' ', 2) - 2);
    if (code.size() == 5 && (code[0] == 'F' || code[0] == 'M')) {
      EXPECT_TRUE(found.insert(code).second) << code << " twice";
      // The message text in the table begins with the header's text.
      bool matched = false;
      for (const codes::Code* c : codes::kAll)
        if (code_of(*c) == code) matched = line.find(std::string(c->text)) != std::string::npos;
      EXPECT_TRUE(matched) << line;
    }
  }
  return found;
}

TEST(Codes, TheDocumentedTableListsExactlyTheCodes) {
  std::set<std::string> header;
  for (const codes::Code* c : codes::kAll)
    EXPECT_TRUE(header.insert(code_of(*c)).second) << code_of(*c) << " twice in codes.h";
  EXPECT_EQ(documented_codes(), header);
}

TEST(Codes, ErrorsCarryTheirCodeAndText) {
  const RunError e = codes::error(codes::kEndOfFile, ": dados.dat is empty");
  EXPECT_EQ(failure_text(e), "F6501: READ() - end of file: dados.dat is empty");
  EXPECT_EQ(failure_text(codes::error(codes::kNoMemory)),
            "F6772\n- not enough memory for the property tables");
  EXPECT_EQ(failure_text(codes::error(codes::kDivideByZero)),
            "M6103: MATH\n- floating-point error: divide by zero");
}

}  // namespace
