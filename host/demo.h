// The demo database a person gets on first start: a company's worth of believable rows.
#pragma once

#include "platform/data/context.h"

namespace zort::host {

// Creates the tables that are missing and, when the database has no user yet, fills it with
// demo rows. Returns false with the context's status set when the database refuses.
bool prepareDatabase(data::Context& c, bool withDemoData);

} // namespace zort::host
