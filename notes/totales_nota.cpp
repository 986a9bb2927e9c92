// The note totals and the payable line, by statements over the note's lines. The search of the
// payable account, the net of the other lines, the search of the payable line and its update are
// the commitments' balancing, configured for NDCH.
#include "notes/totales_nota.h"

#include "frame/window_prelude.h"
#include "notes/frm_ndch.h"
#include "plan/totales.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"

#include <cmath>

namespace zort1 {

using namespace zort;
using zort::plan::decimalText;

namespace {

// The notes' lines: every line counts, the sums name their columns with the table, and a third
// party that is missing still lets its variable give the account.
const plan::BalancingTable& noteLines() {
    static const plan::BalancingTable t{"NDCH", "NDCCNS", "VALOR", true, {}, true};
    return t;
}

plan::BalancingDocument noteDocument() {
    return {NDC().NDCCNS.clip(), NDC().COMPANIA.str(), NDC().CLASE.str(), NDC().IDTERCERO.str()};
}

// A statement on WDUM whose refusal is told with `prefix` before the database's text.
bool sendTold(const QString& statement, const QString& prefix) {
    WDUM().clear();
    if (WDUM.file().trySql(statement)) return true;
    framework::tell(framework::Tell::Message, {}, prefix);
    return false;
}

} // namespace

double toUnits(double v) {
    return std::round(v);
}

double toHundredths(double v) {
    return std::round(v * 100.0) / 100.0;
}

void FrmNDCHc() {
    data::ctx().GlobalResponse = Response::Cancelled;
    FrmNDCHcProcedure();
}

NotaHooks hooksOf(BrwNDC& browse) {
    return {[&browse] { browse.lines->resetFromFile(); }, [&browse] { browse.Display(); },
            [] { FrmNDCHc(); }};
}

void NotaTotales::TotalesNota() {
    if (is(GLO::TP_APLICACION.str(), "2"))
        TotalesSumaNota();
    else
        TotalesLineaCxP();
    GLO::TREG = 0;
    if (hooks_.redisplay) hooks_.redisplay();
}

void NotaTotales::TotalesSumaNota() {
    const QString key = FNSQLFMT(NDC().NDCCNS.clip());
    double sum = 0;
    if (plan::sendScratch(S("SELECT SUM(NDCH.VALOR),NDCH.DB_CR FROM NDCH WHERE  NDCH.NDCCNS = ") + key +
                          S(" GROUP BY NDCH.DB_CR"))) {
        while (WDUM.file().next()) {
            const double value = WDUM().C1.str().toDouble();
            sum += is(WDUM().C2.str(), "DB") ? value : -value;
        }
    }
    if (LOC.RoundNDC == 1) sum = toUnits(sum);
    if (sendTold(S("UPDATE NDC SET VALORT = ") + decimalText(sum) + S(" WHERE NDC.NDCCNS = ") + key,
                 S("UPDATE NDC ")))
        NDC().VALORT = sum;
    sendTold(S("DELETE FROM NDCH WHERE NDCH.NDCCNS = ") + FNSQLFMT(" "), S("DELETE NDC "));
}

void NotaTotales::CuentaCxPNota() {
    const QString inHand = NDCH().IMPUTACION.clip();
    const bool marked = is(NDCH().CXP_CXC.str(), "1");
    account = plan::balancingAccount(noteLines(), noteDocument(), marked ? &inHand : nullptr, variable);
}

void NotaTotales::TotalesLineaCxP() {
    total = 0;
    number = 0;
    variable = is(NDC().CLASE.str(), "P") ? S("PRO:CXP") : S("PRO:CXC");
    CuentaCxPNota();
    IPF().clear();
    IPF().COMPANIA = NDC().COMPANIA;
    IPF().IMPUTACION = account;
    if (account.isEmpty() || !IPF.file().tryFetch(IPFLLAVE)) return;

    const double net = plan::balancingNet(noteLines(), noteDocument(), account);
    // A net debit balance is closed by a credit payable line, and the other way round.
    side = net < 0 ? S("DB") : S("CR");
    total = std::fabs(net);
    if (plan::findBalancingLine(noteLines(), noteDocument(), account, number))
        ActualizaLineaCxP();
    else
        AgregaLineaCxP();
    if (LOC.RoundNDC == 1) total = toUnits(total);

    debits = 0;
    credits = 0;
    const QString key = FNSQLFMT(NDC().NDCCNS.clip());
    if (plan::sendScratch(S("SELECT SUM(VALOR),DB_CR FROM NDCH WHERE  NDCH.NDCCNS = ") + key +
                          S(" GROUP BY DB_CR"))) {
        while (WDUM.file().next()) {
            const double value = WDUM().C1.str().toDouble();
            (is(WDUM().C2.str(), "DB") ? debits : credits) += value;
        }
    }
    if (plan::sendScratch(S("UPDATE NDC SET VALORT  = ") + decimalText(total) + S(",") + S("TOTALDEBITO = ") +
                          decimalText(debits) + S(",") + S("TOTALCREDITO = ") + decimalText(credits) +
                          S(" WHERE ") + S("NDC.NDCCNS = ") + key)) {
        NDC().VALORT = total;
        NDC().TOTALDEBITO = debits;
        NDC().TOTALCREDITO = credits;
    }
}

void NotaTotales::ActualizaLineaCxP() {
    plan::sendScratch(plan::balancingLineUpdate(noteLines(), noteDocument(), number, total, side));
}

void NotaTotales::AgregaLineaCxP() {
    if (LOC.REQUEST == framework::Request::Delete || total == 0) return;
    // A cleared line, as every other writer of lines starts from: what the buffer held last (a
    // state, a voucher, a payment) would make the new line look applied or posted.
    NDCH().clear();
    NDCH().NDCCNS = NDC().NDCCNS.clip();
    NDCH().N_CUOTA = static_cast<std::int16_t>(number + 1);
    NDCH().IMPUTACION = account;
    NDCH().VALOR = LOC.RoundNDC == 1 ? toUnits(total) : total;
    NDCH().DB_CR = side;
    NDCH().CNSFCT = NDC().CNSFCT.str();
    NDCH().N_FACTURA = NDC().N_FACTURA.str();
    NDCH().TP_APLICACION = NDC().TP_APLICACION.str();
    NDCH().CXP_CXC = "1";
    if (!NDCH.file().tryInsert()) {
        framework::tell(framework::Tell::Message);
        return;
    }
    if (!NDCH.file().tryFetch(NDCHLLAVE)) return;
    data::ctx().GlobalRequest = framework::Request::Change;
    if (hooks_.lineForm) hooks_.lineForm();
}

} // namespace zort1
