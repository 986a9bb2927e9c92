#include "platform/data/sql_shape.h"

#include <cctype>
#include <charconv>

namespace zort::data {

namespace {

bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool startsShapedStatement(const QByteArray& sql) {
    qsizetype i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    qsizetype j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j])))
        ++j;
    const QByteArray word = sql.mid(i, j - i).toUpper();
    return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "WITH";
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
    if (!startsShapedStatement(sql)) return false;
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
            if (blob) {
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
        if (c == '?' || c == ':' || c == '@' || c == '$') return false; // marks of its own
        if (c == ';') {
            for (qsizetype j = i + 1; j < n; ++j)
                if (!std::isspace(static_cast<unsigned char>(s[j]))) return false; // a second statement
            out.text.append(s + i, n - i);
            return true;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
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
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && std::isdigit(static_cast<unsigned char>(next)))) {
            qsizetype j = i;
            bool whole = true;
            while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            if (j < n && s[j] == '.') {
                whole = false;
                ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
                    ++j;
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    whole = false;
                    j = k;
                    while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
                        ++j;
                }
            }
            // A number run into letters (0x1F, 12abc) is left as it is written.
            bool plain = afterComparison && !(j < n && identChar(s[j]));
            if (plain) {
                std::int64_t whole64 = 0;
                double real = 0;
                const char* end = s + j;
                if (whole && std::from_chars(s + i, end, whole64).ptr == end)
                    out.values.emplace_back(whole64);
                else if (std::from_chars(s + i, end, real).ptr == end)
                    out.values.emplace_back(real);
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

} // namespace zort::data
