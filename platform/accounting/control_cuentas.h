// The accounting library's control-account service, as the module calls it before a voucher is
// deleted: one call per voucher line, with the line in the thread's MCH buffer. What it updates
// belongs to the accounting library; this stand-in only records each call, so that the callers'
// hand-over can be seen.
#pragma once

#include "platform/core/text.h"
#include "platform/data/tables/mch.h"

#include <cstdint>
#include <vector>

namespace zort::accounting {

// The account group handed to the service by reference (cleared by the caller before each call).
struct PCTOGroup {
    CString<31> CUENTA_ORG;
    CString<21> UBICACION;
    CString<21> IDTERCERO;
    CString<21> CCOSTO;
    CString<21> AREA;
    CString<21> DPTO;
    CString<21> GRUPO;
    CString<21> SUBGRUPO;
    CString<21> PRODUCTO;
    CString<21> SECCION;
    CString<21> SUCURSAL;
    double VALOR = 0;
    CString<3> TIPO;
};

// One call as the service received it: the mode, the group and the voucher line in the MCH
// buffer at that moment.
struct ControlCuentasCall {
    std::uint8_t mode = 0;
    PCTOGroup pcto;
    tables::MCHRecord line;
};

// The calls received so far in this process, oldest first; a test empties the log before its case.
std::vector<ControlCuentasCall> controlCuentasCalls();
void clearControlCuentasCalls();

// Records the call and answers 0 (done). Never fails; the callers do not use the answer.
int CONTROLCUENTAS(std::uint8_t mode, PCTOGroup& pcto);

} // namespace zort::accounting
