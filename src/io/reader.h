#pragma once
// Free-form numeric reading of the input files: read requests over records of text.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace io {

/// The place of one item of a read request: a 32-bit integer or a double.
using Target = std::variant<std::int32_t*, double*>;

/// An input file opened by name in the working directory: an existing file is opened without
/// change (read-write where it allows, else read-only), a missing one is created empty.
class InputFile {
 public:
  /// Opens the file. Throws RunError (F, open).
  explicit InputFile(const std::string& name);
  /// Reads from the given text instead of a file (for tests).
  static InputFile from_text(std::string text);
  InputFile(InputFile&&) noexcept;
  InputFile& operator=(InputFile&&) noexcept;
  ~InputFile();

  /// One read request: gives values to the items in order; an empty list passes over one
  /// record. Throws RunError (F, read) with the code of the fault.
  void read(std::initializer_list<Target> items);
  /// Closes the file; it stays as it was. Throws RunError (F, close).
  void close();

 private:
  InputFile();
  struct State;
  State* state_;
};

}  // namespace io
