// The process log on a real file, and the opening of files with their program.
#include "scripted_user.h"

#include "frame/globals.h"
#include "frame/process_log.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace zort;
namespace Button = zort::runtime::Button;

namespace {

// Checks ProcessLog against a file in a temporary directory while a scripted driver plays the user
// and the desktop, then checks EjecutaArchivo on its own. A test calls runWork to reset the log
// and write a header and lines, in most cases calls MuestraLog, and then compares the file as read
// by linesOf with what the driver recorded: shell calls, pointer changes, messages. The fixture
// sets the GLO globals whose values header() expects, so they must be in place before runWork.
QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

const QString kTitle = QStringLiteral("Para el Proceso Zort1:BrwFCT - Creacion de Facturas ");

class ProcessLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("RRU.txt"));
        log.file().setPath(path);
        GLO::USUARIO = "ana";
        // The trailing blanks are deliberate: header() expects the company name without them.
        GLO::EMPRESA = "Comercial Norte   ";
        // An arbitrary handle that must come back as the owner of the shell call.
        user.driver.setCurrentWindow(77);
    }
    void TearDown() override {
        // Closed while the temporary directory still exists: the members, dir among them, are
        // destroyed after TearDown.
        log.file().close();
        log.file().setPath({});
    }
    // A work as the windows run it: reset, header, its lines.
    void runWork(const QStringList& lines) {
        log.ReiniciaLog();
        log.writeHeader(kTitle);
        for (const QString& l : lines)
            log.write(l);
    }
    QStringList header() const {
        return {kTitle + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                QStringLiteral("        El Usuario ana De la Empresa Comercial Norte")};
    }

    // Declared first and so destroyed last: its check for unused answers runs after the log and
    // the directory are gone.
    zort::testing::ScriptedUser user;
    QTemporaryDir dir;
    QString path;
    zort1::ProcessLog log;
};

TEST_F(ProcessLogTest, AWorkThatAddsNothingAfterItsHeaderIsEmptiedAndNotShown) {
    // Leaves earlier content at the log's path, so the header comparison below also proves that
    // ReiniciaLog discards it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("a line of an earlier work\n");
    old.close();

    runWork({});
    EXPECT_EQ(linesOf(path), header());
    // BYTES counts bytes on disk, taken here while the file holds the header alone.
    EXPECT_EQ(log.LOC.BYTES, QFileInfo(path).size());

    log.MuestraLog();
    EXPECT_TRUE(user.driver.shellCalls().empty());
    // linesOf gives an empty list for a missing file as well as for an empty one, so existence and
    // size are checked separately.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(log.file().isOpen());
    EXPECT_EQ(user.driver.pointerChanges(), std::vector{runtime::MousePointer::Normal});
}

TEST_F(ProcessLogTest, AWorkThatAddsLinesIsShownOnceWithTheHeaderFirstAndTheLinesInOrder) {
    runWork({QStringLiteral("ERROR EN SENTENCIA SQL SELECT 1"), QStringLiteral("línea dos"),
             QStringLiteral("línea tres")});

    // Starts as true so that a handler that is never called fails the check below.
    bool openWhileShown = true;
    QStringList shownLines;
    // The handler runs inside MuestraLog, the one moment at which the test can see the log closed
    // and read what the opened program would read. Its 42 must count as success, since an error
    // message would be unexpected and fail the test.
    user.driver.setShellHandler([&](runtime::WindowHandle, const QString& file) {
        openWhileShown = log.file().isOpen();
        shownLines = linesOf(file);
        return 42;
    });
    log.MuestraLog();

    const auto calls = user.driver.shellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, path);
    EXPECT_EQ(calls[0].owner, 77);
    EXPECT_EQ(zort1::RRUName.str(), path);
    EXPECT_FALSE(openWhileShown) << "the program opening the log must find it closed";
    const QStringList work = {QStringLiteral("ERROR EN SENTENCIA SQL SELECT 1"), QStringLiteral("línea dos"),
                              QStringLiteral("línea tres")};
    EXPECT_EQ(shownLines, header() + work);
    EXPECT_TRUE(log.file().isOpen());
    EXPECT_EQ(user.driver.pointerChanges(), std::vector{runtime::MousePointer::Normal});
}

TEST_F(ProcessLogTest, ATextLongerThanALineKeepsItsFirst1500Characters) {
    runWork({QString(1500, QLatin1Char('a')) + QString(500, QLatin1Char('b')), QStringLiteral("siguiente")});
    const QStringList lines = linesOf(path);
    // Two header lines and two of the work: the 500 characters past the limit are dropped, not
    // wrapped onto a line of their own.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], QString(1500, QLatin1Char('a')));
    EXPECT_EQ(lines[3], QStringLiteral("siguiente"));
}

TEST_F(ProcessLogTest, TheCutAtALineNeverSplitsACharacter) {
    // The emoji takes two UTF-16 units in a QString. After 1499 letters it fills units 1500 and
    // 1501, so a plain cut at 1500 would keep half of it; the whole pair is dropped and 1499
    // letters remain.
    const QString pair = QString::fromUtf8("😀");
    runWork({QString(1499, QLatin1Char('a')) + pair + QStringLiteral("b")});
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], QString(1499, QLatin1Char('a')));
}

TEST_F(ProcessLogTest, ALogFileThatIsGoneIsNeitherShownNorReopened) {
    // A line beyond the header makes the log worth showing, so the missing file is what keeps the
    // shell from being called.
    runWork({QStringLiteral("una línea")});
    ASSERT_TRUE(QFile::remove(path));

    log.MuestraLog();
    EXPECT_TRUE(user.driver.shellCalls().empty());
    EXPECT_FALSE(QFileInfo::exists(path)) << "reopening would have made the file again";
}

TEST_F(ProcessLogTest, AShellFailureIsShownAndTheLogIsReopenedAllTheSame) {
    runWork({QStringLiteral("una línea")});
    user.driver.setShellResult(31);
    // The error text and the path are joined by a line break in one message. Without this answer
    // the message itself would fail the test.
    user.driver.answer(QStringLiteral("No program associated with this file\r\n") + path, Button::OK);

    log.MuestraLog();
    EXPECT_TRUE(log.file().isOpen());
    // Writing again proves that the reopened log is usable, and that the line reaches the disk
    // while the log is still open.
    log.write(QStringLiteral("después"));
    EXPECT_EQ(linesOf(path).last(), QStringLiteral("después"));
}

TEST(EjecutaArchivo, ShowsTheTextOfAKnownShellErrorAndTheFileNameAndNothingElse) {
    struct Case {
        int result;
        const char* text; // null: nothing is shown
    };
    // Besides four codes with a text, the table holds codes without one (1, 7, -5) and both sides
    // of the usual success limit, 32 and 33.
    const Case cases[] = {
        {31, "No program associated with this file"},
        {2, "File not found"},
        {0, "Out of memory or file is corrupt when running program"},
        {11, "Invalid program file.  Non Windows or corrupt .exe file"},
        {1, nullptr},
        {32, nullptr},
        {33, nullptr},
        {7, nullptr},
        {-5, nullptr},
    };
    zort::testing::ScriptedUser user;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Clears the calls and messages of the previous case; the counts below expect those of one
        // case.
        user.driver.reset();
        user.driver.setShellResult(c.result);
        if (c.text)
            user.driver.answer(QString::fromUtf8(c.text) + QStringLiteral("\r\n/datos/informe.txt"),
                               Button::OK);

        // The trailing blanks must be gone both from the path given to the shell and from the one
        // in the message.
        zort1::EjecutaArchivo(5, QStringLiteral("/datos/informe.txt   "));

        const auto calls = user.driver.shellCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].file, QStringLiteral("/datos/informe.txt"));
        EXPECT_EQ(calls[0].owner, 5);
        const auto shown = user.driver.messages();
        ASSERT_EQ(shown.size(), c.text ? 1u : 0u);
        if (c.text) {
            EXPECT_EQ(shown[0].box.caption, QString());
            EXPECT_EQ(shown[0].box.icon, runtime::Icon::None);
            EXPECT_EQ(shown[0].box.buttons.standard(), Button::OK);
            EXPECT_FALSE(shown[0].box.buttons.hasLabels());
        }
    }
}

} // namespace
