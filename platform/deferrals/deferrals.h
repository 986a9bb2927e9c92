// The suite's deferrals library as the module calls it: FN_CREARDFR makes (or brings up to date)
// the deferral of a document from the request group the caller fills.
#pragma once

#include "platform/core/dates.h"
#include "platform/core/text.h"

#include <cstdint>

namespace YEPW {

// The deferral request.
struct GDFRGroup {
    double VALOR = 0;              // the value to spread
    std::uint8_t REQUEST = 0;      // the caller's latest request code
    zort::CString<21> TRANSACCION; // transaction of the deferral
    zort::CString<41> CNSDFR;      // key of the deferral: the commitment's key
    std::uint8_t IND_FCT = 0;      // 1: the deferral comes from a commitment
    zort::Date F_INICIAL = 0;      // first day
    zort::Date F_FINAL = 0;        // last day
    std::int32_t AMORTIZACION = 0; // days between periods
    zort::CString<2> IND_CONVENIO; // agreement flag
    zort::CString<21> CONVENIO;    // agreement (callers leave it blank)
    zort::CString<31> CPTCONVENIO; // agreement concept (callers leave it blank)

    void clear() { *this = GDFRGroup{}; }
};

// Writes the DFR row keyed by GDFR.CNSDFR from the group (a new row, or the existing one
// rewritten) and, for a deferral of a commitment (IND_FCT 1), that key into the commitment's
// FCT.CNSDFR, both in one transaction. Leaves the thread's DFR buffer holding the deferral as
// written. Refuses, writing nothing and adding the reason as a line to the thread's process log
// (RRU): a blank key, no start date, an end before the start, a commitment that is not there,
// tables held by another connection for over a second, or a write the database refuses.
void FN_CREARDFR(GDFRGroup& GDFR);

} // namespace YEPW
