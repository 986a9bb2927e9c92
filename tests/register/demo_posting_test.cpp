// Posting on the host's demo data: the administrator posts the demo payable from the register
// once its payable line is there, sees the report and is told why a second posting is refused.
#include "fixtures/database_fixture.h"
#include "fixtures/demo.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "host/demo.h"
#include "host/session.h"
#include "platform/data/globals.h"
#include "platform/data/rows.h"
#include "platform/framework/window_conventions.h"
#include "register/brw_fct.h"
#include "register/exports.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Fixture that opens the demo as the administrator and catches the text that posting hands to the
// shell. The order of members matters: `scripted` is declared last and so destroyed first, while
// the `shown` list its handler writes to still exists.
class DemoPosting : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // An ASSERT that fails inside the base SetUp returns from that function alone, so the
        // outcome has to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(zort::testing::openDemoAsAdmin(db()));
        ASSERT_TRUE(dir.isValid());
        data::ctx().textFile(Q("RRU"), 1500).setPath(dir.filePath(Q("RRU.txt")));
        GLO::TP_APLICACION = "1";
        GLO::CLASE_NOM = "";
        GLO::CLASE = "P";
        // Stands in for the viewer: the text is read during the call and its lines added to
        // `shown`. The result is 33 even when the file cannot be read, so such a failure shows up
        // as missing lines.
        scripted.driver.setShellHandler([this](WindowHandle, const QString& file) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) return 33;
            QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            // Text ending in a newline splits into one empty piece too many: "a\nb\n" gives "a",
            // "b" and "". Without this the count of 14 below would be off.
            if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
            shown << lines;
            return 33;
        });
    }
    void TearDown() override {
        // Closed before `dir` is destroyed, which happens after TearDown and removes the folder
        // holding RRU.txt.
        data::ctx().textFile(Q("RRU"), 1500).close();
        GLO::TP_APLICACION = "";
        DatabaseTest::TearDown();
    }

    QTemporaryDir dir;
    QStringList shown;
    zort::testing::ScriptedUser scripted;
};

TEST_P(DemoPosting, TheDemoPayablePostsOnceWithABalancedVoucher) {
    const char* demo = "0101202611031";
    // The payable line the register's totals would add: the supplier's account on the credit side.
    ASSERT_TRUE(data::insertRow("FCTI", {{"CNSFCT", demo},
                                         {"N_CUOTA", 3},
                                         {"IMPUTACION", "220505"},
                                         {"VR_TOTAL", 1428000.0},
                                         {"DB_CR", "CR"},
                                         {"CXP_CXC", "1"},
                                         {"IDTERCERO", "900123456"}}));
    zort1::BrwFCT w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    w.LOC.ANO1 = "2026";
    w.LOC.MES1 = "11";
    w.ArmaFiltro();
    CellColours colours;
    QString number;
    // The script is queued here and played by Ask(). `select` counts rows from 1 and `rows.at`
    // from 0, so both mean the same first row.
    scripted.driver.opens(Q("Zort1:BrwFCT"))
        .select(Q("?BROWSE:1"), 1)
        .inspect([&](const Window& win) { number = win.find(Q("?BROWSE:1"))->rows.at(0)[2].text.trimmed(); })
        .press(Q("?Button14"))
        .inspect([&](const Window& win) { colours = win.find(Q("?BROWSE:1"))->rows.at(0)[0].colours; })
        .press(Q("?Button14"))
        .press(Q("?Close"));
    w.Ask();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    w.Kill();
    EXPECT_EQ(number, Q("FP-1001"));
    // The demo's own November vouchers stand beside it.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM MCP WHERE CNSTABLA = '0101202611031'")), Q("1"));
    EXPECT_EQ(
        scalar(Q("SELECT SUM(VALOR) FROM MCH WHERE TIPO = 'DB' AND CNSTABLA = '0101202611031'")).toDouble(),
        1428000.0);
    EXPECT_EQ(
        scalar(Q("SELECT SUM(VALOR) FROM MCH WHERE TIPO = 'CR' AND CNSTABLA = '0101202611031'")).toDouble(),
        1428000.0);
    // The voucher count checked above is 1, so the subquery yields a single MCPCNS. The three
    // lines include the one inserted by this test.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = '0101202611031' AND MCPCNS = "
                       "(SELECT MCPCNS FROM MCP WHERE CNSTABLA = '0101202611031')")),
              Q("3"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT WHERE CNSFCT = '0101202611031'")), Q("C"));
    EXPECT_EQ(colours, postedColours(true));
    // The report of the first posting, then the reason of the second.
    ASSERT_EQ(shown.size(), 14) << shown.join(Q("\n")).toStdString();
    EXPECT_EQ(shown[0].trimmed(), Q("Comercializadora Andina S.A.S."));
    EXPECT_EQ(shown[6].trimmed(), Q("FACTURA:     FP-1001"));
    EXPECT_EQ(shown[8].trimmed(), Q("COMPROBANTE: CXP"));
    EXPECT_TRUE(shown[10].startsWith(Q("CUENTA:      510505      1,200,000.00 DB")))
        << shown[10].toStdString();
    EXPECT_EQ(shown[13].trimmed(), Q("EL COMPROMISO FP-1001 YA ESTA CONTABILIZADO"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(DemoPosting);
