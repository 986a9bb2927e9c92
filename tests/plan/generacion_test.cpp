// Lines of a transaction template on the real databases: every kind of template row on one
// instalment of 1,000.00, the minimum bases at and below their limits, the one-time row, the
// user's marks in the imputation selection, the split over a distribution process and the
// completion of generated lines in the item form.
#include "fixtures/print.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/template_rows.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "plan/exports.h"
#include "plan/frm_fcti.h"
#include "plan/generacion.h"
#include "plan/slc_trfii.h"
#include "platform/data/globals.h"
#include "platform/data/tables/acec.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfb.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/trfp.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/rights.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace zort;
using namespace zort::plan;
using namespace zort::tables;
using zort::testing::Fields;
using zort::testing::row;

namespace {

// Decoding as UTF-8 keeps texts such as "Retención" equal to the captions they are compared with.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Fixture for the generation of lines. A test stores imputations and template rows, runs
// Generacion over loc and the FCT, PRO and FCTI buffers, and compares the stored rows as texts.
// Results that are not stored, such as counters and queues, are read from loc afterwards.
class Generation : public zort::testing::SignedInTest, public zort::testing::TemplateRows {
public:
    // The cases of a table set their rows up through these.
    using zort::testing::DatabaseTest::exec;
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The queue of marked imputations and the accumulated sum are globals. Marks left by
        // another test would be taken for this user's choice, so both are cleared before and
        // after.
        zort1::QIVA.free();
        zort1::ItemLinesAccumulated = 0;
        signIn({.installation = "2", .clase = "P", .windows = {Q("Zort1:FrmFCTIc"), Q("Zort1:SlcTRFIi")}});
        if (HasFatalFailure()) return;
        // The activity A1 here and the city 11001 of the commitment are the two keys by which the
        // municipal tax cases find their ACEC row.
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}, {"ACTIVIDAD", "A1"}});
        // The "T1" in TRANSACCION names the template and only happens to equal the third party's
        // "T1". Template rows are found by the former.
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"TRANSACCION", "T1"},
                        {"CIUDAD", "11001"},
                        {"VR_FACTURA", 1000.0},
                        {"CUOTA", 1000.0},
                        {"AMORTIZACION", 30},
                        {"PLAZO", 30}});
        readCommitment();
    }
    void TearDown() override {
        zort1::QIVA.free();
        zort1::ItemLinesAccumulated = 0;
        SignedInTest::TearDown();
    }
    // Loads the commitment and its third party into the shared buffers from which the generation
    // reads them. A case that changes PRO by SQL has to call this again, or the old flags stay in
    // force.
    void readCommitment() {
        FCT().clear();
        FCT().CNSFCT = "K1";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        PRO().clear();
        PRO().IDTERCERO = "T1";
        ASSERT_TRUE(PRO.file().tryFetch(PROLLAVE));
    }
    // Adds an imputation of company C1. Withholding cases pass TP_IMPT again in more to replace
    // the default "N".
    void imputation(const char* name, const Fields& more = {}) {
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", name}, {"TP_IMPT", "N"}}, more);
    }
    // One instalment as the generation driver starts it: a fresh line buffer with the key.
    void instalment(Generacion& g, int k, double value) {
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        // The instalment number is needed twice: as the argument and in LOC, where steps such as
        // TopeCosto compare it with NumCuotas.
        g.LOC.Cuota = k;
        g.Lineas_Cuota(k, value);
    }
    // The lines as "imputation side value base rate concept third-party ccosto", by number.
    QStringList lines() {
        QSqlQuery q(db().db());
        EXPECT_TRUE(q.exec(Q("SELECT IMPUTACION, DB_CR, VR_TOTAL, BASE, TASA, CPTORETEN, IDTERCERO, CCOSTO, "
                             "AREA FROM FCTI WHERE CNSFCT = 'K1' ORDER BY N_CUOTA")));
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // Columns 2 to 4 are numbers. Rounding them to four decimals and printing without
            // trailing zeros makes both databases give the same text, such as 150 or 333.3333.
            for (int i = 0; i < 9; ++i) {
                const QVariant v = q.value(i);
                cells << (i >= 2 && i <= 4
                              ? QString::number(std::round(v.toDouble() * 10000) / 10000, 'g', 12)
                              : v.toString().trimmed());
            }
            // An empty column inside a line still leaves its separator, which explains the two
            // blanks in "GASTO DB 1000 0 0  T1". Empty columns at the end are trimmed away.
            out << cells.join(QLatin1Char(' ')).trimmed();
        }
        return out;
    }

    // The working state of the generation. It outlives each Generacion object, so tests can run a
    // step on a temporary object and read the outcome here.
    TotalesLOC loc;
    TotalesSettings settings;
    zort::testing::ScriptedUser scripted;
};

// One row of the table below: setUp stores what the case needs after the tables were emptied,
// value is the instalment's amount, and expected lists the lines in any order.
struct LineCase {
    const char* name;
    std::function<void(Generation&)> setUp;
    double value;
    QStringList expected;
};

// Most cases use an instalment of 1000, so a percentage can be checked by eye. The withholding and
// municipal tax cases come in pairs, one on each side of the minimum base.
TEST_P(Generation, EachKindOfTemplateRowGivesItsLines) {
    const std::vector<LineCase> cases = {
        {"fixed value",
         [](Generation& t) {
             // With TP_FCT "V" the factor is the amount itself, so the 1000 of the instalment
             // plays no part in the 150.
             t.imputation("FIJO");
             t.templateRow(1, "FIJO", {{"TP_FCT", "V"}, {"FACTOR", 150.0}});
         },
         1000,
         {Q("FIJO DB 150 0 0")}},
        {"the instalment's value",
         [](Generation& t) {
             // With "N" the line takes the whole instalment and stores neither base nor rate.
             t.imputation("GASTO");
             t.templateRow(1, "GASTO", {{"TP_FCT", "N"}});
         },
         1000,
         {Q("GASTO DB 1000 0 0")}},
        {"percentage",
         [](Generation& t) {
             // With "P" the factor is a percentage: 1000 x 19 / 100 = 190, with the 1000 stored as
             // base and the 19 as rate.
             t.imputation("IVA", {{"CPTORETEN", "IVA"}});
             t.templateRow(1, "IVA", {{"TP_FCT", "P"}, {"FACTOR", 19.0}});
         },
         1000,
         {Q("IVA DB 190 1000 19 IVA")}},
        {"withholding at its minimum base",
         [](Generation& t) {
             // A base equal to the minimum is enough. The rate is the template row's 10 and not
             // the concept's 11, hence 100 and not 110.
             t.imputation("RTE", {{"TP_IMPT", "C"}, {"INDCPTORET", "R"}, {"CPTORETEN", "HON"}});
             row(RET.def(), {{"CONCEPTO", "HON"}, {"PORCENTAJE", 11.0}, {"MINIMO", 1000.0}});
             t.templateRow(1, "RTE", {{"TP_FCT", "P"}, {"FACTOR", 10.0}, {"NTZ", "CR"}, {"TP_IMPT", "C"}});
         },
         1000,
         {Q("RTE CR 100 1000 10 HON")}},
        {"withholding a cent below its minimum base",
         [](Generation& t) {
             // The same rows as before with a base of 999.99, under the minimum of 1000: no line
             // is written at all, not even one at zero.
             t.imputation("RTE", {{"TP_IMPT", "C"}, {"INDCPTORET", "R"}, {"CPTORETEN", "HON"}});
             row(RET.def(), {{"CONCEPTO", "HON"}, {"PORCENTAJE", 11.0}, {"MINIMO", 1000.0}});
             t.templateRow(1, "RTE", {{"TP_FCT", "P"}, {"FACTOR", 10.0}, {"NTZ", "CR"}, {"TP_IMPT", "C"}});
         },
         999.99,
         {}},
        {"withholding of an exempt third party",
         [](Generation& t) {
             // The flag is changed by SQL behind the loaded buffer, so the third party has to be
             // read again for the exemption to count.
             t.exec(Q("UPDATE PRO SET AUTORETENEDOR = 'S'"));
             t.readCommitment();
             t.imputation("RTE", {{"TP_IMPT", "C"}, {"INDCPTORET", "R"}, {"CPTORETEN", "HON"}});
             t.templateRow(1, "RTE", {{"TP_FCT", "P"}, {"FACTOR", 10.0}, {"NTZ", "CR"}, {"TP_IMPT", "C"}});
         },
         1000,
         {}},
        {"municipal tax at its minimum base",
         [](Generation& t) {
             // This flag is what makes the municipal tax apply to the third party, and it too must
             // be read back into the buffer.
             t.exec(Q("UPDATE PRO SET RETENEDORICA = '1'"));
             t.readCommitment();
             t.imputation("ICA", {{"TP_IMPT", "C"}, {"INDCPTORET", "I"}});
             // The rate of 6.9 appears on the line as 0.69. The base is 1014, not the instalment's
             // 1000, and just meets the minimum: 1014 x 0.69 / 100 = 6.9966, stored as 7. The
             // activity A1 becomes the line's concept.
             row(ACEC.def(), {{"CIUDAD", "11001"}, {"ACTIVIDAD", "A1"}, {"TASA", 6.9}, {"MINIMO", 1014.0}});
             t.templateRow(1, "ICA", {{"TP_FCT", "P"}, {"NTZ", "CR"}, {"TP_IMPT", "C"}});
         },
         1000,
         {Q("ICA CR 7 1014 0.69 A1")}},
        {"municipal tax a unit below its minimum base",
         [](Generation& t) {
             t.exec(Q("UPDATE PRO SET RETENEDORICA = '1'"));
             t.readCommitment();
             t.imputation("ICA", {{"TP_IMPT", "C"}, {"INDCPTORET", "I"}});
             // With the minimum at 1015 the base of 1014 falls one short and no line appears. This
             // also shows that the base is worked out and not copied from MINIMO.
             row(ACEC.def(), {{"CIUDAD", "11001"}, {"ACTIVIDAD", "A1"}, {"TASA", 6.9}, {"MINIMO", 1015.0}});
             t.templateRow(1, "ICA", {{"TP_FCT", "P"}, {"NTZ", "CR"}, {"TP_IMPT", "C"}});
         },
         1000,
         {}},
        {"own references, then a row without: nothing carries over",
         [](Generation& t) {
             // INDREF "1" makes the first line take the row's own cost centre, area and third
             // party. The second row has none, so anything left in the line buffer would show up
             // on FIJO.
             t.imputation("RTE", {{"TP_IMPT", "C"}, {"INDCPTORET", "A"}, {"CPTORETEN", "IVA"}});
             t.imputation("FIJO");
             t.templateRow(1, "RTE",
                           {{"TP_FCT", "P"},
                            {"FACTOR", 19.0},
                            {"TP_IMPT", "C"},
                            {"INDREF", "1"},
                            {"CCOSTO", "ADM"},
                            {"AREA", "NORTE"},
                            {"IDTERCERO", "X9"}});
             t.templateRow(2, "FIJO", {{"TP_FCT", "V"}, {"FACTOR", 50.0}});
         },
         1000,
         {Q("RTE DB 190 1000 19 IVA X9 ADM NORTE"), Q("FIJO DB 50 0 0")}},
        {"required third party",
         [](Generation& t) {
             t.imputation("GASTO");
             // Because the imputation requires a third party, the line gets the commitment's T1.
             // In the earlier GASTO case, without this row, the column stays empty.
             row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"INDICE", "Tercero"}});
             t.templateRow(1, "GASTO", {{"TP_FCT", "N"}});
         },
         1000,
         {Q("GASTO DB 1000 0 0  T1")}},
        {"rows that make no line: not generated, other class, unknown imputation",
         [](Generation& t) {
             // Each of the three rows fails for a different reason: IND_GEN is 0, APLICARA names
             // another class, and NADA has no IPF row.
             t.imputation("GASTO");
             t.templateRow(1, "GASTO", {{"TP_FCT", "N"}, {"IND_GEN", 0}});
             t.templateRow(2, "GASTO", {{"TP_FCT", "N"}, {"APLICARA", "CXC"}});
             t.templateRow(3, "NADA", {{"TP_FCT", "N"}});
         },
         1000,
         {}},
        {"zero factor",
         [](Generation& t) {
             // A percentage of zero normally writes no line. The next test shows the setting that
             // keeps it.
             t.imputation("IVA");
             t.templateRow(1, "IVA", {{"TP_FCT", "P"}, {"FACTOR", 0.0}});
         },
         1000,
         {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // PRO and FCT stay, since all cases share them. The other tables are emptied because the
        // cases reuse the same names and row numbers.
        for (const char* t : {"FCTI", "TRFI", "IPF", "IPFR", "RET", "ACEC"})
            exec(Q("DELETE FROM ") + Q(t));
        // Undoes the flags an earlier case may have set. The buffers are read again before setUp
        // runs, so a case starts from a plain third party.
        exec(Q("UPDATE PRO SET AUTORETENEDOR = '', RETENEDORICA = ''"));
        readCommitment();
        c.setUp(*this);
        // A new state keeps queues, counters and one-time marks of the case before out of this
        // one.
        loc = TotalesLOC{};
        Generacion g(loc, settings);
        instalment(g, 1, c.value);
        // What each case makes, whatever the order of its template rows.
        QStringList got = lines(), expected = c.expected;
        got.sort();
        expected.sort();
        EXPECT_EQ(got, expected);
    }
}

TEST_P(Generation, AZeroFactorIsStoredAtZeroWhenEveryLineIsKept) {
    imputation("IVA");
    templateRow(1, "IVA", {{"TP_FCT", "P"}, {"FACTOR", 0.0}});
    // With GeneraFCTI at 1 the zero line is stored after all, with value, base and rate at 0.
    loc.Gen.GeneraFCTI = 1;
    Generacion g(loc, settings);
    instalment(g, 1, 1000);
    EXPECT_EQ(lines(), QStringList{Q("IVA DB 0 0 0")});
}

// The row marked TP_GENC "A" is held back while the three instalments are generated and comes out
// in one further pass with the whole value.
TEST_P(Generation, AOneTimeRowMakesOneLineAcrossTheInstalments) {
    imputation("GASTO");
    imputation("COSTO", {{"TP_IMPT", "C"}, {"INDCPTORET", "O"}});
    templateRow(1, "GASTO", {{"TP_FCT", "N"}});
    templateRow(2, "COSTO", {{"TP_FCT", "P"}, {"FACTOR", 5.0}, {"TP_GENC", "A"}, {"TP_IMPT", "C"}});
    Generacion g(loc, settings);
    loc.NumCuotas = 3;
    // Fills QCOSTO with the cost rows only. COSTO gets 5 % of the invoice's 1000, which is 50, and
    // GASTO is left out.
    g.Carga_QCOSTO();
    ASSERT_EQ(loc.QCOSTO.size(), 1u);
    EXPECT_EQ(loc.QCOSTO[0].VR_TOTAL, 50);
    for (int k = 1; k <= 3; ++k)
        instalment(g, k, 1000.0 / 3);
    EXPECT_EQ(loc.UnaVez, 2);
    // During the loop the one-time row was only noted in UnaVez. Copying that to PasoUnaVez turns
    // the next call into the one-time pass: it writes COSTO for the full 1000 and no fourth GASTO
    // line.
    loc.PasoUnaVez = loc.UnaVez;
    instalment(g, 3, 1000);
    EXPECT_EQ(lines(), (QStringList{Q("GASTO DB 333.3333 0 0"), Q("GASTO DB 333.3333 0 0"),
                                    Q("GASTO DB 333.3333 0 0"), Q("COSTO DB 50 1000 5")}));
}

// Gaps are filled here: with 1, 2 and 5 taken, three additions get 3, 4 and 6. The item form
// differs, as it goes on from the highest number.
TEST_P(Generation, AGeneratedLineTakesTheFirstFreeNumber) {
    for (int n : {1, 2, 5})
        row(FCTI.def(), {{"CNSFCT", "K1"}, {"N_CUOTA", n}, {"IMPUTACION", "X"}});
    Generacion g(loc, settings);
    for (int expected : {3, 4, 6}) {
        // The buffer is built anew each time, so the number given to the previous line cannot
        // influence the search.
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        FCTI().IMPUTACION = "NUEVA";
        ASSERT_TRUE(g.AgregaItemGenerado());
        EXPECT_EQ(loc.N_CUOTA, expected);
    }
}

// Moving on to the next number only helps when the number is taken. Any other failure has to end
// after one attempt with one message, otherwise the search would find no end.
TEST_P(Generation, AnInsertRefusedForAnotherReasonIsReportedNotRetried) {
    Generacion g(loc, settings);
    FCTI().clear();
    FCTI().CNSFCT = "K1";
    // No table to write into: every number would fail the same way.
    exec(Q("DROP TABLE FCTI"));
    scripted.driver.answer(runtime::Button::OK);
    EXPECT_FALSE(g.AgregaItemGenerado());
    // Still at 1: no second number was tried.
    EXPECT_EQ(loc.N_CUOTA, 1);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
}

// A line above what is left is cut to it: 150 against 100 gives 100 and leaves 0. The last
// instalment takes all 100 although its own share is 60. The amount left is reduced by that share
// only, so it stands at 40 in both of the other cases.
TEST_P(Generation, TheCostCeilingTakesWhatIsLeftAndTheLastInstalmentTheRest) {
    struct Case {
        double available, value;
        bool last;
        double line, left;
    } const cases[] = {{100, 150, false, 100, 0}, {100, 60, true, 100, 40}, {100, 60, false, 60, 40}};
    for (const Case& c : cases) {
        loc = TotalesLOC{};
        loc.QCOSTO.push_back({});
        // The entry is found by imputation, so the queue and the TRFI buffer must carry the same
        // name.
        loc.QCOSTO[0].IMPUTACION = "COSTO";
        loc.QCOSTO[0].VR_TOTAL = c.available;
        loc.NumCuotas = 3;
        // The last instalment is the one whose number equals NumCuotas.
        loc.Cuota = c.last ? 3 : 1;
        TRFI().IMPUTACION = "COSTO";
        FCTI().VR_TOTAL = c.value;
        Generacion(loc, settings).TopeCosto();
        EXPECT_EQ(FCTI().VR_TOTAL, c.line);
        EXPECT_EQ(loc.QCOSTO[0].VR_TOTAL, c.left);
    }
}

// The optional rows of a template, marked by the user in the selection window.
TEST_P(Generation, TheMarksChosenDecideWhichOptionalLinesAppear) {
    imputation("GASTO");
    imputation("RTE1", {{"TP_IMPT", "C"}, {"INDCPTORET", "R"}, {"DESCRIPCION", "Retención uno"}});
    imputation("RTE2", {{"TP_IMPT", "C"}, {"INDCPTORET", "R"}, {"DESCRIPCION", "Retención dos"}});
    imputation("RTE3", {{"TP_IMPT", "C"}, {"INDCPTORET", "R"}, {"DESCRIPCION", "Retención tres"}});
    templateRow(1, "GASTO", {{"TP_FCT", "N"}});
    for (int i = 1; i <= 3; ++i)
        templateRow(i + 1, (QStringLiteral("RTE%1").arg(i)).toLatin1().constData(),
                    {{"TP_FCT", "P"}, {"FACTOR", 1.0 * i}, {"NTZ", "CR"}, {"TP_IMPT", "C"}});
    // Belongs to another transaction, so neither the selection window nor the generated lines may
    // show it.
    templateRow(5, "GASTO", {{"TP_FCT", "V"}, {"FACTOR", 1.0}, {"TRANSACCION", "OTRA"}});
    // Third marked first, second marked then unmarked, first marked: third and first, in that order.
    scripted.driver.opens(Q("Zort1:SlcTRFIi"))
        .inspect(
            [](const runtime::Window& w) { EXPECT_EQ(w.caption(), Q("Seleccionar Imputación ReteFuente")); })
        .select(Q("?BROWSE:1"), 3)
        .type(Q("?BROWSE:1"), {})
        .select(Q("?BROWSE:1"), 2)
        .type(Q("?BROWSE:1"), {})
        .type(Q("?BROWSE:1"), {})
        .select(Q("?BROWSE:1"), 1)
        .type(Q("?BROWSE:1"), {})
        .inspect([](const runtime::Window& w) {
            const runtime::Control* list = w.find(Q("?BROWSE:1"));
            ASSERT_NE(list, nullptr);
            // Only the three withholdings of kind "R" are offered: GASTO is of another kind. The
            // first column of each row holds its mark.
            ASSERT_EQ(list->rows.size(), 3u);
            EXPECT_EQ(list->rows[0].at(0).text.trimmed(), Q("1"));
            EXPECT_EQ(list->rows[1].at(0).text.trimmed(), Q("0"));
            EXPECT_EQ(list->rows[2].at(0).text.trimmed(), Q("1"));
        })
        .press(Q("?Select"));
    // Runs the window for one kind and one transaction. The marks end up in the global QIVA in the
    // order in which the user made them.
    SlcTRFIi(Q("R"), Q("T1"));
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    QStringList chosen;
    for (const zort1::QIVARow& r : zort1::QIVA)
        chosen << r.IMPUTACION.clip() + QLatin1Char(':') + QString::number(r.ITEM);
    EXPECT_EQ(chosen, (QStringList{Q("RTE3:4"), Q("RTE1:2")}));

    // Both settings are needed: SLCIPF makes the generation look at the marks and Kinds.R applies
    // them to withholdings. GASTO is not of that kind and appears without a mark.
    loc.Gen.SLCIPF = 1;
    loc.Kinds.R = true;
    Generacion g(loc, settings);
    instalment(g, 1, 1000);
    // The lines follow the template's order and not that of the marks, so RTE1 comes before RTE3.
    // Their values are 1 % and 3 % of 1000.
    EXPECT_EQ(lines(), (QStringList{Q("GASTO DB 1000 0 0"), Q("RTE1 CR 10 1000 1"), Q("RTE3 CR 30 1000 3")}));
}

TEST_P(Generation, EachKindFiltersItsOwnRows) {
    struct Case {
        const char* kind;
        const char* title;
        const char* filter;
    } const cases[] = {
        {"A", "Seleccionar Imputación Iva",
         "A.COMPANIA = 'C1' AND A.TRANSACCION = 'T1' AND A.TP_IMPT = 'C' AND B.INDCPTORET = 'A'"},
        {"N", "Seleccionar Imputación Normal",
         "A.COMPANIA = 'C1' AND A.TRANSACCION = 'T1' AND A.TP_IMPT = 'N'"},
        {"D", "Seleccionar Imputación ReteIva",
         "A.COMPANIA = 'C1' AND A.TRANSACCION = 'T1' AND B.INDCPTORET = 'D'"},
        {"X", "Seleccionar Imputación", ""},
    };
    for (const Case& c : cases) {
        // The filter is built apart from the window, so its exact text can be checked first. Kind
        // "D" leaves TP_IMPT open, unlike "A", and this is why the DESC row of type "N" passes
        // below.
        const SlcTRFIiFilter f = filterFor(Q(c.kind), Q("T1"));
        EXPECT_EQ(f.title, Q(c.title)) << c.kind;
        EXPECT_EQ(f.filter, Q(c.filter)) << c.kind;
    }
    // Kind "D" takes rows of any type; the unknown kind every row.
    const QStringList before = zort1::exportedProcedures();
    zort1::registerPlanExports();
    imputation("GASTO");
    imputation("DESC", {{"INDCPTORET", "D"}});
    templateRow(1, "GASTO", {{"TP_FCT", "N"}});
    templateRow(2, "DESC", {{"TP_FCT", "N"}, {"TP_IMPT", "N"}});
    templateRow(3, "GASTO", {{"TRANSACCION", "OTRA"}});
    for (const auto& [kind, rows] : std::vector<std::pair<const char*, size_t>>{{"D", 1}, {"X", 3}}) {
        scripted.driver.reset();
        scripted.driver.opens(Q("Zort1:SlcTRFIi"))
            .inspect([rows = rows](const runtime::Window& w) {
                // The count is captured under a new initializer because a plain capture of a
                // structured binding is not allowed in C++17.
                EXPECT_EQ(w.find(Q("?BROWSE:1"))->rows.size(), rows);
            })
            .press(Q("?Close"));
        // As later callers reach it: by name, its two texts as one group.
        SlcTRFIiGroup group{Q(kind), Q("T1")};
        EXPECT_TRUE(zort1::callExported(kSlcTRFIi, group));
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
    for (const QString& name : zort1::exportedProcedures())
        if (!before.contains(name)) zort1::withdrawProcedure(name);
    // The window was closed without a selection both times, so no marks may be left behind.
    EXPECT_EQ(zort1::QIVA.count(), 0);
}

// A line of the maintained items spread over a 60/40 process on the cost centre.
class Distribution : public Generation {
protected:
    // Needs the signed-in user and the commitment from Generation first, then adds one template
    // row, its process and one stored line.
    void SetUp() override {
        Generation::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        imputation("GASTO");
        templateRow(1, "GASTO", {{"TP_FCT", "N"}});
        // Ties the process to one template row through company, transaction, imputation and item.
        // PDR then names the dimension to split over, and PDRI gives a share and a value of that
        // dimension for each part.
        row(TRFP.def(), {{"COMPANIA", "C1"},
                         {"TRANSACCION", "T1"},
                         {"IMPUTACION", "GASTO"},
                         {"ITEM", 1},
                         {"PROCESO", "P1"}});
        row(PDR.def(), {{"PROCESO", "P1"}, {"INDICE", "Ccosto"}});
        row(PDRI.def(), {{"PROCESO", "P1"}, {"TIPO", "P"}, {"VALOR", 60.0}, {"CODIGO", "A"}});
        row(PDRI.def(), {{"PROCESO", "P1"}, {"TIPO", "P"}, {"VALOR", 40.0}, {"CODIGO", "B"}});
        // The line must be entered by hand and marked for distribution. Its 1234.57 leaves
        // fractions of a cent when split 60/40, which shows whether the parts still add up.
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "GASTO"},
                         {"DB_CR", "DB"},
                         {"VR_TOTAL", 1234.57},
                         {"IDMANUAL", "1"},
                         {"IND_DISTRIBUIR", "1"},
                         {"DETALLE", "Servicio"}});
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        FCTI().N_CUOTA = 1;
        // Dist_Manual works on the line in the FCTI buffer, so the stored row has to be read into
        // it first.
        ASSERT_TRUE(FCTI.file().tryFetch(FCTILLAVE));
        // Request 1 lets the line be split. A further test sets 3, a deletion, and the line stays
        // whole.
        loc.Request = 1;
    }
    // Lists the stored lines as value, cost centre, process and detail. An unsplit line has two
    // empty columns, hence the three blanks in "1234.5700   Servicio".
    QStringList parts() {
        QSqlQuery q(db().db());
        EXPECT_TRUE(q.exec(
            Q("SELECT VR_TOTAL, CCOSTO, PROCESO, DETALLE FROM FCTI WHERE CNSFCT = 'K1' ORDER BY N_CUOTA")));
        QStringList out;
        while (q.next())
            out << QString::number(q.value(0).toDouble(), 'f', 4) + QLatin1Char(' ') +
                       q.value(1).toString().trimmed() + QLatin1Char(' ') + q.value(2).toString().trimmed() +
                       QLatin1Char(' ') + q.value(3).toString().trimmed();
        return out;
    }
};

TEST_P(Distribution, ALineIsSplitIntoPartsThatAddUpToIt) {
    Generacion(loc, settings).Dist_Manual();
    // The parts take the place of the original line: 1234.57 x 0.6 = 740.742 and x 0.4 = 493.828.
    // They are stored unrounded, each with the process and the original detail.
    EXPECT_EQ(parts(), (QStringList{Q("740.7420 A P1 Servicio"), Q("493.8280 B P1 Servicio")}));
    // Comparing whole cents avoids a false difference from the floating-point sum.
    EXPECT_EQ(std::round(scalar(Q("SELECT SUM(VR_TOTAL) FROM FCTI")).toDouble() * 100), 123457);
    // The header follows its lines.
    EXPECT_NEAR(scalar(Q("SELECT VR_FACTURA FROM FCT")).toDouble(), 1234.57, 1e-6);
}

TEST_P(Distribution, AFurtherTemplateRowSplitsTheLastPartWritten) {
    templateRow(2, "GASTO", {{"TP_FCT", "N"}});
    row(TRFP.def(),
        {{"COMPANIA", "C1"}, {"TRANSACCION", "T1"}, {"IMPUTACION", "GASTO"}, {"ITEM", 2}, {"PROCESO", "P2"}});
    // The index is written in lower case here and still has to reach the AREA column.
    row(PDR.def(), {{"PROCESO", "P2"}, {"INDICE", "area"}});
    // Type "P" is a percentage and type "V" an amount. Applied to part B with 493.828, they give
    // 246.914 for N and a plain 10 for S.
    row(PDRI.def(), {{"PROCESO", "P2"}, {"TIPO", "P"}, {"VALOR", 50.0}, {"CODIGO", "N"}});
    row(PDRI.def(), {{"PROCESO", "P2"}, {"TIPO", "V"}, {"VALOR", 10.0}, {"CODIGO", "S"}});
    Generacion(loc, settings).Dist_Manual();
    QSqlQuery q(db().db());
    ASSERT_TRUE(
        q.exec(Q("SELECT VR_TOTAL, CCOSTO, AREA, PROCESO FROM FCTI WHERE CNSFCT = 'K1' ORDER BY VR_TOTAL")));
    QStringList got;
    while (q.next())
        got << QString::number(q.value(0).toDouble(), 'f', 4) + QLatin1Char(' ') +
                   q.value(1).toString().trimmed() + QLatin1Char(' ') + q.value(2).toString().trimmed() +
                   QLatin1Char(' ') + q.value(3).toString().trimmed();
    // The second row splits the cost centre's last part (B) over the area; the first part stays whole.
    EXPECT_EQ(got, (QStringList{Q("10.0000 B S P2"), Q("246.9140 B N P2"), Q("740.7420 A  P1")}));
}

// The split must be all or nothing: when part B is refused, part A may not remain and the original
// line may not be lost.
TEST_P(Distribution, AFailedPartLeavesTheLineInPlace) {
    // PostgreSQL triggers call a function, which has to be created first, while SQLite takes the
    // body inside the trigger and rejects the row with RAISE. Both carry the same text, so one
    // check serves both.
    if (isPostgres()) {
        exec(Q("CREATE FUNCTION no_b() RETURNS trigger AS $$ BEGIN IF NEW.CCOSTO = 'B' THEN RAISE EXCEPTION "
               "'parte rechazada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(Q("CREATE TRIGGER no_b BEFORE INSERT ON FCTI FOR EACH ROW EXECUTE FUNCTION no_b()"));
    } else {
        exec(Q("CREATE TRIGGER no_b BEFORE INSERT ON FCTI WHEN NEW.CCOSTO = 'B' BEGIN "
               "SELECT RAISE(ABORT, 'parte rechazada'); END"));
    }
    scripted.driver.answer(runtime::Button::OK);
    Generacion(loc, settings).Dist_Manual();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    ASSERT_FALSE(scripted.driver.messages().empty());
    EXPECT_TRUE(scripted.driver.messages().at(0).box.text.contains(Q("parte rechazada")));
    // The original line is there alone with its full value and no process.
    EXPECT_EQ(parts(), QStringList{Q("1234.5700   Servicio")});
}

TEST_P(Distribution, ALineWithoutProcessesOrNotMarkedStays) {
    struct Case {
        const char* name;
        const char* update;
        int request;
    } const cases[] = {
        {"no process for the row", "DELETE FROM TRFP", 1},
        {"not entered by hand", "UPDATE FCTI SET IDMANUAL = '0'", 1},
        {"a deletion", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The deletion case has no statement to run and differs only in its request.
        if (*c.update) exec(Q(c.update));
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        FCTI().N_CUOTA = 1;
        // The statement above may have changed the stored line, so the buffer is read again before
        // the step looks at its flags.
        ASSERT_TRUE(FCTI.file().tryFetch(FCTILLAVE));
        loc.Request = c.request;
        Generacion(loc, settings).Dist_Manual();
        EXPECT_EQ(parts(), QStringList{Q("1234.5700   Servicio")});
    }
}

TEST_P(Distribution, GeneratedLinesMarkedForDistributionAreSplitAndRenumbered) {
    // An unrelated line behind the one to be split shows that the renumbering covers all lines of
    // the commitment.
    row(FCTI.def(), {{"CNSFCT", "K1"}, {"N_CUOTA", 2}, {"IMPUTACION", "OTRA"}, {"VR_TOTAL", 5.0}});
    QFCTIGenRow r;
    r.N_CUOTA = 1;
    // A generated line is picked by this mark in the queue, not by flags of the stored row. The
    // fields below give the template row whose process applies.
    r.IND_DIST = 1;
    r.COMPANIA = "C1";
    r.TRANSACCION = "T1";
    r.IMPUTACION = "GASTO";
    r.ITEM = 1;
    loc.QFCTI.push_back(r);
    Generacion(loc, settings).Dist_Generadas();
    QSqlQuery q(db().db());
    ASSERT_TRUE(q.exec(Q("SELECT N_CUOTA, CCOSTO FROM FCTI WHERE CNSFCT = 'K1' ORDER BY N_CUOTA")));
    QStringList got;
    while (q.next())
        got << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString().trimmed();
    EXPECT_EQ(got, (QStringList{Q("1:"), Q("2:A"), Q("3:B")}));
}

// Generated lines that need data, opened in the item form.
class Completion : public Generation {
protected:
    // Sets up three stored lines and the queue that describes them, the state in which a
    // generation hands its lines over for completion.
    void SetUp() override {
        Generation::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        imputation("GASTO", {{"IND_REF", "1"}});
        // The item form accepts GASTO only with a detail account, so the account is needed here
        // although the generation tests do without it.
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", "GASTO"}, {"TIPOCUENTA", "DETALLE"}});
        generatedLines();
        for (int n : {1, 2, 3}) {
            QFCTIGenRow r;
            // The number links a queue entry to its stored line, so the queue and generatedLines
            // must use the same ones.
            r.N_CUOTA = static_cast<std::int16_t>(n);
            r.COMPANIA = "C1";
            r.TRANSACCION = "T1";
            r.IMPUTACION = "GASTO";
            r.ITEM = 1;
            loc.QFCTI.push_back(r);
        }
        // The highest number given so far. Lines added during the completion are numbered after
        // it.
        loc.N_CUOTA = 3;
        // The generation reaches the form through this hook. The real form is put in, so the
        // scripted user works on the actual window.
        hooks.openItemForm = [](GFCTIGroup& g) { FrmFCTIcProcedure(g); };
    }
    // Restores the three lines. The values 100, 200 and 300 show which line is missing after a
    // case has deleted one.
    void generatedLines() {
        exec(Q("DELETE FROM FCTI"));
        for (int n : {1, 2, 3})
            row(FCTI.def(), {{"CNSFCT", "K1"},
                             {"N_CUOTA", n},
                             {"IMPUTACION", "GASTO"},
                             {"DB_CR", "DB"},
                             {"VR_TOTAL", 100.0 * n},
                             {"TP_IMPT", "N"}});
    }
    // Gives each stored line as number, value and rate, such as "1:600:60".
    QStringList items() {
        QSqlQuery q(db().db());
        EXPECT_TRUE(
            q.exec(Q("SELECT N_CUOTA, VR_TOTAL, TASA FROM FCTI WHERE CNSFCT = 'K1' ORDER BY N_CUOTA")));
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(':') + QString::number(q.value(1).toDouble()) +
                       QLatin1Char(':') + QString::number(q.value(2).toDouble());
        return out;
    }
    TotalesHooks hooks;
};

TEST_P(Completion, TheCancelRuleDropsALineTheUserLeavesWithoutSaving) {
    struct Case {
        const char* rule;
        QStringList left;
    } const cases[] = {{"1", {Q("1:100:0"), Q("3:300:0")}},
                       {"0", {Q("1:100:0"), Q("2:200:0"), Q("3:300:0")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Removes the setting stored by the case before, so only one value of the rule is in
        // force.
        exec(Q("DELETE FROM VSV"));
        generatedLines();
        setting("FCTI:CancelarFCTI", c.rule);
        scripted.driver.reset();
        // One window for each queue entry, in queue order. The queue is still complete after the
        // first case, and the second case runs on it again.
        scripted.driver.opens(Q("Zort1:FrmFCTIc"))
            .press(Q("?OK"))
            .opens(Q("Zort1:FrmFCTIc"))
            .press(Q("?Cancel"))
            .opens(Q("Zort1:FrmFCTIc"))
            .press(Q("?OK"));
        Generacion(loc, settings, hooks).QFcti_();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(items(), c.left);
        EXPECT_EQ(loc.CancelarFCTI, std::atoi(c.rule));
    }
}

TEST_P(Completion, ALineWithItsOwnReferencesIsLeftAsGenerated) {
    setting("FCTI:CancelarFCTI", "1");
    for (QFCTIGenRow& r : loc.QFCTI)
        r.INDREF = 1;
    // Only the one to be distributed opens the form.
    loc.QFCTI[1].IND_DIST = 1;
    scripted.driver.opens(Q("Zort1:FrmFCTIc"))
        .inspect([](const runtime::Window&) { EXPECT_EQ(FCTI().N_CUOTA, 2); })
        .press(Q("?Cancel"));
    Generacion(loc, settings, hooks).QFcti_();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(items(), (QStringList{Q("1:100:0"), Q("2:200:0"), Q("3:300:0")}));
}

TEST_P(Completion, WithReferencesCheckedOnlyALineMissingOneOpensTheForm) {
    setting("FCTI:CancelarFCTI", "1");
    row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"INDICE", "Ccosto"}});
    exec(Q("UPDATE FCTI SET CCOSTO = 'ADM' WHERE N_CUOTA <> 2"));
    loc.Gen.Valida_REF = 1;
    scripted.driver.opens(Q("Zort1:FrmFCTIc"))
        .inspect([](const runtime::Window&) { EXPECT_EQ(FCTI().N_CUOTA, 2); })
        .press(Q("?OK"));
    Generacion(loc, settings, hooks).QFcti_();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(items(), (QStringList{Q("1:100:0"), Q("2:200:0"), Q("3:300:0")}));
}

// The form keeps opening for further parts while the rates add up to less than 100: 60 with a
// value of 600, then 40 with 400 from the base of 1000.
TEST_P(Completion, ANormalDebitLineIsSplitUntilItsSharesReachTheWhole) {
    exec(Q("UPDATE FCT SET IND_TASA = '1'"));
    // The change of IND_TASA was made by SQL and reaches the generation only through the buffer.
    readCommitment();
    // Queue, stored lines and last number are all cut down to one line. The added part then gets
    // number 2.
    loc.QFCTI.resize(1);
    exec(Q("DELETE FROM FCTI WHERE N_CUOTA > 1"));
    exec(Q("UPDATE FCTI SET BASE = 1000"));
    loc.N_CUOTA = 1;
    loc.Gen.TasaFCTI = 1;
    scripted.driver.opens(Q("Zort1:FrmFCTIc"))
        .type(Q("?FCTI:TASA"), Q("60"))
        .type(Q("?FCTI:VR_TOTAL"), Q("600"))
        .press(Q("?OK"))
        .opens(Q("Zort1:FrmFCTIc"))
        .inspect([](const runtime::Window&) {
            EXPECT_EQ(FCTI().N_CUOTA, 2);
            // The second window belongs to a new line, so the rate of 60 from the first part must
            // not be carried into it.
            EXPECT_EQ(FCTI().TASA, 0);
        })
        .type(Q("?FCTI:TASA"), Q("40"))
        .type(Q("?FCTI:VR_TOTAL"), Q("400"))
        .press(Q("?OK"));
    Generacion(loc, settings, hooks).QFcti_();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // Reaching exactly 100 ends the splitting. The count of 2 includes the original line as the
    // first part.
    EXPECT_EQ(loc.AcumSplit, 100);
    EXPECT_EQ(loc.CreadosSplit, 2);
    EXPECT_EQ(items(), (QStringList{Q("1:600:60"), Q("2:400:40")}));
}

// A withholding line rewritten from the running base, and its minimum.
TEST_P(Generation, TheWithholdingIsRecomputedFromTheRunningBase) {
    imputation("RTE", {{"TP_IMPT", "C"}, {"CPTORETEN", "HON"}});
    // The minimum of 1000 decides whether the line is touched: a base of 800 leaves the 7 in
    // place, while 4000 gives 4000 x 2.5 / 100 = 100.
    row(RET.def(), {{"CONCEPTO", "HON"}, {"PORCENTAJE", 2.5}, {"MINIMO", 1000.0}});
    row(FCTI.def(), {{"CNSFCT", "K1"}, {"N_CUOTA", 1}, {"IMPUTACION", "RTE"}, {"VR_TOTAL", 7.0}});
    QFCTIGenRow r;
    r.N_CUOTA = 1;
    loc.QFCTI.push_back(r);
    // The lower base comes first, because only then does an unchanged 7 prove that nothing was
    // written.
    for (const auto& [base, value] : std::vector<std::pair<double, double>>{{800, 7}, {4000, 100}}) {
        loc.BASERET = base;
        Generacion(loc, settings).Recalc_Retencion();
        EXPECT_EQ(scalar(Q("SELECT VR_TOTAL FROM FCTI")).toDouble(), value) << base;
    }
    // Base and concept are written along with the value. The line was stored without either, so
    // HON comes from its imputation.
    EXPECT_EQ(scalar(Q("SELECT BASE FROM FCTI")).toDouble(), 4000);
    EXPECT_EQ(scalar(Q("SELECT CPTORETEN FROM FCTI")).trimmed(), Q("HON"));
}

TEST_P(Generation, ABasedImputationIsRecomputedFromItsBaseLines) {
    imputation("IVA", {{"TASA", 19.0}});
    // Names GASTO as the imputation whose lines form the base of IVA.
    row(IPFB.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "IVA"}, {"IMPUTACION_BASE", "GASTO"}});
    // Debits count for the base and credits against it: 1000 - 200 = 800. The tax line is then 800
    // x 19 / 100 = 152 and replaces the stored 1.
    row(FCTI.def(),
        {{"CNSFCT", "K1"}, {"N_CUOTA", 1}, {"IMPUTACION", "GASTO"}, {"DB_CR", "DB"}, {"VR_TOTAL", 1000.0}});
    row(FCTI.def(),
        {{"CNSFCT", "K1"}, {"N_CUOTA", 2}, {"IMPUTACION", "GASTO"}, {"DB_CR", "CR"}, {"VR_TOTAL", 200.0}});
    row(FCTI.def(),
        {{"CNSFCT", "K1"}, {"N_CUOTA", 3}, {"IMPUTACION", "IVA"}, {"DB_CR", "DB"}, {"VR_TOTAL", 1.0}});
    loc.QCOSTO.push_back({});
    // Only imputations in this queue are recomputed, so IVA has to be entered although its line is
    // already stored.
    loc.QCOSTO[0].IMPUTACION = "IVA";
    loc.Gen.RoundBase = 1;
    Generacion(loc, settings).Recalc_Costos();
    EXPECT_EQ(scalar(Q("SELECT VR_TOTAL FROM FCTI WHERE N_CUOTA = 3")).toDouble(), 152);
    EXPECT_EQ(scalar(Q("SELECT BASE FROM FCTI WHERE N_CUOTA = 3")).toDouble(), 800);
}

// The two derived fixtures are suites of their own and need their own lines. The tests of
// Generation are not repeated on their extra rows.
ZORT_ON_EVERY_DATABASE(Generation);
ZORT_ON_EVERY_DATABASE(Distribution);
ZORT_ON_EVERY_DATABASE(Completion);

} // namespace
