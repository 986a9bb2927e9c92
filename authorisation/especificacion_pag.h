// The general terms of a payment, asked before a generation writes its orders: the voucher date
// and number, partial payments, another beneficiary, the collection type, the payment form and
// the accounts, document and term it asks for. One dialog in two configurations: the second
// also asks for the company's own bank account ("Egreso" / "Ingreso"), takes the beneficiary as
// free text and numbers its selections from the types on.
//
// The caller leaves the commitment it works on in the FCT buffer and sets GLO::CIAUSR, GLO::CLASE
// and GLO::CLASE_NOM. The dialog resets the payment-terms globals (frame/globals.h) when
// it opens, edits them in place and answers in GlobalResponse: completed only after "Aceptar"
// passed its checks; "Cancelar" answers cancelled, any other closing no completion either. The
// globals keep what they held when the dialog closed, however it closed. Nothing is written to
// any table.
#pragma once

namespace zort1::authorisation {

void EspecifacionPag();
void EspecifacionPag2();

} // namespace zort1::authorisation
