// Opening a file with the program the desktop associates with its type, on a free desktop: the
// freedesktop.org tool xdg-open does the choosing, and its outcome is told in the shell's result
// codes that the module's messages are keyed by.
#pragma once

#include <QString>

namespace zort::runtime {

namespace ShellResult {
inline constexpr int Told = 1; // the driver told the person itself: the caller tells nothing more
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int NoAssociation = 31;
inline constexpr int Success = 33; // any value above 32 is success
} // namespace ShellResult

struct DesktopShell {
    QString program = QStringLiteral("xdg-open");
    // How long to wait for the opener's answer. Some openers run the program in the foreground
    // and only return when it ends: one still running after this wait has started it, which
    // counts as success, and is left running.
    int waitMs = 5000;

    // Opens `file`: FileNotFound when it does not exist (PathNotFound when its folder does not
    // either), NoAssociation when the opener is missing, finds no program for the type or fails
    // in any other way, Success otherwise.
    int open(const QString& file) const;
};

// The folder where the person keeps documents, as the desktop names it (XDG's documents folder,
// else "Documents" in the home folder), made when it is missing. A file the module writes for the
// person to keep goes there, never into the program's current folder.
QString DocumentsFolder();

} // namespace zort::runtime
