// CNV: the supply (billing) agreements.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

ZORT_TWO_TEXT_TABLE(CNV, CONVENIO, 21, DESCRIPCION, 61, CNVLLAVE, "CONVENIO")

} // namespace zort::tables
