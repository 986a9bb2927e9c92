// The application window's note form on the real databases, driven by the scripted user: a note
// without its commitment is refused, a credit note above the balance asks its own question (one
// parenthesis fewer than the browse's form) and records the consent, a debit note passes, and a
// note with payments opens disabled but still asks on OK.
#include "tests/notes/aplicacion_fixture.h"

#include "notes/frm_ndc_apl.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

const QString Form = Q("Zort1:FrmNDCapl");

class ApplicationForm : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", Form, {.change = true}));
        // Nothing paid: the balance is the whole 1,000.00.
        commitment("F2", "FAC-2", 1000, 0);
    }
    // The form opened to change note `key`, as the application window opens it.
    int openOn(const char* key) {
        load(key);
        data::ctx().GlobalRequest = Request::Change;
        zort1::FrmNDCapl::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        return data::ctx().GlobalResponse;
    }
    void boundToF2(const char* key) {
        exec(Q("UPDATE NDC SET CNSFCT = 'F2', N_FACTURA = 'FAC-2' WHERE NDCCNS = ") +
             accounting::FNSQLFMT(Q(key)));
    }
};

const QString Offer =
    Q("El Valor de la Nota (1,500.00) es Mayor al Saldo de la Factura (1,000.00), Desea Aplicar "
      "la Nota por (1,000.00, se Creara la Nota NC-15 por (500.00)");

TEST_P(ApplicationForm, ANoteWithoutItsCommitmentIsRefused) {
    struct Case {
        const char* name;
        const char* commitment;
        const char* number;
    };
    for (const Case& c :
         {Case{"no number", "F2", ""}, Case{"no key", "", "FAC-2"}, Case{"neither", "", ""}}) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        exec(Q("DELETE FROM NDC"));
        note("N1", "NC-1", 100);
        exec(Q("UPDATE NDC SET CNSFCT = ") + accounting::FNSQLFMT(Q(c.commitment)) + Q(", N_FACTURA = ") +
             accounting::FNSQLFMT(Q(c.number)) + Q(", VALORT = 100"));
        user.driver.opens(Form)
            .type(Q("?NDC:VALORT"), Q("90"))
            .press(Q("?OK"))
            .answer(Q("Debe Asignar Factura"), Button::OK)
            .press(Q("?Cancel"));
        EXPECT_EQ(openOn("N1"), Response::Cancelled);
        ASSERT_EQ(user.driver.messages().size(), 1u);
        EXPECT_EQ(user.driver.messages()[0].box.caption, Q("Revise"));
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC")), 100);
    }
}

TEST_P(ApplicationForm, ACreditNoteAboveTheBalanceAsksAndRecordsTheConsent) {
    note("N15", "NC-15", 1500);
    boundToF2("N15");
    struct Case {
        int answer; // 1 "&Si", 2 "&No"
        int response;
        int pending;
    };
    for (const Case& c : {Case{2, Response::Cancelled, 0}, Case{1, Response::Completed, 1}}) {
        SCOPED_TRACE(c.answer);
        user.driver.reset();
        zort1::NoteSplitPending = 0;
        user.driver.opens(Form).press(Q("?OK")).answer(Offer, c.answer);
        if (c.answer == 2) user.driver.press(Q("?Cancel"));
        EXPECT_EQ(openOn("N15"), c.response);
        ASSERT_EQ(user.driver.messages().size(), 1u);
        const auto box = user.driver.messages()[0].box;
        EXPECT_EQ(box.caption, Q("Aplicación de Notas"));
        EXPECT_EQ(box.icon, Icon::Warning);
        EXPECT_EQ(zort1::NoteSplitPending, c.pending);
    }
    // The note is saved whole: the split belongs to the application.
    EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'N15'")), 1500);
}

TEST_P(ApplicationForm, ADebitNoteAboveTheBalancePassesWithoutAQuestion) {
    note("N15", "NC-15", 1500);
    boundToF2("N15");
    exec(Q("UPDATE NDC SET CLASENOTA = 'D'"));
    user.driver.opens(Form).press(Q("?OK"));
    EXPECT_EQ(openOn("N15"), Response::Completed);
    EXPECT_TRUE(user.driver.messages().empty());
    EXPECT_EQ(zort1::NoteSplitPending, 0);
    EXPECT_EQ(scalar(Q("SELECT TP_APLICACION FROM NDC WHERE NDCCNS = 'N15'")).trimmed(), Q("3"));
}

TEST_P(ApplicationForm, ANoteWithPaymentsOpensDisabledAndOKStillAsks) {
    note("N15", "NC-15", 1500, 100);
    boundToF2("N15");
    bool disabled = false;
    user.driver.opens(Form)
        .inspect([&](const Window& w) { disabled = w.find(Q("?CURRENTTAB"))->disabled; })
        .press(Q("?OK"))
        .answer(Offer, 1);
    EXPECT_EQ(openOn("N15"), Response::Completed);
    EXPECT_TRUE(disabled);
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.text, Offer);
}

TEST_P(ApplicationForm, AnAcceptedInvoiceTakesTheLineValueModeOfTheBoundCommitment) {
    exec(Q("UPDATE FCT SET IND_TASA = '2' WHERE CNSFCT = 'F2'"));
    note("N1", "NC-1", 100);
    boundToF2("N1");
    // Whatever commitment the thread read last is not the one that counts.
    FCT().clear();
    FCT().IND_TASA = "1";
    user.driver.opens(Form).type(Q("?NDC:N_FACTURA"), Q("FAC-2")).press(Q("?OK"));
    EXPECT_EQ(openOn("N1"), Response::Completed);
    EXPECT_EQ(scalar(Q("SELECT IND_TASA FROM NDC WHERE NDCCNS = 'N1'")).trimmed(), Q("2"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(ApplicationForm);
