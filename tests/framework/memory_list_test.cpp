// A list over a queue of a thousand commitment rows, driven by the scripted user: marks toggled
// by row, cleared and inverted by button, found by the locator; the totals of the marked rows and
// of every row in their bound variables and under the list, to the cent; and the refresh after
// each event picking up a row changed in the queue by the window's own code.
#include "fixtures/database_fixture.h"

#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/framework/memory_list.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

#include <cmath>
#include <set>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;

namespace {

const QString Marking = QStringLiteral("Zort1:WinMarcas");
const QString List = QStringLiteral("?LIST1");
const QString Clear = QStringLiteral("?BUTTON10");
const QString Invert = QStringLiteral("?BUTTON11");
const QString Locator = QStringLiteral("?LOC:FACTURA");
const QString Change = QStringLiteral("?Cambiar");
const QString Close = QStringLiteral("?Close");
constexpr int Rows = 1000;

struct Line {
    CString<41> CNSFCT;
    std::uint8_t MARCA = 0;
    std::int32_t MARCA_ICON = 2;
    CString<21> N_FACTURA;
    double VALOR = 0;
    double ACUM_PAG = 0;
    double SALDO = 0;
};

// Row i (1 = first) is worth i tenths plus a cent, with a tenth of it paid: sums of such values
// in floating point drift off the cent unless they are added with care.
long long valueCents(int i) {
    return 10LL * i + 1;
}
long long paidCents(int i) {
    return i;
}

class WinMarcas final : public BrowseManager {
public:
    explicit WinMarcas(Queue<Line>& lines) : BrowseManager(Marking, QStringLiteral("Ordenes")) {
        list = &addList(List, lines);
        list->marks(&Line::MARCA, &Line::MARCA_ICON)
            .column(&Line::N_FACTURA, QStringLiteral("Factura"), QStringLiteral("@s20"),
                    QStringLiteral("Facturas"))
            .column(&Line::VALOR, QStringLiteral("Valor"), QStringLiteral("@n-21.2"),
                    QStringLiteral("Facturas"))
            .total(total)
            .column(&Line::SALDO, QStringLiteral("Saldo"), QStringLiteral("@n-21.2"),
                    QStringLiteral("Facturas"))
            .total(everyBalance, ListDeclaration::Over::All)
            .markButtons(Clear, Invert)
            .locator(Locator, &Line::N_FACTURA);
        // The rows' own recomputation, as the marking windows do it after every event.
        list->refresh = [&lines] {
            for (Line& l : lines.rows())
                l.SALDO = l.VALOR - l.ACUM_PAG;
        };
        entry(Locator, QStringLiteral("Factura :"), QStringLiteral("@s20"));
        shows(QStringLiteral("?LOC:TOTAL"), QStringLiteral("@n-21.2"));
        bind(QStringLiteral("?LOC:TOTAL"), total);
        button(Clear, QStringLiteral("Desmarcar"));
        button(Invert, QStringLiteral("Invertir Marcas"));
        button(Change, QStringLiteral("Cambiar"));
        button(Close, QStringLiteral("Salir"));
        setCancelControl(Close);
        // A row changed where it is held, as a dialog hands a partial value back.
        onAccepted(Change, [&lines](Control&) {
            if (lines.get(50)) {
                lines().VALOR = 1234.56;
                lines.put();
            }
            return Level::Benign;
        });
        secure({List, Clear, Invert, Locator, Change, Close});
    }

    MemoryList<Line>* list = nullptr;
    double total = 0;
    double everyBalance = 0;
};

class QueueList : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        signInUser("ANA", "VEN");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", Marking, {}));
        lines.free();
        for (int i = 1; i <= Rows; ++i) {
            lines.clear();
            lines().CNSFCT = QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
            lines().N_FACTURA = QStringLiteral("F-%1").arg(i, 4, 10, QLatin1Char('0'));
            lines().VALOR = static_cast<double>(valueCents(i)) / 100;
            lines().ACUM_PAG = static_cast<double>(paidCents(i)) / 100;
            lines().MARCA_ICON = 2;
            lines.add();
        }
        scope_ = std::make_unique<ScopedDriver>(user);
    }
    void TearDown() override {
        scope_.reset();
        lines.free();
        DatabaseTest::TearDown();
    }

    Queue<Line> lines;
    HeadlessDriver user;

private:
    std::unique_ptr<ScopedDriver> scope_;
};

QString money(long long cents) {
    return format(static_cast<double>(cents) / 100, QStringLiteral("@n-21.2"));
}

TEST_P(QueueList, MarksAndTheirTotalsFollowEveryWayOfMarking) {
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
        {"three rows, the last one scrolled to",
         [&](HeadlessDriver& d) {
             d.toggle(List, 1).toggle(List, 2);
             scrollAll(d);
             d.toggle(List, Rows);
         },
         {1, 2, Rows}},
        {"inverted", [](HeadlessDriver& d) { d.press(Invert); }, {}, true},
        {"inverted, then two rows taken out",
         [&](HeadlessDriver& d) {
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
    long long everyBalance = 0;
    for (int i = 1; i <= Rows; ++i)
        everyBalance += valueCents(i) - paidCents(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Line& l : lines.rows())
            l.MARCA = 0, l.MARCA_ICON = 2;
        auto isMarked = [&c](int row) { return c.allBut != (c.marked.count(row) != 0); };
        long long cents = 0;
        int count = 0;
        for (int i = 1; i <= Rows; ++i)
            if (isMarked(i)) cents += valueCents(i), ++count;
        user.reset();
        user.opens(Marking);
        c.steps(user);
        user.inspect([&](const Window& w) {
            const Control& list = *w.find(List);
            ASSERT_EQ(list.totals.size(), 4u);
            EXPECT_EQ(list.totals[2], money(cents));
            EXPECT_EQ(list.totals[3], money(everyBalance));
            EXPECT_EQ(w.find(QStringLiteral("?LOC:TOTAL"))->value.trimmed(), money(cents).trimmed());
            for (size_t r = 0; r < list.rows.size(); ++r)
                ASSERT_EQ(list.rows[r][0].text, isMarked(static_cast<int>(r) + 1) ? "1" : "0")
                    << "row " << r + 1;
        });
        user.press(Close);
        WinMarcas window(lines);
        window.Run();
        EXPECT_TRUE(user.clean()) << user.report().toStdString();
        EXPECT_EQ(window.list->markedCount(), count);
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
            EXPECT_EQ(list.rows[49][2].text, money(123456));
            EXPECT_EQ(list.rows[49][3].text, money(123456 - paidCents(50)));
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
            EXPECT_EQ(lines.pointer(), 12);
            EXPECT_EQ(lines().N_FACTURA.str(), QStringLiteral("F-0012"));
        })
        .press(Close);
    WinMarcas(lines).Run();
    EXPECT_TRUE(user.clean()) << user.report().toStdString();
}

ZORT_ON_EVERY_DATABASE(QueueList);

} // namespace
