// The posting reports in the module's table of exported procedures.
#pragma once

namespace zort1 {

void registerPostingReportsExports();

} // namespace zort1
