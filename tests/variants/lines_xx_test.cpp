// The lines and totals of the second commitments register against the first, on the real
// databases: a whole generation on the demo templates that must come out the same, then each point
// where the two differ as a table of cases under both: the sum model, a zero net under the line
// model, the marks of kind "D", the lines valued from bases after a withholding line and the
// trace lines.
#include "fixtures/demo.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/process_log.h"
#include "frame/queues.h"
#include "plan/totales.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfb.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/trfp.h"
#include "platform/data/tables/vsv.h"
#include "platform/framework/window_conventions.h"
#include "register/brw_fct.h"
#include "variants/brw_fct_trasquevo.h"
#include "variants/brw_fct_xx.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::Fields;
using zort::testing::row;

namespace {

// Literals are read as UTF-8, which the accented captions compared further down, such as
// "Seleccionar Imputación Normal", depend on.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The flag also serves as an index: in the arrays of two kept per test, element 0 holds what the
// base produced and element 1 what XX produced.
const bool kRegisters[] = {false, true}; // the base, then XX

// A register with its rebuild and its totals reachable, as its item driver calls them.
template <class W> class Driven : public W {
public:
    using W::Actu_FCT;
    using W::crea_PPc;
    using W::totales;
    using W::W;
};

// The three functions hold a plain pointer to the register that `window` owns, so they may be
// called only while `window` still holds it. Moving an Opened keeps them valid, because the
// register itself stays where it is on the heap.
struct Opened {
    std::unique_ptr<zort1::BrwFCT> window;
    std::function<void()> rebuild;
    std::function<void()> totals;
    std::function<zort::plan::TotalesSettings()> settings; // what the register hands its routines
};

// The concrete type is known only here. The window is handed out as a BrwFCT, while the lambdas
// keep the Driven<W> pointer, through which the members that Driven makes public can be called.
// The settings are returned as a TotalesSettings of their own, so a caller can pass them to
// another Totales.
template <class W> Opened make() {
    auto* w = new Driven<W>(Q("N"));
    return {std::unique_ptr<zort1::BrwFCT>(w), [w] { w->crea_PPc(); }, [w] { w->Actu_FCT(); },
            [w] { return zort::plan::TotalesSettings(w->totales().settings()); }};
}

// Opens and initialises in one step. A failed Init is recorded without stopping, since an ASSERT
// cannot be used in a function that returns a value.
Opened open(bool xx) {
    Opened o = xx ? make<zort1::BrwFCTXX>() : make<zort1::BrwFCT>();
    EXPECT_EQ(o.window->Init(), Level::Benign);
    return o;
}

// The item form: records the line it is opened on and leaves it unsaved, unless `onOpen` saves it.
class ItemForm {
public:
    // The exported procedure captures `this`, so the form must outlive each register that may call
    // it. Cancelled is set before `onOpen` runs, which lets a case replace it with Completed; the
    // other order would undo the case's answer.
    ItemForm() {
        zort1::exportProcedure<zort::plan::GFCTIGroup>(zort::plan::kItemForm,
                                                       [this](zort::plan::GFCTIGroup&) {
                                                           opened.push_back(FCTI().IMPUTACION.clip());
                                                           data::ctx().GlobalResponse = Response::Cancelled;
                                                           if (onOpen) onOpen();
                                                       });
    }
    // Withdrawn here so that no exported procedure is left pointing at a destroyed form.
    ~ItemForm() { zort1::withdrawProcedure(zort::plan::kItemForm); }
    // A copy would withdraw the procedure a second time, while the export would still point at the
    // first object.
    ItemForm(const ItemForm&) = delete;
    ItemForm& operator=(const ItemForm&) = delete;

    // Kept in the order of showing, which the tests compare along with the content.
    std::vector<QString> opened; // the imputation of each line shown
    std::function<void()> onOpen;
};

// Every column of the commitment's lines in number order, and its header's totals.
QStringList stored(data::Context& db, const QString& cns) {
    // Each line becomes one string of NAME=value pairs, so a mismatch shows which column differs.
    // Names are upper-cased and values trimmed, so that letter case and padding do not count as
    // differences. The header comes last as a single string, with its amounts at two decimals.
    QStringList out;
    QSqlQuery q(db.db());
    // The order is fixed by line number because SQL promises none without it, and the resulting
    // lists are compared position by position.
    EXPECT_TRUE(q.exec(Q("SELECT * FROM FCTI WHERE CNSFCT = '%1' ORDER BY N_CUOTA").arg(cns)));
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.record().fieldName(i).toUpper() + Q("=") + q.value(i).toString().trimmed();
        out << fields.join(Q(" "));
    }
    EXPECT_TRUE(q.exec(
        Q("SELECT VR_FACTURA, VR_TOTAL, TOTALDEBITO, TOTALCREDITO FROM FCT WHERE CNSFCT = '%1'").arg(cns)));
    while (q.next())
        out << Q("FCT %1 %2 %3 %4")
                   .arg(QString::number(q.value(0).toDouble(), 'f', 2),
                        QString::number(q.value(1).toDouble(), 'f', 2),
                        QString::number(q.value(2).toDouble(), 'f', 2),
                        QString::number(q.value(3).toDouble(), 'f', 2));
    return out;
}

// ---------------------------------------------------------------------------------------------
// The demo's templates, where none of the differences applies.

class DemoLines : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(zort::testing::openDemoAsAdmin(db()));
        // The installation type is global and each case below overwrites it, so TearDown needs the
        // value found here to put it back.
        savedType_ = GLO::TP_APLICACION.str();
        // The queue is global too; emptying it keeps rows of an earlier test out of the first
        // generation.
        zort1::QIVA.free();
    }
    void TearDown() override {
        GLO::TP_APLICACION = savedType_;
        GLO::CLASE_NOM = "";
        zort1::QIVA.free();
        DatabaseTest::TearDown();
    }

private:
    QString savedType_;
};

// Both registers generate the same commitment from the same template, one after the other, and the
// stored rows and the sequence of item forms are then compared. The base run is the reference; no
// expected amounts are written down, so a change that affects both registers alike does not show
// here.
TEST_P(DemoLines, AGenerationOnEachDemoTemplateStoresTheSameLinesAndTotalsUnderBoth) {
    struct Case {
        const char* installation;
        const char* transaction;
    };
    const Case cases[] = {{"2", "COMPRAS"}, {"2", "SERVICIOS"}, {"1", "COMPRAS"}, {"1", "SERVICIOS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installation) + " " + c.transaction);
        QStringList rows[2];
        std::vector<QString> forms[2];
        for (const bool xx : kRegisters) {
            // Both passes use the key KDIF, so that the key columns compare equal. The rows of the
            // previous pass must therefore go first, lines and header alike.
            exec(Q("DELETE FROM FCTI WHERE CNSFCT = 'KDIF'"));
            exec(Q("DELETE FROM FCT WHERE CNSFCT = 'KDIF'"));
            // Set before the register is opened, so that opening and rebuild see the same
            // installation.
            GLO::TP_APLICACION = c.installation;
            row(FCT.def(), {{"CNSFCT", "KDIF"},
                            {"COMPANIA", "01"},
                            {"CLASE", "P"},
                            {"IDTERCERO", "830555111"},
                            {"N_FACTURA", "FP-7001"},
                            {"TRANSACCION", c.transaction},
                            {"F_FACTURA", makeDate(2026, 11, 10)},
                            {"F_VENCE", makeDate(2026, 12, 10)},
                            {"CIUDAD", "11001"},
                            {"IND_TASA", "0"},
                            {"ANO", "2026"},
                            {"MES", "11"},
                            {"VR_FACTURA", 4500000.0},
                            {"CUOTA", 4500000.0},
                            {"PLAZO", 30},
                            {"AMORTIZACION", 30}});
            // Built anew for each register, so `opened` holds the forms of this pass alone.
            ItemForm form;
            zort::testing::ScriptedUser scripted;
            Opened o = open(xx);
            // The rebuild takes no argument: the commitment to work on is handed over in the
            // global FCT buffer, filled here by key.
            FCT().CNSFCT = "KDIF";
            ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
            o.rebuild();
            EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
            o.window->Kill();
            rows[xx] = stored(db(), Q("KDIF"));
            forms[xx] = form.opened;
        }
        // The template's rows were generated: at least two lines besides the header.
        EXPECT_GE(rows[0].size(), 3) << rows[0].join(Q("\n")).toStdString();
        // The size check above gives this comparison its meaning, since two empty results would be
        // equal as well.
        EXPECT_EQ(rows[1], rows[0]);
        EXPECT_EQ(forms[1], forms[0]);
    }
}

// ---------------------------------------------------------------------------------------------
// Each difference on a small commitment of its own.

class Lines : public zort::testing::SignedInTest {
protected:
    // Starts from DatabaseTest::SetUp and signs in itself, because these tests need their own list
    // of windows, which includes the selection window Zort1:SlcTRFIi.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.hostUser = true,
                .installation = "2",
                .clase = "P",
                .classShown = "",
                .windows = {Q("Zort1:BrwFCT"), Q("Zort1:BrwFCTXX"), Q("Zort1:BrwFCTTrasquevo"),
                            Q("Zort1:SlcTRFIi")},
                .clearRequest = true});
        // A fatal failure inside signIn leaves only signIn, so it is checked again before rows are
        // written.
        if (HasFatalFailure()) return;
        zort1::QIVA.free();
        // A global that outlives a test, reset so that each test starts from zero.
        zort1::ItemLinesAccumulated = 0;
        // 2205 is the payable account that thirdParty() gives to T1, and the balancing lines
        // expected below are posted to it.
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "2205"}, {"TP_IMPT", "N"}});
        row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "T1"}});
    }
    void TearDown() override {
        zort1::QIVA.free();
        SignedInTest::TearDown();
    }
    // Adds a row and removes none, so a test that gives the same setting another value must empty
    // VSV first.
    void setting(const char* id, const char* value) { row(VSV.def(), {{"IDVARIABLE", id}, {"DATO", value}}); }
    // Replaces the third party instead of adding one, so a test can call it once per case with a
    // different flag. Its key T1 is the one commitment() uses; the transaction in TRF is also
    // called T1 but is a separate key.
    void thirdParty(const char* selfWithholding = "") {
        exec(Q("DELETE FROM PRO"));
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"CUENTACXP", "2205"}, {"AUTORETENEDOR", selfWithholding}});
    }
    void imputation(const char* code, const Fields& more) {
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", code}}, more);
    }
    // The fixed columns describe a generated CXP row of type N. A case puts what differs in
    // `more`, with TP_IMPT given again where the row is of type C.
    void templateRow(int item, const char* imputation, const char* ntz, const Fields& more) {
        row(TRFI.def(),
            {{"COMPANIA", "C1"},
             {"TRANSACCION", "T1"},
             {"IMPUTACION", imputation},
             {"ITEM", item},
             {"IND_GEN", 1},
             {"APLICARA", "CXP"},
             {"NTZ", ntz},
             {"TP_IMPT", "N"}},
            more);
    }
    // A fresh commitment K1 of 1,000 in one instalment, in the FCT buffer.
    void commitment() {
        // Empties both tables rather than just K1. The tests rely on this when they read FCT or
        // FCTI without naming the commitment, as in "SELECT VR_TOTAL FROM FCT".
        exec(Q("DELETE FROM FCTI"));
        exec(Q("DELETE FROM FCT"));
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"TRANSACCION", "T1"},
                        {"IND_TASA", "0"},
                        {"VR_FACTURA", 1000.0},
                        {"CUOTA", 1000.0},
                        {"PLAZO", 30},
                        {"AMORTIZACION", 30}});
        // The buffer still holds the previous case's commitment, so it is cleared before the key
        // is set and the new row fetched.
        FCT().clear();
        FCT().CNSFCT = "K1";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
    }
    // `cxp` fills CXP_CXC; a line with "1" there is what the sum model cases call a flagged line.
    void line(int n, const char* imputation, const char* side, double value, const char* cxp = "0") {
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", n},
                         {"IMPUTACION", imputation},
                         {"DB_CR", side},
                         {"VR_TOTAL", value},
                         {"CXP_CXC", cxp}});
    }
    double number(const QString& query) { return scalar(query).toDouble(); }
    // The lines as "account side value", in number order, joined.
    std::string lines() {
        // Amounts print with at most six significant digits and no trailing zeros, so 1000 appears
        // as "1000" and the expected strings carry no decimals. From 1000000 up the text would
        // turn to exponent form.
        QStringList out;
        QSqlQuery q(db().db());
        EXPECT_TRUE(
            q.exec(Q("SELECT IMPUTACION, DB_CR, VR_TOTAL FROM FCTI WHERE CNSFCT = 'K1' ORDER BY N_CUOTA")));
        while (q.next())
            out << q.value(0).toString().trimmed() + Q(" ") + q.value(1).toString().trimmed() + Q(" ") +
                       QString::number(q.value(2).toDouble());
        return out.join(Q(", ")).toStdString();
    }

    // One form and one scripted user serve the whole test, so a test that checks `opened` for each
    // case has to clear it between cases.
    ItemForm form;
    zort::testing::ScriptedUser scripted;
};

// Stores a few lines, runs only the totals and reads the header back. In the first case the base
// leaves the flagged 70 out and gets 100 - 30 = 70, while XX counts it and gets 100 - 30 - 70 = 0.
// In the second the net is 30 - 100: the base stores 70, XX stores -70.
TEST_P(Lines, TheSumModelNetsTheOtherLinesUnderTheBaseAndSignsEveryLineUnderXXAndTheThirdRegister) {
    struct Line {
        const char* side;
        double value;
        const char* cxp;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        double base, xx;
    };
    const Case cases[] = {
        {"a flagged line counts under XX only", {{"DB", 100, "0"}, {"CR", 30, "0"}, {"CR", 70, "1"}}, 70, 0},
        {"a net credit keeps its sign under XX", {{"DB", 30, "0"}, {"CR", 100, "0"}}, 70, -70},
        {"cents", {{"DB", 10.25, "0"}, {"CR", 0.10, "0"}}, 10.15, 10.15},
    };
    // The third register sums as XX does.
    const std::pair<const char*, Opened (*)()> registers[] = {{"base", make<zort1::BrwFCT>},
                                                              {"XX", make<zort1::BrwFCTXX>},
                                                              {"third", make<zort1::BrwFCTTrasquevo>}};
    for (const Case& c : cases) {
        // Inside the loop `make` is the function of the current pair and hides the template of the
        // same name.
        for (const auto& [name, make] : registers) {
            SCOPED_TRACE(std::string(c.name) + " " + name);
            // Wrapping the literal in std::string makes this a comparison of text; two const char*
            // would compare addresses.
            const bool xx = name != std::string("base");
            commitment();
            int n = 0;
            for (const Line& l : c.lines)
                line(++n, "GASTO", l.side, l.value, l.cxp);
            Opened o = make();
            ASSERT_EQ(o.window->Init(), Level::Benign);
            // The register's totals with the progress watched.
            std::int32_t most = 0;
            // Actu_FCT is run on a Totales built here from the register's own LOC and settings,
            // since `o.totals` offers no way to pass hooks. The refresh hook keeps the highest
            // progress value seen.
            zort::plan::TotalesHooks hooks;
            hooks.refresh = [&] { most = std::max(most, *GLO::TREG); };
            zort::plan::Totales(o.window->LOC, o.settings(), hooks).Actu_FCT();
            o.window->Kill();
            // The progress counts sides: two credit sums, one of a flagged line, are one side.
            EXPECT_LE(most, 100);
            // The comparison allows a tiny tolerance because amounts such as 10.25 - 0.10 have no
            // exact binary form.
            const double expected = xx ? c.xx : c.base;
            EXPECT_NEAR(number(Q("SELECT VR_FACTURA FROM FCT")), expected, 1e-9);
            EXPECT_NEAR(number(Q("SELECT VR_TOTAL FROM FCT")), expected, 1e-9);
        }
    }
    // The list is never cleared in this test, so this covers each case under the three registers.
    EXPECT_TRUE(form.opened.empty());
}

// The two GASTO lines cancel out, 100 against 100. With ContCero "N" the base falls back on the
// 250 of the line in hand, updating the balancing line or creating one and showing its form, while
// XX keeps 0 and creates nothing. With "S" both keep 0. The 40 on an existing balancing line does
// not enter the net: it is overwritten and its side becomes CR.
TEST_P(Lines, AZeroNetTakesTheLineInHandUnderTheBaseAndStaysZeroUnderXX) {
    GLO::TP_APLICACION = "1";
    thirdParty();
    struct Case {
        const char* contCero;
        bool balancingLine; // the commitment has its balancing line already
        bool xx;
        const char* after;
        std::vector<QString> forms;
        double total;
    };
    const Case cases[] = {
        {"N", true, false, "GASTO DB 100, GASTO CR 100, 2205 CR 250", {}, 250},
        {"N", true, true, "GASTO DB 100, GASTO CR 100, 2205 CR 0", {}, 0},
        {"N", false, false, "GASTO DB 100, GASTO CR 100, 2205 CR 250", {Q("2205")}, 250},
        {"N", false, true, "GASTO DB 100, GASTO CR 100", {}, 0},
        {"S", true, false, "GASTO DB 100, GASTO CR 100, 2205 CR 0", {}, 0},
        {"S", true, true, "GASTO DB 100, GASTO CR 100, 2205 CR 0", {}, 0},
        {"S", false, false, "GASTO DB 100, GASTO CR 100", {}, 0},
        {"S", false, true, "GASTO DB 100, GASTO CR 100", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contCero) + (c.balancingLine ? " with" : " without") +
                     (c.xx ? " XX" : " base"));
        // setting() only adds rows, so the previous case's ContCero is removed first.
        exec(Q("DELETE FROM VSV"));
        setting("FCT:ContCero", c.contCero);
        commitment();
        line(1, "GASTO", "DB", 100);
        line(2, "GASTO", "CR", 100);
        if (c.balancingLine) line(3, "2205", "DB", 40, "1");
        form.opened.clear();
        Opened o = open(c.xx);
        // The line in hand, as the item form left it.
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        FCTI().N_CUOTA = 1;
        FCTI().IMPUTACION = "GASTO";
        FCTI().VR_TOTAL = 250;
        o.totals();
        o.window->Kill();
        EXPECT_EQ(lines(), c.after);
        EXPECT_EQ(form.opened, c.forms);
        EXPECT_DOUBLE_EQ(number(Q("SELECT VR_TOTAL FROM FCT")), c.total);
    }
}

// The script marks the normal row and confirms the second window without marking anything. The
// base then stores the expense alone; XX also generates RETD, at 10 percent of the 1000 invoice,
// which is 100.
TEST_P(Lines, AnUnmarkedConceptOfClassDIsLeftOutUnderTheBaseAndGeneratedUnderXX) {
    setting("SLCIPF", "1");
    setting("SLCIPFN", "1");
    thirdParty();
    imputation("GASTO", {{"TP_IMPT", "N"}});
    imputation("RETD", {{"TP_IMPT", "C"}, {"INDCPTORET", "D"}});
    templateRow(1, "GASTO", "DB", {{"TP_FCT", "N"}});
    templateRow(2, "RETD", "CR", {{"TP_IMPT", "C"}, {"TP_FCT", "P"}, {"FACTOR", 10.0}});
    for (const bool xx : kRegisters) {
        SCOPED_TRACE(xx ? "XX" : "base");
        commitment();
        Opened o = open(xx);
        // One scripted user serves both passes, so it is reset before the steps are queued again.
        // They must be queued before the rebuild, which is what opens the windows.
        scripted.driver.reset();
        // The normal row marked, the class "D" row left as it is offered.
        scripted.driver.opens(Q("Zort1:SlcTRFIi"))
            .inspect([](const Window& w) { EXPECT_EQ(w.caption(), Q("Seleccionar Imputación Normal")); })
            .select(Q("?BROWSE:1"), 1)
            .type(Q("?BROWSE:1"), {})
            .press(Q("?Select"))
            .opens(Q("Zort1:SlcTRFIi"))
            .inspect([](const Window& w) { EXPECT_EQ(w.caption(), Q("Seleccionar Imputación ReteIva")); })
            .press(Q("?Select"));
        o.rebuild();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        o.window->Kill();
        EXPECT_EQ(lines(), xx ? "GASTO DB 1000, RETD CR 100" : "GASTO DB 1000");
    }
}

// IVA is first worth 19 percent of 1000 - 200, that is 152. The item form then raises the expense
// to 1200, so a recomputation at the withholding line gives 19 percent of 1200 - 200, that is 190.
// The stored figure thus tells whether the recomputation took place: the base does it for a third
// party without the flag "S", XX for one with it.
TEST_P(Lines, AWithholdingLineRecomputesTheBasedLinesByTheThirdPartysFlagTheOtherWayUnderXX) {
    setting("FCTI:GeneraFCTI", "1");
    // The base of IVA: the expense less the discount.
    imputation("GASTO", {{"TP_IMPT", "N"}, {"IND_REF", "1"}});
    imputation("DESC", {{"TP_IMPT", "N"}});
    imputation("IVA", {{"TP_IMPT", "C"}, {"INDCPTORET", "A"}, {"TASA", 19.0}});
    imputation("RETE", {{"TP_IMPT", "N"}, {"INDCPTORET", "R"}, {"IND_REF", "1"}});
    // IVA gets two base rows. The expense is a debit and the discount a credit, which is why the
    // discount is subtracted.
    for (const char* base : {"GASTO", "DESC"})
        row(IPFB.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "IVA"}, {"IMPUTACION_BASE", base}});
    templateRow(1, "GASTO", "DB", {{"TP_FCT", "N"}});
    templateRow(2, "DESC", "CR", {{"TP_FCT", "V"}, {"FACTOR", 200.0}});
    templateRow(3, "IVA", "DB", {{"TP_IMPT", "C"}, {"TP_FCT", "P"}, {"FACTOR", 19.0}, {"TP_GENC", "A"}});
    templateRow(4, "RETE", "CR", {{"TP_FCT", "V"}, {"FACTOR", 50.0}});
    // The expense is raised in the item form, before the withholding line is reached.
    form.onOpen = [] {
        // The form is also shown for RETE, which must be left as it is. If the update fails, the
        // ASSERT leaves the lambda and the answer stays Cancelled.
        if (FCTI().IMPUTACION.clip() != Q("GASTO")) return;
        FCTI().VR_TOTAL = 1200;
        ASSERT_TRUE(FCTI.file().tryUpdate());
        data::ctx().GlobalResponse = Response::Completed;
    };
    struct Case {
        const char* selfWithholding;
        bool xx;
        double iva;
    };
    const Case cases[] = {{"S", false, 152}, {"S", true, 190}, {"", false, 190}, {"", true, 152}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("flag '") + c.selfWithholding + (c.xx ? "' XX" : "' base"));
        thirdParty(c.selfWithholding);
        commitment();
        form.opened.clear();
        Opened o = open(c.xx);
        o.rebuild();
        o.window->Kill();
        // Of the four imputations only GASTO and RETE have IND_REF "1", and only they reach the
        // form. The order matters: the expense has to be raised before RETE comes up.
        EXPECT_EQ(form.opened, (std::vector<QString>{Q("GASTO"), Q("RETE")}));
        EXPECT_DOUBLE_EQ(number(Q("SELECT VR_TOTAL FROM FCTI WHERE IMPUTACION = 'IVA'")), c.iva);
        // Confirms that the raised expense was stored and survived the rebuild, without which 190
        // could not be explained by the bases.
        EXPECT_DOUBLE_EQ(number(Q("SELECT VR_TOTAL FROM FCTI WHERE IMPUTACION = 'GASTO'")), 1200.0);
    }
}

// Runs one generation per register with tracing on and compares which fragments reach the log. The
// 1000 expense is split 60 to 40 into 600 and 400, so the distribution routines do run under XX,
// and the absence of their trace lines is not due to the step being left out.
TEST_P(Lines, WithTracingOnXXWritesTheTotalsAndCompletionLinesOnlyAndNothingOfADistribution) {
    GLO::TP_APLICACION = "3";
    setting("Zort1:BrwFctGenDebug", "1");
    thirdParty();
    // A line completed in the item form, then split over two areas.
    imputation("GASTO", {{"TP_IMPT", "N"}, {"IND_REF", "1"}});
    templateRow(1, "GASTO", "DB", {{"TP_FCT", "N"}, {"IND_DIST", "1"}});
    row(TRFP.def(), {{"COMPANIA", "C1"},
                     {"TRANSACCION", "T1"},
                     {"IMPUTACION", "GASTO"},
                     {"ITEM", 1},
                     {"PROCESO", "AREAS"}});
    row(PDR.def(), {{"PROCESO", "AREAS"}, {"INDICE", "Area"}});
    row(PDRI.def(), {{"PROCESO", "AREAS"}, {"TIPO", "P"}, {"VALOR", 60.0}, {"CODIGO", "NORTE"}});
    row(PDRI.def(), {{"PROCESO", "AREAS"}, {"TIPO", "P"}, {"VALOR", 40.0}, {"CODIGO", "SUR"}});
    QString log[2];
    for (const bool xx : kRegisters) {
        SCOPED_TRACE(xx ? "XX" : "base");
        commitment();
        // Each pass logs into a directory of its own, so the base's lines cannot turn up in the
        // log of XX. The directory is deleted at the end of the pass, hence the text is copied
        // into `log`.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        zort1::ProcessLog().file().setPath(dir.filePath(Q("RRU.txt")));
        Opened o = open(xx);
        o.rebuild();
        o.window->Kill();
        // Closed before it is read back, so that buffered text has reached the disk.
        zort1::ProcessLog().file().close();
        QFile f(dir.filePath(Q("RRU.txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        log[xx] = QString::fromUtf8(f.readAll());
        // Both split the line and balance the parts.
        EXPECT_EQ(lines(), "2205 CR 1000, GASTO DB 600, GASTO DB 400");
    }
    // A text is a fragment looked for anywhere in the log, spelled and spaced just as it is
    // written there. False means the fragment must be absent. The line break that ends the
    // LOC:VALORN fragment is part of the test: it rejects a line that goes on after the amount.
    struct Case {
        const char* text;
        bool base, xx;
    };
    const Case cases[] = {
        {" ANTES REVISA_PPC VALOR 1000.00 CUOTA 1000.00", true, true},
        {" iNICIANDO QFcti_ USUARIO ", true, true},
        {" 2-iNICIANDO QFcti_ USUARIO ", true, true},
        {" Actu_FCT VALOR ", true, true},
        {" DESPUES DE Find_CCP VALOR ", true, true},
        {" FILTRADO 1 SELECT SUM(VR_TOTAL),DB_CR FROM FCTI", true, true},
        {"  FILTRADO2 SELECT FCTI.IMPUTACION,FCTI.N_CUOTA FROM FCTI", true, true},
        {" LOC:CUENTA 2205 WDUM:C1 GASTO", true, true},
        {"FindCuenta# ", true, true},
        // The balance without the value of the line in hand.
        {" LOC:VALORN 1000.00\n", false, true},
        {" FILTRADO TRFI ", true, false},
        {" Find_CCP SELECT", true, false},
        {" ENTRAR DEBITOS Y CRETIDOS ", true, false},
        {" ACTUALIZA FCT ", true, false},
        {" Genera_Dist SELECT * FROM TRFP", true, false},
        {" PDRI_ SELECT * FROM PDRI", true, false},
        {"Org_FCTI ", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(log[0].contains(Q(c.text)), c.base) << log[0].toStdString();
        EXPECT_EQ(log[1].contains(Q(c.text)), c.xx) << log[1].toStdString();
    }
}

} // namespace

// A TEST_P suite runs only where it is instantiated, so a new suite in these tests needs a line of
// its own here.
ZORT_ON_EVERY_DATABASE(DemoLines);
ZORT_ON_EVERY_DATABASE(Lines);
