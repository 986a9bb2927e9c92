// The posting service on the real databases: a balanced commitment becomes one voucher whose key
// every line of the commitment carries; a posted, unbalanced or unaccounted commitment, or one
// whose tables another connection holds, is refused with nothing written and the reason logged.
#include "fixtures/database_fixture.h"
#include "fixtures/rows.h"

#include "platform/accounting/posting.h"
#include "platform/accounting/sql.h"
#include "platform/accounting/voucher.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/vcf.h"

#include "platform/data/globals.h"
#include "platform/data/tables/mcp.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <future>
#include <thread>

using namespace zort;
using namespace zort::accounting;
using namespace zort::data;
using namespace zort::tables;
using zort::testing::row;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// One line of a commitment as a test states it: the account, the amount and the side, "DB" for
// debit or "CR" for credit. The refusal cases leave the account or the side empty. The pointers
// are to literals and are not owned.
struct Line {
    const char* account;
    double value;
    const char* side;
};

// Gives each test a small chart of accounts, one voucher type and a log file of its own. A test
// writes a commitment with commitment(), posts it with post(), then compares the returned group,
// the tables and logLines().
class Posting : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so without this
        // check the rows below would be written with no database ready.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        // The path is set before the file is created, so the log lands in this test's temporary
        // directory.
        log().setPath(dir.filePath(Q("RRU.txt")));
        log().create();
        log().open();
        // The whole chart of company C1. The refusal test depends on 5199 not being here.
        for (const char* account : {"5105", "2408", "2205"})
            row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", account}, {"TIPOCUENTA", "DETALLE"}});
        // Commitments are written with class P, so this row is where the CXP expected on their
        // vouchers comes from.
        row(VCF.def(), {{"CLASE", "P"}, {"COMPROBANTE", "CXP"}});
    }
    // log() reaches its file through ctx(), so it is closed while the base fixture is still up.
    void TearDown() override {
        log().close();
        DatabaseTest::TearDown();
    }
    TextFile& log() { return ctx().textFile(Q("RRU"), 1500); }
    // Reads the log by its path, apart from the TextFile that writes it. Empty lines are dropped,
    // so the size of the list is the number of logged messages; a file that can't be opened also
    // gives an empty list.
    QStringList logLines() {
        QFile f(log().path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }
    // Writes one FCT header and one FCTI row per line. `cns` is both the key and the invoice
    // number, which is why the voucher's DOCUMENTO is expected to be K1. It opens no transaction,
    // so a caller writing many commitments wraps the calls in one.
    void commitment(const char* cns, const std::vector<Line>& lines, const char* posted = "") {
        row(FCT.def(), {{"CNSFCT", cns},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", cns},
                        {"ANO", "2024"},
                        {"MES", "03"},
                        {"F_FACTURA", makeDate(2024, 3, 5)},
                        {"EST_CONTAB", posted}});
        // Incremented before use, so instalments are numbered from 1 in the order given.
        int n = 0;
        for (const Line& l : lines)
            row(FCTI.def(), {{"CNSFCT", cns},
                             {"N_CUOTA", ++n},
                             {"IMPUTACION", l.account},
                             {"VR_TOTAL", l.value},
                             {"DB_CR", l.side},
                             {"CCOSTO", "ADM"}});
    }
    // Posts `cns` as the register does: the commitment in the buffer, a cleared request.
    DTOGroup post(const char* cns, MCHQueue& lines) {
        // Cleared first, so that nothing of a commitment posted earlier stays in the shared
        // buffer; the fetch then fills it by key.
        FCT().clear();
        FCT().CNSFCT = cns;
        // EXPECT and not ASSERT: gtest's fatal assertions return without a value, which a function
        // returning a DTOGroup can't do.
        EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        DTOGroup dto;
        CONT_FCT(dto, lines);
        return dto;
    }
    // `from` is whatever follows FROM, a WHERE clause included. The count comes back as text, so
    // it is compared with strings such as "4".
    QString count(const QString& from) { return scalar(Q("SELECT COUNT(*) FROM ") + from); }

    // gtest builds a new fixture object for each test, so each has its own directory, removed with
    // the object after TearDown has closed the log.
    QTemporaryDir dir;
};

// Debits are 100.1 + 0.1 + 0.2 = 100.4 against a credit of 100.4. Of the five lines the last is
// worth 0, so four voucher lines are expected but five commitment lines with the key.
TEST_P(Posting, ABalancedCommitmentBecomesOneVoucherThatEveryLineCarries) {
    // 0.1 + 0.2 is not 0.3 in floating point: the voucher still balances to the cent.
    commitment("K1", {{"5105", 100.1, "DB"},
                      {"2408", 0.1, "DB"},
                      {"2408", 0.2, "DB"},
                      {"2205", 100.4, "CR"},
                      {"5105", 0, "DB"}});
    MCHQueue lines;
    const DTOGroup dto = post("K1", lines);
    ASSERT_EQ(dto.ERROR, 0) << logLines().join(Q("\n")).toStdString();
    EXPECT_EQ(dto.COMPROBANTE.clip(), Q("CXP"));
    EXPECT_EQ(dto.DOCUMENTO.clip(), Q("K1"));
    const QString key = scalar(Q("SELECT MCPCNS FROM MCP"));
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(count(Q("MCP")), Q("1"));
    // The line of value 0 makes no voucher line, yet carries the voucher's key.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(count(Q("MCH WHERE MCPCNS = ") + FNSQLFMT(key)), Q("4"));
    EXPECT_EQ(count(Q("FCTI WHERE MCPCNS = ") + FNSQLFMT(key)), Q("5"));
    // The sum of the doubles may differ from 100.4 in its last bits, hence a tolerance far below a
    // cent.
    EXPECT_NEAR(scalar(Q("SELECT SUM(VALOR) FROM MCH WHERE TIPO = 'DB'")).toDouble(), 100.4, 1e-9);
    EXPECT_NEAR(scalar(Q("SELECT SUM(VALOR) FROM MCH WHERE TIPO = 'CR'")).toDouble(), 100.4, 1e-9);
    EXPECT_EQ(scalar(Q("SELECT COMPROBANTE FROM MCP")), Q("CXP"));
    // Entries are numbered from 1 in the order of the commitment's lines, so the fourth is the
    // credit to 2205.
    EXPECT_EQ(scalar(Q("SELECT CUENTA FROM MCH WHERE NROASIENTO = 4")), Q("2205"));
    EXPECT_EQ(scalar(Q("SELECT CCOSTO FROM MCH WHERE NROASIENTO = 1")), Q("ADM"));
    // CNSTABLA holds the commitment's key; it is the way back from a voucher to what it was posted
    // from.
    EXPECT_EQ(scalar(Q("SELECT CNSTABLA FROM MCH WHERE NROASIENTO = 1")), Q("K1"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q("C"));
    // The accounting year and month expected here equal the ANO and MES that commitment() wrote.
    EXPECT_EQ(scalar(Q("SELECT ANOCNT FROM FCT")), Q("2024"));
    EXPECT_EQ(scalar(Q("SELECT MESCNT FROM FCT")), Q("03"));
    EXPECT_EQ(scalar(Q("SELECT COMPROBANTEI FROM FCT")), Q("CXP"));
    // The caller's buffer shows the posted state the list will show.
    EXPECT_EQ(FCT().EST_CONTAB.clip(), Q("C"));
    EXPECT_EQ(lines[0].MCPCNS.clip(), key);
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_P(Posting, ACommitmentThatMayNotBePostedIsRefusedWithNothingWritten) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        const char* posted;
        const char* reason; // part of the log line
    } const cases[] = {
        {"already posted",
         {{"5105", 10, "DB"}, {"2205", 10, "CR"}},
         "C",
         "EL COMPROMISO K1 YA ESTA CONTABILIZADO"},
        {"a cent short",
         {{"5105", 10, "DB"}, {"2205", 9.99, "CR"}},
         "",
         "COMPROBANTE DESCUADRADO DEL DOCUMENTO K1"},
        {"one side only", {{"5105", 10, "DB"}, {"2408", 5, "DB"}}, "", "DEBITOS 15.00 CREDITOS 0.00"},
        {"an account not in the chart",
         {{"5199", 10, "DB"}, {"2205", 10, "CR"}},
         "",
         "CUENTA 5199 NO EXISTE"},
        {"a line without account", {{"", 10, "DB"}, {"2205", 10, "CR"}}, "", "CUENTA NO DEFINIDA"},
        {"a line without side", {{"5105", 10, ""}, {"2205", 10, "CR"}}, "", "NATURALEZA NO DEFINIDA"},
        {"no lines", {}, "", "NO TIENE LINEAS PARA CONTABILIZAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the key K1 within one test, so the rows of the case before must go
        // first.
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        // The log starts empty for each case; otherwise the check for exactly one line would count
        // the messages of earlier cases.
        log().close();
        log().remove();
        log().create();
        log().open();
        commitment("K1", c.lines, c.posted);
        MCHQueue lines;
        const DTOGroup dto = post("K1", lines);
        EXPECT_EQ(dto.ERROR, Refused);
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(dto.COMPROBANTE.isBlank());
        EXPECT_EQ(count(Q("MCP")), Q("0"));
        EXPECT_EQ(count(Q("MCH")), Q("0"));
        EXPECT_EQ(count(Q("FCTI WHERE MCPCNS <> ' '")), Q("0"));
        // The state must be what the case began with: still "C" for the posted one, empty for the
        // others.
        EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q(c.posted));
        const QStringList logged = logLines();
        // Fatal, because the next line indexes the list.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].contains(Q(c.reason))) << logged[0].toStdString();
    }
}

// The voucher's header is written before its lines: lines the database refuses take the header
// back with them, and the commitment stays as it was.
TEST_P(Posting, VoucherLinesTheDatabaseRefusesLeaveNothingPosted) {
    // This commitment is balanced and its accounts exist, so only the trigger below can stop it.
    commitment("K1", {{"5105", 10, "DB"}, {"2205", 10, "CR"}});
    if (isPostgres()) {
        // PostgreSQL needs a function behind a trigger, while SQLite takes the body inline. Both
        // raise the same text, which the log line must contain.
        exec(Q("CREATE FUNCTION rechaza_linea() RETURNS trigger LANGUAGE plpgsql AS "
               "$$ BEGIN RAISE EXCEPTION 'linea rechazada'; END $$"));
        exec(Q("CREATE TRIGGER rechaza BEFORE INSERT ON MCH FOR EACH ROW EXECUTE FUNCTION rechaza_linea()"));
    } else {
        // In SQLite, ABORT undoes only the failing statement and leaves the transaction open, so
        // the header disappears only if the posting rolls back itself.
        exec(Q(
            "CREATE TRIGGER rechaza BEFORE INSERT ON MCH BEGIN SELECT RAISE(ABORT, 'linea rechazada'); END"));
    }
    MCHQueue lines;
    const DTOGroup dto = post("K1", lines);
    // WriteFailed and not Refused: the commitment passed the checks and the database turned the
    // write down.
    EXPECT_EQ(dto.ERROR, WriteFailed);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(count(Q("MCP")), Q("0"));
    EXPECT_EQ(count(Q("MCH")), Q("0"));
    EXPECT_EQ(count(Q("FCTI WHERE MCPCNS <> ' '")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q(""));
    const QStringList logged = logLines();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(Q("ERROR AL CONTABILIZAR COMPROMISO K1 "))) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains(Q("linea rechazada"))) << logged[0].toStdString();
}

TEST_P(Posting, TheCommitmentTypesVoucherIsUsedWhenAskedAndAMissingOneRefuses) {
    commitment("K1", {{"5105", 10, "DB"}, {"2205", 10, "CR"}});
    // commitment() writes no TIPO, so it is set here, before the fetch that brings it into the
    // buffer.
    exec(Q("UPDATE FCT SET TIPO = 'FAC'"));
    FCT().clear();
    FCT().CNSFCT = "K1";
    ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
    // post() makes its own request and has no way to pass CONT_TIPO, so its steps are repeated
    // here.
    DTOGroup dto;
    dto.CONT_TIPO = 1;
    MCHQueue lines;
    CONT_FCT(dto, lines);
    EXPECT_EQ(dto.ERROR, Refused);
    EXPECT_TRUE(logLines().value(0).startsWith(Q("TIPO DE COMPROMISO FAC, NO ENCONTRADO DE LA FACTURA K1")));
    row(CFTP.def(), {{"CLASE", "P"}, {"TIPO", "FAC"}, {"COMPROBANTE", "FCP"}});
    // The same request, queue and buffer serve again: the call must replace the earlier Refused
    // with 0, and the only thing that changed is the new CFTP row.
    CONT_FCT(dto, lines);
    EXPECT_EQ(dto.ERROR, 0);
    EXPECT_EQ(scalar(Q("SELECT COMPROBANTE FROM MCH WHERE NROASIENTO = 2")), Q("FCP"));
}

TEST_P(Posting, TablesHeldByAnotherConnectionRefuseThePostingAfterTheWait) {
    commitment("K1", {{"5105", 10, "DB"}, {"2205", 10, "CR"}});
    // `held` tells the test whether the other connection has its transaction; `done` tells the
    // thread to let go.
    std::promise<bool> held;
    std::promise<void> done;
    std::thread other([&] {
        Context second(config());
        ContextScope scope(second);
        const bool began = second.beginTransaction({"MCP"});
        if (began) second.exec("UPDATE MCP SET ANO = '2024'");
        // Set on failure too, so that the test never waits for a thread that could not begin.
        held.set_value(began);
        done.get_future().wait();
        if (began) second.rollback();
    });
    ASSERT_TRUE(held.get_future().get());
    MCHQueue lines;
    const DTOGroup dto = post("K1", lines);
    // Read while the other connection still holds its tables, to show that the refused posting
    // left no transaction of its own open.
    const bool open = db().inTransaction();
    // The thread rolls back and ends before the tables are counted, so those queries don't meet
    // its transaction.
    done.set_value();
    other.join();
    EXPECT_EQ(dto.ERROR, TablesBusy);
    EXPECT_FALSE(open);
    EXPECT_EQ(count(Q("MCH")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q(""));
}

// The workers are led over their standard input and output: each reads the database, says "ready",
// waits for "go", posts one and says "first", waits for "on", posts the rest and prints how many
// it posted itself.
TEST_P(Posting, TwoProcessesPostingAtOnceGiveEveryCommitmentOneVoucherUnderItsOwnKey) {
    // Both post the same commitments, one from the first and the other from the last, so that
    // they meet half way and each also meets commitments the other has just posted.
    constexpr int kCommitments = 300;
    QStringList keys;
    // One transaction covers all 300 headers and 600 lines, committed before either worker starts.
    ASSERT_TRUE(db().beginTransaction({Q("FCT"), Q("FCTI")}));
    for (int i = 0; i < kCommitments; ++i) {
        const QByteArray cns = "P" + QByteArray::number(i);
        const double value = 10.0 + i;
        commitment(cns.constData(), {{"5105", value, "DB"}, {"2205", value, "CR"}});
        keys << QString::fromLatin1(cns);
    }
    ASSERT_TRUE(db().commit());
    const DatabaseConfig& c = config();
    // The last arg() fills %3 to %6 in a single pass, so a "%" followed by a digit in one of those
    // four values is not taken for a place marker.
    const QString database = isPostgres()
                                 ? Q("pg:host='%1' port=%2 dbname='%3' user='%4' password='%5' schema='%6'")
                                       .arg(c.host)
                                       .arg(c.port)
                                       .arg(c.name, c.user, c.password, c.schema)
                                 : Q("sqlite:") + c.path;
    QStringList reversed(keys.rbegin(), keys.rend());
    QProcess first, second;
    for (auto [process, order] : {std::pair{&first, keys}, std::pair{&second, reversed}}) {
        // The keys go as arguments, in the order to post them; the database goes by standard
        // input.
        process->start(Q(ZORT_POSTING_WORKER), order);
        ASSERT_TRUE(process->waitForStarted(10000));
        process->write((database + Q("\n")).toUtf8());
    }
    // Both connected before either posts.
    for (QProcess* process : {&first, &second}) {
        // waitForReadyRead returns on any bytes, perhaps half a line, so it is repeated until a
        // whole line is there.
        while (!process->canReadLine())
            ASSERT_TRUE(process->waitForReadyRead(30000)) << process->readAllStandardError().toStdString();
        ASSERT_EQ(process->readLine().trimmed(), "ready");
    }
    // Written out now: a QProcess otherwise sends only while it is waited on.
    const auto say = [](QProcess* process, const char* line) {
        process->write(line);
        return process->waitForBytesWritten(10000);
    };
    for (QProcess* process : {&first, &second})
        ASSERT_TRUE(say(process, "go\n"));
    // Each has posted its first one before either goes on: they post the rest at once.
    for (QProcess* process : {&first, &second}) {
        while (!process->canReadLine())
            ASSERT_TRUE(process->waitForReadyRead(30000)) << process->readAllStandardError().toStdString();
        ASSERT_EQ(process->readLine().trimmed(), "first");
    }
    for (QProcess* process : {&first, &second})
        ASSERT_TRUE(say(process, "on\n"));
    int posted = 0;
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        // The earlier lines have been read already, so what is left is the worker's own count. The
        // two must add up to exactly 300: more would mean a commitment both claim to have posted.
        const int own = process->readAll().trimmed().toInt();
        EXPECT_GT(own, 0);
        posted += own;
    }
    EXPECT_EQ(posted, kCommitments);
    const QString n = QString::number(kCommitments);
    EXPECT_EQ(count(Q("FCT WHERE EST_CONTAB = 'C'")), n);
    // 300 vouchers with 300 different keys and 300 different commitments leave no room for a
    // commitment posted twice.
    EXPECT_EQ(count(Q("MCP")), n);
    EXPECT_EQ(scalar(Q("SELECT COUNT(DISTINCT MCPCNS) FROM MCP")), n);
    EXPECT_EQ(scalar(Q("SELECT COUNT(DISTINCT CNSTABLA) FROM MCP")), n);
    // Each line carries the voucher of its own commitment, and each voucher has its two lines.
    EXPECT_EQ(count(Q("FCTI WHERE NOT EXISTS (SELECT 1 FROM MCP WHERE MCP.MCPCNS = FCTI.MCPCNS AND "
                      "MCP.CNSTABLA = FCTI.CNSFCT)")),
              Q("0"));
    EXPECT_EQ(count(Q("MCH")), QString::number(2 * kCommitments));
    EXPECT_EQ(count(Q("MCH WHERE NOT EXISTS (SELECT 1 FROM MCP WHERE MCP.MCPCNS = MCH.MCPCNS AND "
                      "MCP.CNSTABLA = MCH.CNSTABLA)")),
              Q("0"));
    // Company, site, today, the time of day in hundredths, the process's mark and a count.
    const Date now = today();
    // Month and day are padded to two digits: 5 March 2024 gives C1, 1, 20240305. The time takes
    // up to seven digits, since a day has 8,640,000 hundredths.
    const QRegularExpression form(Q("^C11%1%2%3[0-9]{1,7}[A-Z]{2}[0-9A-Z]{2}$")
                                      .arg(year(now))
                                      .arg(month(now), 2, 10, QLatin1Char('0'))
                                      .arg(dayOfMonth(now), 2, 10, QLatin1Char('0')));
    QSqlQuery q(db().db());
    ASSERT_TRUE(q.exec(Q("SELECT MCPCNS FROM MCP ORDER BY MCPCNS")));
    while (q.next())
        EXPECT_TRUE(form.match(q.value(0).toString()).hasMatch()) << q.value(0).toString().toStdString();
}

// Both cases fill MCP with the keys the posting would draw first, then expect it to succeed under
// another key that is still at most 40 characters.
TEST_P(Posting, AVoucherKeyTakenInMcpIsPassedOverAndThePostingGoesThrough) {
    struct Case {
        const char* name;
        const char* company;
        const char* site;
        bool marked; // the key has room for the process's mark
    } const cases[] = {
        {"a key with the process's mark: the unique key refuses it and the posting runs again", "C1", "1",
         true},
        {"a company and site too long for the mark: the key is looked up", "C2345678901234567890", "SEDE5",
         false},
    };
    // The site is a global that outlives the test, so it is kept here and put back at the end.
    const QString site = GLO::IDSEDE.str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        exec(Q("DELETE FROM MCP"));
        GLO::IDSEDE = c.site;
        commitment("K1", {{"5105", 10, "DB"}, {"2205", 10, "CR"}});
        // commitment() always writes C1, so the company is changed afterwards, before post()
        // fetches the row.
        exec(Q("UPDATE FCT SET COMPANIA = ") + FNSQLFMT(Q(c.company)));
        for (const char* account : {"5105", "2205"})
            if (Q(c.company) != Q("C1"))
                row(CUE.def(), {{"COMPANIA", c.company}, {"CUENTA", account}, {"TIPOCUENTA", "DETALLE"}});
        // Every key the posting could draw in the next three seconds is taken already.
        const Date now = today();
        // The second case's stem has 20 + 5 + 8 = 33 characters. Mark and count take 4 more, which
        // leaves 3 digits for the time within 40, and from ten seconds past midnight the time has
        // at least 4.
        const QString stem = Q(c.company) + Q(c.site) + QString::number(year(now)) +
                             Q("%1").arg(month(now), 2, 10, QLatin1Char('0')) +
                             Q("%1").arg(dayOfMonth(now), 2, 10, QLatin1Char('0'));
        // The posting runs in this process and so draws with this same mark; "00" is the first
        // count of each hundredth.
        const QString suffix = c.marked ? processVoucherKeys().mark() + Q("00") : QString();
        const Time from = clockNow();
        constexpr int kTaken = 300;
        // A single commit keeps the filling short, as it uses up part of the three seconds the
        // taken keys cover.
        ASSERT_TRUE(db().beginTransaction({Q("MCP")}));
        for (int t = from; t < from + kTaken; ++t)
            row(MCP.def(), {{"COMPANIA", c.company}, {"MCPCNS", stem + QString::number(t) + suffix}});
        ASSERT_TRUE(db().commit());
        MCHQueue lines;
        const DTOGroup dto = post("K1", lines);
        ASSERT_EQ(dto.ERROR, 0) << logLines().join(Q("\n")).toStdString();
        // The rows planted above carry no commitment, so CNSTABLA finds the new voucher alone.
        const QString key = scalar(Q("SELECT MCPCNS FROM MCP WHERE CNSTABLA = 'K1'"));
        EXPECT_EQ(count(Q("MCP")), QString::number(kTaken + 1));
        EXPECT_EQ(count(Q("FCTI WHERE MCPCNS = ") + FNSQLFMT(key)), Q("2"));
        EXPECT_LE(key.size(), 40);
        if (c.marked) {
            // The same hundredth under the next count.
            const QRegularExpressionMatch m =
                QRegularExpression(Q("^") + stem + Q("([0-9]+)") + processVoucherKeys().mark() + Q("(..)$"))
                    .match(key);
            ASSERT_TRUE(m.hasMatch()) << key.toStdString();
            EXPECT_LT(m.captured(1).toInt(), from + kTaken);
            EXPECT_NE(m.captured(2), Q("00"));
        } else {
            // Past every taken hundredth, one look-up each.
            EXPECT_EQ(key, stem + QString::number(from + kTaken));
        }
    }
    GLO::IDSEDE = site;
}

// The draws of one process, step by step: each a key no earlier draw gave.
TEST(VoucherKeys, EachDrawOfAProcessIsNew) {
    const QString day = Q("C1120261227");
    const QString room33 = Q("C2345678901234567890SEDE520261227"); // 33: the mark just fits at 3 digits
    const QString room34 = room33 + Q("X");                        // 34: it does not
    // The steps share one draw, which remembers its last stem, hundredth and count, so their order
    // matters: 500QX02 is expected only because two keys of hundredth 500 came before it.
    struct Step {
        const char* what;
        QString stem;
        Time now;
        QString key;
        bool marked;
    } const steps[] = {
        {"the first key of the hundredth", day, 500, day + Q("500QX00"), true},
        {"the same hundredth: the next count", day, 500, day + Q("500QX01"), true},
        {"the clock set back: still the last hundredth", day, 499, day + Q("500QX02"), true},
        {"the next hundredth counts from 0", day, 501, day + Q("501QX00"), true},
        {"a new day at an earlier time", Q("C1120261228"), 100, Q("C1120261228100QX00"), true},
        {"no room for the mark: the time alone", room34, 700, room34 + Q("700"), false},
        {"no room, the same hundredth: the next one", room34, 700, room34 + Q("701"), false},
        {"no room, the clock set back: past the last", room34, 650, room34 + Q("702"), false},
        {"forty characters exactly", room33, 700, room33 + Q("700QX00"), true},
    };
    VoucherKeyDraw draw(Q("QX"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Starts as the opposite of what is expected, so a draw that fails to set it is noticed.
        bool marked = !s.marked;
        EXPECT_EQ(draw.next(s.stem, s.now, &marked), s.key);
        EXPECT_EQ(marked, s.marked);
    }
    // 1,296 counts to a hundredth, then the next hundredth.
    QString last;
    // The stem changes back to `day`, so counting starts at 900QX00. Two base-36 digits give 36 *
    // 36 = 1,296 counts, and the last, 35 * 36 + 35 = 1,295, is written ZZ.
    for (int i = 0; i < 36 * 36; ++i)
        last = draw.next(day, 900);
    EXPECT_EQ(last, day + Q("900QXZZ"));
    EXPECT_EQ(draw.next(day, 900), day + Q("901QX00"));
}

TEST(VoucherKeys, ThreadsDrawingFromOneProcessNeverMeet) {
    VoucherKeyDraw draw(Q("QX"));
    constexpr int kThreads = 4, kDraws = 5000;
    // Sized before the threads start, and each thread appends only to its own list, so the lists
    // need no lock; only the draw is shared.
    std::vector<QStringList> drawn(kThreads);
    std::vector<std::thread> threads;
    // `i` is captured by value, because the loop changes it while the thread runs.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            for (int n = 0; n < kDraws; ++n)
                drawn[size_t(i)] << draw.next(Q("C1120261227"), clockNow());
        });
    for (std::thread& t : threads)
        t.join();
    QSet<QString> all;
    for (const QStringList& keys : drawn)
        for (const QString& key : keys)
            all.insert(key);
    // The set drops duplicates, so any key drawn twice would leave fewer than 20,000. That many
    // draws fill more than 15 hundredths of 1,296 counts, so quick threads also take the draw past
    // the clock.
    EXPECT_EQ(all.size(), kThreads * kDraws);
}

} // namespace

// Creates the TEST_P cases for the databases; without it they would not run. The VoucherKeys tests
// are plain TESTs and run once, with no database.
ZORT_ON_EVERY_DATABASE(Posting);
