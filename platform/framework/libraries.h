// The initialisation and termination entries of the suite's sibling libraries that the module
// starts and ends with itself: KD55 (data), NUBA0, NUBA1, NUBA2 and NUBAC (catalogue selection),
// PTRN (accounting and SQL services), HOSK (templates) and YEPW (deferrals).
//
// For now each entry only notes that it was called, with its arguments, in one call log for the
// process. Each pair moves next to its library (platform/data, platform/selection,
// platform/accounting, platform/deferrals) when that library gets its real start-up; they sit here
// meanwhile because their arguments are framework objects.
#pragma once

#include <QString>
#include <vector>

namespace zort::framework {

class ErrorManager;
class SettingsManager;

struct LibraryCall {
    QString entry;                       // "KD55:INIT", "PTRN:KILL", ...
    ErrorManager* errors = nullptr;      // INIT only
    SettingsManager* settings = nullptr; // INIT only
};

// Every entry called since the log was last cleared, oldest first.
std::vector<LibraryCall> libraryCalls();
void clearLibraryCalls();

} // namespace zort::framework

// The sibling libraries, each once: X(NAME) for every one.
#define ZORT_SIBLING_LIBRARIES(X) X(KD55) X(NUBA0) X(NUBA1) X(PTRN) X(NUBA2) X(HOSK) X(NUBAC) X(YEPW)

#define ZORT_SIBLING_LIBRARY(NAME) \
    namespace NAME { \
    void INIT(::zort::framework::ErrorManager* errors, ::zort::framework::SettingsManager* settings); \
    void KILL(); \
    }

ZORT_SIBLING_LIBRARIES(ZORT_SIBLING_LIBRARY)

#undef ZORT_SIBLING_LIBRARY
