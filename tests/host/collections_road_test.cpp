// The collections query after the demo's crossing, as a person reaches both from the host's
// menus: in the second company 800987654's payable FP-3050 (1,000,000) is crossed against its
// receivable FC-3060 (300,000), and the query then shows under each commitment what settled it,
// adding up to its paid amount: the order's cash line and the crossed part for the payable, the
// crossed part for the receivable. Both databases.
#include "fixtures/paid.h"
#include "fixtures/rows.h"
#include "fixtures/text.h"
#include "frame/scripted_user.h"
#include "host/demo_windows.h"
#include "queries/list_columns.h"

#include "host/session.h"

using namespace zort;
using namespace zort::runtime;
using zort::testing::column;

using zort::testing::Q;

namespace {

class CollectionsRoad : public zort::testing::DemoWindowsTest {
protected:
    // Autorización ▸ Cruce de Cuentas por Pagar: the supplier typed, its payable and its
    // receivable marked, each for its whole balance, paid by transfer in the open December.
    void cross() {
        HeadlessDriver& d = scripted.driver;
        d.opens(Q("Zort1:WinTagCruzar"))
            .type(Q("?LOC:TERCEROFCT"), Q("800987654"))
            .toggle(Q("?LIST1"), 1)
            .toggle(Q("?LIST3"), 1)
            .inspect([](const Window& w) {
                EXPECT_EQ(w.find(Q("?LOC:VR_PAGAR"))->value.trimmed(), Q("700,000.00"));
            })
            .press(Q("?OkButton"));
        zort::testing::paysByTransfer(d, "15.12.2026", 1001);
        d.press(Q("?Close"));
        menu("ZORT1:WINTAGCRUZAR:P");
        ASSERT_TRUE(d.clean()) << d.report().toStdString();
    }
    // Consultas ▸ the collections of one class, of every date: the commitments listed and, under
    // the first, the voucher numbers and values of what settled it.
    struct Listed {
        QStringList numbers, vouchers, values;
    };
    Listed collections(const char* menuEntry) {
        HeadlessDriver& d = scripted.driver;
        Listed seen;
        d.reset();
        d.opens(Q("Zort1:WinRecCxCxP"))
            .type(Q("?GLO:TP_REV"), Q("General"))
            .press(Q("?BUTTON2"))
            .opens(Q("zort1:SlcRecaudoFCT"))
            .inspect([&](const Window& w) {
                seen.numbers = column(w, Q("?BROWSE:1"), "Factura");
                seen.vouchers = column(w, Q("?LIST:2"), "Comprobante Número :");
                seen.values = column(w, Q("?LIST:2"), "Valor");
            })
            .press(Q("?CLOSE"))
            .press(Q("?CLOSE"));
        menu(menuEntry);
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        return seen;
    }
    zort::testing::ScriptedUser scripted;
};

TEST_P(CollectionsRoad, WhatACrossingSettledIsListedUnderBothCommitments) {
    QString error;
    ASSERT_TRUE(host::signIn(Q("ADMIN"), &error, Q("02"))) << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(cross());
    // A transfer's order has no voucher number of its own: the rows show the order's, blank.
    const QString voucher =
        scalar(Q("SELECT N_CBTE FROM CIG WHERE COMPANIA = '02' AND N_ORDEN = '00001001'"));
    // The crossing wrote the payable paid in full, its order line for the cash part only.
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '0201202611251'")), 1000000.0);
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALOR FROM CIGD WHERE CNSFCT = '0201202611251'")), 700000.0);

    const Listed payables = collections("ZORT1:WINRECCXCXP:P");
    EXPECT_EQ(payables.numbers, QStringList{Q("FP-3050")});
    // The cash line first, then the crossed part: together what the payable is paid.
    EXPECT_EQ(payables.vouchers, (QStringList{voucher, voucher}));
    EXPECT_EQ(payables.values, (QStringList{Q("700,000.00"), Q("300,000.00")}));

    const Listed receivables = collections("ZORT1:WINRECCXCXP:C");
    EXPECT_EQ(receivables.numbers, QStringList{Q("FC-3060")});
    EXPECT_EQ(receivables.vouchers, QStringList{voucher});
    EXPECT_EQ(receivables.values, QStringList{Q("300,000.00")});
}

TEST_P(CollectionsRoad, AnEditOfTheCrossedOrderKeepsTheOrderItsDetailsAndThePaidAmountsAgreeing) {
    QString error;
    ASSERT_TRUE(host::signIn(Q("ADMIN"), &error, Q("02"))) << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(cross());
    const QString payable = Q("0201202611251");
    const QString receivable =
        scalar(Q("SELECT CNSFCT FROM FCT WHERE COMPANIA = '02' AND N_FACTURA = 'FC-3060'"));
    // Órdenes de Egreso: the order of 15 December, its expense detail from 1,000,000 to 900,000.
    HeadlessDriver& d = scripted.driver;
    d.reset();
    d.beside(Q("ZORT1:BRWCIG")).answer(Q("CNSCIG = ''"), Button::OK).opens(Q("Zort1:BrwCIG"));
    for (const char* button : {"?Button13", "?Button14"})
        d.press(Q(button)).opens(Q("Wuq55:O_CALENDAR")).type(Q("?Fecha"), Q("15/12/2026")).press(Q("?OK"));
    d.answer(Button::OK)
        .select(Q("?BROWSE:1"), 1)
        .select(Q("?LIST"), 1)
        .inspect([](const Window& w) {
            EXPECT_EQ(column(w, Q("?LIST:2"), "Valor"), (QStringList{Q("1,000,000.00"), Q("1,000,000.00")}));
        })
        .select(Q("?LIST:2"), 1)
        .press(Q("?Change:3"))
        .opens(Q("zort1:FrmCIGH"))
        .type(Q("?CIGH:VALOR"), Q("900000"))
        .press(Q("?OK"))
        .press(Q("?Close"));
    menu("ZORT1:BRWCIG:P");
    ASSERT_TRUE(d.clean()) << d.report().toStdString();
    // The payable line followed: the order pays 600,000 in cash and 300,000 by the crossing.
    EXPECT_EQ(
        zort::testing::queryRows(Q("SELECT VALOR FROM CIGH WHERE CNSFCT = '0201202611251' ORDER BY N_CUOTA")),
        Q("900000 900000"));
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALOR FROM CIGD WHERE CNSFCT = '0201202611251'")), 600000.0);
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALOR FROM CIG WHERE COMPANIA = '02' AND N_ORDEN = '00001001'")),
                     600000.0);
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '0201202611251'")), 900000.0);
    zort::testing::expectPaidAsReckoned({payable, receivable});
    const Listed payables = collections("ZORT1:WINRECCXCXP:P");
    EXPECT_EQ(payables.values, (QStringList{Q("600,000.00"), Q("300,000.00")}));
}

} // namespace

ZORT_ON_EVERY_DATABASE(CollectionsRoad);
