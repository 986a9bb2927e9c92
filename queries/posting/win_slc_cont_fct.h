// The window from which the posting queries and reports of one class are asked for: class, kind
// of document, third parties, period, voucher type and the range of document numbers; "Aceptar"
// checks them, checks that something in the range was posted and hands over to the kind's query
// or report by its exported name. The window stays open for the next request.
#pragma once

#include <QString>

namespace zort1 {

// Mode "1": the reports; any other: the queries.
void WinSlcContFCT(QString& mode);

// Whether a document of the kind ("Compromisos", "Comprobantes", any other: notes) of GLO:CIAUSR
// and GLO:CLASE numbered GLO:NRODOCTO to GLO:HASTA has a posted line: "Aceptar"'s check, the
// statement it sent left in GLO:FILTRADO. A statement the database refuses shows the stop
// message and finds none.
bool postedInRange(const QString& kind);

} // namespace zort1
