// The value of an order line from its details and shares.
#include "orders/valor_linea.h"

#include "platform/data/context.h"
#include "platform/data/file.h"

#include <algorithm>

namespace zort1 {

using namespace zort;
using namespace zort::tables;

// Works out what one order line is worth from its CIGH details and CIGN shares. The pointer
// overload of ValorLinea holds the whole rule; the other overload and ValorLineaGuardada only
// gather records and hand them to it. ValorLineaGuardada reads through the CIGH and CIGN buffers,
// so whatever they held before the call is lost.
bool esDebito(const TextBase& side) {
    return side.clip() == QLatin1String("DB");
}

bool deLineaPorPagar(const CIGHRecord& d) {
    return d.CXP_CXC.clip() == QLatin1String("1");
}

namespace {

bool payableLine(const CIGHRecord& d) {
    return deLineaPorPagar(d) && d.NDCCNS.isBlank();
}

// next() gives false both at the end of the range and on an error; the context's code tells them
// apart.
bool endOfScan() {
    return data::ctx().errorCode() == 0 || data::ctx().errorCode() == zort::NoRecordError;
}

} // namespace

double ValorLinea(const std::vector<const CIGHRecord*>& details,
                  const std::vector<const CIGNRecord*>& shares) {
    std::vector<const CIGHRecord*> active;
    for (const CIGHRecord* d : details)
        if (d->ESTADO.isBlank()) active.push_back(d);
    // One active payable detail without a note switches the rule for the whole line, so this must
    // be known before adding anything up.
    const bool balancing =
        std::any_of(active.begin(), active.end(), [](const CIGHRecord* d) { return payableLine(*d); });
    double value = 0;
    for (const CIGHRecord* d : active) {
        // Without a payable detail, "DB" 100 and "CR" 30 give 70. With a payable detail of 100, a
        // "CR" withholding of 10 and a credit note's payable detail of 20, the value is 100 - 10 -
        // 20 = 70, and an ordinary item's detail adds nothing.
        if (!balancing)
            value += esDebito(d->DB_CR) ? d->VALOR : -d->VALOR;
        else if (payableLine(*d))
            value += d->VALOR;
        else if (d->IND_RET.clip() == QLatin1String("1"))
            value += esDebito(d->DB_CR) ? d->VALOR : -d->VALOR;
        else if (!d->NDCCNS.isBlank() && deLineaPorPagar(*d))
            value += d->CLASENOTA.clip() == QLatin1String("C") ? -d->VALOR : d->VALOR;
    }
    // Shares count under either rule: a "C" share of 15 turns 70 into 55.
    for (const CIGNRecord* s : shares)
        value += s->CLASENOTA.clip() == QLatin1String("C") ? -s->VALOR : s->VALOR;
    return value;
}

double ValorLinea(const std::vector<CIGHRecord>& details) {
    std::vector<const CIGHRecord*> all;
    all.reserve(details.size());
    for (const CIGHRecord& d : details)
        all.push_back(&d);
    return ValorLinea(all);
}

bool ValorLineaGuardada(const QString& cnscig, const QString& cnsfct, double& value) {
    std::vector<CIGHRecord> details;
    CIGH().clear();
    CIGH().CNSCIG = cnscig;
    CIGH().CNSFCT = cnsfct;
    if (!CIGH.file().setRange(CIGHLLAVE, 2)) return false;
    while (CIGH.file().next())
        details.push_back(CIGH());
    // Checked before CIGN is touched, since later file calls can replace the status.
    if (!endOfScan()) return false;
    std::vector<CIGNRecord> shares;
    CIGN().clear();
    CIGN().CNSCIG = cnscig;
    CIGN().CNSFCT = cnsfct;
    if (!CIGN.file().setRange(CIGNLLAVE, 2)) return false;
    while (CIGN.file().next())
        shares.push_back(CIGN());
    if (!endOfScan()) return false;
    // Pointers are taken once the vector is full; growing it could move the records.
    std::vector<const CIGHRecord*> d;
    for (const CIGHRecord& r : details)
        d.push_back(&r);
    std::vector<const CIGNRecord*> n;
    for (const CIGNRecord& r : shares)
        n.push_back(&r);
    // Reached only after both reads ended well; a line with no records gives 0 and true.
    value = ValorLinea(d, n);
    return true;
}

} // namespace zort1
