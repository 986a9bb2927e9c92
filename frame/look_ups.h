// Look-ups by key that leave the buffer cleared when the row is not there, so that a list, form or
// report never shows the values of a row read before.
#pragma once

#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"

#include <QString>

namespace zort1 {

// The third party `id` into PRO; false, PRO cleared, when there is none.
inline bool readThirdParty(const QString& id) {
    using namespace zort::tables;
    PRO().clear();
    PRO().IDTERCERO = id;
    if (PRO.file().tryFetch(PROLLAVE)) return true;
    PRO().clear();
    return false;
}

// The payment form `form` into FPF; false, FPF cleared, when there is none.
inline bool readPaymentForm(const QString& form) {
    using namespace zort::tables;
    FPF().clear();
    FPF().FORMAPAGO = form;
    if (FPF.file().tryFetch(FPFLLAVE)) return true;
    FPF().clear();
    return false;
}

} // namespace zort1
