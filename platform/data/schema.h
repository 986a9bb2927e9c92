// Creates the tables and key indexes of a database from the table definitions, and tells what a
// database lacks or refuses before a program works on it.
#pragma once

#include "platform/data/context.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace zort::data {

// Creates what is missing: the schema the configuration names, each stored table with its key
// indexes, and, on tables that are there, the columns a later definition added (with their
// defaults, rows kept) and the key indexes; scratch tables have none. Sends no
// statement at all when everything is there. Stops at the first refused statement with the
// context's status set.
bool createTables(Context& c, const std::vector<const TableDef*>& tables);
// The statements createTables sends for one table that is missing.
QStringList tableDdl(const Dialect& d, const TableDef& t);

// The names of the stored tables among `tables` that the database lacks, in the order given.
// False with the context's status set when the database cannot be read.
bool missingTables(Context& c, const std::vector<const TableDef*>& tables, QStringList& missing);

// What a PostgreSQL connection's user may not do on the stored tables among `tables`: use their
// schema, or read, add, change or delete their rows. `grants` holds each set of privileges that
// some tables lack ("SELECT, INSERT, UPDATE, DELETE") with those tables, in name order. Nothing
// is ever missing on SQLite. False with the context's status set when the database cannot be asked.
struct MissingGrants {
    QString schema;                                          // the schema of the tables
    bool schemaUsage = false;                                // USAGE on it is missing
    std::vector<std::pair<QStringList, QStringList>> grants; // privileges, tables lacking them
    bool any() const { return schemaUsage || !grants.empty(); }
};
bool missingGrants(Context& c, const std::vector<const TableDef*>& tables, MissingGrants& out);

// Whether the database takes writes. False for an SQLite file opened read-only (the file may not
// be written) and for a PostgreSQL connection whose transactions are read-only (a standby), with
// the context's status saying so and carrying the database's own message when it gives one; false
// with the status set also when the database cannot be asked.
bool takesWrites(Context& c);

} // namespace zort::data
