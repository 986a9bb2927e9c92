// CDJ: the cash desks of the company, by code; an order names the desk it was made at.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

ZORT_TWO_TEXT_TABLE(CDJ, CAJA, 5, DESCRIPCION, 31, CDJLLAVE, "CAJA")

} // namespace zort::tables
