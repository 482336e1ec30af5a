#pragma once
// Report texts are Windows-1252 bytes, while the source stays readable UTF-8. The conversion runs
// in the compiler: a character that Windows-1252 cannot hold stops the build.

#include <cstddef>
#include <string_view>

namespace io {

namespace detail {

// Unicode code points of the bytes 0x80..0x9F of Windows-1252; 0 where the byte is unassigned.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

consteval unsigned char to_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (unsigned i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  throw "character not in Windows-1252";
}

}  // namespace detail

/// A UTF-8 literal as Windows-1252 bytes, converted at compile time.
template <std::size_t N>
class Cp1252 {
 public:
  consteval Cp1252(const char8_t (&utf8)[N]) {  // NOLINT: converts literals in place
    std::size_t i = 0;
    while (i + 1 < N) {
      const unsigned char lead = utf8[i];
      char32_t c = 0;
      std::size_t extra = 0;
      if (lead < 0x80) {
        c = lead;
      } else if ((lead & 0xE0) == 0xC0) {
        c = lead & 0x1F;
        extra = 1;
      } else if ((lead & 0xF0) == 0xE0) {
        c = lead & 0x0F;
        extra = 2;
      } else {
        throw "character not in Windows-1252";
      }
      for (std::size_t j = 1; j <= extra; ++j) {
        const unsigned char cont = utf8[i + j];
        if ((cont & 0xC0) != 0x80) throw "malformed UTF-8";
        c = (c << 6) | (cont & 0x3F);
      }
      i += extra + 1;
      bytes_[size_++] = static_cast<char>(detail::to_byte(c));
    }
  }
  constexpr std::string_view view() const { return {bytes_, size_}; }

 private:
  char bytes_[N]{};
  std::size_t size_ = 0;
};

}  // namespace io
