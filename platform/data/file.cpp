// File managers: keyed access and scans built on parameterised statements, and
// statement text whose rows come back into the record buffer.
#include "platform/data/file.h"

#include "platform/data/context.h"
#include "platform/data/text_safety.h"

#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

namespace zort::data {

namespace {
constexpr int kPageRows = 500;

QString tableName(const TableDef& t) { return QString::fromLatin1(t.name()); }
QString column(const TableDef& t, int field) { return QString::fromLatin1(t.fields()[field].name); }
} // namespace

// A scan in key order, read a page at a time from the last row seen, so that
// writes between two reads never invalidate it.
struct FileManager::Scan {
    std::vector<int> order;     // key fields, then the primary key's to break ties
    int fixed = 0;              // leading order fields held equal
    QVariantList fixedValues;
    QVariantList position;      // order values of the last row read, or the start
    bool hasPosition = false;   // false: from the start (or end) of the range
    bool inclusive = false;     // the position row itself is wanted
    bool forward = true;        // direction of the rows in `page`
    bool exhausted = false;     // no more rows in that direction
    std::deque<std::vector<QVariant>> page;
};

// Inserts on SQLite go straight to the library: Qt's parameter binding costs
// more than the insert itself, and bulk work (generation, imports) inserts a lot.
struct FileManager::NativeInsert {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    ~NativeInsert() { sqlite3_finalize(stmt); }
};

FileManager::FileManager(Context& context, const TableDef& table)
    : ctx_(context), table_(table), errors_(context.errors()) {}

FileManager::~FileManager() = default;

void* FileManager::record() const { return ctx_.buffer(table_); }

void FileManager::fail(int code, const QString& message, bool report, const QString& statement) {
    ctx_.fail(code, message, tableName(table_), {}, {}, statement, false);
    if (report && errors_) errors_->report(ctx_.status());
}

bool FileManager::failFromQuery(const QSqlQuery& q, const QString& statement, bool report) {
    const QSqlError e = q.lastError();
    return ctx_.failFromDatabase(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                                 tableName(table_), statement, report ? errors_ : nullptr);
}

bool FileManager::ensureOpen(bool report) {
    if (open_) return true;
    if (!ctx_.isOpen()) {
        if (report && errors_) errors_->report(ctx_.status());
        return false;
    }
    if (table_.kind() == TableKind::Scratch) {
        open_ = true;
        return true;
    }
    const QString probe = QStringLiteral("SELECT 1 FROM ") + tableName(table_) + QStringLiteral(" WHERE 1 = 0");
    QSqlQuery q(ctx_.db());
    if (!q.exec(probe)) return failFromQuery(q, probe, report);
    open_ = true;
    return true;
}

bool FileManager::open() {
    if (!ensureOpen(true)) return false;
    ctx_.succeed();
    return true;
}

// Qt's SQLite driver binds a QString as UTF-16, which SQLite reads a leading U+FEFF or U+FFFE of
// as a byte-order mark (dropped, or the rest byte-swapped). Texts go to SQLite as UTF-8 bytes
// instead, turned back into text by the statement.
bool FileManager::textAsBytes() const { return ctx_.config().kind == DatabaseConfig::Kind::SQLite; }

QString FileManager::marker(int field) const {
    return textAsBytes() && table_.fields()[field].isText() ? QStringLiteral("CAST(? AS TEXT)")
                                                            : QStringLiteral("?");
}

QString FileManager::insertStatement() const {
    QStringList marks;
    for (size_t i = 0; i < table_.fields().size(); ++i) marks << marker(static_cast<int>(i));
    return QStringLiteral("INSERT INTO ") + tableName(table_) + QStringLiteral(" (") + table_.columnList() +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

bool FileManager::nativeInsert(bool report, bool& handled) {
    handled = false;
    if (ctx_.config().kind != DatabaseConfig::Kind::SQLite) return false;
    if (!native_) {
        sqlite3* db = sqliteHandle(ctx_.db());
        if (!db) return false;
        const QByteArray text = insertStatement().toUtf8();
        auto n = std::make_unique<NativeInsert>();
        n->db = db;
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &n->stmt, nullptr) != SQLITE_OK)
            return false;  // let the Qt path report it
        native_ = std::move(n);
    }
    handled = true;
    sqlite3_stmt* st = native_->stmt;
    const void* r = record();
    int col = 1;
    for (const FieldDef& f : table_.fields()) {
        const void* p = f.locate(const_cast<void*>(r));
        switch (f.type) {
        case FieldType::CString:
        case FieldType::String: {
            // UTF-8: bound as UTF-16, a leading U+FEFF or U+FFFE would be taken for a byte-order mark.
            const QByteArray v = storedText(static_cast<const TextBase*>(p)->str()).toUtf8();
            if (v.isEmpty())
                sqlite3_bind_text(st, col, "", 0, SQLITE_STATIC);
            else
                sqlite3_bind_text(st, col, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            break;
        }
        case FieldType::Date: {
            const Date d = *static_cast<const std::int32_t*>(p);
            if (d == 0) sqlite3_bind_null(st, col);
            else {
                const QByteArray iso = isoDate(d).toLatin1();
                sqlite3_bind_text(st, col, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        case FieldType::Byte: sqlite3_bind_int(st, col, *static_cast<const std::uint8_t*>(p)); break;
        case FieldType::Short: sqlite3_bind_int(st, col, *static_cast<const std::int16_t*>(p)); break;
        case FieldType::Long:
        case FieldType::Time: sqlite3_bind_int(st, col, *static_cast<const std::int32_t*>(p)); break;
        case FieldType::Real: sqlite3_bind_double(st, col, *static_cast<const double*>(p)); break;
        }
        ++col;
    }
    const int rc = sqlite3_step(st);
    const int ext = sqlite3_extended_errcode(native_->db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(native_->db));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
        return ctx_.failFromDatabase(QString::number(ext), msg, tableName(table_), QString::fromUtf8(sqlite3_sql(st)),
                                     report ? errors_ : nullptr);
    return true;
}

void FileManager::abandonReads() {
    scan_.reset();
    sqlQuery_.reset();
}

void FileManager::close() {
    native_.reset();
    scan_.reset();
    sqlQuery_.reset();
    statements_.clear();
    open_ = false;
}

QSqlQuery& FileManager::prepared(const QString& name, const QString& text, bool& ok) {
    for (auto& [n, q] : statements_)
        if (n == name) {
            ok = true;
            return *q;
        }
    auto q = std::make_unique<QSqlQuery>(ctx_.db());
    ok = q->prepare(text);
    QSqlQuery& ref = *q;
    if (ok) statements_.emplace_back(name, std::move(q));
    else {
        static QSqlQuery failed;
        failed = std::move(*q);
        return failed;
    }
    return ref;
}

QVariant FileManager::bindValue(int field) const {
    const FieldDef& f = table_.fields()[field];
    const void* p = f.locate(record());
    switch (f.type) {
    case FieldType::CString:
    case FieldType::String: {
        const QString s = storedText(static_cast<const TextBase*>(p)->str());
        // An empty text is stored as empty, never as NULL.
        if (s.isEmpty()) return QString::fromLatin1("");
        if (textAsBytes()) return s.toUtf8();
        return s;
    }
    case FieldType::Date: {
        const Date d = *static_cast<const std::int32_t*>(p);
        if (d == 0) return QVariant(QMetaType::fromType<QDate>());
        if (ctx_.config().kind == DatabaseConfig::Kind::SQLite) return isoDate(d);
        return calendarDate(d);
    }
    case FieldType::Byte: return int(*static_cast<const std::uint8_t*>(p));
    case FieldType::Short: return int(*static_cast<const std::int16_t*>(p));
    case FieldType::Long:
    case FieldType::Time: return int(*static_cast<const std::int32_t*>(p));
    case FieldType::Real: return *static_cast<const double*>(p);
    }
    return {};
}

void FileManager::readRow(const QSqlQuery& q, const std::vector<int>& map) {
    void* r = record();
    for (size_t c = 0; c < map.size(); ++c)
        if (map[c] >= 0) table_.setValue(r, map[c], columnValue(q, static_cast<int>(c)));
}

void FileManager::rememberIdentity() {
    identity_.clear();
    const int pk = table_.primaryKey();
    if (pk < 0) return;
    for (int f : table_.keys()[pk].fields) identity_ << bindValue(f);
}

namespace {
// "col = ?" or "col IS NULL" for a value; null only happens for dates of 0.
QString equalTerm(const QString& col, const QVariant& v, const QString& mark) {
    return v.isNull() ? col + QStringLiteral(" IS NULL") : col + QStringLiteral(" = ") + mark;
}
// "col > ?" in the scan's order, where no date sorts first.
QString afterTerm(const QString& col, const QVariant& v, bool forward, const QString& mark) {
    if (forward)
        return v.isNull() ? col + QStringLiteral(" IS NOT NULL") : col + QStringLiteral(" > ") + mark;
    return v.isNull() ? QStringLiteral("1 = 0")
                      : QStringLiteral("(") + col + QStringLiteral(" < ") + mark + QStringLiteral(" OR ") +
                            col + QStringLiteral(" IS NULL)");
}
} // namespace

bool FileManager::fetchImpl(KeyRef key, bool report) {
    if (!ensureOpen(report)) return false;
    if (&key.table() != &table_) {
        fail(BadKeyError, QStringLiteral("La llave no pertenece a la tabla"), report);
        return false;
    }
    const KeyDef& k = table_.keys()[key.index];
    QStringList where;
    QVariantList values;
    for (int f : k.fields) {
        QVariant v = bindValue(f);
        where << equalTerm(column(table_, f), v, marker(f));
        if (!v.isNull()) values << v;
    }
    QStringList order;
    for (int f : k.fields) order << ctx_.dialect().orderTerm(column(table_, f), false);
    const int pk = table_.primaryKey();
    if (pk >= 0 && pk != key.index)
        for (int f : table_.keys()[pk].fields) order << ctx_.dialect().orderTerm(column(table_, f), false);
    const QString text = QStringLiteral("SELECT ") + table_.columnList() + QStringLiteral(" FROM ") +
                         tableName(table_) + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                         QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1");
    bool ok = false;
    QSqlQuery& q = prepared(text, text, ok);
    if (!ok) return failFromQuery(q, text, report);
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) return failFromQuery(q, text, report);
    if (!q.next()) {
        q.finish();
        fail(RecordNotFoundError, QStringLiteral("Registro no encontrado"), report);
        return false;
    }
    std::vector<int> map(table_.fields().size());
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<int>(i);
    readRow(q, map);
    q.finish();
    rememberIdentity();
    ctx_.succeed();
    return true;
}

bool FileManager::insertImpl(bool report) {
    if (!ensureOpen(report)) return false;
    if (table_.kind() == TableKind::Scratch) {
        fail(BadKeyError, QStringLiteral("La tabla de trabajo no guarda registros"), report);
        return false;
    }
    bool handled = false;
    const bool done = nativeInsert(report, handled);
    if (handled) {
        if (!done) return false;
        rememberIdentity();
        ctx_.succeed();
        return true;
    }
    const QString text = insertStatement();
    bool ok = false;
    QSqlQuery& q = prepared(QStringLiteral("insert"), text, ok);
    if (!ok) return failFromQuery(q, text, report);
    for (size_t i = 0; i < table_.fields().size(); ++i) q.bindValue(static_cast<int>(i), bindValue(static_cast<int>(i)));
    if (!q.exec()) return failFromQuery(q, text, report);
    rememberIdentity();
    ctx_.succeed();
    return true;
}

QString FileManager::rowReadCondition(bool report, const char* action) {
    if (!ensureOpen(report)) return {};
    const int pk = table_.primaryKey();
    if (pk < 0) {
        fail(BadKeyError, QStringLiteral("La tabla no tiene llave única"), report);
        return {};
    }
    if (identity_.isEmpty()) {
        fail(NoRecordError, QStringLiteral("No hay un registro leído para ") + QLatin1String(action), report);
        return {};
    }
    QStringList where;
    for (int f : table_.keys()[pk].fields)
        where << column(table_, f) + QStringLiteral(" = ") + marker(f);
    return where.join(QStringLiteral(" AND "));
}

bool FileManager::updateImpl(bool report) {
    const QString where = rowReadCondition(report, "modificar");
    if (where.isEmpty()) return false;
    QStringList sets;
    for (size_t f = 0; f < table_.fields().size(); ++f)
        sets << column(table_, static_cast<int>(f)) + QStringLiteral(" = ") + marker(static_cast<int>(f));
    const QString text = QStringLiteral("UPDATE ") + tableName(table_) + QStringLiteral(" SET ") +
                         sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
    bool ok = false;
    QSqlQuery& q = prepared(QStringLiteral("update"), text, ok);
    if (!ok) return failFromQuery(q, text, report);
    int i = 0;
    for (size_t f = 0; f < table_.fields().size(); ++f) q.bindValue(i++, bindValue(static_cast<int>(f)));
    for (const QVariant& v : identity_) q.bindValue(i++, v);
    if (!q.exec()) return failFromQuery(q, text, report);
    if (q.numRowsAffected() == 0) {
        fail(RecordNotFoundError, QStringLiteral("El registro ya no existe"), report, text);
        return false;
    }
    rememberIdentity();
    ctx_.succeed();
    return true;
}

bool FileManager::removeImpl(bool report) {
    const QString where = rowReadCondition(report, "borrar");
    if (where.isEmpty()) return false;
    const QString text = QStringLiteral("DELETE FROM ") + tableName(table_) + QStringLiteral(" WHERE ") + where;
    bool ok = false;
    QSqlQuery& q = prepared(QStringLiteral("delete"), text, ok);
    if (!ok) return failFromQuery(q, text, report);
    for (int i = 0; i < identity_.size(); ++i) q.bindValue(i, identity_[i]);
    if (!q.exec()) return failFromQuery(q, text, report);
    if (q.numRowsAffected() == 0) {
        fail(RecordNotFoundError, QStringLiteral("El registro ya no existe"), report, text);
        return false;
    }
    identity_.clear();
    ctx_.succeed();
    return true;
}

bool FileManager::startScan(int key, int fixed, bool fromBuffer) {
    sqlQuery_.reset();
    if (!ensureOpen(true)) return false;
    auto s = std::make_unique<Scan>();
    const KeyDef& k = table_.keys()[key];
    s->order = k.fields;
    if (!k.unique) {
        const int pk = table_.primaryKey();
        if (pk >= 0)
            for (int f : table_.keys()[pk].fields)
                if (std::find(s->order.begin(), s->order.end(), f) == s->order.end()) s->order.push_back(f);
    }
    s->fixed = std::clamp(fixed, 0, static_cast<int>(k.fields.size()));
    for (int i = 0; i < s->fixed; ++i) s->fixedValues << bindValue(s->order[i]);
    if (fromBuffer) {
        for (int f : s->order) s->position << bindValue(f);
        s->hasPosition = true;
        s->inclusive = true;
    }
    scan_ = std::move(s);
    ctx_.succeed();
    return true;
}

bool FileManager::set(KeyRef key) {
    if (&key.table() != &table_) {
        fail(BadKeyError, QStringLiteral("La llave no pertenece a la tabla"), true);
        return false;
    }
    return startScan(key.index, 0, true);
}

bool FileManager::setRange(KeyRef key, int fixedFields) {
    if (&key.table() != &table_) {
        fail(BadKeyError, QStringLiteral("La llave no pertenece a la tabla"), true);
        return false;
    }
    return startScan(key.index, fixedFields, false);
}

bool FileManager::scanStep(bool forward) {
    Scan& s = *scan_;
    if (s.forward != forward) {
        // Turning round: go on from the last row read, the other way.
        s.page.clear();
        s.exhausted = false;
        s.forward = forward;
    }
    if (s.page.empty() && !s.exhausted) {
        QStringList where;
        QVariantList values;
        for (int i = 0; i < s.fixed; ++i) {
            where << equalTerm(column(table_, s.order[i]), s.fixedValues[i], marker(s.order[i]));
            if (!s.fixedValues[i].isNull()) values << s.fixedValues[i];
        }
        if (s.hasPosition) {
            // (a > x) OR (a = x AND b > y) OR ... over the fields after the fixed ones.
            QStringList alternatives;
            const int n = static_cast<int>(s.order.size());
            for (int i = s.fixed; i <= n; ++i) {
                if (i == n && !s.inclusive) break;
                QStringList terms;
                QVariantList termValues;
                for (int j = s.fixed; j < i; ++j) {
                    terms << equalTerm(column(table_, s.order[j]), s.position[j], marker(s.order[j]));
                    if (!s.position[j].isNull()) termValues << s.position[j];
                }
                if (i < n) {
                    terms << afterTerm(column(table_, s.order[i]), s.position[i], forward,
                                       marker(s.order[i]));
                    if (!s.position[i].isNull()) termValues << s.position[i];
                }
                if (terms.isEmpty()) terms << QStringLiteral("1 = 1");
                alternatives << QStringLiteral("(") + terms.join(QStringLiteral(" AND ")) + QStringLiteral(")");
                values << termValues;
            }
            where << (alternatives.isEmpty() ? QStringLiteral("1 = 0")
                                             : QStringLiteral("(") + alternatives.join(QStringLiteral(" OR ")) +
                                                   QStringLiteral(")"));
        }
        QStringList order;
        for (int f : s.order) order << ctx_.dialect().orderTerm(column(table_, f), !forward);
        QString text = QStringLiteral("SELECT ") + table_.columnList() + QStringLiteral(" FROM ") + tableName(table_);
        if (!where.isEmpty()) text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        text += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
                QStringLiteral(" LIMIT %1").arg(kPageRows);
        QSqlQuery q(ctx_.db());
        q.setForwardOnly(true);
        if (!q.prepare(text)) return failFromQuery(q, text, true);
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        if (!q.exec()) return failFromQuery(q, text, true);
        const int nf = static_cast<int>(table_.fields().size());
        int rows = 0;
        while (q.next()) {
            std::vector<QVariant> row(nf);
            for (int c = 0; c < nf; ++c) row[c] = columnValue(q, c);
            s.page.push_back(std::move(row));
            ++rows;
        }
        q.finish();
        if (rows < kPageRows) s.exhausted = true;
    }
    if (s.page.empty()) {
        fail(NoRecordError, QStringLiteral("No hay más registros"), false);
        return false;
    }
    std::vector<QVariant> row = std::move(s.page.front());
    s.page.pop_front();
    void* r = record();
    for (size_t c = 0; c < row.size(); ++c) table_.setValue(r, static_cast<int>(c), row[c]);
    s.position.clear();
    for (int f : s.order) s.position << bindValue(f);
    s.hasPosition = true;
    s.inclusive = false;
    rememberIdentity();
    ctx_.succeed();
    return true;
}

bool FileManager::sqlStep() {
    QSqlQuery& q = *sqlQuery_;
    if (!q.next()) {
        const bool failed = q.lastError().isValid();
        if (failed) {
            failFromQuery(q, q.lastQuery(), sqlReport_);
        } else {
            fail(NoRecordError, QStringLiteral("No hay más registros"), false);
        }
        sqlQuery_.reset();
        return false;
    }
    readRow(q, sqlMap_);
    rememberIdentity();
    ctx_.succeed();
    return true;
}

bool FileManager::next() {
    if (sqlQuery_) return sqlStep();
    if (!scan_) {
        fail(NoRecordError, QStringLiteral("No hay una lectura en curso"), false);
        return false;
    }
    return scanStep(true);
}

bool FileManager::previous() {
    if (sqlQuery_) {
        fail(NoRecordError, QStringLiteral("Una sentencia se lee solo hacia adelante"), false);
        return false;
    }
    if (!scan_) {
        fail(NoRecordError, QStringLiteral("No hay una lectura en curso"), false);
        return false;
    }
    return scanStep(false);
}

bool FileManager::sqlImpl(const QString& statement, bool report) {
    scan_.reset();
    sqlQuery_.reset();
    sqlReport_ = report;
    if (!ensureOpen(report)) return false;
    auto q = std::make_unique<QSqlQuery>(ctx_.db());
    q->setForwardOnly(true);
    // Valid UTF-16 only reaches the driver (SQLite would join a lone surrogate with what follows).
    if (!q->exec(mendText(statement))) return failFromQuery(*q, statement, report);
    if (q->isSelect()) {
        const QSqlRecord rec = q->record();
        const int nf = static_cast<int>(table_.fields().size());
        sqlMap_.assign(rec.count(), -1);
        for (int c = 0; c < rec.count(); ++c) {
            int f = table_.kind() == TableKind::Scratch ? -1 : table_.fieldIndex(rec.fieldName(c));
            if (f < 0 && c < nf) f = c;
            sqlMap_[c] = f;
        }
        sqlQuery_ = std::move(q);
    }
    ctx_.succeed();
    return true;
}

} // namespace zort::data
