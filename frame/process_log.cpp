// The process log's reset, header, lines and showing, and file opening with its error texts.
#include "frame/process_log.h"

#include "frame/globals.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/runtime/runtime.h"

#include <QFileInfo>

namespace zort1 {

// Keeps the line log of a batch run and decides at the end whether the user gets to see it. A run
// empties the log, writes a header or just marks the size, appends lines and then asks for the
// showing, which compares the size with that mark. The mark belongs to the ProcessLog object, but
// the text file is looked up in the current data context on each call, so objects used under one
// context share one file. Opening a file turns failing shell codes into messages.
zort::data::TextFile& ProcessLog::file() const {
    return zort::data::ctx().textFile(QStringLiteral("RRU"), LineChars);
}

// LOC.BYTES keeps its old value here, so the work that follows must set it again through
// writeHeader or markSize before it adds lines.
void ProcessLog::ReiniciaLog() {
    zort::data::TextFile& log = file();
    log.close();
    log.remove();
    log.create();
    log.close();
    log.open();
}

void ProcessLog::writeHeader(const QString& title) {
    write(title + zort::format(static_cast<double>(zort::today()), QStringLiteral("@d6.")));
    write(QStringLiteral("        El Usuario ") + GLO::USUARIO.str() + QStringLiteral(" De la Empresa ") +
          GLO::EMPRESA.clip());
    // Taken after both header lines, so that a run which adds nothing more compares equal in
    // MuestraLog and is not shown.
    markSize();
}

// Leaves the mark alone: unless markSize follows, these lines count as growth and the log is
// shown.
void ProcessLog::writeReportHeading() {
    write(GLO::EMPRESA.clip());
    write(QString());
    write(QStringLiteral("FECHA :      ") +
          zort::clip(zort::format(static_cast<double>(zort::today()), QStringLiteral("@d6."))));
    write(QStringLiteral("HORA :       ") +
          zort::clip(zort::format(static_cast<double>(zort::clockNow()), QStringLiteral("@T4."))));
    write(QString());
}

void ProcessLog::markSize() {
    LOC.BYTES = file().size();
}

void ProcessLog::write(const QString& text) {
    // A cut through a surrogate pair would leave half a character, written as "?".
    file().append(zort::cutText(text, LineChars));
}

void ProcessLog::MuestraLog() {
    zort::runtime::SetMousePointer(zort::runtime::MousePointer::Normal);
    zort::data::TextFile& log = file();
    // With a mark of 120 bytes, a size of 120 empties the log and shows nothing, while 180 goes on
    // to the showing.
    if (log.size() == LOC.BYTES) {
        ReiniciaLog();
        return;
    }
    RRUName = zort::clip(log.path());
    if (!QFileInfo::exists(RRUName.str())) return;
    // The log is not held open here while another program reads it; the open below lets later
    // lines be written again.
    log.close();
    EjecutaArchivo(zort::runtime::CurrentWindow(), RRUName.str(), QStringLiteral("Registro del proceso"));
    log.open();
}

QString shellErrorText(int code) {
    switch (code) {
    case 0:
        return QStringLiteral("Out of memory or file is corrupt when running program");
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Path not found");
    case 5:
        return QStringLiteral("Sharing violation");
    case 6:
        return QStringLiteral("Data segment error");
    case 8:
        return QStringLiteral("Not enough memory to run program");
    case 10:
        return QStringLiteral("Incorrect Windows version");
    case 11:
        return QStringLiteral("Invalid program file.  Non Windows or corrupt .exe file");
    case 12:
        return QStringLiteral("Not a Windows program");
    case 13:
        return QStringLiteral("MS-DOS 4.0 program");
    case 14:
        return QStringLiteral("Unknown program type");
    case 15:
        return QStringLiteral("Can not run a real mode program");
    case 16:
        return QStringLiteral("This program is already running and can only have one instance running");
    case 19:
        return QStringLiteral("This is a compressed program file");
    case 20:
        return QStringLiteral("One or more run time libraries are missing or corrupt");
    case 21:
        return QStringLiteral("This program requires 32bit extension for Windows");
    case 31:
        return QStringLiteral("No program associated with this file");
    default:
        // The empty text tells EjecutaArchivo to stay silent, as for code 4 or 32.
        return {};
    }
}

void EjecutaArchivo(zort::runtime::WindowHandle handle, const QString& fileName, const QString& shows) {
    const QString name = zort::clip(fileName);
    const int result = zort::runtime::ShellOpen(handle, name, shows);
    // Results above 32 mean the shell accepted the file. A result of 2 shows "File not found" with
    // the name on the next line.
    if (result > 32) return;
    const QString text = zort::clip(shellErrorText(result));
    if (text.isEmpty()) return;
    zort::runtime::Message(text + QStringLiteral("\r\n") + name);
}

QString databaseReason() {
    return zort::clip(zort::data::ctx().status().reason());
}

QString sqlErrorLine(const QString& statement) {
    return QStringLiteral("ERROR EN SENTENCIA SQL ") + statement + QStringLiteral(" ") + databaseReason();
}

} // namespace zort1
