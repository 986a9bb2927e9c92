// The output-choice window, the printer settings, the mail outbox and the print handlers.
#include "platform/reports/output.h"

#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/framework/window_conventions.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/printers.h"

#include <QDir>
#include <QMutex>
#include <map>

namespace zort::reports {

namespace {
// The user's output choices pass through a window object that starts from the WUQ settings, and
// they are copied back only when the window completes. A cancelled run therefore leaves those
// settings untouched. Beside that, the code keeps process-wide state: one printer record, a list
// of mail requests and a map of print handlers. The list and the map share a single mutex, and
// readers get copies taken under it, so neither container is used outside the lock.
const QString kWuqDestino = QStringLiteral("?WUQ:DESTINO");
const QString kWuqTmpfile = QStringLiteral("?WUQ:TMPFILE");
const QString kWuqGenprint = QStringLiteral("?WUQ:GENPRINT");
const QString kWuqNcopias = QStringLiteral("?WUQ:NCOPIAS");
const QString kWuqLandscape = QStringLiteral("?WUQ:LANDSCAPE");
const QString kWuqSlcfont = QStringLiteral("?WUQ:SLCFONT");
const QString kWuqTypeface = QStringLiteral("?WUQ:TYPEFACE");
const QString kWuqFontsize = QStringLiteral("?WUQ:FONTSIZE");
} // namespace

namespace {

// Works on its own members rather than on the WUQ settings. The controls are bound to these
// members, and O_GETDEV reads them after Run, so dropping the object drops the edits.
class OutputChoice : public framework::WindowManager {
public:
    OutputChoice() : WindowManager(QStringLiteral("O_GETDEV"), QStringLiteral("Salida del Reporte")) {
        // Only what this machine has: the printer when one is installed, else the screen first.
        const bool printer = runtime::PrinterInstalled();
        // The second text of each pair is the plain word, spelled as in the default destinations
        // set below. It is the one to keep stable; the first may carry extra wording such as
        // "(PDF)".
        std::vector<runtime::Choice> roads{{QStringLiteral("Pantalla"), QStringLiteral("Pantalla")}};
        if (printer) roads.push_back({QStringLiteral("Impresora"), QStringLiteral("Impresora")});
        roads.push_back({QStringLiteral("Disco (PDF)"), QStringLiteral("Disco")});
        roads.push_back({QStringLiteral("Archivo (separado por comas)"), QStringLiteral("Archivo")});
        roads.push_back({QStringLiteral("Imágenes de las páginas (MetaFile)"), QStringLiteral("MetaFile")});
        roads.push_back({QStringLiteral("Correo (Email)"), QStringLiteral("Email")});
        destino = WUQ::DESTINO.clip();
        // A destination kept from before stays, in its own spelling, unless it is a printer that
        // is no longer there.
        if (destino.isEmpty() ||
            (!printer && destino.compare(QLatin1String("Impresora"), Qt::CaseInsensitive) == 0))
            destino = printer ? QStringLiteral("Impresora") : QStringLiteral("Pantalla");
        tmpfile = WUQ::TMPFILE.clip();
        genprint = WUQ::GENPRINT.str();
        // A stored count of 0 or less becomes 1, which keeps the starting value inside the spin
        // control's range of 1 to 99.
        copias = WUQ::NCOPIAS > 0 ? WUQ::NCOPIAS : 1;
        landscape = WUQ::LANDSCAPE;
        slcfont = WUQ::SLCFONT;
        typeface = WUQ::TYPEFACE.clip();
        fontsize = WUQ::FONTSIZE;
        runtime::Window& w = window();
        // The suite keeps the destination as the word typed: only the words the reports know
        // choose a road, each under its own rule of letter case.
        w.add(runtime::Control::dropList(kWuqDestino, QStringLiteral("Destino :"), roads));
        w.add(runtime::Control::entry(kWuqTmpfile, QStringLiteral("Archivo :"), QStringLiteral("@s60")));
        w.add(runtime::Control::entry(kWuqGenprint, QStringLiteral("Impresora :"), QStringLiteral("@s30")));
        w.add(runtime::Control::spin(kWuqNcopias, QStringLiteral("Copias :"), QStringLiteral("@n3"), 1, 99));
        w.add(runtime::Control::check(kWuqLandscape, QStringLiteral("Horizontal"), QStringLiteral("1"),
                                      QStringLiteral("0")));
        w.add(runtime::Control::check(kWuqSlcfont, QStringLiteral("Cambiar Fuente"), QStringLiteral("1"),
                                      QStringLiteral("0")));
        w.add(runtime::Control::entry(kWuqTypeface, QStringLiteral("Fuente :"), QStringLiteral("@s20")));
        w.add(runtime::Control::spin(kWuqFontsize, QStringLiteral("Tamaño :"), QStringLiteral("@n2"), 4, 72));
        w.add(runtime::Control::button(framework::names::Ok, QStringLiteral("&Aceptar")));
        w.add(runtime::Control::button(framework::names::Cancel, QStringLiteral("&Cancelar")));
        bind(kWuqDestino, destino);
        bind(kWuqTmpfile, tmpfile);
        bind(kWuqGenprint, genprint);
        bind(kWuqNcopias, copias);
        bind(kWuqLandscape, landscape);
        bind(kWuqSlcfont, slcfont);
        bind(kWuqTypeface, typeface);
        bind(kWuqFontsize, fontsize);
        setOkControl(framework::names::Ok);
        setCancelControl(framework::names::Cancel);
    }

    QString destino, tmpfile, genprint, typeface;
    int copias = 1, fontsize = 8;
    std::uint8_t landscape = 0, slcfont = 0;
};

// Guards both mails and handlers. QMutex is not recursive by default, so code holding it must not
// call another function here that locks it.
QMutex lock;
std::vector<MailRequest> mails;
std::map<std::pair<QString, QString>, std::function<void()>> handlers;

} // namespace

void O_GETDEV() {
    OutputChoice w;
    // Any response but Completed counts as a cancel, and the return comes before the first WUQ
    // assignment.
    if (w.Run() != framework::Response::Completed) {
        data::ctx().GlobalRequest = framework::Response::Cancelled;
        return;
    }
    WUQ::DESTINO = w.destino;
    // Trimming makes a name of only spaces count as blank. The fallback then uses WUQ::PROCESO, so
    // "A:B" gives "A_B" in the temporary folder.
    QString base = w.tmpfile.trimmed();
    if (base.isEmpty())
        base = QDir::temp().filePath(WUQ::PROCESO.clip().replace(QLatin1Char(':'), QLatin1Char('_')));
    WUQ::TMPFILE = base;
    WUQ::GENPRINT = w.genprint;
    // The narrowing holds because the spin control's upper limit is 99.
    WUQ::NCOPIAS = static_cast<std::int16_t>(w.copias);
    WUQ::LANDSCAPE = w.landscape;
    WUQ::SLCFONT = w.slcfont;
    WUQ::TYPEFACE = w.typeface;
    WUQ::FONTSIZE = w.fontsize;
    if (WUQ::COMPANIA.isBlank()) WUQ::COMPANIA = GLO::CIAUSR.str();
    data::ctx().GlobalRequest = 0;
}

// The record is created on the first call, and every caller shares it by reference. No lock covers
// it, so a change made by one report is seen by the next.
PrinterSettings& printer() {
    static PrinterSettings p;
    return p;
}

void O_ENVIARMAIL(std::uint8_t first, const QString& company, const QString& second, const QString& third,
                  const QString& fourth, const QString& index, const QString& procedure, std::uint8_t flag,
                  const QString& last) {
    QMutexLocker l(&lock);
    mails.push_back({first, company, second, third, fourth, index, procedure, flag, last});
}

// Returns a copy made under the lock, so a caller can walk it while other threads add requests.
// Reading does not empty the outbox; clearOutbox does that.
std::vector<MailRequest> outbox() {
    QMutexLocker l(&lock);
    return mails;
}

void clearOutbox() {
    QMutexLocker l(&lock);
    mails.clear();
}

void registerPrintHandler(const QString& file, const QString& procedure, std::function<void()> handler) {
    QMutexLocker l(&lock);
    // Registering the same file and procedure again replaces the earlier handler.
    handlers[{file, procedure}] = std::move(handler);
}

void withdrawPrintHandler(const QString& file, const QString& procedure) {
    QMutexLocker l(&lock);
    handlers.erase({file, procedure});
}

// Looks the handler up under the lock but runs it after the lock is released.
long callLibraryProcedure(const QString& file, const QString& procedure) {
    std::function<void()> handler;
    {
        QMutexLocker l(&lock);
        const auto it = handlers.find({file, procedure});
        if (it == handlers.end()) {
            // Tells the two failures apart: with only ("A", "P") registered, asking for ("A", "Q")
            // gives 127 and asking for ("B", "P") gives 126.
            for (const auto& [key, h] : handlers)
                if (key.first == file) return 127;
            return 126;
        }
        // The copy keeps the handler alive even if another thread withdraws it before it runs.
        // Calling it unlocked lets the handler itself register, withdraw or queue mail without
        // deadlocking.
        handler = it->second;
    }
    handler();
    return 0;
}

} // namespace zort::reports
