// The paid-amount recomputation: the reset pass and the accumulation pass, with their trace.
#include "orders/control_fct.h"

#include "frame/window_prelude.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/framework/refusal.h"

namespace zort1 {

using namespace zort;
using namespace zort::tables;
using zort::framework::Tell;

namespace {

const framework::SystemVariable kControlFCT{"Zort1:ControlFCT", "Control FCT", accounting::Numerica, "0"};

QString plain(double v) {
    return format(v, S("@F"));
}

struct Recomputation {
    QString key;
    bool trace = false;

    bool readCommitment() {
        FCT().clear();
        FCT().CNSFCT = key;
        return FCT.file().tryFetch(FCTLLAVE0);
    }
    bool writeCommitment(double before, double value) {
        if (trace)
            runtime::Stop(S(" Factura ") + FCT().N_FACTURA.clip() + S(" acumulado A ") + plain(before) +
                          S(" Valor ") + plain(value) + S(" acumulado D ") + plain(FCT().ACUM_PAG));
        return FCT.file().tryUpdate();
    }
    bool writeItem(double before) {
        if (trace)
            runtime::Stop(S(" Factura ") + FCT().N_FACTURA.clip() + S(" Cuota ") +
                          QString::number(FCTI().N_CUOTA) + S(" acumulado A ") + plain(before) +
                          S(" Valor ") + plain(CIGH().VALOR) + S(" acumulado D ") + plain(FCTI().ACUM_PAG));
        return FCTI.file().tryUpdate();
    }
    // The items of the commitment in number order, each handed to `each`; false when `each` or
    // the scan fails.
    template <class Each> bool items(Each each) {
        FCTI().clear();
        FCTI().CNSFCT = key;
        if (!FCTI.file().setRange(FCTILLAVE, 1)) return false;
        while (FCTI.file().next())
            if (!each()) {
                FCTI.file().abandonReads();
                return false;
            }
        return ctx().errorCode() == zort::NoRecordError || ctx().errorCode() == 0;
    }
    static data::Context& ctx() { return data::ctx(); }

    bool reset() {
        if (!readCommitment()) return true; // nothing to rebuild
        const double before = FCT().ACUM_PAG;
        FCT().ACUM_PAG = 0;
        if (!writeCommitment(before, 0)) return false;
        return items([this] {
            const double was = FCTI().ACUM_PAG;
            FCTI().ACUM_PAG = 0;
            return writeItem(was);
        });
    }

    bool accumulate() {
        // The lines are read into copies first: the commitment and its items are written between.
        std::vector<CIGDRecord> lines;
        CIGD().clear();
        CIGD().CNSFCT = key;
        if (!CIGD.file().setRange(CIGDLLAVE1, 1)) return false;
        while (CIGD.file().next())
            lines.push_back(CIGD());
        if (ctx().errorCode() != zort::NoRecordError && ctx().errorCode() != 0) return false;
        for (const CIGDRecord& line : lines) {
            CIGD() = line;
            const double value = line.VALOR;
            if (!readCommitment()) continue;
            const double before = FCT().ACUM_PAG;
            FCT().ACUM_PAG = FCT().ACUM_PAG + value;
            if (!writeCommitment(before, value)) return false;
            const bool ok = items([this, &line] {
                CIGH().clear();
                CIGH().CNSCIG = line.CNSCIG;
                CIGH().CNSFCT = key;
                CIGH().IMPUTACION = FCTI().IMPUTACION;
                CIGH().N_CUOTA = FCTI().N_CUOTA;
                if (!CIGH.file().tryFetch(CIGHLLAVE)) return true;
                const double was = FCTI().ACUM_PAG;
                FCTI().ACUM_PAG = FCTI().ACUM_PAG + CIGH().VALOR;
                return writeItem(was);
            });
            if (!ok) return false;
        }
        return true;
    }
};

} // namespace

bool ControlFCT(const QString& cnsfct) {
    Recomputation r{cnsfct, framework::readSystemVariable(kControlFCT).flag != 0};
    return r.reset() && r.accumulate();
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
