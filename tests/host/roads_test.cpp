// The accountant's main roads on the demo database, each reached from the host's menus and run by
// the scripted user: a payable with its instalments, a credit note bound to a posted commitment,
// its lines, its posting, its application and reversal, and the notes query. Every window on the
// way is drawn to the artifacts folder.
#include "frame/scripted_user.h"
#include "host/demo_windows.h"

#include "frame/globals.h"
#include "host/demo.h"
#include "host/main_window.h"
#include "host/session.h"
#include "platform/data/globals.h"
#include "platform/runtime/qt/qt_driver.h"

#include <QAction>

using namespace zort;
using namespace zort::runtime;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class Roads : public zort::testing::DemoWindowsTest {
protected:
    std::function<void(const Window&)> picture(const QString& name) { return pictureAs(Q("camino"), name); }
    // Enters the credit note `number` against the supplier's posted payable FP-0998 from the notes
    // register's menu entry, with a fees line and the payable line, and authorises it; checks what
    // the register wrote and returns the note's key. Each window is drawn as `tag` plus its step.
    QString enterNote(const char* numberText, const char* fees, const char* payable, double worth,
                      const QString& tag) {
        HeadlessDriver& d = scripted.driver;
        const QString noteNumber = QString::fromLatin1(numberText);
        const QString ofNote = Q("SELECT %1 FROM NDC WHERE N_NOTA = '") + noteNumber + Q("'");
        QString note, lines;
        double value = -1;
        d.beside(Q("ZORT1:BRWNDC"))
            .opens(Q("Zort1:BrwNDC"))
            .inspect(picture(tag + Q("1-notas")))
            .press(Q("?Insert:3"))
            .opens(Q("Zort1:FrmNDC"))
            .type(Q("?NDC:N_NOTA"), noteNumber)
            .type(Q("?NDC:IDTERCERO"), Q("830555111"))
            .press(Q("?BUTTON8"))
            .opens(Q("Zort1:WinFCT_NDC"))
            .inspect(picture(tag + Q("2-facturas")))
            .key(Key::Enter)
            .inspect(picture(tag + Q("3-nota")))
            .press(Q("?OK"))
            .inspect([&](const Window& w) {
                note = scalar(ofNote.arg(Q("NDCCNS")));
                picture(tag + Q("4-nota-nueva"))(w);
            })
            // Under concepts each line stands on its imputation's side and the note is worth its
            // debits less its credits: the fees credited back, less the part left on the payable.
            .press(Q("?Insert"))
            .opens(Q("Zort1:FrmNDCHc"))
            .type(Q("?NDCH:IMPUTACION"), Q("510505"))
            .type(Q("?NDCH:VALOR"), QString::fromLatin1(fees))
            .type(Q("?NDCH:DB_CR"), Q("DB"))
            // The fees imputation asks for its dimensions: the cost centre gives the department.
            .type(Q("?NDCH:IDTERCERO"), Q("830555111"))
            .type(Q("?NDCH:CCOSTO"), Q("ADM"))
            .type(Q("?NDCH:AREA"), Q("NORTE"))
            .inspect(picture(tag + Q("5-linea-gasto")))
            .press(Q("?OK"))
            .press(Q("?Insert"))
            .opens(Q("Zort1:FrmNDCHc"))
            .type(Q("?NDCH:IMPUTACION"), Q("220505"))
            .type(Q("?NDCH:VALOR"), QString::fromLatin1(payable))
            .type(Q("?NDCH:DB_CR"), Q("CR"))
            .press(Q("?NDCH:CXP_CXC"))
            .inspect(picture(tag + Q("6-linea-cxp")))
            .press(Q("?OK"))
            .inspect([&](const Window& w) {
                picture(tag + Q("7-lineas"))(w);
                value = number(ofNote.arg(Q("VALORT")));
                lines = scalar(Q("SELECT COUNT(*) FROM NDCH WHERE NDCCNS = '") + note +
                               Q("' AND CNSFCT = '") + kPosted + Q("'"));
            })
            // Posted without the posting service: authorised.
            .key(Key::AltF10)
            .opens(Q("Zort1:WinActNDC"))
            .type(Q("?LOC:TIPO"), Q("A"))
            .inspect(picture(tag + Q("8-actualizar")))
            .press(Q("?Button1"))
            .answer(Q("Proceso Realizado"), Button::OK)
            .press(Q("?Close"))
            .mainThread();
        menu("ZORT1:BRWNDC:P");
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        EXPECT_FALSE(note.isEmpty());
        EXPECT_EQ(scalar(ofNote.arg(Q("CNSFCT"))), kPosted);
        EXPECT_EQ(lines, Q("2"));
        EXPECT_DOUBLE_EQ(value, worth);
        EXPECT_EQ(scalar(ofNote.arg(Q("EST_CONTAB"))), Q("C"));
        return note;
    }

    // The demo's posted payable FP-0998, of 850,000.00.
    const QString kPosted = Q("0101202611033");

    zort::testing::ScriptedUser scripted;
};

TEST_P(Roads, APayableOfTwelveThousandOverAYearGetsTwelveMonthlyInstalments) {
    HeadlessDriver& d = scripted.driver;
    QString cns;
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(Q("Zort1:BrwFCT"))
        .inspect(picture(Q("a1-compromisos")))
        .press(Q("?Insert:3"))
        .opens(Q("zort1:FrmFCT"))
        .type(Q("?FCT:IDTERCERO"), Q("900123456"))
        .type(Q("?FCT:VR_FACTURA"), Q("12000"))
        .type(Q("?FCT:PLAZO"), Q("360"))
        .inspect([&](const Window& w) {
            // Monthly, from the purchase template: the field only shows for a deferral.
            EXPECT_EQ(w.find(Q("?FCT:AMORTIZACION"))->value.trimmed(), Q("30"));
            picture(Q("a2-compromiso"))(w);
        })
        .press(Q("?OK"))
        .opens(Q("Zort1:FrmFCTIc"))
        .inspect(picture(Q("a3-item")))
        .press(Q("?Cancel"))
        // Twelve VAT lines raise the value typed: the register says what it is now.
        .answer(Q("El valor del compromiso 00001001 pasa de 12,000.00 a 14,280.00, la suma de sus items"),
                Button::OK)
        // The new payable, between the posted one and the demo's open one.
        .select(Q("?BROWSE:1"), 2)
        .inspect([&](const Window& w) {
            cns =
                scalar(Q("SELECT CNSFCT FROM FCT WHERE IDTERCERO = '900123456' AND N_FACTURA <> 'FP-1001'"));
            picture(Q("a4-cuotas"))(w);
        })
        .press(Q("?Close"))
        .mainThread();
    menu("ZORT1:BRWFCT:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    ASSERT_FALSE(cns.isEmpty());
    const QString of = Q(" FROM FCTI WHERE CNSFCT = '") + cns + Q("'");
    // Twelve instalments of the fee, each with its VAT line, and the payable line.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*)") + of + Q(" AND IMPUTACION = '510505'")), Q("12"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*)") + of + Q(" AND IMPUTACION = '510505' AND VR_TOTAL = 1000")),
              Q("12"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*)") + of + Q(" AND IMPUTACION = '240801' AND VR_TOTAL = 190")),
              Q("12"));
    EXPECT_EQ(scalar(Q("SELECT MAX(PLAZO)") + of + Q(" AND IMPUTACION = '510505'")), Q("360"));
    const QString header = Q(" FROM FCT WHERE CNSFCT = '") + cns + Q("'");
    EXPECT_DOUBLE_EQ(number(Q("SELECT VR_FACTURA") + header), 14280.0);
    EXPECT_DOUBLE_EQ(number(Q("SELECT TOTALDEBITO") + header), number(Q("SELECT TOTALCREDITO") + header));
    EXPECT_DOUBLE_EQ(number(Q("SELECT SUM(VR_TOTAL)") + of + Q(" AND DB_CR = 'DB'")), 14280.0);
}

// A credit note that cancels the supplier's posted payable FP-0998 (850,000.00): bound to it in the
// invoice picker, its lines entered, authorised, applied in full (paying the payable), no longer
// offered for reversal, then found by the query.
TEST_P(Roads, ACreditNoteThatCancelsAPostedPayableIsAppliedInFullAndListed) {
    HeadlessDriver& d = scripted.driver;
    const QString posted = kPosted;
    enterNote("NC-0100", "1000000", "150000", 850000.0, Q("b"));
    if (HasFailure()) return;

    // Applied: it covers what the payable has open, so the payable is paid in full.
    const QString paid = Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '") + posted + Q("'");
    double paidAfter = -1;
    int listedToApply = -1, listedToReverse = -1;
    d.opens(Q("Zort1:SlcNDCapl"))
        .inspect([&](const Window& w) {
            listedToApply = int(w.find(Q("?BROWSE:1"))->rows.size());
            picture(Q("b9-aplicacion"))(w);
        })
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .opens(Q("Zort1:FrmNDCapl"))
        .inspect(picture(Q("b10-aplicar")))
        .press(Q("?OK"))
        .answer(Q("Nota NC-0100 aplicada a la factura FP-0998, pagada en su totalidad: 2 lineas aplicadas"),
                Button::OK)
        .inspect([&](const Window& w) {
            paidAfter = number(paid);
            picture(Q("b11-aplicada"))(w);
        })
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .inspect([&](const Window& w) {
            listedToReverse = int(w.find(Q("?BROWSE:1"))->rows.size());
            picture(Q("b12-reversar"))(w);
        })
        .press(Q("?Close"));
    menu("ZORT1:SLCNDCAPL:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(listedToApply, 1);
    EXPECT_DOUBLE_EQ(paidAfter, 850000.0);
    // Settled, not reserved: the reversal does not offer it.
    EXPECT_EQ(listedToReverse, 0);

    // The query lists it, paid.
    QStringList queried;
    d.opens(Q("Zort1:SlcNDC"))
        .inspect([&](const Window& w) {
            for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
                queried << r[0].text.trimmed() + Q(" ") + r[5].text.trimmed();
            picture(Q("c1-consulta"))(w);
        })
        .press(Q("?Close"));
    menu("ZORT1:SLCNDC");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_TRUE(queried.contains(Q("NC-0100 850,000.00"))) << queried.join(Q("; ")).toStdString();
}

// A credit note for part of the payable: applied, its lines only reserved for the payment order and
// the payable's paid amount left as it was; reversed, its lines free again and the note offered for
// application once more.
TEST_P(Roads, ACreditNoteForPartOfAPayableIsReservedThenReversed) {
    HeadlessDriver& d = scripted.driver;
    const QString note = enterNote("NC-0101", "250000", "150000", 100000.0, Q("d"));
    if (HasFailure()) return;
    const QString states = Q("SELECT MIN(ESTADO) || '/' || MIN(CNSCIG) || '/' || MAX(CNSCIG) FROM NDCH WHERE "
                             "NDCCNS = '") +
                           note + Q("'");
    const QString paid = Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '") + kPosted + Q("'");
    QString reserved, freed;
    double paidReserved = -1, paidFreed = -1;
    int toReverse = -1, toApplyAgain = -1;
    d.opens(Q("Zort1:SlcNDCapl"))
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .opens(Q("Zort1:FrmNDCapl"))
        .press(Q("?OK"))
        .answer(Button::OK)
        .inspect([&](const Window&) {
            reserved = scalar(states);
            paidReserved = number(paid);
        })
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .inspect([&](const Window& w) {
            toReverse = int(w.find(Q("?BROWSE:1"))->rows.size());
            picture(Q("d9-reversar"))(w);
        })
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .opens(Q("Zort1:FrmNDCapl"))
        .inspect(picture(Q("d10-reversar-nota")))
        .press(Q("?OK"))
        .answer(Q("¿Reversa la aplicación de la Nota NC-0101? Sus líneas vuelven a quedar sin aplicar."),
                Button::Yes)
        .answer(Button::OK)
        .inspect([&](const Window& w) {
            freed = scalar(states);
            paidFreed = number(paid);
            picture(Q("d11-reversada"))(w);
        })
        .type(Q("?GLO:TPAPLNDC"), Q("Aplicar"))
        .inspect([&](const Window& w) { toApplyAgain = int(w.find(Q("?BROWSE:1"))->rows.size()); })
        .press(Q("?Close"));
    menu("ZORT1:SLCNDCAPL:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(reserved, Q("1/XXX/XXX"));
    EXPECT_DOUBLE_EQ(paidReserved, 0.0);
    EXPECT_EQ(toReverse, 1);
    EXPECT_EQ(freed, Q("//"));
    EXPECT_DOUBLE_EQ(paidFreed, 0.0);
    EXPECT_EQ(toApplyAgain, 1);
}

// The demo's receivables note NC-0002, posted and reserved for a collection order of its sale
// FC-2001: the application window offers it for reversal, and the reversal frees its lines.
TEST_P(Roads, TheDemosAppliedNoteIsReversedFromTheApplicationWindow) {
    HeadlessDriver& d = scripted.driver;
    const QString states = Q("SELECT MIN(ESTADO) || '/' || MIN(CNSCIG) || '/' || MAX(CNSCIG) FROM NDCH WHERE "
                             "NDCCNS = '01NOTA202611103'");
    const QString before = scalar(states);
    const QString total = Q("SELECT VALORT FROM NDC WHERE NDCCNS = '01NOTA202611103'");
    const double worth = number(total);
    QStringList offered;
    d.opens(Q("Zort1:SlcNDCapl"))
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .inspect([&](const Window& w) {
            for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
                offered << r[0].text.trimmed();
            picture(Q("e1-reversar-demo"))(w);
        })
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .opens(Q("Zort1:FrmNDCapl"))
        .inspect(picture(Q("e2-reversar-nota-demo")))
        .press(Q("?OK"))
        .answer(Q("¿Reversa la aplicación de la Nota NC-0002? Sus líneas vuelven a quedar sin aplicar."),
                Button::Yes)
        .answer(Q("Aplicacion de la nota NC-0002 reversada: 2 lineas liberadas"), Button::OK)
        .press(Q("?Close"));
    menu("ZORT1:SLCNDCAPL:C");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(before, Q("1/XXX/XXX"));
    EXPECT_EQ(offered, QStringList{Q("NC-0002")});
    EXPECT_EQ(scalar(states), Q("//"));
    EXPECT_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = '0101202611032'")).toDouble(), 0.0);
    // The demo holds what the application writes: the reversal leaves the note's total as it was.
    EXPECT_DOUBLE_EQ(worth, -100000.0);
    EXPECT_DOUBLE_EQ(number(total), worth);
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = '01NOTA202611103'")), 0.0);
}

// In the second company (installation type "1") the payable FP-3002 of amortisation type "I" gets
// its financial plan from the register's "Calcular Plan de Pago": capital and interest items.
TEST_P(Roads, TheSecondCompanysPlannedPayableGetsItsFinancialPlan) {
    QString error;
    ASSERT_TRUE(host::signIn(Q("ADMIN"), &error, Q("02"))) << error.toStdString();
    HeadlessDriver& d = scripted.driver;
    QStringList listed;
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(Q("Zort1:BrwFCT"))
        // The open period of December 2026, the second of the company's two.
        .press(Q("?CallLookup"))
        .opens(Q("Nuba0:SlcCPCA"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .inspect([&](const Window& w) {
            for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
                listed << r[2].text.trimmed();
            picture(Q("f1-compania-02"))(w);
        })
        .select(Q("?BROWSE:1"), 2)
        .press(Q("?Button7"))
        .inspect(picture(Q("f2-plan-financiero")))
        .press(Q("?Close"))
        .mainThread();
    menu("ZORT1:BRWFCT:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(listed, (QStringList{Q("FP-3001"), Q("FP-3002")}));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = '0201202612012'")).toInt(), 24);
}

// A line of each demo note saved again as it stands: the totals the register recomputes from the
// lines give each note the value the demo shows.
TEST_P(Roads, TheDemoNotesAreWorthWhatTheirLinesAddUpTo) {
    struct Case {
        const char* menu;
        const char* note;
        int row; // in the notes list; the posted NC-0002 comes first among the receivables
        int line;
        double worth;
    } const cases[] = {{"ZORT1:BRWNDC:P", "NC-0001", 1, 2, 119000.0},
                       {"ZORT1:BRWNDC:C", "ND-0001", 2, 1, 50000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        scripted.driver.reset();
        scripted.driver.beside(Q("ZORT1:BRWNDC"))
            .opens(Q("Zort1:BrwNDC"))
            .select(Q("?BROWSE:1"), c.row)
            .select(Q("?LIST"), c.line)
            .press(Q("?Change"))
            .opens(Q("Zort1:FrmNDCHc"))
            .press(Q("?OK"))
            .press(Q("?Close"))
            .mainThread();
        menu(c.menu);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE N_NOTA = '") + Q(c.note) + Q("'")), c.worth);
    }
}

// In the second company (installation type "1") the register shows "Contabilizar": its payable
// FP-3001, with the supplier's payable line, posts with a balanced voucher.
TEST_P(Roads, TheSecondCompanysPayablePostsFromTheRegister) {
    QString error;
    ASSERT_TRUE(host::signIn(Q("ADMIN"), &error, Q("02"))) << error.toStdString();
    HeadlessDriver& d = scripted.driver;
    bool postShown = false;
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(Q("Zort1:BrwFCT"))
        .press(Q("?CallLookup"))
        .opens(Q("Nuba0:SlcCPCA"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .select(Q("?BROWSE:1"), 1)
        .inspect([&](const Window& w) { postShown = w.isShown(*w.find(Q("?Button14"))); })
        .press(Q("?Button14"))
        .inspect(picture(Q("g1-contabilizado")))
        .press(Q("?Close"))
        .mainThread();
    menu("ZORT1:BRWFCT:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_TRUE(postShown);
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT WHERE CNSFCT = '0201202612011'")), Q("C"));
    const QString posted = Q(" FROM MCH WHERE COMPANIA = '02' AND CNSTABLA = '0201202612011' AND TIPO = ");
    EXPECT_DOUBLE_EQ(number(Q("SELECT SUM(VALOR)") + posted + Q("'DB'")), 595000.0);
    EXPECT_DOUBLE_EQ(number(Q("SELECT SUM(VALOR)") + posted + Q("'CR'")), 595000.0);
}

} // namespace

ZORT_ON_EVERY_DATABASE(Roads);
