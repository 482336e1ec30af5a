#pragma once
// A fresh temporary directory that is the working directory while the object lives.

#include <filesystem>
#include <string>

class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  /// Restores the previous working directory and removes the directory with all it holds.
  ~ScratchDir();

  const std::filesystem::path& path() const { return path_; }
  /// Writes a file of the working directory byte for byte.
  void write(const std::string& name, const std::string& bytes) const;
  /// The bytes of a file of the working directory.
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
