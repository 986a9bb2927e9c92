// The note application and its reversal on the real databases, through the application window
// and the scripted user: full or partial by the commitment's open balance rounded to whole units,
// the signed sums of installation type "2", the reversal of a posted note with its voucher, the
// rollbacks (a missing imputation, tables held elsewhere, a refused voucher delete), and lines
// that an order already took keeping their state and payment.
#include "fixtures/paid.h"
#include "tests/notes/aplicacion_fixture.h"

#include "notes/exports.h"
#include "platform/accounting/control_cuentas.h"
#include "platform/core/dates.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"

#include <QFile>
#include <future>
#include <thread>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

// Each test writes notes (NDC) and their lines (NDCH), queues the user's steps on user.driver,
// lets w.Run() play them against the window, and then reads the tables back. The steps have to be
// queued before Run, and each script ends with ?Close so that Run returns. Commitment F1 starts
// with 400 paid and 600 open, so a note of 600 settles it, while a note of 250 only reserves its
// lines.
class NoteApplication : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // A skip or a fatal assertion in the base SetUp only returns from that function, so it has
        // to be checked here before the handler is installed.
        if (IsSkipped() || HasFatalFailure()) return;
        // The log as it stands when it is shown.
        user.driver.setShellHandler([this](WindowHandle, const QString& file) {
            QFile f(file);
            // A file that cannot be opened leaves `shown` as it was but is still counted below, so
            // `shows` tells how often a log was opened even when its text is missing.
            if (f.open(QIODevice::ReadOnly)) shown = QString::fromUtf8(f.readAll());
            ++shows;
            return 42;
        });
    }
    // The user opens the first note listed in the form, which completes; `told`: the message that
    // says what the application did (none when null, any text when empty).
    void applyFirst(ScriptedApplication& w, const char* told = nullptr) {
        // Rows are counted from 1. This only queues steps; nothing happens in the window until
        // w.Run() below.
        user.driver.opens(kApplicationWindow).select(Q("?BROWSE:1"), 1).press(Q("?Change"));
        // The null test has to come before the dereference. A null `told` queues no answer at all,
        // which is how the tests of a cancelled form and of a refused split state that no message
        // is expected.
        if (told && *told)
            user.driver.answer(Q(told), Button::OK);
        else if (told)
            user.driver.answer(Button::OK);
        user.driver.press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
    // Cases in a loop share one database, so each starts by removing the notes of the case before
    // it and putting the commitment back to 400 paid. The installments must add up to the same
    // figure: 400 on the first and 0 on the second. Vouchers (MCP, MCH) and the GLO settings are
    // not reset here.
    void resetCase() {
        exec(Q("DELETE FROM NDC"));
        exec(Q("DELETE FROM NDCH"));
        exec(Q("UPDATE FCT SET ACUM_PAG = 400"));
        exec(Q("UPDATE FCTI SET ACUM_PAG = 400 WHERE N_CUOTA = 1"));
        exec(Q("UPDATE FCTI SET ACUM_PAG = 0 WHERE N_CUOTA = 2"));
        user.driver.reset();
        shown.clear();
        shows = 0;
    }
    // A posted note with a voucher of two lines, applied partially (its line reserved).
    void postedAndReserved(const char* key) {
        row(NDC.def(), {{"NDCCNS", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "NC-9"},
                        {"CLASENOTA", "C"},
                        {"IDTERCERO", "T1"},
                        {"VALORT", 250.0},
                        {"ACUMPAG", 250.0},
                        {"EST_CONTAB", "C"},
                        {"ANOCNT", "2026"},
                        {"MESCNT", "12"},
                        {"COMPROBANTE", "NC"},
                        {"DOCUMENTO", "77"},
                        {"CNSFCT", "F1"},
                        {"N_FACTURA", "FAC-1"}});
        // "XXX" goes into CNSCIG, the mark a partial application leaves on a line it reserved. The
        // last 250 is the line's paid amount, equal to the ACUMPAG of the note above, so a
        // reversal has a payment to clear on both.
        line(key, 1, 250, "CXP", "XXX", 250);
        // The voucher carries the note's own key. The line has to point at it, because the
        // reversal test checks that this reference is blanked together with the voucher's
        // deletion.
        exec(Q("UPDATE NDCH SET MCPCNS = ") + accounting::FNSQLFMT(Q(key)));
        row(MCP.def(), {{"COMPANIA", "C1"}, {"MCPCNS", key}, {"DOCUMENTO", "77"}});
        // Two balanced entries, a debit of 250 on 2205 and a credit of 250 on 5105. Their numbers
        // 1 and 2 are what the reversal test expects to see in the calls to the accounting
        // control.
        for (int n : {1, 2})
            row(MCH.def(), {{"COMPANIA", "C1"},
                            {"MCPCNS", key},
                            {"NROASIENTO", n},
                            {"CUENTA", n == 1 ? "2205" : "5105"},
                            {"VALOR", 250.0},
                            {"TIPO", n == 1 ? "DB" : "CR"}});
    }

    // The database refuses every `operation` ("DELETE", "INSERT") on `table` with "asiento protegido".
    void refuse(const char* operation, const char* table) {
        const QString op = Q(operation), t = Q(table);
        // PostgreSQL triggers can only execute a function, while SQLite takes the trigger body
        // inline, hence the two forms. Both raise the same text, so a test can look for it on
        // either database. The names contain only the table, so a second refusal on the same table
        // in one database would clash with the first.
        if (isPostgres()) {
            exec(Q("CREATE FUNCTION refuse_") + t +
                 Q("() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'asiento "
                   "protegido'; END $$ LANGUAGE plpgsql"));
            exec(Q("CREATE TRIGGER keep_") + t + Q(" BEFORE ") + op + Q(" ON ") + t +
                 Q(" FOR EACH ROW EXECUTE FUNCTION refuse_") + t + Q("()"));
        } else {
            // ABORT undoes the failing statement but leaves the SQLite transaction open, so
            // earlier changes disappear only if the application itself rolls back. That is what
            // the snapshot comparisons prove.
            exec(Q("CREATE TRIGGER keep_") + t + Q(" BEFORE ") + op + Q(" ON ") + t +
                 Q(" BEGIN SELECT RAISE(ABORT, 'asiento protegido'); END"));
        }
    }

    // Text of the last log handed to the shell, read inside the handler and kept here for the
    // checks after Run.
    QString shown;
    // Number of times a log was opened: 0 is expected after a run without errors, 1 after one that
    // failed.
    int shows = 0;
};

TEST_P(NoteApplication, TheOpenBalanceInWholeUnitsDecidesAFullOrAPartialApplication) {
    struct Case {
        double value;
        bool full;
    };
    // The open balance is 600. 599.60 rounds to 600 and pays in full; 599.40 rounds to 599 and
    // stays partial, as does 250. The two middle values sit on either side of the rounding limit.
    for (const Case& c : {Case{600, true}, Case{599.60, true}, Case{599.40, false}, Case{250, false}}) {
        SCOPED_TRACE(c.value);
        resetCase();
        note("N1", "NC-1", c.value);
        line("N1", 1, c.value);
        // A new window for each case, built after the rows are stored, so that no selection or
        // counter such as `forms` carries over.
        ScriptedApplication w;
        applyFirst(w, c.full
                          ? "Nota NC-1 aplicada a la factura FAC-1, pagada en su totalidad: 1 linea aplicada"
                          : "Nota NC-1 aplicada a la factura FAC-1: 1 linea aplicada");
        EXPECT_EQ(w.forms, 1);
        EXPECT_EQ(shows, 0) << shown.toStdString();
        const NDCHRecord l = storedLine("N1", 1);
        // The state is "1" after both kinds of application. CNSCIG is what tells them apart: "1"
        // for a paid line, "XXX" for a reserved one.
        EXPECT_EQ(l.ESTADO.str(), Q("1"));
        EXPECT_EQ(l.FECHAAPL, today());
        EXPECT_EQ(l.ITEM, 0);
        EXPECT_EQ(l.CNSCIG.str(), c.full ? Q("1") : Q("XXX"));
        // A partial application stamps the line's state and date but pays nothing, so the paid
        // amounts of the line and of the note stay 0.
        EXPECT_DOUBLE_EQ(l.ACUMPAG, c.full ? c.value : 0);
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = 'N1'")), c.full ? c.value : 0);
        // In the 599.60 case the note is paid 599.60, yet the commitment ends at exactly 1000, not
        // 999.60: a full application closes the whole open balance, so no cents remain on it.
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'")), c.full ? 1000 : 400);
        // The 600 is spread over the installments in order: the first goes from 400 to 600, taking
        // 200, and the second takes the remaining 400.
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCTI WHERE N_CUOTA = 1")), c.full ? 600 : 400);
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCTI WHERE N_CUOTA = 2")), c.full ? 400 : 0);
        expectPaidAsReckoned({Q("F1")});
    }
}

TEST_P(NoteApplication, InstallationTypeTwoGivesTheNoteTheSignedSumsOfItsLines) {
    // The type is a global, so it is set before any window is built.
    GLO::TP_APLICACION = "2";
    struct Case {
        double debit, credit; // the "DB" line and the "CR" line (the payable one)
        double debitPaid, creditPaid;
        double value, paid; // the note afterwards
    };
    // 700 - 100 = 600 covers the open balance: paid in full. 300 - 50 = 250 does not.
    for (const Case& c : {Case{700, 100, 0, 0, 600, 600}, Case{300, 50, 30, 10, 250, 20}}) {
        SCOPED_TRACE(c.value);
        resetCase();
        note("N1", "NC-1", c.debit - c.credit);
        // The debit line adds to the sums and the credit line below subtracts from them, in the
        // value as well as in the paid amount.
        line("N1", 1, c.debit, "GTO", "", c.debitPaid, "");
        line("N1", 2, c.credit, "CXP", "", c.creditPaid);
        ScriptedApplication w;
        // The empty text accepts whatever message appears; its wording is checked in the full and
        // partial cases above.
        applyFirst(w, "");
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'N1'")), c.value);
        // In the partial case the paid amount is the signed sum of what the lines already had, 30
        // - 10 = 20. In the full case the lines are paid their own values, so the note gets 700 -
        // 100 = 600.
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = 'N1'")), c.paid);
        expectPaidAsReckoned({Q("F1")});
    }
}

TEST_P(NoteApplication, AReversalClearsTheLinesAndDeletesThePostedNotesVoucher) {
    postedAndReserved("N9");
    // The calls are recorded outside this fixture, so those of earlier tests have to be dropped
    // before the count below can mean anything.
    accounting::clearControlCuentasCalls();
    ScriptedApplication w;
    // -1 can't be a row count, so a step of the script that never ran is told apart from an empty
    // list.
    int before = -1, after = -1, applying = -1;
    // Choosing "Reversar" makes the list show applied notes, and the same ?Change then asks for a
    // confirmation before it frees anything. The answers are queued in the order in which the
    // messages appear. The list is read three times: before the reversal, just after it, and again
    // under "Aplicar".
    user.driver.opens(kApplicationWindow)
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .inspect([&](const Window& win) { before = static_cast<int>(win.find(Q("?BROWSE:1"))->rows.size()); })
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .answer(Q("¿Reversa la aplicación de la Nota NC-9? Sus líneas vuelven a quedar sin aplicar."),
                Button::Yes)
        .answer(Q("Aplicacion de la nota NC-9 reversada: 1 linea liberada, comprobante contable borrado"),
                Button::OK)
        .inspect([&](const Window& win) { after = static_cast<int>(win.find(Q("?BROWSE:1"))->rows.size()); })
        .type(Q("?GLO:TPAPLNDC"), Q("Aplicar"))
        .inspect(
            [&](const Window& win) { applying = static_cast<int>(win.find(Q("?BROWSE:1"))->rows.size()); })
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(before, 1);
    // No longer posted: in neither list.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(applying, 0);
    const NDCHRecord l = storedLine("N9", 1);
    EXPECT_EQ(l.ESTADO.str(), QString());
    EXPECT_EQ(l.CNSCIG.str(), QString());
    EXPECT_EQ(l.FECHAAPL, 0);
    EXPECT_DOUBLE_EQ(l.ACUMPAG, 0);
    // The line must not keep pointing at a voucher that has been deleted.
    EXPECT_EQ(l.MCPCNS.str(), QString());
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = 'N9'")), 0);
    // The values are trimmed because a fixed-width column can come back padded with blanks, which
    // would differ from an empty string.
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM NDC WHERE NDCCNS = 'N9'")).trimmed(), QString());
    EXPECT_EQ(scalar(Q("SELECT ANOCNT FROM NDC WHERE NDCCNS = 'N9'")).trimmed(), QString());
    EXPECT_EQ(scalar(Q("SELECT MESCNT FROM NDC WHERE NDCCNS = 'N9'")).trimmed(), QString());
    // Only the posting mark, year and month are blanked; the document number 77 stays on the note.
    EXPECT_EQ(scalar(Q("SELECT DOCUMENTO FROM NDC WHERE NDCCNS = 'N9'")).trimmed(), Q("77"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM MCH")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM MCP")), Q("0"));
    const auto calls = accounting::controlCuentasCalls();
    // One call for each voucher entry. The assertion is fatal because the loop would otherwise
    // check the wrong number of calls.
    ASSERT_EQ(calls.size(), 2u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].mode, 3);
        // The entries are handled in ascending order, 1 and then 2.
        EXPECT_EQ(calls[i].line.NROASIENTO, static_cast<int>(i + 1));
        EXPECT_EQ(calls[i].line.MCPCNS.str(), Q("N9"));
        EXPECT_TRUE(calls[i].pcto.CUENTA_ORG.isBlank());
    }
    // The commitment is never paid by a reversal.
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'")), 400);
    expectPaidAsReckoned({Q("F1")});
}

TEST_P(NoteApplication, AReversalOfANoteThatMatchesTheOpenBalancePaysNothing) {
    // 600.00 against 600.00 open: in "Reversar" it is only freed.
    note("N1", "NC-1", 600);
    // The line is reserved and the note was never posted, which is why the expected message ends
    // at "1 linea liberada" and says nothing of a voucher.
    line("N1", 1, 600, "CXP", "XXX");
    ScriptedApplication w;
    user.driver.opens(kApplicationWindow)
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .answer(Q("¿Reversa la aplicación de la Nota NC-1? Sus líneas vuelven a quedar sin aplicar."),
                Button::Yes)
        .answer(Q("Aplicacion de la nota NC-1 reversada: 1 linea liberada"), Button::OK)
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(storedLine("N1", 1).CNSCIG.str(), QString());
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'")), 400);
    // A full application would have moved the second installment from 0 to 400, so a 0 here shows
    // that nothing was paid.
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCTI WHERE N_CUOTA = 2")), 0);
    expectPaidAsReckoned({Q("F1")});
}

TEST_P(NoteApplication, AMissingImputationRollsEveryStartBackAndShowsTheLog) {
    struct Case {
        const char* name;
        const char* start; // the control pressed, or "F5"
    };
    // The application can be started in three ways, and all of them must fail alike. Only ?Change
    // goes through the form; F5 and the button start it directly.
    for (const Case& c :
         {Case{"after the form", "?Change"}, Case{"F5", "F5"}, Case{"the button", "?BUTTON4"}}) {
        SCOPED_TRACE(c.name);
        resetCase();
        // 300 + 300 covers the 600 open: a full application that fails on its second line.
        note("N1", "NC-1", 600);
        line("N1", 1, 300);
        line("N1", 2, 300, "NOPE");
        // The direct start leaves each line its own commitment.
        exec(Q("UPDATE NDCH SET N_FACTURA = 'OTRA' WHERE N_CUOTA = 1"));
        // Taken after the direct UPDATE above, so the changed invoice number is part of the state
        // that must come back.
        const QString before = snapshot();
        ScriptedApplication w;
        user.driver.opens(kApplicationWindow).select(Q("?BROWSE:1"), 1);
        if (QString::fromLatin1(c.start) == Q("F5"))
            user.driver.key(Key::F5);
        else
            user.driver.press(Q(c.start));
        user.driver.press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        // The count of forms proves that the direct starts really bypass the form.
        EXPECT_EQ(w.forms, QString::fromLatin1(c.start) == Q("?Change") ? 1 : 0);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(scalar(Q("SELECT N_FACTURA FROM NDCH WHERE N_CUOTA = 1")).trimmed(), Q("OTRA"));
        // A transaction left open would hold its tables and swallow the writes of the next case.
        EXPECT_FALSE(data::ctx().inTransaction());
        EXPECT_EQ(shows, 1);
        EXPECT_TRUE(shown.contains(Q("IMPUTACION NOPE NO ENCONTRADA (IPF)"))) << shown.toStdString();
    }
}

TEST_P(NoteApplication, TablesHeldByAnotherConnectionGiveTheMessageAndWriteNothing) {
    note("N1", "NC-1", 250);
    line("N1", 1, 250);
    const QString before = snapshot();
    // Two signals keep the threads in step: `held` tells the test that the tables are taken, and
    // `done` tells the other thread that it may let go of them.
    std::promise<bool> held;
    std::promise<void> done;
    std::thread other([&] {
        data::Context second(config());
        // The second connection gets its own context, active only within this thread's scope, so
        // its transaction does not mix with the one the window uses.
        data::ContextScope scope(second);
        const bool began = second.beginTransaction({Q("FCTI")});
        // The update changes no value. It is there so that the transaction really holds a write
        // lock on the table.
        if (began) second.exec(Q("UPDATE FCTI SET ACUM_PAG = ACUM_PAG"));
        // Set whether or not the transaction began; otherwise the test would wait for it forever.
        held.set_value(began);
        done.get_future().wait();
        if (began) second.rollback();
    });
    ASSERT_TRUE(held.get_future().get());
    ScriptedApplication w;
    user.driver.opens(kApplicationWindow)
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .answer(Q("Las tablas para este proceso estan siendo usadas, espere un momento y vuelva a generar"),
                Button::OK)
        .press(Q("?Close"));
    w.Run();
    // Released only after Run has returned, so the tables stay held for the whole attempt. The
    // join then makes sure the rollback is over before the snapshot is compared.
    done.set_value();
    other.join();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    // The attempt ends with this single message; it does not also report an error or open a log.
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.caption, Q("No puede realizar el proceso"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(shows, 0);
}

TEST_P(NoteApplication, ARefusedVoucherDeleteRollsTheWholeReversalBack) {
    postedAndReserved("N9");
    refuse("DELETE", "MCH");
    // The lines and the note are compared as they were before the reversal, so work done on them
    // ahead of the refused delete has to be undone as well.
    const QString before = snapshot();
    ScriptedApplication w;
    // The second answer gives no text, because the message contains the database's own wording
    // around "asiento protegido", and that differs between databases.
    user.driver.opens(kApplicationWindow)
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change"))
        .answer(Q("¿Reversa la aplicación de la Nota NC-9? Sus líneas vuelven a quedar sin aplicar."),
                Button::Yes)
        .answer(Button::OK)
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    // The confirmation, then the refusal.
    ASSERT_EQ(user.driver.messages().size(), 2u);
    EXPECT_TRUE(user.driver.messages()[1].box.text.contains(Q("asiento protegido")))
        << user.driver.messages()[1].box.text.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(shown.contains(Q("ERROR EN SENTENCIA SQL DELETE FROM MCH"))) << shown.toStdString();
}

TEST_P(NoteApplication, ALineAnOrderTookKeepsItsStateAndPaymentInBothModes) {
    // Line 1 went into order ORD-1 and was paid by it; line 2 is new.
    note("N1", "NC-1", 250, 100);
    line("N1", 1, 100, "CXP", "ORD-1", 100);
    line("N1", 2, 150, "GTO", "", 0, "");
    exec(Q("UPDATE NDCH SET FECHAAPL = NULL"));
    struct Case {
        const char* mode;
        const char* newState; // CNSCIG of line 2 afterwards
        const char* told;     // only line 2 counts as changed
    };
    for (const Case& c : {Case{"Aplicar", "XXX", "Nota NC-1 aplicada a la factura FAC-1: 1 linea aplicada"},
                          Case{"Reversar", "", "Aplicacion de la nota NC-1 reversada: 1 linea liberada"}}) {
        SCOPED_TRACE(c.mode);
        user.driver.reset();
        ScriptedApplication w;
        user.driver.opens(kApplicationWindow)
            .type(Q("?GLO:TPAPLNDC"), Q(c.mode))
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Change"));
        // Only a reversal asks for confirmation, so the extra answer is queued just for that mode.
        if (Q(c.mode) == Q("Reversar"))
            user.driver.answer(
                Q("¿Reversa la aplicación de la Nota NC-1? Sus líneas vuelven a quedar sin aplicar."),
                Button::Yes);
        user.driver.answer(Q(c.told), Button::OK).press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        const NDCHRecord taken = storedLine("N1", 1);
        EXPECT_EQ(taken.CNSCIG.str(), Q("ORD-1"));
        EXPECT_EQ(taken.ESTADO.str(), Q("1"));
        EXPECT_DOUBLE_EQ(taken.ACUMPAG, 100);
        EXPECT_EQ(taken.FECHAAPL, 0);
        EXPECT_EQ(storedLine("N1", 2).CNSCIG.str(), Q(c.newState));
        // The 100 paid through the order remains on the note, because the reversal clears only the
        // payment of the lines it frees.
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUMPAG FROM NDC WHERE NDCCNS = 'N1'")), 100);
        expectPaidAsReckoned({Q("F1")});
    }
}

TEST_P(NoteApplication, AFullApplicationPaysTheReservedLinesAndLeavesAnOrdersLine) {
    // 100 taken by an order, 200 reserved, 300 new: 600 covers the open balance.
    note("N1", "NC-1", 600, 100);
    line("N1", 1, 100, "CXP", "ORD-1", 100);
    line("N1", 2, 200, "GTO", "XXX", 0, "");
    line("N1", 3, 300, "GTO", "", 0, "");
    ScriptedApplication w;
    // The order's line is not counted: it was left as it was.
    applyFirst(w, "Nota NC-1 aplicada a la factura FAC-1, pagada en su totalidad: 2 lineas aplicadas");
    EXPECT_EQ(storedLine("N1", 1).CNSCIG.str(), Q("ORD-1"));
    for (int n : {2, 3}) {
        const NDCHRecord l = storedLine("N1", n);
        EXPECT_EQ(l.CNSCIG.str(), Q("1")) << n;
        EXPECT_DOUBLE_EQ(l.ACUMPAG, l.VALOR) << n;
    }
    // 400 paid before plus the 600 of the open balance.
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'")), 1000);
    expectPaidAsReckoned({Q("F1")});
}

TEST_P(NoteApplication, AFormNotCompletedStartsNothing) {
    note("N1", "NC-1", 250);
    line("N1", 1, 250);
    const QString before = snapshot();
    ScriptedApplication w;
    // The form changes its state and is then cancelled. The hook leaves a split pending, as if the
    // user had asked for one before giving up.
    w.answer = Response::Cancelled;
    w.form = [] { zort1::NoteSplitPending = 1; };
    applyFirst(w);
    EXPECT_EQ(snapshot(), before);
    // The flag is global. If it survived the cancelled form, the next application would split a
    // note nobody asked to split.
    EXPECT_EQ(zort1::NoteSplitPending, 0);
    // N1 had been picked up by the window, so it was the cancelled form, not a missing selection,
    // that stopped the application.
    EXPECT_EQ(w.APL.LOC.NDCCNS.str(), Q("N1"));
}

TEST_P(NoteApplication, AnAcceptedSplitAppliesTheBoundShareAndLeavesTheRestFree) {
    // The real form answers: a credit note of 1,000.00 against the 600.00 open, split accepted.
    zort1::registerNotesExports();
    // The real form is used here, so the test user needs the right to change on it.
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", Q("Zort1:FrmNDCapl"), {.change = true}));
    struct Case {
        double paid;        // on the note and its line before
        // The bound note gets the open balance plus what it had already been paid: 600 + 0 = 600,
        // leaving 400 free, or 600 + 200 = 800, leaving 200 free.
        double bound, free; // the two notes' values afterwards
        const char* state;  // CNSCIG of the bound note's line
        double commitmentPaid;
    };
    // With 200.00 paid the bound note keeps its payment: 800.00 is no longer the 600.00 open.
    for (const Case& c : {Case{0, 600, 400, "1", 1000}, Case{200, 800, 200, "XXX", 400}}) {
        SCOPED_TRACE(c.paid);
        resetCase();
        note("N1", "NC-1", 1000, c.paid);
        line("N1", 1, 1000, "CXP", "", c.paid);
        zort1::SlcNDCapl w;
        user.driver.opens(kApplicationWindow)
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Change"))
            .opens(Q("Zort1:FrmNDCapl"))
            .press(Q("?OK"))
            .answer(1)
            .answer(Button::OK)
            .press(Q("?Close"));
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(zort1::NoteSplitPending, 0);
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS = 'N1'")), c.bound);
        EXPECT_EQ(storedLine("N1", 1).CNSCIG.str(), Q(c.state));
        // The second case is partial, since 800 does not match the 600 open, so the commitment
        // stays at its 400.
        EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'")), c.commitmentPaid);
        expectPaidAsReckoned({Q("F1")});
        // The free note: same number, no commitment, its line not applied.
        EXPECT_EQ(
            scalar(Q("SELECT COUNT(*) FROM NDC WHERE N_NOTA = 'NC-1' AND CNSFCT = '' AND NDCCNS <> 'N1'")),
            Q("1"));
        // The condition finds a single note, because resetCase removed the others and the count
        // above has shown that there is one free note.
        EXPECT_DOUBLE_EQ(number(Q("SELECT VALORT FROM NDC WHERE NDCCNS <> 'N1'")), c.free);
        EXPECT_EQ(scalar(Q("SELECT ESTADO FROM NDCH WHERE NDCCNS <> 'N1'")).trimmed(), QString());
    }
}

TEST_P(NoteApplication, ARefusedSplitRollsTheApplicationBack) {
    note("N1", "NC-1", 1000);
    line("N1", 1, 1000);
    // Set up after note() has stored N1, which would otherwise be refused itself. From here on the
    // only insert into NDC is the free note of the split.
    refuse("INSERT", "NDC");
    const QString before = snapshot();
    ScriptedApplication w;
    // Marks the split as accepted without opening the real form.
    w.form = [] { zort1::NoteSplitPending = 1; };
    applyFirst(w);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(shown.contains(Q("ERROR AL DISTRIBUIR NOTA NC-1"))) << shown.toStdString();
}

TEST_P(NoteApplication, ANoteWithoutCommitmentAppliesItsLinesAndTellsOfALineWithoutInvoice) {
    // The lines name their own commitment; the second without its invoice number.
    note("N0", "NC-0", 250, 0, false);
    line("N0", 1, 200);
    line("N0", 2, 50, "GTO", "", 0, "");
    exec(Q("UPDATE NDCH SET N_FACTURA = '' WHERE N_CUOTA = 2"));
    ScriptedApplication w;
    // F5 starts the application without the form. The missing invoice number is reported first,
    // and the final message still counts both lines, so the warning does not stop the run.
    user.driver.opens(kApplicationWindow)
        .select(Q("?BROWSE:1"), 1)
        .key(Key::F5)
        .answer(Q("Factura no Especificada para la Imputación GTO"), Button::OK)
        .answer(Q("Nota NC-0 aplicada: 2 lineas aplicadas"), Button::OK)
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    ASSERT_EQ(user.driver.messages().size(), 2u);
    EXPECT_EQ(user.driver.messages()[0].box.caption, Q("Aplicación No Realizada"));
    for (int n : {1, 2})
        EXPECT_EQ(storedLine("N0", n).CNSCIG.str(), Q("XXX")) << n;
    // Reserving lines pays nothing, so the commitment they name keeps its 400.
    EXPECT_DOUBLE_EQ(number(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F1'")), 400);
    EXPECT_EQ(shows, 0);
    expectPaidAsReckoned({Q("F1")});
}

} // namespace

ZORT_ON_EVERY_DATABASE(NoteApplication);
