// The suite's export of a list's rows to a spreadsheet (WUQ55:WINEXPEXCEL) as this system stands
// it in: the rows written as a comma-separated file beside the stem, and every call recorded, with
// its arguments, for the process. The module's exports name their stem in the person's documents
// folder (exportStem).
#pragma once

#include "platform/core/text.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace WUQ55 {

// A column of the list: its number, title, width (the list's, halved) and picture.
struct QHLRow {
    std::int16_t ID = 0;
    zort::String<100> NOMBRE;
    std::int16_t LONGITUD = 0;
    zort::String<50> PICT;
};
// A row of the list: field n holds the text of its field n (C1 to C140).
struct QDATRow {
    QStringList C;
};

// One call, as it was made.
struct ExportCall {
    std::vector<QHLRow> columns;
    std::vector<QDATRow> rows;
    QStringList parameters;
    std::int32_t number = 0;
    QString title;
    std::uint8_t first = 0, second = 0;
    QString stem;
    QString file; // what was written: the stem and ".csv"; empty when it could not be
};

// Writes `stem` + ".csv": a line of the column titles, then a line per row with its first
// `columns.size()` fields, values holding a comma, a quote or a line break quoted; a day number
// under a column of a date picture is written as its date under that picture. Records the call
// whether or not the file could be written. The file written is opened with the shell and the
// person told its name; one that could not be written or opened is told.
void WINEXPEXCEL(const std::vector<QHLRow>& columns, const std::vector<QDATRow>& rows,
                 const QStringList& parameters, std::int32_t number, const QString& title, std::uint8_t first,
                 std::uint8_t second, const QString& stem);

// The stem of a window's export: the person's documents folder (runtime::DocumentsFolder) and the
// window's security name with each ":" made "_".
QString exportStem(const QString& securityName);

// The calls made since the record was last cleared, oldest first.
std::vector<ExportCall> exportCalls();
void clearExportCalls();

} // namespace WUQ55
