// The partial-payment dialog under both its names, driven by the scripted user: what it proposes,
// what it writes into the row on "Aceptar", the refusals of a value above the balance, below zero
// or typed as no number, and the caller's row untouched on "Cancelar"; then the marking rows' own
// call of it.
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "authorisation/exports.h"
#include "authorisation/frm_fct_parcial.h"
#include "authorisation/marcas.h"
#include "frame/exports.h"
#include "platform/core/dates.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"

#include <functional>

using namespace zort;
using namespace zort::runtime;
using namespace zort1::authorisation;

namespace {

// The refusal texts hold accented letters, as in "válido", so the literals have to be decoded as
// UTF-8 to match the messages.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The focus is compared with this name exactly, without folding case.
const QString Valor = Q("?LOC:VR_PARCIAL");
const QString Aceptar = Q("?Aceptar");
const QString Cancelar = Q("?Cancelar");

// Signs in for the windows of both names and hands the dialog its row through a list, as its
// callers do. The dialog answers in that same list, so the tests look at the row after the call
// and at the global response.
class PartialPayment : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.windows = {Q("Zort1:FrmFCTParcial"), Q("Zort1:FrmFCTCruzar")}, .clearRequest = true});
        if (HasFatalFailure()) return;
        // The test calls the dialog by its exported names, which have to be registered first.
        zort1::registerAuthorisationExports();
    }

    // A one-row list as the marking windows hand it: balance 1,000.00 of a commitment of 1,500.
    static PartialList handed(double toPay) {
        // The fields are set in the list's buffer, and add() then makes a row of it, so it has to
        // come last.
        PartialList one;
        one().CNSFCT = "K1";
        one().N_FACTURA = "F-1";
        one().F_FACTURA = makeDate(2026, 3, 1);
        one().F_VENCE = makeDate(2026, 4, 1);
        one().VALOR = 1500;
        one().ACUM_PAG = 500;
        // 1,500 less the 500 already paid.
        one().SALDO = 1000;
        one().VALOR_ANT = 1500;
        one().ACUM_PAG_ANT = 500;
        one().VR_PARCIAL = toPay;
        // Kept consistent with the value to pay: 250 leaves 750, and 0 leaves the whole 1,000.
        one().SALDO_FIN = 1000 - toPay;
        one.add();
        return one;
    }
    HeadlessDriver& d() { return user.driver; }
    zort::testing::ScriptedUser user;
};

// One visit to the dialog. If it is not accepted, value and left have to be the figures the row
// came with, 250 and 750.
struct Case {
    const char* name;
    double handedValue;
    const char* proposed; // what the value field shows when it opens
    std::function<void(HeadlessDriver&)> steps;
    bool accepted;
    double value; // VR_PARCIAL afterwards
    double left;  // SALDO_FIN afterwards
};

TEST_P(PartialPayment, BothNamesProposeCheckAndWriteTheValueToPay) {
    // Types a value and accepts it; for the cases that raise no message.
    const auto typed = [](const char* v) {
        return [v](HeadlessDriver& d) { d.type(Valor, Q(v)).press(Aceptar); };
    };
    // Refused where it is typed, or on "Aceptar" when the dialog's own rule refuses it; either
    // way the dialog stays open and the row is not touched.
    const auto refused = [](const char* v, const char* message) {
        return [v, message](HeadlessDriver& d) {
            d.type(Valor, Q(v));
            // Only the dialog's own rule on negatives waits for the button, and its text is
            // recognised by how it begins. The other refusals come as soon as the value is typed,
            // so pressing the button there would put the script out of step.
            if (QString::fromUtf8(message).startsWith(Q("No Puede"))) d.press(Aceptar);
            // The focus has to be back on the value, and the cancel then closes the dialog that
            // the refusal left open.
            d.answer(Q(message), Button::OK)
                .inspect([v](const Window& w) { EXPECT_EQ(w.focus(), Valor) << v; })
                .press(Cancelar);
        };
    };
    // A handed value of 0 means none was set, so the balance of 1,000.00 is proposed; but a 0
    // typed by the user is taken as 0 and leaves 1,000. A huge negative such as -1e300 is refused
    // for its size as it is typed, while -10 fits and is refused on acceptance. Grouping commas
    // are read, so 1,000.00 counts as 1000.
    const Case cases[] = {
        {"the whole balance", 0, "1,000.00", typed("1000"), true, 1000, 0},
        {"no value: the balance proposed", 0, "1,000.00", [](HeadlessDriver& d) { d.press(Aceptar); }, true,
         1000, 0},
        {"a value already set shows again", 250, "250.00", [](HeadlessDriver& d) { d.press(Aceptar); }, true,
         250, 750},
        {"zero accepted as typed", 250, "250.00", typed("0"), true, 0, 1000},
        {"a negative value refused", 250, "250.00",
         refused("-10", "No Puede Generar Ordenes con Valor Negativo"), false, 250, 750},
        {"a huge negative refused, not paid as the balance", 250, "250.00",
         refused("-1e300", "El valor -1e300 no cabe en Valor a Pagar."), false, 250, 750},
        {"a forty-digit negative refused", 250, "250.00",
         refused("-1234567890123456789012345678901234567890",
                 "El valor -1234567890123456789012345678901234567890 no cabe en Valor a Pagar."),
         false, 250, 750},
        {"not a number", 250, "250.00", refused("NaN", "\"NaN\" no es un valor válido para Valor a Pagar."),
         false, 250, 750},
        {"infinity", 250, "250.00", refused("inf", "\"inf\" no es un valor válido para Valor a Pagar."),
         false, 250, 750},
        {"trailing letters", 250, "250.00",
         refused("500abc", "\"500abc\" no es un valor válido para Valor a Pagar."), false, 250, 750},
        {"a hexadecimal text", 250, "250.00",
         refused("0x1F4", "\"0x1F4\" no es un valor válido para Valor a Pagar."), false, 250, 750},
        {"grouped as shown", 250, "250.00", typed("1,000.00"), true, 1000, 0},
        {"a value mended after its refusal", 250, "250.00",
         [](HeadlessDriver& d) {
             // After the refusal a new value can be typed in the same visit: 500 is accepted and
             // leaves 500.
             d.type(Valor, Q("500abc"))
                 .answer(Q("\"500abc\" no es un valor válido para Valor a Pagar."), Button::OK)
                 .type(Valor, Q("500"))
                 .press(Aceptar);
         },
         true, 500, 500},
        {"one hundredth above the balance", 250, "250.00",
         [](HeadlessDriver& d) {
             // The balance itself may be paid, but 1,000.01 may not. The field keeps the refused
             // figure, shown in its picture, for the user to correct.
             d.type(Valor, Q("1000.01"))
                 .press(Aceptar)
                 .answer(Q("Saldo de la Factura F-1 es (1,000.00) Menor que Valor a Pagar (1,000.01)"),
                         Button::OK)
                 .inspect([](const Window& w) { EXPECT_EQ(w.find(Valor)->value.trimmed(), Q("1,000.01")); })
                 .press(Cancelar);
         },
         false, 250, 750},
        {"cancelled after typing", 250, "250.00",
         [](HeadlessDriver& d) { d.type(Valor, Q("600")).press(Cancelar); }, false, 250, 750},
        {"closed after typing", 250, "250.00",
         [](HeadlessDriver& d) { d.type(Valor, Q("600")).closeWindow(); }, false, 250, 750},
    };
    // Both names have to behave alike in every case; only the window that opens differs.
    for (const char* name : {"ZORT1:FRMFCTPARCIAL", "ZORT1:FRMFCTCRUZAR"}) {
        const QString window =
            Q(name).contains(Q("CRUZAR")) ? Q("Zort1:FrmFCTCruzar") : Q("Zort1:FrmFCTParcial");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            // A fresh list for each case, since an accepted dialog changes the row it is given.
            PartialList one = handed(c.handedValue);
            // These checks run when the window opens, before the case types anything, so they see
            // the proposed value.
            d().opens(window).inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), Q("Pago Parcial"));
                EXPECT_EQ(w.find(Q("?QUFCT:N_FACTURA"))->value.trimmed(), Q("F-1"));
                EXPECT_EQ(w.find(Q("?LOC:SALDO"))->value.trimmed(), Q("1,000.00"));
                EXPECT_EQ(w.find(Valor)->value.trimmed(), Q(c.proposed));
            });
            c.steps(d());
            // Plays the steps queued above and returns when the dialog closes. It answers true for
            // the cancelled cases too; acceptance is read from the response further down.
            ASSERT_TRUE(zort1::callExported(Q(name), one));
            // Has to hold before row 1 is read. Rows are counted from 1.
            ASSERT_EQ(one.count(), 1);
            const QUFCTRow& r = one.at(1);
            EXPECT_DOUBLE_EQ(r.VR_PARCIAL, c.value);
            EXPECT_DOUBLE_EQ(r.SALDO_FIN, c.left);
            // The rest of the row goes back as it came.
            EXPECT_EQ(r.CNSFCT.clip(), Q("K1"));
            EXPECT_EQ(r.F_VENCE, makeDate(2026, 4, 1));
            EXPECT_DOUBLE_EQ(r.VALOR, 1500);
            EXPECT_DOUBLE_EQ(r.ACUM_PAG, 500);
            EXPECT_DOUBLE_EQ(r.SALDO, 1000);
            EXPECT_DOUBLE_EQ(r.ACUM_PAG_ANT, 500);
            EXPECT_DOUBLE_EQ(one().VR_PARCIAL, c.value); // the list's buffer holds the row as left
            EXPECT_EQ(db().GlobalResponse, c.accepted ? zort::framework::Response::Completed
                                                      : zort::framework::Response::Cancelled);
            // Clears the driver for the next case.
            d().reset();
        }
    }
}

// Two commitments are listed and only the second is edited, so the test shows both that the
// accepted value survives a recalculation and that the other row is left alone.
TEST_P(PartialPayment, TheMarkingRowTakesTheValueTheDialogAccepted) {
    AppliedNoteList none;
    InvoiceList list;
    for (const char* k : {"A", "B"}) {
        zort::tables::FCTRecord f;
        f.CNSFCT = k;
        f.N_FACTURA = QString::fromLatin1("F-") + QString::fromLatin1(k);
        f.VR_TOTAL = 1000;
        list() = loadCommitment(f);
        // With no applied notes, each row starts with its whole 1,000 to pay.
        recompute(list(), none);
        list.add();
    }
    d().opens(Q("Zort1:FrmFCTParcial"))
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?QUFCT:N_FACTURA"))->value.trimmed(), Q("F-B")); })
        .type(Valor, Q("400"))
        .press(Aceptar);
    // Row 2 is F-B, which the script checks in the open dialog before it types 400.
    ASSERT_TRUE(partialPayment(list, 2));
    // Recalculating must keep the 400 and not go back to the whole balance; what is left is then
    // 600.
    recomputeAll(list, none);
    EXPECT_DOUBLE_EQ(list.at(2).VR_PARCIAL, 400);
    EXPECT_DOUBLE_EQ(list.at(2).SALDO_FIN, 600);
    // The first row was not edited and still pays its full balance.
    EXPECT_DOUBLE_EQ(list.at(1).VR_PARCIAL, 1000);
}

} // namespace

// Without this line the TEST_P cases above would be compiled but not run.
ZORT_ON_EVERY_DATABASE(PartialPayment);
