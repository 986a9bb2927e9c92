// The module's load, its initialisation and termination entries, and where data errors go.
#include "fixtures/database_fixture.h"
#include "scripted_user.h"

#include "frame/globals.h"
#include "frame/module.h"
#include "frame/queues.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/framework/libraries.h"

#include <thread>

using namespace zort;
using namespace zort::framework;
using namespace zort::tables;
namespace Button = zort::runtime::Button;

namespace {

// Runs the module through load, init, kill and unload against a real database and checks three
// things after each step: which error and settings managers are in force, which sibling entries
// were called and with what, and what is left in the module's globals and queues. The sibling
// calls are read from a process-wide log and the managers from the module's statics and the
// thread's data context. Because all of that outlives a single test, the fixture reloads the
// module and empties the log before each one. The order of this list is the order in which the
// siblings are expected to be called.
const QStringList kSiblings = {QStringLiteral("KD55"),  QStringLiteral("NUBA0"), QStringLiteral("NUBA1"),
                               QStringLiteral("PTRN"),  QStringLiteral("NUBA2"), QStringLiteral("HOSK"),
                               QStringLiteral("NUBAC"), QStringLiteral("YEPW")};

// Appends the suffix to each sibling in list order, so ":INIT" gives "KD55:INIT" first and
// "YEPW:INIT" last. The tests compare whole lists, so a wrong order fails as surely as a missing
// call.
QStringList entries(const QString& suffix) {
    QStringList out;
    for (const QString& s : kSiblings)
        out << s + suffix;
    return out;
}

// Reduces the call log to entry names in call order; the managers passed along are checked
// separately.
QStringList calledEntries() {
    QStringList out;
    for (const LibraryCall& c : libraryCalls())
        out << c.entry;
    return out;
}

// Holds two pairs of managers, so a test can tell those given to the first init from those given
// to a later one. They are members, and so still exist when TearDown unloads the module that may
// be pointing at them.
class ModuleFrame : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the module is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        reload();
    }
    void TearDown() override {
        // The module is unloaded while the database fixture is still up, and the log is emptied so
        // the next test does not inherit its calls.
        zort1::unload();
        clearLibraryCalls();
        DatabaseTest::TearDown();
    }
    // A module as the host finds it right after loading the library.
    void reload() {
        // Unloading first makes the load start from scratch even when the module is already
        // loaded, as it is when a test calls this again.
        zort1::unload();
        zort1::load();
        clearLibraryCalls();
    }

    zort::testing::ScriptedUser user;
    ErrorManager hostErrors;
    SettingsManager hostSettings;
    ErrorManager otherErrors;
    SettingsManager otherSettings;
};

TEST_P(ModuleFrame, InitKeepsTheManagersItIsGivenAndPassesBothArgumentsOnAsReceived) {
    struct Case {
        const char* name;
        ErrorManager* errors;
        SettingsManager* settings;
    };
    for (const Case& c :
         {Case{"two nulls", nullptr, nullptr}, Case{"errors only", &hostErrors, nullptr},
          Case{"settings only", nullptr, &hostSettings}, Case{"both", &hostErrors, &hostSettings}}) {
        SCOPED_TRACE(c.name);
        // Only the first init after a load takes effect, so each case needs a fresh module.
        reload();
        zort1::ModuleStatics& m = zort1::statics();
        data::FileManager& before = FCT.file(); // made before the call: re-pointed too

        ZORT1_INIT(c.errors, c.settings);

        // A null argument makes the module fall back on its own manager, while the siblings still
        // receive the null itself, as the loop below checks.
        ErrorManager* expectedErrors = c.errors ? c.errors : &m.errors();
        EXPECT_EQ(zort1::GlobalErrors(), expectedErrors);
        EXPECT_EQ(zort1::INIMgr(), c.settings ? c.settings : &m.settings());
        EXPECT_EQ(m.INIT, 1);
        EXPECT_EQ(db().errors(), expectedErrors);
        EXPECT_EQ(before.errors(), expectedErrors);
        EXPECT_EQ(FCTI.file().errors(), expectedErrors); // made after the call

        const std::vector<LibraryCall> calls = libraryCalls();
        EXPECT_EQ(calledEntries(), entries(QStringLiteral(":INIT")));
        for (const LibraryCall& call : calls) {
            EXPECT_EQ(call.errors, c.errors) << call.entry.toStdString();
            EXPECT_EQ(call.settings, c.settings) << call.entry.toStdString();
        }
    }
}

TEST_P(ModuleFrame, AfterInitTheCallingThreadsDataErrorsAreShownByGlobalErrors) {
    ZORT1_INIT(&hostErrors, nullptr);
    const QString previous = hostErrors.setProcedure(QStringLiteral("Zort1:BrwFCT"));

    FCT().clear();
    // A key that no record has, so the fetch fails and the error takes the path under test.
    FCT().CNSFCT = "NO-EXISTE";
    user.driver.answer(QStringLiteral("Registro no encontrado (FCT)"), Button::OK);
    EXPECT_FALSE(FCT.file().fetch(FCTLLAVE0));

    const auto shown = user.driver.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].box.caption, QString());
    EXPECT_EQ(shown[0].box.icon, runtime::Icon::None);
    EXPECT_FALSE(shown[0].box.buttons.hasLabels());
    EXPECT_EQ(shown[0].box.buttons.standard(), Button::OK);
    const auto history = hostErrors.history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].procedure, QStringLiteral("Zort1:BrwFCT"));
    EXPECT_EQ(history[0].status.code, RecordNotFoundError);
    // The error went to the host's manager alone; the module's own one recorded nothing.
    EXPECT_TRUE(zort1::statics().errors().history().empty());

    // A thread that starts later keeps the data library's own setting.
    ErrorSink* elsewhere = &hostErrors;
    std::thread([&] { elsewhere = data::ctx().errors(); }).join();
    EXPECT_EQ(elsewhere, data::defaultErrors());

    EXPECT_EQ(hostErrors.setProcedure(previous), QStringLiteral("Zort1:BrwFCT"));
    EXPECT_EQ(hostErrors.procedure(), previous);
}

TEST_P(ModuleFrame, BeforeAnyInitGlobalErrorsIsTheModulesOwnWorkingManager) {
    zort1::ModuleStatics& m = zort1::statics();
    ASSERT_EQ(zort1::GlobalErrors(), &m.errors());
    EXPECT_EQ(zort1::INIMgr(), &m.settings());
    EXPECT_TRUE(m.settings().fileName().endsWith(QStringLiteral("zort1.INI")));
    EXPECT_EQ(m.INIT, 0);
    EXPECT_EQ(m.KILL, 0);

    ErrorManager& errors = *zort1::GlobalErrors();
    // setProcedure returns the name it replaces: empty at first, then Zort1:BrwFCT. The report
    // further down is made while Zort1:FrmFCT is set, so the history must carry that name even
    // though it is changed back before being read.
    EXPECT_EQ(errors.setProcedure(QStringLiteral("Zort1:BrwFCT")), QString());
    EXPECT_EQ(errors.setProcedure(QStringLiteral("Zort1:FrmFCT")), QStringLiteral("Zort1:BrwFCT"));
    ErrorStatus status;
    status.code = DuplicateKeyError;
    status.message = QStringLiteral("Llave duplicada");
    status.table = QStringLiteral("FCT");
    user.driver.answer(QStringLiteral("Llave duplicada (FCT)"), Button::OK);
    errors.report(status);
    EXPECT_EQ(errors.setProcedure(QStringLiteral("Zort1:BrwFCT")), QStringLiteral("Zort1:FrmFCT"));

    const auto history = errors.history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].procedure, QStringLiteral("Zort1:FrmFCT"));
    EXPECT_EQ(history[0].status.code, DuplicateKeyError);
    EXPECT_TRUE(libraryCalls().empty());
}

TEST_P(ModuleFrame, ASecondInitChangesNothing) {
    ZORT1_INIT(&hostErrors, nullptr);
    db().setErrors(nullptr); // shows whether a later call points the file managers again

    ZORT1_INIT(&otherErrors, &otherSettings);
    ZORT1_KILL();
    ZORT1_INIT(&otherErrors, &otherSettings); // after a kill, as well

    EXPECT_EQ(zort1::GlobalErrors(), &hostErrors);
    EXPECT_EQ(zort1::INIMgr(), &zort1::statics().settings());
    EXPECT_EQ(db().errors(), nullptr);
    // Three inits and one kill leave one round of each: the later inits reach no sibling, even
    // after the kill.
    EXPECT_EQ(calledEntries(), entries(QStringLiteral(":INIT")) + entries(QStringLiteral(":KILL")));
}

TEST_P(ModuleFrame, KillTerminatesEachSiblingOnceAndLeavesTheModuleAsItWas) {
    ZORT1_INIT(&hostErrors, &hostSettings);
    GLO::CLASE = "P";
    zort1::QFCT1().CNSFCT = "K-1";
    zort1::QFCT1.add();

    ZORT1_KILL();
    // The second kill must add no calls to the log.
    ZORT1_KILL();

    zort1::ModuleStatics& m = zort1::statics();
    EXPECT_EQ(calledEntries(), entries(QStringLiteral(":INIT")) + entries(QStringLiteral(":KILL")));
    for (const LibraryCall& call : libraryCalls()) {
        // The log also holds the init calls, which did carry managers; only the kill entries are
        // expected to have nulls.
        if (!call.entry.endsWith(QStringLiteral(":KILL"))) continue;
        EXPECT_EQ(call.errors, nullptr);
        EXPECT_EQ(call.settings, nullptr);
    }
    EXPECT_EQ(m.KILL, 1);
    // The init mark survives the kill, which is why an init after a kill does nothing.
    EXPECT_EQ(m.INIT, 1);
    EXPECT_EQ(zort1::GlobalErrors(), &hostErrors);
    EXPECT_EQ(zort1::INIMgr(), &hostSettings);
    EXPECT_EQ(db().errors(), &hostErrors);
    EXPECT_TRUE(GLO::CLASE == "P");
    EXPECT_EQ(zort1::QFCT1.count(), 1);
}

TEST_P(ModuleFrame, KillBeforeInitStillTerminatesAndTheFirstInitThenRunsInFull) {
    ZORT1_KILL();
    ZORT1_INIT(nullptr, &hostSettings);

    // The kill entries come first because a kill does not wait for an init, nor does it use up the
    // first init.
    EXPECT_EQ(calledEntries(), entries(QStringLiteral(":KILL")) + entries(QStringLiteral(":INIT")));
    for (const LibraryCall& call : libraryCalls()) {
        if (!call.entry.endsWith(QStringLiteral(":INIT"))) continue;
        EXPECT_EQ(call.errors, nullptr);
        EXPECT_EQ(call.settings, &hostSettings);
    }
    EXPECT_EQ(zort1::GlobalErrors(), &zort1::statics().errors());
    EXPECT_EQ(zort1::INIMgr(), &hostSettings);
    EXPECT_EQ(db().errors(), &zort1::statics().errors());
}

TEST_P(ModuleFrame, LoadEmptiesTheModuleVariablesAndUnloadFreesTheQueues) {
    // Dirties one of each kind of state, plain variables, queue buffers and queue rows, so that
    // the checks below can tell unload's work from load's.
    GLO::CLASE = "C";
    GLO::CNSFCTSEL = "20240101-1";
    zort1::ItemLinesAccumulated = 40;
    zort1::RRUName = "/tmp/log.txt";
    zort1::QIVA().COMPANIA = "01";
    zort1::QIVA().ITEM = 3;
    zort1::QIVA.add();
    zort1::QRET().VR_TOTAL_FCT = 10;
    zort1::QRET.add();
    ZORT1_INIT(&hostErrors, nullptr);

    zort1::unload();
    EXPECT_FALSE(zort1::loaded());
    // Unload drops the queue rows; the variables and queue buffers are checked only after the load
    // that follows.
    EXPECT_EQ(zort1::QIVA.count(), 0);
    EXPECT_EQ(zort1::QRET.count(), 0);
    EXPECT_EQ(db().errors(), &hostErrors); // not the module's own: left alone

    zort1::load();
    EXPECT_TRUE(GLO::CLASE.isBlank());
    EXPECT_TRUE(GLO::CNSFCTSEL.isBlank());
    EXPECT_EQ(zort1::ItemLinesAccumulated, 0);
    EXPECT_TRUE(zort1::RRUName.isBlank());
    EXPECT_TRUE(zort1::QIVA().COMPANIA.isBlank());
    EXPECT_EQ(zort1::QIVA().ITEM, 0);
    EXPECT_EQ(zort1::QRET().VR_TOTAL_FCT, 0);
    EXPECT_EQ(zort1::statics().INIT, 0);
    EXPECT_EQ(zort1::GlobalErrors(), &zort1::statics().errors());

    // Unloading a module whose own manager the thread's file managers report to cuts them loose.
    ZORT1_INIT(nullptr, nullptr);
    zort1::unload();
    EXPECT_EQ(db().errors(), nullptr);
}

ZORT_ON_EVERY_DATABASE(ModuleFrame);

} // namespace
