// Text at the edge of the database drivers: the SQLite connection under Qt's driver, the
// functions of our own that every SQLite connection gets so that statement text means the same
// there as on PostgreSQL, and texts read back exactly as the server sent them.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace zort::data {

// The SQLite library's connection under a Qt connection; null when it is not an open SQLite one.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// Replaces the connection's like(pattern, value), which LIKE calls, by one that treats no character
// as an escape (like(pattern, value, escape), which LIKE … ESCAPE calls, the one given) and ignores case for
// every letter (Unicode case folding, not ASCII only), and adds fold_text(value), the text as like() compares
// it, which the trigram search index holds. Returns false with `error` set when the connection is not SQLite
// or refuses a function.
bool registerTextFunctions(const QSqlDatabase& db, QString* error);

// A text as like() and fold_text() fold it.
QString foldedText(const QString& text);

// The value of `column` in the row `q` is on. Qt's PostgreSQL driver decodes texts with
// QString::fromUtf8, which drops a leading U+FEFF: it is given back when the server sent one.
QVariant columnValue(const QSqlQuery& q, int column);

} // namespace zort::data
