#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "support/cli_outcome.h"
#include "support/run_support.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kExampleNames = {
    "dados.dat",  "zelcor1.dat", "zelcor2.dat", "saida2.gnu", "saida3.gnu",
    "saida4.gnu", "saida5.gnu",  "saida6.gnu",  "saida7.gnu", "saida8.gnu",
    "mistura.dat", "saida-mistura-x.gnu", "saida-mistura-gama.gnu"};

using test_support::Outcome;

Outcome run_init() {
  return test_support::run_options({"--init"});
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Init, WritesTheExamplesAsTheyAreInTheSourceTree) {
  ScratchDir dir;
  const Outcome o = run_init();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  std::vector<std::string> expected = kExampleNames;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir.path()), expected);
  for (const std::string& name : kExampleNames) {
    SCOPED_TRACE(name);
    // CR LF in the inputs, UTF-8 in the plot scripts: the same bytes, no line-end translation.
    EXPECT_EQ(dir.read(name),
              run_support::read_file(fs::path(ZELCOR_SOURCE_DIR) / "examples" / name));
  }
}

// One thing in the way, whatever it is, and nothing is written: not the files before it in the
// list, not those after it, and not through a link.
TEST(Init, RefusesToOverwriteAndWritesNothing) {
  enum class Kind { file, directory, dangling_link };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {
      {"zelcor2.dat", Kind::file},
      {"dados.dat", Kind::file},
      {"saida8.gnu", Kind::directory},
#ifndef _WIN32
      {"saida5.gnu", Kind::dangling_link},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path target = dir.path().parent_path() / (dir.path().filename().string() + ".gone");
    switch (c.kind) {
    case Kind::file:
      dir.write(c.name, "mine\r\n");
      break;
    case Kind::directory:
      fs::create_directory(c.name);
      break;
    case Kind::dangling_link:
      fs::create_symlink(target, c.name);
      break;
    }
    const Outcome o = run_init();
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "zelcor: --init writes no file where one exists already; these are here:\n  " +
                  std::string(c.name) +
                  "\nNothing was written. Start in an empty directory, or move them away.\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{c.name});
    if (c.kind == Kind::file) {
      EXPECT_EQ(dir.read(c.name), "mine\r\n");
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
  }
}

TEST(Init, NamesEveryFileInTheWay) {
  ScratchDir dir;
  dir.write("saida3.gnu", "");
  dir.write("zelcor1.dat", "");
  const Outcome o = run_init();
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("here:\n  zelcor1.dat\n  saida3.gnu\nNothing"), std::string::npos) << o.err;
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"saida3.gnu", "zelcor1.dat"}));
}

}  // namespace
