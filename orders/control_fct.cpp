// The paid-amount recomputation: the stored amounts written from the reckoning, with their trace.
#include "orders/control_fct.h"

#include "orders/lecturas.h"

#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/core/cents.h"
#include "platform/data/buffer_snapshot.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/framework/refusal.h"

#include <algorithm>

namespace zort1 {

using namespace zort;

namespace {

const framework::SystemVariable kControlFCT{"Zort1:ControlFCT", "Control FCT", accounting::Numerica, "0"};

QString plain(double v) {
    return format(v, S("@F"));
}

// The amounts `to` written over the stored `from`, each only when it changes.
bool write(const PagosCompromiso& records, const Pagado& from, const Pagado& to) {
    const bool trace = framework::readSystemVariable(kControlFCT).number != 0;
    const QString key = FNSQLFMT(records.cnsfct);
    const QString number = records.head.N_FACTURA.clip();
    if (from.FCT != to.FCT) {
        if (trace)
            runtime::Stop(S(" Factura ") + number + S(" acumulado A ") + plain(from.FCT) + S(" Valor ") +
                          plain(to.FCT - from.FCT) + S(" acumulado D ") + plain(to.FCT));
        if (!FCT.file().trySql(S("UPDATE FCT SET ACUM_PAG = ") + FNSQLFMT(to.FCT) + S(" WHERE CNSFCT = ") +
                               key))
            return false;
    }
    for (const auto& [n, paid] : to.FCTI) {
        const auto was = from.FCTI.find(n);
        const double before = was == from.FCTI.end() ? 0 : was->second;
        if (before == paid) continue;
        if (trace)
            runtime::Stop(S(" Factura ") + number + S(" Cuota ") + QString::number(n) + S(" acumulado A ") +
                          plain(before) + S(" Valor ") + plain(paid - before) + S(" acumulado D ") +
                          plain(paid));
        if (!FCTI.file().trySql(S("UPDATE FCTI SET ACUM_PAG = ") + FNSQLFMT(paid) + S(" WHERE CNSFCT = ") +
                                key + S(" AND N_CUOTA = ") + FNSQLFMT(double(n))))
            return false;
    }
    return true;
}

// Marked paid by the commitment update ("Pagar"): posted, the header and every item stored at their
// totals, and no order line of it in another state than paid. Nothing else the reckoning reads
// records that marking, so a rebuild that followed the reckoning would take back what a person
// recorded as paid; such a commitment keeps its amounts. Its order lines are read only once the
// rest holds: the reckoning that edits and queries run needs none of them. False when refused.
bool marcadoPagado(const PagosCompromiso& r, const Pagado& stored, bool& marked) {
    marked = false;
    if (r.head.EST_CONTAB.clip() != QLatin1String("C")) return true;
    if (!sameCents(stored.FCT, r.head.VR_TOTAL)) return true;
    for (const zort::tables::FCTIRecord& i : r.items) {
        const auto paid = stored.FCTI.find(i.N_CUOTA);
        if (paid == stored.FCTI.end() || !sameCents(paid->second, i.VR_TOTAL)) return true;
    }
    const data::BufferSnapshot kept({&CIGD.def()});
    std::vector<zort::tables::CIGDRecord> lines;
    if (!lecturas::filas(CIGD.file(), CIGD(),
                         S("SELECT * FROM CIGD WHERE CIGD.CNSFCT = ") + lecturas::lit(r.cnsfct), lines))
        return false;
    marked = std::all_of(lines.begin(), lines.end(), [](const zort::tables::CIGDRecord& l) {
        return l.ESTADO.clip() == QLatin1String("2");
    });
    return true;
}

} // namespace

bool ControlFCT(const QString& cnsfct) {
    PagosCompromiso records;
    if (!LeePagos(cnsfct, records)) return false;
    if (!records.found) return true;
    Pagado stored;
    if (!PagadoGuardado(cnsfct, stored)) return false;
    bool marked = false;
    if (!marcadoPagado(records, stored, marked)) return false;
    if (marked) return true;
    return write(records, stored, PagadoDe(records));
}

bool MuevePagado(const QString& cnsfct, const Pagado& antes) {
    PagosCompromiso records;
    if (!LeePagos(cnsfct, records)) return false;
    if (!records.found) return true;
    Pagado stored;
    if (!PagadoGuardado(cnsfct, stored)) return false;
    const Pagado ahora = PagadoDe(records);
    Pagado moved = stored;
    moved.FCT = toCents(stored.FCT + ahora.FCT - antes.FCT);
    for (auto& [n, paid] : moved.FCTI) {
        const auto now = ahora.FCTI.find(n);
        const auto then = antes.FCTI.find(n);
        paid = toCents(paid + (now == ahora.FCTI.end() ? 0 : now->second) -
                       (then == antes.FCTI.end() ? 0 : then->second));
    }
    return write(records, stored, moved);
}

void CONTROLFCT(const QString& cnsfct) {
    auto& c = data::ctx();
    if (!c.beginTransaction({S("FCT"), S("FCTI")})) {
        framework::tell(Tell::Stop);
        return;
    }
    if (!ControlFCT(cnsfct)) {
        framework::giveUp(Tell::Stop);
        return;
    }
    if (!c.commit()) framework::giveUp(Tell::Stop);
}

} // namespace zort1
