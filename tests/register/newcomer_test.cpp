// A newcomer's first session on the demo database: signed in as ADMIN, the payables register
// opened as the host's menu opens it, a commitment entered with the form, changed, an item of a
// demo commitment deleted and the new commitment deleted again, in one run of the real windows.
#include "fixtures/database_fixture.h"
#include "fixtures/demo.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "host/demo.h"
#include "host/session.h"
#include "plan/exports.h"
#include "platform/data/globals.h"
#include "platform/framework/window_conventions.h"
#include "register/exports.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString Commitments = Q("?BROWSE:1");
const QString Items = Q("?LIST");
const QString Form = Q("zort1:FrmFCT");

class Newcomer : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(zort::testing::openDemoAsAdmin(db()));
        zort1::registerRegisterExports();
        zort1::registerPlanExports();
    }
    void TearDown() override {
        GLO::CLASE_NOM = "";
        GLO::TP_APLICACION = "";
        DatabaseTest::TearDown();
    }
    // The numbers the commitments list shows, in its order.
    static QString numbers(const Window& w) {
        QStringList out;
        for (const ListRow& r : w.find(Commitments)->rows)
            out << r[2].text.trimmed();
        return out.join(QLatin1Char(','));
    }

    zort::testing::ScriptedUser scripted;
};

TEST_P(Newcomer, TheAdministratorEntersChangesAndDeletesOnTheDemoData) {
    const QString demoItems = scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = '0101202611031'"));
    ASSERT_EQ(demoItems, Q("2"));
    const QString newOf = Q("SELECT N_FACTURA FROM FCT WHERE IDTERCERO = '%1' AND N_FACTURA NOT IN "
                            "('FP-0998', 'FP-1001', 'FP-1010')");
    QString listed, afterInsert, number, value, lines, changed, afterItemDelete, second, afterDelete;
    HeadlessDriver& d = scripted.driver;
    d.opens(Q("Zort1:BrwFCT"))
        .inspect([&](const Window& w) { listed = numbers(w); })
        // A new payable of the supplier whose posted commitment the demo shows: its purchase
        // template gives it its lines.
        .press(Q("?Insert:3"))
        .opens(Form)
        .type(Q("?FCT:IDTERCERO"), Q("830555111"))
        .type(Q("?FCT:VR_FACTURA"), Q("750000"))
        .press(Q("?OK"))
        // The first item is offered before the template's lines are generated.
        .opens(Q("Zort1:FrmFCTIc"))
        .press(Q("?Cancel"))
        // The template's VAT line raises the value typed: the register says so.
        .answer(Q("El valor del compromiso 00001001 pasa de 750,000.00 a 892,500.00, la suma de sus items"),
                Button::OK)
        .inspect([&](const Window& w) {
            afterInsert = numbers(w);
            number = scalar(newOf.arg(Q("830555111")));
            value = scalar(Q("SELECT VR_FACTURA FROM FCT WHERE N_FACTURA = '") + number + Q("'"));
            lines = scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT IN (SELECT CNSFCT FROM FCT WHERE "
                             "N_FACTURA = '") +
                           number + Q("')"));
        })
        // Its number sorts before the supplier's posted one: the first row.
        .select(Commitments, 1)
        .press(Q("?Change:3"))
        .opens(Form)
        .type(Q("?FCT:OBSERVACION"), Q("Revisado por el administrador"))
        .press(Q("?OK"))
        .inspect([&](const Window&) {
            changed = scalar(Q("SELECT OBSERVACION FROM FCT WHERE N_FACTURA = '") + number + Q("'"));
        })
        // The demo's open payable: its second item goes.
        .select(Commitments, 3)
        .select(Items, 2)
        .press(Q("?Borrar"))
        .answer(Q("Desea realmente eliminar el registro actual?"), Button::Yes)
        .inspect([&](const Window&) {
            afterItemDelete = scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = '0101202611031'"));
        })
        // A commitment without a transaction has no template: its first item is offered, and
        // left without items it may be deleted.
        .press(Q("?Insert:3"))
        .opens(Form)
        .type(Q("?FCT:IDTERCERO"), Q("900123456"))
        .type(Q("?FCT:TRANSACCION"), Q(""))
        .type(Q("?FCT:VR_FACTURA"), Q("1000"))
        .press(Q("?OK"))
        .opens(Q("Zort1:FrmFCTIc"))
        .press(Q("?Cancel"))
        .inspect([&](const Window&) { second = scalar(newOf.arg(Q("900123456"))); })
        .select(Commitments, 3)
        .press(Q("?Delete:3"))
        .answer(Q("Desea borrar el registro ?"), Button::Yes)
        .inspect([&](const Window& w) { afterDelete = numbers(w); })
        .press(Q("?Close"));
    GLO::CLASE_NOM = "P";
    data::ctx().GlobalRequest = 0;
    zort1::callExported(Q("ZORT1:BRWFCT"));
    EXPECT_TRUE(d.clean()) << d.report().toStdString();

    EXPECT_EQ(listed, Q("FP-0998,FP-1001,FP-1010"));
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(afterInsert, number + Q(",FP-0998,FP-1001,FP-1010"));
    // The value typed and the template's VAT line of 19 %: the header follows its lines.
    EXPECT_EQ(value.toDouble(), 892500.0);
    EXPECT_GE(lines.toInt(), 2);
    EXPECT_EQ(changed, Q("Revisado por el administrador"));
    EXPECT_EQ(afterItemDelete, Q("1"));
    EXPECT_FALSE(second.isEmpty());
    EXPECT_EQ(afterDelete, number + Q(",FP-0998,FP-1001,FP-1010"));
    // The supplier's open payable and the one the demo's payment orders pay.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCT WHERE IDTERCERO = '900123456' AND COMPANIA = '01'")),
              Q("2"));
}

// The first item form after the commitment's, filled in by a person: the item typed is the base,
// and the template's lines come beside it without counting the base again.
TEST_P(Newcomer, AFirstItemFilledInIsTheBaseTheTemplatesLinesDoNotCountAgain) {
    const QString number =
        Q("SELECT MAX(N_FACTURA) FROM FCT WHERE IDTERCERO = '830555111' AND N_FACTURA NOT IN "
          "('FP-0998', 'FP-1001', 'FP-1010')");
    HeadlessDriver& d = scripted.driver;
    d.opens(Q("Zort1:BrwFCT"))
        .press(Q("?Insert:3"))
        .opens(Form)
        .type(Q("?FCT:IDTERCERO"), Q("830555111"))
        .type(Q("?FCT:VR_FACTURA"), Q("500000"))
        .press(Q("?OK"))
        .opens(Q("Zort1:FrmFCTIc"))
        .type(Q("?FCTI:IMPUTACION"), Q("510505"))
        // The dimensions the fees imputation requires.
        .type(Q("?FCTI:CCOSTO"), Q("ADM"))
        .type(Q("?FCTI:DPTO"), Q("CONT"))
        .type(Q("?FCTI:AREA"), Q("NORTE"))
        .press(Q("?OK"))
        // The value typed and its VAT: the register tells the new total.
        .answer(Q("El valor del compromiso 00001001 pasa de 500,000.00 a 595,000.00, la suma de sus items"),
                Button::OK)
        .press(Q("?Close"));
    GLO::CLASE_NOM = "P";
    data::ctx().GlobalRequest = 0;
    zort1::callExported(Q("ZORT1:BRWFCT"));
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    const QString key =
        Q("(SELECT CNSFCT FROM FCT WHERE COMPANIA = '01' AND N_FACTURA = (") + number + Q("))");
    EXPECT_EQ(scalar(Q("SELECT VR_FACTURA FROM FCT WHERE CNSFCT = ") + key).toDouble(), 595000.0);
    QStringList each;
    for (const QString& imputation : {Q("510505"), Q("240801")}) {
        const QString of = Q(" FROM FCTI WHERE IMPUTACION = '") + imputation + Q("' AND CNSFCT = ") + key;
        each << imputation + Q(" ") + scalar(Q("SELECT COUNT(*)") + of) + Q(" ") +
                    QString::number(scalar(Q("SELECT SUM(VR_TOTAL)") + of).toDouble(), 'f', 0);
    }
    EXPECT_EQ(each.join(Q(", ")).toStdString(), "510505 1 500000, 240801 1 95000");
}

} // namespace

ZORT_ON_EVERY_DATABASE(Newcomer);
