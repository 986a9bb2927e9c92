// PLT: the template library's templates (read only here); the amortisation types name them by
// code.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

ZORT_TWO_TEXT_TABLE(PLT, PLANTILLA, 9, DESCRIPCION, 61, PLTLLAVE, "PLANTILLA")

} // namespace zort::tables
