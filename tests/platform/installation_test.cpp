// A shared installation: a plain write waits for a table another user holds and then fails as
// locked on both databases; on PostgreSQL the start works for a user that may only read and write
// rows, refuses a database that lacks tables, and the set-up makes a working first administrator.
#include "fixtures/database_fixture.h"
#include "fixtures/print.h"
#include "host/session.h"
#include "host/startup.h"
#include "platform/data/globals.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <atomic>
#include <thread>

namespace {

using namespace zort;
using namespace zort::tables;
using data::Context;
using data::ContextScope;
using data::DatabaseConfig;

// Empty on purpose: it gives the suite its own name, while db(), config() and scalar() come from
// the base. In the tests below db() is the holder of the table, and config() lets another thread
// open a second connection to the same database.
class LockWait : public zort::testing::DatabaseTest {};

// What a plain insert into FCT, outside any transaction, saw on a connection of its own.
struct Attempt {
    // The only field read while the thread still runs, hence atomic. The plain fields are read
    // after join(), which makes the thread's writes visible.
    std::atomic<bool> finished{false};
    bool wrote = false;
    int code = 0;
    QString message;
    qint64 waited = 0;
};

// Runs on a thread of its own and opens the connection there, since a Qt SQL connection may be
// used only from the thread that created it. `config` and `out` are references, so the caller has
// to join before either goes away.
void insertAsAnotherUser(const DatabaseConfig& config, const char* cns, Attempt& out) {
    Context second(config);
    // While this scope lives, the FCT buffer and file work through `second`, which is why the
    // outcome is read from that context below.
    ContextScope scope(second);
    FCT().clear();
    FCT().CNSFCT = cns;
    // Started after the connection is open, so `waited` measures the insert alone.
    QElapsedTimer t;
    t.start();
    out.wrote = FCT.file().tryInsert();
    out.waited = t.elapsed();
    out.code = second.errorCode();
    out.message = second.status().message;
    out.finished = true;
}

// Another user's transaction holds FCT (SQLite: the file's write lock; PostgreSQL: LOCK TABLE …
// IN EXCLUSIVE MODE) while a second connection inserts.
TEST_P(LockWait, APlainWriteOnAHeldTableFailsAsLockedAfterTheWaitAndWritesNothing) {
    // The fatal assertion stands before the thread exists. One that returned from the test with a
    // joinable std::thread would end the whole program.
    ASSERT_TRUE(db().beginTransaction({"FCT"}));
    Attempt attempt;
    std::thread other(insertAsAnotherUser, std::cref(config()), "BLOQUEADO", std::ref(attempt));
    // A write that waits on past its time goes on once the holder gives up, and the test says so.
    QElapsedTimer limit;
    // Bounds the polling below: an insert that never gives up leaves the loop 5000 ms after the
    // longest wait allowed, and the test can still end.
    limit.start();
    while (!attempt.finished && limit.elapsed() < data::StatementWaitMs + 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Must come before join(): a writer still waiting for FCT could otherwise never finish, and
    // the test would hang with it.
    EXPECT_TRUE(db().rollback());
    other.join();
    EXPECT_FALSE(attempt.wrote);
    EXPECT_EQ(attempt.code, LockedError);
    EXPECT_EQ(attempt.message, QStringLiteral("Registro bloqueado por otro usuario"));
    // The two bounds tell a real wait from the other outcomes. An insert refused at once falls
    // under the lower one, and one that got through only because the holder rolled back has
    // `wrote` set and runs to about the upper one.
    EXPECT_GE(attempt.waited, data::StatementWaitMs - 300);
    EXPECT_LT(attempt.waited, data::StatementWaitMs + 5000);
    // Neither side leaves a row: the holder inserted nothing before it rolled back, and the
    // refused insert must not turn up later.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), "0");
}

// The counterpart of the test above: the lock goes away during the wait, so the same insert has to
// succeed without being tried again by its caller.
TEST_P(LockWait, APlainWriteGoesOnWhenTheHolderEndsWithinTheWait) {
    ASSERT_TRUE(db().beginTransaction({"FCT"}));
    Attempt attempt;
    std::thread other(insertAsAnotherUser, std::cref(config()), "ESPERA", std::ref(attempt));
    // The holder keeps the table for one second. That has to stay shorter than
    // data::StatementWaitMs, or the insert would give up first.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(db().commit());
    other.join();
    EXPECT_TRUE(attempt.wrote) << attempt.message.toStdString();
    // The insert's clock starts only once its connection is open, so it sees less than the full
    // second. If opening takes 200 ms, about 800 ms of waiting remain; 700 leaves room for 300 ms.
    EXPECT_GE(attempt.waited, 700);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'ESPERA'"), "1");
}

// A transaction over `tables` begun on a connection of its own, then committed.
void transactionAsAnotherUser(const DatabaseConfig& config, QStringList tables, Attempt& out) {
    Context other(config);
    ContextScope scope(other);
    // Here `wrote` means that both steps succeeded; no row is written. commit() is not tried when
    // the transaction could not begin.
    out.wrote = other.beginTransaction(tables) && other.commit();
    out.code = other.errorCode();
    out.message = other.status().message + QStringLiteral(" ") + other.errorText();
    out.finished = true;
}

TEST_P(LockWait, TwoTransactionsNamingTheirTablesInOtherOrdersWaitForEachOtherInsteadOfDeadlocking) {
    // FCT held; one user asks for FCT then CIG, another for CIG then FCT, and FCT is let go. Taken
    // as named, the second would hold CIG waiting for FCT while the first holds FCT waiting for CIG.
    ASSERT_TRUE(db().beginTransaction({"FCT"}));
    Attempt first, second;
    std::thread a(transactionAsAnotherUser, std::cref(config()), QStringList{"FCT", "CIG"}, std::ref(first));
    // Both requests have to be under way before FCT is let go. If the first finished before the
    // second began, the order of the names would make no difference and the test would prove
    // nothing.
    untilWaitingForTables(1);
    std::thread b(transactionAsAnotherUser, std::cref(config()), QStringList{"CIG", "FCT"}, std::ref(second));
    untilWaitingForTables(2);
    // Comes before both joins, since each thread needs FCT, which this connection holds.
    EXPECT_TRUE(db().rollback());
    a.join();
    b.join();
    EXPECT_TRUE(first.wrote) << first.message.toStdString();
    EXPECT_TRUE(second.wrote) << second.message.toStdString();
}

// TEST_P bodies run only for the parameters their suite is instantiated with; this supplies them
// for LockWait.
ZORT_ON_EVERY_DATABASE(LockWait);

// The test server's superuser (the CI server's user is one), a random suffix for the roles,
// schemas and databases a test makes, and their removal afterwards.
class SharedInstallation : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, but GoogleTest still
    // calls TearDown, which must cope with whatever was not yet set.
    void SetUp() override {
        server = qEnvironmentVariable("ZORT_TEST_PG");
        if (server.isEmpty())
            GTEST_SKIP() << "no PostgreSQL server given: set ZORT_TEST_PG to run this test on it";
        QString error;
        ASSERT_TRUE(DatabaseConfig::parsePostgres(server, superConfig, &error)) << error.toStdString();
        // Process number, underscore and a random 64-bit number in base 36, for example 4711_1z9k.
        // Only digits and lower-case letters occur, so the names built from it can stand unquoted
        // in SQL and come back unchanged, as PostgreSQL folds unquoted names to lower case.
        suffix = QStringLiteral("%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->generate64(), 0, 36);
        super = std::make_unique<Context>(superConfig);
        ASSERT_TRUE(super->isOpen()) << super->errorText().toStdString();
    }
    void TearDown() override {
        data::reconnectThread(); // the connections the start made go first
        // Null when SetUp skipped or failed before the superuser's connection was made; nothing
        // has been queued for removal then.
        if (!super) return;
        // Results are ignored so that one failure does not stop the rest. A test that ended early
        // may have queued the removal of something it never made, and DROP OWNED BY fails for a
        // role that does not exist.
        for (const QString& s : cleanUp)
            super->exec(s);
        super.reset();
    }
    // A statement of the superuser that must succeed.
    void asSuper(const QString& statement) {
        // A fatal assertion leaves only this helper. The caller goes on, though the test is marked
        // as failed, unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(super->exec(statement)) << super->errorText().toStdString() << "\n"
                                            << statement.toStdString();
    }
    // The connection text for the test server with other settings (later ones win).
    QString connection(const QString& settings) const { return server + QLatin1Char(' ') + settings; }
    // A schema holding the tables of `tables`, made by the superuser.
    void makeSchema(const QString& schema, const std::vector<const data::TableDef*>& tables) {
        // Put at the front so that schemas go before roles: PostgreSQL refuses to drop a role that
        // still holds privileges on something. It is queued before the schema is made, so a
        // half-filled one is removed too.
        cleanUp.prepend(QStringLiteral("DROP SCHEMA IF EXISTS ") + schema + QStringLiteral(" CASCADE"));
        asSuper(QStringLiteral("CREATE SCHEMA ") + schema);
        // A copy, so that superConfig keeps the schema it was given; the tables are made through a
        // second connection set to the new one.
        DatabaseConfig c = superConfig;
        c.schema = schema;
        Context owner(c);
        ASSERT_TRUE(data::createTables(owner, tables)) << owner.errorText().toStdString();
    }
    // A login role that may only read and write the rows of the schema's tables.
    QString makeDmlRole(const QString& schema) {
        // The name depends on the suffix alone, so a test calling this twice gets the same role
        // with rights on a further schema. CREATE ROLE then fails as a duplicate, which is why it
        // is run with exec() and not asSuper().
        const QString role = QStringLiteral("zort_dml_") + suffix;
        // DROP OWNED BY takes back the role's grants, without which DROP ROLE would be refused.
        cleanUp << QStringLiteral("DROP OWNED BY ") + role << QStringLiteral("DROP ROLE IF EXISTS ") + role;
        super->exec(QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN"));
        super->exec(QStringLiteral("GRANT USAGE ON SCHEMA ") + schema + QStringLiteral(" TO ") + role);
        // ON ALL TABLES covers the tables that exist at this moment, not later ones, so the schema
        // has to be filled before this is called.
        super->exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA ") + schema +
                    QStringLiteral(" TO ") + role);
        // Checked after the last GRANT only. It is EXPECT and not ASSERT because a fatal assertion
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(super->status().ok()) << super->errorText().toStdString();
        return role;
    }
    // Runs the program's start with a headless driver that lives just for this call, and keeps its
    // messages in `shown`. They are appended, so a test that starts more than once clears `shown`
    // first. The connection made by the start stays as the thread's data::ctx() until
    // data::reconnectThread().
    host::Started start(const QStringList& arguments) {
        runtime::HeadlessDriver driver;
        runtime::ScopedDriver use(driver);
        const host::Started started = host::startUp(QStringList{QStringLiteral("zort1")} + arguments);
        for (const auto& m : driver.messages())
            shown << m.box.text;
        return started;
    }
    // Asks through the connection the last start left. A failed query or an empty result gives -1,
    // so a missing table cannot pass for a count of 0.
    int count(const QString& query) {
        QSqlQuery q(data::ctx().db());
        return q.exec(query) && q.next() ? q.value(0).toInt() : -1;
    }

    QString server;
    DatabaseConfig superConfig;
    QString suffix;
    std::unique_ptr<Context> super;
    // Run from front to back by TearDown: schemas are prepended, roles and databases appended.
    QStringList cleanUp;
    QStringList shown; // the start's message boxes
};

TEST_F(SharedInstallation, AUserThatMayOnlyReadAndWriteRowsStartsOnExistingTables) {
    const QString schema = QStringLiteral("zort_inst_") + suffix;
    ASSERT_NO_FATAL_FAILURE(makeSchema(schema, allTables()));
    // After makeSchema, so that the grant on all tables finds them.
    const QString role = makeDmlRole(schema);
    DatabaseConfig c = superConfig;
    c.schema = schema;
    {
        // The superuser adds the user in a block of its own, so that this connection is gone
        // before the start makes its own.
        Context owner(c);
        ContextScope scope(owner);
        USR().clear();
        USR().USUARIO = "CAJERO";
        ASSERT_TRUE(USR.file().tryInsert()) << owner.errorText().toStdString();
    }
    const host::Started started = start({QStringLiteral("--postgres"),
                                         connection(QStringLiteral("user=%1 schema=%2").arg(role, schema)),
                                         QStringLiteral("--user"), QStringLiteral("cajero")});
    EXPECT_TRUE(started.runModule) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.isEmpty());
    // The name was given as "cajero" and stored as "CAJERO": the start has to find it whatever the
    // case and keep the upper-case form.
    EXPECT_EQ(GLO::USUARIO.str(), "CAJERO");
    // It is the role connected, and it writes rows but creates nothing.
    EXPECT_EQ(data::ctx().config().user, role);
    PRO().clear();
    PRO().IDTERCERO = "900";
    EXPECT_TRUE(PRO.file().tryInsert()) << data::ctx().errorText().toStdString();
    // The role was granted USAGE on the schema but not CREATE, so the refusal also shows that the
    // start did not run with greater rights.
    EXPECT_FALSE(data::ctx().exec(QStringLiteral("CREATE TABLE zz (a INTEGER)")));
}

TEST_F(SharedInstallation, AStartOnADatabaseThatLacksTablesNamesThemAndCreatesNothing) {
    std::vector<const data::TableDef*> allButTwo;
    for (const data::TableDef* t : allTables())
        if (QLatin1String(t->name()) != QLatin1String("FCT") &&
            QLatin1String(t->name()) != QLatin1String("FCTI"))
            allButTwo.push_back(t);
    // Tables of other kinds are not expected in the database and so cannot be missing. The order
    // of allTables() is kept, because the names in the message are compared as a list.
    QStringList stored;
    for (const data::TableDef* t : allTables())
        if (t->kind() == data::TableKind::Stored) stored << QString::fromLatin1(t->name());
    struct Case {
        const char* name;
        bool owner; // the superuser, who could create them
        bool noTables;
        QString says;
    } const cases[] = {
        {"no table, a user of rows", false, true,
         QStringLiteral("Faltan %1 tablas").arg(stored.size()) + QStringLiteral(" en la base de datos")},
        {"two tables, a user of rows", false, false, QStringLiteral("Faltan 2 tablas")},
        {"two tables, the owner", true, false, QStringLiteral("Faltan 2 tablas")},
    };
    int n = 0;
    for (const Case& k : cases) {
        // The counter gives each case a schema of its own: zort_falta1_, zort_falta2_ and
        // zort_falta3_, each followed by the suffix.
        const QString schema = QStringLiteral("zort_falta%1_").arg(++n) + suffix;
        if (k.noTables) {
            cleanUp.prepend(QStringLiteral("DROP SCHEMA IF EXISTS ") + schema + QStringLiteral(" CASCADE"));
            asSuper(QStringLiteral("CREATE SCHEMA ") + schema);
        } else {
            ASSERT_NO_FATAL_FAILURE(makeSchema(schema, allButTwo));
        }
        QString settings = QStringLiteral("schema=") + schema;
        // Without user= the connection stays that of the superuser, who could create the tables;
        // the start must refuse all the same.
        if (!k.owner) settings += QStringLiteral(" user=") + makeDmlRole(schema);
        shown.clear();
        const host::Started started = start({QStringLiteral("--postgres"), connection(settings),
                                             QStringLiteral("--user"), QStringLiteral("ADMIN")});
        EXPECT_FALSE(started.runModule) << k.name;
        EXPECT_EQ(started.exitCode, 1) << k.name;
        // Fatal, since front() on an empty list is undefined.
        ASSERT_EQ(shown.size(), 1) << k.name;
        const QString& text = shown.front();
        EXPECT_TRUE(text.contains(k.says)) << k.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("--setup-postgres"))) << k.name;
        // Cuts the table names out of the message: what precedes the first '|', then what follows
        // the first "): ", less its last character, split at the commas. From "x): FCT, FCTI.|y"
        // this gives FCT and FCTI.
        const QStringList named = text.section(QLatin1Char('|'), 0, 0)
                                      .section(QStringLiteral("): "), 1)
                                      .chopped(1)
                                      .split(QStringLiteral(", "));
        if (k.noTables)
            EXPECT_EQ(named, stored) << k.name;
        else
            EXPECT_EQ(named, (QStringList{QStringLiteral("FCT"), QStringLiteral("FCTI")})) << k.name;
        data::reconnectThread();
        // FCT is absent in all three cases, so the query has to fail still; if it succeeded, the
        // start would have created the table.
        EXPECT_EQ(super->exec(QStringLiteral("SELECT 1 FROM ") + schema + QStringLiteral(".fct")), false)
            << k.name;
    }
}

TEST_F(SharedInstallation, TheSetUpMakesAnAdministratorWithEveryRightAndCanRunAgain) {
    struct Case {
        const char* name;
        bool demo;
        int commitments;
    } const cases[] = {{"empty", false, 0}, {"with the demo rows", true, 11}};
    for (const Case& k : cases) {
        // The case without demo rows gets zort_setup_2_ and the one with them zort_setup_1_, so
        // the two never share a database.
        const QString database = QStringLiteral("zort_setup_%1_").arg(k.demo ? 1 : 2) + suffix;
        // FORCE ends sessions still connected, which would otherwise make the drop fail. It is
        // queued ahead of the group's removal below, because privileges held inside the database
        // would keep the group from being dropped.
        cleanUp << QStringLiteral("DROP DATABASE IF EXISTS ") + database + QStringLiteral(" WITH (FORCE)");
        DatabaseConfig made = superConfig;
        made.name = database;
        cleanUp << QStringLiteral("DROP ROLE IF EXISTS ") + host::usersGroup(made);
        asSuper(QStringLiteral("CREATE DATABASE ") + database);
        const QString target = connection(QStringLiteral("dbname=") + database);
        QStringList setUp{QStringLiteral("--setup-postgres"), target, QStringLiteral("--admin"),
                          QStringLiteral("jefe")};
        if (k.demo) setUp << QStringLiteral("--demo");
        // The second pass meets the tables, administrator and rows of the first, and has to
        // succeed just as silently.
        for (int run = 1; run <= 2; ++run) {
            shown.clear();
            const host::Started done = start(setUp);
            EXPECT_FALSE(done.runModule) << k.name << " run " << run;
            EXPECT_EQ(done.exitCode, 0)
                << k.name << " run " << run << ": " << shown.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(shown.isEmpty()) << k.name;
        }
        // The second run created and removed nothing.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USR WHERE USUARIO = 'JEFE'")), 1) << k.name;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SDU WHERE USUARIO = 'JEFE'")), 2) << k.name;
        // With demo rows the count stays 11 after two runs; a second run that inserted them again
        // would raise it. These counts use the set-up's own connection, so they come before
        // reconnectThread().
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FCT")), k.commitments) << k.name;
        data::reconnectThread();

        const host::Started started =
            start({QStringLiteral("--postgres"), target, QStringLiteral("--user"), QStringLiteral("jefe")});
        ASSERT_TRUE(started.runModule) << k.name << ": " << shown.join(QLatin1Char('\n')).toStdString();
        for (const char* procedure : {"Zort1:BrwFCT", "Zort1:FrmTMTZ", security::RuleDefinition}) {
            // Set to 1 beforehand so that the 0 expected below has to come from the call and not
            // from a value left over.
            WUQ::A_VERONLY = 1;
            EXPECT_EQ(security::O_VERIFI(QStringLiteral("JEFE"), WUQ::APLICACION.str(),
                                         QString::fromLatin1(procedure)),
                      1)
                << k.name << " " << procedure;
            // The three flags are added up: 3 means 1 in each, so one missing right shows as 2.
            EXPECT_EQ(int(WUQ::A_ADI) + int(WUQ::A_MOD) + int(WUQ::A_BOR), 3) << k.name << " " << procedure;
            EXPECT_EQ(int(WUQ::A_VERONLY), 0) << k.name << " " << procedure;
        }
        data::reconnectThread();
    }
}

// The set-up makes the installation's group with what its users need; a role that is no member
// is told, in Spanish, which privileges it lacks and the one GRANT that mends it, and starts once
// that GRANT is given.
TEST_F(SharedInstallation, ARoleOutsideTheUsersGroupIsToldTheGrantThatLetsItWork) {
    const QString schema = QStringLiteral("zort_grp_") + suffix;
    cleanUp.prepend(QStringLiteral("DROP SCHEMA IF EXISTS ") + schema + QStringLiteral(" CASCADE"));
    asSuper(QStringLiteral("CREATE SCHEMA ") + schema);
    DatabaseConfig installed = superConfig;
    installed.schema = schema;
    // Worked out from the same schema as the set-up is given, and before it runs, so the group's
    // removal is queued even if the set-up fails.
    const QString group = host::usersGroup(installed);
    cleanUp << QStringLiteral("DROP ROLE IF EXISTS ") + group;
    const host::Started done =
        start({QStringLiteral("--setup-postgres"), connection(QStringLiteral("schema=") + schema),
               QStringLiteral("--admin"), QStringLiteral("jefe")});
    ASSERT_EQ(done.exitCode, 0) << shown.join(QLatin1Char('\n')).toStdString();
    data::reconnectThread();
    struct Case {
        const char* name;
        const char* granted; // what the role holds of its own besides logging in
        // Parts the refusal has to contain. With nothing granted it names the schema and all four
        // table privileges; with SELECT granted only the other three remain.
        QStringList says;
    } const cases[] = {
        {"nothing",
         "",
         {QStringLiteral("falta USAGE sobre el esquema ") + schema,
          QStringLiteral("SELECT, INSERT, UPDATE y DELETE sobre las tablas ")}},
        {"reading only", "SELECT", {QStringLiteral("falta INSERT, UPDATE y DELETE sobre las tablas ")}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString role = QStringLiteral("zort_sin%1_").arg(++n) + suffix;
        cleanUp << QStringLiteral("DROP OWNED BY ") + role << QStringLiteral("DROP ROLE IF EXISTS ") + role;
        asSuper(QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN"));
        // An empty text leaves the role without even USAGE. Otherwise USAGE is given along with
        // the table privilege, so that the schema is no longer among what is lacking.
        if (*k.granted) {
            asSuper(QStringLiteral("GRANT USAGE ON SCHEMA ") + schema + QStringLiteral(" TO ") + role);
            asSuper(QStringLiteral("GRANT ") + QString::fromLatin1(k.granted) +
                    QStringLiteral(" ON ALL TABLES IN SCHEMA ") + schema + QStringLiteral(" TO ") + role);
        }
        // Used for both starts, so the GRANT between them is the only thing that differs.
        const QStringList asRole{QStringLiteral("--postgres"),
                                 connection(QStringLiteral("user=%1 schema=%2").arg(role, schema)),
                                 QStringLiteral("--user"), QStringLiteral("jefe")};
        shown.clear();
        const host::Started refused = start(asRole);
        EXPECT_FALSE(refused.runModule);
        EXPECT_EQ(refused.exitCode, 1);
        ASSERT_EQ(shown.size(), 1);
        const QString& text = shown.front();
        for (const QString& part : k.says)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("El usuario ") + role)) << text.toStdString();
        // The message has to end in a complete statement; the same GRANT is run further down to
        // show that it is enough.
        EXPECT_TRUE(text.endsWith(QStringLiteral("GRANT ") + group + QStringLiteral(" TO ") + role +
                                  QLatin1Char(';')))
            << text.toStdString();
        // Neither the server's own words nor the set-up, which would not mend it.
        EXPECT_FALSE(text.contains(QStringLiteral("permission denied"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("--setup-postgres"))) << text.toStdString();
        data::reconnectThread();

        asSuper(QStringLiteral("GRANT ") + group + QStringLiteral(" TO ") + role);
        shown.clear();
        const host::Started started = start(asRole);
        ASSERT_TRUE(started.runModule) << shown.join(QLatin1Char('\n')).toStdString();
        PRO().clear();
        // T1 and T2: both roles write to the same schema, so the second row must not repeat the
        // first one's value.
        PRO().IDTERCERO = QStringLiteral("T%1").arg(n);
        EXPECT_TRUE(PRO.file().tryInsert()) << data::ctx().errorText().toStdString();
        data::reconnectThread();
    }
}

TEST_F(SharedInstallation, TheSetUpByAUserThatMayNotCreateTablesFailsWithTheReason) {
    const QString schema = QStringLiteral("zort_sin_") + suffix;
    cleanUp.prepend(QStringLiteral("DROP SCHEMA IF EXISTS ") + schema + QStringLiteral(" CASCADE"));
    asSuper(QStringLiteral("CREATE SCHEMA ") + schema);
    // The schema is still empty, so the grant on all tables covers none and the role is left with
    // USAGE alone, which does not let it create tables.
    const QString role = makeDmlRole(schema);
    const host::Started done = start({QStringLiteral("--setup-postgres"),
                                      connection(QStringLiteral("user=%1 schema=%2").arg(role, schema)),
                                      QStringLiteral("--admin"), QStringLiteral("jefe")});
    EXPECT_NE(done.exitCode, 0);
    ASSERT_EQ(shown.size(), 1);
    // Unlike the refused start above, the set-up passes on the server's own words, together with
    // the Spanish hint about the owner of the database.
    EXPECT_TRUE(shown.front().contains(QStringLiteral("permission denied"))) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().contains(QStringLiteral("dueño de la base de datos")))
        << shown.front().toStdString();
}

} // namespace
