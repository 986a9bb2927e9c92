// The statements the embedded database runs while a trace is on, each with its values in place:
// what a bench replays one by one beside its floor to tell the data layer's own cost. A target
// that includes it links SQLite::SQLite3.
#pragma once

#include "platform/data/context.h"
#include "platform/data/text_safety.h"

#include <QByteArray>
#include <sqlite3.h>
#include <vector>

namespace zort::bench {

class SqliteTrace {
public:
    // On the current context's connection (nothing is taken on another database).
    void start() {
        db_ = data::sqliteHandle(data::ctx().db());
        taken_.clear();
        if (db_) sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SqliteTrace::seen, this);
    }
    std::vector<QByteArray> stop() {
        if (db_) sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        db_ = nullptr;
        return std::move(taken_);
    }

private:
    static int seen(unsigned, void* self, void* statement, void* text) {
        // A trigger's own steps are told as comments; the statement that fired it is replayed.
        const char* t = static_cast<const char*>(text);
        if (t && t[0] == '-' && t[1] == '-') return 0;
        char* full = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (full) static_cast<SqliteTrace*>(self)->taken_.emplace_back(full);
        sqlite3_free(full);
        return 0;
    }

    sqlite3* db_ = nullptr;
    std::vector<QByteArray> taken_;
};

} // namespace zort::bench
