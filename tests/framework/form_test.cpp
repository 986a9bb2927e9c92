// Update forms on the real databases, driven by the scripted user: a small commitment form whose
// insert, change and delete write the row, whose refused writes keep it open, whose view mode
// saves nothing, whose history key brings back the last saved value, and whose field rules decide
// which fields the user can type into.
#include "fixtures/database_fixture.h"
#include "fixtures/print.h"
#include "frame/scripted_user.h"

#include "platform/core/fiber.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/usr.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/form_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/runtime/runtime.h"
#include "platform/security/security.h"

#include <functional>
#include <ostream>
#include <vector>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

namespace {

// The script, the rights table and the windows find each other by these exact strings. A control
// renamed in one place only would no longer be matched by the steps that type into it.
const QString Form = QStringLiteral("zort1:FrmPrueba");
const QString Cns = QStringLiteral("?FCT:CNSFCT");
const QString Numero = QStringLiteral("?FCT:N_FACTURA");
const QString Tercero = QStringLiteral("?FCT:IDTERCERO");
const QString Valor = QStringLiteral("?FCT:VR_TOTAL");
const QString Ok = QStringLiteral("?OK");
const QString Cancel = QStringLiteral("?Cancel");

// Callers set only FCT().CNSFCT and the global request before Run or Init. The form then fetches
// the rest of the row itself through the key FCTLLAVE0, which is why a change that types one field
// leaves the others as stored.
class FrmPrueba : public FormManager {
public:
    FrmPrueba() : FormManager(Form, QStringLiteral("Registro de Compromisos"), FCTLLAVE0) {
        entry(Cns, QStringLiteral("Consecutivo :"), QStringLiteral("@s40")).mandatory();
        entry(Numero, QStringLiteral("Compromiso No. :"), QStringLiteral("@s16")).mandatory();
        entry(Tercero, QStringLiteral("Tercero :"), QStringLiteral("@s20"));
        entry(Valor, QStringLiteral("Monto/Valor :"), QStringLiteral("@n-15.2"));
        button(Ok, QStringLiteral("&Aceptar"));
        button(Cancel, QStringLiteral("&Cancelar"));
        setOkControl(Ok);
        setCancelControl(Cancel);
        secure({Cns, Numero, Tercero, Valor, Ok, Cancel});
        // The consecutive is left out here, so the field-rule tests work on these three fields, in
        // the order that reach() reports them.
        underFieldRules({Numero, Tercero, Valor});
    }
    // Fills the columns that have no control on the form. The company is overwritten with the
    // signed-in one, while the class is set only when blank: a row started from the register's
    // range keeps its "C", and a form run directly ends up with "P".
    void PrimeFields() override {
        FCT().COMPANIA = GLO::CIAUSR;
        if (FCT().CLASE.isBlank()) FCT().CLASE = "P";
    }
};

// A register that opens the form for its update procedure.
class BrwPrueba : public BrowseManager {
public:
    BrwPrueba() : BrowseManager(QStringLiteral("Zort1:BrwPrueba"), QStringLiteral("Compromisos")) {
        list = &addList(QStringLiteral("?Browse:1"), FCT.def());
        list->column(QStringLiteral("N_FACTURA"), QStringLiteral("Factura"), QStringLiteral("@s16"));
        // The window must hold these buttons under the same names that the list, the cancel
        // control and the scripted steps use to refer to them.
        for (const char* b : {"?Insert:3", "?Change:3", "?Delete:3", "?Close"})
            window().add(Control::button(QString::fromLatin1(b), {}));
        setCancelControl(QStringLiteral("?Close"));
        // The list is limited to rows of the current company with class "C". The row that SetUp
        // stores has class "P", so it stays outside and the list starts out empty. The 2 at the
        // end of buttons() is the procedure number registered by setProcedure below.
        list->sortOrder(FCTLLAVE, 2, {},
                        [] {
                            return QVariantList{GLO::CIAUSR.str(), QStringLiteral("C")};
                        })
            .buttons(QStringLiteral("?Insert:3"), QStringLiteral("?Change:3"), QStringLiteral("?Delete:3"),
                     2);
        // Each call builds a new form, so no window state is carried from one update to the next.
        setProcedure(2, [] { FrmPrueba().Run(); });
    }
    BrowseList* list = nullptr;
};

// What a bound saw: whether each read of its limit and each refusal told came inside a
// transaction.
struct Limit {
    // The bound reads this through a reference at each check, so a test step can change it while
    // the form is open and the next check sees the new number.
    double most = 100;
    // One entry is added per call, in call order. The size therefore counts the checks or
    // refusals, and the value says whether a transaction was open: {true, true} means two checks,
    // both inside one.
    std::vector<bool> reads, told;
};

// The form with its value bounded by the test's limit, the value not below zero.
class FrmAcotada : public FrmPrueba {
public:
    // The lambdas keep a reference to limit, so it must outlive the form.
    FrmAcotada(Limit& limit, bool whenAccepted) {
        atMost({Valor,
                [] { return FCT().VR_TOTAL; },
                [&limit] {
                    // Recorded before the limit is returned, so a check that ends up accepting the
                    // value is counted as well.
                    limit.reads.push_back(data::ctx().inTransaction());
                    return limit.most;
                },
                [&limit](double value, double most) {
                    // Told with the transaction state noted first, because the message box that
                    // follows waits for the user and should not hold a transaction open.
                    limit.told.push_back(data::ctx().inTransaction());
                    runtime::Message(QStringLiteral("%1 pasa de %2").arg(value).arg(most));
                },
                [](double value) {
                    // Returning true means the value was refused here, and the limit is then not
                    // read at all. For -5 the message "negativo" appears and reads stays empty.
                    // Zero is not below zero and goes on to the limit.
                    if (!(value < 0)) return false;
                    runtime::Message(QStringLiteral("negativo"));
                    return true;
                },
                {QStringLiteral("FCTI")},
                whenAccepted});
    }
};

// A dialog that is no form: over its limit the value is put back to the limit.
const QString Partial = QStringLiteral("?LOC:VALOR");
// Shows that a bound works without a record behind it: the value lives in a member of the window,
// and the refusal may change that member. The lambdas hold this, so the dialog must stay where it
// was built while they are in use.
class DlgAcotado : public SecuredWindow {
public:
    DlgAcotado() : SecuredWindow(QStringLiteral("zort1:DlgAcotado"), QStringLiteral("Valor Parcial")) {
        // The entry is tied to the member itself, so a value assigned after construction, or by
        // the refusal, is what the field shows.
        entry(Partial, QStringLiteral("Valor :"), QStringLiteral("@n-15.2"), value);
        setOkControl(button(Ok, QStringLiteral("&Aceptar")).name);
        setCancelControl(button(Cancel, QStringLiteral("&Cancelar")).name);
        atMost({Partial, [this] { return value; }, [] { return 100.0; },
                [this](double, double most) {
                    runtime::Message(QStringLiteral("Mayor que el saldo"));
                    // Correcting the value here is what lets the next OK through: 150 becomes 100,
                    // and 100 is not above the limit of 100.
                    value = most;
                }});
        secureRows();
    }
    double value = 0;
};

// Each test starts with user ANA signed in under group VEN in company C1, and one stored row:
// CNS1, number F-1, class P, value 100. The expected values in the tests rest on that row.
class Forms : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base only returns from that function, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        signInUser("ANA", "VEN");
        // The same holds for a fatal failure inside signInUser: without this check the insert
        // below would run with no user signed in.
        if (HasFatalFailure()) return;
        // The record is shared global state, so it is emptied first to keep values from an earlier
        // test out of the seeded row.
        FCT().clear();
        FCT().CNSFCT = "CNS1";
        FCT().COMPANIA = "C1";
        FCT().CLASE = "P";
        FCT().N_FACTURA = "F-1";
        FCT().VR_TOTAL = 100;
        ASSERT_TRUE(FCT.file().insert());
    }
    // Opens the form on the stored row `cns` (or a new one) for `request`, with the steps given.
    int run(int request, const QString& cns, const std::function<void(HeadlessDriver&)>& steps) {
        // Only the key is put in the record. For a change, delete or view the form reads the
        // remaining columns; for an insert cns is empty and the steps type the key.
        FCT().clear();
        FCT().CNSFCT = cns;
        data::ctx().GlobalRequest = request;
        // The steps are queued before Run, because Run does not return until the window has
        // closed. The opening of the form has to be the first thing in the queue.
        user.driver.opens(Form);
        steps(user.driver);
        return FrmPrueba().Run();
    }
    // The column and cns go into the SQL text as they are, so pass plain names and keys without
    // quotes. The text comes back untrimmed, so callers trim COMPANIA and CLASE before comparing.
    QString stored(const QString& column, const QString& cns) {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM FCT WHERE CNSFCT = '") +
                      cns + QLatin1Char('\''));
    }
    // What the user can do with each field once the form is set up: "t" type into it, "x" see it
    // disabled, "-" not see it; "*" when it must be filled; the prompt when a rule changed it.
    QString reach(int request) {
        data::ctx().GlobalRequest = request;
        FCT().clear();
        FCT().CNSFCT = "CNS1";
        FrmPrueba f;
        // Init alone sets up the window and applies the field rules. No Ask follows, so no
        // scripted steps are needed.
        const int level = f.Init();
        // A form that refuses to open is reported by its level number, as in the "forms forbidden"
        // case, which expects "level 2".
        if (level != Level::Benign) return QStringLiteral("level %1").arg(level);
        QStringList out;
        for (const QString& name : {Numero, Tercero, Valor}) {
            const Control& c = f.window().control(name);
            // Visibility is tested first, so a hidden field gives "-" whether or not it is also
            // disabled.
            QString r = !f.window().isShown(c)    ? QStringLiteral("-")
                        : f.window().isEnabled(c) ? QStringLiteral("t")
                                                  : QStringLiteral("x");
            if (c.required) r += QLatin1Char('*');
            // The comparison is with a new form that has not been through Init, so it still has
            // the prompt from the constructor. Only a prompt changed by a rule is added to the
            // result.
            if (c.prompt != FrmPrueba().window().control(name).prompt)
                r += QLatin1Char('"') + c.prompt + QLatin1Char('"');
            out << r;
        }
        f.Kill();
        return out.join(QLatin1Char(' '));
    }

    zort::testing::ScriptedUser user;
};

TEST_P(Forms, InsertChangeAndDeleteWriteTheRow) {
    int response = run(Request::Insert, {}, [](HeadlessDriver& d) {
        // The value is typed as text and has to arrive in the column as the number 1234.5. Company
        // and class are not typed at all; they come from PrimeFields.
        d.type(Cns, QStringLiteral("CNS9"))
            .type(Numero, QStringLiteral("F-9"))
            .type(Valor, QStringLiteral("1234.5"))
            .press(Ok);
    });
    EXPECT_EQ(response, Response::Completed);
    // The outcome is handed back twice, as the return value of Run and in the global response that
    // a calling procedure can read.
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
    EXPECT_EQ(stored("N_FACTURA", "CNS9"), QStringLiteral("F-9"));
    EXPECT_EQ(stored("COMPANIA", "CNS9").trimmed(), QStringLiteral("C1")); // primed
    EXPECT_EQ(stored("VR_TOTAL", "CNS9").toDouble(), 1234.5);

    response = run(Request::Change, QStringLiteral("CNS1"),
                   [](HeadlessDriver& d) { d.type(Valor, QStringLiteral("77")).press(Ok); });
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(stored("VR_TOTAL", "CNS1").toDouble(), 77);
    EXPECT_EQ(stored("N_FACTURA", "CNS1"), QStringLiteral("F-1")); // as read, not cleared

    // A delete does not ask for the required fields.
    exec("UPDATE FCT SET N_FACTURA = '' WHERE CNSFCT = 'CNS9'");
    response = run(Request::Delete, QStringLiteral("CNS9"), [](HeadlessDriver& d) { d.press(Ok); });
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'CNS9'"), QStringLiteral("0"));
}

TEST_P(Forms, ADuplicateIsRefusedAndTheFormKeepsWhatWasTyped) {
    const int response = run(Request::Insert, {}, [](HeadlessDriver& d) {
        // CNS1 is already stored by SetUp, so this insert is refused and the user has to answer a
        // message. The next step types only a new key: if the form had been cleared, F-2 would be
        // missing from the row saved as CNS2.
        d.type(Cns, QStringLiteral("CNS1")).type(Numero, QStringLiteral("F-2")).press(Ok).answer(Button::OK);
        // Still open, with the number typed before.
        d.type(Cns, QStringLiteral("CNS2")).press(Ok);
    });
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(stored("N_FACTURA", "CNS2"), QStringLiteral("F-2"));
    EXPECT_EQ(stored("N_FACTURA", "CNS1"), QStringLiteral("F-1"));
    // Exactly one message in total also shows that the second save went through without a
    // complaint.
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_FALSE(user.driver.messages()[0].box.text.isEmpty());
}

TEST_P(Forms, ARequiredFieldLeftBlankKeepsTheFormOpen) {
    const int response = run(Request::Insert, {}, [](HeadlessDriver& d) {
        // The key is filled, so the number is the first required field found blank. The message
        // takes its name from the prompt "Compromiso No. :" without the trailing colon.
        d.type(Cns, QStringLiteral("CNS5"))
            .press(Ok)
            .answer(QString::fromUtf8("Falta el dato «Compromiso No.», que es obligatorio."), Button::OK)
            .type(Numero, QStringLiteral("F-5"))
            .press(Ok);
    });
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(stored("N_FACTURA", "CNS5"), QStringLiteral("F-5"));
}

TEST_P(Forms, ViewModeHasNoOkAndSavesNothing) {
    // The form is set up by hand here because run() destroys its form before returning, leaving no
    // window to look at.
    FrmPrueba probe;
    data::ctx().GlobalRequest = Request::View;
    FCT().clear();
    FCT().CNSFCT = "CNS1";
    ASSERT_EQ(probe.Init(), Level::Benign);
    EXPECT_FALSE(probe.window().isShown(probe.window().control(Ok)));
    probe.Kill();

    // Its fields can be read, not typed into.
    bool readOnly = false;
    const int response = run(Request::View, QStringLiteral("CNS1"), [&](HeadlessDriver& d) {
        // The flag is read while the window is open and kept in a local that outlives the run.
        // Cancel closes the form, since the view has no visible OK.
        d.inspect([&](const Window& w) { readOnly = w.find(Valor)->readOnly; }).press(Cancel);
    });
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(response, Response::Cancelled);
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
    EXPECT_EQ(stored("VR_TOTAL", "CNS1").toDouble(), 100);
}

// Each turn ends with Cancel, so nothing is written. That matters for the order of requests: CNS1
// has to survive the delete turn for the view turn to find it.
TEST_P(Forms, TheStatusTextNamesTheRequest) {
    for (auto [request, text] :
         {std::pair{Request::Insert, "Record Will Be Added"},
          std::pair{Request::Change, "Record Will Be Changed"},
          std::pair{Request::Delete, "Record Will Be Deleted"}, std::pair{Request::View, "View Record"}}) {
        FrmPrueba f;
        data::ctx().GlobalRequest = request;
        FCT().CNSFCT = "CNS1";
        ASSERT_EQ(f.Init(), Level::Benign);
        user.driver.opens(Form).press(Cancel);
        // The text is read after Ask has returned but before Kill, while the window still exists.
        f.Ask();
        EXPECT_EQ(f.window().statusText(), QString::fromUtf8(text));
        f.Kill();
    }
}

TEST_P(Forms, TheHistoryKeyRecallsTheLastSavedValue) {
    // This first run only fills the history. The recall below happens in a different form object,
    // so the saved values must outlive the form that saved them.
    run(Request::Insert, {}, [](HeadlessDriver& d) {
        d.type(Cns, QStringLiteral("CNS7")).type(Numero, QStringLiteral("F-7")).press(Ok);
    });
    // The number is used once per company and class: the row goes, the history stays.
    exec("DELETE FROM FCT WHERE CNSFCT = 'CNS7'");
    const int response = run(Request::Insert, {}, [](HeadlessDriver& d) {
        // The key acts on the field typed last, the number, and replaces X with the saved F-7. The
        // new key CNS8 is left as typed.
        d.type(Cns, QStringLiteral("CNS8")).type(Numero, QStringLiteral("X")).key(Key::History).press(Ok);
    });
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(stored("N_FACTURA", "CNS8"), QStringLiteral("F-7"));
}

// Two procedures open side by side, each on its own fiber: the history key brings back what the
// procedure's own form saved, never what the other one's saved in between.
TEST_P(Forms, TheHistoryIsEachProceduresOwn) {
    const auto save = [this](const char* cns, const char* number) {
        return run(Request::Insert, {}, [cns, number](HeadlessDriver& d) {
            d.type(Cns, QString::fromLatin1(cns)).type(Numero, QString::fromLatin1(number)).press(Ok);
        });
    };
    // The number stored in the end tells what happened: X if there was no history to bring back,
    // otherwise the recalled number.
    const auto recall = [this](const char* cns) {
        return run(Request::Insert, {}, [cns](HeadlessDriver& d) {
            d.type(Cns, QString::fromLatin1(cns))
                .type(Numero, QStringLiteral("X"))
                .key(Key::History)
                .press(Ok);
        });
    };
    Fiber first([&] {
        EXPECT_EQ(save("CNS7", "F-7"), Response::Completed);
        // Stops with F-7 saved, so the second procedure runs its whole course before this one
        // tries to recall.
        Fiber::suspend();
        exec("DELETE FROM FCT WHERE CNSFCT = 'CNS7'"); // the number is used once per company and class
        EXPECT_EQ(recall("CNS9"), Response::Completed);
    });
    Fiber second([&] {
        // The recall comes before this procedure has saved anything. If the histories were shared
        // it would bring back F-7 instead of leaving X.
        EXPECT_EQ(recall("CNS8"), Response::Completed);
        // Saved between the first procedure's save and its recall. With one common history, CNS9
        // would be given F-6.
        EXPECT_EQ(save("CNS6", "F-6"), Response::Completed);
    });
    // The order is: first saves F-7 and suspends, second recalls and saves F-6 to its end, first
    // resumes and recalls.
    first.resume();
    second.resume();
    first.resume();
    // Both must have run to their end before the stored rows mean anything.
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_EQ(stored("N_FACTURA", "CNS8"), QStringLiteral("X"));
    EXPECT_EQ(stored("N_FACTURA", "CNS9"), QStringLiteral("F-7"));
}

TEST_P(Forms, ARowThatIsGoneKeepsTheFormFromOpening) {
    FCT().clear();
    FCT().CNSFCT = "NOPE";
    data::ctx().GlobalRequest = Request::Change;
    // Run gives up while setting up, before a window exists, and answers as if the user had
    // cancelled. No steps are queued, and the checks below confirm that neither a window nor a
    // message appeared.
    EXPECT_EQ(FrmPrueba().Run(), Response::Cancelled);
    EXPECT_TRUE(user.driver.windows().isEmpty());
    EXPECT_TRUE(user.driver.messages().empty());
}

TEST_P(Forms, FieldRulesDecideWhatTheUserCanTypeInto) {
    using security::FieldRule;
    // The lambda returns nothing, as ASSERT_TRUE requires of the function it is used in. Groups
    // are passed padded to four characters: "VEN " for the user's group and four blanks for the
    // blank group.
    auto rule = [](const QString& field, const QString& group, FieldRule r) {
        ASSERT_TRUE(security::setFieldRule("FCT", field, group, r));
    };
    const QChar one = QLatin1Char('1');
    struct Case {
        const char* name;
        QChar SFLSEGC, SFLSEGU, SFLSEGT;
        std::function<void()> rules;
        int request;
        QString reached; // N_FACTURA, IDTERCERO, VR_TOTAL
    };
    const QChar blank = QLatin1Char(' ');
    const Case cases[] = {
        {"no field rules", blank, blank, blank,
         [&] { rule(Tercero, "    ", {.SFCPROMPT = {}, .SFCNV = one}); }, Request::Insert, "t* t t"},
        // Character 21: the form does not open.
        {"forms forbidden", blank, blank, one, [] {}, Request::Insert, "level 2"},
        // Character 19 with 20 "0": the rules of the blank group, not the user's.
        {"rules for every group", one, QLatin1Char('0'), blank,
         [&] {
             // Only the blank group's rule counts here, so the third party is hidden and the rule
             // for VEN is ignored: "t* - t".
             rule(Tercero, "    ", {.SFCPROMPT = {}, .SFCNV = one});
             rule(Numero, "VEN ", {.SFCPROMPT = {}, .SFCNC = one});
         },
         Request::Insert, "t* - t"},
        {"rules per group", one, one, blank,
         [&] {
             // These are the same two rules, but with the second flag at "1" the user's group
             // decides. The number is disabled, though still marked as required, and the third
             // party is untouched: "x* t t".
             rule(Tercero, "    ", {.SFCPROMPT = {}, .SFCNV = one});
             rule(Numero, "VEN ", {.SFCPROMPT = {}, .SFCNC = one});
         },
         Request::Insert, "x* t t"},
        // Hidden first: the required switch is left alone.
        {"hide and require", one, blank, blank,
         [&] { rule(Valor, "    ", {.SFCPROMPT = {}, .SFCSR = one, .SFCNV = one}); }, Request::Insert,
         "t* t -"},
        {"require", one, blank, blank, [&] { rule(Valor, "    ", {.SFCPROMPT = {}, .SFCSR = one}); },
         Request::Insert, "t* t t*"},
        {"not required", one, blank, blank, [&] { rule(Numero, "    ", {.SFCPROMPT = {}, .SFCNR = one}); },
         Request::Insert, "t t t"},
        {"relabel", one, blank, blank, [&] { rule(Valor, "    ", {.SFCPROMPT = "Valor Total"}); },
         Request::Insert, "t* t t\"Valor Total\""},
        {"no change, inserting", one, blank, blank,
         [&] { rule(Tercero, "    ", {.SFCPROMPT = {}, .SFCNM = one}); }, Request::Insert, "t* t t"},
        {"no change, changing", one, blank, blank,
         [&] { rule(Tercero, "    ", {.SFCPROMPT = {}, .SFCNM = one}); }, Request::Change, "t* x t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules and flags are rows that stay in the database, so both tables are emptied before
        // each case. Otherwise a field hidden by one case would still be hidden in the next.
        exec("DELETE FROM SFC");
        exec("DELETE FROM SFL");
        ASSERT_TRUE(security::setFieldRuleFlags("FCT", c.SFLSEGC, c.SFLSEGU, c.SFLSEGT));
        // The rules must be stored before reach(), because the form applies them during its Init.
        c.rules();
        EXPECT_EQ(reach(c.request), c.reached);
    }
}

TEST_P(Forms, AFieldRuleHoldsAgainstTheWindowsOwnShowing) {
    ASSERT_TRUE(security::setFieldRuleFlags("FCT", QLatin1Char('1'), QLatin1Char(' '), QLatin1Char(' ')));
    // One field is hidden and another disabled, so that showing and enabling are each tried
    // against the rule that forbids it.
    ASSERT_TRUE(security::setFieldRule("FCT", Tercero, "    ", {.SFCPROMPT = {}, .SFCNV = QLatin1Char('1')}));
    ASSERT_TRUE(security::setFieldRule("FCT", Valor, "    ", {.SFCPROMPT = {}, .SFCNC = QLatin1Char('1')}));
    FrmPrueba f;
    data::ctx().GlobalRequest = Request::Insert;
    ASSERT_EQ(f.Init(), Level::Benign);
    // Both calls come after Init has applied the rules. The window's own code may ask to show or
    // enable a field at any time, and the rule still has to win.
    f.showControl(Tercero);
    f.enableControl(Valor);
    EXPECT_FALSE(f.window().isShown(f.window().control(Tercero)));
    EXPECT_FALSE(f.window().isEnabled(f.window().control(Valor)));
    f.Kill();
}

TEST_P(Forms, TheRegisterShowsTheRowItsFormInserted) {
    BrwPrueba b;
    // One queue serves both windows: after the insert button the steps go to the form, and once OK
    // has closed it the last press goes back to the register.
    user.driver.opens(QStringLiteral("Zort1:BrwPrueba"))
        .press(QStringLiteral("?Insert:3"))
        .opens(Form)
        .type(Cns, QStringLiteral("CNS0"))
        .type(Numero, QStringLiteral("A-0"))
        .press(Ok)
        .press(QStringLiteral("?Close"));
    // Rights are kept per window name, so the register and the form it opens each get their own.
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", "Zort1:BrwPrueba",
                                    {.insert = true, .change = true, .remove = true}));
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", Form, {.insert = true, .change = true, .remove = true}));
    // Clears any request left by earlier work, as the register is opened for itself and not to
    // update a row.
    data::ctx().GlobalRequest = 0;
    ASSERT_EQ(b.Init(), Level::Benign);
    b.Ask();
    const Control& list = b.window().control(QStringLiteral("?Browse:1"));
    // The list's range (class "C") is in the new row, though the form cleared its record.
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0][0].text.trimmed(), QStringLiteral("A-0"));
    // The selection counts from 1 while rows is indexed from 0, so both lines speak of the same
    // row.
    EXPECT_EQ(list.selected, 1);
    b.Kill();
    // PrimeFields would have put "P" in a blank class, so "C" shows that the value from the
    // register's range was already there when it ran.
    EXPECT_EQ(stored("CLASE", "CNS0").trimmed(), QStringLiteral("C"));
}

// Each case gives the steps, the expected outcome and what the bound recorded. The limit is to be
// read inside the save's transaction, and the refusal told after the transaction has ended, so
// that no message waits on the user with it open.
TEST_P(Forms, ABoundIsCheckedInsideTheSaveAndItsRefusalToldOnceRolledBack) {
    struct Case {
        const char* what;
        int request;
        bool whenAccepted;
        std::function<void(HeadlessDriver&, Limit&)> steps;
        int response;
        const char* stored; // CNS1's value after; nullptr: the row is gone
        std::vector<bool> reads, told;
    };
    const QString over = QStringLiteral("150 pasa de 100");
    const Case cases[] = {
        {"within the limit",
         Request::Change,
         false,
         [](HeadlessDriver& d, Limit&) { d.type(Valor, QStringLiteral("100")).press(Ok); },
         Response::Completed,
         "100",
         {true},
         {}},
        {"above it: nothing written, the focus back, then a value within",
         Request::Change,
         false,
         [&over](HeadlessDriver& d, Limit&) {
             // The first OK reads the limit in the transaction and is refused, with the message
             // told outside it. The second OK reads it again and 90 passes. That gives two reads,
             // {true, true}, and one refusal, {false}.
             d.type(Valor, QStringLiteral("150"))
                 .press(Ok)
                 .answer(over, Button::OK)
                 .inspect([](const Window& w) { EXPECT_EQ(w.focus(), Valor); })
                 .type(Valor, QStringLiteral("90"))
                 .press(Ok);
         },
         Response::Completed,
         "90",
         {true, true},
         {false}},
        {"the limit as it stands at the save, not when typed",
         Request::Change,
         false,
         [](HeadlessDriver& d, Limit& limit) {
             d.type(Valor, QStringLiteral("90"))
                 .inspect([&limit](const Window&) { limit.most = 50; })
                 .press(Ok)
                 .answer(QStringLiteral("90 pasa de 50"), Button::OK)
                 .press(Cancel);
         },
         Response::Cancelled,
         "100",
         {true},
         {false}},
        {"its own check first, before any transaction",
         Request::Change,
         false,
         [](HeadlessDriver& d, Limit&) {
             // The form's own check refuses -5 by itself, so both records stay empty: the limit
             // was not read and the bound's refusal was not called.
             d.type(Valor, QStringLiteral("-5"))
                 .press(Ok)
                 .answer(QStringLiteral("negativo"), Button::OK)
                 .press(Cancel);
         },
         Response::Cancelled,
         "100",
         {},
         {}},
        {"checked when typed too",
         Request::Change,
         true,
         [&over](HeadlessDriver& d, Limit&) {
             // There is no OK here: leaving the field is enough to trigger the check. No save is
             // under way, so the read is recorded outside a transaction.
             d.type(Valor, QStringLiteral("150")).answer(over, Button::OK).press(Cancel);
         },
         Response::Cancelled,
         "100",
         {false},
         {false}},
        {"a delete is not checked",
         Request::Delete,
         false,
         [](HeadlessDriver& d, Limit& limit) {
             // With the limit at -1 the stored value of 100 would be refused if the bound were
             // looked at, so the completed delete proves that it was not.
             limit.most = -1;
             d.press(Ok);
         },
         Response::Completed,
         nullptr,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the steps and messages of the previous case, so that the check of the driver below
        // speaks of this case alone.
        user.driver.reset();
        // A new limit for each case starts again at 100 with empty records. It is declared before
        // the form is built and so outlives it.
        Limit limit;
        FCT().clear();
        FCT().CNSFCT = "CNS1";
        data::ctx().GlobalRequest = c.request;
        user.driver.opens(Form);
        c.steps(user.driver, limit);
        EXPECT_EQ(FrmAcotada(limit, c.whenAccepted).Run(), c.response);
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        // A refused save must not leave its transaction open, whichever way the case ended.
        EXPECT_FALSE(data::ctx().inTransaction());
        if (c.stored)
            EXPECT_EQ(stored("VR_TOTAL", "CNS1").toDouble(), QString::fromLatin1(c.stored).toDouble());
        else
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'CNS1'"), QStringLiteral("0"));
        EXPECT_EQ(limit.reads, c.reads);
        EXPECT_EQ(limit.told, c.told);
        // Puts the value back for the next case. It cannot bring back a deleted row, so the delete
        // case has to stay last in the table.
        exec("UPDATE FCT SET VR_TOTAL = 100 WHERE CNSFCT = 'CNS1'");
    }
}

TEST_P(Forms, ADialogOverItsBoundTakesTheValueTheBoundGivesBack) {
    DlgAcotado w;
    // Starts above the limit without anything being typed, so the refusal comes from pressing OK.
    w.value = 150;
    user.driver.opens(QStringLiteral("zort1:DlgAcotado"))
        .press(Ok)
        .answer(QStringLiteral("Mayor que el saldo"), Button::OK)
        .inspect([](const Window& win) {
            // The script looks at the window between the refusal and the second OK: the focus is
            // back on the field, which already shows the corrected value in its two-decimal
            // picture.
            EXPECT_EQ(win.focus(), Partial);
            EXPECT_EQ(win.find(Partial)->value.trimmed(), QStringLiteral("100.00"));
        })
        .press(Ok);
    EXPECT_EQ(w.Run(), Response::Completed);
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    // The caller gets the corrected value, not the 150 it put in.
    EXPECT_EQ(w.value, 100);
}

} // namespace

// TEST_P only defines the tests; this line supplies the databases they run on. A new TEST_P in
// Forms is picked up here without further registration.
ZORT_ON_EVERY_DATABASE(Forms);
