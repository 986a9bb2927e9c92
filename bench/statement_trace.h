// The statements the database runs for our code while a trace is on, each with its values, and
// their replay one by one straight through the database's library: what a bench sets beside its
// floor to tell the data layer's own cost. On SQLite the library's trace (values expanded); on
// PostgreSQL libpq's trace of the messages sent (plain statements, prepared statements with their
// parameters, COPY). A target that includes it links SQLite::SQLite3 and
// PostgreSQL::PostgreSQL.
#pragma once

#include "bench/direct_statements.h"
#include "platform/data/context.h"
#include "platform/data/text_safety.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace zort::bench {

class StatementTrace {
public:
    // On the current context's connection.
    void start() {
        ops_.clear();
        sqlite_ = data::sqliteHandle(data::ctx().db());
        pg_ = data::pgConnection(data::ctx().db());
        if (sqlite_) sqlite3_trace_v2(sqlite_, SQLITE_TRACE_STMT, &StatementTrace::seen, this);
        if (pg_) {
            file_ = std::tmpfile();
            PQtrace(pg_, file_);
            PQsetTraceFlags(pg_, PQTRACE_SUPPRESS_TIMESTAMPS);
        }
    }
    // Ends the trace; how many statements it took.
    size_t stop() {
        if (sqlite_) sqlite3_trace_v2(sqlite_, 0, nullptr, nullptr);
        if (pg_) {
            PQuntrace(pg_);
            std::rewind(file_);
            QByteArray text;
            char chunk[1 << 16];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
                text.append(chunk, qsizetype(n));
            std::fclose(file_);
            file_ = nullptr;
            parse(text);
        }
        return ops_.size();
    }
    // What was taken sent again in order; milliseconds. A statement refused ends the program.
    double replayMs() const {
        if (sqlite_) {
            std::vector<QByteArray> sql;
            for (const Op& op : ops_)
                sql.push_back(op.text);
            return directMs(sql);
        }
        QElapsedTimer t;
        t.start();
        for (const Op& op : ops_)
            run(op);
        return double(t.nsecsElapsed()) / 1e6;
    }

private:
    struct Op {
        QByteArray text;
        std::vector<QByteArray> params;
        std::vector<bool> nulls;
        std::vector<int> formats;
        bool bound = false; // sent with parameters
        QByteArray name;    // of the prepared statement, blank for the text's own
        QByteArray copy;    // the rows of a COPY … FROM STDIN
        bool copying = false;
    };

    static int seen(unsigned, void* self, void* statement, void* text) {
        // A trigger's own steps are told as comments; the statement that fired it is replayed.
        const char* t = static_cast<const char*>(text);
        if (t && t[0] == '-' && t[1] == '-') return 0;
        char* full = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (full) {
            Op op;
            op.text = QByteArray(full);
            static_cast<StatementTrace*>(self)->ops_.push_back(std::move(op));
        }
        sqlite3_free(full);
        return 0;
    }

    // The bytes of a traced message's `'…'` field of `length` bytes from `at` (non-printable ones
    // written \xNN); `at` left after the closing quote.
    static QByteArray bytes(const QByteArray& s, qsizetype& at, int length) {
        QByteArray out;
        at = s.indexOf('\'', at) + 1;
        while (out.size() < length && at < s.size()) {
            if (s[at] == '\\' && at + 3 < s.size() && s[at + 1] == 'x') {
                out += char(s.mid(at + 2, 2).toInt(nullptr, 16));
                at += 4;
            } else {
                out += s[at++];
            }
        }
        ++at; // the closing quote
        return out;
    }
    static QByteArray quoted(const QByteArray& s, qsizetype& at) {
        const qsizetype open = s.indexOf('"', at);
        const qsizetype close = s.indexOf('"', open + 1);
        at = close + 1;
        return s.mid(open + 1, close - open - 1);
    }
    static int number(const QByteArray& s, qsizetype& at) {
        while (at < s.size() && s[at] == ' ')
            ++at;
        const qsizetype from = at;
        while (at < s.size() && s[at] != ' ')
            ++at;
        return s.mid(from, at - from).toInt();
    }

    // The frontend's messages of libpq's trace, a message a line ("F", its length, its kind, its
    // fields); a plain statement's text may hold line breaks of its own.
    void parse(const QByteArray& text) {
        std::vector<QByteArray> messages;
        for (const QByteArray& line : text.split('\n')) {
            if (line.startsWith("F\t") || line.startsWith("B\t"))
                messages.push_back(line);
            else if (!messages.empty())
                messages.back() += '\n' + line;
        }
        std::map<QByteArray, QByteArray> prepared;
        Op pending;
        for (const QByteArray& m : messages) {
            if (!m.startsWith("F\t")) continue;
            const qsizetype kindAt = m.indexOf('\t', 2) + 1;
            const qsizetype fieldsAt = m.indexOf('\t', kindAt);
            const QByteArray kind = m.mid(kindAt, fieldsAt - kindAt);
            qsizetype at = fieldsAt + 1;
            if (kind == "Query") {
                const qsizetype open = m.indexOf('"', at);
                const QByteArray statement = m.mid(open + 1, m.lastIndexOf('"') - open - 1);
                // Statements our run prepared by name are still there for the replay to execute.
                const QByteArray verb = statement.trimmed().left(11).toUpper();
                if (verb.startsWith("PREPARE ") || verb.startsWith("DEALLOCATE ")) continue;
                Op op;
                op.text = statement;
                op.copying = statement.trimmed().toUpper().startsWith("COPY");
                ops_.push_back(op);
            } else if (kind == "Parse") {
                const QByteArray name = quoted(m, at);
                const qsizetype open = m.indexOf('"', at);
                prepared[name] = m.mid(open + 1, m.lastIndexOf('"') - open - 1);
            } else if (kind == "Bind") {
                quoted(m, at); // the portal
                pending = Op{};
                // A named statement may have been prepared before the trace: it is still there.
                pending.name = quoted(m, at);
                pending.text = prepared[pending.name];
                pending.bound = true;
                const int formats = number(m, at);
                for (int f = 0; f < formats; ++f)
                    pending.formats.push_back(number(m, at));
                const int params = number(m, at);
                for (int p = 0; p < params; ++p) {
                    const int length = number(m, at);
                    pending.nulls.push_back(length < 0);
                    pending.params.push_back(length < 0 ? QByteArray() : bytes(m, at, length));
                }
            } else if (kind == "Execute") {
                ops_.push_back(pending);
            }
        }
        fillCopies();
    }

    // libpq's trace does not show a COPY's rows: they are the table's rows as the run left them
    // (a bench empties the tables it copies into before the run), all with the table's first COPY.
    void fillCopies() {
        std::set<QByteArray> filled;
        for (Op& op : ops_) {
            if (!op.copying) continue;
            const QByteArray s = op.text.simplified();
            const qsizetype open = s.indexOf('('), close = s.indexOf(')');
            const QByteArray table = s.mid(5, open - 5).trimmed();
            if (!filled.insert(table).second) continue;
            QSqlQuery q(data::ctx().db());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT ") + QString::fromUtf8(s.mid(open + 1, close - open - 1)) +
                        QStringLiteral(" FROM ") + QString::fromUtf8(table)))
                qFatal("%s", qPrintable(q.lastError().text()));
            const int columns = q.record().count();
            while (q.next()) {
                for (int c = 0; c < columns; ++c) {
                    if (c) op.copy += '\t';
                    if (q.isNull(c)) {
                        op.copy += "\\N";
                        continue;
                    }
                    for (char ch : q.value(c).toString().toUtf8()) {
                        if (ch == '\\')
                            op.copy += "\\\\";
                        else if (ch == '\t')
                            op.copy += "\\t";
                        else if (ch == '\n')
                            op.copy += "\\n";
                        else if (ch == '\r')
                            op.copy += "\\r";
                        else
                            op.copy += ch;
                    }
                }
                op.copy += '\n';
            }
        }
    }

    void run(const Op& op) const {
        PGresult* r = nullptr;
        if (op.bound) {
            std::vector<const char*> values;
            std::vector<int> lengths, formats;
            for (size_t p = 0; p < op.params.size(); ++p) {
                values.push_back(op.nulls[p] ? nullptr : op.params[p].constData());
                lengths.push_back(int(op.params[p].size()));
                formats.push_back(op.formats.empty() ? 0 : op.formats[op.formats.size() == 1 ? 0 : p]);
            }
            r = op.name.isEmpty() ? PQexecParams(pg_, op.text.constData(), int(values.size()), nullptr,
                                                 values.data(), lengths.data(), formats.data(), 0)
                                  : PQexecPrepared(pg_, op.name.constData(), int(values.size()),
                                                   values.data(), lengths.data(), formats.data(), 0);
        } else {
            r = PQexec(pg_, op.text.constData());
            if (op.copying && PQresultStatus(r) == PGRES_COPY_IN) {
                PQclear(r);
                PQputCopyData(pg_, op.copy.constData(), int(op.copy.size()));
                PQputCopyEnd(pg_, nullptr);
                r = PQgetResult(pg_);
            }
        }
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            qFatal("replay: %s: %s", PQerrorMessage(pg_), op.text.left(200).constData());
        std::size_t read = 0;
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                read += size_t(PQgetlength(r, row, c));
        benchmark::DoNotOptimize(read);
        PQclear(r);
        while ((r = PQgetResult(pg_)))
            PQclear(r);
    }

    sqlite3* sqlite_ = nullptr;
    PGconn* pg_ = nullptr;
    std::FILE* file_ = nullptr;
    std::vector<Op> ops_;
};

} // namespace zort::bench
