// The value to pay on one commitment of a marking list, asked in a small dialog under two names:
// FrmFCTParcial for the commitments of the marking window and the payables of the crossing,
// FrmFCTCruzar for the crossing's receivables.
//
// The caller hands its highlighted row in a one-row list. The dialog works on a copy of the list:
// it shows the row's number and balance and proposes its value to pay (the whole balance when the
// row has none). "Aceptar" refuses a value above the balance ("Saldo de la Factura ..."), and
// otherwise writes the value and the balance left (SALDO - value) into the row and hands the copy
// back: only then does the caller's list change. "Cancelar" or any other closing leaves it exactly
// as handed in. No table is read or written, no setting read, nothing rounded.
#pragma once

#include "authorisation/marcas.h"

namespace zort1::authorisation {

void FrmFCTParcial(PartialList& rows);
void FrmFCTCruzar(PartialList& rows);

} // namespace zort1::authorisation
