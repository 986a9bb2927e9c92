// The host program: the demo database made on first start and reused after, the sign-in, every
// failure of the start shown to the person, and a menu that opens a catalogue window with the real
// widgets.
#include "authorisation/exports.h"
#include "catalogues/exports.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/process_log.h"
#include "host/main_window.h"
#include "host/session.h"
#include "host/startup.h"
#include "notes/exports.h"
#include "plan/frm_fcti.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/form_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/runtime/qt/qt_driver.h"
#include "register/exports.h"
#include "register/frm_fct.h"
#include "variants/brw_fct_xx.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <set>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace zort;

namespace {

// Returns the number of rows, or -1 when the query fails, so a missing table is not taken for an
// empty one. The argument is pasted after FROM as it stands, which lets a caller add a condition,
// as in "FCT WHERE COMPANIA = '02'". It reads through the current context, so start() must have
// run.
int count(const QString& table) {
    QSqlQuery q(data::ctx().db());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next()) return -1;
    return q.value(0).toInt();
}

// Fixture of the tests that need a database: each test gets a temporary folder, so no test sees
// rows another one left. Tests either call start() for a context on that folder, or startWith() to
// run the whole start and look at what the person was told.
class Host : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test's body, so nothing runs without
    // a folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        options.dataFolder = dir.path();
    }
    // A context of its own on the database the host chose, as a fresh start gets.
    void start() {
        // The scope goes before the context it was made on, and is rebuilt after it below. On the
        // first call both are empty and the resets do nothing; on a later one the old context is
        // gone before the same folder is opened again.
        scope.reset();
        context.reset();
        QString error;
        data::DatabaseConfig probe;
        // openDatabase fills in the configuration that the new context is built from. A failed
        // assertion leaves only this helper, not the test that called it; a caller that must stop
        // as well wraps the call in ASSERT_NO_FATAL_FAILURE, as startAsAdmin does.
        ASSERT_TRUE(host::openDatabase(options, probe, &error)) << error.toStdString();
        context = std::make_unique<data::Context>(probe);
        scope = std::make_unique<data::ContextScope>(*context);
    }
    // A fresh start signed in as the administrator.
    void startAsAdmin() {
        ASSERT_NO_FATAL_FAILURE(start());
        QString error;
        ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    }
    // Same order as in start(): scope, then context, and the thread's reconnection once neither is
    // left. For tests that never called start() the two resets do nothing.
    void TearDown() override {
        scope.reset();
        context.reset();
        data::reconnectThread();
    }
    // Starts as the program does, with the scripted user in place of the screen; the failure's
    // message box is answered and kept in `shown`, what went to the standard error in `printed`.
    host::Started startWith(const QStringList& arguments) {
        // The driver is declared before the object that puts it in use, so it is destroyed after
        // it. The answer is queued before the start because the message box comes up inside
        // startUp, when the test has no chance to step in.
        runtime::HeadlessDriver driver;
        runtime::ScopedDriver use(driver);
        driver.answer(runtime::Button::OK);
        ::testing::internal::CaptureStderr();
        // The argument list begins with a program name, as a real command line does, so a test
        // passes just the options.
        const host::Started started =
            host::startUp(QStringList{QStringLiteral("zort1")} + arguments, {dir.path()});
        // Reading the captured text also ends the capture. It comes ahead of the checks below, so
        // that their own output is not swallowed, and once per capture, since the framework allows
        // one capture of this stream at a time.
        printed = QString::fromStdString(::testing::internal::GetCapturedStderr());
        const auto messages = driver.messages();
        // Keeps the text of the first box and the number of boxes. A start that shows nothing
        // leaves an empty text and a zero, so a test can tell silence from one message and from
        // several.
        shown = messages.empty() ? QString() : messages.front().box.text;
        boxes = int(messages.size());
        EXPECT_TRUE(driver.failures().isEmpty()) << driver.report().toStdString();
        return started;
    }

    // Declared first and so destroyed last: the folder is removed after the context and the scope
    // that work in it.
    QTemporaryDir dir;
    host::StartOptions options;
    std::unique_ptr<data::Context> context;
    std::unique_ptr<data::ContextScope> scope;
    // Both are overwritten by each startWith(), so they must be checked before the next one.
    QString shown, printed;
    int boxes = 0;
};

// Runs the application's events until `done` holds (a procedure chosen from the menu runs in
// them, on a fiber of its own), for twenty seconds at most.
void runEventsUntil(const std::function<bool()>& done) {
    // Running out of time is not reported here: the function just returns, and the caller has to
    // check its condition afterwards. Waiting for more events lets the thread sleep between them
    // instead of spinning.
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
// The flag is taken by reference because a timer or a menu entry changes it while the loop runs; a
// copy would keep its first value until the deadline.
void runEventsUntil(const bool& flag) {
    runEventsUntil([&flag] { return flag; });
}
// Until every window the driver shows is closed and its procedure has gone on past it.
void runEventsUntilClosed(const runtime::QtDriver& driver) {
    // With no window open this is true at once. Callers therefore wait first for the flag their
    // timer sets, or a window that has not come up yet would count as closed.
    runEventsUntil([&driver] { return driver.currentDialog() == nullptr; });
    QCoreApplication::processEvents();
}

// The two counts above zero show that the first start filled the database. The second start must
// keep that file: with N third parties made and one added by hand, N + 1 is expected, while a
// database made afresh would give N again.
TEST_F(Host, TheFirstStartMakesTheDemoDatabaseAndTheNextOneReusesIt) {
    start();
    const int thirdParties = count(QStringLiteral("PRO"));
    EXPECT_GT(thirdParties, 0);
    EXPECT_GT(count(QStringLiteral("FCT")), 0);
    // Somebody's own row survives the next start.
    tables::PRO().clear();
    // The record buffer is global and keeps the values of the last row used, which is why it is
    // cleared before the fields of a new row are set.
    tables::PRO().IDTERCERO = "NEW";
    ASSERT_TRUE(tables::PRO.file().insert());
    start();
    EXPECT_EQ(count(QStringLiteral("PRO")), thirdParties + 1);
}

TEST_F(Host, ADatabaseThatCannotBeOpenedStopsTheStartWithItsReason) {
    // SQLite creates a missing file but not a missing folder, so this path can be neither opened
    // nor created. The test calls openDatabase itself, because start() asserts that the opening
    // succeeds.
    options.databaseFile = QStringLiteral("/nonexistent/folder/zort1.sqlite");
    data::DatabaseConfig used;
    QString error;
    EXPECT_FALSE(host::openDatabase(options, used, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Host, EveryFailedStartIsShownWithTheDatabasesMessageAndWhatToDo) {
    const QString notADatabase = dir.filePath(QStringLiteral("notas.txt"));
    {
        // The line has 52 bytes, so 200 of them make 10400, well past the 100 bytes of an SQLite
        // header: the file is refused for its content, not for being short. The block closes the
        // file, and so writes it out, before any start reads it.
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Esto es una lista de compras, no una base de datos.\n").repeated(200));
    }
    // The server's refusal as the client library words it, in the language of the machine's locale.
    const QString refused = [] {
        QString text;
        {
            // The connection object lives in a block of its own, because Qt wants no copy of a
            // connection left when removeDatabase is called on its name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("refused"));
            db.setHostName(QStringLiteral("127.0.0.1"));
            // The same address and port as in the unreachable server case below, so that both
            // attempts fail for the same reason and give the same wording.
            db.setPort(1);
            db.setDatabaseName(QStringLiteral("zort"));
            db.setUserName(QStringLiteral("zort"));
            EXPECT_FALSE(db.open());
            // Keeps the first line of the client library's message, which can run over several, so
            // that it can be searched for inside the box and the printed text.
            text = db.lastError().databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("refused"));
        return text;
    }();
    // Every string contains the empty one, so an empty text here would make the unreachable server
    // case pass without checking anything.
    ASSERT_FALSE(refused.isEmpty());
    // Each case is one start that must fail. Exit code 2 goes with arguments that are refused, 1
    // with a database that cannot be used or a user that does not exist. All the pieces in the
    // last field must be found both in the box and on the standard error.
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QStringList says; // the database's message (or ours) and what to do
    } const cases[] = {
        {"bad arguments",
         {QStringLiteral("--no-such-option")},
         2,
         {QStringLiteral("Argumentos no válidos"), QStringLiteral("no-such-option"),
          QStringLiteral("zort1 --help")}},
        {"both databases",
         {QStringLiteral("--database"), notADatabase, QStringLiteral("--postgres"),
          QStringLiteral("dbname=x")},
         2,
         {QStringLiteral("no ambos")}},
        {"set-up without administrator",
         {QStringLiteral("--setup-postgres"), QStringLiteral("dbname=x")},
         2,
         {QStringLiteral("--admin USUARIO")}},
        {"not a database",
         {QStringLiteral("--database"), notADatabase, QStringLiteral("--user"), QStringLiteral("ADMIN")},
         1,
         {QStringLiteral("not a database"), QStringLiteral("no es una base de datos de zort1")}},
        {"unreachable server",
         {QStringLiteral("--postgres"), QStringLiteral("host=127.0.0.1 port=1 dbname=zort user=zort"),
          QStringLiteral("--user"), QStringLiteral("ADMIN")},
         1,
         {refused, QStringLiteral("servidor PostgreSQL está en marcha")}},
        {"unknown user",
         {QStringLiteral("--user"), QStringLiteral("NADIE")},
         1,
         {QStringLiteral("El usuario NADIE no existe"), QStringLiteral("--setup-postgres")}},
    };
    // Expectations rather than assertions, so one wrong case does not hide the next; the case's
    // name in each message tells which one failed. The pieces are compared without regard to case.
    for (const Case& c : cases) {
        const host::Started started = startWith(c.arguments);
        EXPECT_FALSE(started.runModule) << c.name;
        EXPECT_EQ(started.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(boxes, 1) << c.name;
        for (const QString& part : c.says) {
            EXPECT_TRUE(shown.contains(part, Qt::CaseInsensitive)) << c.name << ": " << shown.toStdString();
            EXPECT_TRUE(printed.contains(part, Qt::CaseInsensitive))
                << c.name << ": " << printed.toStdString();
        }
        // TearDown does this once, after the whole test; here each case opens a different database
        // on the same thread, so it is repeated between them.
        data::reconnectThread();
    }
    // The file that is not a database is left as it was.
    QFile f(notADatabase);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("Esto es una lista"));
}

// Makes a file immutable for the life of the scope: what keeps even root from writing it.
class Immutable {
public:
    // Opened for reading because the flags are read and set through a descriptor, and the file may
    // already refuse to be opened for writing. The descriptor stays open for the destructor to
    // use.
    explicit Immutable(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY)) {
        int flags = 0;
        // Reads the current flags first and adds one bit, so the file's other flags stay. The
        // chain stops at the first step that fails, whether the open, the read or the write, and
        // ok_ is then false: typically a file system without these flags or a user without the
        // privilege.
        ok_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
              (flags |= FS_IMMUTABLE_FL, ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~Immutable() {
        int flags = 0;
        // Takes the flag off only if the constructor put it on, again reading the others first.
        // Without this the temporary folder could not be removed, since an immutable file cannot
        // be deleted.
        if (ok_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        // Closed whether or not the flag was set, as the open may have succeeded where the flag
        // did not.
        if (fd_ >= 0) ::close(fd_);
    }
    // Must be asked after construction: a failure to set the flag is not thrown, and the file is
    // then as writable as before.
    bool ok() const { return ok_; }

private:
    int fd_;
    bool ok_ = false;
};

TEST_F(Host, AReadOnlyDatabaseFileStopsTheStartWithWhatToDo) {
    // A normal start first, so that the file made read-only below is a complete demo database and
    // its mode is the one thing wrong with it.
    ASSERT_TRUE(startWith({QStringLiteral("--user"), QStringLiteral("ADMIN")}).runModule)
        << printed.toStdString();
    // Unix looks at a file's mode when it is opened, not at each write, so the mode set below
    // counts for connections opened after it. The start under test must therefore open the file
    // anew.
    data::reconnectThread();
    const QString path = dir.filePath(QStringLiteral("zort1-demo.sqlite"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Empty unless the mode alone does not stop this user. As a local variable it is destroyed
    // when the test's body ends, before the fixture removes the folder.
    std::unique_ptr<Immutable> immutable;
    // Opening for reading and writing is used as a probe. It does not truncate the file, and the
    // temporary object closes it again at once.
    if (QFile(path).open(QIODevice::ReadWrite)) {
        // Root writes whatever the file's mode says; the immutable flag stops it too.
        immutable = std::make_unique<Immutable>(path);
        // The probe is repeated after the flag is set, because success is judged by the file
        // refusing to open, not just by the call's result. If it still opens, the test is reported
        // as skipped and not as passed.
        if (!immutable->ok() || QFile(path).open(QIODevice::ReadWrite))
            GTEST_SKIP()
                << "this user writes the file whatever its mode (root) and the file system does not take "
                   "the immutable flag here, so no read-only file can be made";
    }
    // The path is given explicitly, so this start works on the existing file as a database the
    // person named.
    const host::Started started =
        startWith({QStringLiteral("--database"), path, QStringLiteral("--user"), QStringLiteral("ADMIN")});
    EXPECT_FALSE(started.runModule);
    EXPECT_EQ(started.exitCode, 1);
    for (const char* part : {"solo lectura", "readonly database", "permiso de escritura"}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << shown.toStdString();
        EXPECT_TRUE(printed.contains(QString::fromUtf8(part))) << printed.toStdString();
    }
    data::reconnectThread();
}

TEST_F(Host, OnlyAKnownActiveUserSignsIn) {
    start();
    // A user who exists but whose state is "I" must be refused just like one who does not exist;
    // the row is written here for that case.
    tables::USR().clear();
    tables::USR().USUARIO = "RETIRADO";
    tables::USR().ESTADO = "I";
    ASSERT_TRUE(tables::USR.file().insert());
    struct Case {
        const char* user;
        bool signs;
    } const cases[] = {{"contador", true}, {"NADIE", false}, {"RETIRADO", false}, {"", false}};
    // "contador" must sign in as CONTADOR, in both globals, so the name is matched whatever its
    // case. NADIE, RETIRADO and the empty name must be refused with a message.
    for (const Case& c : cases) {
        // Set again before each case. A refused sign-in must leave this marker alone; without it
        // the CONTADOR of the first case would still be there and a wrong change could go unseen.
        GLO::USUARIO = "BEFORE";
        QString error;
        EXPECT_EQ(host::signIn(QString::fromLatin1(c.user), &error), c.signs) << c.user;
        if (c.signs) {
            EXPECT_EQ(GLO::USUARIO.str(), "CONTADOR");
            EXPECT_EQ(WUQ::USUARIO.str(), "CONTADOR");
            EXPECT_FALSE(GLO::TP_APLICACION.isBlank());
        } else {
            EXPECT_EQ(GLO::USUARIO.str(), "BEFORE") << c.user;
            EXPECT_FALSE(error.isEmpty()) << c.user;
        }
    }
}

// The demo's two companies: each signs in with its own name and installation type (the second
// one posts from the register); a company that does not exist is refused and changes nothing.
TEST_F(Host, EachCompanySignsInWithItsOwnInstallationType) {
    start();
    // The last field has two uses: the company's name when the sign-in succeeds, the exact error
    // when it is refused. The case with blanks around 02 must sign in to the same company as plain
    // 02, and leave the trimmed code in CIAUSR.
    struct Case {
        const char* company;
        bool signs;
        const char* installation;
        const char* name;
    } const cases[] = {{"01", true, "2", "Comercializadora Andina S.A.S."},
                       {"02", true, "1", "Industrias del Valle S.A.S."},
                       {" 02 ", true, "1", "Industrias del Valle S.A.S."},
                       {"09", false, "", "La compañía 09 no existe"}};
    for (const Case& c : cases) {
        // Markers that no case uses as a company or a user: after the refusal of 09 both must
        // still read XX and BEFORE, so a sign-in that fails halfway would show.
        GLO::CIAUSR = "XX";
        GLO::USUARIO = "BEFORE";
        QString error;
        EXPECT_EQ(host::signIn(QStringLiteral("ADMIN"), &error, QString::fromLatin1(c.company)), c.signs)
            << c.company;
        if (c.signs) {
            EXPECT_EQ(GLO::CIAUSR.str(), QString::fromLatin1(c.company).trimmed());
            EXPECT_EQ(GLO::TP_APLICACION.str(), QString::fromLatin1(c.installation)) << c.company;
            EXPECT_EQ(GLO::EMPRESA.str(), QString::fromUtf8(c.name)) << c.company;
        } else {
            EXPECT_EQ(GLO::CIAUSR.str(), "XX");
            EXPECT_EQ(GLO::USUARIO.str(), "BEFORE");
            EXPECT_EQ(error, QString::fromUtf8(c.name));
        }
    }
    // The second company has the first one's catalogues, its own payables and the crossing's pair.
    EXPECT_EQ(count(QStringLiteral("IPF WHERE COMPANIA = '02'")),
              count(QStringLiteral("IPF WHERE COMPANIA = '01'")));
    EXPECT_EQ(count(QStringLiteral("TRFI WHERE COMPANIA = '02'")),
              count(QStringLiteral("TRFI WHERE COMPANIA = '01'")));
    EXPECT_EQ(count(QStringLiteral("FCT WHERE COMPANIA = '02'")), 4);
    host::StartOptions parsed;
    QString error;
    // The option is checked at the parser alone, with no database involved; the first element
    // stands for the program's name.
    ASSERT_TRUE(host::parseArguments(
        {QStringLiteral("zort1"), QStringLiteral("--company"), QStringLiteral("02")}, parsed, &error))
        << error.toStdString();
    EXPECT_EQ(parsed.company, QStringLiteral("02"));
}

TEST_F(Host, MenusOpenTheirWindowsWithTheRealWidgets) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    // The exports are registered before any entry is triggered, since a menu entry can reach its
    // procedure by its exported name.
    zort1::registerCatalogueExports();
    zort1::registerRegisterExports();
    zort1::registerVariantsExports();
    // Driver, its use and then the main window: destroyed in reverse, so the window goes while the
    // driver is still in place.
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    host::MainWindow window(QStringLiteral("prueba"));
    window.show();
    // Rows that leave out the last field get a null there, and the colours are then not looked at.
    struct Case {
        const char* procedure;
        const char* title;
        const char* picture;
        const char* posted = nullptr; // a commitment number the list shows in yellow
    } const cases[] = {
        {"NUBA0:BRWPRO", "Terceros", "host-terceros.png"},
        {"ZORT1:BRWTMTZ", "Tipos de Amortizaciones", "host-tipos-amortizacion.png"},
        {"ZORT1:BRWFCT:P", "Compromisos de Cuentas Por Pagar", "host-compromisos-pagar.png", "FP-0998"},
        {"ZORT1:BRWFCT:C", "Compromisos de Cuentas Por Cobrar", "host-compromisos-cobrar.png"},
        {"ZORT1:BRWFCT:P:M", "Compromisos de Cuentas Por Pagar", "host-compromisos-pagar-modificacion.png"},
        {"ZORT1:BRWFCT:C:POSTED", "Compromisos de Cuentas Por Cobrar",
         "host-compromisos-cobrar-contabilizados.png"},
        {"ZORT1:BRWFCTXX:P", "Compromisos de Cuentas Por Pagar", "host-compromisos-xx-pagar.png", "FP-0998"},
        {"ZORT1:BRWFCTXX:C", "Compromisos de Cuentas Por Cobrar", "host-compromisos-xx-cobrar.png"}};
    for (const Case& c : cases) {
        QAction* action = window.actionFor(QString::fromLatin1(c.procedure));
        ASSERT_NE(action, nullptr) << c.procedure;
        // The starting values are those of a failure: if no window comes up, the title stays empty
        // and nothing is saved, and the expectations below say so.
        QString shownTitle;
        bool saved = false, looked = false;
        QStringList yellowFirst, plainFirst; // numbers of the rows by their first column's colour
        // The look at the window is scheduled before the entry is triggered, because a modal
        // window holds the trigger until it is closed. The timer fires inside that window's own
        // event loop, or in the loop below for a register.
        QTimer::singleShot(200, [&] {
            // Set before anything else, and even if no window is found, so that the wait below
            // ends and the test fails on its expectations rather than on the clock.
            looked = true;
            if (QDialog* d = driver.currentDialog()) {
                shownTitle = d->windowTitle();
                if (c.posted) {
                    auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1"));
                    // Sorts each row's number, from the third column, by the background of the
                    // first. If the list is not found the loop does not run and both lists stay
                    // empty, which fails the checks below.
                    for (int r = 0; list && r < list->rowCount(); ++r) {
                        const QVariant bg = list->item(r, 0)->data(Qt::BackgroundRole);
                        const QString number = list->item(r, 2)->text().trimmed();
                        (bg.value<QColor>() == QColor(Qt::yellow) ? yellowFirst : plainFirst) << number;
                    }
                }
                saved = driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/") +
                                              QString::fromLatin1(c.picture));
                // The procedure waits for its window, so the window must be closed for the menu to
                // go on. It comes last, after the title, the colours and the picture have been
                // taken.
                d->reject();
            }
        });
        action->trigger();
        // A register opens beside the menu once the menu's event is over: the loop runs it.
        runEventsUntil(looked);
        runEventsUntilClosed(driver);
        EXPECT_EQ(shownTitle, QString::fromLatin1(c.title)) << c.procedure;
        EXPECT_TRUE(saved) << c.procedure;
        if (c.posted) {
            // Compared as a whole list: exactly one yellow row, FP-0998, so a second one would
            // fail too. The check on the plain rows rules out a list painted yellow from top to
            // bottom.
            EXPECT_EQ(yellowFirst, QStringList{QString::fromLatin1(c.posted)}) << c.procedure;
            EXPECT_FALSE(plainFirst.isEmpty()) << c.procedure;
        }
        EXPECT_EQ(driver.currentDialog(), nullptr) << c.procedure;
    }
    EXPECT_TRUE(runtime::saveScreenshot(window, QStringLiteral(ZORT_ARTIFACT_DIR "/host-main.png")));
}

// A register opened from the menu runs beside it: with one register open the menu opens a second
// one and a catalogue; the catalogue runs on the host's context, not on the register's, and the
// first register closes before the second.
TEST_F(Host, TheMenuStaysUsableWhileARegisterIsOpen) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    zort1::registerCatalogueExports();
    zort1::registerRegisterExports();
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    host::MainWindow window(QStringLiteral("prueba"));
    window.show();
    // Kept as an address, to compare with whatever context is current later: while the catalogue
    // is open, and after all the windows have closed.
    data::Context* const hostContext = &data::ctx();
    // Finds a visible window by its title. currentDialog gives a single window, which is not
    // enough here, where several are open at once.
    const auto shown = [](const char* title) -> QDialog* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w);
                d && d->isVisible() && d->windowTitle() == QLatin1String(title))
                return d;
        return nullptr;
    };
    QDialog *payables = nullptr, *receivables = nullptr, *catalogue = nullptr;
    // These start at the failing value, so a step that never ran cannot pass for one that went
    // well.
    bool blocked = true, onHostContext = false, done = false;
    // The steps by time: the payables open at about 0 ms, are looked at at 300, when the
    // receivables are triggered; at 700 the receivables are looked at and the catalogue is
    // triggered. It is looked at and closed at about 1000, the payables are closed at 1100 and the
    // receivables at 1200.
    QTimer::singleShot(300, [&] {
        payables = shown("Compromisos de Cuentas Por Pagar");
        blocked = QApplication::activeModalWidget() != nullptr;
        window.actionFor(QStringLiteral("ZORT1:BRWFCT:C"))->trigger();
    });
    QTimer::singleShot(700, [&] {
        receivables = shown("Compromisos de Cuentas Por Cobrar");
        // Scheduled before the catalogue is triggered further down, because the catalogue is modal
        // and that trigger does not return until this step has closed it.
        QTimer::singleShot(300, [&] {
            catalogue = shown("Tipos de Amortizaciones");
            onHostContext = &data::ctx() == hostContext;
            if (catalogue) catalogue->reject();
            QTimer::singleShot(100, [&] {
                if (payables) payables->reject();
                QTimer::singleShot(100, [&] {
                    if (receivables) receivables->reject();
                    done = true;
                });
            });
        });
        window.actionFor(QStringLiteral("ZORT1:BRWTMTZ"))->trigger();
    });
    // Triggered after both timers are set, so they count from just before the first register
    // opens.
    window.actionFor(QStringLiteral("ZORT1:BRWFCT:P"))->trigger();
    runEventsUntil(done);
    runEventsUntilClosed(driver);
    ASSERT_TRUE(done);
    // By now the windows are closed, so these pointers are compared with null and no longer
    // followed.
    EXPECT_NE(payables, nullptr);
    EXPECT_FALSE(blocked);
    EXPECT_NE(receivables, nullptr);
    EXPECT_NE(catalogue, nullptr);
    EXPECT_TRUE(onHostContext);
    EXPECT_EQ(&data::ctx(), hostContext);
    EXPECT_EQ(shown("Compromisos de Cuentas Por Pagar"), nullptr);
    EXPECT_EQ(shown("Compromisos de Cuentas Por Cobrar"), nullptr);
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

// Two registers beside the menu and the marking window from it, open at once: whichever the
// person closes, its procedure goes past it at once (its window is gone), the others still open.
TEST_F(Host, TwoRegistersAndTheMarkingWindowCloseInAnyOrderEachAtOnce) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    zort1::registerCatalogueExports();
    zort1::registerRegisterExports();
    zort1::registerAuthorisationExports();
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    host::MainWindow window(QStringLiteral("prueba"));
    window.show();
    // The numbers in the cases below are positions in this array: {2, 0, 1} closes the marking
    // window, then the payables, then the receivables.
    const char* const procedures[] = {"ZORT1:BRWFCT:P", "ZORT1:BRWFCT:C", "ZORT1:WINTAGCRUZAR:P"};
    struct Case {
        const char* name;
        int order[3]; // which of them closes first, second, third
    } const cases[] = {
        {"the marking window first", {2, 0, 1}},
        {"the first register first", {0, 2, 1}},
        {"the second register first", {1, 0, 2}},
    };
    const auto visibleDialogs = [] {
        QList<QDialog*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) found << d;
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A QPointer turns null when its window is destroyed, and this is how the test sees that a
        // window is really gone and not just hidden.
        QList<QPointer<QDialog>> opened;
        for (const char* procedure : procedures) {
            // The windows already open are noted before each trigger, so the new one is the one
            // missing from this list. Titles are not needed, and each window is up before the next
            // entry is chosen.
            const QList<QDialog*> before = visibleDialogs();
            window.actionFor(QString::fromLatin1(procedure))->trigger();
            QDialog* fresh = nullptr;
            runEventsUntil([&] {
                for (QDialog* d : visibleDialogs())
                    if (!before.contains(d)) fresh = d;
                return fresh != nullptr;
            });
            ASSERT_NE(fresh, nullptr) << procedure;
            opened << fresh;
        }
        // A register beside the menu is modal to nothing; the marking window only to the menu.
        EXPECT_FALSE(opened[0]->isModal());
        EXPECT_FALSE(opened[1]->isModal());
        EXPECT_EQ(opened[2]->windowModality(), Qt::WindowModal);
        EXPECT_EQ(opened[2]->parentWidget(), &window);
        std::set<int> closed;
        for (int which : c.order) {
            // Fatal, because the next line calls the window: one that had vanished along with an
            // earlier one would be a null pointer here.
            ASSERT_FALSE(opened[which].isNull()) << procedures[which];
            opened[which]->reject();
            closed.insert(which);
            // The wait ends as soon as the window is destroyed, and at the deadline otherwise; the
            // expectation after it tells the two apart.
            runEventsUntil([&] { return opened[which].isNull(); });
            EXPECT_TRUE(opened[which].isNull()) << procedures[which] << " still waits";
            // After each close, the windows not yet closed must still exist. In the order {2, 0,
            // 1} this checks 0 and 1 after the first close, 1 after the second and none after the
            // third.
            for (int other = 0; other < 3; ++other)
                if (!closed.count(other)) {
                    EXPECT_FALSE(opened[other].isNull()) << procedures[other];
                }
        }
    }
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

// A window whose declaration is wrong throws when it is first opened: the menu shows its name and
// the error, and the program goes on to the next entry.
TEST_F(Host, AWindowThatCannotBeBuiltIsToldAndTheProgramGoesOn) {
    // Both names in this constructor, the window's and the field's, are looked for in the error
    // text below, so they must change together with the list there.
    struct Misdeclared : framework::FormManager {
        Misdeclared()
            : FormManager(QStringLiteral("zort1:FrmMal"), QStringLiteral("Mal"), tables::FCTLLAVE0) {
            entry(QStringLiteral("?FCT:N_FACTRA"), QStringLiteral("Número :"));
        }
    };
    bool nextOpened = false;
    // Two entries in place of the program's own menus: one whose procedure throws and one that
    // just sets a flag, to show that the menu still works after the error.
    const std::vector<host::MenuEntry> entries{
        {QStringLiteral("&Pruebas"), QStringLiteral("&Mal Declarada"), QStringLiteral("ZORT1:FRMMAL"),
         [] { Misdeclared{}.Run(); }},
        {QStringLiteral("&Pruebas"), QStringLiteral("&Siguiente"), QStringLiteral("ZORT1:SIGUIENTE"),
         [&nextOpened] { nextOpened = true; }},
    };
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    driver.answer(runtime::Button::OK);
    host::MainWindow window(QStringLiteral("prueba"), entries);
    ::testing::internal::CaptureStderr();
    // The trigger must return normally. The exception has to be caught on the menu's side, because
    // Qt does not support exceptions passing through its signal delivery.
    window.actionFor(QStringLiteral("ZORT1:FRMMAL"))->trigger();
    const QString printed = QString::fromStdString(::testing::internal::GetCapturedStderr());
    window.actionFor(QStringLiteral("ZORT1:SIGUIENTE"))->trigger();
    EXPECT_TRUE(nextOpened);
    // Exactly one box, and fatal, because the next line takes the first message of the list.
    ASSERT_EQ(driver.messages().size(), 1u);
    const QString text = driver.messages().front().box.text;
    // The entry's caption without its ampersand, the procedure's name, the window's name and the
    // field at fault: enough for whoever reads the message to find the declaration.
    for (const char* part : {"Mal Declarada", "ZORT1:FRMMAL", "zort1:FrmMal", "?FCT:N_FACTRA"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << ": " << text.toStdString();
        EXPECT_TRUE(printed.contains(QString::fromLatin1(part))) << part << ": " << printed.toStdString();
    }
    EXPECT_TRUE(driver.failures().isEmpty()) << driver.report().toStdString();
}

// The same beside the menu, on the real widgets: the window's procedure throws on the GUI thread
// after the menu's call has returned; the person reads its name and the error in a box, and the
// menu opens the next entry.
TEST_F(Host, AWindowBesideTheMenuThatCannotBeBuiltIsToldAndTheProgramGoesOn) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    struct Misdeclared : framework::FormManager {
        Misdeclared()
            : FormManager(QStringLiteral("zort1:FrmMal"), QStringLiteral("Mal"), tables::FCTLLAVE0) {
            entry(QStringLiteral("?FCT:N_FACTRA"), QStringLiteral("Número :"));
        }
    };
    const QString name = QStringLiteral("ZORT1:FRMMAL");
    // The window goes through the exported procedures here, because openBeside finds its procedure
    // by name.
    zort1::exportProcedure(name, [] { Misdeclared{}.Run(); });
    // The list of exported procedures outlives this test. The guard takes the name out again
    // however the body ends, including at a failed assertion.
    const auto withdraw = qScopeGuard([name] { zort1::withdrawProcedure(name); });
    bool nextOpened = false;
    const std::vector<host::MenuEntry> entries{
        {QStringLiteral("&Pruebas"), QStringLiteral("&Mal Declarada"), name,
         [name] { zort1::openBeside(name); }, name},
        {QStringLiteral("&Pruebas"), QStringLiteral("&Siguiente"), QStringLiteral("ZORT1:SIGUIENTE"),
         [&nextOpened] { nextOpened = true; }},
    };
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    host::MainWindow window(QStringLiteral("prueba"), entries);
    window.show();
    QString told;
    bool answered = false;
    // The box of a procedure beside the menu that has no window open is modal to nothing.
    std::function<void()> answer = [&] {
        // Looks for a visible message box every 50 ms and sets its own timer again until it finds
        // one. It is a std::function because it has to name itself to do so.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // The text is read before the box is accepted, as the box may not outlive its
                // closing.
                told = box->text();
                box->accept();
                answered = true;
                return;
            }
        QTimer::singleShot(50, answer);
    };
    QTimer::singleShot(50, answer);
    ::testing::internal::CaptureStderr();
    window.actionFor(name)->trigger();
    // The standard error is read only after the box has been answered: the error arises in the
    // event loop, after the trigger has returned, so an earlier reading would miss it.
    runEventsUntil(answered);
    const QString printed = QString::fromStdString(::testing::internal::GetCapturedStderr());
    ASSERT_TRUE(answered);
    for (const char* part : {"ZORT1:FRMMAL", "zort1:FrmMal", "?FCT:N_FACTRA"}) {
        EXPECT_TRUE(told.contains(QString::fromLatin1(part))) << part << ": " << told.toStdString();
        EXPECT_TRUE(printed.contains(QString::fromLatin1(part))) << part << ": " << printed.toStdString();
    }
    window.actionFor(QStringLiteral("ZORT1:SIGUIENTE"))->trigger();
    runEventsUntil(nextOpened);
    EXPECT_TRUE(nextOpened);
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

// A person finds each menu once and reaches every menu and entry from the keyboard: one menu per
// name, and a mnemonic on each title and entry that no other in the same menu uses.
TEST_F(Host, EveryMenuAppearsOnceAndEveryEntryHasItsOwnMnemonic) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    host::MainWindow window(QStringLiteral("prueba"));
    // Gives the letter after the first ampersand in lower case, so that &P and &p count as the
    // same key. "&Pruebas" gives p; a text with no ampersand, or with one at its very end, gives a
    // null character, which the checks below refuse.
    const auto mnemonic = [](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at < 0 || at + 1 >= text.size() ? QChar() : text.at(at + 1).toLower();
    };
    QStringList titles;
    QSet<QChar> barKeys;
    for (QAction* top : window.menuBar()->actions()) {
        const QString title = top->text();
        // Titles are compared without the ampersand, so two menus of the same name are caught even
        // if they mark different letters.
        EXPECT_FALSE(titles.contains(QString(title).remove(QLatin1Char('&')))) << title.toStdString();
        titles << QString(title).remove(QLatin1Char('&'));
        const QChar key = mnemonic(title);
        EXPECT_FALSE(key.isNull()) << title.toStdString();
        EXPECT_FALSE(barKeys.contains(key)) << title.toStdString();
        barKeys.insert(key);
        // A new set for each menu: the same letter may serve in two menus, since just one of them
        // is open when it is pressed.
        QSet<QChar> keys;
        for (QAction* entry : top->menu()->actions()) {
            const QChar k = mnemonic(entry->text());
            EXPECT_FALSE(k.isNull()) << title.toStdString() << " / " << entry->text().toStdString();
            EXPECT_FALSE(keys.contains(k)) << title.toStdString() << " / " << entry->text().toStdString();
            keys.insert(k);
        }
    }
    // With an empty menu bar the loop above would check nothing and pass; this makes sure that the
    // real menus were there.
    EXPECT_TRUE(titles.contains(QStringLiteral("Compromisos")))
        << titles.join(QLatin1Char(',')).toStdString();
}

// Each variant register goes by one name in every menu that reaches it: its browse's and its forms'
// entries all say it the same way.
TEST(HostMenus, EachVariantRegisterHasOneNameInEveryMenu) {
    // Needs no fixture, because it reads the list of entries and opens neither a database nor a
    // window. Each prefix stands for the procedures of one variant, and the name is looked for
    // anywhere in the caption once the ampersand is removed.
    struct Case {
        const char* prefix; // the procedures of one variant
        const char* name;   // what each of their entries says
    } const cases[] = {
        {"ZORT1:BRWFCTTRASQUEVO", "Vomerand"},      {"ZORT1:FRMFCTTRASQU", "Vomerand"},
        {"ZORT1:FRMFCTICTRASQU", "Vomerand"},       {"ZORT1:BRWFCTXX", "sin Contro"},
        {"ZORT1:FRMFCTXX", "sin Control Contable"}, {"ZORT1:FRMFCTICXX", "sin Control Contable"},
        {"ZORT1:BRWFCTMOD", "con Abonos"}};
    for (const Case& c : cases) {
        // Counts the entries that match, so that a prefix no procedure begins with fails instead
        // of passing unchecked.
        int entries = 0;
        for (const host::MenuEntry& m : host::menuEntries()) {
            if (!m.procedure.startsWith(QLatin1String(c.prefix))) continue;
            ++entries;
            EXPECT_TRUE(QString(m.caption).remove(QLatin1Char('&')).contains(QLatin1String(c.name)))
                << c.prefix << ": " << m.caption.toStdString();
        }
        EXPECT_GT(entries, 0) << c.prefix;
    }
    // The procedures' names may hold this word, but no caption the person reads may, in whatever
    // case.
    for (const host::MenuEntry& m : host::menuEntries())
        EXPECT_FALSE(m.caption.contains(QLatin1String("Trasquevo"), Qt::CaseInsensitive))
            << m.caption.toStdString();
}

// The note application window for each class and the notes query, each from its menu entry.
TEST_F(Host, TheNoteApplicationAndTheNotesQueryOpenFromTheNotesMenu) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    zort1::registerNotesExports();
    // The demo's payables note, posted: the application window lists it.
    QSqlQuery post(data::ctx().db());
    ASSERT_TRUE(post.exec(QStringLiteral("UPDATE NDC SET EST_CONTAB = 'C' WHERE N_NOTA = 'NC-0001'")));
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    host::MainWindow window(QStringLiteral("prueba"));
    window.show();
    struct Case {
        const char* procedure;
        const char* title;
        const char* picture;
        // How many notes each list must show. With the one note posted above, the payables list
        // and the query show 1 and the receivables list 0.
        int rows;
    } const cases[] = {{"ZORT1:SLCNDCAPL:P", "Consultar Notas de Compromisos de Cuentas Por Pagar",
                        "host-aplicacion-notas-pagar.png", 1},
                       {"ZORT1:SLCNDCAPL:C", "Notas de Compromisos de Cuentas Por Cobrar",
                        "host-aplicacion-notas-cobrar.png", 0},
                       {"ZORT1:SLCNDC", "Consultar Notas de Compromisos de Cuentas Por Pagar",
                        "host-consultar-notas.png", 1}};
    for (const Case& c : cases) {
        QAction* action = window.actionFor(QString::fromLatin1(c.procedure));
        ASSERT_NE(action, nullptr) << c.procedure;
        QString shownTitle;
        // Starts at -1 so that a list that was not found differs from an empty one; the
        // receivables case expects 0 and would otherwise pass without a list.
        int rows = -1;
        bool saved = false, looked = false;
        QTimer::singleShot(200, [&] {
            looked = true;
            if (QDialog* d = driver.currentDialog()) {
                shownTitle = d->windowTitle();
                if (auto* list = d->findChild<QTableWidget*>(QStringLiteral("?BROWSE:1")))
                    rows = list->rowCount();
                saved = driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/") +
                                              QString::fromLatin1(c.picture));
                d->reject();
            }
        });
        action->trigger();
        runEventsUntil(looked);
        runEventsUntilClosed(driver);
        EXPECT_EQ(shownTitle, QString::fromLatin1(c.title)) << c.procedure;
        EXPECT_EQ(rows, c.rows) << c.procedure;
        EXPECT_TRUE(saved) << c.procedure;
        EXPECT_EQ(driver.currentDialog(), nullptr) << c.procedure;
    }
}

TEST_F(Host, InsertInTheRegisterOpensTheCommitmentFormForTheAdministrator) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    zort1::registerCatalogueExports();
    zort1::registerRegisterExports();
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    host::MainWindow window(QStringLiteral("prueba"));
    window.show();
    // Taken before the form opens and compared at the end: an insertion that is cancelled must
    // leave no row behind.
    const int before = count(QStringLiteral("FCT"));
    QString registerTitle, formTitle, formStatus;
    bool saved = false, done = false;
    QTimer::singleShot(300, [&] {
        QDialog* browse = driver.currentDialog();
        // With no register there is nothing to close, so the flag is set at once to end the wait.
        // With a register but no button, the register is closed as well.
        if (!browse) {
            done = true;
            return;
        }
        registerTitle = browse->windowTitle();
        auto* insert = browse->findChild<QPushButton*>(QStringLiteral("?Insert:3"));
        if (!insert) {
            done = true;
            return browse->reject();
        }
        // Set before the button is clicked, since the click may not return until the form is
        // closed. The register's pointer is captured by value because it is a local of the outer
        // function, which may have ended by then.
        QTimer::singleShot(300, [&, browse] {
            // Sets the flag on leaving, whether or not the form came up, so that the test does not
            // wait out the deadline.
            const auto over = qScopeGuard([&done] { done = true; });
            // If the form did not open, the current window is still the register; the comparison
            // keeps it from being taken for the form.
            if (QDialog* form = driver.currentDialog(); form && form != browse) {
                formTitle = form->windowTitle();
                if (auto* status = form->findChild<QStatusBar*>(QStringLiteral("status")))
                    formStatus = status->currentMessage();
                saved =
                    driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/host-insertar-compromiso.png"));
                form->reject();
            }
        });
        insert->click();
    });
    window.actionFor(QStringLiteral("ZORT1:BRWFCT:P"))->trigger();
    runEventsUntil(done);
    // The register closes once its handler is over (the form's close done, its list read again).
    runEventsUntil([&] {
        // Runs at each turn of the wait and closes the register only when it is the window in
        // front, so never while another window is over it. It ends when no window is left.
        QDialog* open = driver.currentDialog();
        if (open && open->windowTitle() == registerTitle) open->reject();
        return open == nullptr;
    });
    EXPECT_EQ(registerTitle, QStringLiteral("Compromisos de Cuentas Por Pagar"));
    EXPECT_EQ(formTitle, QStringLiteral("Registro de de Cuentas Por Pagar"));
    // Opened to add, not to look at: the administrator holds every right.
    EXPECT_EQ(formStatus, QStringLiteral("Adiciona Registro"));
    EXPECT_TRUE(saved);
    EXPECT_EQ(count(QStringLiteral("FCT")), before);
}

TEST_F(Host, TheCommitmentFormShowsEveryTabOnTheDemoData) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    // The register loads the class's parameters before it opens the form.
    tables::VCF().clear();
    tables::VCF().CLASE = "P";
    ASSERT_TRUE(tables::VCF.file().fetch(tables::VCFLLAVE));
    GLO::CLASE_NOM = "P";
    tables::FCT().clear();
    // The fetch looks the row up by the key just set in the cleared buffer. The form then works on
    // this current record, so the fetch must succeed before the form is opened.
    tables::FCT().CNSFCT = "0101202611031";
    ASSERT_TRUE(tables::FCT.file().fetch(tables::FCTLLAVE0));
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    QStringList pictures;
    // Set before open(), which holds this function until the form is closed; the tabs are
    // therefore visited from inside the form's event loop.
    QTimer::singleShot(300, [&] {
        QDialog* d = driver.currentDialog();
        if (!d) return;
        if (auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("sheet"))) {
            for (int i = 0; i < tabs->count(); ++i) {
                // Hidden tabs are passed over, but the picture's number is the tab's position plus
                // one. With the second tab hidden, the pictures would be frmfct-1 and frmfct-3,
                // not 1 and 2.
                if (!tabs->isTabVisible(i)) continue;
                tabs->setCurrentIndex(i);
                const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/frmfct-%1.png").arg(i + 1);
                // A tab is listed only when its picture was saved, so the check on the number of
                // tabs below covers the saving too.
                if (driver.saveScreenshot(file)) pictures << tabs->tabText(i);
            }
        }
        d->reject();
    });
    // The request tells the form how to open and is read from the context, so it is set right
    // before the call.
    data::ctx().GlobalRequest = framework::Request::Change;
    zort1::FrmFCT::open();
    EXPECT_GE(pictures.size(), 3) << pictures.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(pictures.contains(QStringLiteral("General")))
        << pictures.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

TEST_F(Host, TheItemFormShowsInInsertAndInViewMode) {
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());
    GLO::CLASE = "P";
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    // The same item is shown twice, once to add and once to look at. The buffers are filled again
    // on each turn, because the first form worked on the same global records.
    for (const int request : {framework::Request::Insert, framework::Request::View}) {
        tables::FCT().clear();
        tables::FCT().CNSFCT = "0101202611031";
        ASSERT_TRUE(tables::FCT.file().fetch(tables::FCTLLAVE0));
        tables::FCTI().clear();
        // Ties the item to the commitment just fetched: both records carry the same number.
        tables::FCTI().CNSFCT = tables::FCT().CNSFCT.str();
        tables::FCTI().IMPUTACION = "510505";
        tables::FCTI().VR_TOTAL = 250;
        tables::FCTI().DB_CR = "DB";
        const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/frmfctic-%1.png")
                                 .arg(request == framework::Request::Insert ? QStringLiteral("insertar")
                                                                            : QStringLiteral("ver"));
        bool saved = false;
        QTimer::singleShot(300, [&] {
            if (QDialog* d = driver.currentDialog()) {
                saved = driver.saveScreenshot(file);
                d->reject();
            }
        });
        zort::plan::GFCTIGroup group;
        group.TIPO = QStringLiteral("N");
        // The form takes its mode from the context and leaves its outcome there; closing it with
        // reject must come back as Cancelled in both modes.
        data::ctx().GlobalRequest = request;
        zort::plan::FrmFCTIcProcedure(group);
        EXPECT_TRUE(saved) << file.toStdString();
        EXPECT_EQ(data::ctx().GlobalResponse, framework::Response::Cancelled);
    }
    EXPECT_EQ(driver.currentDialog(), nullptr);
}

// The parameters and the classification levels from their menu entries, each with the form its
// list opens: pictures of the four windows.
TEST_F(Host, TheParametersAndTheClassificationLevelsOpenFromTheMenuWithTheirForms) {
    start();
    QString error;
    ASSERT_TRUE(host::signIn(QStringLiteral("ADMIN"), &error)) << error.toStdString();
    zort1::registerCatalogueExports();
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    host::MainWindow window(QStringLiteral("prueba"));
    window.show();
    struct Case {
        const char* procedure;
        const char* button; // opens the form on the list's first row
        const char* listPicture;
        const char* formPicture;
    } const cases[] = {
        {"ZORT1:BRWVCF", "?Change", "host-parametros-compromisos.png", "frmvcf.png"},
        {"ZORT1:WINCLAFCT", "?BUTTON2", "host-niveles-clasificacion.png", "frmqclfct.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        QAction* action = window.actionFor(QString::fromLatin1(c.procedure));
        ASSERT_NE(action, nullptr);
        QStringList titles;
        // Each saved picture adds one, so 2 at the end means that both the list's and the form's
        // were written.
        int saved = 0;
        bool done = false;
        QTimer::singleShot(300, [&] {
            QDialog* list = driver.currentDialog();
            if (!list) {
                done = true;
                return;
            }
            titles << list->windowTitle();
            saved += driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/") +
                                           QString::fromLatin1(c.listPicture));
            auto* open = list->findChild<QPushButton*>(QString::fromLatin1(c.button));
            if (!open) {
                done = true;
                return list->reject();
            }
            // Three steps of 300 ms: the list is looked at and its button clicked, then the form
            // is looked at and closed, then the list is closed. The list goes last because its
            // click handler is still running while the form is open.
            QTimer::singleShot(300, [&, list] {
                if (QDialog* form = driver.currentDialog(); form && form != list) {
                    titles << form->windowTitle();
                    saved += driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/") +
                                                   QString::fromLatin1(c.formPicture));
                    form->reject();
                }
                // Once the form is closed and the list's handler is over.
                QTimer::singleShot(300, [&, list] {
                    // Reached whether or not the form opened, so the list does not stay open and
                    // the wait ends; a missing form then shows as one picture and one title too
                    // few.
                    list->reject();
                    done = true;
                });
            });
            open->click();
        });
        action->trigger();
        runEventsUntil(done);
        runEventsUntilClosed(driver);
        EXPECT_EQ(saved, 2);
        // Fatal, because the next line reads the second title.
        ASSERT_EQ(titles.size(), 2);
        EXPECT_FALSE(titles[1].isEmpty());
        EXPECT_EQ(driver.currentDialog(), nullptr);
    }
}

} // namespace

// On the item form the descriptions fill in as the person answers the imputation and the area:
// the window keeps its size and place, and Depto stays where the person aims.
TEST_F(Host, TheItemFormStaysStillWhileItsDescriptionsFillIn) {
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());
    GLO::CLASE = "P";
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    tables::FCT().clear();
    tables::FCT().CNSFCT = "0101202611031";
    ASSERT_TRUE(tables::FCT.file().fetch(tables::FCTLLAVE0));
    tables::FCTI().clear();
    tables::FCTI().CNSFCT = tables::FCT().CNSFCT.str();
    // Set at the very end of the script. An assertion inside the function the timer runs leaves
    // only that function, so this flag tells the test whether the script got to its end.
    bool looked = false;
    QTimer::singleShot(300, [&] {
        QDialog* d = driver.currentDialog();
        ASSERT_TRUE(d);
        // Gives a widget's place within the window and its size as one text, such as "120,48
        // 200x22", so that a single comparison catches a move as well as a change of size.
        auto at = [d](const QString& name) {
            const QWidget* w = d->findChild<QWidget*>(name);
            if (!w) return std::string("none");
            const QPoint p = w->mapTo(d, QPoint(0, 0));
            return QStringLiteral("%1,%2 %3x%4")
                .arg(p.x())
                .arg(p.y())
                .arg(w->width())
                .arg(w->height())
                .toStdString();
        };
        // Answers a field as a person would: focus, keys, then Tab, because leaving the field is
        // what makes the form take the answer and fill in the description.
        auto answer = [d](const QString& field, const QString& text) {
            auto* edit = d->findChild<QLineEdit*>(field);
            ASSERT_TRUE(edit) << field.toStdString();
            edit->setFocus();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
            // Changes of layout are posted as events, and handling one can post another, so
            // several rounds are run before anything is measured.
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
        };
        auto* sheet = d->findChild<QTabWidget*>(QStringLiteral("sheet"));
        ASSERT_TRUE(sheet);
        // The window and the first field are measured before any answer is given, so what is
        // compared later is the effect of the descriptions alone.
        const QRect window = d->geometry();
        const std::string party = at(QStringLiteral("?FCTI:IDTERCERO"));
        answer(QStringLiteral("?FCTI:IMPUTACION"), QStringLiteral("510505"));
        // The description must really have been filled in; otherwise nothing would have pushed the
        // fields and the two checks below would prove nothing.
        EXPECT_FALSE(d->findChild<QLabel*>(QStringLiteral("?IPF:DESCRIPCION"))->text().trimmed().isEmpty());
        EXPECT_EQ(at(QStringLiteral("?FCTI:IDTERCERO")), party);
        EXPECT_EQ(d->geometry(), window);
        sheet->setCurrentIndex(1);
        // Measured after changing to the second tab, as a page that has not been shown may not
        // have its final layout yet.
        const std::string depto = at(QStringLiteral("?FCTI:DPTO"));
        answer(QStringLiteral("?FCTI:AREA"), QStringLiteral("NORTE"));
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("?LOC:DSCAREA"))->text().trimmed(),
                  QStringLiteral("Zona norte"));
        EXPECT_EQ(at(QStringLiteral("?FCTI:DPTO")), depto);
        EXPECT_EQ(d->geometry(), window);
        driver.saveScreenshot(QStringLiteral(ZORT_ARTIFACT_DIR "/frmfctic-referencias-quietas.png"));
        looked = true;
        d->reject();
    });
    zort::plan::GFCTIGroup group;
    group.TIPO = QStringLiteral("N");
    data::ctx().GlobalRequest = framework::Request::Insert;
    zort::plan::FrmFCTIcProcedure(group);
    EXPECT_TRUE(looked);
}

// Who works where stays on the main window's status line after a menu's tip has come and gone.
TEST_F(Host, TheStatusLineKeepsWhoWorksWhereAfterAMenusTip) {
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());
    host::MainWindow window(QStringLiteral("prueba"));
    window.show();
    // The line is built from the company signed in to: with 01 it reads "Usuario ADMIN · Empresa
    // 01 · prueba", the last part being the text given to the main window.
    const QString who =
        QStringLiteral("Usuario ADMIN · Empresa ") + GLO::CIAUSR.clip() + QStringLiteral(" · prueba");
    // Two events, as when the person passes over a menu entry and leaves it: first a tip, then an
    // empty one that clears it.
    for (const QString& tip : {QStringLiteral("Abre el registro de compromisos"), QString()}) {
        QStatusTipEvent passing(tip);
        // Sent and not posted, so it has been handled by the time the call returns and the checks
        // can follow at once.
        QCoreApplication::sendEvent(&window, &passing);
        auto* label = window.statusBar()->findChild<QLabel*>(QStringLiteral("who"));
        ASSERT_TRUE(label) << tip.toStdString();
        EXPECT_EQ(label->text(), who);
        // A temporary message in a Qt status bar hides its ordinary widgets but not its permanent
        // ones, so the label must be seen here with the tip showing as well as without it.
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(window.statusBar()->currentMessage(), tip);
    }
    EXPECT_TRUE(runtime::saveScreenshot(window, QStringLiteral(ZORT_ARTIFACT_DIR "/host-main-status.png")));
}

// The process log opens in the text window titled by what it is, not by its temporary file name.
TEST_F(Host, TheProcessLogShowsTitledByWhatItIs) {
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());
    runtime::QtDriver driver;
    runtime::ScopedDriver use(driver);
    zort1::ProcessLog log;
    log.ReiniciaLog();
    log.writeHeader(QStringLiteral("Para el Proceso Zort1:BrwFCT - Creacion de Facturas "));
    log.write(QStringLiteral("ERROR EN SENTENCIA SQL SELECT 1 no existe"));
    // Returns with the text window still open, which is why the window is looked for afterwards
    // and no timer is needed.
    log.MuestraLog();
    QDialog* shown = nullptr;
    // The window is found by its object name and not by its title, as the title is what the test
    // checks.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TextWindow") && w->isVisible())
            shown = qobject_cast<QDialog*>(w);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Registro del proceso"));
    auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("text"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("ERROR EN SENTENCIA SQL")));
    shown->close();
    // A window set to be deleted later is destroyed only when that event is delivered. No event
    // loop runs from here on, so the event is delivered by hand before the driver goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
