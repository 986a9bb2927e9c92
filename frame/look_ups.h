// Look-ups by key that leave the buffer cleared when the row is not there, so that a list, form or
// report never shows the values of a row read before.
#pragma once

#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"

#include <QString>
#include <map>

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

// The third parties of one redraw's rows, each read once: the rows of a page are mostly the same
// few, and on a server each read is a round trip. `clear` before the rows of each redraw.
class ThirdPartiesOfRows {
public:
    void clear() { read_.clear(); }
    // The third party `id` into PRO, as `readThirdParty` leaves it.
    void read(const QString& id) {
        if (auto known = read_.find(id); known != read_.end()) {
            zort::tables::PRO() = known->second;
            return;
        }
        readThirdParty(id);
        read_.emplace(id, zort::tables::PRO());
    }

private:
    std::map<QString, zort::tables::PRORecord> read_;
};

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
