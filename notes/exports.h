// The notes' procedures in the module's table of exported procedures.
#pragma once

namespace zort1 {

void registerNotesExports();

} // namespace zort1
