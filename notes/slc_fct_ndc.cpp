// The commitment and instalment picker of the note lines: its two lists, the preparation of their
// rows, the count, the class texts and the filters of the caller, the search and the refresh.
#include "notes/slc_fct_ndc.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trfi.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/window_conventions.h"

#include <vector>

namespace zort1 {

using namespace zort;
using zort::framework::BrowseList;

namespace {

const QString kTercero = S("?FCT:IDTERCERO");
const QString kFactura = S("?LOC:FACTURA");
const QString kRefresh = S("?BUTTON5");
const QString kSelect = S("?SELECT");
const QString kClose = S("?CLOSE");

QString staffName(const QString& code) {
    // FUN is one shared buffer, so the name is returned as a new string before the next look-up
    // replaces it. With both names blank the result is a single blank.
    fetchOrBlank(FUNLLAVE, [&] { FUN().FUNCIONARIO = code; });
    return clip(FUN().NOMBRE.str()) + S(" ") + clip(FUN().APELLIDO.str());
}

// The constructor declares the controls and ties the events to the methods below. Each change of
// class or search ends in instala, which counts the rows, loads the list and prepares the
// highlighted one; choose then leaves that row in FCT for the caller. The LOC values are shared by
// the row preparation, the computed columns and the window's own filter.
class SlcFCTNDCWindow final : public zort::framework::BrowseManager {
public:
    SlcFCTNDCWindow() : BrowseManager(S("zort1:SlcFCTNDC"), S("Compromisos Financieros")) {
        shows(S("?LOC:CLASE"), S("@s6"), LOC.CLASE);
        shows(S("?LOC:PROGRA"), S("@s40"), LOC.PROGRA);
        shows(S("?LOC:IDTERCERO"), S("@s16"), LOC.IDTERCERO);
        shows(S("?LOC:TOTAL"), S("@n10"), LOC.TOTAL);
        // The choice writes straight into the shared GLO::CLASE, which is why SlcFCTNDC puts the
        // caller's value back after the window closes.
        choices(names::Class, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}},
                GLO::CLASE);

        const QString fechas = S("Fechas");
        const QString dias = S("Dias");
        commitments_ = &addList(names::Browse, FCT.def());
        commitments_->column(S("IDTERCERO"), S("Tercero"), S("@s20"))
            .column(S("N_FACTURA"), S("Factura"), S("@s16"))
            .column(S("F_FACTURA"), S("Factura"), S("@d5."), fechas)
            .column(S("F_VENCE"), S("Vencimiento :"), S("@d5."), fechas)
            .column(S("VR_TOTAL"), S("Valor Total"), S("@n-15.2"))
            .column(S("VR_FACTURA"), S("Valor"), S("@n15.2"))
            .column([this] { return QVariant(LOC.FCTSALDO); }, S("Saldo"), S("@n-16.2"))
            .column([this] { return QVariant(LOC.FCTDIAS_A); }, S("-"), S("@n7"), dias)
            .column([this] { return QVariant(LOC.FCTDIAS_D); }, S("+"), S("@n7"), dias)
            .column(S("TRANSACCION"), S("Transacción"), S("@s2"))
            .column(S("TIPO_CAL"), S("Tipo de Calendario"), S("@s1"))
            .column(S("COBRADOR"), S("Código del Cobrador :"), S("@s12"))
            .column(S("VENDEDOR"), S("Código del Vendedor :"), S("@s12"))
            .column(S("CNSFCT"), S("Consecutivo"), S("@s40"));
        // Not shown, but ACUM_PAG is needed by the row rule and by the balance of each row.
        for (const char* f : {"ACUM_PAG", "ESTADO", "IND_TASA"})
            commitments_->hiddenColumn(S(f));
        commitments_->sortOrder(FCTLLAVE0).locator(kTercero);
        // The same rule is applied by hand in instala when counting; change both together or
        // LOC.TOTAL will no longer match the list.
        commitments_->validate = [] { return FCT().VR_TOTAL > FCT().ACUM_PAG; };
        commitments_->prepareRow = [this] { PreparaCompromiso(); };
        // Columns count from 0, so 7 is the "-" days column. A column added or removed before it
        // moves the index. The test relies on prepareRow having set FCTDIAS_A for this same row.
        commitments_->colours = [this](runtime::ListRow& row) {
            row[7].colours = zort::framework::overdueColours(LOC.FCTDIAS_A > 0);
        };

        tab(S("?TAB1"), S("Por Tercero"));
        entry(kTercero, S("Tercero :"), S("@s20"));
        tab(S("?TAB2"), S("Por Factura"));
        entry(kFactura, S("Factura :"), S("@s16"), LOC.FACTURA);
        outsideTabs();
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));

        items_ = &addList(names::List, FCTI.def());
        items_->column(S("N_CUOTA"), S("Cuota Número :"), S("@n2"))
            .column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
            .column(S("F_P_C"), S("Vencimiento"), S("@d5."))
            .column(S("VR_TOTAL"), S("Valor Total"), S("@n15.2"))
            .column(S("ACUM_PAG"), S("Acumulado Pagado"), S("@n15.2"))
            .column([this] { return QVariant(LOC.SALDOPPC); }, S("Saldo"), S("@n-16.2"))
            .column(S("DB_CR"), S("Db/Cr"), S("@s2"))
            .column([this] { return QVariant(LOC.PPCDIAS_A); }, S("Antes"), S("@n4"), dias)
            .column([this] { return QVariant(LOC.PPCDIAS_D); }, S("Despues"), S("@n4"), dias)
            .column(S("ESTADO"), S("Estado"), S("@s1"))
            .hiddenColumn(S("CNSFCT"))
            .sortOrder(FCTILLAVE, 1, {}, [] { return QVariantList{FCT().CNSFCT.str()}; });
        items_->prepareRow = [this] { PreparaItem(); };
        // The item list takes its range from FCT().CNSFCT each time it is loaded, so it has to be
        // reloaded whenever another commitment is highlighted.
        commitments_->refreshes(*items_);
        shows(S("?IPF:DESCRIPCION"), S("@s60"));

        button(kRefresh, S("&Refrescar Datos"));
        button(kSelect, S("&Seleccionar"));
        shows(S("?LOC:COB"), S("@s50"), LOC.COB);
        shows(S("?LOC:ASE"), S("@s50"), LOC.ASE);
        button(kClose, S("Sa&lir"));
        button(S("?HELP"), S("A&yuda"));
        setCancelControl(kClose);

        onPressed(names::Class, [this] { AplicaClase(); });
        onPressed(kFactura, [this] { instala(filtroPropio(true)); });
        // The entries are brought up to date before the filter is built from their values. Passing
        // false leaves out the document number, so a refresh also undoes an earlier search.
        onPressed(kRefresh, [this] {
            for (const QString& c : {names::Class, kFactura, kTercero})
                Update(c);
            instala(filtroPropio(false));
        });
        onAccepted(kSelect, [this](Control&) { return choose(); });
        // The names, seller and collector shown are the highlighted row's, not the last one loaded.
        onNewSelection(names::Browse, [this](Control&) {
            PreparaCompromiso();
            Display();
            return Level::Benign;
        });
        // Loading the items leaves the description and LOC values of the last row prepared, so
        // those of the highlighted item are worked out again before the display.
        onNewSelection(names::List, [this](Control&) {
            PreparaItem();
            Display();
            return Level::Benign;
        });
        secureRows();
    }

    // Working values behind the controls and the computed columns. PreparaCompromiso and
    // PreparaItem overwrite them for each row, so they describe the last row prepared, which is
    // not necessarily the highlighted one.
    struct Locals {
        QString CLASE;
        QString PROGRA;
        QString IDTERCERO;
        std::int32_t TOTAL = 0;
        QString FACTURA;
        double FCTSALDO = 0;
        std::int32_t FCTDIAS_A = 0;
        std::int32_t FCTDIAS_D = 0;
        QString ASE;
        QString COB;
        double SALDOPPC = 0;
        std::int32_t PPCDIAS_A = 0;
        std::int32_t PPCDIAS_D = 0;
    } LOC;

    // The general caption is set first and stays for a class that is neither P nor C. The list is
    // then loaded again under the caller's filter, which drops any search made in the window.
    void AplicaClase() {
        const bool payables = isAnyCase(GLO::CLASE.str(), "P");
        LOC.CLASE = is(GLO::CLASE.str(), "C") ? S("Cobrar") : S("Pagar");
        window().setCaption(S("Estado de Compromisos Financieros"));
        if (payables)
            window().setCaption(S("Estado de Cuentas Por Pagar"));
        else if (isAnyCase(GLO::CLASE.str(), "C"))
            window().setCaption(S("Estado de Cuentas Por Cobrar"));
        AplicaFiltrado();
    }

    // An empty GLO::FILTRADO adds no WHERE at all, leaving only the row rule to choose the
    // commitments.
    void AplicaFiltrado() { instala(clip(GLO::FILTRADO.str())); }

protected:
    std::vector<const data::TableDef*> usedTables() const override {
        return {&FCT.def(), &FCTI.def(), &FUN.def(), &IPF.def(), &PRO.def()};
    }

    // AplicaClase makes the first load here, so that by the time the user can act LOC.IDTERCERO
    // comes from a row the caller's filter let through, if there was one.
    int SetUp() override {
        FCT().COMPANIA = GLO::CIAUSR.str();
        takeHostClass(*this);
        AplicaClase();
        // The text is built in two steps: "General" or "Programadas al" with the date, then at
        // most one ending, since SELEC can match only one of the three words. Programmed and by
        // seller reads "Programadas al", the date and " Por Vendedor".
        LOC.PROGRA = S("General");
        if (isAnyCase(GLO::TP_REV.str(), "Programadas"))
            LOC.PROGRA = S("Programadas al ") + zort::format(GLO::F_D, S("@d6."));
        if (isAnyCase(GLO::SELEC.str(), "Tercero")) LOC.PROGRA = clip(LOC.PROGRA) + S(" Por Tercero");
        if (isAnyCase(GLO::SELEC.str(), "Vendedor")) LOC.PROGRA = clip(LOC.PROGRA) + S(" Por Vendedor");
        if (isAnyCase(GLO::SELEC.str(), "Cobrador")) LOC.PROGRA = clip(LOC.PROGRA) + S(" Por Cobrador");
        window().alert(runtime::Key::DoubleClick);
        return Level::Benign;
    }

    int TakeDoubleClick(Control& c) override {
        // Only a double click on the commitments chooses; one on the items goes to the base class.
        if (c.name.compare(names::Browse, Qt::CaseInsensitive) == 0) return choose();
        return BrowseManager::TakeDoubleClick(c);
    }

private:
    // Works from whatever row is in FCT, so the caller must have loaded it first. It serves the
    // list rows, the count in instala and the highlighted row alike.
    void PreparaCompromiso() {
        zort1::readThirdParty(FCT().IDTERCERO.str());
        LOC.FCTSALDO = FCT().VR_TOTAL - FCT().ACUM_PAG;
        zort::framework::dueDays(FCT().F_VENCE, GLO::F_D, LOC.FCTDIAS_A, LOC.FCTDIAS_D);
        // Seller and collector are read through the same FUN buffer, one after the other, and each
        // name is kept in its own LOC field.
        LOC.ASE = staffName(FCT().VENDEDOR.str());
        LOC.COB = staffName(FCT().COBRADOR.str());
        // Kept apart from the buffer because filtroPropio limits the list to this third party.
        LOC.IDTERCERO = FCT().IDTERCERO.str();
    }

    void PreparaItem() {
        // Both key fields are set inside the callback, since an imputation is looked up within the
        // user's company.
        fetchOrBlank(IPFLLAVE, [&] {
            IPF().COMPANIA = GLO::CIAUSR.str();
            IPF().IMPUTACION = FCTI().IMPUTACION.str();
        });
        // An item of 500 with 120 paid shows 380; the days are counted against GLO::F_D, as for
        // the commitment.
        LOC.SALDOPPC = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
        zort::framework::dueDays(FCTI().F_P_C, GLO::F_D, LOC.PPCDIAS_A, LOC.PPCDIAS_D);
    }

    // The window's own filter: the company, class and third party of the last row prepared, not
    // annulled, not fully paid, and, for a search, the document numbers holding the text typed.
    QString filtroPropio(bool search) const {
        QString f = S("COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S("CLASE = ") +
                    FNSQLFMT(GLO::CLASE.str()) + S(" AND ") + S("IDTERCERO = ") + FNSQLFMT(LOC.IDTERCERO);
        // The alias A matches the one instala gives FCT in its select; renaming it in one place
        // breaks the search.
        if (search)
            f += S(" AND ") +
                 data::ctx().dialect().searchCondition(S("FCT"), S("A.N_FACTURA"), clip(LOC.FACTURA));
        // ACUM_PAG < VR_TOTAL is the row rule again in SQL, so the database already leaves out the
        // fully paid rows.
        return f + S(" AND ") + S("ESTADO <> ") + FNSQLFMT(S("A")) + S(" AND ") + S("ACUM_PAG < VR_TOTAL");
    }

    // Installs a filter on the commitments: first every row it and the row rule let through is
    // read and prepared to count them, then the list is loaded.
    void instala(const QString& filter) {
        const QString statement = S("SELECT * FROM FCT A") +
                                  (filter.isEmpty() ? QString() : S(" WHERE ") + filter) +
                                  S(" ORDER BY A.CNSFCT");
        bool read = FCT.file().trySql(statement);
        // The rows are read before any is prepared: the look-ups of a row would end the statement.
        std::vector<FCTRecord> rows;
        // A refused statement is never read from. The rows kept are copies, as FCT is overwritten
        // by each next row.
        while (read && FCT.file().next())
            if (FCT().VR_TOTAL > FCT().ACUM_PAG) rows.push_back(FCT());
        // With no rows this loop leaves LOC.IDTERCERO as it was, so a refresh after a search
        // without matches still knows the third party.
        for (const FCTRecord& r : rows) {
            FCT() = r;
            PreparaCompromiso();
        }
        const auto total = static_cast<std::int32_t>(rows.size());
        // After a refusal the count and the list's filter keep their earlier values instead of
        // showing an empty result as if it were the answer.
        if (!read) return;
        LOC.TOTAL = total;
        commitments_->setFilter(filter);
        // The highlight keeps its row number when there is one, else goes to row 1. The row is
        // then prepared again, because the count and the load leave LOC on another row.
        if (commitments_->rowCount() > 0) {
            commitments_->selectRow(commitments_->selected() > 0 ? commitments_->selected() : 1);
            PreparaCompromiso();
        }
        Display();
    }

    int choose() {
        // Opened for anything but a selection, the window lets the user look but a choice has no
        // effect.
        if (request() != Request::Select) return Level::Notify;
        // Selecting the highlighted row again brings it into FCT, where the caller reads it; the
        // items or a look-up may have been used since. When there is no row to select, the window
        // stays open.
        if (!commitments_->selectRow(commitments_->selected())) return Level::Notify;
        FCT().COMPANIA = GLO::CIAUSR.str();
        close(Response::Completed);
        return Level::Notify;
    }

    // Both are set in the constructor to the lists addList returns, and the event handlers use
    // them without a test, so they must be set before any event runs.
    BrowseList* commitments_ = nullptr;
    BrowseList* items_ = nullptr;
};

} // namespace

void SlcFCTNDC() {
    // The shared class is the caller's again afterwards: its completion looks the commitment up
    // under the class it works on.
    const QString callerClass = GLO::CLASE.str();
    SlcFCTNDCWindow window;
    window.Run();
    GLO::CLASE = callerClass;
}

} // namespace zort1
