// The recording stand-in of the cheque generation.
#include "platform/accounting/cheques.h"

#include "platform/core/call_log.h"

namespace zort::accounting {

std::vector<ChequeCall> chequeCalls() {
    return callLog<ChequeCall>().calls();
}

void clearChequeCalls() {
    callLog<ChequeCall>().clear();
}

int O_GENCHQT(const QString& table, const QString& t1, const QString& t2, const QString& t3,
              const QString& t4, const QString& t5, const QString& t6, std::uint8_t flag,
              const QStringList& rows, std::int32_t number, const QString& key, std::uint8_t last) {
    // The braces fill ChequeCall by position, so their order must match its fields. The six texts
    // become one list in argument order: t1 is texts[0] and t6 is texts[5], empty ones included.
    callLog<ChequeCall>().note({table, {t1, t2, t3, t4, t5, t6}, flag, rows, number, key, last});
    return 0;
}

} // namespace zort::accounting
