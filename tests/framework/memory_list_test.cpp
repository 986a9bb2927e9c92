// A list over a queue of a thousand commitment rows, driven by the scripted user: marks toggled
// by row, cleared and inverted by button, found by the locator; the totals of the marked rows and
// of every row in their bound variables and under the list, to the cent; and the refresh after
// each event picking up a row changed in the queue by the window's own code.
#include "fixtures/database_fixture.h"
#include "fixtures/documents.h"
#include "framework/marking_list.h"

#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <set>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::testing;

namespace {

// Tests that script a user against windows over rows held in memory, either the fixture's queue or
// a local vector. The script is queued first and played by Run(), so the inspect callbacks see the
// window while it is open and the final checks see what it left in the rows. The queue is refilled
// before each test and shared by reference with the window, which writes marks and balances into
// it. Expected sums are kept in whole cents and turned into text only for comparison, which keeps
// rounding out of them.
class QueueList : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        signInUser("ANA", "VEN");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", Marking, {}));
        fillLines(lines);
        scope_ = std::make_unique<ScopedDriver>(user);
    }
    void TearDown() override {
        // The driver is taken down first, then the queue's rows are released, then the database
        // goes.
        scope_.reset();
        lines.free();
        DatabaseTest::TearDown();
    }

    Queue<Line> lines;
    HeadlessDriver user;

private:
    std::unique_ptr<ScopedDriver> scope_;
};

// The text keeps the picture's padding: list cells and totals are compared with it as it stands,
// while callers trim both sides where the padding may differ.
QString money(long long cents) {
    return format(static_cast<double>(cents) / 100, QStringLiteral("@n-21.2"));
}

// Each case marks rows by its own route, then the same expectations are checked in three places:
// the open window, the window's variables after closing, and the queue's rows.
TEST_P(QueueList, MarksAndTheirTotalsFollowEveryWayOfMarking) {
    // Nine scrolls after the first page bring in all thousand rows when a page holds a hundred.
    auto scrollAll = [](HeadlessDriver& d) {
        for (int page = 1; page < Rows / 100; ++page)
            d.scrollToEnd(List);
    };
    struct Case {
        const char* name;
        std::function<void(HeadlessDriver&)> steps;
        std::set<int> marked; // empty with `allBut`: every row but these
        bool allBut = false;
    } const cases[] = {
        {"one row", [](HeadlessDriver& d) { d.toggle(List, 7); }, {7}},
        {"toggled twice", [](HeadlessDriver& d) { d.toggle(List, 7).toggle(List, 7); }, {}},
        {"double-clicked", [](HeadlessDriver& d) { d.doubleClick(List, 7); }, {7}},
        {"three rows, the last one scrolled to",
         [&](HeadlessDriver& d) {
             d.toggle(List, 1).toggle(List, 2);
             scrollAll(d);
             // The last row can be toggled only once the scrolling has brought it into the list.
             d.toggle(List, Rows);
         },
         {1, 2, Rows}},
        {"inverted", [](HeadlessDriver& d) { d.press(Invert); }, {}, true},
        {"inverted, then two rows taken out",
         [&](HeadlessDriver& d) {
             // Inverting reaches every row of the queue, not just those shown, so row 999 is
             // already marked when it is scrolled to and taken out below.
             d.press(Invert).toggle(List, 3);
             scrollAll(d);
             d.toggle(List, 999);
         },
         {3, 999},
         true},
        {"inverted twice", [](HeadlessDriver& d) { d.press(Invert).press(Invert); }, {}},
        {"cleared",
         [](HeadlessDriver& d) { d.toggle(List, 1).toggle(List, 2).press(Invert).press(Clear); },
         {}},
        {"found by the locator past the rows shown",
         [](HeadlessDriver& d) { d.type(Locator, QStringLiteral("f-0500")).toggle(List, 500); },
         {500}},
    };
    // Marks have no part in this sum, so one value serves every case: row i leaves 9i + 1 cents,
    // which adds up to 45,055.00 over the thousand rows.
    long long everyBalance = 0;
    for (int i = 1; i <= Rows; ++i)
        everyBalance += valueCents(i) - paidCents(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window writes marks into the queue, so the previous case's have to be removed. An
        // unmarked row has icon 2, not 0.
        for (Line& l : lines.rows())
            l.MARCA = 0, l.MARCA_ICON = 2;
        // The two flags must differ for a row to count as marked. With allBut and {3, 999}, row 3
        // gives true != true, unmarked, and row 4 gives true != false, marked; without allBut the
        // set is taken as it is.
        auto isMarked = [&c](int row) { return c.allBut != (c.marked.count(row) != 0); };
        long long cents = 0;
        int count = 0;
        for (int i = 1; i <= Rows; ++i)
            if (isMarked(i)) cents += valueCents(i), ++count;
        user.reset();
        user.opens(Marking);
        c.steps(user);
        // Captured by reference: this runs during Run() further down, in the same turn of the
        // loop, while `cents` and `isMarked` still exist.
        user.inspect([&](const Window& w) {
            const Control& list = *w.find(List);
            ASSERT_EQ(list.totals.size(), 4u);
            EXPECT_EQ(list.totals[2], money(cents));
            EXPECT_EQ(list.totals[3], money(everyBalance));
            EXPECT_EQ(w.find(QStringLiteral("?LOC:TOTAL"))->value.trimmed(), money(cents).trimmed());
            // Covers only the rows the list has read so far; the loop over the queue after Run()
            // checks the others.
            for (size_t r = 0; r < list.rows.size(); ++r)
                ASSERT_EQ(list.rows[r][0].text, isMarked(static_cast<int>(r) + 1) ? "1" : "0")
                    << "row " << r + 1;
        });
        user.press(Close);
        WinMarcas window(lines);
        window.Run();
        EXPECT_TRUE(user.clean()) << user.report().toStdString();
        EXPECT_EQ(window.list->markedCount(), count);
        // Half a cent of tolerance: the bound total is a double, and it must round to the expected
        // cents.
        EXPECT_LT(std::fabs(window.total - static_cast<double>(cents) / 100), 0.005);
        for (int i = 1; i <= Rows; ++i) {
            const Line& l = lines.at(i);
            ASSERT_EQ(l.MARCA, isMarked(i) ? 1 : 0) << "row " << i;
            ASSERT_EQ(l.MARCA_ICON, isMarked(i) ? 1 : 2) << "row " << i;
        }
    }
}

TEST_P(QueueList, ARowChangedInTheQueueIsShownAndTotalledAfterTheEvent) {
    long long before = 0;
    for (int i = 1; i <= Rows; ++i)
        before += valueCents(i) - paidCents(i);
    // Takes row 50's old balance out and puts the new one in: 501 - 50 = 451 cents leave and
    // 123456 - 50 = 123406 enter, so 45,055.00 becomes 46,284.55.
    const long long after = before - (valueCents(50) - paidCents(50)) + (123456 - paidCents(50));
    user.opens(Marking)
        .toggle(List, 50)
        .inspect([&](const Window& w) {
            EXPECT_EQ(w.find(List)->totals[2], money(valueCents(50)));
            EXPECT_EQ(w.find(List)->totals[3], money(before));
        })
        .press(Change)
        .inspect([&](const Window& w) {
            const Control& list = *w.find(List);
            // List rows count from zero, so queue row 50 is index 49. The button's handler changes
            // only VALOR in the queue; the new balance beside it comes from the window's refresh
            // after the event.
            EXPECT_EQ(list.rows[49][2].text, money(123456));
            EXPECT_EQ(list.rows[49][3].text, money(123456 - paidCents(50)));
            // Row 50 is the only one marked, so the marked total is its new value alone.
            EXPECT_EQ(list.totals[2], money(123456));
            EXPECT_EQ(list.totals[3], money(after));
            EXPECT_EQ(w.find(QStringLiteral("?LOC:TOTAL"))->value.trimmed(), money(123456).trimmed());
        })
        .press(Close);
    WinMarcas(lines).Run();
    EXPECT_TRUE(user.clean()) << user.report().toStdString();
    EXPECT_DOUBLE_EQ(lines.at(50).SALDO, 1234.56 - 0.5);
}

TEST_P(QueueList, TheSelectedRowIsTheQueuesCurrentRow) {
    user.opens(Marking)
        .select(List, 12)
        .inspect([&](const Window&) {
            // Selecting must both move the queue's pointer, which counts from one, and load that
            // row into the buffer, since window code reads the current row through lines().
            EXPECT_EQ(lines.pointer(), 12);
            EXPECT_EQ(lines().N_FACTURA.str(), QStringLiteral("F-0012"));
        })
        .press(Close);
    WinMarcas(lines).Run();
    EXPECT_TRUE(user.clean()) << user.report().toStdString();
}

TEST_P(QueueList, TheExportWritesEveryRowUnderTheWindowsNameAndOpensIt) {
    TemporaryDocuments documents;
    ASSERT_TRUE(documents.isValid());
    // The toggle gives one exported row a mark, and Change gives row 50 an amount above a
    // thousand.
    user.opens(Marking).toggle(List, 2).press(Change).press(Export).press(Close);
    WinMarcas window(lines);
    window.Run();
    EXPECT_TRUE(user.clean()) << user.report().toStdString();
    EXPECT_TRUE(window.exported);
    // In the person's documents, whatever folder the program runs in.
    const QString file = QDir(documents.path()).filePath(QStringLiteral("Zort1_WinMarcas.csv"));
    ASSERT_EQ(user.shellCalls().size(), 1u);
    // Canonical paths resolve links, so two spellings of the same temporary folder compare equal.
    // A missing file would give an empty path; opening it below is what proves it was written.
    EXPECT_EQ(QFileInfo(user.shellCalls()[0].file).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList rows =
        QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), Rows + 1);
    EXPECT_EQ(rows[0], QStringLiteral(",Factura,Valor,Saldo"));
    // The header is index 0, so index n is queue row n. Row 2 is worth 21 cents with 2 paid, which
    // leaves 0.19.
    EXPECT_EQ(rows[2], QStringLiteral("1,F-0002,0.21,0.19"));
    EXPECT_EQ(rows[Rows], QStringLiteral("0,F-1000,100.01,90.01"));
    // Amounts past a thousand hold the separator: quoted.
    EXPECT_EQ(rows[50], QStringLiteral("0,F-0050,\"1,234.56\",\"1,234.06\""));
}

// Rows of a plain vector with no mark of their own: the list keeps the marks, and a reload
// (the rows loaded again) starts them over.
class WinVector final : public BrowseManager {
public:
    explicit WinVector(std::vector<Line>& rows) : BrowseManager(Marking, QStringLiteral("Ordenes")) {
        list = &addList(List, rows);
        // Called without fields, marks() has nowhere in the row to write to, so the list holds the
        // marks itself.
        list->marks()
            .column(&Line::N_FACTURA, QStringLiteral("Factura"), QStringLiteral("@s20"))
            .column(&Line::VALOR, QStringLiteral("Valor"), QStringLiteral("@n-21.2"))
            .total(total)
            .markButtons(Clear, Invert);
        button(Clear, QStringLiteral("Desmarcar"));
        button(Invert, QStringLiteral("Invertir Marcas"));
        button(Change, QStringLiteral("Recargar"));
        button(Close, QStringLiteral("Salir"));
        setCancelControl(Close);
        onAccepted(Change, [this](Control&) {
            // Unlike marks kept by key, these do not outlast the reload: the marked total falls to
            // zero.
            list->resetFromFile();
            return Level::Benign;
        });
    }
    MemoryList<Line>* list = nullptr;
    double total = 0;
};

TEST_P(QueueList, AVectorsRowsAreMarkedByTheListItself) {
    // A copy of the queue's rows, so nothing done here reaches the queue.
    std::vector<Line> rows(lines.begin(), lines.end());
    QStringList totals;
    auto look = [&totals](const Window& w) { totals << w.find(List)->totals[2].trimmed(); };
    user.opens(Marking)
        .press(Invert)
        .toggle(List, 2)
        .inspect(look)
        .press(Change)
        .inspect(look)
        .toggle(List, 3)
        .inspect(look)
        .press(Close);
    WinVector window(rows);
    window.Run();
    EXPECT_TRUE(user.clean()) << user.report().toStdString();
    long long every = 0;
    for (int i = 1; i <= Rows; ++i)
        every += valueCents(i);
    // All rows come to 50,060.00; without row 2's 0.21 that is 50,059.79. Then nothing after the
    // reload, then 0.31 for row 3 alone.
    EXPECT_EQ(totals, (QStringList{money(every - valueCents(2)).trimmed(), money(0).trimmed(),
                                   money(valueCents(3)).trimmed()}));
    // marked() counts rows from one, while the vector below counts from zero: both speak of the
    // third row.
    EXPECT_TRUE(window.list->marked(3));
    EXPECT_FALSE(window.list->marked(2));
    // The rows themselves carry no mark.
    EXPECT_EQ(rows[2].MARCA, 0);
}

// Two sort orders over a vector, the second chosen by its tab: the rows themselves are put in
// order, their marks with them, rows equal on the field keeping theirs.
class WinSorted final : public BrowseManager {
public:
    explicit WinSorted(std::vector<Line>& rows) : BrowseManager(Marking, QStringLiteral("Ordenes")) {
        // What is typed in the two entries only brings their tabs; the window keeps it.
        tab(QStringLiteral("?TabNumero"), QStringLiteral("Por Numero"));
        // A control belongs to the tab declared before it, so each entry must follow its own tab.
        entry(Locator, QStringLiteral("Factura :"), QStringLiteral("@s20"), factura);
        tab(QStringLiteral("?TabValor"), QStringLiteral("Por Valor"));
        entry(QStringLiteral("?LOC:Valor"), QStringLiteral("Valor :"), QStringLiteral("@n-21.2"), valor);
        // Ends the second tab, so the list and the close button are there under either one.
        outsideTabs();
        list = &addList(List, rows);
        // The marks live in the rows' own fields, which is how they move along when the rows are
        // put in order. The last argument of the second order makes it descend: 20, 10, 10, 5.
        list->marks(&Line::MARCA, &Line::MARCA_ICON)
            .column(&Line::N_FACTURA, QStringLiteral("Factura"), QStringLiteral("@s20"))
            .sortOrder(&Line::N_FACTURA, QStringLiteral("?TabNumero"))
            .sortOrder(&Line::VALOR, QStringLiteral("?TabValor"), true);
        button(Close, QStringLiteral("Salir"));
        setCancelControl(Close);
    }
    MemoryList<Line>* list = nullptr;
    QString factura;
    double valor = 0;
};

// F-2 and F-4 are both worth 10, so they show whether equal rows keep their order, and F-3 moves
// from third to last and back, carrying its mark.
TEST_P(QueueList, ATabsSortOrderPutsTheRowsInItsOrderWithTheirMarks) {
    std::vector<Line> rows(4);
    const std::pair<const char*, double> given[] = {{"F-3", 5}, {"F-1", 20}, {"F-2", 10}, {"F-4", 10}};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].N_FACTURA = given[i].first, rows[i].VALOR = given[i].second;
    QStringList orders;
    // Writes one picture of the list as a single string, a star after each marked row, so that
    // order and marks are compared together.
    auto look = [&orders](const Window& w) {
        QStringList shown;
        for (const ListRow& r : w.find(List)->rows)
            shown << r[1].text.trimmed() +
                         (r[0].text == QLatin1String("1") ? QStringLiteral("*") : QString());
        orders << shown.join(QLatin1Char(','));
    };
    // Row 3 is F-3 in the opening order by number. Typing in the other tab's entry is what
    // switches the order, and typing in the first entry switches it back.
    user.opens(Marking)
        .inspect(look)
        .toggle(List, 3)
        .type(QStringLiteral("?LOC:Valor"), QStringLiteral("0"))
        .inspect(look)
        .type(Locator, QStringLiteral("F"))
        .inspect(look)
        .press(Close);
    WinSorted(rows).Run();
    EXPECT_TRUE(user.clean()) << user.report().toStdString();
    EXPECT_EQ(orders, (QStringList{QStringLiteral("F-1,F-2,F-3,F-4"), QStringLiteral("F-1,F-2,F-4,F-3*"),
                                   QStringLiteral("F-1,F-2,F-3*,F-4")}));
    // F-3 was given first and ends third in the caller's own vector: the sort moves the rows
    // themselves, not just their display.
    EXPECT_EQ(rows[2].N_FACTURA.str(), QStringLiteral("F-3"));
    EXPECT_EQ(rows[2].MARCA, 1);
}

// Parameterised tests run only when their suite is instantiated, which this line does for the
// tests above.
ZORT_ON_EVERY_DATABASE(QueueList);

} // namespace
