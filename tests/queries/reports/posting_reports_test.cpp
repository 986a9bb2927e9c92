// The posting reports on the real databases, under the scripted user who answers the output
// choice, the stop messages and the preview: the commitments with their voucher lines and totals,
// the orders and notes voucher by voucher, what each writes for "Archivo" and "MetaFile", and
// each on the demo data as files a person can open.
#include "fixtures/artifacts.h"
#include "fixtures/database_fixture.h"
#include "fixtures/demo.h"
#include "fixtures/destination.h"
#include "fixtures/print.h"
#include "fixtures/rows.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"

#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/pro.h"
#include "platform/reports/output.h"
#include "platform/reports/page.h"
#include "platform/runtime/driver.h"
#include "queries/reports/posting_reports.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Prints the three posting reports on a small company set up afresh for each test, reads back the
// files they write and compares them with expected texts. A test first adds documents and their
// voucher lines and sets the GLO range, then the scripted user's answers are queued, and last the
// report procedure is called, since it runs through its dialogs in that one call. Picture pages
// come back as one string a band, the export file as one string a line. A second fixture prints
// the same reports on the demo data and keeps the results as artifacts.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// A voucher line of the period March 2024 of company C1, unless told otherwise.
struct Line {
    const char* voucher;
    int n;
    // The table and the source key together tie a line to its document. A line of table NDC with
    // source F1 does not belong to the commitment F1.
    const char* table;
    const char* source;
    const char* account;
    double value;
    // The members from here on have defaults, so a braced list may stop after the value: {"V4", 1,
    // "NDC", "F1", "5105", 50} is a DB line of type CXP with a blank reference.
    const char* side = "DB";
    const char* type = "CXP";
    // The first sort key of a voucher's lines, compared before their number.
    const char* reference = "";
    const char* company = "C1";
    // A test gives another month to place a line outside the period the report is run for.
    const char* month = "03";
};

// Each test starts with company C1, its period 2024/03, the third parties A and B and the accounts
// 5105 and 2205. Documents and voucher lines are left to the test.
class PostingReports : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns here like a normal call; going on
        // would write rows to a database that isn't ready.
        if (IsSkipped() || HasFatalFailure()) return;
        signInUser("ANA", "VEN");
        GLO::CIAUSR = "C1";
        GLO::CLASE = "P";
        GLO::ANO = "2024";
        GLO::MES = "03";
        // A blank lower end and ZZZZ as the upper end take in the document numbers these tests
        // use, such as FAC-1 and 0001, because the range is compared as text.
        GLO::NRODOCTO = "";
        GLO::HASTA = "ZZZZ";
        // Zero prints voucher lines of whatever type; one keeps those whose type equals
        // COMPROBANTE.
        GLO::PORDCTO = 0;
        GLO::COMPROBANTE = "";
        GLO::EMPRESA = "Empresa Uno";
        WUQ::SLCFONT = 0;
        WUQ::LANDSCAPE = 0;
        // The printer settings are one shared object, so those of an earlier report are put back
        // to their defaults.
        reports::printer() = {};
        // The reports need this period row: without it they print nothing, as
        // EachReportsOutputFrame checks.
        row(CPC.def(), {{"COMPANIA", "C1"}, {"ANO", "2024"}, {"MES", "03"}});
        row(PRO.def(), {{"IDTERCERO", "A"}, {"RAZONSOCIAL", "Proveedor A"}});
        row(PRO.def(), {{"IDTERCERO", "B"}, {"RAZONSOCIAL", "Proveedor B"}});
        // The posting lines print these names next to the account, so an account used in a test
        // must have its row here.
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", "5105"}, {"NOMCUENTA", "Gastos"}});
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", "2205"}, {"NOMCUENTA", "Proveedores"}});
    }

    // The key `cns` is what voucher lines refer to, while `number` is what is printed and compared
    // with the range. The date is fixed, which is why the expected headings read 15.03.2024.
    // Another company can be given to prove that its commitments stay out.
    void commitment(const char* cns, const char* number, const char* party, double value,
                    const char* company = "C1") {
        row(FCT.def(), {{"CNSFCT", cns},
                        {"COMPANIA", company},
                        {"CLASE", "P"},
                        {"N_FACTURA", number},
                        {"IDTERCERO", party},
                        {"F_FACTURA", makeDate(2024, 3, 15)},
                        {"VR_TOTAL", value}});
    }
    // The year is fixed at 2024, so a line is put out of the period through its month. The voucher
    // serves as both MCPCNS and DOCUMENTO.
    void line(const Line& l) {
        row(MCH.def(), {{"COMPANIA", l.company},
                        {"MCPCNS", l.voucher},
                        {"NROASIENTO", l.n},
                        {"CUENTA", l.account},
                        {"VALOR", l.value},
                        {"TIPO", l.side},
                        {"REFERENCIA1", l.reference},
                        {"CNSTABLA", l.source},
                        {"COMPROBANTE", l.type},
                        {"DOCUMENTO", l.voucher},
                        {"ANO", "2024"},
                        {"MES", l.month},
                        {"TABLA", l.table}});
    }
    // No date is written, and the orders' headings show none: number, third party and name.
    void order(const char* cns, const char* number, const char* party, const char* clase = "P") {
        row(CIG.def(), {{"CNSCIG", cns},
                        {"COMPANIA", "C1"},
                        {"CLASE", clase},
                        {"N_CBTE", number},
                        {"IDTERCERO", party}});
    }
    // The date is fixed, so the notes' headings read 10.03.2024 between the number and the third
    // party.
    void note(const char* cns, const char* number, const char* party) {
        row(NDC.def(), {{"NDCCNS", cns},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", number},
                        {"IDTERCERO", party},
                        {"FECHA", makeDate(2024, 3, 10)}});
    }
    // The posting window's choices for the commitments, as it hands them over: the numbers up to
    // ZZZZ of every third party.
    static void handOverCommitments() { GLO::SLCTERCERO = 0; }

    // The user sends the report to `destination` under `base`; `during` scripts what it asks
    // meanwhile (its stop messages).
    void prints(const char* report, void (*procedure)(), const QString& destination, const QString& base,
                const std::function<void(runtime::HeadlessDriver&)>& during = {}, bool print = false) {
        // The answers are queued in the order the windows will appear: the output choice, the
        // report's own window, its stop messages and then the preview. They have to be complete
        // before the procedure is called, because control doesn't come back to the test until the
        // report is finished.
        zort::testing::chooseDestination(user.driver.opens(Q("O_GETDEV")), destination)
            .type(Q("?WUQ:TMPFILE"), base)
            .press(Q("?OK"))
            .opens(Q(report));
        // The stop messages come while the report is being built, so their answers belong between
        // its window and the preview.
        if (during) during(user.driver);
        user.driver.opens(Q("PrintPreview")).press(print ? Q("?Print") : Q("?Close"));
        procedure();
    }
    // The report to picture pages, answered band by band as "band: texts", the page header left
    // out; `header` gets the first page's.
    QStringList run(const char* report, void (*procedure)(),
                    const std::function<void(runtime::HeadlessDriver&)>& during = {},
                    QString* header = nullptr) {
        // The counter gives each run its own file names. Pages are read until one is missing, so
        // with a reused name the pages of a longer earlier run would be taken as part of this one.
        const QString base = out.filePath(QStringLiteral("r%1").arg(++runs));
        prints(report, procedure, Q("MetaFile"), base, during);
        QStringList bands;
        // Page numbers have three digits after the base name: run 1 writes r1001.wmf, r1002.wmf
        // and so on. A report without pages gives an empty list.
        for (int n = 1; QFile::exists(base + QStringLiteral("%1.wmf").arg(n, 3, 10, QLatin1Char('0'))); ++n) {
            const reports::Page p =
                reports::loadPage(base + QStringLiteral("%1.wmf").arg(n, 3, 10, QLatin1Char('0')));
            // A band is listed once for each time it was printed, while bandTexts gives the texts
            // of all its printings on the page. The count picks the matching one: the third
            // ?RPT:LINEA takes text number 2. It is declared inside the loop because the numbering
            // starts again on each page.
            std::map<QString, int> seen;
            for (const QString& b : p.bands()) {
                if (b == QLatin1String("?RPT:PAGEHEADER")) {
                    // The header is handed out separately so that the lists compared by the tests
                    // don't change with the page breaks.
                    if (header && n == 1) *header = p.bandTexts(b).value(0);
                    continue;
                }
                bands << b + QStringLiteral(": ") + p.bandTexts(b).value(seen[b]++);
            }
        }
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        return bands;
    }
    QStringList exported(const char* report, void (*procedure)(),
                         const std::function<void(runtime::HeadlessDriver&)>& during = {}) {
        // The same counter as for the pictures, under another letter, so the files of the two
        // kinds can't collide.
        const QString base = out.filePath(QStringLiteral("x%1").arg(++runs));
        prints(report, procedure, Q("archivo"), base, during);
        QFile f(base + QStringLiteral(".syt"));
        // The export file must exist even when nothing was printed. It is then empty, and skipping
        // empty parts turns it into an empty list rather than a list with one blank string.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << base.toStdString();
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The orders and notes reports group lines by document in the order the database returns
    // the vouchers: each group's header with its lines, sorted.
    static QStringList groups(const QStringList& bands) {
        // A header opens a new entry and the bands after it are joined to that entry: H1, L1, L2,
        // H2, L3 becomes "H1 / L1 / L2" and "H2 / L3". A band before the first header is dropped.
        QStringList out;
        for (const QString& b : bands) {
            if (b.startsWith(QLatin1String("?RPT:GROUPHEADER")))
                out << b;
            else if (!out.isEmpty())
                out.last() += QStringLiteral(" / ") + b;
        }
        // Expected lists have to be sorted the same way before they are compared with this result.
        std::sort(out.begin(), out.end());
        return out;
    }

    QTemporaryDir out;
    // Also tells a test which file the latest run wrote, as the index check in
    // EachReportsOutputFrame uses it.
    int runs = 0;
    zort::testing::ScriptedUser user;
};

const auto commitments = zort1::RptFCTMCPProcedure;
const auto orders = zort1::RptCIGDMCPProcedure;
const auto notes = zort1::RptNDCMCPProcedure;

TEST_P(PostingReports, CommitmentsByThirdPartyWithTheirSubtotalsAndTheGrandTotal) {
    // Two commitments of A and two of B, combined differently by the cases. Just F1 gets voucher
    // lines, so the others print a heading and count in the totals without lines beneath them.
    const struct Commitment {
        const char* cns;
        const char* number;
        const char* party;
        double value;
    } a100{"F1", "FAC-1", "A", 100}, a50{"F2", "FAC-2", "A", 50}, b30{"F3", "FAC-3", "B", 30},
        bMinus{"F4", "FAC-4", "B", -150};
    // Builds the band expected for a commitment. For a50 and "50.00" it gives "?RPT:COMPROMISO:
    // FAC-2 | 15.03.2024 | A | Proveedor A | 50.00". The amount is passed as text so that the
    // expected format is spelled out rather than computed.
    const auto head = [](const Commitment& c, const char* value) {
        return Q("?RPT:COMPROMISO: ") + Q(c.number) + Q(" | 15.03.2024 | ") + Q(c.party) +
               Q(" | Proveedor ") + Q(c.party) + Q(" | ") + Q(value);
    };
    // The totals add up the commitments' own values, not their lines: in the first case 100 + 50 =
    // 150 for A and 30 for B, 180 together, although FAC-2 and FAC-3 have no lines. In the third,
    // 100 - 150 gives -50.
    const struct {
        const char* name;
        std::vector<Commitment> rows;
        QStringList bands;
    } cases[] = {
        {"two third parties",
         {a100, a50, b30},
         {head(a100, "100.00"), "?RPT:LINEA: 2024 | 03 | CXP | V1 | 5105 | Gastos | 100.00 | DB",
          "?RPT:LINEA: 2024 | 03 | CXP | V1 | 2205 | Proveedores | 100.00 | CR", head(a50, "50.00"),
          "?RPT:TOTAL: Total : | 150.00", head(b30, "30.00"), "?RPT:TOTAL: Total : | 30.00",
          "?RPT:TOTALGENERAL: Total General : | 180.00"}},
        {"one third party",
         {a50},
         {head(a50, "50.00"), "?RPT:TOTAL: Total : | 50.00", "?RPT:TOTALGENERAL: Total General : | 50.00"}},
        // Closing totals print whatever their sign.
        {"totals below zero",
         {a100, bMinus},
         {head(a100, "100.00"), "?RPT:LINEA: 2024 | 03 | CXP | V1 | 5105 | Gastos | 100.00 | DB",
          "?RPT:LINEA: 2024 | 03 | CXP | V1 | 2205 | Proveedores | 100.00 | CR",
          "?RPT:TOTAL: Total : | 100.00", head(bMinus, "-150.00"), "?RPT:TOTAL: Total : | -150.00",
          "?RPT:TOTALGENERAL: Total General : | -50.00"}},
        {"nothing in the range", {}, {}},
    };
    // These lines stay through all the cases. Where F1 isn't among the commitments, as in the
    // second case, they must not print.
    line({"V1", 1, "FCT", "F1", "5105", 100, "DB", "CXP", "1"});
    line({"V1", 2, "FCT", "F1", "2205", 100, "CR", "CXP", "2"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's commitments, those of the other company too, so the same
        // keys can be written again.
        exec(Q("DELETE FROM FCT"));
        for (const Commitment& r : c.rows)
            commitment(r.cns, r.number, r.party, r.value);
        // Another company's commitment never prints.
        commitment("G1", "FAC-1", "A", 999, "C2");
        handOverCommitments();
        EXPECT_EQ(run("Zort1:RptFCTMCP", commitments), c.bands);
    }
}

TEST_P(PostingReports, ACommitmentsVoucherLinesAreThoseOfItsCompanyPeriodTableAndKey) {
    commitment("F1", "FAC-1", "A", 100);
    line({"V1", 1, "FCT", "F1", "5105", 10, "DB", "CXP", "B"});
    line({"V1", 2, "FCT", "F1", "2205", 20, "CR", "DIF", "A"});
    // This line and the next three each miss one condition: company C2, month 02, table NDC and
    // key F9. None of them may appear under F1.
    line({"V2", 1, "FCT", "F1", "5105", 30, "DB", "CXP", "C", "C2"});
    line({"V3", 1, "FCT", "F1", "5105", 40, "DB", "CXP", "D", "C1", "02"});
    line({"V4", 1, "NDC", "F1", "5105", 50});
    line({"V5", 1, "FCT", "F9", "5105", 60});
    handOverCommitments();
    const struct {
        // With 0 both lines of V1 print, in the order of their references; with 1 the DIF line
        // drops out and the CXP line is left.
        int byType;
        QStringList lines;
    } cases[] = {
        {0,
         {"?RPT:LINEA: 2024 | 03 | DIF | V1 | 2205 | Proveedores | 20.00 | CR",
          "?RPT:LINEA: 2024 | 03 | CXP | V1 | 5105 | Gastos | 10.00 | DB"}},
        {1, {"?RPT:LINEA: 2024 | 03 | CXP | V1 | 5105 | Gastos | 10.00 | DB"}},
    };
    for (const auto& c : cases) {
        GLO::PORDCTO = std::uint8_t(c.byType);
        // Set in both cases, which shows that the type has no effect while PORDCTO is 0.
        GLO::COMPROBANTE = "CXP";
        QStringList lines;
        for (const QString& b : run("Zort1:RptFCTMCP", commitments))
            if (b.startsWith(QLatin1String("?RPT:LINEA"))) lines << b;
        EXPECT_EQ(lines, c.lines) << c.byType;
    }
}

TEST_P(PostingReports, EachOfManyCommitmentsPrintsItsOwnLines) {
    // More commitments than the lines are read for at once: each, the last included, prints its
    // own lines under it, and one without lines none.
    constexpr int count = 1003;
    // The helpers take plain character pointers, so these arrays own the text and have to live as
    // long as the pointers are used.
    std::vector<QByteArray> keys, numbers;
    for (int i = 1; i <= count; ++i) {
        // Zeros in front make the order of the text that of the numbers. Without them F10 would
        // come before F2 and the expected list would be in another order.
        keys.push_back(QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
        numbers.push_back("FAC-" + keys.back());
    }
    for (int i = 1; i <= count; ++i) {
        commitment(keys[size_t(i - 1)].constData(), numbers[size_t(i - 1)].constData(), "A", i);
        // Each seventh commitment is left without lines. 1003 is not a multiple of 7, so the last
        // one does have lines and a lost final batch would show.
        if (i % 7 == 0) continue;
        // The account 5105 has reference 2 and 2205 has reference 1, so 2205 is expected first
        // although it is written second.
        line({"V1", i, "FCT", keys[size_t(i - 1)].constData(), "5105", i / 10.0, "DB", "CXP", "2"});
        line({"V2", i, "FCT", keys[size_t(i - 1)].constData(), "2205", i / 10.0, "CR", "CXP", "1"});
    }
    handOverCommitments();
    QStringList expected, got;
    for (int i = 1; i <= count; ++i) {
        // The amount differs for each commitment, so a line printed under the wrong one is
        // noticed: commitment 15 has lines of 1.50.
        const QString value = QString::number(i / 10.0, 'f', 2);
        expected << Q(numbers[size_t(i - 1)].constData());
        if (i % 7 == 0) continue;
        expected << Q("2205 ") + value << Q("5105 ") + value;
    }
    for (const QString& b : run("Zort1:RptFCTMCP", commitments)) {
        // Cut at the separators, a line band has its account in field 4 and its value in field 6,
        // the first field being "?RPT:LINEA: 2024".
        const QStringList f = b.split(Q(" | "));
        // The prefix "?RPT:COMPROMISO: " is 17 characters long, so the rest of field 0 is the
        // number. Bands of totals match neither test and are left out.
        if (b.startsWith(Q("?RPT:COMPROMISO: ")))
            got << f[0].mid(17);
        else if (b.startsWith(Q("?RPT:LINEA: ")))
            got << f[4] + Q(" ") + f[6];
    }
    EXPECT_EQ(got, expected);
}

// More vouchers than their lines are read for at once, for orders and notes: each voucher's lines,
// the last batch's included, print under their own document, in the order of their reference and
// then of their number.
TEST_P(PostingReports, EachOfManyVouchersPrintsItsOwnLines) {
    constexpr int count = 1003;
    std::vector<QByteArray> vouchers, keys, numbers;
    for (int i = 1; i <= count; ++i) {
        // Voucher i belongs to document i, both with four digits: V0007 holds the lines of D0007,
        // whose printed number is 0007.
        vouchers.push_back(QStringLiteral("V%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
        keys.push_back(QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
        numbers.push_back(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
    }
    // The two reports share the data and the expectations and differ in the table, the voucher
    // type, the heading and in whether statements are shown along the way.
    const struct {
        const char* window;
        void (*procedure)();
        const char* table;
        const char* type;
        bool stops; // each statement shown
    } cases[] = {{"Zort1:RptCIGDMCP", orders, "CIG", "EGR", true},
                 {"Zort1:RptNDCMCP", notes, "NDC", "NTF", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // The second case uses the same voucher numbers, so the lines of the first have to go.
        exec(Q("DELETE FROM MCH"));
        QStringList expected;
        for (int i = 1; i <= count; ++i) {
            const char* key = keys[size_t(i - 1)].constData();
            const char* number = numbers[size_t(i - 1)].constData();
            // QLatin1String makes this a comparison of the text; two plain pointers would be
            // compared by address.
            if (c.table == QLatin1String("CIG"))
                order(key, number, "A");
            else
                note(key, number, "A");
            const char* v = vouchers[size_t(i - 1)].constData();
            // Written out of their order: the same reference, then the number decides.
            line({v, 2, c.table, key, "2205", i / 10.0 + 0.05, "CR", c.type, "R"});
            line({v, 1, c.table, key, "5105", i / 10.0, "DB", c.type, "R"});
            // The two lines of a voucher differ by 0.05, so swapped amounts are noticed: voucher 1
            // has 0.10 on 5105 and 0.15 on 2205.
            const QString value = QString::number(i / 10.0, 'f', 2);
            // Starts with the same " / " that groups() puts between bands, so the pieces can be
            // appended straight to a heading.
            const auto posted = [&](const char* account, const char* name, const QString& amount,
                                    const char* side) {
                return Q(" / ?RPT:LINEA: 2024 | 03 | ") + Q(c.type) + Q(" | ") + Q(v) + Q(" | ") +
                       Q(account) + Q(" | ") + Q(name) + Q(" | ") + amount + Q(" | ") + Q(side);
            };
            const QString heading =
                Q(number) + (c.stops ? Q(" | A | Proveedor A") : Q(" | 10.03.2024 | A | Proveedor A"));
            expected << Q("?RPT:GROUPHEADER: ") + heading + posted("5105", "Gastos", value, "DB") +
                            posted("2205", "Proveedores", QString::number(i / 10.0 + 0.05, 'f', 2), "CR");
        }
        std::sort(expected.begin(), expected.end());
        const auto answer = [&c](runtime::HeadlessDriver& d) {
            // One stop for the statement that finds the vouchers and one for each voucher's lines,
            // 1004 in all for 1003 vouchers.
            if (c.stops)
                for (int i = 0; i <= count; ++i)
                    d.goOn();
        };
        // Clears the stops kept from the previous case, so that the count checked below belongs to
        // this run alone.
        user.driver.reset();
        EXPECT_EQ(groups(run(c.window, c.procedure, answer)), expected);
        EXPECT_EQ(user.driver.stops().size(), c.stops ? count + 1 : 0);
    }
}

// The range selects vouchers, not single lines. V1 is found through order 0001 and then prints its
// order lines whole, so order 0009 gets a heading too although it lies beyond 0005.
TEST_P(PostingReports, OrdersVoucherByVoucherEachOrderUnderItsOwnHeader) {
    order("O1", "0001", "A");
    order("O2", "0002", "A");
    order("O3", "0009", "B"); // outside the range, in a voucher found through O1
    GLO::NRODOCTO = "0001";
    GLO::HASTA = "0005";
    line({"V1", 1, "CIG", "O1", "2205", 100, "DB", "EGR", "1"});
    line({"V1", 2, "CIG", "O3", "2205", 30, "DB", "EGR", "2"});
    line({"V1", 3, "FCT", "O1", "5105", 5, "CR", "EGR", "3"}); // not an order's line
    line({"V2", 1, "CIG", "O2", "2205", 50, "DB", "EGR", "1"});
    line({"V2", 2, "CIG", "GONE", "5105", 7, "CR", "EGR", "2"}); // its order is missing
    // The month is 02, so V9 isn't among the vouchers and no statement is run for it.
    line({"V9", 1, "CIG", "O9", "2205", 9, "DB", "EGR", "1", "C1", "02"});
    QStringList statements;
    // Three stops: the statement that finds the vouchers, then one each for V1 and V2.
    const QStringList bands =
        run("Zort1:RptCIGDMCP", orders, [&](runtime::HeadlessDriver& d) { d.goOn().goOn().goOn(); });
    QStringList expected{
        "?RPT:GROUPHEADER: 0001 | A | Proveedor A / ?RPT:LINEA: 2024 | 03 | EGR | V1 | 2205 | "
        "Proveedores | 100.00 | DB",
        "?RPT:GROUPHEADER: 0002 | A | Proveedor A / ?RPT:LINEA: 2024 | 03 | EGR | V2 | 2205 | "
        "Proveedores | 50.00 | DB",
        "?RPT:GROUPHEADER: 0009 | B | Proveedor B / ?RPT:LINEA: 2024 | 03 | EGR | V1 | 2205 | "
        "Proveedores | 30.00 | DB",
        // A missing order: a header with its fields blank.
        "?RPT:GROUPHEADER:  / ?RPT:LINEA: 2024 | 03 | EGR | V2 | 5105 | Gastos | 7.00 | CR",
    };
    // The database may return V1 and V2 in either order, so both sides are compared sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(groups(bands), expected);
    // The voucher statement, then one line statement a voucher; the clipboard keeps the last.
    const QStringList stops = user.driver.stops();
    // The checks below index the list, so a wrong size has to end the test here.
    ASSERT_EQ(stops.size(), 3);
    EXPECT_TRUE(stops[0].startsWith(
        QLatin1String("SELECT MCH.MCPCNS FROM CIG,MCH WHERE CIG.CNSCIG = MCH.CNSTABLA AND "
                      "CIG.CLASE = 'P' AND CIG.N_CBTE >= '0001' AND CIG.N_CBTE <= '0005' AND "
                      "MCH.ANO = '2024'")))
        << stops[0].toStdString();
    EXPECT_TRUE(stops[0].endsWith(QLatin1String(" GROUP BY MCH.MCPCNS")));
    // Just the beginning is compared, because the last statement may be that of V1 or of V2.
    EXPECT_TRUE(stops[2].startsWith(QLatin1String("SELECT * FROM MCH WHERE MCH.COMPANIA = 'C1'")));
    EXPECT_EQ(runtime::driver().clipboard(), stops[2]);
    // The report leaves its own filter and order in the globals. A later report may therefore
    // start with them, which the commitments' last test covers.
    EXPECT_EQ(GLO::FILTRADO.str(), zort1::PostingReport::passFilter());
    EXPECT_EQ(GLO::ORDEN.str(), Q("CPC:ANO,CPC:MES"));
}

TEST_P(PostingReports, NotesVoucherByVoucherWithAHeadingAtEachChangeOfNote) {
    note("N9", "9", "A");
    note("N10", "10", "B");
    note("N2", "2", "A");
    GLO::NRODOCTO = "";
    GLO::HASTA = "5"; // as text: "10" lies before "5", "9" after
    // Lines alternating between two notes of one voucher.
    line({"V1", 1, "NDC", "N10", "5105", 1, "DB", "NTF", "1"});
    line({"V1", 2, "NDC", "N2", "5105", 2, "DB", "NTF", "2"});
    line({"V1", 3, "NDC", "N10", "2205", 3, "CR", "NTF", "3"});
    // V2 has no line of a note within the range, so it is never selected and its value 4 is
    // missing from both cases.
    line({"V2", 1, "NDC", "N9", "5105", 4, "DB", "NTF", "1"}); // only a note outside the range
    // A line of another voucher type: it prints while PORDCTO is 0 and disappears when the type
    // NTF is asked for.
    line({"V3", 1, "NDC", "N2", "5105", 5, "DB", "DIF", "1"});
    const auto heading = [](const char* number, const char* party) {
        return Q("?RPT:GROUPHEADER: ") + Q(number) + Q(" | 10.03.2024 | ") + Q(party) + Q(" | Proveedor ") +
               Q(party);
    };
    // Derives the account's name from its number, so it suits the two accounts of the fixture and
    // no others.
    const auto lineBand = [](const char* type, const char* voucher, const char* account, const char* value,
                             const char* side) {
        return Q(" / ?RPT:LINEA: 2024 | 03 | ") + Q(type) + Q(" | ") + Q(voucher) + Q(" | ") + Q(account) +
               Q(account == QLatin1String("5105") ? " | Gastos | " : " | Proveedores | ") + Q(value) +
               Q(" | ") + Q(side);
    };
    // Each expected entry is a heading with one line. Note 10 appears twice because its two lines
    // in V1 are separated by one of note 2.
    const struct {
        int byType;
        QStringList groups;
    } cases[] = {
        {0,
         {heading("10", "B") + lineBand("NTF", "V1", "5105", "1.00", "DB"),
          heading("10", "B") + lineBand("NTF", "V1", "2205", "3.00", "CR"),
          heading("2", "A") + lineBand("DIF", "V3", "5105", "5.00", "DB"),
          heading("2", "A") + lineBand("NTF", "V1", "5105", "2.00", "DB")}},
        {1,
         {heading("10", "B") + lineBand("NTF", "V1", "5105", "1.00", "DB"),
          heading("10", "B") + lineBand("NTF", "V1", "2205", "3.00", "CR"),
          heading("2", "A") + lineBand("NTF", "V1", "5105", "2.00", "DB")}},
    };
    for (const auto& c : cases) {
        GLO::PORDCTO = std::uint8_t(c.byType);
        GLO::COMPROBANTE = "NTF";
        QStringList got = groups(run("Zort1:RptNDCMCP", notes));
        // Two vouchers' groups of one note may meet (the last of one, the first of the next).
        QStringList split;
        for (const QString& g : got) {
            const QStringList parts = g.split(QStringLiteral(" / "));
            // Gives each line its own copy of the heading: "H / L1 / L2" becomes "H / L1" and "H /
            // L2". The comparison then doesn't depend on which voucher came first.
            for (int i = 1; i < parts.size(); ++i)
                split << parts[0] + QStringLiteral(" / ") + parts[i];
        }
        std::sort(split.begin(), split.end());
        QStringList expected = c.groups;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(split, expected) << c.byType;
    }
    // Within V1 the note changes twice: three headings for its three lines.
    GLO::PORDCTO = 1;
    // COMPROBANTE is still NTF from the loop, so V1 alone prints: heading and line for note 10,
    // for note 2 and for note 10 again, six bands of which three are headings.
    const QStringList bands = run("Zort1:RptNDCMCP", notes);
    EXPECT_EQ(bands.count() - bands.filter(QStringLiteral("?RPT:GROUPHEADER")).count(), 3);
    EXPECT_EQ(bands.filter(QStringLiteral("?RPT:GROUPHEADER")).count(), 3);
}

// The notes report as the system draws it: no text of its page header or of a posting line runs
// into the next one to its right on the same row (its headings' "Período" into "Comprobante", the
// month over the year, with the layout's own sizes and places).
TEST_P(PostingReports, TheNotesReportsTextsDoNotRunIntoEachOther) {
    // One note with one line is enough, since the page then holds the header and a posting line,
    // the two bands that are compared.
    note("N2", "2", "A");
    line({"V1", 1, "NDC", "N2", "5105", 2, "DB", "NTF", "1"});
    GLO::PORDCTO = 0;
    const QString base = out.filePath(QStringLiteral("solapes"));
    prints("Zort1:RptNDCMCP", notes, Q("MetaFile"), base);
    const reports::Page page = reports::loadPage(base + Q("001.wmf"));
    // Where a text's ink starts and ends as the page is drawn: a picture's padding is blank.
    const auto span = [](const reports::PageItem& i) {
        // The measuring font is set up from the item's own typeface, size and weight, so the
        // widths follow the layout.
        QFont font(i.font.typeface);
        font.setStyleHint(QFont::SansSerif);
        // Turns points into thousandths of an inch, the unit in which the places are compared: a
        // size of 9 gives 125. At least 1 is kept because Qt doesn't accept a pixel size of zero.
        font.setPixelSize(std::max(1, i.font.size * 1000 / 72));
        font.setWeight(i.font.style >= 700 ? QFont::Bold : QFont::Normal);
        const QFontMetrics m(font);
        const QString ink = i.text.trimmed();
        // The width of the blanks in front of the text, which shift the ink to the right when the
        // item is aligned left.
        const int lead = m.horizontalAdvance(i.text.left(i.text.indexOf(ink)));
        // A right-aligned text is measured back from the right edge of its box. Without a width
        // there is no such edge, so it is placed from its x like the others.
        const int start = i.align == reports::Align::Right && i.width > 0
                              ? i.x + i.width - m.horizontalAdvance(ink)
                              : i.x + lead;
        return std::pair{start, start + m.horizontalAdvance(ink)};
    };
    // Counts the pairs that were really compared, so the test can't pass merely because no
    // neighbours were found.
    int compared = 0;
    for (const reports::PageItem& a : page.items) {
        if (a.kind != reports::PageItem::Kind::Text || a.align != reports::Align::Left ||
            a.text.trimmed().isEmpty() || (a.band != Q("?RPT:PAGEHEADER") && a.band != Q("?RPT:LINEA")))
            continue;
        // The nearest text to its right on its row, in the same printing of the band.
        const reports::PageItem* next = nullptr;
        // Same band and same printing keep the texts of different lines apart, and a height
        // difference under 100 counts as the same row. Among the candidates the smallest x wins,
        // so each text is measured against its direct neighbour.
        for (const reports::PageItem& b : page.items)
            if (b.kind == reports::PageItem::Kind::Text && b.band == a.band && b.printing == a.printing &&
                b.x > a.x && std::abs(b.y - a.y) < 100 && !b.text.trimmed().isEmpty() &&
                (!next || b.x < next->x))
                next = &b;
        if (!next) continue;
        ++compared;
        // Touching is allowed: the end of one text may equal the start of the next.
        EXPECT_LE(span(a).second, span(*next).first) << a.band.toStdString() << ": \"" << a.text.toStdString()
                                                     << "\" runs into \"" << next->text.toStdString() << '"';
    }
    EXPECT_GE(compared, 6);
}

TEST_P(PostingReports, EachReportsOutputFrame) {
    // The three documents have different amounts, 150, 80 and 60, so an export line taken from
    // another report would not match.
    commitment("F1", "FAC-1", "A", 150);
    line({"V1", 1, "FCT", "F1", "5105", 150, "DB", "CXP", "1"});
    order("O1", "0001", "A");
    line({"V2", 1, "CIG", "O1", "2205", 80, "DB", "EGR", "1"});
    note("N1", "1", "B");
    line({"V3", 1, "NDC", "N1", "2205", 60, "CR", "NTF", "1"});
    handOverCommitments();
    // Answers two stops: the statement that finds the vouchers and the one for the lines of V2.
    const auto threeStops = [](runtime::HeadlessDriver& d) { d.goOn().goOn(); };
    const struct {
        const char* window;
        void (*procedure)();
        std::function<void(runtime::HeadlessDriver&)> during;
        const char* title;
        const char* page;
        const char* index;
        // Amounts are written with zeros in front, 80 as 000000000080.00. The commitments' line
        // carries on with the commitment and its totals, while the other two end after the voucher
        // type.
        QString exportLine;
    } cases[] = {
        {"Zort1:RptFCTMCP",
         commitments,
         {},
         "Informe de Contabilizacion de Compromisos",
         "Pagina    1",
         "#REPORT,AT(344,1604,7875,8958),PAPER(PAPER:LETTER)#DETAIL,AT(,,,260)",
         "5105,000000000150.00,DB,V1,Gastos,2024,03,CXP,35,000000000150.00,FAC-1,15.03.2024,A,Proveedor A,"
         "000000000150.00,44,000000000150.00,"},
        {"Zort1:RptCIGDMCP", orders, threeStops, "Informe de Contabilizacion de Comprobantes",
         "Pagina :    1", "#REPORT,AT(344,1615,7875,8948),PAPER(PAPER:LETTER)#DETAIL,AT(,,,188)",
         "2205,000000000080.00,DB,V2,Proveedores,2024,03,EGR,"},
        {"Zort1:RptNDCMCP",
         notes,
         {},
         "Informe de Contabilizacion de Notas",
         "Pagina    1",
         "#REPORT,AT(344,1469,7875,9094),PAPER(PAPER:LETTER)#DETAIL,AT(,,,188)",
         "2205,000000000060.00,CR,V3,Proveedores,2024,03,NTF,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        QString header;
        // Fills `header` as well, so it has to come before the checks of the title, the page
        // number and the report name.
        EXPECT_FALSE(run(c.window, c.procedure, c.during, &header).isEmpty());
        EXPECT_TRUE(header.contains(Q(c.title))) << header.toStdString();
        EXPECT_TRUE(header.contains(Q(c.page))) << header.toStdString();
        EXPECT_TRUE(header.contains(Q("Ref - ") + Q(c.window).mid(0).replace(Q("Zort1:"), Q("Zort1:"))))
            << header.toStdString();
        // `runs` still names the picture run at this point. The exported() call below moves it on,
        // so the index has to be opened first.
        QFile index(out.filePath(QStringLiteral("r%1.wsy").arg(runs)));
        ASSERT_TRUE(index.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(index.readLine()).trimmed(), Q(c.index));
        EXPECT_EQ(exported(c.window, c.procedure, c.during), QStringList{c.exportLine});
    }
    // No period row for the company: nothing printed, for each report.
    exec(Q("DELETE FROM CPC"));
    // No stops are scripted here, not even for the orders: without a period no statement is shown.
    // The preview still opens, and the export file is still created, though empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_TRUE(run(c.window, c.procedure).isEmpty());
        EXPECT_EQ(exported(c.window, c.procedure), QStringList{});
    }
}

TEST_P(PostingReports, AFailedStatementIsToldAndThePassGoesOn) {
    // The commitment itself can still be read; it is the reading of its lines that fails.
    commitment("F1", "FAC-1", "A", 150);
    line({"V1", 1, "FCT", "F1", "5105", 10, "DB", "CXP", "B"});
    handOverCommitments();
    // The voucher lines' order names a column the table no longer has.
    exec(Q("ALTER TABLE MCH RENAME COLUMN REFERENCIA1 TO REFERENCIA9"));
    // One answer is queued for the message about the failed statement. After it the report has to
    // go on to its preview, or the script would not be used up as expected.
    const QStringList bands =
        run("Zort1:RptFCTMCP", commitments, [](runtime::HeadlessDriver& d) { d.goOn(); });
    // The commitment keeps its heading and simply has no lines.
    EXPECT_EQ(bands.filter(Q("?RPT:COMPROMISO")).size(), 1);
    EXPECT_TRUE(bands.filter(Q("?RPT:LINEA")).isEmpty());
    ASSERT_EQ(user.driver.stops().size(), 1);
    // Compared without regard to case, since databases differ in how they write a column's name.
    EXPECT_TRUE(user.driver.stops()[0].contains(Q("REFERENCIA1"), Qt::CaseInsensitive))
        << user.driver.stops()[0].toStdString();
}

// A report in whose range nothing falls says so on its preview, with the range the posting
// window chose; one that prints says nothing of the kind.
TEST_P(PostingReports, AnEmptyReportNamesTheRangeNothingFellIn) {
    // This commitment falls in March 2024, so the last case has something to print while the first
    // looks in April, which has no period row.
    commitment("F1", "FAC-1", "A", 150);
    line({"V1", 1, "FCT", "F1", "5105", 10, "DB", "CXP", "B"});
    const QString none = Q("El reporte no tiene páginas\nNada cae en el rango elegido: ");
    // Each case changes the usual choices through `choose` and tells what the preview should say.
    // With no lower number the text reads "hasta el ZZZZ", with both ends "del 0100 al 0199", and
    // with neither "sin elegir".
    struct Case {
        const char* name;
        const char* report;
        void (*procedure)();
        std::function<void()> choose;
        QString told; // empty: the report has pages
    } const cases[] = {
        {"commitments of a month without its period row", "Zort1:RptFCTMCP", commitments,
         [] {
             GLO::MES = "04";
             GLO::SLCTERCERO = 1;
             GLO::TERCEROD = "T1";
             GLO::TERCEROH = "T9";
         },
         none + Q("periodo 2024/04, documentos hasta el ZZZZ, terceros del T1 al T9.")},
        {"orders of one voucher type", "Zort1:RptCIGDMCP", orders,
         [] {
             GLO::MES = "05";
             GLO::NRODOCTO = "0100";
             GLO::HASTA = "0199";
             // The voucher type is named in the message because PORDCTO is 1; the first case
             // leaves it at 0 and its message mentions no type.
             GLO::PORDCTO = 1;
             GLO::COMPROBANTE = "EGR";
         },
         none + Q("periodo 2024/05, documentos del 0100 al 0199, comprobante EGR.")},
        {"notes opened from the menu before anything was chosen", "Zort1:RptNDCMCP", notes,
         [] {
             // NRODOCTO is already blank from the defaults set in the loop, so here neither end of
             // the range is chosen.
             GLO::ANO = "";
             GLO::MES = "";
             GLO::HASTA = "";
         },
         none + Q("periodo sin elegir, documentos sin elegir.")},
        {"commitments that print", "Zort1:RptFCTMCP", commitments, [] { handOverCommitments(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        // The previous case's choices are still in the globals, so the defaults are assigned again
        // before `choose` changes some of them.
        GLO::ANO = "2024";
        GLO::MES = "03";
        GLO::NRODOCTO = "";
        GLO::HASTA = "ZZZZ";
        GLO::PORDCTO = 0;
        GLO::COMPROBANTE = "";
        GLO::SLCTERCERO = 0;
        c.choose();
        QString told;
        // Differs from an empty list: if the preview were never inspected, the cases that expect
        // no pages would fail.
        int pages = -1;
        // Sent to the screen, the report needs no file name, so this script is written out here
        // instead of going through prints().
        zort::testing::chooseDestination(user.driver.opens(Q("O_GETDEV")), Q("Pantalla"))
            .press(Q("?OK"))
            .opens(Q(c.report))
            .opens(Q("PrintPreview"))
            .inspect([&](const runtime::Window& w) {
                pages = static_cast<int>(w.find(Q("?Pages"))->rows.size());
                // The control is absent when the report has pages, and `told` then stays empty, as
                // the last case expects.
                if (const runtime::Control* nothing = w.find(Q("?Nothing"))) told = nothing->prompt;
            })
            .press(Q("?Close"));
        c.procedure();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        // Holds in both directions: no pages exactly where a message is expected.
        EXPECT_EQ(pages == 0, !c.told.isEmpty()) << pages;
        EXPECT_EQ(told, c.told);
    }
}

TEST_P(PostingReports, TheCommitmentsReportSelectsByItselfWhateverTheFilterHolds) {
    commitment("F1", "FAC-1", "A", 100);
    commitment("F2", "FAC-2", "B", 30);
    const QString both[] = {Q("?RPT:COMPROMISO: FAC-1"), Q("?RPT:COMPROMISO: FAC-2")};
    // Keeps each commitment's band up to the first separator, such as "?RPT:COMPROMISO: FAC-1", so
    // that amounts and names don't matter here.
    const auto printed = [](const QStringList& bands) {
        QStringList out;
        for (const QString& b : bands.filter(Q("?RPT:COMPROMISO")))
            out << b.section(Q(" | "), 0, 0);
        return out;
    };
    handOverCommitments();
    // Opened from the menu after the notes' report: the filter holds that report's pass.
    run("Zort1:RptNDCMCP", notes);
    // Makes sure the filter really holds the other report's text before the commitments are
    // printed; otherwise the next check would prove nothing.
    ASSERT_EQ(GLO::FILTRADO.str(), zort1::PostingReport::passFilter());
    EXPECT_EQ(printed(run("Zort1:RptFCTMCP", commitments)), (QStringList{both[0], both[1]}));
    // A look-up's condition, or nothing at all.
    for (const char* left : {"A.COMPANIA = 'C1' AND A.CLASE = 'P'", ""}) {
        SCOPED_TRACE(left);
        // The first text is a condition on an alias A, the second is blank. Both commitments have
        // to print with either one.
        GLO::FILTRADO = left;
        EXPECT_EQ(printed(run("Zort1:RptFCTMCP", commitments)), (QStringList{both[0], both[1]}));
    }
    // The range of third parties the posting window hands over.
    GLO::SLCTERCERO = 1;
    // Both ends are the same third party and both count as inside, so FAC-2 of B is what is left.
    GLO::TERCEROD = "B";
    GLO::TERCEROH = "B";
    EXPECT_EQ(printed(run("Zort1:RptFCTMCP", commitments)), QStringList{both[1]});
    GLO::SLCTERCERO = 0;
    // A filter wrongly taken into the statement could make it fail, and that would show up as a
    // stop message.
    EXPECT_TRUE(user.driver.stops().isEmpty()) << user.driver.stops().join(Q("\n")).toStdString();
}

// Each report on the demo's November postings, as a PDF, a picture of its first page and its
// export file, for a person to open.
class PostingReportsOnTheDemo : public zort::testing::DatabaseTest {};

TEST_P(PostingReportsOnTheDemo, EachReportAsFilesAPersonCanOpen) {
    // A fatal failure while the demo is being opened ends the test here instead of printing from a
    // half-filled database.
    ASSERT_NO_FATAL_FAILURE(zort::testing::openDemoAsAdmin(db()));
    GLO::CIAUSR = "01";
    GLO::CLASE = "P";
    GLO::ANO = "2026";
    GLO::MES = "11";
    GLO::NRODOCTO = "";
    // Longer than the other tests' upper end, for the demo's document numbers.
    GLO::HASTA = "ZZZZZZ";
    GLO::PORDCTO = 0;
    GLO::EMPRESA = "Comercializadora Andina S.A.S.";
    GLO::SLCTERCERO = 0;
    reports::printer() = {};
    zort::testing::ScriptedUser user;
    QTemporaryDir out;
    // Succeeds as well when the folder is already there, so the test can be repeated.
    QDir().mkpath(Q(ZORT_ARTIFACT_DIR));
    const struct {
        const char* window;
        void (*procedure)();
        const char* file;
        // Two stops for the orders: the statement that finds the vouchers and that of one voucher,
        // so the demo must keep one such voucher in this month. Adding another means raising this
        // number.
        int stops;
        const char* clase;
        const char* title; // the preview's caption, as the pages head it
    } cases[] = {
        {"Zort1:RptFCTMCP", commitments, "rptfctmcp", 0, "P", "Informe de Contabilizacion de Compromisos"},
        {"Zort1:RptCIGDMCP", orders, "rptcigdmcp", 2, "P", "Informe de Contabilizacion de Comprobantes"},
        {"Zort1:RptNDCMCP", notes, "rptndcmcp", 0, "C", "Informe de Contabilizacion de Notas"},
    };
    // Goes into the artifact names so that the files of the two databases don't overwrite each
    // other.
    const QString db = isPostgres() ? Q("pg") : Q("sqlite");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        GLO::CLASE = c.clase;
        // Queues the answers for one printing and then runs the report. Each case calls it three
        // times, with a new destination each time, and the stops have to be answered anew in each
        // of them.
        const auto answer = [&](const QString& destination, const QString& base, bool print) {
            zort::testing::chooseDestination(user.driver.opens(Q("O_GETDEV")), destination)
                .type(Q("?WUQ:TMPFILE"), base)
                .press(Q("?OK"))
                .opens(Q(c.window));
            for (int i = 0; i < c.stops; ++i)
                user.driver.goOn();
            user.driver.opens(Q("PrintPreview"))
                .inspect([&](const runtime::Window& w) { EXPECT_EQ(w.caption(), Q(c.title)); })
                .press(print ? Q("?Print") : Q("?Close"));
            // Printing to disk ends with a message naming the file. Its answer is queued before
            // the procedure starts, like the rest of the script.
            if (print && destination == Q("Disco"))
                user.driver.answer(Q("El reporte quedó en el archivo ") + base, runtime::Button::OK);
            c.procedure();
        };
        const QString pages = out.filePath(Q(c.file));
        // The pages are already written when the preview is merely closed; the same goes for the
        // export file below. The PDF is the one that needs Print to be pressed.
        answer(Q("MetaFile"), pages, false);
        const reports::Page first = reports::loadPage(pages + Q("001.wmf"));
        // A page with just its header would have a single band.
        EXPECT_GT(first.bands().size(), 1) << "something besides the page header";
        EXPECT_TRUE(reports::savePagePicture(first, Q(ZORT_ARTIFACT_DIR "/%1-%2.png").arg(Q(c.file), db)));
        // Here the full file name is typed with its extension, whereas the picture and export
        // files get theirs added by the report.
        const QString pdf = out.filePath(Q(c.file) + Q(".pdf"));
        answer(Q("Disco"), pdf, true);
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
        // A PDF file begins with these four characters, so an empty file or one of another kind is
        // noticed.
        EXPECT_TRUE(f.read(4) == "%PDF");
        EXPECT_TRUE(zort::testing::keepArtifact(pdf, Q("%1-%2.pdf").arg(Q(c.file), db)));
        // Puts the printer back to its defaults, so that nothing set while making the PDF reaches
        // the export run.
        reports::printer() = {};
        const QString csv = out.filePath(Q(c.file));
        answer(Q("Archivo"), csv, false);
        EXPECT_TRUE(zort::testing::keepArtifact(csv + Q(".syt"), Q("%1-%2.syt").arg(Q(c.file), db)));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
}

} // namespace

// The bodies of parameterised tests run when their suite is instantiated, so a new fixture of this
// kind needs a line of its own here.
ZORT_ON_EVERY_DATABASE(PostingReports);
ZORT_ON_EVERY_DATABASE(PostingReportsOnTheDemo);
