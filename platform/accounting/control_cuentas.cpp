// The recording stand-in of the control-account service.
#include "platform/accounting/control_cuentas.h"

#include <mutex>

namespace zort::accounting {

namespace {
std::mutex& callsLock() {
    static std::mutex m;
    return m;
}
} // namespace

std::vector<ControlCuentasCall>& controlCuentasCalls() {
    static std::vector<ControlCuentasCall> calls;
    return calls;
}

int CONTROLCUENTAS(std::uint8_t mode, PCTOGroup& pcto) {
    // Windows on other threads may delete vouchers too.
    const std::lock_guard<std::mutex> guard(callsLock());
    controlCuentasCalls().push_back({mode, pcto, tables::MCH()});
    return 0;
}

} // namespace zort::accounting
