// BCO: the banks.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

ZORT_TWO_TEXT_TABLE(BCO, BANCO, 5, NOMBRE, 61, BCOLLAVE, "BANCO")

} // namespace zort::tables
