// The due-date review RevisarFCT: the open commitments of the company and class over their open
// items, each with its balance and its days overdue or to due against GLO:F_D, narrowed by the
// kind of review in GLO:TP_REV; the two change buttons open FrmFCTrev on the commitment and
// FrmFCTIrev on the item (in view mode for a user with no right recorded). Writes no table.
// GlobalResponse: cancelled.
#pragma once

namespace zort1 {

void RevisarFCT();

} // namespace zort1
