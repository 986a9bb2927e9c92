// PROR: the categories each third party belongs to.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

ZORT_TWO_TEXT_TABLE(PROR, IDTERCERO, 21, CATEGORIA, 21, PRORLLAVE0, "IDTERCERO,CATEGORIA")

} // namespace zort::tables
