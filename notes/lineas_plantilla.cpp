// The generation of a note's lines from its transaction template and their completion in the
// invoice-bound line form. The steps a template row shares with a commitment's items (the rows
// read and filtered, the withholding eligibility, the percentage and its minimum, the row's
// dimensions, the completion entry) are the commitment generation's, here on NDCH.
#include "notes/lineas_plantilla.h"

#include "frame/look_ups.h"
#include "notes/brw_ndc.h"

#include "frame/globals.h"
#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "notes/frm_ndch.h"
#include "notes/globals.h"
#include "notes/regeneracion.h"
#include "notes/totales_nota.h"
#include "plan/slc_trfii.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/core/errors.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfb.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>

namespace zort1 {

using namespace zort;
using zort::plan::sendShowingError;

namespace {

constexpr int kChange = 2;

int numericSetting(const char* id, const char* description) {
    return accounting::readNumericSwitch(S(id), S(description), S("0"));
}

// The text is raised to upper case but `value` is not, so callers must pass the literal in
// capitals.
bool isUpper(const TextBase& t, const char* value) {
    return t.clip().toUpper() == QLatin1String(value);
}

// The database's text of the write, add or delete just refused.
void tellRefusal() {
    runtime::Message(clip(data::ctx().status().reason()));
}

QString linesStatement() {
    return S("SELECT * FROM NDCH  WHERE NDCH.NDCCNS = ") + FNSQLFMT(NDC().NDCCNS.clip());
}

// Sums of parts are compared at four decimals, so that binary residue in a sum such as 33.33 +
// 33.33 + 33.34 cannot leave a split just short of 100 and ask for one more part.
double rounded4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

void readConcept() {
    fetchOrBlank(RETLLAVE, [&] { RET().CONCEPTO = IPF().CPTORETEN; });
}

} // namespace

LineasPlantilla::LineasPlantilla(LineasNotaShared shared, LineasPlantillaHooks h)
    : shared_(shared), hooks(std::move(h)) {}

double LineasPlantilla::units(double v) const {
    return shared_.RoundNDC == 1 ? std::round(v) : v;
}

void LineasPlantilla::RegeneraLineasPlantilla() {
    // The queues are emptied ahead of the installation test, so that entries of a note handled
    // earlier are not completed against this one.
    QNDCH.clear();
    QIVA.free();
    QTRFI.clear();
    if (!is(GLO::TP_APLICACION.str(), "2")) return;
    TRF().clear();
    TRF().COMPANIA = GLO::CIAUSR;
    TRF().TRANSACCION = NDC().TRANSACCION;
    if (!TRF.file().tryFetch(TRFLLAVE)) return;
    GeneraLineasPlantilla();
    if (hooks.totals) hooks.totals();
}

// The order matters: the template rows and switches are loaded first because the kind choices
// depend on them, and the choices precede the walk that applies them. The old lines are deleted
// only after VerificaRegeneracion allows it, and the forms open once every line is stored, working
// from QNDCH.
void LineasPlantilla::GeneraLineasPlantilla() {
    fetchOrBlank(VCFLLAVE, [&] { VCF().CLASE = NDC().CLASE.clip(); });
    Rechazo = 0;
    shared_.MaxCuota = 0;
    QCOSTO.clear();
    CargaPlantilla();
    LeeVariablesPlantilla();
    const QString transaction = NDC().TRANSACCION.clip();
    if (SLCIPF != 0) {
        if (HayTipo_A()) plan::SlcTRFIi(S("A"), transaction);
        if (HayTipo_R()) plan::SlcTRFIi(S("R"), transaction);
        if (HayTipo_V()) plan::SlcTRFIi(S("V"), transaction);
    }
    if (SLCIPFN != 0) {
        if (HayTipo_N()) plan::SlcTRFIi(S("N"), transaction);
        if (HayTipo_O()) plan::SlcTRFIi(S("O"), transaction);
    }
    Rechazo = VerificaRegeneracion();
    // Lines that could not be checked are not replaced: the new ones would join the old ones.
    if (Rechazo == LineasSinVerificar) return;
    if (Rechazo != RegeneracionLibre) {
        AvisaRegeneracion(Rechazo);
    } else {
        if (!BorraLineasNota()) return;
        // Cleared once here and not for each row, because the dimensions are meant to carry from
        // one template row to the next.
        NDCH().clear();
        NDCH().NDCCNS = NDC().NDCCNS;
        BaseValor = NDC().VALORT;
        RecorrePlantilla();
        RevaluaCostos();
    }
    // Also the way out after a refused regeneration: no row was walked, so nothing was queued. A
    // queue can be empty after a successful walk too, when no stored line has an imputation that
    // asks for completion.
    if (QNDCH.empty()) return;
    zort1::readThirdParty(NDC().IDTERCERO.str());
    SumaNormales = 0;
    if (is(NDC().IND_TASA.str(), "1") || is(NDC().IND_TASA.str(), "2"))
        CompletaLineasTasa();
    else
        CompletaLineasPlantilla();
    QIVA.free();
    QTRFI.clear();
}

void LineasPlantilla::CargaPlantilla() {
    // The six columns arrive in WDUM's C1 to C6 in the order selected, so a column added or moved
    // here needs the same change in the assignments below. A refused select leaves QTRFI empty,
    // and the HayTipo flags then keep their earlier values.
    const QString statement =
        S("SELECT TRFI.COMPANIA,TRFI.TRANSACCION,TRFI.IMPUTACION,TRFI.TP_IMPT,TRFI.NTZ,IPF.INDCPTORET FROM "
          "TRFI "
          "INNER JOIN IPF ON TRFI.COMPANIA = IPF.COMPANIA AND TRFI.IMPUTACION = IPF.IMPUTACION AND "
          "TRFI.COMPANIA = ") +
        FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S("TRFI.TRANSACCION = ") +
        FNSQLFMT(NDC().TRANSACCION.str());
    WDUM().clear();
    if (!sendShowingError(WDUM.file(), statement, false)) return;
    while (WDUM.file().next()) {
        plan::QTRFIRow row;
        row.COMPANIA = WDUM().C1.clip();
        row.TRANSACCION = WDUM().C2.clip();
        row.IMPUTACION = WDUM().C3.clip();
        row.TP_IMPT = WDUM().C4.clip();
        row.NTZ = WDUM().C5.clip();
        row.INDCPTORET = WDUM().C6.clip();
        QTRFI.push_back(row);
    }
}

void LineasPlantilla::LeeVariablesPlantilla() {
    GeneraNDCH = numericSetting("NDCH:GeneraNDCH", "Generación Conceptos de Facturas");
    RoundBase = numericSetting("RoundBase", "Redondeo del Valor por la Base");
    SLCIPF = numericSetting("SLCIPF", "Seleccion Retencion CxP");
    SLCIPFN = numericSetting("SLCIPFN", "Seleccion Imputacion Normal CxP");
}

// A row of the note's company and transaction of that type, nature and kind (null: any).
bool LineasPlantilla::hasKind(const char* tp, const char* ntz, const char* kind) const {
    const QString company = GLO::CIAUSR.clip();
    const QString transaction = NDC().TRANSACCION.clip();
    for (const plan::QTRFIRow& r : QTRFI) {
        if (r.COMPANIA.clip() != company || r.TRANSACCION.clip() != transaction) continue;
        if (tp && r.TP_IMPT.clip() != QLatin1String(tp)) continue;
        if (ntz && r.NTZ.clip() != QLatin1String(ntz)) continue;
        if (kind && r.INDCPTORET.clip() != QLatin1String(kind)) continue;
        return true;
    }
    return false;
}

// A flag is computed only from a loaded template list; otherwise it keeps its last value.
bool LineasPlantilla::HayTipo_A() {
    if (!QTRFI.empty()) Kinds.A = hasKind("C", "DB", "A");
    return Kinds.A;
}
bool LineasPlantilla::HayTipo_R() {
    if (!QTRFI.empty()) Kinds.R = hasKind("C", "CR", "R");
    return Kinds.R;
}
bool LineasPlantilla::HayTipo_V() {
    if (!QTRFI.empty()) Kinds.V = hasKind("C", "CR", "V");
    return Kinds.V;
}
// Type "N" is accepted with any nature and kind, and O with any nature, whereas A counts on debit
// rows only and R and V on credit rows only.
bool LineasPlantilla::HayTipo_N() {
    if (!QTRFI.empty()) Kinds.N = hasKind("N", nullptr, nullptr);
    return Kinds.N;
}
bool LineasPlantilla::HayTipo_O() {
    if (!QTRFI.empty()) Kinds.O = hasKind("C", nullptr, "O");
    return Kinds.O;
}

// The lines are copied before the loop because each fetch and delete uses the same NDCH file and
// buffer as the select. A line that cannot be deleted is told and passed over, and the result is
// still true.
bool LineasPlantilla::BorraLineasNota() {
    if (!sendShowingError(NDCH.file(), linesStatement(), true)) return false;
    const std::vector<NDCHRecord> lines = data::rowsOf(NDCH.file(), NDCH());
    for (const NDCHRecord& line : lines) {
        NDCH() = line;
        // Read again by key, so that the delete is of this line.
        if (!NDCH.file().tryFetch(NDCHLLAVE) || !NDCH.file().tryRemove()) tellRefusal();
    }
    return true;
}

void LineasPlantilla::RecorrePlantilla() {
    plan::forEachTemplateRow(NDC().TRANSACCION.str(), NDC().CLASE.clip(), SLCIPF, Kinds, [this] {
        // Rate, base and concept are the row's own: a percentage row, even a refused one, must not
        // make the next normal line look like a withholding. The dimensions carry over.
        NDCH().TASA = 0;
        NDCH().BASE = 0;
        NDCH().CPTORETEN = "";
        ++Contador;
        LineaPlantilla();
    });
}

bool LineasPlantilla::ImputacionMarcada() const {
    return plan::rowMarked();
}

// Reads TRFI and IPF as the template walk left them, so both must stand on the same row when this
// is called. Each path either ends in GrabaLineaPlantilla or returns without storing a line.
void LineasPlantilla::LineaPlantilla() {
    NDCH().N_CUOTA = static_cast<std::int16_t>(Contador);
    NDCH().IMPUTACION = TRFI().IMPUTACION.str();
    NDCH().MONEDA = VCF().MONEDA;
    NDCH().INV_POLCONTABLE = "1";
    // The row's nature, as a commitment's line takes it: without it the totals would count every
    // generated line as a credit.
    NDCH().DB_CR = TRFI().NTZ;
    if (is(IPF().TP_IMPT.str(), "C")) {
        if (!isUpper(TRFI().TP_FCT, "P") || !plan::conceptAppliesTo(NDC().IDTERCERO)) return;
        if (GeneraNDCH == 0) {
            if (!ValorPorcentaje()) return;
        } else if (GeneraNDCH == 1) {
            // A provisional amount: with this switch at 1, RetencionAcumulada replaces it during
            // completion, when the sum of the normal lines is known.
            NDCH().VALOR = NDC().VALORT;
        }
        GrabaLineaPlantilla();
        return;
    }
    // For normal rows "N" takes the whole VALORT, "V" takes FACTOR as an amount and "P" takes
    // FACTOR as a percentage of BaseValor. Another TP_FCT gives no line.
    if (isUpper(TRFI().TP_FCT, "N")) {
        NDCH().VALOR = NDC().VALORT;
    } else if (isUpper(TRFI().TP_FCT, "V")) {
        NDCH().VALOR = TRFI().FACTOR;
    } else if (isUpper(TRFI().TP_FCT, "P")) {
        if (!ValorPorcentaje()) return;
    } else {
        return;
    }
    GrabaLineaPlantilla();
}

bool LineasPlantilla::ValorPorcentaje() {
    const double factor = TRFI().FACTOR;
    const plan::PercentageLine line =
        plan::percentageLine(BaseValor, factor, RoundBase == 1 || shared_.RoundNDC == 1);
    NDCH().VALOR = line.value;
    NDCH().BASE = line.base;
    NDCH().TASA = factor;
    NDCH().CPTORETEN = IPF().CPTORETEN;
    return !line.belowMinimum;
}

void LineasPlantilla::GrabaLineaPlantilla() {
    // Amounts not above zero are dropped only with the switch at 0, where the amount is final.
    // With 1, a concept line's amount is still to be computed and the line must exist for that.
    if (GeneraNDCH == 0 && NDCH().VALOR <= 0) return;
    if (is(TRFI().INDREF.str(), "1")) plan::copyRowDimensions(NDCH());
    NDCH().VALOR = units(NDCH().VALOR);
    if (!NDCH.file().tryInsert()) {
        tellRefusal();
        return;
    }
    // Follows stored lines only, after the insert succeeded; ReparteLinea numbers its further
    // parts from this value.
    shared_.MaxCuota = std::max(shared_.MaxCuota, NDCH().N_CUOTA);
    if (accounting::toNumber(IPF().IND_REF.str()) == 0) return;
    QNDCHRow entry;
    // The cast fills only the inherited part of the entry. CNSFCT is added apart because
    // readQueued needs it, with N_CUOTA, to find the line again.
    static_cast<plan::QFCTIGenRow&>(entry) = plan::completionEntry(NDCH().N_CUOTA);
    entry.CNSFCT = NDCH().CNSFCT;
    QNDCH.push_back(entry);
}

// Nothing fills QCOSTO yet, so this changes no line; it stays for the rows that will.
void LineasPlantilla::RevaluaCostos() {
    if (QCOSTO.empty()) return;
    // The loops below overwrite the NDCH buffer, so the caller's line is put aside and restored at
    // the end.
    const NDCHRecord kept = NDCH();
    for (const plan::QCOSTORow& cost : QCOSTO) {
        if (!plan::readImputation(cost.IMPUTACION)) continue;
        const double rate = IPF().TASA;
        std::vector<QString> bases;
        const QString basesStatement = S("SELECT * FROM IPFB WHERE IPFB.COMPANIA = ") +
                                       FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S("IPFB.IMPUTACION = ") +
                                       FNSQLFMT(cost.IMPUTACION.clip());
        if (!sendShowingError(IPFB.file(), basesStatement, true)) continue;
        while (IPFB.file().next())
            bases.push_back(IPFB().IMPUTACION_BASE.clip());
        auto linesOf = [](const QString& imputation) {
            if (!sendShowingError(
                    NDCH.file(),
                    linesStatement() + S(" AND ") + S("NDCH.IMPUTACION = ") + FNSQLFMT(imputation), true))
                return std::vector<NDCHRecord>{};
            return data::rowsOf(NDCH.file(), NDCH());
        };
        double base = 0;
        // The base is a net figure, debits less credits: 1000 DB and 200 CR give 800, and a rate
        // of 10 then values the line at 80. A net of zero leaves the lines as they are.
        for (const QString& b : bases)
            for (const NDCHRecord& line : linesOf(b))
                base += isUpper(line.DB_CR, "DB") ? line.VALOR : -line.VALOR;
        if (base == 0) continue;
        const bool round = RoundBase == 1 || shared_.RoundNDC == 1;
        for (const NDCHRecord& line : linesOf(cost.IMPUTACION.clip())) {
            NDCH() = line;
            if (!NDCH.file().tryFetch(NDCHLLAVE)) continue;
            NDCH().VALOR = round ? std::round(base * rate / 100.0) : base * rate / 100.0;
            if (round) NDCH().BASE = std::round(base);
            if (!NDCH.file().tryUpdate()) tellRefusal();
        }
    }
    NDCH() = kept;
}

// ---------------------------------------------------------------------------------------------
// Completion in the line form

bool LineasPlantilla::readQueued(const QNDCHRow& entry) {
    NDCH().clear();
    NDCH().NDCCNS = NDC().NDCCNS;
    NDCH().CNSFCT = entry.CNSFCT;
    NDCH().N_CUOTA = entry.N_CUOTA;
    return NDCH.file().tryFetch(NDCHLLAVE);
}

bool LineasPlantilla::writeBack() {
    if (NDCH.file().tryUpdate()) return true;
    tellRefusal();
    return false;
}

// The invoice handled in the previous form is written into this line before it opens, so one
// entered on the first line is offered on those that follow. RecordNDCH is then replaced whatever
// the response, and it supplies the next line's invoice and the key that dropCancelled uses.
int LineasPlantilla::openForm() {
    NDCH().N_FACTURA = shared_.RecordNDCH.N_FACTURA;
    NDCH().CNSFCT = shared_.RecordNDCH.CNSFCT;
    NDCH().VALOR = units(NDCH().VALOR);
    writeBack();
    auto& g = data::ctx();
    g.GlobalRequest = kChange;
    // Set to cancelled beforehand, so a form that ends without setting a response is not taken for
    // a completed one.
    g.GlobalResponse = Response::Cancelled;
    if (hooks.lineForm)
        hooks.lineForm();
    else
        FrmNDCHProcedure();
    shared_.RecordNDCH = NDCH();
    return g.GlobalResponse;
}

// The line as it was written before its form, read again by that key and deleted.
bool LineasPlantilla::dropCancelled(int response) {
    // With the switch at 0 a cancelled line stays in the note and the caller goes on with it. True
    // means the caller must leave the line out of its sums, even if the delete itself was refused.
    if (CancelarNDCH <= 0 || response == Response::Completed) return false;
    NDCH().NDCCNS = NDC().NDCCNS;
    NDCH().CNSFCT = shared_.RecordNDCH.CNSFCT;
    if (!NDCH.file().tryFetch(NDCHLLAVE) || !NDCH.file().tryRemove()) tellRefusal();
    return true;
}

void LineasPlantilla::addToSum() {
    // The sum serves RetencionAcumulada, which the completion loops call only when this switch is
    // 1.
    if (GeneraNDCH != 1) return;
    const double value = NDCH().VALOR;
    if (plan::readImputation(NDCH().IMPUTACION) && is(IPF().TP_IMPT.str(), "N")) SumaNormales += value;
}

void LineasPlantilla::CompletaLineasPlantilla() {
    CancelarNDCH = numericSetting("NDCH:CancelarNDCH", "No Crear Item de Factura al Cancelar");
    // A line of another note edited earlier must not give its invoice to this note's first line.
    shared_.RecordNDCH.clear();
    const std::vector<QNDCHRow> entries = QNDCH;
    for (const QNDCHRow& entry : entries) {
        if (!readQueued(entry)) continue;
        // These lines open in the form only when IND_DIST is 1. Their response is not looked at,
        // so cancelling does not delete them, and they do not enter SumaNormales.
        if (entry.INDREF == 1) {
            if (entry.IND_DIST == 1) openForm();
            continue;
        }
        // Computed before the form opens, so the user sees the final figures. Only normal lines
        // completed earlier count, which makes the queue order matter: after normal lines of 600
        // and 400, a concept at 10 % is based on 1000 and gives 100.
        if (GeneraNDCH == 1) RetencionAcumulada();
        const int response = openForm();
        if (dropCancelled(response)) continue;
        addToSum();
    }
}

void LineasPlantilla::CompletaLineasTasa() {
    CancelarNDCH = numericSetting("NDCH:CancelarNDCH", "No Crear Item de Factura al Cancelar");
    shared_.RecordNDCH.clear();
    const std::vector<QNDCHRow> entries = QNDCH;
    for (const QNDCHRow& entry : entries) {
        if (!readQueued(entry)) continue;
        if (GeneraNDCH == 1) RetencionAcumulada();
        // Loads IPF for the tests below, which decide between a split and a single form. It cannot
        // be left to RetencionAcumulada, which runs only with the switch at 1.
        if (!plan::readImputation(NDCH().IMPUTACION)) continue;
        NoteLinesAccumulated = 0;
        AcumSplit = 0;
        if (is(IPF().TP_IMPT.str(), "N") && isUpper(IPF().NTZ, "DB")) {
            ReparteLinea();
            // Later concept lines are computed on every part the split left in the note.
            if (GeneraNDCH == 1) SumaNormales += ValorSplit;
            continue;
        }
        const int response = openForm();
        if (dropCancelled(response)) continue;
        addToSum();
    }
}

// Opens the line, then adds and opens further parts until the target is reached. With a VALORT of
// 1000 in a mode other than "1", a first part of 600 leads to a second line at 0; entering 400
// there makes 1000 and ends the split. In mode "1" the rates are summed towards 100 instead.
// Cancelling a part ends the split short of the target.
void LineasPlantilla::ReparteLinea() {
    CreadosSplit = 0;
    ValorSplit = 0;
    const bool byRate = is(NDC().IND_TASA.str(), "1");
    const double target = byRate ? 100.0 : NDC().VALORT;
    if (byRate) NDCH().TASA = 100;
    for (;;) {
        // Taken before the form, which works on the same buffer: after a cancel, VALOR may no
        // longer be the stored amount.
        const double written = units(NDCH().VALOR);
        const int response = openForm();
        if (dropCancelled(response)) return;
        if (response != Response::Completed) {
            ValorSplit += written; // the part stays as it was written
            return;
        }
        AcumSplit += byRate ? NDCH().TASA : NDCH().VALOR;
        NoteLinesAccumulated = AcumSplit;
        ValorSplit += NDCH().VALOR;
        // Raised after each completed part, the last one included, so a finished split leaves one
        // number unused. The next split starts beyond it, which makes a gap but no repeated
        // number.
        ++shared_.MaxCuota;
        ++CreadosSplit;
        if (rounded4(AcumSplit) >= rounded4(target)) return;
        // The new part starts as a copy of the one just handled and so inherits its imputation,
        // dimensions and invoice; its rate and value are cleared for the user to enter.
        NDCH() = shared_.RecordNDCH;
        NDCH().N_CUOTA = shared_.MaxCuota;
        NDCH().TASA = 0;
        NDCH().VALOR = 0;
        NDCH().MONEDA = VCF().MONEDA;
        NDCH().INV_POLCONTABLE = "1";
        if (!NDCH.file().tryInsert()) {
            tellRefusal();
            return;
        }
        // The stored part is read back by its full key, so that the next form opens on the row as
        // the database holds it.
        NDCH().clear();
        NDCH().NDCCNS = NDC().NDCCNS;
        NDCH().CNSFCT = shared_.RecordNDCH.CNSFCT;
        NDCH().N_CUOTA = shared_.MaxCuota;
        if (!NDCH.file().tryFetch(NDCHLLAVE)) return;
    }
}

// Recomputes a concept line from SumaNormales; normal lines return untouched. The imputation is
// read before the concept because readConcept takes its key from IPF. The rate is the concept's
// PORCENTAJE, not the template row's FACTOR: a sum of 1000000 at 2.5 gives 25000 if the minimum is
// met.
void LineasPlantilla::RetencionAcumulada() {
    if (!NDCH.file().tryFetch(NDCHLLAVE)) return;
    plan::readImputation(NDCH().IMPUTACION);
    if (is(IPF().TP_IMPT.str(), "N")) return;
    readConcept();
    const double rate = RET().PORCENTAJE;
    const plan::PercentageLine line =
        plan::percentageLine(SumaNormales, rate, RoundBase == 1 || shared_.RoundNDC == 1);
    NDCH().VALOR = line.value;
    NDCH().BASE = line.base;
    if (line.belowMinimum) {
        // Below the minimum nothing is withheld: no value, rate or concept; the base shows why.
        NDCH().VALOR = 0;
        NDCH().TASA = 0;
        NDCH().CPTORETEN = "";
    } else {
        NDCH().TASA = rate;
        NDCH().CPTORETEN = IPF().CPTORETEN;
        NDCH().VALOR = units(NDCH().VALOR);
    }
    writeBack();
}

void BrwNDC::RegeneraLineasPlantilla() {
    NotaTotales totales(LOC, hooksOf(*this));
    Plantilla.hooks.totals = [&totales] { totales.TotalesNota(); };
    Plantilla.RegeneraLineasPlantilla();
    // The hook captures the local `totales` by reference, while Plantilla outlives this call. It
    // must be emptied before returning, or a later generation would call into a destroyed object.
    Plantilla.hooks.totals = {};
}

} // namespace zort1
