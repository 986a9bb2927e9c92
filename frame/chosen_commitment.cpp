// The registers' highlighted commitments, one list for the process, guarded: a test may start
// registers on threads of its own.
#include "frame/chosen_commitment.h"

#include <QMutex>
#include <map>

namespace zort1 {

namespace {
QMutex g_lock;
std::uint64_t g_last = 0;
// By the order they were chosen in: the last is the latest.
std::map<std::uint64_t, QString>& choices() {
    static std::map<std::uint64_t, QString> c;
    return c;
}
} // namespace

HighlightedCommitment::~HighlightedCommitment() {
    withdraw();
}

void HighlightedCommitment::show(const QString& key) {
    withdraw();
    const QString clipped = key.trimmed();
    if (clipped.isEmpty()) return;
    QMutexLocker l(&g_lock);
    key_ = clipped;
    id_ = ++g_last;
    choices()[id_] = clipped;
}

void HighlightedCommitment::stillShows(const QString& key) {
    if (id_ && key.trimmed() != key_) withdraw();
}

void HighlightedCommitment::withdraw() {
    if (!id_) return; // only the owner touches its own place
    QMutexLocker l(&g_lock);
    if (id_) choices().erase(id_);
    id_ = 0;
    key_.clear();
}

QString commitmentChosenLast() {
    QMutexLocker l(&g_lock);
    return choices().empty() ? QString() : choices().rbegin()->second;
}

} // namespace zort1
