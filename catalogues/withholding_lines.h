// The withholding lines of a commitment (FCTI lines with N_NOTA "R"): the line form FrmFCTIret,
// which numbers, computes, checks and saves one line, and the lines browse BrwfctiRet, which
// lists a commitment's withholding lines, deletes its unpaid ones and keeps the module queue QRET
// in step for the marking windows of the order generation.
#pragma once

#include <QString>
#include <vector>

#include "platform/core/dates.h"

namespace zort1 {

// The form's optional balance: the exported table passes one argument by reference and a call
// without it counts as not available, so an absent balance travels as `given` false.
struct SaldoFCTIret {
    bool given = false;
    double SALDO = 0;
};

// The form of one line of the commitment in the thread's FCT buffer (the line in FCTI except for
// insert), under GlobalRequest. GlobalResponse: completed when the line was saved, else cancelled.
void FrmFCTIret(const SaldoFCTIret& balance = {});

// The key a withholding line carries while it waits for an order: company, site, today and the
// clock, so it names no order.
QString ClaveProvisional();

// One commitment row as the marking windows hand it over.
struct GFCTRow {
    QString CNSFCT;
    QString N_FACTURA;
    zort::Date F_FACTURA = 0;
    zort::Date F_VENCE = 0;
    double VALOR = 0;
    double ACUM_PAG = 0;
    double SALDO = 0;
};
// The lines browse's optional queue: `given` false stands for a call without one.
struct GFCTQueue {
    bool given = false;
    std::vector<GFCTRow> rows;
};

// The withholding lines of the commitment in FCT; QRET holds the outcome afterwards.
void BrwfctiRet(const GFCTQueue& rows = {});

// The commitment's totals (FCT.VR_FACTURA, FCT.VR_TOTAL) from its lines, DB adding and the rest
// subtracting, rounded to units when `units`; written to the table and to the FCT buffer.
void RecalculaTotalesFCT(bool units);

} // namespace zort1
