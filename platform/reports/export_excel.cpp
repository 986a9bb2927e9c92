// The spreadsheet export stand-in: a comma-separated file and a record of the calls.
#include "platform/reports/export_excel.h"

#include "platform/core/call_log.h"
#include "platform/core/picture.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/shell.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace WUQ55 {

namespace {
QString csvField(QString text) {
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

// A value as the file shows it: a day number under a date column as that date; anything else as
// handed (a text already shown as a date stays as it is).
QString cell(const QString& value, const QString& picture) {
    if (!picture.startsWith(QLatin1String("@d"), Qt::CaseInsensitive) || value.isEmpty()) return value;
    for (const QChar c : value)
        if (!c.isDigit()) return value;
    return zort::format(value, picture).trimmed();
}
} // namespace

void WINEXPEXCEL(const std::vector<QHLRow>& columns, const std::vector<QDATRow>& rows,
                 const QStringList& parameters, std::int32_t number, const QString& title, std::uint8_t first,
                 std::uint8_t second, const QString& stem) {
    ExportCall call{columns, rows, parameters, number, title, first, second, stem, {}};
    QFile file(stem + QStringLiteral(".csv"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        QStringList line;
        for (const QHLRow& c : columns)
            line << csvField(c.NOMBRE.clip());
        out << line.join(QLatin1Char(',')) << "\r\n";
        for (const QDATRow& r : rows) {
            line.clear();
            for (std::size_t i = 0; i < columns.size(); ++i)
                line << csvField(i < static_cast<std::size_t>(r.C.size())
                                     ? cell(r.C[static_cast<int>(i)], columns[i].PICT.clip())
                                     : QString());
            out << line.join(QLatin1Char(',')) << "\r\n";
        }
        out.flush();
        if (file.error() == QFileDevice::NoError) call.file = file.fileName();
    }
    const QString written = call.file;
    zort::callLog<ExportCall>().note(std::move(call));
    // The file goes to the desktop's spreadsheet program, as a list's export does; what cannot be
    // written or opened is told, never left for the person to look for.
    if (written.isEmpty()) {
        zort::runtime::Message(QStringLiteral("No se puede escribir el archivo ") + stem +
                                   QStringLiteral(".csv"),
                               title, zort::runtime::Icon::Warning);
        return;
    }
    const int opened = zort::runtime::ShellOpen(zort::runtime::CurrentWindow(), written);
    // Where the file went, whether or not a program shows it: the person may look for it later.
    if (opened > 32)
        zort::runtime::Message(QStringLiteral("Los datos quedaron en el archivo ") + written +
                                   QStringLiteral("."),
                               title, zort::runtime::Icon::Information);
    else if (opened != zort::runtime::ShellResult::Told)
        zort::runtime::Message(QStringLiteral("Los datos quedaron en el archivo ") + written +
                                   QStringLiteral(", que no se pudo abrir."),
                               title, zort::runtime::Icon::Information);
}

QString exportStem(const QString& securityName) {
    return QDir(zort::runtime::DocumentsFolder())
        .filePath(QString(securityName).replace(QLatin1Char(':'), QLatin1Char('_')));
}

std::vector<ExportCall> exportCalls() {
    return zort::callLog<ExportCall>().calls();
}

void clearExportCalls() {
    zort::callLog<ExportCall>().clear();
}

} // namespace WUQ55
