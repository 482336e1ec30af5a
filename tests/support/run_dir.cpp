// The parts of RunDir that are the same on every platform: the files of the working directory
// and the log of the stand-in programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/run_support.h"

namespace run_support {

namespace fs = std::filesystem;

RunDir::RunDir() : root_(make_temp_root()) {
  fs::create_directory(root_ / "work");
  fs::create_directory(root_ / "bin");
  fs::create_directory(root_ / "empty");
  set_stand_in("notepad", {});
  set_stand_in("wgnuplot", {});
}

RunDir::~RunDir() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path RunDir::path(const std::string& name) const {
  return name.empty() ? root_ / "work" : root_ / "work" / name;
}

fs::path RunDir::empty_bin() const {
  return root_ / "empty";
}

void write_file(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void RunDir::write(const std::string& name, std::string_view text) const {
  write_file(path(name), text);
}

void RunDir::copy_in(const fs::path& source, const std::string& name) const {
  fs::copy_file(source, path(name.empty() ? source.filename().string() : name),
                fs::copy_options::overwrite_existing);
}

std::string RunDir::read(const std::string& name) const {
  if (!exists(name)) {
    ADD_FAILURE() << "no file " << name << " in the working directory";
    return "";
  }
  return read_file(path(name));
}

bool RunDir::exists(const std::string& name) const {
  return fs::exists(path(name));
}

std::string RunDir::reports() const {
  std::string present;
  for (int n = 1; n <= 8; ++n)
    if (fs::is_regular_file(fs::symlink_status(path("saida" + std::to_string(n) + ".dat"))))
      present += std::to_string(n);
  return present;
}

std::vector<std::string> RunDir::files() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<Call> RunDir::calls() const {
  std::vector<Call> result;
  std::ifstream log(root_ / "calls.log");
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    Call c;
    fields >> c.start_ns >> c.end_ns;
    fields.get();  // the blank before the command
    std::getline(fields, c.command);
    result.push_back(c);
  }
  return result;
}

std::vector<std::string> RunDir::commands() const {
  std::vector<std::string> result;
  for (const Call& c : calls()) result.push_back(c.command);
  return result;
}

}  // namespace run_support
