// The order modification launcher: its rows, the title by class, the voucher look-up and the
// opening of the modification window.
#include "authorisation/win_chg_cxcxp.h"

#include "authorisation/slc_cigp.h"
#include "frame/exports.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/pro.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/parameter_pickers.h"

namespace zort1::authorisation {

using namespace zort;

namespace {
// Collects a class, a third party, a period and an order, then opens the modification window on
// them. The fields live in LOC; LlenaDTO copies them into the DTO that both the selection and the
// modification window receive. The order is found by typing its voucher number or by choosing it
// in the selection, which answers through the shared CIG record and the global request and
// response. The class travels outside the DTO, in GLO::CLASE_NOM, for the duration of the call.
const QString kTercero = S("?LOC:IDTERCERO");
const QString kDesde = S("?LOC:F_D");
const QString kC1 = S("?C1");
const QString kHasta = S("?LOC:F_H");
const QString kC2 = S("?C2");
const QString kVoucher = S("?LOC:N_CBTE");
const QString kSelect = S("?Button7");
const QString kModify = S("?Button2");
constexpr int Parties = 1;
} // namespace

WinChgCxCxP::WinChgCxCxP() : SecuredWindow(S("Zort1:WinChgCxCxP"), S("Modificación Global de Cobros/Pagos")) {
    choices(names::Class, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);
    shows(S("?LOC:CLASE"), S("@s6"), LOC.CLASE);
    entry(kTercero, S("Tercero :"), S("@s20"), LOC.IDTERCERO);
    // The typed key goes into PRO before the look-up, and the key found comes back into the entry
    // after it.
    lookUp({kTercero, names::LookUp, Parties, PROLLAVE, [this] { PRO().IDTERCERO = LOC.IDTERCERO.str(); },
            [this] { LOC.IDTERCERO = PRO().IDTERCERO.str(); }});
    setProcedure(Parties, [] { NUBA1::SLCPRO(); });
    entry(kDesde, S("Desde :"), S("@d6."), LOC.F_D);
    button(kC1, S("...")).beside = kDesde;
    entry(kHasta, S("Hasta :"), S("@d6."), LOC.F_H);
    button(kC2, S("...")).beside = kHasta;
    entry(kVoucher, S("Comprobante :"), S("@s20"), LOC.N_CBTE);
    button(kSelect, S("...")).beside = kVoucher;
    button(kModify, S("Modificar"));
    button(names::Close, S("Sa&lir"));
    setCancelControl(names::Close);

    // The voucher is asked only once the period and the third party are known.
    enableWhen(kVoucher, [this] { return LOC.F_D != 0 && LOC.F_H != 0 && !LOC.IDTERCERO.isBlank(); });
    // Keeps the period from ending before it starts when the start changes: a start of the 10th
    // moves an end of the 5th to the 10th. An empty end, being 0, takes the start date too.
    const auto hastaFollows = [this] {
        if (LOC.F_H < LOC.F_D) LOC.F_H = LOC.F_D;
    };
    onPressed(kDesde, [this, hastaFollows] {
        hastaFollows();
        Display();
    });
    onPressed(kC1, [this, hastaFollows] {
        UpdateAll();
        LOC.F_D = security::O_CALENDAR(LOC.F_D);
        hastaFollows();
        Display();
    });
    onPressed(kC2, [this] {
        UpdateAll();
        LOC.F_H = security::O_CALENDAR(LOC.F_H);
        Display();
    });
    onAccepted(kVoucher, [this](Control&) { return BuscaComprobante(); });
    // The fields must be read before LlenaDTO and PrimeOrden copy them, and both must be done
    // before the selection opens.
    onPressed(kSelect, [this] {
        UpdateAll();
        LlenaDTO();
        PrimeOrden();
        Selecciona();
        Display();
    });
    onPressed(names::Class, [this] { Titulos(); });
    onPressed(kModify, [this] { Modificar(); });
    secureRows();
}

void WinChgCxCxP::open() {
    WinChgCxCxP window;
    window.Run();
}

std::vector<const data::TableDef*> WinChgCxCxP::usedTables() const {
    return {&CIG.def(), &PRO.def()};
}

// fixHostClass runs before Titulos, which reads GLO::CLASE; when it returns true the class list is
// disabled.
int WinChgCxCxP::SetUp() {
    enableControl(names::Class, !fixHostClass());
    Titulos();
    return Level::Benign;
}

void WinChgCxCxP::Titulos() {
    // When no word comes back, LOC.CLASE keeps the one it had.
    if (const char* word = showClass(*this, GLO::CLASE.clip().toUpper(),
                                     {S("Moficación Global de Egresos"), S("Moficación Global de Ingresos"),
                                      S("Moficación Global de Compromisos Financieros"), "Pagar", "Cobra"}))
        LOC.CLASE = word;
    Display();
}

// Starts from an empty DTO so that nothing from an earlier call remains. It reads LOC, so entries
// still on screen must be taken in first.
void WinChgCxCxP::LlenaDTO() {
    DTO = {};
    DTO.F_D = LOC.F_D;
    DTO.F_H = LOC.F_H;
    DTO.IDTERCERO = LOC.IDTERCERO.str();
    DTO.CNSCIG = LOC.CNSCIG.str();
}

// Clears the shared CIG record and sets the company, class, key and voucher from this window, so
// the selection does not start from an order read earlier.
void WinChgCxCxP::PrimeOrden() {
    CIG().clear();
    CIG().COMPANIA = GLO::CIAUSR.clip();
    CIG().CNSCIG = LOC.CNSCIG.str();
    CIG().CLASE = GLO::CLASE.clip();
    CIG().N_CBTE = LOC.N_CBTE.clip();
}

bool WinChgCxCxP::Selecciona() {
    data::ctx().GlobalRequest = Request::Select;
    // Set to Cancelled beforehand, so a selection that closes without answering counts as no
    // choice and LOC keeps its order.
    data::ctx().GlobalResponse = Response::Cancelled;
    callWithinModule(S("ZORT1:SLCCIGP"), DTO);
    data::ctx().GlobalRequest = 0;
    if (data::ctx().GlobalResponse != Response::Completed) return false;
    LOC.N_CBTE = CIG().N_CBTE.str();
    LOC.CNSCIG = CIG().CNSCIG.str();
    return true;
}

// A blank number is accepted without a search. Otherwise the first matching order by CNSCIG is
// taken, which settles the case of several orders sharing a number. A failed statement is treated
// like no match and leads to the selection; cancelling that returns the focus to the voucher with
// Notify.
int WinChgCxCxP::BuscaComprobante() {
    LlenaDTO();
    if (LOC.N_CBTE.isBlank()) return Level::Benign;
    PrimeOrden();
    // A typed number is taken only for an order the selection would list; any other opens it.
    const QString statement = S("SELECT * FROM CIG WHERE ") + filtroOrdenesModificables(DTO) + S(" AND ") +
                              S("N_CBTE = ") + FNSQLFMT(LOC.N_CBTE.clip().left(16)) + S(" ORDER BY CNSCIG");
    bool found = false;
    if (CIG.file().trySql(statement)) {
        const std::vector<CIGRecord> rows = data::rowsOf(CIG.file(), CIG());
        if (!rows.empty()) {
            found = true;
            LOC.N_CBTE = rows.front().N_CBTE.str();
            LOC.CNSCIG = rows.front().CNSCIG.str();
        }
    }
    if (!found) {
        // Primed again because the search has used the CIG record since the first time.
        PrimeOrden();
        if (!Selecciona()) {
            window().setFocus(kVoucher);
            Display();
            return Level::Notify;
        }
    }
    Display();
    return Level::Benign;
}

// Refuses to go on without both dates and the third party.
void WinChgCxCxP::Modificar() {
    UpdateAll();
    if (LOC.F_D == 0 || LOC.F_H == 0 || LOC.IDTERCERO.isBlank()) {
        runtime::Message(S("Diligencie los Campos En Pantalla"), S("Revise"));
        window().setFocus(kModify);
        return;
    }
    LlenaDTO();
    // The modification window takes its class from GLO::CLASE_NOM, for its caption and its query.
    // The old value is kept here and put back after the call, so the change lasts for that window
    // alone.
    LOC.ClaseNomGuardada = GLO::CLASE_NOM.str();
    GLO::CLASE_NOM = GLO::CLASE.str();
    callWithinModule(S("ZORT1:WINCHGCIG"), DTO);
    GLO::CLASE_NOM = LOC.ClaseNomGuardada.str();
    Display();
}

} // namespace zort1::authorisation
