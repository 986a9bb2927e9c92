// The orders' own process-wide switches.
#pragma once

#include <cstdint>

namespace zort1 {
// 1 while the order line form is opened to change the payment conditions of an authorised line;
// the orders register puts it back to 0 before each of its own calls of the form.
inline std::uint8_t ChangeConditionsMode = 0;
} // namespace zort1
