// One statement run on a plain SQLite connection two ways: as written, and the way the file manager
// runs statement text (its shape, when the shape prepares and takes its values; else as written).
// What each gives back is read exactly (the type of every cell, a real's every bit, a text's bytes),
// and every run is rolled back, so that the two ways start from the same rows.
#pragma once

#include "platform/data/sql_shape.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace zort::shape_runs {

// The table the statements run on: a column of each affinity, and rows that tell the edges of
// numbers and texts apart. `r` holds SQLite's reading of a long decimal in `big`, and one unit in
// the last place above it in `near`.
inline const char* const kFixture = R"(
CREATE TABLE T (k TEXT PRIMARY KEY, i INTEGER, r REAL, t TEXT COLLATE RTRIM, n NUMERIC, v);
INSERT INTO T VALUES ('zero', 0, 0.0, '', 0, x'');
INSERT INTO T VALUES ('one', 1, 1.5, 'a', 1, x'00');
INSERT INTO T VALUES ('max', 9223372036854775807, 1.7976931348623157e308, 'it''s', 9223372036854775807,
                      x'6974277300');
INSERT INTO T VALUES ('min', -9223372036854775808, -1e308, 'ñandú', -9223372036854775808, 'a');
INSERT INTO T VALUES ('big', 9223372036854775808, 2.91370285873357736e-306, 'K1', 1e19, 1.0);
INSERT INTO T VALUES ('near', 2, 0, 'a ', '12', 2);
INSERT INTO T VALUES ('inf', 3, 1e999, 'b', 1e999, -1e999);
INSERT INTO T VALUES ('null', NULL, NULL, NULL, NULL, NULL);
)";

// Functions whose value is not the same from one run to the next: refused on both ways alike.
inline int refuseUnrepeatable(void*, int action, const char*, const char* name, const char*, const char*) {
    static const char* const unrepeatable[] = {
        "random",   "randomblob",   "changes",      "total_changes",    "last_insert_rowid",
        "date",     "time",         "datetime",     "julianday",        "unixepoch",
        "strftime", "current_date", "current_time", "current_timestamp"};
    if (action != SQLITE_FUNCTION || !name) return SQLITE_OK;
    for (const char* f : unrepeatable)
        if (sqlite3_stricmp(f, name) == 0) return SQLITE_DENY;
    return SQLITE_OK;
}

// Steps left before a run is cut short, in hundreds of virtual machine instructions.
inline int stepsLeft = 0;

// An in-memory database with the table above; null when it cannot be made. Long texts and runs
// without end are cut short, so that any statement ends soon.
inline sqlite3* openFixture() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kFixture, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // One unit in the last place above SQLite's reading of the long decimal (where SQLite reads it
    // a unit below the nearest double, as it does here, that is the nearest one).
    sqlite3_stmt* st = nullptr;
    double read = 0;
    if (sqlite3_prepare_v2(db, "SELECT r FROM T WHERE k = 'big'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        read = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "UPDATE T SET r = ? WHERE k = 'near'", -1, &st, nullptr);
    sqlite3_bind_double(st, 1, std::nextafter(read, 1.0));
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_set_authorizer(db, refuseUnrepeatable, nullptr);
    sqlite3_progress_handler(
        db, 100, [](void*) { return --stepsLeft < 0 ? 1 : 0; }, nullptr);
    return db;
}

struct Outcome {
    bool refused = false;          // it did not prepare, or a step failed
    bool cutShort = false;         // it ran out of steps: nothing to compare
    std::vector<std::string> rows; // its rows, then the table's rows after it, as cells
    bool operator==(const Outcome&) const = default;
};

// An outcome as lines of text, for a message.
inline std::string describe(const Outcome& o) {
    std::string text = o.refused ? "refused\n" : o.cutShort ? "cut short\n" : "";
    for (const std::string& row : o.rows)
        text += row + "\n";
    return text;
}

// A cell as its type and its exact content.
inline std::string cell(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return "int " + std::to_string(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, c);
        unsigned long long bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        char text[64];
        std::snprintf(text, sizeof text, "real %.17g (%016llx)", d, bits);
        return text;
    }
    case SQLITE_NULL:
        return "null";
    default: {
        const char* type = sqlite3_column_type(st, c) == SQLITE_TEXT ? "text '" : "blob '";
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
        return type + std::string(bytes ? bytes : "", size_t(sqlite3_column_bytes(st, c))) + "'";
    }
    }
}

// Steps a prepared statement to its end, its rows (sorted: without an order, the two ways may
// give them in another one) added to `o`.
inline void readRows(sqlite3_stmt* st, Outcome& o, const char* prefix) {
    std::vector<std::string> rows;
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            (rc == SQLITE_INTERRUPT ? o.cutShort : o.refused) = true;
            return;
        }
        std::string row = prefix;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row += (c ? " | " : "") + cell(st, c);
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end());
    o.rows.insert(o.rows.end(), rows.begin(), rows.end());
}

// Runs `sql` as written, or as the file manager runs it (`shaped`), inside a transaction that is
// rolled back; `shapeUsed` tells whether its shape was what ran.
inline Outcome run(sqlite3* db, const QByteArray& sql, bool shaped, bool* shapeUsed = nullptr) {
    Outcome o;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    stepsLeft = 2000;
    data::ShapedSql shape;
    sqlite3_stmt* st = nullptr;
    bool used = false;
    if (shaped && data::shapeStatement(sql, shape)) {
        used = sqlite3_prepare_v3(db, shape.text.constData(), int(shape.text.size()),
                                  SQLITE_PREPARE_PERSISTENT, &st, nullptr) == SQLITE_OK &&
               st && data::bindShape(st, shape.values);
        if (!used) {
            sqlite3_finalize(st);
            st = nullptr;
        }
    }
    if (!used && sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        o.refused = true;
    if (st) readRows(st, o, "");
    sqlite3_finalize(st);
    if (!o.refused && !o.cutShort) {
        sqlite3_stmt* after = nullptr;
        stepsLeft = 2000;
        if (sqlite3_prepare_v2(db, "SELECT * FROM T", -1, &after, nullptr) == SQLITE_OK)
            readRows(after, o, "after: ");
        sqlite3_finalize(after);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (shapeUsed) *shapeUsed = used;
    return o;
}

} // namespace zort::shape_runs
