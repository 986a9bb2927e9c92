// Two procedures open at once, worked on in turn as a person does it: each keeps its own class,
// terms and values, whatever the other one chose meanwhile.
#include "host/demo_windows.h"

#include "authorisation/marking_fixture.h"

#include "catalogues/amortisation_types.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/run_frame.h"
#include "frame/scripted_user.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "platform/data/globals.h"
#include "platform/data/tables/tmtz.h"
#include "platform/framework/window_conventions.h"
#include "platform/security/rights.h"

#include <QAction>
#include <QThread>
#include <stdexcept>

using namespace zort;
using namespace zort::runtime;
using zort::testing::Q;

namespace {

const QString kRegister = Q("Zort1:BrwFCT");
const QString kForm = Q("zort1:FrmFCT");

class SideBySide : public zort::testing::DemoWindowsTest {
protected:
    // Steps in which the person works on the other window.
    static HeadlessDriver& elsewhere(HeadlessDriver& d, int steps) {
        for (int i = 0; i < steps; ++i)
            d.inspect([](const Window&) {});
        return d;
    }
    static QString numbers(const Window& w) {
        QStringList out;
        for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
            out << r[2].text.trimmed();
        return out.join(QLatin1Char(','));
    }
    QString classOf(const QString& number) {
        return scalar(Q("SELECT CLASE FROM FCT WHERE N_FACTURA = '") + number + Q("'"));
    }
    zort::testing::ScriptedUser scripted;
};

// The payables register, then the receivables register beside it; a receivable entered in the
// second, then a payable in the first: each is of its register's class, each form is titled so,
// and each register goes on listing its own class.
TEST_P(SideBySide, TwoRegistersKeepTheirOwnClass) {
    HeadlessDriver& d = scripted.driver;
    host::MainWindow window(Q("prueba"));
    QAction* cobrar = window.actionFor(Q("ZORT1:BRWFCT:C"));
    ASSERT_NE(cobrar, nullptr);
    QString pCaption, cCaption, pShown, cShown, pList, cList, pBefore, cBefore;
    d.beside(Q("ZORT1:BRWFCT")).opens(kRegister).inspect([&](const Window& w) {
        pBefore = numbers(w);
        cobrar->trigger();
    });
    elsewhere(d, 12)
        .press(Q("?Insert:3"))
        .opens(kForm)
        .inspect([&](const Window& w) { pCaption = w.caption(); })
        .type(Q("?FCT:IDTERCERO"), Q("830555111"))
        .type(Q("?FCT:VR_FACTURA"), Q("750000"))
        .press(Q("?OK"))
        .opens(Q("Zort1:FrmFCTIc"))
        .press(Q("?Cancel"))
        .answer(Button::OK)
        .inspect([&](const Window& w) {
            pShown = w.find(Q("?LOC:CLASE"))->value.trimmed();
            pList = numbers(w);
        })
        .press(Q("?Close"))
        .mainThread();
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(kRegister)
        .inspect([&](const Window& w) { cBefore = numbers(w); })
        .press(Q("?Insert:3"))
        .opens(kForm)
        .inspect([&](const Window& w) { cCaption = w.caption(); })
        .type(Q("?FCT:IDTERCERO"), Q("800987654"))
        .type(Q("?FCT:VR_FACTURA"), Q("1000"))
        .press(Q("?OK"))
        .opens(Q("Zort1:FrmFCTIc"))
        .press(Q("?Cancel"));
    elsewhere(d, 14)
        .inspect([&](const Window& w) {
            cShown = w.find(Q("?LOC:CLASE"))->value.trimmed();
            cList = numbers(w);
        })
        .press(Q("?Close"))
        .mainThread();
    window.actionFor(Q("ZORT1:BRWFCT:P"))->trigger();
    d.joinThreads();
    EXPECT_TRUE(d.clean()) << d.report().toStdString();

    EXPECT_EQ(pCaption, Q("Registro de de Cuentas Por Pagar"));
    EXPECT_EQ(cCaption, Q("Registro de de Cuentas Por Cobrar"));
    EXPECT_EQ(pShown, Q("Pagar"));
    EXPECT_EQ(cShown, Q("Cobrar"));
    const QString payable = scalar(Q("SELECT N_FACTURA FROM FCT WHERE IDTERCERO = '830555111' AND N_FACTURA "
                                     "NOT IN ('FP-0998', 'FP-1001', 'FP-1010')"));
    const QString receivable =
        scalar(Q("SELECT MAX(N_FACTURA) FROM FCT WHERE IDTERCERO = '800987654' AND VR_FACTURA = 1000"));
    ASSERT_FALSE(payable.isEmpty());
    ASSERT_FALSE(receivable.isEmpty());
    EXPECT_EQ(classOf(payable), Q("P"));
    EXPECT_EQ(classOf(receivable), Q("C"));
    // Each list: what it listed at first, with its own new commitment and never the other's.
    EXPECT_TRUE(pList.split(QLatin1Char(',')).contains(payable)) << pList.toStdString();
    EXPECT_FALSE(pList.split(QLatin1Char(',')).contains(receivable)) << pList.toStdString();
    EXPECT_TRUE(cList.split(QLatin1Char(',')).contains(receivable)) << cList.toStdString();
    EXPECT_FALSE(cList.split(QLatin1Char(',')).contains(payable)) << cList.toStdString();
    EXPECT_NE(pBefore, cBefore);
}

// A menu entry's procedure that failed before its window opened leaves nothing behind where it
// ran: the next form a window of the module opens there to change takes the request it was
// handed, not the user's own rights (view only on the amortisation types' form).
TEST_P(SideBySide, AFormOpenedAfterAMenuProcedureThrewTakesItsCallersRequest) {
    ASSERT_TRUE(security::setRights(Q("ADMIN"), Q("ZORT1"), Q("Zort1:FrmTMTZ"), {.viewOnly = true}));
    zort1::exportProcedure(Q("ZORT1:BRWTMTZ"), [] { throw std::runtime_error("sin conexión"); });
    HeadlessDriver& d = scripted.driver;
    d.answer(Button::OK);
    for (const host::MenuEntry& e : host::menuEntries())
        if (e.procedure == Q("ZORT1:BRWTMTZ")) host::openEntry(e);
    zort1::registerCatalogueExports();
    QString caption;
    bool saves = false;
    d.opens(Q("Zort1:FrmTMTZ"))
        .inspect([&](const Window& w) {
            caption = w.caption();
            saves = w.find(Q("?OK")) && !w.find(Q("?OK"))->hidden;
        })
        .press(Q("?Cancel"));
    zort::testing::fetchRecord(tables::TMTZ.def(), tables::TMTZLLAVE,
                               [] { tables::TMTZ().TP_AMORTIZA = "MENSUAL"; });
    data::ctx().GlobalRequest = framework::Request::Change;
    zort1::FrmTMTZ();
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    ASSERT_FALSE(d.messages().empty());
    EXPECT_TRUE(d.messages().front().box.text.contains(Q("sin conexión")));
    EXPECT_FALSE(caption.contains(Q("View Record"))) << caption.toStdString();
    EXPECT_TRUE(saves);
}

const QString kLauncher = Q("Zort1:WinGloCxCxP");
const QString kBrowse = Q("Zort1:Brwfctglo");
const QString kValueDialog = Q("Zort1:FrmQPCCF");

// Two clerks' marking windows, each opened from the menu's global authorisation, on one third
// party: each run pays the partial value typed in its own window, through the payables dialog.
class TwoMarkings : public zort::testing::Marking {
protected:
    void SetUp() override {
        Marking::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grantAll({"Zort1:Brwfctglo", "Zort1:FrmQPCCF"});
        for (const char* d : {"ZORT1:ESPECIFACIONPAG", "ZORT1:ESPECIFACIONPAG2"})
            zort1::exportProcedure(Q(d), [this, d] {
                dialogs << Q(d);
                data::ctx().GlobalResponse = framework::Response::Completed;
                GLO::F_INICIAL = makeDate(2026, 3, 7);
                GLO::FPF = "CHEQUE";
                GLO::PAGPARCIAL = 1;
            });
    }
    void TearDown() override {
        GLO::PAGPARCIAL = 0;
        GLO::CLASE_NOM = "";
        GLO::TP_APLICACION = "";
        Marking::TearDown();
    }
    // Opens the marking window from the launcher, T1's first commitment marked; under
    // installation "2" its partial value is asked by the run, under any other typed here.
    void marks(HeadlessDriver& d, const char* value) {
        d.opens(kLauncher).press(Q("?Autorizar")).opens(kWindow).type(kTercero, Q("T1")).toggle(kInvoices, 1);
        if (!inWindow())
            d.press(Q("?PARCIAL"))
                .opens(Q("Zort1:FrmFCTParcial"))
                .type(Q("?LOC:VR_PARCIAL"), Q(value))
                .press(Q("?Aceptar"));
    }
    // The run, told its order; order keys are made of the time in hundredths.
    void runs(HeadlessDriver& d, const char* value, int order) {
        d.inspect([](const Window&) { QThread::msleep(15); }).press(kOk);
        if (inWindow())
            d.opens(kBrowse)
                .press(Q("?Button3"))
                .opens(kValueDialog)
                .type(Q("?qfct1:Valor"), Q(value))
                .press(Q("?Button2"))
                .press(Q("?Close"));
        d.answer(Q("Ordenes Generadas del %1 Al %1").arg(order, 8, 10, QLatin1Char('0')), Button::OK);
    }
    static void closes(HeadlessDriver& d) { d.press(kClose).press(Q("?Close")); }
    static bool inWindow() { return GLO::TP_APLICACION.clip() == QLatin1String("2"); }
    // The tables a run writes emptied, and F-1 of 1,000 for T1.
    void afresh() {
        for (const char* t : {"CIGH", "CIGD", "CIG", "FCTI", "FCT"})
            exec(Q("DELETE FROM ") + Q(t));
        exec(Q("UPDATE GCSP SET CONSECUTIVO = 41"));
        commitment("F-1", 1000);
        GLO::CLASE_NOM = "";
        dialogs.clear();
        user.driver.reset();
    }
};

// The second clerk opens the global authorisation from the menu while the first one's marking
// window is open, and runs first: each pays the value typed in its own window, through the
// payables dialog.
TEST_P(TwoMarkings, EachPaysItsOwnPartialValue) {
    for (const char* installation : {"3", "2"}) {
        SCOPED_TRACE(installation);
        GLO::TP_APLICACION = installation;
        afresh();
        HeadlessDriver& d = user.driver;
        host::MainWindow window(Q("prueba"));
        QAction* authorisation = window.actionFor(Q("ZORT1:WINGLOCXCXP"));
        ASSERT_NE(authorisation, nullptr);
        marks(d, "400");
        d.inspect([authorisation](const Window&) { authorisation->trigger(); });
        marks(d, "300");
        runs(d, "300", 42);
        closes(d);
        runs(d, "400", 43);
        closes(d);
        authorisation->trigger();
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        EXPECT_EQ(dialogs, (QStringList{Q("ZORT1:ESPECIFACIONPAG"), Q("ZORT1:ESPECIFACIONPAG")}));
        EXPECT_EQ(rows(Q("SELECT N_ORDEN, VALOR FROM CIG ORDER BY N_ORDEN")), Q("00000042:300 00000043:400"));
        EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q("F-1:700"));
        EXPECT_EQ(zort1::QFCT1.count(), 0);
    }
}

// Under installation "2" the first run asks its partial value inside its transaction; a second
// clerk's run meanwhile is refused once, as the tables are taken, and the first run goes on to
// pay its own value.
TEST_P(TwoMarkings, ARunWhileAnotherAsksItsValueIsRefusedOnce) {
    GLO::TP_APLICACION = "2";
    afresh();
    HeadlessDriver& d = user.driver;
    host::MainWindow window(Q("prueba"));
    QAction* authorisation = window.actionFor(Q("ZORT1:WINGLOCXCXP"));
    ASSERT_NE(authorisation, nullptr);
    marks(d, "400");
    d.press(kOk).opens(kBrowse).inspect([authorisation](const Window&) { authorisation->trigger(); });
    marks(d, "300");
    d.press(kOk).answer(zort1::tablasOcupadas(), Button::OK);
    closes(d);
    d.press(Q("?Button3"))
        .opens(kValueDialog)
        .type(Q("?qfct1:Valor"), Q("400"))
        .press(Q("?Button2"))
        .press(Q("?Close"))
        .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK);
    closes(d);
    authorisation->trigger();
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    QStringList told;
    for (const auto& m : d.messages())
        told << m.box.text;
    EXPECT_EQ(told, (QStringList{zort1::tablasOcupadas(), Q("Ordenes Generadas del 00000042 Al 00000042")}));
    EXPECT_EQ(rows(Q("SELECT N_ORDEN, VALOR FROM CIG ORDER BY N_ORDEN")), Q("00000042:400"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q("F-1:400"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(SideBySide);
ZORT_ON_EVERY_DATABASE(TwoMarkings);
