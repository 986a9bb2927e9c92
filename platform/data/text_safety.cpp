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

// A folded pattern with its wildcards as code points no text holds, so that an escaped `%` or `_`
// is an ordinary character to the matcher.
constexpr char32_t kAny = 0x110000;
constexpr char32_t kOne = 0x110001;
constexpr char32_t kNoEscape = 0x110002;

std::u32string compiled(const std::u32string& folded, char32_t escape) {
    std::u32string out;
    out.reserve(folded.size());
    for (size_t i = 0; i < folded.size(); ++i) {
        const char32_t c = folded[i];
        if (c == escape && i + 1 < folded.size())
            out.push_back(folded[++i]);
        else if (c == U'%')
            out.push_back(kAny);
        else if (c == U'_')
            out.push_back(kOne);
        else
            out.push_back(c);
    }
    return out;
}

// A `%` remembers where to resume, so the work stays near linear.
bool matches(const std::u32string& p, const std::u32string& s) {
    size_t pi = 0, si = 0, resumeP = std::u32string::npos, resumeS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == kAny) {
            resumeP = ++pi;
            resumeS = si;
        } else if (pi < p.size() && (p[pi] == kOne || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (resumeP != std::u32string::npos) {
            pi = resumeP;
            si = ++resumeS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == kAny)
        ++pi;
    return pi == p.size();
}

// like(pattern, value[, escape]): what `value LIKE pattern [ESCAPE escape]` calls. NULL on any side
// gives NULL; an escape of other than one character is an error, as SQLite's own LIKE has it.
void likeFunction(sqlite3_context* c, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const int pn = sqlite3_value_bytes(argv[0]);
    const unsigned char* v = sqlite3_value_text(argv[1]);
    const int vn = sqlite3_value_bytes(argv[1]);
    if (!p || !v) {
        sqlite3_result_error_nomem(c);
        return;
    }
    // The pattern is the same for every row a statement scans: compiled once and kept with the
    // statement, and each value folded into one buffer, so that a scan allocates nothing per row.
    const auto* pattern = static_cast<const std::u32string*>(sqlite3_get_auxdata(c, 0));
    std::u32string local;
    if (!pattern) {
        char32_t escape = kNoEscape;
        if (argc == 3) {
            std::u32string e;
            fold(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), e);
            if (e.size() != 1) {
                sqlite3_result_error(c, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = e[0];
        }
        fold(p, pn, local);
        local = compiled(local, escape);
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
        rc =
            sqlite3_create_function_v2(h, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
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
