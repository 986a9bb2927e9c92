// A procedure's context in the data layer: one database connection, one record
// buffer and one file manager per table, the request and response of the last
// update call, and the status of the last data call.
//
// Code reaches the current context through ctx(), kept per fiber: a procedure
// started from the menu or beside it runs on a fiber of its own and makes a
// context of its own current with a ContextScope, which the windows it calls
// share. A thread's own stack gets one on first use, connected to the process's
// default database.
#pragma once

#include "platform/core/errors.h"
#include "platform/data/database.h"
#include "platform/data/table.h"
#include "platform/data/textfile.h"
// The procedure's globals and queues, kept beside its context.
#include "platform/data/world.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct pg_conn;

namespace zort::data {

class FileManager;
class KeptStatement;

// The PostgreSQL library's connection under `db`; null on another database.
pg_conn* pgConnection(const QSqlDatabase& db);

class Context {
public:
    explicit Context(DatabaseConfig config = defaultDatabase());
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const DatabaseConfig& config() const { return config_; }
    const Dialect& dialect() const { return *dialect_; }
    // The connection, opened on first use. On failure the status says why and the
    // returned database is not open.
    QSqlDatabase& db();
    bool isOpen();

    void* buffer(const TableDef& t);
    template <class R> R& buffer() { return *static_cast<R*>(buffer(R::def())); }
    FileManager& file(const TableDef& t);
    // This context's instance of a line file (the process log "RRU" holds 1,500 characters a line).
    TextFile& textFile(const QString& name, int recordChars);

    // The error sink of this context's file managers, those that exist and those made later.
    void setErrors(ErrorSink* sink);
    ErrorSink* errors() const { return errors_; }

    // Status of the last data call on this context.
    ErrorStatus& status() { return status_; }
    int errorCode() const { return status_.code; }
    QString errorText() const { return status_.text(); }
    // Sets the status from the database error of a failed call; also reports it when `report`.
    void fail(int code, const QString& message, const QString& table, const QString& nativeCode,
              const QString& nativeMessage, const QString& statement, bool report);
    void succeed() { status_ = ErrorStatus{}; }
    // Sets the status from a database error, sorted into duplicate key, lock, missing table or a
    // plain refusal, and reports it to `sink` when given. Always returns false.
    bool failFromDatabase(const QString& nativeCode, const QString& nativeMessage, const QString& table,
                          const QString& statement, ErrorSink* sink);

    // Transactions over named tables; begin waits at most `waitMs` for them. Whatever order they are
    // named in, every transaction takes its tables in one order, so two never deadlock on them.
    bool beginTransaction(const QStringList& tables, int waitMs = 1000);
    bool commit();
    bool rollback();
    bool inTransaction() const { return inTransaction_; }
    // Whether the database refused a statement since the transaction began, and the first such
    // refusal: on PostgreSQL nothing more of the transaction can be written after one.
    bool refusedInTransaction() const { return refusedInTransaction_; }
    const ErrorStatus& firstRefusal() const { return firstRefusal_; }
    // A named point inside the transaction: rolling back to it undoes what was written since and
    // the transaction goes on, writable again on PostgreSQL after a refusal. A write of many rows
    // in one statement that the database refuses is undone so, then written row by row to learn
    // which row it refused. Names are the code's own identifiers. False (the status says why)
    // outside a transaction or when the database refuses.
    bool savepoint(const QString& name);
    bool rollbackToSavepoint(const QString& name);
    bool releaseSavepoint(const QString& name);

    // While reads are kept on a table, its fetches by key and its SELECT statements that fill
    // every field answer from what they read the first time: for work that reads the same rows
    // of tables it does not change many times over. Writing to such a table forgets its reads.
    void keepReads(const QStringList& tables);
    // Ends keepReads and forgets what was kept.
    void forgetReads();
    bool keepsReads(const TableDef& t) const;

    // Runs a statement that returns no rows on this connection. Sets the status.
    bool exec(const QString& statement);
    // A statement prepared once on this connection and kept for the next call with the same text;
    // false (the statement holding the error) when the database refuses it.
    KeptStatement& prepared(const QString& statement, bool& ok);
    // Drops the kept statement (after a refusal: the table under it may have changed).
    void forgetPrepared(const QString& statement);

    int GlobalRequest = 0;
    int GlobalResponse = 0;
    // Set while a procedure runs that was called by name from outside the module (the host's
    // menus, another module); the next window to open takes it (framework::SecuredWindow).
    bool CalledFromOutside = false;
    // The innermost window running on this thread, as the framework keeps it: the caller whose
    // rights a form opened from inside the module runs on. Null when none runs.
    const void* RunningWindow = nullptr;

private:
    void restoreWait();
    bool endTransaction(const QString& verb);

    DatabaseConfig config_;
    std::unique_ptr<Dialect> dialect_;
    QString connectionName_;
    QSqlDatabase db_;
    bool opened_ = false;
    bool openFailed_ = false;
    bool inTransaction_ = false;
    bool refusedInTransaction_ = false;
    ErrorStatus firstRefusal_;
    // Each savepoint open, with the transaction's refusal as it stood there.
    struct Savepoint {
        QString name;
        bool refused;
        ErrorStatus firstRefusal;
    };
    std::vector<Savepoint> savepoints_;
    bool savepointStep(const QString& statement);
    std::vector<const TableDef*> keptTables_;
    ErrorStatus status_;
    ErrorSink* errors_ = nullptr;
    std::map<const TableDef*, void*> buffers_;
    std::map<const TableDef*, std::unique_ptr<FileManager>> files_;
    std::map<QString, std::unique_ptr<TextFile>> textFiles_;
    std::map<QString, std::unique_ptr<KeptStatement>> prepared_;
    std::unique_ptr<KeptStatement> refusedPrepare_;
};

// Work that writes many rows in few statements, done inside a savepoint: when it fails (the
// database refused a statement, or it met a case it leaves to the other way), what it wrote is
// undone and `rowByRow` does the same work a row at a time, so that a refusal names its row.
// Outside a transaction, or after a refusal in it, `rowByRow` alone runs. Returns what the way
// that ran last returns.
bool batchedOrRowByRow(Context& c, const QString& savepoint, const std::function<bool()>& batched,
                       const std::function<bool()>& rowByRow);

// The current context of the calling fiber (on a thread's own stack: the thread's, made on first
// use).
Context& ctx();
// Drops the calling thread's own context (not one made current by a scope), so that the next
// ctx() connects afresh to the default database: what a program does after choosing another one.
void reconnectThread();

// Makes a context current on the calling fiber for the life of the scope.
class ContextScope {
public:
    explicit ContextScope(Context& c);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    Context* previous_;
};

// Reads kept on some tables for the life of the scope (Context::keepReads).
class KeptReads {
public:
    KeptReads(Context& c, const QStringList& tables);
    ~KeptReads();
    KeptReads(const KeptReads&) = delete;
    KeptReads& operator=(const KeptReads&) = delete;

private:
    Context& context_;
};

// The sink that file managers of new contexts report to until someone sets another.
void setDefaultErrors(ErrorSink* sink);
ErrorSink* defaultErrors();

// Reaches one table through the current context: `FCT()` is the record buffer,
// `FCT.file()` the file manager.
template <class R> struct TableHandle {
    R& operator()() const { return ctx().buffer<R>(); }
    FileManager& file() const { return ctx().file(R::def()); }
    const TableDef& def() const { return R::def(); }
};

} // namespace zort::data
