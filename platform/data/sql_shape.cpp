#include "platform/data/sql_shape.h"

#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace zort::data {

namespace {

// Character classes as SQLite's tokenizer has them, whatever the process's locale: its blanks are
// these five (a vertical tab is one only after another blank, so it is left as any other sign),
// and every byte from 0x80 belongs to a name.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool identChar(char c) {
    return isAlpha(c) || isDigit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool startsShapedStatement(const QByteArray& sql) {
    qsizetype i = 0;
    while (i < sql.size() && isSpace(sql[i]))
        ++i;
    qsizetype j = i;
    while (j < sql.size() && isAlpha(sql[j]))
        ++j;
    const QByteArray word = sql.mid(i, j - i).toUpper();
    return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "WITH";
}

// SQLite's own reading of number literals, asked of a connection that holds nothing. Its reading of
// a decimal is not always the nearest double (17 digits and more near the ends of the range come
// out a unit apart), and a whole number past 64 bits is a real to it, so only SQLite can say.
class LiteralReader {
public:
    LiteralReader() {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~LiteralReader() { sqlite3_close(db_); }
    LiteralReader(const LiteralReader&) = delete;
    LiteralReader& operator=(const LiteralReader&) = delete;

    // The value of `SELECT <literal>` into `value`; false when it is not one number.
    bool read(const char* literal, qsizetype size, ShapeValue& value) {
        if (!db_) return false;
        QByteArray sql = QByteArrayLiteral("SELECT ");
        sql.append(literal, size);
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        bool read = false;
        if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, &tail) == SQLITE_OK && st &&
            tail == sql.constData() + sql.size() && sqlite3_column_count(st) == 1 &&
            sqlite3_step(st) == SQLITE_ROW) {
            read = true;
            if (sqlite3_column_type(st, 0) == SQLITE_INTEGER)
                value = std::int64_t(sqlite3_column_int64(st, 0));
            else if (sqlite3_column_type(st, 0) == SQLITE_FLOAT)
                value = sqlite3_column_double(st, 0);
            else
                read = false;
        }
        sqlite3_finalize(st);
        return read;
    }

private:
    sqlite3* db_ = nullptr;
};

// The value SQLite reads for an unsigned number literal (digits, a point, an exponent), into
// `value`; false when there is none to bind. A whole number within 64 bits is read here, exactly as
// SQLite reads it; anything else is asked of SQLite.
bool numberValue(const char* s, qsizetype size, bool whole, ShapeValue& value) {
    if (whole) {
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(s, s + size, number);
        if (error == std::errc() && end == s + size) {
            value = number;
            return true;
        }
    }
    thread_local LiteralReader reader;
    return reader.read(s, size, value);
}

// Copies a quoted name (or a [bracketed] one) whole; false when it does not end.
bool copyQuotedName(const char* s, qsizetype n, qsizetype& i, QByteArray& out) {
    const char close = s[i] == '[' ? ']' : s[i];
    out += s[i++];
    while (i < n) {
        out += s[i];
        if (s[i++] != close) continue;
        if (close != ']' && i < n && s[i] == close) {
            out += s[i++]; // a doubled quote stands for itself
            continue;
        }
        return true;
    }
    return false;
}

} // namespace

bool shapeStatement(const QByteArray& sql, ShapedSql& out) {
    out.text.clear();
    out.values.clear();
    // SQLite reads a statement only up to a NUL, so what follows one is not the statement it runs.
    if (!startsShapedStatement(sql) || std::memchr(sql.constData(), 0, sql.size())) return false;
    const char* s = sql.constData();
    const qsizetype n = sql.size();
    out.text.reserve(n);
    bool afterComparison = false; // the last token compares: a number after it is a value
    qsizetype i = 0;
    while (i < n) {
        const char c = s[i];
        const char next = i + 1 < n ? s[i + 1] : '\0';
        if (c == '\'') {
            const qsizetype size = out.text.size();
            const bool blob = size > 0 && (out.text[size - 1] == 'x' || out.text[size - 1] == 'X') &&
                              (size == 1 || !identChar(out.text[size - 2]));
            QByteArray value;
            qsizetype j = i + 1;
            bool ended = false;
            while (j < n) {
                if (s[j] == '\'') {
                    if (j + 1 < n && s[j + 1] == '\'') {
                        value += '\'';
                        j += 2;
                        continue;
                    }
                    ended = true;
                    break;
                }
                value += s[j++];
            }
            if (!ended) return false;
            // A mark run into digits would read as a numbered one ("?1"), so such a text stays.
            if (blob || (j + 1 < n && isDigit(s[j + 1]))) {
                out.text.append(s + i, j + 1 - i);
            } else {
                out.text += '?';
                out.values.emplace_back(std::move(value));
            }
            i = j + 1;
            afterComparison = false;
            continue;
        }
        if (c == '"' || c == '`' || c == '[') {
            if (!copyQuotedName(s, n, i, out.text)) return false;
            afterComparison = false;
            continue;
        }
        if (c == '-' && next == '-') {
            while (i < n && s[i] != '\n')
                out.text += s[i++];
            continue;
        }
        if (c == '/' && next == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            if (end < 0) return false;
            out.text.append(s + i, end + 2 - i);
            i = end + 2;
            continue;
        }
        if (c == '?' || c == ':' || c == '@' || c == '$' || c == '#') return false; // marks of its own
        if (c == ';') {
            for (qsizetype j = i + 1; j < n; ++j)
                if (!isSpace(s[j])) return false; // a second statement
            out.text.append(s + i, n - i);
            return true;
        }
        if (isSpace(c)) {
            out.text += s[i++];
            continue;
        }
        if (c == '=' || c == '<' || c == '>' || c == '!') {
            qsizetype j = i;
            while (j < n && (s[j] == '=' || s[j] == '<' || s[j] == '>' || s[j] == '!'))
                ++j;
            const QByteArray op(s + i, j - i);
            afterComparison = op == "=" || op == "==" || op == "<>" || op == "!=" || op == "<" || op == ">" ||
                              op == "<=" || op == ">=";
            out.text += op;
            i = j;
            continue;
        }
        if (isDigit(c) || (c == '.' && isDigit(next))) {
            qsizetype j = i;
            bool whole = true;
            while (j < n && isDigit(s[j]))
                ++j;
            if (j < n && s[j] == '.') {
                whole = false;
                ++j;
                while (j < n && isDigit(s[j]))
                    ++j;
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < n && isDigit(s[k])) {
                    whole = false;
                    j = k;
                    while (j < n && isDigit(s[j]))
                        ++j;
                }
            }
            // A number run into letters (0x1F, 12abc) is left as it is written.
            bool plain = afterComparison && !(j < n && identChar(s[j]));
            if (plain) {
                ShapeValue value;
                if (numberValue(s + i, j - i, whole, value))
                    out.values.push_back(std::move(value));
                else
                    plain = false;
            }
            if (plain)
                out.text += '?';
            else
                out.text.append(s + i, j - i);
            i = j;
            afterComparison = false;
            continue;
        }
        if (identChar(c)) {
            while (i < n && identChar(s[i]))
                out.text += s[i++];
            afterComparison = false;
            continue;
        }
        out.text += s[i++];
        afterComparison = false;
    }
    return true;
}

bool bindShape(sqlite3_stmt* st, const std::vector<ShapeValue>& values) {
    if (sqlite3_bind_parameter_count(st) != static_cast<int>(values.size())) return false;
    int i = 1;
    for (const ShapeValue& v : values) {
        int rc = SQLITE_OK;
        if (const auto* text = std::get_if<QByteArray>(&v))
            rc = sqlite3_bind_text(st, i, text->isEmpty() ? "" : text->constData(), int(text->size()),
                                   SQLITE_STATIC);
        else if (const auto* whole = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(st, i, *whole);
        else
            rc = sqlite3_bind_double(st, i, std::get<double>(v));
        if (rc != SQLITE_OK) return false;
        ++i;
    }
    return true;
}

} // namespace zort::data
