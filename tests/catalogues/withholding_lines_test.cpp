// The withholding line form on the real databases, driven by the scripted user: the number and
// order key of a new line, the withholding value under the rounding settings, the credit line
// against the commitment's balance, the required nature and the refusal and lock of paid lines.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/template_rows.h"
#include "frame/scripted_user.h"

#include "catalogues/withholding_lines.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/vsv.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

#include <optional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Decodes as UTF-8 because some of the messages compared below carry accents, as in "Retención".
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kForm = Q("zort1:FrmFCTIret");

// Gives the tests one commitment, K1, of class "C" for 1000, and one withholding account, RETE, at
// 3.5 percent with a minimum base of 100. The expected values below are worked out from these
// figures.
class WithholdingLineForm : public zort::testing::SignedInTest, public zort::testing::TemplateRows {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Set before the sign-in and part of the expected key of a new line: company C1 followed
        // by S1.
        GLO::IDSEDE = "S1";
        // The installation number matters for the totals: the browse tests expect debits less
        // credits, the rule they give for installation "2".
        signIn({.installation = "2", .clase = "C", .windows = {kForm}});
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        row(IPF.def(), {{"COMPANIA", "C1"},
                        {"IMPUTACION", "RETE"},
                        {"TP_IMPT", "C"},
                        {"NTZ", "CR"},
                        {"CPTORETEN", "RF"},
                        {"TASA", 3.5}});
        // Refuses a base under 100. The boundary itself is accepted, as the minimum test checks
        // with 99.99 and 100.
        row(RET.def(),
            {{"CONCEPTO", "RF"}, {"NOMCONCEPTO", "Retefuente"}, {"PORCENTAJE", 3.5}, {"MINIMO", 100}});
        // The 1000 here is also the base the form starts from when RETE is chosen, giving 1000 x
        // 3.5% = 35.
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "C"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"VR_FACTURA", 1000},
                        {"VR_TOTAL", 1000},
                        {"CUOTA", 1000}});
        // An empty order buffer makes a new line generate its own key, and one left by an earlier
        // test would be taken over instead.
        CIG().clear();
    }
    // The office and the order buffer are globals that outlive the fixture, so they are emptied
    // before the base takes the session down.
    void TearDown() override {
        GLO::IDSEDE = "";
        CIG().clear();
        SignedInTest::TearDown();
    }
    // Stores a withholding line directly, without the form and its checks. What is still open on
    // it is value less paid, so line(2, 35.5, 10) has 25.50 left.
    void line(int n, double value, double paid = 0, const char* dbcr = "CR") {
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", n},
                         {"IMPUTACION", "RETE"},
                         {"DB_CR", dbcr},
                         {"NTZ", "CR"},
                         {"CPTORETEN", "RF"},
                         {"N_NOTA", "R"},
                         {"VR_TOTAL", value},
                         {"ACUM_PAG", paid}});
    }
    // Runs the form on the commitment (and line n); returns GlobalResponse.
    int open(int request, int n = 0, std::optional<double> balance = {}) {
        // The form works on the commitment in the shared FCT buffer, so the row is read into it
        // first. The script must already be queued, because the call below returns only when the
        // form is closed.
        FCT().clear();
        FCT().CNSFCT = "K1";
        // Not a fatal assertion, since those can only be used in functions that return void.
        EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        // Without a number no line is read, which is what an insert needs. A change or a delete
        // must find its line in the buffer.
        if (n != 0) {
            FCTI().clear();
            FCTI().CNSFCT = "K1";
            FCTI().N_CUOTA = static_cast<std::int16_t>(n);
            EXPECT_TRUE(FCTI.file().tryFetch(FCTILLAVE));
        }
        data::ctx().GlobalRequest = request;
        // Left at its default it stands for no balance given, and the credit check then works with
        // 0.00.
        zort1::SaldoFCTIret given;
        if (balance) given = {true, *balance};
        zort1::FrmFCTIret(given);
        return data::ctx().GlobalResponse;
    }
    // Selects by line number alone, which is enough because the lines in these tests belong to K1.
    QString stored(int n, const char* field) {
        return scalar(Q("SELECT ") + Q(field) + Q(" FROM FCTI WHERE N_CUOTA = ") + QString::number(n));
    }

    zort::testing::ScriptedUser scripted;
};

TEST_P(WithholdingLineForm, ANewLineTakesTheNextNumberAndTheOrderOrAGeneratedKey) {
    line(4, 10);
    CIG().CNSCIG = "ORD-7";
    scripted.driver.opens(kForm)
        .inspect([&](const Window& w) {
            // One more than the highest number, 4, and not the count of lines plus one, which
            // would give 2.
            EXPECT_EQ(FCTI().N_CUOTA, 5);
            EXPECT_EQ(FCTI().CNSCIG.str(), Q("ORD-7"));
            EXPECT_EQ(FCTI().N_NOTA.str(), Q("R"));
            EXPECT_EQ(FCTI().TP_IMPT.str(), Q("C"));
            EXPECT_EQ(w.statusText(), Q("Record Will Be Added"));
        })
        .press(Q("?Cancel"));
    EXPECT_EQ(open(Request::Insert), Response::Cancelled);
    // With no order in the buffer the second form has to build a key itself.
    CIG().clear();
    const Date d = today();
    // Company, office and date, with month and day padded to two digits: on 5 March 2024 the key
    // starts with C1S120240305.
    const QString prefix = Q("C1S1") + QString::number(year(d)) +
                           QString::number(month(d)).rightJustified(2, '0') +
                           QString::number(dayOfMonth(d)).rightJustified(2, '0');
    scripted.driver.opens(kForm)
        .inspect([&](const Window&) {
            const QString key = FCTI().CNSCIG.str();
            EXPECT_TRUE(key.startsWith(prefix)) << key.toStdString();
            // What follows the prefix must be a number. An empty rest fails as well, because
            // toLongLong reports no success on an empty string.
            bool digits = false;
            key.mid(prefix.size()).toLongLong(&digits);
            EXPECT_TRUE(digits) << key.toStdString();
        })
        .press(Q("?Cancel"));
    open(Request::Insert);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

// At 3.5 percent a base of 1000.10 gives 35.0035, which is 35.00 in cents. A base of 1010 gives
// 35.35, which RoundFctiRet brings to 35.
TEST_P(WithholdingLineForm, TheValueIsBaseTimesRateUnderTheRoundingSettings) {
    struct Case {
        const char* name;
        const char* base;
        const char* setting;
        double value;
    } const cases[] = {{"1,000", "1000", nullptr, 35.00},
                       {"1,000.10", "1000.10", nullptr, 35.00},
                       {"RoundFctiRet", "1000.10", "RoundFctiRet", 35},
                       {"CIG:RoundCIG", "1000.10", "CIG:RoundCIG", 35},
                       {"1,010 rounded to units", "1010", "RoundFctiRet", 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the settings of the case before, so that at most one rounding setting is on.
        exec(Q("DELETE FROM VSV"));
        if (c.setting) setting(c.setting, "1");
        // No case expects -1, so it shows up if the inspection never ran.
        double value = -1;
        scripted.driver.reset();
        scripted.driver.opens(kForm)
            .type(Q("?FCTI:IMPUTACION"), Q("RETE"))
            .type(Q("?FCTI:BASE"), Q(c.base))
            .type(Q("?FCTI:TASA"), Q("3.5"))
            .inspect([&](const Window&) { value = FCTI().VR_TOTAL; })
            .press(Q("?Cancel"));
        // The balance is far above any value here, so the credit check cannot interfere.
        open(Request::Insert, 0, 100000.0);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

// Choosing the account alone gives 35 on the full 1000. The base of 99.99 brings the message and
// leaves that 35, and a base of exactly 100 is accepted and gives 3.5.
TEST_P(WithholdingLineForm, ABaseBelowTheMinimumLeavesTheValue) {
    scripted.driver.opens(kForm)
        .type(Q("?FCTI:IMPUTACION"), Q("RETE"))
        .inspect([&](const Window&) { EXPECT_EQ(FCTI().VR_TOTAL, 35); })
        .type(Q("?FCTI:BASE"), Q("99.99"))
        .type(Q("?FCTI:TASA"), Q("3.5"))
        .answer(Q("Base 99.99 Menor que Tope Minimo 100"), Button::OK)
        .inspect([&](const Window&) { EXPECT_EQ(FCTI().VR_TOTAL, 35); })
        .type(Q("?FCTI:BASE"), Q("100"))
        .type(Q("?FCTI:TASA"), Q("3.5"))
        .inspect([&](const Window&) { EXPECT_DOUBLE_EQ(FCTI().VR_TOTAL, 3.5); })
        .press(Q("?Cancel"));
    open(Request::Insert, 0, 1000.0);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

// An insert may use up to the balance. A change may use the balance plus what is open on the line
// already: 20 + 10 = 30 passes and 30.01 is refused.
TEST_P(WithholdingLineForm, ACreditLineMustFitTheBalance) {
    struct Case {
        const char* name;
        int request;
        const char* value;
        std::optional<double> balance;
        const char* refusal; // null: saved
    } const cases[] = {
        {"insert equal", Request::Insert, "35", 35.0, nullptr},
        {"insert a cent over", Request::Insert, "35.01", 35.0,
         "El Valor de la Retención (35.01) es Mayor al Saldo Factura (35.00)"},
        {"insert without a balance", Request::Insert, "1", std::nullopt,
         "El Valor de la Retención (1.00) es Mayor al Saldo Factura (0.00)"},
        {"change up to open value plus balance", Request::Change, "30", 20.0, nullptr},
        {"change a cent over", Request::Change, "30.01", 20.0,
         "El Nuevo Saldo Aplicando el Valor de la Retención (30.00) es Mayor al Saldo Factura (20.00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCTI"));
        line(1, 10);
        scripted.driver.reset();
        auto& script = scripted.driver.opens(kForm);
        // A new line has to be made a credit by hand for the balance to be checked. The stored
        // line that a change opens is one already.
        if (c.request == Request::Insert)
            script.type(Q("?FCTI:DB_CR"), Q("CR")).type(Q("?FCTI:NTZ"), Q("CR"));
        // The value is typed directly, without base and rate, so that cents such as 35.01 can be
        // tried exactly.
        script.type(Q("?FCTI:VR_TOTAL"), Q(c.value)).press(Q("?OK"));
        // A refusal leaves the form open after its message, so it needs a Cancel to end.
        if (c.refusal) script.answer(Q(c.refusal), Button::OK).press(Q("?Cancel"));
        const int answer = open(c.request, c.request == Request::Insert ? 0 : 1, c.balance);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        const int n = c.request == Request::Insert ? 2 : 1;
        if (c.refusal) {
            EXPECT_EQ(answer, Response::Cancelled);
            // Holds for both refusals: the changed line keeps its old value and no second line is
            // added.
            EXPECT_EQ(stored(1, "VR_TOTAL").toDouble(), 10);
            EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI")).toInt(), 1);
        } else {
            EXPECT_EQ(answer, Response::Completed);
            EXPECT_EQ(stored(n, "VR_TOTAL").toDouble(), QString::fromUtf8(c.value).toDouble());
            // The fixture's line sets no quantity, so the 1 comes from the form, on a change as
            // well as on an insert.
            EXPECT_EQ(stored(n, "CANTIDAD").toDouble(), 1);
        }
    }
}

// The value of 5 fits the balance of 100, so the missing nature is the only thing that stops the
// save. After the message the focus moves to that field.
TEST_P(WithholdingLineForm, TheNatureIsRequired) {
    scripted.driver.opens(kForm)
        .type(Q("?FCTI:VR_TOTAL"), Q("5"))
        .press(Q("?OK"))
        .answer(Q("Defina Naturaleza Contable"), Button::OK)
        .inspect([](const Window& w) { EXPECT_EQ(w.focus(), Q("?FCTI:NTZ")); })
        .press(Q("?Cancel"));
    EXPECT_EQ(open(Request::Insert, 0, 100.0), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI")).toInt(), 0);
}

TEST_P(WithholdingLineForm, APaidLineIsRefusedOnDeleteAndLockedOnChange) {
    // One cent paid is enough to count the line as paid.
    line(1, 10, 0.01);
    // No window is queued before the answer: on a delete the message comes up in place of the
    // form.
    scripted.driver.answer(Q("Compromisos no se Modifican"), Button::OK);
    EXPECT_EQ(open(Request::Delete, 1), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    EXPECT_EQ(scripted.driver.messages()[0].box.caption, Q("Con Abonos Efectuados"));
    EXPECT_EQ(stored(1, "VR_TOTAL").toDouble(), 10);

    scripted.driver.reset();
    // On a change the form does open, but with OK hidden and the tab disabled, so Cancel is the
    // way out and the field explains why.
    scripted.driver.opens(kForm)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?OK"))->hidden);
            EXPECT_TRUE(w.find(Q("?TAB2"))->disabled);
            EXPECT_EQ(w.find(Q("?LOC:MENSAJE"))->value.trimmed(),
                      Q("Compromisos no se Modifican, Con Pagos Efectuados"));
        })
        .press(Q("?Cancel"));
    EXPECT_EQ(open(Request::Change, 1), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

// The commitment is of class "C", so the cheque number and its button are hidden. The advance
// tests turn it into class "P" to reach them.
TEST_P(WithholdingLineForm, AReceivableLineHidesTheAdvance) {
    scripted.driver.opens(kForm)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?FCTI:N_CHEQUE"))->hidden);
            EXPECT_TRUE(w.find(Q("?CallLookup:3"))->hidden);
            // The base is closed on a fresh line. The tests that type one choose RETE first.
            EXPECT_TRUE(w.find(Q("?FCTI:BASE"))->disabled);
        })
        .press(Q("?Cancel"));
    open(Request::Insert);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

const QString kBrowse = Q("Zort1:BrwfctiRet");
const QString kLines = Q("?BROWSE:1");

// Finds the column by its header, so the tests do not depend on its position, and returns the
// texts from the top row down. An unknown header is reported by name.
QStringList column(const Window& w, const char* header) {
    const Control& l = *w.find(kLines);
    int c = -1;
    for (size_t i = 0; i < l.columns.size(); ++i)
        if (l.columns[i].header == Q(header)) c = static_cast<int>(i);
    EXPECT_GE(c, 0) << header;
    QStringList texts;
    for (const ListRow& r : l.rows)
        texts << r.at(static_cast<size_t>(c)).text.trimmed();
    return texts;
}

// Adds a list over four lines of K1: a sale of 1000, a withholding of 35.5 with 10 paid, one of 20
// unpaid, and a line the list leaves out.
class WithholdingLinesBrowse : public WithholdingLineForm {
protected:
    void SetUp() override {
        WithholdingLineForm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The inherited sign-in covers the form alone, so the rights to the list and its three
        // buttons are granted here.
        ASSERT_TRUE(
            security::setRights("ANA", "ZORT1", kBrowse, {.insert = true, .change = true, .remove = true}));
        // The queue is a global filled by the browse. It is freed before and after each test, so
        // the counts start from zero.
        zort1::QRET.free();
        // Listed because of its order key, but with no withholding concept, so it gets no entry in
        // the queue.
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "VENTA"},
                         {"DB_CR", "DB"},
                         {"VR_TOTAL", 1000},
                         {"CNSCIG", "ORD-1"}});
        line(2, 35.5, 10);
        line(3, 20);
        // Neither concept, order key nor note number: not listed.
        row(FCTI.def(), {{"CNSFCT", "K1"}, {"N_CUOTA", 4}, {"IMPUTACION", "OTRA"}, {"VR_TOTAL", 0}});
    }
    void TearDown() override {
        zort1::QRET.free();
        WithholdingLineForm::TearDown();
    }
    // Runs the list on K1 once the script is queued. The queue row carries the commitment's
    // figures, of which the last, 900, is shown as the balance. Without it the list works with
    // zeros.
    void browse(bool withQueue = true) {
        FCT().clear();
        FCT().CNSFCT = "K1";
        EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        zort1::GFCTQueue q;
        if (withQueue) q = {true, {{Q("K1"), Q("F-1"), 0, 0, 1000, 100, 900}}};
        zort1::BrwfctiRet(q);
    }
    int entries() const { return zort1::QRET.count(); }
    // Points into the global queue, so the result holds only until that is changed or freed. Null
    // means the line was not registered.
    const zort1::QRETRow* entry(int n) const {
        for (const zort1::QRETRow& r : zort1::QRET)
            if (r.N_CUOTA == n) return &r;
        return nullptr;
    }
};

TEST_P(WithholdingLinesBrowse, ItListsTheLinesWithTheirBalanceAndRegistersEachWithholdingOnce) {
    // The queue is not freed between the passes, so the second one finds both entries there and
    // must not add them again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        scripted.driver.reset();
        scripted.driver.opens(kBrowse)
            .inspect([&](const Window& w) {
                EXPECT_EQ(column(w, "Cuota Número :"), (QStringList{Q("1"), Q("2"), Q("3")}));
                EXPECT_EQ(column(w, "Saldo"), (QStringList{Q("1,000.00"), Q("25.50"), Q("20.00")}));
                const Control& l = *w.find(kLines);
                // The line with an order key stands out in yellow, and the withholding below it
                // keeps the default colour.
                EXPECT_EQ(l.rows[0][1].colours.background, Colour::Yellow);
                EXPECT_EQ(l.rows[1][1].colours.background, Colour::Default);
                EXPECT_EQ(w.find(Q("?LOC:SALDO"))->value.trimmed(), Q("900.00"));
            })
            .press(Q("?CLOSE"));
        browse();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        ASSERT_EQ(entries(), 2);
        ASSERT_NE(entry(2), nullptr);
        // The entry carries the full 35.5 and not the 25.5 still open.
        EXPECT_EQ(entry(2)->VR_TOTAL, 35.5);
        EXPECT_EQ(entry(2)->SALDO_FCT, 900);
        EXPECT_EQ(entry(2)->BORRADO.str().trimmed(), Q(""));
    }
}

// The new line is saved although the balance is zero: it counts as a debit, and the balance check
// is for credits.
TEST_P(WithholdingLinesBrowse, AnInsertAddsAnEntryAndWithoutAQueueTheCommitmentFiguresAreZero) {
    scripted.driver.opens(kBrowse)
        .press(Q("?INSERT"))
        .opens(kForm)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?LOC:SALDO"))->value.trimmed(), Q("0.00")); })
        .type(Q("?FCTI:NTZ"), Q("CR"))
        .type(Q("?FCTI:VR_TOTAL"), Q("5"))
        .press(Q("?OK"))
        .press(Q("?CLOSE"));
    browse(false);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(entries(), 3);
    ASSERT_NE(entry(5), nullptr);
    EXPECT_EQ(entry(5)->VR_TOTAL, 5);
    EXPECT_EQ(entry(5)->SALDO_FCT, 0);
    // Installation "2": DB 1000 + 5, CR 35.5 and 20.
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT VR_TOTAL FROM FCT WHERE CNSFCT = 'K1'")).toDouble(), 949.5);
    // The invoice value follows the same sum as the total: 1005 - 55.5 = 949.5.
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT VR_FACTURA FROM FCT WHERE CNSFCT = 'K1'")).toDouble(), 949.5);
}

TEST_P(WithholdingLinesBrowse, ADeleteMarksTheEntryAndRecomputesTheTotals) {
    scripted.driver.opens(kBrowse)
        .select(kLines, 3)
        .press(Q("?DELETE"))
        .answer(Q("Desea borrar el registro ?"), 1)
        .press(Q("?CLOSE"));
    browse();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE N_CUOTA = 3")).toInt(), 0);
    ASSERT_NE(entry(3), nullptr);
    EXPECT_EQ(entry(3)->BORRADO.str(), Q("1"));
    EXPECT_EQ(entry(2)->BORRADO.str().trimmed(), Q(""));
    EXPECT_DOUBLE_EQ(scalar(Q("SELECT VR_TOTAL FROM FCT WHERE CNSFCT = 'K1'")).toDouble(), 964.5);
}

// Covers both ways a delete can stop: the question is declined, or it is confirmed and the
// movement the line refers to cannot be found.
TEST_P(WithholdingLinesBrowse, AFailedDeleteLeavesTheLineAndTheQueue) {
    struct Case {
        const char* name;
        std::function<void(HeadlessDriver&)> answer;
    } const cases[] = {
        {"not confirmed", [](HeadlessDriver& d) { d.answer(Q("Desea borrar el registro ?"), 2); }},
        {"advance movement missing",
         [](HeadlessDriver& d) { d.answer(Q("Desea borrar el registro ?"), 1).answer(Button::OK); }},
    };
    // No movement has this key. The first case never gets that far, as its question is answered
    // with the second button.
    exec(Q("UPDATE FCTI SET CNSMBC = 'GONE' WHERE N_CUOTA = 3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zort1::QRET.free();
        scripted.driver.reset();
        scripted.driver.opens(kBrowse).select(kLines, 3).press(Q("?DELETE"));
        c.answer(scripted.driver);
        scripted.driver.press(Q("?CLOSE"));
        browse();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE N_CUOTA = 3")).toInt(), 1);
        ASSERT_NE(entry(3), nullptr);
        EXPECT_EQ(entry(3)->BORRADO.str().trimmed(), Q(""));
        // Still the 1000 stored by the set-up. A recalculation would have given 1000 - 35.5 - 20 =
        // 944.5, so this also shows that none took place.
        EXPECT_DOUBLE_EQ(scalar(Q("SELECT VR_TOTAL FROM FCT WHERE CNSFCT = 'K1'")).toDouble(), 1000);
    }
}

TEST_P(WithholdingLinesBrowse, APaidLineCanBeNeitherChangedNorDeleted) {
    scripted.driver.opens(kBrowse)
        .select(kLines, 2)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Q("?CHANGE"))->disabled);
            EXPECT_TRUE(w.find(Q("?DELETE"))->disabled);
        })
        .select(kLines, 3)
        .inspect([](const Window& w) {
            EXPECT_FALSE(w.find(Q("?CHANGE"))->disabled);
            EXPECT_FALSE(w.find(Q("?DELETE"))->disabled);
        })
        .press(Q("?CLOSE"));
    browse();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

// A payable's line paid from an advance: 30 of movement M1's 50 applied are this line's.
class AdvanceLines : public WithholdingLinesBrowse {
protected:
    void SetUp() override {
        WithholdingLinesBrowse::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The advance fields are hidden on a class "C" commitment, so K1 becomes a payable.
        exec(Q("UPDATE FCT SET CLASE = 'P'"));
        row(MBC.def(), {{"CNSMBC", "M1"},
                        {"COMPANIA", "C1"},
                        {"N_CHEQUE", "CH-1"},
                        {"VALOR", 100},
                        {"PAGO_ANTICIPO", 50}});
        exec(Q("UPDATE FCTI SET CNSMBC = 'M1', N_CHEQUE = 'CH-1', VR_TOTAL = 30 WHERE N_CUOTA = 3"));
    }
    double applied() { return scalar(Q("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'M1'")).toDouble(); }
};

TEST_P(AdvanceLines, DeletingTheLineGivesItsAdvanceBackWithTheDelete) {
    scripted.driver.opens(kBrowse)
        .select(kLines, 3)
        .press(Q("?DELETE"))
        .answer(Q("Desea borrar el registro ?"), 1)
        .press(Q("?CLOSE"));
    browse();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE N_CUOTA = 3")).toInt(), 0);
    EXPECT_DOUBLE_EQ(applied(), 20);
}

TEST_P(AdvanceLines, RemovingTheAdvanceOnAChangeGivesTheOldMovementItsAmountBack) {
    // Emptying the cheque number is the only edit. Saving it must clear the link to M1 and also
    // reduce M1's applied amount.
    scripted.driver.opens(kForm).type(Q("?FCTI:N_CHEQUE"), Q("")).press(Q("?OK"));
    EXPECT_EQ(open(Request::Change, 3, 1000.0), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(stored(3, "CNSMBC").trimmed(), Q(""));
    EXPECT_DOUBLE_EQ(applied(), 20);
}

// Checks that a delete the database rejects undoes the whole step, and that its message appears
// only after the transaction has ended.
TEST_P(AdvanceLines, ARefusedDeleteIsToldOnceTheTablesAreFreeAndLeavesLineAndAdvance) {
    // The database refuses every delete of an item.
    if (isPostgres()) {
        // PostgreSQL triggers call a function, so that is created first. The other branch can
        // raise the error in the trigger body itself.
        exec(Q("CREATE FUNCTION no_delete() RETURNS trigger LANGUAGE plpgsql AS "
               "$$ BEGIN RAISE EXCEPTION 'borrado no permitido'; END $$"));
        exec(Q("CREATE TRIGGER no_delete BEFORE DELETE ON FCTI FOR EACH ROW EXECUTE FUNCTION no_delete()"));
    } else {
        exec(Q("CREATE TRIGGER no_delete BEFORE DELETE ON FCTI BEGIN SELECT RAISE(ABORT, 'borrado no "
               "permitido'); "
               "END"));
    }
    bool otherWrote = false;
    scripted.driver.opens(kForm)
        .press(Q("?OK"))
        .answer(QString(), Button::OK,
                [&] {
                    // Another user writes the same tables while the refusal is up.
                    data::Context other(config());
                    // Makes the second context current for this block only, so the form gets its
                    // own back before it continues.
                    data::ContextScope in(other);
                    // Writes to both tables the delete touches. If the form still held its
                    // transaction while the message is up, these updates would be blocked or fail.
                    otherWrote = other.exec(Q("UPDATE FCTI SET DETALLE = 'otro' WHERE N_CUOTA = 1")) &&
                                 other.exec(Q("UPDATE MBC SET N_CHEQUE = 'CH-2' WHERE CNSMBC = 'M1'"));
                })
        .press(Q("?Cancel"));
    EXPECT_EQ(open(Request::Delete, 3, 1000.0), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_TRUE(otherWrote);
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    // The database's own wording must reach the user within the message.
    EXPECT_TRUE(scripted.driver.messages()[0].box.text.contains(Q("borrado no permitido")))
        << scripted.driver.messages()[0].box.text.toStdString();
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE N_CUOTA = 3")).toInt(), 1);
    // The 30 was not given back: line and advance change together or not at all.
    EXPECT_DOUBLE_EQ(applied(), 50);
}

} // namespace

// Derived fixtures are suites of their own, so each needs its own instantiation. The tests of a
// base fixture are not repeated for the classes derived from it.
ZORT_ON_EVERY_DATABASE(WithholdingLineForm);
ZORT_ON_EVERY_DATABASE(WithholdingLinesBrowse);
ZORT_ON_EVERY_DATABASE(AdvanceLines);
