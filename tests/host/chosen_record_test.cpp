// What a menu entry works on while registers are open beside the menu, as a person moves between
// them: the commitment update opens on the commitment highlighted last in a register still open,
// and a window the menu opens meets no record another window left in its buffers.
#include "frame/scripted_user.h"
#include "host/demo_windows.h"

#include "frame/chosen_commitment.h"
#include "host/main_window.h"
#include "host/session.h"
#include "platform/core/text.h"

#include <QAction>
#include <map>
#include <memory>
#include <vector>

using namespace zort;
using namespace zort::runtime;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kRegister = QStringLiteral("ZORT1:BRWFCT");

class ChosenRecord : public zort::testing::DemoWindowsTest {
protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        main = std::make_unique<host::MainWindow>(Q("prueba"));
    }
    void TearDown() override {
        main.reset();
        DemoWindowsTest::TearDown();
    }
    // The person picks the menu entry (from inside a window's step: with that window open).
    void pick(const char* procedure) {
        QAction* action = main->actionFor(Q(procedure));
        ASSERT_NE(action, nullptr) << procedure;
        action->trigger();
    }
    // The number of the commitment in the register's buffer: the row highlighted there.
    static QString highlighted() { return clip(tables::FCT().N_FACTURA.str()); }
    zort::testing::ScriptedUser user;
    std::unique_ptr<host::MainWindow> main;
};

// A person highlights rows of the payables register and then picks Compromisos ▸ Actualizar
// Facturas: it opens on the row highlighted last, after one click and after two, and after a
// second register that chose later was closed, on the row of the one still open; with only a
// register that lists (the one that chose closed) the person is asked to choose.
TEST_P(ChosenRecord, TheCommitmentUpdateOpensOnTheRowThePersonHighlightedLast) {
    const QString asks =
        Q("No hay un compromiso elegido. Elija primero el compromiso en uno de los registros de "
          "compromisos; la actualización se hace sobre ese compromiso.");
    struct Case {
        const char* name;
        std::vector<int> clicks; // rows clicked in the register the update is picked from
        std::vector<int> beside; // rows clicked in a second register opened from it, then closed
        bool closedFirst;        // a register that clicked closed before; this one only lists
    } const cases[] = {
        {"after a click on a row", {2}, {}, false},
        {"after two clicks", {2, 3}, {}, false},
        {"after a register that chose later was closed", {2}, {3}, false},
        {"after the register that chose was closed", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDriver& d = user.driver;
        d.reset();
        QString expected, opened;
        int rows = 0;
        bool besideClosed = c.beside.empty();
        if (c.closedFirst)
            d.beside(kRegister)
                .opens(Q("Zort1:BrwFCT"))
                .select(Q("?BROWSE:1"), 2)
                .select(Q("?BROWSE:1"), 3)
                .press(Q("?Close"))
                .mainThread();
        d.beside(kRegister).opens(Q("Zort1:BrwFCT")).inspect([&](const Window& w) {
            rows = int(w.find(Q("?BROWSE:1"))->rows.size());
        });
        for (int row : c.clicks)
            d.select(Q("?BROWSE:1"), row);
        d.inspect([&](const Window&) { expected = c.clicks.empty() ? QString() : highlighted(); });
        if (!c.beside.empty()) {
            d.inspect([&](const Window&) { pick("ZORT1:BRWFCT:P"); });
            for (size_t i = 0; i < c.beside.size() + 3; ++i) // the person works on the other meanwhile
                d.inspect([](const Window&) {});
        }
        d.inspect([&](const Window&) {
            EXPECT_TRUE(besideClosed);
            pick("ZORT1:WINACTFCT");
        });
        if (c.closedFirst) {
            d.answer(asks, Button::OK);
        } else {
            d.opens(Q("Zort1:WinActFCT"))
                .inspect([&](const Window& w) { opened = clip(w.find(Q("?FCT:N_FACTURA"))->value); })
                .press(Q("?Close"));
        }
        d.press(Q("?Close")).mainThread();
        if (!c.beside.empty()) {
            d.beside(kRegister).opens(Q("Zort1:BrwFCT"));
            for (int row : c.beside)
                d.select(Q("?BROWSE:1"), row);
            d.inspect([&](const Window&) { besideClosed = true; }).press(Q("?Close")).mainThread();
        }
        if (c.closedFirst) {
            pick("ZORT1:BRWFCT:P");
            d.joinThreads();
        }
        pick("ZORT1:BRWFCT:P");
        d.joinThreads();
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        ASSERT_GE(rows, 3);
        EXPECT_EQ(opened.toStdString(), expected.toStdString());
        if (!c.clicks.empty()) {
            EXPECT_FALSE(expected.isEmpty());
        }
    }
}

// A person of the second company with the register open updates its highlighted commitment from
// the menu, then opens Compromisos ▸ Anulados: its empty lists show no third party, account or
// locator of the commitment the update read.
TEST_P(ChosenRecord, AMenuWindowShowsNoRecordAnotherWindowLeft) {
    QString error;
    ASSERT_TRUE(host::signIn(Q("ADMIN"), &error, Q("02"))) << error.toStdString();
    HeadlessDriver& d = user.driver;
    std::map<QString, QString> shown;
    int rows = -1;
    const char* const blank[] = {"?FCT:IDTERCERO", "?PRO:RAZONSOCIAL", "?IPF:DESCRIPCION"};
    d.beside(kRegister)
        .opens(Q("Zort1:BrwFCT"))
        // The register opens on today's period: its open one is chosen.
        .press(Q("?CallLookup"))
        .opens(Q("Nuba0:SlcCPCA"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .select(Q("?BROWSE:1"), 1)
        .inspect([&](const Window&) { pick("ZORT1:WINACTFCT"); })
        .opens(Q("Zort1:WinActFCT"))
        .press(Q("?Close"))
        .inspect([&](const Window&) { pick("ZORT1:SLCFCTANULA"); })
        .opens(Q("zort1:SlcFCTanula"))
        .inspect([&](const Window& w) {
            rows = int(w.find(Q("?BROWSE:1"))->rows.size());
            for (const char* name : blank)
                if (const Control* control = w.find(Q(name))) shown[Q(name)] = control->value;
        })
        .press(Q("?Close"))
        .press(Q("?Close"))
        .mainThread();
    pick("ZORT1:BRWFCT:P");
    d.joinThreads();
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(rows, 0);
    for (const char* name : blank) {
        ASSERT_TRUE(shown.count(Q(name))) << name;
        EXPECT_EQ(shown[Q(name)].trimmed().toStdString(), "") << name;
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(ChosenRecord);
