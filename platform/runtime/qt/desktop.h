// What the Qt driver does for a person beyond the window structures: Qt's own dialogs in Spanish,
// every window sized and placed to be seen whole on the screen it opens on, and the text window
// that shows the text files handed to the shell (the process log among them).
#pragma once

#include <QFont>
#include <QString>

class QSize;
class QWidget;

namespace zort::runtime::qt {

// Makes Qt's own dialogs and widgets speak Spanish whatever the machine's locale: Qt's Spanish
// translations (print, file, colour dialogs and the standard buttons) with what they lack, the
// program's locale (Spanish of Colombia) for Qt's dates and numbers, and the file dialog's dates
// in it. False when Qt's translation files are not installed: then only what they lack is Spanish.
bool installSpanishTranslations();

// Whether the system has a printer (through the print system Qt finds: CUPS on a free desktop).
bool printerInstalled();

// Resizes the window to `wanted`, bounded by the available area of its screen less the window
// manager's frame, and places it over its parent (or the screen) wholly inside that area.
void fitToScreen(QWidget& window, const QSize& wanted);

// The width a window needs for its caption beside the title bar's icon and buttons, which the
// desktop would otherwise cut in the middle.
int captionWidth(const QWidget& window, const QString& caption);

// Whether the file is plain text that the text window shows (logs, traces), judged by its name
// and its first bytes; a comma-separated file counts as a spreadsheet, not as text.
bool isPlainTextFile(const QString& file);

// A font that sets every character in the same width, as columns of the log and of reports need:
// the system's fixed font when it does, else the first installed family that does.
QFont fixedPitchFont();

// Opens the file in a read-only text window beside `parent` and returns at once: monospaced, with
// a find line, copy and "Guardar como". The text is read now; the window keeps it after the file
// changes. Titled `shows` (what the file is to the person), or the file's name without it. False
// when the file cannot be read (nothing is shown).
bool showTextFile(const QString& file, QWidget* parent, const QString& shows = QString());

} // namespace zort::runtime::qt
