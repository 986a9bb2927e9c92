// The columns a list of commitments leads with, as the commitments register and the query of the
// commitments to authorise show them.
#pragma once

#include "platform/framework/browse_manager.h"

namespace zort1 {

// Third party and its name (PRO as the row's preparation read it), number, issue and due dates
// under "Fechas", total, value, paid, transaction, calendar type, state and posting state.
zort::framework::BrowseList& commitmentColumns(zort::framework::BrowseList& list);

} // namespace zort1
