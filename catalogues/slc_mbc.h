// The advance selector SlcMBC: the advances of one beneficiary in the current company that are
// posted, active, tied to no document and not fully applied, with the detail lines of the
// highlighted one beneath. It reads only.
#pragma once

#include <QString>

namespace zort1 {

// Lists the advances of `beneficiary` (empty lists those whose beneficiary is empty). "&Seleccionar"
// or a double click on a row closes it with GlobalResponse completed (1) and the chosen movement
// in this thread's MBC buffer; any other ending answers cancelled (2) and leaves the buffer as
// the caller left it. A user the rights refuse gets no window and a cancelled response.
void SlcMBC(const QString& beneficiary);

// The filter of the advances: a beneficiary's text in it is always a formatted literal.
QString FiltroAnticipos(const QString& beneficiary);

} // namespace zort1
