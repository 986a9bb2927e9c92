// The runtime's message conventions, the scripted user, the desktop's file opening, queues and the
// settings manager.
#include "scripted_user.h"

#include "platform/framework/settings_manager.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/shell.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::runtime;

namespace {

// Checks the runtime layer by itself: messages and stops answered by a headless driver,
// DesktopShell running small shell scripts as openers, Queue rows edited through a buffer, and
// SettingsManager on INI files. In the message tests the script is laid down first, Message and
// Stop then consume it in order, and the driver's record is examined last. The queue tests share
// one pattern: fill the buffer with q(), store it by position, sort or key, then check both the
// rows and the current position.
TEST(Messages, FollowTheConventionsOfButtonsDefaultsAndLines) {
    zort::testing::ScriptedUser user;
    user.driver.answer(QStringLiteral("Define Seguridad en zort1| para el Procedimiento :| ? Zort1:BrwFCT"),
                       Button::Yes);
    // With no text given, this answers whichever message comes next. The number is the position of
    // a custom button, counted from 1, so 2 is "&No".
    user.driver.answer(2);
    user.driver.answer(QStringLiteral("Registro no encontrado"), Button::OK);

    EXPECT_EQ(Message(QStringLiteral("Define Seguridad en zort1| para el Procedimiento :| ? Zort1:BrwFCT"),
                      QStringLiteral("ZORT1 VERSION 1.0"), Icon::Information, Button::Yes + Button::Cancel,
                      Button::Cancel, MessageStyle::Copyable),
              Button::Yes);
    // The default is button 1 but the result is 2: the scripted answer wins over the default.
    EXPECT_EQ(Message(QStringLiteral("¿Continuar?"), QStringLiteral("Revise"), Icon::Question, "&Si|&No", 1),
              2);
    EXPECT_EQ(Message(QStringLiteral("Registro no encontrado")), Button::OK);

    const auto shown = user.driver.messages();
    ASSERT_EQ(shown.size(), 3u);
    // Each bar in the text becomes a line break when displayed.
    EXPECT_EQ(shown[0].box.displayText(),
              QStringLiteral("Define Seguridad en zort1\n para el Procedimiento :\n ? Zort1:BrwFCT"));
    // Plain numbers are used here to pin the values behind the constants passed above:
    // Icon::Information, the sum Yes + Cancel, and MessageStyle::Copyable.
    EXPECT_EQ(shown[0].box.icon, 32516);
    EXPECT_EQ(shown[0].box.buttons.standard(), 66);
    EXPECT_EQ(shown[0].box.defaultAnswer(), Button::Cancel);
    EXPECT_EQ(shown[0].box.style, 2);
    EXPECT_EQ(shown[1].box.buttons.labels(), (QStringList{QStringLiteral("&Si"), QStringLiteral("&No")}));
    EXPECT_EQ(shown[1].box.defaultAnswer(), 1);
    // A plain message: text only.
    EXPECT_EQ(shown[2].box.caption, QString());
    EXPECT_EQ(shown[2].box.icon, Icon::None);
    EXPECT_EQ(shown[2].box.buttons.standard(), Button::OK);
    EXPECT_EQ(shown[2].box.style, MessageStyle::Normal);
}

TEST(Messages, ADefaultThatIsNoneOfTheButtonsFallsBackToTheFirst) {
    // Cancel is not among Yes and No, so the default becomes Yes.
    EXPECT_EQ(
        (MessageBox{QStringLiteral("t"), {}, 0, Button::Yes + Button::No, Button::Cancel}).defaultAnswer(),
        Button::Yes);
    // For custom labels the default is a position: 3 is beyond the single label, so it becomes 1.
    EXPECT_EQ((MessageBox{QStringLiteral("t"), {}, 0, "&Aceptar", 3}).defaultAnswer(), 1);
    // A default of 0 means none was named, which also selects the first button present.
    EXPECT_EQ((MessageBox{QStringLiteral("t"), {}, 0, Button::No + Button::Cancel, 0}).defaultAnswer(),
              Button::No);
}

TEST(ScriptedUserDriver, FailsOnWhatItWasNotToldToExpectAndOnAnswersThatAreNoButton) {
    // A bare driver instead of ScriptedUser, which would turn the failures provoked here into
    // failures of this test.
    HeadlessDriver d;
    ScopedDriver scope(d);
    d.answer(QStringLiteral("Desea borrar el registro ?"), Button::Yes);
    d.answer(Button::Yes); // an OK box cannot answer Yes
    d.goOn(QStringLiteral("No se pudo grabar"));

    // The text does not match the scripted one, so a failure is recorded, yet the step is used up
    // and its Yes is returned rather than the default No.
    EXPECT_EQ(Message(QStringLiteral("Desea realmente eliminar el registro actual?"),
                      QStringLiteral("Atención"), Icon::Warning, Button::Yes + Button::No, Button::No),
              Button::Yes);
    EXPECT_EQ(Message(QStringLiteral("Grabado")), Button::OK);
    // The next step is meant for a stop, so this message is unexpected and gets its default, No.
    // The step stays in the script for the Stop below.
    EXPECT_EQ(Message(QStringLiteral("De más"), {}, 0, Button::Yes + Button::No, Button::No), Button::No);
    Stop(QStringLiteral("No se pudo grabar"));

    const QStringList failures = d.failures();
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Desea realmente eliminar el registro actual?")));
    EXPECT_TRUE(failures[1].contains(QStringLiteral("Grabado")));
    EXPECT_TRUE(failures[2].contains(QStringLiteral("unexpected message \"De más\"")));
    // No step is left, yet the driver is not clean: recorded failures count as well as unused
    // steps.
    EXPECT_EQ(d.pendingSteps(), 0);
    EXPECT_FALSE(d.clean());

    // Not installed, so its step cannot be reached; an unused step alone makes the driver unclean.
    HeadlessDriver unused;
    unused.answer(QStringLiteral("Nunca"), Button::OK);
    EXPECT_FALSE(unused.clean());
    EXPECT_TRUE(unused.report().contains(QStringLiteral("never reached: message \"Nunca\"")));
}

TEST(ScriptedUserDriver, AStopEitherGoesOnOrEndsTheProgram) {
    zort::testing::ScriptedUser user;
    user.driver.goOn(QStringLiteral("Error al grabar"))
        .endProgramAt(QStringLiteral("Error al grabar otra vez"));
    Stop(QStringLiteral("Error al grabar"));
    EXPECT_THROW(Stop(QStringLiteral("Error al grabar otra vez")), ProgramEnded);
    // The second stop is listed although it threw, so a stop is recorded before the program is
    // ended.
    EXPECT_EQ(user.driver.stops(),
              (QStringList{QStringLiteral("Error al grabar"), QStringLiteral("Error al grabar otra vez")}));
}

class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The blanks in the name show that the path reaches the opener as a single argument.
        file = dir.filePath(QStringLiteral("informe de prueba.txt"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // An opener that notes its argument and ends with `exitCode` after `seconds`.
    QString opener(int exitCode, int seconds = 0) {
        const QString path = dir.filePath(QStringLiteral("opener-%1-%2").arg(exitCode).arg(seconds));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The argument is written before the sleep, without a newline, so that it can be compared
        // exactly with the path.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nsleep %2\nexit %3\n")
                    .arg(dir.filePath(QStringLiteral("argument")))
                    .arg(seconds)
                    .arg(exitCode)
                    .toUtf8());
        // Closing flushes the script to disk, and Linux refuses to execute a file that is still
        // open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Empty when no opener has run, which the missing-file test relies on.
    QString argument() {
        QFile f(dir.filePath(QStringLiteral("argument")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(DesktopShellTest, TellsTheOpenersOutcomeInShellResultCodes) {
    struct Case {
        int exitCode;
        int result;
    };
    for (const Case& c : {Case{0, ShellResult::Success}, Case{2, ShellResult::FileNotFound},
                          Case{3, ShellResult::NoAssociation}, Case{4, ShellResult::NoAssociation},
                          Case{1, ShellResult::NoAssociation}}) {
        SCOPED_TRACE(c.exitCode);
        // Removes the previous case's note; a stale one would hide an opener that was not started.
        QFile::remove(dir.filePath(QStringLiteral("argument")));
        EXPECT_EQ((DesktopShell{opener(c.exitCode)}.open(file)), c.result);
        EXPECT_EQ(argument(), file);
    }
    // In the Windows shell convention, results above 32 mean success.
    EXPECT_GT(ShellResult::Success, 32);
}

TEST_F(DesktopShellTest, AMissingFileOrOpenerFailsAndAnOpenerStillRunningHasStartedTheProgram) {
    EXPECT_EQ(DesktopShell{opener(0)}.open(dir.filePath(QStringLiteral("no-existe.txt"))),
              ShellResult::FileNotFound);
    // Here the directory is missing too, which gives a different code from a missing file in an
    // existing directory.
    EXPECT_EQ(DesktopShell{opener(0)}.open(dir.filePath(QStringLiteral("no-existe/log.txt"))),
              ShellResult::PathNotFound);
    EXPECT_TRUE(argument().isEmpty()) << "no opener is started for a missing file";
    EXPECT_EQ(DesktopShell{dir.filePath(QStringLiteral("no-such-opener"))}.open(file),
              ShellResult::NoAssociation);
    // The opener sleeps one second but is waited for 200 ms only. Its later exit code 4 would have
    // meant NoAssociation, so Success shows that the shell stopped waiting.
    EXPECT_EQ((DesktopShell{opener(4, 1), 200}.open(file)), ShellResult::Success);
    // The opener left running frees itself once it ends; the leak check at exit sees it if not.
    for (QDeadlineTimer ended(3000); !ended.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // processEvents does not carry out deferred deletions when no event loop is running, so
        // they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Row {
    CString<11> NAME;
    std::int16_t ITEM = 0;
};

TEST(Queues, AddGetPutAndDeleteWorkOnTheRowBufferByPosition) {
    Queue<Row> q;
    for (int i = 1; i <= 3; ++i) {
        q().NAME = QStringLiteral("fila %1").arg(i);
        q().ITEM = static_cast<std::int16_t>(i);
        // Appends the buffer as a new row and makes it current, hence pointer 3 after three rows.
        q.add();
    }
    EXPECT_EQ(q.count(), 3);
    EXPECT_EQ(q.pointer(), 3);

    ASSERT_TRUE(q.get(2));
    EXPECT_TRUE(q().NAME == "fila 2");
    q().ITEM = 20;
    ASSERT_TRUE(q.put());
    EXPECT_EQ(q.at(2).ITEM, 20);

    // Positions run from 1 to count(), so 4 and 0 are both outside; neither moves the pointer from
    // 2.
    EXPECT_FALSE(q.get(4));
    EXPECT_FALSE(q.get(0));
    EXPECT_EQ(q().ITEM, 20) << "a failed get leaves the buffer";
    EXPECT_EQ(q.pointer(), 2);

    // Removes the current row, 2. The third row moves up into its place, but no row is current
    // until another call sets one.
    ASSERT_TRUE(q.remove());
    EXPECT_EQ(q.count(), 2);
    EXPECT_FALSE(q.put()) << "no current row after a delete";
    EXPECT_FALSE(q.remove());
    EXPECT_TRUE(q.at(2).NAME == "fila 3");

    q().NAME = "primera";
    q.add(1);
    EXPECT_TRUE(q.at(1).NAME == "primera");
    EXPECT_EQ(q.pointer(), 1);

    // Blanks the buffer alone and keeps the three rows; free() is what empties the queue.
    q.clear();
    EXPECT_TRUE(q().NAME.isBlank());
    EXPECT_EQ(q.count(), 3);
    q.free();
    EXPECT_EQ(q.count(), 0);
    EXPECT_EQ(q.pointer(), 0);
}

TEST(Queues, SortByTextsWithoutTrailingBlanksThenByNumbersDescendingKeepingEqualRowsInOrder) {
    Queue<Row> q;
    for (auto [name, item] : {std::pair{"b", 1}, {"a  ", 1}, {"b", 3}, {"a", 2}, {"a", 1}}) {
        q().NAME = name;
        q().ITEM = static_cast<std::int16_t>(item);
        q.add();
    }
    // "a  " and "a" compare as equal names. Among the a rows item 2 comes first, and the two with
    // item 1 stay in the order they were added.
    q.sort(&Row::NAME, descending(&Row::ITEM));
    QStringList order;
    for (const Row& r : q)
        order << r.NAME.str() + QString::number(r.ITEM);
    EXPECT_EQ(order, (QStringList{"a2", "a  1", "a1", "b3", "b1"}));
    EXPECT_EQ(q.pointer(), 0);
}

TEST(Queues, RowsKeptByAKeyAreReplacedOrInsertedInItsOrderAndReadByIt) {
    Queue<Row> q;
    for (auto [name, item] : {std::pair{"m", 1}, {"c", 2}, {"x", 3}, {"m  ", 4}, {"a", 5}}) {
        q().NAME = name;
        q().ITEM = static_cast<std::int16_t>(item);
        q.putBy(&Row::NAME);
    }
    QStringList order;
    for (const Row& r : q)
        order << r.NAME.clip() + QString::number(r.ITEM);
    // "m  " is "m": its row is written over, not added.
    EXPECT_EQ(order, (QStringList{"a5", "c2", "m4", "x3"}));
    // The last row stored, "a", went in at the front, and the pointer follows it.
    EXPECT_EQ(q.pointer(), 1);
    // The lookup field need not be the one the rows are ordered by: item 3 belongs to "x", in
    // position 4.
    ASSERT_TRUE(q.getBy(&Row::ITEM, 3));
    EXPECT_TRUE(q().NAME == "x");
    EXPECT_EQ(q.pointer(), 4);
    // "b" would fall between "a" and "c"; the read fails instead of settling for a neighbour.
    EXPECT_FALSE(q.getBy(&Row::NAME, "b"));
    EXPECT_TRUE(q().NAME == "x") << "a failed read leaves the buffer";
}

TEST(Settings, KeepValuesInAnIniFileAndAReadOnlyManagerNeverWrites) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zort1.INI"));
    {
        framework::SettingsManager s;
        s.init(ini, 0, 0);
        EXPECT_EQ(s.fetch(QStringLiteral("Preview"), QStringLiteral("Zoom"), 100).toInt(), 100);
        s.update(QStringLiteral("Preview"), QStringLiteral("Zoom"), 150);
        s.kill();
        EXPECT_FALSE(s.isInitialised());
        // After kill the stored 150 is out of reach and the caller's default comes back.
        EXPECT_EQ(s.fetch(QStringLiteral("Preview"), QStringLiteral("Zoom"), 7).toInt(), 7);
    }
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Preview]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zoom=150"))) << text.toStdString();

    framework::SettingsManager again;
    // The 1 opens the manager read-only: the update below is dropped without effect, and 150 is
    // still read.
    again.init(ini, 1, 0);
    EXPECT_EQ(again.fetch(QStringLiteral("Preview"), QStringLiteral("Zoom")).toInt(), 150);
    again.update(QStringLiteral("Preview"), QStringLiteral("Zoom"), 10);
    EXPECT_EQ(again.fetch(QStringLiteral("Preview"), QStringLiteral("Zoom")).toInt(), 150);

    const QString untouched = dir.filePath(QStringLiteral("nuevo.INI"));
    framework::SettingsManager fresh;
    fresh.init(untouched, 0, 0);
    fresh.kill();
    EXPECT_FALSE(QFile::exists(untouched)) << "a manager nobody wrote to leaves no file";
}

} // namespace
