// A newcomer's first session on the demo database: signed in as ADMIN, the payables register
// opened as the host's menu opens it, a commitment entered with the form, changed, an item of a
// demo commitment deleted and the new commitment deleted again, in one run of the real windows.
#include "fixtures/database_fixture.h"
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
        ASSERT_TRUE(host::prepareDatabase(db(), true)) << db().errorText().toStdString();
        QString error;
        ASSERT_TRUE(host::signIn(Q("ADMIN"), &error)) << error.toStdString();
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
    QString listed, afterInsert, number, changed, afterItemDelete, afterDelete;
    HeadlessDriver& d = scripted.driver;
    d.opens(Q("Zort1:BrwFCT"))
        .inspect([&](const Window& w) { listed = numbers(w); })
        // A new payable of the supplier whose posted commitment the demo shows.
        .press(Q("?Insert:3"))
        .opens(Form)
        .type(Q("?FCT:IDTERCERO"), Q("830555111"))
        .type(Q("?FCT:VR_FACTURA"), Q("750000"))
        .press(Q("?OK"))
        // The first item is offered at once: without a transaction there is no template to generate.
        .opens(Q("Zort1:FrmFCTIc"))
        .press(Q("?Cancel"))
        .inspect([&](const Window& w) {
            afterInsert = numbers(w);
            number = scalar(Q("SELECT N_FACTURA FROM FCT WHERE IDTERCERO = '830555111' AND N_FACTURA NOT IN "
                              "('FP-0998', 'FP-1001')"));
        })
        // Its number sorts before the supplier's posted one: the first row.
        .select(Commitments, 1)
        .press(Q("?Change:3"))
        .opens(Form)
        .type(Q("?FCT:OBSERVACION"), Q("Revisado por el administrador"))
        .press(Q("?OK"))
        // Still without items, the first one is offered again.
        .opens(Q("Zort1:FrmFCTIc"))
        .press(Q("?Cancel"))
        .inspect([&](const Window&) {
            changed = scalar(Q("SELECT OBSERVACION FROM FCT WHERE IDTERCERO = '830555111' AND N_FACTURA NOT "
                               "IN ('FP-0998', 'FP-1001')"));
        })
        // The demo's open payable: its second item goes.
        .select(Commitments, 3)
        .select(Items, 2)
        .press(Q("?Borrar"))
        .answer(Q("Desea realmente eliminar el registro actual?"), Button::Yes)
        .inspect([&](const Window&) {
            afterItemDelete = scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = '0101202611031'"));
        })
        // The new commitment has no items: it may go.
        .select(Commitments, 1)
        .press(Q("?Delete:3"))
        .answer(Q("Desea borrar el registro ?"), Button::Yes)
        .inspect([&](const Window& w) { afterDelete = numbers(w); })
        .press(Q("?Close"));
    GLO::CLASE_NOM = "P";
    data::ctx().GlobalRequest = 0;
    zort1::callExported(Q("ZORT1:BRWFCT"));
    EXPECT_TRUE(d.clean()) << d.report().toStdString();

    EXPECT_EQ(listed, Q("FP-0998,FP-1001"));
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(afterInsert, number + Q(",FP-0998,FP-1001"));
    EXPECT_EQ(changed, Q("Revisado por el administrador"));
    EXPECT_EQ(afterItemDelete, Q("1"));
    EXPECT_EQ(afterDelete, Q("FP-0998,FP-1001"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCT WHERE IDTERCERO = '830555111'")), Q("1"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(Newcomer);
