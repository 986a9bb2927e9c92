// Settings on an INI file through QSettings.
#include "platform/framework/settings_manager.h"

namespace zort::framework {

namespace {
// QSettings splits a name at the slash: section "Preview" and key "Zoom" give "Preview/Zoom", held
// as Zoom under [Preview].
QString path(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
} // namespace

SettingsManager::SettingsManager() = default;
SettingsManager::~SettingsManager() {
    kill();
}

void SettingsManager::init(const QString& fileName, int readOnly, int syncEachWrite) {
    QMutexLocker l(&lock_);
    // A second init replaces the object; the old one's destructor writes what it still had
    // pending.
    settings_ = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    readOnly_ = readOnly != 0;
    syncEachWrite_ = syncEachWrite != 0;
}

void SettingsManager::kill() {
    QMutexLocker l(&lock_);
    if (settings_ && !readOnly_) settings_->sync();
    settings_.reset();
}

bool SettingsManager::isInitialised() const {
    QMutexLocker l(&lock_);
    return settings_ != nullptr;
}

QString SettingsManager::fileName() const {
    QMutexLocker l(&lock_);
    return settings_ ? settings_->fileName() : QString();
}

QVariant SettingsManager::fetch(const QString& section, const QString& key,
                                const QVariant& defaultValue) const {
    QMutexLocker l(&lock_);
    // The lock covers the null test and the read together, so a kill on another thread cannot free
    // the object between them.
    return settings_ ? settings_->value(path(section, key), defaultValue) : defaultValue;
}

void SettingsManager::update(const QString& section, const QString& key, const QVariant& value) {
    QMutexLocker l(&lock_);
    if (!settings_ || readOnly_) return;
    settings_->setValue(path(section, key), value);
    // Calls QSettings directly: this class's own sync would lock lock_ again, and a QMutex is not
    // recursive, so the thread would deadlock.
    if (syncEachWrite_) settings_->sync();
}

void SettingsManager::sync() {
    QMutexLocker l(&lock_);
    if (settings_ && !readOnly_) settings_->sync();
}

} // namespace zort::framework
