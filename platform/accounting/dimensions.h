// The dimension service: whether an analysis dimension is in use, and its definition.
#pragma once

#include <QString>

namespace zort::accounting {

// The name of the dimension `index` (trailing blanks ignored), blank when the dimension is not in
// use (no DTR row, or a row without a name). Leaves the DTR row in this thread's DTR buffer, so
// the caller reads the dimension's definition (its per-company flag) from there; a missing row
// leaves the buffer cleared. A database failure answers blank with the status set, quietly.
QString VERDTR(const QString& index);

} // namespace zort::accounting
