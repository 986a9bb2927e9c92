// Money in whole cents. Amounts are 8-byte floating values; a sum or a share of them carries binary
// noise (1000.5000000000001) that a stored amount must not keep, nor compare by.
#pragma once

#include <cmath>

namespace zort {

// `v` rounded to the nearest cent, halves away from zero. The nudge of a few units of the last
// place keeps a value one binary step under a half cent (1.005 stored as 1.00499999...) on the
// side it is written; anything not finite is given back as it is.
inline double toCents(double v) noexcept {
    if (!std::isfinite(v)) return v;
    const double scaled = v * 100.0;
    const double nudged = scaled + std::copysign(std::fabs(scaled) * 4.0e-15, scaled);
    return std::round(nudged) / 100.0;
}

// Two amounts equal to the cent.
inline bool sameCents(double a, double b) noexcept {
    return toCents(a) == toCents(b);
}

} // namespace zort
