// Rows written from field names and values.
#include "platform/data/rows.h"

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::data {

bool insertRow(const TableDef& t, FieldValueList values) {
    FileManager& fm = ctx().file(t);
    // Builds the row in the file manager's own record, so whatever that record held is lost, even
    // when a field name is then refused.
    t.clearRecord(fm.record());
    for (const auto& [field, value] : values) {
        const int i = t.fieldIndex(QString::fromLatin1(field));
        if (i < 0) {
            ctx().fail(
                BadKeyError,
                QStringLiteral("%1 has no field %2").arg(QLatin1String(t.name()), QLatin1String(field)),
                QLatin1String(t.name()), {}, {}, {}, false);
            return false;
        }
        // Values are set in list order, so a field named twice keeps the last one.
        t.setValue(fm.record(), i, value);
    }
    return fm.insert();
}

bool insertRow(const char* table, FieldValueList values) {
    const TableDef* t = TableDef::find(QString::fromLatin1(table));
    // An unknown table stops here, before the other overload runs, so no failure is recorded in
    // the context.
    return t && insertRow(*t, values);
}

} // namespace zort::data
