// The process log: the calling thread's line file RRU, into which batch work started from a
// window writes its errors, reports and trace lines, and which is shown to the user afterwards
// with the program the desktop associates with text files when the work added anything.
//
// A window that writes the log owns a ProcessLog; the log's size after the work's header is the
// window's LOC.BYTES. EjecutaArchivo is the module's one way to open a file with its program.
#pragma once

#include "platform/data/textfile.h"
#include "platform/runtime/driver.h"

#include <QString>

namespace zort1 {

class ProcessLog {
public:
    // Characters of the one text field of a log line; longer texts are cut to it.
    static constexpr int LineChars = 1500;

    // The calling thread's instance of the log.
    zort::data::TextFile& file() const;

    // Empties the log and leaves it open: close, remove, create, close and open again. Failures
    // of these steps are not checked (a log that cannot be written loses its lines).
    void ReiniciaLog();
    // The work's header: the title followed by today's date (dd.mm.yyyy), the line of the user and
    // the company, then LOC.BYTES := the log's size.
    void writeHeader(const QString& title);
    // A posting report's opening: the company, a blank line, today's date (dd.mm.yyyy), the time
    // (hh.mm.ss), a blank line.
    void writeReportHeading();
    // LOC.BYTES := the log's size now (a work without a header, right after the reset).
    void markSize();
    // One line, cut to LineChars.
    void write(const QString& text);
    // Gives the mouse pointer its normal shape; then, when the log did not grow past LOC.BYTES,
    // empties it; otherwise sets RRUName to its file name and, when that file exists, closes the
    // log, opens the file with EjecutaArchivo and opens the log again. A file that no longer
    // exists is neither shown nor reopened.
    void MuestraLog();

    struct Locals {
        // Size of the log after the work's header. LONG in the rules; 64 bits here so that a log
        // past 2 GB still compares right.
        qint64 BYTES = 0;
    } LOC;
};

// The database's message for the last refusal in this thread, without trailing blanks.
QString databaseReason();
// The log line of a statement the database refused: "ERROR EN SENTENCIA SQL ", the statement, a
// blank and the database's message.
QString sqlErrorLine(const QString& statement);

// Opens `fileName` (trailing blanks removed) with its associated program, owned by the window
// `handle`. When the shell refuses with one of its known error codes, shows a plain message of
// the code's text, a carriage return and line feed, and the file name; other failures show
// nothing. `shows` names what the file is to the person ("Registro del proceso"); a window that
// shows it is titled so rather than by the file's temporary name.
void EjecutaArchivo(zort::runtime::WindowHandle handle, const QString& fileName, const QString& shows = {});

// The text of a shell error code; empty for a code that has none.
QString shellErrorText(int code);

} // namespace zort1
