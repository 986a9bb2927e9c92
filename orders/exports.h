// The orders' procedures in the module's table of exported procedures.
#pragma once

namespace zort1 {

void registerOrdersExports();

} // namespace zort1
