// Which database the program works on, and the dialect differences between the
// embedded SQLite file and a PostgreSQL server. Statement text is written once;
// whatever differs between the two lives in the Dialect and nowhere else.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zort::data {

struct FieldDef;

struct DatabaseConfig {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString path; // SQLite: the database file
    // PostgreSQL connection
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString name;
    QString user;
    QString password;
    QString schema; // optional: tables live in this schema (created when missing)

    static DatabaseConfig sqlite(const QString& path);
    // Reads "host=… port=… dbname=… user=… password=… schema=…" (libpq style, any order).
    // Returns false with `error` set when the text names no database.
    static bool parsePostgres(const QString& text, DatabaseConfig& out, QString* error);
    QString describe() const; // for messages; never shows the password
    // The schema as a quoted SQL identifier; empty when none is named.
    QString schemaIdentifier() const;
};

// How long a plain statement waits for rows or tables that another connection holds before it
// fails with a lock error; the same on both databases.
inline constexpr int StatementWaitMs = 5000;
// On PostgreSQL a transaction's lock wait is at least deadlock_timeout and this much more.
inline constexpr int AutovacuumMarginMs = 500;

// The process-wide database that new contexts connect to.
void setDefaultDatabase(const DatabaseConfig& config);
DatabaseConfig defaultDatabase();

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual DatabaseConfig::Kind kind() const = 0;
    virtual QString driverName() const = 0;

    // A text as an SQL literal: quotes doubled, NUL characters dropped, lone surrogates (so that no
    // unit can join the closing quote), U+FFFE and U+FFFF replaced by U+FFFD, trailing blanks removed.
    QString literal(const QString& value) const;
    // "column LIKE pattern" with one meaning on both databases: `%` and `_` are the wildcards, a
    // backslash is a plain character, and case is ignored for every letter, accented ones included,
    // whatever the server's locale. `pattern` is a literal as literal() writes it.
    virtual QString like(const QString& column, const QString& pattern) const = 0;
    // like() whose pattern marks a `%`, `_` or backslash meant as itself with a backslash before it
    // (likeEscaped()).
    virtual QString likeWithEscape(const QString& column, const QString& pattern) const = 0;
    // The left side of like(): what an index must hold for the database to serve the search with it.
    virtual QString likeOperand(const QString& column) const = 0;
    // `text` with a backslash before each `%`, `_` and backslash: matched as itself by likeWithEscape().
    static QString likeEscaped(const QString& text);
    // `text` in double quotes, each double quote in it doubled: an SQL identifier, an FTS5 string.
    static QString doubleQuoted(const QString& text);
    // "`column` holds `text`" as a plain likeWithEscape() with the pattern '%text%': `text` matched
    // as typed, its `%` and `_` plain characters like any other.
    QString searchLike(const QString& column, const QString& text) const;
    // The search "`column` holds `text`": searchLike(). `column` (bare or qualified) is of `table`.
    // SQLite narrows it with the column's trigram index when there is one and the text can use it;
    // the rows are the same.
    virtual QString searchCondition(const QString& table, const QString& column, const QString& text) const;
    // The trigram index table SQLite keeps for a column, holding fold_text() of it by the table's
    // rowid (text_safety.h); empty when the column has none.
    static QString searchIndexTable(const QString& table, const QString& column);
    // UPPER and LOWER of a text expression with one meaning on both databases: ASCII letters
    // changed only, and a result that sorts by code point (as SQLite's own functions do).
    virtual QString upper(const QString& text) const = 0;
    virtual QString lower(const QString& text) const = 0;
    // The year and the month (1 to 12) of a date column as whole numbers, to compare with numbers;
    // no date gives NULL, which compares with nothing.
    virtual QString year(const QString& date) const = 0;
    virtual QString month(const QString& date) const = 0;
    // The string-concatenation operator, whole.
    QString concat() const { return QStringLiteral("||"); }
    // Column type, default and null rule for a field in CREATE TABLE.
    virtual QString columnDefinition(const FieldDef& f) const = 0;
    // Statements run once on every new connection. They create nothing, so a user that may only
    // read and write rows can connect.
    virtual QStringList connectionSetup(const DatabaseConfig& c) const = 0;
    // A query of the tables and indexes of the database (the configuration's schema, or the
    // current one): rows of a kind ('s' the schema itself, 't' a table, 'i' an index) and a name.
    virtual QString catalogueQuery(const DatabaseConfig& c) const = 0;
    // Starts a transaction that holds the named tables, waiting at most `waitMs`.
    virtual QStringList beginTransaction(const QStringList& tables, int waitMs) const = 0;
    // Whether a database error code means "held by another connection".
    virtual bool isLockError(const QString& nativeCode, const QString& message) const = 0;
    // Whether a database error code means "a unique key is taken".
    virtual bool isDuplicateError(const QString& nativeCode, const QString& message) const = 0;
    // Whether a database error code means "no such table".
    virtual bool isMissingTableError(const QString& nativeCode, const QString& message) const = 0;
    // ORDER BY term of a key column so that no date (NULL) sorts first on both databases. A column
    // that is never NULL gets the plain term, which the plain index of its key serves.
    virtual QString orderTerm(const QString& column, bool descending, bool nullable = true) const = 0;
    // A column of CREATE INDEX, in the order orderTerm asks for.
    virtual QString indexColumn(const QString& column, bool nullable) const = 0;

    // One field of a key-order position: its column, the value's SQL text (a literal or a
    // parameter mark), whether the value is NULL (no date) and whether the column may be.
    struct SeekField {
        QString column;
        QString value;
        bool isNull = false;
        bool nullable = false;
    };
    // The condition "after the position" (before it when !forward; the position itself too when
    // `inclusive`) in the order of orderTerm, written so that an index on the columns seeks to it:
    // a row-value comparison where no column may be NULL, else a range on the first column and the
    // expanded form. `used` receives, in order, the field of each value the text places.
    static QString seekCondition(const std::vector<SeekField>& fields, bool forward, bool inclusive,
                                 std::vector<int>* used);

    static std::unique_ptr<Dialect> create(DatabaseConfig::Kind kind);
};

} // namespace zort::data
