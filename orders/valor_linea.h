// The value of an order line: what the order pays on one commitment, made from the line's details (and
// the shares of the notes spread over the line), by the generators when they write an order and by the
// orders register after every edit, so that both always agree.
//
// A detail counts while active (ESTADO blank). When the line holds a detail of the commitment's payable
// or receivable line (CXP_CXC "1", no note), the line is worth what those details pay, whatever their
// sense; the withholding lines bound to the order (IND_RET "1") add or subtract by their sense, and the
// payable line of a note reserved for the commitment (a note detail with CXP_CXC "1") subtracts for a
// credit note (CLASENOTA "C") and adds for a debit one; the other items' details are how that payment
// spreads over the commitment and add nothing. A line without such a detail (commitments with no
// balancing line) is the signed sum of its active details: "DB" adds, anything else subtracts. Each
// share of a note or crossed commitment spread over the line (CIGN) subtracts for a credit note or a
// crossed commitment (CLASENOTA "C") and adds otherwise.
#pragma once

#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"

#include <QString>
#include <vector>

namespace zort1 {

// A detail's side adds when it is "DB", whatever else it says.
bool esDebito(const zort::TextBase& side);
// A detail of the commitment's payable or receivable line (CXP_CXC "1"), a note's or the
// commitment's own.
bool deLineaPorPagar(const zort::tables::CIGHRecord& d);

double ValorLinea(const std::vector<const zort::tables::CIGHRecord*>& details,
                  const std::vector<const zort::tables::CIGNRecord*>& shares = {});
double ValorLinea(const std::vector<zort::tables::CIGHRecord>& details);

// The same for the stored line (`cnscig`, `cnsfct`), read from its details and shares; false when a read
// was refused (the status tells why), `value` then untouched.
bool ValorLineaGuardada(const QString& cnscig, const QString& cnsfct, double& value);

} // namespace zort1
