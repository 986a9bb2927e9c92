// The services of the suite that every report's output stage uses: the output-choice window
// (O_GETDEV), the printer the reports print on, the e-mail of a report's pages (O_ENVIARMAIL), the
// one text-file name of the reports (AsciiFileName) and the registry of voucher print handlers.
#pragma once

#include "platform/core/text.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace zort::reports {

// The name of the text file a report reads or writes at the moment (its export file, a page
// file it copies, its index file): one for all reports of the module, 80 characters, so a longer
// full name is cut.
inline zort::String<80> AsciiFileName;

// The output-choice window: the user chooses the destination from what the machine has
// ("?WUQ:DESTINO": "Pantalla", "Impresora" only when a printer is installed, "Disco", "Archivo",
// "MetaFile", "Email"; the first two preview, from where the person prints; a destination kept from
// before stays as it is spelled, the printer when there is none becomes "Pantalla"), the base name of the
// output files
// ("?WUQ:TMPFILE"), the copies, the printer of "Disco", landscape and the font. "?OK" keeps the choice in the
// WUQ settings and leaves GlobalRequest at 0; "?Cancel" or closing it leaves GlobalRequest at 2 and the
// settings as they were. WUQ::PROCESO is left alone. A blank base name becomes the security name (":" as "_")
// in the temporary folder; a blank WUQ::COMPANIA the signed-in company.
void O_GETDEV();

// The printer the reports print on, for the whole process.
struct PrinterSettings {
    QString device;      // empty: the default one
    bool toFile = false; // printing goes into `file`
    QString file;
    int copies = 1;
};
PrinterSettings& printer();

// One e-mail of a report's pages, as handed to O_ENVIARMAIL.
struct MailRequest {
    std::uint8_t first = 0;
    QString company;
    QString second, third, fourth; // the three optional texts before the index
    QString index;                 // the index file's full name
    QString procedure;
    std::uint8_t flag = 0;
    QString last;
};
// Hands the report's index to the suite's mail: the request waits in the outbox for the mail
// service, which sends it.
void O_ENVIARMAIL(std::uint8_t first, const QString& company, const QString& second, const QString& third,
                  const QString& fourth, const QString& index, const QString& procedure, std::uint8_t flag,
                  const QString& last);
std::vector<MailRequest> outbox();
void clearOutbox();

// The voucher print handlers of the suite, keyed by the library file name and the procedure name
// the order's print format gives. They take the place of loading a library that table data names:
// only code the program registered runs.
void registerPrintHandler(const QString& file, const QString& procedure, std::function<void()> handler);
void withdrawPrintHandler(const QString& file, const QString& procedure);
// Runs the handler registered under exactly that file and procedure name and answers 0; when none
// is, runs nothing and answers 126 (no such library) or 127 (the library has no such procedure).
long callLibraryProcedure(const QString& file, const QString& procedure);

} // namespace zort::reports
