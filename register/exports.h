// The register's entries in the module's table of exported procedures.
#pragma once

namespace zort1 {

// Registers the register's procedures ("ZORT1:FRMFCT"); calling it again replaces them.
void registerRegisterExports();

} // namespace zort1
