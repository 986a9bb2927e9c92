// Money in whole cents. Amounts are 8-byte floating values; a sum or a share of them carries binary
// noise (1000.5000000000001) that a stored amount must not keep, nor compare by.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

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

// `whole` shared in whole cents by `weights` over `total`: each share weight × whole ÷ total in
// cents, the last the rest, so that the shares add up to the cent to whole × Σweights ÷ total (the
// whole itself when the weights add up to the total). Weights and shares carry their signs. No
// shares for no weights; every share 0 for a total of 0.
inline std::vector<double> sharesInCents(double whole, const std::vector<double>& weights, double total) {
    std::vector<double> shares(weights.size(), 0.0);
    if (weights.empty() || total == 0) return shares;
    double given = 0, weighed = 0;
    for (std::size_t i = 0; i + 1 < weights.size(); ++i) {
        shares[i] = toCents(weights[i] * (whole / total));
        given += shares[i];
        weighed += weights[i];
    }
    weighed += weights.back();
    shares.back() = toCents(toCents(weighed * (whole / total)) - given);
    return shares;
}

} // namespace zort
