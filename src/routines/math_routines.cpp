#include "routines/math_routines.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace veltrix::routines {
namespace {

constexpr double kLn2 = 0.693147180559945309417232121458176568;
constexpr double kSqrtHalf = 0.707106781186547524400844362104849039;

// ln x for finite x > 0: x = m * 2^e with m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh(s), s = (m - 1) / (m + 1), whose series shrinks by s^2 < 0.03
// a term.
double Log(double x) {
  int e = 0;
  if (x < std::numeric_limits<double>::min()) {  // subnormal: make it normal first
    x *= 0x1p54;
    e = -54;
  }
  const auto bits = std::bit_cast<std::uint64_t>(x);
  e += static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);  // [1, 2)
  if (m >= 2 * kSqrtHalf) {
    m /= 2;
    ++e;
  }
  const double s = (m - 1) / (m + 1);
  const double s2 = s * s;
  double sum = 0;
  for (int k = 23; k >= 3; k -= 2) sum = (sum + 1.0 / k) * s2;
  return e * kLn2 + 2 * s * (1 + sum);
}

// e^t: t = k ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor series, then
// scaled by 2^k in the exponent bits.
double Exp(double t) {
  if (t > 709.8) return std::numeric_limits<double>::infinity();
  if (t < -745.2) return 0;
  const long long k = RoundHalfAway(t / kLn2);
  const double r = t - static_cast<double>(k) * kLn2;
  double sum = 1;
  for (int n = 17; n >= 1; --n) sum = 1 + sum * r / n;
  // 2^k in two steps, so that results near the ends of the range stay exact.
  const long long half = k / 2;
  const auto scale = [](long long p) { return std::bit_cast<double>(static_cast<std::uint64_t>(p + 1023) << 52); };
  return sum * scale(half) * scale(k - half);
}

}  // namespace

long long RoundHalfAway(double value) {
  const auto whole = static_cast<long long>(value);       // toward zero
  const double rest = value - static_cast<double>(whole);  // exact
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

double Power(double base, double exponent) {
  if (exponent == 0) return 1;
  if (!(base >= 0)) return std::numeric_limits<double>::quiet_NaN();
  if (base == 0) return exponent > 0 ? 0 : std::numeric_limits<double>::infinity();
  if (base == std::numeric_limits<double>::infinity()) return exponent > 0 ? base : 0;
  return Exp(exponent * Log(base));
}

}  // namespace veltrix::routines
