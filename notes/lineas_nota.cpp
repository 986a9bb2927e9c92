// Line maintenance of the notes browse through the free line form.
#include "notes/lineas_nota.h"

#include "frame/window_prelude.h"
#include "notes/globals.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/framework/refusal.h"

#include <cmath>

namespace zort1 {

using namespace zort;

// Judges the row now in the IPF buffer, so the imputation must be fetched first. One match is
// enough: the kind in upper or lower case, or a group of exactly 5 or 6 once clipped.
bool imputacionMarcada() {
    const QString kind = IPF().TIPOCPTO.clip().toUpper();
    const QString group = IPF().CLASECTA.clip();
    for (const char* k : {"GA", "IN", "CT", "CM"})
        if (kind == QLatin1String(k)) return true;
    return group == QLatin1String("5") || group == QLatin1String("6");
}

namespace {

double fourDecimals(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

} // namespace

void NotaLineas::EditaLineas() {
    // Once something is paid on the note only a change goes through; insert, delete and view are
    // answered as cancelled.
    if (NDC().ACUMPAG == 0 || LOC.REQUEST == Request::Change) {
        EditaLineasForma();
        return;
    }
    data::ctx().GlobalResponse = Response::Cancelled;
}

double NotaLineas::amountOf(const NDCHRecord& line) const {
    if (is(NDC().IND_TASA.str(), "1")) return line.TASA;
    if (is(NDC().IND_TASA.str(), "2")) return line.VALOR;
    return 0;
}

// False means the note has no goal to reach, and `value` is then left untouched.
bool NotaLineas::target(double& value) const {
    if (is(NDC().IND_TASA.str(), "1")) {
        value = 100;
        return true;
    }
    if (is(NDC().IND_TASA.str(), "2")) {
        value = NDC().CUOTA;
        return true;
    }
    return false;
}

void NotaLineas::EditaLineasForma() {
    auto& g = data::ctx();
    if (LOC.REQUEST == Request::Delete) {
        BorraLineas();
        return;
    }
    NoteLinesAccumulated = 0;
    // The totals rewrite the note: only after a line was saved, never after a form opened to view
    // or left without saving.
    bool saved = false;
    if (is(GLO::TP_APLICACION.str(), "2") || LOC.REQUEST != Request::Insert) {
        g.GlobalRequest = LOC.REQUEST;
        if (hooks_.lineForm) hooks_.lineForm();
        saved = g.GlobalResponse == Response::Completed;
    } else {
        // Inserts one line after another until the user leaves the form without saving.
        for (;;) {
            g.GlobalRequest = Request::Insert;
            if (hooks_.lineForm) hooks_.lineForm();
            if (g.GlobalResponse != Response::Completed) break;
            saved = true;
            // The line's own amount; a distribution below adds its further lines to it.
            if (is(NDC().IND_TASA.str(), "1") || is(NDC().IND_TASA.str(), "2"))
                accumulated = NoteLinesAccumulated = amountOf(NDCH());
            DistribuyeLinea();
        }
    }
    NoteLinesAccumulated = 0;
    if (saved) totales_.TotalesNota();
}

void NotaLineas::DistribuyeLinea() {
    // An earlier line's distribution may have left this set, and AgregaLineaDistribucion would
    // then report success without adding a row.
    complete = false;
    if (is(NDC().IND_TASA.str(), "0")) return;
    IPF().clear();
    IPF().COMPANIA = GLO::CIAUSR.str();
    IPF().IMPUTACION = NDCH().IMPUTACION;
    if (!IPF.file().tryFetch(IPFLLAVE)) return;
    if (!is(IPF().TP_IMPT.str(), "N")) return;
    if (imputacionMarcada()) CompletaDistribucion();
}

// Stores a pre-filled row under the next N_CUOTA, opens it as a change and adds its amount to the
// total, until the goal is met, the form is cancelled or a row cannot be added or read. With
// percentages, a first line of 60 followed by 25 gives 85 and asks for another; 15 more reaches
// 100 and ends it.
void NotaLineas::CompletaDistribucion() {
    auto& g = data::ctx();
    last = NDCH();
    nextNumber = static_cast<std::int16_t>(last.N_CUOTA + 1);
    for (;;) {
        if (!AgregaLineaDistribucion()) return;
        NDCH().clear();
        NDCH().NDCCNS = NDC().NDCCNS.clip();
        NDCH().CNSFCT = last.CNSFCT;
        NDCH().N_CUOTA = nextNumber;
        // Reads the new row back by its key, because an update rewrites the row last read.
        if (!NDCH.file().tryFetch(NDCHLLAVE)) return;
        g.GlobalRequest = Request::Change;
        if (hooks_.lineForm) hooks_.lineForm();
        if (g.GlobalResponse != Response::Completed) {
            // The pre-filled line the user gave up is not kept.
            NDCH().clear();
            NDCH().NDCCNS = NDC().NDCCNS.clip();
            NDCH().CNSFCT = last.CNSFCT;
            NDCH().N_CUOTA = nextNumber;
            if (NDCH.file().tryFetch(NDCHLLAVE)) NDCH.file().remove();
            return;
        }
        accumulated += amountOf(NDCH());
        NoteLinesAccumulated = accumulated;
        last = NDCH();
        nextNumber = static_cast<std::int16_t>(nextNumber + 1);
        double goal = 0;
        // Without a goal the total cannot end the loop; leaving the form does.
        if (!target(goal)) continue;
        // Compared at four decimals, as the amounts are shown.
        if (fourDecimals(accumulated) >= fourDecimals(goal)) {
            complete = true;
            return;
        }
    }
}

bool NotaLineas::AgregaLineaDistribucion() {
    if (complete) return true;
    NDCH().clear();
    // Starts from the previous line, so the imputation and other common data carry over; the
    // withholding concept, base, amounts and dimensions are blanked for the user to fill in.
    NDCH() = last;
    NDCH().N_CUOTA = nextNumber;
    NDCH().CPTORETEN = "";
    NDCH().BASE = 0;
    NDCH().TASA = 0;
    NDCH().VALOR = 0;
    copyDimensions(NDCH(), NDCHRecord{});
    NDCH().TP_APLICACION = NDC().TP_APLICACION.str();
    if (NDCH.file().tryInsert()) return true;
    framework::tell(framework::Tell::Message);
    return false;
}

void NotaLineas::BorraLineas() {
    auto& g = data::ctx();
    const int answer = runtime::Message(S("Desea borrar el registro ?"), S("Confirma Borrado"),
                                        runtime::Icon::Question, S("&Si|&No|&Borrar Todo"), 1);
    // Both deletions share this opening, restricted to one note: answer 1 narrows it to the
    // current line's N_CUOTA, answer 3 takes every line. Any other answer leaves before the
    // statement is run.
    QString statement = S("DELETE FROM NDCH WHERE NDCH.NDCCNS  = ");
    if (answer == 1)
        statement += FNSQLFMT(NDCH().NDCCNS.clip()) + S(" AND ") + S("NDCH.N_CUOTA = ") +
                     QString::number(NDCH().N_CUOTA);
    else if (answer == 3)
        statement += FNSQLFMT(NDC().NDCCNS.clip());
    else {
        g.GlobalResponse = Response::Cancelled;
        return;
    }
    if (!NDCH.file().trySql(statement)) framework::tell(framework::Tell::Message, {}, S("DELETE NDCH "));
    // EditaLineasForma returns right after a deletion, without reaching its own totals call, so
    // they are recalculated here.
    totales_.TotalesNota();
    if (hooks_.refreshLines) hooks_.refreshLines();
    g.GlobalResponse = Response::Completed;
}

} // namespace zort1

namespace zort1 {

// The helper lives for this call only, so its running total and line number start afresh each
// time.
void BrwNDC::EditaLineas() {
    NotaLineas(LOC, hooksOf(*this)).EditaLineas();
}

} // namespace zort1
