// The deferrals library's order windows as they stand in here: which order lines each lists for
// the condition its caller leaves in GLO::FILTRADO (the row conditions of the order review, read
// through the view filter with the class and company bound), and a condition that cannot be read
// listing nothing, with the reason.
#include "authorisation/exports.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"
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

// The order review's conditions for pending and for authorised lines, as it writes them.
const char* const kPending =
    "(Upper(clip(cig:COMPANIA)) = Upper(clip(glo:ciausr)) AND Upper(clip(cig:CLASE)) = "
    "Upper(clip(glo:clase)) AND Clip(CIGD:ESTADO) = '' AND CIGD:TABLA = '' AND "
    "CIGD:MCPCNS = '')";
const char* const kAuthorised =
    "(Upper(clip(cig:COMPANIA)) = Upper(clip(glo:ciausr)) AND Upper(clip(cig:CLASE)) = "
    "Upper(clip(glo:clase)) AND Clip(CIGD:ESTADO) = '1' AND CIGD:MCPCNS = '')";

class OrderWindows : public SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(signIn({.company = "C1", .clase = "P", .clearRequest = true}));
        zort1::registerAuthorisationExports();
        order("O1", "C1", "P");
        order("O2", "C1", "C");
        order("O3", "C2", "P");
        line("O1", "F1", "", "");
        line("O1", "F2", "1", "");
        line("O1", "F3", "1", "MCP9");
        line("O2", "F4", "", "");
        line("O3", "F5", "", "");
    }
    void TearDown() override {
        GLO::FILTRADO = "";
        SignedInTest::TearDown();
    }
    void order(const char* cns, const char* company, const char* clase) {
        row(CIG.def(), {{"CNSCIG", cns}, {"COMPANIA", company}, {"CLASE", clase}, {"N_ORDEN", cns}});
    }
    void line(const char* cns, const char* fct, const char* estado, const char* mcp) {
        row(CIGD.def(),
            {{"CNSCIG", cns}, {"CNSFCT", fct}, {"N_FACTURA", fct}, {"ESTADO", estado}, {"MCPCNS", mcp}});
    }
    // The commitments of the lines the window lists; `said`: the message told as it opens.
    QString listed(const char* procedure, const char* window, const char* condition,
                   const char* said = nullptr) {
        GLO::FILTRADO = condition;
        user.driver.reset();
        QStringList out;
        if (said) user.driver.answer(Q(said), Button::OK);
        user.driver.opens(Q(window))
            .inspect([&](const Window& w) {
                for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
                    out << r[2].text.trimmed();
            })
            .press(Q("?Close"));
        EXPECT_TRUE(zort1::callExported(Q(procedure)));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        return out.join(QLatin1Char(','));
    }
    ScriptedUser user;
};

TEST_P(OrderWindows, EachListsTheLinesOfItsCondition) {
    const struct {
        const char* procedure;
        const char* window;
        const char* condition;
        const char* lines;
    } cases[] = {
        {"YEPW:WINTAGCIG", "Yepw:WinTagCIG", kPending, "F1"},
        {"YEPW:WINREVCIG", "Yepw:WinRevCIG", kAuthorised, "F2"},
        // The annulment applies what the last action left, or lists the company's lines.
        {"YEPW:WINTAGCIGANULA", "Yepw:WinTagCIGAnula", kAuthorised, "F2"},
        {"YEPW:WINTAGCIGANULA", "Yepw:WinTagCIGAnula", "", "F1,F2,F3,F4"},
        // The reversal is given nothing: the company's lines, whatever the globals hold.
        {"YEPW:WINTAGCIGR", "Yepw:WinTagCIGR", kPending, "F1,F2,F3,F4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " " + c.condition);
        EXPECT_EQ(listed(c.procedure, c.window, c.condition), Q(c.lines));
    }
}

TEST_P(OrderWindows, AConditionThatCannotBeReadListsNothingAndSaysWhy) {
    EXPECT_EQ(listed("YEPW:WINTAGCIG", "Yepw:WinTagCIG", "CIGD:NADA = ''",
                     "No se pueden listar las órdenes: nombre desconocido CIGD:NADA en la posición 1"),
              QString());
    EXPECT_EQ(listed("YEPW:WINREVCIG", "Yepw:WinRevCIG", "",
                     "No se pueden listar las órdenes: no se indicó la condición de las órdenes"),
              QString());
}

// Nothing but "Salir" to press: each window says, in the words of its role, that its work is the
// deferrals library's, which the program does not carry.
TEST_P(OrderWindows, EachSaysItsWorkIsDoneInTheDeferralsLibrary) {
    const struct {
        const char* procedure;
        const char* window;
        const char* work;
    } cases[] = {
        {"YEPW:WINTAGCIG", "Yepw:WinTagCIG", "Las órdenes se autorizan en la"},
        {"YEPW:WINREVCIG", "Yepw:WinRevCIG", "Las autorizaciones se reversan en la"},
        {"YEPW:WINTAGCIGANULA", "Yepw:WinTagCIGAnula", "Las órdenes se anulan en la"},
        {"YEPW:WINTAGCIGR", "Yepw:WinTagCIGR", "Las órdenes se reversan en la"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        GLO::FILTRADO = kPending;
        user.driver.reset();
        QString said;
        QStringList buttons;
        user.driver.opens(Q(c.window))
            .inspect([&](const Window& w) {
                for (const Control& control : w.controls()) {
                    if (control.kind == ControlKind::Prompt && w.isShown(control))
                        said += control.prompt + QLatin1Char(' ');
                    if (control.kind == ControlKind::Button && w.isShown(control)) buttons << control.prompt;
                }
            })
            .press(Q("?Close"));
        EXPECT_TRUE(zort1::callExported(Q(c.procedure)));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(said.trimmed(),
                  Q(c.work) + Q(" librería de diferidos de la suite, que este programa no "
                                "incluye: aquí solo se consultan las líneas de las órdenes."));
        EXPECT_EQ(buttons, QStringList{Q("&Salir")});
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(OrderWindows);
