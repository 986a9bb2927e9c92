// The advance selector on the real databases, driven by the scripted user: which movements it
// offers and why the others stay out, the balance and payment form it shows, the lines of the
// highlighted advance, and what the caller gets back.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "catalogues/exports.h"
#include "catalogues/slc_mbc.h"
#include "frame/exports.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cpb.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/mbcd.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

#include <functional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Reads the literal as UTF-8, which the accented headers such as "Razón Social" need; read as
// Latin-1, each accented letter would become two characters and match no column.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kWindow = Q("Zort1:SlcMBC");
const QString kAdvances = Q("?BROWSE:1");
const QString kDetails = Q("?LIST");

// The tests share one pattern: insert movements, queue the script, call open(), then check the
// response and the driver. The sign-in uses installation "2", which affects the payment form
// shown.
class AdvanceSelector : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base set-up returns here normally, so it has to be tested
        // before going on to the database.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.installation = "2", .windows = {kWindow}});
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        // The concept pays by CHQ while the movements below carry TRF. The two differ on purpose,
        // so that the payment form shown tells which record it was read from.
        row(CPB.def(), {{"CONCEPTO", "ANT"}, {"DESCRIPCION", "Anticipo a proveedor"}, {"FORMAPAGO", "CHQ"}});
        row(FPF.def(), {{"FORMAPAGO", "CHQ"}, {"DESCRIPCION", "Cheque"}});
        row(FPF.def(), {{"FORMAPAGO", "TRF"}, {"DESCRIPCION", "Transferencia"}});
    }
    // An advance that qualifies, changed by `more`.
    void movement(const char* key, data::FieldValueList more = {}) {
        // The cheque number repeats the key, so the "Cheque" column is enough to tell which
        // movement is listed. VALOR 500 with nothing applied leaves an open balance of 500.
        row(MBC.def(), {{"CNSMBC", key},
                        {"COMPANIA", "C1"},
                        {"BANCO", "B1"},
                        {"BENEFICIARIO", "T1"},
                        {"N_CHEQUE", key},
                        {"CPTBCO", "ANT"},
                        {"FORMAPAGO", "TRF"},
                        {"TABLACNS", ""},
                        {"ESTADO", "1"},
                        {"MCPCNS", "M-1"},
                        {"IND_ANTICIPO", 1},
                        {"VALOR", 500},
                        {"PAGO_ANTICIPO", 0},
                        {"DB_CR", "CR"}});
        // Changes are made by update after the insert, since the row above already gives these
        // fields a value. Each value is written as quoted text with its quotes doubled, so O'BRIEN
        // becomes 'O''BRIEN'; numbers go in the same way and are converted by the database.
        for (const auto& [field, value] : more)
            exec(Q("UPDATE MBC SET ") + Q(field) + Q(" = '") + value.toString().replace(Q("'"), Q("''")) +
                 Q("' WHERE CNSMBC = '") + Q(key) + Q("'"));
    }
    // Runs the selector through its exported name; returns GlobalResponse.
    int open(QString beneficiary = Q("T1")) {
        // The script must already be queued, because the call returns only when the window has
        // closed. Failures here use EXPECT, as the ASSERT macros cannot be used in a function that
        // returns a value.
        zort1::registerCatalogueExports();
        db().GlobalRequest = Request::Select;
        EXPECT_TRUE(zort1::callExported(Q("ZORT1:SLCMBC"), beneficiary));
        return db().GlobalResponse;
    }
    zort::testing::ScriptedUser scripted;
};

// Finds a column by its exact header, so the tests do not depend on column order. A missing header
// is recorded as a failure and gives 0, so the caller goes on with the first column.
int columnOf(const Control& list, const char* header) {
    for (size_t i = 0; i < list.columns.size(); ++i)
        if (list.columns[i].header == Q(header)) return static_cast<int>(i);
    ADD_FAILURE() << "no column " << header;
    return 0;
}

// The trimmed texts of one column from top to bottom; an empty list gives an empty result. The
// control must exist in the window, since the pointer found is used directly.
QStringList column(const Window& w, const QString& list, const char* header) {
    const Control& l = *w.find(list);
    const int c = columnOf(l, header);
    QStringList texts;
    for (const ListRow& r : l.rows)
        texts << r.at(static_cast<size_t>(c)).text.trimmed();
    return texts;
}

// Each case changes a single field of a movement that qualifies, so a failure points to one
// condition. The balance must be above zero: 500 - 499.99 leaves 0.01 and is listed, while 500 -
// 500 = 0 and 500 - 600 = -100 are not.
TEST_P(AdvanceSelector, OnlyTheBeneficiarysOpenPostedAdvancesAreOffered) {
    struct Case {
        const char* name;
        data::FieldValueList change;
        bool listed;
    } const cases[] = {
        {"qualifying", {}, true},
        {"partly applied", {{"PAGO_ANTICIPO", 499.99}}, true},
        {"fully applied", {{"PAGO_ANTICIPO", 500}}, false},
        {"applied beyond its value", {{"PAGO_ANTICIPO", 600}}, false},
        {"not posted", {{"MCPCNS", ""}}, false},
        {"tied to a document", {{"TABLACNS", "DOC-1"}}, false},
        {"another state", {{"ESTADO", "2"}}, false},
        {"another company", {{"COMPANIA", "C2"}}, false},
        {"another beneficiary", {{"BENEFICIARIO", "T2"}}, false},
        {"not an advance", {{"IND_ANTICIPO", 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves A1 as the sole movement, so the expected list is either that one entry or empty.
        exec(Q("DELETE FROM MBC"));
        movement("A1", c.change);
        // Clears the previous case's script and record, so that the check after closing speaks for
        // this case alone.
        scripted.driver.reset();
        scripted.driver.opens(kWindow)
            .inspect([&](const Window& w) {
                EXPECT_EQ(column(w, kAdvances, "Cheque"), c.listed ? QStringList{Q("A1")} : QStringList{});
            })
            .press(Q("?Close"));
        EXPECT_EQ(open(), Response::Cancelled);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

// The balance is the value less the part applied: 1000 - 250.5, shown as 749.50. Installation "2"
// shows the concept's payment form, CHQ, and installation "1" the movement's own, TRF, each with
// its matching description.
TEST_P(AdvanceSelector, ShowsTheBalanceAndThePaymentFormOfTheInstallation) {
    movement("A1", {{"VALOR", 1000}, {"PAGO_ANTICIPO", 250.5}});
    struct Case {
        const char* installation;
        const char* form;
        const char* description;
    } const cases[] = {{"2", "CHQ", "Cheque"}, {"1", "TRF", "Transferencia"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installation);
        // Replaces the installation set at sign-in; it has to be in place before the window opens.
        GLO::TP_APLICACION = c.installation;
        scripted.driver.reset();
        scripted.driver.opens(kWindow)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), Q("Anticipos"));
                EXPECT_EQ(column(w, kAdvances, "Saldo"), QStringList{Q("749.50")});
                EXPECT_EQ(column(w, kAdvances, "Pago"), QStringList{Q(c.form)});
                EXPECT_EQ(column(w, kAdvances, "Descripción"), QStringList{Q(c.description)});
                EXPECT_EQ(column(w, kAdvances, "Razón Social"), QStringList{Q("Tercero Uno")});
            })
            .press(Q("?Close"));
        EXPECT_EQ(open(), Response::Cancelled);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

// A1 has two lines and A2 none, so moving to A2 must empty the lower list and not leave the lines
// of A1 on show. The second line has no branch and is shown with a blank one.
TEST_P(AdvanceSelector, TheDetailsFollowTheHighlightedAdvance) {
    movement("A1");
    movement("A2");
    row(MBCD.def(), {{"CNSMBC", "A1"}, {"ITEM", "1"}, {"CONCEPTO", "ANT"}, {"VALOR", 300}, {"SUCCIA", "S1"}});
    row(MBCD.def(), {{"CNSMBC", "A1"}, {"ITEM", "2"}, {"CONCEPTO", "ANT"}, {"VALOR", 200}});
    scripted.driver.opens(kWindow)
        .select(kAdvances, 1)
        .inspect([&](const Window& w) {
            EXPECT_EQ(column(w, kDetails, "Item"), (QStringList{Q("1"), Q("2")}));
            EXPECT_EQ(column(w, kDetails, "Sucursal"), (QStringList{Q("S1"), Q("")}));
            // The header here has no accent, unlike "Descripción" in the upper list, and the
            // search is exact. The text comes from the concept, as the line itself stores just
            // ANT.
            EXPECT_EQ(column(w, kDetails, "Descripcion"),
                      (QStringList{Q("Anticipo a proveedor"), Q("Anticipo a proveedor")}));
        })
        .select(kAdvances, 2)
        .inspect([&](const Window& w) { EXPECT_TRUE(w.find(kDetails)->rows.empty()); })
        .press(Q("?Close"));
    EXPECT_EQ(open(), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

// The caller receives the choice through the shared MBC buffer, not as a return value. Both ways
// of choosing must load the movement, and closing must leave the buffer alone even with A1
// highlighted.
TEST_P(AdvanceSelector, TheChosenMovementComesBackInTheBuffer) {
    movement("A1", {{"VALOR", 800}, {"PAGO_ANTICIPO", 100}});
    movement("A2");
    struct Case {
        const char* name;
        std::function<void(HeadlessDriver&)> steps;
        int response;
        const char* key;
    } const cases[] = {
        {"select button", [](HeadlessDriver& d) { d.select(kAdvances, 1).press(Q("?Select")); },
         Response::Completed, "A1"},
        {"double click", [](HeadlessDriver& d) { d.doubleClick(kAdvances, 2); }, Response::Completed, "A2"},
        {"closed", [](HeadlessDriver& d) { d.select(kAdvances, 1).press(Q("?Close")); }, Response::Cancelled,
         "CALLER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MBC().clear();
        // A marker that no movement has as its key, so an untouched buffer can be told from a
        // loaded one.
        MBC().CNSMBC = "CALLER";
        scripted.driver.reset();
        c.steps(scripted.driver.opens(kWindow));
        EXPECT_EQ(open(), c.response);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(MBC().CNSMBC.str(), Q(c.key));
    }
    // Holds for the last case, the closed window: the value is still the cleared 0 and not the 800
    // of the highlighted A1. It relies on that case staying last.
    EXPECT_EQ(MBC().VALOR, 0);
}

// The second text would make the condition true for both movements if it were joined into the
// statement; taken as a value it matches no beneficiary, so the list is empty. A blank beneficiary
// likewise lists nothing, rather than the advances of everyone.
TEST_P(AdvanceSelector, ABeneficiaryWithAQuoteIsOnlyAValue) {
    movement("A1", {{"BENEFICIARIO", "O'BRIEN"}});
    movement("A2");
    struct Case {
        const char* beneficiary;
        QStringList listed;
    } const cases[] = {{"O'BRIEN", {Q("A1")}}, {"x' OR '1'='1", {}}, {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beneficiary);
        scripted.driver.reset();
        scripted.driver.opens(kWindow)
            .inspect([&](const Window& w) { EXPECT_EQ(column(w, kAdvances, "Cheque"), c.listed); })
            .press(Q("?Close"));
        EXPECT_EQ(open(Q(c.beneficiary)), Response::Cancelled);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

} // namespace

// Without this line the suite has no parameters and its tests do not run.
ZORT_ON_EVERY_DATABASE(AdvanceSelector);
