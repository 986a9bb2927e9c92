// The order lists declared once for the register, the order query and the order selection.
#include "orders/order_lists.h"

#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"

namespace zort1 {

using zort::framework::BrowseList;

// Gives browse lists their columns, sort orders, locators and range limits for orders, their lines
// and their details. The lists hang together through record buffers: the lines are limited by the
// CNSCIG in CIG's buffer, the details by the CNSCIG and CNSFCT in CIGD's, so a parent record has
// to be in its buffer before its children are listed. The limits are lambdas, so they follow the
// buffers and the globals GLO::CIAUSR and GLO::CLASE as these change. Name columns read PRO and
// FPF, which the list's prepareRow fills for the row.
BrowseList& orderColumns(BrowseList& orders, const QString& internalPicture) {
    orders.prepareRow = [] { readThirdParty(CIG().IDTERCERO.str()); };
    return orders.column(S("IDTERCERO"), S("Tercero"), S("@s20"))
        .column([] { return QVariant(PRO().RAZONSOCIAL.str()); }, S("Razón Social"), S("@s60"))
        .column(S("TIPO"), S("Tipo Recaudo"), S("@s2"))
        .column(S("FECHA"), S("Fecha de la Orden :"), S("@d6."))
        .column(S("VALOR"), S("Valor"), S("@n-17.2"))
        .column(S("CLASE"), S("Clase"), S("@s1"))
        .column(S("CNSCIG"), S("Nro Interno"), internalPicture)
        .hiddenColumn(S("COMPANIA"));
}

void showOrderClass(zort::framework::BrowseManager& window, const QString& clase, zort::CString<21>& word) {
    // A null answer leaves `word` as it was.
    if (const char* w = showClass(
            window, clase,
            {S("Ordenes de Egreso"), S("Ordenes de Ingreso"), S("Recaudos"), "Egreso", "Ingreso", S("P")}))
        word = w;
    // Set before the window displays: the third-party order takes its class from this buffer, not
    // from GLO::CLASE.
    CIG().CLASE = GLO::CLASE.str();
    window.Display();
}

zort::runtime::Control& OrderListsWindow::orderTabs(const std::array<QString, 4>& tabs, const QString& number,
                                                    const QString& numberPrompt, bool numberByCompany) {
    // The four locators stand in the same order as the tabs, since orderSortOrders pairs them by
    // index.
    orderSortOrders(*orders, tabs,
                    {number, orderLocators::ThirdParty, orderLocators::Type, orderLocators::Date},
                    numberByCompany);
    tab(tabs[0], S("Por Orden"));
    entry(number, numberPrompt, S("@s16"));
    tab(tabs[1], S("Por Tercero"));
    entry(orderLocators::ThirdParty, S("Tercero :"), S("@s20"));
    tab(tabs[2], S("Por Tipo"));
    entry(orderLocators::Type, S("Tipo Recaudo :"), S("@s2"));
    tab(tabs[3], S("Por Fecha"));
    return entry(orderLocators::Date, S("Fecha :"), S("@d6."));
}

void orderSortOrders(BrowseList& orders, const std::array<QString, 4>& tabs,
                     const std::array<QString, 4>& locators, bool numberByCompany) {
    const auto ofClass = [] { return QVariantList{GLO::CIAUSR.clip(), GLO::CLASE.str()}; };
    // The number after the key is how many of its leading fields the lambda limits, so the two
    // change together: 1 goes with the company alone, 2 with company and class.
    if (numberByCompany)
        orders.sortOrder(CIGLLAVE, 1, tabs[0], [] { return QVariantList{GLO::CIAUSR.clip()}; });
    else
        orders.sortOrder(CIGLLAVE, 2, tabs[0], ofClass);
    orders.locator(locators[0]);
    // The third-party order takes the class the buffer holds.
    orders
        .sortOrder(CIGLLAVE1, 2, tabs[1],
                   [] {
                       return QVariantList{GLO::CIAUSR.clip(), CIG().CLASE.str()};
                   })
        .locator(locators[1]);
    orders.sortOrder(CIGLLAVE5, 2, tabs[2], ofClass).locator(locators[2]);
    orders.sortOrder(CIGLLAVE2, 2, tabs[3], ofClass).locator(locators[3]);
}

BrowseList& orderLines(BrowseList& lines, const OrderListShape& shape) {
    lines.column(S("N_FACTURA"), S("Número de Factura"), S("@s16"))
        .column(S("FORMAPAGO"), S("Pago"), shape.paymentPicture)
        .column([] { return QVariant(FPF().DESCRIPCION.str()); }, S("Descripcion"), S("@s30"))
        .column(S("VALOR"), S("Valor"), S("@n-15.2"));
    // CNSFCT is in the list either way: shown after the value, or hidden after CNSCIG.
    if (shape.commitmentColumn) lines.column(S("CNSFCT"), S("CNSFCT"), S("@s40"));
    lines.hiddenColumn(S("CNSCIG"));
    if (!shape.commitmentColumn) lines.hiddenColumn(S("CNSFCT"));
    lines.prepareRow = [] { readPaymentForm(CIGD().FORMAPAGO.str()); };
    // One limited field, the order's key, so the lines follow the order in CIG's buffer.
    return lines.sortOrder(CIGDLLAVE, 1, {}, [] { return QVariantList{CIG().CNSCIG.str()}; });
}

BrowseList& orderDetails(BrowseList& details, const OrderListShape& shape) {
    // Only the order of these two columns and the instalment's heading differ; the columns after
    // them are common to both shapes.
    if (shape.instalmentFirst)
        details.column(S("N_CUOTA"), S("Número de la Cuota"), S("@n2"))
            .column(S("IMPUTACION"), S("Imputacion"), S("@s16"));
    else
        details.column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
            .column(S("N_CUOTA"), S("Cuota"), S("@n2"));
    return details.column(S("VALOR"), S("Valor"), S("@n-15.2"))
        .column(S("DB_CR"), S("Naturaleza Contable"), S("@s2"))
        .hiddenColumn(S("CNSCIG"))
        .hiddenColumn(S("CNSFCT"))
        .sortOrder(CIGHLLAVE, 2, {}, [] {
            return QVariantList{CIGD().CNSCIG.str(), CIGD().CNSFCT.str()};
        });
}

} // namespace zort1
