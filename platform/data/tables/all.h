// Every table of the database, for creating the schema and pointing error reporting.
#pragma once

#include "platform/data/table.h"

#include <vector>

namespace zort::tables {

// Stored and scratch tables alike, in a fixed order.
const std::vector<const data::TableDef*>& allTables();

} // namespace zort::tables
