// The recording stand-in of the control-account service.
#include "platform/accounting/control_cuentas.h"

#include "platform/core/call_log.h"

namespace zort::accounting {

std::vector<ControlCuentasCall> controlCuentasCalls() {
    return callLog<ControlCuentasCall>().calls();
}

void clearControlCuentasCalls() {
    callLog<ControlCuentasCall>().clear();
}

int CONTROLCUENTAS(std::uint8_t mode, PCTOGroup& pcto) {
    // Windows on other threads may delete vouchers too: the log takes its own lock.
    callLog<ControlCuentasCall>().note({mode, pcto, tables::MCH()});
    return 0;
}

} // namespace zort::accounting
