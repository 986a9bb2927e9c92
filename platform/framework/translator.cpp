// Registrations with the translator.
#include "platform/framework/translator.h"

namespace zort::framework {

void Translator::init() {
    // No lock is held here, because kill takes the non-recursive lock_ itself.
    kill();
}

void Translator::kill() {
    QMutexLocker l(&lock_);
    users_.clear();
}

void Translator::attach(const QString& user) {
    QMutexLocker l(&lock_);
    users_ << user;
}

void Translator::detach(const QString& user) {
    QMutexLocker l(&lock_);
    // Drops one entry only: a name attached twice stays listed once until its second detach.
    users_.removeOne(user);
}

QStringList Translator::users() const {
    QMutexLocker l(&lock_);
    return users_;
}

} // namespace zort::framework
