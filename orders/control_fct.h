// CONTROLFCT: the paid amounts of one commitment (FCT:ACUM_PAG and each item's FCTI:ACUM_PAG)
// rebuilt from the reckoning of everything that pays it (orders/pagado.h): its orders' details,
// the notes and crossings carried in them, notes applied in full and advances. Nothing paid
// outside an order line is lost. Writes FCT and FCTI rows of that commitment and nothing else,
// in whole cents, only the amounts that change; a missing commitment writes nothing. A commitment
// the commitment update marked paid ("Pagar": posted, every amount at its total, its order lines
// all paid or none) keeps its amounts: that marking leaves nothing else to reckon it from.
//
// With "Zort1:ControlFCT" not 0 every write is preceded by a stop with its trace.
#pragma once

#include "orders/pagado.h"

#include <QString>

namespace zort1 {

// Inside the caller's transaction: false at the first read or write the database refuses, the
// status holding why; the caller gives up.
bool ControlFCT(const QString& cnsfct);

// Inside the caller's transaction, after an edit of orders: each stored amount moves by what the
// reckoning now gives less what it gave before the edit (`antes`, reckoned on the records the
// edit found), so that what the edit did not touch stays as it is. False as ControlFCT.
bool MuevePagado(const QString& cnsfct, const Pagado& antes);

// The exported entry: ControlFCT in one transaction over FCT and FCTI; a refused write rolls back
// and shows the stop with the database's message.
void CONTROLFCT(const QString& cnsfct);

} // namespace zort1
