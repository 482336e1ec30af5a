#include "support/scratch_dir.h"

#include "support/run_support.h"

ScratchDir::ScratchDir()
    : path_(run_support::make_temp_root()), previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  run_support::write_file(path_ / name, bytes);
}

std::string ScratchDir::read(const std::string& name) const {
  return run_support::read_file(path_ / name);
}
