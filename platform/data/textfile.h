// Line files of the data layer, such as the process log RRU: one record is one
// line holding a single text field of fixed size; lines are only appended.
#pragma once

#include <QFile>
#include <QString>

namespace zort::data {

class TextFile {
public:
    // `recordChars`: the size of the record's one text field; longer lines are cut to it.
    TextFile(QString name, int recordChars);

    const QString& name() const { return name_; }
    // The file the records go to.
    QString path() const;
    void setPath(const QString& path);

    // Opens for appending, creating the file when missing. False when it cannot be opened.
    bool open();
    void close();
    bool isOpen() const { return file_.isOpen(); }
    // Makes the file exist and be empty.
    bool create();
    // Removes the file (closing it first).
    bool remove();
    // Appends one record; opens the file first when needed.
    bool append(const QString& text);
    // Size in bytes of what is on disk now; 0 when there is no file.
    qint64 size() const;
    bool exists() const;

private:
    QString name_;
    int recordChars_;
    QString path_;
    QFile file_;
};

// The file name the data layer gives a line file: set once by the host, or a
// per-process name in the temporary folder.
QString textFilePath(const QString& name);
void setTextFilePath(const QString& name, const QString& path);

} // namespace zort::data
