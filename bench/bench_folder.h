#pragma once
// The working directory of a benchmark: a folder of its own under the system's temporary
// directory, holding the example coefficient files and one input of the benchmark's own, current
// while the object lives and removed with all it holds afterwards. Standalone, so that the
// benchmarks need no test framework.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

/// Files copy1.dat, copy2.dat ... of these sizes written from a buffer in memory in 1 MiB writes:
/// what the disk takes for the bytes of a benchmark's reports.
inline void write_same_bytes(const std::vector<std::uintmax_t>& sizes) {
  static const std::vector<char> chunk(1 << 20, 'x');
  for (std::size_t n = 0; n < sizes.size(); ++n) {
    const std::string name = "copy" + std::to_string(n + 1) + ".dat";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::uintmax_t left = sizes[n];
    while (left > 0) {
      const std::size_t len = left < chunk.size() ? left : chunk.size();
      const ssize_t put = ::write(fd, chunk.data(), len);
      if (put <= 0) break;
      left -= static_cast<std::uintmax_t>(put);
    }
    ::close(fd);
  }
}

class BenchFolder {
 public:
  /// The folder `prefix` followed by the process id, e.g. "zelcor_bench_4711", with a file
  /// `name` that holds `bytes` as they stand.
  BenchFolder(const std::string& prefix, const std::string& name, const std::string& bytes)
      : dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()))) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_);
    for (const char* example : {"zelcor1.dat", "zelcor2.dat"})
      fs::copy_file(fs::path(ZELCOR_SOURCE_DIR) / "examples" / example, dir_ / example,
                    fs::copy_options::overwrite_existing);
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  ~BenchFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_, old_;
};

}  // namespace bench
