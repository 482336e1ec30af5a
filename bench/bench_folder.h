#pragma once
// The working directory of a benchmark: a folder of its own under the system's temporary
// directory, holding the example coefficient files, current while the object lives and removed
// with all it holds afterwards. Standalone, so that the benchmarks need no test framework.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

class BenchFolder {
 public:
  /// The folder `prefix` followed by the process id, e.g. "zelcor_bench_4711".
  explicit BenchFolder(const std::string& prefix)
      : dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()))) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_);
    for (const char* name : {"zelcor1.dat", "zelcor2.dat"})
      fs::copy_file(fs::path(ZELCOR_SOURCE_DIR) / "examples" / name, dir_ / name,
                    fs::copy_options::overwrite_existing);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  ~BenchFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, old_;
};

}  // namespace bench
