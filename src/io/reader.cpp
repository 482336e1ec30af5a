#include "io/reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>

#include "run_error.h"
#include "sys/file_flags.h"
#include "sys/files.h"

namespace io {

namespace {

constexpr std::size_t kMaxValue = 519;     // characters of one value's text
constexpr std::size_t kBufferSize = 4096;  // bytes read from the file at a time

enum class Kind { integer, real };

[[noreturn]] void fail(int code, const std::string& message) {
  throw RunError('F', code, Op::read, message);
}

[[noreturn]] void fail_unreadable(Kind kind) {
  if (kind == Kind::integer) fail(6101, "text unreadable as an integer");
  fail(6103, "text unreadable as a real");
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The bytes of an input file in order, read through a fixed buffer, so that a file of any size
// takes bounded memory. A last record without LF is given one, so every record ends at an LF.
class Source {
 public:
  explicit Source(int fd) : fd_(fd) {}
  explicit Source(std::string text) : text_(std::move(text)) {
    data_ = text_.data();
    len_ = text_.size();
    done_ = true;
  }
  Source(Source&&) = delete;

  /// The next byte (0..255), or -1 at the end of the file. Throws RunError F6500.
  int get() {
    if (pos_ == len_ && !fill()) {
      if (last_ == '\n') return -1;
      last_ = '\n';
      return '\n';
    }
    last_ = data_[pos_++];
    return static_cast<unsigned char>(last_);
  }
  /// The byte that get() would give, without taking it.
  int peek() {
    if (pos_ == len_ && !fill()) return last_ == '\n' ? -1 : '\n';
    return static_cast<unsigned char>(data_[pos_]);
  }
  int fd() const { return fd_; }

 private:
  bool fill() {
    if (done_) return false;
    ssize_t n;
    do {
      n = ::read(fd_, buffer_.data(), static_cast<sys::IoCount>(buffer_.size()));
    } while (n < 0 && errno == EINTR);
    if (n < 0) fail(6500, std::string("the file cannot be read: ") + std::strerror(errno));
    if (n == 0) {
      done_ = true;
      return false;
    }
    data_ = buffer_.data();
    len_ = static_cast<std::size_t>(n);
    pos_ = 0;
    return true;
  }

  int fd_ = -1;
  std::string text_;
  std::array<char, kBufferSize> buffer_{};
  const char* data_ = nullptr;
  std::size_t len_ = 0;
  std::size_t pos_ = 0;
  bool done_ = false;
  char last_ = '\n';  // an empty file has no last record to complete
};

// Values and separators of one read request. The state is that of the request: the separator
// that ended the previous value, the pending repetitions, the slash and the record-end flag.
class Lexer {
 public:
  explicit Lexer(Source& source) : source_(source) { text_.reserve(kMaxValue); }

  /// A request starts as if after a comma, with nothing pending.
  void begin_request() {
    prev_sep_ = ',';
    repeats_ = 0;
    slash_ = false;
    record_end_ = false;
  }
  bool stopped() const { return slash_ && repeats_ == 0; }
  bool record_end() const { return record_end_; }

  /// The next value's text for an item of the given kind, nullopt for a null value. Throws
  /// RunError F6501 at the end of the file, F6502, F6503, F6504, F6101/F6103 for a text longer
  /// than the limit.
  std::optional<std::string_view> next_value(Kind kind) {
    if (repeats_ > 0) {
      --repeats_;
      return value();
    }
    text_.clear();
    record_end_ = false;
    bool counted = false;
    for (;;) {
      const int c = source_.get();
      switch (c) {
      case -1:
        fail(6501, "end of file");
      case '\r':
      case '\n':
        // A CR ends the record's data: what follows it up to the LF is passed over with it.
        if (c == '\r') pass_record();
        // Only collected text sets the record-end flag: a bare "r*" ended here leaves the
        // request to pass over the record after this one.
        if (!text_.empty()) record_end_ = true;
        if (!text_.empty() || counted) return end_value(' ');
        break;
      case ' ':
      case '\t':
        if (!text_.empty() || counted) return end_value(' ');
        break;
      case ',':
        // Blanks, a record end and one comma make one separator: the comma turns the blank
        // into a comma, so that a second comma after it gives a null value.
        if (text_.empty() && prev_sep_ == ' ' && !counted) {
          prev_sep_ = ',';
          break;
        }
        return end_value(',');
      case '/':
        slash_ = true;
        return end_value('/');
      case '*':
        if (counted) fail(6503, "a second repetition count for one value");
        repeats_ = repetition_count() - 1;
        counted = true;
        text_.clear();
        break;
      case '\'':
      case '"':
      case '(':
        if (text_.empty()) {
          pass_quoted(static_cast<char>(c));
          fail(6504, "a quoted text or a pair given to a number");
        }
        [[fallthrough]];
      default:
        if (text_.size() == kMaxValue) fail_unreadable(kind);
        text_.push_back(static_cast<char>(c));
      }
    }
  }

  /// Passes over the rest of the record through its LF. Throws RunError F6501 when no record
  /// is left.
  void pass_record() {
    for (;;) {
      const int c = source_.get();
      if (c == -1) fail(6501, "end of file");
      if (c == '\n') return;
    }
  }

 private:
  std::optional<std::string_view> value() const {
    if (text_.empty()) return std::nullopt;
    return std::string_view(text_);
  }
  std::optional<std::string_view> end_value(char separator) {
    prev_sep_ = separator;
    return value();
  }

  // The collected text before "*": decimal digits of a positive count. A sign, as in a
  // negative count, is refused like a zero count.
  std::int32_t repetition_count() const {
    if (text_.empty()) fail(6502, "an empty repetition count");
    std::int64_t r = 0;
    for (const char c : text_) {
      if (!is_digit(c)) fail(6502, "a repetition count that is not a positive integer");
      if (r <= INT32_MAX) r = r * 10 + (c - '0');
    }
    if (r == 0) fail(6502, "a repetition count of zero");
    if (r > INT32_MAX) fail(6100, "a repetition count outside the 32-bit range");
    return static_cast<std::int32_t>(r);
  }

  // A quoted text runs to its closing quote (a doubled quote stays inside), a pair to its
  // closing parenthesis, across record ends; the file ending inside it is the end of file.
  void pass_quoted(char open) {
    const char close = open == '(' ? ')' : open;
    for (;;) {
      const int c = source_.get();
      if (c == -1) fail(6501, "end of file inside a quoted text or a pair");
      if (c != close) continue;
      if (open == '(' || source_.peek() != close) return;
      source_.get();
    }
  }

  Source& source_;
  std::string text_;  // the value being collected, at most kMaxValue characters
  char prev_sep_ = ',';
  std::int32_t repeats_ = 0;
  bool slash_ = false;
  bool record_end_ = false;
};

}  // namespace

struct InputFile::State {
  explicit State(int fd) : source(fd) {}
  explicit State(std::string text) : source(std::move(text)) {}
  Source source;
  Lexer lexer{source};
  bool open = true;
};

InputFile::InputFile() = default;

InputFile::InputFile(const std::string& name) {
  const sys::OpenedInput opened = sys::open_input(name);
  state_ = std::make_unique<State>(opened.fd);
}

InputFile InputFile::from_text(std::string text) {
  InputFile file;
  file.state_ = std::make_unique<State>(std::move(text));
  return file;
}

InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;

InputFile::~InputFile() {
  if (state_ && state_->open && state_->source.fd() >= 0) ::close(state_->source.fd());
}

void InputFile::read(std::span<const Target> items) {
  assert(state_ && state_->open && "read from a closed input file");
  Lexer& lexer = state_->lexer;
  lexer.begin_request();
  for (const Target& item : items) {
    if (lexer.stopped()) break;
    const Kind kind = std::holds_alternative<std::int32_t*>(item) ? Kind::integer : Kind::real;
    const std::optional<std::string_view> text = lexer.next_value(kind);
    if (!text) continue;  // a null value leaves the item as it was
    if (kind == Kind::integer)
      *std::get<std::int32_t*>(item) = to_int32(*text);
    else
      *std::get<double*>(item) = to_double(*text);
  }
  // The next request begins at the record after the one on which the last value ended.
  if (!lexer.record_end()) lexer.pass_record();
}

void InputFile::close() {
  assert(state_ && state_->open && "input file closed twice");
  state_->open = false;
  const int fd = state_->source.fd();
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
    throw RunError('F', kCloseFailed, Op::close,
                   "the file cannot be closed: " + std::string(std::strerror(errno)));
}

std::int32_t to_int32(std::string_view value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  const std::string_view body = value.substr(i);
  if (body.empty()) return 0;  // a lone sign

  int radix = 10;
  std::string_view digits = body;
  const std::size_t hash = body.find('#');
  if (hash != std::string_view::npos) {
    if (body.find('#', hash + 1) != std::string_view::npos) fail(6302, "a second # in an integer");
    const std::string_view base = body.substr(0, hash);
    digits = body.substr(hash + 1);
    if (!base.empty()) {
      int r = 0;
      for (const char c : base) {
        if (!is_digit(c)) fail_unreadable(Kind::integer);
        if (r <= 36) r = r * 10 + (c - '0');
      }
      if (r < 2 || r > 36) fail(6303, "a radix outside 2 to 36");
      radix = r;
    } else {
      radix = 16;
    }
  }
  if (digits.empty()) fail_unreadable(Kind::integer);

  // Every character is checked before the range, so an unreadable text is never reported as
  // an overflow.
  constexpr std::int64_t kLimit = std::int64_t{INT32_MAX} + 1;
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    int d;
    if (is_digit(c))
      d = c - '0';
    else if (c >= 'a' && c <= 'z')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
      d = c - 'A' + 10;
    else
      fail_unreadable(Kind::integer);
    if (d >= radix) fail_unreadable(Kind::integer);
    if (magnitude <= kLimit) magnitude = magnitude * radix + d;
  }
  if (magnitude > (negative ? kLimit : kLimit - 1))
    fail(6100, "an integer outside the 32-bit range");
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

double to_double(std::string_view value) {
  const std::size_t n = value.size();
  if (n > kMaxValue) fail_unreadable(Kind::real);
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  const std::size_t int_begin = i;
  while (i < n && is_digit(value[i])) ++i;
  const std::string_view int_digits = value.substr(int_begin, i - int_begin);
  std::string_view frac_digits;
  if (i < n && value[i] == '.') {
    const std::size_t frac_begin = ++i;
    while (i < n && is_digit(value[i])) ++i;
    frac_digits = value.substr(frac_begin, i - frac_begin);
  }
  if (int_digits.empty() && frac_digits.empty()) fail_unreadable(Kind::real);

  // The exponent, saturated: beyond this size every value overflows or underflows anyway.
  constexpr std::int64_t kExponentCap = 100000;
  std::int64_t exponent = 0;
  if (i < n) {
    const char c = value[i];
    const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
    if (!letter && c != '+' && c != '-') fail_unreadable(Kind::real);
    if (letter) ++i;
    bool exponent_negative = false;
    if (i < n && (value[i] == '+' || value[i] == '-')) exponent_negative = value[i++] == '-';
    if (i == n) fail_unreadable(Kind::real);
    for (; i < n; ++i) {
      if (!is_digit(value[i])) fail_unreadable(Kind::real);
      if (exponent < kExponentCap) exponent = exponent * 10 + (value[i] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }

  // Rewritten as d.ddd...e<x> with the leading zeros dropped, and left to std::from_chars,
  // which gives the nearest double: value = 0.<significant digits> x 10^scale.
  std::array<char, kMaxValue + 16> text{};
  std::size_t len = 0;
  std::int64_t scale = static_cast<std::int64_t>(int_digits.size()) + exponent;
  if (negative) text[len++] = '-';
  const std::size_t first_digit = len;
  for (const std::string_view part : {int_digits, frac_digits}) {
    for (const char c : part) {
      if (len == first_digit && c == '0') {
        --scale;
        continue;
      }
      text[len++] = c;
      if (len == first_digit + 1) text[len++] = '.';
    }
  }
  if (len == first_digit) return negative ? -0.0 : 0.0;
  if (scale > 400) fail(6102, "a real beyond the largest double");
  if (scale < -400) return negative ? -0.0 : 0.0;
  text[len++] = 'e';
  const std::to_chars_result e = std::to_chars(&text[len], text.data() + text.size(), scale - 1);
  assert(e.ec == std::errc() && "the exponent fits the buffer");
  len = static_cast<std::size_t>(e.ptr - text.data());

  double result = 0.0;
  const std::from_chars_result r = std::from_chars(text.data(), text.data() + len, result);
  assert(r.ptr == text.data() + len && "the rewritten text is read whole");
  if (r.ec == std::errc::result_out_of_range) {
    // std::from_chars leaves the value unset out of range; below the smallest subnormal the
    // nearest double is a zero of the sign of the number.
    if (scale > 0) fail(6102, "a real beyond the largest double");
    return negative ? -0.0 : 0.0;
  }
  return result;
}

}  // namespace io
