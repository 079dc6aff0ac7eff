/*
 * Checks rounding and powers against exact tables and against std::pow. Ordinary inputs to Power
 * get a tolerance that follows the size of the exponent's logarithm, while zeros, infinities and
 * NaN are checked one by one.
 */
#include "routines/math_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltrix::routines {
namespace {

TEST(RoundHalfAway, RoundsToNearestWithHalvesAwayFromZero) {
  // The last case lies just below 2^52, where neighbouring doubles are 0.5 apart, so it is the
  // largest double that still has a fraction.
  const struct {
    double value;
    long long rounded;
  } cases[] = {{0.0, 0},   {0.4999999999999999, 0}, {0.5, 1},       {1.5, 2},     {2.5, 3},
               {-0.5, -1}, {-2.5, -3},              {-2.4999, -2},  {254.6, 255}, {1e9, 1000000000},
               {-1e9, -1000000000}, {4503599627370495.5, 4503599627370496}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.value), c.rounded) << c.value;
}

TEST(Power, AgreesWithTheMathsLibrary) {
  for (const double exponent : {2.4, 1 / 2.4, 0.5, 3.0, -1.5, 40.0, -0.1}) {
    // Steps by a factor instead of a fixed amount, to cover many magnitudes and bases on both
    // sides of 1, where the logarithm changes sign.
    for (double base = 1e-6; base < 50; base *= 1.37) {
      // An error in the last place of exponent * ln(base) grows with it.
      const double expected = std::pow(base, exponent);
      // For base 1e-6 and exponent 40 the product is about -553, which allows a relative error of
      // about 5.5e-13. Near base 1 it stays close to 1e-15.
      const double tolerance = 1e-15 * (1 + std::abs(exponent * std::log(base))) * expected;
      EXPECT_NEAR(Power(base, exponent), expected, tolerance) << base << "^" << exponent;
    }
  }
  // Results near either end of the range of doubles.
  EXPECT_NEAR(Power(2, 1023.5), std::pow(2.0, 1023.5), 1e-13 * std::pow(2.0, 1023.5));
  // 2^-1070 is only 16 times the smallest double, so a thousandth of it rounds to zero and the
  // result has to be exact.
  EXPECT_NEAR(Power(2, -1070), std::pow(2.0, -1070), 1e-3 * std::pow(2.0, -1070));  // subnormal
  EXPECT_NEAR(Power(std::numeric_limits<double>::denorm_min(), 0.5), std::pow(std::numeric_limits<double>::denorm_min(), 0.5), 1e-25);
}

TEST(Power, EdgesOfTheDomain) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Power(0, 2.4), 0);
  EXPECT_EQ(Power(0, 0), 1);
  EXPECT_EQ(Power(5, 0), 1);
  EXPECT_EQ(Power(0, -1), inf);
  EXPECT_EQ(Power(inf, 2), inf);
  EXPECT_EQ(Power(inf, -2), 0);
  // Overflow gives infinity and underflow gives zero.
  EXPECT_EQ(Power(10, 400), inf);
  EXPECT_EQ(Power(10, -400), 0);
  EXPECT_TRUE(std::isnan(Power(-1, 0.5)));
  EXPECT_TRUE(std::isnan(Power(std::numeric_limits<double>::quiet_NaN(), 2)));
}

}  // namespace
}  // namespace veltrix::routines
