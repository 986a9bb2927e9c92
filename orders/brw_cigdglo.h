// The partial values per instalment of an order line. BrwCigdglo lists the details of the line
// in the CIGD buffer (those not below 0) with what each instalment has left after the partial
// value held for it in QFCTI; "Indicar Parcial" opens FrmQCIGH on the instalment's row of
// QFCTI, proposing the detail's whole value. FrmQCIGH edits the queue's buffer and stores it back
// by its instalment on "Aceptar" (at most the detail's value) and "Cancelar" (value 0). Neither
// writes any table.
#pragma once

#include <cstdint>

namespace zort1 {

void BrwCigdglo();
void FrmQCIGH();

// The row of instalment `n` of QFCTI into its buffer; false, with the buffer left alone, when the
// instalment has none.
bool getInstalment(std::int16_t n);
// The buffer stored in QFCTI: over the row of its instalment, or added in instalment order.
void putInstalment();

} // namespace zort1
