// File managers: keyed access and scans built on parameterised statements, and
// statement text whose rows come back into the record buffer.
#include "platform/data/file.h"

#include "platform/data/context.h"
#include "platform/data/sql_shape.h"
#include "platform/data/text_safety.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>

namespace zort::data {

namespace {
constexpr int kPageRows = 500;

QString tableName(const TableDef& t) {
    return QString::fromLatin1(t.name());
}
QString column(const TableDef& t, int field) {
    return QString::fromLatin1(t.fields()[field].name);
}
} // namespace

// A scan in key order, read a page at a time from the last row seen, so that
// writes between two reads never invalidate it. Each page seeks its position
// through the key's index; its rows wait as records, not as loose values.
struct FileManager::Scan {
    const TableDef* table = nullptr;
    std::vector<int> order; // key fields, then the primary key's to break ties
    int fixed = 0;          // leading order fields held equal
    QVariantList fixedValues;
    QVariantList position;    // order values of the last row read, or the start
    bool hasPosition = false; // false: from the start (or end) of the range
    bool inclusive = false;   // the position row itself is wanted
    bool forward = true;      // direction of the rows in `page`
    bool exhausted = false;   // no more rows in that direction
    std::vector<void*> page;  // records, reused from page to page
    size_t pageAt = 0, pageCount = 0;
    ~Scan() {
        for (void* r : page)
            table->destroyRecord(r);
    }
};

// SQLite statements go straight to the library: Qt's binding and its QVariant for every cell
// cost more than the work itself. Prepared once per text, kept for the file manager's life.
struct FileManager::Native {
    sqlite3* db = nullptr;
    std::vector<std::pair<QString, sqlite3_stmt*>> statements;
    sqlite3_stmt* insert = nullptr;
    // One buffer a column of each row an insert binds, reused statement after statement: bound
    // without a copy, they stay valid until the next statement binds them again.
    std::vector<std::string> texts;
    // The inserts of 1 to kRows rows in one statement (by their number of rows), prepared as they
    // are first needed (null where not yet).
    static constexpr size_t kRows = 32;
    std::vector<sqlite3_stmt*> inserts;
    // Statement text sent by sql(), prepared once per shape (its values bound as parameters): the
    // same statement for another commitment or item is not parsed and planned again.
    struct Shape {
        QByteArray text;
        sqlite3_stmt* stmt = nullptr; // null: the shape does not prepare
        std::vector<int> map;         // result columns to fields, made on the first use
        bool mapped = false;
        std::uint64_t used = 0;
    };
    static constexpr size_t kShapes = 32;
    std::vector<Shape> shapes;
    std::uint64_t clock = 0;
    ~Native() {
        for (auto& [text, st] : statements)
            sqlite3_finalize(st);
        for (sqlite3_stmt* st : inserts)
            sqlite3_finalize(st);
        for (Shape& shape : shapes)
            sqlite3_finalize(shape.stmt);
    }
    // The prepared statement of a shape; null when it does not prepare (the text as sent is then
    // prepared, for its own message), which is remembered so that it is not tried again. Only one
    // statement of a file manager is read at a time, so the least used one can go.
    Shape* shape(const QByteArray& text) {
        for (Shape& s : shapes)
            if (s.text == text) {
                s.used = ++clock;
                return s.stmt ? &s : nullptr;
            }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
        }
        if (shapes.size() >= kShapes) {
            auto oldest = std::min_element(shapes.begin(), shapes.end(),
                                           [](const Shape& a, const Shape& b) { return a.used < b.used; });
            sqlite3_finalize(oldest->stmt);
            shapes.erase(oldest);
        }
        shapes.push_back({text, st, {}, false, ++clock});
        return st ? &shapes.back() : nullptr;
    }
    sqlite3_stmt* get(const QString& text) {
        for (auto& [t, st] : statements)
            if (t == text) return st;
        const QByteArray utf8 = text.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st,
                               nullptr) != SQLITE_OK)
            return nullptr;
        statements.emplace_back(text, st);
        return st;
    }
};

// The rows of a statement sent by sql() on SQLite.
struct FileManager::NativeQuery {
    sqlite3_stmt* stmt = nullptr;
    bool shaped = false;            // a statement of the shapes, given back reset, not finalized
    std::vector<ShapeValue> values; // what is bound to it, alive while it is read
    bool firstPending = false;      // the first row was stepped to when the statement was sent
    bool done = false;
    QString text;
    ~NativeQuery() {
        if (!shaped) {
            sqlite3_finalize(stmt);
            return;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// The rows a kept read gave: none is a fetch that found nothing.
struct FileManager::Kept {
    const TableDef& table;
    std::vector<void*> rows;
    explicit Kept(const TableDef& t) : table(t) {}
    ~Kept() {
        for (void* r : rows)
            table.destroyRecord(r);
    }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    void add(const void* record) {
        rows.push_back(table.createRecord());
        table.copyRecord(rows.back(), record);
    }
};

namespace {
bool isAscii(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

// Whether an ASCII value is the text the field already holds: rows read one after another then
// share their repeated values (a key of several lines, a code, a flag) instead of a copy each.
bool holdsAscii(const TextBase& field, const char* p, int n) {
    return field.str().size() == n && field.str() == QLatin1StringView(p, n);
}

// A text column as UTF-16; ASCII needs no decoding.
QString sqliteText(sqlite3_stmt* st, int c) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    const int n = sqlite3_column_bytes(st, c);
    if (isAscii(p, n)) return QString::fromLatin1(p, n);
    // SQLite's own UTF-16 keeps a leading U+FEFF, as Qt's driver reads it.
    const void* w = sqlite3_column_text16(st, c);
    return QString(static_cast<const QChar*>(w), sqlite3_column_bytes16(st, c) / 2);
}

// The value Qt's driver would give for a column, for the rarer pairs of column and field type.
QVariant sqliteValue(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(sqliteText(st, c));
    }
}

// The current row into a record: column c fills field map[c] (none when negative).
void fillFromSqlite(const TableDef& t, sqlite3_stmt* st, const std::vector<int>& map, void* r) {
    const int columns = std::min(static_cast<int>(map.size()), sqlite3_column_count(st));
    for (int c = 0; c < columns; ++c) {
        const int f = map[c];
        if (f < 0) continue;
        const FieldDef& fd = t.fields()[f];
        const int type = sqlite3_column_type(st, c);
        void* p = fd.locate(r);
        if (fd.isText() && type == SQLITE_TEXT) {
            auto* field = static_cast<TextBase*>(p);
            const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const int n = sqlite3_column_bytes(st, c);
            if (isAscii(raw, n) && holdsAscii(*field, raw, n)) continue;
            field->assignCut(sqliteText(st, c), fd.maxChars());
            continue;
        }
        if (type == SQLITE_INTEGER || type == SQLITE_NULL) {
            const std::int64_t v = type == SQLITE_NULL ? 0 : sqlite3_column_int64(st, c);
            if (!fd.isText()) {
                setWhole(fd.type, p, v);
                continue;
            }
        } else if (type == SQLITE_FLOAT && fd.type == FieldType::Real) {
            *static_cast<double*>(p) = sqlite3_column_double(st, c);
            continue;
        }
        t.setValue(r, f, sqliteValue(st, c));
    }
}

// A text as stored (storedText), in UTF-8. Plain ASCII, the usual case, is copied straight in;
// anything else takes the general road.
void storedUtf8(const QString& s, std::string& out) {
    const QChar* u = s.constData();
    qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i)
        if (u[i].unicode() == 0 || u[i].unicode() >= 0x80) {
            const QByteArray b = storedText(s).toUtf8();
            out.assign(b.constData(), size_t(b.size()));
            return;
        }
    while (n > 0 && u[n - 1] == QLatin1Char(' '))
        --n;
    out.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        out[size_t(i)] = static_cast<char>(u[i].unicode());
}

// A day as isoDate writes it, into `out`; 0 where the year needs isoDate's own rules.
int isoDateInto(Date day, char* out) {
    // Rows written together mostly share their days: the last one is kept written.
    thread_local Date lastDay = 0;
    thread_local char last[16];
    thread_local int lastLen = 0;
    if (day != lastDay || day == 0) {
        const QDate d = calendarDate(day);
        lastLen = (!d.isValid() || d.year() < 1 || d.year() > 9999)
                      ? 0
                      : std::snprintf(last, sizeof last, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        lastDay = day;
    }
    std::memcpy(out, last, size_t(lastLen));
    return lastLen;
}

// Binds a value as the file manager makes them (bindValue): texts as their UTF-8.
void bindSqlite(sqlite3_stmt* st, int i, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}
} // namespace

FileManager::FileManager(Context& context, const TableDef& table)
    : ctx_(context), table_(table), errors_(context.errors()) {}

FileManager::~FileManager() {
    nativeQuery_.reset(); // before the statements it may read are finalized
}

void* FileManager::record() const {
    if (!record_) record_ = ctx_.buffer(table_);
    return record_;
}

void FileManager::fail(int code, const QString& message, bool report, const QString& statement) {
    ctx_.fail(code, message, tableName(table_), {}, {}, statement, false);
    if (report && errors_) errors_->report(ctx_.status());
}

bool FileManager::failFromQuery(const QSqlQuery& q, const QString& statement, bool report) {
    const QSqlError e = q.lastError();
    return ctx_.failFromDatabase(e.nativeErrorCode(),
                                 e.databaseText().isEmpty() ? e.text() : e.databaseText(), tableName(table_),
                                 statement, report ? errors_ : nullptr);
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
    const QString probe =
        QStringLiteral("SELECT 1 FROM ") + tableName(table_) + QStringLiteral(" WHERE 1 = 0");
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
bool FileManager::textAsBytes() const {
    return ctx_.config().kind == DatabaseConfig::Kind::SQLite;
}

QString FileManager::marker(int field) const {
    return textAsBytes() && table_.fields()[field].isText() ? QStringLiteral("CAST(? AS TEXT)")
                                                            : QStringLiteral("?");
}

const QString& FileManager::insertText() {
    if (insertText_.isEmpty()) insertText_ = insertStatement(true);
    return insertText_;
}

QString FileManager::insertStatement(bool qtMarks) const {
    QStringList marks;
    for (size_t i = 0; i < table_.fields().size(); ++i)
        marks << (qtMarks ? marker(static_cast<int>(i)) : QStringLiteral("?"));
    return QStringLiteral("INSERT INTO ") + tableName(table_) + QStringLiteral(" (") + table_.columnList() +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

FileManager::Native* FileManager::native() {
    if (ctx_.config().kind != DatabaseConfig::Kind::SQLite) return nullptr;
    if (!native_) {
        sqlite3* db = sqliteHandle(ctx_.db());
        if (!db) return nullptr;
        native_ = std::make_unique<Native>();
        native_->db = db;
    }
    return native_.get();
}

bool FileManager::failFromSqlite(const QString& statement, bool report) {
    return ctx_.failFromDatabase(QString::number(sqlite3_extended_errcode(native_->db)),
                                 QString::fromUtf8(sqlite3_errmsg(native_->db)), tableName(table_), statement,
                                 report ? errors_ : nullptr);
}

// Binds the fields of the row at `r` to the parameters from `firstColumn` on, texts through
// `texts` (one a field), which must outlive the statement's step.
void FileManager::bindRow(sqlite3_stmt* st, int firstColumn, const void* r, std::string* texts) const {
    int col = firstColumn;
    for (const FieldDef& f : table_.fields()) {
        const void* p = f.locate(const_cast<void*>(r));
        std::string& text = texts[size_t(col - firstColumn)];
        switch (f.type) {
        case FieldType::CString:
        case FieldType::String: {
            // UTF-8: bound as UTF-16, a leading U+FEFF or U+FFFE would be taken for a byte-order mark.
            storedUtf8(static_cast<const TextBase*>(p)->str(), text);
            sqlite3_bind_text(st, col, text.empty() ? "" : text.data(), int(text.size()), SQLITE_STATIC);
            break;
        }
        case FieldType::Date: {
            const Date d = *static_cast<const std::int32_t*>(p);
            if (d == 0) {
                sqlite3_bind_null(st, col);
                break;
            }
            char iso[16];
            const int len = isoDateInto(d, iso);
            if (len > 0)
                text.assign(iso, size_t(len));
            else
                text = isoDate(d).toStdString();
            sqlite3_bind_text(st, col, text.data(), int(text.size()), SQLITE_STATIC);
            break;
        }
        default:
            withMember(f.type, const_cast<void*>(p), [&](const auto& m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, double>)
                    sqlite3_bind_double(st, col, m);
                else if constexpr (std::is_arithmetic_v<M>)
                    sqlite3_bind_int(st, col, m);
            });
            break;
        }
        ++col;
    }
}

// Rows written up to kRows at a time, by one statement each, on SQLite: a voucher's lines cost one
// step. Not handled (nothing written) when the first statement does not prepare: the caller then
// writes them one by one, and says why.
bool FileManager::nativeInsertRows(const std::vector<const void*>& records, bool report, bool& handled,
                                   size_t& written) {
    handled = false;
    written = 0;
    Native* n = native();
    if (!n) return false;
    const size_t nf = table_.fields().size();
    const size_t most =
        std::min(Native::kRows, size_t(sqlite3_limit(n->db, SQLITE_LIMIT_VARIABLE_NUMBER, -1)) / nf);
    if (most < 2) return false;
    if (n->inserts.empty()) n->inserts.assign(Native::kRows + 1, nullptr);
    if (n->texts.size() < most * nf) n->texts.resize(most * nf);
    while (written < records.size()) {
        const size_t rows = std::min(most, records.size() - written);
        sqlite3_stmt*& st = n->inserts[rows];
        if (!st) {
            const QString one = insertStatement(false);
            const QString tuple =
                QStringLiteral(", ") + one.mid(one.lastIndexOf(QStringLiteral(" VALUES (")) + 8);
            const QByteArray text = (one + tuple.repeated(qsizetype(rows - 1))).toUtf8();
            if (sqlite3_prepare_v3(n->db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                   nullptr) != SQLITE_OK) {
                sqlite3_finalize(st);
                st = nullptr;
                if (written == 0) return false;
                handled = true;
                return failFromSqlite(QString::fromUtf8(text), report);
            }
        }
        handled = true;
        for (size_t i = 0; i < rows; ++i)
            bindRow(st, int(i * nf + 1), records[written + i], n->texts.data() + i * nf);
        if (!stepInsert(st, report)) return false;
        written += rows;
    }
    return true;
}

bool FileManager::nativeInsert(bool report, bool& handled, const void* r) {
    handled = false;
    Native* n = native();
    if (!n) return false;
    if (!n->insert) {
        // Texts are bound as text here, so the statement needs no cast of the Qt path's bytes.
        n->insert = n->get(insertStatement(false));
        if (!n->insert) return false; // let the Qt path report it
        if (n->texts.size() < table_.fields().size()) n->texts.resize(table_.fields().size());
    }
    handled = true;
    sqlite3_stmt* st = n->insert;
    bindRow(st, 1, r, n->texts.data());
    // Every column is bound again for the next row, so the bindings need no clearing.
    return stepInsert(st, report);
}

bool FileManager::stepInsert(sqlite3_stmt* st, bool report) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) failFromSqlite(QString::fromUtf8(sqlite3_sql(st)), report);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

void FileManager::abandonReads() {
    keptRead_.reset();
    scan_.reset();
    sqlQuery_.reset();
    nativeQuery_.reset();
}

void FileManager::close() {
    abandonReads();
    native_.reset();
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
    if (ok)
        statements_.emplace_back(name, std::move(q));
    else {
        // Kept for its error until the next refusal; one per file manager, never shared by threads.
        failed_ = std::move(q);
        return *failed_;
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
    default:
        return table_.value(record(), field);
    }
}

namespace {
// The result Qt's PostgreSQL driver holds for a query; null on other databases.
const PGresult* pgResult(const QSqlQuery& q) {
    if (!q.driver() || q.driver()->dbmsType() != QSqlDriver::PostgreSQL) return nullptr;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_result*") != 0) return nullptr;
    return *static_cast<PGresult* const*>(h.data());
}

// A cell of a PostgreSQL result straight into its field, for the column types whose text needs
// no more than this; false leaves the cell to the general path.
bool pgCell(const FieldDef& fd, void* p, const PGresult* res, int row, int c) {
    enum : Oid {
        Int8 = 20,
        Int2 = 21,
        Int4 = 23,
        Text = 25,
        Float8 = 701,
        Bpchar = 1042,
        Varchar = 1043,
        DateOid = 1082
    };
    if (PQgetisnull(res, row, c)) return false;
    const Oid type = PQftype(res, c);
    const char* raw = PQgetvalue(res, row, c);
    const int n = PQgetlength(res, row, c);
    switch (fd.type) {
    case FieldType::CString:
    case FieldType::String: {
        if (type != Text && type != Bpchar && type != Varchar) return false;
        auto* field = static_cast<TextBase*>(p);
        const bool ascii = isAscii(raw, n);
        if (ascii && holdsAscii(*field, raw, n)) return true;
        // Not fromUtf8 for the others: a leading U+FEFF must stay.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        field->assignCut(ascii ? QString::fromLatin1(raw, n) : QString(utf8(QByteArrayView(raw, n))),
                         fd.maxChars());
        return true;
    }
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Time: {
        if (type != Int2 && type != Int4 && type != Int8) return false;
        std::int64_t v = 0;
        if (std::from_chars(raw, raw + n, v).ptr != raw + n) return false;
        setWhole(fd.type, p, v);
        return true;
    }
    case FieldType::Real: {
        if (type != Float8) return false;
        double v = 0;
        if (std::from_chars(raw, raw + n, v).ptr != raw + n) return false;
        *static_cast<double*>(p) = v;
        return true;
    }
    case FieldType::Date: {
        // YYYY-MM-DD only (ISO output); anything else takes the general path.
        if (type != DateOid || n != 10 || raw[4] != '-' || raw[7] != '-') return false;
        int y = 0, m = 0, d = 0;
        if (std::from_chars(raw, raw + 4, y).ptr != raw + 4 ||
            std::from_chars(raw + 5, raw + 7, m).ptr != raw + 7 ||
            std::from_chars(raw + 8, raw + 10, d).ptr != raw + 10)
            return false;
        *static_cast<std::int32_t*>(p) = dayNumber(QDate(y, m, d));
        return true;
    }
    }
    return false;
}
} // namespace

void FileManager::readRow(const QSqlQuery& q, const std::vector<int>& map) {
    void* r = record();
    // PostgreSQL's text goes into the record without a QVariant per cell: what the read costs.
    const PGresult* res = pgResult(q);
    const int row = res ? (q.isForwardOnly() ? 0 : q.at()) : 0;
    const int columns = res ? PQnfields(res) : 0;
    for (size_t c = 0; c < map.size(); ++c) {
        if (map[c] < 0) continue;
        const FieldDef& fd = table_.fields()[static_cast<size_t>(map[c])];
        if (res && static_cast<int>(c) < columns && pgCell(fd, fd.locate(r), res, row, static_cast<int>(c)))
            continue;
        table_.setValue(r, map[c], columnValue(q, static_cast<int>(c)));
    }
}

void FileManager::rememberIdentity() {
    identity_.clear();
    const int pk = table_.primaryKey();
    if (pk < 0) return;
    for (int f : table_.keys()[pk].fields)
        identity_ << bindValue(f);
}

namespace {
// "col = ?", or "col IS NULL" for a null value (only dates of 0 are null).
QString equalTerm(const QString& col, bool null, const QString& mark) {
    return null ? col + QStringLiteral(" IS NULL") : col + QStringLiteral(" = ") + mark;
}
} // namespace

QString FileManager::fetchId(KeyRef key) const {
    QString id = QLatin1Char('K') + QString::number(key.index);
    for (int f : table_.keys()[key.index].fields) {
        id += QChar(0x1f);
        // Texts as they are bound, without a value made for each.
        const FieldDef& fd = table_.fields()[f];
        if (fd.type == FieldType::String || fd.type == FieldType::CString)
            id += storedText(static_cast<const TextBase*>(fd.locate(record()))->str());
        else
            id += bindValue(f).toString();
    }
    return id;
}

bool FileManager::fetchImpl(KeyRef key, bool report) {
    if (&key.table() != &table_ || !ctx_.keepsReads(table_)) return fetchFromDatabase(key, report);
    const QString id = fetchId(key);
    if (auto it = kept_.find(id); it != kept_.end()) return replayFetch(*it->second, report);
    const bool found = fetchFromDatabase(key, report);
    if (!found && ctx_.errorCode() != RecordNotFoundError) return false;
    auto kept = std::make_shared<Kept>(table_);
    if (found) kept->add(record());
    kept_.emplace(id, std::move(kept));
    return found;
}

bool FileManager::replayFetch(const Kept& kept, bool report) {
    if (kept.rows.empty()) {
        fail(RecordNotFoundError, QStringLiteral("Registro no encontrado"), report);
        return false;
    }
    table_.copyRecord(record(), kept.rows.front());
    rememberIdentity();
    ctx_.succeed();
    return true;
}

bool FileManager::fetchFromDatabase(KeyRef key, bool report) {
    if (!ensureOpen(report)) return false;
    if (&key.table() != &table_) {
        fail(BadKeyError, QStringLiteral("La llave no pertenece a la tabla"), report);
        return false;
    }
    const KeyDef& k = table_.keys()[key.index];
    QVariantList values;
    std::uint64_t nulls = 0; // one bit a key field: no key has 32 of them
    Q_ASSERT(k.fields.size() <= 32);
    for (size_t i = 0; i < k.fields.size(); ++i) {
        QVariant v = bindValue(k.fields[i]);
        if (v.isNull())
            nulls |= std::uint64_t(1) << i;
        else
            values << std::move(v);
    }
    const std::uint64_t shape = (std::uint64_t(key.index) << 32) | nulls;
    auto known =
        std::find_if(fetchTexts_.begin(), fetchTexts_.end(), [&](const auto& t) { return t.first == shape; });
    if (known == fetchTexts_.end()) {
        QStringList where;
        for (size_t i = 0; i < k.fields.size(); ++i) {
            const int f = k.fields[i];
            where << equalTerm(column(table_, f), (nulls >> i) & 1, marker(f));
        }
        QStringList order;
        for (int f : k.fields)
            order << orderTerm(f, false);
        const int pk = table_.primaryKey();
        if (pk >= 0 && pk != key.index)
            for (int f : table_.keys()[pk].fields)
                order << orderTerm(f, false);
        fetchTexts_.emplace_back(shape, QStringLiteral("SELECT ") + table_.columnList() +
                                            QStringLiteral(" FROM ") + tableName(table_) +
                                            QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                                            QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
                                            QStringLiteral(" LIMIT 1"));
        known = fetchTexts_.end() - 1;
    }
    const QString& text = known->second;
    if (Native* n = native()) {
        sqlite3_stmt* st = n->get(text);
        if (!st) return failFromSqlite(text, report);
        for (int i = 0; i < values.size(); ++i)
            bindSqlite(st, i + 1, values[i]);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            fillFromSqlite(table_, st, allFields(), record());
        else if (rc != SQLITE_DONE)
            failFromSqlite(text, report);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
        if (rc == SQLITE_DONE) {
            fail(RecordNotFoundError, QStringLiteral("Registro no encontrado"), report);
            return false;
        }
    } else {
        bool ok = false;
        QSqlQuery& q = prepared(text, text, ok);
        if (!ok) return failFromQuery(q, text, report);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec()) return failFromQuery(q, text, report);
        if (!q.next()) {
            q.finish();
            fail(RecordNotFoundError, QStringLiteral("Registro no encontrado"), report);
            return false;
        }
        readRow(q, allFields());
        q.finish();
    }
    rememberIdentity();
    ctx_.succeed();
    return true;
}

const std::vector<int>& FileManager::allFields() {
    if (allFields_.size() != table_.fields().size()) {
        allFields_.resize(table_.fields().size());
        for (size_t i = 0; i < allFields_.size(); ++i)
            allFields_[i] = static_cast<int>(i);
    }
    return allFields_;
}

bool FileManager::insertImpl(bool report, const void* from) {
    forgetKeptReads();
    if (!ensureOpen(report)) return false;
    if (table_.kind() == TableKind::Scratch) {
        fail(BadKeyError, QStringLiteral("La tabla de trabajo no guarda registros"), report);
        return false;
    }
    bool handled = false;
    const bool postgres = ctx_.config().kind == DatabaseConfig::Kind::PostgreSQL;
    if (from && postgres) {
        table_.copyRecord(record(), from);
        from = nullptr;
    }
    const bool done =
        postgres ? pgInsert(report, handled) : nativeInsert(report, handled, from ? from : record());
    if (from && !handled) table_.copyRecord(record(), from); // the Qt path binds from the buffer
    if (handled) {
        if (!done) return false;
        if (!identityLater_) rememberIdentity();
        ctx_.succeed();
        return true;
    }
    const QString text = insertText();
    bool ok = false;
    QSqlQuery& q = prepared(QStringLiteral("insert"), text, ok);
    if (!ok) return failFromQuery(q, text, report);
    for (size_t i = 0; i < table_.fields().size(); ++i)
        q.bindValue(static_cast<int>(i), bindValue(static_cast<int>(i)));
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
    forgetKeptReads();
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
    for (size_t f = 0; f < table_.fields().size(); ++f)
        q.bindValue(i++, bindValue(static_cast<int>(f)));
    for (const QVariant& v : identity_)
        q.bindValue(i++, v);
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
    forgetKeptReads();
    const QString where = rowReadCondition(report, "borrar");
    if (where.isEmpty()) return false;
    const QString text =
        QStringLiteral("DELETE FROM ") + tableName(table_) + QStringLiteral(" WHERE ") + where;
    bool ok = false;
    QSqlQuery& q = prepared(QStringLiteral("delete"), text, ok);
    if (!ok) return failFromQuery(q, text, report);
    for (int i = 0; i < identity_.size(); ++i)
        q.bindValue(i, identity_[i]);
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
    nativeQuery_.reset();
    if (!ensureOpen(true)) return false;
    auto s = std::make_unique<Scan>();
    s->table = &table_;
    const KeyDef& k = table_.keys()[key];
    s->order = k.fields;
    if (!k.unique) {
        const int pk = table_.primaryKey();
        if (pk >= 0)
            for (int f : table_.keys()[pk].fields)
                if (std::find(s->order.begin(), s->order.end(), f) == s->order.end()) s->order.push_back(f);
    }
    s->fixed = std::clamp(fixed, 0, static_cast<int>(k.fields.size()));
    for (int i = 0; i < s->fixed; ++i)
        s->fixedValues << bindValue(s->order[i]);
    if (fromBuffer) {
        for (int f : s->order)
            s->position << bindValue(f);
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

QString FileManager::orderTerm(int field, bool descending) const {
    return ctx_.dialect().orderTerm(column(table_, field), descending, table_.fields()[field].nullable());
}

bool FileManager::readPage(bool forward) {
    Scan& s = *scan_;
    QStringList where;
    QVariantList values;
    for (int i = 0; i < s.fixed; ++i) {
        where << equalTerm(column(table_, s.order[i]), s.fixedValues[i].isNull(), marker(s.order[i]));
        if (!s.fixedValues[i].isNull()) values << s.fixedValues[i];
    }
    if (s.hasPosition) {
        std::vector<Dialect::SeekField> seek;
        for (size_t i = s.fixed; i < s.order.size(); ++i) {
            const int f = s.order[i];
            seek.push_back(
                {column(table_, f), marker(f), s.position[int(i)].isNull(), table_.fields()[f].nullable()});
        }
        std::vector<int> used;
        where << Dialect::seekCondition(seek, forward, s.inclusive, &used);
        for (int u : used)
            values << s.position[s.fixed + u];
    }
    QStringList order;
    for (int f : s.order)
        order << orderTerm(f, !forward);
    QString text =
        QStringLiteral("SELECT ") + table_.columnList() + QStringLiteral(" FROM ") + tableName(table_);
    if (!where.isEmpty()) text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    text += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
            QStringLiteral(" LIMIT %1").arg(kPageRows);

    auto slot = [&](size_t i) {
        if (i == s.page.size()) s.page.push_back(table_.createRecord());
        return s.page[i];
    };
    size_t rows = 0;
    if (Native* n = native()) {
        sqlite3_stmt* st = n->get(text);
        if (!st) return failFromSqlite(text, true);
        for (int i = 0; i < values.size(); ++i)
            bindSqlite(st, i + 1, values[i]);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            fillFromSqlite(table_, st, allFields(), slot(rows++));
        const bool failed = rc != SQLITE_DONE;
        if (failed) failFromSqlite(text, true);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (failed) return false;
    } else {
        bool ok = false;
        QSqlQuery& q = prepared(text, text, ok);
        if (!ok) return failFromQuery(q, text, true);
        q.setForwardOnly(true);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec()) return failFromQuery(q, text, true);
        const int nf = static_cast<int>(table_.fields().size());
        while (q.next()) {
            void* r = slot(rows++);
            const PGresult* res = pgResult(q);
            const int columns = res ? PQnfields(res) : 0;
            const int row = q.isForwardOnly() ? 0 : q.at();
            for (int c = 0; c < nf; ++c) {
                const FieldDef& fd = table_.fields()[static_cast<size_t>(c)];
                if (res && c < columns && pgCell(fd, fd.locate(r), res, row, c)) continue;
                table_.setValue(r, c, columnValue(q, c));
            }
        }
        q.finish();
    }
    s.pageAt = 0;
    s.pageCount = rows;
    if (rows < static_cast<size_t>(kPageRows)) s.exhausted = true;
    return true;
}

bool FileManager::scanStep(bool forward) {
    Scan& s = *scan_;
    if (s.forward != forward) {
        // Turning round: go on from the last row read, the other way.
        s.pageAt = s.pageCount = 0;
        s.exhausted = false;
        s.forward = forward;
    }
    if (s.pageAt == s.pageCount && !s.exhausted && !readPage(forward)) return false;
    if (s.pageAt == s.pageCount) {
        fail(NoRecordError, QStringLiteral("No hay más registros"), false);
        return false;
    }
    table_.copyRecord(record(), s.page[s.pageAt++]);
    s.position.clear();
    for (int f : s.order)
        s.position << bindValue(f);
    s.hasPosition = true;
    s.inclusive = false;
    rememberIdentity();
    ctx_.succeed();
    return true;
}

bool FileManager::nativeSqlStep() {
    NativeQuery& q = *nativeQuery_;
    int rc = SQLITE_ROW;
    if (q.done)
        rc = SQLITE_DONE;
    else if (q.firstPending)
        q.firstPending = false;
    else
        rc = sqlite3_step(q.stmt);
    if (rc != SQLITE_ROW) {
        if (rc == SQLITE_DONE)
            fail(NoRecordError, QStringLiteral("No hay más registros"), false);
        else
            failFromSqlite(q.text, sqlReport_);
        nativeQuery_.reset();
        return false;
    }
    fillFromSqlite(table_, q.stmt, sqlMap_, record());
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

bool FileManager::keptStep() {
    if (keptAt_ >= keptRead_->rows.size()) {
        keptRead_.reset();
        fail(NoRecordError, QStringLiteral("No hay más registros"), false);
        return false;
    }
    table_.copyRecord(record(), keptRead_->rows[keptAt_++]);
    rememberIdentity();
    ctx_.succeed();
    return true;
}

bool FileManager::next() {
    if (keptRead_) return keptStep();
    if (nativeQuery_) return nativeSqlStep();
    if (sqlQuery_) return sqlStep();
    if (!scan_) {
        fail(NoRecordError, QStringLiteral("No hay una lectura en curso"), false);
        return false;
    }
    return scanStep(true);
}

bool FileManager::previous() {
    if (sqlQuery_ || nativeQuery_ || keptRead_) {
        fail(NoRecordError, QStringLiteral("Una sentencia se lee solo hacia adelante"), false);
        return false;
    }
    if (!scan_) {
        fail(NoRecordError, QStringLiteral("No hay una lectura en curso"), false);
        return false;
    }
    return scanStep(false);
}

namespace {
bool isSelect(const QString& statement) {
    return statement.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}
} // namespace

bool FileManager::trySqlAtOnce(const QString& statement) {
    atOnce_ = true;
    const bool sent = sqlImpl(statement, false);
    atOnce_ = false;
    return sent;
}

bool FileManager::sqlImpl(const QString& statement, bool report) {
    rowsChanged_ = 0;
    const bool keeps = ctx_.keepsReads(table_);
    if (!keeps || !isSelect(statement)) {
        forgetKeptReads(); // the statement may change what was kept
        return sendToDatabase(statement, report);
    }
    const QString id = QLatin1Char('S') + statement;
    auto it = kept_.find(id);
    if (it == kept_.end()) {
        if (!sendToDatabase(statement, report)) return false;
        if (!keepStatementRows(id)) return ctx_.errorCode() == 0;
        it = kept_.find(id);
    }
    abandonReads();
    keptRead_ = it->second;
    keptAt_ = 0;
    ctx_.succeed();
    return true;
}

bool FileManager::sendToKeep(bool applies, const QString& statement, bool& sent) {
    sent = false;
    if (!applies || !ctx_.keepsReads(table_) || !isSelect(statement)) {
        ctx_.succeed();
        return true;
    }
    if (!sendToDatabase(statement, false)) return false;
    // A row that fills some fields would keep the others from the buffer of the time.
    if (!fillsEveryField()) {
        abandonReads();
        return true;
    }
    sent = true;
    return true;
}

bool FileManager::keepFetches(KeyRef key, const QString& statement) {
    bool sent = false;
    if (!sendToKeep(&key.table() == &table_, statement, sent) || !sent) return ctx_.errorCode() == 0;
    return readEveryRow([&](const void* row) {
        auto kept = std::make_shared<Kept>(table_);
        kept->add(row);
        kept_.insert_or_assign(fetchId(key), std::move(kept));
    });
}

bool FileManager::keepStatements(const QString& statement, const QString& column,
                                 const std::map<QString, QString>& statementOf) {
    const int field = table_.fieldIndex(column);
    const bool text = field >= 0 && (table_.fields()[field].type == FieldType::String ||
                                     table_.fields()[field].type == FieldType::CString);
    bool sent = false;
    if (!sendToKeep(text, statement, sent) || !sent) return ctx_.errorCode() == 0;
    std::map<QString, std::shared_ptr<Kept>> groups;
    for (const auto& [value, s] : statementOf)
        groups.emplace(clip(value), std::make_shared<Kept>(table_));
    const FieldDef& f = table_.fields()[field];
    if (!readEveryRow([&](const void* row) {
            const auto* t = static_cast<const TextBase*>(f.locate(const_cast<void*>(row)));
            if (auto it = groups.find(clip(t->str())); it != groups.end()) it->second->add(row);
        }))
        return false;
    for (const auto& [value, s] : statementOf)
        kept_.insert_or_assign(QLatin1Char('S') + s, groups[clip(value)]);
    return true;
}

// Keeps every row of the statement just sent, when its columns fill every field (a row that
// fills some would keep the others from the buffer of the time). False, with the statement left
// to be read as usual, when it is not kept; false with the status set on a failure.
bool FileManager::keepStatementRows(const QString& id) {
    if (!fillsEveryField()) return false;
    auto kept = std::make_shared<Kept>(table_);
    if (!readEveryRow([&](const void* row) { kept->add(row); })) return false;
    kept_.emplace(id, std::move(kept));
    return true;
}

bool FileManager::fillsEveryField() const {
    if (!sqlQuery_ && !nativeQuery_) return false;
    std::vector<bool> filled(table_.fields().size());
    for (int f : sqlMap_)
        if (f >= 0) filled[static_cast<size_t>(f)] = true;
    return std::find(filled.begin(), filled.end(), false) == filled.end();
}

bool FileManager::readEveryRow(const std::function<void(const void*)>& each) {
    void* buffer = record();
    void* saved = table_.createRecord();
    table_.copyRecord(saved, buffer);
    while (nativeQuery_ ? nativeSqlStep() : sqlStep())
        each(buffer);
    table_.copyRecord(buffer, saved);
    table_.destroyRecord(saved);
    if (ctx_.errorCode() != NoRecordError) return false;
    ctx_.succeed();
    return true;
}

void FileManager::forgetKeptReads() {
    kept_.clear(); // a statement being read keeps its rows
}

namespace {
// A statement over joined tables ("SELECT * FROM FCT,PRO") names a field twice: only the first
// column of a name fills it, so the statement's own table (named first) keeps its values.
void dropRepeatedFields(std::vector<int>& map) {
    std::vector<bool> filled;
    for (int& f : map) {
        if (f < 0) continue;
        if (static_cast<size_t>(f) >= filled.size()) filled.resize(static_cast<size_t>(f) + 1, false);
        if (filled[static_cast<size_t>(f)])
            f = -1;
        else
            filled[static_cast<size_t>(f)] = true;
    }
}
} // namespace

int FileManager::columnField(const QString& name, int column) const {
    const int f = table_.kind() == TableKind::Scratch ? -1 : table_.fieldIndex(name);
    return f < 0 && column < static_cast<int>(table_.fields().size()) ? column : f;
}

bool FileManager::sendToDatabase(const QString& statement, bool report) {
    abandonReads();
    sqlReport_ = report;
    if (!ensureOpen(report)) return false;
    if (Native* n = native()) return nativeSql(*n, statement, report);
    auto q = std::make_unique<QSqlQuery>(ctx_.db());
    // Row by row, PostgreSQL's driver makes a result of each row (its columns' descriptions copied
    // every time); a read whose rows are all kept anyway, or read to its end (trySqlAtOnce), comes
    // whole, in one result.
    q->setForwardOnly(
        !(atOnce_ || (ctx_.keepsReads(table_) && ctx_.config().kind == DatabaseConfig::Kind::PostgreSQL)));
    // Valid UTF-16 only reaches the driver (SQLite would join a lone surrogate with what follows).
    if (!q->exec(mendText(statement))) return failFromQuery(*q, statement, report);
    if (!q->isSelect()) rowsChanged_ = std::max(q->numRowsAffected(), 0);
    if (q->isSelect()) {
        const QSqlRecord rec = q->record();
        sqlMap_.assign(rec.count(), -1);
        for (int c = 0; c < rec.count(); ++c)
            sqlMap_[c] = columnField(rec.fieldName(c), c);
        dropRepeatedFields(sqlMap_);
        sqlQuery_ = std::move(q);
    }
    ctx_.succeed();
    return true;
}

bool FileManager::nativeSql(Native& n, const QString& statement, bool report) {
    auto q = std::make_unique<NativeQuery>();
    q->text = statement;
    // Valid UTF-16 only reaches the library (a lone surrogate would join what follows).
    const QByteArray utf8 = mendText(statement).toUtf8();
    Native::Shape* shape = nullptr;
    ShapedSql shaped;
    if (shapeStatement(utf8, shaped)) shape = n.shape(shaped.text);
    if (shape) {
        q->stmt = shape->stmt;
        q->shaped = true;
        q->values = std::move(shaped.values);
        if (!bindShape(q->stmt, q->values)) {
            q.reset(new NativeQuery);
            q->text = statement;
            shape = nullptr;
        }
    }
    if (!shape &&
        sqlite3_prepare_v2(n.db, utf8.constData(), int(utf8.size()), &q->stmt, nullptr) != SQLITE_OK)
        return failFromSqlite(statement, report);
    if (!q->stmt) { // only blanks or a comment
        ctx_.succeed();
        return true;
    }
    // The first row is stepped to now, so that a refusal shows here as it did through Qt.
    const int rc = sqlite3_step(q->stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failFromSqlite(statement, report);
    const int columns = sqlite3_column_count(q->stmt);
    if (columns == 0) rowsChanged_ = sqlite3_changes64(n.db);
    if (columns > 0) {
        if (shape && shape->mapped && shape->map.size() == size_t(columns)) {
            sqlMap_ = shape->map;
        } else {
            sqlMap_.assign(columns, -1);
            for (int c = 0; c < columns; ++c)
                sqlMap_[c] = columnField(
                    QString::fromUtf8(sqlite3_column_name(q->stmt, c)).remove(QLatin1Char('"')), c);
            dropRepeatedFields(sqlMap_);
            if (shape) {
                shape->map = sqlMap_;
                shape->mapped = true;
            }
        }
        q->firstPending = rc == SQLITE_ROW;
        q->done = rc == SQLITE_DONE;
        nativeQuery_ = std::move(q);
    }
    ctx_.succeed();
    return true;
}

bool FileManager::insertManyImpl(const std::vector<const void*>& records, bool report) {
    forgetKeptReads();
    if (!ensureOpen(report)) return false;
    if (table_.kind() == TableKind::Scratch) {
        fail(BadKeyError, QStringLiteral("La tabla de trabajo no guarda registros"), report);
        return false;
    }
    if (records.empty()) {
        ctx_.succeed();
        return true;
    }
    void* buffer = record();
    void* kept = table_.createRecord();
    table_.copyRecord(kept, buffer);
    // The identity of the last row written, as inserting them one by one leaves it; the buffer
    // as the caller left it.
    const auto settle = [&](size_t written) {
        if (written > 0) {
            table_.copyRecord(buffer, records[written - 1]);
            rememberIdentity();
        }
        table_.copyRecord(buffer, kept);
        table_.destroyRecord(kept);
    };
    if (ctx_.config().kind == DatabaseConfig::Kind::PostgreSQL) {
        const bool ok = copyRows(records, report);
        settle(ok ? records.size() : 0);
        return ok;
    }
    const bool own = !ctx_.inTransaction();
    if (own && !ctx_.beginTransaction({QString::fromLatin1(table_.name())})) {
        settle(0);
        return false;
    }
    size_t written = 0;
    bool handled = false;
    bool ok = nativeInsertRows(records, report, handled, written);
    if (!handled) {
        ok = true;
        identityLater_ = true;
        for (const void* r : records) {
            if (!(ok = insertImpl(report, r))) break;
            ++written;
        }
        identityLater_ = false;
    } else if (ok) {
        ctx_.succeed();
    }
    settle(written);
    if (!own) return ok;
    if (!ok) {
        const ErrorStatus failure = ctx_.status();
        ctx_.rollback();
        ctx_.status() = failure;
        return false;
    }
    return ctx_.commit();
}

namespace {
// A field as PostgreSQL reads a value in text, appended to `out`; false, with nothing appended,
// for none (NULL: no date). `text` is scratch, reused from field to field so that a row costs no
// allocation per field; after a text field it holds that field's UTF-8.
bool appendPgText(QByteArray& out, const FieldDef& fd, const void* r, std::string& text) {
    const void* p = fd.locate(const_cast<void*>(r));
    char number[40];
    const auto appendNumber = [&](auto v) {
        const auto end = std::to_chars(number, number + sizeof number, v).ptr;
        out.append(number, end - number);
    };
    switch (fd.type) {
    case FieldType::CString:
    case FieldType::String:
        storedUtf8(static_cast<const TextBase*>(p)->str(), text);
        out.append(text.data(), qsizetype(text.size()));
        return true;
    case FieldType::Date: {
        const Date d = *static_cast<const std::int32_t*>(p);
        if (d == 0) return false;
        const int len = isoDateInto(d, number);
        if (len > 0)
            out.append(number, len);
        else
            out += isoDate(d).toLatin1();
        return true;
    }
    case FieldType::Byte:
        appendNumber(int(*static_cast<const std::uint8_t*>(p)));
        return true;
    case FieldType::Short:
        appendNumber(int(*static_cast<const std::int16_t*>(p)));
        return true;
    case FieldType::Long:
    case FieldType::Time:
        appendNumber(*static_cast<const std::int32_t*>(p));
        return true;
    case FieldType::Real: {
        // 17 significant digits: the text reads back as the same double.
        const auto end = std::to_chars(number, number + sizeof number, *static_cast<const double*>(p),
                                       std::chars_format::general, 17)
                             .ptr;
        out.append(number, end - number);
        return true;
    }
    }
    return false;
}

// A value in COPY's text format appended to the line: backslash, tab and line ends escaped, \N
// for no date.
void copyValue(QByteArray& line, const TableDef& t, const void* r, int field, std::string& text) {
    const FieldDef& f = t.fields()[field];
    const qsizetype start = line.size();
    if (!appendPgText(line, f, r, text)) {
        line += "\\N";
        return;
    }
    if (!f.isText() || text.find_first_of("\\\t\n\r") == std::string::npos) return;
    line.truncate(start);
    for (char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}
// Whether the field of the record holds what its column takes when left out of an insert: an
// empty text, a zero (a negative zero is not the column's), no date.
bool holdsColumnDefault(const FieldDef& f, const void* r) {
    const void* p = f.locate(const_cast<void*>(r));
    switch (f.type) {
    case FieldType::CString:
    case FieldType::String: {
        const QString& s = static_cast<const TextBase*>(p)->str();
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char(' '); });
    }
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
        return *static_cast<const std::int32_t*>(p) == 0;
    case FieldType::Byte:
        return *static_cast<const std::uint8_t*>(p) == 0;
    case FieldType::Short:
        return *static_cast<const std::int16_t*>(p) == 0;
    case FieldType::Real: {
        const double v = *static_cast<const double*>(p);
        return v == 0 && !std::signbit(v);
    }
    }
    return false;
}
} // namespace

bool FileManager::pgInsert(bool report, bool& handled) {
    handled = false;
    PGconn* conn = pgConnection(ctx_.db());
    if (!conn) return false;
    const int nf = static_cast<int>(table_.fields().size());
    // One name per table: every file manager of the table on the connection prepares the same text.
    const QByteArray name = QByteArray("zort_insert_") + table_.name();
    // Built only to prepare it or to name it in a failure: every row of a voucher comes here.
    const auto statement = [&] {
        QString marks;
        for (int i = 1; i <= nf; ++i)
            marks += (i > 1 ? QStringLiteral(", $") : QStringLiteral("$")) + QString::number(i);
        return QStringLiteral("INSERT INTO ") + tableName(table_) + QStringLiteral(" (") +
               table_.columnList() + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    };
    if (pgPreparedOn_ != conn) {
        // Another file manager of the table may have prepared it on this connection; asking the
        // catalogue fails nothing, where a second PREPARE would spoil an open transaction.
        const QByteArray ask = "SELECT 1 FROM pg_catalog.pg_prepared_statements WHERE name = " +
                               ctx_.dialect().literal(QString::fromLatin1(name)).toUtf8();
        PGresult* d = PQexec(conn, ask.constData());
        const bool there = PQresultStatus(d) == PGRES_TUPLES_OK && PQntuples(d) > 0;
        PQclear(d);
        if (!there) {
            PGresult* r = PQprepare(conn, name.constData(), statement().toUtf8().constData(), 0, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                // Said here: the Qt path would wait for the same lock a second time.
                handled = true;
                return pgFailure(conn, r, statement(), report);
            }
            PQclear(r);
        }
        pgPreparedOn_ = conn;
    }
    handled = true;
    std::vector<QByteArray> values(static_cast<size_t>(nf));
    std::vector<const char*> params(static_cast<size_t>(nf));
    std::string text;
    for (int f = 0; f < nf; ++f) {
        QByteArray& v = values[static_cast<size_t>(f)];
        params[static_cast<size_t>(f)] =
            appendPgText(v, table_.fields()[f], record(), text) ? v.constData() : nullptr;
    }
    PGresult* res = PQexecPrepared(conn, name.constData(), nf, params.data(), nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) return pgFailure(conn, res, statement(), report);
    PQclear(res);
    return true;
}

bool FileManager::pgFailure(PGconn* conn, PGresult* res, const QString& statement, bool report) {
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    const QString code = state ? QString::fromLatin1(state) : QString();
    QString msg = QString::fromUtf8(PQresultErrorMessage(res));
    if (msg.isEmpty()) msg = QString::fromUtf8(PQerrorMessage(conn));
    PQclear(res);
    // A connection that went away loses its prepared statements with it.
    if (PQstatus(conn) != CONNECTION_OK) pgPreparedOn_ = nullptr;
    return ctx_.failFromDatabase(code, msg.trimmed(), tableName(table_), statement,
                                 report ? errors_ : nullptr);
}

bool FileManager::copyRows(const std::vector<const void*>& records, bool report) {
    PGconn* conn = pgConnection(ctx_.db());
    // Only the columns some row holds beside its default travel: the others take it all the same,
    // and most of a generated line is blank.
    std::vector<int> sent;
    QStringList names;
    const int nf = static_cast<int>(table_.fields().size());
    for (int f = 0; f < nf; ++f) {
        const FieldDef& fd = table_.fields()[f];
        if (std::all_of(records.begin(), records.end(),
                        [&](const void* r) { return holdsColumnDefault(fd, r); }))
            continue;
        sent.push_back(f);
        names << QString::fromLatin1(fd.name);
    }
    if (sent.empty()) { // a row of defaults alone: one column named, as COPY needs one
        sent.push_back(0);
        names << QString::fromLatin1(table_.fields()[0].name);
    }
    const QString statement = QStringLiteral("COPY ") + tableName(table_) + QStringLiteral(" (") +
                              names.join(QStringLiteral(", ")) + QStringLiteral(") FROM STDIN");
    auto failWith = [&](const QString& code, const QString& message) {
        return ctx_.failFromDatabase(code, message, tableName(table_), statement, report ? errors_ : nullptr);
    };
    if (!conn) return failWith({}, QStringLiteral("La conexión no es de PostgreSQL"));
    PGresult* res = PQexec(conn, statement.toUtf8().constData());
    if (PQresultStatus(res) != PGRES_COPY_IN) {
        const QString msg = QString::fromUtf8(PQresultErrorMessage(res));
        const QString code = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        PQclear(res);
        return failWith(code, msg.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)) : msg);
    }
    PQclear(res);
    QByteArray chunk;
    chunk.reserve(1 << 16);
    std::string text;
    bool put = true;
    for (size_t i = 0; i < records.size() && put; ++i) {
        for (size_t c = 0; c < sent.size(); ++c) {
            if (c) chunk += '\t';
            copyValue(chunk, table_, records[i], sent[c], text);
        }
        chunk += '\n';
        if (chunk.size() > (1 << 20) || i + 1 == records.size()) {
            put = PQputCopyData(conn, chunk.constData(), int(chunk.size())) == 1;
            chunk.clear();
        }
    }
    PQputCopyEnd(conn, put ? nullptr : "aborted");
    bool ok = true;
    QString code, msg;
    while ((res = PQgetResult(conn))) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK) {
            ok = false;
            code = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
            msg = QString::fromUtf8(PQresultErrorMessage(res));
        }
        PQclear(res);
    }
    if (!ok) return failWith(code, msg);
    ctx_.succeed();
    return true;
}

} // namespace zort::data
