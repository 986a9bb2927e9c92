// The filter and the order of a report's view, written as the framework writes them
// ("CIG:COMPANIA = 'C1' AND CIG:N_CBTE >= glo:desde", "CIG:COMPANIA,CIG:CLASE,-CIG:N_CBTE"),
// turned into SQL for the database in use.
//
// A filter reads: fields with their table's prefix, comparisons (=, <>, <, <=, >, >=), AND, OR,
// NOT and parentheses, UPPER(...) and CLIP(...), text literals as FNSQLFMT writes them (quoted,
// quotes doubled), plain numbers, and the names bound for it (letter case ignored), whose values
// are placed as literals. Anything else is refused with the reason, so that no text handed in can
// become SQL of its own.
//
// A text literal compared with a date field is read as a date (a day number, as the
// classification window keeps date bounds, or "31.12.2026", "31/12/2026", "2026-12-31"), and with a numeric
// field as a number, so that both databases compare values, not texts; a blank or unreadable one is refused
// with the reason, as the two databases would not agree on it.
#pragma once

#include "platform/data/database.h"
#include "platform/data/table.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace zort::reports {

class ViewFilter {
public:
    ViewFilter(const data::TableDef& table, const data::Dialect& dialect);

    // Lets the filter name the fields of `table` too (a view over it joined to the first), written
    // with the table's name in the SQL.
    void join(const data::TableDef& table);
    // Binds `name` ("glo:desde") to a value read each time a filter is translated.
    void bind(const QString& name, std::function<QString()> value);

    // The WHERE condition of `expression`; an empty expression is an empty condition. False, with
    // the reason in *why, when the expression cannot be read.
    bool where(const QString& expression, QString& sql, QString* why) const;
    // The ORDER BY terms of a comma-separated field list ("-" before a field: descending), the
    // table's primary key after them so that the order is stated. False, with the reason, when a
    // term is not a field of the table.
    bool orderBy(const QString& order, QString& sql, QString* why) const;

private:
    const data::TableDef& table_;
    std::vector<const data::TableDef*> joined_;
    const data::Dialect& dialect_;
    std::map<QString, std::function<QString()>> bound_; // names in capitals
};

} // namespace zort::reports
