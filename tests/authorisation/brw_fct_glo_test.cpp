// The partial-authorisations browse and its value dialog under the scripted user: what the browse
// lists and shows, the value typed and kept in QFCT1, the refusal above the balance, the second
// asking, cancelling and closing, and the commitments it does not list.
#include "authorisation/brw_fct_glo.h"
#include "authorisation/exports.h"
#include "fixtures/print.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "frame/scripted_user.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

#include <functional>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

// Decodes a literal as UTF-8, so that accented text compares equal to what the windows and the
// database give back.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The window names serve the scripted steps and, in the last test, the right that is taken away,
// so they must match the names the program gives its windows.
const QString Browse = Q("Zort1:Brwfctglo");
const QString Dialog = Q("Zort1:FrmQPCCF");
const QString List = Q("?Browse:1");
const QString Indicar = Q("?Button3");
const QString Salir = Q("?Close");
const QString Valor = Q("?qfct1:Valor");
const QString Aceptar = Q("?Button2");
const QString Cancelar = Q("?Cancel");

// The cells of the list's only row, trimmed; empty when it lists nothing.
QStringList cells(const Window& w) {
    // Callers read this row by position: 0 is the invoice number, 5 the balance, 6 and 7 the days
    // columns. They use value(), which gives an empty string past the end, so an empty list fails
    // a comparison instead of an index.
    QStringList out;
    const Control& l = *w.find(List);
    if (l.rows.empty()) return out;
    for (const ListCell& c : l.rows.front())
        out << c.text.trimmed();
    return out;
}

// Signs in with rights on the two windows, files one commitment K1 with a balance of 1500 - 500 =
// 1000, and scripts the user through d(). What a run leaves is read from the global queue QFCT1 by
// queue().
class PartialAuthorisations : public SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure inside a called function ends that function alone, so the
        // set-up has to look for it after each stage before it goes on.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.windows = {Browse, Dialog}, .clearRequest = true});
        if (HasFatalFailure()) return;
        zort1::registerAuthorisationExports();
        // With 0 there is no cut-off: K1 is listed whatever its due date and its days columns show
        // 0.
        GLO::F_D = 0;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Proveedora Uno"}});
        // Balance 1,000.00, due on 1 March.
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"F_FACTURA", makeDate(2026, 2, 1)},
                        {"F_VENCE", makeDate(2026, 3, 1)},
                        {"VR_TOTAL", 1500},
                        {"ACUM_PAG", 500}});
        // The browse takes no argument: this global tells it which commitment to show.
        GLO::CNSFCTSEL = "K1";
    }
    void TearDown() override {
        // The cut-off is a global and outlives the test, so it is cleared before the next one
        // starts.
        GLO::F_D = 0;
        SignedInTest::TearDown();
    }
    // QFCT1 as "key:value" rows.
    static QString queue() {
        // Rows come in the queue's own order, not sorted here, because one test checks that order.
        // A whole amount prints without decimals: 1000 gives "K1:1000".
        QStringList out;
        for (const zort1::QFCT1Row& r : zort1::QFCT1)
            out << r.CNSFCT.clip() + Q(":") + QString::number(r.VALOR);
        return out.join(Q(" "));
    }
    HeadlessDriver& d() { return user.driver; }
    ScriptedUser user;
};

// One commitment goes through six dialogues. Two of them start with 400 already in QFCT1, as if
// the value had been given earlier.
TEST_P(PartialAuthorisations, TheValueTypedIsKeptPerCommitment) {
    struct Case {
        const char* name;
        const char* before; // QFCT1's value for K1 before, or nullptr
        std::function<void(HeadlessDriver&)> steps;
        const char* after; // QFCT1 afterwards
    };
    const Case cases[] = {
        {"400 of 1,000.00", nullptr,
         [](HeadlessDriver& d) {
             // The dialog offers the whole balance first. After 400 is typed the row shows
             // 1,000.00 - 400 = 600.00, so the list follows the queue while the browse is still
             // open.
             d.opens(Browse)
                 .press(Indicar)
                 .opens(Dialog)
                 .inspect([](const Window& w) {
                     EXPECT_EQ(w.caption(), Q("Valor Parcial"));
                     EXPECT_EQ(w.find(Valor)->value.trimmed(), Q("1,000.00"));
                 })
                 .type(Valor, Q("400"))
                 .press(Aceptar)
                 .inspect([](const Window& w) { EXPECT_EQ(cells(w).value(5), Q("600.00")); })
                 .press(Salir);
         },
         "K1:400"},
        {"above the balance refused, the balance put back", nullptr,
         [](HeadlessDriver& d) {
             // 1000.01 is one cent above the balance. The dialog stays open after the message with
             // the balance back in the field, which is why a second Aceptar is needed and why it
             // keeps 1000.
             d.opens(Browse)
                 .press(Indicar)
                 .opens(Dialog)
                 .type(Valor, Q("1000.01"))
                 .press(Aceptar)
                 .answer(Q("Valor Parcial de Nro de Cuota "), Button::OK)
                 .inspect([](const Window& w) { EXPECT_EQ(w.find(Valor)->value.trimmed(), Q("1,000.00")); })
                 .press(Aceptar)
                 .press(Salir);
         },
         "K1:1000"},
        {"asked again: the value given first is shown", "400",
         [](HeadlessDriver& d) {
             // With 400 in the queue the list opens at 600.00, and Indicar first brings a message
             // about the earlier value. The new 300 replaces the 400 and is not added to it.
             d.opens(Browse)
                 .inspect([](const Window& w) { EXPECT_EQ(cells(w).value(5), Q("600.00")); })
                 .press(Indicar)
                 .answer(Q("Factura F-1"), Button::OK)
                 .opens(Dialog)
                 .inspect([](const Window& w) { EXPECT_EQ(w.find(Valor)->value.trimmed(), Q("400.00")); })
                 .type(Valor, Q("300"))
                 .press(Aceptar)
                 .press(Salir);
         },
         "K1:300"},
        {"cancelled after 400: the whole balance", "400",
         [](HeadlessDriver& d) {
             // Cancelling drops both the 200 just typed and the 400 given before, so closing
             // leaves the full 1000.
             d.opens(Browse)
                 .press(Indicar)
                 .answer(Q("Factura F-1"), Button::OK)
                 .opens(Dialog)
                 .type(Valor, Q("200"))
                 .press(Cancelar)
                 .press(Salir);
         },
         "K1:1000"},
        {"0 accepted, the balance at closing", nullptr,
         [](HeadlessDriver& d) {
             // A 0 is held in the queue while the browse is open, and closing the browse turns it
             // into the balance. The queue is therefore looked at once before Salir and once after
             // the call.
             d.opens(Browse)
                 .press(Indicar)
                 .opens(Dialog)
                 .type(Valor, Q("0"))
                 .press(Aceptar)
                 .inspect([](const Window&) { EXPECT_EQ(queue(), Q("K1:0")); })
                 .press(Salir);
         },
         "K1:1000"},
        {"closed unasked: the whole balance", nullptr,
         [](HeadlessDriver& d) {
             d.opens(Browse)
                 .inspect([](const Window& w) {
                     // Total, paid and balance are 1500, 500 and 1000. The two days columns are 0
                     // because no cut-off is set.
                     EXPECT_EQ(w.caption(), Q("Autorizaciones Parciales"));
                     EXPECT_EQ(w.find(Q("?PRO:RAZONSOCIAL"))->value.trimmed(), Q("Proveedora Uno"));
                     EXPECT_EQ(cells(w).mid(0, 8),
                               (QStringList{Q("F-1"), Q("01.02.2026"), Q("01.03.2026"), Q("1,500.00"),
                                            Q("500.00"), Q("1,000.00"), Q("0"), Q("0")}));
                 })
                 .press(Salir);
         },
         "K1:1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QFCT1 is global, so the previous case's value would otherwise count as one given
        // earlier.
        zort1::QFCT1.free();
        if (c.before) {
            // QFCT1() is the queue's row buffer: both fields are filled first, then add() files
            // the row.
            zort1::QFCT1().CNSFCT = "K1";
            zort1::QFCT1().VALOR = QString::fromLatin1(c.before).toDouble();
            zort1::QFCT1.add();
        }
        // The script must be complete before the call, since the browse runs through it and has
        // been closed by the time callExported returns.
        c.steps(d());
        ASSERT_TRUE(zort1::callExported(Q("ZORT1:BRWFCTGLO")));
        EXPECT_EQ(queue(), Q(c.after));
        // A value given earlier is announced in the caption of the first message, here "Con Abono
        // 400".
        if (c.before) {
            const auto shown = d().messages();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front().box.caption, Q("Con Abono ") + Q(c.before));
        }
        // This check finds its case by the first word of the name, so that name has to go on
        // starting with "above".
        if (QLatin1String(c.name).startsWith(QLatin1String("above"))) {
            ASSERT_EQ(d().messages().size(), 1u);
            EXPECT_EQ(d().messages()[0].box.caption, Q("Mayor que el Saldo 1000.01"));
        }
        // Clears the script and the recorded messages, so that the next case counts its own
        // messages from the first.
        d().reset();
    }
}

// The days run from the due date to the cut-off: 1 March to 11 March gives 10. The second days
// column stays at 0.
TEST_P(PartialAuthorisations, TheDaysColumnsCountFromTheCutOff) {
    GLO::F_D = makeDate(2026, 3, 11);
    d().opens(Browse)
        .inspect([](const Window& w) {
            EXPECT_EQ(cells(w).value(6), Q("10"));
            EXPECT_EQ(cells(w).value(7), Q("0"));
        })
        .press(Salir);
    ASSERT_TRUE(zort1::callExported(Q("ZORT1:BRWFCTGLO")));
    // Another commitment of the queue is kept in key order.
    row(FCT.def(), {{"CNSFCT", "K0"}, {"N_FACTURA", "F-0"}, {"VR_TOTAL", 10}});
    // K0 is added after K1 and yet comes first in the queue. Its row sets no due date, so the
    // cut-off is taken off again before the browse opens.
    GLO::CNSFCTSEL = "K0";
    GLO::F_D = 0;
    d().reset();
    d().opens(Browse).press(Salir);
    ASSERT_TRUE(zort1::callExported(Q("ZORT1:BRWFCTGLO")));
    EXPECT_EQ(queue(), Q("K0:10 K1:1000"));
}

TEST_P(PartialAuthorisations, ACommitmentNotListedLeavesTheQueueAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The first case leaves a balance of 1500 - 1500 = 0. The second sets the cut-off to 28
    // February, one day before K1 falls due.
    const Case cases[] = {
        {"paid in full", [this] { exec(Q("UPDATE FCT SET ACUM_PAG = 1500")); }},
        {"due after the cut-off", [] { GLO::F_D = makeDate(2026, 2, 28); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the balance back to 1000. Without it the payment made by the first case would still
        // hide K1 in the second, and the cut-off would prove nothing.
        exec(Q("UPDATE FCT SET ACUM_PAG = 500"));
        GLO::F_D = 0;
        zort1::QFCT1.free();
        c.arrange();
        // Indicar on an empty list opens no dialog: the script goes straight on to Salir.
        d().opens(Browse)
            .inspect([](const Window& w) { EXPECT_TRUE(cells(w).isEmpty()); })
            .press(Indicar)
            .press(Salir);
        ASSERT_TRUE(zort1::callExported(Q("ZORT1:BRWFCTGLO")));
        EXPECT_EQ(queue(), Q(""));
        d().reset();
    }
}

TEST_P(PartialAuthorisations, WithoutTheRightToOpenItNothingIsAdded) {
    // Takes the right to run the browse from the signed-in user ANA. The call's own result is not
    // checked, just that QFCT1 gained nothing.
    ASSERT_TRUE(security::setRights(Q("ANA"), Q("ZORT1"), Browse, {.mayRun = false}));
    // The window does not open: the scripted user has no step for it.
    zort1::callExported(Q("ZORT1:BRWFCTGLO"));
    EXPECT_EQ(queue(), Q(""));
}

// Parameterised tests run once the suite is instantiated, here for the databases the tests are set
// up with.
ZORT_ON_EVERY_DATABASE(PartialAuthorisations);

} // namespace
