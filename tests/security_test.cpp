// The command runner starts its interpreter by its absolute path and the interpreter finds the
// named program through PATH alone: a program planted in the working directory beside the input
// files, under the name of the interpreter or of the editor, is never what runs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"
#include "sys/command_runner.h"

namespace fs = std::filesystem;

namespace {

// An executable script that leaves a file named `marker` in the working directory.
void plant(const fs::path& path, const std::string& marker) {
  std::ofstream(path) << "#!/bin/sh\n: > " << marker << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

class PlantedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"work", "bin", "trap"}) fs::create_directories(root_ / d);
    // In the working directory: an interpreter and an editor of the attacker's.
    plant(root_ / "work" / "sh", "planted-sh");
    plant(root_ / "work" / "notepad", "planted-notepad");
    // On PATH, ahead of the system's directories: the editor the user installed, and a
    // directory that holds another "sh" that must not stand in for the interpreter.
    plant(root_ / "bin" / "notepad", "editor");
    plant(root_ / "trap" / "sh", "path-sh");
    const char* path = std::getenv("PATH");
    old_path_ = path != nullptr ? path : "";
    fs::current_path(root_ / "work");  // the scratch directory restores the test's own
  }
  void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }
  bool left(const char* marker) const { return fs::exists(root_ / "work" / marker); }

  ScratchDir scratch_;
  const fs::path root_ = scratch_.path();
  std::string old_path_;
};

TEST_F(PlantedProgram, NeverRunsInPlaceOfTheEditorOrTheInterpreter) {
  struct Case {
    const char* path;  // relative to the test's root; the system's directories follow
    const char* ran;   // the marker of the program that must run
  };
  const Case cases[] = {
      {"bin", "editor"},
      {"trap:bin", "editor"},  // an "sh" earlier on PATH is not the interpreter either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path;
    for (std::string rest = c.path; !rest.empty();) {
      const std::size_t colon = rest.find(':');
      path += (root_ / rest.substr(0, colon)).string() + ":";
      rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    setenv("PATH", (path + "/usr/bin:/bin").c_str(), 1);
    for (const char* m : {"editor", "planted-sh", "planted-notepad", "path-sh"})
      fs::remove(root_ / "work" / m);

    EXPECT_EQ(sys::run_command("notepad dados.dat"), 1);
    EXPECT_TRUE(left(c.ran));
    EXPECT_FALSE(left("planted-sh"));
    EXPECT_FALSE(left("planted-notepad"));
    EXPECT_FALSE(left("path-sh"));
  }
}

}  // namespace
