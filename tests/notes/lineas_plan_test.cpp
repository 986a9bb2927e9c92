// The lines of a note bound to a commitment, built from the commitment's plan, on the real
// databases: the regeneration check, the generated values under each mode, the revaluation after
// a change of the note's base value, and a note whose lines are applied, paid or posted left alone.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "notes/brw_ndc.h"
#include "notes/lineas_plan.h"
#include "notes/regeneracion.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/security/security.h"

#include <functional>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
namespace Request = zort::framework::Request;
namespace Response = zort::framework::Response;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Leaves note K1 of company C1 in the shared NDC buffer. VerificaRegeneracion takes no argument,
// so what it knows of the note must come from global state such as this buffer, and
// AvisaRegeneracion is then given the code it returned.
class RegenerationCheck : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a failed assertion in the base class returns from the base SetUp alone, so
        // without this test the rows below would be written to a database that may not be open.
        if (IsSkipped() || HasFatalFailure()) return;
        // The note number is stored with two trailing blanks, while the message caption is
        // expected to end in "N-1", so the blanks must be dropped when the caption is built.
        row(NDC.def(), {{"NDCCNS", "K1"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"N_NOTA", "N-1  "}});
        NDC().clear();
        NDC().NDCCNS = "K1";
        ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    }
    zort::testing::ScriptedUser scripted;
};

// Runs the check and its message as two separate calls. VerificaRegeneracion gives a code, and
// AvisaRegeneracion shows one warning for a refusal code and nothing for RegeneracionLibre. In the
// "applied" case the first line is free, so the search has to go on to the second line before it
// can answer.
TEST_P(RegenerationCheck, TheFirstAppliedPaidOrPostedLineDecides) {
    struct Line {
        const char* estado;
        double paid;
        const char* voucher;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int code;
        // Null means that no message is expected. The trailing blank in "Nota Aplicada " belongs
        // to the text being compared.
        const char* text;
    };
    // A state of "0", like an empty one, leaves a line free, while "1" and "2" count as applied.
    // The second free line has a voucher of one blank, which must be read as no voucher.
    const Case cases[] = {
        {"no lines", {}, zort1::RegeneracionLibre, nullptr},
        {"free lines", {{"", 0, ""}, {"0", 0, " "}}, zort1::RegeneracionLibre, nullptr},
        {"applied", {{"", 0, ""}, {"1", 0, ""}}, zort1::NotaAplicada, "Nota Aplicada "},
        {"applied later state", {{"2", 0, ""}}, zort1::NotaAplicada, "Nota Aplicada "},
        {"paid", {{"", 150, ""}}, zort1::NotaConPagos, "Nota con Pagos"},
        {"posted", {{"", 0, "V-9"}}, zort1::NotaContabilizada, "Nota Contabilizada"},
        // On one line the state is tested before the payments, the payments before the voucher.
        {"applied and paid", {{"1", 150, "V-9"}}, zort1::NotaAplicada, "Nota Aplicada "},
        {"paid and posted", {{"", 150, "V-9"}}, zort1::NotaConPagos, "Nota con Pagos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines of the previous case share the key K1 and the numbers from 1 up, so they have
        // to go before the next ones are added.
        exec(Q("DELETE FROM NDCH"));
        int n = 0;
        for (const Line& l : c.lines)
            row(NDCH.def(), {{"NDCCNS", "K1"},
                             {"N_CUOTA", ++n},
                             {"ESTADO", l.estado},
                             {"ACUMPAG", l.paid},
                             {"MCPCNS", l.voucher}});
        // Another note's posted line plays no part.
        row(NDCH.def(), {{"NDCCNS", "K2"}, {"N_CUOTA", 1}, {"ESTADO", "1"}, {"MCPCNS", "V-1"}});
        // The line of K2 is applied and posted, so in the two free cases a check that forgot to
        // filter by note would return a refusal here.
        const int code = zort1::VerificaRegeneracion();
        EXPECT_EQ(code, c.code);
        // Drops the messages and answers of the previous case. The count of one below would
        // otherwise include older messages.
        scripted.driver.reset();
        // The answer is queued before the call because the message box is raised, and needs its
        // reply, inside AvisaRegeneracion.
        if (c.text) scripted.driver.answer(Q(c.text), 1);
        zort1::AvisaRegeneracion(code);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        if (c.text) {
            ASSERT_EQ(scripted.driver.messages().size(), 1u);
            const auto box = scripted.driver.messages()[0].box;
            EXPECT_EQ(box.caption, Q(" No se Regenera N-1"));
            EXPECT_EQ(box.icon, Icon::Warning);
        } else {
            EXPECT_TRUE(scripted.driver.messages().empty());
        }
    }
}

// A failed read has to give its own code, LineasSinVerificar, since treating it as "no lines
// found" would let the caller delete lines that may be paid. Both calls are made so that a second
// message from AvisaRegeneracion would raise the count to two.
TEST_P(RegenerationCheck, LinesThatCannotBeReadAreToldOnceAndNotFree) {
    // With the table renamed, the query on NDCH fails in the database itself, and the real error
    // path runs.
    exec(Q("ALTER TABLE NDCH RENAME TO NDCH_T"));
    // No text is given with this answer, as the wording of the error comes from the database and
    // differs between them.
    scripted.driver.answer(1);
    const int code = zort1::VerificaRegeneracion();
    zort1::AvisaRegeneracion(code);
    // The name is restored before the results are compared, so the table is back in place whatever
    // the comparisons give.
    exec(Q("ALTER TABLE NDCH_T RENAME TO NDCH"));
    EXPECT_EQ(code, zort1::LineasSinVerificar);
    // The database's refusal only: the refusal code has no message of its own.
    EXPECT_EQ(scripted.driver.messages().size(), 1u);
}

// One row of the commitment's plan, as written to FCTI by commitment(). Which of value and rate
// counts depends on the note's mode and on the withholding concept, so a case may fill the other
// with a figure that must have no effect, such as the value 1 in the percentages case.
struct Item {
    int number;
    const char* imputation;
    const char* side;
    double value;
    double rate;
    const char* withholding; // CPTORETEN
    const char* kind;        // N_NOTA: "R" a withholding line added at payment time
    const char* payable;     // CXP_CXC
};

// A payables note bound to commitment F1 (base value 1,000 unless a case says otherwise) of third
// party T1, whose payable account 2205 is the commitment's payable item.
class PlanLines : public zort::testing::SignedInTest {
protected:
    // Goes straight to DatabaseTest::SetUp and sets the company and installation type by hand. The
    // plan steps can be called this way without a sign-in, and the one test that runs the browse
    // calls signIn itself.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        GLO::TP_APLICACION = "1";
        row(VCF.def(), {{"CLASE", "P"}, {"MONEDA", "COP"}});
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"CUENTACXP", "2205"}});
        for (const char* code : {"2205", "OT1", "RF1"})
            row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", code}, {"TP_IMPT", "N"}});
        // GA1 differs from the other imputations by its TIPOCPTO "GA". That mark makes a line
        // without a rate follow a change of the note's base value, as
        // AChangedBaseValueRevaluesRatedAndMarkedLines shows.
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GA1"}, {"TP_IMPT", "N"}, {"TIPOCPTO", "GA"}});
    }
    void TearDown() override {
        // The installation type is a global that outlives the fixture, and several tests change
        // it, so it is emptied before the next test starts.
        GLO::TP_APLICACION = "";
        SignedInTest::TearDown();
    }
    // The base value goes into the commitment's CUOTA, the divisor when item values are scaled to
    // the note. It may be 0. The items are independent of it and need not add up to it.
    void commitment(double base, const std::vector<Item>& items) {
        row(FCT.def(),
            {{"CNSFCT", "F1"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"N_FACTURA", "FAC-1"}, {"CUOTA", base}});
        for (const Item& i : items)
            row(FCTI.def(), {{"CNSFCT", "F1"},
                             {"N_CUOTA", i.number},
                             {"IMPUTACION", i.imputation},
                             {"DB_CR", i.side},
                             {"VR_TOTAL", i.value},
                             {"TASA", i.rate},
                             {"CPTORETEN", i.withholding},
                             {"N_NOTA", i.kind},
                             {"CXP_CXC", i.payable},
                             {"CCOSTO", "CC1"},
                             {"IDTERCERO", "T1"}});
    }
    // Writes note K1 and reads it back, so that the buffer used by the plan steps agrees with the
    // stored row. An empty cnsfct makes an unbound note, which also has no invoice number; with
    // any other commitment the invoice is FAC-1.
    void note(const char* mode, double base, const char* clase = "D", const char* cnsfct = "F1") {
        row(NDC.def(), {{"NDCCNS", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "N-1"},
                        {"CLASENOTA", clase},
                        {"IDTERCERO", "T1"},
                        {"CNSFCT", cnsfct},
                        {"N_FACTURA", *cnsfct ? "FAC-1" : ""},
                        {"IND_TASA", mode},
                        {"CUOTA", base},
                        {"TP_APLICACION", "1"}});
        NDC().clear();
        NDC().NDCCNS = "K1";
        ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    }
    // A positive rate also gives the line a base of 1000, so a rate of 10 fits a value of 100.
    // N_FACTURA is not filled, which lets a test see whether ActualizaLineasNota wrote an invoice
    // there.
    void line(int n, const char* imputation, const char* side, double value, double rate = 0,
              const char* payable = "", const char* cnsfct = "F1") {
        row(NDCH.def(), {{"NDCCNS", "K1"},
                         {"CNSFCT", cnsfct},
                         {"N_CUOTA", n},
                         {"IMPUTACION", imputation},
                         {"DB_CR", side},
                         {"VALOR", value},
                         {"TASA", rate},
                         {"BASE", rate > 0 ? 1000.0 : 0.0},
                         {"CXP_CXC", payable}});
    }
    // "number imputation side value" of the note's lines, in number order; the base after a "/"
    // when it is not 0.
    QString linesOf() {
        // Reads through the shared NDCH file and so overwrites its buffer; a caller that needs a
        // particular line afterwards has to fetch it again. A line of 600 on a base of 1000 reads
        // "1 OT1 DB 600/1000".
        QStringList out;
        NDCH.file().sql(Q("SELECT * FROM NDCH WHERE NDCCNS = 'K1' ORDER BY N_CUOTA"));
        while (NDCH.file().next())
            out << QString::number(NDCH().N_CUOTA) + Q(" ") + NDCH().IMPUTACION.clip() + Q(" ") +
                       NDCH().DB_CR.clip() + Q(" ") + QString::number(NDCH().VALOR) +
                       (NDCH().BASE != 0 ? Q("/") + QString::number(NDCH().BASE) : QString());
        return out.join(Q(", "));
    }
    // The browse's state after a completed change of the note through its form.
    zort1::BrwNDC::Locals changed(double cuotaBefore, std::uint8_t round = 0) {
        // The former commitment and note keys are copied from the current buffer, so note() must
        // run first. As they equal the present keys, the change is one that moved neither; a test
        // that needs another former key overwrites it in the returned state.
        zort1::BrwNDC::Locals loc;
        loc.PROCEDIMIENTO = 2;
        loc.REQUEST = Request::Change;
        loc.CUOTAANT = cuotaBefore;
        loc.CNSFCTANT = NDC().CNSFCT.str();
        loc.NDCCNSANT = NDC().NDCCNS.str();
        loc.RoundNDC = round;
        // The response is global and not part of Locals, so it has to be set as well: with
        // Cancelled there GeneraLineasPlan leaves the lines alone.
        data::ctx().GlobalResponse = Response::Completed;
        return loc;
    }
    // The three plan steps in the browse's order; the payable line form, when opened, is recorded.
    void steps(zort1::BrwNDC::Locals& loc) {
        // The first two hooks stay empty and the third stands in for the payable line form,
        // reporting Completed as a user's OK would.
        zort1::NotaHooks hooks{{}, {}, [this] {
                                   ++forms;
                                   data::ctx().GlobalResponse = Response::Completed;
                               }};
        zort1::NotaPlan plan(loc, hooks);
        plan.GeneraLineasPlan();
        plan.ActualizaLineasNota();
        plan.AjustaLineasValor();
    }
    int forms = 0;
    zort::testing::ScriptedUser scripted;
};

// Its value of 1000 is not what the generated line gets. The payable line keeps number 9 but takes
// the balance of the other lines, for instance 450 when debits are 500 and a withholding is 50.
const Item payableItem{9, "2205", "CR", 1000, 0, "", "", "1"};

TEST_P(PlanLines, EveryItemButTheWithholdingLinesBecomesALineValuedByTheNotesMode) {
    struct Case {
        const char* name;
        // Goes into IND_TASA. With "1" a line is the item's rate of the note's base, with "2" the
        // item's value is scaled by note base over commitment base.
        const char* mode;
        const char* clase; // CLASENOTA
        double base;       // the note's CUOTA
        double fctBase;    // the commitment's CUOTA
        // With 1 a line is rounded to a whole number before the payable line is summed.
        std::uint8_t round;
        std::vector<Item> items;
        const char* lines;
        double valort;
    };
    // In the proportional case the factor is 500 / 1000, so 700 gives 350 and 300 gives 150. With
    // rounding, 333.33 x 0.5 = 166.665 becomes 167 three times and the payable line is 501, not
    // 500: it closes the rounded lines, not the note's base. With a commitment base of 0 there is
    // no factor and 700 stays. In the withholding case 10 percent of the note's 500 is 50, and 500
    // - 50 leaves 450 payable.
    const Case cases[] = {
        {"only withholding lines added at payment",
         "2",
         "D",
         500,
         1000,
         0,
         {{1, "RF1", "CR", 50, 0, "", "R", ""}, {2, "RF1", "CR", 60, 0, "", "R", ""}},
         "",
         0},
        {"a credit note swaps the sides",
         "2",
         "C",
         1000,
         1000,
         0,
         {{1, "OT1", "DB", 700, 0, "", "", ""}, {2, "GA1", "CR", 300, 0, "", "", ""}, payableItem},
         "1 OT1 CR 700, 2 GA1 DB 300, 9 2205 DB 400",
         400},
        {"percentages of the note's base value",
         "1",
         "D",
         1000,
         5000,
         0,
         {{1, "OT1", "DB", 1, 60, "", "", ""}, {2, "GA1", "DB", 1, 40, "", "", ""}, payableItem},
         "1 OT1 DB 600/1000, 2 GA1 DB 400/1000, 9 2205 CR 1000/1000",
         1000},
        {"in proportion to the commitment's base value",
         "2",
         "D",
         500,
         1000,
         0,
         {{1, "OT1", "DB", 700, 0, "", "", ""}, {2, "GA1", "DB", 300, 0, "", "", ""}, payableItem},
         "1 OT1 DB 350, 2 GA1 DB 150, 9 2205 CR 500",
         500},
        {"each line rounded by itself",
         "2",
         "D",
         500,
         1000,
         1,
         {{1, "OT1", "DB", 333.33, 0, "", "", ""},
          {2, "OT1", "DB", 333.33, 0, "", "", ""},
          {3, "OT1", "DB", 333.34, 0, "", "", ""},
          payableItem},
         "1 OT1 DB 167, 2 OT1 DB 167, 3 OT1 DB 167, 9 2205 CR 501",
         501},
        {"a commitment without base value keeps the items' values",
         "2",
         "D",
         500,
         0,
         0,
         {{1, "OT1", "DB", 700, 0, "", "", ""}, payableItem},
         "1 OT1 DB 700, 9 2205 CR 700",
         700},
        {"withholding items at their rate of the note's base value",
         "2",
         "D",
         500,
         1000,
         0,
         {{1, "OT1", "DB", 1000, 0, "", "", ""},
          {2, "RF1", "CR", 0, 0, "R1", "", ""},
          {3, "RF1", "CR", 0, 10, "R2", "", ""},
          payableItem},
         "1 OT1 DB 500, 2 RF1 CR 0/500, 3 RF1 CR 50/500, 9 2205 CR 450",
         450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"FCT", "FCTI", "NDC", "NDCH"})
            exec(Q("DELETE FROM ") + Q(table));
        commitment(c.fctBase, c.items);
        note(c.mode, c.base, c.clase);
        // An old line, and a line of another note that stays.
        line(4, "OT1", "DB", 999);
        row(NDCH.def(), {{"NDCCNS", "K2"}, {"N_CUOTA", 1}, {"VALOR", 5.0}});
        // The former base equals the note's present one, so AjustaLineasValor finds no change and
        // the values compared below come from the generation.
        zort1::BrwNDC::Locals loc = changed(c.base, c.round);
        forms = 0;
        steps(loc);
        EXPECT_EQ(linesOf(), Q(c.lines));
        // The note's total follows the payable line and is 0 when no line was made.
        EXPECT_EQ(scalar(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'K1'")).toDouble(), c.valort);
        // The flag is set even when the plan gave no line at all, as with the items of kind "R".
        EXPECT_EQ(loc.LINEASPLAN, 1);
        // The plan here already holds the payable line or has no lines to close, so the user must
        // not be asked for one.
        EXPECT_EQ(forms, 0);
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH WHERE NDCCNS = 'K2'")), Q("1"));
        if (!c.items.empty() && c.items[0].kind[0] != 'R') {
            NDCH().clear();
            NDCH().NDCCNS = "K1";
            NDCH().CNSFCT = "F1";
            // The line keeps its item's number, so item 1 is found under note, commitment and
            // number. Its currency comes from the VCF row of class P and its cost centre from the
            // item.
            NDCH().N_CUOTA = 1;
            ASSERT_TRUE(NDCH.file().fetch(NDCHLLAVE));
            EXPECT_EQ(NDCH().MONEDA.str(), Q("COP"));
            EXPECT_EQ(NDCH().CCOSTO.str(), Q("CC1"));
            EXPECT_EQ(NDCH().N_FACTURA.str(), Q("FAC-1"));
            EXPECT_EQ(NDCH().IDTERCERO.str(), Q("T1"));
        }
        EXPECT_TRUE(scripted.driver.messages().empty());
    }
}

// Starts from the state in which a plan is generated and breaks one condition per case. The
// commitment has an item worth 700, so a wrong regeneration would replace the old line of 999 and
// show in linesOf().
TEST_P(PlanLines, OnlyACompletedFormOfABoundNoteUnderTypeOneRegenerates) {
    struct Case {
        const char* name;
        const char* installation;
        const char* cnsfct;
        int procedure;
        int request;
        int response;
    };
    const Case cases[] = {
        {"an unbound note", "1", "", 2, Request::Change, Response::Completed},
        {"installation type 2", "2", "F1", 2, Request::Change, Response::Completed},
        {"a line update", "1", "F1", 3, Request::Change, Response::Completed},
        {"a delete", "1", "F1", 2, Request::Delete, Response::Completed},
        {"a cancelled form", "1", "F1", 2, Request::Change, Response::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"FCT", "FCTI", "NDC", "NDCH"})
            exec(Q("DELETE FROM ") + Q(table));
        GLO::TP_APLICACION = c.installation;
        commitment(1000, {{1, "OT1", "DB", 700, 0, "", "", ""}});
        note("2", 1000, "D", c.cnsfct);
        // The line carries the same commitment as the note, so it would be among those a
        // regeneration replaces.
        line(4, "OT1", "DB", 999, 0, "", c.cnsfct);
        zort1::BrwNDC::Locals loc = changed(1000);
        loc.PROCEDIMIENTO = c.procedure;
        loc.REQUEST = c.request;
        data::ctx().GlobalResponse = c.response;
        zort1::NotaPlan(loc, {}).GeneraLineasPlan();
        EXPECT_EQ(linesOf(), Q("4 OT1 DB 999"));
        EXPECT_EQ(loc.LINEASPLAN, 0);
    }
}

// Follows the base from its former value to 1500. In the first case the factor is 1.5: the marked
// line goes from 200 to 300, the rated lines become 10 percent of 1500, the plain line stays 70,
// and the payable line closes 300 + 150 + 150 + 70 = 670. Under percentages the marked line has
// rate 0 and drops to 0. A former base of 0 gives no factor, so 200 stays.
TEST_P(PlanLines, AChangedBaseValueRevaluesRatedAndMarkedLines) {
    struct Case {
        const char* name;
        const char* mode;
        const char* installation;
        double before; // CUOTA when the update began; the note now holds 1,500
        const char* lines;
    };
    const Case cases[] = {
        // The rated line on a marked imputation takes its rate of the new base once, not scaled again.
        {"defined value", "2", "1", 1000,
         "1 GA1 DB 300, 2 OT1 DB 150/1500, 3 GA1 DB 150/1500, 4 OT1 DB 70, 5 2205 CR 670"},
        {"percentages", "1", "1", 1000,
         "1 GA1 DB 0/1500, 2 OT1 DB 150/1500, 3 GA1 DB 150/1500, 4 OT1 DB 70, 5 2205 CR 370"},
        {"a former base of 0", "2", "1", 0,
         "1 GA1 DB 200, 2 OT1 DB 150/1500, 3 GA1 DB 150/1500, 4 OT1 DB 70, 5 2205 CR 570"},
        {"unchanged base", "2", "1", 1500,
         "1 GA1 DB 200, 2 OT1 DB 100/1000, 3 GA1 DB 100/1000, 4 OT1 DB 70, 5 2205 CR 7"},
        {"another installation type", "2", "3", 1000,
         "1 GA1 DB 200, 2 OT1 DB 100/1000, 3 GA1 DB 100/1000, 4 OT1 DB 70, 5 2205 CR 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDC"));
        exec(Q("DELETE FROM NDCH"));
        GLO::TP_APLICACION = c.installation;
        note(c.mode, 1500);
        line(1, "GA1", "DB", 200);
        line(2, "OT1", "DB", 100, 10);
        line(3, "GA1", "DB", 100, 10);
        line(4, "OT1", "DB", 70);
        // The value 7 does not balance the debits of 470, so it shows whether the totals ran: it
        // stays 7 when the base is unchanged or the installation type is 3.
        line(5, "2205", "CR", 7, 0, "1");
        zort1::BrwNDC::Locals loc = changed(c.before);
        zort1::NotaPlan(loc, {}).AjustaLineasValor();
        EXPECT_EQ(linesOf(), Q(c.lines));
    }
}

// Calls ActualizaLineasNota alone. A line follows the note when its commitment equals the note's
// former one, which is CNSFCTANT and may be empty. Rounding does not depend on that: 100.4 becomes
// 100 on the line that follows, and 200.6 becomes 201 on the line that belongs to F7.
TEST_P(PlanLines, OnlyTheLinesThatFollowTheNoteTakeItsCommitmentAndEveryLineIsRounded) {
    GLO::TP_APLICACION = "2";
    note("0", 0, "D", "");
    line(1, "OT1", "DB", 100.4, 0, "", "");
    line(2, "OT1", "DB", 200.6, 0, "", "F7");
    row(NDCH.def(),
        {{"NDCCNS", "K1"}, {"CNSFCT", "F7"}, {"N_FACTURA", "FAC-7"}, {"N_CUOTA", 3}, {"VALOR", 10.0}});
    zort1::BrwNDC::Locals loc = changed(0, 1);
    zort1::NotaPlan(loc, {}).ActualizaLineasNota();
    EXPECT_EQ(scalar(Q("SELECT CNSFCT || '/' || N_FACTURA FROM NDCH WHERE N_CUOTA = 1")), Q("/"));
    EXPECT_EQ(scalar(Q("SELECT VALOR FROM NDCH WHERE N_CUOTA = 1")).toDouble(), 100);
    EXPECT_EQ(scalar(Q("SELECT CNSFCT || '/' || N_FACTURA FROM NDCH WHERE N_CUOTA = 2")), Q("F7/"));
    EXPECT_EQ(scalar(Q("SELECT VALOR FROM NDCH WHERE N_CUOTA = 2")).toDouble(), 201);
    EXPECT_EQ(scalar(Q("SELECT CNSFCT || '/' || N_FACTURA FROM NDCH WHERE N_CUOTA = 3")), Q("F7/FAC-7"));

    // A bound note moved to another commitment takes its lines along; a line of a third stays.
    exec(Q("DELETE FROM NDC"));
    exec(Q("DELETE FROM NDCH"));
    GLO::TP_APLICACION = "1";
    note("0", 0, "D", "F2");
    line(1, "OT1", "DB", 100, 0, "", "F1");
    line(2, "OT1", "DB", 100, 0, "", "F3");
    loc = changed(0);
    loc.CNSFCTANT = "F1";
    zort1::NotaPlan(loc, {}).ActualizaLineasNota();
    EXPECT_EQ(scalar(Q("SELECT CNSFCT || '/' || N_FACTURA FROM NDCH WHERE N_CUOTA = 1")), Q("F2/FAC-1"));
    EXPECT_EQ(scalar(Q("SELECT CNSFCT FROM NDCH WHERE N_CUOTA = 2")), Q("F3"));
}

// The browse with the note form played by the case: it saves the note with a new base value.
class Browse : public zort1::BrwNDC {
public:
    double newBase = 0;

protected:
    // Plays the user's part: the new base is saved before the response is set, so the browse goes
    // on with a stored note whose base differs from the one it held when the update began.
    void FrmNDC() override {
        NDC().CUOTA = newBase;
        NDC.file().update();
        zort::data::ctx().GlobalResponse = Response::Completed;
    }
    // Left empty so that Run does not go into the base class's own version of this step.
    void FN_DISTNDC() override {}
};

// Goes through Run to check that the refusal holds back all three plan steps and not just the
// generation. From 1000 to 1500 the 700 would become 1050 either way, by the plan or by revaluing
// the marked line, and the invoice would be overwritten with FAC-1.
TEST_P(PlanLines, ANoteWithAPaidLineKeepsItsLinesWhenItsBaseValueChanges) {
    commitment(1000, {{1, "GA1", "DB", 700, 0, "", "", ""}, payableItem});
    note("2", 1000);
    line(1, "GA1", "DB", 700);
    line(2, "2205", "CR", 700, 0, "1");
    exec(Q("UPDATE NDCH SET ACUMPAG = 50, N_FACTURA = 'OLD' WHERE N_CUOTA = 1"));
    signIn({.windows = {Q("Zort1:BrwNDC")}});
    // signIn reports trouble through fatal assertions, which end signIn but not this test.
    ASSERT_FALSE(HasFatalFailure());
    Browse w;
    w.newBase = 1500;
    ASSERT_EQ(w.Init(), framework::Level::Benign);
    NDC().NDCCNS = "K1";
    ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    scripted.driver.answer(Q("Nota con Pagos"), 1);
    EXPECT_EQ(w.Run(2, Request::Change), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    EXPECT_EQ(scripted.driver.messages()[0].box.caption, Q(" No se Regenera N-1"));
    EXPECT_EQ(linesOf(), Q("1 GA1 DB 700, 2 2205 CR 700"));
    EXPECT_EQ(scalar(Q("SELECT ACUMPAG FROM NDCH WHERE N_CUOTA = 1")).toDouble(), 50);
    // Nor is the note's invoice copied into them.
    EXPECT_EQ(scalar(Q("SELECT N_FACTURA FROM NDCH WHERE N_CUOTA = 1")), Q("OLD"));
    // The refusal concerns the lines alone; the note's own change has been saved.
    EXPECT_EQ(scalar(Q("SELECT CUOTA FROM NDC")).toDouble(), 1500);
    w.Kill();
}

TEST_P(PlanLines, ALineTheDatabaseRefusesIsReported) {
    commitment(1000, {{1, "OT1", "DB", 700, 0, "", "", ""}, {2, "OT1", "DB", 300, 0, "", "", ""}});
    note("2", 1000);
    // A line the delete does not reach holds the first item's number.
    line(1, "OT1", "DB", 5);
    zort1::BrwNDC::Locals loc = changed(1000);
    loc.NDCCNSANT = "";
    scripted.driver.answer(Button::OK);
    zort1::NotaPlan(loc, {}).GeneraLineasPlan();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    // The wording differs by database, so the test asks just for some text.
    EXPECT_FALSE(scripted.driver.messages()[0].box.text.trimmed().isEmpty());
    // The totals still run: the payable line closes what was added.
    EXPECT_EQ(linesOf(), Q("1 OT1 DB 5, 2 OT1 DB 300, 3 2205 CR 305"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(RegenerationCheck);
// Both fixtures are parameterised by database, and a TEST_P without an instantiation would not
// run.
ZORT_ON_EVERY_DATABASE(PlanLines);
