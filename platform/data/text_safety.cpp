// The SQLite connection under Qt's driver and the LIKE of our own registered on it.
#include "platform/data/text_safety.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <QStringDecoder>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>

namespace zort::data {

namespace {
// Folded code points of UTF-8 text; ASCII needs no QString on the way.
void fold(const unsigned char* text, int bytes, std::u32string& out) {
    out.clear();
    out.reserve(static_cast<size_t>(bytes));
    bool ascii = true;
    for (int i = 0; i < bytes && ascii; ++i)
        ascii = text[i] < 0x80;
    if (ascii) {
        for (int i = 0; i < bytes; ++i) {
            const unsigned char c = text[i];
            out.push_back(c >= 'A' && c <= 'Z' ? char32_t(c + ('a' - 'A')) : char32_t(c));
        }
        return;
    }
    // Not fromUtf8: it would drop a leading U+FEFF.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString s =
        QString(utf8(QByteArrayView(reinterpret_cast<const char*>(text), bytes))).toCaseFolded();
    for (char32_t c : s.toUcs4())
        out.push_back(c);
}

// `%` and `_` only; a `%` remembers where to resume, so the work stays near linear.
bool matches(const std::u32string& p, const std::u32string& s) {
    size_t pi = 0, si = 0, resumeP = std::u32string::npos, resumeS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == U'%') {
            resumeP = ++pi;
            resumeS = si;
        } else if (pi < p.size() && (p[pi] == U'_' || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (resumeP != std::u32string::npos) {
            pi = resumeP;
            si = ++resumeS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

// like(pattern, value): what `value LIKE pattern` calls. NULL on either side gives NULL.
void likeFunction(sqlite3_context* c, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const int pn = sqlite3_value_bytes(argv[0]);
    const unsigned char* v = sqlite3_value_text(argv[1]);
    const int vn = sqlite3_value_bytes(argv[1]);
    if (!p || !v) {
        sqlite3_result_error_nomem(c);
        return;
    }
    // The pattern is the same for every row a statement scans: folded once and kept with the
    // statement, and each value folded into one buffer, so that a scan allocates nothing per row.
    const auto* pattern = static_cast<const std::u32string*>(sqlite3_get_auxdata(c, 0));
    std::u32string local;
    if (!pattern) {
        fold(p, pn, local);
        pattern = &local;
        sqlite3_set_auxdata(c, 0, new std::u32string(local),
                            [](void* kept) { delete static_cast<std::u32string*>(kept); });
    }
    thread_local std::u32string value;
    fold(v, vn, value);
    sqlite3_result_int(c, matches(*pattern, value) ? 1 : 0);
}

// fold_text(value): what the trigram index of a searched column holds, so that its matches are
// exactly like()'s. NULL gives NULL.
void foldFunction(sqlite3_context* c, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const unsigned char* v = sqlite3_value_text(argv[0]);
    const int vn = sqlite3_value_bytes(argv[0]);
    if (!v) {
        sqlite3_result_error_nomem(c);
        return;
    }
    thread_local std::u32string folded;
    fold(v, vn, folded);
    const QByteArray utf8 = QString::fromUcs4(folded.data(), static_cast<qsizetype>(folded.size())).toUtf8();
    sqlite3_result_text(c, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}
} // namespace

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.data());
}

bool registerTextFunctions(const QSqlDatabase& db, QString* error) {
    sqlite3* h = sqliteHandle(db);
    if (!h) {
        if (error) *error = QStringLiteral("La conexión no es de SQLite");
        return false;
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc =
        sqlite3_create_function_v2(h, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(h, "fold_text", 1, flags, nullptr, foldFunction, nullptr, nullptr,
                                        nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    return true;
}

QString foldedText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::u32string folded;
    fold(reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<int>(utf8.size()), folded);
    return QString::fromUcs4(folded.data(), static_cast<qsizetype>(folded.size()));
}

QVariant columnValue(const QSqlQuery& q, int column) {
    QVariant v = q.value(column);
    if (v.typeId() != QMetaType::QString || !q.driver() || q.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return v;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_result*") != 0) return v; // PGresult's own name
    const PGresult* r = *static_cast<PGresult* const*>(h.data());
    // A forward-only query holds one row per result (single-row mode); others hold them all.
    const char* raw = r ? PQgetvalue(r, q.isForwardOnly() ? 0 : q.at(), column) : nullptr;
    if (raw && std::strncmp(raw, "\xEF\xBB\xBF", 3) == 0) v = QString(QChar(0xFEFF)) + v.toString();
    return v;
}

} // namespace zort::data
