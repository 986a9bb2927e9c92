// A note's lines from its transaction template on the real databases, the user scripted: which
// rows give lines and with what value, base, rate, concept and number; the refusal of a note
// whose lines are paid or posted; the optional rows picked kind by kind; the carry-over of
// dimensions and the clearing of a percentage row's rate, base and concept.
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/template_rows.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "notes/brw_ndc.h"
#include "notes/globals.h"
#include "notes/lineas_plantilla.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/security.h"

#include <functional>

#include <algorithm>

using namespace zort;
using namespace zort::tables;
using zort::testing::row;
using zort1::LineasPlantilla;

namespace {

// Captions such as "Seleccionar Imputación Normal" hold accented letters, so the bytes are decoded
// as UTF-8. Read as Latin-1, an accented letter would become two characters and the comparison
// would fail.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

using zort::testing::Fields;

// Prepares a payables note of 1000 on template T1 and one LineasPlantilla object that lives
// through the whole test. Its counter therefore goes on from one generation to the next, and a
// test that runs several cases sets Contador back to 0 when it wants numbers from 1.
class TemplateLines : public zort::testing::SignedInTest, public zort::testing::TemplateRows {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The queue and the accumulated amount are globals shared by the tests in the process, so
        // they are emptied here and again in TearDown; a rest from an earlier test would count
        // towards this one's lines.
        zort1::QIVA.free();
        zort1::NoteLinesAccumulated = 0;
        signIn({.installation = "2", .clase = "P", .windows = {Q("Zort1:SlcTRFIi"), Q("Zort1:FrmNDCH")}});
        // signIn can fail with a fatal assertion, which does not stop SetUp by itself.
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        row(VCF.def(), {{"CLASE", "P"}, {"MONEDA", "COP"}});
        row(MND.def(), {{"MONEDA", "COP"}});
        row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "T1"}});
        // Two concepts with the same rate and different minimums. A base of 1000 is below R25's
        // minimum of 2000 and gives no withholding, while with R0 it gives 25.
        row(RET.def(), {{"CONCEPTO", "R25"}, {"PORCENTAJE", 2.5}, {"MINIMO", 2000.0}});
        row(RET.def(), {{"CONCEPTO", "R0"}, {"PORCENTAJE", 2.5}, {"MINIMO", 0.0}});
        note(1000);
    }
    void TearDown() override {
        zort1::QIVA.free();
        zort1::NoteLinesAccumulated = 0;
        SignedInTest::TearDown();
    }
    // The note K1 of the third party T1 on template T1, read into the buffer.
    void note(double value, const char* third = "T1") {
        exec(Q("DELETE FROM NDC"));
        row(NDC.def(), {{"NDCCNS", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "N-1"},
                        {"IDTERCERO", third},
                        {"TRANSACCION", "T1"},
                        {"IND_TASA", "0"},
                        {"VALORT", value}});
        NDC().clear();
        NDC().NDCCNS = "K1";
        ASSERT_TRUE(NDC.file().tryFetch(NDCLLAVE0));
    }
    // Fields in the second list take the place of those in the first: conceptImputation passes
    // TP_IMPT "C" this way over the "N" given here.
    void imputation(const char* name, const Fields& more = {}) {
        row(IPF.def(),
            {{"COMPANIA", "C1"}, {"IMPUTACION", name}, {"TP_IMPT", "N"}, {"NTZ", "DB"}, {"IND_REF", "0"}},
            more);
    }
    // A concept imputation of the kind with its withholding concept.
    void conceptImputation(const char* name, const char* kind, const char* retention) {
        imputation(name, {{"TP_IMPT", "C"}, {"INDCPTORET", kind}, {"CPTORETEN", retention}});
    }
    // The note's lines as "number imputation value base rate concept currency ccosto", by number.
    QStringList lines() {
        // Trimming removes the blanks left by empty columns at the end, so a line without concept,
        // currency and cost centre reads "7 VIEJA 5 0 0". An empty column in the middle keeps its
        // blank, which is why "1  10 0 0" has two.
        QStringList out;
        EXPECT_TRUE(NDCH.file().trySql(Q("SELECT * FROM NDCH ORDER BY N_CUOTA")));
        while (NDCH.file().next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(NDCH().N_CUOTA)
                       .arg(NDCH().IMPUTACION.clip())
                       .arg(NDCH().VALOR)
                       .arg(NDCH().BASE)
                       .arg(NDCH().TASA)
                       .arg(NDCH().CPTORETEN.clip())
                       .arg(NDCH().MONEDA.clip())
                       .arg(NDCH().CCOSTO.clip())
                       .trimmed();
        return out;
    }
    // The generation as the browse runs it, with the totals counted.
    void regenerate() {
        // The totals hook is replaced by a counter, so these tests see how often totals are asked
        // for but the note's value is not recomputed. The test with the real browse covers that.
        generation.hooks.totals = [this] { ++totals; };
        generation.RegeneraLineasPlantilla();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }

    std::uint8_t roundNDC = 0;
    // Written by the generation: after a run it holds the highest line number given, 13 in
    // RowsGiveTheirValuesOnConsecutiveNumbers. It and its neighbours are declared before the
    // generation because members are initialised in order of declaration.
    std::int16_t highest = 0;
    NDCHRecord saved;
    LineasPlantilla generation{{roundNDC, highest, saved}};
    int totals = 0;
    zort::testing::ScriptedUser scripted;
};

TEST_P(TemplateLines, NoInstallationTwoOrNoTemplateChangesNothing) {
    imputation("GASTO");
    templateRow(1, "GASTO", {{"TP_FCT", "N"}});
    row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 7}, {"IMPUTACION", "VIEJA"}, {"VALOR", 5.0}});
    struct Case {
        const char* name;
        const char* installation;
        const char* transaction;
    } const cases[] = {{"installation one", "1", "T1"}, {"no template", "2", "OTRA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.installation;
        // Changes the buffer alone; the stored note keeps T1. No TRF row exists for "OTRA".
        NDC().TRANSACCION = c.transaction;
        totals = 0;
        regenerate();
        EXPECT_EQ(lines(), QStringList{Q("7 VIEJA 5 0 0")});
        EXPECT_EQ(totals, 0);
    }
}

// A refused note keeps both lines, including the one that is neither paid nor posted, and still
// has its totals run once. The template would give a line of 1000, so a generation that went ahead
// would be seen in lines().
TEST_P(TemplateLines, APaidOrPostedLineKeepsTheLinesWithOneMessage) {
    imputation("GASTO");
    templateRow(1, "GASTO", {{"TP_FCT", "N"}});
    struct Case {
        const char* name;
        Fields first;
        Fields second;
        QStringList texts; // the message may be of either line when the database gives both
    } const cases[] = {
        {"paid", {{"ACUMPAG", 5.0}}, {}, {Q("Nota con Pagos")}},
        {"posted", {}, {{"MCPCNS", "V1"}}, {Q("Nota Contabilizada")}},
        {"paid and posted",
         {{"ACUMPAG", 5.0}},
         {{"MCPCNS", "V1"}},
         {Q("Nota con Pagos"), Q("Nota Contabilizada")}},
        {"applied", {{"ESTADO", "1"}}, {}, {Q("Nota Aplicada ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDCH"));
        row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 1}, {"VALOR", 10.0}}, c.first);
        row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 2}, {"VALOR", 20.0}}, c.second);
        scripted.driver.reset();
        // The answer names no text because in the case with two marked lines either message is
        // acceptable; the text is compared afterwards against the list.
        scripted.driver.answer(1);
        totals = 0;
        regenerate();
        const auto shown = scripted.driver.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(c.texts.contains(shown[0].box.text)) << shown[0].box.text.toStdString();
        EXPECT_EQ(shown[0].box.caption, Q(" No se Regenera N-1"));
        EXPECT_EQ(lines(), (QStringList{Q("1  10 0 0"), Q("2  20 0 0")}));
        EXPECT_EQ(totals, 1);
    }
}

// Shows what the kinds of row give on a note of 1000: "N" the note's value, "V" the factor itself,
// "P" the factor as a percentage, here 10 percent = 100 with its base and rate. Rows 4 and 5 give
// nothing, one being for CXC on a note of class P and the other having IND_GEN 0. The lower-case
// "cxp" of row 2 is accepted.
TEST_P(TemplateLines, RowsGiveTheirValuesOnConsecutiveNumbers) {
    imputation("A_GASTO");
    imputation("B_FIJO");
    imputation("C_PORC");
    imputation("D_COBRO");
    templateRow(1, "A_GASTO", {{"TP_FCT", "N"}});
    templateRow(2, "B_FIJO", {{"TP_FCT", "V"}, {"FACTOR", 250.0}, {"APLICARA", "cxp"}});
    templateRow(3, "C_PORC", {{"TP_FCT", "P"}, {"FACTOR", 10.0}});
    templateRow(4, "D_COBRO", {{"TP_FCT", "N"}, {"APLICARA", "CXC"}});
    templateRow(5, "A_GASTO", {{"TP_FCT", "N"}, {"IND_GEN", 0}});
    // An earlier generation of the same browse moved the counter on.
    generation.Contador = 10;
    // Old lines go.
    row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 1}, {"IMPUTACION", "VIEJA"}, {"VALOR", 5.0}});
    regenerate();
    EXPECT_EQ(lines(), (QStringList{Q("11 A_GASTO 1000 0 0  COP"), Q("12 B_FIJO 250 0 0  COP"),
                                    Q("13 C_PORC 100 1000 10  COP")}));
    EXPECT_EQ(highest, 13);
    EXPECT_EQ(totals, 1);
}

// A concept row gives a line when its base reaches the minimum; 2000 against 2000 is enough, and
// 2.5 percent of it is 50. A third party marked as self-withholder gets none. With RoundBase 1,
// 2.5 percent of 1234 is 30.85, rounded to 31, and the base is worked back from that: 31 / 0.025 =
// 1240. The withholding is number 3 because the row of value 0 has used number 2.
TEST_P(TemplateLines, ValuesAndWithholdingsUnderTheSettings) {
    imputation("A_GASTO");
    imputation("B_FIJO");
    conceptImputation("C_RETE", "R", "R25");
    // The fixed row of value 0 never gives a line but takes its number.
    struct Case {
        const char* name;
        double value;
        const char* selfWithholder;
        const char* roundBase;
        QStringList lines;
    } const cases[] = {
        {"withholding below its minimum", 1000, "N", "0", {Q("1 A_GASTO 1000 0 0  COP")}},
        {"withholding at its minimum",
         2000,
         "N",
         "0",
         {Q("1 A_GASTO 2000 0 0  COP"), Q("3 C_RETE 50 2000 2.5 R25 COP")}},
        {"self-withholder", 2000, "S", "0", {Q("1 A_GASTO 2000 0 0  COP")}},
        {"rounded by the base",
         1234,
         "N",
         "1",
         {Q("1 A_GASTO 1234 0 0  COP"), Q("3 C_RETE 31 1240 2.5 R25 COP")}},
    };
    setting("NDCH:GeneraNDCH", "0");
    templateRow(1, "A_GASTO", {{"TP_FCT", "N"}});
    templateRow(2, "B_FIJO", {{"TP_FCT", "V"}, {"FACTOR", 0.0}});
    templateRow(3, "C_RETE", {{"TP_FCT", "P"}, {"FACTOR", 2.5}, {"TP_IMPT", "C"}, {"NTZ", "CR"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the delete, the setting of the previous case would still be stored beside the
        // new one.
        exec(Q("DELETE FROM VSV WHERE IDVARIABLE = 'RoundBase'"));
        setting("RoundBase", c.roundBase);
        // The third party is changed in the database and not in a buffer, so the generation has to
        // read PRO again to see it.
        exec(Q("UPDATE PRO SET AUTORETENEDOR = '") + Q(c.selfWithholder) + Q("'"));
        // The rounded case has no minimum to meet.
        exec(Q("UPDATE RET SET MINIMO = ") + Q(*c.roundBase == '1' ? "0" : "2000") +
             Q(" WHERE CONCEPTO = 'R25'"));
        // Replaces the note with one of the case's value. The lines of the previous case need no
        // delete here, as the generation removes them itself.
        note(c.value);
        generation.Contador = 0;
        regenerate();
        EXPECT_EQ(lines(), c.lines);
    }
}

// SLCIPF governs the withholding rows and SLCIPFN the normal ones. When a kind is offered, its
// picker opens once for the kind and not once per row. Closing it without a mark leaves the
// withholding out, while normal rows are generated anyway.
TEST_P(TemplateLines, OptionalRowsArePickedKindByKind) {
    imputation("GASTO", {{"DESCRIPCION", "Gasto"}});
    imputation("OTRO", {{"DESCRIPCION", "Otro"}});
    conceptImputation("RETE", "R", "R0");
    templateRow(1, "GASTO", {{"TP_FCT", "N"}});
    templateRow(2, "OTRO", {{"TP_FCT", "V"}, {"FACTOR", 10.0}});
    templateRow(3, "RETE", {{"TP_FCT", "P"}, {"FACTOR", 2.5}, {"TP_IMPT", "C"}, {"NTZ", "CR"}});
    // Withholdings picked, nothing marked: the picker opens once, for "R", and the row gives no line.
    setting("SLCIPF", "1");
    scripted.driver.opens(Q("Zort1:SlcTRFIi"))
        .inspect(
            [](const runtime::Window& w) { EXPECT_EQ(w.caption(), Q("Seleccionar Imputación ReteFuente")); })
        .press(Q("?Close"));
    // The withholding would pass its minimum of 0, so its absence comes from the picker and not
    // from the value.
    regenerate();
    EXPECT_EQ(scripted.driver.windows(), QStringList{Q("Zort1:SlcTRFIi")});
    EXPECT_EQ(lines(), (QStringList{Q("1 GASTO 1000 0 0  COP"), Q("2 OTRO 10 0 0  COP")}));

    // Normal rows offered but not filtered: every normal row, whatever the user marked.
    exec(Q("DELETE FROM VSV"));
    setting("SLCIPFN", "1");
    scripted.driver.reset();
    scripted.driver.opens(Q("Zort1:SlcTRFIi"))
        .inspect([](const runtime::Window& w) { EXPECT_EQ(w.caption(), Q("Seleccionar Imputación Normal")); })
        .select(Q("?BROWSE:1"), 1)
        .type(Q("?BROWSE:1"), {})
        .press(Q("?Select"));
    generation.Contador = 0;
    regenerate();
    EXPECT_EQ(scripted.driver.windows(), QStringList{Q("Zort1:SlcTRFIi")});
    EXPECT_EQ(lines(), (QStringList{Q("1 GASTO 1000 0 0  COP"), Q("2 OTRO 10 0 0  COP"),
                                    Q("3 RETE 25 1000 2.5 R0 COP")}));
}

// The rows are handled one after another on the same line data, so what one row leaves there can
// reach the next. Cost centre CC7 from row 2 is meant to reach rows 3 and 4. Rate 10, base 1000
// and the concept R25 of the refused row 1 must be cleared, or a normal line would look like a
// withholding. Row 1 gives no line but uses number 1.
TEST_P(TemplateLines, DimensionsCarryOverButRateBaseAndConceptDoNot) {
    imputation("C_GASTO");
    imputation("B_PORC");
    conceptImputation("A_RETE", "R", "R25");
    // A refused withholding, then a percentage line with its own dimensions, then two normal rows.
    templateRow(1, "A_RETE", {{"TP_FCT", "P"}, {"FACTOR", 2.5}, {"TP_IMPT", "C"}, {"NTZ", "CR"}});
    templateRow(2, "B_PORC", {{"TP_FCT", "P"}, {"FACTOR", 10.0}, {"INDREF", "1"}, {"CCOSTO", "CC7"}});
    templateRow(3, "C_GASTO", {{"TP_FCT", "N"}});
    templateRow(4, "C_GASTO", {{"TP_FCT", "V"}, {"FACTOR", 5.0}});
    regenerate();
    EXPECT_EQ(lines(), (QStringList{Q("2 B_PORC 100 1000 10  COP CC7"), Q("3 C_GASTO 1000 0 0  COP CC7"),
                                    Q("4 C_GASTO 5 0 0  COP CC7")}));
}

// Checks that a failed check is not taken for an empty note. Inserts still work through the view,
// so a generation that went on would leave its line in the table and be noticed once the table has
// its name back.
TEST_P(TemplateLines, LinesThatCannotBeCheckedAreKept) {
    imputation("A_GASTO");
    templateRow(1, "A_GASTO", {{"TP_FCT", "N"}});
    row(NDCH.def(), {{"NDCCNS", "K1"}, {"N_CUOTA", 7}, {"IMPUTACION", "VIEJA"}, {"VALOR", 5.0}});
    // The note's lines can still be added but no longer read: a view over them whose condition
    // fails on them.
    exec(Q("ALTER TABLE NDCH RENAME TO NDCH_T"));
    if (GetParam() == data::DatabaseConfig::Kind::SQLite) {
        // json('x') is an error in SQLite, raised as soon as a row of K1 is tested. Rows of other
        // notes give 1 and pass.
        exec(Q("CREATE VIEW NDCH AS SELECT * FROM NDCH_T WHERE CASE WHEN NDCCNS = 'K1' THEN json('x') ELSE 1 "
               "END"));
        // SQLite does not accept inserts into a view, so a trigger passes them on to the table.
        // The values are listed without column names and must therefore follow the table's own
        // column order, here taken from the table definition.
        QStringList columns;
        for (const data::FieldDef& f : NDCH.def().fields())
            columns << Q("NEW.") + QLatin1String(f.name);
        exec(Q("CREATE TRIGGER NDCH_ADD INSTEAD OF INSERT ON NDCH BEGIN INSERT INTO NDCH_T VALUES (") +
             columns.join(QLatin1Char(',')) + Q("); END"));
    } else {
        // N_CUOTA - N_CUOTA is 0, so the division fails when a row of K1 is tested, while another
        // note gives 1 = 1. This view is over a single table and is inserted into directly,
        // without a trigger.
        exec(Q("CREATE VIEW NDCH AS SELECT * FROM NDCH_T WHERE CASE WHEN NDCCNS = 'K1' THEN 1 / (N_CUOTA - "
               "N_CUOTA) "
               "ELSE 1 END = 1"));
    }
    scripted.driver.answer(1);
    regenerate();
    // The view holds the name NDCH, so it must go before the table can take the name back, and
    // both must happen before lines() reads the result.
    exec(Q("DROP VIEW NDCH"));
    exec(Q("ALTER TABLE NDCH_T RENAME TO NDCH"));
    // Told once, by the check; nothing deleted or added.
    EXPECT_EQ(scripted.driver.messages().size(), 1u);
    EXPECT_EQ(lines(), QStringList{Q("7 VIEJA 5 0 0")});
    EXPECT_EQ(totals, 1);
}

// One refused insert must not end the generation. The refused row has used number 2, so the next
// line is 3, and the message has to carry the text raised by the database and not a general one.
TEST_P(TemplateLines, ALineTheDatabaseRefusesIsToldWithItsTextAndTheOthersFollow) {
    imputation("A_GASTO");
    imputation("B_MALA");
    imputation("C_FIJO");
    templateRow(1, "A_GASTO", {{"TP_FCT", "N"}});
    templateRow(2, "B_MALA", {{"TP_FCT", "V"}, {"FACTOR", 10.0}});
    templateRow(3, "C_FIJO", {{"TP_FCT", "V"}, {"FACTOR", 20.0}});
    // The condition limits the refusal to B_MALA; the inserts of the other two imputations pass.
    zort::testing::refuse("INSERT", "NDCH", "linea rechazada", "NEW.IMPUTACION = 'B_MALA'");
    scripted.driver.answer(1);
    regenerate();
    const auto shown = scripted.driver.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].box.text.contains(Q("linea rechazada"))) << shown[0].box.text.toStdString();
    EXPECT_EQ(lines(), (QStringList{Q("1 A_GASTO 1000 0 0  COP"), Q("3 C_FIJO 20 0 0  COP")}));
}

// The browse whose note form saves the note with a new value.
class SavingBrowse : public zort1::BrwNDC {
public:
    double value = 0;

protected:
    // Takes the place of the user in the note form. The value is saved before the response is set,
    // so the generation that follows in Run works from a stored note. A failed update is recorded
    // without leaving the method, and the response is still given.
    void FrmNDC() override {
        NDC().VALORT = value;
        EXPECT_TRUE(NDC.file().tryUpdate());
        data::ctx().GlobalResponse = framework::Response::Completed;
    }
};

TEST_P(TemplateLines, TheBrowseRegeneratesAChangedNoteWithItsTotalsAndKeepsCounting) {
    // A global the fixture does not restore, so it is emptied by hand after the browse is closed.
    GLO::CLASE_NOM = "P";
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", Q("Zort1:BrwNDC"),
                                    {.insert = true, .change = true, .remove = true}));
    setting("NDC:Ind_Transaccion", "1");
    imputation("A_GASTO");
    imputation("B_FIJO");
    templateRow(1, "A_GASTO", {{"TP_FCT", "N"}});
    templateRow(2, "B_FIJO", {{"TP_FCT", "V"}, {"FACTOR", 250.0}, {"NTZ", "CR"}});
    SavingBrowse w;
    ASSERT_EQ(w.Init(), framework::Level::Benign);
    for (double value : {2000.0, 3000.0}) {
        w.value = value;
        // The note is read again in each pass, so the second change starts from the row as the
        // first pass and its totals left it.
        NDC().clear();
        NDC().NDCCNS = "K1";
        ASSERT_TRUE(NDC.file().tryFetch(NDCLLAVE0));
        EXPECT_EQ(w.Run(2, framework::Request::Change), framework::Response::Completed);
    }
    w.Kill();
    GLO::CLASE_NOM = "";
    // The second generation goes on numbering; the note is worth its debits less its credits.
    EXPECT_EQ(lines(), (QStringList{Q("3 A_GASTO 3000 0 0  COP"), Q("4 B_FIJO 250 0 0  COP")}));
    // Fetches the note from the database, since a value left in the buffer would not prove that
    // the totals were saved.
    NDC().clear();
    NDC().NDCCNS = "K1";
    ASSERT_TRUE(NDC.file().tryFetch(NDCLLAVE0));
    EXPECT_EQ(NDC().VALORT, 2750);
}

// The completion in the line form: one case per way a queued line is opened, split or dropped.
TEST_P(TemplateLines, QueuedLinesAreCompletedInTheLineForm) {
    // IND_REF "1" on the imputation asks for dimensions, so its line is opened in the form. B_DIMS
    // also has it, but its template row brings its own dimensions with INDREF "1", and no form
    // opens.
    imputation("A_GASTO", {{"IND_REF", "1"}});
    imputation("B_DIMS", {{"IND_REF", "1"}});
    imputation("C_IVA", {{"TP_IMPT", "C"}, {"INDCPTORET", "A"}, {"CPTORETEN", "R0"}, {"IND_REF", "1"}});
    const QString form = Q("Zort1:FrmNDCH");
    struct Case {
        const char* name;
        const char* mode;
        const char* cancel;
        bool normal, dims, tax;
        // Fills the driver's script before the generation starts, since the forms open and close
        // inside that call. A case with no steps expects no form.
        std::function<void(runtime::HeadlessDriver&)> user;
        QStringList lines; // "number imputation value rate"
    } const cases[] = {
        {"mode 1 split 60 then 40",
         "1",
         "0",
         true,
         false,
         false,
         [&](runtime::HeadlessDriver& d) {
             d.opens(form)
                 .inspect([](const runtime::Window& w) {
                     // Under mode 1 the form opens with the whole 100 percent. Accepting less
                     // leaves a remainder, for which the form opens again.
                     EXPECT_EQ(w.find(Q("?NDCH:TASA"))->value.trimmed().toDouble(), 100);
                 })
                 .type(Q("?NDCH:TASA"), Q("60"))
                 .press(Q("?OK"))
                 .opens(form)
                 .inspect([](const runtime::Window&) {
                     // The second part is a new line with its own number, and the 60 already given
                     // is held in the global NoteLinesAccumulated, which decides how much is left.
                     EXPECT_EQ(NDCH().N_CUOTA, 2);
                     EXPECT_EQ(zort1::NoteLinesAccumulated, 60);
                 })
                 .type(Q("?NDCH:TASA"), Q("40"))
                 .press(Q("?OK"));
         },
         {Q("1 A_GASTO 60"), Q("2 A_GASTO 40")}},
        {"mode 2 600 then 400, 700 refused",
         "2",
         "0",
         true,
         false,
         false,
         [&](runtime::HeadlessDriver& d) {
             // Under mode 2 the split is by value against the note's 1000. After 600, a further
             // 700 would make 1300, so it is refused with a message and the same form stays open
             // until 400 closes the sum.
             d.opens(form)
                 .type(Q("?NDCH:VALOR"), Q("600"))
                 .press(Q("?OK"))
                 .opens(form)
                 .type(Q("?NDCH:VALOR"), Q("700"))
                 .press(Q("?OK"))
                 .answer(1)
                 .type(Q("?NDCH:VALOR"), Q("400"))
                 .press(Q("?OK"));
         },
         {Q("1 A_GASTO 600"), Q("2 A_GASTO 400")}},
        {"cancelled with the switch on",
         "0",
         "1",
         false,
         false,
         true,
         [&](runtime::HeadlessDriver& d) { d.opens(form).press(Q("?Cancel")); },
         {}},
        {"cancelled with the switch off",
         "0",
         "0",
         false,
         false,
         true,
         [&](runtime::HeadlessDriver& d) { d.opens(form).press(Q("?Cancel")); },
         {Q("1 C_IVA 25")}},
        {"own dimensions, no distribution",
         "0",
         "0",
         false,
         true,
         false,
         [](runtime::HeadlessDriver&) {},
         {Q("1 B_DIMS 1000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM TRFI"));
        exec(Q("DELETE FROM NDCH"));
        exec(Q("DELETE FROM VSV"));
        // Decides what Cancel does to a line already written: with "1" the line is removed, with
        // "0" it stays as generated, here 2.5 percent of 1000 = 25.
        setting("NDCH:CancelarNDCH", c.cancel);
        if (c.normal) templateRow(1, "A_GASTO", {{"TP_FCT", "N"}});
        if (c.dims) templateRow(2, "B_DIMS", {{"TP_FCT", "N"}, {"INDREF", "1"}, {"CCOSTO", "CC7"}});
        if (c.tax) templateRow(3, "C_IVA", {{"TP_FCT", "P"}, {"FACTOR", 2.5}, {"TP_IMPT", "C"}});
        note(1000);
        // Set in the buffer after note(), which writes mode "0".
        NDC().IND_TASA = c.mode;
        generation.Contador = 0;
        // Must come before the case's script is added, as it clears what is queued.
        scripted.driver.reset();
        c.user(scripted.driver);
        regenerate();
        QStringList got;
        EXPECT_TRUE(NDCH.file().trySql(Q("SELECT * FROM NDCH ORDER BY N_CUOTA")));
        while (NDCH.file().next())
            got << QStringLiteral("%1 %2 %3")
                       .arg(NDCH().N_CUOTA)
                       .arg(NDCH().IMPUTACION.clip())
                       .arg(zort1::is(NDC().IND_TASA.str(), "1") ? NDCH().TASA : NDCH().VALOR);
        EXPECT_EQ(got, c.lines);
    }
}

// Under "NDCH:GeneraNDCH" 1 a tax line written with the note's whole value is computed again,
// before its form opens, on the normal lines completed before it.
TEST_P(TemplateLines, ATaxLineIsComputedOnTheNormalLinesCompletedBeforeIt) {
    setting("NDCH:GeneraNDCH", "1");
    imputation("A_GASTO", {{"IND_REF", "1"}});
    templateRow(1, "A_GASTO", {{"TP_FCT", "N"}});
    templateRow(2, "C_IVA", {{"TP_FCT", "P"}, {"FACTOR", 9.0}, {"TP_IMPT", "C"}});
    const QString form = Q("Zort1:FrmNDCH");
    struct Case {
        const char* name;
        const char* mode;
        double value;
        const char* retention;
        QStringList parts; // the normal line's values, one form each
        double taxValue, taxBase, taxRate;
        const char* taxConcept;
    } const cases[] = {
        {"on the completed line", "0", 4000, "R0", {Q("1000")}, 25, 1000, 2.5, "R0"},
        // Below the minimum nothing is withheld; the base shows why.
        {"below the minimum", "0", 4000, "R25", {Q("1000")}, 0, 1000, 0, ""},
        // A concept without a rate gives nothing to divide by: value and base 0.
        {"no rate", "0", 4000, "NONE", {Q("1000")}, 0, 0, 0, "NONE"},
        // Every part of a split counts, not only the last one.
        {"after a split by value", "2", 1000, "R0", {Q("600"), Q("400")}, 25, 1000, 2.5, "R0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDCH"));
        // The concept differs by case and belongs to the imputation, so C_IVA is made anew each
        // time.
        exec(Q("DELETE FROM IPF WHERE IMPUTACION = 'C_IVA'"));
        imputation("C_IVA",
                   {{"TP_IMPT", "C"}, {"INDCPTORET", "A"}, {"CPTORETEN", c.retention}, {"IND_REF", "1"}});
        note(c.value);
        NDC().IND_TASA = c.mode;
        // A line of another note was edited just before in the free line form.
        saved.NDCCNS = "K9";
        saved.N_FACTURA = "F-9";
        saved.CNSFCT = "X9";
        scripted.driver.reset();
        scripted.driver.opens(form).inspect([](const runtime::Window&) {
            EXPECT_EQ(NDCH().N_FACTURA.clip(), Q(""));
            EXPECT_EQ(NDCH().CNSFCT.clip(), Q(""));
        });
        for (int i = 0; i < c.parts.size(); ++i) {
            // The first form is already in the script, opened above with its check, so another one
            // is added just for the second part onwards.
            if (i > 0) scripted.driver.opens(form);
            scripted.driver.type(Q("?NDCH:VALOR"), c.parts[i]).press(Q("?OK"));
        }
        // The tax line's form comes after the normal parts. The figures are read from the table
        // and not from the buffer, because the new calculation has to be stored by the time the
        // form opens.
        scripted.driver.opens(form)
            .inspect([this, &c](const runtime::Window&) {
                // As written just before the form opened.
                const auto column = [this](const char* name) {
                    // The tax line was given number 2 before the forms opened, and it keeps it
                    // even when a normal line is split afterwards.
                    return scalar(Q("SELECT ") + Q(name) + Q(" FROM NDCH WHERE N_CUOTA = 2"));
                };
                EXPECT_EQ(column("VALOR").toDouble(), c.taxValue);
                EXPECT_EQ(column("BASE").toDouble(), c.taxBase);
                EXPECT_EQ(column("TASA").toDouble(), c.taxRate);
                EXPECT_EQ(column("CPTORETEN").trimmed(), Q(c.taxConcept));
            })
            .press(Q("?Cancel"));
        generation.Contador = 0;
        regenerate();
    }
}

} // namespace

// Runs the fixture's tests once per database. The view test reads GetParam() to choose the SQL it
// needs.
ZORT_ON_EVERY_DATABASE(TemplateLines);
