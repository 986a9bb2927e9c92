// The commitments browse on the real databases, driven by the scripted user: the SQL filter of
// the commitments list under each installation type, mode, class parameter, period and own-records
// restriction with the rows it lets through, the search by number and by the third party's name,
// a refused filter, the colours and look-ups of the rows, the items the list leaves out, the
// posted-commitment protection, and the update dispatch with the commitment form.
#include "fixtures/print.h"
#include "frame/scripted_user.h"
#include "register/register_fixture.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cugh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vsv.h"
#include "platform/framework/window_conventions.h"
#include "platform/security/security.h"
#include "register/brw_fct.h"

#include <QRegularExpression>
#include <ostream>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort1::BrwFCT;

namespace {

// The name under which the scripted user expects the browse window; each script run through Ask
// starts with opens(Browse), so a changed window name shows up as a script that does not come out
// clean.
const QString Browse = QStringLiteral("Zort1:BrwFCT");

// Literals are read as UTF-8, which matters for texts such as "Acción no valida": a Latin-1
// conversion would turn the accented letter into two characters and the comparison would fail.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The browse with the later steps recorded instead of done.
class Recorded : public BrwFCT {
public:
    using BrwFCT::BrwFCT;
    // The calls in the order they came. Tests compare the whole list where order and repetition
    // matter, or look for one entry where other steps may be recorded as well.
    QStringList steps;

protected:
    void crea_PPc() override { steps << Q("crea_PPc"); }
    void FrmFCTi_() override { steps << Q("FrmFCTi_"); }
    // The request in force is part of the entry, so an insert reads "Gen_FCTI_:1" and a change
    // "Gen_FCTI_:2". Without it a test could not tell that the dispatch handed on the right
    // request.
    void Gen_FCTI_() override { steps << Q("Gen_FCTI_:") + QString::number(data::ctx().GlobalRequest); }
    void Act_Ga_In() override { steps << Q("Act_Ga_In"); }
    void BorraFCT() override { steps << Q("BorraFCT"); }
    void ContabilizaFCT() override { steps << Q("ContabilizaFCT"); }
};

// Holds the seven commitments the tests filter, the helpers that write further rows and settings,
// and the scripted user. The expected lists in the tests are worked out from these rows, so
// changing one of them changes the results of several tests.
class CommitmentsBrowse : public zort::testing::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // A skip or a fatal failure in the base set-up returns from that function alone, so this
        // one has to look for itself; otherwise it would go on to write rows without a prepared
        // database.
        if (IsSkipped() || HasFatalFailure()) return;
        user("ANA", 0);
        party("T1", "Uno S.A.");
        party("T2", "Dos O'Brien Ltda.");
        // T3 is not a third party of PRO: its name shows blank and a name search never finds it.
        //         key     class third number  estado posted paid  year    month  who
        commitment("CNS1", "P", "T1", "F-100", "", "", 0, "2024", "03", "ANA");
        // The rows from here on each break a condition that CNS1 meets: CNS2 is posted, CNS3 has
        // 50 paid, CNS4 has a state, CNS5 is of April, CNS6 is of class C and CNS7 belongs to
        // company C2. A filter that loses a condition therefore shows a number that should be
        // absent. LUIS owns CNS2 and CNS3, which serves the own-records cases.
        commitment("CNS2", "P", "T2", "F-200", "", "C", 0, "2024", "03", "LUIS");
        commitment("CNS3", "P", "T1", "F-300", "", "", 50, "2024", "03", "LUIS");
        commitment("CNS4", "P", "T2", "F-400", "A", "", 0, "2024", "03", "ANA");
        commitment("CNS5", "P", "T3", "F-500", "", "", 0, "2024", "04", "ANA");
        commitment("CNS6", "C", "T1", "F-600", "", "", 0, "2024", "03", "ANA");
        commitment("CNS7", "P", "T1", "F-700", "", "", 0, "2024", "03", "ANA", "C2");
    }
    void TearDown() override {
        // The groupings queue is a global that outlives the fixture; rows left in it by one test
        // would be found by the next, and some tests count them.
        zort1::QCUGH.free();
        RegisterTest::TearDown();
    }

    // Replaces whatever user rows there are with a single one, so a loop over cases can call it
    // again with another restriction. An ASSERT in this helper, as in the others here, ends the
    // helper and not the test that called it.
    void user(const char* name, int ownOnly) {
        exec(Q("DELETE FROM USR"));
        USR().clear();
        USR().USUARIO = name;
        USR().GRUPO = "VEN";
        USR().SOLOPROPIOS = static_cast<std::uint8_t>(ownOnly);
        ASSERT_TRUE(USR.file().insert());
    }
    void party(const char* id, const char* name) {
        PRO().clear();
        PRO().IDTERCERO = id;
        PRO().RAZONSOCIAL = name;
        ASSERT_TRUE(PRO.file().insert());
    }
    // Inserts through the table's buffer, cleared first so that fields not given here stay blank.
    // The buffer keeps the inserted row afterwards, so a test that depends on its contents has to
    // fetch or clear it.
    void commitment(const char* cns, const char* clase, const char* third, const char* number,
                    const char* estado, const char* posted, double paid, const char* year, const char* month,
                    const char* who, const char* company = "C1") {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().COMPANIA = company;
        FCT().CLASE = clase;
        FCT().IDTERCERO = third;
        FCT().N_FACTURA = number;
        FCT().ESTADO = estado;
        FCT().EST_CONTAB = posted;
        // The posting year follows from the posted mark: CNS2 with "C" gets "2024", a row with an
        // empty mark gets a blank year. The protection test later overwrites it to separate the
        // mark from the year.
        FCT().ANOCNT = *posted ? year : "";
        FCT().ACUM_PAG = paid;
        FCT().ANO = year;
        FCT().MES = month;
        FCT().USUARIO = who;
        ASSERT_TRUE(FCT.file().insert()) << db().errorText().toStdString();
    }
    // Each item is worth 100 with 30 paid, which gives the balance of 70.00 that the items list is
    // expected to show. An order goes to CNSCIG and a posting to MCPCNS; those two fields decide
    // which items a given installation lists.
    void item(const char* cns, int n, const char* imputacion, const char* order, const char* posted) {
        FCTI().clear();
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        FCTI().IMPUTACION = imputacion;
        FCTI().CNSCIG = order;
        FCTI().MCPCNS = posted;
        FCTI().VR_TOTAL = 100;
        FCTI().ACUM_PAG = 30;
        ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
    }
    // Removes the parameters of an earlier case before writing its own. An empty desfct stops
    // after the delete, which is how a case asks for a class with no parameters recorded at all,
    // as opposed to one with an unknown value such as "X".
    void parameters(const char* clase, const char* desfct) {
        exec(Q("DELETE FROM VCF"));
        if (!*desfct) return;
        VCF().clear();
        VCF().CLASE = clase;
        VCF().DESFCT = desfct;
        ASSERT_TRUE(VCF.file().insert());
    }
    // Inserts without looking for an earlier row of the same name. Tests that give a setting a
    // different value in each case therefore empty VSV first.
    void setting(const char* id, const char* value) {
        VSV().clear();
        VSV().IDVARIABLE = id;
        VSV().DATO = value;
        ASSERT_TRUE(VSV.file().insert());
    }
    // The numbers of the commitments a list shows, in its order.
    static QString numbers(const BrwFCT& w) {
        QStringList out;
        for (const ListRow& r : w.window().find(Q("?BROWSE:1"))->rows)
            out << r[2].text.trimmed();
        return out.join(QLatin1Char(','));
    }
    // Columns count from zero. A blank cell keeps its place between the commas, so a list whose
    // last name is blank ends in a comma, as in "Uno S.A.,Uno S.A.,Dos O'Brien Ltda.,". One row
    // with a blank cell gives the same empty text as no rows, so callers that need the difference
    // check the row count too.
    static QString cells(const Control& list, int column) {
        QStringList out;
        for (const ListRow& r : list.rows)
            out << r[static_cast<size_t>(column)].text.trimmed();
        return out.join(QLatin1Char(','));
    }

    // Steps are queued on its driver before the window runs and are consumed while it does. Tests
    // with several cases reset it before each script, so that counts of messages and windows
    // belong to one case.
    zort::testing::ScriptedUser scripted;
};

// Each case is checked at three levels: the text the window builds, the text the list was given
// and the rows the database returns for it. A correct text that is not applied, or an applied one
// that selects the wrong rows, is caught either way.
TEST_P(CommitmentsBrowse, TheFilterFollowsInstallationModeParametersPeriodAndUser) {
    // The filter is compared character for character, runs of blanks included. That is deliberate
    // use of the spacing: DESFCT "C" selects the same rows as this base but is written with single
    // blanks, so the comparison also tells which branch built the text.
    const QString base =
        Q("A.COMPANIA = 'C1' AND A.CLASE    = 'P' AND A.ESTADO   = '' AND A.EST_CONTAB <> 'C'");
    struct Case {
        const char* name;
        const char* installation;
        const char* tipo;
        const char* desfct; // VCF:DESFCT of class "P"; empty: no parameters recorded
        const char* year;   // a period chosen after opening; null: the filter as the window opened
        int ownOnly;
        QString filter;
        const char* rows;
    };
    // Worked from the fixture's rows: DESFCT "P" adds ACUM_PAG <= 0 and drops F-300, which has 50
    // paid. "A" leaves out the EST_CONTAB condition and so gains F-200, placed after T1's two rows
    // because the list runs by third party. The own-records case drops F-300, entered by LUIS.
    // Type 1 with March and "P" leaves F-100 alone, since F-300 is paid and F-500 is of April.
    const Case cases[] = {
        {"type 2, no parameters", "2", "", "", nullptr, 0, base, "F-100,F-300,F-500"},
        {"type 2, DESFCT C", "2", "", "C", nullptr, 0,
         Q("A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO = '' AND A.EST_CONTAB <> 'C'"),
         "F-100,F-300,F-500"},
        {"type 2, DESFCT P hides the paid", "2", "", "P", nullptr, 0,
         Q("A.COMPANIA = 'C1' AND A.CLASE    = 'P' AND A.ESTADO   = '' AND A.ACUM_PAG  <= 0  AND "
           "A.EST_CONTAB <> "
           "'C'"),
         "F-100,F-500"},
        {"type 2, DESFCT A shows the posted", "2", "", "A", nullptr, 0,
         Q("A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO = ''"), "F-100,F-300,F-200,F-500"},
        {"type 2, other DESFCT", "2", "", "X", nullptr, 0, base, "F-100,F-300,F-500"},
        {"type 2, mode N adds no period", "2", "N", "", nullptr, 0, base, "F-100,F-300,F-500"},
        {"type 2, own records only", "2", "", "", nullptr, 1, base + Q(" AND A.USUARIO = 'ANA'"),
         "F-100,F-500"},
        // Installation "1" opens with a blank class and period: nothing is listed.
        {"type 1, mode N at opening", "1", "N", "", nullptr, 0,
         Q("A.COMPANIA = 'C1' AND A.CLASE    = '' AND A.ESTADO   = '' AND A.EST_CONTAB <> 'C' AND A.ANO = '' "
           "AND "
           "A.MES = ''"),
         ""},
        {"type 1, mode N, period chosen", "1", "N", "P", "2024", 0,
         Q("A.COMPANIA = 'C1' AND A.CLASE    = 'P' AND A.ESTADO   = '' AND A.ACUM_PAG  <= 0  AND "
           "A.EST_CONTAB <> "
           "'C' AND A.ANO = '2024' AND A.MES = '03'"),
         "F-100"},
        // Any other mode lists the posted commitments of the period, whatever DESFCT says.
        {"type 1, mode M, period chosen", "1", "M", "P", "2024", 0,
         Q("A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO = '' AND A.ANO = '2024' AND A.MES = '03' AND "
           "A.EST_CONTAB = 'C' AND A.ANO = '2024' AND A.MES = '03'"),
         "F-200"},
        {"type 1, mode M, own records only", "1", "M", "", "2024", 1,
         Q("A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO = '' AND A.ANO = '2024' AND A.MES = '03' AND "
           "A.EST_CONTAB = 'C' AND A.ANO = '2024' AND A.MES = '03' AND A.USUARIO = 'ANA'"),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The installation, the parameters and the user are set before the window is built,
        // because the cases without a year check the filter exactly as Init leaves it.
        GLO::TP_APLICACION = c.installation;
        parameters("P", c.desfct);
        user("ANA", c.ownOnly);
        BrwFCT w(Q(c.tipo));
        ASSERT_EQ(w.Init(), Level::Benign);
        // Choosing a period is imitated by filling the two fields and rebuilding; assigning them
        // does not touch the filter by itself. The month is the same in each such case, so the
        // rows differ by mode and parameters.
        if (c.year) {
            w.LOC.ANO1 = c.year;
            w.LOC.MES1 = "03";
            w.ArmaFiltro();
        }
        EXPECT_EQ(w.LOC.FILTRO.str(), c.filter);
        EXPECT_EQ(w.commitments->filter(), c.filter);
        EXPECT_EQ(numbers(w), Q(c.rows));
        // Expected also in the case whose filter still says CLASE = '': the class is known once
        // the window is open although that text was built with a blank one, and the next
        // ArmaFiltro uses it, as the cases with a chosen period show.
        EXPECT_EQ(w.LOC.CLASE_FILTRO.str(), Q("P"));
        w.Kill();
    }
}

// The same setting and installation are opened twice, first for receivables and then for payables,
// so that the class alone accounts for the different period, caption and button.
TEST_P(CommitmentsBrowse, TheClassComesFromTheHostAndTheAutomaticDateGivesReceivablesTodaysPeriod) {
    setting("FCT:Auto_Fecha", "1");
    GLO::CLASE_NOM = "C";
    GLO::TP_APLICACION = "1";
    BrwFCT w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    const Date now = today();
    EXPECT_EQ(w.LOC.ANO1.str(), QString::number(zort::year(now)));
    // The month is written with two digits, March being "03", as the MES column stores it. An
    // unpadded "3" would match no commitment in the filter.
    EXPECT_EQ(w.LOC.MES1.str(), format(zort::month(now), Q("@N02")));
    EXPECT_EQ(GLO::CLASE.str(), Q("C"));
    // With the class given by the host in CLASE_NOM, the user cannot switch it from inside the
    // window; GLO::CLASE has already taken the host's value.
    EXPECT_FALSE(w.window().isEnabled(w.window().control(Q("?GLO:CLASE"))));
    EXPECT_EQ(w.window().caption(), Q("Compromisos de Cuentas Por Cobrar"));
    // The automatic date takes the class at once, even on the first build.
    EXPECT_TRUE(w.LOC.FILTRO.str().startsWith(Q("A.COMPANIA = 'C1' AND A.CLASE    = 'C' AND")));
    EXPECT_EQ(w.window().control(Q("?LIST")).columns[7].header, Q("CxC"));
    EXPECT_TRUE(w.window().isShown(w.window().control(Q("?Button11"))));
    w.Kill();

    // Payables keep a blank period.
    GLO::CLASE_NOM = "P";
    BrwFCT p(Q("N"));
    ASSERT_EQ(p.Init(), Level::Benign);
    // FCT:Auto_Fecha is still "1" here, so the blank period comes from the class and not from the
    // setting.
    EXPECT_TRUE(p.LOC.ANO1.isBlank());
    EXPECT_TRUE(p.LOC.MES1.isBlank());
    EXPECT_FALSE(p.window().isShown(p.window().control(Q("?Button11"))));
    p.Kill();
}

// Runs each search through the controls, as a person would type it, and checks the rows it leaves.
// Two cases would go wrong in telling ways: "F-%" taken as a pattern would match the listed
// numbers, and "_no" would match "Uno". The quote cases check that the typed text stays inside the
// SQL literal: "O'Brien" finds its row and the text with OR finds nothing.
TEST_P(CommitmentsBrowse, TheSearchNarrowsTheFilterByNumberOrName) {
    struct Case {
        const char* name;
        const char* kind;
        const char* text;
        int ownOnly;
        const char* rows;
        const char* added; // what the search adds to the filter; null: not looked at
    };
    // "A" lists the posted F-200 as well.
    const Case cases[] = {
        {"by number", "1", "-3", 0, "F-300", " AND A.N_FACTURA LIKE '%-3%'"},
        {"by number, empty text", "1", "", 0, "F-100,F-300,F-200,F-500", nullptr},
        {"by name", "2", "Uno", 0, "F-100,F-300",
         " AND A.IDTERCERO IN(SELECT PRO.IDTERCERO FROM PRO WHERE PRO.RAZONSOCIAL LIKE '%Uno%')"},
        // T3 has no PRO row: an empty name search leaves it out.
        {"by name, empty text", "2", "", 0, "F-100,F-300,F-200", nullptr},
        {"a quote in the name", "2", "O'Brien", 0, "F-200",
         " AND A.IDTERCERO IN(SELECT PRO.IDTERCERO FROM PRO WHERE PRO.RAZONSOCIAL LIKE '%O''Brien%')"},
        {"a quote in the number", "1", "F-1' OR '1'='1", 0, "", nullptr},
        // What is typed is looked for as typed, wildcards of LIKE included.
        {"a percent in the number", "1", "F-%", 0, "", nullptr},
        {"an underscore in the name", "2", "_no", 0, "", nullptr},
        {"the restriction stays", "2", "Uno", 1, "F-100", nullptr},
    };
    // Set once for all the cases, since none of them changes the parameters. With the posted
    // commitment listed, "O'Brien" has a row to find: F-200 is the one commitment of T2 without a
    // state.
    parameters("P", "A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user("ANA", c.ownOnly);
        BrwFCT w;
        ASSERT_EQ(w.Init(), Level::Benign);
        scripted.driver.reset();
        scripted.driver.opens(Browse)
            .type(Q("?LOC:BUSCAR_POR"), Q(c.kind))
            .type(Q("?LOC:N_FACTURA"), Q(c.text))
            .press(Q("?Close"));
        // Ask runs the window's event loop on the queued steps and returns after ?Close. The rows
        // are read afterwards from the window object, which keeps them until Kill.
        w.Ask();
        EXPECT_EQ(numbers(w), Q(c.rows));
        if (c.added) {
            // The table writes the search as a plain LIKE of the typed text; each database has its
            // dialect's.
            static const QRegularExpression like(Q(R"(([\w.]+) LIKE '%((?:[^']|'')*)%')"));
            // The expected text is rewritten for the database under test. For " AND A.N_FACTURA
            // LIKE '%-3%'" the match yields the column A.N_FACTURA and the text -3, and searchLike
            // supplies the comparison put in their place. The doubled quote of O''Brien is turned
            // back into one first, because searchLike is given the text as typed.
            QString added = Q(c.added);
            const QRegularExpressionMatch m = like.match(added);
            if (m.hasMatch())
                added.replace(
                    m.capturedStart(), m.capturedLength(),
                    db().dialect().searchLike(m.captured(1), m.captured(2).replace(Q("''"), Q("'"))));
            // The search goes into a text of its own, FILTRO plus the addition, and FILTRO stays
            // as it was. That separation is what lets the rebuild below return to the full list.
            EXPECT_EQ(w.LOC.FILTRO_BUSCA.str(), w.LOC.FILTRO.str() + added);
        }
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        // The next build of the filter drops the search.
        w.ArmaFiltro();
        // The own-records restriction belongs to the filter proper and outlives the search: with
        // it the list returns to ANA's F-100 and F-500, without it to the four rows of DESFCT "A".
        EXPECT_EQ(numbers(w), c.ownOnly ? Q("F-100,F-500") : Q("F-100,F-300,F-200,F-500"));
        w.Kill();
    }
}

// First a period is chosen through the look-up, then a closed one is tried, then the locator is
// used, all in one opening; a second window without periods covers the change of class.
TEST_P(CommitmentsBrowse, AChosenPeriodOrClassRebuildsTheFilterAndTheLocatorFindsTheThirdParty) {
    GLO::TP_APLICACION = "1";
    for (const char* mes : {"03", "04"}) {
        CPC().clear();
        CPC().COMPANIA = "C1";
        CPC().ANO = "2024";
        CPC().MES = mes;
        // March is open and April closed, so the first row of the look-up can be chosen and the
        // second must be refused.
        CPC().CERRADO = static_cast<std::int16_t>(QString::fromLatin1(mes) == Q("04") ? 1 : 0);
        ASSERT_TRUE(CPC.file().insert());
    }
    BrwFCT w(Q("N"));
    ASSERT_EQ(w.Init(), Level::Benign);
    // Both flags start with the opposite of what is expected. If an inspection did not run, the
    // checks after Ask would fail instead of passing on an initial value.
    bool insertBefore = true, insertAfter = false;
    QString listedAfter;
    scripted.driver.reset();
    scripted.driver.opens(Browse)
        .inspect([&](const Window& win) { insertBefore = win.isEnabled(*win.find(Q("?Insert:3"))); })
        .press(Q("?CallLookup"))
        .opens(Q("Nuba0:SlcCPCA"))
        .select(Q("?Browse:1"), 1)
        .press(Q("?Select"))
        .inspect([&](const Window& win) {
            // Read while the window is still open, just after the period was accepted; by the end
            // of the script the second look-up and the locator have also run, so a later reading
            // would not show the effect of this choice alone.
            insertAfter = win.isEnabled(*win.find(Q("?Insert:3")));
            listedAfter = cells(*win.find(Q("?BROWSE:1")), 2);
        })
        // A closed period is refused and the list keeps the period it had.
        .press(Q("?CallLookup"))
        .opens(Q("Nuba0:SlcCPCA"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .answer(Q("Periodo Cerrado "), Button::OK)
        .type(Q("?FCT:IDTERCERO"), Q("t3"))
        .press(Q("?Close"));
    w.Ask();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    EXPECT_EQ(scripted.driver.messages()[0].box.caption, Q("Revise"));
    EXPECT_EQ(scripted.driver.messages()[0].box.icon, Icon::None);
    EXPECT_FALSE(insertBefore); // no period yet
    EXPECT_TRUE(insertAfter);
    EXPECT_EQ(listedAfter, Q("F-100,F-300"));
    // Checked after April was refused, so it shows that the refused choice did not reach the
    // filter. A filter already moved to April would end in MES = '04' here.
    EXPECT_TRUE(w.LOC.FILTRO.str().endsWith(Q(" AND A.ANO = '2024' AND A.MES = '03'")));
    // Past every third party listed, the locator stops at the last row.
    EXPECT_EQ(w.window().control(Q("?BROWSE:1")).selected, 2);
    w.Kill();

    // Installation 2 adds no period to the filter, so the class can be tried without choosing one.
    // The typed "Cobrar" is the text shown for class C, of which company C1 has one commitment,
    // F-600.
    GLO::TP_APLICACION = "2";
    BrwFCT byClass;
    ASSERT_EQ(byClass.Init(), Level::Benign);
    scripted.driver.reset();
    scripted.driver.opens(Browse).type(Q("?GLO:CLASE"), Q("Cobrar")).press(Q("?Close"));
    byClass.Ask();
    EXPECT_EQ(numbers(byClass), Q("F-600"));
    EXPECT_EQ(byClass.window().caption(), Q("Compromisos de Cuentas Por Cobrar"));
    EXPECT_EQ(byClass.LOC.CLASE.str(), Q("Cobrar"));
    byClass.Kill();
    // The class typed above went into a global; it is put back to payables so that what runs next
    // does not start from receivables.
    GLO::CLASE = "P";
}

TEST_P(CommitmentsBrowse, ARefusedFilterListsNothingAndShowsTheDatabasesMessage) {
    BrwFCT w;
    ASSERT_EQ(w.Init(), Level::Benign);
    // The list has rows before the refusal. Without this check an empty list at the end could also
    // come from a window that had shown nothing from the start.
    EXPECT_EQ(numbers(w), Q("F-100,F-300,F-500"));
    // The filter the window opens with reads the commitments alone, while the search by name adds
    // a subquery on PRO. Dropping that table after Init makes the database refuse the search and
    // leaves the opening untouched.
    exec(Q("DROP TABLE PRO"));
    scripted.driver.reset();
    scripted.driver.opens(Browse)
        .type(Q("?LOC:BUSCAR_POR"), Q("2"))
        .type(Q("?LOC:N_FACTURA"), Q("Uno"))
        .answer(Button::OK)
        .press(Q("?Close"));
    w.Ask();
    // Never every commitment of the range: the filter was there to keep rows out.
    EXPECT_EQ(numbers(w), QString());
    // Looks at the browse's own count as well as at the visible rows, so that rows still held
    // behind an empty screen would be noticed.
    EXPECT_EQ(w.commitments->rowCount(), 0);
    const auto messages = scripted.driver.messages();
    ASSERT_EQ(messages.size(), 1u);
    const QString text = messages[0].box.text;
    EXPECT_TRUE(text.endsWith(w.LOC.FILTRO_BUSCA.str())) << text.toStdString();
    // The text must be longer than the filter by at least two characters, a separator and
    // something before it. The wording differs between databases, so the test asks that there is a
    // message and not what it says.
    EXPECT_GT(text.size(), w.LOC.FILTRO_BUSCA.str().size() + 1) << "the database's message comes first";
    EXPECT_TRUE(messages[0].box.caption.isEmpty());
    w.Kill();
}

// Three items cover both rules: item 1 is plain, item 2 carries an order and item 3 a posting.
// Installation 2 leaves out the posted one and lists 1 and 2; installation 1 leaves out the one
// with an order and lists 1 and 3.
TEST_P(CommitmentsBrowse, RowsShowTheNameThePostedColourAndTheItemsTheRegisterMayTouch) {
    parameters("P", "A");
    IPF().clear();
    IPF().COMPANIA = "C1";
    IPF().IMPUTACION = "IVA";
    IPF().DESCRIPCION = "Impuesto";
    ASSERT_TRUE(IPF.file().insert());
    item("CNS1", 1, "IVA", "", "");
    item("CNS1", 2, "GASTO", "ORD1", "");
    item("CNS1", 3, "RETE", "", "MCP1");
    struct Case {
        const char* installation;
        const char* items; // the item numbers listed for CNS1
    };
    for (const Case& c : {Case{"2", "1,2"}, Case{"1", "1,3"}}) {
        SCOPED_TRACE(c.installation);
        GLO::TP_APLICACION = c.installation;
        BrwFCT w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        // Installation 1 opens on a blank period with no commitments listed. Without a period
        // there would be no row 1 to select below.
        if (*c.installation == '1') {
            w.LOC.ANO1 = "2024";
            w.LOC.MES1 = "03";
            w.ArmaFiltro();
        }
        const Control& list = w.window().control(Q("?BROWSE:1"));
        ASSERT_TRUE(w.commitments->selectRow(1));
        // Reads the items of the commitment just selected; the cells checked next come from this
        // reading.
        w.items->resetFromFile();
        const Control& itemList = w.window().control(Q("?LIST"));
        EXPECT_EQ(cells(itemList, 0), Q(c.items));
        ASSERT_EQ(itemList.rows.size(), 2u);
        // Imputation looked up, balance computed per row.
        EXPECT_EQ(itemList.rows[0][2].text.trimmed(), Q("Impuesto"));
        // The item's value less what is paid: 100 - 30 = 70.00.
        EXPECT_EQ(itemList.rows[0][5].text.trimmed(), Q("70.00"));
        // Neither GASTO nor RETE has a record in IPF, so the second row's description must be
        // blank. A look-up that left the previous record in its buffer would repeat "Impuesto"
        // here.
        EXPECT_TRUE(itemList.rows[1][2].text.trimmed().isEmpty());
        if (*c.installation == '2') {
            EXPECT_EQ(numbers(w), Q("F-100,F-300,F-200,F-500"));
            EXPECT_EQ(cells(list, 1), Q("Uno S.A.,Uno S.A.,Dos O'Brien Ltda.,"));
            // Row index 2 is F-200, the posted commitment. The colour marks its first cell alone,
            // which the loop below confirms for the remaining columns.
            EXPECT_EQ(list.rows[2][0].colours, postedColours(true));
            EXPECT_EQ(list.rows[0][0].colours, CellColours{});
            for (size_t col = 1; col < list.rows[2].size(); ++col)
                EXPECT_EQ(list.rows[2][col].colours, CellColours{}) << col;
            // Rows of one third party share its look-up within a redraw, never from one redraw
            // to the next: a name changed in between shows.
            ASSERT_TRUE(w.commitments->setFilter(Q("A.IDTERCERO = 'T1'")));
            EXPECT_EQ(cells(list, 1), Q("Uno S.A.,Uno S.A."));
            // Written by SQL, past the table buffers, as a change by another user would be. The
            // next reading of the list has to fetch the name again to show it.
            exec(Q("UPDATE PRO SET RAZONSOCIAL = 'Uno Nuevo' WHERE IDTERCERO = 'T1'"));
            w.commitments->resetFromFile();
            EXPECT_EQ(cells(list, 1), Q("Uno Nuevo,Uno Nuevo"));
        }
        w.Kill();
    }
}

// The item numbers have gaps, so number and row position differ: 1, 2, 5 and 7 stand in rows 1 to
// 4. Typing 5 selects row 3, typing 3 also lands on row 3 because 5 is the next number, and 9
// stops at row 4.
TEST_P(CommitmentsBrowse, ADigitTypedOnTheItemsListGoesToThatItem) {
    for (int n : {1, 2, 5, 7})
        item("CNS1", n, "GASTO", "", "");
    BrwFCT w;
    ASSERT_EQ(w.Init(), Level::Benign);
    std::vector<int> selected;
    const auto look = [&](const Window& win) { selected.push_back(win.find(Q("?LIST"))->selected); };
    scripted.driver.reset();
    scripted.driver.opens(Browse)
        .type(Q("?LIST"), Q("5"))
        .inspect(look)
        .type(Q("?LIST"), Q("3")) // no item 3: the next one
        .inspect(look)
        .type(Q("?LIST"), Q("9")) // past the last: the last
        .inspect(look)
        .press(Q("?Close"));
    w.Ask();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(selected, (std::vector<int>{3, 3, 4}));
    w.Kill();
}

// A refusal needs three things at once: the company's control, the user's own setting, which
// counts as "S" when missing, and a posting year on the commitment. The cases take away one or
// more of them; the last one shows that the posted mark without a year does not protect.
TEST_P(CommitmentsBrowse, APostedCommitmentIsProtectedWhenTheSettingsSaySo) {
    const QString refusal = Q("Imposible modificar la factura seleccionado porque ya esta contabilizada.");
    struct Case {
        const char* name;
        const char* control; // "FCT:CtrolFCTCont"
        const char* user;    // "FCT:ValidaContANA"; blank: not set, which reads as "S"
        const char* posting; // the posted commitment's posting year
        bool refused;
    };
    const Case cases[] = {
        {"company and user control", "S", "S", "2024", true},
        {"company control, user default", "S", "", "2024", true},
        {"company control, user not", "S", "N", "2024", false},
        {"no company control, user yes", "N", "S", "2024", false},
        {"no control at all", "N", "N", "2024", false},
        {"no posting year", "S", "S", "", false},
    };
    parameters("P", "A");
    // Gives the posted commitment a line, so that the item buttons have something to act on and
    // the count at the end can show that it is still there.
    item("CNS2", 1, "GASTO", "", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM VSV"));
        setting("FCT:CtrolFCTCont", c.control);
        if (*c.user) setting("FCT:ValidaContANA", c.user);
        // The update runs before the window reads its rows, so the list opens with this case's
        // posting year. FNSQLFMT turns the values into SQL literals; a blank year must go in as an
        // empty text.
        exec(Q("UPDATE FCT SET ANOCNT = ") + accounting::FNSQLFMT(Q(c.posting)) + Q(" WHERE CNSFCT = ") +
             accounting::FNSQLFMT("CNS2"));
        BrwFCT w;
        ASSERT_EQ(w.Init(), Level::Benign);
        scripted.driver.reset();
        // Under DESFCT "A" the list is F-100, F-300, F-200, F-500, so row 3 is the posted
        // commitment.
        scripted.driver.opens(Browse).select(Q("?BROWSE:1"), 3);
        if (c.refused) {
            // Every change of the commitment or of its items is refused; a new commitment is not.
            for (const char* control : {"?Change:3", "?Delete:3", "?Insert", "?Change", "?Borrar"})
                scripted.driver.press(Q(control)).answer(refusal, Button::OK);
            // Inserting at the commitments list still opens the form, because a new commitment is
            // not the posted one under the cursor. Cancelling it keeps the table the same for the
            // next case.
            scripted.driver.press(Q("?Insert:3")).opens(Q("zort1:FrmFCT")).press(Q("?Cancel"));
        } else {
            scripted.driver.press(Q("?Change:3")).opens(Q("zort1:FrmFCT")).press(Q("?Cancel"));
        }
        scripted.driver.press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        // The browse and one form, in both branches: when refused, the form comes from the insert
        // and the five refused buttons open no window; otherwise it comes from the change.
        EXPECT_EQ(scripted.driver.windows().size(), 2u);
        if (c.refused) {
            // One message for each of the five buttons pressed, so a button that let the change
            // through in silence would be missed in the count.
            ASSERT_EQ(scripted.driver.messages().size(), 5u);
            for (const auto& shown : scripted.driver.messages()) {
                EXPECT_EQ(shown.box.caption, Q("Acción no valida"));
                EXPECT_EQ(shown.box.icon, Icon::Information);
            }
        } else {
            EXPECT_TRUE(scripted.driver.messages().empty());
        }
        // Nothing was deleted.
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'CNS2'")), Q("1"));
        w.Kill();
    }
}

TEST_P(CommitmentsBrowse, AnAdvanceLineAndTheLineItWasAppliedToAreNotChanged) {
    // A key with a quote: the look-up of the next line must still find it.
    commitment("CN'S8", "P", "T0", "F-800", "", "", 0, "2024", "03", "ANA");
    // The commitment belongs to T0, which sorts before T1, so it is row 1 of the list when the
    // script selects it.
    for (int n : {1, 2, 3}) {
        item("CN'S8", n, "IVA", "", "");
        if (n == 2) {
            ASSERT_TRUE(FCTI.file().tryFetch(FCTILLAVE));
            FCTI().IND_ANTICIPO = "S";
            ASSERT_TRUE(FCTI.file().update());
        }
    }
    struct Case {
        int row;
        const char* refusal; // null: the change goes to the item driver
    };
    const Case cases[] = {
        {1, "Imposible modificar el registro seleccionado\rDebe eliminar el anticipo primeramente."},
        {2, "Imposible modificar el registro seleccionado\rEs un anticipo."},
        {3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Recorded w;
        ASSERT_EQ(w.Init(), Level::Benign);
        scripted.driver.reset();
        scripted.driver.opens(Browse).select(Q("?BROWSE:1"), 1).select(Q("?LIST"), c.row).press(Q("?Change"));
        if (c.refusal) scripted.driver.answer(Q(c.refusal), Button::OK);
        scripted.driver.press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        // The item driver is reached, with request 2 for a change, exactly in the case without a
        // refusal. Checking both ways also catches a message that is shown while the change goes
        // on behind it.
        EXPECT_EQ(w.steps.contains(Q("Gen_FCTI_:2")), c.refusal == nullptr)
            << w.steps.join(Q(",")).toStdString();
        w.Kill();
    }
}

// With receivables and the automatic date the window holds today's period, and the year found in
// the form shows that it was handed on. The form is the real one; the steps around it are
// recorded.
TEST_P(CommitmentsBrowse, InsertOpensTheFormWithThePeriodAndTheAutomaticDate) {
    setting("FCT:Auto_Fecha", "1");
    GLO::CLASE_NOM = "C";
    Recorded w;
    ASSERT_EQ(w.Init(), Level::Benign);
    const QString year = QString::number(zort::year(today()));
    QString formYear;
    scripted.driver.reset();
    scripted.driver.opens(Browse)
        .press(Q("?Insert:3"))
        .opens(Q("zort1:FrmFCT"))
        .inspect([&](const Window& form) { formYear = form.find(Q("?FCT:ANO"))->value.trimmed(); })
        .press(Q("?Cancel"))
        .press(Q("?Close"));
    w.Ask();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(formYear, year);
    // A cancelled form runs none of the item steps.
    EXPECT_TRUE(w.steps.isEmpty()) << w.steps.join(QLatin1Char(',')).toStdString();
    w.Kill();
}

// Calls Run directly, without a script: number 2 is the commitment, number 3 its items, and a
// number with no procedure, such as 9, comes back cancelled without a step.
TEST_P(CommitmentsBrowse, TheDispatchCallsTheProcedureOfEachNumber) {
    Recorded w;
    ASSERT_EQ(w.Init(), Level::Benign);
    FCTI().clear();
    EXPECT_EQ(w.Run(3, Request::Insert), Response::Cancelled);
    // The selected item primes the advance request the item routines hand on.
    FCTI().CNSMBC = "MB1 ";
    FCTI().VR_TOTAL = 100;
    FCTI().ACUM_PAG = 30;
    FCTI().N_NOTA = "R"; // a withholding line is never opened from here
    // The withholding line is not opened, yet the advance request is filled all the same, which
    // the next three checks rely on: the key without its trailing blank, the action, and the
    // balance 100 - 30 = 70.
    EXPECT_EQ(w.Run(3, Request::Change), Response::Cancelled);
    EXPECT_EQ(w.PTC.cnsmbc(), Q("MB1"));
    EXPECT_EQ(w.PTC.ACCION, Request::Change);
    EXPECT_DOUBLE_EQ(w.PTC.SALDO_ANT, 70);
    EXPECT_EQ(w.Run(9, Request::Change), Response::Cancelled);
    // Three calls and one step: the insert was dispatched, while the withholding line and the
    // unknown number left no trace.
    EXPECT_EQ(w.steps, QStringList{Q("Gen_FCTI_:1")});
    // A receivable is not deleted from here; a payable goes to the delete.
    GLO::CLASE = "C";
    // The class is read at the time of the call, so the same window gives two outcomes. Only the
    // second call may add BorraFCT to the steps.
    w.Run(2, Request::Delete);
    GLO::CLASE = "P";
    w.Run(2, Request::Delete);
    EXPECT_EQ(w.steps, (QStringList{Q("Gen_FCTI_:1"), Q("BorraFCT")}));
    // The dispatch hands the window's year to the procedures it calls through this global.
    EXPECT_EQ(GLO::ANO.str(), w.LOC.ANO1.str());
    w.Kill();

    // Opened to view, nothing is called.
    data::ctx().GlobalRequest = Request::View;
    Recorded view;
    ASSERT_EQ(view.Init(), Level::Benign);
    FCTI().clear();
    // The same call that recorded "Gen_FCTI_:1" in the first window; here the request under which
    // the window was opened stops it.
    EXPECT_EQ(view.Run(3, Request::Insert), Response::Cancelled);
    EXPECT_TRUE(view.steps.isEmpty());
    view.Kill();
}

// The form replaced by an edit of the commitment that it saves, as a user's change would.
class FormStandIn : public Recorded {
public:
    using Recorded::Recorded;
    std::function<void()> edit;

protected:
    // Follows the order a save depends on: the questions before the transaction, the header's
    // update before the completion that works from it, and the commit last. An ASSERT that fails
    // returns early, before the response becomes Completed, so the browse does not take the change
    // as saved.
    void CommitmentForm() override {
        steps << Q("form");
        data::ctx().GlobalRequest = 0;
        ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0)); // the form reads the commitment it changes
        edit();
        // Saved as the form saves a change that the register completes: its questions, then the
        // write and the register's own in one transaction.
        const SaveCompletion* completion = completionOfRunningProcedure();
        ASSERT_NE(completion, nullptr);
        ASSERT_TRUE(completion->ask(Request::Change));
        ASSERT_TRUE(data::ctx().beginTransaction(completion->tables));
        ASSERT_TRUE(FCT.file().update()) << data::ctx().errorText().toStdString();
        ASSERT_TRUE(completion->after(Request::Change));
        ASSERT_TRUE(data::ctx().commit());
        data::ctx().GlobalResponse = Response::Completed;
    }
    // Records the same name as the separate rebuild step in Recorded, so the expected lists say
    // that the lines were rebuilt and in which order, whichever of the two ways was taken.
    // Returning true lets the save go on.
    bool rebuildsWithSave() override {
        steps << Q("crea_PPc");
        return true;
    }
    bool followsInstalmentWithSave() override {
        steps << Q("Act_Ga_In");
        return true;
    }
};

// The browse compares the commitment before and after the form and decides what has to follow. A
// change of value, transaction or instalment rebuilds the lines; a change of term moves the due
// date and leaves them.
TEST_P(CommitmentsBrowse, AChangedCommitmentRebuildsItsLinesOrOnlyItsDueDate) {
    const Date issued = makeDate(2024, 3, 10);
    struct Case {
        const char* name;
        bool withItems;
        std::function<void()> edit;
        const char* steps;
        int response;
        Date due; // F_VENCE stored afterwards
        bool dateMessage;
    };
    // The due date is the invoice date plus the term: 10.03.2024 with 45 days gives 24.04.2024.
    // Cases that leave the term at 0 keep the invoice date.
    const Case cases[] = {
        {"term only: the due date follows, the lines stay", true, [] { FCT().PLAZO = 45; }, "form,Act_Ga_In",
         Response::Completed, issued + 45, false},
        {"value: the lines again", true, [] { FCT().VR_FACTURA = 500; }, "form,crea_PPc,Act_Ga_In",
         Response::Completed, issued, false},
        {"transaction: the lines again", true, [] { FCT().TRANSACCION = "OTRA"; }, "form,crea_PPc,Act_Ga_In",
         Response::Completed, issued, false},
        {"instalment value: the lines again", true, [] { FCT().CUOTA = 10; }, "form,crea_PPc,Act_Ga_In",
         Response::Completed, issued, false},
        {"instalment value and value: once, with the save", true,
         [] {
             // Two changes that each ask for new lines; crea_PPc must still appear once in the
             // steps, as rebuilding twice would be wasted work inside the save.
             FCT().CUOTA = 10;
             FCT().VR_FACTURA = 500;
         },
         "form,crea_PPc,Act_Ga_In", Response::Completed, issued, false},
        {"no lines yet: the first items, then the list is left alone", false, [] {}, "form,FrmFCTi_,crea_PPc",
         Response::Cancelled, issued, false},
        {"deferral starting after its end: said, the change stays", true,
         [] {
             // The start lies after the end, which brings up the message. The term is changed as
             // well so that the stored due date, 15.03.2024, proves the change was kept in spite
             // of it.
             FCT().DIFERIDO = "1";
             FCT().F_INICIAL = makeDate(2024, 6, 1);
             FCT().F_VIGENCIA = makeDate(2024, 5, 1);
             FCT().PLAZO = 5;
         },
         "form,Act_Ga_In", Response::Completed, issued + 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves its edit to CNS1, so the lines and the header are put back to known
        // values first. The starting values differ from those the edits assign, 100 against 500 or
        // "COMPRAS" against "OTRA", as an edit to the same value would count as no change.
        exec(Q("DELETE FROM FCTI"));
        if (c.withItems) item("CNS1", 1, "GASTO", "", "");
        FCT().clear();
        FCT().CNSFCT = "CNS1";
        ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
        FCT().F_FACTURA = issued;
        FCT().F_VENCE = issued;
        FCT().PLAZO = 0;
        FCT().VR_FACTURA = 100;
        FCT().CUOTA = 0;
        FCT().TRANSACCION = "COMPRAS";
        FCT().DIFERIDO = "";
        ASSERT_TRUE(FCT.file().update());

        FormStandIn w;
        w.edit = c.edit;
        ASSERT_EQ(w.Init(), Level::Benign);
        // Run works on the commitment in the FCT buffer, and opening the window has just read its
        // first row into it. If the list began with another row, the cases would edit the wrong
        // commitment.
        ASSERT_EQ(FCT().CNSFCT.clip(), Q("CNS1")); // the first row is selected
        scripted.driver.reset();
        // Run is called without Ask, so the script has no window to open; the message is the
        // single thing that may be asked.
        if (c.dateMessage)
            scripted.driver.answer(
                Q("Fecha de Inicial del Diferido (01.06.2024) Mayor a la Fecha Final (01.05.2024)"),
                Button::OK);
        EXPECT_EQ(w.Run(2, Request::Change), c.response);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        if (c.dateMessage) {
            ASSERT_EQ(scripted.driver.messages().size(), 1u);
            EXPECT_EQ(scripted.driver.messages()[0].box.caption, Q("Revise"));
            EXPECT_EQ(scripted.driver.messages()[0].box.icon, Icon::Question);
        }
        EXPECT_EQ(w.steps.join(Q(",")), Q(c.steps));
        // Read from the database and not from the buffer, which could hold a due date that was
        // computed but not saved.
        EXPECT_EQ(scalar(Q("SELECT F_VENCE FROM FCT WHERE CNSFCT = 'CNS1'")), isoDate(c.due));
        // The buffer holds the commitment as saved.
        EXPECT_EQ(FCT().CNSFCT.clip(), Q("CNS1"));
        w.Kill();
    }
}

TEST_P(CommitmentsBrowse, TheUpdateKeyAndThePostingKeyFollowTheirSettings) {
    int updates = 0;
    QString selected;
    // Stands in for a procedure that the browse calls by its name. It counts the calls and keeps
    // the key found in CNSFCTSEL at that moment, which is how the update learns what to work on.
    zort1::exportProcedure(Q("ZORT1:WINACTFCT"), [&] {
        ++updates;
        selected = GLO::CNSFCTSEL.clip();
    });
    struct Case {
        const char* name;
        const char* type;   // GLO:TP_APLICACION
        const char* actfct; // "ACTFCT"; blank: not set (default 1)
        int updates;
        bool posts; // F5 is alerted and posts
    } const cases[] = {
        {"installation 1, defaults", "1", "", 1, true},
        {"update switched off", "1", "0", 0, true},
        {"installation 2: no posting key", "2", "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.type;
        // An empty actfct leaves the setting out altogether, to reach its default; the row of the
        // previous case has to go for that.
        exec(Q("DELETE FROM VSV"));
        if (*c.actfct) setting("ACTFCT", c.actfct);
        updates = 0;
        selected.clear();
        // Blanked for each case, so a key seen by the procedure must have been stored during this
        // case and not left by the one before.
        GLO::CNSFCTSEL = "";
        Recorded w(Q("N"));
        ASSERT_EQ(w.Init(), Level::Benign);
        // Set for both installations; type 2 in mode N does not put the period in its filter, so
        // the fields do no harm there.
        w.LOC.ANO1 = "2024"; // installation 1 lists a period
        w.LOC.MES1 = "03";
        w.ArmaFiltro();
        bool f5 = false;
        scripted.driver.reset();
        // An event on the commitments list stores the key the update works on.
        scripted.driver.opens(Browse)
            .select(Q("?BROWSE:1"), 1)
            .inspect([&](const Window& win) { f5 = win.alerts(Key::F5); })
            .key(Key::AltF10);
        // F5 is pressed just where it is expected to be alerted. For installation 2 the inspection
        // above is the proof that the key is not taken.
        if (c.posts) scripted.driver.key(Key::F5);
        scripted.driver.press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(updates, c.updates);
        if (c.updates) {
            EXPECT_FALSE(selected.isEmpty());
        }
        EXPECT_EQ(f5, c.posts);
        EXPECT_EQ(w.steps.contains(Q("ContabilizaFCT")), c.posts);
        w.Kill();
    }
    // The exported procedure refers to local variables of this test, so it is withdrawn before
    // they go out of scope.
    zort1::withdrawProcedure(Q("ZORT1:WINACTFCT"));
}

TEST_P(CommitmentsBrowse, ThePaymentPlanRunsOnTheSelectedCommitmentAndBothListsAreReadAgain) {
    item("CNS1", 1, "GASTO", "", "");
    BrwFCT w;
    ASSERT_EQ(w.Init(), Level::Benign);
    QString planned;
    // The plan writes a line and a number of its own; the lists show both afterwards.
    zort1::exportProcedure(Q("OPLANPAG"), [&] {
        // The commitments buffer must hold the selected row when the plan starts, since the plan
        // is given nothing else to tell it which commitment is meant.
        planned = FCT().CNSFCT.clip();
        exec(Q("UPDATE FCT SET N_FACTURA = 'F-101' WHERE CNSFCT = 'CNS1'"));
        exec(Q("INSERT INTO FCTI (CNSFCT, N_CUOTA, IMPUTACION) VALUES ('CNS1', 2, 'PLAN')"));
    });
    QString numbersAfter, itemsAfter;
    scripted.driver.reset();
    scripted.driver.opens(Browse)
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Button7"))
        .inspect([&](const Window& win) {
            // Read after the plan has returned and before the window closes. The changes were made
            // by SQL, past the browse, so they can be seen here only if both lists were read
            // again.
            numbersAfter = cells(*win.find(Q("?BROWSE:1")), 2);
            itemsAfter = cells(*win.find(Q("?LIST")), 1);
        })
        .press(Q("?Close"));
    w.Ask();
    zort1::withdrawProcedure(Q("OPLANPAG"));
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(planned, Q("CNS1"));
    // F-101 stands where F-100 stood: the new number belongs to the same commitment and the list
    // kept its place by third party.
    EXPECT_EQ(numbersAfter, Q("F-101,F-300,F-500"));
    EXPECT_EQ(itemsAfter, Q("GASTO,PLAN"));
    w.Kill();
}

// The groupings queue is filled beforehand with a row that is not in the table, while the table
// has one that the agreements setting would load. Which of the two is there after Init tells
// whether a reload took place.
TEST_P(CommitmentsBrowse, AClosedDefaultPeriodIsSaidAtOpeningAndTheGroupingsAreNotReloaded) {
    GLO::TP_APLICACION = "1";
    setting("MCH:MNJ_Convenio", "1");
    CUGH().clear();
    CUGH().COMPANIA = "C1";
    CUGH().AGRUPACION = "AGC:Suministro";
    CUGH().REFERENCIA = "ref1";
    ASSERT_TRUE(CUGH.file().insert());
    // Receivables with the automatic date open on today's period, which is closed.
    setting("FCT:Auto_Fecha", "1");
    GLO::CLASE_NOM = "C";
    const Date now = today();
    // Closes today's period for the company, the very one that receivables with the automatic date
    // open on. The month is padded to two digits so that the look-up by key finds it.
    CPC().clear();
    CPC().COMPANIA = "C1";
    CPC().ANO = QString::number(zort::year(now));
    CPC().MES = format(zort::month(now), Q("@N02"));
    CPC().CERRADO = 1;
    ASSERT_TRUE(CPC.file().insert());
    zort1::QCUGH.free();
    zort1::QCUGH.clear();
    zort1::QCUGH().REFERENCIA = "KEPT";
    zort1::QCUGH.add();

    BrwFCT w(Q("N"));
    scripted.driver.reset();
    // Queued before Init and not before Ask, because the message comes up while the window is
    // still opening. Init returns Benign all the same: a closed period is told, not treated as a
    // failure to open.
    scripted.driver.answer(Q("Periodo Cerrado"), Button::OK);
    ASSERT_EQ(w.Init(), Level::Benign);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    const MessageBox box = scripted.driver.messages()[0].box;
    EXPECT_EQ(box.caption, Q("Revise"));
    EXPECT_EQ(box.icon, Icon::None);
    EXPECT_EQ(box.buttons.standard(), Button::OK);
    // The window stays on that period; the groupings keep what they had.
    EXPECT_EQ(w.LOC.MES1.str(), CPC().MES.str());
    ASSERT_EQ(zort1::QCUGH.count(), 1);
    // A reload would have replaced this row with REF1 from the table.
    EXPECT_EQ(zort1::QCUGH.at(1).REFERENCIA.clip(), Q("KEPT"));
    w.Kill();
}

// Three openings: without the setting, with it, and with it once the table is gone. The first must
// also empty the queue, not just refrain from loading it.
TEST_P(CommitmentsBrowse, SupplyGroupingsAreLoadedOnlyWithAgreements) {
    for (const char* ref : {"ref1", "ref2"}) {
        CUGH().clear();
        CUGH().COMPANIA = "C1";
        CUGH().AGRUPACION = "AGC:Suministro";
        CUGH().REFERENCIA = ref;
        CUGH().SIGNO = "+";
        CUGH().FACTOR = 1.5;
        ASSERT_TRUE(CUGH.file().insert());
    }
    zort1::QCUGH.clear();
    zort1::QCUGH.add(); // a row of an earlier opening
    {
        // Closed and destroyed before the setting is written, so the second window starts afresh
        // and reads the setting itself.
        BrwFCT w;
        ASSERT_EQ(w.Init(), Level::Benign);
        EXPECT_EQ(zort1::QCUGH.count(), 0);
        w.Kill();
    }
    setting("MCH:MNJ_Convenio", "1");
    BrwFCT w;
    ASSERT_EQ(w.Init(), Level::Benign);
    ASSERT_EQ(zort1::QCUGH.count(), 2);
    ASSERT_TRUE(zort1::QCUGH.get(1));
    // Stored as "AGC:Suministro" and "ref1", the texts arrive in the queue in capitals. Code that
    // compares against the queue has to use capitals too.
    EXPECT_EQ(zort1::QCUGH().AGRUPACION.str(), Q("AGC:SUMINISTRO"));
    EXPECT_EQ(zort1::QCUGH().REFERENCIA.str(), Q("REF1"));
    EXPECT_EQ(zort1::QCUGH().FACTOR, 1.5);
    w.Kill();

    // A refused load says so once, in its own words: the module's error manager hears nothing.
    exec(Q("DROP TABLE CUGH"));
    // Counts what reaches the database's error reporting, to show that the failed load does not
    // speak up there in addition to its own message.
    struct Sink : ErrorSink {
        int reports = 0;
        void report(const ErrorStatus&) override { ++reports; }
    } sink;
    // Installed just around Init and taken out before any check, because the sink is a local
    // object and the database would otherwise keep a pointer to it after the test ends.
    db().setErrors(&sink);
    BrwFCT refused;
    scripted.driver.reset();
    scripted.driver.answer(Button::OK);
    ASSERT_EQ(refused.Init(), Level::Benign);
    db().setErrors(nullptr);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(sink.reports, 0);
    // The message quotes the refused statement. The opening itself goes on, with the queue left
    // empty.
    EXPECT_TRUE(scripted.driver.messages()[0].box.text.contains(Q("SELECT * FROM CUGH")));
    EXPECT_EQ(zort1::QCUGH.count(), 0);
    refused.Kill();
}

} // namespace

// googletest runs a TEST_P body only for a suite that has been instantiated, so the tests above
// depend on this line to be run against the databases.
ZORT_ON_EVERY_DATABASE(CommitmentsBrowse);
