// What a payable has been paid, as a person follows it from the host's menus on the demo (second
// company, installation type "1"): an invoice of 1,190,000 (fees 1,000,000, VAT 190,000) entered and
// posted, a credit note of 119,000 against it applied, then paid by three orders of the global
// authorisation: 500,000 with the note in the first, the demo's crossing in the second, 100,000 in
// the third. A detail of the third order edited in the orders register, 84,033.61 to 64,033.61,
// keeps the order whole (its line and header what its details pay, its payable detail following)
// and moves the invoice's paid amount by what the edit changed, the note's part kept; the commitments
// register, the collections query and the commitments pending authorisation then show one balance.
// A crossed order edited, then deleted, and the order that took the note deleted, leave the marking
// window offering what is really owed. Both databases.
#include "fixtures/paid.h"
#include "fixtures/rows.h"
#include "fixtures/text.h"
#include "frame/scripted_user.h"
#include "host/demo_windows.h"
#include "queries/list_columns.h"

#include "host/session.h"
#include "platform/core/cents.h"

using namespace zort;
using namespace zort::runtime;
using zort::testing::column;
using zort::testing::Q;
using zort::testing::queryRows;

namespace {

// Every row of `query`, its amounts in cents: "a:b c:d".
std::string inCents(const QString& query) {
    return queryRows(query, zort::testing::Numbers::InCents).toStdString();
}

// The due dates the global authorisation takes: the invoice's of January among them.
const char* const kDueBy = "31.01.2027";

class PaidRoad : public zort::testing::DemoWindowsTest {
protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(host::signIn(Q("ADMIN"), &error, Q("02"))) << error.toStdString();
    }
    HeadlessDriver& d() { return scripted.driver; }
    // The script so far run from the menu entry, and checked through.
    void run(const char* entry) {
        menu(entry);
        ASSERT_TRUE(d().clean()) << d().report().toStdString();
        d().reset();
    }

    // The register `name` ("BrwFCT") opened beside the menu, on the second company's open period
    // (December 2026; it opens on today's).
    void onDecember(const QString& name) {
        d().beside(Q("ZORT1:") + name.toUpper())
            .opens(Q("Zort1:") + name)
            .press(Q("?CallLookup"))
            .opens(Q("Nuba0:SlcCPCA"))
            .select(Q("?Browse:1"), 2)
            .press(Q("?Select"));
    }

    // Compromisos de Cuentas por Pagar: the supplier's invoice of 1,000,000 of fees and the VAT
    // the template adds, posted; its number is the register's first, 00001001.
    void entersAndPostsTheInvoice() {
        onDecember(Q("BrwFCT"));
        d().press(Q("?Insert:3"))
            .opens(Q("zort1:FrmFCT"))
            .type(Q("?FCT:IDTERCERO"), Q("830555111"))
            .type(Q("?FCT:CUOTA:2"), Q("1000000"))
            .type(Q("?FCT:VR_FACTURA"), Q("1000000"))
            .type(Q("?FCT:DIA"), Q("15"))
            .press(Q("?OK"))
            .opens(Q("Zort1:FrmFCTIc"))
            .press(Q("?Cancel"))
            .opens(Q("Zort1:FrmFCTIc"))
            .press(Q("?OK"))
            .answer(Q("El valor del compromiso 00001001 pasa de 1,000,000.00 a 1,190,000.00, la suma de sus "
                      "items"),
                    Button::OK)
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Button14"))
            .press(Q("?Close"))
            .mainThread();
        ASSERT_NO_FATAL_FAILURE(run("ZORT1:BRWFCT:P"));
        invoice = scalar(Q("SELECT CNSFCT FROM FCT WHERE COMPANIA = '02' AND N_FACTURA = '00001001'"));
        ASSERT_FALSE(invoice.isEmpty());
        ASSERT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT WHERE CNSFCT = '%1'").arg(invoice)), Q("C"));
    }
    // Notas: a credit note of 100,000 and its VAT bound to the invoice, posted, then applied: its
    // lines wait for the invoice's next order.
    void creditsAndAppliesTheNote() {
        onDecember(Q("BrwNDC"));
        d().press(Q("?Insert:3"))
            .opens(Q("Zort1:FrmNDC"))
            .type(Q("?NDC:N_NOTA"), Q("NC-0201"))
            .type(Q("?NDC:IDTERCERO"), Q("830555111"))
            .press(Q("?BUTTON8"))
            .opens(Q("Zort1:WinFCT_NDC"))
            .key(Key::Enter)
            .type(Q("?NDC:DIA"), Q("15"))
            .type(Q("?NDC:CUOTA"), Q("100000"))
            .type(Q("?NDC:VALORT"), Q("100000"))
            .press(Q("?OK"))
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Button10"))
            .press(Q("?Close"))
            .mainThread();
        ASSERT_NO_FATAL_FAILURE(run("ZORT1:BRWNDC:P"));
        d().opens(Q("Zort1:SlcNDCapl"))
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Change"))
            .opens(Q("Zort1:FrmNDCapl"))
            .press(Q("?OK"))
            .answer(Q("Nota NC-0201 aplicada a la factura 00001001: 3 lineas aplicadas"), Button::OK)
            .press(Q("?Close"));
        ASSERT_NO_FATAL_FAILURE(run("ZORT1:SLCNDCAPL:P"));
        ASSERT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE COMPANIA = '02' AND N_NOTA = 'NC-0201'")),
                         119000.0);
    }
    // Autorización Global ▸ Autorizar: the supplier's invoice marked, `value` of it paid on `day`.
    void paysPartOfTheInvoice(const char* value, const char* day, int order) {
        d().opens(Q("Zort1:WinGloCxCxP"))
            .type(Q("?Glo:F_D"), Q(kDueBy))
            .press(Q("?Autorizar"))
            .opens(Q("Zort1:WinTagFCT2"))
            .type(Q("?LOC:TERCEROFCT"), Q("830555111"))
            .toggle(Q("?LIST1"), 1)
            .press(Q("?Parcial"))
            .opens(Q("Zort1:FrmFCTParcial"))
            .type(Q("?LOC:VR_PARCIAL"), Q(value))
            .press(Q("?Aceptar"))
            .press(Q("?OKBUTTON"));
        zort::testing::paysByTransfer(d(), day, order);
        d().press(Q("?CLOSE")).press(Q("?Close"));
        ASSERT_NO_FATAL_FAILURE(run("ZORT1:WINGLOCXCXP"));
    }
    // Cruce de Cuentas por Pagar: the demo's payable FP-3050 of 800987654 crossed against its
    // receivable FC-3060, each for its whole balance.
    void crossesTheDemoPair(int order) {
        d().opens(Q("Zort1:WinTagCruzar"))
            .type(Q("?LOC:TERCEROFCT"), Q("800987654"))
            .toggle(Q("?LIST1"), 1)
            .toggle(Q("?LIST3"), 1)
            .press(Q("?OkButton"));
        zort::testing::paysByTransfer(d(), "15.12.2026", order);
        d().press(Q("?Close"));
        ASSERT_NO_FATAL_FAILURE(run("ZORT1:WINTAGCRUZAR:P"));
    }
    // Órdenes de Egreso opened on the orders of `day`: the first order's first line, the detail
    // in row `row` given `value`.
    void editsADetail(const char* day, int row, const char* value, QStringList* before = nullptr) {
        d().beside(Q("ZORT1:BRWCIG")).answer(Q("CNSCIG = ''"), Button::OK).opens(Q("Zort1:BrwCIG"));
        for (const char* button : {"?Button13", "?Button14"})
            d().press(Q(button)).opens(Q("Wuq55:O_CALENDAR")).type(Q("?Fecha"), Q(day)).press(Q("?OK"));
        d().answer(Button::OK)
            .select(Q("?BROWSE:1"), 1)
            .select(Q("?LIST"), 1)
            .inspect([before](const Window& w) {
                if (before)
                    *before = column(w, Q("?BROWSE:1"), "Nro de Orden") + column(w, Q("?LIST:2"), "Valor");
            })
            .select(Q("?LIST:2"), row)
            .press(Q("?Change:3"))
            .opens(Q("zort1:FrmCIGH"))
            .type(Q("?CIGH:VALOR"), Q(value))
            .press(Q("?OK"))
            .press(Q("?Close"))
            .mainThread();
        ASSERT_NO_FATAL_FAILURE(run("ZORT1:BRWCIG:P"));
    }

    // Órdenes de Egreso opened on the orders of `day`: the first order deleted.
    void deletesTheOrder(const char* day) {
        d().beside(Q("ZORT1:BRWCIG")).answer(Q("CNSCIG = ''"), Button::OK).opens(Q("Zort1:BrwCIG"));
        for (const char* button : {"?Button13", "?Button14"})
            d().press(Q(button)).opens(Q("Wuq55:O_CALENDAR")).type(Q("?Fecha"), Q(day)).press(Q("?OK"));
        d().answer(Button::OK)
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Delete"))
            .opens(Q("Zort1:FrmCIG"))
            .press(Q("?OK"))
            .press(Q("?Close"))
            .mainThread();
        ASSERT_NO_FATAL_FAILURE(run("ZORT1:BRWCIG:P"));
    }
    // What the global authorisation's marking window offers of `thirdParty`'s payables, "number
    // balance" a row, "; " between rows.
    std::string offered(const char* thirdParty) {
        QStringList rows;
        d().opens(Q("Zort1:WinGloCxCxP"))
            .type(Q("?Glo:F_D"), Q(kDueBy))
            .press(Q("?Autorizar"))
            .opens(Q("Zort1:WinTagFCT2"))
            .type(Q("?LOC:TERCEROFCT"), Q(thirdParty))
            .inspect([&rows](const Window& w) {
                const QStringList numbers = column(w, Q("?LIST1"), "Factura"),
                                  balances = column(w, Q("?LIST1"), "Saldo");
                for (qsizetype i = 0; i < numbers.size(); ++i)
                    rows << numbers[i] + Q(" ") + balances.value(i);
            })
            .press(Q("?CLOSE"))
            .press(Q("?Close"));
        menu("ZORT1:WINGLOCXCXP");
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
        d().reset();
        return rows.join(Q("; ")).toStdString();
    }

    // What three windows show of the invoice numbered `number`: the commitments register's paid
    // amount, the collections query's values under it (its row there `row`), and the pending
    // authorisation's paid amount.
    struct Shown {
        QString registered;
        QStringList collected;
        QString pending;
    };
    Shown shownOf(const char* number, int row) {
        Shown s;
        onDecember(Q("BrwFCT"));
        d().inspect([&s, number](const Window& w) {
               const QStringList numbers = column(w, Q("?BROWSE:1"), "Factura");
               const QStringList paid = column(w, Q("?BROWSE:1"), "Acumulado");
               const qsizetype at = numbers.indexOf(Q(number));
               if (at >= 0) s.registered = paid.at(at);
           })
            .press(Q("?Close"))
            .mainThread();
        menu("ZORT1:BRWFCT:P");
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
        d().reset();

        d().opens(Q("Zort1:WinRecCxCxP"))
            .type(Q("?GLO:TP_REV"), Q("General"))
            .press(Q("?BUTTON2"))
            .opens(Q("zort1:SlcRecaudoFCT"))
            .select(Q("?BROWSE:1"), row)
            .inspect([&s, number, row](const Window& w) {
                EXPECT_EQ(column(w, Q("?BROWSE:1"), "Factura").value(row - 1).toStdString(), number);
                s.collected = column(w, Q("?LIST:2"), "Valor");
            })
            .press(Q("?CLOSE"))
            .press(Q("?CLOSE"));
        menu("ZORT1:WINRECCXCXP:P");
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
        d().reset();

        d().opens(Q("Zort1:SlcFCTPag"))
            .inspect([&s, number](const Window& w) {
                const QStringList numbers = column(w, Q("?BROWSE:1"), "Factura");
                const qsizetype at = numbers.indexOf(Q(number));
                if (at >= 0) s.pending = column(w, Q("?BROWSE:1"), "Acumulado").at(at);
            })
            .press(Q("?Close"));
        menu("ZORT1:SLCFCTPAG");
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
        d().reset();
        return s;
    }

    QString invoice;
    zort::testing::ScriptedUser scripted;
};

// The demo as a person finds it: every commitment an order of either company pays is stored as
// paid what its orders pay, so that a recomputation leaves it as it is.
TEST_P(PaidRoad, EveryCommitmentTheDemosOrdersPayIsStoredAsReckoned) {
    const QStringList paid =
        queryRows(Q("SELECT DISTINCT CNSFCT FROM CIGD ORDER BY CNSFCT")).split(QLatin1Char(' '));
    ASSERT_GE(paid.size(), 2);
    zort::testing::expectPaidAsReckoned(paid);
}

TEST_P(PaidRoad, ADetailOfALaterOrderEditedKeepsTheNotesPartAndEveryWindowShowsOneBalance) {
    ASSERT_NO_FATAL_FAILURE(entersAndPostsTheInvoice());
    ASSERT_NO_FATAL_FAILURE(creditsAndAppliesTheNote());
    ASSERT_NO_FATAL_FAILURE(paysPartOfTheInvoice("500000", "15.12.2026", 1001));
    ASSERT_NO_FATAL_FAILURE(crossesTheDemoPair(1002));
    ASSERT_NO_FATAL_FAILURE(paysPartOfTheInvoice("100000", "16.12.2026", 1003));
    const QString ofInvoice = Q(" WHERE CNSFCT = '%1'").arg(invoice);
    const QString order3 = Q("(SELECT CNSCIG FROM CIG WHERE COMPANIA = '02' AND N_ORDEN = '00001003')");
    const QString details3 =
        Q("SELECT N_CUOTA, VALOR FROM CIGH WHERE CNSCIG = ") + order3 + Q(" ORDER BY N_CUOTA");
    // 500,000 in cash and the note's 119,000 by the first order, 100,000 by the third.
    ASSERT_EQ(inCents(Q("SELECT ACUM_PAG FROM FCT") + ofInvoice), "719000.00");
    ASSERT_EQ(inCents(details3), "1:15966.39 2:84033.61 3:100000.00");
    zort::testing::expectPaidAsReckoned({invoice});

    const std::string order1 =
        inCents(
            Q("SELECT N_CUOTA, VALOR FROM CIGH WHERE CNSCIG = (SELECT CNSCIG FROM CIG WHERE COMPANIA = '02' "
              "AND N_ORDEN = '00001001') ORDER BY N_CUOTA")) +
        " | " + inCents(Q("SELECT VALOR FROM CIG WHERE COMPANIA = '02' AND N_ORDEN = '00001001'"));
    QStringList listed;
    ASSERT_NO_FATAL_FAILURE(editsADetail("16/12/2026", 2, "64033.61", &listed));
    EXPECT_EQ(listed.join(Q(" ")).toStdString(), "00001003 15,966.39 84,033.61 100,000.00");

    // The payable detail followed the fees' by 20,000: the line, the order and the invoice with it.
    EXPECT_EQ(inCents(details3), "1:15966.39 2:64033.61 3:80000.00");
    EXPECT_EQ(inCents(Q("SELECT VALOR FROM CIGD WHERE CNSCIG = ") + order3), "80000.00");
    EXPECT_EQ(inCents(Q("SELECT VALOR FROM CIG WHERE CNSCIG = ") + order3), "80000.00");
    EXPECT_EQ(inCents(Q("SELECT ACUM_PAG FROM FCT") + ofInvoice), "699000.00");
    zort::testing::expectPaidAsReckoned({invoice});
    // The first order, and the note it settled, untouched.
    EXPECT_EQ(
        inCents(Q("SELECT N_CUOTA, VALOR FROM CIGH WHERE CNSCIG = (SELECT CNSCIG FROM CIG WHERE COMPANIA = "
                  "'02' AND N_ORDEN = '00001001') ORDER BY N_CUOTA")) +
            " | " + inCents(Q("SELECT VALOR FROM CIG WHERE COMPANIA = '02' AND N_ORDEN = '00001001'")),
        order1);
    EXPECT_EQ(inCents(Q("SELECT ACUMPAG FROM NDC WHERE COMPANIA = '02' AND N_NOTA = 'NC-0201'")),
              "119000.00");

    // The demo's crossed FP-3050 first.
    const Shown shown = shownOf("00001001", 2);
    EXPECT_EQ(shown.registered.toStdString(), "699,000.00");
    EXPECT_EQ(shown.pending.toStdString(), "699,000.00");
    // What settled it, adding up to what it is paid: the first order's cash line and the note it
    // took, the third order's line.
    EXPECT_EQ(shown.collected.join(Q(" ")).toStdString(), "500,000.00 119,000.00 80,000.00");
}

// The crossed order's expense detail edited from 1,000,000 to 900,000: the order pays 600,000 in
// cash and 300,000 by the crossing, so FP-3050 owes 100,000 again, and the marking window offers
// it for that much, not for what the cash line alone would leave. Deleting the order then gives
// back both sides: no share left, neither commitment paid anything, FP-3050 offered whole again.
TEST_P(PaidRoad, ACrossedOrderEditedThenDeletedLeavesTheMarkingWindowsOfferingWhatIsOwed) {
    ASSERT_NO_FATAL_FAILURE(crossesTheDemoPair(1001));
    ASSERT_NO_FATAL_FAILURE(editsADetail("15/12/2026", 1, "900000"));
    EXPECT_EQ(offered("800987654"), "FP-3050 100,000.00");
    zort::testing::expectPaidAsReckoned({Q("0201202611251"), Q("0201202611252")});

    ASSERT_NO_FATAL_FAILURE(deletesTheOrder("15/12/2026"));
    EXPECT_EQ(inCents(Q("SELECT COUNT(*) FROM CIG WHERE COMPANIA = '02'")) + " " +
                  inCents(Q("SELECT COUNT(*) FROM CIGN")),
              "0 0")
        << "orders and shares left";
    EXPECT_EQ(inCents(Q("SELECT CNSFCT, ACUM_PAG FROM FCT WHERE CNSFCT IN ('0201202611251', '0201202611252') "
                        "ORDER BY CNSFCT")),
              "0201202611251:0.00 0201202611252:0.00");
    zort::testing::expectPaidAsReckoned({Q("0201202611251"), Q("0201202611252")});
    EXPECT_EQ(offered("800987654"), "FP-3050 1,000,000.00");
}

// The order that took the applied note deleted in the register: the note's lines wait for an
// order again, the invoice is owed whole and offered net of the note once more.
TEST_P(PaidRoad, DeletingTheOrderThatTookTheNoteLeavesTheNoteWaitingForTheNextOrder) {
    ASSERT_NO_FATAL_FAILURE(entersAndPostsTheInvoice());
    ASSERT_NO_FATAL_FAILURE(creditsAndAppliesTheNote());
    const QString noteLines =
        Q("SELECT N_CUOTA, ESTADO, CNSCIG, ACUMPAG FROM NDCH WHERE NDCCNS = (SELECT NDCCNS "
          "FROM NDC WHERE COMPANIA = '02' AND N_NOTA = 'NC-0201') ORDER BY N_CUOTA");
    const std::string waiting = inCents(noteLines);
    ASSERT_NO_FATAL_FAILURE(paysPartOfTheInvoice("500000", "15.12.2026", 1001));
    ASSERT_EQ(inCents(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '%1'").arg(invoice)), "619000.00");
    EXPECT_EQ(offered("830555111"), "00001001 571,000.00");

    ASSERT_NO_FATAL_FAILURE(deletesTheOrder("15/12/2026"));
    EXPECT_EQ(inCents(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '%1'").arg(invoice)), "0.00");
    EXPECT_EQ(
        inCents(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI WHERE CNSFCT = '%1' ORDER BY N_CUOTA").arg(invoice)),
        "1:0.00 2:0.00 3:0.00");
    EXPECT_EQ(inCents(noteLines), waiting);
    zort::testing::expectPaidAsReckoned({invoice});
    EXPECT_EQ(offered("830555111"), "00001001 1,071,000.00");
}

} // namespace

ZORT_ON_EVERY_DATABASE(PaidRoad);
