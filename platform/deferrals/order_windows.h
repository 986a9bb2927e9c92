// The deferrals library's four order windows as this system stands them in: read-only lists of
// order lines, titled by their role, that tell the person the work of that role is done in the
// deferrals library, which this program does not carry. The reversal window lists the company's order lines;
// the authorisation and the reversal of authorisations list those of the row condition their caller leaves in
// GLO::FILTRADO; the annulment applies whatever GLO::FILTRADO holds, the company's lines when it is empty.
// The condition is read as a view filter over the lines and their orders, with "glo:clase" and "glo:ciausr"
// bound; one that cannot be read lists nothing and says why.
#pragma once

#include <QString>
#include <functional>

namespace YEPW {

// What "glo:clase" reads in a condition: the calling module's own class switch, which the module
// installs when it registers the windows (blank until then).
void bindClass(std::function<QString()> clase);

void WINTAGCIGR();
void WINTAGCIG();
void WINREVCIG();
void WINTAGCIGANULA();

} // namespace YEPW
