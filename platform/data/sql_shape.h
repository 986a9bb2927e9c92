// A statement's shape: its quoted texts, and the numbers it compares with, taken out as
// parameters, so that statements that differ only in their values share one prepared form.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <variant>
#include <vector>

namespace zort::data {

using ShapeValue = std::variant<QByteArray, std::int64_t, double>;

struct ShapedSql {
    QByteArray text;                // the statement with a "?" in place of each value taken out
    std::vector<ShapeValue> values; // those values, in the order of their marks
};

// Shapes one SELECT, INSERT, UPDATE, DELETE or WITH statement in SQLite's syntax (UTF-8). False,
// and the statement best left as it is, for any other statement, more than one statement, marks
// of its own, or a text that does not end.
bool shapeStatement(const QByteArray& sql, ShapedSql& out);

} // namespace zort::data
