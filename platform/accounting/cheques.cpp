// The recording stand-in of the cheque generation.
#include "platform/accounting/cheques.h"

#include <mutex>

namespace zort::accounting {

namespace {
std::mutex& callsLock() {
    static std::mutex m;
    return m;
}
} // namespace

std::vector<ChequeCall>& chequeCalls() {
    static std::vector<ChequeCall> calls;
    return calls;
}

int O_GENCHQT(const QString& table, const QString& t1, const QString& t2, const QString& t3,
              const QString& t4, const QString& t5, const QString& t6, std::uint8_t flag,
              const QStringList& rows, std::int32_t number, const QString& key, std::uint8_t last) {
    const std::lock_guard<std::mutex> guard(callsLock());
    chequeCalls().push_back({table, {t1, t2, t3, t4, t5, t6}, flag, rows, number, key, last});
    return 0;
}

} // namespace zort::accounting
