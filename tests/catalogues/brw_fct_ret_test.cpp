// The commitments browse for withholdings on the real databases, driven by the scripted user:
// which commitments and lines the caller's selection lets through, the overdue cell, the buttons
// by class and line, and the totals recomputed after a line is changed through the form.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "catalogues/brw_fct_ret.h"
#include "frame/globals.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/window_conventions.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

// A scripted user opens the withholdings browse over a small fixed set of commitments, and the
// tests compare what the window shows and what the database holds afterwards. The caller's
// selection reaches the window through the GLO fields, so these are set before open() runs it, and
// the script must be queued by then as well. The window answers through GlobalResponse and, after
// a pick, the FCT buffer. Each run ends by asking the driver whether the script went through as
// written.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kBrowse = Q("zort1:BrwFCTret");
const QString kCommitments = Q("?BROWSE:1");
// The working date for every test. Due dates are written as days before or after it, which keeps
// the expected day counts independent of today.
const Date kMarch31 = makeDate(2026, 3, 31);

// Reads one list column as trimmed texts, top to bottom, taking the first column whose header
// matches. The header is checked with EXPECT because GoogleTest's ASSERT cannot be used in a
// function that returns a value.
QStringList column(const Window& w, const QString& list, const char* header) {
    const Control& l = *w.find(list);
    int c = -1;
    for (size_t i = 0; i < l.columns.size(); ++i)
        if (c < 0 && l.columns[i].header == Q(header)) c = static_cast<int>(i);
    EXPECT_GE(c, 0) << header;
    QStringList texts;
    for (const ListRow& r : l.rows)
        texts << r.at(static_cast<size_t>(c)).text.trimmed();
    return texts;
}

// Five commitments of 1000 each. K1, K2 and K3 fall due ten days before the working date, on it
// and one day after. K4 differs by its state and K5 is fully paid, and neither may appear in any
// list, so rows 1 to 3 are F-1 to F-3.
class WithholdingCommitments : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // These globals outlive a test, so a selection left by an earlier one would narrow this
        // one's list.
        GLO::TP_REV = "";
        GLO::SELEC = "";
        GLO::DESDE = "";
        GLO::HASTA = "";
        GLO::F_D = kMarch31;
        signIn({.installation = "1", .classShown = "C", .windows = {kBrowse, Q("zort1:FrmFCTIret")}});
        if (HasFatalFailure()) return;
        commitment("K1", "T1", "F-1", kMarch31 - 10);
        commitment("K2", "T2", "F-2", kMarch31);
        commitment("K3", "T2", "F-3", kMarch31 + 1);
        commitment("K4", "T1", "F-4", kMarch31, {{"ESTADO", "A"}});
        commitment("K5", "T1", "F-5", kMarch31, {{"ACUM_PAG", 1000}});
        // K1's two lines are a plain one and a withholding one. Only the second has a concept in
        // CPTORETEN, which is what the button test turns on.
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "VENTA"},
                         {"DB_CR", "DB"},
                         {"VR_TOTAL", 1000},
                         {"F_P_C", kMarch31 - 10}});
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "RETE"},
                         {"DB_CR", "CR"},
                         {"NTZ", "CR"},
                         {"CPTORETEN", "RF"},
                         {"N_NOTA", "R"},
                         {"VR_TOTAL", 35.5},
                         {"F_P_C", kMarch31}});
    }
    // The selection and the working date are put back before the base class tears down, so that
    // later suites in the same program do not inherit them.
    void TearDown() override {
        GLO::TP_REV = "";
        GLO::SELEC = "";
        GLO::F_D = 0;
        SignedInTest::TearDown();
    }
    // Inserts a receivable with the usual values and then overwrites the fields in "more" one by
    // one. The values go in as quoted text that the database converts, so they must hold no quote.
    void commitment(const char* key, const char* third, const char* number, Date due,
                    data::FieldValueList more = {}) {
        row(FCT.def(), {{"CNSFCT", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "C"},
                        {"IDTERCERO", third},
                        {"N_FACTURA", number},
                        {"F_VENCE", due},
                        {"VR_FACTURA", 1000},
                        {"VR_TOTAL", 1000}});
        for (const auto& [field, value] : more)
            exec(Q("UPDATE FCT SET ") + Q(field) + Q(" = '") + value.toString() + Q("' WHERE CNSFCT = '") +
                 Q(key) + Q("'"));
    }
    // Always asks to select, which is what gives the window a choice to hand back. Returns how it
    // was left: Completed after a pick, Cancelled after a close.
    int open() {
        data::ctx().GlobalRequest = Request::Select;
        zort1::BrwFCTret();
        return data::ctx().GlobalResponse;
    }
    zort::testing::ScriptedUser scripted;
};

// The list and its heading must follow the same selection. With the working date at 31 March, the
// scheduled case keeps F-1 (due 21 March) and F-2 (due that day) but drops F-3 (due 1 April). The
// odd capitals show that the word is compared without regard to case.
TEST_P(WithholdingCommitments, TheCallersSelectionNarrowsTheCommitments) {
    struct Case {
        const char* name;
        const char* tpRev;
        const char* selec;
        const char* range;
        QStringList listed;
        QString progra;
    } const cases[] = {
        {"general", "", "", "", {Q("F-1"), Q("F-2"), Q("F-3")}, Q("General")},
        {"programadas, any case",
         "pROGRAMADAS",
         "",
         "",
         {Q("F-1"), Q("F-2")},
         Q("Programadas al ") + zort::format(kMarch31, Q("@d6."))},
        {"one third party", "", "TERCERO", "T2", {Q("F-2"), Q("F-3")}, Q("General Por Tercero")},
        {"by seller, none in range", "", "Vendedor", "V9", {}, Q("General Por Vendedor")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_REV = c.tpRev;
        GLO::SELEC = c.selec;
        // Both ends get the same value, so the range holds a single third party or seller. No
        // commitment has the seller V9, and the window must still open and close on an empty list.
        GLO::DESDE = c.range;
        GLO::HASTA = c.range;
        // Each case starts with an empty script, so the check at the end speaks for this case
        // alone.
        scripted.driver.reset();
        scripted.driver.opens(kBrowse)
            .inspect([&](const Window& w) {
                EXPECT_EQ(column(w, kCommitments, "Factura"), c.listed);
                EXPECT_EQ(w.find(Q("?LOC:PROGRA"))->value.trimmed(), c.progra);
                EXPECT_EQ(w.caption(), Q("Cuentas Por Cobrar"));
                EXPECT_TRUE(w.find(Q("?GLO:CLASE"))->disabled);
            })
            .press(Q("?CLOSE"));
        EXPECT_EQ(open(), Response::Cancelled);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

// The two columns split one difference: "-" counts the days past due and "+" the days still to
// run, and the other one shows 0. Due ten days ago gives 10 and 0, due tomorrow 0 and 1. A
// commitment due on the working date shows 0 in both and keeps the plain colours.
TEST_P(WithholdingCommitments, AnOverdueCommitmentShowsItsDaysRedOnYellow) {
    scripted.driver.opens(kBrowse)
        .inspect([&](const Window& w) {
            EXPECT_EQ(column(w, kCommitments, "-"), (QStringList{Q("10"), Q("0"), Q("0")}));
            EXPECT_EQ(column(w, kCommitments, "+"), (QStringList{Q("0"), Q("0"), Q("1")}));
            const Control& l = *w.find(kCommitments);
            EXPECT_EQ(l.rows[0][7].colours, overdueColours(true));
            EXPECT_EQ(l.rows[1][7].colours, CellColours{});
        })
        .press(Q("?CLOSE"));
    open();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

// Values the module makes itself fit their columns: a commitment due decades ahead shows its days
// and a line numbered past 99 its number, not a row of "#".
TEST_P(WithholdingCommitments, DaysDecadesAheadAndLineNumbersPastNinetyNineShowWhole) {
    // With K4 and K5 left out, this one is row 4 of the list. Its 12000 days, nearly 33 years,
    // need six characters once the thousands comma is added.
    commitment("K6", "T3", "F-6", kMarch31 + 12000);
    row(FCTI.def(), {{"CNSFCT", "K6"},
                     {"N_CUOTA", 721},
                     {"IMPUTACION", "RETE"},
                     {"DB_CR", "CR"},
                     {"NTZ", "CR"},
                     {"CPTORETEN", "RF"},
                     {"N_NOTA", "R"},
                     {"VR_TOTAL", 10},
                     {"F_P_C", kMarch31 + 12000}});
    // Filled while the window is open and compared after it has closed. They are declared outside
    // the script because the steps write to them by reference.
    QStringList ahead, numbers;
    scripted.driver.opens(kBrowse)
        .inspect([&](const Window& w) { ahead = column(w, kCommitments, "+"); })
        .select(kCommitments, 4)
        .inspect([&](const Window& w) { numbers = column(w, Q("?LIST"), "Cuota Número :"); })
        .press(Q("?CLOSE"));
    open();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // value() gives an empty text when the row is missing, so a short list fails the comparison
    // instead of reading past its end.
    EXPECT_EQ(ahead.value(3), Q("12,000"));
    EXPECT_EQ(numbers, QStringList{Q("721")});
}

// Two conditions must hold together for changing and deleting: the class is receivable and the
// selected line carries a withholding concept. The second half keeps the line that qualified and
// alters only the class, which is enough to shut all three buttons.
TEST_P(WithholdingCommitments, TheButtonsAreForReceivablesAndTheirWithholdingLines) {
    scripted.driver.opens(kBrowse)
        .select(Q("?LIST"), 1)
        .inspect([](const Window& w) {
            EXPECT_FALSE(w.find(Q("?INSERT"))->disabled);
            EXPECT_TRUE(w.find(Q("?CHANGE"))->disabled); // no withholding concept
        })
        .select(Q("?LIST"), 2)
        .inspect([](const Window& w) {
            EXPECT_FALSE(w.find(Q("?CHANGE"))->disabled);
            EXPECT_FALSE(w.find(Q("?DELETE"))->disabled);
            EXPECT_FALSE(w.find(Q("?STRING7"))->hidden);
        })
        .press(Q("?CLOSE"));
    open();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();

    // The rows and the class the window lists are changed together. With only one of them changed,
    // the list would hold no commitment whose lines could be selected.
    exec(Q("UPDATE FCT SET CLASE = 'P'"));
    GLO::CLASE_NOM = "P";
    scripted.driver.reset();
    scripted.driver.opens(kBrowse)
        .select(Q("?LIST"), 2)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?INSERT"))->disabled);
            EXPECT_TRUE(w.find(Q("?CHANGE"))->disabled);
            EXPECT_TRUE(w.find(Q("?DELETE"))->disabled);
            EXPECT_TRUE(w.find(Q("?STRING7"))->hidden);
        })
        .press(Q("?CLOSE"));
    open();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

// Turning the withholding line from CR to DB must add it to the total. The stored total starts at
// 1000, so 1035.5 can only come from a recomputation, and a rounded one would have lost the half.
TEST_P(WithholdingCommitments, AChangedLineRecomputesTheTotalsAndTheChosenCommitmentComesBack) {
    scripted.driver.opens(kBrowse)
        .select(Q("?LIST"), 2)
        .press(Q("?CHANGE"))
        .opens(Q("zort1:FrmFCTIret"))
        .type(Q("?FCTI:DB_CR"), Q("DB"))
        .press(Q("?OK"))
        .select(kCommitments, 1)
        .press(Q("?SELECT"));
    EXPECT_EQ(open(), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // The pick made after the change still hands back the whole commitment in the buffer.
    EXPECT_EQ(FCT().N_FACTURA.str(), Q("F-1"));
    // Any installation type, unrounded: DB 1000 + DB 35.5.
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT VR_TOTAL FROM FCT WHERE CNSFCT = 'K1'")).toDouble(), 1035.5);
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT VR_FACTURA FROM FCT WHERE CNSFCT = 'K1'")).toDouble(), 1035.5);
}

} // namespace

ZORT_ON_EVERY_DATABASE(WithholdingCommitments);
