// The Qt driver: windows as dialogs of their procedures' fibers, Qt's message boxes, menus and pointer, the
// desktop shell for files, and the conversions of colours and keys between the window structure
// and Qt.
#include "platform/runtime/qt/qt_driver.h"

#include "platform/core/fiber.h"
#include "platform/core/text.h"
#include "platform/runtime/captions.h"
#include "platform/runtime/qt/desktop.h"
#include "platform/runtime/qt/procedures.h"
#include "platform/runtime/qt/window_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace zort::runtime {

QColor qtColour(int colour) {
    if (colour < 0) return {};
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int keyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        code = Key::F(qtKey - Qt::Key_F1 + 1);
    else if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        code = qtKey; // the same codes: capital letters and digits
    else {
        switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            code = Key::Enter;
            break;
        case Qt::Key_Escape:
            code = Key::Escape;
            break;
        case Qt::Key_Backspace:
            code = 0x08;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: // Shift+Tab arrives as its own key
            code = 0x09;
            break;
        case Qt::Key_Space:
            code = 0x20;
            break;
        case Qt::Key_PageUp:
            code = 0x21;
            break;
        case Qt::Key_PageDown:
            code = 0x22;
            break;
        case Qt::Key_End:
            code = 0x23;
            break;
        case Qt::Key_Home:
            code = 0x24;
            break;
        case Qt::Key_Left:
            code = 0x25;
            break;
        case Qt::Key_Up:
            code = 0x26;
            break;
        case Qt::Key_Right:
            code = 0x27;
            break;
        case Qt::Key_Down:
            code = 0x28;
            break;
        case Qt::Key_Insert:
            code = 0x2D;
            break;
        case Qt::Key_Delete:
            code = 0x2E;
            break;
        default:
            return 0;
        }
    }
    if (modifiers & Qt::ShiftModifier) code += Key::Shift;
    if (modifiers & Qt::ControlModifier) code += Key::Ctrl;
    if (modifiers & Qt::AltModifier) code += Key::Alt;
    return code;
}

bool saveScreenshot(QWidget& widget, const QString& file) {
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    return widget.grab().save(file, "PNG");
}

bool saveScreenshot(const Window& window, const QString& file) {
    // Widgets live on the GUI thread only: a window of a procedure on its own thread is drawn there
    // (the GUI thread hands out its events while it waits for such procedures).
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        struct Job {
            QSemaphore done;
            bool saved = false;
        };
        auto job = std::make_shared<Job>();
        QMetaObject::invokeMethod(
            app,
            [job, copy = window, file] {
                job->saved = saveScreenshot(copy, file);
                job->done.release();
            },
            Qt::QueuedConnection);
        return job->done.tryAcquire(1, 30000) && job->saved;
    }
    struct Deaf : WindowEvents {
        void take(const Event&) override {}
    } deaf;
    Window copy = window;
    qt::WindowDialog dialog(copy, deaf, nullptr);
    dialog.showAsIs();
    const bool saved = saveScreenshot(static_cast<QWidget&>(dialog), file);
    dialog.hide();
    return saved;
}

QtDriver::QtDriver() = default;

QtDriver::~QtDriver() {
    if (waiting_ && canShow()) QApplication::restoreOverrideCursor();
}

bool QtDriver::canShow() const {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

namespace {
// A page drawn at `dpi` dots per inch.
QImage pageImage(const PrintJob& job, int index, int dpi) {
    const bool turn = job.landscape;
    const int w = (turn ? job.paperHeight : job.paperWidth) * dpi / 1000;
    const int h = (turn ? job.paperWidth : job.paperHeight) * dpi / 1000;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (job.draw) {
        QPainter p(&image);
        p.setWindow(0, 0, turn ? job.paperHeight : job.paperWidth, turn ? job.paperWidth : job.paperHeight);
        job.draw(p, index);
    }
    return image;
}

// Where a window or a box of the procedure at work opens: over its innermost window, else over
// the window it was started from, modal to those alone. A procedure beside the others opens its
// first window modal to nothing; one run from the thread's own stack with no main window (the
// start, a test) opens its first window modal to nothing else either, so that a procedure it
// starts beside it takes input; a box with no window of its own to go over is the program's.
// Never over another procedure's window: a parent closing first would take its child with it.
struct Place {
    QWidget* parent;
    Qt::WindowModality modality;
};
Place placeNow(bool window = false) {
    const qt::Procedure* p = qt::procedureNow();
    if (!p) return {qt::programWindow(), Qt::ApplicationModal};
    if (!p->windows.empty()) return {p->windows.back(), Qt::WindowModal};
    if (p->over) return {p->over.data(), Qt::WindowModal};
    if (p->beside) return {nullptr, Qt::NonModal};
    return {nullptr, window ? Qt::WindowModal : Qt::ApplicationModal};
}

// Shows the dialog and suspends the procedure at work until it is answered; its result.
int waitFor(QDialog& dialog) {
    bool answered = false;
    int result = 0;
    Fiber* owner = Fiber::current();
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&answered, &result, owner](int r) {
        result = r;
        answered = true;
        qt::wake(owner);
    });
    dialog.show();
    qt::waitUntil([&answered] { return answered; });
    return result;
}
} // namespace

bool QtDriver::preview(const PrintJob& job) {
    if (!canShow()) return false;
    if (!Fiber::current()) return qt::answerToEnd([&] { return preview(job); });
    qt::Procedure& p = *qt::procedureNow();
    const Place where = placeNow();
    QDialog dialog(where.parent);
    dialog.setWindowModality(where.modality);
    dialog.setWindowTitle(job.title.isEmpty() ? QStringLiteral("Vista Previa") : job.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea(&dialog);
    auto* sheet = new QWidget;
    auto* pages = new QVBoxLayout(sheet);
    for (int i = 0; i < job.pages.size(); ++i) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap::fromImage(pageImage(job, i, 80)));
        label->setObjectName(QStringLiteral("page:%1").arg(i + 1));
        pages->addWidget(label);
    }
    // A report that printed nothing says so, and what it was asked for, rather than showing an
    // empty grey box.
    if (job.pages.isEmpty()) pages->addWidget(new QLabel(emptyReportText(job)));
    scroll->setWidget(sheet);
    layout->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* print = buttons->addButton(QStringLiteral("&Imprimir"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("?Print"));
    buttons->addButton(QStringLiteral("&Cerrar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("?Close"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // A page's width at the preview's scale, never taller than the screen: the buttons stay in sight.
    qt::fitToScreen(dialog, QSize(760, 900));
    p.windows.push_back(&dialog);
    opened(&dialog);
    const auto pop = qScopeGuard([this, &p, &dialog] {
        closed(&dialog);
        p.windows.erase(std::remove(p.windows.begin(), p.windows.end(), &dialog), p.windows.end());
    });
    return waitFor(dialog) == QDialog::Accepted;
}

void QtDriver::print(const PrintJob& job) {
    if (job.outputFile.isEmpty() && canShow() && !Fiber::current()) {
        qt::runToEnd([&] { print(job); });
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!job.printer.isEmpty()) printer.setPrinterName(job.printer);
    printer.setCopyCount(job.copies > 0 ? job.copies : 1);
    printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(
        QPageSize(QSizeF(job.paperWidth / 1000.0, job.paperHeight / 1000.0), QPageSize::Inch));
    printer.setFullPage(true);
    printer.setDocName(job.title);
    if (!job.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job.outputFile);
    } else if (canShow()) {
        const Place where = placeNow();
        QPrintDialog ask(&printer, where.parent);
        ask.setWindowModality(where.modality);
        if (waitFor(ask) != QDialog::Accepted) return;
    }
    QPainter p;
    if (!p.begin(&printer)) return;
    for (int i = 0; i < job.pages.size(); ++i) {
        if (i > 0) printer.newPage();
        const bool turn = job.landscape;
        p.setWindow(0, 0, turn ? job.paperHeight : job.paperWidth, turn ? job.paperWidth : job.paperHeight);
        p.setViewport(printer.pageLayout().fullRectPixels(printer.resolution()));
        if (job.draw) job.draw(p, i);
    }
    p.end();
}

QDialog* QtDriver::currentDialog() const {
    if (const qt::Procedure* p = qt::procedureNow()) return p->windows.empty() ? nullptr : p->windows.back();
    // Outside any procedure (a timer, the host's menu): the window opened last is the one in front,
    // or the innermost of its procedure's.
    if (opened_.empty()) return nullptr;
    if (const qt::Procedure* p = qt::procedureOf(opened_.back()); p && !p->windows.empty())
        return p->windows.back();
    return opened_.back();
}

void QtDriver::opened(QDialog* dialog) {
    opened_.push_back(dialog);
}

void QtDriver::closed(QDialog* dialog) {
    opened_.erase(std::remove(opened_.begin(), opened_.end(), dialog), opened_.end());
}

bool QtDriver::saveScreenshot(const QString& file) const {
    QDialog* d = currentDialog();
    return d && runtime::saveScreenshot(*d, file);
}

void QtDriver::run(Window& window, WindowEvents& events) {
    if (!canShow()) {
        Driver::run(window, events);
        return;
    }
    if (!Fiber::current()) {
        qt::runToEnd([&] { run(window, events); });
        return;
    }
    qt::Procedure& p = *qt::procedureNow();
    const Place where = placeNow(true);
    qt::WindowDialog dialog(window, events, where.parent);
    dialog.setWindowModality(where.modality);
    p.windows.push_back(&dialog);
    opened(&dialog);
    const auto pop = qScopeGuard([this, &p, &dialog] {
        closed(&dialog);
        p.windows.erase(std::remove(p.windows.begin(), p.windows.end(), &dialog), p.windows.end());
    });
    dialog.runUntilClosed();
}

void QtDriver::openModeless(Window& window, WindowEvents& events) {
    if (!canShow()) return;
    auto dialog = std::make_unique<qt::WindowDialog>(window, events, currentDialog());
    qt::WindowDialog& d = *dialog;
    modeless_[&window] = std::move(dialog);
    d.openBeside();
}

void QtDriver::redraw(Window& window) {
    if (!canShow()) return;
    auto it = modeless_.find(&window);
    if (it != modeless_.end()) {
        it->second->redraw();
        return;
    }
    // A running window whose handler is at a long load: it shows how far it got.
    for (QDialog* d : opened_)
        if (auto* w = dynamic_cast<qt::WindowDialog*>(d); w && &w->window() == &window) {
            w->paintNow();
            return;
        }
}

void QtDriver::closeModeless(Window& window) {
    auto it = modeless_.find(&window);
    if (it == modeless_.end()) return;
    paints_[clip(window.name()).toUpper()] += it->second->paints();
    it->second->hide();
    modeless_.erase(it);
}

int QtDriver::paintPasses(const QString& window) const {
    const QString name = clip(window).toUpper();
    auto done = paints_.find(name);
    int n = done == paints_.end() ? 0 : done->second;
    for (const auto& [w, dialog] : modeless_)
        if (clip(w->name()).toUpper() == name) n += dialog->paints();
    return n;
}

void QtDriver::startBeside(const QString& name, std::function<void()> work) {
    if (!canShow()) {
        Driver::startBeside(name, std::move(work));
        return;
    }
    qt::startProcedure(std::move(work), true, nullptr);
}

void QtDriver::runFromMenu(std::function<void()> work) {
    if (!canShow()) {
        Driver::runFromMenu(std::move(work));
        return;
    }
    qt::startProcedure(std::move(work), false, qt::programWindow());
}

int QtDriver::popup(const QString& items) {
    if (!canShow()) return Driver::popup(items);
    if (!Fiber::current()) return qt::answerToEnd([&] { return popup(items); });
    QMenu menu(currentDialog());
    const QStringList texts = items.split(QLatin1Char('|'));
    for (int i = 0; i < texts.size(); ++i) {
        // A "-" item is a separator line; it still counts as a position, as the caller counts them.
        if (texts[i].trimmed() == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        menu.addAction(texts[i])->setData(i + 1);
    }
    const QAction* chosen = nullptr;
    bool hidden = false;
    Fiber* owner = Fiber::current();
    // The chosen item is told after the menu hides, in the same pass: both are in before the
    // procedure's turn.
    QObject::connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* a) { chosen = a; });
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&hidden, owner] {
        hidden = true;
        qt::wake(owner);
    });
    menu.popup(QCursor::pos());
    qt::waitUntil([&hidden] { return hidden; });
    return chosen ? chosen->data().toInt() : 0;
}

QString QtDriver::chooseFile(const QString& caption, const QString& start) {
    if (!canShow()) return {};
    if (!Fiber::current()) return qt::answerToEnd([&] { return chooseFile(caption, start); });
    const Place where = placeNow();
    // Nothing typed yet: the person's own folder, not wherever the program was started.
    QFileDialog ask(where.parent, caption, start.isEmpty() ? QDir::homePath() : start);
    ask.setWindowModality(where.modality);
    ask.setAcceptMode(QFileDialog::AcceptOpen);
    ask.setFileMode(QFileDialog::ExistingFile);
    if (waitFor(ask) != QDialog::Accepted) return {};
    const QStringList chosen = ask.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

int QtDriver::message(const MessageBox& box) {
    if (!canShow()) {
        const QString head = box.caption.isEmpty() ? QString() : box.caption + QStringLiteral(": ");
        std::fprintf(stderr, "%s\n", qUtf8Printable(head + box.displayText()));
        return box.defaultAnswer();
    }
    if (!Fiber::current()) return qt::answerToEnd([&] { return message(box); });
    const Place where = placeNow();
    QMessageBox q(where.parent);
    q.setWindowModality(where.modality);
    // The text is shown as it is: a "<" of a routine's text is no markup.
    q.setTextFormat(Qt::PlainText);
    q.setText(inSpanish(box.displayText()));
    q.setWindowTitle(inSpanish(box.caption));
    switch (box.icon) {
    case Icon::Information:
        q.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        q.setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        q.setIcon(QMessageBox::Question);
        break;
    case Icon::Logo:
        if (const QIcon logo = QApplication::windowIcon(); !logo.isNull())
            q.setIconPixmap(logo.pixmap(48, 48));
        else
            q.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    if (box.style == MessageStyle::SystemModal) q.setWindowModality(Qt::ApplicationModal);
    // Styles may make every box's text selectable: only the copyable style is.
    q.setTextInteractionFlags(box.style == MessageStyle::Copyable
                                  ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                  : Qt::NoTextInteraction);

    const char* answer = "zortAnswer";
    const int defaultAnswer = box.defaultAnswer();
    if (box.buttons.hasLabels()) {
        const QStringList& labels = box.buttons.labels();
        for (int i = 0; i < labels.size(); ++i) {
            QPushButton* b = q.addButton(inSpanish(labels[i]), QMessageBox::AcceptRole);
            b->setProperty(answer, i + 1);
            if (i + 1 == defaultAnswer) q.setDefaultButton(b);
        }
    } else {
        struct Standard {
            int value;
            QMessageBox::StandardButton qt;
            const char* label;
        };
        static const Standard standard[] = {
            {Button::OK, QMessageBox::Ok, "&Aceptar"},
            {Button::Yes, QMessageBox::Yes, "&Si"},
            {Button::No, QMessageBox::No, "&No"},
            {Button::Cancel, QMessageBox::Cancel, "&Cancelar"},
        };
        for (const Standard& s : standard) {
            if (!(box.buttons.standard() & s.value)) continue;
            QPushButton* b = q.addButton(s.qt);
            b->setText(QString::fromUtf8(s.label));
            b->setProperty(answer, s.value);
            if (s.value == defaultAnswer) q.setDefaultButton(b);
        }
    }
    // As wide as its caption: a short text under a long caption would have it cut.
    if (auto* grid = qobject_cast<QGridLayout*>(q.layout()); grid && !q.windowTitle().isEmpty())
        grid->addItem(new QSpacerItem(qt::captionWidth(q, q.windowTitle()), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    waitFor(q);
    // A box closed without a button (Escape on a box that has Cancel or No presses it) answers
    // with its default.
    const QAbstractButton* pressed = q.clickedButton();
    return pressed ? pressed->property(answer).toInt() : defaultAnswer;
}

StopChoice QtDriver::stop(const QString& text) {
    if (!canShow()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return StopChoice::EndProgram;
    }
    if (!Fiber::current()) return qt::answerToEnd([&] { return stop(text); });
    const Place where = placeNow();
    QMessageBox q(where.parent);
    q.setWindowModality(where.modality);
    q.setTextFormat(Qt::PlainText);
    q.setIcon(QMessageBox::Critical);
    q.setWindowTitle(QStringLiteral("Error"));
    q.setText(text);
    q.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* end = q.addButton(QStringLiteral("&Terminar el programa"), QMessageBox::DestructiveRole);
    QPushButton* goOn = q.addButton(QStringLiteral("&Continuar"), QMessageBox::RejectRole);
    // Ending loses what the user has not saved: it is never what a stray Enter chooses.
    q.setDefaultButton(goOn);
    q.setEscapeButton(goOn);
    waitFor(q);
    return q.clickedButton() == end ? StopChoice::EndProgram : StopChoice::GoOn;
}

void QtDriver::setMousePointer(MousePointer pointer) {
    if (!canShow()) return;
    const bool wait = pointer == MousePointer::Wait;
    if (wait == waiting_) return;
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    waiting_ = wait;
}

WindowHandle QtDriver::currentWindow() {
    if (!canShow()) return 0;
    QWidget* w = currentDialog() ? static_cast<QWidget*>(currentDialog()) : QApplication::activeWindow();
    return w ? static_cast<WindowHandle>(w->winId()) : 0;
}

int QtDriver::shellOpen(WindowHandle owner, const QString& file) {
    return shellOpenAs(owner, file, QString());
}

int QtDriver::shellOpenAs(WindowHandle, const QString& file, const QString& shows) {
    if (!canShow()) return shell.open(file);
    // A text file is read here, in a window of our own, not in whatever the desktop picks for it.
    if (QFileInfo(file).isFile() && qt::isPlainTextFile(file) &&
        qt::showTextFile(file, currentDialog(), shows))
        return ShellResult::Success;
    const int result = shell.open(file);
    if (result != ShellResult::NoAssociation) return result;
    message({QStringLiteral("No hay ningún programa asociado a este tipo de archivo.\n") + file,
             QStringLiteral("Abrir archivo"), Icon::Warning, Button::OK, Button::OK, 0});
    return ShellResult::Told;
}

void QtDriver::setClipboard(const QString& text) {
    if (canShow())
        QApplication::clipboard()->setText(text);
    else
        Driver::setClipboard(text);
}

QString QtDriver::clipboard() {
    return canShow() ? QApplication::clipboard()->text() : Driver::clipboard();
}

} // namespace zort::runtime
