// A row written from field names and values, for the rows a program or a test sets up by hand
// (demo data, fixtures): every field it does not name is blank or 0.
#pragma once

#include "platform/data/table.h"

#include <QVariant>
#include <initializer_list>
#include <utility>

namespace zort::data {

using FieldValueList = std::initializer_list<std::pair<const char*, QVariant>>;

// Inserts the row through the table's file manager in this thread. False when a field is not
// the table's (nothing is written) or the database refuses the row (the status says why).
bool insertRow(const TableDef& table, FieldValueList values);
// The same by the table's name; false for a table that does not exist.
bool insertRow(const char* table, FieldValueList values);

} // namespace zort::data
