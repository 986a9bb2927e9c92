// Rows of the security tables read and written by their primary key, with bound
// values, leaving every record buffer and file manager of the context alone: the
// services run while windows are in the middle of reading tables of their own (a
// user browse reads USR, the rule definition window the rule tables).
//
// The key values come from a record of the table that the caller fills, so texts
// are cut to their fields' sizes as a record buffer cuts them.
#pragma once

#include "platform/data/lookup.h"
#include "platform/data/table.h"

#include <QString>
#include <QStringList>

namespace zort::security::detail {

using data::RowAnswer;

// Reads the value of `expression` (a column or an expression over the table's columns, written by
// the service itself, never taken from input) from the row whose primary key equals the record's.
// Failure and status as data::firstValue.
RowAnswer readByKey(const data::TableDef& table, const void* record, const QString& expression);

// Writes the record as the row of its primary key: a new row, or every other field of the
// existing one rewritten, in one statement. On failure nothing is written, false is answered, the
// context's status carries the database's message and its error sink is told.
bool store(const data::TableDef& table, const void* record);

// Deletes the row of the record's primary key (none is not a failure). Failure as store.
bool erase(const data::TableDef& table, const void* record);

// A text column as exactly `width` characters (padded with blanks, or cut) inside a statement, so
// that several columns joined into one answer keep their places on both databases.
QString fixedWidth(const QString& column, int width);

// Statement parts joined with the database's concatenation operator.
QString joined(const QStringList& parts);

// `text` padded with blanks or cut to exactly `width` characters.
QString exactly(const QString& text, int width);

} // namespace zort::security::detail
