// PDR: the distribution processes, each naming the analysis dimension (INDICE) it distributes over.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

ZORT_TWO_TEXT_TABLE(PDR, PROCESO, 21, INDICE, 21, PDRLLAVE, "PROCESO")

} // namespace zort::tables
