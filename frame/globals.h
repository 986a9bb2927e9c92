// The module's own variables: one instance for the process, shared by every thread and window.
// They start empty and are emptied again when the module is loaded.
#pragma once

#include "platform/core/text.h"
#include "platform/data/globals.h"

namespace GLO {
inline zort::CString<2> CLASE;      // the class the windows work on: "P" payables, "C" receivables
inline zort::CString<41> CNSFCTSEL; // key of the commitment last touched in the commitments list
} // namespace GLO

namespace zort1 {
// Accumulated rate (percentage) or value of the lines of the instalment being edited or split.
inline double ItemLinesAccumulated = 0;
// Name of the process log file at the moment it is shown.
inline zort::CString<256> RRUName;
} // namespace zort1
