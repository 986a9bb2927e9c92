// The commitment update on the real databases, driven by the scripted user: "A" and "P" mark the
// commitment, its lines and its order lines in one transaction; a missing class parameter, tables
// another connection holds, no chosen type or no commitment leave every table as it was.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "orders/control_fct.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/security.h"
#include "register/exports.h"
#include "register/win_act_fct.h"

#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <thread>

using namespace zort;
using namespace zort::data;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

const QString Window_ = QStringLiteral("Zort1:WinActFCT");
const QString Busy =
    QStringLiteral("Las tablas para este proceso estan siendo usadas, espere un momento y vuelva a generar");

// The expected texts and the SQL are UTF-8 literals, and this keeps the conversion to one letter
// at each use.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Sets up commitment K1 with two items of 100 and 200, which add up to its total of 300, and two
// order lines, O1 and O2. Item and order line rows of another key, K9, stand beside them so that
// an update that forgets its key is noticed. FCT itself holds only K1, which is why the tests read
// it without a WHERE.
class CommitmentUpdate : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that call, so this
        // function has to leave by itself before it touches the database.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        // The log goes into this test's own temporary folder, so the path is set before any window
        // can write to it, and one test never reads the lines of another.
        ctx().textFile(Q("RRU"), 1500).setPath(dir.filePath(Q("RRU.txt")));
        GLO::IDSEDE = "S1";
        signIn({.hostUser = true, .windows = {Window_}});
        if (HasFatalFailure()) return;
        // The class gives voucher CXP and the class with type FAC gives FCP. The two differ so
        // that a test can tell which table the voucher was taken from.
        row(VCF.def(), {{"CLASE", "P"}, {"COMPROBANTE", "CXP"}});
        row(CFTP.def(), {{"CLASE", "P"}, {"TIPO", "FAC"}, {"COMPROBANTE", "FCP"}});
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Uno S.A."}});
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"TIPO", "FAC"},
                        {"F_FACTURA", makeDate(2024, 3, 5)},
                        {"VR_TOTAL", 300.0}});
        for (int n : {1, 2})
            row(FCTI.def(),
                {{"CNSFCT", "K1"}, {"N_CUOTA", n}, {"IMPUTACION", "5105"}, {"VR_TOTAL", 100.0 * n}});
        // K9 has an item and, further down, an order line, but no row in FCT: it is there to be
        // left alone.
        row(FCTI.def(), {{"CNSFCT", "K9"}, {"N_CUOTA", 1}, {"VR_TOTAL", 5.0}});
        row(CIGD.def(), {{"CNSCIG", "O1"}, {"CNSFCT", "K1"}, {"ESTADO", "0"}});
        row(CIGD.def(), {{"CNSCIG", "O2"}, {"CNSFCT", "K1"}, {"ESTADO", "0"}});
        row(CIGD.def(), {{"CNSCIG", "O3"}, {"CNSFCT", "K9"}, {"ESTADO", "0"}});
        GLO::CNSFCTSEL = "K1";
        // Stands in for the desktop when the program hands it a file. The contents are read during
        // the call, before the log can be written again or closed, and each non-empty line is
        // added to the list the tests compare.
        user.driver.setShellHandler([this](WindowHandle, const QString& file) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                shown << QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return 33;
        });
    }
    void TearDown() override {
        // The log is closed here because the temporary folder is a member and is removed only
        // after TearDown, when the file must no longer be in use.
        ctx().textFile(Q("RRU"), 1500).close();
        GLO::CNSFCTSEL = "";
        SignedInTest::TearDown();
    }
    // Nothing of the update was written.
    void expectUntouched() {
        // These queries carry no key on purpose: they cover the header, the items and order lines
        // of K1 and those of K9 in one go, so a stray write to any of them is counted.
        EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q(""));
        EXPECT_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT")).toDouble(), 0);
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE MCPCNS <> ' ' OR ACUM_PAG <> 0")), Q("0"));
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM CIGD WHERE ESTADO <> '0'")), Q("0"));
    }

    QTemporaryDir dir;
    // Log lines collected by the shell handler. It stays empty as long as no readable file is
    // handed to the desktop, which is how the tests check that no log was shown.
    QStringList shown;
    zort::testing::ScriptedUser user;
};

// Runs the whole update three times. "A" leaves the paid amount at 0 and moves the order lines to
// "1"; "P" pays the full 300 and moves them to "2". The voucher is the class's CXP unless the
// variable Fct:Cont_Tipo is "1", when the type's FCP is used instead.
TEST_P(CommitmentUpdate, AuthoriseAndPayMarkTheCommitmentItsLinesAndItsOrderLines) {
    struct Case {
        const char* tipo;
        const char* contTipo; // "Fct:Cont_Tipo"; blank: not set
        double paid;          // the commitment's ACUM_PAG afterwards
        const char* voucher;
        const char* order;
    } const cases[] = {
        {"A", "", 0, "CXP", "1"},
        {"P", "", 300, "CXP", "2"},
        {"P", "1", 300, "FCP", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + c.contTipo);
        // The cases share the rows of SetUp, so each starts by undoing the last one. Without this
        // the second case would find the commitment already in state "C" and its marks would prove
        // nothing.
        exec(Q("UPDATE FCT SET EST_CONTAB = '', ACUM_PAG = 0, COMPROBANTEI = ''"));
        exec(Q("UPDATE FCTI SET MCPCNS = '', ACUM_PAG = 0"));
        exec(Q("UPDATE CIGD SET ESTADO = '0'"));
        exec(Q("DELETE FROM VSV"));
        // The variable's row is written only for the third case; the DELETE above makes sure that
        // the others run with no row at all rather than with an empty one.
        if (*c.contTipo) row(VSV.def(), {{"IDVARIABLE", "Fct:Cont_Tipo"}, {"DATO", c.contTipo}});
        user.driver.reset();
        QString number, name;
        // The whole script is laid down before open(), which plays it and returns once the window
        // has closed. The two fields are therefore copied inside inspect(), while the window still
        // exists.
        user.driver.opens(Window_)
            .inspect([&](const Window& w) {
                number = w.find(Q("?FCT:N_FACTURA"))->value.trimmed();
                name = w.find(Q("?PRO:RAZONSOCIAL"))->value.trimmed();
            })
            .type(Q("?LOC:TIPO"), Q(c.tipo))
            .press(Q("?Button1"))
            .answer(Q("Proceso Realizado"), Button::OK);
        zort1::WinActFCT::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(number, Q("F-1"));
        EXPECT_EQ(name, Q("Uno S.A."));
        EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q("C"));
        EXPECT_EQ(scalar(Q("SELECT COMPROBANTEI FROM FCT")), Q(c.voucher));
        EXPECT_EQ(scalar(Q("SELECT DOCUMENTOI FROM FCT")), Q("F-1"));
        EXPECT_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT")).toDouble(), c.paid);
        // The mark on each item begins with the company C1 followed by the site S1 that SetUp put
        // in GLO::IDSEDE; only that prefix is fixed, so the rest is left open.
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'K1' AND MCPCNS LIKE 'C1S1%'")), Q("2"));
        // After "P" both items have paid equal to total, 100 and 200, so the count is 2. After "A"
        // paid stays 0 against those totals and the count is 0.
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'K1' AND ACUM_PAG = VR_TOTAL")),
                  Q(c.paid > 0 ? "2" : "0"));
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM CIGD WHERE CNSFCT = 'K1' AND ESTADO = ") + Q("'") +
                         Q(c.order) + Q("'")),
                  Q("2"));
        // Another commitment's lines stay as they were.
        EXPECT_EQ(scalar(Q("SELECT ESTADO FROM CIGD WHERE CNSFCT = 'K9'")), Q("0"));
        EXPECT_EQ(scalar(Q("SELECT MCPCNS FROM FCTI WHERE CNSFCT = 'K9'")), Q(""));
        // A successful update hands no log to the desktop.
        EXPECT_TRUE(shown.isEmpty());
    }
}

// "Pagar" leaves the commitment and its items paid in full and nothing an order or a note would
// show; the paid-amount recomputation keeps that marking. "Autorizar" pays nothing, and a posted
// commitment paid in full whose order line is not in the paid state is rebuilt from what pays it.
TEST_P(CommitmentUpdate, APaidMarkingOutlivesTheRecomputationAndAnAuthorisationDoesNot) {
    struct Case {
        const char* what;
        const char* tipo;    // the update run, or blank: left posted and paid in full by hand
        bool partlyPaid;     // an order's detail paid 100 of the first item before
        const char* amounts; // after the recomputation: header, items 1 and 2
    } const cases[] = {
        {"paid, nothing else paying it", "P", false, "300 100 200"},
        {"paid, an order having paid part of it", "P", true, "300 100 200"},
        {"authorised, an order having paid part of it", "A", true, "100 100 0"},
        {"authorised, nothing paying it", "A", false, "0 0 0"},
        {"posted and full, its order line not paid", "", true, "100 100 0"},
    };
    // Reads header, item 1 and item 2 into one string such as "300 100 200", so that a failure
    // shows the three amounts together.
    const auto amounts = [this] {
        QStringList out{scalar(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'K1'"))};
        for (int n : {1, 2})
            out << scalar(Q("SELECT ACUM_PAG FROM FCTI WHERE CNSFCT = 'K1' AND N_CUOTA = %1").arg(n));
        // The databases may write the same amount with different decimals; going through a double
        // turns both "300" and "300.00" into "300".
        for (QString& a : out)
            a = QString::number(a.toDouble());
        return out.join(QLatin1Char(' '));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(Q("UPDATE FCT SET EST_CONTAB = '', ACUM_PAG = 0, COMPROBANTEI = ''"));
        exec(Q("UPDATE FCTI SET MCPCNS = '', ACUM_PAG = 0"));
        exec(Q("UPDATE CIGD SET ESTADO = '0'"));
        exec(Q("DELETE FROM CIGH"));
        // The order's detail of 100 is entered together with the matching paid amounts on the
        // header and on item 1, so the data agree before the update runs. "P" then raises 100 to
        // 300 and the recomputation keeps it, while "A" ends at "100 100 0".
        if (c.partlyPaid) {
            row(CIGH.def(), {{"CNSCIG", "O1"},
                             {"CNSFCT", "K1"},
                             {"N_CUOTA", 1},
                             {"IMPUTACION", "5105"},
                             {"VALOR", 100.0},
                             {"DB_CR", "DB"}});
            exec(Q("UPDATE FCT SET ACUM_PAG = 100 WHERE CNSFCT = 'K1'"));
            exec(Q("UPDATE FCTI SET ACUM_PAG = 100 WHERE CNSFCT = 'K1' AND N_CUOTA = 1"));
        }
        user.driver.reset();
        if (*c.tipo) {
            user.driver.opens(Window_)
                .type(Q("?LOC:TIPO"), Q(c.tipo))
                .press(Q("?Button1"))
                .answer(Q("Proceso Realizado"), Button::OK);
            zort1::WinActFCT::open();
            EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        } else {
            // Header and items are set to paid in full but the order lines keep state "0". That is
            // the one difference from a real "P", and it makes CONTROLFCT rebuild the amounts from
            // the order detail: 300 falls to 100, all of it on item 1.
            exec(Q("UPDATE FCT SET EST_CONTAB = 'C', ACUM_PAG = VR_TOTAL WHERE CNSFCT = 'K1'"));
            exec(Q("UPDATE FCTI SET ACUM_PAG = VR_TOTAL WHERE CNSFCT = 'K1'"));
        }
        // Called straight after the update on the same rows, so the amounts compared below are the
        // result of both steps.
        zort1::CONTROLFCT(Q("K1"));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(amounts(), Q(c.amounts));
    }
}

TEST_P(CommitmentUpdate, WithoutClassParametersNothingIsWrittenAndTheLogSaysWhy) {
    // Only the class row goes. The row for class and type stays in CFTP, which shows that it
    // cannot replace the missing one.
    exec(Q("DELETE FROM VCF"));
    user.driver.opens(Window_)
        .type(Q("?LOC:TIPO"), Q("P"))
        .press(Q("?Button1"))
        .answer(Q("Proceso No Realizado"), Button::OK);
    zort1::WinActFCT::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    expectUntouched();
    EXPECT_EQ(shown, QStringList{Q("PARAMETROS DE COMPROMISOS NO ENCONTRADOS")});
    // The reads above run on this same connection and would also see its own uncommitted writes,
    // so the transaction must be shown to have ended as well.
    EXPECT_FALSE(ctx().inTransaction());
}

// The refusal hits item 1 only, while the header, item 2 and the order lines would be accepted.
// Finding all of them untouched therefore shows that one refused item undoes the whole update.
TEST_P(CommitmentUpdate, ALineTheDatabaseRefusesRollsEverythingBackAndTheLogSaysWhich) {
    // The database refuses to rewrite the first line.
    if (isPostgres()) {
        // PostgreSQL needs a function for the trigger to call, while SQLite takes the body inline.
        // Their failures differ too: PostgreSQL spoils the whole transaction, but SQLite's ABORT
        // undoes just the failing statement and leaves the transaction open, so there the update
        // has to roll back itself.
        exec(Q("CREATE FUNCTION refuse_first() RETURNS trigger AS $$ BEGIN IF NEW.N_CUOTA = 1 THEN RAISE "
               "EXCEPTION "
               "'linea rechazada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(Q("CREATE TRIGGER refuse_first BEFORE UPDATE ON FCTI FOR EACH ROW EXECUTE FUNCTION "
               "refuse_first()"));
    } else {
        exec(Q("CREATE TRIGGER refuse_first BEFORE UPDATE ON FCTI WHEN NEW.N_CUOTA = 1 BEGIN "
               "SELECT RAISE(ABORT, 'linea rechazada'); END"));
    }
    user.driver.opens(Window_)
        .type(Q("?LOC:TIPO"), Q("P"))
        .press(Q("?Button1"))
        .answer(Q("Proceso No Realizado"), Button::OK);
    zort1::WinActFCT::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    expectUntouched();
    // Fatal, because the next lines index the first entry.
    ASSERT_EQ(shown.size(), 1) << shown.join(Q("\n")).toStdString();
    // The start of the line is the program's own text, with the item's account and the invoice
    // number. The database's message follows in the wording of each engine, so it is only searched
    // for.
    EXPECT_TRUE(shown[0].startsWith(Q("ERROR AL ACTUALIZAR IMPUTACION 5105 PARA COMPROMISO F-1 ")));
    EXPECT_TRUE(shown[0].contains(Q("linea rechazada"))) << shown[0].toStdString();
}

// A second connection on another thread holds CIGD for as long as the window runs. The two
// promises keep the order fixed: `held` says whether the tables were taken before the window
// opens, and `done` lets them go only after it has closed.
TEST_P(CommitmentUpdate, TablesHeldByAnotherConnectionForOverASecondWriteNothing) {
    std::promise<bool> held;
    std::promise<void> done;
    std::thread other([&] {
        Context second(config());
        ContextScope scope(second);
        const bool began = second.beginTransaction({"CIGD"});
        // The write is never committed: it keeps the table in use until the rollback below, and
        // that rollback leaves the row as it was for the checks at the end.
        if (began) second.exec("UPDATE CIGD SET TABLACNS = 'X'");
        held.set_value(began);
        done.get_future().wait();
        if (began) second.rollback();
    });
    ASSERT_TRUE(held.get_future().get());
    // The script presses the button and answers one message but never presses ?Close: after the
    // busy message the window closes by itself.
    user.driver.opens(Window_).type(Q("?LOC:TIPO"), Q("A")).press(Q("?Button1")).answer(Busy, Button::OK);
    zort1::WinActFCT::open();
    // Sampled while the tables are still held, so it tells how the window left this connection and
    // owes nothing to the other one letting go.
    const bool open = ctx().inTransaction();
    // The release and the join come before the checks below: a failed ASSERT returns at once, and
    // a std::thread destroyed while still joinable ends the program.
    done.set_value();
    other.join();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.caption, Q("No puede realizar el proceso"));
    EXPECT_FALSE(open);
    expectUntouched();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(CommitmentUpdate, WithNoTypeChosenTheWindowAsksForOneAndWritesNothing) {
    // With no type the window stays open after its message, so unlike the other scripts this one
    // has to close it.
    user.driver.opens(Window_)
        .press(Q("?Button1"))
        .answer(Q("Seleccione el Tipo de Actualizacion"), Button::OK)
        .press(Q("?Close"));
    zort1::WinActFCT::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    expectUntouched();
}

TEST_P(CommitmentUpdate, AKeyThatNamesNoCommitmentOnlyClosesTheWindow) {
    // Replaces the K1 set by SetUp. No row matches an empty key, so the invoice number shows blank
    // and pressing the button with a valid type ends the window with no message to answer.
    GLO::CNSFCTSEL = "";
    QString number;
    user.driver.opens(Window_)
        .inspect([&](const Window& w) { number = w.find(Q("?FCT:N_FACTURA"))->value.trimmed(); })
        .type(Q("?LOC:TIPO"), Q("P"))
        .press(Q("?Button1"));
    zort1::WinActFCT::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(number, Q(""));
    expectUntouched();
}

TEST_P(CommitmentUpdate, TheExportedNameOpensTheWindowAndAUserWithoutTheChangeRightCannotUpdate) {
    // The exports are registered first because callExported() below finds the window by its name,
    // not through a C++ call.
    zort1::registerRegisterExports();
    // Takes the place of the rights given at sign-in, and must come before the window opens for
    // the button to be hidden.
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", Window_, {.viewOnly = true}));
    bool hidden = false;
    // Whether the button is shown can be asked only while the window is open. With the button
    // hidden the script has just ?Close to press.
    user.driver.opens(Window_)
        .inspect([&](const Window& w) { hidden = !w.isShown(*w.find(Q("?Button1"))); })
        .press(Q("?Close"));
    EXPECT_TRUE(zort1::callExported(Q("ZORT1:WINACTFCT")));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_TRUE(hidden);
    expectUntouched();
}

} // namespace

ZORT_ON_EVERY_DATABASE(CommitmentUpdate);
