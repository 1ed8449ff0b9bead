#include "postprocess_datasets/percentile.h"

#include <span>
#include <string>

#include "runtime/failure.h"

namespace postprocess_datasets {
namespace {

// A table of fewer than two points has no segment to interpolate or
// extrapolate on, and the heap's extraction and afgen's choice of segment
// would step outside the arrays; say so instead of returning a made-up value.
void require_two_points(std::int32_t n, const char* routine) {
    if (n < 2) {
        rt::fail(rt::ExitStatus::index_out_of_bounds,
                 std::string(routine) + " needs at least 2 values, n = " + std::to_string(n));
    }
}

}  // namespace

real percentile(const rt::Array1<real>& variable, std::int32_t n, real x) {
    rt::RoutineScope scope("percentile");
    require_two_points(n, "percentile");
    rt::Array1<real> yyy;
    rt::Array1<real> p;
    yyy.allocate("yyy", n);
    p.allocate("p", n);
    for (std::int32_t i = 1; i <= n; ++i) yyy(i) = variable(i);
    sort(n, yyy);
    // i - 0.5 is exact; the one rounding is in the division.
    for (std::int32_t i = 1; i <= n; ++i) p(i) = (static_cast<real>(i) - 0.5f) / static_cast<real>(n);
    return afgen(p, yyy, n, x);
}

void sort(std::int32_t n, rt::Array1<real>& ra) {
    rt::RoutineScope scope("sort");
    if (n < 2) return;
    // Every index below stays in 1..n, which is checked once here: the sort
    // runs over up to 9999 values in each of about a hundred percentiles.
    const std::span<real> heap = ra.first(n);
    const auto a = [heap](std::int32_t i) -> real& { return heap[static_cast<std::size_t>(i - 1)]; };
    std::int32_t l = n / 2 + 1;
    std::int32_t r = n;
    for (;;) {
        real v;
        if (l > 1) {
            // Still building the heap.
            --l;
            v = a(l);
        } else {
            // Move the largest left in the heap behind it.
            v = a(r);
            a(r) = a(1);
            --r;
            if (r == 1) {
                a(1) = v;
                return;
            }
        }
        std::int32_t i = l;
        std::int32_t j = l + l;
        while (j <= r) {
            // The larger child, chosen without a jump: on values in random
            // order the processor could not guess the comparison.
            if (j < r) j += static_cast<std::int32_t>(a(j) < a(j + 1));
            const real child = a(j);
            if (!(v < child)) break;
            a(i) = child;
            i = j;
            j += j;
        }
        a(i) = v;
    }
}

real afgen(const rt::Array1<real>& xf, const rt::Array1<real>& yf, std::int32_t n, real x) {
    rt::RoutineScope scope("afgen");
    require_two_points(n, "afgen");
    for (std::int32_t i = 1; i < n; ++i) {
        if (xf(i + 1) < xf(i)) rt::stop(afgen_order_message);
    }
    std::int32_t jlo = n;
    hunt(xf, n, x, jlo);
    // Beyond either end the end segment goes on.
    if (jlo == 0) jlo = 1;
    if (jlo == n) jlo = n - 1;
    // Equal neighbours are allowed, but a line through two points above one
    // abscissa has no value to give: end the run rather than divide by zero.
    if (xf(jlo + 1) == xf(jlo)) {
        rt::fail(rt::ExitStatus::float_divide_by_zero,
                 "afgen segment from point " + std::to_string(jlo) + " to point " + std::to_string(jlo + 1) +
                     " has zero width");
    }
    return lini(xf(jlo), xf(jlo + 1), yf(jlo), yf(jlo + 1), x);
}

void hunt(const rt::Array1<real>& xx, std::int32_t n, real x, std::int32_t& jlo) {
    rt::RoutineScope scope("hunt");
    // A comparison "in the table's direction" is one whose outcome equals
    // `ascending`; equal end entries count as a descending table.
    const bool ascending = xx(n) > xx(1);
    std::int32_t u = 0;
    if (jlo < 1 || jlo > n) {
        jlo = 0;
        u = n + 1;
    } else {
        std::int32_t step = 1;
        if ((x >= xx(jlo)) == ascending) {
            for (;;) {
                u = jlo + step;
                if (u > n) {
                    u = n + 1;
                    break;
                }
                if ((x >= xx(u)) != ascending) break;
                jlo = u;
                step += step;
            }
        } else {
            u = jlo;
            for (;;) {
                jlo = u - step;
                if (jlo < 1) {
                    jlo = 0;
                    break;
                }
                if ((x < xx(jlo)) != ascending) break;
                u = jlo;
                step += step;
            }
        }
    }
    while (u - jlo != 1) {
        const std::int32_t m = (u + jlo) / 2;
        if ((x > xx(m)) == ascending) {
            jlo = m;
        } else {
            u = m;
        }
    }
}

real lini(real a1, real a2, real b1, real b2, real x) {
    rt::RoutineScope scope("lini");
    const real d = b2 - b1;
    const real e = x - a1;
    const real f = d * e;
    const real g = a2 - a1;
    const real h = f / g;
    return b1 + h;
}

}  // namespace postprocess_datasets
