// The driver registry, the button and message descriptions, and the console driver that answers
// while no other driver is installed.
#include "platform/runtime/driver.h"

#include "platform/runtime/shell.h"

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zort::runtime {

// With labels, standard_ stays 0 and hasLabels() decides how answers are read. The split keeps
// empty parts, so a label's position is its place between the bars.
Buttons::Buttons(const QString& labels) {
    if (labels.isEmpty()) {
        standard_ = Button::OK;
        return;
    }
    labels_ = labels.split(QLatin1Char('|'));
}

// A standard answer must be exactly one button. With Yes and No (2 + 4 = 6), 2 and 4 are accepted,
// but 6 is refused because it has two bits set, and 1 because it is not in the set.
bool Buttons::accepts(int answer) const {
    if (hasLabels()) return answer >= 1 && answer <= labels_.size();
    return answer > 0 && std::has_single_bit(static_cast<unsigned>(answer)) && (standard_ & answer) != 0;
}

QString MessageBox::displayText() const {
    QString t = text;
    return t.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

// An unknown default falls back to the first button: for labels position 1, for Yes and No (6,
// lowest bit 1) the value 1 << 1 = 2, Yes. The set is never 0 here, since the constructors turn an
// empty one into OK.
int MessageBox::defaultAnswer() const {
    if (buttons.accepts(defaultButton)) return defaultButton;
    if (buttons.hasLabels()) return 1;
    // The lowest button of the set.
    return 1 << std::countr_zero(static_cast<unsigned>(buttons.standard()));
}

void Driver::run(Window& window, WindowEvents&) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("no user to show window ") + window.name()));
}

void Driver::openModeless(Window&, WindowEvents&) {}
void Driver::redraw(Window&) {}
void Driver::closeModeless(Window&) {}

void Driver::runFromMenu(std::function<void()> work) {
    work();
}

// The join holds the caller until the work is done. The work must catch its own exceptions,
// because one that leaves a thread's function terminates the process.
void Driver::startBeside(const QString&, std::function<void()> work) {
    std::thread own(std::move(work));
    own.join();
}

void Driver::unknownControl(const QString& window, const QString& call, const QString& control) {
    std::fprintf(stderr, "%s\n",
                 qUtf8Printable(QStringLiteral("zort1: ") + window + QStringLiteral(": ") + call +
                                QStringLiteral(" de un control que la ventana no tiene: ") + control));
}

void Driver::setClipboard(const QString& text) {
    clipboard_ = text;
}

QString Driver::clipboard() {
    return clipboard_;
}

namespace {
const QString kPrint = QStringLiteral("?Print");
const QString kClose = QStringLiteral("?Close");

// The preview window's handling: "?Print" asks for the printer, "?Close" and the close box end it.
class PreviewEvents : public WindowEvents {
public:
    explicit PreviewEvents(Window& w) : window_(w) {}
    void take(const Event& e) override {
        // The close box leaves print false, so closing the preview that way counts as not
        // printing.
        if (e.kind == EventKind::CloseWindow) window_.postClose();
        if (e.kind != EventKind::Accepted) return;
        if (e.control.compare(kPrint, Qt::CaseInsensitive) == 0) {
            print = true;
            window_.postClose();
        } else if (e.control.compare(kClose, Qt::CaseInsensitive) == 0) {
            window_.postClose();
        }
    }
    bool print = false;

private:
    Window& window_;
};
} // namespace

QString emptyReportText(const PrintJob& job) {
    QString text = QStringLiteral("El reporte no tiene páginas");
    if (!job.range.trimmed().isEmpty())
        text += QStringLiteral("\nNada cae en el rango elegido: ") + job.range.trimmed() + QLatin1Char('.');
    return text;
}

// Builds the window, lets run() play it and reads the answer from the events object afterwards.
// With the base run(), which delivers no event, the answer stays false.
bool Driver::preview(const PrintJob& job) {
    Window w(QStringLiteral("PrintPreview"), job.title);
    Control& pages =
        w.add(Control::list(QStringLiteral("?Pages"), {{QStringLiteral("Página"), {}, {}, false}}));
    for (int i = 0; i < job.pages.size(); ++i)
        pages.addRow({QString::number(i + 1)});
    // Rows count from 1, whereas the job's draw function counts pages from 0.
    if (!job.pages.isEmpty()) pages.selected = 1;
    // A report that printed nothing says so, and what it was asked for.
    if (job.pages.isEmpty()) w.add(Control::promptOf(QStringLiteral("?Nothing"), emptyReportText(job)));
    w.add(Control::button(kPrint, QStringLiteral("&Imprimir")));
    w.add(Control::button(kClose, QStringLiteral("&Cerrar")));
    PreviewEvents events(w);
    run(w, events);
    return events.print;
}

void Driver::print(const PrintJob& job) {
    std::fprintf(stderr, "print: %s\n", qUtf8Printable(job.title));
}

int Driver::popup(const QString&) {
    return 0;
}

void Driver::endProgram() {
    std::exit(EXIT_FAILURE);
}

namespace {

// Nobody to ask: messages go to the standard error, a stop ends the program because nobody can
// choose to go on, files open on the desktop.
class ConsoleDriver : public Driver {
public:
    int message(const MessageBox& box) override {
        const QString head = box.caption.isEmpty() ? QString() : box.caption + QStringLiteral(": ");
        std::fprintf(stderr, "%s\n", qUtf8Printable(head + box.displayText()));
        return box.defaultAnswer();
    }
    StopChoice stop(const QString& text) override {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return StopChoice::EndProgram;
    }
    void setMousePointer(MousePointer) override {}
    WindowHandle currentWindow() override { return 0; }
    int shellOpen(WindowHandle, const QString& file) override { return DesktopShell{}.open(file); }
};

// Null stands for the console driver. The pointer is atomic because threads share the driver, and
// it does not own what it points to, so an installed driver must outlive its use.
std::atomic<Driver*> g_driver{nullptr};

} // namespace

// The console driver is built at the first call that finds none installed.
Driver& driver() {
    if (Driver* d = g_driver.load()) return *d;
    static ConsoleDriver console;
    return console;
}

// Swaps in one step and returns null when the console driver was answering, so handing the result
// back to setDriver restores that state too.
Driver* setDriver(Driver* d) {
    return g_driver.exchange(d);
}

} // namespace zort::runtime
