// File opening through xdg-open, its outcomes told as shell result codes.
#include "platform/runtime/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace zort::runtime {

int DesktopShell::open(const QString& file) const {
    const QFileInfo info(file);
    if (file.isEmpty()) return ShellResult::FileNotFound;
    if (!info.exists())
        return info.absoluteDir().exists() ? ShellResult::FileNotFound : ShellResult::PathNotFound;

    auto* opener = new QProcess;
    opener->setProgram(program);
    // An absolute name can never be taken for an option of the opener.
    opener->setArguments({info.absoluteFilePath()});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted()) {
        delete opener;
        return ShellResult::NoAssociation;
    }
    if (!opener->waitForFinished(waitMs)) {
        // It is running the program itself: leave both running, and let the object go when it ends.
        QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
        return ShellResult::Success;
    }
    const bool normal = opener->exitStatus() == QProcess::NormalExit;
    const int code = opener->exitCode();
    delete opener;
    if (normal && code == 0) return ShellResult::Success;
    // xdg-open: 2 the file does not exist (it may have gone meanwhile), 3 no tool for the desktop,
    // 4 the opening failed (no program for the type); 1 and crashes also leave the file unopened.
    if (normal && code == 2) return ShellResult::FileNotFound;
    return ShellResult::NoAssociation;
}

QString DocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::home().filePath(QStringLiteral("Documents"));
    // One that cannot be made is told by whoever writes into it.
    QDir().mkpath(folder);
    return folder;
}

} // namespace zort::runtime
