// A payable's whole road as a person walks it from the host's menus on the demo database: in the
// second company (installation type "1") the payable is entered with its look-ups, gets its
// instalments and is posted, a credit note is entered against it, authorised and applied; in the
// first company the demo's applied note is reversed. Every window on the way is drawn to the
// artifacts folder, and what each step wrote is checked.
#include "frame/scripted_user.h"
#include "host/demo_windows.h"

#include "frame/globals.h"
#include "host/main_window.h"
#include "host/session.h"
#include "platform/runtime/qt/qt_driver.h"

#include <QAction>

using namespace zort;
using namespace zort::runtime;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class WholeRoad : public zort::testing::DemoWindowsTest {
protected:
    std::function<void(const Window&)> picture(const QString& name) {
        return pictureAs(Q("recorrido"), name);
    }
    zort::testing::ScriptedUser scripted;
};

TEST_P(WholeRoad, APayableIsEnteredPostedCreditedAndANoteReversed) {
    HeadlessDriver& d = scripted.driver;
    QString error;
    ASSERT_TRUE(host::signIn(Q("ADMIN"), &error, Q("02"))) << error.toStdString();

    // The payable: the supplier picked in its look-up, the value typed, the template's lines.
    const QString newOne = Q("SELECT %1 FROM FCT WHERE COMPANIA = '02' AND IDTERCERO = '830555111'");
    QString balancing;
    const auto ofNote = [](const QString& what) {
        return Q("SELECT ") + what +
               Q(" FROM NDCH WHERE NDCCNS = (SELECT NDCCNS FROM NDC WHERE COMPANIA = '02' AND N_NOTA = "
                 "'NC-0201')");
    };
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(Q("Zort1:BrwFCT"))
        .press(Q("?CallLookup"))
        .opens(Q("Nuba0:SlcCPCA"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .inspect(picture(Q("01-compromisos")))
        .press(Q("?Insert:3"))
        .opens(Q("zort1:FrmFCT"))
        .press(Q("?CallLookup"))
        .opens(Q("Nuba0:BrwPRO"))
        .inspect(picture(Q("02-terceros")))
        .select(Q("?Browse:1"), 3)
        .press(Q("?Select"))
        .type(Q("?FCT:CUOTA:2"), Q("1000000"))
        .type(Q("?FCT:VR_FACTURA"), Q("1000000"))
        // The day inside the register's period, December 2026.
        .type(Q("?FCT:DIA"), Q("15"))
        .inspect(picture(Q("03-compromiso")))
        .press(Q("?OK"))
        .opens(Q("Zort1:FrmFCTIc"))
        .inspect(picture(Q("04-item")))
        .press(Q("?Cancel"))
        .opens(Q("Zort1:FrmFCTIc"))
        // The supplier's payable line that balances the others, offered to be completed.
        .inspect([&](const Window& w) { balancing = w.find(Q("?FCTI:IMPUTACION"))->value.trimmed(); })
        .inspect(picture(Q("04b-item-retencion")))
        .press(Q("?OK"))
        .answer(
            Q("El valor del compromiso 00001001 pasa de 1,000,000.00 a 1,190,000.00, la suma de sus items"),
            Button::OK)
        // Posted: the new payable is the first row.
        .select(Q("?BROWSE:1"), 1)
        .inspect(picture(Q("05-lineas")))
        .press(Q("?Button14"))
        .inspect(picture(Q("06-contabilizado")))
        .press(Q("?Close"))
        .mainThread();
    menu("ZORT1:BRWFCT:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    const QString cns = scalar(newOne.arg(Q("CNSFCT")));
    ASSERT_FALSE(cns.isEmpty());
    EXPECT_EQ(balancing, Q("220505"));
    EXPECT_DOUBLE_EQ(number(newOne.arg(Q("VR_TOTAL"))), 1190000.0);
    EXPECT_EQ(scalar(newOne.arg(Q("EST_CONTAB"))), Q("C"));
    const QString voucher = Q(" FROM MCH WHERE MCPCNS = (SELECT MCPCNS FROM FCTI WHERE CNSFCT = '") + cns +
                            Q("' AND N_CUOTA = 1)");
    EXPECT_DOUBLE_EQ(number(Q("SELECT SUM(VALOR)") + voucher + Q(" AND TIPO = 'DB'")), 1190000.0);
    EXPECT_DOUBLE_EQ(number(Q("SELECT SUM(VALOR)") + voucher + Q(" AND TIPO = 'CR'")), 1190000.0);

    // A credit note against it, bound to the payable in the invoice picker: the template's lines
    // on the value typed, the payable's line balancing them; then posted.
    d.reset();
    d.beside(Q("ZORT1:BRWNDC"))
        .opens(Q("Zort1:BrwNDC"))
        .press(Q("?CallLookup"))
        .opens(Q("Nuba0:SlcCPCA"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .inspect(picture(Q("07-notas")))
        .press(Q("?Insert:3"))
        .opens(Q("Zort1:FrmNDC"))
        .type(Q("?NDC:N_NOTA"), Q("NC-0201"))
        .type(Q("?NDC:IDTERCERO"), Q("830555111"))
        .press(Q("?BUTTON8"))
        .opens(Q("Zort1:WinFCT_NDC"))
        .inspect(picture(Q("08-facturas")))
        .key(Key::Enter)
        .type(Q("?NDC:DIA"), Q("20"))
        .type(Q("?NDC:CUOTA"), Q("100000"))
        .type(Q("?NDC:VALORT"), Q("100000"))
        .inspect(picture(Q("09-nota")))
        .press(Q("?OK"))
        .inspect(picture(Q("10-nota-nueva")))
        // Posted from the notes register, as the installation type offers it.
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Button10"))
        .inspect(picture(Q("11-nota-contabilizada")))
        .press(Q("?Close"))
        .mainThread();
    menu("ZORT1:BRWNDC:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    const QString ofTheNote = Q("SELECT %1 FROM NDC WHERE COMPANIA = '02' AND N_NOTA = 'NC-0201'");
    EXPECT_EQ(scalar(ofTheNote.arg(Q("CNSFCT"))), cns);
    EXPECT_DOUBLE_EQ(number(ofTheNote.arg(Q("VALORT"))), 119000.0);
    EXPECT_EQ(scalar(ofTheNote.arg(Q("EST_CONTAB"))), Q("C"));
    EXPECT_EQ(scalar(ofNote(Q("COUNT(*)"))), Q("3"));
    EXPECT_DOUBLE_EQ(number(ofNote(Q("SUM(VALOR)")) + Q(" AND CXP_CXC = '1' AND DB_CR = 'DB'")), 119000.0);

    // Applied from the application window, whose mode the installation type fixes.
    d.reset();
    bool modeFixed = false;
    d.opens(Q("Zort1:SlcNDCapl"))
        .inspect([&](const Window& w) {
            modeFixed = !w.isEnabled(*w.find(Q("?GLO:TPAPLNDC")));
            picture(Q("12-aplicacion"))(w);
        })
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .opens(Q("Zort1:FrmNDCapl"))
        .inspect(picture(Q("13-aplicar")))
        .press(Q("?OK"))
        .answer(Button::OK)
        .inspect(picture(Q("14-aplicada")))
        .press(Q("?Close"));
    menu("ZORT1:SLCNDCAPL:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_TRUE(modeFixed);
    // Reserved for the payment order: the payable's paid amount is left as it was.
    EXPECT_EQ(scalar(ofNote(Q("MIN(ESTADO) || '/' || MIN(CNSCIG) || '/' || MAX(CNSCIG)"))), Q("1/XXX/XXX"));
    EXPECT_DOUBLE_EQ(number(newOne.arg(Q("ACUM_PAG"))), 0.0);
    ASSERT_FALSE(d.messages().empty());
    EXPECT_EQ(d.messages().back().box.text,
              Q("Nota NC-0201 aplicada a la factura 00001001: 3 lineas aplicadas"));

    // In the first company the demo's note NC-0002, reserved for a collection, is reversed.
    ASSERT_TRUE(host::signIn(Q("ADMIN"), &error, Q("01"))) << error.toStdString();
    const QString demoNote =
        Q("SELECT MIN(ESTADO) || '/' || MIN(CNSCIG) || '/' || MAX(CNSCIG) FROM NDCH WHERE "
          "NDCCNS = '01NOTA202611103'");
    const QString sale = Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '0101202611032'");
    const double paidBefore = number(sale);
    d.reset();
    d.opens(Q("Zort1:SlcNDCapl"))
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .inspect(picture(Q("15-reversar")))
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .opens(Q("Zort1:FrmNDCapl"))
        .inspect(picture(Q("16-reversar-nota")))
        .press(Q("?OK"))
        .answer(Q("¿Reversa la aplicación de la Nota NC-0002? Sus líneas vuelven a quedar sin aplicar."),
                Button::Yes)
        .answer(Button::OK)
        .inspect(picture(Q("17-reversada")))
        .press(Q("?Close"));
    menu("ZORT1:SLCNDCAPL:C");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(scalar(demoNote), Q("//"));
    EXPECT_DOUBLE_EQ(number(sale), paidBefore);
}

} // namespace

ZORT_ON_EVERY_DATABASE(WholeRoad);
