// The order review launcher on the real databases, driven by the scripted user: the title, the
// class list and the buttons by class and by the check box; the two line counts, which refuse
// opening anything when no line is in the state the window works on and otherwise leave that
// row condition for it; the annulment opening with no check at all; the mode back to pending
// lines once the launcher closes.
#include "authorisation/exports.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"
#include "platform/core/dates.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kLauncher = Q("Zort1:WinChgPag");
// Compared with GLO::FILTRADO as a whole string, so a change of spacing or letter case fails the
// test even when the condition means the same.
const char* const kPending =
    "(Upper(clip(cig:COMPANIA)) = Upper(clip(glo:ciausr)) AND Upper(clip(cig:CLASE)) = "
    "Upper(clip(glo:clase)) AND Clip(CIGD:ESTADO) = '' AND CIGD:TABLA = '' AND "
    "CIGD:MCPCNS = '')";
// Unlike kPending this has no term on CIGD:TABLA. The MCPCNS term is what keeps F3, which is
// authorised but posted, out of the reversal's list.
const char* const kAuthorised =
    "(Upper(clip(cig:COMPANIA)) = Upper(clip(glo:ciausr)) AND Upper(clip(cig:CLASE)) = "
    "Upper(clip(glo:clase)) AND Clip(CIGD:ESTADO) = '1' AND CIGD:MCPCNS = '')";
// What an earlier action left behind.
const char* const kLeft = "CIGD:CNSCIG = 'antes'";

// Each test queues its steps on the scripted user first and then calls open(), which runs them
// against the launcher. The rows laid down in SetUp are chosen so that each row condition picks
// out at most one line of company C1 in a class.
class ReviewLauncher : public SignedInTest {
protected:
    // Calls the set-up of DatabaseTest directly and signs in here, so that the company, the class
    // and the windows can be given by this fixture.
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so it has
        // to be tested here before signing in.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(signIn({.company = "C1",
                                        .classShown = "P",
                                        .windows = {kLauncher, Q("Yepw:WinTagCIG"), Q("Yepw:WinRevCIG"),
                                                    Q("Yepw:WinTagCIGAnula"), Q("Zort1:BrwCIGDBCO")},
                                        .clearRequest = true}));
        zort1::registerAuthorisationExports();
        // Payables: pending, authorised and posted lines of the company, a pending one elsewhere.
        order("O1", "C1", "P", 100);
        order("O3", "C2", "P", 100);
        // Of these four only F1 meets kPending and only F2 meets kAuthorised for company C1: F3
        // has a MCPCNS and F5 hangs from an order of C2.
        line("O1", "F1", "", "");
        line("O1", "F2", "1", "");
        line("O1", "F3", "1", "MCP9");
        line("O3", "F5", "", "");
        // Receivables: a pending line on an order of no value, an authorised one elsewhere only.
        order("O2", "C1", "C", 0);
        order("O6", "C2", "C", 10);
        // F4 hangs from O2, whose VALOR is 0, and the tests expect it not to count as work. F6
        // belongs to C2 yet is expected to let the reversal open for C1, with an empty list.
        line("O2", "F4", "", "");
        line("O6", "F6", "1", "");
    }
    // These globals outlive the fixture, so a row condition or a date left here would reach the
    // next test.
    void TearDown() override {
        GLO::FILTRADO = "";
        GLO::ORDEN = "";
        GLO::TPCHG = 0;
        GLO::F_I = 0;
        GLO::CLASE = "";
        SignedInTest::TearDown();
    }
    void order(const char* cns, const char* company, const char* clase, double value) {
        row(CIG.def(),
            {{"CNSCIG", cns}, {"COMPANIA", company}, {"CLASE", clase}, {"N_ORDEN", cns}, {"VALOR", value}});
    }
    // The invoice key doubles as its number, so the text read from a list can be compared with the
    // key. TABLA is not given, though kPending asks for it to be empty.
    void line(const char* cns, const char* fct, const char* estado, const char* mcp) {
        row(CIGD.def(),
            {{"CNSCIG", cns}, {"CNSFCT", fct}, {"N_FACTURA", fct}, {"ESTADO", estado}, {"MCPCNS", mcp}});
    }
    // The steps must be queued before this call: the launcher is opened, worked and closed inside
    // it, and results are read after it returns.
    void open() {
        EXPECT_TRUE(zort1::callExported(Q("ZORT1:WINCHGPAG")));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
    // The control found is dereferenced at once, so the name must be one the window has.
    static bool enabled(const Window& w, const char* control) { return !w.find(Q(control))->disabled; }
    ScriptedUser user;
};

// The buttons are looked at three times: unticked, ticked and unticked again. The box is then
// ticked once more and left so, which makes the final check of GLO::TPCHG prove that closing
// resets it.
TEST_P(ReviewLauncher, TheHostsClassNamesTheWindowAndTheCheckBoxChoosesTheButtons) {
    GLO::CLASE_NOM = "C";
    QString title, word, clase;
    bool classEnabled = true;
    std::vector<std::vector<bool>> buttons; // change, authorise, reverse, annul
    const auto look = [&](const Window& w) {
        buttons.push_back({enabled(w, "?Button4"), enabled(w, "?Button5"), enabled(w, "?Button6"),
                           enabled(w, "?Button10")});
    };
    user.driver.opens(kLauncher)
        .inspect([&](const Window& w) {
            title = w.caption();
            word = w.find(Q("?LOC:CLASE"))->value.trimmed();
            clase = w.find(Q("?GLO:CLASE"))->value;
            classEnabled = enabled(w, "?GLO:CLASE");
            look(w);
        })
        .press(Q("?GLO:TPCHG"))
        .inspect([&](const Window& w) {
            look(w);
            // Read while the window is still open: the box has to reach the global at once,
            // without waiting for the close.
            EXPECT_EQ(GLO::TPCHG, 1);
        })
        .press(Q("?GLO:TPCHG"))
        .inspect(look)
        .press(Q("?GLO:TPCHG"))
        .press(Q("?Close"));
    open();
    EXPECT_EQ(title, Q("Revision de Ordenes de Cuentas Por Cobrar"));
    EXPECT_EQ(word, Q("Cobrar"));
    EXPECT_EQ(clase, Q("C"));
    EXPECT_FALSE(classEnabled);
    // Reversal is enabled only while ticked, change and authorisation only while unticked, and
    // annulment in all three looks.
    const std::vector<std::vector<bool>> expected{
        {true, true, false, true}, {false, false, true, true}, {true, true, false, true}};
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(GLO::TPCHG, 0) << "closed ticked, back to pending lines";
}

// Each case names a class and a button, and either the window that opens or the refusal's caption.
// In the third case the check and the list disagree on purpose: F6 of company C2 satisfies the
// check, but the row condition left behind is bound to the signed-in company, so nothing is
// listed.
TEST_P(ReviewLauncher, TheChecksRefuseOrLeaveTheRowConditionForTheWindowTheyOpen) {
    struct Case {
        const char* name;
        const char* clase;
        const char* button;
        bool ticked;
        const char* window;    // opened, or null: refused
        const char* refusal;   // the message's caption when refused
        const char* condition; // GLO::FILTRADO afterwards
        QStringList listed;
    } const cases[] = {
        {"pending lines only on an order of no value: no change",
         "C",
         "?Button4",
         false,
         nullptr,
         " Para   CAMBIAR ",
         kLeft,
         {}},
        {"the same: no authorisation", "C", "?Button5", false, nullptr, " Para AUTORIZAR ", kLeft, {}},
        {"authorised lines of another company only: it opens, listing none",
         "C",
         "?Button6",
         true,
         "Yepw:WinRevCIG",
         nullptr,
         kAuthorised,
         {}},
        {"the company's pending line to change",
         "P",
         "?Button4",
         false,
         "Zort1:BrwCIGDBCO",
         nullptr,
         kPending,
         {Q("F1")}},
        {"the company's pending line to authorise",
         "P",
         "?Button5",
         false,
         "Yepw:WinTagCIG",
         nullptr,
         kPending,
         {Q("F1")}},
        {"the company's unposted authorised line to reverse",
         "P",
         "?Button6",
         true,
         "Yepw:WinRevCIG",
         nullptr,
         kAuthorised,
         {Q("F2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::CLASE_NOM = c.clase;
        // Both globals start with recognisable leftovers. A refusal must leave them alone, while
        // an opening must replace the condition and blank the order.
        GLO::FILTRADO = kLeft;
        GLO::ORDEN = "CIG:N_CBTE";
        QStringList listed;
        // Starts the script afresh for each case, so that the count of messages below concerns
        // this case only.
        user.driver.reset();
        user.driver.opens(kLauncher).type(Q("?GLO:F_I"), Q("15.03.2026"));
        // The reversal button is disabled until the box is ticked, so its case must tick first.
        if (c.ticked) user.driver.press(Q("?GLO:TPCHG"));
        user.driver.press(Q(c.button));
        if (c.window)
            user.driver.opens(Q(c.window))
                .inspect([&](const Window& w) {
                    // The third column holds the invoice number, which the fixture makes equal to
                    // the line's key.
                    for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
                        listed << r[2].text.trimmed();
                })
                .press(Q("?Close"));
        else
            user.driver.answer(Q("No existen Ordenes  ") + Q(c.clase), Button::OK)
                .inspect([](const Window& w) { EXPECT_EQ(w.focus(), Q("?GLO:CLASE")); });
        // The window opened, or the message shown, has already been closed by the steps above.
        // This closes the launcher itself.
        user.driver.press(Q("?Close"));
        open();
        EXPECT_EQ(GLO::FILTRADO.str(), Q(c.condition));
        EXPECT_EQ(GLO::ORDEN.clip(), c.window ? QString() : Q("CIG:N_CBTE"));
        EXPECT_EQ(listed, c.listed);
        // The date typed as 15.03.2026 is expected in the global whether the button was refused or
        // not.
        EXPECT_EQ(GLO::F_I, makeDate(2026, 3, 15));
        EXPECT_EQ(GLO::CLASE.str(), Q(c.clase));
        if (!c.window) {
            const auto shown = user.driver.messages();
            // Fatal, because the next lines index the first message.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].box.caption, Q(c.refusal));
            EXPECT_EQ(shown[0].box.icon, Icon::Information);
        }
    }
}

TEST_P(ReviewLauncher, NoAuthorisedLineAtAllRefusesTheReversal) {
    // Takes away F2, F3 and F6, leaving only lines with an empty ESTADO, so the check finds
    // nothing to reverse.
    ASSERT_TRUE(CIGD.file().trySql(Q("DELETE FROM CIGD WHERE ESTADO = '1'")));
    GLO::FILTRADO = kLeft;
    user.driver.opens(kLauncher)
        .press(Q("?GLO:TPCHG"))
        .press(Q("?Button6"))
        .answer(Q("No existen Ordenes  P"), Button::OK)
        .press(Q("?Close"));
    open();
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.caption, Q(" Para REVERSAR "));
    EXPECT_EQ(GLO::FILTRADO.str(), Q(kLeft));
}

// With both tables empty, any check on lines would refuse. The globals are given values first, so
// an opening that rewrote them, as the other buttons do, would show.
TEST_P(ReviewLauncher, TheAnnulmentOpensWithNoOrderAndLeavesTheGlobalsAsTheyWere) {
    ASSERT_TRUE(CIGD.file().trySql(Q("DELETE FROM CIGD")));
    ASSERT_TRUE(CIG.file().trySql(Q("DELETE FROM CIG")));
    GLO::FILTRADO = kPending;
    GLO::ORDEN = "CIG:N_CBTE";
    // Starts at -1 so that a list never looked at cannot pass for an empty one.
    int rows = -1;
    // The first close belongs to the annulment window, the second to the launcher underneath.
    user.driver.opens(kLauncher)
        .press(Q("?Button10"))
        .opens(Q("Yepw:WinTagCIGAnula"))
        .inspect([&](const Window& w) { rows = static_cast<int>(w.find(Q("?BROWSE:1"))->rows.size()); })
        .press(Q("?Close"))
        .press(Q("?Close"));
    open();
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(GLO::FILTRADO.str(), Q(kPending));
    EXPECT_EQ(GLO::ORDEN.str(), Q("CIG:N_CBTE"));
}

} // namespace

// A TEST_P suite runs only once it is instantiated, which is left to this macro.
ZORT_ON_EVERY_DATABASE(ReviewLauncher);
