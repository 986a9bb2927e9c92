// The view filter of reports on the real databases: the rows each filter selects, in the order
// asked, values bound by name placed as literals (a quote in one stays inside it), and
// expressions it cannot read refused with the reason and no SQL.
#include "fixtures/database_fixture.h"
#include "fixtures/print.h"
#include "fixtures/rows.h"

#include "platform/core/dates.h"
#include "platform/data/tables/cig.h"
#include "platform/reports/view_filter.h"

using namespace zort;
using namespace zort::tables;
using zort::reports::ViewFilter;

namespace {

class ViewFilters : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (auto [k, t] : {std::pair{"K1", "T1"}, {"K2", "t2"}, {"K3", "T1"}, {"K4", "O'B"}})
            zort::testing::row(CIG.def(), {{"CNSCIG", k}, {"IDTERCERO", t}});
    }
    // The keys of the rows the filter selects in the order given, joined by ","; "refused: " and
    // the reason when the filter cannot be read.
    QString select(const QString& filter, const QString& order = QStringLiteral("CIG:CNSCIG")) {
        ViewFilter f(CIG.def(), db().dialect());
        f.bind(QStringLiteral("glo:desde"), [this] { return desde; });
        f.bind(QStringLiteral("glo:hasta"), [this] { return hasta; });
        f.bind(QStringLiteral("glo:ciausr"), [this] { return ciausr; });
        QString where, by, why;
        if (!f.where(filter, where, &why)) return QStringLiteral("refused: ") + why;
        if (!f.orderBy(order, by, &why)) return QStringLiteral("refused: ") + why;
        QSqlQuery q(db().db());
        const QString sql = QStringLiteral("SELECT CNSCIG FROM CIG") +
                            (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                            QStringLiteral(" ORDER BY ") + by;
        if (!q.exec(sql)) return QStringLiteral("database refused: ") + sql;
        QStringList keys;
        while (q.next())
            keys << q.value(0).toString().trimmed();
        return keys.join(QLatin1Char(','));
    }
    QString desde = QStringLiteral("K2"), hasta = QStringLiteral("K3"), ciausr = QStringLiteral("O'B");
};

TEST_P(ViewFilters, SelectTheRowsOfEachFilter) {
    const struct {
        const char* filter;
        const char* order;
        const char* keys;
    } cases[] = {
        {"", "CIG:CNSCIG", "K1,K2,K3,K4"},
        {"CIG:IDTERCERO = 'T1'", "CIG:CNSCIG", "K1,K3"},
        {"cig:cnscig >= glo:desde AND CIG:CNSCIG <= GLO:HASTA", "CIG:CNSCIG", "K2,K3"},
        {"UPPER(CIG:IDTERCERO) = 'T2'", "CIG:CNSCIG", "K2"},
        {"CLIP(CIG:IDTERCERO) = 'T1' AND CIG:CNSCIG <> 'K1'", "CIG:CNSCIG", "K3"},
        {"(CIG:IDTERCERO = 'T1' OR CIG:IDTERCERO = 't2') AND NOT (CIG:CNSCIG = 'K3')", "CIG:CNSCIG", "K1,K2"},
        {"CIG:IDTERCERO = 'O''B'", "CIG:CNSCIG", "K4"},
        {"CIG:CNSCIG > 'K1'", "-CIG:CNSCIG", "K4,K3,K2"},
        {"CIG:IDTERCERO = 'T1'", "CIG:IDTERCERO,-CIG:CNSCIG", "K3,K1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(select(QString::fromUtf8(c.filter), QString::fromUtf8(c.order)), QString::fromUtf8(c.keys))
            << c.filter;
}

TEST_P(ViewFilters, ABoundValueIsOneLiteral) {
    EXPECT_EQ(select(QStringLiteral("CIG:IDTERCERO = glo:ciausr")), QStringLiteral("K4"));
    ciausr = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(select(QStringLiteral("CIG:IDTERCERO = glo:ciausr")), QString());
}

TEST_P(ViewFilters, RefuseWhatTheyCannotRead) {
    for (const char* filter :
         {"CIG:IDTERCERO = 'T1'; DELETE FROM CIG", "CIG:IDTERCERO = 'T1", "CIG:NOPE = 'T1'",
          "FCT:CNSFCT = 'K1'", "CIG:IDTERCERO =", "CIG:IDTERCERO = 'T1' AND", "glo:otra = 'x'",
          "(CIG:IDTERCERO = 'T1'", "CIG:IDTERCERO LIKE 'T%'", "1 = 1 -- x"})
        EXPECT_TRUE(select(QString::fromUtf8(filter)).startsWith(QLatin1String("refused: "))) << filter;
    EXPECT_TRUE(select({}, QStringLiteral("CIG:CNSCIG DESC")).startsWith(QLatin1String("refused: ")));
    EXPECT_EQ(select({}), QStringLiteral("K1,K2,K3,K4")) << "the table is untouched";
}

// A text facing a date or an amount is read as one, so that both databases compare values; a
// blank or unreadable one is refused rather than compared as text on one and refused on the other.
TEST_P(ViewFilters, TextBoundsOfDatesAndAmountsCompareAsValues) {
    zort::testing::row(CIG.def(), {{"CNSCIG", "K5"}, {"FECHA", makeDate(2026, 1, 10)}, {"VALOR", 5.0}});
    zort::testing::row(CIG.def(), {{"CNSCIG", "K6"}, {"FECHA", makeDate(2026, 2, 10)}, {"VALOR", 50.0}});
    const QString newYear = QString::number(makeDate(2026, 1, 1));
    const struct {
        QString filter;
        const char* keys;
    } cases[] = {
        {QStringLiteral("CIG:FECHA >= '01.02.2026'"), "K6"},
        {QStringLiteral("CIG:FECHA <= '2026-01-31'"), "K5"},
        // A day number, as the classification window keeps a date bound.
        {QStringLiteral("CIG:FECHA >= '") + newYear + QStringLiteral("' AND CIG:FECHA <= '31/01/2026'"),
         "K5"},
        {QStringLiteral("'9' < CIG:VALOR"), "K6"},
        {QStringLiteral("CIG:VALOR < '10' AND CIG:VALOR > '0'"), "K5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(select(c.filter), QString::fromUtf8(c.keys)) << c.filter.toStdString();
    for (const char* filter : {"CIG:FECHA >= ''", "CIG:FECHA >= '31.02.2026'", "CIG:VALOR >= 'x'"})
        EXPECT_TRUE(select(QString::fromUtf8(filter)).startsWith(QLatin1String("refused: "))) << filter;
}

} // namespace

ZORT_ON_EVERY_DATABASE(ViewFilters);
