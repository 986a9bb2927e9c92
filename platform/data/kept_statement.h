// A statement prepared once on a connection and kept for the next call with the same text, with
// positional values bound and its rows read in order. On SQLite it runs through the library
// itself: for statements sent thousands of times in a row (settings, postings) Qt's driver turns
// every bound value and every column read into a QVariant and caches each row, which costs more
// than the statement.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zort::data {

class KeptStatement {
public:
    // Prepares `text` on `db`; prepared() says whether the database took it.
    KeptStatement(const QSqlDatabase& db, const QString& text);
    ~KeptStatement();
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;

    bool prepared() const { return prepared_; }
    // Runs it with `values` bound to its marks in order; false when the database refuses it.
    bool exec(const QVariantList& values);
    // The next row; false at the end and when the read stopped on an error (failed() says which).
    bool next();
    bool failed() const { return !errorCode_.isEmpty() || !errorText_.isEmpty(); }
    // The database's code and text of the last refusal.
    const QString& errorCode() const { return errorCode_; }
    const QString& errorText() const { return errorText_; }

    // The row's columns: a null column gives a null QVariant, an empty text and 0.
    QVariant value(int column) const;
    bool isNull(int column) const;
    QString text(int column) const;
    double real(int column) const;
    qint64 integer(int column) const;

    // Ends the reading, so that the statement holds no snapshot nor write open.
    void finish();

private:
    void sqliteFailed();
    void qtFailed();

    bool prepared_ = false;
    QString errorCode_, errorText_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    bool pending_ = false; // the first row, stepped to by exec, not yet handed out
    std::unique_ptr<QSqlQuery> query_;
};

} // namespace zort::data
