// A statement's shape: its quoted texts, and the numbers it compares with, taken out as
// parameters, so that statements that differ only in their values share one prepared form. A value
// is taken out only when what is bound is exactly what SQLite reads in the text as written; any
// other literal stays where it is.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace zort::data {

using ShapeValue = std::variant<QByteArray, std::int64_t, double>;

struct ShapedSql {
    QByteArray text;                // the statement with a "?" in place of each value taken out
    std::vector<ShapeValue> values; // those values, in the order of their marks
};

// Shapes one SELECT, INSERT, UPDATE, DELETE or WITH statement in SQLite's syntax (UTF-8). False,
// and the statement best left as it is, for any other statement, more than one statement, marks
// of its own, a NUL byte, or a text that does not end. A number that is not a whole number within
// 64 bits is read by SQLite itself (on a private in-memory connection of the calling thread).
bool shapeStatement(const QByteArray& sql, ShapedSql& out);

// Binds a shape's values to the statement prepared from its text, in the order of their marks. The
// texts are bound without a copy: `values` must outlive the statement's use. False when the
// statement has another number of parameters (its text was cut short, or holds marks the shaper
// did not see) or a value does not bind; the statement is then best prepared as written.
bool bindShape(sqlite3_stmt* st, const std::vector<ShapeValue>& values);

} // namespace zort::data
