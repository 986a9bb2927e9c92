// The voucher printing of the orders register: the orders of the company and class whose voucher
// numbers lie between `desde` and `hasta`, printed with the print format of the type of the
// order in the CIG buffer (its registered print handler) or, when the type names none, with
// RptCIG. GLO::FILTRADO and GLO::ORDEN are left set for the handler or the report; GLO::DESDE and
// GLO::HASTA hold the range while it prints and are put back afterwards, since other windows keep
// their own ranges there. A handler that does not run is told ("Error de Ejecución del DLL : ",
// its error number and the file name) and nothing else prints.
#pragma once

#include <QString>

namespace zort1 {

void ImprimeComprobantes(const QString& desde, const QString& hasta);

} // namespace zort1
