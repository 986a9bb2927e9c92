// The order posting query.
#include "queries/posting/slc_cigd_cont.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/refusal.h"
#include "platform/reports/view_filter.h"
#include "platform/runtime/runtime.h"
#include "queries/posting/voucher_lines.h"

namespace zort1 {

namespace {
// Shows the orders of the company signed in, joined to their CIGD rows, with the voucher lines of
// the highlighted one in a second list. The table buffers are the shared state: reading a row back
// fills CIG and CIGD, CIGD:MCPCNS then picks the voucher lines, and the line read back serves the
// accounting details. SetUp() turns the expression in GLO:FILTRADO into the list's condition, and
// TakeEvent() repeats the read after each event, orders first and lines second.
const QString kCigIdtercero = S("?CIG:IDTERCERO");

const QString kInvoices = S("?Button7");

class SlcCIGDcontWindow final : public zort::framework::BrowseManager {
public:
    SlcCIGDcontWindow() : BrowseManager(S("Zort1:SlcCIGDcont"), S("Consultar Contabilizacion de Ordenes")) {
        // These four show the MCP and CBT buffers, which SetUp() clears so that no voucher from an
        // earlier window appears.
        shows(S("?MCP:ANO"), S("@s4"));
        shows(S("?MCP:MES"), S("@s2"));
        shows(S("?CBT:COMPROBANTE"), S("@s20"));
        shows(S("?CBT:DESCRIPCION"), S("@s45"));
        // Known by their names, as the handed expression writes them.
        orders_ = &addList(names::Browse, CIG.def(), S("CIG"));
        // Fields with the CIGD: prefix come from the joined table, the bare ones from CIG.
        // CIGD:MCPCNS is the key the voucher lines are looked up by, and CNSCIG, though hidden, is
        // what highlighted() hands on.
        orders_->join(CIGDLLAVE, {S("CNSCIG")}, S("CIGD"))
            .column(S("IDTERCERO"), S("Tercero"), S("@s20"))
            .column(S("N_ORDEN"), S("Orden"), S("@s16"))
            .column(S("N_CBTE"), S("Comprobante"), S("@s16"))
            .column(S("CIGD:N_FACTURA"), S("Factura"), S("@s16"))
            .column(S("FECHA"), S("Fecha de la Orden :"), S("@d6."))
            .column(S("CIGD:VALOR"), S("Valor"), S("@n-15.2"))
            .column(S("CIGD:BANCO"), S("Banco"), S("@s2"), S("Bancos"))
            .column(S("CIGD:SUCURSAL"), S("Sucursal"), S("@s2"), S("Bancos"))
            .column(S("CIGD:CTA_BCO"), S("Cuenta"), S("@s15"), S("Bancos"))
            .column(S("CIGD:F_CHEQUE"), S("Fecha"), S("@d6."), S("Bancos"))
            .column(S("CIGD:MCPCNS"), S("nrocontable"), S("@s40"))
            .hiddenColumn(S("CLASE"))
            .hiddenColumn(S("CIGD:CNSFCT"))
            .hiddenColumn(S("CIGD:FORMAPAGO"))
            .hiddenColumn(S("CNSCIG"))
            .hiddenColumn(S("COMPANIA"))
            .sortOrder(CIGLLAVE)
            .locator(kCigIdtercero);
        // Needs the order in the CIG buffer, as it looks the third party up by CIG:IDTERCERO for
        // the name shown below. highlighted() calls it as well.
        orders_->prepareRow = [] { zort1::readThirdParty(CIG().IDTERCERO.str()); };
        tab(S("?TAB1"), S("Por Tercero"));
        entry(kCigIdtercero, S("Tercero :"), S("@s20")).tip(S("Código del Proveedor"));
        // Ends the first tab, so the buttons that follow belong to neither page and stay in reach
        // from both.
        outsideTabs();
        button(names::Select, S("&Seleccionar"));
        button(kInvoices, S("Consultar Facturas"));
        button(names::Close, S("Sa&lir"));
        button(names::Help, S("A&yuda"));
        shows(S("?MCP:DOCUMENTO"), S("@s20"));
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        tab(S("?TAB2"), S("Contabilizacion"));
        lines_ = &addList(S("?LIST"), MCH.def());
        // The key is a function, not a value: it is read from the CIGD buffer when the lines are
        // listed, so they follow the order that is current then.
        declareVoucherLines(*lines_, true, S("Orden"), [] { return CIGD().MCPCNS.str(); });
        orders_->refreshes(*lines_);
        outsideTabs();
        setCancelControl(names::Close);
        onAccepted(names::Select, [this](Control&) {
            // Without a row to read back the window stays open.
            if (orders_->selectRow(orders_->selected())) close(zort::framework::Response::Completed);
            return Level::Notify;
        });
        onPressed(kInvoices, [this] {
            // The row is read back first, so that the date and GLO:CNSCIGSEL handed to the query
            // both belong to the highlighted order.
            highlighted();
            GLO::F_D = CIG().FECHA;
            callExported(S("ZORT1:SLCFCTCIGD"));
            Display();
        });
        secureRows();
    }

protected:
    // Besides the tables of the two lists, this names PRO, MCP and CBT, whose fields the window
    // shows directly.
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&CIG.def(), &CIGD.def(), &MCH.def(), &PRO.def(), &CUE.def(), &MCP.def(), &CBT.def()};
    }

    int SetUp() override {
        MCP().clear();
        CBT().clear();
        CIG().COMPANIA = GLO::CIAUSR.str();
        MCH().COMPANIA = GLO::CIAUSR.str();
        TituloClase();
        zort::reports::ViewFilter filter(CIG.def(), zort::data::ctx().dialect());
        // Lets the handed expression name fields of CIGD as well as of CIG.
        filter.join(CIGD.def());
        // The expression refers to globals by these names; each is tied to a function that reads
        // the global.
        filter.bind(S("glo:clase"), [] { return GLO::CLASE.str(); });
        filter.bind(S("GLO:CIAUSR"), [] { return GLO::CIAUSR.str(); });
        filter.bind(S("glo:banco"), [] { return GLO::BANCO.str(); });
        // Whatever the expression says, only the company signed in.
        QString condition = S("CIG.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str());
        QString handed, why;
        // An expression that cannot be translated is reported with its reason and adds nothing,
        // leaving the company condition alone. Otherwise it goes in brackets: "A OR B" gives
        // company AND (A OR B). Without them AND would bind first and B would let in rows of other
        // companies.
        if (!filter.where(GLO::FILTRADO.clip(), handed, &why))
            zort::runtime::Stop(why + S("  ") + GLO::FILTRADO.clip());
        else if (!handed.isEmpty())
            condition += S(" AND (") + handed + S(")");
        if (!orders_->setFilter(condition)) zort::framework::tell(zort::framework::Tell::Stop, condition);
        // The order comes before the line, because the voucher lines depend on the CIGD row this
        // puts in the buffer.
        highlighted();
        if (lines_->selectRow(lines_->selected())) LeeLineaContable();
        return Level::Benign;
    }

    int TakeEvent() override {
        // The framework goes first, since the event may move the highlight; the reads after it
        // then fetch the new row. Its level is returned unchanged.
        const int level = BrowseManager::TakeEvent();
        highlighted();
        if (lines_->selectRow(lines_->selected())) LeeLineaContable();
        return level;
    }

private:
    // The highlighted line back in the buffers, its order for the invoices query.
    void highlighted() {
        // With an empty list nothing is read, and GLO:CNSCIGSEL keeps the value it had.
        if (orders_->selectRow(orders_->selected())) {
            orders_->prepareRow();
            GLO::CNSCIGSEL = CIG().CNSCIG.str();
        }
    }

    void TituloClase() {
        // Kept for any class other than "P" or "C".
        QString title = S("Consulta Contabilizacion de Ordenes Financieros");
        if (isAnyCase(GLO::CLASE.str(), "P")) title = S("Consulta Contabilizacion de Ordenes de Egreso");
        if (isAnyCase(GLO::CLASE.str(), "C")) title = S("Consulta Contabilizacion de Ordenes de Ingreso");
        window().setCaption(title);
    }

    // Both point to lists added in the constructor, and SetUp() and TakeEvent() use them without a
    // null check, so the constructor must set them.
    zort::framework::BrowseList* orders_ = nullptr;
    zort::framework::BrowseList* lines_ = nullptr;
};

} // namespace

// The response of Run() is dropped here; the order last highlighted remains in GLO:CNSCIGSEL,
// whether the window was completed or cancelled.
void SlcCIGDcont() {
    SlcCIGDcontWindow window;
    window.Run();
}

} // namespace zort1
