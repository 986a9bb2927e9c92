// The item form under the scripted user, on the real databases: priming a new item, the
// refusals and locks of posted and paid items, the accumulated checks, the unit value, the
// dimensions its imputation requires and the equivalent document.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "plan/frm_fcti.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtup.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trc.h"
#include "platform/security/rights.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Decoding as UTF-8 keeps accented texts such as "Administración" equal to what the window and the
// database give back.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// One name serves both the right granted in SetUp and the window the script waits for, so the two
// stay in step.
const QString kForm = Q("Zort1:FrmFCTIc");

// Fixture for the item form. A test stores its rows, scripts the user's steps and calls open last,
// because open runs the form to its end before it returns. Checks on the shown window therefore
// sit in inspect callbacks, while checks on stored values follow open.
class ItemForm : public zort::testing::SignedInTest {
protected:
    // DatabaseTest::SetUp is called directly, not SignedInTest's, and signIn follows with this
    // form's own rights and class.
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure inside a called function only leaves that function. Without this
        // test, and the one after signIn, the setup would go on without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        // This global outlives a test, so it is zeroed before and after. A leftover sum would use
        // up the limits checked by TheAccumulatedRateOrValueStopsAtItsLimit in whichever test runs
        // next.
        zort1::ItemLinesAccumulated = 0;
        signIn({.installation = "2", .clase = "P", .windows = {kForm}});
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        // GASTO needs both rows: the imputation itself and an account of the same name with type
        // DETALLE. With another account type the form empties a typed imputation, as the MAYOR
        // test below shows.
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"TP_IMPT", "N"}, {"NTZ", "DB"}});
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", "GASTO"}, {"TIPOCUENTA", "DETALLE"}});
        commitment();
    }
    void TearDown() override {
        zort1::ItemLinesAccumulated = 0;
        SignedInTest::TearDown();
    }
    // Stores K1 as the only commitment. Both amounts default to 500. The limit test passes 1000
    // and 500 instead, so that its results show which of the two acted as the limit.
    void commitment(const char* indTasa = "0", double value = 500, double cuota = 500) {
        // Emptying the table first lets a table of cases call this again under the same key K1.
        exec(Q("DELETE FROM FCT"));
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"REFERENCIA2", "R2"},
                        {"DOCUMENTOEQ", "DE-1"},
                        {"VR_FACTURA", value},
                        {"CUOTA", cuota},
                        {"IND_TASA", indTasa}});
    }
    // Stores item n of K1 with a base set of fields, then writes the fields in more over it. These
    // may repeat a base field: the quantity test replaces the VR_TOTAL of 100 with 150.
    void item(int n, data::FieldValueList more = {}) {
        row(FCTI.def(),
            {{"CNSFCT", "K1"}, {"N_CUOTA", n}, {"IMPUTACION", "GASTO"}, {"DB_CR", "DB"}, {"VR_TOTAL", 100}});
        // Each value goes into the statement as quoted text and the database converts it, so it
        // must hold no single quote. The condition names only N_CUOTA, which is enough while K1 is
        // the only commitment with items.
        for (const auto& [field, value] : more)
            exec(Q("UPDATE FCTI SET ") + Q(field) + Q(" = '") + value.toString() + Q("' WHERE N_CUOTA = ") +
                 QString::number(n));
    }
    // Runs the form on the commitment (and item n) with the request; returns GlobalResponse.
    int open(int request, int n = 0, const char* tipo = "N") {
        // The form works on the shared record buffers, so the commitment has to be loaded before
        // it starts. Clearing first leaves CNSFCT as the only key value set.
        FCT().clear();
        FCT().CNSFCT = "K1";
        EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        // With n at 0 the FCTI buffer is left as the caller filled it. The insert tests depend on
        // this to hand a DETALLE over to the form.
        if (n != 0) {
            FCTI().clear();
            FCTI().CNSFCT = "K1";
            FCTI().N_CUOTA = static_cast<std::int16_t>(n);
            // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
            // function that returns int.
            EXPECT_TRUE(FCTI.file().tryFetch(FCTILLAVE));
        }
        plan::GFCTIGroup group;
        // The mode decides what a delete of a locked item does: in "N" it is refused by messages
        // alone, in "M" the form opens locked.
        group.TIPO = Q(tipo);
        // Request and response both travel through the shared context, so the request must be set
        // before the call and the response read straight after it.
        data::ctx().GlobalRequest = request;
        plan::FrmFCTIcProcedure(group);
        return data::ctx().GlobalResponse;
    }
    // Reads the stored row, not the record buffer, so it shows what was really saved. A missing
    // row gives an empty text, which the refused insert below uses as its proof.
    QString item(int n, const char* field) {
        return scalar(Q("SELECT ") + Q(field) + Q(" FROM FCTI WHERE N_CUOTA = ") + QString::number(n));
    }

    // A new fixture object, and with it an empty script, is made for each test. Loops over cases
    // share one object and have to reset the driver themselves.
    zort::testing::ScriptedUser scripted;
};

// The control must exist on the window, since the pointer that find returns is dereferenced at
// once.
const Control& at(const Window& w, const char* name) {
    return *w.find(Q(name));
}

// The next number is the highest one plus 1, not the first gap: items 1, 2 and 7 give 8. An item 0
// alone still leads to 1.
TEST_P(ItemForm, ANewItemTakesTheNextNumberAndTheCommitmentsReferences) {
    struct Case {
        const char* name;
        std::vector<int> items;
        int number;
        // Expected opening VR_TOTAL: the commitment's 500 where the new item gets number 1, and 0
        // after items 1, 2 and 7.
        double value;
    } const cases[] = {
        {"no items", {}, 1, 500}, {"items 1, 2 and 7", {1, 2, 7}, 8, 0}, {"only item 0", {0}, 1, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCTI"));
        for (int n : c.items)
            item(n);
        FCTI().clear();
        // DETALLE must survive the priming, whereas the "otra" in REFERENCIA1 must give way to the
        // invoice number F-1.
        FCTI().DETALLE = "Nota del llamador";
        FCTI().REFERENCIA1 = "otra";
        // Starts each case with a new script, so steps and messages of the case before it do not
        // count here.
        scripted.driver.reset();
        scripted.driver.opens(kForm)
            .inspect([&](const Window& w) {
                EXPECT_EQ(FCTI().N_CUOTA, c.number);
                // The number is checked in the buffer and on the screen, because a value primed
                // after the controls were filled would show in only one of them.
                EXPECT_EQ(at(w, "?FCTI:N_CUOTA").value.trimmed(), QString::number(c.number));
                EXPECT_EQ(FCTI().VR_TOTAL, c.value);
                EXPECT_EQ(FCTI().DETALLE.str(), Q("Nota del llamador"));
                EXPECT_EQ(FCTI().REFERENCIA1.str(), Q("F-1"));
                EXPECT_EQ(FCTI().REFERENCIA2.str(), Q("R2"));
                EXPECT_EQ(FCTI().DOCUMENTOEQ.str(), Q("DE-1"));
                // IDMANUAL 1 marks an item entered by hand. The distribution of manual lines
                // leaves an item with 0 whole.
                EXPECT_EQ(FCTI().IDMANUAL.str(), Q("1"));
                EXPECT_EQ(w.statusText(), Q("Record Will Be Added"));
                EXPECT_EQ(w.caption(), Q("Registro de Imputaciones de Cuentas Por Pagar"));
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(Request::Insert), Response::Cancelled);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

TEST_P(ItemForm, ANewItemIsStoredUnderTheNumberStillFree) {
    // Another user stores item 2 while the form shows it.
    item(1);
    scripted.driver.opens(kForm)
        .inspect([&](const Window&) {
            EXPECT_EQ(FCTI().N_CUOTA, 2);
            // This runs between the priming of number 2 and the press of OK, so the number on the
            // screen is already taken when the form saves.
            exec(Q("INSERT INTO FCTI (CNSFCT, N_CUOTA, IMPUTACION) VALUES ('K1', 2, 'OTRA')"));
        })
        .type(Q("?FCTI:VR_TOTAL"), Q("80"))
        .press(Q("?OK"));
    EXPECT_EQ(open(Request::Insert), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // The save moves on to 3 and keeps the typed 80, while the other user's item 2 stays as it
    // was.
    EXPECT_EQ(FCTI().N_CUOTA, 3);
    EXPECT_EQ(item(3, "VR_TOTAL").toDouble(), 80);
    EXPECT_EQ(item(2, "IMPUTACION"), Q("OTRA"));
}

TEST_P(ItemForm, ARefusedInsertIsToldOnceTheItemsAreFreeAndStoresNothing) {
    // The typed detail is already another item's, under a key of its own the database keeps.
    item(1);
    exec(Q("UPDATE FCTI SET DETALLE = 'Repetido' WHERE N_CUOTA = 1"));
    // The index makes the insert fail for a reason that no other item number can cure, so the form
    // has to report it instead of trying the next number. It is created while only item 1 carries
    // the text.
    exec(Q("CREATE UNIQUE INDEX FCTI_DETALLE_UNICO ON FCTI (DETALLE)"));
    FCTI().clear();
    FCTI().DETALLE = "Repetido";
    bool otherWrote = false;
    scripted.driver.opens(kForm)
        .type(Q("?FCTI:VR_TOTAL"), Q("80"))
        .press(Q("?OK"))
        .answer(QString(), Button::OK,
                [&] {
                    // Another user stores an item while the refusal is up.
                    data::Context other(config());
                    // Makes the second context current for the insert. Declared after it, the
                    // scope is destroyed first, so the form's own context is back before the other
                    // one closes.
                    data::ContextScope in(other);
                    otherWrote =
                        other.exec(Q("INSERT INTO FCTI (CNSFCT, N_CUOTA, DETALLE) VALUES ('K1', 9, 'Otro')"));
                })
        .press(Q("?Cancel"));
    EXPECT_EQ(open(Request::Insert), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_TRUE(otherWrote);
    // The two rows are item 1 and the other user's item 9. The refused item would have been number
    // 2, and reading it gives nothing.
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI")), Q("2"));
    EXPECT_EQ(item(2, "VR_TOTAL"), Q(""));
}

// Voucher and payment are told separately, one after the other, and no window is scripted because
// the form must not open.
TEST_P(ItemForm, APostedAndPaidItemIsNotDeletedInModeN) {
    item(1, {{"MCPCNS", "M-1"}, {"ACUM_PAG", 10}});
    scripted.driver.answer(Q("Compromisos no se Borran "), Button::OK)
        .answer(Q("Compromisos no se Borran "), Button::OK);
    EXPECT_EQ(open(Request::Delete, 1, "N"), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    const auto shown = scripted.driver.messages();
    // The count is asserted because the lines below index the list. Both messages have the same
    // text, so only their captions tell them apart and show their order.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].box.caption, Q("Con Comprobante Contable"));
    EXPECT_EQ(shown[1].box.caption, Q("Con Abonos Efectuados"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI")), Q("1"));
}

// In mode "M" a delete opens the same locked form as a change or a view, so one table covers all
// three requests.
TEST_P(ItemForm, APostedOrPaidItemOpensLockedWithItsReason) {
    struct Case {
        const char* name;
        const char* voucher;
        double paid;
        int request;
        const char* message;
    } const cases[] = {
        {"posted, change", "M-1", 0, Request::Change,
         "Compromisos no se Modifican, Com Comprobante Contable"},
        {"posted and paid, view", "M-1", 5, Request::View,
         "Compromisos no se Modifican, Com Comprobante Contable"},
        {"paid, change", "", 5, Request::Change, "Compromisos no se Modifican, Con Pagos Efectuados"},
        {"paid, delete in mode M", "", 5, Request::Delete,
         "Compromisos no se Modifican, Con Pagos Efectuados"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCTI"));
        item(1, {{"MCPCNS", c.voucher}, {"ACUM_PAG", c.paid}});
        scripted.driver.reset();
        scripted.driver.opens(kForm)
            .inspect([&](const Window& w) {
                // The string shows thirty characters of the reason.
                EXPECT_EQ(at(w, "?LOC:MENSAJE").value.trimmed(), Q(c.message).left(30).trimmed());
                // OK is hidden, not merely disabled, and the fields are closed, which leaves
                // Cancel as the way out and Cancelled as the response.
                EXPECT_FALSE(w.isShown(at(w, "?OK")));
                EXPECT_FALSE(w.isEnabled(at(w, "?FCTI:VR_TOTAL")));
                EXPECT_FALSE(w.isEnabled(at(w, "?FCTI:CCOSTO")));
                EXPECT_TRUE(w.isEnabled(at(w, "?Cancel")));
            })
            .press(Q("?Cancel"));
        EXPECT_EQ(open(c.request, 1, "M"), Response::Cancelled);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    }
}

// IND_TASA chooses what is summed: "1" the rates, against 100, and "2" the values. For values,
// installation "2" takes the invoice's 1000 as the limit and "1" the instalment's 500. Reaching
// the limit exactly is accepted: 70 + 30 is stored, 70 + 30.01 is refused.
TEST_P(ItemForm, TheAccumulatedRateOrValueStopsAtItsLimit) {
    struct Case {
        const char* name;
        const char* indTasa;
        const char* installation;
        // What the other lines already add up to. The stored 100 of the edited item is not part of
        // it, since 600 plus a typed 400 still fits into 1000.
        double accumulated;
        const char* control;
        const char* typed;
        const char* message; // null: stored
    } const cases[] = {
        {"rate at 100", "1", "2", 70, "?FCTI:TASA", "30", nullptr},
        {"rate over 100", "1", "2", 70, "?FCTI:TASA", "30.01",
         "Porcentaje Acumulado de la Cuota 100.01% Mayor al 100.00% "},
        {"value at the invoice", "2", "2", 600, "?FCTI:VR_TOTAL", "400", nullptr},
        {"value over the invoice", "2", "2", 600, "?FCTI:VR_TOTAL", "400.01",
         "Valor Acumulado de la Cuota 1,000.01 Mayor a 1,000.00"},
        {"value at the instalment", "2", "1", 300, "?FCTI:VR_TOTAL", "200", nullptr},
        {"value over the instalment", "2", "1", 300, "?FCTI:VR_TOTAL", "200.01",
         "Valor Acumulado de la Cuota 500.01 Mayor a 500.00"},
    };
    exec(Q("UPDATE IPF SET TIPOCPTO = 'GA'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::TP_APLICACION = c.installation;
        // Different amounts are needed here: with equal ones the invoice and the instalment limit
        // could not be told apart.
        commitment(c.indTasa, 1000, 500);
        exec(Q("DELETE FROM FCTI"));
        item(1);
        zort1::ItemLinesAccumulated = c.accumulated;
        scripted.driver.reset();
        scripted.driver.opens(kForm).type(Q(c.control), Q(c.typed)).press(Q("?OK"));
        // Without a message the press of OK ends the form. With one the form stays open, so the
        // script has to answer it, check the state and cancel.
        if (c.message)
            scripted.driver.answer(Q(c.message), Button::OK)
                .inspect([&](const Window& w) {
                    // After the refusal the focus is back on the field at fault. A refused rate
                    // such as 30.01 is also set back to 0.
                    EXPECT_EQ(w.focus().toUpper(), Q(c.control).toUpper());
                    EXPECT_EQ(FCTI().TASA, 0);
                })
                .press(Q("?Cancel"));
        const int response = open(Request::Change, 1);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(response, c.message ? Response::Cancelled : Response::Completed);
    }
}

// A quantity of zero or less becomes 1 before the division, so the unit value is always defined:
// 150 / 4 = 37.5, while 0 and -2 both give 150 / 1 = 150.
TEST_P(ItemForm, ASavedItemCarriesAPositiveQuantityAndItsUnitValue) {
    struct Case {
        double quantity, quantityStored, unit;
    } const cases[] = {{0, 1, 150}, {4, 4, 37.5}, {-2, 1, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        exec(Q("DELETE FROM FCTI"));
        item(1, {{"VR_TOTAL", 150}, {"CANTIDAD", c.quantity}});
        scripted.driver.reset();
        scripted.driver.opens(kForm).press(Q("?OK"));
        EXPECT_EQ(open(Request::Change, 1), Response::Completed);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(item(1, "CANTIDAD").toDouble(), c.quantityStored);
        EXPECT_EQ(item(1, "VR_UNITARIO").toDouble(), c.unit);
    }
}

// GASTO requires a cost centre (shared values), a department (values per company), the third
// party and an area whose dimension is not in use; a cost centre decides department and project.
class ItemDimensions : public ItemForm {
protected:
    // Builds on the GASTO rows of ItemForm, so the base setup has to run first and succeed.
    void SetUp() override {
        ItemForm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The spelling of an index, such as "DePTO", is repeated in every table below. Area gets
        // no DTR row, which is what keeps its field closed although GASTO requires it.
        for (const char* index : {"Ccosto", "DePTO", "Tercero", "Area"})
            row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"INDICE", index}});
        // OTRO requires the department alone. Changing from GASTO to OTRO therefore drops the cost
        // centre requirement and keeps the department's.
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "OTRO"}, {"TP_IMPT", "N"}});
        // The mixed case of "Detalle" is deliberate data: it has to count as a detail account just
        // like DETALLE.
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", "OTRO"}, {"TIPOCUENTA", "Detalle"}});
        row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "OTRO"}, {"INDICE", "DePTO"}});
        row(DTR.def(), {{"INDICE", "Ccosto"}, {"NOMBRE", "Centro de Costo"}});
        // XCOMPANIA 1 makes the values belong to a company, so the description of D9 is stored in
        // DTX, while the shared CC1 is in DTS.
        row(DTR.def(), {{"INDICE", "DePTO"}, {"NOMBRE", "Departamento"}, {"XCOMPANIA", 1}});
        // The project is in use but not required by GASTO: its field is closed for the opposite
        // reason to Area's.
        row(DTR.def(), {{"INDICE", "Proyecto"}, {"NOMBRE", "Proyecto"}});
        row(DTR.def(), {{"INDICE", "Tercero"}, {"NOMBRE", "Tercero"}});
        row(DTS.def(), {{"INDICE", "Ccosto"}, {"CODIGO", "CC1"}, {"DESCRIPCION", "Administración"}});
        row(DTX.def(),
            {{"COMPANIA", "C1"}, {"INDICE", "DePTO"}, {"CODIGO", "D9"}, {"DESCRIPCION", "Ventas"}});
        // Together with the DTUP rows this lets the choice of CC1 bring in values of other
        // dimensions: D9 as department and P9 as project.
        row(TRC.def(), {{"COMPANIA", "C1"}, {"INDICE", "Ccosto"}, {"DEPENDIENTES", "1"}});
        row(DTUP.def(), {{"COMPANIA", "C1"},
                         {"INDICEPAPA", "Ccosto"},
                         {"CODIGOPAPA", "CC1"},
                         {"INDICE", "DePTO"},
                         {"CODIGO", "D9"}});
        row(DTUP.def(), {{"COMPANIA", "C1"},
                         {"INDICEPAPA", "Ccosto"},
                         {"CODIGOPAPA", "CC1"},
                         {"INDICE", "Proyecto"},
                         {"CODIGO", "P9"}});
    }
};

TEST_P(ItemDimensions, TheImputationEnablesAndRequiresItsDimensionsAndTheCascadeFillsRequiredChildren) {
    // The item starts with department D1, so the cascade has to replace a value and not just fill
    // an empty field.
    item(1, {{"DPTO", "D1"}});
    scripted.driver.opens(kForm)
        .inspect([&](const Window& w) {
            for (const char* name : {"?FCTI:CCOSTO", "?FCTI:DPTO", "?FCTI:IDTERCERO"}) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(w.isEnabled(at(w, name)));
                EXPECT_TRUE(at(w, name).required);
            }
            for (const char* name : {"?FCTI:AREA", "?FCTI:PROYECTO", "?Button15"}) {
                SCOPED_TRACE(name);
                EXPECT_FALSE(w.isEnabled(at(w, name)));
                EXPECT_FALSE(at(w, name).required);
            }
            // The third party comes from the commitment.
            EXPECT_EQ(at(w, "?FCTI:IDTERCERO").value.trimmed(), Q("T1"));
            EXPECT_EQ(at(w, "?LOC:DSCTERCERO").value.trimmed(), Q("Tercero Uno"));
        })
        .type(Q("?FCTI:CCOSTO"), Q("CC1"))
        .inspect([&](const Window& w) {
            EXPECT_EQ(at(w, "?LOC:DSCCCOSTO").value.trimmed(), Q("Administración"));
            EXPECT_EQ(at(w, "?FCTI:DPTO").value.trimmed(), Q("D9"));
            EXPECT_EQ(at(w, "?LOC:DSCDPTO").value.trimmed(), Q("Ventas"));
            // P9 is defined under CC1 but is not taken over, because GASTO does not require a
            // project.
            EXPECT_EQ(at(w, "?FCTI:PROYECTO").value.trimmed(), Q(""));
        })
        .press(Q("?OK"));
    EXPECT_EQ(open(Request::Change, 1), Response::Completed);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    // Reading the row back shows that the cascaded department and the commitment's third party are
    // stored, not only displayed.
    EXPECT_EQ(item(1, "CCOSTO"), Q("CC1"));
    EXPECT_EQ(item(1, "DPTO"), Q("D9"));
    EXPECT_EQ(item(1, "PROYECTO"), Q(""));
    EXPECT_EQ(item(1, "IDTERCERO"), Q("T1"));
}

// D9 stays because both imputations require a department, and P5 stays because neither requires a
// project. Only the cost centre differs between the two ways of choosing.
TEST_P(ItemDimensions, ChoosingAnotherImputationClearsOnlyWhatTheOldOneAloneRequired) {
    struct Case {
        const char* name;
        bool button;
        const char* ccosto; // GASTO alone requires it
    } const cases[] = {{"chosen with the button", true, ""}, {"typed", false, "CC1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCTI"));
        item(1, {{"CCOSTO", "CC1"}, {"DPTO", "D9"}, {"PROYECTO", "P5"}, {"IDTERCERO", "T1"}});
        scripted.driver.reset();
        scripted.driver.opens(kForm);
        // The lookup is expected to list GASTO first and OTRO second, so row 2 is OTRO. Chosen
        // this way the cost centre is emptied; typed, its CC1 stays stored although the field is
        // closed.
        if (c.button)
            scripted.driver.press(Q("?CallLookup"))
                .opens(Q("NubaC:SlcIPF"))
                .select(Q("?Browse:1"), 2)
                .press(Q("?Select"));
        else
            scripted.driver.type(Q("?FCTI:IMPUTACION"), Q("OTRO"));
        scripted.driver
            .inspect([&](const Window& w) {
                EXPECT_FALSE(w.isEnabled(at(w, "?FCTI:CCOSTO")));
                EXPECT_TRUE(at(w, "?FCTI:DPTO").required);
            })
            .press(Q("?OK"));
        EXPECT_EQ(open(Request::Change, 1), Response::Completed);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(item(1, "IMPUTACION"), Q("OTRO"));
        EXPECT_EQ(item(1, "CCOSTO"), Q(c.ccosto));
        EXPECT_EQ(item(1, "DPTO"), Q("D9"));
        EXPECT_EQ(item(1, "PROYECTO"), Q("P5"));
    }
}

TEST_P(ItemForm, AnImputationThatIsNotADetailAccountIsEmptied) {
    // MAYOR exists as an imputation, so it is the type of its account that causes the refusal and
    // not an unknown name.
    row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "MAYOR"}, {"TP_IMPT", "N"}});
    row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", "MAYOR"}, {"TIPOCUENTA", "MAYOR"}});
    item(1);
    scripted.driver.opens(kForm)
        .type(Q("?FCTI:IMPUTACION"), Q("MAYOR"))
        .answer(Q("Cuenta no es de Detalle"), Button::OK)
        .inspect([&](const Window& w) {
            // The refused name is removed and the focus returns to the field, so the user can type
            // another one.
            EXPECT_EQ(at(w, "?FCTI:IMPUTACION").value.trimmed(), Q(""));
            EXPECT_EQ(w.focus().toUpper(), Q("?FCTI:IMPUTACION"));
        })
        .press(Q("?Cancel"));
    EXPECT_EQ(open(Request::Change, 1), Response::Cancelled);
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(scripted.driver.messages().at(0).box.caption, Q("Revise"));
}

TEST_P(ItemDimensions, AnotherThirdPartyKeepsTheEquivalentDocumentOnlyWhenItsFlagAllows) {
    // T2's flag is "N" and T3's a lower-case "s", which must count as a yes. T1 has no flag at all
    // and keeps the document because it is the commitment's own third party.
    row(PRO.def(), {{"IDTERCERO", "T2"}, {"IND_DOCEQUIVALENTE", "N"}});
    row(PRO.def(), {{"IDTERCERO", "T3"}, {"IND_DOCEQUIVALENTE", "s"}});
    struct Case {
        const char* third;
        const char* kept;
    } const cases[] = {{"T1", "DQ"}, {"T2", ""}, {"T3", "DQ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        exec(Q("DELETE FROM FCTI"));
        // CC1 and D9 fill the other required dimensions, which leaves the third party as the only
        // difference between the cases.
        item(1, {{"CCOSTO", "CC1"}, {"DPTO", "D9"}, {"IDTERCERO", c.third}, {"DOCUMENTOEQ", "DQ"}});
        scripted.driver.reset();
        scripted.driver.opens(kForm).press(Q("?OK"));
        EXPECT_EQ(open(Request::Change, 1), Response::Completed);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(item(1, "DOCUMENTOEQ"), Q(c.kept));
    }
}

} // namespace

// A parameterized suite runs only once it is instantiated, and a derived fixture is a suite of its
// own, so each needs its line. ItemDimensions does not repeat the tests of ItemForm.
ZORT_ON_EVERY_DATABASE(ItemForm);
ZORT_ON_EVERY_DATABASE(ItemDimensions);
