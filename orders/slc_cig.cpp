// The orders query: three linked lists, the class step and four sort tabs.
#include "orders/slc_cig.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "orders/order_lists.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"

namespace zort1 {

using namespace zort;

// Links three lists so that selecting an order reloads its lines, and selecting a line reloads its
// details. GLO::CLASE ties the window together: the class choice edits it, the orders' filter
// compares against it and PasoClase derives the class shown from it. SetUp keeps GLO::CLASE_NOM in
// LOC and Kill puts it back, so the two must stay paired.
SlcCIG::SlcCIG() : OrderListsWindow(S("Zort1:SlcCIG"), S("Consultar Ordenes")) {
    choices(names::Class, S("Clase :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);
    shows(S("?LOC:CLASE"), S("@s20"), LOC.CLASE);

    orders = &addList(names::Browse, CIG.def());
    orders->column(S("N_ORDEN"), S("Nro Orden"), S("@s16")).column(S("N_CBTE"), S("Nro Cbte"), S("@s16"));
    orderColumns(*orders, S("@s16"));
    // Reads GLO::CLASE at each call instead of capturing a copy, so a reload follows the current
    // choice: with "C" chosen, an order of class "P" is rejected.
    orders->validate = [] { return clip(CIG().CLASE.str()) == GLO::CLASE.clip(); };
    button(names::SelectRow, S("&Seleccionar"));

    // "Por Orden" lists by voucher number: its entry, though it reads "Orden :", positions on it.
    orderTabs({S("?Tab:1"), S("?Tab:2"), S("?Tab:3"), S("?Tab:4")}, S("?CIG:N_ORDEN"), S("Orden :"))
        .tip(S("Fecha de la Orden"));
    window().control(orderLocators::ThirdParty).tip(S("Código del Tercero"));

    tab(S("?Tab:5"), S("Compromisos"));
    lines = &addList(names::List, CIGD.def());
    const OrderListShape shape{S("@s16"), false, true};
    orderLines(*lines, shape);
    tab(S("?Tab:6"), S("Imputaciones"));
    details = &addList(names::List2, CIGH.def());
    orderDetails(*details, shape);
    orders->refreshes(*lines);
    lines->refreshes(*details);
    outsideTabs();

    closeAndHelp(S("&Salir"), S("A&yuda"));
    // PasoClase comes before the reload because it sets the order buffer's class; Display comes
    // last, to show the new LOC.CLASE.
    onPressed(names::Class, [this] {
        PasoClase();
        orders->resetFromFile();
        Display();
    });
    secureRows();
}

void SlcCIG::open() {
    SlcCIG window;
    window.Run();
}

std::vector<const data::TableDef*> SlcCIG::usedTables() const {
    return {&CIG.def(), &PRO.def(), &CIGD.def(), &CIGH.def(), &FPF.def()};
}

int SlcCIG::SetUp() {
    LOC.ClaseNom = GLO::CLASE_NOM.str();
    CIG().COMPANIA = GLO::CIAUSR.clip();
    // The select button is shown only when the window was opened to pick an order.
    showControl(names::SelectRow, request() == Request::Select);
    // When fixHostClass() answers true the class choice is disabled, so the user can't switch
    // class.
    enableControl(names::Class, !fixHostClass());
    return Level::Benign;
}

void SlcCIG::SetUpLists() {
    // The class step before the lists' first load, so that the first orders read are the class's.
    PasoClase();
}

void SlcCIG::PasoClase() {
    showOrderClass(*this, GLO::CLASE.clip(), LOC.CLASE);
}

int SlcCIG::Kill() {
    // Other code shares this global, so the name found at SetUp goes back before the base class
    // closes down.
    GLO::CLASE_NOM = LOC.ClaseNom.str();
    return BrowseManager::Kill();
}

} // namespace zort1
