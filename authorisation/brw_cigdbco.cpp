// The payment conditions browse: its list over orders and lines, the two modes, the searches and
// the reversal of an authorisation.
#include "authorisation/brw_cigdbco.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "orders/globals.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/mbcd.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/list_choice.h"
#include "platform/framework/refusal.h"

namespace zort1 {

using namespace zort;

namespace {
// Drives a list of order lines through SQL conditions. SetUp picks the mode from GLO::TPCHG and
// installs the pending lines; the search buttons and entries then replace that condition through
// install. The handlers take the order and line from the shared CIG and CIGD buffers and pass
// selections to other windows in GLO variables. ReversaAutorizacion works from the same buffers,
// so they must hold the chosen line before it is called.
const QString kReverse = S("?Button5");
const QString kChange = S("?Button8");
const QString kRefresh = S("?Button10");
const QString kInvoices = S("?Button7");
const QString kThird = S("?LOC:IDTERCERO");
const QString kFindThird = S("?Button6");
const QString kInvoice = S("?LOC:FACTURA");
const QString kFindInvoice = S("?Button9");
const QString kBanks = S("Bancos");

// Trailing blanks go before the % is added, or they would become part of the pattern: "AB   "
// gives AB%. An empty prefix gives a bare %, which sets no limit on the text.
QString like(const QString& column, const QString& prefix) {
    return data::ctx().dialect().like(column, FNSQLFMT(clip(prefix) + S("%")));
}
} // namespace

BrwCIGDBCO::BrwCIGDBCO() : BrowseManager(S("Zort1:BrwCIGDBCO"), S("Cambiar/Consultar Condiciones ")) {
    // The aliases matter beyond this call: the conditions built below name the order's columns
    // with A and the line's with B.
    lines = &addList(names::Browse, CIG.def(), S("A"));
    lines->join(CIGDLLAVE, {S("CNSCIG")}, S("B"));
    lines->column(S("IDTERCERO"), S("Tercero"), S("@s20"))
        .column(S("N_CBTE"), S("Comprobante Número :"), S("@s16"))
        .column(S("CIGD:N_FACTURA"), S("Factura"), S("@s16"))
        .column(S("FECHA"), S("Fecha del Comprobante :"), S("@d6."))
        .column(S("CIGD:FORMAPAGO"), S("Forma de Pago"), S("@s16"))
        .column([] { return QVariant(FPF().DESCRIPCION.str()); }, S("Descripcion"), S("@s30"))
        .column(S("CIGD:VALOR"), S("Valor"), S("@n-15.2"))
        .column(S("CIGD:BANCO"), S("Banco"), S("@s2"), kBanks)
        .column(S("CIGD:SUCURSAL"), S("Sucursal"), S("@s2"), kBanks)
        .column(S("CIGD:CTA_BCO"), S("Cuenta"), S("@s15"), kBanks)
        .column(S("CIGD:F_CHEQUE"), S("Fecha"), S("@d6."), kBanks)
        .column(S("CIGD:MCPCNS"), S("nrocontable"), S("@s40"))
        .column(S("CIGD:ESTADO"), S("Estado"), S("@s1"))
        .column(S("CNSCIG"), S("Nro Interno"), S("@s40"))
        .hiddenColumn(S("CLASE"))
        .hiddenColumn(S("CIGD:CNSFCT"))
        .hiddenColumn(S("CIGD:TABLA"))
        .hiddenColumn(S("CIGD:TABLACNS"))
        .hiddenColumn(S("COMPANIA"))
        .sortOrder(CIGLLAVE);
    // The row itself holds only the codes of the third party and the payment form. Their records
    // are read here for each row, so that the Descripcion column and the company name below the
    // list belong to that row.
    lines->prepareRow = [] {
        zort1::readThirdParty(CIG().IDTERCERO.str());
        zort1::readPaymentForm(CIGD().FORMAPAGO.str());
    };
    shows(S("?PRO:RAZONSOCIAL"), S("@s60"));

    tab(S("?Tab:1"), S("Por Tercero"));
    entry(kThird, S("Tercero :"), S("@s16"), LOC.IDTERCERO);
    button(kFindThird, S("&Buscar"));
    tab(S("?Tab:2"), S("Por Factura"));
    entry(kInvoice, S("Factura :"), S("@s20"), LOC.FACTURA);
    button(kFindInvoice, S("&Buscar"));
    outsideTabs();

    button(kReverse, S("Reversar Autorizaciones"));
    button(kChange, S("Cambiar Condiciones"));
    button(kRefresh, S("&Refrescar Datos"));
    button(kInvoices, S("Consultar Facturas"));
    closeAndHelp(S("Sa&lir"), S("A&yuda"));

    // The reversal changes the line and deletes its movement: it needs the right to change.
    enableWhen(kReverse, [this] { return holds(SEC.A_MOD); });
    onAccepted(kReverse, [this](Control&) {
        // The right is tested again here, because enableWhen governs only the control. The result
        // of the reversal can be ignored, since it tells its own refusals.
        if (!holds(SEC.A_MOD)) return Level::Notify;
        UpdateAll();
        ReversaAutorizacion();
        lines->resetFromBuffer();
        return Level::Benign;
    });
    // The line form opens to change only on this window's right to change (the framework's
    // rule for a form opened from inside the module); without it the conditions are shown.
    // Both act on the highlighted line: with none, the buffers hold whatever was read last, perhaps
    // another company's line, so the person is told instead.
    onPressed(kChange, [this] {
        if (!zort::framework::tellWhenNoneChosen(*lines, window().caption(), S("cambiar"))) return;
        ChangeConditionsMode = 1;
        UpdateAll();
        data::ctx().GlobalRequest = 2;
        callWithinModule(S("ZORT1:FRMCIGD"));
        lines->resetFromBuffer();
    });
    onPressed(kInvoices, [this] {
        if (!zort::framework::tellWhenNoneChosen(*lines, window().caption(), S("consultar"))) return;
        // The window is called by name with no arguments, so the order's date and key travel in
        // globals that must be set before the call.
        GLO::F_D = CIG().FECHA;
        GLO::CNSCIGSEL = CIG().CNSCIG.clip();
        UpdateAll();
        callWithinModule(S("ZORT1:SLCFCTCIGD"));
        Display();
    });
    // The searches reach every state but never another company's or class's lines, nor posted
    // ones: the list is where lines are changed and reversed.
    onPressed(kRefresh, [this] {
        UpdateAll();
        // The empty prefix leaves only company, class and unposted as conditions, so this list is
        // wider than the opening one: lines already marked in ESTADO or TABLA appear too.
        install(unpostedAnd(like(S("B.N_FACTURA"), QString())));
    });
    onPressed(kFindThird, [this] {
        UpdateAll();
        install(unpostedAnd(like(S("A.IDTERCERO"), LOC.IDTERCERO.str())));
    });
    onPressed(kFindInvoice, [this] {
        UpdateAll();
        install(unpostedAnd(like(S("B.N_FACTURA"), LOC.FACTURA.str())));
    });
    // An accepted entry narrows the base rows by its prefix, and the list stays so.
    onPressed(kThird, [this] {
        // Unlike the button beside it, which starts from unpostedAnd, the entry starts from
        // baseCondition: the same prefix typed here leaves out lines that already carry an
        // authorisation mark.
        install(baseCondition() + S(" AND ") + like(S("A.IDTERCERO"), LOC.IDTERCERO.str()));
    });
    onPressed(kInvoice,
              [this] { install(baseCondition() + S(" AND ") + like(S("B.N_FACTURA"), LOC.FACTURA.str())); });
    secure({kReverse, kChange, kRefresh, kInvoices, kThird, kFindThird, kInvoice, kFindInvoice, names::Close,
            names::Help});
}

void BrwCIGDBCO::open() {
    BrwCIGDBCO window;
    window.Run();
}

// MBC and MBCD supply no column of the list; they are named because the reversal deletes from
// them.
std::vector<const data::TableDef*> BrwCIGDBCO::usedTables() const {
    return {&CIG.def(), &CIGD.def(), &PRO.def(), &FPF.def(), &MBC.def(), &MBCD.def()};
}

// Unposted means an empty MCPCNS. The text of `more` is joined as it stands after the last AND, so
// a condition with an OR in it must bring its own parentheses.
QString BrwCIGDBCO::unpostedAnd(const QString& more) {
    return S("A.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + S(" AND ") + S("A.CLASE = ") +
           FNSQLFMT(GLO::CLASE.clip()) + S(" AND ") + S("B.MCPCNS = ") + FNSQLFMT(QString()) + S(" AND ") +
           more;
}

// Pending means that ESTADO, TABLA and MCPCNS are all empty. The reversal empties the first two,
// so an unposted line that has been reversed meets this condition again.
QString BrwCIGDBCO::baseCondition() {
    return S("A.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + S(" AND ") + S("A.CLASE = ") +
           FNSQLFMT(GLO::CLASE.clip()) + S(" AND ") + S("B.ESTADO = ") + FNSQLFMT(QString()) + S(" AND ") +
           S("B.TABLA = ") + FNSQLFMT(QString()) + S(" AND ") + S("B.MCPCNS = ") + FNSQLFMT(QString());
}

int BrwCIGDBCO::SetUp() {
    // Both buttons are hidden first and one is shown again, so the two actions are never offered
    // together.
    showControl(kReverse, false);
    showControl(kChange, false);
    if (GLO::TPCHG == 0) {
        window().setCaption(S("Cambiar/Consultar Condiciones "));
        showControl(kChange);
    } else {
        window().setCaption(S("Reversar Autorizaciones "));
        showControl(kReverse);
    }
    install(baseCondition());
    return Level::Benign;
}

int BrwCIGDBCO::TakeEvent() {
    // Copied before the base class handles the event, so that whatever the event sets off finds
    // the order now in the buffer.
    GLO::CNSCIGSEL = CIG().CNSCIG.clip();
    return BrowseManager::TakeEvent();
}

void BrwCIGDBCO::install(const QString& condition) {
    // A refused condition is told, and the window is still redrawn.
    if (!lines->setFilter(condition)) framework::tell(Tell::Message);
    Display();
}

bool BrwCIGDBCO::ReversaAutorizacion() {
    const QString filtrado = GLO::FILTRADO.str();
    // The keys are copied out now because the buffers are cleared and read again below.
    const QString order = CIG().CNSCIG.clip(), commitment = CIGD().CNSFCT.clip();
    auto& c = data::ctx();
    // Each way out passes through here, which puts GLO::FILTRADO back as it was on entry.
    const auto done = [&](bool ok) {
        GLO::FILTRADO = filtrado;
        return ok;
    };
    if (!c.beginTransaction({S("MBC"), S("MBCD"), S("CIGD")})) {
        framework::tell(Tell::Message);
        return done(false);
    }
    // For failures once the transaction has begun. A refusal to begin it, above, has nothing to
    // give up and is only told.
    const auto refused = [&] {
        framework::giveUp(Tell::Message);
        return done(false);
    };
    CIGD().clear();
    CIGD().CNSCIG = order;
    CIGD().CNSFCT = commitment;
    // A line that is no longer there has nothing to reverse: the transaction is dropped and the
    // result still counts as done.
    if (!CIGD.file().tryFetch(CIGDLLAVE)) {
        c.rollback();
        return done(true);
    }
    if (CIGD().TABLA.clip().toUpper() == QLatin1String("MBC")) {
        // The movement the line names, and only when it is this order's.
        const QString movement = CIGD().TABLACNS.clip();
        MBC().clear();
        MBC().CNSMBC = movement;
        // The link is checked in both directions. If line L names movement M but M points to
        // another order, M and its details stay, and only L loses its marks below.
        if (MBC.file().tryFetch(MBCLLAVE0) && MBC().TABLA.clip() == QLatin1String("CIGD") &&
            MBC().TABLACNS.clip() == order) {
            // The details go before their movement, so that none is left pointing to a deleted
            // one.
            if (!MBCD.file().trySql(S("DELETE FROM MBCD WHERE MBCD.CNSMBC = ") + FNSQLFMT(movement)))
                return refused();
            if (!MBC.file().tryRemove()) return refused();
            // The order's other lines that name it lose it too.
            if (!CIGD.file().trySql(S("UPDATE CIGD SET TABLA = ") + FNSQLFMT(QString()) + S(", TABLACNS = ") +
                                    FNSQLFMT(QString()) + S(", ESTADO = ") + FNSQLFMT(QString()) +
                                    S(" WHERE CNSCIG = ") + FNSQLFMT(order) + S(" AND TABLA = ") +
                                    FNSQLFMT(CIGD().TABLA.clip()) + S(" AND TABLACNS = ") +
                                    FNSQLFMT(movement)))
                return refused();
            // The statement above changed this same row in the database behind the buffer, so it
            // is read again before tryUpdate writes it.
            CIGD().clear();
            CIGD().CNSCIG = order;
            CIGD().CNSFCT = commitment;
            if (!CIGD.file().tryFetch(CIGDLLAVE)) return refused();
        }
    }
    // Reached also when the line names no movement or one that was kept: its own marks are emptied
    // in every case.
    CIGD().TABLA = "";
    CIGD().TABLACNS = "";
    CIGD().ESTADO = "";
    if (!CIGD.file().tryUpdate()) return refused();
    // A refusal noted earlier in the transaction stops the commit from being tried, so the
    // deletions and the cleared marks stand or fall together.
    if (c.refusedInTransaction() || !c.commit()) return refused();
    return done(true);
}

} // namespace zort1
