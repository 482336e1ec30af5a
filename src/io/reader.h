#pragma once
// Free-form numeric reading of the input files: read requests over records of text.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace io {

/// The place of one item of a read request: a 32-bit integer or a double.
using Target = std::variant<std::int32_t*, double*>;

/// Code of the failure report when an input file can be opened neither read-write nor read-only.
constexpr int kOpenFailed = 6416;
/// Code of the failure report when closing an input file fails.
constexpr int kCloseFailed = 6426;

/// An input file opened by name in the working directory: an existing file is opened without
/// change (read-write where it allows, else read-only), a missing one is created empty.
class InputFile {
 public:
  /// Opens the file. Throws RunError F6416 (open).
  explicit InputFile(const std::string& name);
  /// Reads from the given text instead of a file (for tests).
  static InputFile from_text(std::string text);
  InputFile(InputFile&&) noexcept;
  InputFile& operator=(InputFile&&) noexcept;
  ~InputFile();

  /// One read request: gives values to the items in order; an empty list passes over one
  /// record. Throws RunError (F, read) with the code of the fault: F6500 the file cannot be
  /// read, F6501 end of file, F6502/F6503 a bad repetition count, F6504 a quoted text or pair,
  /// and the codes of to_int32 and to_double.
  void read(std::initializer_list<Target> items) { read(std::span(items.begin(), items.size())); }
  /// The same request over a list built at run time.
  void read(std::span<const Target> items);
  /// Closes the file; it stays as it was. Throws RunError F6426 (close).
  void close();

 private:
  InputFile();
  struct State;
  std::unique_ptr<State> state_;
};

/// The integer of one value's text: sign and decimal digits (a lone sign is 0), r#digits with r
/// from 2 to 36, #hex. Throws RunError F6101 unreadable, F6100 outside 32 bits, F6302 a second
/// "#", F6303 a radix outside 2..36.
///   to_int32("-2147483648") -> INT32_MIN     to_int32("-16#ff") -> -255 (the sign applies)
std::int32_t to_int32(std::string_view value);

/// The double nearest to one value's text: sign, digits with an optional point, an optional
/// exponent (E, e, D, d, or a bare sign: "1.5+3" is 1500). Too small a number gives the nearest
/// double (subnormal or a signed zero). Throws RunError F6103 unreadable, F6102 beyond the
/// largest double.
double to_double(std::string_view value);

}  // namespace io
