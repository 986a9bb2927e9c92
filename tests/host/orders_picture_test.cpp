// The orders register on the demo, opened from the host's menu as the accountant does: the demo's
// payment orders of November listed once both dates are chosen, the lines and details of the
// first, drawn offscreen for a person to look at; and the demo's paid amounts as the
// recomputation makes them. The line form of the demo's first order drawn with both bank groups
// and in change-conditions mode.
#include "frame/scripted_user.h"
#include "host/demo_windows.h"

#include "orders/control_fct.h"
#include "orders/frm_cigd.h"
#include "orders/globals.h"

using namespace zort;
using namespace zort::runtime;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class OrdersOnTheDemo : public DemoWindowsTest {
protected:
    static QStringList cells(const Window& w, const char* list, int cell) {
        QStringList out;
        for (const ListRow& r : w.find(Q(list))->rows)
            out << r[static_cast<size_t>(cell)].text.trimmed();
        return out;
    }
    ScriptedUser user;
};

TEST_P(OrdersOnTheDemo, TheMenuEntryListsNovembersPaymentOrdersWithTheirLines) {
    QStringList vouchers, lines, details;
    QString title;
    HeadlessDriver& d = user.driver;
    // The register runs beside the menu, on a fiber of its own.
    d.beside(Q("ZORT1:BRWCIG")).answer(Q("CNSCIG = ''"), Button::OK).opens(Q("Zort1:BrwCIG"));
    d.press(Q("?Button13")).opens(Q("Wuq55:O_CALENDAR")).type(Q("?Fecha"), Q("01/11/2026")).press(Q("?OK"));
    d.press(Q("?Button14")).opens(Q("Wuq55:O_CALENDAR")).type(Q("?Fecha"), Q("30/11/2026")).press(Q("?OK"));
    d.answer(Button::OK)
        .select(Q("?BROWSE:1"), 1)
        .select(Q("?LIST"), 1)
        .inspect([&](const Window& w) {
            title = w.caption();
            vouchers = cells(w, "?BROWSE:1", 1);
            lines = cells(w, "?LIST", 0);
            details = cells(w, "?LIST:2", 2);
        })
        .inspect(pictureAs(Q("ordenes"), Q("registro")))
        .press(Q("?Close"))
        .mainThread();
    menu("ZORT1:BRWCIG:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(title, Q("Ordenes de Egreso"));
    EXPECT_EQ(vouchers, QStringList({Q("00000001"), Q("00000002")}));
    EXPECT_EQ(lines, QStringList{Q("FP-1010")});
    EXPECT_EQ(details, QStringList{Q("100,000.00")});
    // The demo's paid amounts are those its orders make.
    const QString before = scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '0101202611051'"));
    zort1::CONTROLFCT(Q("0101202611051"));
    EXPECT_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '0101202611051'")), before);
    EXPECT_EQ(before.toDouble(), 150000);
}

TEST_P(OrdersOnTheDemo, TheLineFormWithBothBankGroupsAndInChangeConditionsMode) {
    // A transfer paid from a fixed own account: both groups on a payment order.
    exec(Q("INSERT INTO FPF (FORMAPAGO, DESCRIPCION, DB_CR, TP_PAGO, TP_CUENTA, BANCO, SUCURSAL, CTA_BCO) "
           "VALUES ('TRANSFIJA', 'Transferencia desde cuenta fija', 'CR', 'T', 'F', '01', '10', "
           "'110-22233-4')"));
    GLO::CLASE_NOM = "P";
    GLO::CLASE = "P";
    struct Case {
        std::uint8_t mode;
        const char* picture;
        const char* title;
    } const cases[] = {
        {0, "linea-dos-grupos", "Registro de Item de Comprobantes"},
        {1, "linea-cambiar-condiciones", "Cambiar Condiciones del Item de Comprobantes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        user.driver.reset();
        ASSERT_NO_FATAL_FAILURE(fetchOrderDetail("01#001###2026#11#05#3600001"));
        zort1::ChangeConditionsMode = c.mode;
        QString title;
        bool both = false;
        user.driver.opens(Q("Zort1:FrmCIGD"))
            .type(Q("?CIGD:FORMAPAGO"), Q("TRANSFIJA"))
            .inspect([&](const Window& w) {
                title = w.caption();
                both = w.isShown(*w.find(Q("?GROUP1"))) && w.isShown(*w.find(Q("?GROUP2")));
            })
            .inspect(pictureAs(Q("ordenes"), Q(c.picture)))
            .press(Q("?Cancel"));
        db().GlobalRequest = zort::framework::Request::Change;
        zort1::FrmCIGD::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(title, Q(c.title));
        EXPECT_TRUE(both);
    }
    zort1::ChangeConditionsMode = 0;
    GLO::CLASE = "";
}

} // namespace

ZORT_ON_EVERY_DATABASE(OrdersOnTheDemo);
