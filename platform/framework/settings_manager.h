// The framework's settings manager: named values in sections of an INI file, kept for the
// windows that remember their own settings (report previews). The module itself reads and writes
// no key.
//
// Before init, and after kill, reads give the default and writes are dropped.
#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace zort::framework {

class SettingsManager {
public:
    SettingsManager();
    ~SettingsManager();
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    // Works on the INI file `fileName` (a relative name is taken from the current folder; the
    // file is made on the first write). `readOnly` not 0: writes are dropped and the file is
    // never touched. `syncEachWrite` not 0: every write goes to disk at once, otherwise writes go
    // at sync(), at kill() or now and then.
    void init(const QString& fileName = QStringLiteral("zort1.INI"), int readOnly = 0, int syncEachWrite = 0);
    // Writes what is pending and lets the file go.
    void kill();
    bool isInitialised() const;
    QString fileName() const;

    QVariant fetch(const QString& section, const QString& key, const QVariant& defaultValue = {}) const;
    void update(const QString& section, const QString& key, const QVariant& value);
    void sync();

private:
    mutable QMutex lock_;
    std::unique_ptr<QSettings> settings_;
    bool readOnly_ = false;
    bool syncEachWrite_ = false;
};

} // namespace zort::framework
