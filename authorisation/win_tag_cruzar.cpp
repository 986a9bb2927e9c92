// The crossing window and its generation run.
#include "authorisation/win_tag_cruzar.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "platform/accounting/accounting.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"

#include <unordered_map>
#include <utility>

namespace zort1::authorisation {

using namespace zort;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::accounting::toNumber;

namespace {

// Loads one third party's payables and receivables into two lists, nets their values to pay and
// runs the crossing's generation, all on top of the marking window. CargaDatos fills QUFCT1 with
// the class in GLO::CLASE_NOM and QUFCT2 with class "C", adds each list's notes to its rows, then
// has both recomputed. The base window reaches this code through its virtual Carga, Recalcula and
// Genera, so loading, refreshing and accepting end here. The switches built first go to the base
// constructor, where a second tab's name is what selects the crossing layout.
MarkingSwitches crossingSwitches() {
    MarkingSwitches s;
    s.securityName = S("Zort1:WinTagCruzar");
    s.firstTab = S("Facturas CxP");
    s.secondTab = S("Facturas CxC");
    s.invoiceTotals = false;
    s.toPayPicture = S("@n(21.2)");
    s.secured = {S("?LOC:TERCEROFCT"), S("?Button12"),       S("?Button10"),      S("?Button11"),
                 S("?Parcial"),        S("?Button8"),        S("?OkButton"),      S("?Close"),
                 S("?Desmarcar2"),     S("?InvertirMarca2"), S("?Cruzar_Parcial")};
    return s;
}

} // namespace

GeneraOrdenesCruce::GeneraOrdenesCruce(InvoiceList& payables, InvoiceList& receivables, NoteList& noNotes,
                                       std::function<std::uint8_t()> generadorTP2)
    : GeneraOrdenes(payables, receivables, noNotes), generadorTP2_(std::move(generadorTP2)) {}

QString GeneraOrdenesCruce::dialogo() const {
    return S("ZORT1:ESPECIFACIONPAG");
}

QString GeneraOrdenesCruce::captionOk() const {
    return S("Proceso OK");
}

WinTagCruzar::WinTagCruzar(const QString& origen, const QString& tercero)
    : WinTagFCT2(origen, tercero, crossingSwitches()) {}

void WinTagCruzar::open(WinTagFCT2Group& group) {
    WinTagCruzar window(group.origen, group.tercero);
    window.Run();
}

void WinTagCruzar::CargaDatos() {
    if (!LOC.TERCEROFCT.isBlank()) {
        // The third party's name beside the entry, and its NIT for the statements.
        zort1::readThirdParty(LOC.TERCEROFCT.str());
        // Emptied first because CargaRetenciones keeps the lines it finds listed and would skip
        // their fresh values.
        QRET.free();
        LOC.MSG.clear();
        LeeFacturas(QUFCT1, GLO::CLASE_NOM.clip(), CuotasPendientes());
        // Needs the rows LeeFacturas has just made: the notes are added to them by commitment key.
        SumaNotas(QUFCT1, GLO::CLASE_NOM.clip());
        CargaRetenciones();
        LOC.MSG.clear();
        // The receivables' side: no withholdings are loaded for it.
        LeeFacturas(QUFCT2, S("C"), CuotasPendientes());
        SumaNotas(QUFCT2, S("C"));
        LOC.MSG.clear();
    }
    clearMarks(QUFCT1);
    clearMarks(QUFCT2);
    resetLists();
    CalculaTotalesCruce();
    Display();
}

void WinTagCruzar::SumaNotas(InvoiceList& list, const QString& clase) {
    const QString a = S(" AND ");
    const QString statement =
        S("SELECT NDC.NDCCNS,NDC.N_NOTA,NDC.VALORT,NDC.ACUMPAG,NDC.FECHA,NDC.CLASENOTA,NDC.CNSFCT,"
          "NDC.N_FACTURA FROM NDC,PRO WHERE NDC.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = ") +
        FNSQLFMT(nit()) + a + S("NDC.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + a + S("NDC.CLASE = ") +
        FNSQLFMT(clase) + a + S("NDC.ESTADO <> ") + FNSQLFMT(S("A")) + a +
        S("NDC.NDCCNS IN(SELECT NDCH.NDCCNS FROM NDCH WHERE ") + S("NDCH.MCPCNS <> ") + FNSQLFMT(S(" ")) + a +
        S("NDCH.ESTADO = ") + FNSQLFMT(S("1")) + S(")") + S(" ORDER BY NDC.NDCCNS");
    WDUM().clear();
    // On failure the rows stay listed, with their note amounts as they were loaded.
    if (!WDUM.file().trySql(statement)) {
        framework::tell(framework::Tell::Message);
        return;
    }
    std::vector<QUFCT1Row>& rows = list.rows();
    // Positions by commitment key, valid because no row is added or removed while the notes are
    // read.
    std::unordered_map<QString, size_t> at;
    for (size_t i = 0; i < rows.size(); ++i)
        at.emplace(rows[i].CNSFCT.clip(), i);
    while (WDUM.file().next()) {
        cuenta();
        const auto found = at.find(WDUM().C7.clip());
        // A note whose commitment is not listed, for instance one past the due-date limit, counts
        // nowhere.
        if (found == at.end()) continue;
        QUFCT1Row& r = rows[found->second];
        // Credit notes add and others subtract. A credit note of 100 with 40 paid and a debit note
        // of 30 with nothing paid leave VR_NOTAS 70, PAG_NOTAS 40 and SALDO_NOTAS 30.
        const double sign = WDUM().C6.clip() == S("C") ? 1 : -1;
        r.VR_NOTAS += sign * toNumber(WDUM().C3.str());
        r.PAG_NOTAS += sign * toNumber(WDUM().C4.str());
        r.SALDO_NOTAS = r.VR_NOTAS - r.PAG_NOTAS;
    }
}

void WinTagCruzar::CalculaTotalesCruce() {
    const double payables = recomputeCrossing(QUFCT1, true, Indice);
    const double receivables = recomputeCrossing(QUFCT2, false, IndiceCruce);
    LOC.REG_QFCT = QUFCT1.count();
    // Payables of 500 against receivables of 200 give 300; the value turns negative when the
    // receivables are the larger side.
    LOC.VR_PAGAR = payables - receivables;
}

std::uint8_t WinTagCruzar::GeneraOrdenesCruceTP2() {
    // Made at the first run and kept by the window, so later runs go on with the same generator.
    if (!generadorCruce_) {
        GeneradorTP2Options options;
        options.origen = origen();
        options.asksPartials = false;
        options.checksNotes = false;
        options.spreadNotes = false;
        generadorCruce_ = std::make_unique<GeneradorOrdenTP2>(std::move(options));
    }
    // Its payables only: the marked receivables stay open.
    return generadorCruce_->GeneraOrdenesTP2(QUFCT1, QUNDC, LOC.TERCEROFCT.clip());
}

void WinTagCruzar::Genera() {
    // The run works on the window's own lists and calls back into it for the generator, so it must
    // not outlive this call.
    GeneraOrdenesCruce run(QUFCT1, QUFCT2, QUNDC, [this] { return GeneraOrdenesCruceTP2(); });
    GeneraCon(run);
}

} // namespace zort1::authorisation
