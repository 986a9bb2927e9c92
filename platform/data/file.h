// Record access to one table for one context: fetch by key, ordered scans,
// insert, change and delete of the record buffer, and statement text whose
// rows come back into the buffer.
//
// Every call sets the context's status. The plain forms also report a failure
// to the error sink in use; the try forms only set the status. On failure the
// record buffer is left as it was, and nothing is written.
#pragma once

#include "platform/core/errors.h"
#include "platform/data/table.h"

#include <QSqlQuery>
#include <QVariantList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct sqlite3_stmt;
struct pg_result;

namespace zort::data {

class Context;

class FileManager {
public:
    FileManager(Context& context, const TableDef& table);
    ~FileManager();

    const TableDef& table() const { return table_; }
    void* record() const;

    // Checks that the table exists in the database. Calls below open on their own.
    bool open();
    void close();
    bool isOpen() const { return open_; }

    // Reads the row whose key fields equal the buffer's; not found sets RecordNotFoundError.
    bool fetch(KeyRef key) { return fetchImpl(key, true); }
    bool tryFetch(KeyRef key) { return fetchImpl(key, false); }
    // Writes the buffer as a new row; a taken unique key gives DuplicateKeyError and writes nothing.
    bool insert() { return insertImpl(true); }
    bool tryInsert() { return insertImpl(false); }
    // Writes each record (of this table) as a new row, all of them or none: one COPY on PostgreSQL,
    // prepared inserts of up to 32 rows each in one transaction (the caller's, when one is open) on
    // SQLite. Leaves the buffer as it was and the last row as the one read. For bulk work.
    bool insertMany(const std::vector<const void*>& records) { return insertManyImpl(records, true); }
    // The same, telling no one of a failure (the status holds it): a voucher's lines.
    bool tryInsertMany(const std::vector<const void*>& records) { return insertManyImpl(records, false); }
    // Rewrites the row last read into the buffer (found by the unique key it had when read) with every field.
    bool update() { return updateImpl(true); }
    bool tryUpdate() { return updateImpl(false); }
    // Deletes the row last read into the buffer.
    bool remove() { return removeImpl(true); }
    bool tryRemove() { return removeImpl(false); }

    // Positions before the buffer's key values in key order; next() then reads from there on,
    // previous() from there back.
    bool set(KeyRef key);
    // Like set(), but next() and previous() stop where the first `fixedFields` key fields stop
    // being equal to the buffer's at the time of the call. next() starts at the beginning of that
    // range and previous() at its end.
    bool setRange(KeyRef key, int fixedFields);
    // Reads the next row of the scan or of the statement sent by sql(); false at the end
    // (NoRecordError) or on an error.
    bool next();
    bool previous();

    // Sends statement text on this table. Rows of a query come back with next(): a column named as
    // a field fills that field ("SELECT *" fills every field), a column with another name fills the
    // field at its position. Returns false with the database's message when the statement is refused.
    bool sql(const QString& statement) { return sqlImpl(statement, true); }
    // The same without a word to the error sink, for the statement and for the reads of its rows.
    bool trySql(const QString& statement) { return sqlImpl(statement, false); }
    // The rows the last statement sent by sql()/trySql() inserted, changed or deleted (0 after a
    // query or a refusal): a write of many rows by their keys learns so that some were not found.
    long long rowsChanged() const { return rowsChanged_; }
    // trySql for a list read to its end whose rows all fit in memory: PostgreSQL sends the whole
    // result at once instead of a row a round trip (SQLite reads as trySql does).
    bool trySqlAtOnce(const QString& statement);

    void setErrors(zort::ErrorSink* sink) { errors_ = sink; }
    zort::ErrorSink* errors() const { return errors_; }

    // Ends any scan or statement being read (their rows are no longer wanted).
    void abandonReads();
    // Forgets the reads kept while the context keeps this table's reads (Context::keepReads).
    void forgetKeptReads();
    // While this table's reads are kept: sends a statement whose columns fill every field and keeps
    // each of its rows as what a fetch by `key` of that row's key values gives, so that those
    // fetches need the database no more. Does nothing when the reads are not kept; false with the
    // status set when the statement is refused.
    bool keepFetches(KeyRef key, const QString& statement);
    // Likewise sends one statement and keeps its rows split by the text of `column`: each value of
    // `statementOf` answers its statement with that value's rows (none when it has none), so
    // that many small statements need one round trip.
    bool keepStatements(const QString& statement, const QString& column,
                        const std::map<QString, QString>& statementOf);

private:
    struct Scan;
    struct Native;
    struct NativeQuery;
    struct Kept;
    // The SQLite library's side of this file manager; null on other databases.
    Native* native();
    bool failFromSqlite(const QString& statement, bool report);
    // The row at `r` (the record buffer or a row of insertMany) written by the SQLite library.
    bool nativeInsert(bool report, bool& handled, const void* r);
    bool nativeInsertRows(const std::vector<const void*>& records, bool report, bool& handled,
                          size_t& written);
    void bindRow(::sqlite3_stmt* st, int firstColumn, const void* r, std::string* texts) const;
    // Steps a bound insert and resets it; false, with the reason told as `report` says, when refused.
    bool stepInsert(::sqlite3_stmt* st, bool report);
    bool nativeSql(Native& n, const QString& statement, bool report);
    bool nativeSqlStep();
    bool insertManyImpl(const std::vector<const void*>& records, bool report);
    bool copyRows(const std::vector<const void*>& records, bool report);
    // PostgreSQL: the insert prepared once on the connection and bound per row as text parameters;
    // handled false when the Qt path is to do it.
    bool pgInsert(bool report, bool& handled);
    bool pgFailure(::pg_conn* conn, ::pg_result* res, const QString& statement, bool report);
    // `qtMarks`: the parameter marks the Qt path binds (marker); otherwise plain marks.
    QString insertStatement(bool qtMarks) const;
    const QString& insertText();
    QString orderTerm(int field, bool descending) const;
    // The field a statement's result column fills: the field of that name, or the one at its
    // position when none has it (a scratch table always by position); negative for none.
    int columnField(const QString& name, int column) const;
    bool readPage(bool forward);
    const std::vector<int>& allFields();
    // Whether texts are bound as their UTF-8 bytes, and the parameter mark of a field that says so.
    bool textAsBytes() const;
    QString marker(int field) const;
    // The WHERE condition that finds the row last read; empty (status set) when there is none.
    QString rowReadCondition(bool report, const char* action);
    bool ensureOpen(bool report);
    bool fetchImpl(KeyRef key, bool report);
    bool fetchFromDatabase(KeyRef key, bool report);
    // The kept read a fetch by `key` of the buffer's key values answers from.
    QString fetchId(KeyRef key) const;
    // A kept read's rows into the buffer as a fetch or a statement gives them.
    bool replayFetch(const Kept& kept, bool report);
    bool keepStatementRows(const QString& id);
    // Sends a statement whose rows are to be kept, when `applies` and this table's reads are kept;
    // `sent` says whether its rows are there to keep. False (status set) when it is refused.
    bool sendToKeep(bool applies, const QString& statement, bool& sent);
    bool fillsEveryField() const;
    // Each row of the statement just sent, then the buffer as it was; false (status set) on a failure.
    bool readEveryRow(const std::function<void(const void*)>& each);
    bool keptStep();
    // `from`: the row to write when it is not the record buffer (insertMany), which it leaves as
    // it was on SQLite.
    bool insertImpl(bool report, const void* from = nullptr);
    bool updateImpl(bool report);
    bool removeImpl(bool report);
    bool startScan(int key, int fixed, bool fromBuffer);
    bool scanStep(bool forward);
    bool sqlImpl(const QString& statement, bool report);
    bool sendToDatabase(const QString& statement, bool report);
    bool sqlStep();
    void rememberIdentity();
    bool failFromQuery(const QSqlQuery& q, const QString& statement, bool report);
    void fail(int code, const QString& message, bool report, const QString& statement = {});
    QVariant bindValue(int field) const;
    void readRow(const QSqlQuery& q, const std::vector<int>& map);
    QSqlQuery& prepared(const QString& name, const QString& text, bool& ok);

    Context& ctx_;
    const TableDef& table_;
    zort::ErrorSink* errors_;
    bool open_ = false;
    QVariantList identity_;          // primary key values of the row last read
    mutable void* record_ = nullptr; // the context's buffer, which outlives the file manager
    bool identityLater_ = false;     // writing many rows: only the last one's identity is kept
    std::unique_ptr<Scan> scan_;
    std::unique_ptr<Native> native_;
    std::unique_ptr<QSqlQuery> sqlQuery_;
    std::unique_ptr<NativeQuery> nativeQuery_;
    std::unique_ptr<QSqlQuery> failed_; // the last statement refused at prepare time
    QString insertText_;
    void* pgPreparedOn_ = nullptr; // the connection the insert is prepared on
    std::vector<int> allFields_;
    // The read by a key, built once for each key and each set of its fields that are NULL: a run
    // reads row after row by the same key.
    std::vector<std::pair<std::uint64_t, QString>> fetchTexts_;
    std::vector<int> sqlMap_;
    bool atOnce_ = false;   // the statement being sent is read whole (trySqlAtOnce)
    bool sqlReport_ = true; // whether the statement being read reports its failures
    std::vector<std::pair<QString, std::unique_ptr<QSqlQuery>>> statements_;
    // By key values or statement text; hashed, as a run keeps thousands of long statement texts.
    std::unordered_map<QString, std::shared_ptr<const Kept>> kept_;
    std::shared_ptr<const Kept> keptRead_; // the kept statement being read
    size_t keptAt_ = 0;
    long long rowsChanged_ = 0;
};

// The rows of the statement just sent on `file`, read to the end into copies of its buffer, so
// that what each row leads to (look-ups, writes, other statements) does not disturb the reading.
template <class Record> std::vector<Record> rowsOf(FileManager& file, const Record& buffer) {
    std::vector<Record> rows;
    while (file.next())
        rows.push_back(buffer);
    return rows;
}

} // namespace zort::data
