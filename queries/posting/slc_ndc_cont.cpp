// The note posting query, on the notes shown per class.
#include "queries/posting/slc_ndc_cont.h"

#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "notes/slc_ndc.h"
#include "platform/data/context.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/refusal.h"
#include "platform/reports/view_filter.h"
#include "platform/runtime/runtime.h"
#include "queries/posting/voucher_lines.h"

namespace zort1 {

namespace {
// Shows the lines of financial notes in one list and the voucher lines that posted the highlighted
// one in another. The constructor declares the controls and lists, SetUp turns the expression in
// GLO:FILTRADO into the upper list's condition, and TakeEvent reads the related records again
// after an event. The two lists are tied by the voucher key in the NDCH buffer, so the row held in
// the buffers decides what the lower list and the header show. GLO:CIAUSR and GLO:CLASE must be
// set before the window runs, since they bound the upper list.
const QString kNumberTab = S("?TAB:2");

const QString kNumber = S("?NDC:N_NOTA");
const QString kThirdParty = S("?NDC:IDTERCERO");

class SlcNDCcontWindow final : public NotasPorClase {
public:
    SlcNDCcontWindow()
        : NotasPorClase(S("Zort1:SlcNDCcont"), S("Consultar Contabilizacion de Notas Financieras")) {
        classControls();
        shows(S("?MCP:ANO"), S("@s4"));
        shows(S("?MCP:MES"), S("@s2"));
        shows(S("?CBT:COMPROBANTE"), S("@s20"));
        shows(S("?CBT:DESCRIPCION"), S("@s45"));
        shows(S("?MCP:DOCUMENTO"), S("@s20"));
        tab(kNumberTab, S("Por Nota No."));
        entry(kNumber, S("Nota No. :"), S("@s16"));
        tab(names::Tab2, S("Por Tercero"));
        entry(kThirdParty, S("Tercero :"), S("@s21"));
        outsideTabs();
        // Both sort orders share this range of two values, company and class, matching the 2
        // passed to sortOrder. It is a function, so the globals are read when the list asks for
        // them and not when the window is built.
        const auto range = [] { return QVariantList{GLO::CIAUSR.clip(), GLO::CLASE.str()}; };
        // Known by their names, as the handed expression writes them.
        notes = &addList(names::Browse, NDC.def(), S("NDC"));
        notes->join(NDCHLLAVE, {S("NDCCNS")}, S("NDCH"))
            .column(S("N_NOTA"), S("Nota No."), S("@s16"))
            .column(S("CLASENOTA"), S("Clase de Nota"), S("@s1"))
            .column(S("IDTERCERO"), S("Tercero"), S("@s21"))
            .column(S("FECHA"), S("Fecha de  Nota :"), S("@d6."))
            .column(S("NDCH:N_FACTURA"), S("Numero de la Factura :"), S("@s16"))
            .column(S("NDCH:IMPUTACION"), S("Imputacion"), S("@s16"))
            .column(S("NDCH:VALOR"), S("Valor de la Nota"), S("@n15.2"))
            .column(S("NDCH:MCPCNS"), S("nrocontable"), S("@s40"))
            .hiddenColumn(S("NDCCNS"))
            .hiddenColumn(S("COMPANIA"))
            .hiddenColumn(S("CLASE"));
        notes->sortOrder(NDCLLAVE, 2, kNumberTab, range).locator(kNumber);
        notes->sortOrder(NDCLLAVE2, 2, names::Tab2, range).locator(kThirdParty);
        notes->prepareRow = readNoteThirdParty;
        button(names::SelectRow, S("&Seleccionar"));
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        button(names::Close, S("&Salir"));
        button(names::Help, S("Ayuda"));
        tab(S("?TAB3"), S("Contabilizacion"));
        lines_ = &addList(S("?LIST"), MCH.def());
        // The key is read from the NDCH buffer at load time, so the refresh link on the next line
        // is what makes the voucher lines follow the highlighted note.
        declareVoucherLines(*lines_, true, S("Comprobante"), [] { return NDCH().MCPCNS.str(); });
        notes->refreshes(*lines_);
        outsideTabs();
        setCancelControl(names::Close);
        // The highlighted row is read back into the buffers before closing, because the caller
        // takes the note number from NDC. When no row can be selected the window stays open and no
        // completed response is given.
        onAccepted(names::SelectRow, [this](Control&) {
            if (notes->selectRow(notes->selected())) close(zort::framework::Response::Completed);
            return Level::Notify;
        });
        secure({names::SelectRow, kNumber, kThirdParty, names::Close, names::Help});
    }

    // The general caption remains for a class that is neither P nor C; the comparison ignores
    // case, so "p" gets the payables caption.
    void TituloNotas() override {
        LOC.CLASE = is(GLO::CLASE.str(), "C") ? S("Cobrar") : S("Pagar");
        const QString clase = GLO::CLASE.clip().toUpper();
        window().control(names::Class).value = clase == QLatin1String("P") ? S("P") : S("C");
        QString title = S("Consulta Contabilizacion de Notas Financieras");
        if (clase == QLatin1String("P"))
            title = S("Consulta Contabilizacion Notas Financieras de Cuentas Por Pagar");
        if (clase == QLatin1String("C"))
            title = S("Consulta Contabilizacion Notas Financieras de Cuentas Por Cobrar");
        window().setCaption(title);
        Display();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&NDC.def(), &NDCH.def(), &MCH.def(), &PRO.def(), &CUE.def(), &MCP.def(), &CBT.def()};
    }

    // The class the parameter window chose, shown and fixed; the handed expression over the
    // company's and class's lines.
    int SetUp() override {
        NDC().COMPANIA = GLO::CIAUSR.clip();
        MCH().COMPANIA = GLO::CIAUSR.clip();
        // When there is no voucher line to read, nothing else here fills these two buffers, and
        // the header would show what an earlier window left in them.
        MCP().clear();
        CBT().clear();
        showControl(names::SelectRow, request() == Request::Select);
        enableControl(names::Class, false);
        // The expression names fields of both tables, such as NDC:CLASE and NDCH:MCPCNS, so the
        // line table has to be joined to the filter before where translates it.
        zort::reports::ViewFilter filter(NDC.def(), zort::data::ctx().dialect());
        filter.join(NDCH.def());
        filter.bind(S("glo:clase"), [] { return GLO::CLASE.str(); });
        filter.bind(S("GLO:CIAUSR"), [] { return GLO::CIAUSR.str(); });
        QString condition, why;
        if (!filter.where(GLO::FILTRADO.clip(), condition, &why)) {
            zort::runtime::Stop(why + S("  ") + GLO::FILTRADO.clip());
            condition.clear();
        }
        if (!notes->setFilter(condition)) zort::framework::tell(zort::framework::Tell::Stop, condition);
        if (lines_->selectRow(lines_->selected())) LeeLineaContable();
        return Level::Benign;
    }

    // Preparing rows for display uses the same buffers as the highlighted row. After the base
    // class has handled the event, the selected row of each list is therefore read back, or the
    // third party and voucher header could belong to another row.
    int TakeEvent() override {
        const int level = NotasPorClase::TakeEvent();
        if (notes->selectRow(notes->selected())) readNoteThirdParty();
        if (lines_->selectRow(lines_->selected())) LeeLineaContable();
        return level;
    }

private:
    zort::framework::BrowseList* lines_ = nullptr;
};

} // namespace

void SlcNDCcont() {
    SlcNDCcontWindow window;
    window.Run();
}

} // namespace zort1
