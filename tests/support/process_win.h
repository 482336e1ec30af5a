#pragma once
// Starting a program for a whole-run test on Windows: in a given working directory, with no
// input, its standard output and error kept, and on a window station of its own that no one sees,
// so that a program that wrongly shows a box is caught (it never ends) instead of waiting on the
// tester's desktop.

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

struct Finished {
  bool ended;               // false: still running after the time given, and then terminated
  std::uint32_t exit_code;  // the process's exit status
  std::string out;          // its standard output, bytes as written
  std::string err;          // its standard error, bytes as written
};

/// Runs `command_line` (its first word the program) with `program` as the file to start, in
/// `directory`, and waits for it at most `limit_ms` milliseconds. `environment`, when given, is
/// the whole environment block of the process ("NAME=value\0...\0").
Finished run_hidden(const std::filesystem::path& program, const std::string& command_line,
                    const std::filesystem::path& directory, std::uint32_t limit_ms,
                    const std::string* environment = nullptr);

}  // namespace test_support
