// The order voucher on the real databases, under the scripted user who answers the output-choice
// window and the preview: two orders of the generator's cases (two commitments with items, a
// reserved note on one, a distributed note with its shares) printed band by band with their
// values; the report's own edge cases as a table; and the hand-over that chooses between a print
// handler and the voucher.
#include "fixtures/artifacts.h"
#include "fixtures/database_fixture.h"
#include "fixtures/destination.h"
#include "fixtures/print.h"
#include "fixtures/rows.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"

#include "orders/imprime_comprobantes.h"
#include "orders/rpt_cig.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/tdr.h"
#include "platform/reports/output.h"
#include "platform/reports/page.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::testing::row;

namespace {

// Fixture for the voucher tests. A test inserts its rows through the small helpers, puts the
// condition into the GLO globals, queues the user's answers on the driver and then runs the
// report. The globals outlive a test, so SetUp gives those it depends on a known value again.
class Voucher : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Returning from the base SetUp does not end this one, so a skipped or fatally failed base
        // has to be checked for before any row is inserted.
        if (IsSkipped() || HasFatalFailure()) return;
        signInUser("ANA", "VEN");
        GLO::CIAUSR = "C1";
        GLO::CLASE = "P";
        GLO::SALTORPMTO = 0;
        GLO::EMPRESA = "Empresa Uno";
        WUQ::SLCFONT = 0;
        WUQ::LANDSCAPE = 0;
        // The output settings are global too; a test that printed to "Disco" must not decide where
        // the next one prints.
        zort::reports::printer() = {};
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Proveedor Uno"}});
        row(FPF.def(), {{"FORMAPAGO", "EF"}, {"DESCRIPCION", "Efectivo"}});
        // The first element spells out std::pair because the braces after it have no type of their
        // own and take it from that one.
        for (auto [i, d] : {std::pair{"I1", "Compras"}, {"I2", "Servicios"}, {"I3", "Descuentos"}})
            row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", i}, {"DESCRIPCION", d}});
        // F9 is a commitment that no order pays through a CIGD row. The share in the K7 edge case
        // refers to it, and its printed number FAC-9 can come from nowhere but this row.
        row(FCT.def(), {{"CNSFCT", "F9"}, {"N_FACTURA", "FAC-9"}});
    }
    // Company, class, third party, date and type are the same for every order, so the tests vary
    // just the key, the two numbers and the value. The date comes out in the header as 05.03.2026.
    void order(const char* cns, const char* number, const char* voucher, double value) {
        row(CIG.def(), {{"CNSCIG", cns},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_ORDEN", number},
                        {"N_CBTE", voucher},
                        {"IDTERCERO", "T1"},
                        {"FECHA", makeDate(2026, 3, 5)},
                        {"TIPO", "EG"},
                        {"VALOR", value}});
    }
    // One commitment paid by the order. The amount in SALDO_FCT is what the voucher prints as
    // "Valor Pagado", and the form of payment here is what fills the header: an order without such
    // a line prints that place empty.
    void line(const char* cig, const char* fct, const char* number, const char* form, double paid) {
        row(CIGD.def(), {{"CNSCIG", cig},
                         {"CNSFCT", fct},
                         {"N_FACTURA", number},
                         {"FORMAPAGO", form},
                         {"SALDO_FCT", paid}});
    }
    // Serves two kinds of row. With a commitment key it is an item printed under that commitment;
    // with an empty one and a note key it is a line of that note. The tests pass "0" in `applied`
    // for a note reserved on one commitment and "1" for a distributed one.
    void detail(const char* cig, const char* fct, int cuota, const char* imp, double value, const char* dbcr,
                const char* note = "", int noteLine = 0, const char* applied = "") {
        row(CIGH.def(), {{"CNSCIG", cig},
                         {"CNSFCT", fct},
                         {"N_CUOTA", cuota},
                         {"IMPUTACION", imp},
                         {"VALOR", value},
                         {"DB_CR", dbcr},
                         {"NDCCNS", note},
                         {"N_NDCH", noteLine},
                         {"NDC_APL", applied}});
    }
    // A note reserved on a commitment carries that commitment's key and number; a distributed one
    // is given both empty, and its commitments come from the share rows instead.
    void note(const char* cns, const char* number, const char* fct, const char* invoice, double applied) {
        row(NDC.def(), {{"NDCCNS", cns},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", number},
                        {"CLASENOTA", "C"},
                        {"CNSFCT", fct},
                        {"N_FACTURA", invoice},
                        {"VALORT", applied},
                        {"ACUMPAG", applied}});
    }
    // The part of a distributed note that falls on one commitment; each such row becomes a SHARE
    // band below the note.
    void share(const char* cig, const char* fct, int cuota, const char* ndc, double value) {
        row(CIGN.def(),
            {{"CNSCIG", cig}, {"CNSFCT", fct}, {"N_CUOTA", cuota}, {"NDCCNS", ndc}, {"VALOR", value}});
    }
    // The generator's order: two commitments with items, a note reserved on the first, a note
    // distributed over both.
    void generatorOrder(const char* cns, const char* number, const char* voucher) {
        // The NDC rows of N1 and N2 are left to the caller, because a test may build two of these
        // orders on the same pair of notes and must insert each note once.
        order(cns, number, voucher, 250);
        // The paid amounts agree with the items below: 100 + 50 = 150 for F1, and 120 for F2.
        line(cns, "F1", "FAC-1", "EF", 150);
        line(cns, "F2", "FAC-2", "EF", 120);
        detail(cns, "F1", 1, "I1", 100, "DB");
        detail(cns, "F1", 2, "I2", 50, "DB");
        detail(cns, "F2", 1, "I1", 120, "DB");
        detail(cns, "", 1, "I3", 20, "CR", "N1", 1, "0");
        detail(cns, "", 2, "I3", 30, "CR", "N2", 1, "1");
        // The shares add up to the distributed note's detail: 10 + 20 = 30.
        share(cns, "F1", 1, "N2", 10);
        share(cns, "F2", 1, "N2", 20);
    }

    // The user sends the voucher to `destination` under the base name `base`, then closes the
    // preview (or prints from it).
    QString previewCaption;
    // Queues the whole conversation first and starts the report last, since the procedure runs its
    // windows against answers that must already be waiting. What `base` becomes depends on the
    // destination: "MetaFile" adds a page number and .wmf, "archivo" adds .syt, and "Disco" uses
    // the name as typed.
    void prints(const QString& destination, const QString& base, bool print = false) {
        zort::testing::chooseDestination(user.driver.opens(QStringLiteral("O_GETDEV")), destination)
            .type(QStringLiteral("?WUQ:TMPFILE"), base)
            .press(QStringLiteral("?OK"))
            .opens(QStringLiteral("Zort1:RptCIG"))
            .opens(QStringLiteral("PrintPreview"))
            .inspect([this](const runtime::Window& w) { previewCaption = w.caption(); })
            .press(print ? QStringLiteral("?Print") : QStringLiteral("?Close"));
        // Printing to "Disco" ends with a message naming the file, so its answer is queued after
        // the press of Print.
        if (print && destination == QLatin1String("Disco"))
            user.driver.answer(QStringLiteral("El reporte quedó en el archivo ") + base, runtime::Button::OK);
        zort1::RptCIGProcedure();
    }

    // Runs the voucher to picture pages and answers every band printed, page by page, as
    // "band: texts" (the page header left out).
    QStringList run(const QString& filter,
                    const QString& order = QStringLiteral("CIG:COMPANIA,CIG:CLASE,CIG:N_ORDEN")) {
        GLO::FILTRADO = filter;
        GLO::ORDEN = order;
        // Each run gets a base name of its own (v1, v2, ...). The loop below finds pages by
        // probing for files, and with a shared name it would pick up pages left by a longer
        // earlier run.
        const QString base = out.filePath(QStringLiteral("v%1").arg(++runs));
        prints(QStringLiteral("MetaFile"), base);
        QStringList bands;
        // Pages are numbered from 001, so the first page of the first run is v1001.wmf. The first
        // missing number ends the loop; a voucher without pages therefore gives an empty list.
        for (int n = 1; QFile::exists(base + QStringLiteral("%1.wmf").arg(n, 3, 10, QLatin1Char('0'))); ++n) {
            // Paths are added to those of earlier runs, so a test that runs several vouchers has
            // to clear `pages` itself.
            pages << base + QStringLiteral("%1.wmf").arg(n, 3, 10, QLatin1Char('0'));
            const reports::Page p = reports::loadPage(pages.last());
            // A band name occurs several times on a page, while bandTexts answers the texts of all
            // bands of that name. The counter pairs them up: the first DETAIL takes text 0
            // (FAC-1), the second text 1 (FAC-2). It starts afresh on each page because the texts
            // are per page.
            std::map<QString, int> seen;
            for (const QString& b : p.bands()) {
                if (b == QLatin1String("?RPT:PAGEHEADER")) continue;
                bands << b + QStringLiteral(": ") + p.bandTexts(b).value(seen[b]++);
            }
            // The marker makes page breaks part of the comparison, so a band that moves to another
            // page fails the test.
            bands << QStringLiteral("-- page end");
        }
        return bands;
    }

    // The directory goes away with the fixture, files included; whatever should outlast the test
    // has to be copied out.
    QTemporaryDir out;
    int runs = 0;
    QStringList pages;
    zort::testing::ScriptedUser user;
};

TEST_P(Voucher, TheGeneratorsOrdersBandByBand) {
    generatorOrder("K1", "OP-1", "0001");
    note("N1", "NC-1", "F1", "FAC-1", 20);
    note("N2", "NC-2", "", "", 30);
    // The generating windows' filter: a range of order keys.
    GLO::DESDE = "K1";
    GLO::HASTA = "K1";
    // The range K1 to K1 picks a single order, with its values quoted by the same FNSQLFMT the
    // accounting code offers.
    const QString filter = QStringLiteral("CIG:COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) +
                           QStringLiteral(" AND ") + QStringLiteral("CIG:CLASE = ") + FNSQLFMT("P") +
                           QStringLiteral(" AND ") + QStringLiteral("CIG:CNSCIG >= ") +
                           FNSQLFMT(GLO::DESDE.str()) + QStringLiteral(" AND ") +
                           QStringLiteral("CIG:CNSCIG <= ") + FNSQLFMT(GLO::HASTA.str());
    // The order of the bands is the point here. The reserved note N1 prints inside its commitment,
    // before FAC-2 begins, while the distributed N2 belongs to no single commitment and follows
    // the last one, with its shares beneath it.
    const QStringList expected = {
        "?RPT:HEADER: Nro de Orden : | OP-1 | Fecha : | 05.03.2026 | Valor Orden : | 250.00 | Tercero : | T1 "
        "Proveedor Uno | "
        "Documento | Imputacion | Forma de Pago : | EF Efectivo",
        "?RPT:DETAIL: Factura : | FAC-1 | Valor Pagado : | 150.00",
        "?RPT:ITEM: I1 | Compras | 100.00 | DB",
        "?RPT:ITEM: I2 | Servicios | 50.00 | DB",
        "?RPT:NOTE: Valor Pagado : | 20.00 | Nota : | Nota Credito | Aplicada a Factura FAC-1 | NC-1",
        "?RPT:NOTELINE: I3 | Descuentos | 20.00 | CR",
        "?RPT:DETAIL: Factura : | FAC-2 | Valor Pagado : | 120.00",
        "?RPT:ITEM: I1 | Compras | 120.00 | DB",
        "?RPT:NOTE: Valor Pagado : | 30.00 | Nota : | Nota Credito | Distribuida | NC-2",
        "?RPT:NOTELINE: I3 | Descuentos | 30.00 | CR",
        "?RPT:DETAIL1: Distribución",
        "?RPT:SHARE: Factura : | FAC-1 | 10.00",
        "?RPT:SHARE: Factura : | FAC-2 | 20.00",
        "?RPT:FOOTER: ",
        "-- page end",
    };
    EXPECT_EQ(run(filter), expected);
    // An ASSERT, because pages[0] is read next.
    ASSERT_EQ(pages.size(), 1);
    const reports::Page page = reports::loadPage(pages[0]);
    const QStringList head = page.bandTexts(QStringLiteral("?RPT:PAGEHEADER"));
    ASSERT_EQ(head.size(), 1);
    // The comparison stops at the date label, which leaves the value after it open.
    EXPECT_TRUE(head[0].startsWith(
        QLatin1String("Empresa Uno | Sistema - Tarbelin | Comprobantes | Pagina 1 de 1 | Fecha :")))
        << head[0].toStdString();
    EXPECT_TRUE(head[0].contains(QLatin1String("Ref - Zort1:RptCIG | ANA")) ||
                head[0].contains(QLatin1String("Ref - Zort1:RptCIG |")));
    EXPECT_TRUE(head[0].contains(QLatin1String("de Ordenes de Pago")));
    // SetUp put SLCFONT and LANDSCAPE at 0; with these the voucher sets this typeface, and the
    // first item on the page must really carry it.
    EXPECT_EQ(WUQ::TYPEFACE.clip(), QStringLiteral("Sans Serif 17cpi"));
    EXPECT_EQ(page.items.front().font.typeface, QStringLiteral("Sans Serif 17cpi"));
}

TEST_P(Voucher, EachOfManyOrdersPrintsItsOwnDetails) {
    // More orders than the details are read for at once: each, the last included, prints its
    // own commitment and items; one without any prints nothing.
    constexpr int count = 403;
    // Four padded digits make text order equal number order (OP-0002 before OP-0010), so the
    // report, sorted by N_ORDEN, yields the orders in the order of the loop. The bytes are
    // returned by value, so constData() is good until the end of the calling statement.
    const auto key = [](const char* prefix, int i) {
        return (prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))).toUtf8();
    };
    QStringList expected, got;
    for (int i = 1; i <= count; ++i) {
        order(key("K", i).constData(), key("OP-", i).constData(), key("", i).constData(), i);
        // Every fifth order stays without details and adds nothing to the expected list: 80 of the
        // 403. The last one, 403, is not among them.
        if (i % 5 == 0) continue;
        expected << QString::fromUtf8(key("OP-", i));
        line(key("K", i).constData(), key("F", i).constData(), key("FAC-", i).constData(), "EF", i);
        // The amounts derive from the order's number, so details printed under the wrong order
        // show up: order 403 pays 403.00 with items of 40.30 and 4.03. Two decimals hold them all
        // without rounding.
        detail(key("K", i).constData(), key("F", i).constData(), 1, "I1", i / 10.0, "DB");
        detail(key("K", i).constData(), key("F", i).constData(), 2, "I2", i / 100.0, "DB");
        expected << QString::fromUtf8(key("FAC-", i)) + QStringLiteral(" ") + QString::number(i) +
                        QStringLiteral(".00")
                 << QString::number(i / 10.0, 'f', 2) << QString::number(i / 100.0, 'f', 2);
    }
    for (const QString& b : run(QStringLiteral("CIG:COMPANIA = 'C1'"))) {
        // Splitting leaves the band name and the first text in f[0]. In a header f[1] is the order
        // number; in a detail f[1] is the invoice and f[3] the amount; in an item f[2] is the
        // amount. Footers and page marks are passed over, so where the pages break does not
        // matter.
        const QStringList f = b.split(QStringLiteral(" | "));
        if (b.startsWith(QLatin1String("?RPT:HEADER: ")))
            got << f[1];
        else if (b.startsWith(QLatin1String("?RPT:DETAIL: ")))
            got << f[1] + QStringLiteral(" ") + f[3];
        else if (b.startsWith(QLatin1String("?RPT:ITEM: ")))
            got << f[2];
    }
    EXPECT_EQ(got, expected);
}

TEST_P(Voucher, ArchivoWritesOneLineAnOrderFromTheRowsItPrintedLast) {
    generatorOrder("K1", "OP-1", "0001");
    note("N1", "NC-1", "F1", "FAC-1", 20);
    note("N2", "NC-2", "", "", 30);
    order("K3", "OP-3", "0003", 10); // no details: its line holds only the label places
    GLO::FILTRADO = "CIG:COMPANIA = 'C1'";
    const QString base = out.filePath(QStringLiteral("a"));
    prints(QStringLiteral("archivo"), base);
    QFile f(base + QStringLiteral(".syt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each place holds the last row its band printed: FAC-2 and its item of 120, note NC-2 of 30,
    // and the share of 20 on FAC-2. The second line shows that nothing of K1 is carried over into
    // K3: texts are empty and amounts zero. An order without details does get a line here,
    // although it has no bands on paper.
    EXPECT_EQ(
        QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        (QStringList{
            "30,FAC-2,000000000120.00,33,35,000000000120.00,I1,Compras,DB,42,000000000030.00,44,Nota Credito,"
            "Distribuida,NC-2,49,FAC-2,000000000020.00,I3,Descuentos,000000000030.00,CR,",
            "30,,000000000000.00,33,35,000000000000.00,,,,42,000000000000.00,44,,,,49,,000000000000.00,,,"
            "000000000000.00,,"}));
}

TEST_P(Voucher, ItsEdgeCases) {
    // An order without details.
    order("K3", "OP-3", "0003", 10);
    // Two orders of one number.
    for (const char* k : {"K4", "K5"}) {
        // The header breaks on the order number, not on the key, so K4 and K5 come out under one
        // header and one footer, each with its own commitment.
        order(k, "OP-9", "0009", 10);
        // The comparison goes through QLatin1String to compare text; == on two const char* would
        // compare addresses. Both orders use the key F1, so their invoices tell whose row was
        // printed.
        line(k, "F1", k == QLatin1String("K4") ? "FAC-4" : "FAC-5", "EF", 10);
        detail(k, "F1", 1, "I1", 10, "DB");
    }
    // An instalment paid in two details.
    order("K6", "OP-6", "0006", 100);
    line("K6", "F1", "FAC-6", "EF", 100);
    // Two details of one commitment and instalment: the expected bands hold the first item, 70,
    // under a commitment line that still shows the full 100.
    detail("K6", "F1", 1, "I1", 70, "DB");
    detail("K6", "F1", 1, "I2", 30, "DB");
    // A share of a commitment the order does not pay.
    order("K7", "OP-7", "0007", 5);
    note("N7", "NC-7", "", "", 5);
    // The order has no CIGD line at all, so its voucher starts with the note, and the form of
    // payment in the header is blank.
    detail("K7", "", 1, "I3", 5, "CR", "N7", 1, "1");
    share("K7", "F9", 1, "N7", 5);

    // All the orders above stand in the tables together; each filter picks its own case out of
    // them.
    const struct {
        const char* filter;
        QStringList bands;
    } cases[] = {
        {"CIG:CNSCIG = 'K3'", {}},
        {"CIG:N_ORDEN = 'OP-9'",
         {"?RPT:HEADER: Nro de Orden : | OP-9 | Fecha : | 05.03.2026 | Valor Orden : | 10.00 | Tercero : | "
          "T1 Proveedor Uno | "
          "Documento | Imputacion | Forma de Pago : | EF Efectivo",
          "?RPT:DETAIL: Factura : | FAC-4 | Valor Pagado : | 10.00", "?RPT:ITEM: I1 | Compras | 10.00 | DB",
          "?RPT:DETAIL: Factura : | FAC-5 | Valor Pagado : | 10.00", "?RPT:ITEM: I1 | Compras | 10.00 | DB",
          "?RPT:FOOTER: ", "-- page end"}},
        {"CIG:CNSCIG = 'K6'",
         {"?RPT:HEADER: Nro de Orden : | OP-6 | Fecha : | 05.03.2026 | Valor Orden : | 100.00 | Tercero : | "
          "T1 Proveedor Uno | "
          "Documento | Imputacion | Forma de Pago : | EF Efectivo",
          "?RPT:DETAIL: Factura : | FAC-6 | Valor Pagado : | 100.00", "?RPT:ITEM: I1 | Compras | 70.00 | DB",
          "?RPT:FOOTER: ", "-- page end"}},
        {"CIG:CNSCIG = 'K7'",
         {"?RPT:HEADER: Nro de Orden : | OP-7 | Fecha : | 05.03.2026 | Valor Orden : | 5.00 | Tercero : | T1 "
          "Proveedor Uno | "
          "Documento | Imputacion | Forma de Pago : | ",
          "?RPT:NOTE: Valor Pagado : | 5.00 | Nota : | Nota Credito | Distribuida | NC-7",
          "?RPT:NOTELINE: I3 | Descuentos | 5.00 | CR", "?RPT:DETAIL1: Distribución",
          "?RPT:SHARE: Factura : | FAC-9 | 5.00", "?RPT:FOOTER: ", "-- page end"}},
    };
    for (const auto& c : cases) {
        pages.clear();
        EXPECT_EQ(run(QString::fromUtf8(c.filter)), c.bands) << c.filter;
    }
}

// A voucher in whose range no order falls says so on its preview, with the condition it was
// handed (the generation's range of keys, the hand-over's range of voucher numbers); one that
// prints says nothing of the kind.
TEST_P(Voucher, AnEmptyVoucherNamesTheRangeNothingFellIn) {
    order("K1", "OP-1", "0001", 10);
    line("K1", "F1", "FAC-1", "EF", 10);
    detail("K1", "F1", 1, "I1", 10, "DB");
    // The start shared by the messages; what follows names the range found in the condition.
    const QString none = QStringLiteral("El reporte no tiene páginas\nNada cae en el rango elegido: ");
    // The wording follows the column of the range: CNSCIG gives "órdenes", N_CBTE "comprobantes",
    // and a condition without a range the general phrase. A quote doubled in the SQL literal is
    // told as one, 'O''1' as O'1. The last case covers K1, so it prints and has nothing to tell.
    const struct {
        const char* filter;
        QString told; // empty: the voucher has pages
    } cases[] = {
        {"CIG:COMPANIA = 'C1' AND CIG:CLASE = 'P' AND CIG:CNSCIG >= 'K8' AND CIG:CNSCIG <= 'K9'",
         none + QStringLiteral("órdenes K8 a K9.")},
        {"CIG:COMPANIA = 'C1' AND CIG:CLASE = 'P' AND CIG:N_CBTE >= '0100' AND CIG:N_CBTE <= '0199'",
         none + QStringLiteral("comprobantes 0100 a 0199.")},
        {"CIG:COMPANIA = 'C1' AND CIG:CLASE = 'P' AND CIG:N_CBTE >= 'O''1' AND CIG:N_CBTE <= 'O''2'",
         none + QStringLiteral("comprobantes O'1 a O'2.")},
        {"CIG:COMPANIA = 'C1' AND CIG:CLASE = 'P' AND CIG:N_ORDEN = 99",
         none + QStringLiteral("las órdenes pedidas.")},
        {"CIG:COMPANIA = 'C1' AND CIG:CLASE = 'P' AND CIG:N_CBTE >= '0001' AND CIG:N_CBTE <= '0001'", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Drops what the previous case left on the driver, so that its answers and findings are
        // not counted in this one.
        user.driver.reset();
        GLO::FILTRADO = c.filter;
        GLO::ORDEN = "CIG:COMPANIA,CIG:CLASE,CIG:N_ORDEN";
        QString told;
        // Stays at -1 if the preview does not open, which keeps that apart from a preview with no
        // pages.
        int shown = -1;
        // The script is spelled out here because this destination takes no file name and the
        // preview itself is what gets examined.
        zort::testing::chooseDestination(user.driver.opens(QStringLiteral("O_GETDEV")),
                                         QStringLiteral("Pantalla"))
            .press(QStringLiteral("?OK"))
            .opens(QStringLiteral("Zort1:RptCIG"))
            .opens(QStringLiteral("PrintPreview"))
            .inspect([&](const runtime::Window& w) {
                shown = static_cast<int>(w.find(QStringLiteral("?Pages"))->rows.size());
                // The control is there just when the preview has something to say, so a null
                // result leaves `told` empty.
                if (const runtime::Control* nothing = w.find(QStringLiteral("?Nothing")))
                    told = nothing->prompt;
            })
            .press(QStringLiteral("?Close"));
        zort1::RptCIGProcedure();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        // Holds both ways: no pages exactly where a message is expected.
        EXPECT_EQ(shown == 0, !c.told.isEmpty()) << shown;
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(told.toStdString(), c.told.toStdString());
    }
}

TEST_P(Voucher, EachOrderOnItsOwnPageWhenAsked) {
    generatorOrder("K1", "OP-1", "0001");
    generatorOrder("K2", "OP-2", "0002");
    // Both orders refer to these two notes, so the rows are inserted once.
    note("N1", "NC-1", "F1", "FAC-1", 20);
    note("N2", "NC-2", "", "", 30);
    GLO::SALTORPMTO = 1;
    const QStringList bands = run(QStringLiteral("CIG:COMPANIA = 'C1'"));
    // Put back before the first ASSERT, which would leave the test early; the PDF further down is
    // thus printed without the forced page break.
    GLO::SALTORPMTO = 0;
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(reports::loadPage(pages[1])
                  .bandTexts(QStringLiteral("?RPT:PAGEHEADER"))
                  .value(0)
                  .contains(QLatin1String("Pagina 2 de 2")),
              true);
    EXPECT_EQ(bands.count(QStringLiteral("-- page end")), 2);
    // The first order fills entries 0 to 14, its 14 bands and the page mark, so entry 15 is the
    // first band of the second page. value() answers an empty text if the list is shorter, where
    // [] would fail hard.
    EXPECT_TRUE(bands.value(15).startsWith(QLatin1String("?RPT:HEADER: Nro de Orden : | OP-2")))
        << bands.value(15).toStdString();

    // For a person: the two-order voucher as picture pages and as the PDF "Disco" prints.
    QDir().mkpath(QStringLiteral(ZORT_ARTIFACT_DIR));
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(reports::savePagePicture(
            reports::loadPage(pages[i]), QStringLiteral(ZORT_ARTIFACT_DIR "/rptcig_page%1.png").arg(i + 1)));
    const QString pdf = out.filePath(QStringLiteral("voucher.pdf"));
    GLO::FILTRADO = "CIG:COMPANIA = 'C1'";
    // The name already ends in .pdf because "Disco" writes to it unchanged, and the file is made
    // by pressing Print in the preview.
    prints(QStringLiteral("Disco"), pdf, true);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
    // A PDF file begins with these four bytes.
    EXPECT_TRUE(f.read(4) == "%PDF");
    // The preview is captioned as the pages are headed, not by the report's security name.
    EXPECT_EQ(previewCaption, QStringLiteral("Comprobantes de Ordenes de Pago"));
    // The PDF lies in the temporary directory and would go with it.
    EXPECT_TRUE(zort::testing::keepArtifact(pdf, QStringLiteral("rptcig_voucher.pdf")));
    // Takes back the "Disco" choice for whatever runs next in this program.
    zort::reports::printer() = {};
}

TEST_P(Voucher, TheHandOverChoosesTheHandlerOrTheVoucher) {
    order("K1", "OP-1", "0001", 10);
    GLO::PATHDLL = "/lib/zort/";
    // Another window's range, which the hand-over puts back after printing its own.
    GLO::DESDE = "K-DESDE";
    GLO::HASTA = "K-HASTA";
    const QString filter = QStringLiteral(
        "CIG:COMPANIA = 'C1' AND CIG:CLASE = 'P' AND CIG:N_CBTE >= '0001' AND CIG:N_CBTE <= '0009'");
    QString seenFilter, seenOrder;
    int handled = 0;
    QString seenRange;
    // Handlers are registered under the path the hand-over builds from PATHDLL, the format and
    // ".dll", with the format in capitals plus "@F" as entry. This one notes the globals while it
    // runs, since the range is put back before the caller can look.
    reports::registerPrintHandler(QStringLiteral("/lib/zort/FMT1.dll"), QStringLiteral("FMT1@F"), [&] {
        ++handled;
        seenFilter = GLO::FILTRADO.str();
        seenOrder = GLO::ORDEN.str();
        seenRange = GLO::DESDE.clip() + QStringLiteral("..") + GLO::HASTA.clip();
    });
    // The file name keeps the format's own case while the entry is in capitals: "fmtl" leads to
    // fmtl.dll and FMTL@F.
    reports::registerPrintHandler(QStringLiteral("/lib/zort/fmtl.dll"), QStringLiteral("FMTL@F"),
                                  [&] { ++handled; });
    // A blank format, whether empty or spaces, leads to the voucher; a registered one to its
    // handler; and one that no handler was registered for to the message with the path it tried.
    const struct {
        const char* format; // the type's print format
        int handled;
        const char* message; // empty: none
        bool report;         // the voucher opens its output choice
    } cases[] = {
        {"", 0, "", true},
        {"   ", 0, "", true},
        {"FMT1", 1, "", false},
        {"fmtl", 1, "", false},
        {"FMTZ", 0, "Error de Ejecución del DLL : 126/lib/zort/FMTZ.dll", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // The type's row is replaced in each case, so the hand-over finds a single format for
        // class P and type EG.
        exec(QStringLiteral("DELETE FROM TDR"));
        row(TDR.def(), {{"CLASE", "P"}, {"TIPO", "EG"}, {"DESCRIPCION", "Egreso"}, {"FORMATO", c.format}});
        handled = 0;
        seenFilter.clear();
        // Opening the output choice is proof enough that the voucher was chosen; cancelling there
        // keeps it from printing.
        if (c.report) user.driver.opens(QStringLiteral("O_GETDEV")).press(QStringLiteral("?Cancel"));
        if (*c.message) user.driver.answer(QString::fromUtf8(c.message), runtime::Button::OK);
        // The hand-over reads class and type from the current CIG record, so these must be set
        // before the call.
        CIG().clear();
        CIG().CLASE = "P";
        CIG().TIPO = "EG";
        zort1::ImprimeComprobantes(QStringLiteral("0001"), QStringLiteral("0009"));
        EXPECT_EQ(handled, c.handled);
        // The caller's range is back, whichever way the printing went; the filter and the sort
        // order checked next stay as the hand-over set them.
        EXPECT_EQ(GLO::DESDE.clip() + QStringLiteral("..") + GLO::HASTA.clip(),
                  QStringLiteral("K-DESDE..K-HASTA"));
        EXPECT_EQ(GLO::FILTRADO.str(), filter);
        EXPECT_EQ(GLO::ORDEN.str(), QStringLiteral("CIG:COMPANIA,CIG:CLASE,CIG:N_CBTE"));
        // Just the FMT1 handler records what it saw; the other one only counts.
        if (QLatin1String(c.format) == QLatin1String("FMT1")) {
            EXPECT_EQ(seenFilter, filter);
            EXPECT_EQ(seenOrder, QStringLiteral("CIG:COMPANIA,CIG:CLASE,CIG:N_CBTE"));
            // During the print the range held the voucher numbers, not the caller's keys.
            EXPECT_EQ(seenRange, QStringLiteral("0001..0009"));
        }
        if (*c.message) {
            const auto shown = user.driver.messages();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back().box.icon, runtime::Icon::Question);
            EXPECT_TRUE(shown.back().box.caption.isEmpty());
        }
    }
    // Holds for the voucher cases as well, since their output choice was cancelled before the
    // report's window could open.
    EXPECT_EQ(user.driver.paintPasses(QStringLiteral("Zort1:RptCIG")), 0) << "no voucher besides the handler";
    // The handlers refer to locals of this test and must be gone before it returns.
    reports::withdrawPrintHandler(QStringLiteral("/lib/zort/FMT1.dll"), QStringLiteral("FMT1@F"));
    reports::withdrawPrintHandler(QStringLiteral("/lib/zort/fmtl.dll"), QStringLiteral("FMTL@F"));
    // SetUp does not touch this global, so the test clears it itself.
    GLO::PATHDLL = "";
}

} // namespace

// Tests written with TEST_P run only once instantiated; this gives the fixture its databases, and
// each test above runs on every one of them.
ZORT_ON_EVERY_DATABASE(Voucher);
