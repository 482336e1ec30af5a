// Prints, for a fixed set of arguments, std::pow(t, 2.0 .. 5.0), std::log(t) and std::exp(x) as
// hex floats, one line per argument pair: "t x pow2 pow3 pow4 pow5 log exp". t covers temperature
// grids and random temperatures in [200, 6000] K, x random values in [-30, 30]. Built with
// -DZELCOR_QUAD, each result is taken from GCC's quad-precision library instead, rounded once
// to double. Used by scripts/compare-libm.

#include <cmath>
#include <cstdint>
#include <cstdio>

#ifdef ZELCOR_QUAD
#include <quadmath.h>
static double power(double x, double y) {
  return static_cast<double>(powq(x, y));
}
static double logarithm(double x) {
  return static_cast<double>(logq(x));
}
static double exponential(double x) {
  return static_cast<double>(expq(x));
}
#else
static double power(double x, double y) {
  return std::pow(x, y);
}
static double logarithm(double x) {
  return std::log(x);
}
static double exponential(double x) {
  return std::exp(x);
}
#endif

int main() {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const double unit = 1.0 / 9007199254740992.0;  // 2^-53
  for (int n = 0; n < 200000; ++n) {
    double t;
    if (n < 100000) {  // grids: tinicio + (i - 1) * dtemp
      const double t0 = 200.0 + (n % 97) * 3.7, dt = (n % 13 + 1) * 0.37;
      t = t0 + (n / 97) * dt;
      if (t > 6000.0) t = 200.0 + std::fmod(t, 5800.0);
    } else {
      t = 200.0 + static_cast<double>(next() >> 11) * unit * 5800.0;
    }
    const double x = -30.0 + static_cast<double>(next() >> 11) * unit * 60.0;
    std::printf("%a %a %a %a %a %a %a %a\n", t, x, power(t, 2.0), power(t, 3.0), power(t, 4.0),
                power(t, 5.0), logarithm(t), exponential(x));
  }
}
