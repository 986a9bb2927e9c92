// The authorisation's procedures in the module's table of exported procedures: "CREAR_ORDEN",
// exported without the module prefix, with its arguments in a CrearOrdenArgs.
#pragma once

namespace zort1 {

void registerAuthorisationExports();

} // namespace zort1
