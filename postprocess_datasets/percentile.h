// The value at a cumulative frequency of the first n values of an array:
// a heap-sorted copy, Hazen plotting positions (i - 0.5)/n and a
// piecewise-linear table function that goes on along its end segments.
// Every step is a single-precision operation in a fixed order, so results
// are reproducible to the last bit.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/array1.h"
#include "runtime/fixed_format_output.h"

namespace postprocess_datasets {

using rt::real;

inline constexpr std::string_view afgen_order_message = " Array of XF in AFGEN not correct";

// Value at cumulative frequency `x` of variable(1) to variable(n); the array
// is left as it is. REQUIRES: n >= 2 (a smaller count ends the run with a
// diagnostic).
real percentile(const rt::Array1<real>& variable, std::int32_t n, real x);

// Sorts ra(1) to ra(n) ascending in place by heapsort. Fewer than two
// values are sorted already.
void sort(std::int32_t n, rt::Array1<real>& ra);

// The piecewise-linear function through (xf(i), yf(i)), i = 1 to n, at `x`,
// extended along the first and the last segment. Stops the run when the
// abscissae descend anywhere. REQUIRES: n >= 2, and the segment that `x`
// falls on has a width (else the run ends with a diagnostic).
real afgen(const rt::Array1<real>& xf, const rt::Array1<real>& yf, std::int32_t n, real x);

// Brackets `x` in the ascending or descending table xx(1) to xx(n),
// galloping from the guess `jlo` and then bisecting: on return `x` lies
// between xx(jlo) and xx(jlo + 1), with 0 and n for beyond either end.
void hunt(const rt::Array1<real>& xx, std::int32_t n, real x, std::int32_t& jlo);

// The straight line through (a1, b1) and (a2, b2), at `x`.
real lini(real a1, real a2, real b1, real b2, real x);

}  // namespace postprocess_datasets
