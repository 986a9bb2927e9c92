// A table list over commitments joined with their items by key, in the order of the upper-cased
// document number, read two rows a page so that every page seeks its place after an expression:
// its rows and order on both databases, its locator, its filter over both aliases, the marks
// kept by key across a reload with their total, and the export of its rows to a
// comma-separated file opened through the shell.
#include "fixtures/database_fixture.h"

#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/framework/browse_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/rights.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

namespace {

// Every test first queues a script of steps on `user`, then builds a BrwLineas and calls Run(),
// which plays the script. The inspect callbacks therefore run inside Run(), and what they capture
// can be compared only after it returns. The fixture signs a user in, inserts the records and
// installs the driver beforehand. Results come back through the list's rows, the record buffers,
// the window's public fields and the shell calls the driver noted.
const QString Lines = QStringLiteral("Zort1:BrwLineas");
const QString List = QStringLiteral("?Browse:1");
const QString Locator = QStringLiteral("?LOC:Numero");
const QString Export = QStringLiteral("?EvoExportar");
const QString Reload = QStringLiteral("?Refrescar");
const QString Close = QStringLiteral("?Close");

class BrwLineas final : public BrowseManager {
public:
    explicit BrwLineas(QString exportTo) : BrowseManager(Lines, QStringLiteral("Items")) {
        list = &addList(List, FCT.def());
        // Each item makes a row of its own, matched to its commitment by CNSFCT: K1 with three
        // items gives three rows.
        list->join(FCTILLAVE, {QStringLiteral("CNSFCT")})
            .marks()
            .column(QStringLiteral("N_FACTURA"), QStringLiteral("Factura"), QStringLiteral("@s16"))
            .column(QStringLiteral("FCTI:N_CUOTA"), QStringLiteral("Item"), QStringLiteral("@n3"))
            .column(QStringLiteral("FCTI:VR_TOTAL"), QStringLiteral("Valor"), QStringLiteral("@n-15.2"))
            .total(marked)
            .hiddenColumn(QStringLiteral("CNSFCT"))
            .sortOrder(QStringLiteral("UPPER(FCT:N_FACTURA)"))
            .locator(Locator);
        // With two rows a page, a page can end between b-2/1 and b-2/2, where the sort expression
        // is equal on both sides. The place to go on from must then tell the items apart as well.
        list->pageRows = 2;
        entry(Locator, QStringLiteral("Numero :"), QStringLiteral("@s16"));
        button(Export, QStringLiteral("E&xportar"));
        button(Reload, QStringLiteral("Refrescar"));
        button(Close, QStringLiteral("Salir"));
        setCancelControl(Close);
        // The path is captured by value because the handler runs long after the constructor's
        // parameter is gone. The outcome goes to `exported`, since the handler returns the same
        // level either way.
        onAccepted(Export, [this, exportTo](Control&) {
            exported = list->exportRows(exportTo);
            return Level::Benign;
        });
        onAccepted(Reload, [this](Control&) {
            list->resetFromFile();
            return Level::Benign;
        });
        secure({List, Locator, Export, Reload, Close});
    }

    BrowseList* list = nullptr;
    // Sum of VR_TOTAL, the column declared just before .total(), over the marked rows. The list
    // writes it, so it must live as long as the list does.
    double marked = 0;
    bool exported = false;
};

class JoinedList : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal assertion in a called function leaves only that function, so its failure has to
        // be looked for here before the set-up goes on.
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        signInUser("ANA", "VEN");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", Lines, {}));
        // Letter case mixed, two numbers equal but for it, a letter past ASCII, one commitment
        // without items (the join leaves it out).
        commitment("K1", "P", "b-2", {{1, 10}, {2, 20}, {3, 30}});
        commitment("K2", "P", "A-1", {{1, 1.5}, {2, 2.25}});
        commitment("K3", "P", "a-3", {{1, 3}});
        commitment("K4", "P", "C-0", {});
        // K6 goes in before K5 although D-5 is expected ahead of d-5: upper-cased they are equal,
        // and the order of insertion must not settle the tie.
        commitment("K6", "P", "d-5", {{1, 6}});
        // The one commitment whose CLASE is not P, so the filter on both aliases has something to
        // drop.
        commitment("K5", "C", "D-5", {{1, 5}});
        commitment("K7", "P", "ñ-1", {{1, 7}});
        commitment("K8", "P", "Z-9", {{1, 8.1}});
        scope_ = std::make_unique<ScopedDriver>(user);
    }
    void TearDown() override {
        // The driver's scope ends while `user` and the database are still there. After a SetUp
        // that stopped early the pointer is null and this does nothing.
        scope_.reset();
        DatabaseTest::TearDown();
    }
    // Both buffers are cleared before they are filled, so no field of the previous record is
    // carried into the next. A failed insert ends this helper, and the fatal failure keeps the
    // test body from running.
    void commitment(const char* cns, const char* clase, const char* number,
                    std::vector<std::pair<int, double>> items) {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().COMPANIA = "C1";
        FCT().CLASE = clase;
        FCT().N_FACTURA = QString::fromUtf8(number);
        ASSERT_TRUE(FCT.file().insert()) << db().errorText().toStdString();
        for (const auto& [n, value] : items) {
            FCTI().clear();
            FCTI().CNSFCT = cns;
            FCTI().N_CUOTA = static_cast<std::int16_t>(n);
            FCTI().VR_TOTAL = value;
            ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
        }
    }
    // The rows as "number/item" in the order shown.
    static QStringList shown(const Control& list) {
        // Cell 0 holds the mark, so the number and the item are cells 1 and 2.
        QStringList rows;
        for (const ListRow& r : list.rows)
            rows << r[1].text.trimmed() + QLatin1Char('/') + r[2].text.trimmed();
        return rows;
    }
    // Ten rows at two a page need four more pages after the first; eight scrolls leave room to
    // spare.
    void readToTheEnd() {
        for (int page = 0; page < 8; ++page)
            user.scrollToEnd(List);
    }

    HeadlessDriver user;
    // Sorted as A-1, A-3, B-2, D-5, Z-9, Ñ-1, with the letter past ASCII after Z, then by item.
    // C-0 is absent, having no items.
    const QStringList all{"A-1/1", "A-1/2", "a-3/1", "b-2/1", "b-2/2",
                          "b-2/3", "D-5/1", "d-5/1", "Z-9/1", "ñ-1/1"};

private:
    std::unique_ptr<ScopedDriver> scope_;
};

TEST_P(JoinedList, RowsFollowTheExpressionAcrossPagesOnBothDatabases) {
    user.opens(Lines).inspect([](const Window& w) { EXPECT_EQ(w.find(List)->rows.size(), 2u); });
    readToTheEnd();
    user.inspect([&](const Window& w) { EXPECT_EQ(shown(*w.find(List)), all); })
        .select(List, 5)
        .inspect([](const Window&) {
            // The selected row's records, both of them, are in their buffers.
            EXPECT_EQ(FCT().N_FACTURA.str(), QStringLiteral("b-2"));
            // Row 5, counted from one, is b-2/2: the second item of K1.
            EXPECT_EQ(FCTI().N_CUOTA, 2);
            EXPECT_EQ(FCTI().CNSFCT.str(), QStringLiteral("K1"));
        })
        .press(Close);
    BrwLineas(QString()).Run();
    EXPECT_TRUE(user.clean()) << user.report().toStdString();
}

TEST_P(JoinedList, TheLocatorAndTheFilterWorkOnTheJoinedRows) {
    struct Case {
        const char* name;
        QString filter;
        QString located;
        QStringList rows; // from the located row on, read to the end
    } const cases[] = {
        {"located past the first page, letter case ignored",
         {},
         QStringLiteral("b"),
         {"b-2/1", "b-2/2", "b-2/3", "D-5/1", "d-5/1", "Z-9/1", "ñ-1/1"}},
        {"past every number: the last row", {}, QStringLiteral("zz"), {"ñ-1/1"}},
        {"filtered on the items' alias",
         QStringLiteral("B.VR_TOTAL > 6"),
         {},
         {"b-2/1", "b-2/2", "b-2/3", "Z-9/1", "ñ-1/1"}},
        {"filtered on both aliases",
         QStringLiteral("A.CLASE = 'P' AND B.N_CUOTA = 1"),
         {},
         {"A-1/1", "a-3/1", "b-2/1", "d-5/1", "Z-9/1", "ñ-1/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the steps and results of the case before, as one driver serves them all.
        user.reset();
        user.opens(Lines);
        if (!c.located.isEmpty()) user.type(Locator, c.located);
        readToTheEnd();
        QStringList rows;
        int at = 0;
        user.inspect([&](const Window& w) {
                rows = shown(*w.find(List));
                at = w.find(List)->selected;
            })
            .press(Close);
        BrwLineas window{QString()};
        if (c.filter.isEmpty()) {
            window.Run();
            ASSERT_GE(at, 1);
            // Comparing from the selected row on gives the same answer whether or not the list
            // still holds the rows ahead of it.
            EXPECT_EQ(rows.mid(at - 1), c.rows);
        } else {
            // Set before Run() so that the first page is already filtered. A is the commitment and
            // B the item; with B.VR_TOTAL > 6 the item worth exactly 6 (d-5) stays out and the 7
            // of ñ-1 comes in.
            window.list->setFilter(c.filter);
            window.Run();
            EXPECT_EQ(rows, QStringList(c.rows));
        }
        EXPECT_TRUE(user.clean()) << user.report().toStdString();
    }
}

TEST_P(JoinedList, MarksStayWithTheirRowsAcrossAReloadAndTheExportOpensEveryRow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Zort1_BrwLineas.csv"));
    // Rows 1 and 2 are both items of K2. If marks were kept by CNSFCT alone, the second toggle
    // would undo the first instead of adding to it.
    user.opens(Lines).toggle(List, 2).press(Reload).toggle(List, 1);
    readToTheEnd();
    // Row 9 is Z-9, which is not held until the pages before it have been read.
    user.toggle(List, 9)
        .inspect([](const Window& w) {
            const Control& list = *w.find(List);
            EXPECT_EQ(list.rows[1][0].text, QStringLiteral("1"));
            EXPECT_EQ(list.rows[0][0].text, QStringLiteral("1"));
            EXPECT_EQ(list.rows[2][0].text, QStringLiteral("0"));
            // Totals are indexed as the columns are, the mark column being 0, so Valor is 3.
            EXPECT_EQ(list.totals[3].trimmed(), QStringLiteral("11.85")); // 1.50 + 2.25 + 8.10
        })
        .press(Export)
        .press(Close);
    BrwLineas window(file);
    window.Run();
    EXPECT_TRUE(user.clean()) << user.report().toStdString();
    EXPECT_NEAR(window.marked, 11.85, 0.005);
    EXPECT_EQ(window.list->markedCount(), 3);
    EXPECT_TRUE(window.exported);
    ASSERT_EQ(user.shellCalls().size(), 1u);
    EXPECT_EQ(user.shellCalls()[0].file, file);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header and ten rows; stopping here on a mismatch keeps the indexes below within the list.
    ASSERT_EQ(lines.size(), all.size() + 1);
    // The hidden key column too: what the rows hand over, not only what a person sees.
    EXPECT_EQ(lines[0], QStringLiteral(",Factura,Item,Valor,CNSFCT"));
    EXPECT_EQ(lines[1], QStringLiteral("1,A-1,1,1.50,K2"));
    // An unmarked row is written with 0, and the amount follows its column's picture: 7 becomes
    // 7.00.
    EXPECT_EQ(lines[10], QStringLiteral("0,ñ-1,1,7.00,K7"));
}

// The folder does not exist, so the file cannot be created; exportRows() must report false and no
// file may reach the shell.
TEST_P(JoinedList, AnExportThatCannotBeWrittenOpensNothing) {
    user.opens(Lines).press(Export).press(Close);
    BrwLineas window(QStringLiteral("/nonexistent-folder/Zort1_BrwLineas.csv"));
    window.Run();
    EXPECT_FALSE(window.exported);
    EXPECT_TRUE(user.shellCalls().empty());
}

ZORT_ON_EVERY_DATABASE(JoinedList);

} // namespace
