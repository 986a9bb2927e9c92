// The note line forms under the scripted user, on the real databases, opened as their callers
// open them (the note in NDC, the line in NDCH, NoteLinesAccumulated set): numbering, the
// withholding value, the dimensions, the accumulated checks, the withholding-agent warnings, the
// locks and the commitment key saved.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "notes/frm_ndch.h"
#include "notes/globals.h"
#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtup.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trc.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/rights.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::testing::row;

namespace {

// Runs the bound and the free note line form against a scripted user and checks what the controls
// show, which messages appear and what reaches the NDCH table. A test seeds rows, queues the
// expected windows, keystrokes and answers on the driver, and only then calls open(), which loads
// the buffers, runs the form and returns its response; expectClean() follows. Most tests loop over
// a table of cases, so the line and the driver are renewed for each case, and the settings, the
// note or the globals where a case changes them. The forms read the NDC and NDCH buffers, GLO
// values and NoteLinesAccumulated, so these must be set before open(). The second fixture adds
// dimension rows on top of the first.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Chooses the procedure in open(): Bound runs FrmNDCHProcedure and Free runs FrmNDCHcProcedure.
// The two share most rules, and the case tables record where they differ.
enum Form { Bound, Free };
// These names serve twice: as the windows the signed-in user has rights to, and as the windows the
// driver is told to expect.
const QString kBound = Q("Zort1:FrmNDCH");
const QString kFree = Q("Zort1:FrmNDCHc");
// The reference is to a constant of the file, so it stays valid for the whole run.
const QString& nameOf(Form f) {
    return f == Bound ? kBound : kFree;
}

// The result of find is dereferenced directly, so the name must be that of a control the window
// has.
const Control& at(const Window& w, const char* name) {
    return *w.find(Q(name));
}
// Padding is trimmed, so a field that holds only blanks compares equal to an empty text.
QString shown(const Window& w, const char* name) {
    return at(w, name).value.trimmed();
}

// Holds one company, one third party, one note and an imputation for each withholding kind, so a
// test needs to write only the line and whatever it varies.
class NoteLineForms : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal failure in the base setup returns only from that function, so it is checked here
        // and once more after signIn before rows are written.
        if (IsSkipped() || HasFatalFailure()) return;
        // A value left by another test would count against the limit of the first line opened
        // here.
        zort1::NoteLinesAccumulated = 0;
        signIn({.installation = "2", .clase = "P", .classShown = "P", .windows = {kBound, kFree}});
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        // The plain imputation of the fixture: type N, with no withholding kind or concept. line()
        // uses it unless told otherwise, and its account class 5 matters to the test of the
        // accumulated text.
        imputation("GASTO", "N", "", "", 0, "5");
        // The currency of a new line comes from the row of its class: COP for P and USD for C.
        // Other classes have no row on purpose, which gives the blank currency case.
        row(VCF.def(), {{"CLASE", "P"}, {"MONEDA", "COP"}});
        row(VCF.def(), {{"CLASE", "C"}, {"MONEDA", "USD"}});
        row(RET.def(), {{"CONCEPTO", "RF"}, {"NOMCONCEPTO", "Retefuente"}, {"PORCENTAJE", 3.5}});
        row(RET.def(), {{"CONCEPTO", "IV"}, {"NOMCONCEPTO", "Reteiva"}, {"PORCENTAJE", 16}});
        row(RET.def(), {{"CONCEPTO", "IC"}, {"NOMCONCEPTO", "Reteica"}, {"PORCENTAJE", 1}});
        // The third argument is the withholding kind, which decides how the form treats the
        // concept, the rate and the base. RETE carries the same 3.5 as its concept.
        imputation("RETE", "C", "R", "RF", 3.5);
        // The rate is 0 here while concept IV has 16, so a rate of 16 on the form can only have
        // come from the concept.
        imputation("IVA", "C", "V", "IV", 0);
        imputation("ICA", "C", "I", "IC", 1);
        // This kind has no concept at all; it is here for the warning about the third party.
        imputation("TIMBRE", "C", "T", "", 0);
        note();
    }
    void TearDown() override {
        // The accumulated value is a global of the program and outlives the fixture.
        zort1::NoteLinesAccumulated = 0;
        SignedInTest::TearDown();
    }
    // Writes the imputation together with an account of the same code. The account is a detail one
    // because the free form refuses any other, so a test that wants a refusal has to change the
    // account afterwards.
    void imputation(const char* code, const char* type, const char* kind, const char* cpto, double rate,
                    const char* accountClass = "") {
        row(IPF.def(), {{"COMPANIA", "C1"},
                        {"IMPUTACION", code},
                        {"DESCRIPCION", code},
                        {"TP_IMPT", type},
                        {"INDCPTORET", kind},
                        {"CPTORETEN", cpto},
                        {"TASA", rate},
                        {"CLASECTA", accountClass},
                        {"NTZ", "DB"}});
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", code}, {"TIPOCUENTA", "DETALLE"}});
    }
    // Replaces the note, so a loop can call it for each case. With indTasa "1" the lines are
    // shares in percent and with "2" they are amounts. The defaults give the two limits used
    // later: 1000 for the whole note and 500 for the instalment.
    void note(const char* indTasa = "0", double valort = 1000, double cuota = 500) {
        exec(Q("DELETE FROM NDC"));
        row(NDC.def(), {{"NDCCNS", "N1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "ND-1"},
                        {"CLASENOTA", "D"},
                        {"IDTERCERO", "T1"},
                        {"IND_TASA", indTasa},
                        {"VALORT", valort},
                        {"CUOTA", cuota},
                        {"CNSFCT", "KN"},
                        {"N_FACTURA", "F-NOTA"},
                        {"TP_APLICACION", "2"}});
    }
    // A line of the note, with more fields set by name.
    void line(int n, std::vector<std::pair<const char*, QVariant>> more = {}) {
        // The row is written with its basic fields and then updated one field at a time, so a
        // later entry overrides a basic one such as IMPUTACION. The update looks only at the line
        // number, which is enough because the tests keep a single note. Field names go into the
        // SQL as they are and must be columns of NDCH.
        row(NDCH.def(), {{"NDCCNS", "N1"}, {"N_CUOTA", n}, {"IMPUTACION", "GASTO"}, {"DB_CR", "DB"}});
        for (const auto& [field, value] : more)
            exec(Q("UPDATE NDCH SET ") + Q(field) + Q(" = ") + FNSQLFMT(value.toString()) +
                 Q(" WHERE N_CUOTA = ") + FNSQLFMT(n));
    }
    // The note's only line, and a driver with nothing scripted yet.
    void onlyLine(std::vector<std::pair<const char*, QVariant>> more = {}) {
        exec(Q("DELETE FROM NDCH"));
        line(1, std::move(more));
        scripted.driver.reset();
    }
    // Reads one field back from the table and not from the buffer, so it shows what was really
    // saved. The text in the second argument tells it apart from the overload that writes a line.
    QString line(int n, const char* field) {
        return scalar(Q("SELECT ") + Q(field) + Q(" FROM NDCH WHERE N_CUOTA = ") + FNSQLFMT(n));
    }
    // Adds a row without removing an earlier one; a loop that sets the same id again has to empty
    // VSV first.
    void setting(const char* id, const char* value) { row(VSV.def(), {{"IDVARIABLE", id}, {"DATO", value}}); }
    // Opens the form as its callers do: the note, the line n (for a change), the accumulated value.
    int open(Form form, int request, int n = 0) {
        // Starts from an empty buffer so that only the key decides which note is fetched and no
        // field of the case before survives.
        NDC().clear();
        NDC().NDCCNS = "N1";
        // EXPECT is used since the ASSERT macros return without a value and this method returns an
        // int.
        EXPECT_TRUE(NDC.file().tryFetch(NDCLLAVE0));
        NDCH().clear();
        // Without a number the line buffer stays empty, as for an insertion; with one, the line is
        // read into the buffer the form will work on.
        if (n != 0) {
            NDCH.file().sql(Q("SELECT * FROM NDCH WHERE N_CUOTA = ") + FNSQLFMT(n));
            EXPECT_TRUE(NDCH.file().next());
        }
        // The request and the response travel through the context, since the form procedures take
        // no arguments and return nothing. The call comes back when the scripted user has left the
        // form, so the script must be complete by now.
        data::ctx().GlobalRequest = request;
        if (form == Bound)
            zort1::FrmNDCHProcedure();
        else
            zort1::FrmNDCHcProcedure();
        return data::ctx().GlobalResponse;
    }
    // Checks that the script and the run agreed, and prints the driver's report if not. Tests that
    // expect no picker or no message depend on it: they script none and let this call object to
    // one.
    void expectClean() { EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString(); }

    zort::testing::ScriptedUser scripted;
};

// A new line is opened twice in each case: once with an empty buffer through open-style steps and
// once with values the caller left in it. Cancel ends it, so no line is added to those the case
// wrote.
TEST_P(NoteLineForms, ANewLineTakesTheNextNumberTheClassCurrencyAndNoDimensions) {
    struct Case {
        const char* name;
        Form form;
        std::vector<int> lines;
        const char* classNom;
        int number;
        const char* currency;
    } const cases[] = {{"free, lines 1, 2 and 7", Free, {1, 2, 7}, "P", 8, "COP"},
                       {"free, no lines", Free, {}, "C", 1, "USD"},
                       {"bound, no lines, class without parameters", Bound, {}, "X", 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDCH"));
        for (int n : c.lines)
            line(n);
        // The currency is looked up by this class and not by the class of the note, which stays P
        // in every case.
        GLO::CLASE_NOM = c.classNom;
        scripted.driver.reset();
        scripted.driver.opens(nameOf(c.form))
            .inspect([&](const Window& w) {
                // The checks read the buffer while the form is still open, because they concern
                // what the form filled in before the user typed anything.
                EXPECT_EQ(NDCH().N_CUOTA, c.number);
                EXPECT_EQ(NDCH().MONEDA.str(), Q(c.currency));
                EXPECT_EQ(NDCH().INV_POLCONTABLE.str(), Q("1"));
                EXPECT_EQ(NDCH().NDCCNS.str(), Q("N1"));
                // The buffer below arrives with CC9 and D9, so blanks here show that the form
                // emptied the dimensions, not that they were never set.
                EXPECT_EQ(NDCH().CCOSTO.str(), Q(""));
                EXPECT_EQ(NDCH().DPTO.str(), Q(""));
                EXPECT_EQ(w.statusText(), Q("Adding a CUE Record"));
                EXPECT_EQ(w.caption(), Q("Registro Facuras de Notas para Compromiso por Pagar"));
            })
            .press(Q("?Cancel"));
        // The bound form keeps the line its caller put in the buffer, dimensions emptied.
        NDC().clear();
        NDC().NDCCNS = "N1";
        ASSERT_TRUE(NDC.file().tryFetch(NDCLLAVE0));
        // The steps of open() are written out because open() would hand over an empty line, and
        // there would be no dimensions for the form to clear.
        NDCH().clear();
        NDCH().NDCCNS = "N1";
        NDCH().IMPUTACION = "GASTO";
        NDCH().CCOSTO = "CC9";
        NDCH().DPTO = "D9";
        data::ctx().GlobalRequest = Request::Insert;
        if (c.form == Bound)
            zort1::FrmNDCHProcedure();
        else
            zort1::FrmNDCHcProcedure();
        EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
        expectClean();
    }
}

// Only the base is typed; the value, and sometimes the base and the rate, follow from it. The form
// is cancelled, so what is checked is the reaction of the controls and not the saved line.
TEST_P(NoteLineForms, TheWithholdingValueFollowsBaseRateAndRounding) {
    // The exact product is 1234.56 x 3.5% = 43.2096: 43.21 in hundredths and 43.00 in units under
    // either setting. The bound form then works the base back from the rounded value, 43 / 0.035 =
    // 1228.57, shown as 1,229.00, while the free form leaves the base as typed. With IVA, 1000 x
    // 16% = 160.
    struct Case {
        const char* name;
        Form form;
        const char* imputation;
        const char* cpto; // the line's own
        double rate;      // the line's own
        const char* roundRet;
        const char* roundNdc;
        const char* base; // typed
        const char* value;
        const char* baseAfter;
        const char* rateAfter;
    } const cases[] = {
        {"hundredths", Free, "RETE", "RF", 3.5, "0", "0", "1234.56", "43.21", "1,234.56", "3.5000"},
        {"units under RoundNDCHRet", Free, "RETE", "RF", 3.5, "1", "0", "1234.56", "43.00", "1,234.56",
         "3.5000"},
        {"free under NDC:RoundNDC keeps its base", Free, "RETE", "RF", 3.5, "0", "1", "1234.56", "43.00",
         "1,234.56", "3.5000"},
        {"bound under NDC:RoundNDC brings the base back", Bound, "RETE", "", 0, "0", "1", "1234.56", "43.00",
         "1,229.00", "3.5000"},
        {"a rate of 0 takes the cpto's", Bound, "IVA", "", 0, "0", "0", "1000", "160.00", "1,000.00",
         "16.0000"},
        {"a base of 0 keeps the value", Free, "RETE", "RF", 3.5, "0", "0", "0", "77.00", "0.00", "3.5000"},
        {"a negative base keeps the value", Free, "RETE", "RF", 3.5, "0", "0", "-5", "77.00", "-5.00",
         "3.5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDCH"));
        // The settings are rows, so those of the case before are removed before new ones are
        // inserted.
        exec(Q("DELETE FROM VSV"));
        setting("RoundNDCHRet", c.roundRet);
        setting("NDC:RoundNDC", c.roundNdc);
        // The value starts at 77, which none of the calculations gives, so 77.00 afterwards proves
        // that a base of zero or less left it alone.
        line(1, {{"IMPUTACION", c.imputation}, {"CPTORETEN", c.cpto}, {"TASA", c.rate}, {"VALOR", 77}});
        scripted.driver.reset();
        scripted.driver.opens(nameOf(c.form))
            .type(Q("?NDCH:BASE"), Q(c.base))
            .inspect([&](const Window& w) {
                EXPECT_EQ(shown(w, "?NDCH:VALOR"), Q(c.value));
                EXPECT_EQ(shown(w, "?NDCH:BASE"), Q(c.baseAfter));
                EXPECT_EQ(shown(w, "?NDCH:TASA"), Q(c.rateAfter));
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(c.form, Request::Change, 1), Response::Cancelled);
        expectClean();
    }
}

// Covers the moment the form opens: which of concept, rate and base are kept, replaced or cleared,
// and which of them the user may change.
TEST_P(NoteLineForms, TheImputationOpensOrClosesTheWithholdingGroup) {
    struct Case {
        const char* name;
        Form form;
        const char* imputation;
        const char* indTasa;
        const char* cpto;
        const char* rate;
        const char* base;
        bool rateOpen;
        bool conceptOpen;
    } const cases[] = {
        {"bound, kind I clears all three", Bound, "ICA", "0", "", "0.0000", "0.00", false, false},
        // A percentage line keeps the rate it was given and may still change it.
        {"bound, kind I of a percentage note keeps the rate", Bound, "ICA", "1", "", "5.0000", "0.00", true,
         false},
        {"bound, a normal imputation of a percentage note", Bound, "GASTO", "1", "", "5.0000", "0.00", true,
         false},
        {"bound, kind R takes the imputation's", Bound, "RETE", "0", "RF", "3.5000", "100.00", true, true},
        {"free keeps the line's own cpto", Free, "RETE", "1", "IV", "5.0000", "100.00", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        note(c.indTasa);
        // IV, 5 and 100 differ from what RETE itself would give, RF and 3.5, so the controls show
        // whose values won: the imputation's in the bound form, the line's own in the free form.
        onlyLine({{"IMPUTACION", c.imputation}, {"CPTORETEN", "IV"}, {"TASA", 5}, {"BASE", 100}});
        scripted.driver.opens(nameOf(c.form))
            .inspect([&](const Window& w) {
                EXPECT_EQ(shown(w, "?NDCH:CPTORETEN"), Q(c.cpto));
                EXPECT_EQ(shown(w, "?NDCH:TASA"), Q(c.rate));
                EXPECT_EQ(shown(w, "?NDCH:BASE"), Q(c.base));
                EXPECT_EQ(w.isEnabled(at(w, "?NDCH:TASA")), c.rateOpen);
                EXPECT_EQ(w.isEnabled(at(w, "?NDCH:CPTORETEN")), c.conceptOpen);
                // The base has no column of its own in the cases because it opens and closes
                // together with the concept.
                EXPECT_EQ(w.isEnabled(at(w, "?NDCH:BASE")), c.conceptOpen);
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(c.form, Request::Change, 1), Response::Cancelled);
        expectClean();
    }
}

// Guards against the rate of the concept being taken again when OK goes over the fields, which
// would undo what the user typed.
TEST_P(NoteLineForms, ARateTypedOverTheConceptsIsTheOneSaved) {
    // In the free case the value follows the typed rate, 1000 x 5% = 50, and not the 3.5 of RF. In
    // the percentage case the base is 0, so the value keeps its 77 while the rate of 40 is saved.
    struct Case {
        const char* name;
        Form form;
        const char* imputation;
        const char* indTasa;
        double base;
        const char* typed;
        double value;
    } const cases[] = {{"free, over its cpto's", Free, "RETE", "0", 1000, "5", 50},
                       // A line without cpto in a percentage note: the cleared cpto's 0 is not taken.
                       {"bound, a percentage line", Bound, "GASTO", "1", 0, "40", 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        note(c.indTasa);
        onlyLine({{"IMPUTACION", c.imputation},
                  {"CPTORETEN", "RF"},
                  {"TASA", 3.5},
                  {"BASE", c.base},
                  {"VALOR", 77}});
        scripted.driver.opens(nameOf(c.form)).type(Q("?NDCH:TASA"), Q(c.typed)).press(Q("?OK"));
        EXPECT_EQ(open(c.form, Request::Change, 1), Response::Completed);
        expectClean();
        // Read from the table after OK, since a rate that looks right on the form could still be
        // replaced during the save.
        EXPECT_DOUBLE_EQ(line(1, "TASA").toDouble(), QString::fromLatin1(c.typed).toDouble());
        EXPECT_DOUBLE_EQ(line(1, "VALOR").toDouble(), c.value);
    }
    // Accepting the cpto still takes its rate.
    onlyLine({{"IMPUTACION", "RETE"}, {"CPTORETEN", "RF"}, {"TASA", 5}, {"BASE", 1000}});
    // The note is still the percentage note of the last case, as onlyLine replaces just the line.
    // Changing RF to IV replaces the rate of 5 by 16, and the value becomes 1000 x 16% = 160.
    scripted.driver.opens(kFree)
        .type(Q("?NDCH:CPTORETEN"), Q("IV"))
        .inspect([](const Window& w) {
            EXPECT_EQ(shown(w, "?NDCH:TASA"), Q("16.0000"));
            EXPECT_EQ(shown(w, "?NDCH:VALOR"), Q("160.00"));
        })
        .press(Q("?OK"));
    EXPECT_EQ(open(Free, Request::Change, 1), Response::Completed);
    expectClean();
    EXPECT_DOUBLE_EQ(line(1, "TASA").toDouble(), 16);
}

// The accumulated amount stands for the other lines of the note; the line being edited is added to
// it and compared with the limit when OK is pressed.
TEST_P(NoteLineForms, TheAccumulatedPercentageOrValueBoundsTheLine) {
    // A limit may be reached but not passed: 60 + 40 is saved and 60 + 40.01 refused. Amounts are
    // held against the 1000 of the note, except in the free form under type 1, where the
    // instalment of 500 applies: 400 + 100.01 is refused. A line marked "1" in CXP_CXC or on a
    // withholding imputation is not checked in the free form, so 60 + 50 passes.
    struct Case {
        const char* name;
        Form form;
        const char* tp;
        const char* indTasa;
        double accumulated;
        const char* field; // typed
        const char* typed;
        const char* cxp;
        const char* imputation;
        const char* message; // empty: saved
        const char* caption;
        const char* rateAfter;
        const char* valueAfter;
    } const cases[] = {
        {"bound 60 + 40", Bound, "2", "1", 60, "?NDCH:TASA", "40", "0", "GASTO", "", "", "", ""},
        {"bound 60 + 40.01", Bound, "2", "1", 60, "?NDCH:TASA", "40.01", "0", "GASTO",
         "Porcentaje Acumulado de la Cuota 100.01% Mayor al 100.00% ", "Conceptos de Compromisos", "0.0000",
         "0.00"},
        {"bound rate 0", Bound, "2", "1", 60, "?NDCH:TASA", "0", "0", "GASTO", "Asigne Valor a la Tasa",
         "Valor de la Tasa en Cero", "0.0000", "123.00"},
        {"bound value up to the note's value", Bound, "1", "2", 600, "?NDCH:VALOR", "400", "0", "GASTO", "",
         "", "", ""},
        {"bound a hundredth more", Bound, "1", "2", 600, "?NDCH:VALOR", "400.01", "0", "GASTO",
         "Valor Acumulado de la Cuota 1,000.01 Mayor a 1,000.00", "Conceptos de Compromisos", "0.0000",
         "400.01"},
        {"free 60 + 40.01", Free, "2", "1", 60, "?NDCH:TASA", "40.01", "0", "GASTO",
         "Porcentaje Acumulado de la Cuota 100.01% Mayor al 100.00% ", "Conceptos de Notas", "0.0000",
         "0.00"},
        {"free value bound by the instalment under type 1", Free, "1", "2", 400, "?NDCH:VALOR", "100.01", "0",
         "GASTO", "Valor Acumulado de la Cuota 500.01 Mayor a 500.00", "Conceptos de Notas", "0.0000",
         "100.01"},
        {"free value bound by the note's value otherwise", Free, "2", "2", 400, "?NDCH:VALOR", "600", "0",
         "GASTO", "", "", "", ""},
        {"free payable line unchecked", Free, "2", "1", 60, "?NDCH:TASA", "50", "1", "GASTO", "", "", "", ""},
        {"free cpto line unchecked", Free, "2", "1", 60, "?NDCH:TASA", "50", "0", "IVA", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.tp;
        note(c.indTasa);
        // The rate of 10 and the value of 123 are there to be seen changing: a percentage over the
        // limit leaves both at zero, a rate of 0 keeps the 123, and an amount over the limit stays
        // as typed.
        onlyLine({{"TASA", 10}, {"VALOR", 123}, {"CXP_CXC", c.cxp}, {"IMPUTACION", c.imputation}});
        zort1::NoteLinesAccumulated = c.accumulated;
        scripted.driver.opens(nameOf(c.form)).type(Q(c.field), Q(c.typed)).press(Q("?OK"));
        // A refusal leaves the form open, so the script goes on after the message to look at the
        // controls and then cancels. An accepted line closes the form at OK.
        if (*c.message) {
            scripted.driver.answer(Q(c.message), Button::OK)
                .inspect([&](const Window& w) {
                    EXPECT_EQ(shown(w, "?NDCH:TASA"), Q(c.rateAfter));
                    EXPECT_EQ(shown(w, "?NDCH:VALOR"), Q(c.valueAfter));
                })
                .press(Q("?Cancel"));
            EXPECT_EQ(open(c.form, Request::Change, 1), Response::Cancelled);
            // The list must hold something before back() is called on it, so this check ends the
            // test if it does not.
            ASSERT_FALSE(scripted.driver.messages().empty());
            EXPECT_EQ(scripted.driver.messages().back().box.caption, Q(c.caption));
        } else {
            EXPECT_EQ(open(c.form, Request::Change, 1), Response::Completed);
        }
        expectClean();
    }
}

// The text tells the user what the other lines already take, and the same conditions decide
// whether a rate must be entered.
TEST_P(NoteLineForms, TheFormShowsWhatTheOtherLinesTake) {
    // Differs from GASTO in its account class, 4 instead of 5, which is the only thing that
    // separates the last two cases.
    imputation("OTRA", "N", "", "", 0, "4");
    // Nothing is shown for a withholding imputation or when nothing is accumulated, and then the
    // rate is not required even in a percentage note. The spaces before the percent sign belong to
    // the bound form's text; only the ends are trimmed before comparing.
    struct Case {
        const char* name;
        Form form;
        const char* tp;
        const char* indTasa;
        double accumulated;
        const char* imputation;
        const char* text;
        bool rateRequired;
    } const cases[] = {
        {"bound percentage", Bound, "2", "1", 60, "GASTO", "Porcentaje Acumulado : 60.00     %", true},
        {"free percentage", Free, "2", "1", 60, "GASTO", "Porcentaje Acumulado : 60.00%", true},
        {"bound value", Bound, "2", "2", 1234.5, "GASTO", "Valor Acumulado : 1,234.50", false},
        {"bound concept imputation", Bound, "2", "1", 60, "IVA", "", false},
        {"nothing accumulated", Free, "2", "1", 0, "GASTO", "", false},
        {"free type 1, class 4", Free, "1", "2", 600, "OTRA", "", false},
        {"free type 1, class 5", Free, "1", "2", 600, "GASTO", "Valor Acumulado : 600.00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.tp;
        note(c.indTasa);
        onlyLine({{"IMPUTACION", c.imputation}});
        zort1::NoteLinesAccumulated = c.accumulated;
        scripted.driver.opens(nameOf(c.form))
            .inspect([&](const Window& w) {
                EXPECT_EQ(shown(w, "?LOC:DESPORCENTAJE"), Q(c.text));
                EXPECT_EQ(at(w, "?NDCH:TASA").required, c.rateRequired);
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(c.form, Request::Change, 1), Response::Cancelled);
        expectClean();
    }
}

// One line serves both forms, since viewing must leave it as it was.
TEST_P(NoteLineForms, AViewedLineOpensNoPickerAndAnswersCancelled) {
    line(1, {{"N_FACTURA", "F-9"}});
    for (Form form : {Bound, Free}) {
        SCOPED_TRACE(nameOf(form).toStdString());
        scripted.driver.reset();
        scripted.driver.opens(nameOf(form))
            .inspect([](const Window& w) {
                EXPECT_EQ(w.statusText(), Q("View Record"));
                // OK may be hidden, disabled or read-only; any one of these is enough, as long as
                // the user cannot use it.
                EXPECT_FALSE(w.isShown(at(w, "?OK")) && w.isEnabled(at(w, "?OK")) && !at(w, "?OK").readOnly);
            })
            .press(Q("?CallLookup"))
            .press(Q("?Cancel"));
        EXPECT_EQ(open(form, Request::View, 1), Response::Cancelled);
        expectClean();
        EXPECT_EQ(line(1, "N_FACTURA"), Q("F-9"));
    }
}

// A blank currency must count as no entry and not as an unknown code that calls for the list.
TEST_P(NoteLineForms, ACurrencyCutToBlanksOpensNoPicker) {
    // Three characters reach the field: the blanks, and nothing of the code typed after them.
    for (Form form : {Bound, Free}) {
        SCOPED_TRACE(nameOf(form).toStdString());
        onlyLine({{"MONEDA", "COP"}});
        // Had the field taken any of the letters they would survive the trimming in shown(), so an
        // empty text proves that only the three blanks arrived.
        scripted.driver.opens(nameOf(form))
            .type(Q("?NDCH:MONEDA"), Q("   ab"))
            .inspect([](const Window& w) { EXPECT_EQ(shown(w, "?NDCH:MONEDA"), Q("")); })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(form, Request::Change, 1), Response::Cancelled);
        expectClean();
    }
}

// Each withholding imputation looks at its own mark of the third party. For RETE the warning comes
// when the mark is set, for the other three when it is "0".
TEST_P(NoteLineForms, AThirdPartyThatIsNoWithholdingAgentIsWarnedOnlyUnderTypeOne) {
    // T1 is already in the table from SetUp without these marks, so it is replaced and not added a
    // second time.
    exec(Q("DELETE FROM PRO"));
    row(PRO.def(), {{"IDTERCERO", "T1"},
                    {"AUTORETENEDOR", "S"},
                    {"RETENEDORIVA", "0"},
                    {"RETENEDORICA", "0"},
                    {"RETENEDORTIMBRE", "0"}});
    struct Case {
        const char* imputation;
        const char* warning;
    } const cases[] = {{"RETE", "El Tercero es AutoRetenedor"},
                       {"IVA", "Atención el Tercero no es Retenedor de Iva"},
                       {"ICA", "Atención el Tercero no es Retenedor de Ica"},
                       {"TIMBRE", "Atención el Tercero no es Retenedor Impuesto de Timbre"}};
    GLO::TP_APLICACION = "1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imputation);
        // The line starts on GASTO, which raises no warning, so the first message can only come
        // from the imputation typed next.
        onlyLine();
        // Shown after the imputation, shown again by the pass of OK, refusing at completion.
        scripted.driver.opens(kFree)
            .type(Q("?NDCH:IMPUTACION"), Q(c.imputation))
            .answer(Q(c.warning), Button::OK)
            .press(Q("?OK"))
            .answer(Q(c.warning), Button::OK)
            .answer(Q(c.warning), Button::OK)
            .inspect([](const Window& w) { EXPECT_EQ(w.focus().toUpper(), Q("?NDCH:IMPUTACION")); })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(Free, Request::Change, 1), Response::Cancelled);
        expectClean();
        EXPECT_EQ(scripted.driver.messages().at(0).box.caption, Q("Atención"));
    }
    // The same imputation passes without a message when the type is not 1, or when there is no PRO
    // row to read the marks from.
    struct Quiet {
        const char* name;
        const char* tp;
        const char* third;
    } const quiet[] = {{"type 2", "2", "T1"}, {"a third party missing from PRO", "1", "T9"}};
    for (const Quiet& q : quiet) {
        SCOPED_TRACE(q.name);
        GLO::TP_APLICACION = q.tp;
        // No condition is needed, as the table holds a single note.
        exec(Q("UPDATE NDC SET IDTERCERO = '") + Q(q.third) + Q("'"));
        onlyLine();
        scripted.driver.opens(kFree).type(Q("?NDCH:IMPUTACION"), Q("IVA")).press(Q("?OK"));
        EXPECT_EQ(open(Free, Request::Change, 1), Response::Completed);
        expectClean();
        EXPECT_TRUE(scripted.driver.messages().empty());
    }
}

// Two different states close a line: a posted one can still show OK, while one with payments hides
// it as well.
TEST_P(NoteLineForms, PostedAndPaidLinesAreLocked) {
    // A posted line closes its invoice only if it has one, so a missing invoice can still be
    // added. In the free form posting closes the line under type 2 but not under type 1.
    struct Case {
        const char* name;
        Form form;
        const char* tp;
        const char* invoice;
        double paid;
        bool locked;
        bool invoiceLocked;
        bool okShown;
    } const cases[] = {
        {"bound posted", Bound, "1", "F-1", 0, true, true, true},
        {"bound posted without invoice", Bound, "1", "", 0, true, false, true},
        {"free posted under type 2", Free, "2", "F-1", 0, true, true, true},
        {"free posted under type 1", Free, "1", "F-1", 0, false, false, true},
        {"free with payments", Free, "1", "", 10, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.tp;
        // MCPCNS marks the line as posted and ACUMPAG holds its payments. A case sets one or the
        // other, never both, so each lock is seen alone.
        onlyLine({{"MCPCNS", c.paid > 0 ? "" : "M1"}, {"N_FACTURA", c.invoice}, {"ACUMPAG", c.paid}});
        scripted.driver.opens(nameOf(c.form))
            .inspect([&](const Window& w) {
                for (const char* name :
                     {"?NDCH:IMPUTACION", "?CallLookup:2", "?NDCH:VALOR", "?NDCH:MONEDA", "?CallLookup:3"}) {
                    SCOPED_TRACE(name);
                    // With payments nothing may be edited, although locked is false in that case;
                    // that is why okShown takes part in the expected state.
                    EXPECT_EQ(w.isEnabled(at(w, name)), !c.locked && c.okShown);
                }
                EXPECT_EQ(w.isEnabled(at(w, "?NDCH:N_FACTURA")), !c.invoiceLocked && c.okShown);
                EXPECT_EQ(w.isShown(at(w, "?OK")), c.okShown);
                // The nature and the message are checked in the free form only. The message
                // appears for payments alone, not for a posted line.
                if (c.form == Free) {
                    EXPECT_EQ(w.isEnabled(at(w, "?NDCH:DB_CR")), !c.locked && c.okShown);
                    EXPECT_EQ(shown(w, "?LOC:MENSAJE"),
                              c.okShown ? Q("") : Q("Notas no se Modifican, Con Pagos Efectuados"));
                }
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(c.form, Request::Change, 1), Response::Cancelled);
        expectClean();
    }
}

// The account is checked both when the imputation is entered and when OK passes over a field the
// user never touched.
TEST_P(NoteLineForms, AFreeLineNeedsADetailAccount) {
    imputation("MAYOR", "N", "", "", 0);
    // imputation() made this account a detail one, so it is turned into a summary account here.
    exec(Q("UPDATE CUE SET TIPOCUENTA = 'MAYOR' WHERE CUENTA = 'MAYOR'"));
    struct Case {
        const char* name;
        const char* typed; // null: the line's blank imputation, met by the pass of OK
    } const cases[] = {{"a summary account", "MAYOR"}, {"a blank imputation at OK", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onlyLine({{"IMPUTACION", ""}});
        scripted.driver.opens(kFree);
        if (c.typed)
            scripted.driver.type(Q("?NDCH:IMPUTACION"), Q(c.typed));
        else
            scripted.driver.press(Q("?OK"));
        scripted.driver.answer(Q("Cuenta no es de Detalle"), Button::OK)
            .inspect([](const Window& w) {
                // The refused code is cleared and the focus returns to it, so the user cannot go
                // on with an account that takes no entries.
                EXPECT_EQ(shown(w, "?NDCH:IMPUTACION"), Q(""));
                EXPECT_EQ(w.focus().toUpper(), Q("?NDCH:IMPUTACION"));
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(Free, Request::Change, 1), Response::Cancelled);
        expectClean();
        EXPECT_EQ(scripted.driver.messages().at(0).box.caption, Q("Revise"));
    }
}

// The key in CNSFCT links the line to a commitment and is filled in during the save, never typed.
TEST_P(NoteLineForms, TheLineIsSavedWithItsCommitmentKey) {
    // The commitment is found by the invoice number, and it has the company, class and third party
    // of the note. Its key K1 differs from the note's own KN, so the saved key shows which source
    // was used.
    row(FCT.def(), {{"CNSFCT", "K1"},
                    {"COMPANIA", "C1"},
                    {"CLASE", "P"},
                    {"IDTERCERO", "T1"},
                    {"N_FACTURA", "F-1"},
                    {"VR_TOTAL", 100}});
    // A blank invoice saves a blank key. In the free form under type 3 the line's F-1 is replaced
    // by the invoice and key of the note, F-NOTA and KN; under type 2 the line's own invoice is
    // kept.
    struct Case {
        const char* name;
        Form form;
        const char* tp;
        const char* invoice;
        const char* key;
        const char* invoiceSaved;
    } const cases[] = {
        {"bound, the line's invoice", Bound, "1", "F-1", "K1", "F-1"},
        {"bound, a blank invoice", Bound, "1", "", "", ""},
        {"free under type 2, the line's invoice", Free, "2", "F-1", "K1", "F-1"},
        {"free otherwise, the note's", Free, "3", "F-1", "KN", "F-NOTA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.tp;
        onlyLine({{"N_FACTURA", c.invoice}});
        scripted.driver.opens(nameOf(c.form)).press(Q("?OK"));
        EXPECT_EQ(open(c.form, Request::Change, 1), Response::Completed);
        expectClean();
        EXPECT_EQ(line(1, "CNSFCT"), Q(c.key));
        EXPECT_EQ(line(1, "N_FACTURA"), Q(c.invoiceSaved));
    }
}

// Follows the invoice from the picker through the form to the saved key for class C, where a
// search under class P would find nothing.
TEST_P(NoteLineForms, AReceivablesInvoiceChosenInThePickerIsSavedUnderItsClass) {
    // The user signed in under class P, so the working class is changed here and the note is moved
    // to C to match.
    GLO::CLASE = "C";
    GLO::CLASE_NOM = "";
    exec(Q("UPDATE NDC SET CLASE = 'C'"));
    row(FCT.def(), {{"CNSFCT", "KC"},
                    {"COMPANIA", "C1"},
                    {"CLASE", "C"},
                    {"IDTERCERO", "T1"},
                    {"N_FACTURA", "FC-7"},
                    {"VR_TOTAL", 100}});
    line(1);
    scripted.driver.opens(kBound)
        .press(Q("?CallLookup"))
        .opens(Q("zort1:SlcFCTNDC"))
        .inspect([](const Window& w) { EXPECT_EQ(w.caption(), Q("Estado de Cuentas Por Pagar")); })
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?SELECT"))
        .inspect([](const Window& w) { EXPECT_EQ(shown(w, "?NDCH:N_FACTURA"), Q("FC-7")); })
        .press(Q("?OK"));
    EXPECT_EQ(open(Bound, Request::Change, 1), Response::Completed);
    expectClean();
    // The class is shared by the whole program, so the form and the picker must leave it as they
    // found it.
    EXPECT_EQ(GLO::CLASE.str(), Q("C"));
    EXPECT_EQ(line(1, "CNSFCT"), Q("KC"));
}

// DIMS requires a cost centre (shared values), the department (per company, index in other
// capitals), "DPTO" (no dimension), a project not in use and the third party; the cost centre
// decides the department and the area.
class NoteLineDimensions : public NoteLineForms {
protected:
    void SetUp() override {
        // The base setup may have returned early, so its outcome is checked again before more rows
        // are written.
        NoteLineForms::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* code : {"NODIM", "SOLOTER", "DIMS", "AACC", "ABCC"})
            imputation(code, "N", "", "", 0);
        row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "SOLOTER"}, {"INDICE", "Tercero"}});
        // The capitals vary on purpose: the index names here, in the definitions and in the parent
        // rows do not all match letter for letter. Proyecto gets no DTR row below, so requiring it
        // must open nothing.
        for (const char* index : {"cCoStO", "depto", "DPTO", "Proyecto", "Tercero"})
            row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "DIMS"}, {"INDICE", index}});
        // AACC requires the area and the cost centre, ABCC only the cost centre; changing from one
        // to the other must drop the area alone.
        for (const char* index : {"Area", "Ccosto"})
            row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "AACC"}, {"INDICE", index}});
        row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "ABCC"}, {"INDICE", "Ccosto"}});
        row(DTR.def(), {{"INDICE", "cCoStO"}, {"NOMBRE", "Centro de Costo"}});
        row(DTR.def(), {{"INDICE", "Ccosto"}, {"NOMBRE", "Centro de Costo"}});
        // XCOMPANIA decides where the values are looked up: with 1 in DTX, by company, and
        // otherwise in DTS, which all companies share.
        row(DTR.def(), {{"INDICE", "depto"}, {"NOMBRE", "Departamento"}, {"XCOMPANIA", 1}});
        row(DTR.def(), {{"INDICE", "DePTO"}, {"NOMBRE", "Departamento"}, {"XCOMPANIA", 1}});
        row(DTR.def(), {{"INDICE", "DPTO"}, {"NOMBRE", "No es dimension"}});
        row(DTR.def(), {{"INDICE", "Area"}, {"NOMBRE", "Area"}});
        row(DTR.def(), {{"INDICE", "Tercero"}, {"NOMBRE", "Tercero"}});
        // The codes are stored under both spellings of the index used by the imputations, so each
        // of them finds its description.
        for (const char* index : {"cCoStO", "Ccosto"})
            row(DTS.def(), {{"INDICE", index}, {"CODIGO", "CC1"}, {"DESCRIPCION", "Administración"}});
        for (const char* index : {"DePTO", "depto"})
            row(DTX.def(),
                {{"COMPANIA", "C1"}, {"INDICE", index}, {"CODIGO", "D9"}, {"DESCRIPCION", "Ventas"}});
        // Marks the cost centre as a parent; with "0" here the DTUP rows below have no effect.
        row(TRC.def(), {{"COMPANIA", "C1"}, {"INDICE", "cCoStO"}, {"DEPENDIENTES", "1"}});
        // Choosing CC1 leads to department D9 and area A9; the first letter of the index picks the
        // code.
        for (const char* child : {"DePTO", "Area"})
            row(DTUP.def(), {{"COMPANIA", "C1"},
                             {"INDICEPAPA", "cCoStO"},
                             {"CODIGOPAPA", "CC1"},
                             {"INDICE", child},
                             {"CODIGO", child[0] == 'D' ? "D9" : "A9"}});
    }
};

// Compares the two forms over the same line. The bound form hides the dimension tab when it has
// nothing to enter there, while the free form always shows it.
TEST_P(NoteLineDimensions, TheImputationDecidesWhichDimensionsAreOpenAndRequired) {
    // The third party alone does not open the tab of the bound form. Without any requirement the
    // bound form keeps the old cost centre and the free form clears it, yet the third party T5
    // stays.
    struct Case {
        const char* name;
        Form form;
        const char* imputation;
        bool tabShown;
        std::vector<const char*> open; // enabled and required
        const char* ccosto;            // after opening
        const char* tercero;
    } const cases[] = {
        {"bound, no requirement: values kept", Bound, "NODIM", false, {}, "CCX", "T5"},
        {"free, no requirement: values cleared", Free, "NODIM", true, {}, "", "T5"},
        {"bound, only the third party", Bound, "SOLOTER", false, {}, "CCX", "T5"},
        {"free, only the third party", Free, "SOLOTER", true, {"?NDCH:IDTERCERO"}, "CCX", "T5"},
        {"bound, any capitals", Bound, "DIMS", true, {"?NDCH:CCOSTO", "?NDCH:DPTO"}, "CCX", "T5"},
        {"free, any capitals",
         Free,
         "DIMS",
         true,
         {"?NDCH:CCOSTO", "?NDCH:DPTO", "?NDCH:IDTERCERO"},
         "CCX",
         "T5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CCX has no DTS row and D9 does have one in DTX, so one line shows both an unknown and a
        // known code.
        onlyLine({{"IMPUTACION", c.imputation}, {"CCOSTO", "CCX"}, {"DPTO", "D9"}, {"IDTERCERO", "T5"}});
        scripted.driver.opens(nameOf(c.form))
            .inspect([&](const Window& w) {
                const char* tab = c.form == Bound ? "?TAB2" : "?TAB3";
                EXPECT_EQ(w.isShown(at(w, tab)) && w.isEnabled(at(w, tab)), c.tabShown);
                // The project and the area belong to the list although no case opens them, so that
                // one opened by mistake is noticed.
                std::vector<const char*> all{"?NDCH:CCOSTO", "?NDCH:DPTO", "?NDCH:PROYECTO", "?NDCH:AREA"};
                if (c.form == Free) all.push_back("?NDCH:IDTERCERO");
                for (const char* name : all) {
                    SCOPED_TRACE(name);
                    // The string_view makes the search compare the characters; two equal literals
                    // in different places need not share an address.
                    const bool open =
                        std::find(c.open.begin(), c.open.end(), std::string_view(name)) != c.open.end();
                    // The state of the controls is compared only while their tab can be seen.
                    if (c.tabShown) {
                        EXPECT_EQ(w.isEnabled(at(w, name)), open);
                        EXPECT_EQ(at(w, name).required, open);
                    }
                }
                EXPECT_EQ(shown(w, "?NDCH:CCOSTO"), Q(c.ccosto));
                if (c.form == Free) {
                    EXPECT_EQ(shown(w, "?NDCH:IDTERCERO"), Q(c.tercero));
                }
                // Only the DIMS cases open two dimensions or more, and only there are the
                // descriptions of interest.
                if (c.open.size() >= 2) {
                    // CCX is no cost centre: kept, without a description; D9 is the company's.
                    EXPECT_EQ(shown(w, "?LOC:DSCCCOSTO"), Q(""));
                    EXPECT_EQ(shown(w, "?LOC:DSCDPTO"), Q("Ventas"));
                }
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(c.form, Request::Change, 1), Response::Cancelled);
        expectClean();
    }
}

// The line is written without a third party, so T1 and its name can only come from the note, and
// OK must save it with the line.
TEST_P(NoteLineDimensions, AFreeLineTakesTheNotesThirdPartyWhenItHasNone) {
    line(1, {{"IMPUTACION", "SOLOTER"}});
    scripted.driver.opens(kFree)
        .inspect([](const Window& w) {
            EXPECT_EQ(shown(w, "?NDCH:IDTERCERO"), Q("T1"));
            EXPECT_EQ(shown(w, "?LOC:DSCTERCERO"), Q("Tercero Uno"));
        })
        .press(Q("?OK"));
    EXPECT_EQ(open(Free, Request::Change, 1), Response::Completed);
    expectClean();
    EXPECT_EQ(line(1, "IDTERCERO"), Q("T1"));
}

// The department starts as D1 and must become D9 when the cost centre has dependants, so a value
// already present is replaced. Without dependants D1 stays.
TEST_P(NoteLineDimensions, AParentValueFillsOnlyTheRequiredDependants) {
    struct Case {
        const char* name;
        Form form;
        const char* dependientes;
        const char* dpto;
    } const cases[] = {{"bound, a parent with dependants", Bound, "1", "D9"},
                       {"free, a parent with dependants", Free, "1", "D9"},
                       {"a parent without dependants", Free, "0", "D1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each case and not only where it is "0", so the result does not depend on the
        // order of the cases.
        exec(Q("UPDATE TRC SET DEPENDIENTES = '") + Q(c.dependientes) + Q("'"));
        onlyLine({{"IMPUTACION", "DIMS"}, {"DPTO", "D1"}, {"IDTERCERO", "T1"}});
        scripted.driver.opens(nameOf(c.form))
            .type(Q("?NDCH:CCOSTO"), Q("CC1"))
            .inspect([&](const Window& w) {
                EXPECT_EQ(shown(w, "?LOC:DSCCCOSTO"), Q("Administración"));
                EXPECT_EQ(shown(w, "?NDCH:DPTO"), Q(c.dpto));
                // The area is no requirement of DIMS.
                EXPECT_EQ(shown(w, "?NDCH:AREA"), Q(""));
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(c.form, Request::Change, 1), Response::Cancelled);
        expectClean();
    }
}

// Both imputations require the cost centre, so CC1 must survive the change, while A1 belongs to a
// dimension that only AACC asks for.
TEST_P(NoteLineDimensions, AnotherImputationChosenInTheFreeFormClearsWhatOnlyTheOldOneRequired) {
    line(1, {{"IMPUTACION", "AACC"}, {"AREA", "A1"}, {"CCOSTO", "CC1"}});
    scripted.driver.opens(kFree)
        .press(Q("?CallLookup:2"))
        .opens(Q("NubaC:SlcIPF"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .inspect([](const Window& w) {
            EXPECT_EQ(shown(w, "?NDCH:IMPUTACION"), Q("ABCC"));
            EXPECT_EQ(shown(w, "?NDCH:AREA"), Q(""));
            EXPECT_EQ(shown(w, "?NDCH:CCOSTO"), Q("CC1"));
            EXPECT_FALSE(w.isEnabled(at(w, "?NDCH:AREA")));
        })
        .press(Q("?OK"));
    EXPECT_EQ(open(Free, Request::Change, 1), Response::Completed);
    expectClean();
    // The area must be gone from the table too, not only from the closed control.
    EXPECT_EQ(line(1, "AREA"), Q(""));
    EXPECT_EQ(line(1, "CCOSTO"), Q("CC1"));
}

} // namespace

// Each fixture needs its own instantiation: deriving one from the other shares the setup and
// helpers but neither the tests nor their parameters.
ZORT_ON_EVERY_DATABASE(NoteLineForms);
ZORT_ON_EVERY_DATABASE(NoteLineDimensions);
