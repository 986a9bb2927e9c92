// The order line form on the real databases, driven by the scripted user: the payment-form layout
// as one table of attributes and classes, the nature check, the invoice typed and looked up with
// the range globals kept, the invoice-change question, the partial values per instalment with
// their browse and dialog, and change-conditions mode.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "frame/queues.h"
#include "orders/brw_cigdglo.h"
#include "orders/exports.h"
#include "orders/frm_cigd.h"
#include "orders/globals.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/bco.h"
#include "platform/data/tables/bct.h"
#include "platform/data/tables/bcu.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <map>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

// The expected texts hold characters outside ASCII, such as the «» of the missing-field message,
// so the literals are decoded as UTF-8.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kLine = Q("Zort1:FrmCIGD");
const QString kPartial = Q("Zort1:BrwCigdglo");
const QString kValue = Q("Zort1:FrmQCIGH");
const QString kCommitments = Q("zort1:BrwFCTret");
// These two control names have to be in upper case, because the tests compare them with
// focus().toUpper().
const QString Forma = Q("?CIGD:FORMAPAGO");
const QString Factura = Q("?CIGD:N_FACTURA");

// The controls the payment form shows or hides, in window order.
const QStringList Layout{"?GROUP1",         "?CallLookup:5",  "?CIGD:BANCO",       "?CIGD:SUCURSAL",
                         "?CIGD:CTA_BCO",   "?GROUP2",        "?CallLookup:6",     "?CIGD:BANCOT",
                         "?CIGD:SUCURSALT", "?CIGD:CTA_BCOT", "?Button12",         "?CIGD:N_CHEQUE",
                         "?CIGD:F_CHEQUE",  "?CIGD:PLAZO",    "?CIGD:AMORTIZACION"};
// The groups keep Layout's order. The tests collect the visible controls by walking Layout and
// compare whole lists, so Own + Term matches while Term + Own would fail.
const QStringList Own{"?GROUP1", "?CallLookup:5", "?CIGD:BANCO", "?CIGD:SUCURSAL", "?CIGD:CTA_BCO"};
const QStringList Other{"?GROUP2", "?CallLookup:6", "?CIGD:BANCOT", "?CIGD:SUCURSALT", "?CIGD:CTA_BCOT"};
const QStringList Term{"?CIGD:PLAZO", "?CIGD:AMORTIZACION"};
// The entry fields alone: the group boxes and the look-up buttons are expected to show but not to
// be required.
const QStringList OwnFields{"?CIGD:BANCO", "?CIGD:SUCURSAL", "?CIGD:CTA_BCO"};
const QStringList OtherFields{"?CIGD:BANCOT", "?CIGD:SUCURSALT", "?CIGD:CTA_BCOT"};

// == on two const char* would compare addresses, so both are wrapped to compare their characters.
bool is(const char* a, const char* b) {
    return QByteArray(a) == QByteArray(b);
}

bool shown(const Window& w, const QString& name) {
    const Control* c = w.find(name);
    return c && w.isShown(*c);
}

// Payment order O1 of third party T1 (registered account 07 / 01 / REG-123) and collection
// order O2; commitments FAC-1 (balance 200) and FAC-2 of T1 and FAC-9 of T2; the line of O1 on
// FAC-1 with three details, two of them on instalment 1; one payment form per layout case.
class LineForm : public SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.company = "01",
                .clase = "P",
                .classShown = "P",
                .windows = {kLine, kPartial, kValue},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        zort1::registerOrdersExports();
        // These globals live as long as the process, so a value left by an earlier test is cleared
        // before the form can read it; TearDown clears again for the tests that follow.
        zort1::ChangeConditionsMode = 0;
        zort1::QFCTI.free();
        GLO::PAGPARCIAL = 0;
        // T1's bank data (07, 01, REG-123) differ from the rows of BCO, BCU and BCT below (01, 19,
        // ACC-01), so a checked field tells which side it was filled from.
        row(PRO.def(), {{"IDTERCERO", "T1"},
                        {"RAZONSOCIAL", "Tercero Uno"},
                        {"BANCO", "07"},
                        {"SUCURSAL", "01"},
                        {"CTA_BCO", "REG-123"}});
        row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Tercero Dos"}});
        row(BCO.def(), {{"BANCO", "01"}, {"NOMBRE", "Banco Uno"}});
        row(BCU.def(), {{"BANCO", "01"}, {"SUCURSAL", "19"}});
        row(BCT.def(), {{"BANCO", "01"}, {"SUCURSAL", "19"}, {"CTA_BCO", "ACC-01"}});
        // Some attributes are in lower case or padded. "cr " and "f" must be read as CR and F, and
        // TRANSD's t makes a transfer on a payment order, while RECIBOX's t must not make one on a
        // collection, where RECIBOT's T does.
        const std::pair<const char*, Fields> forms[] = {
            {"CHEQUE", {{"DB_CR", "CR"}, {"TP_DOCTO", "CH"}, {"PLAZO", 30}, {"AMORTIZACION", 15}}},
            {"CONTADO", {{"DB_CR", "CR"}, {"TP_DOCTO", "NO"}, {"PLAZO", 30}}},
            {"TRANSFER", {{"DB_CR", "cr "}, {"TP_PAGO", "T"}}},
            {"TRANSD", {{"DB_CR", "CR"}, {"TP_PAGO", "t"}, {"TP_CUENTA", "D"}}},
            {"FIJA",
             {{"DB_CR", "CR"},
              {"TP_CUENTA", "f"},
              {"BANCO", "01"},
              {"SUCURSAL", "19"},
              {"CTA_BCO", "OWN-1"}}},
            {"CONSIG", {{"DB_CR", "DB"}, {"IND_CONSIGNA", "1"}, {"REQ_BANCO", "1"}, {"REQ_DOCUMENTO", "1"}}},
            {"RECIBOX", {{"DB_CR", "DB"}, {"TP_PAGO", "t"}, {"TP_CUENTA", "F"}}},
            {"RECIBOT",
             {{"DB_CR", "DB"}, {"TP_PAGO", "T"}, {"TP_CUENTA", "F"}, {"BANCO", "01"}, {"CTA_BCO", "OWN-1"}}},
        };
        for (const auto& [code, attributes] : forms)
            row(FPF.def(), {{"FORMAPAGO", code}, {"DESCRIPCION", code}}, attributes);
        commitment("K1", "P", "T1", "FAC-1", 300, 100, {{"COBRADOR", "COB-1"}, {"VENDEDOR", "VEND-1"}});
        commitment("K2", "P", "T1", "FAC-2", 50, 0,
                   {{"COBRADOR", "COBRADOR-DE-ZONA-2"}, {"VENDEDOR", "VENDEDOR-DE-ZONA-2"}});
        commitment("K3", "P", "T1", "FAC-3", 40, 40); // paid: not offered
        // K9 belongs to T2 and KC is of class C, so the look-up for O1, a class P order of T1,
        // must offer neither.
        commitment("K9", "P", "T2", "FAC-9", 70, 0);
        commitment("KC", "C", "T1", "FAC-C", 90, 0);
        order("O1", "P");
        order("O2", "C");
        // The collector, seller and term are unlike those of K1 (COB-1, VEND-1) and of the payment
        // forms (30, 15), so a test can tell a kept value from a refilled one. VALOR 230 is 120 +
        // 30 + 80, the details above 0.
        row(CIGD.def(), {{"CNSCIG", "O1"},
                         {"CNSFCT", "K1"},
                         {"N_FACTURA", "FAC-1"},
                         {"FORMAPAGO", "CONTADO"},
                         {"COBRADOR", "C-OLD"},
                         {"VENDEDOR", "V-OLD"},
                         {"PLAZO", 45},
                         {"AMORTIZACION", 10},
                         {"VALOR", 230}});
        detail(1, "I1", 120);
        detail(1, "I2", 30);
        detail(2, "I1", 80);
        detail(3, "I3", -5); // below 0: not listed
        row(IPF.def(), {{"COMPANIA", "01"}, {"IMPUTACION", "I1"}, {"DESCRIPCION", "Capital"}});
        row(IPF.def(), {{"COMPANIA", "01"}, {"IMPUTACION", "I2"}, {"DESCRIPCION", "Intereses"}});
    }
    void TearDown() override {
        zort1::ChangeConditionsMode = 0;
        zort1::QFCTI.free();
        GLO::DESDE = "";
        GLO::HASTA = "";
        GLO::CLASE = "";
        SignedInTest::TearDown();
    }
    static void commitment(const char* cns, const char* clase, const char* third, const char* number,
                           double total, double paid, Fields more = {}) {
        row(FCT.def(),
            {{"CNSFCT", cns},
             {"COMPANIA", "01"},
             {"CLASE", clase},
             {"IDTERCERO", third},
             {"N_FACTURA", number},
             {"VR_TOTAL", total},
             {"ACUM_PAG", paid}},
            more);
    }
    static void order(const char* cns, const char* clase) {
        row(CIG.def(), {{"CNSCIG", cns},
                        {"COMPANIA", "01"},
                        {"CLASE", clase},
                        {"N_CBTE", "0001"},
                        {"IDTERCERO", "T1"},
                        {"CAJA", "0001"},
                        {"FECHA", makeDate(2026, 3, 5)}});
    }
    static void detail(int n, const char* imp, double value) {
        row(CIGH.def(), {{"CNSCIG", "O1"},
                         {"CNSFCT", "K1"},
                         {"N_CUOTA", n},
                         {"IMPUTACION", imp},
                         {"VALOR", value},
                         {"DB_CR", "DB"}});
    }
    // The order in the CIG buffer and the line of (order, commitment) in the CIGD buffer, as the
    // register leaves them; a blank commitment leaves a cleared line for an insert.
    static void buffers(const char* cig, const char* cnsfct = "") {
        CIG().clear();
        // The fetch looks the row up by the key already in the buffer, so the key goes in after
        // the clear and before the fetch.
        CIG().CNSCIG = cig;
        ASSERT_TRUE(CIG.file().tryFetch(CIGLLAVE0));
        CIGD().clear();
        if (!*cnsfct) return;
        CIGD().CNSCIG = cig;
        CIGD().CNSFCT = cnsfct;
        ASSERT_TRUE(CIGD.file().tryFetch(CIGDLLAVE));
    }
    // The form run with `request` on the buffers; answers the response.
    int run(int request) {
        // The request goes in and the response comes out through globals, and open() returns only
        // once the window has closed, so a test queues its whole script before calling this.
        db().GlobalRequest = request;
        zort1::FrmCIGD::open();
        return db().GlobalResponse;
    }
    HeadlessDriver& d() { return user.driver; }
    // Answers an empty text when the line does not exist, which a test uses to show that a line
    // has moved to another commitment.
    QString line(const char* cig, const char* cnsfct, const char* fields) {
        return rows(Q("SELECT ") + Q(fields) + Q(" FROM CIGD WHERE CNSCIG = '") + Q(cig) +
                    Q("' AND CNSFCT = '") + Q(cnsfct) + Q("'"));
    }
    // Columns are joined by a colon and rows by a blank. Each cell is trimmed, since a fixed-width
    // column can come back padded; a null cell reads as empty.
    QString rows(const QString& query) {
        QSqlQuery q(db().db());
        EXPECT_TRUE(q.exec(query)) << query.toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString().trimmed();
            out << cells.join(QLatin1Char(':'));
        }
        return out.join(QLatin1Char(' '));
    }
    // The rows of QFCTI: instalment, value and description.
    static QStringList queue() {
        QStringList out;
        for (const zort1::QFCTIRow& r : zort1::QFCTI)
            out << QString::number(r.N_CUOTA) + Q(":") + QString::number(r.VALOR) + Q(":") + r.DETALLE.clip();
        return out;
    }

    // One driver serves the whole test, so a test that runs the form more than once calls
    // d().reset() before it scripts the next run.
    ScriptedUser user;
};

// ---- The layout ----

struct LayoutCase {
    const char* what;
    const char* classShown; // GLO::CLASE_NOM
    const char* order;      // the order's class
    int request;
    const char* atOpening; // the line's payment form when the form opens (change)
    const char* typed;     // typed into the payment form afterwards; empty: none
    // This list and the next are written in Layout's order; values names just the fields to
    // compare, not every field on the window.
    QStringList shown;
    QStringList required;
    const char* group1;
    const char* group2; // nullptr: the other side stays hidden
    std::map<QString, QString> values;
};

// A change case stores the payment form on O1's line before the window opens, while an insert case
// types it into a blank line. Either way one inspection reads what is shown, required and filled,
// and Cancel ends the run.
TEST_P(LineForm, EachPaymentFormAndClassShowsRequiresAndFillsItsFields) {
    const int insert = Request::Insert, change = Request::Change;
    const std::map<QString, QString> thirdParty{
        {"?CIGD:BANCOT", "07"}, {"?CIGD:SUCURSALT", "01"}, {"?CIGD:CTA_BCOT", "REG-123"}};
    // Of the own side just the group, its button and the bank appear, with the whole other side
    // and the three controls from ?Button12 on; the own branch and account are in neither list.
    const QStringList consignaShown = QStringList{"?GROUP1", "?CallLookup:5", "?CIGD:BANCO"} + Other +
                                      QStringList{"?Button12", "?CIGD:N_CHEQUE", "?CIGD:F_CHEQUE"};
    const QStringList consignaRequired =
        QStringList{"?CIGD:BANCO"} + OtherFields + QStringList{"?CIGD:N_CHEQUE", "?CIGD:F_CHEQUE"};
    // The same payment form can give two results: CHEQUE fills 30 and 15 on an insert, but a
    // change keeps the line's 45 and 10. The case with a blank CLASE_NOM opens the line of a P
    // order, yet expects the layout CONSIG has on a collection, so the order's own class does not
    // decide the layout there.
    const LayoutCase cases[] = {
        {"not found", "P", "P", change, "NOEXISTE", "", {}, {}, "Egreso", nullptr, {}},
        {"CH on a payment order: term primed, own bank required",
         "P",
         "P",
         insert,
         "",
         "CHEQUE",
         Own + Term,
         OwnFields,
         "Egreso",
         nullptr,
         {{"?CIGD:PLAZO", "30"}, {"?CIGD:AMORTIZACION", "15"}, {"?CIGD:BANCO", ""}}},
        {"NO on an insert: no term",
         "P",
         "P",
         insert,
         "",
         "CONTADO",
         {},
         {},
         "Egreso",
         nullptr,
         {{"?CIGD:PLAZO", "0"}}},
        {"a change keeps its term",
         "P",
         "P",
         change,
         "CHEQUE",
         "",
         Own + Term,
         OwnFields,
         "Egreso",
         nullptr,
         {{"?CIGD:PLAZO", "45"}, {"?CIGD:AMORTIZACION", "10"}}},
        {"T: the third party's bank", "P", "P", insert, "", "TRANSFER", Other, OtherFields, "Egreso",
         "Transferencia", thirdParty},
        {"T with D: both groups, six required", "P", "P", insert, "", "TRANSD", Own + Other,
         OwnFields + OtherFields, "Egreso", "Transferencia", thirdParty},
        {"F overwrites the own bank",
         "P",
         "P",
         change,
         "FIJA",
         "",
         Own,
         OwnFields,
         "Egreso",
         nullptr,
         {{"?CIGD:BANCO", "01"}, {"?CIGD:SUCURSAL", "19"}, {"?CIGD:CTA_BCO", "OWN-1"}}},
        {"IND_CONSIGNA 1 with only REQ_BANCO",
         "C",
         "C",
         insert,
         "",
         "CONSIG",
         consignaShown,
         consignaRequired,
         "Ingreso",
         "Consignar En",
         {{"?CIGD:BANCOT", ""}}},
        {"t on a collection is no transfer",
         "C",
         "C",
         insert,
         "",
         "RECIBOX",
         {},
         {},
         "Ingreso",
         nullptr,
         {{"?CIGD:BANCOT", ""}}},
        // The caption stays as designed; the own defaults come only with a deposit.
        {"T with F on a collection: the third party's bank",
         "C",
         "C",
         insert,
         "",
         "RECIBOT",
         Other,
         OtherFields,
         "Ingreso",
         "Transferencia",
         {{"?CIGD:BANCOT", "07"}, {"?CIGD:CTA_BCOT", "REG-123"}, {"?CIGD:BANCO", ""}}},
        // The line of a payment order opened with no class fixed: the collection rules.
        {"blank class: the collection rules",
         "",
         "P",
         change,
         "CONSIG",
         "",
         consignaShown,
         consignaRequired,
         "Ingreso",
         "Consignar En",
         {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        GLO::CLASE_NOM = c.classShown;
        GLO::CLASE = c.order;
        d().reset();
        if (c.request == change) {
            // Bank 02 / 29 / OLD is put on the line first, so the FIJA case shows that 01 / 19 /
            // OWN-1 replaces existing data and does not just fill blanks.
            exec(Q("UPDATE CIGD SET FORMAPAGO = '%1', BANCO = '02', SUCURSAL = '29', CTA_BCO = 'OLD' WHERE "
                   "CNSCIG = 'O1'")
                     .arg(Q(c.atOpening)));
            // Fetched after the UPDATE, because the form starts from the buffer and would
            // otherwise see the earlier payment form.
            buffers("O1", "K1");
        } else {
            buffers(is(c.order, "P") ? "O1" : "O2");
        }
        d().opens(kLine);
        if (*c.typed) d().type(Forma, Q(c.typed));
        // The lambda captures by reference and is called during run() below, so whatever it uses
        // has to live until then, as c does.
        d().inspect([&](const Window& w) {
               QStringList visible, required;
               for (const QString& name : Layout) {
                   if (shown(w, name)) visible << name;
                   if (w.find(name)->required) required << name;
               }
               EXPECT_EQ(visible, c.shown);
               EXPECT_EQ(required, c.required);
               EXPECT_EQ(w.find(Q("?GROUP1"))->prompt, Q(c.group1));
               if (c.group2) {
                   EXPECT_EQ(w.find(Q("?GROUP2"))->prompt, Q(c.group2));
               }
               for (const auto& [field, value] : c.values)
                   EXPECT_EQ(w.find(field)->value.trimmed(), value) << field.toStdString();
           })
            .press(Q("?Cancel"));
        // Each run is cancelled, so the line's PLAZO 45 and AMORTIZACION 10 stay stored for the
        // change case that expects them.
        EXPECT_EQ(run(c.request), Response::Cancelled);
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
    }
}

TEST_P(LineForm, ARequiredFieldLeftBlankStopsTheOkOnIt) {
    buffers("O1");
    // TRANSD requires six fields. T1 supplies the three of the other side and the script types the
    // own branch and account, so BANCO is the one left blank. The first OK must stop there, and
    // the second must save.
    d().opens(kLine)
        .type(Factura, Q("FAC-2"))
        .type(Forma, Q("TRANSD"))
        .type(Q("?CIGD:SUCURSAL"), Q("19"))
        .type(Q("?CIGD:CTA_BCO"), Q("ACC-01"))
        .press(Q("?OK"))
        // The person is told which field, by its prompt.
        .answer(Q("Falta el dato «Banco», que es obligatorio."), Button::OK)
        .inspect([](const Window& w) { EXPECT_EQ(w.focus().toUpper(), Q("?CIGD:BANCO")); })
        .type(Q("?CIGD:BANCO"), Q("01"))
        .press(Q("?OK"));
    EXPECT_EQ(run(Request::Insert), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    // The typed bank looked up its account from the branch typed before; the transfer is T1's.
    EXPECT_EQ(line("O1", "K2", "N_FACTURA, FORMAPAGO, CAJA, BANCO, SUCURSAL, CTA_BCO, BANCOT, CTA_BCOT"),
              Q("FAC-2:TRANSD:0001:01:19:ACC-01:07:REG-123"));
}

// For each class a form of the right nature is chosen first, so that there is a layout to
// preserve, and then the wrong one. The payment order accepts TRANSFER, a credit form, and refuses
// CONSIG, a debit one; the collection order does the reverse.
TEST_P(LineForm, APaymentFormOfTheWrongNatureIsRefusedAndTheLayoutStays) {
    struct Case {
        const char* order;
        const char* wrong;
        const char* message;
    } const cases[] = {
        {"P", "CONSIG", "Forma de Pago debe ser Credito"},
        {"C", "TRANSFER", "Forma de Pago debe ser Debito"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        GLO::CLASE_NOM = c.order;
        GLO::CLASE = c.order;
        d().reset();
        buffers(is(c.order, "P") ? "O1" : "O2");
        QStringList before, after;
        // The returned lambda keeps a reference to the list it fills and is called during run(),
        // so before and after are declared ahead of the script and outlive it.
        const auto look = [](QStringList& into) {
            return [&into](const Window& w) {
                for (const QString& name : Layout)
                    if (shown(w, name)) into << name;
            };
        };
        d().opens(kLine)
            .type(Forma, Q(is(c.order, "P") ? "TRANSFER" : "CONSIG"))
            .inspect(look(before))
            .type(Forma, Q(c.wrong))
            .answer(Q(c.message), Button::OK)
            .inspect(look(after))
            .inspect([](const Window& w) { EXPECT_EQ(w.focus().toUpper(), Forma); })
            .press(Q("?Cancel"));
        run(Request::Insert);
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
        ASSERT_FALSE(d().messages().empty());
        EXPECT_EQ(d().messages().back().box.caption, Q("Revise"));
        EXPECT_EQ(after, before);
        // Two empty lists would also be equal; this makes sure that a layout was really on the
        // window.
        EXPECT_FALSE(before.isEmpty());
    }
}

// ---- The invoice ----

TEST_P(LineForm, ATypedInvoiceBringsItsCommitmentWithoutALookUp) {
    buffers("O1");
    QString balance;
    // FAC-2 exists for T1, so the script names no look-up window and goes straight on to the
    // payment form. The balance is read right after the typing: 50 - 0 = 50.00.
    d().opens(kLine)
        .type(Factura, Q("FAC-2"))
        .inspect([&](const Window& w) { balance = w.find(Q("?LOC:SALDO"))->value.trimmed(); })
        .type(Forma, Q("CONTADO"))
        .press(Q("?OK"));
    EXPECT_EQ(run(Request::Insert), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    EXPECT_EQ(balance, Q("50.00"));
    // Collector and seller of the commitment, cut to the line's 12 characters.
    EXPECT_EQ(line("O1", "K2", "N_FACTURA, CNSCIG, COBRADOR, VENDEDOR"),
              Q("FAC-2:O1:COBRADOR-DE-:VENDEDOR-DE-"));
}

TEST_P(LineForm, TheLookUpOffersTheThirdPartysOpenCommitmentsAndKeepsTheRange) {
    // The range globals get recognisable values before the form runs, so a look-up that changed
    // them without restoring them would fail the last two checks.
    GLO::DESDE = "0007";
    GLO::HASTA = "0009";
    buffers("O1");
    QStringList offered;
    // NADA matches no invoice, which brings up the look-up. select() counts rows from 1: row 2 is
    // FAC-2, and the line is saved under K2.
    d().opens(kLine)
        .type(Factura, Q("NADA"))
        .opens(kCommitments)
        .inspect([&](const Window& w) {
            for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
                offered << r[1].text.trimmed();
        })
        .select(Q("?BROWSE:1"), 2)
        .press(Q("?Select"))
        .type(Forma, Q("CONTADO"))
        .press(Q("?OK"));
    EXPECT_EQ(run(Request::Insert), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    EXPECT_EQ(offered, QStringList({Q("FAC-1"), Q("FAC-2")}));
    EXPECT_EQ(line("O1", "K2", "N_FACTURA, COBRADOR, VENDEDOR"), Q("FAC-2:COBRADOR-DE-:VENDEDOR-DE-"));
    EXPECT_EQ(GLO::DESDE.clip(), Q("0007"));
    EXPECT_EQ(GLO::HASTA.clip(), Q("0009"));
}

TEST_P(LineForm, AChangedInvoiceAsksAndNoPutsTheOldCommitmentBack) {
    buffers("O1", "K1");
    // The text is matched as the form builds it, with the new invoice number run straight into the
    // next word and a blank at the end.
    const QString question = Q("Cambio Factura/Pago Para FAC-2Verificar Cambio Borra detalles ? ");
    // No must undo the whole change and not just the number: the collector returns to C-OLD and
    // the balance to 300 - 100 = 200. The second OK then finds the line's own invoice again, so no
    // question is scripted before it saves.
    d().opens(kLine)
        .type(Factura, Q("FAC-2"))
        .press(Q("?OK"))
        .answer(question, Button::No)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.focus().toUpper(), Factura);
            EXPECT_EQ(w.find(Factura)->value.trimmed(), Q("FAC-1"));
            EXPECT_EQ(w.find(Q("?CIGD:COBRADOR"))->value.trimmed(), Q("C-OLD"));
            EXPECT_EQ(w.find(Q("?LOC:SALDO"))->value.trimmed(), Q("200.00"));
        })
        .press(Q("?OK"));
    EXPECT_EQ(run(Request::Change), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    EXPECT_EQ(line("O1", "K1", "N_FACTURA, CNSFCT, COBRADOR, VENDEDOR"), Q("FAC-1:K1:C-OLD:V-OLD"));
    // Yes saves the new commitment on the line.
    d().reset();
    buffers("O1", "K1");
    d().opens(kLine).type(Factura, Q("FAC-2")).press(Q("?OK")).answer(question, Button::Yes);
    EXPECT_EQ(run(Request::Change), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    EXPECT_EQ(line("O1", "K2", "N_FACTURA, CNSFCT, COBRADOR"), Q("FAC-2:K2:COBRADOR-DE-"));
    // The line was moved and not copied: nothing is left under K1.
    EXPECT_EQ(line("O1", "K1", "N_FACTURA"), QString());
}

// ---- Partial values per instalment ----

TEST_P(LineForm, PartialValuesPerInstalmentAreAskedCheckedAndCounted) {
    buffers("O1", "K1");
    QStringList listed, saldo;
    // The same inspection is used twice and refills the same lists, so firstListed takes a copy of
    // the first reading while saldo ends with the second. Cell 5 holds what is left of the detail
    // after the partial value.
    const auto rows = [&](const Window& w) {
        listed.clear();
        saldo.clear();
        for (const ListRow& r : w.find(Q("?Browse:1"))->rows) {
            listed << r[0].text.trimmed() + Q(" ") + r[1].text.trimmed() + Q(" ") + r[2].text.trimmed();
            saldo << r[5].text.trimmed();
        }
    };
    QStringList firstListed;
    // Both details of instalment 1 share one queue row. 120 is proposed and cancelled to 0; 150.5
    // exceeds 120 and is refused; 70 is accepted. The second detail is worth 30, so the held 70 is
    // refused there and put back to 30, which the next press accepts.
    d().opens(kLine)
        .type(Q("?GLO:PAGPARCIAL"), Q("1"))
        .press(Q("?OK"))
        .opens(kPartial)
        .inspect(rows)
        .inspect([&](const Window& w) {
            firstListed = listed;
            EXPECT_EQ(w.find(Q("?PRO:RAZONSOCIAL"))->value.trimmed(), Q("Tercero Uno"));
        })
        // Instalment 1: the whole value proposed, cancelled: the row keeps 0.
        .select(Q("?Browse:1"), 1)
        .press(Q("?BUTTON3"))
        .opens(kValue)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?QFCTI:VALOR"))->value.trimmed(), Q("120.00")); })
        .press(Q("?Cancel"))
        // Pressed again: the notice with the value held, then the value reset to the detail's.
        .press(Q("?BUTTON3"))
        .answer(Q("Nro de Cuota 1"), Button::OK)
        .opens(kValue)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?QFCTI:VALOR"))->value.trimmed(), Q("120.00")); })
        // Above the detail's value: refused and put back to it; then a value that fits.
        .type(Q("?QFCTI:VALOR"), Q("150.5"))
        .press(Q("?BUTTON2"))
        .answer(Q("Valor Parcial de Nro de Cuota 1"), Button::OK)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?QFCTI:VALOR"))->value.trimmed(), Q("120.00")); })
        .type(Q("?QFCTI:VALOR"), Q("70"))
        .press(Q("?BUTTON2"))
        // The second detail of instalment 1 shares its row, checked against this detail's value.
        .select(Q("?Browse:1"), 2)
        .press(Q("?BUTTON3"))
        .answer(Q("Nro de Cuota 1"), Button::OK)
        .opens(kValue)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Q("?QFCTI:DETALLE"))->value.trimmed(), Q("Capital"));
            EXPECT_EQ(w.find(Q("?QFCTI:VALOR"))->value.trimmed(), Q("70.00"));
        })
        .press(Q("?BUTTON2"))
        .answer(Q("Valor Parcial de Nro de Cuota 1"), Button::OK)
        .press(Q("?BUTTON2"))
        .inspect(rows)
        .press(Q("?Close"))
        .closes(kPartial);
    EXPECT_EQ(run(Request::Change), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    EXPECT_EQ(firstListed, QStringList({Q("1 I1 Capital"), Q("1 I2 Intereses"), Q("2 I1 Capital")}));
    // The row's final 30 is set against each detail of instalment 1, giving 120 - 30 = 90 and 30 -
    // 30 = 0; instalment 2 has no partial value and keeps its 80.
    EXPECT_EQ(saldo, QStringList({Q("90.00"), Q("0.00"), Q("80.00")}));
    const auto shown = d().messages();
    // The indexed reads below need all four messages: a notice for each repeated press and a
    // refusal for each value that was too high.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].box.caption, Q("Con Abono 0"));
    EXPECT_EQ(shown[1].box.caption, Q("Mayor que el Saldo 150.5"));
    EXPECT_EQ(shown[2].box.caption, Q("Con Abono 70"));
    EXPECT_EQ(shown[3].box.caption, Q("Mayor que el Saldo 70"));
    // The row keeps the description it was created with, Capital, although its last value came
    // from the second detail, whose imputation is Intereses.
    EXPECT_EQ(queue(), QStringList{Q("1:30:Capital")});
    EXPECT_EQ(GLO::PAGPARCIAL, 0);
}

TEST_P(LineForm, WithoutAPartialValueAbove0ItIsToldAndTheQueueEmptied) {
    struct Case {
        const char* what;
        // These steps are added between the opening of the browse and its Close, so each case
        // scripts just what the person does there.
        std::function<void(HeadlessDriver&)> user;
        bool told;
        QStringList left; // QFCTI once the form has closed
    };
    const Case cases[] = {
        {"cancelled: value 0",
         [](HeadlessDriver& d) { d.press(Q("?BUTTON3")).opens(kValue).press(Q("?Cancel")); },
         true,
         {}},
        {"nothing indicated", [](HeadlessDriver&) {}, true, {}},
        // The close box stores nothing: the row keeps the whole value it was given first.
        {"closed by its close box",
         [](HeadlessDriver& d) { d.press(Q("?BUTTON3")).opens(kValue).closeWindow(); },
         false,
         {Q("1:120:Capital")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d().reset();
        buffers("O1", "K1");
        d().opens(kLine).type(Q("?GLO:PAGPARCIAL"), Q("1")).press(Q("?OK")).opens(kPartial);
        c.user(d());
        d().press(Q("?Close"));
        // The notice comes after the browse closes without a value above 0: cancelling leaves 0,
        // and in the second case nothing was entered. The close box leaves 120 in the row, so no
        // answer is scripted for it.
        if (c.told) d().answer(Q("No Indicado Pago parcial Para la Factura FAC-1"), Button::OK);
        EXPECT_EQ(run(Request::Change), Response::Completed);
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
        if (c.told) {
            EXPECT_EQ(d().messages().back().box.caption, Q("Proceso no Continuado"));
        }
        EXPECT_EQ(queue(), c.left);
        EXPECT_EQ(GLO::PAGPARCIAL, 0);
    }
    // Cancelled with the box ticked: the global is 0 all the same.
    d().reset();
    buffers("O1", "K1");
    d().opens(kLine).type(Q("?GLO:PAGPARCIAL"), Q("1")).press(Q("?Cancel"));
    EXPECT_EQ(run(Request::Change), Response::Cancelled);
    EXPECT_EQ(GLO::PAGPARCIAL, 0);
}

TEST(PartialValueQueue, RowsAreKeptByTheWholeInstalmentNumberInItsOrder) {
    // A plain TEST has no fixture to clear the global queue, so it is emptied here and again at
    // the end.
    zort1::QFCTI.free();
    // The second 44 replaces the first, so its value ends at 4, and the rows come out by ascending
    // number, not in order of arrival. 300 is 256 + 44, so a number cut to a byte would fall on
    // the row of 44.
    for (const auto& [n, v] : {std::pair<std::int16_t, double>{300, 1}, {44, 2}, {2, 3}, {44, 4}}) {
        zort1::QFCTI().N_CUOTA = n;
        zort1::QFCTI().VALOR = v;
        zort1::putInstalment();
    }
    QStringList out;
    for (const zort1::QFCTIRow& r : zort1::QFCTI)
        out << QString::number(r.N_CUOTA) + Q(":") + QString::number(r.VALOR);
    EXPECT_EQ(out, QStringList({Q("2:3"), Q("44:4"), Q("300:1")}));
    // 300 keeps a row of its own, apart from 44, where a byte would have put it.
    ASSERT_TRUE(zort1::getInstalment(300));
    // getInstalment() leaves the row it found in the queue's buffer, which is where its value is
    // read.
    EXPECT_EQ(zort1::QFCTI().VALOR, 1);
    zort1::QFCTI.free();
}

// ---- Change-conditions mode ----

TEST_P(LineForm, ChangeConditionsLocksInvoiceAndValueAndKeepsTheBankDataEditable) {
    zort1::ChangeConditionsMode = 1;
    buffers("O1", "K1");
    CIG().clear(); // the header is read again from the line
    // The balance is expected at 0.00 although K1 owes 200. The order number 0001 shows that the
    // header was read again, since the CIG buffer was cleared just above.
    d().opens(kLine).inspect([](const Window& w) {
        EXPECT_EQ(w.caption(), Q("Cambiar Condiciones del Item de Comprobantes"));
        EXPECT_FALSE(w.isEnabled(*w.find(Factura)));
        EXPECT_FALSE(shown(w, Q("?CallLookup")));
        EXPECT_FALSE(w.isEnabled(*w.find(Q("?CIGD:VALOR"))));
        EXPECT_EQ(w.find(Q("?LOC:SALDO"))->value.trimmed(), Q("0.00"));
        EXPECT_EQ(w.find(Q("?CIG:N_CBTE"))->value.trimmed(), Q("0001"));
    });
    // The payment form's nature is checked on the header read from the line.
    d().type(Forma, Q("CHEQUE"))
        .inspect([](const Window& w) {
            EXPECT_TRUE(shown(w, Q("?CIGD:BANCO")));
            EXPECT_TRUE(w.isEnabled(*w.find(Q("?CIGD:BANCO"))));
        })
        .type(Q("?CIGD:BANCO"), Q("01"))
        .type(Q("?CIGD:SUCURSAL"), Q("19"))
        .type(Q("?CIGD:CTA_BCO"), Q("ACC-01"))
        .press(Q("?OK"));
    EXPECT_EQ(run(Request::Change), Response::Completed);
    EXPECT_TRUE(d().clean()) << d().report().toStdString();
    // VALOR keeps its 230, and PLAZO stays at the line's 45 although CHEQUE was typed and carries
    // 30.
    EXPECT_EQ(line("O1", "K1", "N_FACTURA, VALOR, FORMAPAGO, BANCO, SUCURSAL, CTA_BCO, PLAZO"),
              Q("FAC-1:230:CHEQUE:01:19:ACC-01:45"));
}

} // namespace

// The TEST_P cases of LineForm need this instantiation to run; PartialValueQueue is a plain TEST
// and does not depend on it.
ZORT_ON_EVERY_DATABASE(LineForm);
