// The posting of a financial note: CONT_NDC builds the accounting voucher of the note in the
// thread's NDC buffer from its lines and writes it with the note marked posted, all in one
// transaction, on the voucher writer the commitments' posting uses.
#pragma once

#include "platform/accounting/posting.h"

namespace zort::accounting {

// Posts the note whose key is in the thread's NDC buffer under the voucher key MCPCNS = NDCCNS:
// one MCH line per note line of a value other than 0, each on the side of its DB_CR, or on the
// contrary side when its INV_POLCONTABLE is "1"; the voucher type is the class's (VCF). A voucher
// of that key already there (a note posted again) is replaced, never doubled. The note gets
// EST_CONTAB "C", COMPROBANTE and DOCUMENTO, ANOCNT and MESCNT from its date when blank, and its
// lines the MCPCNS. On success ERROR is 0, QMCH holds the lines as written and NDC the posted
// note. A note missing, annulled or without lines, without voucher type, with a line whose account
// is missing or with debits and credits that differ by a cent is refused: ERROR not 0, nothing
// written, QMCH empty, nothing logged or shown, the buffers as the caller left them.
void CONT_NDC(DTOGroup& DTO, MCHQueue& QMCH);

} // namespace zort::accounting
