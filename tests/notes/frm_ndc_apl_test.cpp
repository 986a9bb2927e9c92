// The application window's note form on the real databases, driven by the scripted user: a note
// without its commitment is refused, a credit note above the balance asks its own question (one
// parenthesis fewer than the browse's form) and records the consent, a debit note passes, and a
// note with payments opens disabled but still asks on OK.
#include "tests/notes/aplicacion_fixture.h"

#include "notes/frm_ndc_apl.h"
#include "platform/core/dates.h"
#include "platform/data/tables/cpc.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

const QString Form = Q("Zort1:FrmNDCapl");

// Pads the day with a leading zero, so 2 November gives "02". The form stores DIA as two-digit
// text, and an unpadded "2" would not compare equal to it.
QString twoDigitsOf(Date d) {
    return QString::number(dayOfMonth(d)).rightJustified(2, QLatin1Char('0'));
}

// A test stores its note, queues the whole script on user.driver, then calls openOn. The form runs
// to its end inside that call, so steps queued afterwards would come too late.
class ApplicationForm : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function alone, so it is checked
        // again here before the rights and the commitment are written.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", Form, {.change = true}));
        // Nothing paid: the balance is the whole 1,000.00.
        commitment("F2", "FAC-2", 1000, 0);
    }
    // The form opened to change note `key`, as the application window opens it.
    int openOn(const char* key) {
        // The note has to be in the NDC record before the form opens, since open() takes no key
        // and the change request says nothing about which note is meant.
        load(key);
        data::ctx().GlobalRequest = Request::Change;
        zort1::FrmNDCapl::open();
        // EXPECT is used because GoogleTest's ASSERT macros need a function returning void. The
        // driver's report is printed when the script and the form did not agree.
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        return data::ctx().GlobalResponse;
    }
    // Updates a row that must already exist, so it comes after note() and before openOn(). FAC-2
    // is the number of the commitment F2 stored by SetUp.
    void boundToF2(const char* key) {
        exec(Q("UPDATE NDC SET CNSFCT = 'F2', N_FACTURA = 'FAC-2' WHERE NDCCNS = ") +
             accounting::FNSQLFMT(Q(key)));
    }
};

// The figures hold for a note NC-15 of 1,500.00 on F2: the balance is 1,000.00 and the remainder
// 1,500.00 - 1,000.00 = 500.00. A test with another number or value needs its own text.
const QString Offer =
    Q("El Valor de la Nota (1,500.00) es Mayor al Saldo de la Factura (1,000.00), Desea Aplicar "
      "la Nota por (1,000.00, se Creara la Nota NC-15 por (500.00)");

TEST_P(ApplicationForm, ANoteWithoutItsCommitmentIsRefused) {
    struct Case {
        const char* name;
        const char* commitment;
        const char* number;
    };
    // Both halves of the binding are needed: the key without the number is refused just as the
    // number without the key is.
    for (const Case& c :
         {Case{"no number", "F2", ""}, Case{"no key", "", "FAC-2"}, Case{"neither", "", ""}}) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        // Emptying the table lets the unfiltered SELECT at the end of the case read this case's
        // single note.
        exec(Q("DELETE FROM NDC"));
        note("N1", "NC-1", 100);
        exec(Q("UPDATE NDC SET CNSFCT = ") + accounting::FNSQLFMT(Q(c.commitment)) + Q(", N_FACTURA = ") +
             accounting::FNSQLFMT(Q(c.number)) + Q(", VALORT = 100"));
        // The value is changed to 90 before OK so that a refusal can be told from a save: after
        // Cancel the table must still hold 100.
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
    // The No case runs first and leaves the note as it was, so the same stored row serves the Yes
    // case.
    for (const Case& c : {Case{2, Response::Cancelled, 0}, Case{1, Response::Completed, 1}}) {
        SCOPED_TRACE(c.answer);
        user.driver.reset();
        zort1::NoteSplitPending = 0;
        user.driver.opens(Form).press(Q("?OK")).answer(Offer, c.answer);
        // After No the form stays open and has to be cancelled, which gives the Cancelled
        // response. After Yes it closes by itself as Completed.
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
    // Set by the inspect callback while openOn runs. Starting from false, the later check also
    // fails if the callback is never reached.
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

// The two candidate modes differ on purpose: F2 holds 2 while the record in memory holds 1. A
// stored 2 can therefore come from the bound commitment and not from the leftover record.
TEST_P(ApplicationForm, AnAcceptedInvoiceTakesTheLineValueModeOfTheBoundCommitment) {
    exec(Q("UPDATE FCT SET IND_TASA = '2' WHERE CNSFCT = 'F2'"));
    note("N1", "NC-1", 100);
    boundToF2("N1");
    // Whatever commitment the thread read last is not the one that counts.
    FCT().clear();
    FCT().IND_TASA = "1";
    // The note is already bound, but the number is typed again because accepting the field is what
    // makes the form take the commitment's mode.
    user.driver.opens(Form).type(Q("?NDC:N_FACTURA"), Q("FAC-2")).press(Q("?OK"));
    EXPECT_EQ(openOn("N1"), Response::Completed);
    EXPECT_EQ(scalar(Q("SELECT IND_TASA FROM NDC WHERE NDCCNS = 'N1'")).trimmed(), Q("2"));
}

TEST_P(ApplicationForm, UnderTypeOneTheDayStaysInTheGlobalsPeriodAndADateIsNeeded) {
    GLO::TP_APLICACION = "1";
    GLO::ANO = "2026";
    GLO::MES = "11";
    note("N1", "NC-1", 100);
    boundToF2("N1");
    struct Case {
        const char* name;
        bool period; // a CPC row for 2026/11
        const char* day;
        const char* message;
        Date kept;
    };
    // The period runs from 2 to 30 November. Day 15 is kept, day 31 passes the end and becomes the
    // 30th, and day 01 falls short of the start and becomes the 2nd. The correction is told but
    // does not stop the save.
    const Case cases[] = {
        {"inside", true, "15", nullptr, makeDate(2026, 11, 15)},
        {"after the end", true, "31",
         "Fecha de la Nota no Puede ser Superior a la Fecha Final del Periodo Contable",
         makeDate(2026, 11, 30)},
        {"before the start", true, "01",
         "Fecha de la Nota no Puede ser Inferior a la Fecha Inicial del Periodo Contable",
         makeDate(2026, 11, 2)},
    };
    row(CPC.def(), {{"COMPANIA", "C1"},
                    {"ANO", "2026"},
                    {"MES", "11"},
                    {"FECHAINI", makeDate(2026, 11, 2)},
                    {"FECHAFIN", makeDate(2026, 11, 30)}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        // The expense value is required under this type too.
        user.driver.opens(Form).type(Q("?NDC:CUOTA"), Q("100")).type(Q("?NDC:DIA"), Q(c.day));
        // The answer sits between the day and OK because the message appears when the day is
        // accepted, not on completion.
        if (c.message) user.driver.answer(Q(c.message), Button::OK);
        user.driver.press(Q("?OK"));
        EXPECT_EQ(openOn("N1"), Response::Completed);
        if (c.message) {
            ASSERT_EQ(user.driver.messages().size(), 1u);
            EXPECT_EQ(user.driver.messages()[0].box.caption, Q("Fecha"));
            EXPECT_EQ(user.driver.messages()[0].box.icon, Icon::Information);
        }
        load("N1");
        EXPECT_EQ(NDC().FECHA, c.kept);
        EXPECT_EQ(NDC().DIA.str(), twoDigitsOf(c.kept));
    }
    // Without a period row the day gives no date: the note is not saved without one.
    exec(Q("DELETE FROM CPC"));
    // The last case left 2 November in FECHA. It is cleared so that an old date cannot satisfy the
    // check on OK.
    exec(Q("UPDATE NDC SET FECHA = NULL"));
    user.driver.reset();
    // The first answer names no text and takes the message raised by the day. The second, named in
    // full, takes the one raised by OK, after which the form is still open and needs Cancel.
    user.driver.opens(Form)
        .type(Q("?NDC:CUOTA"), Q("100"))
        .type(Q("?NDC:DIA"), Q("15"))
        .answer(Button::OK)
        .press(Q("?OK"))
        .answer(Q("La Nota no Tiene Fecha: Revise el Periodo Contable"), Button::OK)
        .press(Q("?Cancel"));
    EXPECT_EQ(openOn("N1"), Response::Cancelled);
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDC WHERE FECHA IS NULL")), Q("1"));
}

} // namespace

// TEST_P bodies do not run until their suite is instantiated, which this line does.
ZORT_ON_EVERY_DATABASE(ApplicationForm);
