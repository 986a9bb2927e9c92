// Append-only line files.
#include "platform/data/textfile.h"

#include "platform/core/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace zort::data {

namespace {
// Guards the map below; both path functions hold it for their whole body.
QMutex g_pathsLock;
QHash<QString, QString>& paths() {
    static QHash<QString, QString> p;
    return p;
}
} // namespace

// The fallback is not stored, so a path set later still takes effect. Name RRU in process 4120
// gives zort1-RRU-4120.txt.
QString textFilePath(const QString& name) {
    QMutexLocker l(&g_pathsLock);
    auto it = paths().find(name);
    if (it != paths().end()) return *it;
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("zort1-%1-%2.txt").arg(name).arg(QCoreApplication::applicationPid()));
}

// A TextFile already open keeps writing to its old file until it is closed and opened again.
void setTextFilePath(const QString& name, const QString& path) {
    QMutexLocker l(&g_pathsLock);
    paths().insert(name, path);
}

TextFile::TextFile(QString name, int recordChars) : name_(std::move(name)), recordChars_(recordChars) {}

QString TextFile::path() const {
    return path_.isEmpty() ? textFilePath(name_) : path_;
}

// Closing first matters: open() returns early on an open file, so appends would keep going to the
// old path.
void TextFile::setPath(const QString& path) {
    close();
    path_ = path;
}

bool TextFile::open() {
    if (file_.isOpen()) return true;
    file_.setFileName(path());
    return file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void TextFile::close() {
    if (file_.isOpen()) file_.close();
}

// Truncates through a second handle, then restores the append handle if there was one.
bool TextFile::create() {
    const bool wasOpen = file_.isOpen();
    close();
    QFile f(path());
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.close();
    if (wasOpen) open();
    return ok;
}

// Also false when there was no file to remove.
bool TextFile::remove() {
    close();
    return QFile::remove(path());
}

bool TextFile::append(const QString& text) {
    if (!open()) return false;
    // Never between the halves of a pair: a lone half would reach the file as garbage.
    QString line = cutText(text, recordChars_);
    // A line break inside the text would split one record into two lines.
    line.remove(QLatin1Char('\n'));
    const QByteArray bytes = line.toUtf8() + '\n';
    if (file_.write(bytes) != bytes.size()) return false;
    // Flushed per record, so that size() counts it at once.
    return file_.flush();
}

qint64 TextFile::size() const {
    QFileInfo fi(path());
    return fi.exists() ? fi.size() : 0;
}

bool TextFile::exists() const {
    return QFileInfo::exists(path());
}

} // namespace zort::data
