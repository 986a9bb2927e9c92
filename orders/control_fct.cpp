// The paid-amount recomputation: the reset pass and the accumulation pass, with their trace.
#include "orders/control_fct.h"

#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/framework/refusal.h"

#include <map>
#include <vector>

namespace zort1 {

using namespace zort;

namespace {

const framework::SystemVariable kControlFCT{"Zort1:ControlFCT", "Control FCT", accounting::Numerica, "0"};

QString plain(double v) {
    return format(v, S("@F"));
}

// The commitment's items are read once and kept with the amounts written; each line's details
// are read in one range and matched to the items by number and imputation, as a read of each
// item's detail by its key would find them. Only the paid amounts are written.
struct Recomputation {
    QString key;
    bool trace = false;
    std::vector<FCTIRecord> items;

    static data::Context& ctx() { return data::ctx(); }
    static bool endOfScan() { return ctx().errorCode() == 0 || ctx().errorCode() == zort::NoRecordError; }

    bool readCommitment() {
        FCT().clear();
        FCT().CNSFCT = key;
        return FCT.file().tryFetch(FCTLLAVE0);
    }
    bool writeCommitment(double before, double value) {
        if (trace)
            runtime::Stop(S(" Factura ") + FCT().N_FACTURA.clip() + S(" acumulado A ") + plain(before) +
                          S(" Valor ") + plain(value) + S(" acumulado D ") + plain(FCT().ACUM_PAG));
        return FCT.file().trySql(S("UPDATE FCT SET ACUM_PAG = ") + FNSQLFMT(FCT().ACUM_PAG) +
                                 S(" WHERE CNSFCT = ") + FNSQLFMT(key));
    }
    void traceItem(const FCTIRecord& item, double before) {
        if (trace)
            runtime::Stop(S(" Factura ") + FCT().N_FACTURA.clip() + S(" Cuota ") +
                          QString::number(item.N_CUOTA) + S(" acumulado A ") + plain(before) + S(" Valor ") +
                          plain(CIGH().VALOR) + S(" acumulado D ") + plain(item.ACUM_PAG));
    }
    bool writeItem(const FCTIRecord& item) {
        return FCTI.file().trySql(S("UPDATE FCTI SET ACUM_PAG = ") + FNSQLFMT(item.ACUM_PAG) +
                                  S(" WHERE CNSFCT = ") + FNSQLFMT(key) + S(" AND N_CUOTA = ") +
                                  FNSQLFMT(double(item.N_CUOTA)));
    }

    // False when the commitment is missing (nothing to rebuild) or a step failed (`failed` set).
    bool reset(bool& failed) {
        if (!readCommitment()) return false;
        const double before = FCT().ACUM_PAG;
        FCT().ACUM_PAG = 0;
        if (!writeCommitment(before, 0)) return !(failed = true);
        FCTI().clear();
        FCTI().CNSFCT = key;
        if (!FCTI.file().setRange(FCTILLAVE, 1)) return !(failed = true);
        while (FCTI.file().next())
            items.push_back(FCTI());
        if (!endOfScan()) return !(failed = true);
        for (FCTIRecord& item : items) {
            const double was = item.ACUM_PAG;
            item.ACUM_PAG = 0;
            traceItem(item, was);
        }
        // Every item at zero in one write.
        if (!items.empty() &&
            !FCTI.file().trySql(S("UPDATE FCTI SET ACUM_PAG = 0 WHERE CNSFCT = ") + FNSQLFMT(key)))
            return !(failed = true);
        return true;
    }

    bool accumulate() {
        std::vector<CIGDRecord> lines;
        CIGD().clear();
        CIGD().CNSFCT = key;
        if (!CIGD.file().setRange(CIGDLLAVE1, 1)) return false;
        while (CIGD.file().next())
            lines.push_back(CIGD());
        if (!endOfScan()) return false;
        for (const CIGDRecord& line : lines) {
            const double value = line.VALOR;
            if (!readCommitment()) continue;
            const double before = FCT().ACUM_PAG;
            FCT().ACUM_PAG = FCT().ACUM_PAG + value;
            if (!writeCommitment(before, value)) return false;
            std::map<std::pair<int, QString>, CIGHRecord> details;
            CIGH().clear();
            CIGH().CNSCIG = line.CNSCIG;
            CIGH().CNSFCT = key;
            if (!CIGH.file().setRange(CIGHLLAVE, 2)) return false;
            while (CIGH.file().next())
                details.emplace(std::pair{int(CIGH().N_CUOTA), CIGH().IMPUTACION.clip()}, CIGH());
            if (!endOfScan()) return false;
            for (FCTIRecord& item : items) {
                const auto found = details.find({int(item.N_CUOTA), item.IMPUTACION.clip()});
                if (found == details.end()) continue;
                CIGH() = found->second;
                const double was = item.ACUM_PAG;
                item.ACUM_PAG = item.ACUM_PAG + CIGH().VALOR;
                traceItem(item, was);
                if (!writeItem(item)) return false;
            }
        }
        return true;
    }
};

} // namespace

bool ControlFCT(const QString& cnsfct) {
    Recomputation r{cnsfct, framework::readSystemVariable(kControlFCT).number != 0, {}};
    bool failed = false;
    if (!r.reset(failed)) return !failed;
    return r.accumulate();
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
