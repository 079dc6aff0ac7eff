#pragma once
// Rounding and powers computed here rather than by the C maths library:
// nothing else veltrix-cli runs needs that library, and loading it (its
// relocations and processor-specific entry points) was a fiftieth of a short
// run.

namespace veltrix::routines {

// The nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). `value`
// must be finite and within the range of long long.
long long RoundHalfAway(double value);

// `base` raised to `exponent`, to about 1e-13 relatively (far closer for
// moderate results), for base >= 0: 0 to a positive power is 0, to the power 0 is 1, and to a
// negative power +infinity. A negative or NaN base gives NaN.
double Power(double base, double exponent);

}  // namespace veltrix::routines
