// The rebuild of a commitment's instalments as other users meet it, on the real databases: a
// program killed anywhere in a large rebuild, two programs rebuilding the same commitment at
// once, and tables held by another user.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/worker.h"
#include "frame/scripted_user.h"

#include "frame/queues.h"
#include "plan/cuotas.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <cmath>
#include <memory>

using namespace zort;
using namespace zort::tables;
using zort::testing::Fields;
using zort::testing::row;
using zort::testing::Worker;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Lines generated for one instalment; the expected row counts are multiples of it.
constexpr int kTemplateLines = 10;

// Gives the tests a commitment K1 whose template T1 makes ten lines per instalment. The amounts
// are chosen so that the stored lines tell which rebuild wrote them, and whether it wrote all of
// them under its own total.
class Rebuild : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // QIVA is a global queue that outlives a test, so it is emptied here and again in
        // TearDown.
        zort1::QIVA.free();
        signIn({.installation = "2", .clase = "P"});
        // A fatal failure inside signIn ends only signIn, so it is checked before the rows that
        // depend on the session.
        if (HasFatalFailure()) return;
        row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "T1"}});
        // One debit of the instalment's value and nine credits of 1.00 each.
        for (int i = 1; i <= kTemplateLines; ++i) {
            // The number is padded to two digits, giving 510501 to 510510, so the text order of
            // the imputations matches the item numbers.
            const QString imputation = QStringLiteral("5105%1").arg(i, 2, 10, QLatin1Char('0'));
            row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", imputation}, {"TP_IMPT", "N"}});
            // With an instalment of 100 the ten lines are one debit of 100 and nine credits of 1,
            // a net of 91. The credits do not vary with the value, so the debits alone identify a
            // generation.
            row(TRFI.def(), {{"COMPANIA", "C1"},
                             {"TRANSACCION", "T1"},
                             {"IMPUTACION", imputation},
                             {"ITEM", i},
                             {"IND_GEN", 1},
                             {"APLICARA", "CXP"},
                             {"NTZ", i == 1 ? "DB" : "CR"},
                             {"TP_IMPT", "N"},
                             {"TP_FCT", i == 1 ? "N" : "V"},
                             {"FACTOR", 1.0}});
        }
    }
    void TearDown() override {
        zort1::QIVA.free();
        SignedInTest::TearDown();
    }
    void commitment(int instalments) {
        // PLAZO divided by AMORTIZACION gives the number of instalments, and VR_FACTURA is shared
        // out among them: 1000 over two is 500 each, due at 30 and 60.
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_FACTURA", "F-1"},
                        {"TRANSACCION", "T1"},
                        {"VR_FACTURA", 1000.0},
                        {"CUOTA", 1000.0},
                        {"AMORTIZACION", 30},
                        {"PLAZO", 30 * instalments}});
    }
    double number(const char* query) { return scalar(Q(query)).toDouble(); }
    // What the commitment holds: its header total, the net of its lines and their debits, and how
    // many lines there are.
    struct State {
        double total, net, debits;
        int lines;
    };
    State state() {
        // The net leaves out lines whose CXP_CXC is 1 and drops its sign, so it can be compared
        // with the header total. The debits and the line count take in all lines of K1.
        return {number("SELECT VR_TOTAL FROM FCT WHERE CNSFCT = 'K1'"),
                std::fabs(number("SELECT SUM(CASE WHEN DB_CR = 'DB' THEN VR_TOTAL ELSE -VR_TOTAL END) FROM "
                                 "FCTI WHERE CNSFCT = 'K1' AND CXP_CXC <> '1'")),
                number("SELECT SUM(VR_TOTAL) FROM FCTI WHERE CNSFCT = 'K1' AND DB_CR = 'DB'"),
                scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'K1'")).toInt()};
    }
    // One whole generation of `instalments` of one of `values`, under its own total (or the
    // commitment as it was before any).
    void expectOneGeneration(int instalments, std::initializer_list<double> values) {
        const State s = state();
        // Total and net must agree to within half a cent. Lines of one rebuild under the total of
        // another would differ by far more, as the values of the rebuilds are thousands apart.
        EXPECT_NEAR(s.total, s.net, 0.005) << s.lines << " lines";
        // No lines is accepted here as the state before any rebuild; a test that needs lines has
        // to check the count itself.
        if (s.lines == 0) return;
        // Sixty instalments of ten lines make 600 rows. Fewer mean a rebuild cut short, more mean
        // old lines left beside new ones.
        EXPECT_EQ(s.lines, instalments * kTemplateLines);
        // The sum of the debits is the value of the whole commitment. Half the lines from a
        // rebuild of 6000 and half from one of 12000 would add up to 9000, which matches neither.
        bool known = false;
        for (double v : values)
            known = known || std::fabs(s.debits - v) < 0.005;
        EXPECT_TRUE(known) << "debits " << s.debits;
    }
};

TEST_P(Rebuild, AProgramKilledAnywhereInARebuildLeavesTheTotalOfTheLinesThere) {
    constexpr int kInstalments = 60;
    commitment(kInstalments);
    // Each round changes the value, so a round cut between its lines and its total would show.
    const QStringList job{Q("rebuild"), Q("K1"), Q("0"), Q("6000"), Q("12000")};
    // How long rounds take here, so the kills fall all over them.
    qint64 roundMs = 0;
    {
        Worker w(config(), job);
        // The timer starts only after the worker reports ready, so its start-up time does not
        // lengthen the measured round.
        ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(w.nextLine().startsWith(Q("round"))) << w.errors().toStdString();
        // The average of three rounds, raised to at least 1 ms so that the random range below is
        // not empty. Three rounds in 450 ms give 150, and the kills then fall between 0 and 449
        // ms.
        roundMs = std::max<qint64>(1, t.elapsed() / 3);
        w.kill();
    }
    for (int kill = 0; kill < 40; ++kill) {
        SCOPED_TRACE(kill);
        {
            // The inner block destroys the worker before the tables are read, so the check meets
            // only what the killed program left in the database.
            Worker w(config(), job);
            ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
            // The delay covers up to three rounds and is random, so over forty kills the cuts land
            // at different points: while lines are deleted, written or totalled, or between two
            // rounds.
            QThread::msleep(QRandomGenerator::global()->bounded(quint32(3 * roundMs)));
            w.kill();
        }
        expectOneGeneration(kInstalments, {6000, 12000});
        // The next worker would start from the damaged state and repeat the same failure, so the
        // first one ends the loop.
        if (HasFailure()) break;
    }
}

TEST_P(Rebuild, TwoProgramsRebuildingOneCommitmentAtOnceLeaveOneWholeGenerationWithItsTotal) {
    constexpr int kInstalments = 120;
    commitment(kInstalments);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Each program has two values of its own, four in all, so the debits show whose generation
        // remained. Divided by 120 instalments they give 100, 200, 400 and 800, with no rounding
        // in the sums.
        Worker a(config(), {Q("rebuild"), Q("K1"), Q("2"), Q("12000"), Q("24000")});
        Worker b(config(), {Q("rebuild"), Q("K1"), Q("2"), Q("48000"), Q("96000")});
        // Both programs must end normally, even one that found the tables held and had to give up
        // a rebuild.
        EXPECT_EQ(a.finish(), 0);
        EXPECT_EQ(b.finish(), 0);
        // A program that found the tables held was told so, in the module's words, and nothing else.
        for (Worker* w : {&a, &b}) {
            // Output is split into lines because a program may have met the held tables more than
            // once; with no output the loop does not run.
            const QString said = w->errors().trimmed();
            for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                EXPECT_EQ(line, Q("No puede realizar el proceso: Las tablas para este proceso estan siendo "
                                  "usadas, espere un momento y vuelva a generar"));
        }
        expectOneGeneration(kInstalments, {12000, 24000, 48000, 96000});
        // expectOneGeneration accepts a commitment without lines, so the full 1200 are required
        // here: at least one rebuild must have got through.
        EXPECT_EQ(state().lines, kInstalments * kTemplateLines);
    }
}

TEST_P(Rebuild, TablesHeldByAnotherUserAreToldInTheModulesWordsAndNothingChanges) {
    commitment(12);
    {
        // A first rebuild gives the held attempts something to damage. The commitment must be in
        // the FCT buffer beforehand, since that is where Cuotas takes it from.
        plan::TotalesLOC loc;
        FCT().clear();
        FCT().CNSFCT = "K1";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        plan::Cuotas(loc, plan::TotalesSettings{}).crea_PPc();
    }
    const State before = state();
    ASSERT_EQ(before.lines, 12 * kTemplateLines);
    // Each table is held on its own, since a rebuild must stop if either one is taken.
    for (const char* held : {"FCT", "FCTI"}) {
        SCOPED_TRACE(held);
        // A separate context acts as the other user, with a transaction that stays open during the
        // attempt.
        data::Context other(config());
        ASSERT_TRUE(other.beginTransaction({Q(held)})) << other.errorText().toStdString();
        // Made anew for each table, so the message count below starts from zero.
        zort::testing::ScriptedUser user;
        user.driver.answer(
            Q("Las tablas para este proceso estan siendo usadas, espere un momento y vuelva a generar"),
            runtime::Button::OK);
        FCT().clear();
        FCT().CNSFCT = "K1";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        // Only the buffer is changed. A rebuild that went ahead would lift the debits from about
        // 1000 to about 5000, so unchanged sums prove that nothing was written.
        FCT().VR_FACTURA = 5000;
        plan::TotalesLOC loc;
        EXPECT_FALSE(plan::Cuotas(loc, plan::TotalesSettings{}).Genera_PPc());
        // The lock is released before state() reads the tables, as some databases would make that
        // query wait for it.
        other.rollback();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        ASSERT_EQ(user.driver.messages().size(), 1u);
        EXPECT_EQ(user.driver.messages()[0].box.caption, Q("No puede realizar el proceso"));
        const State after = state();
        EXPECT_EQ(after.lines, before.lines);
        EXPECT_DOUBLE_EQ(after.debits, before.debits);
        EXPECT_DOUBLE_EQ(after.total, before.total);
        // A refused attempt must not leave a transaction open, or the next work on this context
        // would fall inside it.
        EXPECT_FALSE(data::ctx().inTransaction());
    }
}

// Every column of the commitment's lines, by number.
QStringList linesOf(const char* commitment) {
    QSqlQuery q(data::ctx().db());
    // EXPECT is used because the fatal form returns without a value and cannot stand in a function
    // that returns one. The columns come from the table definition, so a column added there is
    // compared as well.
    EXPECT_TRUE(q.exec("SELECT " + FCTI.def().columnList() + " FROM FCTI WHERE CNSFCT = '" + Q(commitment) +
                       "' ORDER BY N_CUOTA"));
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.isNull(c) ? Q("<null>") : q.value(c).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

TEST_P(Rebuild, ARebuildOverExistingLinesWritesTheRowsTheLinesWrittenOneByOneHave) {
    row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
    row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"TP_IMPT", "N"}});
    row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "IVA"}, {"TP_IMPT", "N"}, {"CPTORETEN", "IVA"}});
    row(IPF.def(), {{"COMPANIA", "C1"},
                    {"IMPUTACION", "RTE"},
                    {"TP_IMPT", "C"},
                    {"INDCPTORET", "R"},
                    {"CPTORETEN", "HON"}});
    row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "UNAVEZ"}, {"TP_IMPT", "C"}, {"INDCPTORET", "O"}});
    row(RET.def(), {{"CONCEPTO", "HON"}, {"PORCENTAJE", 11.0}, {"MINIMO", 0.0}});
    // Each case is a template with one feature that the two ways of writing lines could treat
    // differently. Both must give identical rows, hand-entered item included.
    struct Case {
        const char* name;
        const char* transaction; // T1: the ten lines of the fixture
        std::vector<Fields> rows;
        bool handEntered; // an item entered by hand, number 2, stays
    } const cases[] = {
        {"a debit of the instalment and fixed credits", "T1", {}, false},
        {"percentages and a withholding around an item entered by hand",
         "T2",
         {{{"IMPUTACION", "GASTO"}, {"ITEM", 1}, {"TP_FCT", "N"}},
          {{"IMPUTACION", "IVA"}, {"ITEM", 2}, {"TP_FCT", "P"}, {"FACTOR", 19.0}},
          {{"IMPUTACION", "RTE"},
           {"ITEM", 3},
           {"TP_FCT", "P"},
           {"FACTOR", 10.0},
           {"NTZ", "CR"},
           {"TP_IMPT", "C"}}},
         true},
        {"own references with a backslash and a tab, marked for distribution",
         "T3",
         {{{"IMPUTACION", "GASTO"},
           {"ITEM", 1},
           {"TP_FCT", "N"},
           {"INDREF", "1"},
           {"CCOSTO", "ADM\\1"},
           {"AREA", "NOR\tTE"},
           {"IDTERCERO", "X9"},
           {"IND_DIST", "1"}}},
         false},
        {"a row made once for the whole value",
         "T4",
         {{{"IMPUTACION", "GASTO"}, {"ITEM", 1}, {"TP_FCT", "N"}},
          {{"IMPUTACION", "UNAVEZ"},
           {"ITEM", 2},
           {"TP_FCT", "P"},
           {"FACTOR", 5.0},
           {"TP_IMPT", "C"},
           {"TP_GENC", "A"},
           {"NTZ", "CR"}}},
         false},
    };
    commitment(3);
    // T1 as the third party lets read() find the PRO row stored above.
    exec(Q("UPDATE FCT SET IDTERCERO = 'T1', F_FACTURA = '2024-03-01'"));
    // Another commitment's line, which no rebuild of K1 touches.
    row(FCTI.def(), {{"CNSFCT", "K2"}, {"N_CUOTA", 1}, {"IMPUTACION", "GASTO"}, {"VR_TOTAL", 5.0}});
    const QStringList other = linesOf("K2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already stored template T1; the others are created here, with the fields
        // in `r` replacing the defaults, such as NTZ set to CR.
        if (QLatin1String(c.transaction) != QLatin1String("T1")) {
            row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", c.transaction}});
            for (const Fields& r : c.rows)
                row(TRFI.def(),
                    {{"COMPANIA", "C1"},
                     {"TRANSACCION", c.transaction},
                     {"IND_GEN", 1},
                     {"APLICARA", "CXP"},
                     {"NTZ", "DB"},
                     {"TP_IMPT", "N"}},
                    r);
        }
        // Clears the lines of the previous case, so that the reference rows of this one are not
        // written among them.
        exec(Q("DELETE FROM FCTI WHERE CNSFCT = 'K1'"));
        exec(Q("UPDATE FCT SET TRANSACCION = '") + Q(c.transaction) + Q("' WHERE CNSFCT = 'K1'"));
        // The item takes number 2, in the middle of the numbers the generated lines would use, so
        // both ways of writing have to number around it.
        if (c.handEntered)
            row(FCTI.def(), {{"CNSFCT", "K1"},
                             {"N_CUOTA", 2},
                             {"IMPUTACION", "GASTO"},
                             {"IDMANUAL", "1"},
                             {"VR_TOTAL", 7.0}});
        // Puts FCT and PRO in their buffers as the rebuild expects them. It is called before each
        // run because a run changes the commitment.
        const auto read = [] {
            FCT().clear();
            FCT().CNSFCT = "K1";
            ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
            FCT().VR_FACTURA = 1000; // the sum model's totals rewrote the stored value
            PRO().clear();
            PRO().IDTERCERO = FCT().IDTERCERO;
            ASSERT_TRUE(PRO.file().tryFetch(PROLLAVE));
        };
        // The lines as written one by one, each row with every column, outside any transaction.
        read();
        {
            plan::TotalesLOC loc;
            plan::Cuotas one(loc, plan::TotalesSettings{});
            // The steps are called one at a time to get the reference rows: the variables and the
            // template queue have to be loaded before the instalments are generated from them.
            one.Lee_Variables();
            one.Carga_QTRFI();
            one.Genera_Cuotas();
        }
        const QStringList written = linesOf("K1");
        // The hand-entered item is there already, so in that case more than one row is needed to
        // prove that lines were generated. Without this check two empty lists would compare as
        // equal.
        ASSERT_GT(written.size(), c.handEntered ? 1 : 0);
        // Rebuilt over them, twice: the same rows each time.
        for (int rebuild = 1; rebuild <= 2; ++rebuild) {
            // The first rebuild replaces the lines written one by one, the second those of the
            // first, so a difference that only builds up with repetition shows too.
            SCOPED_TRACE(rebuild);
            read();
            plan::TotalesLOC loc;
            plan::Cuotas(loc, plan::TotalesSettings{}).crea_PPc();
            EXPECT_EQ(linesOf("K1"), written);
        }
        // Checked after each case, so a delete or update that reached beyond K1 is tied to the
        // template that caused it.
        EXPECT_EQ(linesOf("K2"), other);
    }
}

TEST_P(Rebuild, ATemplatesLinesComeInTheOrderOfItsKeyOnEveryDatabase) {
    row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "Honorarios"}, {"TP_IMPT", "N"}});
    row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "IVA"}, {"TP_IMPT", "N"}, {"CPTORETEN", "IVA"}});
    row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "T5"}});
    // Written out of their key order (imputation, then number), as a template is kept over time.
    const Fields base{{"COMPANIA", "C1"},  {"TRANSACCION", "T5"}, {"IND_GEN", 1},
                      {"APLICARA", "CXP"}, {"NTZ", "DB"},         {"TP_IMPT", "N"}};
    // Stored as IVA 1, Honorarios 2, Honorarios 1. A database that returns rows as they were
    // written would give this order, while the key puts Honorarios 1 and 2 before IVA.
    row(TRFI.def(), base, {{"IMPUTACION", "IVA"}, {"ITEM", 1}, {"TP_FCT", "P"}, {"FACTOR", 19.0}});
    row(TRFI.def(), base, {{"IMPUTACION", "Honorarios"}, {"ITEM", 2}, {"TP_FCT", "V"}, {"FACTOR", 50.0}});
    row(TRFI.def(), base, {{"IMPUTACION", "Honorarios"}, {"ITEM", 1}, {"TP_FCT", "N"}});
    commitment(2);
    exec(Q("UPDATE FCT SET TRANSACCION = 'T5'"));
    FCT().clear();
    FCT().CNSFCT = "K1";
    ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
    plan::TotalesLOC loc;
    plan::Cuotas(loc, plan::TotalesSettings{}).crea_PPc();
    QSqlQuery q(db().db());
    // N_CUOTA runs on through the instalments, so sorting by it shows the order in which the lines
    // were generated. K1 is the only commitment with lines in this test, so no filter is needed.
    ASSERT_TRUE(q.exec(Q("SELECT N_CUOTA, IMPUTACION, VR_TOTAL, PLAZO FROM FCTI ORDER BY N_CUOTA")));
    QStringList got;
    while (q.next())
        got << q.value(0).toString() + Q(" ") + q.value(1).toString().trimmed() + Q(" ") +
                   QString::number(q.value(2).toDouble()) + Q("@") + q.value(3).toString();
    // Each instalment is 1000 / 2 = 500. Type N takes that value, type V its factor of 50 as a
    // fixed amount, and type P 19 percent of 500, which is 95. The same three lines return in the
    // same order for the second instalment, with numbers 4 to 6 and term 60.
    EXPECT_EQ(got, QStringList({Q("1 Honorarios 500@30"), Q("2 Honorarios 50@30"), Q("3 IVA 95@30"),
                                Q("4 Honorarios 500@60"), Q("5 Honorarios 50@60"), Q("6 IVA 95@60")}));
}

// Creates the runs of the tests above for the databases; a TEST_P without an instantiation does
// not run.
ZORT_ON_EVERY_DATABASE(Rebuild);

} // namespace
