// Procedures' contexts, current per fiber: connection set-up, buffers, file managers, transactions.
#include "platform/data/context.h"

#include "platform/core/fiber.h"

#include "platform/data/file.h"
#include "platform/data/kept_statement.h"
#include "platform/data/text_safety.h"

#include <QAtomicInteger>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>

namespace zort::data {

namespace {
// Qt connection names are shared by the whole process, so each context takes the next number:
// "zort-1", "zort-2" and so on. Atomic because contexts are made on several threads.
QAtomicInteger<quint64> g_connections;
// Read once, when a context is built; a later setDefaultErrors does not reach contexts that
// already exist.
std::atomic<ErrorSink*> g_defaultErrors{nullptr};
// The current context of the calling thread, or of the procedure's fiber when it runs on one.
FiberLocal<Context> g_current;
// Owns the context that ctx() makes for a thread; g_current only points at it.
thread_local std::unique_ptr<Context> t_own;
} // namespace

// The libpq connection under a Qt database, or null when the driver is another one. The variant
// holds the pointer itself, so data() is a pointer to a pointer, hence the extra dereference. The
// Qt driver keeps ownership: callers use the connection but must not close it.
pg_conn* pgConnection(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    return h.isValid() && qstrcmp(h.typeName(), "pg_conn*") == 0 ? *static_cast<PGconn* const*>(h.data())
                                                                 : nullptr;
}

void setDefaultErrors(ErrorSink* sink) {
    g_defaultErrors = sink;
}
ErrorSink* defaultErrors() {
    return g_defaultErrors;
}

// Connects to nothing yet: the first db() call does that.
Context::Context(DatabaseConfig config)
    : config_(std::move(config)), dialect_(Dialect::create(config_.kind)),
      connectionName_(QStringLiteral("zort-%1").arg(++g_connections)), errors_(defaultErrors()) {}

Context::~Context() {
    files_.clear(); // their queries go before the connection
    prepared_.clear();
    refusedPrepare_.reset();
    // The buffers are untyped memory made by createRecord, so only their own table definition can
    // destroy them.
    for (auto& [def, buf] : buffers_)
        def->destroyRecord(buf);
    buffers_.clear();
    if (db_.isValid()) {
        // SQLite keeps the planner's statistics current only when asked: a database that grew
        // from empty would otherwise never let the search start from its trigram index.
        if (db_.isOpen() && config_.kind == DatabaseConfig::Kind::SQLite && !inTransaction_)
            QSqlQuery(db_).exec(QStringLiteral("PRAGMA optimize"));
        db_.close();
        // Qt wants no handle left on a connection when it is removed by name, so the member is
        // emptied first.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    // Leaves no pointer to a dead context as the caller's current one.
    if (g_current.get() == this) g_current.set(nullptr);
}

// Opens the connection on first use and sets it up. It is tried once: after a failure each later
// call returns the closed database at once, without another wait or another report, and the reason
// stays in the status until something else replaces it.
QSqlDatabase& Context::db() {
    if (opened_ || openFailed_) return db_;
    db_ = QSqlDatabase::addDatabase(dialect_->driverName(), connectionName_);
    if (config_.kind == DatabaseConfig::Kind::SQLite) {
        db_.setDatabaseName(config_.path);
    } else {
        db_.setHostName(config_.host);
        db_.setPort(config_.port);
        db_.setDatabaseName(config_.name);
        db_.setUserName(config_.user);
        db_.setPassword(config_.password);
        // Seconds: a host that does not answer fails the open instead of holding the caller for
        // the system's much longer limit.
        db_.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }
    if (!db_.open()) {
        openFailed_ = true;
        const QSqlError e = db_.lastError();
        status_ = ErrorStatus{FileNotOpenError,
                              QStringLiteral("No se pudo abrir la base de datos ") + config_.describe(),
                              e.nativeErrorCode(),
                              e.text(),
                              {},
                              {}};
        if (errors_) errors_->report(status_);
        return db_;
    }
    opened_ = true;
    // A connection that cannot be set up would behave differently from the others: refuse it.
    auto refuse = [this](const QString& code, const QString& text,
                         const QString& statement) -> QSqlDatabase& {
        status_ = ErrorStatus{FileNotOpenError,
                              QStringLiteral("No se pudo preparar la conexión ") + config_.describe(),
                              code,
                              text,
                              {},
                              statement};
        if (errors_) errors_->report(status_);
        db_.close();
        opened_ = false;
        openFailed_ = true;
        return db_;
    };
    // Without our like() a search would mean something else here than on PostgreSQL.
    QString why;
    if (config_.kind == DatabaseConfig::Kind::SQLite && !registerTextFunctions(db_, &why))
        return refuse({}, why, {});
    // One refused statement is enough to close the connection: if the second of three fails, the
    // third is not tried and the context counts as never opened.
    for (const QString& s : dialect_->connectionSetup(config_)) {
        QSqlQuery q(db_);
        if (!q.exec(s)) {
            const QSqlError e = q.lastError();
            return refuse(e.nativeErrorCode(), e.text(), s);
        }
    }
    return db_;
}

// Not a plain query: on a new context this is what opens the connection.
bool Context::isOpen() {
    return db().isOpen();
}

// The record buffer of a table in this context, made on first use. The context owns it until its
// destructor, so the pointer stays the same between calls and callers must not free it.
void* Context::buffer(const TableDef& t) {
    auto it = buffers_.find(&t);
    if (it != buffers_.end()) return it->second;
    void* b = t.createRecord();
    buffers_.emplace(&t, b);
    return b;
}

// The managers are held by pointer, so a reference stays valid when others are added to the map.
FileManager& Context::file(const TableDef& t) {
    auto it = files_.find(&t);
    if (it != files_.end()) return *it->second;
    auto fm = std::make_unique<FileManager>(*this, t);
    FileManager& ref = *fm;
    files_.emplace(&t, std::move(fm));
    return ref;
}

// The record size counts only for the call that creates the file object; a later call with the
// same name gets the existing one, whatever size it passes.
TextFile& Context::textFile(const QString& name, int recordChars) {
    auto it = textFiles_.find(name);
    if (it != textFiles_.end()) return *it->second;
    auto f = std::make_unique<TextFile>(name, recordChars);
    TextFile& ref = *f;
    textFiles_.emplace(name, std::move(f));
    return ref;
}

// Managers already made hold a sink of their own, so the change is passed on to them as well.
void Context::setErrors(ErrorSink* sink) {
    errors_ = sink;
    for (auto& [def, fm] : files_)
        fm->setErrors(sink);
}

// Records a failure found by this code rather than by a statement. Unlike failFromDatabase, it
// does not mark the transaction as refused.
void Context::fail(int code, const QString& message, const QString& table, const QString& nativeCode,
                   const QString& nativeMessage, const QString& statement, bool report) {
    status_ = ErrorStatus{code, message, nativeCode, nativeMessage, table, statement};
    if (report && errors_) errors_->report(status_);
}

// Turns a database error into one of the program's codes, asking the dialect in order: duplicate
// key, lock, missing table, and otherwise a general driver error. It always returns false, so a
// caller can return its result directly.
bool Context::failFromDatabase(const QString& nativeCode, const QString& nativeMessage, const QString& table,
                               const QString& statement, ErrorSink* sink) {
    int code = DriverError;
    QString message = QStringLiteral("Error en sentencia SQL");
    if (dialect_->isDuplicateError(nativeCode, nativeMessage)) {
        code = DuplicateKeyError;
        message = QStringLiteral("Registro duplicado: la llave ya existe");
    } else if (dialect_->isLockError(nativeCode, nativeMessage)) {
        code = LockedError;
        message = QStringLiteral("Registro bloqueado por otro usuario");
    } else if (dialect_->isMissingTableError(nativeCode, nativeMessage)) {
        code = NoFileError;
        message = QStringLiteral("La tabla no existe");
    }
    status_ = ErrorStatus{code, message, nativeCode, nativeMessage, table, statement};
    // Only the first refusal of a transaction is kept. If a duplicate key is followed by other
    // errors, status_ shows the last one and firstRefusal_ still shows the duplicate.
    if (inTransaction_ && !refusedInTransaction_) {
        refusedInTransaction_ = true;
        firstRefusal_ = status_;
    }
    if (sink) sink->report(status_);
    return false;
}

// Runs one statement without keeping it. A failure is put in the status, and marks an open
// transaction as refused, but is not sent to the error sink: the caller must look at the result.
bool Context::exec(const QString& statement) {
    if (!isOpen()) return false;
    QSqlQuery q(db_);
    // Valid UTF-16 only reaches the driver (SQLite would join a lone surrogate with what follows).
    if (!q.exec(mendText(statement))) {
        const QSqlError e = q.lastError();
        return failFromDatabase(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                                {}, statement, nullptr);
    }
    succeed();
    return true;
}

// Statements are kept under their exact text, so a text that differs by one blank is prepared
// apart. A kept one is handed back as its last user left it.
KeptStatement& Context::prepared(const QString& statement, bool& ok) {
    if (auto it = prepared_.find(statement); it != prepared_.end()) {
        ok = true;
        return *it->second;
    }
    auto q = std::make_unique<KeptStatement>(db(), statement);
    ok = q->prepared();
    if (!ok) {
        // A refused statement is not kept under its text, so the next call prepares it again. It
        // is held here only so that the returned reference has an owner and its error can be read;
        // the next refusal replaces it.
        refusedPrepare_ = std::move(q);
        return *refusedPrepare_;
    }
    return *prepared_.emplace(statement, std::move(q)).first->second;
}

// Destroys the kept statement: references from prepared() to it end here, and the next request
// prepares it anew.
void Context::forgetPrepared(const QString& statement) {
    prepared_.erase(statement);
}

// Starts a transaction on the given tables with the dialect's steps. Transactions do not nest: a
// second start fails and leaves the running one untouched.
bool Context::beginTransaction(const QStringList& tables, int waitMs) {
    if (!isOpen()) return false;
    if (inTransaction_) {
        fail(DriverError, QStringLiteral("Ya hay una transacción en curso"), {}, {}, {}, {}, false);
        return false;
    }
    // An unfinished read would keep an old snapshot inside the transaction.
    for (auto& [def, fm] : files_)
        fm->abandonReads();
    const QStringList steps = dialect_->beginTransaction(tables, waitMs);
    // A later step can fail after an earlier one has opened the transaction, hence the ROLLBACK;
    // if none was open, its error is ignored. Code and text arrive as copies, since the ROLLBACK
    // replaces the connection's last error. The wait is put back because the steps may have
    // changed it.
    const auto refused = [&](const QString& code, const QString& text, const QString& s) {
        const bool locked = dialect_->isLockError(code, text);
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
        restoreWait();
        fail(locked ? LockedError : DriverError,
             locked ? QStringLiteral("Las tablas están siendo usadas por otro usuario")
                    : QStringLiteral("No se pudo iniciar la transacción"),
             tables.join(QStringLiteral(", ")), code, text, s, false);
        return false;
    };
    if (PGconn* conn = pgConnection(db_)) {
        // The steps in one round trip: the server stops at the first that fails.
        const QString all = steps.join(QStringLiteral("; "));
        PGresult* r = PQexec(conn, all.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            // The error fields belong to the result, so they are copied into strings before
            // PQclear frees it.
            const QString code = state ? QString::fromLatin1(state) : QString();
            const QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
            PQclear(r);
            return refused(code, text, all);
        }
        PQclear(r);
    } else if (sqlite3* h = sqliteHandle(db_)) {
        // Straight through the library: a run of postings begins and ends thousands of these.
        for (const QString& s : steps)
            if (sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return refused(QString::number(sqlite3_extended_errcode(h)),
                               QString::fromUtf8(sqlite3_errmsg(h)), s);
    } else {
        for (const QString& s : steps) {
            QSqlQuery q(db_);
            if (!q.exec(s)) {
                const QSqlError e = q.lastError();
                return refused(e.nativeErrorCode(), e.databaseText(), s);
            }
        }
    }
    // Set only once every step has passed. The refusal record is cleared here and not at the end
    // of a transaction, so it can still be read after a commit or rollback.
    inTransaction_ = true;
    savepoints_.clear();
    refusedInTransaction_ = false;
    firstRefusal_ = ErrorStatus{};
    succeed();
    return true;
}

// Replaces the set of kept tables rather than adding to it; a name with no table definition is
// skipped.
void Context::keepReads(const QStringList& tables) {
    forgetReads();
    for (const QString& name : tables)
        if (const TableDef* t = TableDef::find(name)) keptTables_.push_back(t);
}

void Context::forgetReads() {
    keptTables_.clear();
    for (auto& [def, fm] : files_)
        fm->forgetKeptReads();
}

// Compares addresses: a table is the same only if it is the same definition object.
bool Context::keepsReads(const TableDef& t) const {
    return std::find(keptTables_.begin(), keptTables_.end(), &t) != keptTables_.end();
}

// Scopes of this kind do not stack: an inner one replaces the outer one's tables, and its end
// leaves none kept.
KeptReads::KeptReads(Context& c, const QStringList& tables) : context_(c) {
    context_.keepReads(tables);
}
KeptReads::~KeptReads() {
    context_.forgetReads();
}

void Context::restoreWait() {
    // PostgreSQL's SET LOCAL ends with the transaction; SQLite's wait is the connection's.
    if (config_.kind != DatabaseConfig::Kind::SQLite) return;
    if (sqlite3* h = sqliteHandle(db_))
        sqlite3_busy_timeout(h, StatementWaitMs);
    else
        QSqlQuery(db_).exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(StatementWaitMs));
}

namespace {
// A step of the transaction itself (its end, a savepoint) on the connection; the database's code
// and text when refused.
bool transactionStep(QSqlDatabase& db, const QString& statement, QString& code, QString& text) {
    // On SQLite, code and text are written only on failure, so callers read them only after a
    // false result.
    if (sqlite3* h = sqliteHandle(db)) {
        const bool ok =
            sqlite3_exec(h, statement.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) {
            code = QString::number(sqlite3_extended_errcode(h));
            text = QString::fromUtf8(sqlite3_errmsg(h));
        }
        return ok;
    }
    QSqlQuery q(db);
    const bool ok = q.exec(statement);
    const QSqlError e = q.lastError();
    q.finish();
    code = e.nativeErrorCode();
    text = e.databaseText();
    return ok;
}
} // namespace

// Ends the transaction with COMMIT or ROLLBACK. Whatever the result, the context is out of the
// transaction afterwards, so a failed commit cannot be tried again: the work has to be redone.
bool Context::endTransaction(const QString& verb) {
    if (!inTransaction_) {
        fail(DriverError, QStringLiteral("No hay una transacción en curso"), {}, {}, {}, {}, false);
        return false;
    }
    // Open reads first: SQLite refuses to end or roll back under a statement still reading.
    for (auto& [def, fm] : files_)
        fm->abandonReads();
    QString code, text;
    const bool ok = transactionStep(db_, verb, code, text);
    // A refused COMMIT can leave the transaction open, as SQLite does when the database is busy.
    // Rolling back keeps the connection in step with inTransaction_; the original code and text
    // were copied before this.
    if (!ok) {
        if (sqlite3* h = sqliteHandle(db_))
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        else
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    inTransaction_ = false;
    savepoints_.clear();
    restoreWait();
    if (!ok) {
        fail(DriverError, QStringLiteral("No se pudo terminar la transacción"), {}, code, text, verb, false);
        return false;
    }
    succeed();
    return true;
}

// Shared by the three savepoint operations. A refusal by the database counts as one of the
// transaction's refusals, but the transaction stays open for the caller to end.
bool Context::savepointStep(const QString& statement) {
    if (!inTransaction_) {
        fail(DriverError, QStringLiteral("No hay una transacción en curso"), {}, {}, {}, statement, false);
        return false;
    }
    for (auto& [def, fm] : files_)
        fm->abandonReads();
    QString code, text;
    if (!transactionStep(db_, statement, code, text))
        return failFromDatabase(code, text, {}, statement, nullptr);
    succeed();
    return true;
}

namespace {
// Savepoint names come from the code, never from input: anything else is a fault of the caller.
void checkSavepointName(const QString& name) {
    // The name goes into the statement unquoted. One first character and up to 62 more make 63,
    // the longest identifier PostgreSQL keeps whole.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!identifier.match(name).hasMatch())
        throw std::invalid_argument("savepoint name is not an identifier: " + name.toStdString());
}

// The innermost open savepoint of that name, or rend() with the context's status set.
template <class Points>
typename Points::reverse_iterator openSavepoint(Context& c, Points& points, const QString& name) {
    checkSavepointName(name);
    // Searched from the end because a name may be used twice, and SQL then means the latest one.
    auto at = std::find_if(points.rbegin(), points.rend(), [&](const auto& p) { return p.name == name; });
    if (at == points.rend())
        c.fail(DriverError, QStringLiteral("No existe el punto de retorno ") + name, {}, {}, {}, {}, false);
    return at;
}
} // namespace

bool Context::savepoint(const QString& name) {
    checkSavepointName(name);
    if (!savepointStep(QStringLiteral("SAVEPOINT ") + name)) return false;
    // Remembers whether the transaction had already been refused at this point, so that a rollback
    // to it can bring that state back.
    savepoints_.push_back({name, refusedInTransaction_, firstRefusal_});
    return true;
}

bool Context::rollbackToSavepoint(const QString& name) {
    auto at = openSavepoint(*this, savepoints_, name);
    if (at == savepoints_.rend()) return false;
    if (!savepointStep(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name)) return false;
    // The point stays, those made after it are gone; refusals after it are undone with them.
    savepoints_.erase(at.base(), savepoints_.end());
    // After the erase the last entry is the point itself: with a, b, c open, a rollback to a has
    // base() at b, removes b and c, and leaves a at the back.
    refusedInTransaction_ = savepoints_.back().refused;
    firstRefusal_ = savepoints_.back().firstRefusal;
    return true;
}

bool Context::releaseSavepoint(const QString& name) {
    auto at = openSavepoint(*this, savepoints_, name);
    if (at == savepoints_.rend()) return false;
    if (!savepointStep(QStringLiteral("RELEASE SAVEPOINT ") + name)) return false;
    // Here the point goes too: with a, b, c open, releasing b removes b and c and leaves a.
    // Refusals recorded since b remain, as nothing was undone.
    savepoints_.erase(std::prev(at.base()), savepoints_.end());
    return true;
}

// Tries the fast batched way and falls back to single rows. Without a transaction, or after an
// earlier refusal, there is no savepoint to undo a half-done batch, so it goes row by row at once.
// When the batch fails, its work and its refusals are rolled back first, so the rows start from
// the state before it; if that rollback fails, no row is tried.
bool batchedOrRowByRow(Context& c, const QString& savepoint, const std::function<bool()>& batched,
                       const std::function<bool()>& rowByRow) {
    if (!c.inTransaction() || c.refusedInTransaction() || !c.savepoint(savepoint)) return rowByRow();
    if (batched()) return c.releaseSavepoint(savepoint);
    if (!c.rollbackToSavepoint(savepoint) || !c.releaseSavepoint(savepoint)) return false;
    return rowByRow();
}

bool Context::commit() {
    return endTransaction(QStringLiteral("COMMIT"));
}
bool Context::rollback() {
    return endTransaction(QStringLiteral("ROLLBACK"));
}

// With no current context, makes one with the default configuration, owned by the thread, and
// makes it current; it connects only when first used.
Context& ctx() {
    if (!g_current.get()) {
        t_own = std::make_unique<Context>();
        g_current.set(t_own.get());
    }
    return *g_current.get();
}

// Drops the thread's own context with its connection, buffers and kept statements, so references
// to them end here. A later ctx() builds a new one, which can connect where the old one had
// failed. A current context that is not the thread's own stays current.
void reconnectThread() {
    if (g_current.get() == t_own.get()) g_current.set(nullptr);
    t_own.reset();
}

// Borrows the context, which must outlive the scope. The previous one, or none, comes back at the
// end, so nested scopes must end in reverse order.
ContextScope::ContextScope(Context& c) : previous_(g_current.get()) {
    g_current.set(&c);
}
ContextScope::~ContextScope() {
    g_current.set(previous_);
}

} // namespace zort::data
