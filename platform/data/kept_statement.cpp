/*
 * Runs one prepared statement many times with different values, straight through the SQLite
 * library when the connection yields a handle and through QSqlQuery otherwise. The constructor
 * picks the path, and from then on st_ being null or not steers the methods that run and read.
 * exec() binds and runs, next() moves over the rows, and the column readers look at the current
 * row, so they have meaning only after next() has returned true. A failure leaves its code and
 * text in errorCode_ and errorText_, which the next exec() clears.
 */
#include "platform/data/kept_statement.h"

#include "platform/data/text_safety.h"

#include <QSqlError>
#include <sqlite3.h>

namespace zort::data {

namespace {

// What Qt's drivers bind as NULL.
bool isNullValue(const QVariant& v) {
    // From Qt 6 on, QVariant::isNull() no longer looks into a contained string or byte array, so
    // these two are asked themselves. An empty but non-null string is bound as empty text, not as
    // NULL.
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    default:
        return false;
    }
}

bool bindSqlite(sqlite3_stmt* st, int i, const QVariant& v) {
    if (isNullValue(v)) return sqlite3_bind_null(st, i) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble()) == SQLITE_OK;
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because b is gone before
        // the statement is stepped.
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

} // namespace

KeptStatement::KeptStatement(const QSqlDatabase& db, const QString& text) {
    db_ = sqliteHandle(db);
    if (db_) {
        const QByteArray sql = text.toUtf8();
        // Text that is empty or only a comment gives SQLITE_OK with no statement, hence the check
        // of st_ too.
        prepared_ = sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st_,
                                       nullptr) == SQLITE_OK &&
                    st_;
        if (!prepared_) sqliteFailed();
        return;
    }
    query_ = std::make_unique<QSqlQuery>(db);
    query_->setForwardOnly(true);
    prepared_ = query_->prepare(text);
    if (!prepared_) qtFailed();
}

KeptStatement::~KeptStatement() {
    if (st_) sqlite3_finalize(st_);
}

void KeptStatement::sqliteFailed() {
    // The extended code tells causes apart: a taken unique key gives 2067 where the plain code is
    // 19 for any constraint.
    errorCode_ = QString::number(sqlite3_extended_errcode(db_));
    errorText_ = QString::fromUtf8(sqlite3_errmsg(db_));
}

void KeptStatement::qtFailed() {
    const QSqlError e = query_->lastError();
    errorCode_ = e.nativeErrorCode();
    errorText_ = e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

bool KeptStatement::exec(const QVariantList& values) {
    errorCode_.clear();
    errorText_.clear();
    pending_ = false;
    // Must come before the test of st_: after a refused SQLite prepare both st_ and query_ are
    // null.
    if (!prepared_) return false;
    if (!st_) {
        for (int i = 0; i < values.size(); ++i)
            query_->bindValue(i, values[i]);
        if (query_->exec()) return true;
        qtFailed();
        return false;
    }
    // SQLite refuses to bind to a statement that is still partway through its rows.
    sqlite3_reset(st_);
    // A reset keeps the old bindings, so a shorter list would otherwise run with values left from
    // the previous call.
    if (sqlite3_bind_parameter_count(st_) != values.size()) {
        errorCode_ = QString::number(SQLITE_RANGE);
        errorText_ = QStringLiteral("parameter count mismatch");
        return false;
    }
    // SQLite numbers parameters from 1, Qt from 0.
    for (int i = 0; i < values.size(); ++i)
        if (!bindSqlite(st_, i + 1, values[i])) {
            sqliteFailed();
            return false;
        }
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
        pending_ = true;
        return true;
    }
    if (rc == SQLITE_DONE) {
        // A write is done, and committed outside a transaction, only when its statement is reset.
        sqlite3_reset(st_);
        return true;
    }
    sqliteFailed();
    sqlite3_reset(st_);
    return false;
}

bool KeptStatement::next() {
    if (!st_) {
        if (query_->next()) return true;
        if (query_->lastError().isValid()) qtFailed();
        return false;
    }
    // exec() has already stepped onto the first row, so it is handed out here without a step. With
    // two rows, the first call uses pending_, the second steps, and the third meets SQLITE_DONE
    // and returns false.
    if (pending_) {
        pending_ = false;
        return true;
    }
    // Stepping a statement that was reset would run it again from the start, so calls after the
    // end stop here.
    if (!sqlite3_stmt_busy(st_)) return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) sqliteFailed();
    sqlite3_reset(st_);
    return false;
}

QVariant KeptStatement::value(int column) const {
    if (!st_) return columnValue(*query_, column);
    switch (sqlite3_column_type(st_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st_, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, column)),
                                   sqlite3_column_bytes(st_, column)));
    case SQLITE_NULL:
        // As Qt's driver gives it.
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(text(column));
    }
}

bool KeptStatement::isNull(int column) const {
    if (!st_) return query_->isNull(column);
    return sqlite3_column_type(st_, column) == SQLITE_NULL;
}

QString KeptStatement::text(int column) const {
    if (!st_) return columnValue(*query_, column).toString();
    // The text is fetched before its length, since the conversion to UTF-8 can change the byte
    // count.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(st_, column)) : QString();
}

double KeptStatement::real(int column) const {
    if (!st_) return query_->value(column).toDouble();
    return sqlite3_column_double(st_, column);
}

qint64 KeptStatement::integer(int column) const {
    if (!st_) return query_->value(column).toLongLong();
    return sqlite3_column_int64(st_, column);
}

// Ends a read before its last row, so that SQLite does not keep the statement open; it stays
// prepared for another exec().
void KeptStatement::finish() {
    pending_ = false;
    if (st_)
        sqlite3_reset(st_);
    else
        query_->finish();
}

} // namespace zort::data
