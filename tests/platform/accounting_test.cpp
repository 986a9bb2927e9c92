// The accounting and SQL services on the real databases: literals, system
// variables, document numbering (inside and outside transactions, and from two
// connections at once), the user restriction, failures, and the date rules of
// the commercial calendar and of deferral end dates.
#include "fixtures/database_fixture.h"

#include "platform/accounting/accounting.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vsv.h"
#include "platform/data/tables/wdum.h"

#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <numeric>
#include <thread>

using namespace zort;
using namespace zort::accounting;
using namespace zort::data;
using namespace zort::tables;

namespace {

// A zero Date means that there is none, so it gets a text of its own in place of a formatted day.
std::string show(Date d) {
    return d ? isoDate(d).toStdString() : std::string("no date");
}
// Texts as std::string, so that a failed comparison prints them.
std::string str(const QString& s) {
    return s.toStdString();
}

// The helpers insert through the shared table buffers, so each leaves its row in the buffer. Their
// ASSERTs return from the helper alone: the test goes on, already marked as failed.
class Accounting : public zort::testing::DatabaseTest {
protected:
    // datoDf fills the default stored in the row itself, which is separate from the default a
    // caller passes to LEERVSV.
    void setVariable(const QString& id, const QString& dato, const QString& datoDf = {}) {
        VSV().clear();
        VSV().IDVARIABLE = id;
        VSV().DATO = dato;
        VSV().DATO_DF = datoDf;
        ASSERT_TRUE(VSV.file().insert()) << db().errorText().toStdString();
    }
    // last is the number most recently given out, so the next draw should return last + 1.
    void setPrefix(const QString& prefix, int last) {
        GCSP().clear();
        GCSP().PREFIJO = prefix;
        GCSP().CONSECUTIVO = last;
        ASSERT_TRUE(GCSP.file().insert()) << db().errorText().toStdString();
    }
    void setUser(const QString& user, int ownOnly) {
        USR().clear();
        USR().USUARIO = user;
        USR().SOLOPROPIOS = static_cast<std::uint8_t>(ownOnly);
        ASSERT_TRUE(USR.file().insert()) << db().errorText().toStdString();
    }
    // Reads the stored counter straight from the table, so it shows what a draw, a refusal or a
    // rollback really left there.
    std::string counter(const QString& prefix) {
        return str(
            scalar(QStringLiteral("SELECT CONSECUTIVO FROM GCSP WHERE PREFIJO = ") + FNSQLFMT(prefix)));
    }
};

// Keeps a copy of every reported status, so a test can count how many reports one call caused.
struct Sink : ErrorSink {
    std::vector<ErrorStatus> seen;
    void report(const ErrorStatus& s) override { seen.push_back(s); }
};

// Each text goes in through the record buffer and is searched for through its literal, so the two
// ways of writing a value must agree. The number and the amount in the condition check the numeric
// literals against real columns at the same time.
TEST_P(Accounting, LiteralsFindExactlyTheValuesTheyQuote) {
    const QStringList texts{"O'Brien",  "back\\slash", "'; DROP TABLE FCTI; --",
                            "Ñandú áé", "50% _x_",     "\"q\""};
    int n = 0;
    for (const QString& t : texts) {
        FCTI().clear();
        FCTI().CNSFCT = t;
        FCTI().N_CUOTA = static_cast<std::int16_t>(++n);
        // A quarter is exact in binary, so the equality test on VR_TOTAL cannot fail through
        // rounding.
        FCTI().VR_TOTAL = n + 0.25;
        ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
    }
    // The second loop walks the texts in the same order, so n again matches the number each one
    // was stored with.
    n = 0;
    for (const QString& t : texts) {
        ++n;
        const QString sql = QStringLiteral("SELECT N_CUOTA FROM FCTI WHERE CNSFCT = ") + FNSQLFMT(t) +
                            QStringLiteral(" AND N_CUOTA = ") + FNSQLFMT(n) +
                            QStringLiteral(" AND VR_TOTAL = ") + FNSQLFMT(n + 0.25);
        ASSERT_TRUE(WDUM.file().sql(sql)) << db().errorText().toStdString();
        ASSERT_TRUE(WDUM.file().next()) << t.toStdString();
        EXPECT_EQ(str(WDUM().C1.str()), std::to_string(n));
        // A second row would mean that the literal matched more than the text it was made from.
        EXPECT_FALSE(WDUM.file().next());
    }
    // Also shows that the text containing DROP TABLE was stored as data, since the table is still
    // there with its six rows.
    EXPECT_EQ(str(scalar("SELECT COUNT(*) FROM FCTI")), std::to_string(texts.size()));
}

// Numbers are quoted like texts. Large and small values are written out without an exponent,
// negative zero and NaN become '0', and a text loses its trailing blanks and any zero character
// while its quotes are doubled.
TEST_P(Accounting, NumbersBecomeTheLiteralOfTheirPlainDecimalText) {
    const std::pair<QString, std::string> cases[] = {
        {FNSQLFMT(42), "'42'"},
        {FNSQLFMT(-7), "'-7'"},
        {FNSQLFMT(std::uint8_t{200}), "'200'"}, // a BYTE is a number, not a character
        {FNSQLFMT(std::int16_t{-3}), "'-3'"},
        {FNSQLFMT(std::int64_t{1} << 40), "'1099511627776'"},
        {FNSQLFMT(83.33), "'83.33'"},
        {FNSQLFMT(0.1), "'0.1'"},
        {FNSQLFMT(1e20), "'100000000000000000000'"},
        {FNSQLFMT(1e-7), "'0.0000001'"},
        {FNSQLFMT(-1234.5), "'-1234.5'"},
        {FNSQLFMT(-0.0), "'0'"},
        {FNSQLFMT(std::nan("")), "'0'"},
        {FNSQLFMT("a'b  "), "'a''b'"},
        {FNSQLFMT(QString::fromUtf8("x\0y", 3)), "'xy'"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(str(got), want);
}

// A row counts as missing when its DATO is blank, and then the caller's default is the answer.
// "FCT:Blank" with a DATO_DF of "7" and a caller's default of "0" therefore gives "0".
TEST_P(Accounting, AVariableIsItsRowsDatoOrElseTheCallersDefault) {
    setVariable("FCT:RoundFCT", "1");
    setVariable("FCT:Blank", "", "7");
    setVariable("FCT:Spaces", "   ", "7");
    setVariable("FCT:ValidaContJUAN", "N");
    setVariable("Fct:Concepto", "0");
    setVariable("O'Quote", "x");
    setVariable("RETEICA", "1500.50");
    struct Case {
        QString id, def;
        const char* want;
    } const cases[] = {
        {"FCT:RoundFCT", "0", "1"},
        {"FCT:RoundFCT   ", "0", "1"}, // trailing blanks do not count
        {"fct:roundfct", "0", "0"},    // case does, as in the key
        {"FCT:Missing", "N", "N"},
        {"FCT:Blank", "0", "0"}, // the row's DATO_DF is not the answer
        {"FCT:Spaces", "S", "S"},
        {"FCT:ValidaCont" + QStringLiteral("JUAN"), "S", "N"},
        {"Fct:Concepto", "1", "0"}, // a stored "0" is a value, not a blank
        {"O'Quote", "d", "x"},
        {"RETEICA", "1000.00", "1500.50"},
        {QString(61, 'X'), "d", "d"}, // longer than any identifier the table holds
        {"", "d", "d"},
    };
    const QString rowsBefore = scalar("SELECT COUNT(*) FROM VSV");
    // Puts a marker in the shared buffer. LEERVSV reads the same table, and the check at the end
    // fails if it used this buffer to do so.
    VSV().clear();
    VSV().IDVARIABLE = "the caller's row";
    for (const Case& c : cases) {
        EXPECT_EQ(str(LEERVSV(c.id, 0, "descripcion", Alfanumerica, c.def)), c.want) << c.id.toStdString();
        // A missing variable is an ordinary result and must not leave an error status behind.
        EXPECT_TRUE(db().status().ok()) << c.id.toStdString() << ": " << db().errorText().toStdString();
    }
    // Reading writes nothing: no row for the missing ones, and the caller's buffer is its own.
    EXPECT_EQ(str(scalar("SELECT COUNT(*) FROM VSV")), str(rowsBefore));
    EXPECT_EQ(str(VSV().IDVARIABLE.str()), "the caller's row");
}

// Covers the readers built on a variable's text: one switch, several switches in one statement, a
// number, and a yes or no letter.
TEST_P(Accounting, SwitchesReadTheirTextAsTheWindowsKeepIt) {
    setVariable("A:Uno", "1");
    setVariable("A:Dos", "2.9");
    setVariable("A:Basura", "x1");
    setVariable("A:Negativo", "-1");
    setVariable("A:Enorme", "1e12");
    setVariable("A:Monto", " 1000.50");
    setVariable("B:Si", "S");
    setVariable("B:Minuscula", "s");
    setVariable("B:Palabra", "SI");
    setVariable("B:No", "N");

    // The fraction is cut, so "2.9" gives 2, and text that is no number gives 0. "1e12" stops at
    // the largest int here, unlike toWholeNumber, which gives 0 for what an int cannot hold.
    // A:Falta has no row and takes the default of 1.
    const std::pair<const char*, int> numeric[] = {
        {"A:Uno", 1},   {"A:Dos", 2}, {"A:Basura", 0}, {"A:Negativo", -1}, {"A:Enorme", 2147483647},
        {"A:Falta", 1},
    };
    for (const auto& [id, want] : numeric)
        EXPECT_EQ(readNumericSwitch(id, "d", "1"), want) << id;
    // Read together in one statement, each switch reads as it does alone: blanks at the end of
    // the name do not count, case does, a blank or missing one takes the default.
    setVariable("A:Blanco", " ");
    // The list holds repeated, padded and missing names, because the result must have one value
    // per position, in the order asked for, and not one per row found.
    QStringList together;
    std::vector<int> alone;
    for (const char* id : {"A:Uno", "A:Dos", "A:Basura", "A:Negativo", "A:Enorme", "A:Falta", "A:Uno  ",
                           "a:uno", "A:Blanco", "A:Dos"}) {
        together << id;
        // The default is 7 because no stored switch has that value, so a 7 in the result can only
        // be the default.
        alone.push_back(readNumericSwitch(id, "d", "7"));
    }
    EXPECT_EQ(readNumericSwitches(together, "7"), alone);
    // Comparing the two readers would not notice an error they share, so two positions are checked
    // by value: the padded name finds its row and the lower-case one does not.
    EXPECT_EQ(alone[6], 1);
    EXPECT_EQ(alone[7], 7);
    // The blank in front of the stored " 1000.50" is ignored.
    EXPECT_DOUBLE_EQ(readNumber("A:Monto", "d", "0"), 1000.5);
    EXPECT_DOUBLE_EQ(readNumber("A:Falta", "d", "1000.00"), 1000.0);

    // Just the single letter counts: "SI" is off, and "s" is on when case is ignored. B:Falta has
    // no row, so the default "S" turns it on.
    const std::tuple<const char*, Qt::CaseSensitivity, bool> alpha[] = {
        {"B:Si", Qt::CaseSensitive, true},          {"B:Minuscula", Qt::CaseSensitive, false},
        {"B:Minuscula", Qt::CaseInsensitive, true}, {"B:Palabra", Qt::CaseSensitive, false},
        {"B:No", Qt::CaseSensitive, false},         {"B:Falta", Qt::CaseSensitive, true},
    };
    for (const auto& [id, cs, want] : alpha)
        EXPECT_EQ(readAlphaSwitch(id, "d", "S", cs), want) << id;
}

TEST(AccountingText, NumbersAndSwitchesFromText) {
    // The whole text must be a plain decimal number, apart from blanks around it. A decimal comma,
    // a hexadecimal prefix, trailing letters, "nan" and "inf" all give 0 and not a partial value.
    const std::pair<const char*, double> numbers[] = {
        {"1", 1},   {" 1 ", 1},        {"", 0},    {"S", 0},   {"1.5", 1.5}, {"-2", -2},
        {"1,5", 0}, {"1000.00", 1000}, {"nan", 0}, {"inf", 0}, {"0x10", 0},  {"12abc", 0},
    };
    for (const auto& [text, want] : numbers)
        EXPECT_DOUBLE_EQ(toNumber(text), want) << '"' << text << '"';
    // As whole numbers: the fraction cut toward zero, and 0 for what no int holds.
    const std::pair<const char*, int> wholes[] = {
        {"12.9", 12},      {"-12.9", -12}, {" 45 ", 45},  {"2147483647", 2147483647},
        {"2147483648", 0}, {"9e99", 0},    {"-1e300", 0}, {"S", 0},
    };
    for (const auto& [text, want] : wholes)
        EXPECT_EQ(toWholeNumber(text), want) << '"' << text << '"';

    // Blanks after the letter are dropped as padding, but one in front makes it a different text
    // and the switch is off.
    const std::pair<const char*, bool> switches[] = {
        {"S", true}, {"S   ", true}, {" S", false}, {"s", false}, {"SI", false}, {"", false}, {"N", false},
    };
    for (const auto& [text, want] : switches)
        EXPECT_EQ(isOn(text), want) << '"' << text << '"';
    EXPECT_TRUE(isOn("s  ", Qt::CaseInsensitive));
}

// The cases run in order on the same counters, so their sequence matters: PFCT starts at 41 and
// gives 42, 43 and 44, and the refused calls in between use up nothing, which leaves 45 for the
// last one.
TEST_P(Accounting, NumberingGivesTheNextNumberOfAConfiguredPrefixOnly) {
    setPrefix("PFCT", 41);
    setPrefix("CFCT", 0);
    setPrefix("DEQ", 99999999);
    setPrefix("NEG", -5);
    setPrefix("TOP", 2147483647);
    setPrefix("O'X", 7);
    // A refusal is an empty number plus a status. RecordNotFoundError stands for a prefix that is
    // unknown, negative or already at the largest int, and BadKeyError for a mode other than "1"
    // or a qualifier that is not blank. Eight digits are a minimum width: 99999999 is followed by
    // the nine-digit 100000000.
    struct Case {
        const char *prefix, *mode, *qualifier, *want;
        int status;
    } const cases[] = {
        {"PFCT", "1", "", "00000042", NoError},    {"PFCT", "1", "", "00000043", NoError},
        {"PFCT  ", "1", "", "00000044", NoError},  {"pfct", "1", "", "", RecordNotFoundError},
        {"CFCT", "1", "", "00000001", NoError},    {"DEQ", "1", "", "100000000", NoError},
        {"O'X", "1", "", "00000008", NoError},     {"NEG", "1", "", "", RecordNotFoundError},
        {"TOP", "1", "", "", RecordNotFoundError}, {"NONE", "1", "", "", RecordNotFoundError},
        {"", "1", "", "", RecordNotFoundError},    {"PFCT", "0", "", "", BadKeyError},
        {"PFCT", "1", "X", "", BadKeyError},       {"PFCT", "1 ", " ", "00000045", NoError},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(OGENGCSS(c.prefix, c.mode, c.qualifier)), c.want)
            << c.prefix << " " << c.mode << " " << c.qualifier;
        // Must be read straight after the draw, before another statement replaces the status.
        EXPECT_EQ(db().errorCode(), c.status) << c.prefix << ": " << db().errorText().toStdString();
    }
    EXPECT_EQ(counter("PFCT"), "45");
    // A refused draw must leave the counter as it was, for the negative one as well as for the
    // full one.
    EXPECT_EQ(counter("NEG"), "-5");
    EXPECT_EQ(counter("TOP"), "2147483647");
    EXPECT_EQ(str(scalar("SELECT COUNT(*) FROM GCSP")), "6"); // an unknown prefix gets no row
}

TEST_P(Accounting, ANumberDrawnInATransactionBelongsToIt) {
    setPrefix("PFCT", 10);
    ASSERT_TRUE(db().beginTransaction({"FCT"})); // GCSP is not among the tables held
    EXPECT_EQ(OGENGCSS("PFCT", "1", ""), "00000011");
    EXPECT_EQ(OGENGCSS("PFCT", "1", ""), "00000012");
    ASSERT_TRUE(db().rollback());
    // Two numbers were drawn, yet the counter is back at 10: the draws take part in the caller's
    // transaction and are not saved on their own.
    EXPECT_EQ(counter("PFCT"), "10");

    // Listing GCSP among the tables must make no difference to the number: 11 is drawn again,
    // since the rollback gave it back.
    ASSERT_TRUE(db().beginTransaction({"FCT", "GCSP"}));
    EXPECT_EQ(OGENGCSS("PFCT", "1", ""), "00000011");
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(counter("PFCT"), "11");
    // With no transaction open the draw goes on from the committed 11.
    EXPECT_EQ(OGENGCSS("PFCT", "1", ""), "00000012");
}

// Rules out that two transactions get the same number, or that a rollback leaves a gap, by making
// the second draw overlap the first.
TEST_P(Accounting, AnotherConnectionWaitsForTheTransactionThatDrewANumber) {
    setPrefix("PFCT", 10);
    ASSERT_TRUE(db().beginTransaction({"FCT"}));
    ASSERT_EQ(OGENGCSS("PFCT", "1", ""), "00000011");

    QString other, otherError;
    std::atomic<bool> done{false};
    // OGENGCSS takes no connection as an argument and works on the current context, so the thread
    // opens its own and makes it current through the scope. db() in the main thread keeps its open
    // transaction.
    std::thread t([&] {
        Context second(config());
        ContextScope scope(second);
        other = OGENGCSS("PFCT", "1", "");
        otherError = second.errorText();
        done = true;
    });
    // Gives the other thread time to reach the locked counter. A thread that is slow to start also
    // leaves done false, so a busy machine cannot make the next check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done); // the number is held by the open transaction
    // The transaction has to end before the join, or this thread would wait for one that is
    // waiting for it.
    ASSERT_TRUE(db().rollback());
    // The two strings are not atomic, so they are read after the join and not before.
    t.join();
    EXPECT_EQ(str(other), "00000011") << str(otherError); // given back, so no gap
    EXPECT_EQ(counter("PFCT"), "11");
}

// Without a lock around reading and raising the counter, two connections could both read 7 and
// both give out 8. The 300 draws must come out as exactly 1 to 300.
TEST_P(Accounting, TwoConnectionsDrawingAtOnceGetEveryNumberOnce) {
    setPrefix("PFCT", 0);
    constexpr int kEach = 150;
    // Each thread writes to its own element, so neither array needs a mutex.
    std::vector<int> drawn[2];
    QString failure[2];
    std::atomic<int> ready{0};
    auto draw = [&](int k) {
        Context mine(config());
        ContextScope scope(mine);
        mine.isOpen(); // connect before the start line, so the draws overlap
        ++ready;
        // Each thread waits here until the other is connected too, so that neither finishes its
        // draws before the other begins.
        while (ready < 2)
            std::this_thread::yield();
        for (int i = 0; i < kEach; ++i) {
            const QString n = OGENGCSS("PFCT", "1", "");
            // An empty number means a failed draw. The message is kept for the main thread, since
            // it belongs to a context that ends with this lambda, and the loop stops at the first
            // failure.
            if (n.isEmpty()) {
                failure[k] = mine.errorText();
                return;
            }
            drawn[k].push_back(n.toInt());
        }
    };
    std::thread a(draw, 0), b(draw, 1);
    a.join();
    b.join();
    EXPECT_EQ(str(failure[0]), "");
    EXPECT_EQ(str(failure[1]), "");
    // Within one connection the numbers must rise. How they are shared between the two is left
    // open.
    EXPECT_TRUE(std::is_sorted(drawn[0].begin(), drawn[0].end()));
    EXPECT_TRUE(std::is_sorted(drawn[1].begin(), drawn[1].end()));

    // Joined and sorted, the two lists must equal 1, 2, ... 300; a repeated or missing number
    // would shift everything after it.
    std::vector<int> all(drawn[0]);
    all.insert(all.end(), drawn[1].begin(), drawn[1].end());
    std::sort(all.begin(), all.end());
    std::vector<int> expected(2 * kEach);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(all, expected); // no duplicate, no gap
    EXPECT_EQ(counter("PFCT"), std::to_string(2 * kEach));
}

// The flag comes back as stored, so 2 stays 2. Trailing blanks in the name do not count but case
// does, and a user without a row gets 0.
TEST_P(Accounting, AUserRestrictionIsItsRowsFlag) {
    setUser("JUAN", 1);
    setUser("ANA", 0);
    setUser("PEDRO", 2);
    const std::pair<const char*, int> cases[] = {
        {"JUAN", 1}, {"JUAN  ", 1}, {"juan", 0}, {"ANA", 0}, {"PEDRO", 2}, {"NADIE", 0}, {"", 0},
    };
    for (const auto& [user, want] : cases) {
        EXPECT_EQ(OEXISTUSR(user), want) << user;
        EXPECT_TRUE(db().status().ok()) << user;
    }
}

TEST_P(Accounting, ARefusedStatementGivesTheSafeAnswerAndTheDatabasesMessage) {
    Sink sink;
    db().setErrors(&sink);
    // The stored values differ from what a failure must return: the switch is 1 against a default
    // of 0, and JUAN is 0 against the restricted 1. An answer read from a table could not pass for
    // the fallback.
    setVariable("FCT:RoundFCT", "1");
    setPrefix("PFCT", 5);
    setUser("JUAN", 0);
    exec("DROP TABLE VSV");
    exec("DROP TABLE GCSP");
    exec("DROP TABLE USR");
    // The calls are wrapped in functions so that the loop can count the reports before each one
    // runs.
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"VSV", [] { return LEERVSV("FCT:RoundFCT", 0, "d", Numerica, "0") == "0"; }},
        {"VSV", [] { return readNumericSwitch("FCT:RoundFCT", "d", "0") == 0; }},
        {"VSV",
         [] {
             return readNumericSwitches({"FCT:RoundFCT", "FCT:Otra"}, "0") == std::vector<int>{0, 0};
         }},
        {"GCSP", [] { return OGENGCSS("PFCT", "1", "").isEmpty(); }},
        {"USR", [] { return OEXISTUSR("JUAN") == 1; }}, // restricted rather than shown everything
    };
    for (const auto& [table, safeAnswer] : cases) {
        const size_t reported = sink.seen.size();
        EXPECT_TRUE(safeAnswer()) << table;
        EXPECT_EQ(db().errorCode(), NoFileError) << table;
        // The status names the table and keeps the database's message and the statement, which is
        // what a report to the user has to draw on.
        EXPECT_EQ(str(db().status().table), table);
        EXPECT_FALSE(db().status().fileMessage.isEmpty()) << table;
        EXPECT_FALSE(db().status().statement.isEmpty()) << table;
        // One failure gives one report, also for readNumericSwitches, which asks for two names in
        // a single statement.
        EXPECT_EQ(sink.seen.size(), reported + 1) << table;
    }
    // The sink is local to the test and db() is used again after it, so it must not stay
    // registered.
    db().setErrors(nullptr);
}

TEST_P(Accounting, ADatabaseThatCannotBeOpenedGivesTheSafeAnswers) {
    Context other(unreachable());
    // Makes the unreachable context current, so the calls below use it in place of the fixture's
    // working connection.
    ContextScope scope(other);
    EXPECT_EQ(str(LEERVSV("FCT:RoundFCT", 0, "d", Numerica, "7")), "7");
    // A database that does not open has its own code, distinct from the NoFileError that a missing
    // table gives.
    EXPECT_EQ(other.errorCode(), FileNotOpenError);
    EXPECT_TRUE(OGENGCSS("PFCT", "1", "").isEmpty());
    EXPECT_EQ(other.errorCode(), FileNotOpenError);
    // When the flag cannot be read the user counts as restricted, although a user known to have no
    // row gets 0.
    EXPECT_EQ(OEXISTUSR("JUAN"), 1);
    EXPECT_FALSE(other.status().fileMessage.isEmpty());
}

// Every month has 30 days and a year 360, and the last day of February stands for the 30th. So 30
// November 2024 plus 90 days is day 30 three months on, which February 2025 shows as the 28th. 28
// February 2024 is not a month end and stays day 28 after 360 days.
TEST(CommercialCalendar, DaysAfterAndBeforeADate) {
    struct Case {
        Date from;
        // The sign works together with the direction: -30 with "+" goes back, and -30 with "-"
        // goes forward. A result outside the range of dates is expected as 0, like a missing start
        // date.
        int days;
        const char* direction;
        Date want;
    } const cases[] = {
        {makeDate(2024, 1, 15), 30, "+", makeDate(2024, 2, 15)},
        {makeDate(2024, 1, 31), 30, "+", makeDate(2024, 2, 29)}, // the 31st counts as the 30th
        {makeDate(2023, 1, 31), 30, "+", makeDate(2023, 2, 28)},
        {makeDate(2023, 1, 30), 1, "+", makeDate(2023, 2, 1)},
        {makeDate(2023, 1, 31), 1, "+", makeDate(2023, 2, 1)},
        {makeDate(2024, 1, 15), 15, "+", makeDate(2024, 1, 30)}, // never a 31st
        {makeDate(2023, 2, 28), 1, "+", makeDate(2023, 3, 1)},   // the last day of February is the 30th
        {makeDate(2023, 2, 28), 30, "+", makeDate(2023, 3, 30)},
        {makeDate(2024, 2, 28), 1, "+", makeDate(2024, 2, 29)}, // not the last day in a leap year
        {makeDate(2024, 2, 29), 1, "+", makeDate(2024, 3, 1)},
        {makeDate(2024, 2, 29), 360, "+", makeDate(2025, 2, 28)}, // month end stays month end
        {makeDate(2023, 2, 28), 360, "+", makeDate(2024, 2, 29)},
        {makeDate(2024, 2, 28), 360, "+", makeDate(2025, 2, 28)},
        {makeDate(2024, 11, 30), 90, "+", makeDate(2025, 2, 28)},
        {makeDate(2024, 11, 10), 90, "+", makeDate(2025, 2, 10)},
        {makeDate(2023, 12, 15), 30, "+", makeDate(2024, 1, 15)},
        {makeDate(2023, 12, 31), 1, "+", makeDate(2024, 1, 1)},
        {makeDate(2024, 1, 15), 720, "+", makeDate(2026, 1, 15)},
        {makeDate(2023, 3, 1), 1, "-", makeDate(2023, 2, 28)},
        {makeDate(2024, 3, 1), 1, "-", makeDate(2024, 2, 29)},
        {makeDate(2024, 1, 1), 1, "-", makeDate(2023, 12, 30)},
        {makeDate(2024, 3, 31), 30, "-", makeDate(2024, 2, 29)},
        {makeDate(2024, 1, 15), 30, " - ", makeDate(2023, 12, 15)},
        {makeDate(2024, 1, 15), -30, "+", makeDate(2023, 12, 15)}, // a negative count goes back
        {makeDate(2024, 1, 15), -30, "-", makeDate(2024, 2, 15)},
        {makeDate(2024, 1, 31), 0, "+", makeDate(2024, 1, 31)}, // no days, no move
        {0, 30, "+", 0},
        {makeDate(9999, 12, 15), 30, "+", 0}, // past the last year
        {makeDate(1801, 1, 15), 30, "-", 0},
    };
    // Both sides pass through show(), so a failure prints days and not serial numbers.
    for (const Case& c : cases)
        EXPECT_EQ(show(O_FCHCOMERCIAL(c.from, c.days, c.direction)), show(c.want))
            << show(c.from) << " " << c.direction << " " << c.days;
}

// On the plain calendar 15 January 2024 plus 12 months, less a day, is 14 January 2025, which is
// 366 days with both ends counted. If the target month lacks the start day, its last day is the
// end: 31 January 2023 plus one month ends on 28 February. The commercial calendar counts 30 days
// a period whatever the dates, so 12 periods give 360.
TEST(DeferralEnd, LastDayOfTheDeferralOnEitherCalendar) {
    struct Case {
        const char* calendar;
        Date start;
        int periods;
        // firstPeriodEnd follows the same rule as end with a single period, so the two are equal
        // where periods is 1.
        Date end, firstPeriodEnd;
        // Both ends are counted: 31 January to 28 February 2023 is 29 days. With no periods, a
        // negative count, no start date or an end past the last date, every result must be 0.
        int periodDays, totalDays;
    } const cases[] = {
        // plain calendar: the day before the same day that many months later
        {"J", makeDate(2024, 1, 15), 12, makeDate(2025, 1, 14), makeDate(2024, 2, 14), 31, 366},
        {"J", makeDate(2023, 1, 1), 12, makeDate(2023, 12, 31), makeDate(2023, 1, 31), 31, 365},
        {"J", makeDate(2023, 1, 31), 1, makeDate(2023, 2, 28), makeDate(2023, 2, 28), 29, 29},
        {"J", makeDate(2024, 1, 31), 1, makeDate(2024, 2, 29), makeDate(2024, 2, 29), 30, 30},
        {"J", makeDate(2024, 1, 30), 1, makeDate(2024, 2, 29), makeDate(2024, 2, 29), 31, 31},
        {"J", makeDate(2024, 1, 29), 1, makeDate(2024, 2, 28), makeDate(2024, 2, 28), 31, 31},
        {"J", makeDate(2024, 3, 31), 1, makeDate(2024, 4, 30), makeDate(2024, 4, 30), 31, 31},
        {"J", makeDate(2024, 1, 31), 3, makeDate(2024, 4, 30), makeDate(2024, 2, 29), 30, 91},
        {"J", makeDate(2023, 11, 15), 3, makeDate(2024, 2, 14), makeDate(2023, 12, 14), 30, 92},
        {"J", makeDate(2024, 2, 29), 12, makeDate(2025, 2, 28), makeDate(2024, 3, 28), 29, 366},
        {"", makeDate(2023, 12, 1), 1, makeDate(2023, 12, 31), makeDate(2023, 12, 31), 31, 31},
        // commercial calendar: 30 commercial days a period; day 30 is the month's last day
        {"C", makeDate(2024, 1, 15), 12, makeDate(2025, 1, 14), makeDate(2024, 2, 14), 30, 360},
        {"C", makeDate(2023, 1, 1), 12, makeDate(2023, 12, 31), makeDate(2023, 1, 31), 30, 360},
        {"C", makeDate(2023, 1, 31), 1, makeDate(2023, 2, 28), makeDate(2023, 2, 28), 30, 30},
        {"C", makeDate(2024, 1, 31), 1, makeDate(2024, 2, 29), makeDate(2024, 2, 29), 30, 30},
        {"C", makeDate(2023, 2, 1), 1, makeDate(2023, 2, 28), makeDate(2023, 2, 28), 30, 30},
        {"C", makeDate(2023, 2, 28), 1, makeDate(2023, 3, 29), makeDate(2023, 3, 29), 30, 30},
        {"C", makeDate(2024, 3, 31), 1, makeDate(2024, 4, 29), makeDate(2024, 4, 29), 30, 30},
        {"C", makeDate(2023, 11, 15), 3, makeDate(2024, 2, 14), makeDate(2023, 12, 14), 30, 90},
        {"c", makeDate(2023, 12, 1), 2, makeDate(2024, 1, 31), makeDate(2023, 12, 31), 30, 60},
        {"C", makeDate(2024, 2, 29), 12, makeDate(2025, 2, 28), makeDate(2024, 3, 29), 30, 360},
        // nothing to compute
        {"C", makeDate(2024, 1, 15), 0, 0, 0, 0, 0},
        {"J", makeDate(2024, 1, 15), -2, 0, 0, 0, 0},
        {"J", 0, 12, 0, 0, 0, 0},
        {"C", makeDate(9999, 6, 1), 12, 0, 0, 0, 0},
        {"J", makeDate(9999, 6, 1), 12, 0, 0, 0, 0},
    };
    // One queue with every case: each row is filled on its own, and the caller's fields stay.
    std::vector<QDIASRow> queue;
    // Only the three input fields are set; DIAS_DFR fills in the others in the same rows.
    for (const Case& c : cases) {
        QDIASRow r;
        r.TIPO_CAL = c.calendar;
        r.F_INICIAL = c.start;
        r.AMORTIZA = c.periods;
        queue.push_back(r);
    }
    DIAS_DFR(queue);
    // An ASSERT, because the loop below uses the same index for the queue and for the cases.
    ASSERT_EQ(queue.size(), std::size(cases));
    for (size_t i = 0; i < queue.size(); ++i) {
        const Case& c = cases[i];
        const QDIASRow& r = queue[i];
        const std::string where =
            std::string(c.calendar) + " " + show(c.start) + " x" + std::to_string(c.periods);
        EXPECT_EQ(show(r.F_FINAL), show(c.end)) << where;
        EXPECT_EQ(show(r.FECHA), show(c.firstPeriodEnd)) << where;
        EXPECT_EQ(r.NDIAS, c.periodDays) << where;
        EXPECT_EQ(r.TOTAL_DIAS, c.totalDays) << where;
        // The inputs must come back untouched, including the lower-case "c" and the empty
        // calendar, which is handled as the plain one but not replaced by "J".
        EXPECT_EQ(str(r.TIPO_CAL.str()), c.calendar) << where;
        EXPECT_EQ(r.F_INICIAL, c.start) << where;
        EXPECT_EQ(r.AMORTIZA, c.periods) << where;
    }
}

// Just this suite is run per database. The tests written with TEST work on text and dates alone
// and need no connection.
ZORT_ON_EVERY_DATABASE(Accounting);

} // namespace
