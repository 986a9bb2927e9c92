// The reads that the reckoning of paid amounts and an order's give-back share: a statement's rows
// as copies, its values through the one literal formatter.
#pragma once

#include "platform/accounting/sql.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/file.h"

#include <QString>
#include <vector>

namespace zort1::lecturas {

inline QString lit(const QString& v) {
    return zort::accounting::FNSQLFMT(zort::clip(v));
}

inline QString lit(double v) {
    return zort::accounting::FNSQLFMT(v);
}

// The rows `statement` reads on `file` into `out`; false (the status says why) when refused.
template <class Record>
bool filas(zort::data::FileManager& file, const Record& buffer, const QString& statement,
           std::vector<Record>& out) {
    if (!file.trySql(statement)) return false;
    out = zort::data::rowsOf(file, buffer);
    return true;
}

} // namespace zort1::lecturas
