// Error reporting to the user and the record of what was reported.
#include "platform/framework/error_manager.h"

#include "platform/runtime/runtime.h"

#include <utility>

namespace zort::framework {

void ErrorManager::init() {
    QMutexLocker l(&lock_);
    procedure_.clear();
    history_.clear();
}

void ErrorManager::report(const ErrorStatus& status) {
    {
        QMutexLocker l(&lock_);
        history_.push_back({procedure_, status});
        if (history_.size() > static_cast<size_t>(HistoryLimit)) history_.pop_front();
    }
    // Not under the lock: the message waits for the user, and other threads may report meanwhile.
    runtime::Message(status.text());
}

QString ErrorManager::errorText(int id) {
    switch (id) {
    case DeleteRefused:
        return QStringLiteral("Este procedimiento no permite borrar registros");
    case InsertRefused:
        return QStringLiteral("Este procedimiento no permite agregar registros");
    default:
        return {};
    }
}

void ErrorManager::raise(int id) {
    ErrorStatus status;
    status.code = id;
    status.message = errorText(id);
    report(status);
}

QString ErrorManager::procedure() const {
    QMutexLocker l(&lock_);
    return procedure_;
}

QString ErrorManager::setProcedure(const QString& name) {
    QMutexLocker l(&lock_);
    return std::exchange(procedure_, name);
}

std::vector<ErrorManager::Reported> ErrorManager::history() const {
    QMutexLocker l(&lock_);
    return {history_.begin(), history_.end()};
}

void ErrorManager::clearHistory() {
    QMutexLocker l(&lock_);
    history_.clear();
}

} // namespace zort::framework
