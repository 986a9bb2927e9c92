// Creates the tables and key indexes of a database from the table definitions.
#pragma once

#include "platform/data/context.h"

#include <vector>

namespace zort::data {

// CREATE TABLE and CREATE INDEX for each stored table that is missing; scratch tables
// have none. Stops at the first refused statement with the context's status set.
bool createTables(Context& c, const std::vector<const TableDef*>& tables);
// The statements createTables sends for one table.
QStringList tableDdl(const Dialect& d, const TableDef& t);

} // namespace zort::data
