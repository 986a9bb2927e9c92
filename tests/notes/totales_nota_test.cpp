// The totals of a note on the real databases: the payable-line model (the payable or receivable
// line set to the balance of the others, added and opened in the line form when missing) and the
// sum model of installation type "2", over one table of cases.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "notes/totales_nota.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vgsd.h"
#include "platform/security/security.h"

#include <functional>

using namespace zort;
using namespace zort::tables;
using zort::runtime::Window;
using zort::testing::row;
namespace Request = zort::framework::Request;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// One NDCH row of a case. An empty side is stored blank, and payable "1" marks the payable or
// receivable line that the payable-line model recalculates.
struct Line {
    int number;
    const char* imputation;
    const char* side;
    double value;
    const char* payable; // CXP_CXC
};

// SetUp calls DatabaseTest::SetUp and not the one of SignedInTest, so a test here starts without a
// sign-in and sets the globals it needs itself; the one test that opens a real form calls signIn
// first. Each case stores a note with note() and its lines with line(), runs runTotals(), then
// compares the texts of linesOf() and header() with the expected ones.
class NoteTotals : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // In GoogleTest a skip or a fatal failure inside the base SetUp returns from that function
        // alone, so without this check the inserts below would still run against a database that
        // is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        // These five are the imputations an account can resolve to. 1305 and 9999, used as
        // accounts further down, are left out on purpose: a payable account without an IPF row
        // makes the totals change nothing.
        for (const char* imputation : {"2205", "2206", "2210", "5105", "2408"})
            row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", imputation}, {"TP_IMPT", "N"}});
    }
    void TearDown() override {
        GLO::TP_APLICACION = "";
        SignedInTest::TearDown();
    }
    // Stores note K1 and leaves it in the NDC buffer, where the totals expect to find the current
    // note. The three amounts start at 77, a value no case computes, so a 77 in the header
    // afterwards proves that the column was not written.
    void note(const char* thirdParty = "T1", const char* clase = "P") {
        row(NDC.def(), {{"NDCCNS", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", clase},
                        {"N_NOTA", "N-1"},
                        {"IDTERCERO", thirdParty},
                        {"CNSFCT", "F1"},
                        {"N_FACTURA", "FAC-1"},
                        {"TP_APLICACION", "1"},
                        {"VALORT", 77.0},
                        {"TOTALDEBITO", 77.0},
                        {"TOTALCREDITO", 77.0}});
        NDC().clear();
        NDC().NDCCNS = "K1";
        ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    }
    void line(const char* key, const Line& l) {
        row(NDCH.def(), {{"NDCCNS", key},
                         {"N_CUOTA", l.number},
                         {"IMPUTACION", l.imputation},
                         {"DB_CR", l.side},
                         {"VALOR", l.value},
                         {"CXP_CXC", l.payable}});
    }
    // The note's lines as "number imputation side value payable", in number order.
    QString linesOf(const char* key) {
        QStringList out;
        NDCH.file().sql(Q("SELECT * FROM NDCH WHERE NDCCNS = '") + Q(key) + Q("' ORDER BY N_CUOTA"));
        while (NDCH.file().next())
            out << QString::number(NDCH().N_CUOTA) + Q(" ") + NDCH().IMPUTACION.clip() + Q(" ") +
                       NDCH().DB_CR.clip() + Q(" ") + QString::number(NDCH().VALOR) + Q(" ") +
                       NDCH().CXP_CXC.clip();
        return out.join(Q(", "));
    }
    // VALORT, TOTALDEBITO and TOTALCREDITO as stored.
    QString header() {
        QStringList out;
        for (const char* column : {"VALORT", "TOTALDEBITO", "TOTALCREDITO"})
            out << QString::number(
                scalar(Q("SELECT ") + Q(column) + Q(" FROM NDC WHERE NDCCNS = 'K1'")).toDouble());
        return out.join(Q(" "));
    }
    // The totals run with the line form recorded: the number of the line it opened on (0: none).
    int runTotals(int request = Request::Change, std::uint8_t round = 0) {
        zort1::BrwNDC::Locals loc;
        loc.REQUEST = request;
        loc.RoundNDC = round;
        formOn = 0;
        zort1::NotaHooks hooks{{}, {}, [this] {
                                   formOn = NDCH().N_CUOTA;
                                   formRequest = data::ctx().GlobalRequest;
                                   data::ctx().GlobalResponse = 1;
                               }};
        zort1::NotaTotales totals(loc, hooks);
        totals.TotalesNota();
        return formOn;
    }
    int formOn = 0;
    int formRequest = 0;

    zort::testing::ScriptedUser scripted;
};

TEST_P(NoteTotals, EachModelGivesTheNoteItsValueFromItsLines) {
    struct Case {
        const char* name;
        const char* installation;
        std::vector<Line> lines;
        int request;             // of the update that just ended
        std::uint8_t round;      // "NDC:RoundNDC"
        const char* lines_after; // the note's lines afterwards
        const char* header;      // VALORT TOTALDEBITO TOTALCREDITO
        int formOn;              // the line the form opened on; 0: none
    };
    // In the payable-line model the balance leaves out the payable line itself: debits 1000 less
    // credits 100 give 900, whatever that line held before. A debit balance goes on the credit
    // side and a credit balance on the debit side, so the header totals agree once the line is
    // written. In the sum model VALORT is debits less credits, negative when credits are larger,
    // and the two totals stay at 77.
    const Case cases[] = {
        {"no lines", "1", {}, Request::Change, 0, "", "0 0 0", 0},
        {"debit balance adds a credit payable line after the highest number",
         "1",
         {{1, "5105", "DB", 1000, ""}, {5, "2408", "CR", 100, ""}},
         Request::Change,
         0,
         "1 5105 DB 1000 , 5 2408 CR 100 , 6 2205 CR 900 1",
         "900 1000 1000",
         6},
        {"an existing payable line takes the balance",
         "1",
         {{1, "5105", "DB", 1000, ""}, {2, "2408", "CR", 100, ""}, {3, "2205", "CR", 500, "1"}},
         Request::Change,
         0,
         "1 5105 DB 1000 , 2 2408 CR 100 , 3 2205 CR 900 1",
         "900 1000 1000",
         0},
        {"credit balance gives a debit payable line",
         "1",
         {{1, "5105", "CR", 1000, ""}, {2, "2408", "DB", 100, ""}, {3, "2205", "CR", 500, "1"}},
         Request::Change,
         0,
         "1 5105 CR 1000 , 2 2408 DB 100 , 3 2205 DB 900 1",
         "900 1000 1000",
         0},
        {"balanced lines set the payable line to 0",
         "1",
         {{1, "5105", "DB", 400, ""}, {2, "2408", "CR", 400, ""}, {3, "2205", "DB", 70, "1"}},
         Request::Change,
         0,
         "1 5105 DB 400 , 2 2408 CR 400 , 3 2205 CR 0 1",
         "0 400 400",
         0},
        {"balanced lines without a payable line add none",
         "1",
         {{1, "5105", "DB", 400, ""}, {2, "2408", "CR", 400, ""}},
         Request::Change,
         0,
         "1 5105 DB 400 , 2 2408 CR 400 ",
         "0 400 400",
         0},
        {"a blank side is a credit",
         "1",
         {{1, "5105", "DB", 1000, ""}, {2, "2408", "", 100, ""}},
         Request::Change,
         0,
         "1 5105 DB 1000 , 2 2408  100 , 3 2205 CR 900 1",
         "900 1000 1000",
         3},
        {"after a delete no payable line is added",
         "1",
         {{1, "5105", "DB", 1000, ""}, {2, "2408", "CR", 100, ""}},
         Request::Delete,
         0,
         "1 5105 DB 1000 , 2 2408 CR 100 ",
         "900 1000 100",
         0},
        {"rounded: the note's value to units, the existing payable line before it",
         "1",
         {{1, "5105", "DB", 1000.4, ""}, {2, "2205", "CR", 1, "1"}},
         Request::Change,
         1,
         "1 5105 DB 1000.4 , 2 2205 CR 1000.4 1",
         "1000 1000.4 1000.4",
         0},
        {"rounded: a new payable line to units",
         "1",
         {{1, "5105", "DB", 1000.4, ""}},
         Request::Change,
         1,
         "1 5105 DB 1000.4 , 2 2205 CR 1000 1",
         "1000 1000.4 1000",
         2},
        {"sum model, debits",
         "2",
         {{1, "5105", "DB", 1000, ""}, {2, "2408", "CR", 100, ""}},
         Request::Change,
         0,
         "1 5105 DB 1000 , 2 2408 CR 100 ",
         "900 77 77",
         0},
        {"sum model, credits",
         "2",
         {{1, "5105", "DB", 100, ""}, {2, "2408", "CR", 1000, ""}},
         Request::Change,
         0,
         "1 5105 DB 100 , 2 2408 CR 1000 ",
         "-900 77 77",
         0},
        {"sum model, a blank side is a credit",
         "2",
         {{1, "5105", "DB", 100, ""}, {2, "2408", "", 30.25, ""}},
         Request::Change,
         0,
         "1 5105 DB 100 , 2 2408  30.25 ",
         "69.75 77 77",
         0},
        {"sum model, rounded",
         "2",
         {{1, "5105", "DB", 100.5, ""}, {2, "2408", "CR", 0.25, ""}},
         Request::Change,
         1,
         "1 5105 DB 100.5 , 2 2408 CR 0.25 ",
         "100 77 77",
         0},
        {"sum model, no lines", "2", {}, Request::Change, 0, "", "0 77 77", 0},
    };
    // All cases share one database, so the note, its lines and the third party are deleted and
    // stored again each time; a line left over from an earlier case would enter the balance of the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDC"));
        exec(Q("DELETE FROM NDCH"));
        exec(Q("DELETE FROM PRO"));
        // The note is of class P, so 2205 is the account to use. 1305 has no IPF row, so taking
        // the receivable account by mistake would add no line and the case would show it.
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"CUENTACXP", "2205"}, {"CUENTACXC", "1305"}});
        GLO::TP_APLICACION = c.installation;
        note();
        for (const Line& l : c.lines)
            line("K1", l);
        // A line without a note key goes in the sum model only.
        line("", {1, "5105", "DB", 5, ""});
        // A marked line left in the buffer counts as the payable line in hand and its imputation
        // would win over the third party's account, so each run starts from a blank buffer.
        NDCH().clear();
        EXPECT_EQ(runTotals(c.request, c.round), c.formOn);
        // The added line is already stored when the form opens, hence a change request and not an
        // insert.
        if (c.formOn) {
            EXPECT_EQ(formRequest, Request::Change);
        }
        EXPECT_EQ(linesOf("K1"), Q(c.lines_after));
        EXPECT_EQ(header(), Q(c.header));
        // The totals must leave the new value in the buffer as well as in the row; a caller that
        // saves the note from the buffer later would otherwise put the old amount back.
        EXPECT_EQ(NDC().VALORT, scalar(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'K1'")).toDouble());
        // The line stored under a blank key is deleted by the sum model, leaving 0, and survives
        // the payable-line model, leaving 1. In neither model does its debit of 5 enter the note's
        // balance.
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM NDCH WHERE NDCCNS = ''")),
                  Q(c.installation) == Q("2") ? Q("0") : Q("1"));
        EXPECT_TRUE(scripted.driver.messages().empty());
    }
}

// Shows the order in which the account is looked for: a marked line in the buffer, then the note's
// stored marked line, then the third party's CUENTACXP, and last its PRO:CXP variable. When none
// gives an account with an IPF row, the header stays at 77 and no line is added, even though the
// debit of 1000 has nothing against it.
TEST_P(NoteTotals, ThePayableAccountComesFromTheLinesTheThirdPartyOrItsVariable) {
    GLO::TP_APLICACION = "1";
    struct Case {
        const char* name;
        const char* thirdParty; // the note's
        bool pro;               // the third party exists
        const char* account;    // its CUENTACXP
        std::vector<const char*> variables;
        std::vector<Line> lines;
        const char* inHand; // the imputation of a payable line in the buffer; null: another line
        const char* lines_after;
        const char* header;
    };
    const Line debit{1, "5105", "DB", 1000, ""};
    const Case cases[] = {
        {"the third party's account",
         "T1",
         true,
         "2205",
         {"2206"},
         {debit},
         nullptr,
         "1 5105 DB 1000 , 2 2205 CR 1000 1",
         "1000 1000 1000"},
        // VGSDLLAVE is unique: a third party has one variable of a name, never two to choose from.
        {"the variable of a blank account",
         "T1",
         true,
         "",
         {"2210"},
         {debit},
         nullptr,
         "1 5105 DB 1000 , 2 2210 CR 1000 1",
         "1000 1000 1000"},
        {"a missing third party's variable",
         "T9",
         false,
         "",
         {"2206"},
         {debit},
         nullptr,
         "1 5105 DB 1000 , 2 2206 CR 1000 1",
         "1000 1000 1000"},
        {"the marked line's account before the third party's",
         "T1",
         true,
         "2205",
         {},
         {debit, {2, "2206", "CR", 5, "1"}},
         nullptr,
         "1 5105 DB 1000 , 2 2206 CR 1000 1",
         "1000 1000 1000"},
        // The payable line the user just saved on another account: that account is balanced, the
        // old payable line counts as another line.
        {"the payable line in hand",
         "T1",
         true,
         "2205",
         {},
         {debit, {2, "2206", "CR", 5, "1"}},
         "2210",
         "1 5105 DB 1000 , 2 2206 CR 5 1, 3 2210 CR 995 1",
         "995 1000 1000"},
        {"no account: nothing changes", "T1", true, "", {}, {debit}, nullptr, "1 5105 DB 1000 ", "77 77 77"},
        {"an account that is no imputation: nothing changes",
         "T1",
         true,
         "9999",
         {},
         {debit},
         nullptr,
         "1 5105 DB 1000 ",
         "77 77 77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"NDC", "NDCH", "PRO", "VGSD"})
            exec(Q("DELETE FROM ") + Q(table));
        // Without a PRO row the variable must still be found by the note's IDTERCERO alone, which
        // is what the T9 case checks.
        if (c.pro) row(PRO.def(), {{"IDTERCERO", c.thirdParty}, {"CUENTACXP", c.account}});
        for (const char* v : c.variables)
            row(VGSD.def(), {{"USO", "Tercero"},
                             {"IDENTIFICADOR", c.thirdParty},
                             {"IDVARIABLE", "PRO:CXP"},
                             {"DATO", v}});
        // Another class's variable plays no part.
        row(VGSD.def(), {{"USO", "Tercero"},
                         {"IDENTIFICADOR", c.thirdParty},
                         {"IDVARIABLE", "PRO:CXC"},
                         {"DATO", "2408"}});
        note(c.thirdParty);
        for (const Line& l : c.lines)
            line("K1", l);
        NDCH().clear();
        // Sets just the two fields that make the buffer a payable line in hand; this line is not
        // stored, so the totals have to add it.
        if (c.inHand) {
            NDCH().IMPUTACION = c.inHand;
            NDCH().CXP_CXC = "1";
        }
        runTotals();
        EXPECT_EQ(linesOf("K1"), Q(c.lines_after));
        EXPECT_EQ(header(), Q(c.header));
    }
}

// The new line must take its key, invoice and application type from the note and nothing from the
// line that happens to be in the buffer. The global type is "1" and the note's is "3", so the
// expected "3" also tells the two sources apart.
TEST_P(NoteTotals, ANewPayableLineStartsFromAClearedLine) {
    GLO::TP_APLICACION = "1";
    row(PRO.def(), {{"IDTERCERO", "T1"}, {"CUENTACXP", "2205"}});
    note();
    exec(Q("UPDATE NDC SET TP_APLICACION = '3'"));
    // The SQL update above does not reach the record already fetched, so the buffer gets the same
    // value by hand and both agree when the totals run.
    NDC().TP_APLICACION = "3";
    line("K1", {1, "5105", "DB", 1000, ""});
    // The buffer holds an applied, posted line of another note with its dimensions and rate.
    NDCH().clear();
    NDCH().NDCCNS = "K2";
    NDCH().ESTADO = "1";
    NDCH().CNSCIG = "XXX";
    NDCH().MCPCNS = "V-9";
    NDCH().ACUMPAG = 40;
    NDCH().CCOSTO = "CC1";
    NDCH().TASA = 10;
    NDCH().CPTORETEN = "R1";
    NDCH().MONEDA = "USD";
    ASSERT_EQ(runTotals(), 2);
    NDCH().clear();
    NDCH().NDCCNS = "K1";
    // line() stores no CNSFCT, so a record found with "F1" here must be the added one, with the
    // invoice key copied from the note.
    NDCH().CNSFCT = "F1";
    NDCH().N_CUOTA = 2;
    ASSERT_TRUE(NDCH.file().fetch(NDCHLLAVE));
    EXPECT_EQ(NDCH().N_FACTURA.str(), Q("FAC-1"));
    EXPECT_EQ(NDCH().TP_APLICACION.str(), Q("3"));
    EXPECT_EQ(NDCH().VALOR, 1000);
    for (const QString& blank : {NDCH().ESTADO.str(), NDCH().CNSCIG.str(), NDCH().MCPCNS.str(),
                                 NDCH().CCOSTO.str(), NDCH().CPTORETEN.str(), NDCH().MONEDA.str()})
        EXPECT_EQ(blank.trimmed(), QString());
    EXPECT_EQ(NDCH().ACUMPAG, 0);
    EXPECT_EQ(NDCH().TASA, 0);
}

// The payable line the totals add opens in the free line form itself, as a change of that line; a
// form the user cancels leaves the line as added.
TEST_P(NoteTotals, TheAddedPayableLineOpensInTheFreeLineForm) {
    signIn({.installation = "1", .classShown = "P", .windows = {Q("Zort1:FrmNDCHc")}});
    ASSERT_FALSE(HasFatalFailure());
    row(PRO.def(), {{"IDTERCERO", "T1"}, {"CUENTACXP", "2205"}});
    note();
    line("K1", {1, "5105", "DB", 1000, ""});
    line("K1", {2, "2408", "CR", 100, ""});
    zort1::BrwNDC::Locals loc;
    loc.REQUEST = Request::Change;
    NDCH().clear();
    scripted.driver.opens(Q("Zort1:FrmNDCHc"))
        .inspect([](const Window& w) {
            EXPECT_EQ(NDCH().N_CUOTA, 3);
            EXPECT_EQ(NDCH().IMPUTACION.str(), Q("2205"));
            EXPECT_EQ(NDCH().VALOR, 900);
            EXPECT_EQ(w.statusText(), Q("Changing a CUE Record"));
        })
        .press(Q("?Cancel"));
    zort1::NotaTotales(loc, {{}, {}, [] { zort1::FrmNDCHc(); }}).TotalesNota();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // Cancelling undoes neither the added line nor the header: both were computed without waiting
    // for the form's answer.
    EXPECT_EQ(linesOf("K1"), Q("1 5105 DB 1000 , 2 2408 CR 100 , 3 2205 CR 900 1"));
    EXPECT_EQ(header(), Q("900 1000 1000"));
    // The fixture's own TearDown blanks just TP_APLICACION, so the class name is cleared here to
    // keep it from reaching a later test.
    GLO::CLASE_NOM = "";
}

} // namespace

ZORT_ON_EVERY_DATABASE(NoteTotals);
