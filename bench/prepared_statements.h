// Named statements prepared once on the current context's connection and sent straight through the
// database's library (SQLite's or libpq) with text parameters, every value of every row read; and
// rows written straight through it (prepared inserts on SQLite, COPY on PostgreSQL). For the
// benchmarks that set the module's keyed reads and writes against the same work sent directly. A
// target that includes it links SQLite::SQLite3 and PostgreSQL::PostgreSQL.
#pragma once

#include "bench/text_rows.h"
#include "platform/data/context.h"
#include "platform/data/table.h"
#include "platform/data/text_safety.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace zort::bench {

// Statements by name, their parameters written $1, $2, ... (SQLite gets them as "?").
using Statements = std::map<std::string, std::string>;
// The rows a statement gives, as texts: of each row the columns asked for.
using Rows = std::vector<std::vector<QByteArray>>;

class PreparedStatements {
public:
    virtual ~PreparedStatements() = default;
    virtual bool isPostgres() const = 0;
    // A statement without parameters (BEGIN, COMMIT, a statement built whole); on PostgreSQL a
    // refused one ends the program.
    virtual void exec(const char* statement) = 0;
    // The statement `name` with `params`, every value of every row read; gives the values of
    // `columns` of each row when any are asked for. A refused statement ends the program.
    virtual Rows run(const std::string& name, const std::vector<QByteArray>& params,
                     const std::vector<int>& columns = {}) = 0;
    // Every row of `rows` written into `table` with `newKey` in the column `keyColumn`.
    virtual void insert(const char* table, const TextRows& rows, int keyColumn, const QByteArray& newKey) = 0;
};

class SqlitePrepared final : public PreparedStatements {
public:
    explicit SqlitePrepared(const Statements& statements) : db_(data::sqliteHandle(data::ctx().db())) {
        for (const auto& [name, text] : statements) {
            sqlite3_stmt* s = nullptr;
            QByteArray t = QByteArray::fromStdString(text);
            t.replace("$", "?");
            if (sqlite3_prepare_v2(db_, t.constData(), -1, &s, nullptr) != SQLITE_OK)
                qFatal("%s", sqlite3_errmsg(db_));
            prepared_[name] = s;
        }
    }
    ~SqlitePrepared() override {
        for (auto& [name, s] : prepared_)
            sqlite3_finalize(s);
    }
    bool isPostgres() const override { return false; }
    void exec(const char* statement) override { sqlite3_exec(db_, statement, nullptr, nullptr, nullptr); }
    Rows run(const std::string& name, const std::vector<QByteArray>& params,
             const std::vector<int>& columns) override {
        sqlite3_stmt* s = prepared_.at(name);
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(s, int(i + 1), params[i].constData(), int(params[i].size()), SQLITE_STATIC);
        Rows out;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            if (columns.empty()) continue;
            std::vector<QByteArray> row;
            for (int c : columns)
                row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
            out.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db_));
        sqlite3_reset(s);
        return out;
    }
    void insert(const char* table, const TextRows& rows, int keyColumn, const QByteArray& newKey) override {
        const QByteArray text = insertText(*data::TableDef::find(QString::fromLatin1(table)), false);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db_, text.constData(), -1, &ins, nullptr);
        for (const auto& row : rows.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const QByteArray& v = int(i) == keyColumn ? newKey : row[i];
                if (rows.nulls[i])
                    sqlite3_bind_null(ins, int(i + 1));
                else
                    sqlite3_bind_text(ins, int(i + 1), v.constData(), int(v.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(ins) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db_));
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
    }

private:
    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> prepared_;
};

class PostgresPrepared final : public PreparedStatements {
public:
    explicit PostgresPrepared(const Statements& statements)
        : conn_(data::pgConnection(data::ctx().db())), statements_(statements) {
        for (const auto& [name, text] : statements_) {
            PGresult* r = PQprepare(conn_, ("bench_" + name).c_str(), text.c_str(), 0, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("%s", PQerrorMessage(conn_));
            PQclear(r);
        }
    }
    ~PostgresPrepared() override {
        for (const auto& [name, text] : statements_)
            // Quoted: prepared under its own letter case, an unquoted name would be folded.
            PQclear(PQexec(conn_, ("DEALLOCATE \"bench_" + name + "\"").c_str()));
    }
    bool isPostgres() const override { return true; }
    void exec(const char* statement) override {
        PGresult* r = PQexec(conn_, statement);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            qFatal("%s", PQerrorMessage(conn_));
        PQclear(r);
    }
    Rows run(const std::string& name, const std::vector<QByteArray>& params,
             const std::vector<int>& columns) override {
        std::vector<const char*> values;
        for (const QByteArray& p : params)
            values.push_back(p.constData());
        PGresult* r = PQexecPrepared(conn_, ("bench_" + name).c_str(), int(values.size()), values.data(),
                                     nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            qFatal("%s", PQerrorMessage(conn_));
        Rows out;
        for (int row = 0; row < PQntuples(r); ++row) {
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
            if (columns.empty()) continue;
            std::vector<QByteArray> cells;
            for (int c : columns)
                cells.emplace_back(PQgetvalue(r, row, c));
            out.push_back(std::move(cells));
        }
        PQclear(r);
        return out;
    }
    void insert(const char* table, const TextRows& rows, int keyColumn, const QByteArray& newKey) override {
        const QByteArray columns = data::TableDef::find(QString::fromLatin1(table))->columnList().toUtf8();
        PQclear(PQexec(conn_, QByteArray("COPY ") + table + " (" + columns + ") FROM STDIN"));
        QByteArray data;
        for (const auto& row : rows.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                if (i) data += '\t';
                data += rows.nulls[i] ? QByteArray("\\N") : int(i) == keyColumn ? newKey : row[i];
            }
            data += '\n';
        }
        PQputCopyData(conn_, data.constData(), int(data.size()));
        PQputCopyEnd(conn_, nullptr);
        PGresult* r = PQgetResult(conn_);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("%s", PQerrorMessage(conn_));
        PQclear(r);
    }

private:
    PGconn* conn_;
    const Statements statements_;
};

// `statements` prepared on the current context's database.
inline std::unique_ptr<PreparedStatements> prepare(const Statements& statements) {
    if (data::ctx().config().kind == data::DatabaseConfig::Kind::PostgreSQL)
        return std::make_unique<PostgresPrepared>(statements);
    return std::make_unique<SqlitePrepared>(statements);
}

} // namespace zort::bench
