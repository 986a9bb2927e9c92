// Qt's Spanish translations, the fitting of windows to the screen, and the text window.
#include "platform/runtime/qt/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QStringDecoder>
#include <QStyle>
#include <QTranslator>

#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace zort::runtime::qt {

namespace {

// What Qt's Spanish catalogue leaves in English (texts added to Qt after it was translated) or
// words half in English ("Set de páginas"), by the catalogue's context and source text.
class SpanishCompletions : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        struct Text {
            const char* context;
            const char* source;
            const char* spanish;
        };
        static const Text texts[] = {
            {"QPrintSettingsOutput", "Pages", "Páginas"},
            {"QPrintSettingsOutput", "Page Set:", "Conjunto de páginas:"},
            {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble cara"},
            {"QPrintSettingsOutput", "Off", "No"},
            {"QPrintSettingsOutput", "Long side binding", "Encuadernación por el lado largo"},
            {"QPrintSettingsOutput", "Short side binding", "Encuadernación por el lado corto"},
            {"QPrintSettingsOutput",
             "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by "
             "a "
             "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             "Indique páginas o intervalos separados por comas; un intervalo son dos números unidos por un "
             "guion. Por ejemplo, 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
            {"QPrintPropertiesWidget", "Advanced", "Avanzado"},
            {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
             "Algunas opciones están en conflicto. Corríjalas."},
            {"QAbstractFileIconProvider", "Folder", "Carpeta"},
            {"QAbstractFileIconProvider", "File Folder", "Carpeta"},
            {"QAbstractFileIconProvider", "File", "Archivo"},
            {"QAbstractFileIconProvider", "%1 File", "Archivo %1"},
            {"QAbstractFileIconProvider", "Drive", "Unidad"},
            {"QAbstractFileIconProvider", "Unknown", "Desconocido"},
        };
        if (!context || !source) return {};
        for (const Text& t : texts)
            if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0)
                return QString::fromUtf8(t.spanish);
        return {};
    }
};

// The file dialog writes its dates in the machine's own locale, whatever the program's: its
// modification dates are shown here as the program's.
class FileDatesInSpanish : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == ModifiedColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int ModifiedColumn = 3; // QFileSystemModel's "Date Modified"
};

// Every file dialog the program opens, its own or one Qt opens (the print dialog's "..."), gets
// the dates above before it is first shown.
class FileDialogsInSpanish : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && !dialog->proxyModel())
                dialog->setProxyModel(new FileDatesInSpanish(dialog));
        return false;
    }
};

} // namespace

bool installSpanishTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Dates, numbers and month names of Qt's own widgets as the people of the program write them.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    if (qobject_cast<QApplication*>(app)) app->installEventFilter(new FileDialogsInSpanish(app));
    // "qt_es" gathers the catalogues of every Qt module; the base alone serves where it is missing.
    auto* translator = new QTranslator(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale spanish(QLocale::Spanish);
    const bool loaded = (translator->load(spanish, QStringLiteral("qt"), QStringLiteral("_"), folder) ||
                         translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) &&
                        QCoreApplication::installTranslator(translator);
    if (!loaded) delete translator;
    // Installed last, so asked first: what the catalogue lacks or words in English.
    QCoreApplication::installTranslator(new SpanishCompletions(app));
    return loaded;
}

bool printerInstalled() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void fitToScreen(QWidget& window, const QSize& wanted) {
    QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen* screen = parent ? parent->screen() : window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(wanted);
        return;
    }
    const QRect room = screen->availableGeometry();
    // The window manager's frame and title bar come on top of the window's own size; once shown,
    // the real frame is known.
    const QSize frame = window.isVisible() && window.frameGeometry().size() != window.size()
                            ? window.frameGeometry().size() - window.size()
                            : QSize(16, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 16);
    const QSize size = wanted.boundedTo(room.size() - frame).expandedTo(window.minimumSize());
    window.resize(size);
    const QRect over = parent ? parent->frameGeometry() : room;
    QPoint at =
        over.center() - QPoint((size.width() + frame.width()) / 2, (size.height() + frame.height()) / 2);
    at.setX(std::clamp(at.x(), room.left(),
                       std::max(room.left(), room.right() + 1 - size.width() - frame.width())));
    at.setY(std::clamp(at.y(), room.top(),
                       std::max(room.top(), room.bottom() + 1 - size.height() - frame.height())));
    window.move(at);
}

int captionWidth(const QWidget& window, const QString& caption) {
    if (caption.isEmpty()) return 0;
    QFont title = window.font();
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(caption) +
           5 * window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 32;
}

bool isPlainTextFile(const QString& file) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    return type.inherits(QStringLiteral("text/plain")) && !type.inherits(QStringLiteral("text/csv"));
}

namespace {

// Whether the font sets every character of a line of the log in the same width: a narrow and a
// wide letter, a digit, a space and an accented letter.
bool setsEqualWidths(const QFont& font) {
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(QLatin1Char('W'));
    if (width <= 0) return false;
    for (const QChar c : QStringLiteral("il.0 ñ|"))
        if (fm.horizontalAdvance(c) != width) return false;
    return true;
}

} // namespace

QFont fixedPitchFont() {
    // Fontconfig does not mark every monospaced font fixed-pitch (Noto Sans Mono, for one), nor is
    // "monospace" always a monospaced font: the widths set are what counts.
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (setsEqualWidths(system)) return system;
    QFont hinted(QStringLiteral("monospace"), system.pointSize());
    hinted.setStyleHint(QFont::TypeWriter);
    if (setsEqualWidths(hinted)) return hinted;
    QStringList families = QFontDatabase::families();
    std::stable_partition(families.begin(), families.end(),
                          [](const QString& family) { return QFontDatabase::isFixedPitch(family); });
    for (const QString& family : families) {
        QFont candidate(family, system.pointSize());
        if (setsEqualWidths(candidate)) return candidate;
    }
    return hinted;
}

namespace {

class TextWindow : public QDialog {
public:
    TextWindow(const QString& file, const QString& title, const QString& text, QWidget* parent)
        : QDialog(parent),
          // Saved under what it shows, not under the temporary name it came in.
          suggested_(title == QFileInfo(file).fileName() ? title : title + QStringLiteral(".txt")) {
        setObjectName(QStringLiteral("TextWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        text_ = new QPlainTextEdit(this);
        text_->setObjectName(QStringLiteral("text"));
        text_->setReadOnly(true);
        // Reading only: the keyboard still moves and selects.
        text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        text_->setLineWrapMode(QPlainTextEdit::NoWrap);
        text_->setFont(fixedPitchFont());
        text_->setPlainText(text);
        layout->addWidget(text_, 1);

        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("&Buscar:"), this);
        find_ = new QLineEdit(this);
        find_->setObjectName(QStringLiteral("find"));
        label->setBuddy(find_);
        auto* next = button(QStringLiteral("?Find"), QStringLiteral("&Siguiente"));
        found_ = new QLabel(this);
        found_->setObjectName(QStringLiteral("found"));
        row->addWidget(label);
        row->addWidget(find_, 1);
        row->addWidget(next);
        row->addWidget(found_);
        row->addStretch();
        row->addWidget(button(QStringLiteral("?Copy"), QStringLiteral("&Copiar")));
        row->addWidget(button(QStringLiteral("?SaveAs"), QStringLiteral("&Guardar como...")));
        QPushButton* close = button(QStringLiteral("?Close"), QStringLiteral("C&errar"));
        row->addWidget(close);
        layout->addLayout(row);

        connect(next, &QPushButton::clicked, this, [this] { findNext(); });
        connect(find_, &QLineEdit::returnPressed, this, [this] { findNext(); });
        connect(findChild<QPushButton*>(QStringLiteral("?Copy")), &QPushButton::clicked, this,
                [this] { copy(); });
        connect(findChild<QPushButton*>(QStringLiteral("?SaveAs")), &QPushButton::clicked, this,
                [this] { saveAs(); });
        connect(close, &QPushButton::clicked, this, &QDialog::close);
        auto* findKey = new QShortcut(QKeySequence::Find, this);
        connect(findKey, &QShortcut::activated, this, [this] {
            find_->setFocus();
            find_->selectAll();
        });

        // Wide enough for a line of the log and a page of its lines, the screen permitting.
        const QFontMetrics fm(text_->font());
        fitToScreen(*this, QSize(fm.horizontalAdvance(QLatin1Char('M')) * 110, fm.lineSpacing() * 36));
        text_->setFocus();
    }

    // Finds the text after the cursor, going round to the top once.
    void findNext() {
        const QString what = find_->text();
        found_->clear();
        if (what.isEmpty()) return;
        if (text_->find(what)) return;
        QTextCursor top = text_->textCursor();
        top.movePosition(QTextCursor::Start);
        text_->setTextCursor(top);
        if (!text_->find(what)) found_->setText(QStringLiteral("No se encontró «%1»").arg(what));
    }

    // The selection, or the whole text when nothing is selected.
    void copy() {
        const QString selected =
            text_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        QApplication::clipboard()->setText(selected.isEmpty() ? text_->toPlainText() : selected);
    }

    // Asked and told without a loop of their own: the window is no procedure's, and what waits
    // here would hold up every procedure's turn.
    void saveAs() {
        auto* ask = new QFileDialog(this, QStringLiteral("Guardar como"), QDir::home().filePath(suggested_),
                                    QStringLiteral("Archivos de texto (*.txt);;Todos los archivos (*)"));
        ask->setObjectName(QStringLiteral("saveAs"));
        ask->setAcceptMode(QFileDialog::AcceptSave);
        ask->setAttribute(Qt::WA_DeleteOnClose);
        connect(ask, &QFileDialog::fileSelected, this, [this](const QString& target) {
            if (target.isEmpty()) return;
            QSaveFile out(target);
            if (out.open(QIODevice::WriteOnly) && out.write(text_->toPlainText().toUtf8()) >= 0 &&
                out.commit())
                return;
            auto* told = new QMessageBox(
                QMessageBox::Warning, QStringLiteral("Guardar como"),
                QStringLiteral("No se pudo guardar el archivo %1: %2").arg(target, out.errorString()),
                QMessageBox::Ok, this);
            told->setAttribute(Qt::WA_DeleteOnClose);
            told->open();
        });
        ask->open();
    }

private:
    QPushButton* button(const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    }

    QString suggested_;
    QPlainTextEdit* text_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLabel* found_ = nullptr;
};

} // namespace

bool showTextFile(const QString& file, QWidget* parent, const QString& shows) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    // The module writes UTF-8; a file from elsewhere in the old single-byte encoding still reads.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    auto* window = new TextWindow(file, shows.isEmpty() ? QFileInfo(file).fileName() : shows, text, parent);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace zort::runtime::qt
