// What a list of a window shows under one header, for the query tests: the cell texts of the
// first column so headed, trimmed, a row each.
#pragma once

#include "platform/runtime/window.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zort::testing {

inline QStringList column(const runtime::Window& w, const QString& list, const char* header) {
    const runtime::Control& l = *w.find(list);
    int c = -1;
    for (size_t i = 0; i < l.columns.size(); ++i)
        if (c < 0 && l.columns[i].header == QString::fromUtf8(header)) c = static_cast<int>(i);
    EXPECT_GE(c, 0) << header;
    QStringList texts;
    for (const runtime::ListRow& r : l.rows)
        texts << r.at(static_cast<size_t>(c)).text.trimmed();
    return texts;
}

} // namespace zort::testing
