// The order modification's parameter group: the period, the third party and the order the
// launcher chose, handed by reference to the selection and to the modification window, which
// copy it when they open and never write it back.
#pragma once

#include "platform/core/dates.h"
#include "platform/core/text.h"

namespace zort1::authorisation {

struct DTOGroup {
    zort::Date F_D = 0; // first order date of the period
    zort::Date F_H = 0; // last order date of the period
    zort::String<20> IDTERCERO;
    zort::CString<41> CNSCIG; // the order's key
};

} // namespace zort1::authorisation
