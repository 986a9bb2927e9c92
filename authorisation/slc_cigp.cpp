// The selection of the order to modify: its filter, four sort tabs and the linked lines.
#include "authorisation/slc_cigp.h"

#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "orders/order_lists.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"

namespace zort1::authorisation {

using namespace zort;
using zort::framework::BrowseList;

namespace {} // namespace

// Lets the user pick one order out of those that a group's third party and period allow. The group
// is turned into an SQL condition, which Filtro puts on the orders list before its first load and
// again when the class changes. Highlighting an order refreshes its lines, and a line refreshes
// its details. Dates enter the condition as year, month and day joined, so 5 March 2024 becomes
// 20240305 and text order equals date order.
QString fechaPeriodo(Date d) {
    return QStringLiteral("%1").arg(year(d), 4, 10, QLatin1Char('0')) + twoDigits(month(d)) +
           twoDigits(dayOfMonth(d));
}

QString filtroOrdenesModificables(const DTOGroup& dto) {
    // An incomplete group still gets a valid condition, one that asks for a blank order key.
    // Returning empty text instead would lift the restriction and list every order.
    if (dto.F_D == 0 || dto.F_H == 0 || dto.IDTERCERO.isBlank()) return S("CNSCIG = ") + FNSQLFMT(S(" "));
    const QString a = S(" AND ");
    const QString p = GLO::DRIVERPEGAR.clip();
    // DRIVERPEGAR supplies the operator that joins columns, so with || the upper bound reads ANO
    // || MES || DIA <= '20240331'. Both bounds are inclusive. The subquery wants a single line
    // that has state 2 and a blank MCPCNS at once; two lines meeting one test each do not qualify.
    return S("COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.clip()) + a + S("CLASE = ") + FNSQLFMT(GLO::CLASE.clip()) +
           a + S("IDTERCERO = ") + FNSQLFMT(dto.IDTERCERO.clip()) + a + S("CNSCIGT = ") + FNSQLFMT(S(" ")) +
           a + S("ESTADO = ") + FNSQLFMT(S(" ")) + a + S("ORIGEN  = ") + FNSQLFMT(S("CF")) + a + S("ANO ") +
           p + S(" MES ") + p + S(" DIA <= ") + FNSQLFMT(fechaPeriodo(dto.F_H)) + a + S("ANO ") + p +
           S(" MES ") + p + S(" DIA >= ") + FNSQLFMT(fechaPeriodo(dto.F_D)) +
           S(" AND CNSCIG IN(SELECT CIGD.CNSCIG FROM CIGD WHERE ") + S("CIGD.ESTADO = ") + FNSQLFMT(S("2")) +
           a + S("CIGD.MCPCNS =  ") + FNSQLFMT(S(" ")) + S(")");
}

SlcCIGp::SlcCIGp(DTOGroup& dto) : OrderListsWindow(S("Zort1:SlcCIGp"), S("Ordenes")), DTO(dto) {
    choices(names::Class, S("Clase :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);
    shows(S("?LOC:CLASE"), S("@s20"), LOC.CLASE);

    orders = &addList(names::Browse, CIG.def());
    orders->column(S("N_CBTE"), S("Comprobante"), S("@s16"))
        .column(S("N_ORDEN"), S("Nro de Orden"), S("@s16"));
    orderColumns(*orders, S("@s40"));
    button(names::SelectRow, S("&Seleccionar"));

    orderTabs({S("?Tab:1"), S("?Tab:2"), S("?Tab:3"), S("?Tab:4")}, S("?CIG:N_CBTE"), S("Comprobante :"),
              true);

    tab(S("?Tab:5"), S("Compromisos"));
    lines = &addList(names::List, CIGD.def());
    orderLines(*lines);
    tab(S("?Tab:6"), S("Detalles"));
    details = &addList(names::List2, CIGH.def());
    orderDetails(*details).locator(names::List2, BrowseList::LocatorKind::Step);
    // The chain runs downwards: a new order reloads the lines, and the lines in turn reload the
    // details.
    orders->refreshes(*lines);
    lines->refreshes(*details);
    outsideTabs();

    closeAndHelp(S("&Salir"), S("A&yuda"));
    // With no row highlighted, or when the row cannot be read, nothing happens and the window
    // stays open, so Completed means that the CIG buffer holds the chosen order.
    onPressed(names::SelectRow, [this] {
        // The highlighted order, whole, into the buffer for the caller.
        if (orders->selected() >= 1 && orders->selectRow(orders->selected()))
            close(framework::Response::Completed);
    });
    onPressed(names::Class, [this] {
        Titulos();
        // The list follows the class shown.
        Filtro();
        Display();
    });
    secureRows();
}

void SlcCIGp::open(DTOGroup& dto) {
    SlcCIGp window(dto);
    window.Run();
}

std::vector<const data::TableDef*> SlcCIGp::usedTables() const {
    return {&CIG.def(), &PRO.def(), &CIGD.def(), &CIGH.def(), &FPF.def()};
}

int SlcCIGp::SetUp() {
    CIG().COMPANIA = GLO::CIAUSR.clip();
    showControl(names::SelectRow, request() == Request::Select);
    // Without a host class, the class the caller shows stays the one listed.
    const QString shown = GLO::CLASE.clip().toUpper();
    // The caller's class was saved above because fixHostClass works on the class too. It is put
    // back only when the host fixes none and it is P or C; a lower-case p comes back as P.
    const bool fixed = fixHostClass();
    if (!fixed && (shown == QLatin1String("P") || shown == QLatin1String("C"))) GLO::CLASE = shown;
    enableControl(names::Class, !fixed);
    return Level::Benign;
}

void SlcCIGp::SetUpLists() {
    // The class and the filter before the lists' first load.
    Titulos();
    Filtro();
}

void SlcCIGp::Filtro() {
    const QString filter = filtroOrdenesModificables(DTO);
    // A refused condition is replaced by the blank-key one, not dropped, so orders that cannot be
    // modified are not offered. The refused text is then shown.
    if (!orders->setFilter(filter)) {
        orders->setFilter(S("CNSCIG = ") + FNSQLFMT(S(" ")));
        runtime::Stop(filter);
    }
}

void SlcCIGp::Titulos() {
    showOrderClass(*this, GLO::CLASE.clip().toUpper(), LOC.CLASE);
}

} // namespace zort1::authorisation
