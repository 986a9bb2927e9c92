// The commitments browse's write actions on the real databases, driven by the scripted user: the
// delete of a commitment, the changed number carried into orders, vouchers and bank details, and
// the item delete with the undo of an advance, each all or nothing.
#include "fixtures/paid.h"
#include "fixtures/rows.h"
#include "frame/scripted_user.h"
#include "register/register_fixture.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "plan/exports.h"
#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/mbcd.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vsv.h"
#include "platform/framework/window_conventions.h"
#include "platform/security/security.h"
#include "register/brw_fct.h"

#include <QSqlQuery>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The browse with its write steps reachable from the test.
class Actions : public zort1::BrwFCT {
public:
    using BrwFCT::Actu_FCT;
    using BrwFCT::BorraFCT;
    using BrwFCT::BorraItem;
    using BrwFCT::BrwFCT;
    using BrwFCT::Chg_Factura;
};

// Calls the browse's write steps directly instead of going through its lists. A test stores rows,
// opens the browse with Init, puts the chosen row into the shared record buffers, queues the
// answers to the message boxes and then calls one step.
class BrowseActions : public zort::testing::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CLASE = "P";
    }

    // The buffer is shared and keeps its last row, so it is cleared before it is filled; otherwise
    // fields not set here would come from whatever was read before. The ASSERT ends only this
    // helper, not the test that called it.
    void commitment(const char* cns, const char* number, double paid) {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().COMPANIA = "C1";
        FCT().CLASE = "P";
        FCT().IDTERCERO = "T1";
        FCT().N_FACTURA = number;
        FCT().ACUM_PAG = paid;
        FCT().ANO = "2024";
        FCT().MES = "03";
        ASSERT_TRUE(FCT.file().insert()) << db().errorText().toStdString();
    }
    // A movement key turns the line into an advance's: it also brings the cheque number and the
    // advance mark. item("K'1", 2, 30, "MB1", 30) is a line of 30 paid from movement MB1. The key
    // may be empty but not null, as its first character is read.
    void item(const char* cns, int n, double total, const char* movement = "", double advance = 0,
              const char* side = "DB") {
        FCTI().clear();
        FCTI().DB_CR = side;
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        FCTI().IMPUTACION = "GASTO";
        FCTI().VR_TOTAL = total;
        FCTI().CNSMBC = movement;
        FCTI().N_CHEQUE = *movement ? "CH-1" : "";
        FCTI().PAGO_ANTICIPO = advance;
        FCTI().IND_ANTICIPO = *movement ? "S" : "";
        ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
    }
    // Puts the commitment (and its item n, when given) in the buffers, as the lists leave them.
    void selectRow(const char* cns, int n = 0) {
        // Read back by key and not left as inserted, because the buffers may hold another row by
        // now. The browse's write steps take their row from these buffers, so this must come after
        // Init and after the last helper that writes FCT or FCTI.
        FCT().clear();
        FCT().CNSFCT = cns;
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        if (n == 0) return;
        FCTI().clear();
        // The key K'1 holds a quote, so it has to be formatted as a literal before it is joined
        // into the statement.
        ASSERT_TRUE(FCTI.file().sql(Q("SELECT * FROM FCTI WHERE CNSFCT = ") + FNSQLFMT(Q(cns)) +
                                    Q(" AND N_CUOTA = ") + QString::number(n)));
        ASSERT_TRUE(FCTI.file().next());
        // One row is enough: next() has filled the buffer, and the rest of the read is given up.
        FCTI.file().abandonReads();
    }
    QString count(const QString& where) { return scalar(Q("SELECT COUNT(*) FROM ") + where); }

    zort::testing::ScriptedUser scripted;
};

// The refusals differ in how they show. A commitment with lines gets a box with OK only, while
// modification mode and a receivable are turned down without any box. In each case the row count
// and the response must agree on whether the delete took place.
TEST_P(BrowseActions, ACommitmentIsDeletedOnlyWithoutLinesOutsideModificationAndWhenConfirmed) {
    struct Case {
        const char* name;
        const char* tipo;
        const char* clase;
        bool withLine;
        const char* message; // the box shown, or null when none
        int reply;
        bool deleted;
    };
    const Case cases[] = {
        {"with a line the list hides", "", "P", true, "Registro con items no se puede borrar", Button::OK,
         false},
        {"not confirmed", "", "P", false, "Desea borrar el registro ?", Button::No, false},
        {"confirmed", "", "P", false, "Desea borrar el registro ?", Button::Yes, true},
        {"modification mode", "M", "P", false, nullptr, 0, false},
        {"receivable", "", "C", false, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same key, so the rows of the case before must go first.
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        commitment("K'1", "F-1", 0);
        // A withholding line: the items list does not show it, yet it is a line.
        if (c.withLine) {
            item("K'1", 1, 10);
            exec(Q("UPDATE FCTI SET N_NOTA = 'R'"));
        }
        Actions w(Q(c.tipo));
        ASSERT_EQ(w.Init(), Level::Benign);
        GLO::CLASE = c.clase; // after the opening, which takes the class from the host
        selectRow("K'1");
        scripted.driver.reset();
        if (c.message) scripted.driver.answer(Q(c.message), c.reply);
        const int response = w.Run(2, Request::Delete);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        // A null message means silence, which needs its own check: the count must be 0, so a box
        // nobody expected fails the case.
        EXPECT_EQ(scripted.driver.messages().size(), c.message ? 1u : 0u);
        EXPECT_EQ(count(Q("FCT")), c.deleted ? Q("0") : Q("1"));
        EXPECT_EQ(response, c.deleted ? Response::Completed : Response::Cancelled);
        w.Kill();
    }
    GLO::CLASE = "P";
}

// Sets up a commitment that already has its new number F-9 while the rows that refer to it still
// carry F-1. Beside each row that has to change stands one that must not: another commitment's
// line, a voucher with another number, another third party's order.
class NumberChange : public BrowseActions {
protected:
    void SetUp() override {
        BrowseActions::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::TP_APLICACION = "1";
        commitment("K'1", "F-9", 0);
        order("O1", "T1");
        order("O2", "T2"); // another third party's order
        orderLine("O1", "K'1", "MB1");
        // The order line follows the commitment, so this one changes although its order belongs to
        // T2. The third party only matters for the vouchers, where number 4 keeps F-1.
        orderLine("O2", "K'1", "MB2");
        orderLine("O1", "K2", "MB3"); // another commitment's line
        detail("O1", "K'1");
        detail("O1", "K2");
        // Voucher 1 comes from the commitment itself and gets the number in its first reference.
        // The other three come from orders and carry it in the second, where only number 2 has
        // both the right third party and the old number.
        voucher(1, "K'1", "", "");
        voucher(2, "O1", "", "F-1");
        voucher(3, "O1", "", "OTRA");
        voucher(4, "O2", "", "F-1");
        bank("MB1");
        bank("MB3");
    }
    void order(const char* cns, const char* third) {
        CIG().clear();
        CIG().CNSCIG = cns;
        CIG().IDTERCERO = third;
        ASSERT_TRUE(CIG.file().insert()) << db().errorText().toStdString();
    }
    // The movement is the link to the bank details: MB1 hangs on K'1's line and its document
    // changes, MB3 hangs on K2's and stays. MB2 has no bank detail at all.
    void orderLine(const char* order, const char* cns, const char* movement) {
        CIGD().clear();
        CIGD().CNSCIG = order;
        CIGD().CNSFCT = cns;
        CIGD().N_FACTURA = "F-1";
        CIGD().TABLACNS = movement;
        ASSERT_TRUE(CIGD.file().insert()) << db().errorText().toStdString();
    }
    void detail(const char* order, const char* cns) {
        CIGH().clear();
        CIGH().CNSCIG = order;
        CIGH().CNSFCT = cns;
        CIGH().N_FACTURA = "F-1";
        ASSERT_TRUE(CIGH.file().insert()) << db().errorText().toStdString();
    }
    void voucher(int n, const char* source, const char* ref1, const char* ref2) {
        MCH().clear();
        MCH().COMPANIA = "C1";
        MCH().MCPCNS = "V1";
        MCH().NROASIENTO = n;
        MCH().CNSTABLA = source;
        MCH().REFERENCIA1 = ref1;
        MCH().REFERENCIA2 = ref2;
        ASSERT_TRUE(MCH.file().insert()) << db().errorText().toStdString();
    }
    void bank(const char* movement) {
        MBCD().clear();
        MBCD().CNSMBC = movement;
        MBCD().ITEM = "1";
        MBCD().DOCUMENTO = "F-1";
        ASSERT_TRUE(MBCD.file().insert()) << db().errorText().toStdString();
    }
    // Every number the four tables hold, in a fixed order.
    QString numbers(bool withBank = true) {
        // One string for the whole state: values of a column are joined with "/" and the columns
        // with " | ". An empty value still takes its place, so "F-9///" means that voucher 1 has
        // F-9 and the other three are blank. The bank column can be left out for the test that
        // drops it.
        QStringList out;
        const auto column = [&](const char* query) {
            QStringList values;
            QSqlQuery q(db().db());
            EXPECT_TRUE(q.exec(Q(query))) << query;
            while (q.next())
                values << q.value(0).toString().trimmed();
            out << values.join(Q("/"));
        };
        column("SELECT N_FACTURA FROM CIGD ORDER BY CNSCIG, CNSFCT");
        column("SELECT N_FACTURA FROM CIGH ORDER BY CNSCIG, CNSFCT");
        column("SELECT REFERENCIA1 FROM MCH ORDER BY NROASIENTO");
        column("SELECT REFERENCIA2 FROM MCH ORDER BY NROASIENTO");
        if (withBank) column("SELECT DOCUMENTO FROM MBCD ORDER BY CNSMBC");
        return out.join(Q(" | "));
    }
    // Leaves things as they are after the form has saved: the buffer holds the new number,
    // N_FACTURA_ANT the old one, and the global response says that the change was completed.
    void change(Actions& w, const char* before) {
        selectRow("K'1");
        w.LOC.N_FACTURA_ANT = before;
        data::ctx().GlobalResponse = Response::Completed;
        w.Chg_Factura();
    }
};

// The steps build on each other. First the old number equals the new one and nothing may move;
// then F-1 is carried to F-9. The expected text lists order lines, order details, first
// references, second references and bank documents, in that order.
TEST_P(NumberChange, ANewNumberReachesTheOrdersVouchersAndBankDetailsOfTheCommitment) {
    const QString before = numbers();
    Actions w(Q("M"));
    ASSERT_EQ(w.Init(), Level::Benign);
    scripted.driver.reset();
    change(w, "F-9"); // the same number: nothing is written
    EXPECT_EQ(numbers(), before);
    change(w, "F-1");
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // Only the commitment's own rows move; the voucher of another third party's order and the one
    // that no longer carries the old number keep theirs.
    EXPECT_EQ(numbers(), Q("F-9/F-1/F-9 | F-9/F-1 | F-9/// | /F-9/OTRA/F-1 | F-9/F-1"));
    w.Kill();

    // Outside modification mode no number is carried.
    exec(Q("UPDATE CIGD SET N_FACTURA = 'F-1'"));
    // Every order line is back on F-1, so a number carried in normal mode would show against this
    // snapshot.
    const QString kept = numbers();
    Actions normal(Q("N"));
    ASSERT_EQ(normal.Init(), Level::Benign);
    change(normal, "F-1");
    EXPECT_EQ(numbers(), kept);
    normal.Kill();
}

// Dropping the column makes the bank statement fail after the others have run, so unchanged
// numbers show that the whole change was undone. The column no longer exists, so both snapshots
// leave it out, and the one box expected is the error.
TEST_P(NumberChange, ARefusedStatementLeavesEveryNumberAsItWas) {
    // The last statement cannot run: the ones before it must not stay done.
    exec(Q("ALTER TABLE MBCD DROP COLUMN DOCUMENTO"));
    const QString before = numbers(false);
    Actions w(Q("M"));
    ASSERT_EQ(w.Init(), Level::Benign);
    scripted.driver.reset();
    scripted.driver.answer(Button::OK);
    change(w, "F-1");
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(scripted.driver.messages().size(), 1u);
    EXPECT_EQ(numbers(false), before);
    w.Kill();
}

TEST_P(BrowseActions, DeletingAnItemGivesItsValueBackAndUndoesItsAdvance) {
    struct Case {
        const char* name;
        int line;
        int reply;
        bool movementThere;
        const char* lines;   // N_CUOTA:VR_TOTAL:CNSMBC:PAGO_ANTICIPO of every line left
        // Empty when there is no movement row; it is compared as a number, where an empty text
        // counts as 0.
        const char* applied; // MBC.PAGO_ANTICIPO
        const char* paid;    // FCT.ACUM_PAG
        int messages;
        double value; // FCT.VR_FACTURA: debits less credits of the lines left
    };
    const Case cases[] = {
        {"advance line", 2, Button::Yes, true, "1:130::0,3:20::0", "20", "80", 1, 110},
        // A credit's value goes onto a debit line: the header follows. That line is an advance's,
        // which stands: its movement, its applied part and what it paid stay.
        {"plain line", 3, Button::Yes, true, "1:100::0,2:50:MB1:30", "50", "110", 1, 150},
        {"first line", 1, Button::Yes, true, "2:30:MB1:30,3:20::0", "50", "110", 1, 10},
        {"not confirmed", 2, Button::No, true, "1:100::0,2:30:MB1:30,3:20::0", "50", "110", 1, 110},
        // The movement is gone: its message, and nothing of the delete stays.
        {"movement missing", 2, Button::Yes, false, "1:100::0,2:30:MB1:30,3:20::0", "", "110", 2, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        exec(Q("DELETE FROM MBC"));
        exec(Q("DELETE FROM CIGH"));
        // The 110 paid is the advance's 30 and the order's 80 stored below. The parts have to add
        // up, because the paid amounts are reckoned again at the end of the case.
        commitment("K'1", "F-1", 110);
        exec(Q("UPDATE FCT SET VR_FACTURA = 110"));
        item("K'1", 1, 100);
        item("K'1", 2, 30, "MB1", 30); // the advance applied to line 1
        item("K'1", 3, 20, "", 0, "CR");
        // The rest of the 110 paid: an order's 80 on line 1.
        zort::testing::row(CIGH.def(), {{"CNSCIG", "O1"},
                                        {"CNSFCT", "K'1"},
                                        {"N_CUOTA", 1},
                                        {"IMPUTACION", "GASTO"},
                                        {"VALOR", 80.0},
                                        {"DB_CR", "DB"}});
        exec(Q("UPDATE FCTI SET ACUM_PAG = 80 WHERE N_CUOTA = 1"));
        if (c.movementThere) {
            MBC().clear();
            MBC().CNSMBC = "MB1";
            MBC().IND_ANTICIPO = 1;
            MBC().PAGO_ANTICIPO = 50; // 20 of it applied to other commitments
            ASSERT_TRUE(MBC.file().insert());
        }
        Actions w;
        ASSERT_EQ(w.Init(), Level::Benign);
        selectRow("K'1", c.line);
        scripted.driver.reset();
        scripted.driver.answer(Q("Desea realmente eliminar el registro actual?"), c.reply);
        // The second answer is for the box about the missing movement, which comes after the
        // confirmation; hence two messages in that case.
        if (!c.movementThere) scripted.driver.answer(Button::OK);
        w.BorraItem();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(static_cast<int>(scripted.driver.messages().size()), c.messages);
        QStringList lines;
        FCTI().clear();
        ASSERT_TRUE(FCTI.file().sql(Q("SELECT * FROM FCTI ORDER BY N_CUOTA")));
        // Written as number:value:movement:advance, so one text comparison covers which lines are
        // left, their values and whether the advance is still attached.
        while (FCTI.file().next())
            lines << QString::number(FCTI().N_CUOTA) + Q(":") + QString::number(FCTI().VR_TOTAL) + Q(":") +
                         FCTI().CNSMBC.clip() + Q(":") + QString::number(FCTI().PAGO_ANTICIPO);
        EXPECT_EQ(lines.join(Q(",")), Q(c.lines));
        EXPECT_EQ(scalar(Q("SELECT PAGO_ANTICIPO FROM MBC")).toDouble(), Q(c.applied).toDouble());
        EXPECT_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT")).toDouble(), Q(c.paid).toDouble());
        EXPECT_EQ(scalar(Q("SELECT VR_FACTURA FROM FCT")).toDouble(), c.value);
        zort::testing::expectPaidAsReckoned({Q("K'1")});
        w.Kill();
    }
}

TEST_P(BrowseActions, ANewBalancingLineOpensTheItemFormWithTheBrowsesGroup) {
    GLO::TP_APLICACION = "1";
    PRO().clear();
    PRO().IDTERCERO = "T1";
    PRO().CUENTACXP = "2205";
    ASSERT_TRUE(PRO.file().insert());
    IPF().clear();
    IPF().COMPANIA = "C1";
    IPF().IMPUTACION = "2205";
    ASSERT_TRUE(IPF.file().insert());
    VSV().clear();
    VSV().IDVARIABLE = "FCTI:Vr_Unitario";
    VSV().DATO = "1";
    ASSERT_TRUE(VSV.file().insert());

    struct Case {
        const char* name;
        bool formThere;
    } const cases[] = {{"the item form opens on the new line", true},
                       {"without the item form the line is still added", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        commitment("K1", "F-1", 0);
        item("K1", 1, 100);
        // A copy taken during the call, because the browse sets CANCELAR back to 0 once the form
        // returns; looking at its own group afterwards would miss the 1.
        zort::plan::GFCTIGroup seen;
        int request = 0, opened = 0;
        QString line;
        if (c.formThere)
            zort1::exportProcedure<zort::plan::GFCTIGroup>(
                zort::plan::kItemForm, [&](zort::plan::GFCTIGroup& g) {
                    ++opened;
                    seen = g;
                    request = data::ctx().GlobalRequest;
                    // The new line is in the buffer when the form opens, already stored as number
                    // 2, which is why the form is asked for a change and not for an insert.
                    line = FCTI().IMPUTACION.clip() + Q(":") + QString::number(FCTI().N_CUOTA);
                    data::ctx().GlobalRequest = 0;
                    data::ctx().GlobalResponse = 1;
                });
        else
            zort1::withdrawProcedure(zort::plan::kItemForm);
        Actions w(Q("M"));
        ASSERT_EQ(w.Init(), Level::Benign);
        selectRow("K1");
        // Tells the step that the commitment has just been inserted, the case in which it adds the
        // balancing line.
        w.LOC.Request = Request::Insert;
        scripted.driver.reset();
        if (!c.formThere)
            scripted.driver.answer(Q("Procedimiento no disponible: ZORT1:FRMFCTIC"), Button::OK);
        w.Actu_FCT();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        // Checked with and without the form: the line is written before the form is called, so a
        // missing form costs only the message.
        EXPECT_EQ(count(Q("FCTI WHERE CXP_CXC = '1' AND IMPUTACION = '2205' AND N_CUOTA = 2")), Q("1"));
        // The header takes its value from the item of 100; the balancing line adds nothing to it.
        EXPECT_EQ(scalar(Q("SELECT VR_FACTURA FROM FCT")).toDouble(), 100);
        if (c.formThere) {
            EXPECT_EQ(opened, 1);
            EXPECT_EQ(line, Q("2205:2"));
            EXPECT_EQ(request, Request::Change);
            EXPECT_EQ(seen.TIPO, Q("M"));
            EXPECT_EQ(seen.IND_UNITARIO, Q("1"));
            EXPECT_EQ(seen.CANCELAR, 1);
            EXPECT_EQ(w.LOC.GFCTI.CANCELAR, 0);
        }
        w.Kill();
    }
    // The registered procedure holds references to locals of this test, so it must not stay
    // registered after the test has ended.
    zort1::withdrawProcedure(zort::plan::kItemForm);
}

// The same path with the real form. It opens in change mode on the line already stored, and ?OK
// must save it without losing its account or number and with the commitment's own TP_APLICACION.
TEST_P(BrowseActions, ANewBalancingLineOpensTheRealItemFormAndIsSavedThere) {
    GLO::TP_APLICACION = "1";
    PRO().clear();
    PRO().IDTERCERO = "T1";
    PRO().CUENTACXP = "2205";
    ASSERT_TRUE(PRO.file().insert());
    IPF().clear();
    IPF().COMPANIA = "C1";
    IPF().IMPUTACION = "2205";
    ASSERT_TRUE(IPF.file().insert());
    zort1::registerPlanExports();
    commitment("K1", "F-1", 0);
    item("K1", 1, 100);
    Actions w(Q("M"));
    ASSERT_EQ(w.Init(), Level::Benign);
    selectRow("K1");
    w.LOC.Request = Request::Insert;
    scripted.driver.reset();
    // Starts at a value the browse does not set, so a form that did not open cannot pass for one
    // that saw the right flag.
    int cancelar = -1;
    scripted.driver.opens(Q("Zort1:FrmFCTIc"))
        .inspect([&](const Window& form) {
            EXPECT_EQ(form.statusText(), Q("Record Will Be Changed"));
            cancelar = w.LOC.GFCTI.CANCELAR;
        })
        .press(Q("?OK"));
    w.Actu_FCT();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(cancelar, 1);
    EXPECT_EQ(w.LOC.GFCTI.CANCELAR, 0);
    EXPECT_EQ(
        count(Q("FCTI WHERE CXP_CXC = '1' AND IMPUTACION = '2205' AND N_CUOTA = 2 AND IDMANUAL <> '1'")),
        Q("1"));
    EXPECT_EQ(scalar(Q("SELECT TP_APLICACION FROM FCTI WHERE N_CUOTA = 2")),
              scalar(Q("SELECT TP_APLICACION FROM FCT")));
    w.Kill();
    zort1::withdrawProcedure(zort::plan::kItemForm);
}

} // namespace

// NumberChange derives from BrowseActions but is a suite of its own, so each needs its line for
// its tests to run.
ZORT_ON_EVERY_DATABASE(BrowseActions);
ZORT_ON_EVERY_DATABASE(NumberChange);
