// The second commitments register against the first on the real databases, each case under both
// (and, where the later registers share the case, under those too): a posted commitment, a closed
// period at opening and from the period look-up, the settings each reads, its controls and the
// lists' columns, a paid commitment in modification, the first item of an empty commitment left
// unsaved, and a posting that writes nothing after an update.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "plan/totales.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/cugh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vsv.h"
#include "platform/framework/window_conventions.h"
#include "register/brw_fct.h"
#include "variants/brw_fct_xx.h"
#include "variants/variant_registers.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

using zort::testing::Q;

// The names under which the scripted user meets the two windows. `Base` here is a string, while
// `Kind::Base` selects the register to open.
const QString Base = Q("Zort1:BrwFCT");
const QString XX = Q("Zort1:BrwFCTXX");
const bool kRegisters[] = {false, true}; // the base, then XX

// Narrows the shared fixture to a choice between two registers. The `open` below hides the
// inherited one that takes a `Kind`, so the tests that also cover Trasquevo and Mod must call that
// one with its class name in front.
class Registers : public zort::testing::VariantRegisters {
protected:
    static std::unique_ptr<zort1::BrwFCT> open(bool xx, const char* tipo) {
        return VariantRegisters::open(xx ? Kind::XX : Kind::Base, tipo);
    }
};

// Base turns down five controls with the same message, which lets the script press them in one
// loop. The variants let the changes through although the setting is on, because they do not take
// it up: their field for it stays blank, as the settings test further down checks. Their delete
// still stops, but for the items the commitment has.
TEST_P(Registers, APostedCommitmentIsRefusedItsChangesByTheBaseOnlyEvenWithTheControlOn) {
    const QString refusal = Q("Imposible modificar la factura seleccionado porque ya esta contabilizada.");
    setting("FCT:CtrolFCTCont", "S");
    setting("FCT:ValidaContANA", "S");
    // The class parameters list posted commitments too.
    row(VCF.def(), {{"CLASE", "P"}, {"DESFCT", "A"}});
    for (const Kind k : {Kind::Base, Kind::XX, Kind::Trasquevo, Kind::Mod}) {
        SCOPED_TRACE(securityOf(k).toStdString());
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        commitment("K1", "F-1", "03", "C");
        // Not all paid: the third register's "Borrar" is reached too.
        exec(Q("UPDATE FCT SET VR_TOTAL = 1000"));
        item("K1", 1);
        item("K1", 2);
        const bool xx = k != Kind::Base;
        // `forms` gathers the requests of the item form across passes, so it is emptied here;
        // otherwise the Insert and Change seen under XX would be counted again under Trasquevo.
        forms.clear();
        auto w = VariantRegisters::open(k, "N");
        ASSERT_EQ(w->Init(), Level::Benign);
        scripted.driver.reset();
        scripted.driver.opens(securityOf(k)).select(Q("?BROWSE:1"), 1);
        if (!xx) {
            for (const char* control : {"?Change:3", "?Delete:3", "?Insert", "?Change", "?Borrar"})
                scripted.driver.press(Q(control)).answer(refusal, Button::OK);
        } else {
            // The item is chosen again before "Change" and again before "Borrar", so that "Borrar"
            // meets item 1, the one the count at the end looks for.
            scripted.driver.press(Q("?Change:3"))
                .opens(Q("zort1:FrmFCT"))
                .press(Q("?Cancel"))
                // The delete is reached: it keeps a commitment with items for its own reason.
                .press(Q("?Delete:3"))
                .answer(Q("Registro con items no se puede borrar"), Button::OK)
                .press(Q("?Insert"))
                .select(Q("?LIST"), 1)
                .press(Q("?Change"))
                .select(Q("?LIST"), 1)
                .press(Q("?Borrar"))
                .answer(Q("Desea realmente eliminar el registro actual?"), Button::Yes);
        }
        scripted.driver.press(Q("?Close"));
        w->Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w->Kill();
        if (!xx) {
            // Five controls, five refusals: a control that did nothing without a word would leave
            // this count short.
            EXPECT_EQ(scripted.driver.messages().size(), 5u);
            EXPECT_TRUE(forms.empty());
            EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'K1'"), Q("2"));
        } else {
            EXPECT_EQ(forms, (std::vector<int>{Request::Insert, Request::Change}));
            EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI WHERE CNSFCT = 'K1' AND N_CUOTA = 1"), Q("0"));
        }
    }
}

// The current month is stored as closed, and it is the period the register proposes at opening.
// Base says so and leaves the groupings queue as it found it; XX says nothing and loads the queue.
TEST_P(Registers, AClosedDefaultPeriodIsSaidAndKeepsTheGroupingsUnderTheBaseOnly) {
    GLO::TP_APLICACION = "1";
    GLO::CLASE_NOM = "C";
    setting("FCT:Auto_Fecha", "1");
    setting("MCH:MNJ_Convenio", "1");
    row(CUGH.def(), {{"COMPANIA", "C1"}, {"AGRUPACION", "AGC:Suministro"}, {"REFERENCIA", "ref1"}});
    const Date now = today();
    period(QString::number(zort::year(now)), format(zort::month(now), Q("@N02")), 1);
    for (const bool xx : kRegisters) {
        SCOPED_TRACE(xx ? "XX" : "base");
        // The queue is global and outlives a window, so each pass empties it and gives it one
        // known entry. That entry tells a queue left alone from one that was loaded; the count
        // cannot, being 1 in both.
        zort1::QCUGH.free();
        zort1::QCUGH.clear();
        zort1::QCUGH().REFERENCIA = "KEPT";
        zort1::QCUGH.add();
        auto w = open(xx, "N");
        scripted.driver.reset();
        // Scripted ahead of Init, because this message comes up during the opening itself and not
        // once the window is taking input.
        if (!xx) scripted.driver.answer(Q("Periodo Cerrado"), Button::OK);
        ASSERT_EQ(w->Init(), Level::Benign);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(scripted.driver.messages().size(), xx ? 0u : 1u);
        ASSERT_EQ(zort1::QCUGH.count(), 1);
        // Under XX the stored "ref1" arrives in upper case and "KEPT" is gone, so loading replaces
        // the entries and does not add to them.
        EXPECT_EQ(zort1::QCUGH.at(1).REFERENCIA.clip(), xx ? Q("REF1") : Q("KEPT"));
        w->Kill();
    }
}

// Both registers start on March, which is open, and pick April, which is closed. Base reports the
// closed month and stays on March, with F-1 listed; XX moves to April without a message and lists
// F-2.
TEST_P(Registers, AClosedPeriodFromTheLookUpKeepsTheOldFilterUnderTheBaseAndListsThePeriodUnderXX) {
    GLO::TP_APLICACION = "1";
    period(Q("2024"), Q("03"), 0);
    period(Q("2024"), Q("04"), 1);
    commitment("K1", "F-1", "03");
    commitment("K2", "F-2", "04");
    for (const bool xx : kRegisters) {
        SCOPED_TRACE(xx ? "XX" : "base");
        auto w = open(xx, "N");
        ASSERT_EQ(w->Init(), Level::Benign);
        // Set after Init and turned into a filter by hand, so that the test starts from March 2024
        // whatever period the opening chose.
        w->LOC.ANO1 = "2024";
        w->LOC.MES1 = "03";
        w->ArmaFiltro();
        QString listed;
        scripted.driver.reset();
        scripted.driver.opens(xx ? XX : Base)
            .press(Q("?CallLookup"))
            .opens(Q("Nuba0:SlcCPCA"))
            .select(Q("?Browse:1"), 2)
            .press(Q("?Select"));
        // The text ends in a space, which the message given at opening does not have.
        if (!xx) scripted.driver.answer(Q("Periodo Cerrado "), Button::OK);
        // Cell 2, counted from 0, is the "Factura" column. The comma added after each row makes
        // the comparison cover the number of rows too: "F-2," stands for exactly one.
        scripted.driver.inspect([&](const Window& win) {
            const Control& list = *win.find(Q("?BROWSE:1"));
            for (const ListRow& r : list.rows)
                listed += r[2].text.trimmed() + Q(",");
        });
        scripted.driver.press(Q("?Close"));
        w->Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(listed, xx ? Q("F-2,") : Q("F-1,"));
        // The rows show what was read, and the last condition of the filter shows which month it
        // now holds. Checking both catches a list and a filter that have come apart.
        EXPECT_TRUE(w->LOC.FILTRO.str().endsWith(xx ? Q("A.MES = '04'") : Q("A.MES = '03'")))
            << w->LOC.FILTRO.str().toStdString();
        w->Kill();
    }
}

// All four settings are given values, so a blank field means that the register did not take the
// setting up, and not that there was nothing to read. Base takes the three posting switches but
// not the grouping, XX and Mod the grouping but not the switches, and Trasquevo none of the four.
TEST_P(Registers, EachReadsItsOwnSettingsAndShowsItsOwnColumns) {
    setting("FCT:CtrolFCTCont", "S");
    setting("FCT:ValidaContANA", "S");
    setting("FCT:ContCero", "S");
    setting("AGC:Suministro", "GRUPO1");
    const QStringList base = {Q("Tercero"),
                              Q("Razón Social"),
                              Q("Factura"),
                              Q("Fechas/Emision"),
                              Q("Fechas/Vencimiento"),
                              Q("Valor Total"),
                              Q("Valor"),
                              Q("Acumulado"),
                              Q("Transacción"),
                              Q("Tipo de Calendario"),
                              Q("Estado"),
                              Q("Estado Contabilización"),
                              Q("Cbte Contable"),
                              Q("Docto Contable"),
                              Q("Total Debito"),
                              Q("Total Credito"),
                              Q("Rmr"),
                              Q("Orden de Compra"),
                              Q("Documento Equivalente"),
                              Q("Referencia 1"),
                              Q("Detalle")};
    const QStringList itemsHead = {Q("Item"),   Q("Imputacion"), Q("Descripcion"), Q("Valor Total"),
                                   Q("Pagado"), Q("Saldo"),      Q("Tipo"),        Q("CxC")};
    const QStringList itemsTail = {
        Q("CCosto"),      Q("Ubicación"),       Q("Sucursal"),      Q("Area"),     Q("Departamento"),
        Q("Grupo"),       Q("SubGrupo"),        Q("Producto"),      Q("Seccion"),  Q("Proyecto"),
        Q("NroContable"), Q("Aplica Convenio"), Q("Convenio"),      Q("Concepto"), Q("Documento Equivalente"),
        Q("CNSFCT"),      Q("CNSMBC"),          Q("Con Anticipo ?")};
    // The variants show the party after the two agreement columns, Base ahead of them, and the
    // group's title differs as well. With the head and tail shared, the lists can differ in these
    // three columns alone.
    const QStringList partyAfterAgreement =
        itemsHead +
        QStringList{Q("Información del Convenio/Convenio"), Q("Información del Convenio/Concepto"),
                    Q("Tercero")} +
        itemsTail;
    struct Case {
        Kind kind;
        const char* postingSwitch; // what CtrolFCTCont, ValidaCont and ContCero hold
        const char* grouping;
        QStringList commitmentColumns;
        QStringList itemColumns;
        const char* storedTitle; // replaced by the class's at opening
    };
    const Case cases[] = {
        {Kind::Base, "S", "", base + QStringList{Q("Año de Contalización"), Q("Mes de Contabilización")},
         itemsHead + QStringList{Q("Tercero"), Q("del Convenio/Convenio"), Q("del Convenio/Concepto")} +
             itemsTail,
         "Compromisos Financieros"},
        {Kind::XX, "", "GRUPO1", base, partyAfterAgreement, "Compromisos Financieros"},
        {Kind::Trasquevo, "", "", base, partyAfterAgreement, "Compromisos Financieros Vomerand"},
        {Kind::Mod, "", "GRUPO1", base, partyAfterAgreement, "Compromisos Financieros"},
    };
    // Every register has the base's controls in the base's order.
    QStringList baseControls;
    // Base has to stay first in the table: its pass fills `baseControls`, which the later passes
    // are compared with.
    for (const Case& c : cases) {
        SCOPED_TRACE(securityOf(c.kind).toStdString());
        auto w = VariantRegisters::open(c.kind, "N");
        // The title is read on both sides of Init. Before it, the window has its stored title,
        // which is different for Trasquevo; after it, all four show the same one.
        EXPECT_EQ(w->window().caption(), Q(c.storedTitle));
        QStringList controls;
        for (const Control& control : w->window().controls())
            controls << control.name;
        if (c.kind == Kind::Base) baseControls = controls;
        EXPECT_EQ(controls, baseControls);
        ASSERT_EQ(w->Init(), Level::Benign);
        EXPECT_EQ(w->window().caption(), Q("Compromisos de Cuentas Por Pagar"));
        EXPECT_EQ(w->LOC.CtrolFCTCont.clip(), Q(c.postingSwitch));
        EXPECT_EQ(w->LOC.ValidaCont.clip(), Q(c.postingSwitch));
        EXPECT_EQ(w->LOC.ContCero.clip(), Q(c.postingSwitch));
        EXPECT_EQ(w->LOC.AgcSuministro.clip(), Q(c.grouping));
        EXPECT_EQ(headers(w->window().control(Q("?BROWSE:1"))), c.commitmentColumns);
        EXPECT_EQ(headers(w->window().control(Q("?LIST"))), c.itemColumns);
        w->Kill();
    }
}

// No answer is scripted, because the refusal comes without a message; the empty list of opened
// forms is what shows it.
TEST_P(Registers, APaidCommitmentInModificationTakesNoNewItemUnderEitherAndAChangedOneUnderXX) {
    GLO::TP_APLICACION = "1";
    // No payable account: the totals add no balancing line to open.
    row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Tercero Dos"}});
    // Stored once, ahead of the loop, since no case is meant to change the rows. The count after
    // the loop confirms it: still 1 after two changes and two inserts.
    commitment("K1", "F-1", "03", "", 0.01, "T2");
    item("K1", 1);
    struct Case {
        bool xx;
        int request;
        std::vector<int> opened;
    };
    const Case cases[] = {
        {false, Request::Change, {}},
        {true, Request::Change, {Request::Change}},
        {false, Request::Insert, {}},
        {true, Request::Insert, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xx ? "XX " : "base ") + std::to_string(c.request));
        forms.clear();
        auto w = open(c.xx, "M");
        ASSERT_EQ(w->Init(), Level::Benign);
        select("K1", c.request == Request::Change ? 1 : 0);
        scripted.driver.reset();
        w->Run(3, c.request);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(forms, c.opened);
        w->Kill();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI"), Q("1"));
}

// The form for the first item is left unsaved. Base stops there. XX goes on to generate from the
// template, a "GASTO" line on the debit side and a "2205" line on the credit side, 1000 each in
// the header's totals, and opens the form on the balancing line; hence Insert followed by Change
// in `forms`.
TEST_P(Registers, AnUnsavedFirstItemLeavesAnEmptyCommitmentEmptyUnderTheBaseAndGeneratesUnderXX) {
    GLO::TP_APLICACION = "3";
    row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "T1"}});
    // The template is stored once and outlasts the passes, which clear just FCTI and FCT. Its
    // FACTOR is 0, yet the debit total under XX is 1000, so a factor of 0 does not bring the
    // generated amount to 0.
    row(TRFI.def(), {{"COMPANIA", "C1"},
                     {"TRANSACCION", "T1"},
                     {"IMPUTACION", "GASTO"},
                     {"ITEM", 1},
                     {"IND_GEN", 1},
                     {"APLICARA", "CXP"},
                     {"NTZ", "DB"},
                     {"TP_IMPT", "N"},
                     {"TP_FCT", "N"},
                     {"FACTOR", 0.0}});
    for (const bool xx : kRegisters) {
        SCOPED_TRACE(xx ? "XX" : "base");
        exec(Q("DELETE FROM FCTI"));
        exec(Q("DELETE FROM FCT"));
        commitment("K1", "F-1", "03");
        forms.clear();
        auto w = open(xx, "N");
        ASSERT_EQ(w->Init(), Level::Benign);
        // An ASSERT, because the case has no meaning unless the commitment starts with no items.
        ASSERT_EQ(w->items->rowCount(), 0);
        select("K1", 0);
        scripted.driver.reset();
        w->Run(3, Request::Insert);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        // Under XX the totals then open the new balancing line.
        EXPECT_EQ(forms, xx ? (std::vector<int>{Request::Insert, Request::Change})
                            : std::vector<int>{Request::Insert});
        if (!xx) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI"), Q("0"));
            EXPECT_DOUBLE_EQ(scalar(Q("SELECT TOTALDEBITO FROM FCT")).toDouble(), 0.0);
        } else {
            // The template's instalment line and its balancing line, with the header's totals.
            EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI WHERE IMPUTACION = 'GASTO' AND DB_CR = 'DB'"), Q("1"));
            EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI WHERE IMPUTACION = '2205' AND DB_CR = 'CR'"), Q("1"));
            EXPECT_DOUBLE_EQ(scalar(Q("SELECT TOTALDEBITO FROM FCT")).toDouble(), 1000.0);
            EXPECT_DOUBLE_EQ(scalar(Q("SELECT TOTALCREDITO FROM FCT")).toDouble(), 1000.0);
        }
        w->Kill();
    }
}

// The deleted item carries an advance of 30, so the stored paid amount goes from 50 to 20 under
// both. Base reads the commitments again and shows 20.00; XX goes on showing the 50.00 it read
// before.
TEST_P(Registers, AnItemDeletedWithBorrarReadsTheCommitmentsAgainUnderTheBaseOnly) {
    for (const bool xx : kRegisters) {
        SCOPED_TRACE(xx ? "XX" : "base");
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        commitment("K1", "F-1", "03", "", 50);
        item("K1", 1);
        item("K1", 2);
        // The advance goes on the item that the script selects. Without it the paid amount would
        // have nothing to lose, and the two registers would show the same figure.
        exec(Q("UPDATE FCTI SET PAGO_ANTICIPO = 30 WHERE N_CUOTA = 2"));
        auto w = open(xx, "N");
        ASSERT_EQ(w->Init(), Level::Benign);
        QString paidShown;
        scripted.driver.reset();
        scripted.driver.opens(xx ? XX : Base)
            .select(Q("?BROWSE:1"), 1)
            .select(Q("?LIST"), 2)
            .press(Q("?Borrar"))
            .answer(Q("Desea realmente eliminar el registro actual?"), Button::Yes)
            .inspect([&](const Window& win) {
                // Read while the window is open, since the difference lies in what is displayed;
                // the stored amount is the same for both.
                paidShown = win.find(Q("?BROWSE:1"))->rows.at(0)[7].text.trimmed();
            })
            .press(Q("?Close"));
        w->Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w->Kill();
        // Both lower the commitment by the line's advance payment.
        EXPECT_DOUBLE_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT")).toDouble(), 20.0);
        EXPECT_EQ(paidShown, xx ? Q("50.00") : Q("20.00"));
    }
}

// The unsaved item change leaves text in the log, and the posting after it adds no report of its
// own. The variants still show the log, once; Base does not show it.
TEST_P(Registers, AfterAnUpdateAPostingThatWritesNothingShowsTheEmptyLogUnderTheVariantsOnly) {
    GLO::TP_APLICACION = "1";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    data::ctx().textFile(Q("RRU"), 1500).setPath(dir.filePath(Q("RRU.txt")));
    int logsShown = 0;
    // The log is shown through the shell, so counting the handler's calls counts the logs shown.
    // The lambda refers to `logsShown`, which each pass sets back to 0 before opening its
    // register.
    scripted.driver.setShellHandler([&](WindowHandle, const QString&) {
        ++logsShown;
        return 33;
    });
    setting("MCH:Rpt_RRU", "0");
    // Both accounts used by the items exist, and the items balance at 100 on each side, so the
    // posting goes through with nothing to report.
    for (const char* account : {"5105", "22050501"})
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", account}, {"TIPOCUENTA", "DETALLE"}});
    row(VCF.def(), {{"CLASE", "P"}, {"COMPROBANTE", "CXP"}, {"DESFCT", "A"}});
    row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Tercero Dos"}});
    for (const Kind k : {Kind::Base, Kind::XX, Kind::Mod}) {
        SCOPED_TRACE(securityOf(k).toStdString());
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        commitment("K1", "F-1", "03", "", 0, "T2");
        row(FCTI.def(),
            {{"CNSFCT", "K1"}, {"N_CUOTA", 1}, {"IMPUTACION", "5105"}, {"VR_TOTAL", 100.0}, {"DB_CR", "DB"}});
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "22050501"},
                         {"VR_TOTAL", 100.0},
                         {"DB_CR", "CR"}});
        logsShown = 0;
        auto w = VariantRegisters::open(k, "N");
        ASSERT_EQ(w->Init(), Level::Benign);
        w->LOC.ANO1 = "2024";
        w->LOC.MES1 = "03";
        w->ArmaFiltro();
        scripted.driver.reset();
        // An item change left unsaved heads the log; the posting then writes no report.
        scripted.driver.opens(securityOf(k))
            .select(Q("?BROWSE:1"), 1)
            .select(Q("?LIST"), 1)
            .press(Q("?Change"))
            .press(Q("?Button14"))
            .press(Q("?Close"));
        w->Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w->Kill();
        // The status "C" shows that the posting took place under each register, so the 0 expected
        // for Base below means a log not shown and not a posting that did not run.
        EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q("C"));
        EXPECT_EQ(logsShown, k == Kind::Base ? 0 : 1);
    }
    // Closed before `dir` goes out of scope and removes the file.
    data::ctx().textFile(Q("RRU"), 1500).close();
}

// Both registers run the same script with tracing on. Of the lines kept, Base writes eight and XX
// three, and XX's first one begins without the leading space the others have.
TEST_P(Registers, WithTracingOnXXWritesTheStartLinesOfItsDriversOnly) {
    GLO::TP_APLICACION = "1";
    setting("Zort1:BrwFctGenDebug", "1");
    // The part that the start lines of both registers share. %1 takes the request: 2 for the
    // change of the commitment, 1 for the insert of the item. Base adds further values after it,
    // where XX ends.
    const QString started = Q(" Loc:Request %1 GLO:TP_APLICACION 1 In:Tipo N");
    struct Case {
        bool xx;
        QStringList lines; // the lines of the form and item drivers, in order
    };
    const Case cases[] = {
        {false,
         {Q(" FrmFCT_ Loc:Request 2 GLO:CLASE P"),
          Q(" INICIA FRMFCT_ USUARIO ANA") + started.arg(2) + Q(" GlobalResponse 0"),
          Q(" IR FRMFCTI_ Loc:Request 2 GLO:TP_APLICACION 1 In:Tipo N GlobalResponse 2 RequestCompleted 1"),
          Q(" Gen_FCTI_ Loc:Request 1 Records(Queue:Browse) 1 Loc:Number 3 VALOR 1000.00 CUOTA 1000.00 "
            "GLO:TP_APLICACION 1"),
          Q(" INICIA FrmFCTi_ Loc:Request 1"),
          Q(" INICIA FrmFCTi_ USUARIO ANA") + started.arg(1) +
              Q(" FCT:ACUM_PAG 0 GlobalResponse 2 RequestCancelled 2"),
          Q(" ANTES DE Zort1:FrmFCTIc USUARIO ANA Loc:Request 1 RecordFCTI:DETALLE  RecordFCTI:REFERENCIA1"),
          Q(" ANTES Actu_FCT GlobalResponse 2 RequestCancelled 2 Loc:Number 3")}},
        {true,
         {Q("INICIA FrmFCT_ USUARIO ANA") + started.arg(2),
          Q(" INICIA FrmFCTi_ USUARIO ANA") + started.arg(1),
          Q(" ANTES DE Zort1:FrmFCTIc USUARIO ANA Loc:Request 1 RecordFCTI:DETALLE  "
            "RecordFCTI:REFERENCIA1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xx ? "XX" : "base");
        clearCommitments();
        commitment("K1", "F-1", "03");
        item("K1", 1);
        // A new directory for each pass, so that a line written by Base cannot be read as one of
        // XX's. The file is closed further down, while the directory still exists.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        data::ctx().textFile(Q("RRU"), 1500).setPath(dir.filePath(Q("RRU.txt")));
        auto w = open(c.xx, "N");
        ASSERT_EQ(w->Init(), Level::Benign);
        w->LOC.ANO1 = "2024";
        w->LOC.MES1 = "03";
        w->ArmaFiltro();
        scripted.driver.reset();
        // The commitment's form left unsaved, then an item insert left unsaved: each update
        // starts the log again, so the log holds the item insert's lines; the form's are read
        // before it.
        QStringList lines;
        // Each call reads the whole file and appends to `lines`, giving the form's lines first and
        // the insert's after them. A file that cannot be opened adds nothing, which shows up as
        // missing lines in the comparison at the end.
        const auto read = [&](const Window&) {
            QFile f(dir.filePath(Q("RRU.txt")));
            if (!f.open(QIODevice::ReadOnly)) return;
            // The search tells upper case from lower, which is why "FrmFCT" and "FRMFCT" are both
            // looked for. Trace lines of other steps are dropped and do not affect the result.
            for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
                if (l.contains(Q("FrmFCT")) || l.contains(Q("FRMFCT")) || l.contains(Q("Gen_FCTI_")) ||
                    l.contains(Q("Actu_FCT GlobalResponse")))
                    lines << clip(l);
        };
        scripted.driver.opens(c.xx ? XX : Base)
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Change:3"))
            .opens(Q("zort1:FrmFCT"))
            .press(Q("?Cancel"))
            .inspect(read)
            .press(Q("?Insert"))
            .inspect(read)
            .press(Q("?Close"));
        w->Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w->Kill();
        data::ctx().textFile(Q("RRU"), 1500).close();
        // Joined into one text, so that the order and number of the lines count as well as their
        // content, and a failure prints both logs in full.
        EXPECT_EQ(lines.join(Q("\n")).toStdString(), c.lines.join(Q("\n")).toStdString());
    }
}

} // namespace

// The expected values above do not depend on the test parameter, so each database has to give the
// same results.
ZORT_ON_EVERY_DATABASE(Registers);
