// CFTS: the commitment (document) subtypes per class.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

ZORT_TWO_TEXT_TABLE(CFTS, CLASE, 2, SUBTIPO, 21, CFTSLLAVE, "CLASE,SUBTIPO")

} // namespace zort::tables
