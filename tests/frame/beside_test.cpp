// A window procedure started beside the menu: the launcher's call returns at once, the procedure
// runs on a fiber of its own with its own context and database connection beside the launcher's
// window, and the scripted user follows it with a script of its own, a step on each window in
// turn as a person moves between them.
#include "fixtures/database_fixture.h"
#include "scripted_user.h"

#include "frame/exports.h"
#include "platform/data/context.h"
#include "platform/framework/window_manager.h"

using namespace zort;
using framework::WindowManager;
using runtime::Control;

namespace {

const QString kOwn = QStringLiteral("ZORT1:PROPIA");

// A window of a button or two and a close button.
class Plain : public WindowManager {
public:
    Plain(const QString& name, const QStringList& buttons) : WindowManager(name, name) {
        for (const QString& b : buttons)
            window().add(Control::button(b, b));
        window().add(Control::button(QStringLiteral("?Close"), QStringLiteral("Cerrar")));
        setCancelControl(QStringLiteral("?Close"));
    }
};

class Beside : public zort::testing::DatabaseTest {
protected:
    void TearDown() override {
        zort1::withdrawProcedure(kOwn);
        DatabaseTest::TearDown();
    }
    zort::testing::ScriptedUser user;
};

TEST_P(Beside, AProcedureStartedOnItsOwnRunsBesideTheLauncherWithItsOwnContext) {
    struct Seen {
        data::Context* context = nullptr;
        const Fiber* fiber = nullptr;
        int request = -1;
        bool wrote = false;
    } seen;
    zort1::exportProcedure(kOwn, [&] {
        seen.context = &data::ctx();
        seen.fiber = Fiber::current();
        seen.request = data::ctx().GlobalRequest;
        Plain own(QStringLiteral("Propia"), {QStringLiteral("?Write")});
        own.onAccepted(QStringLiteral("?Write"), [&](Control&) {
            seen.wrote =
                data::ctx().exec(QStringLiteral("INSERT INTO FCTI (CNSFCT, N_CUOTA) VALUES ('K9', 1)"));
            return framework::Level::Benign;
        });
        own.Run();
    });
    bool started = false;
    Plain launcher(QStringLiteral("Lanzador"), {QStringLiteral("?Start")});
    user.driver.opens(QStringLiteral("Lanzador"))
        .press(QStringLiteral("?Start"))
        .press(QStringLiteral("?Close"));
    user.driver.beside(kOwn)
        .opens(QStringLiteral("Propia"))
        // The launcher goes on and closes while this window is open: it never waited for it.
        .inspect([&launcher](const runtime::Window&) { EXPECT_TRUE(launcher.window().closeRequested()); })
        .press(QStringLiteral("?Write"))
        .press(QStringLiteral("?Close"))
        .mainThread();

    data::ctx().GlobalRequest = 3;
    launcher.onAccepted(QStringLiteral("?Start"), [&](Control&) {
        started = zort1::openBeside(kOwn);
        return framework::Level::Benign;
    });
    launcher.Run();
    EXPECT_FALSE(seen.wrote); // still open
    user.driver.joinThreads();

    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_TRUE(started);
    EXPECT_NE(seen.context, &db());
    EXPECT_NE(seen.fiber, nullptr);
    EXPECT_EQ(seen.request, 0);
    EXPECT_TRUE(seen.wrote);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'K9'")), QStringLiteral("1"));
    EXPECT_EQ(user.driver.windows(), (QStringList{QStringLiteral("Lanzador"), QStringLiteral("Propia")}));
}

// Two registers open beside the launcher: the first one closed ends its procedure at once, while
// the later one is still open, and the second ends when it is closed.
TEST_P(Beside, AProcedureClosedWhileALaterOneIsOpenEndsAtOnce) {
    QStringList log;
    zort1::exportProcedure<QString>(kOwn, [&](QString& which) {
        log << which + QStringLiteral(" abre");
        Plain own(which, {});
        own.Run();
        log << which + QStringLiteral(" termina");
    });
    user.driver.opens(QStringLiteral("Lanzador"))
        .press(QStringLiteral("?Start"))
        .press(QStringLiteral("?Other"))
        .inspect([](const runtime::Window&) {})
        .press(QStringLiteral("?Close"));
    user.driver.beside(kOwn)
        .opens(QStringLiteral("Primero"))
        .inspect([](const runtime::Window&) {})
        .press(QStringLiteral("?Close"))
        .mainThread();
    user.driver.beside(kOwn)
        .opens(QStringLiteral("Segundo"))
        .inspect([&log](const runtime::Window&) {
            EXPECT_EQ(log, (QStringList{QStringLiteral("Primero abre"), QStringLiteral("Segundo abre"),
                                        QStringLiteral("Primero termina")}));
        })
        .press(QStringLiteral("?Close"))
        .mainThread();
    Plain launcher(QStringLiteral("Lanzador"), {QStringLiteral("?Start"), QStringLiteral("?Other")});
    for (const char* button : {"?Start", "?Other"})
        launcher.onAccepted(QString::fromLatin1(button), [button](Control&) {
            QString which = QString::fromLatin1(button) == QStringLiteral("?Start")
                                ? QStringLiteral("Primero")
                                : QStringLiteral("Segundo");
            EXPECT_TRUE(zort1::openBeside(kOwn, which));
            return framework::Level::Benign;
        });
    launcher.Run();
    user.driver.joinThreads();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(log, (QStringList{QStringLiteral("Primero abre"), QStringLiteral("Segundo abre"),
                                QStringLiteral("Primero termina"), QStringLiteral("Segundo termina")}));
}

// The argument travels as a copy the new thread keeps: the launcher's variable may change or go
// as soon as the call returns. A procedure that takes another type says so on its own thread.
TEST_P(Beside, AnArgumentReachesTheProcedureAsTheThreadsOwnCopy) {
    QString seen;
    zort1::exportProcedure<QString>(kOwn, [&](QString& mode) {
        Plain own(QStringLiteral("Propia"), {});
        own.Run();
        seen = mode;
    });
    user.driver.beside(kOwn).opens(QStringLiteral("Propia")).press(QStringLiteral("?Close")).mainThread();
    {
        QString mode = QStringLiteral("M");
        EXPECT_TRUE(zort1::openBeside(kOwn, mode));
        mode = QStringLiteral("N");
    }
    user.driver.joinThreads();
    EXPECT_EQ(seen, QStringLiteral("M"));

    user.driver.beside(kOwn)
        .answer(QStringLiteral("Procedimiento no disponible: ZORT1:PROPIA"), runtime::Button::OK)
        .mainThread();
    EXPECT_TRUE(zort1::openBeside(kOwn, 7));
    user.driver.joinThreads();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

TEST_P(Beside, AProcedureThatIsNotExportedIsSaidSoAndNothingStarts) {
    user.driver.answer(QStringLiteral("Procedimiento no disponible: ZORT1:NINGUNA"), runtime::Button::OK);
    EXPECT_FALSE(zort1::openBeside(QStringLiteral("ZORT1:NINGUNA")));
    user.driver.joinThreads();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

// What a procedure opened beside the menu throws ends that procedure alone, wherever it throws:
// the person is told its name and the error, what it had begun to write goes back, and the
// launcher goes on (it opens the same procedure again).
TEST_P(Beside, AThrowingProcedureIsToldAndRolledBackAndTheProgramGoesOn) {
    struct Case {
        const char* where;
        bool inHandler; // false: the window's constructor throws
    };
    const Case cases[] = {{"constructor", false}, {"handler", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        int opened = 0;
        zort1::exportProcedure(kOwn, [&] {
            ++opened;
            if (opened > 1) {
                Plain own(QStringLiteral("Propia"), {});
                own.Run();
                return;
            }
            data::ctx().beginTransaction({QStringLiteral("FCTI")});
            data::ctx().exec(QStringLiteral("INSERT INTO FCTI (CNSFCT, N_CUOTA) VALUES ('K8', 1)"));
            Plain own(QStringLiteral("Propia"), {QStringLiteral("?Fail")});
            // A handler for a control the window lacks: the constructor's kind of mistake.
            if (!c.inHandler)
                own.onAccepted(QStringLiteral("?Nothing"), [](Control&) { return framework::Level::Benign; });
            own.onAccepted(QStringLiteral("?Fail"),
                           [](Control&) -> int { throw std::runtime_error("sin memoria para la lista"); });
            own.Run();
        });
        const QString told =
            c.inHandler ? QStringLiteral("sin memoria para la lista")
                        : QStringLiteral("Propia: the handler of ?Nothing is not a control of the window");
        user.driver.opens(QStringLiteral("Lanzador"))
            .press(QStringLiteral("?Start"))
            .press(QStringLiteral("?Start"))
            .press(QStringLiteral("?Close"));
        user.driver.beside(kOwn);
        if (c.inHandler) user.driver.opens(QStringLiteral("Propia")).press(QStringLiteral("?Fail"));
        user.driver
            .answer(QStringLiteral("La ventana ZORT1:PROPIA se cerró por un error; lo que no se grabó se "
                                   "deshizo:|") +
                        told,
                    runtime::Button::OK)
            .mainThread();
        user.driver.beside(kOwn).opens(QStringLiteral("Propia")).press(QStringLiteral("?Close")).mainThread();

        Plain launcher(QStringLiteral("Lanzador"), {QStringLiteral("?Start")});
        launcher.onAccepted(QStringLiteral("?Start"), [&](Control&) {
            EXPECT_TRUE(zort1::openBeside(kOwn));
            user.driver.joinThreads();
            return framework::Level::Benign;
        });
        launcher.Run();
        user.driver.joinThreads();

        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'K8'")),
                  QStringLiteral("0"));
        user.driver.reset();
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(Beside);
