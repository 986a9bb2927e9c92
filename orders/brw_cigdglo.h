// The partial values per instalment of an order line. BrwCigdglo lists the details of the line
// in the CIGD buffer (those not below 0) with what each instalment has left after the partial
// value held for it in QFCTI; "Indicar Parcial" opens FrmQCIGH on the instalment's row of
// QFCTI, proposing the detail's whole value. FrmQCIGH edits the queue's buffer and stores it back
// by its instalment on "Aceptar" (at most the detail's value) and "Cancelar" (value 0). Neither
// writes any table.
#pragma once

namespace zort1 {

void BrwCigdglo();
void FrmQCIGH();

} // namespace zort1
