// The demo database opened as ADMIN, with every part's procedures in the exported table as the
// host registers them at start: the base of the tests that walk the module from the host's menus.
#pragma once

#include "fixtures/database_fixture.h"
#include "fixtures/demo.h"

#include "authorisation/exports.h"
#include "authorisation/marcas.h"
#include "catalogues/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "host/main_window.h"
#include "notes/exports.h"
#include "orders/exports.h"
#include "plan/exports.h"
#include "queries/exports.h"
#include "queries/reports/exports.h"
#include "register/exports.h"
#include "variants/brw_fct_xx.h"

#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"

#include "platform/runtime/headless/headless_driver.h"
#include "platform/runtime/qt/qt_driver.h"

#include <QAction>
#include <QThread>
#include <cstdint>
#include <functional>

namespace zort::testing {

class DemoWindowsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(openDemoAsAdmin(db()));
        zort1::registerCatalogueExports();
        zort1::registerRegisterExports();
        zort1::registerPlanExports();
        zort1::registerNotesExports();
        zort1::registerOrdersExports();
        zort1::registerAuthorisationExports();
        zort1::registerVariantsExports();
        zort1::registerPostingReportsExports();
        zort1::registerQueriesExports();
    }
    // Picks the menu entry of the main window, as the accountant does.
    void menu(const char* procedure) {
        host::MainWindow window(QStringLiteral("prueba"));
        QAction* action = window.actionFor(QString::fromLatin1(procedure));
        ASSERT_NE(action, nullptr) << procedure;
        action->trigger();
        // A register runs beside the menu on a fiber of its own: its script is over once it ends.
        if (auto* scripted = dynamic_cast<runtime::HeadlessDriver*>(&runtime::driver()))
            scripted->joinThreads();
    }
    // A step of the script that draws the window as it stands, to the artifacts folder as
    // `prefix`-`name`-database.png.
    std::function<void(const runtime::Window&)> pictureAs(const QString& prefix, const QString& name) {
        const QString file =
            QStringLiteral(ZORT_ARTIFACT_DIR "/%1-%2-%3.png")
                .arg(prefix, name, isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"));
        return [file](const runtime::Window& w) {
            EXPECT_TRUE(runtime::saveScreenshot(w, file)) << file.toStdString();
        };
    }
    double number(const QString& query) { return scalar(query).toDouble(); }
    // The class a menu fixed is the process's: the next suite starts without it. So are the partial
    // values a dialog opened on its own left for a marking window that never ran: the next suite's
    // run would find them.
    void TearDown() override {
        GLO::CLASE_NOM = "";
        zort1::QFCT1.free();
        zort1::QFCTI.free();
        DatabaseTest::TearDown();
    }
};

// A demo record made the buffer's, as a caller leaves it before it opens a form on it: the record
// of `key` after `prime` has put the key's values in the cleared buffer.
inline void fetchRecord(const data::TableDef& table, data::KeyRef key, const std::function<void()>& prime) {
    table.clearRecord(data::ctx().buffer(table));
    prime();
    ASSERT_TRUE(data::ctx().file(table).tryFetch(key)) << table.name();
}
inline void fetchCommitment(const char* cns) {
    fetchRecord(tables::FCT.def(), tables::FCTLLAVE0, [cns] { tables::FCT().CNSFCT = cns; });
}
// The commitment and its line `n`.
inline void fetchItem(const char* cns, int n) {
    fetchCommitment(cns);
    fetchRecord(tables::FCTI.def(), tables::FCTILLAVE, [cns, n] {
        tables::FCTI().CNSFCT = cns;
        tables::FCTI().N_CUOTA = static_cast<std::int16_t>(n);
    });
}
inline void fetchNote(const char* key) {
    fetchRecord(tables::NDC.def(), tables::NDCLLAVE0, [key] { tables::NDC().NDCCNS = key; });
}
// The note and its line `n`.
inline void fetchNoteLine(const char* key, int n) {
    fetchNote(key);
    fetchRecord(tables::NDCH.def(), tables::NDCHLLAVE, [key, n] {
        tables::NDCH().NDCCNS = key;
        tables::NDCH().N_CUOTA = static_cast<std::int16_t>(n);
    });
}
// An order of the demo, and its first line with that line's first detail.
inline void fetchOrder(const char* key) {
    fetchRecord(tables::CIG.def(), tables::CIGLLAVE0, [key] { tables::CIG().CNSCIG = key; });
}
inline void fetchOrderDetail(const char* key) {
    fetchOrder(key);
    tables::CIGD().clear();
    tables::CIGD().CNSCIG = key;
    ASSERT_TRUE(tables::CIGD.file().setRange(tables::CIGDLLAVE, 1) && tables::CIGD.file().next());
    tables::CIGD.file().abandonReads();
    fetchRecord(tables::CIGH.def(), tables::CIGHLLAVE, [] {
        tables::CIGH().CNSCIG = tables::CIGD().CNSCIG;
        tables::CIGH().CNSFCT = tables::CIGD().CNSFCT;
        tables::CIGH().N_CUOTA = 1;
        tables::CIGH().IMPUTACION = "510505";
    });
}

// The payment terms of a generation: a transfer on `day` ("15.12.2026") to the supplier's
// account, the vouchers' output not chosen, then the order numbered `order` told.
inline void paysByTransfer(runtime::HeadlessDriver& d, const char* day, int order) {
    const auto q = [](const char* s) { return QString::fromUtf8(s); };
    d.opens(q("Zort1:EspecifacionPag"))
        .type(q("?GLO:F_INICIAL"), q(day))
        .type(q("?GLO:FPF"), q("TRANSFER"))
        .type(q("?GLO:BANCOT"), q("01"))
        .type(q("?GLO:SUCURSALT"), q("10"))
        .type(q("?GLO:CTA_BCOT"), q("300-111-22"))
        // An order's key is the time of day in hundredths: no two runs in one, as no person can.
        .inspect([](const runtime::Window&) { QThread::msleep(20); })
        .press(q("?Button3"))
        .opens(q("O_GETDEV"))
        .press(q("?Cancel"))
        .answer(q("Ordenes Generadas del %1 Al %1").arg(order, 8, 10, QLatin1Char('0')), runtime::Button::OK);
}

// The marking row of the demo's payable FP-1001, unpaid, as a marking window hands it to the
// partial-payment dialog.
inline zort1::authorisation::PartialList demoPartialRow() {
    zort1::authorisation::PartialList one;
    one().CNSFCT = "0101202611031";
    one().N_FACTURA = "FP-1001";
    one().VALOR = 1428000.0;
    one().SALDO = 1428000.0;
    one.add();
    return one;
}

} // namespace zort::testing
