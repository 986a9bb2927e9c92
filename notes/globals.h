// The notes' module globals: one instance for the process, used one window after the other.
#pragma once

#include "platform/core/text.h"

#include <cstdint>

namespace zort1 {
// The running total of the percentages or values of the lines completed so far in one run of
// note line forms.
inline double NoteLinesAccumulated = 0;
// 1 once the user accepted that the note being completed be split.
inline std::uint8_t NoteSplitPending = 0;
} // namespace zort1

namespace GLO {
// The note application's mode: "Aplicar" or "Reversar".
inline zort::String<20> TPAPLNDC;
} // namespace GLO
