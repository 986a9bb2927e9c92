// The item form against its two variants on the real databases, each case under the three on one
// fixture: the nature setting and the dimensions' company, the advance on an expense item, an
// advance applied with its line and the totals that follow, the dimension catalogue by the kept
// flag, the advance looked up again on OK and the imputation button's mark.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "catalogues/exports.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "plan/frm_fcti.h"
#include "plan/totales.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cpb.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vsv.h"
#include "variants/frm_fcti_variants.h"

#include <array>
#include <functional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Decodes as UTF-8, for control names, messages and SQL alike.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

enum Which { Base, XX, Trasqu };
// The enumerators index kNames and kTags, so the three lists must keep the same order.
const std::array<Which, 3> kForms = {Base, XX, Trasqu};
const QString kNames[] = {Q("Zort1:FrmFCTIc"), Q("Zort1:FrmFCTIcXX"), Q("Zort1:FrmFCTIcTrasqu")};
const char* const kTags[] = {"base", "XX", "Trasqu"};
const QString kSelector = Q("Zort1:SlcMBC");
// The message names T1, the third party of the fixture, so changing that code means changing this
// text.
const QString kOffer = Q("El tercero T1 Tiene Anticipos ||||Lo va ha realizar con este Pago?");

// The one form class serves all three: a variant is the same window given another configuration,
// and the base is the default-constructed one.
plan::ItemFormConfig configOf(Which which) {
    if (which == XX) return zort1::itemFormXX();
    if (which == Trasqu) return zort1::itemFormTrasqu();
    return {};
}

// The fixture holds one commitment, K1, with an expense line and a payable line, and one open
// advance for the same third party. Tests queue a script with opens(), run it with change() and
// then read the tables. Each test loops over the three forms on one database, so a form that saves
// must have its rows put back before the next.
class ItemForms : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A global that outlives a test, so it is zeroed before each one.
        zort1::ItemLinesAccumulated = 0;
        zort1::registerCatalogueExports();
        signIn({.installation = "2",
                .clase = "P",
                .windows = {kNames[0], kNames[1], kNames[2], kSelector},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        // The account 2205 given here is the imputation of the payable line, item 2.
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}, {"CUENTACXP", "2205"}});
        row(IPF.def(),
            {{"COMPANIA", "C1"}, {"IMPUTACION", "2205"}, {"TP_IMPT", "N"}, {"NTZ", "CR"}, {"CLASECTA", "2"}});
        // ANT is both this imputation and the concept carried by the advance, so the two rows
        // belong together.
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "ANT"}, {"TP_IMPT", "N"}, {"NTZ", "CR"}});
        row(IPF.def(), {{"COMPANIA", "C1"},
                        {"IMPUTACION", "GASTO"},
                        {"TP_IMPT", "N"},
                        {"NTZ", "DB"},
                        {"CLASECTA", "5"}});
        row(CPB.def(), {{"CONCEPTO", "ANT"}, {"DESCRIPCION", "Anticipo"}});
        // The expense and the payable line ask for their third party, whose advances the selector lists.
        for (const char* imputation : {"GASTO", "2205"})
            row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", imputation}, {"INDICE", "Tercero"}});
        row(DTR.def(), {{"INDICE", "Tercero"}, {"NOMBRE", "Tercero"}});
        // An open advance of 1,000.00.
        row(MBC.def(), {{"CNSMBC", "A1"},
                        {"COMPANIA", "C1"},
                        {"BENEFICIARIO", "T1"},
                        {"N_CHEQUE", "CH-1"},
                        {"CPTBCO", "ANT"},
                        {"ESTADO", "1"},
                        {"MCPCNS", "M-1"},
                        {"IND_ANTICIPO", 1},
                        {"VALOR", 1000},
                        {"PAGO_ANTICIPO", 0}});
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"VR_FACTURA", 1000},
                        {"CUOTA", 1000},
                        {"IND_TASA", "0"}});
        // An expense of 1,000.00 beside the payable line of 400.00.
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "GASTO"},
                         {"TP_IMPT", "N"},
                         {"DB_CR", "DB"},
                         {"IDTERCERO", "T1"},
                         {"VR_TOTAL", 1000}});
        // The line is worth 400 against an advance of 1,000, so the amount applied shows whether
        // the item's value or the advance's balance sets the limit.
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "2205"},
                         {"TP_IMPT", "N"},
                         {"DB_CR", "CR"},
                         {"CXP_CXC", "1"},
                         {"IDTERCERO", "T1"},
                         {"VR_TOTAL", 400}});
    }
    void TearDown() override {
        // One test puts a company of its own in this global, which must not reach the next test.
        GLO::CIA_TRC = "";
        SignedInTest::TearDown();
    }

    // Runs form `which` on item n of the commitment for a change; returns GlobalResponse.
    int change(Which which, int n) {
        // Both records are fetched into the shared buffers before the window is built, as the
        // window is given no key of its own.
        FCT().clear();
        FCT().CNSFCT = "K1";
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns int.
        EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        FCTI().clear();
        FCTI().CNSFCT = "K1";
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        EXPECT_TRUE(FCTI.file().tryFetch(FCTILLAVE));
        plan::GFCTIGroup group{Q("N"), Q("0"), 0};
        data::ctx().GlobalRequest = Request::Change;
        plan::FrmFCTIcWindow window(group, configOf(which));
        window.Run();
        // The script must have been queued through opens() beforehand; this checks it once the
        // window has closed.
        EXPECT_TRUE(scripted.driver.clean())
            << kTags[which] << ": " << scripted.driver.report().toStdString();
        return data::ctx().GlobalResponse;
    }
    // The script's start: the offer of the third party's advances declined where it is made.
    HeadlessDriver& opens(Which which, bool offered) {
        scripted.driver.reset();
        // The answer is queued ahead of the window's name because the offer comes before the form
        // is shown.
        if (offered) scripted.driver.answer(kOffer, Button::No);
        // Returning the driver lets each test chain its own steps, which are played when change()
        // runs.
        return scripted.driver.opens(kNames[which]);
    }
    // Selects by item number alone, which is enough while the fixture has a single commitment.
    // Trimming makes a blank-padded empty column equal to "".
    QString item(int n, const char* field) {
        return scalar(Q("SELECT ") + Q(field) + Q(" FROM FCTI WHERE N_CUOTA = ") + QString::number(n))
            .trimmed();
    }
    double number(const char* query) { return scalar(Q(query)).toDouble(); }

    zort::testing::ScriptedUser scripted;
};

TEST_P(ItemForms, OnAnExpenseItemEachFormHasItsNatureCompanyAndAdvanceField) {
    row(VSV.def(), {{"IDVARIABLE", "FCTI:NtzDef"}, {"DATO", "S"}});
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        // X is no company of the fixture, so the test can see whether a form replaced it, kept it
        // or cleared it.
        GLO::CIA_TRC = "X";
        bool natureEnabled = false, advanceShown = false;
        QString company;
        // The variants offer the third party's advance on every item of a payable.
        opens(which, which != Base)
            .inspect([&](const Window& w) {
                natureEnabled = w.isEnabled(*w.find(Q("?FCTI:DB_CR")));
                advanceShown = w.isShown(*w.find(Q("?FCTI:N_CHEQUE")));
                company = GLO::CIA_TRC.str();
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(change(which, 1), Response::Cancelled);
        EXPECT_EQ(natureEnabled, which != Base);
        EXPECT_EQ(advanceShown, which != Base);
        // The base sets the global to the commitment's company C1 while it is open and leaves it
        // blank when it closes. The variants do not touch it, so X is there both times.
        EXPECT_EQ(company, which == Base ? Q("C1") : Q("X"));
        EXPECT_EQ(GLO::CIA_TRC.str(), which == Base ? Q("") : Q("X"));
        if (which != Base) {
            // Guards front(), which needs a recorded message. The base makes no offer on an
            // expense item, so there is no message to look at.
            ASSERT_FALSE(scripted.driver.messages().empty());
            EXPECT_EQ(scripted.driver.messages().front().box.caption, Q("Manejo de Anticipos"));
        }
    }
}

TEST_P(ItemForms, AnAdvanceIsAppliedUpToTheItemsValueWithALineThatIsNotThePayableOne) {
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        // Puts back what the previous form saved: the added line goes, the payable line returns to
        // 400 with no advance, and the advance and the commitment get their starting amounts.
        exec(Q("DELETE FROM FCTI WHERE N_CUOTA > 2"));
        exec(Q("UPDATE FCTI SET VR_TOTAL = 400, CNSMBC = '', N_CHEQUE = '', PAGO_ANTICIPO = 0 WHERE N_CUOTA "
               "= 2"));
        exec(Q("UPDATE MBC SET PAGO_ANTICIPO = 0"));
        exec(Q("UPDATE FCT SET ACUM_PAG = 0, VR_FACTURA = 1000"));
        double applied = 0;
        // The offer is declined at the start so that the advance is chosen through the field's
        // lookup instead. Closing the selector returns to the form, where the applied amount is
        // read before OK saves it.
        opens(which, true)
            .press(Q("?CallLookup:4"))
            .opens(kSelector)
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Select"))
            .closes(kSelector)
            .inspect([&](const Window&) { applied = FCTI().PAGO_ANTICIPO; })
            .press(Q("?OK"));
        EXPECT_EQ(change(which, 2), Response::Completed);
        EXPECT_DOUBLE_EQ(applied, 400); // the item's value, not the movement's whole balance
        // The 400 moves from the item to a new line: item 2 falls from 400 to 0 and item 3 is
        // created with 400.
        EXPECT_DOUBLE_EQ(item(2, "VR_TOTAL").toDouble(), 0);
        EXPECT_DOUBLE_EQ(item(3, "VR_TOTAL").toDouble(), 400);
        EXPECT_EQ(item(3, "IND_ANTICIPO"), Q("S"));
        // A blank CXP_CXC sets this line apart from item 2, which carries "1".
        EXPECT_EQ(item(3, "CXP_CXC"), Q(""));
        EXPECT_DOUBLE_EQ(number("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'A1'"), 400);
        // The base also adds the 400 to the commitment's paid total, while the variants leave that
        // total at 0.
        EXPECT_DOUBLE_EQ(number("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'K1'"), which == Base ? 400 : 0);

        // The totals balance the payable line with the other lines, the application line among them.
        GLO::TP_APLICACION = "3";
        // The totals work on the commitment in the shared record, so it is fetched again to pick
        // up what the form saved, and the item record is emptied.
        FCT().clear();
        FCT().CNSFCT = "K1";
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        FCTI().clear();
        plan::TotalesLOC loc;
        plan::Totales(loc, plan::TotalesSettings{}).Actu_FCT();
        // Put back at once, so the forms that run afterwards do not see the value used for the
        // totals.
        GLO::TP_APLICACION = "2";
        // The expense of 1,000 less the application line of 400 leaves 600 for the payable line,
        // and the commitment's VR_FACTURA follows from 1,000 to 600.
        EXPECT_DOUBLE_EQ(item(2, "VR_TOTAL").toDouble(), 600);
        EXPECT_DOUBLE_EQ(item(3, "VR_TOTAL").toDouble(), 400);
        EXPECT_DOUBLE_EQ(number("SELECT VR_FACTURA FROM FCT WHERE CNSFCT = 'K1'"), 600);

        // Changed again, the item carries its advance: nothing is applied a second time.
        opens(which, true).press(Q("?OK"));
        EXPECT_EQ(change(which, 2), Response::Completed);
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI")), Q("3"));
        EXPECT_DOUBLE_EQ(number("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'A1'"), 400);
    }
}

TEST_P(ItemForms, ADimensionIsLookedUpWhereItsFlagSaidWhenEnabledOnlyInTheVariants) {
    row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"INDICE", "Ccosto"}});
    row(DTR.def(), {{"INDICE", "Ccosto"}, {"NOMBRE", "Centro de Costo"}, {"XCOMPANIA", 0}});
    // The two catalogues hold different codes, CC1 in the common one and CC2 in the company's, so
    // a code that is found tells which catalogue was searched.
    row(DTS.def(), {{"INDICE", "Ccosto"}, {"CODIGO", "CC1"}, {"DESCRIPCION", "Comun"}});
    row(DTX.def(), {{"COMPANIA", "C1"}, {"INDICE", "Ccosto"}, {"CODIGO", "CC2"}, {"DESCRIPCION", "Propio"}});
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        // The previous form's script left the flag at 1, so it goes back to 0 before the next form
        // opens.
        exec(Q("UPDATE DTR SET XCOMPANIA = 0 WHERE INDICE = 'Ccosto'"));
        // The flag is changed while the form is open, which separates a form that reads it at
        // lookup time from one that remembers it.
        HeadlessDriver& d = opens(which, which != Base).inspect([&](const Window&) {
            // Kept per company from now on, after the imputation enabled the dimension.
            exec(Q("UPDATE DTR SET XCOMPANIA = 1 WHERE INDICE = 'Ccosto'"));
        });
        // CC2 is a value of the company's own catalogue only.
        d.type(Q("?FCTI:CCOSTO"), Q("CC2"));
        // The variants still go by the flag of 0 and search the common catalogue, where CC2 is
        // missing, so the catalogue window opens and has to be closed. The base reads the new 1,
        // finds CC2 and opens nothing.
        if (which != Base) d.opens(Q("Nuba0:BrwDTS")).press(Q("?Close"));
        d.press(Q("?Cancel"));
        EXPECT_EQ(change(which, 1), Response::Cancelled);
    }
}

TEST_P(ItemForms, OkLooksTheAdvanceUpAgainOnlyInTheVariants) {
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        // The base saves "ZZ", so the field is blanked again before the next form runs.
        exec(Q("UPDATE FCTI SET N_CHEQUE = '' WHERE N_CUOTA = 2"));
        // A number that names no movement, left in the field without leaving it.
        HeadlessDriver& d =
            opens(which, true).inspect([](const Window&) { FCTI().N_CHEQUE = "ZZ"; }).press(Q("?OK"));
        // In the variants OK opens the selector. Closing it without a choice leaves the form open,
        // so the script must cancel it.
        if (which != Base) d.opens(kSelector).press(Q("?Close")).press(Q("?Cancel"));
        EXPECT_EQ(change(which, 2), which == Base ? Response::Completed : Response::Cancelled);
        EXPECT_EQ(item(2, "N_CHEQUE"), which == Base ? Q("ZZ") : Q(""));
        // The number matches no movement, so the stored advance must stay unapplied whether the
        // form saved or was cancelled.
        EXPECT_DOUBLE_EQ(number("SELECT PAGO_ANTICIPO FROM MBC WHERE CNSMBC = 'A1'"), 0);
    }
}

TEST_P(ItemForms, TheImputationButtonMarksThePayableLineOnlyInXX) {
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        QString mark;
        // The form is opened on the expense line, whose CXP_CXC is blank, so a mark found
        // afterwards was set by picking 2205.
        opens(which, which != Base)
            .press(Q("?CallLookup"))
            .opens(Q("NubaC:SlcIPF"))
            .select(Q("?Browse:1"), 1) // 2205, an account of class "2"
            .press(Q("?Select"))
            .inspect([&](const Window&) {
                EXPECT_EQ(FCTI().IMPUTACION.str(), Q("2205"));
                mark = FCTI().CXP_CXC.str();
            })
            .press(Q("?Cancel"));
        // The run is cancelled, so the expense line keeps its imputation and each form starts from
        // the same row.
        EXPECT_EQ(change(which, 1), Response::Cancelled);
        // XX gives the line the same "1" that the stored payable line carries; the base and Trasqu
        // leave it blank.
        EXPECT_EQ(mark, which == XX ? Q("1") : Q(""));
    }
}

TEST_P(ItemForms, TheVariantsAreExportedWithTheGroupAndRegisterTheirControlsInTheirOrder) {
    zort1::registerVariantItemFormExports();
    for (Which which : {XX, Trasqu}) {
        SCOPED_TRACE(kTags[which]);
        const QString name = which == XX ? Q("ZORT1:FRMFCTICXX") : Q("ZORT1:FRMFCTICTRASQU");
        EXPECT_TRUE(zort1::isExported(name));
        plan::GFCTIGroup group{Q("N"), Q("0"), 0};
        // The window is built but not run, as its security name and list of controls are already
        // there after construction.
        plan::FrmFCTIcWindow window(group, configOf(which));
        EXPECT_EQ(window.securityName(), kNames[which]);
        const QStringList& secured = window.securedControls();
        // An ASSERT, because the positions read next would lie outside a shorter list.
        ASSERT_EQ(secured.size(), 47);
        EXPECT_EQ(secured[2], Q("?FCTI:CANTIDAD"));
        EXPECT_EQ(secured[24], Q("?OK"));
        // Takes the name out again, so the registration does not last into later tests.
        zort1::withdrawProcedure(name);
    }
    // Built without a configuration, which gives the base form. It has the same 47 controls, but
    // its third place holds N_CHEQUE where the variants have CANTIDAD, so the difference checked
    // is one of order.
    plan::FrmFCTIcWindow base(plan::GFCTIGroup{Q("N"), Q("0"), 0});
    EXPECT_EQ(base.securedControls().size(), 47);
    EXPECT_EQ(base.securedControls()[2], Q("?FCTI:N_CHEQUE"));
}

} // namespace

// Instantiates the suite; the fixture's name must match the class above.
ZORT_ON_EVERY_DATABASE(ItemForms);
