// The lines of a bound note from its commitment's plan, and the browse steps that keep them.
#include "notes/lineas_plan.h"

#include "frame/window_prelude.h"
#include "notes/lineas_nota.h"
#include "notes/regeneracion.h"
#include "plan/totales.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"

namespace zort1 {

using namespace zort;

namespace {

void tellRefusal() {
    framework::tell(framework::Tell::Message);
}

} // namespace

// Rows are copied out before anything else happens, because the callers' loops reuse the NDCH file
// and buffer to fetch and update each line. A refused select is told here and returns an empty
// list, which the callers treat like a note without lines.
std::vector<NDCHRecord> NotaPlan::lines() {
    if (!NDCH.file().trySql(S("SELECT * FROM NDCH WHERE  NDCH.NDCCNS = ") + FNSQLFMT(NDC().NDCCNS.clip()))) {
        tellRefusal();
        return {};
    }
    return data::rowsOf(NDCH.file(), NDCH());
}

bool NotaPlan::writeBack() {
    if (NDCH.file().tryUpdate()) return true;
    tellRefusal();
    return false;
}

void NotaPlan::GeneraLineasPlan() {
    // Reset before the tests, so that a call that generates nothing leaves no mark from an earlier
    // refusal, which would stop ActualizaLineasNota and AjustaLineasValor.
    LOC.LINEASFIJAS = 0;
    if (!installationOne() || NDC().CNSFCT.isBlank() || LOC.PROCEDIMIENTO != 2 ||
        LOC.REQUEST == Request::Delete || data::ctx().GlobalResponse == Response::Cancelled)
        return;
    // Applied, paid or posted lines would lose their state, payments and vouchers.
    // Lines that could not be checked are kept too: the check told its error already.
    if (const int code = VerificaRegeneracion(); code != RegeneracionLibre) {
        AvisaRegeneracion(code);
        LOC.LINEASFIJAS = 1;
        return;
    }
    LOC.LINEASPLAN = 1;
    // The old lines go before any new one is written: they may hold the same line numbers, which
    // the new lines take from the items' N_CUOTA.
    plan::sendScratch(S("DELETE FROM NDCH WHERE NDCH.NDCCNS = ") + FNSQLFMT(LOC.NDCCNSANT.clip()));

    fetchOrBlank(VCFLLAVE, [&] { VCF().CLASE = NDC().CLASE.str(); });
    fetchOrBlank(FCTLLAVE0, [&] { FCT().CNSFCT = NDC().CNSFCT.str(); });
    const double divisor = FCT().CUOTA;

    std::vector<NDCHRecord> made;
    if (!FCTI.file().trySql(S("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + FNSQLFMT(NDC().CNSFCT.clip())))
        tellRefusal();
    else
        while (FCTI.file().next()) {
            const FCTIRecord& item = FCTI();
            if (is(item.N_NOTA.str(), "R")) continue;
            NDCH().clear();
            NDCH().NDCCNS = NDC().NDCCNS.clip();
            NDCH().CNSFCT = NDC().CNSFCT.str();
            NDCH().N_FACTURA = NDC().N_FACTURA.str();
            NDCH().IMPUTACION = item.IMPUTACION.str();
            NDCH().N_CUOTA = item.N_CUOTA;
            copyDimensions(NDCH(), item);
            NDCH().TASA = item.TASA;
            NDCH().CPTORETEN = item.CPTORETEN.str();
            NDCH().IDTERCERO = item.IDTERCERO.str();
            NDCH().MONEDA = VCF().MONEDA.str();
            // A retention concept decides how the item is valued: with one, the line is a rate of
            // the note's CUOTA; without one, the item's VR_TOTAL is the starting amount that
            // ValorLineaPlan turns into the note's share.
            if (!item.CPTORETEN.isBlank()) {
                NDCH().BASE = NDC().CUOTA;
                ValorLineaRetencion();
            } else {
                NDCH().VALOR = item.VR_TOTAL;
                ValorLineaPlan(divisor);
            }
            const bool credit = is(NDC().CLASENOTA.str(), "C");
            // A note of class "C" reverses the item: "DB" becomes "CR", and whatever is not "DB"
            // becomes "DB". Other classes keep the item's side.
            NDCH().DB_CR = !credit ? item.DB_CR.str() : is(item.DB_CR.str(), "DB") ? S("CR") : S("DB");
            NDCH().TP_APLICACION = item.TP_APLICACION.str();
            NDCH().CXP_CXC = item.CXP_CXC.str();
            if (LOC.RoundNDC == 1) NDCH().VALOR = toUnits(NDCH().VALOR);
            made.push_back(NDCH());
        }

    // All lines in one write; when the database refuses one, each is added by itself so that
    // only the refused ones are missing, each told with the database's reason.
    std::vector<const void*> records;
    // The pointers refer to the elements of `made`, so that vector must not grow or be changed
    // until insertMany has returned.
    for (const NDCHRecord& r : made)
        records.push_back(&r);
    if (!records.empty() && !NDCH.file().insertMany(records))
        for (const NDCHRecord& r : made) {
            NDCH() = r;
            if (NDCH.file().tryInsert()) continue;
            tellRefusal();
            // A taken number refuses one line; any other refusal would refuse them all.
            if (data::ctx().errorCode() != DuplicateKeyError) break;
        }
    totales_.TotalesNota();
}

// In mode "1" a CUOTA of 1000 and a TASA of 12.5 give 125. Otherwise, a VALOR of 300 with a
// divisor of 1000 and a CUOTA of 500 gives 150. The divisor must be the total that VALOR was a
// share of: the commitment's CUOTA on generation, the note's previous CUOTA on a revaluation.
void NotaPlan::ValorLineaPlan(double divisor) {
    NDCHRecord& line = NDCH();
    if (is(NDC().IND_TASA.str(), "1")) {
        line.BASE = NDC().CUOTA;
        line.VALOR = toHundredths(line.BASE * line.TASA / 100);
        // Computed again from the full product, not from the hundredths above: 1 % of 1049.6 is
        // 10.496, which rounds to 10, while going through 10.50 could give 11.
        if (LOC.RoundNDC == 1) line.VALOR = toUnits(line.TASA / 100 * line.BASE);
        return;
    }
    if (divisor <= 0) return;
    line.VALOR = NDC().CUOTA * (line.VALOR / divisor);
    if (LOC.RoundNDC == 1) line.VALOR = toUnits(line.VALOR);
}

void NotaPlan::ValorLineaRetencion() {
    NDCHRecord& line = NDCH();
    if (line.TASA <= 0) return;
    line.BASE = NDC().CUOTA;
    line.VALOR = toHundredths(line.BASE * line.TASA / 100);
    if (LOC.RoundNDC == 1) {
        // The base is rounded first and the value taken from it, so that the stored rate, base and
        // value agree: 1000.4 at 10 % is kept as 1000 and 100.
        line.BASE = toUnits(line.BASE);
        line.VALOR = toUnits(line.TASA / 100 * line.BASE);
    }
}

void NotaPlan::ActualizaLineasNota() {
    // This mark is set by GeneraLineasPlan, so the generation has to run before this step for kept
    // lines to be left alone.
    if (LOC.LINEASFIJAS == 1) return;
    for (const NDCHRecord& stored : lines()) {
        NDCH() = stored;
        if (!NDCH.file().tryFetch(NDCHLLAVE)) continue;
        // A line bound to an invoice of its own keeps it.
        const QString own = NDCH().CNSFCT.clip();
        if (own.isEmpty() || own == LOC.CNSFCTANT.clip()) {
            NDCH().CNSFCT = NDC().CNSFCT.str();
            NDCH().N_FACTURA = NDC().N_FACTURA.str();
        }
        if (LOC.RoundNDC == 1) NDCH().VALOR = toUnits(NDCH().VALOR);
        // An unchanged line is the stored row already.
        if (NDCH().CNSFCT.clip() != stored.CNSFCT.clip() ||
            NDCH().N_FACTURA.clip() != stored.N_FACTURA.clip() || NDCH().VALOR != stored.VALOR)
            writeBack();
    }
    if (hooks_.refreshLines) hooks_.refreshLines();
}

void NotaPlan::AjustaLineasValor() {
    // Lines just generated already reflect the new CUOTA, so LINEASPLAN stops a second scaling
    // here.
    if (LOC.LINEASFIJAS == 1 || LOC.LINEASPLAN == 1 || data::ctx().GlobalResponse != Response::Completed ||
        LOC.REQUEST != Request::Change || NDC().CUOTA == LOC.CUOTAANT || !installationOne() ||
        NDC().CNSFCT.isBlank())
        return;
    // With the previous CUOTA at 1000 and the new one at 1500, a marked line of 200 becomes 300. A
    // previous CUOTA of 0 leaves such a line's value unscaled.
    const double divisor = LOC.CUOTAANT;
    for (const NDCHRecord& stored : lines()) {
        NDCH() = stored;
        if (!NDCH.file().tryFetch(NDCHLLAVE)) continue;
        IPF().clear();
        IPF().COMPANIA = NDC().COMPANIA;
        IPF().IMPUTACION = NDCH().IMPUTACION;
        // The fetch has to come first, since imputacionMarcada judges whatever the IPF buffer
        // holds. An imputation that is not found counts as unmarked.
        const bool marked = IPF.file().tryFetch(IPFLLAVE) && imputacionMarcada();
        NDCHRecord& line = NDCH();
        if (line.TASA > 0) {
            // A rated line's value is its rate of the new base, once, whatever its imputation.
            line.BASE = NDC().CUOTA;
            line.VALOR = toHundredths(line.BASE * line.TASA / 100);
            if (LOC.RoundNDC == 1) {
                line.BASE = toUnits(line.BASE);
                line.VALOR = toUnits(line.TASA / 100 * line.BASE);
            }
        } else if (marked) {
            ValorLineaPlan(divisor);
        }
        if (LOC.RoundNDC == 1) line.VALOR = toUnits(line.VALOR);
        writeBack();
    }
    totales_.TotalesNota();
    if (hooks_.refreshLines) hooks_.refreshLines();
}

} // namespace zort1

namespace zort1 {

// The NotaPlan lives for this call alone. What one step must tell the next, such as LINEASFIJAS
// and LINEASPLAN, therefore has to be kept in LOC.
void BrwNDC::GeneraLineasPlan() {
    NotaPlan(LOC, hooksOf(*this)).GeneraLineasPlan();
}

void BrwNDC::ActualizaLineasNota() {
    NotaPlan(LOC, hooksOf(*this)).ActualizaLineasNota();
}

void BrwNDC::AjustaLineasValor() {
    NotaPlan(LOC, hooksOf(*this)).AjustaLineasValor();
}

} // namespace zort1
