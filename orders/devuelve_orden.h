// What an order gives back when it goes: every commitment it paid or crossed has its paid amounts
// moved back by what the reckoning says the order paid (orders/pagado.h), the notes it spread or
// settled are free again (their paid amounts and the order's key taken off their lines), the note
// lines it took as details wait for an order again, the withholding lines it bound to itself wait
// for an order again under a provisional key, and its details, shares and lines are deleted. As
// the modification's reversal takes an order back, the same notes the same way. An advance's
// movement is left as it stands: the item that applies it keeps applying it, and what the
// generation's write replaced is kept nowhere.
#pragma once

#include <QString>

namespace zort1 {

// Inside the caller's transaction, over FCT, FCTI, CIGD, CIGH, CIGN, NDC and NDCH: false at the
// first read or write the database refuses (the status tells why), the caller rolls back. The
// order's header is not touched.
bool DevuelveOrden(const QString& cnscig);

// The same for one line of the order (the commitment `cnsfct`): what its details paid moves back,
// the note lines its details took wait again, its details go. The line itself is not touched.
bool DevuelveLinea(const QString& cnscig, const QString& cnsfct);

// A write of the give-back, named by its table, reached; for a test to stop the process there.
inline void (*devolucionHook)(const char* table) = nullptr;

} // namespace zort1
