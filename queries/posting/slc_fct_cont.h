// The commitment posting query SlcFCTcont: the commitments of the company and class posted in the
// period GLO:ANO/GLO:MES, under the condition handed in GLO:FILTRADO (a condition over the
// commitments, alias A, or the parameter window's whole SELECT of commitments), over the items of
// the highlighted one and the voucher lines of the highlighted item's voucher, with its header.
// "&Refrescar Datos" keeps the active posted commitments dated in the period, "&Buscar" those of
// them whose number begins with the typed text; both refill at once. Writes no table.
// GlobalResponse: completed when a commitment was chosen (it is then in the FCT buffer),
// cancelled otherwise. A handed condition the database refuses is told as a stop message with the
// database's message and the condition; the active posted commitments of the company and class
// are then listed.
#pragma once

#include <QString>

namespace zort1 {

void SlcFCTcont();

// The test that a commitment (alias A) has a voucher line in the period, against the period's
// posted commitments read once by MCHLLAVE3.
QString VerificaContabilizacion();

} // namespace zort1
