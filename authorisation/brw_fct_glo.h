// Partial authorisations: the browse of the one commitment in GLO::CNSFCTSEL with its balance
// (BrwFCTglo) and the dialog where the value to pay on it is typed (FrmQPCCF). The values are kept
// in the module queue QFCT1, one row per commitment in key order; its row buffer is what the
// browse hands the dialog.
//
// The browse lists the commitment when it is due by GLO::F_D (any date when 0) and still owes
// something; closed without a positive value, such a commitment leaves with its whole balance. A
// commitment it does not list, or a browse the user may not open, leaves QFCT1 as it was. Neither
// window writes to the database.
#pragma once

#include "frame/queues.h"

#include <QString>

namespace zort1::authorisation {

void BrwFCTglo();
void FrmQPCCF();

// The position of the commitment `key` in QFCT1, 0 when it has no row.
int partialRowOf(const QString& key);

} // namespace zort1::authorisation
