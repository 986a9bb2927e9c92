// Items maintained from the register under installation type "1" on the real databases, driven by
// the scripted user on the items list: the split of an instalment by rate or value, the copy of a
// changed item into the order details, and the distribution of an item over its process's rows,
// with the refusals that must leave the items as they were.
#include "frame/scripted_user.h"
#include "register/register_fixture.h"

#include "fixtures/rows.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "plan/totales.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/dtup.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trc.h"
#include "platform/framework/window_conventions.h"
#include "register/brw_fct.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <vector>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::testing::row;

namespace {

// Decodes the literal as UTF-8 so that it compares equal to text read from the windows and the
// databases.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString Browse = Q("Zort1:BrwFCT");

// One opening of the item form: what the user changes in the item, and whether it is saved.
struct FormStep {
    // Works on the FCTI() buffer once itemForm has prepared it. An empty function saves the record
    // just as the form received it.
    std::function<void()> edit;
    // When false, itemForm returns with Response::Cancelled and the stored item is not touched.
    bool save = true;
};
// Called without an argument it is a plain save: in the by-value case this stores the second split
// item with value 0.
FormStep saves(std::function<void()> edit = {}) {
    return {std::move(edit), true};
}
FormStep leaves() {
    return {{}, false};
}

// Replaces the item form by itemForm, which takes one FormStep from `steps` at each opening and
// notes the opening in `opened`. A test writes its rows, fills `steps`, calls press() to run the
// real register window over them, and then compares lines() and `opened` with what it expects.
class Items : public zort::testing::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be tested here before the tables are written.
        if (IsSkipped() || HasFatalFailure()) return;
        // The class "P" set below is also the one commitment() stores and press() filters by; the
        // three must agree or the list comes up empty.
        GLO::TP_APLICACION = "1";
        GLO::CLASE = "P";
        zort1::ItemLinesAccumulated = 0;
        // The period is taken once from today's date, and both the stored commitment and the
        // list's filter use it, so the commitment is listed whatever the day of the run. The month
        // has two digits: March is "03".
        const Date now = today();
        year = QString::number(zort::year(now));
        month = QString::number(zort::month(now)).rightJustified(2, QLatin1Char('0'));
        // No payable account on the third party: the totals add no balancing line to open.
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        // The two imputations differ only in TIPOCPTO. The split test relies on this: an item on
        // GASTO is split, the same item on COSTO is not.
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"TP_IMPT", "N"}, {"TIPOCPTO", "GA"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "COSTO"}, {"TP_IMPT", "N"}, {"TIPOCPTO", "XX"}});
        // The item form saves what the step of the script gives it.
        zort1::exportProcedure<zort::plan::GFCTIGroup>(zort::plan::kItemForm,
                                                       [this](zort::plan::GFCTIGroup&) { itemForm(); });
    }
    // The exported procedure holds a pointer to this fixture, so it is withdrawn before the
    // fixture is destroyed; a later opening of the form would otherwise call into a dead object.
    void TearDown() override {
        zort1::withdrawProcedure(zort::plan::kItemForm);
        zort1::ItemLinesAccumulated = 0;
        RegisterTest::TearDown();
    }

    // Plays the user in the item form: it logs the opening, takes the next step, builds a new item
    // or reloads the changed one, applies the step's edit and writes the record. The caller learns
    // the outcome only from GlobalResponse and the FCTI() buffer.
    void itemForm() {
        auto& g = data::ctx();
        const int request = g.GlobalRequest;
        // An insert has no number yet, so it is logged with the detail it was opened with; a
        // change is logged with its item number. In the expected texts "1:Arriendo" is an insert
        // that carries over the previous detail and "2:3" is a change of item 3.
        opened << QString::number(request) + Q(":") +
                      (request == Request::Insert ? FCTI().DETALLE.clip() : QString::number(FCTI().N_CUOTA));
        // Cancelled is set first so that the early returns below and a failed write report it;
        // only a stored record turns it into Completed.
        g.GlobalResponse = Response::Cancelled;
        // A script that has run out behaves like a user who cancels, which also ends an insert
        // loop that would otherwise keep reopening the form.
        if (steps.empty()) return;
        // Taken by value, because the erase that follows destroys the element.
        const FormStep step = steps.front();
        steps.erase(steps.begin());
        if (!step.save) return;
        if (request == Request::Insert) {
            // Read before clear() blanks the buffer, and put back below as the one value a new
            // item inherits. The number is the highest stored plus one; with no items MAX is null,
            // which reads as 0, so the first item gets 1.
            const QString detail = FCTI().DETALLE.clip();
            FCTI().clear();
            FCTI().CNSFCT = FCT().CNSFCT;
            FCTI().N_CUOTA = static_cast<std::int16_t>(
                scalar(Q("SELECT MAX(N_CUOTA) FROM FCTI WHERE CNSFCT = 'K1'")).toInt() + 1);
            FCTI().IMPUTACION = "GASTO";
            FCTI().DB_CR = "DB";
            FCTI().DETALLE = detail;
        }
        // Runs after the defaults, so a step can override them, as the split test does when it
        // sets the imputation to COSTO.
        if (step.edit) step.edit();
        // The fetch below overwrites FCTI() with the stored row, so the edits are set aside first
        // and put back before the update. The fetch goes by the key in the buffer, so an edit must
        // leave CNSFCT and N_CUOTA alone.
        const FCTIRecord edited = FCTI();
        bool saved = false;
        if (request == Request::Insert) {
            saved = FCTI.file().tryInsert();
        } else if (FCTI.file().tryFetch(FCTILLAVE)) {
            FCTI() = edited;
            saved = FCTI.file().tryUpdate();
        }
        // A refused write fails the test from inside the form. The tests that install a refusing
        // trigger therefore choose a condition that lets the form's own write through and stops
        // only the rows the register adds.
        EXPECT_TRUE(saved) << data::ctx().errorText().toStdString();
        if (saved) g.GlobalResponse = Response::Completed;
    }

    // Stores the one commitment of a test, always under the key K1, which item() and itemForm also
    // use. `cuota` is the instalment that a split by value has to reach. `indTasa` is "1" for a
    // split by rate, "2" by value and "0" for none; `posted` is "C" for a commitment that mode "M"
    // should list.
    void commitment(double cuota, const char* indTasa, const char* posted = "") {
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"ANO", year},
                        {"MES", month},
                        {"VR_FACTURA", cuota},
                        {"CUOTA", cuota},
                        {"IND_TASA", indTasa},
                        {"EST_CONTAB", posted}});
    }
    // Item n of `value`, then the text columns of `more`.
    void item(int n, double value, std::vector<std::pair<const char*, const char*>> more = {}) {
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", n},
                         {"IMPUTACION", "GASTO"},
                         {"DB_CR", "DB"},
                         {"VR_TOTAL", value}});
        // The extra columns are written by a second statement, quoted through FNSQLFMT. The number
        // alone identifies the row because the items in these tests belong to K1.
        for (const auto& [column, text] : more)
            exec(Q("UPDATE FCTI SET ") + Q(column) + Q(" = ") + FNSQLFMT(Q(text)) + Q(" WHERE N_CUOTA = ") +
                 QString::number(n));
    }
    // The items in number order, each as the given columns joined by ':'.
    QString lines(const char* columns) {
        QStringList out;
        QSqlQuery q(db().db());
        EXPECT_TRUE(q.exec(Q("SELECT ") + Q(columns) + Q(" FROM FCTI ORDER BY N_CUOTA")));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // Makes both databases give the same text. Strings lose their padding; numbers
                // print with up to ten significant digits, so 1000 stays "1000" and 60.00004 is
                // kept, where the usual six digits would show it as 60.
                cells << (v.typeId() == QMetaType::QString ? v.toString().trimmed()
                                                           : QString::number(v.toDouble(), 'g', 10));
            }
            out << cells.join(QLatin1Char(':'));
        }
        return out.join(QLatin1Char(','));
    }
    // The scripted user presses `button` of the items list (on item `itemRow` when above 0), with
    // `during` for what the press brings up, and closes the register.
    void press(const char* tipo, const char* button, int itemRow, int cancelRule = 0,
               const std::function<void(HeadlessDriver&)>& during = {}) {
        // The window is built afresh for each press. An ASSERT in this helper returns from the
        // helper only, so the calling test still goes on to its own checks.
        zort1::BrwFCT w{Q(tipo)};
        ASSERT_EQ(w.Init(), Level::Benign);
        w.LOC.CancelarFCTI = cancelRule;
        // The period and class the user has chosen, as the register's look-ups leave them.
        w.LOC.ANO1 = year;
        w.LOC.MES1 = month;
        w.LOC.CLASE_FILTRO = "P";
        w.ArmaFiltro();
        // Clears the script and messages of the previous press. The calls that follow only queue
        // actions; they are carried out inside Ask(), in the order queued.
        scripted.driver.reset();
        // The commitment is selected before anything else because ?LIST shows the items of the
        // selected one.
        scripted.driver.opens(Browse).select(Q("?BROWSE:1"), 1);
        if (itemRow > 0) scripted.driver.select(Q("?LIST"), itemRow);
        scripted.driver.press(Q(button));
        // Queued between the button and ?Close, so that an answer meets the message box the button
        // brings up and not a later one.
        if (during) during(scripted.driver);
        scripted.driver.press(Q("?Close"));
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        // The count has to be back at zero once the window closes, whether the items were saved,
        // cancelled or refused.
        EXPECT_EQ(zort1::ItemLinesAccumulated, 0);
        w.Kill();
    }
    // SetUp runs once per test, so a test that loops over cases calls this between them. Tables
    // other than FCT and FCTI keep their rows, and a test that fills them in its loop empties them
    // itself.
    void reset() {
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        opened.clear();
        steps.clear();
    }

    QString year, month;
    // Consumed from the front, one per opening of the form.
    std::vector<FormStep> steps;
    QStringList opened; // request:detail of an insert, request:number of a change
    zort::testing::ScriptedUser scripted;
};

// Captures the number by value, since the edit runs later, when the register opens the form.
FormStep rate(double tasa) {
    return saves([tasa] { FCTI().TASA = tasa; });
}
FormStep value(double v) {
    return saves([v] { FCTI().VR_TOTAL = v; });
}

// Each case starts with one insert. While the split is unfinished the register stores a further
// item itself and opens it as a change; once it ends, the insert form comes up again with the
// detail of the last item, and the closing leaves() stops that loop.
TEST_P(Items, AnInstalmentIsSplitUntilItsRateOrValueIsReached) {
    struct Case {
        const char* name;
        const char* tasa; // FCT:IND_TASA
        const char* imputation;
        // Goes to LOC.CancelarFCTI. With 0 a split item whose form is cancelled stays with rate 0;
        // with 1 it is deleted.
        int cancelRule;
        std::vector<FormStep> steps;
        const char* items;  // N_CUOTA:TASA:VR_TOTAL
        const char* opened; // the forms, in order
    };
    // In the first case item 1 takes 40, so item 2 is added and opened; its 35 makes 75, so item 3
    // follows, and its 25 makes 100 and ends the split. The limit is compared at four decimals: 40
    // + 59.9999 = 99.9999 is still short and adds item 3, while 40 + 60.00004 = 100.00004 counts
    // as 100.0000 and adds nothing.
    const Case cases[] = {
        {"by rate: 40 + 35 + 25 ends at 100",
         "1",
         "GASTO",
         0,
         {rate(40), rate(35), rate(25), leaves()},
         "1:40:0,2:35:0,3:25:0",
         "1:,2:2,2:3,1:Arriendo"},
        {"by rate: 99.9999 goes on",
         "1",
         "GASTO",
         0,
         {rate(40), rate(59.9999), leaves(), leaves()},
         "1:40:0,2:59.9999:0,3:0:0",
         "1:,2:2,2:3,1:Arriendo"},
        {"by rate: 100.00004 ends at four decimals",
         "1",
         "GASTO",
         0,
         {rate(40), rate(60.00004), leaves()},
         "1:40:0,2:60.00004:0",
         "1:,2:2,1:Arriendo"},
        {"by value: the instalment reached still opens one more",
         "2",
         "GASTO",
         0,
         {value(1000), saves(), leaves()},
         "1:0:1000,2:0:0",
         "1:,2:2,1:Arriendo"},
        {"cancel rule: a cancelled split item is deleted",
         "1",
         "GASTO",
         1,
         {rate(40), leaves(), leaves()},
         "1:40:0",
         "1:,2:2,1:Arriendo"},
        {"not split by rate or value", "0", "GASTO", 0, {rate(40), leaves()}, "1:40:0", "1:,1:Arriendo"},
        {"an imputation that does not split",
         "1",
         "COSTO",
         0,
         {rate(40), leaves()},
         "1:40:0",
         "1:,1:Arriendo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        commitment(1000, c.tasa);
        steps = c.steps;
        const QString imputation = Q(c.imputation);
        // Wraps the first step's edit so that every case's first item gets its imputation and
        // detail before its own change. The capture copies the old function before the assignment
        // replaces it, and that function may be empty, hence the test before the call.
        steps.front().edit = [first = steps.front().edit, imputation] {
            FCTI().IMPUTACION = imputation;
            FCTI().DETALLE = "Arriendo";
            if (first) first();
        };
        // Row 0 selects no item, as the list is still empty.
        press("N", "?Insert", 0, c.cancelRule);
        EXPECT_EQ(lines("N_CUOTA, TASA, VR_TOTAL"), Q(c.items));
        EXPECT_EQ(opened.join(Q(",")), Q(c.opened));
        // The split items carry the imputation and detail of the item they split.
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCTI WHERE IMPUTACION <> '") + imputation +
                         Q("' OR DETALLE <> 'Arriendo'")),
                  Q("0"));
    }
}

// Item 1 comes from the form and is stored; the refusal hits item 2, which the register inserts by
// itself. The test expects one message with the database's own words, item 1 untouched, and no
// change form for the item that was never stored.
TEST_P(Items, ASplitItemTheDatabaseRefusesEndsTheSplitWithItsMessage) {
    // Only the first item may be stored: the split's insert is refused for a reason of its own.
    if (isPostgres()) {
        // PostgreSQL needs a function behind the trigger, while SQLite raises the error in the
        // trigger body. Both let item 1 in and refuse higher numbers with the same text, so the
        // checks below serve both.
        exec(Q("CREATE FUNCTION refuse_item() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'item rehusado'; "
               "END $$ LANGUAGE plpgsql"));
        exec(Q("CREATE TRIGGER refuse BEFORE INSERT ON FCTI FOR EACH ROW WHEN (NEW.N_CUOTA > 1) EXECUTE "
               "FUNCTION refuse_item()"));
    } else {
        exec(Q("CREATE TRIGGER refuse BEFORE INSERT ON FCTI WHEN NEW.N_CUOTA > 1 BEGIN "
               "SELECT RAISE(ABORT, 'item rehusado'); END"));
    }
    commitment(1000, "1");
    // Neither step gives a detail, so both insert forms are logged as a bare "1:".
    steps = {rate(40), leaves()};
    press("N", "?Insert", 0, 0, [](HeadlessDriver& d) { d.answer(Button::OK); });
    // Fatal, because the next check indexes the first message.
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    EXPECT_TRUE(scripted.driver.messages()[0].box.text.contains(Q("item rehusado")))
        << scripted.driver.messages()[0].box.text.toStdString();
    EXPECT_EQ(lines("N_CUOTA, TASA"), Q("1:40"));
    // No split form opened; the insert loop offers the next item.
    EXPECT_EQ(opened, (QStringList{Q("1:"), Q("1:")}));
}

// Changes item 1 through the form and reads the order detail that has the same commitment and
// number. A second item with its own detail row shows that the copy is limited to the changed
// number.
TEST_P(Items, AChangedItemInModificationReachesTheOrderDetailsThatCarryIt) {
    struct Case {
        const char* name;
        const char* tipo;
        bool save;
        bool copied;
    } const cases[] = {
        {"modification, saved", "M", true, true},
        {"modification, left without saving", "M", false, false},
        {"outside modification", "N", true, false},
    };
    // The eight columns read below, as stored at the start: three filled and five blank.
    const char* before = "GASTO:T1:DB:::::";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // reset() does not empty this table, and rows left from the previous case would be read
        // instead of the new ones.
        exec(Q("DELETE FROM CIGH"));
        // Mode "M" lists the posted commitments of the period.
        commitment(1000, "0", *c.tipo == 'M' ? "C" : "");
        item(1, 600, {{"IDTERCERO", "T1"}});
        item(2, 400, {{"IDTERCERO", "T1"}});
        for (int n : {1, 2})
            row(CIGH.def(), {{"CNSCIG", "O1"},
                             {"CNSFCT", "K1"},
                             {"N_CUOTA", n},
                             {"IMPUTACION", "GASTO"},
                             {"IDTERCERO", "T1"},
                             {"DB_CR", "DB"}});
        // DB_CR is left as it was, so "DB" stays in the expected text. The apostrophe in the
        // detail would end an SQL literal early unless the copy quotes it.
        steps = {c.save ? saves([] {
            FCTI().IMPUTACION = "COSTO";
            FCTI().IDTERCERO = "T2";
            FCTI().CCOSTO = "CC1";
            FCTI().SUBGRUPO = "SG";
            FCTI().DETALLE = "Pago O'Brien";
            FCTI().CNSMBC = "MB1";
            FCTI().N_CHEQUE = "CH-9";
        })
                        : leaves()};
        press(c.tipo, "?Change", 1);
        QSqlQuery q(db().db());
        // The lambda is called at once for item 1. If no row is found it yields an empty text,
        // which matches neither expectation.
        const QString details = [&](int n) {
            EXPECT_TRUE(
                q.exec(Q("SELECT IMPUTACION, IDTERCERO, DB_CR, CCOSTO, SUBGRUPO, DETALLE, CNSMBC, N_CHEQUE "
                         "FROM CIGH WHERE N_CUOTA = ") +
                       QString::number(n)));
            QStringList cells;
            if (q.next())
                for (int i = 0; i < 8; ++i)
                    cells << q.value(i).toString().trimmed();
            return cells.join(QLatin1Char(':'));
        }(1);
        EXPECT_EQ(details, c.copied ? Q("COSTO:T2:DB:CC1:SG:Pago O'Brien:MB1:CH-9") : Q(before));
        // The other item's details stay.
        EXPECT_EQ(scalar(Q("SELECT IMPUTACION FROM CIGH WHERE N_CUOTA = 2")), Q("GASTO"));
    }
}

// A process names a dimension and holds rows of codes. Each row becomes a piece with its code in
// that dimension's column: type "P" takes a percentage of the item's value, type "V" its own
// value. The first piece keeps the item's number and the next ones follow the highest number in
// use; each piece is then opened in the form.
TEST_P(Items, ADistributedItemIsReplacedByOnePiecePerProcessRow) {
    row(PDR.def(), {{"PROCESO", "P1"}, {"INDICE", "Ccosto"}});
    row(PDRI.def(), {{"PROCESO", "P1"}, {"TIPO", "P"}, {"VALOR", 60.0}, {"CODIGO", "CC1"}});
    row(PDRI.def(), {{"PROCESO", "P1"}, {"TIPO", "P"}, {"VALOR", 40.0}, {"CODIGO", "CC2"}});
    // The two values add up to 150 while the item is worth 1000: the pieces take 100 and 50 as
    // given, and the rest is not carried over.
    row(PDR.def(), {{"PROCESO", "PV"}, {"INDICE", "Proyecto"}});
    row(PDRI.def(), {{"PROCESO", "PV"}, {"TIPO", "V"}, {"VALOR", 100.0}, {"CODIGO", "PR1"}});
    row(PDRI.def(), {{"PROCESO", "PV"}, {"TIPO", "V"}, {"VALOR", 50.0}, {"CODIGO", "PR2"}});
    // Cost centres have dependants: CC1's third party is the commitment's, CC2's project PRJ; the
    // imputation requires both, but not the area that CC1 also names.
    row(TRC.def(), {{"COMPANIA", "C1"}, {"INDICE", "Ccosto"}, {"DEPENDIENTES", "1"}});
    const auto dependant = [](const char* parent, const char* dimension, const char* code) {
        row(DTUP.def(), {{"COMPANIA", "C1"},
                         {"INDICEPAPA", "Ccosto"},
                         {"CODIGOPAPA", parent},
                         {"INDICE", dimension},
                         {"CODIGO", code}});
    };
    // A blank code stands for the commitment's third party, so the CC1 piece changes from T9 to
    // T1. CC2 has no third party of its own and its piece keeps T9.
    dependant("CC1", "Tercero", "");
    dependant("CC1", "Area", "A1");
    dependant("CC2", "Proyecto", "PRJ");
    // Only the dimensions required here are filled from the dependants. That is why the area A1 of
    // CC1 does not appear in the pieces, while PRJ of CC2 does.
    for (const char* required : {"Tercero", "Proyecto"})
        row(IPFR.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"INDICE", required}});

    const auto distribute = [](const char* process) {
        return saves([process] {
            FCTI().IND_DISTRIBUIR = "1";
            FCTI().PROCESO = process;
        });
    };
    struct Case {
        const char* name;
        std::vector<int> items; // numbers of the 1,000 items there before
        // Used both as item number and as list row, which works because the items are numbered
        // from 1 without gaps.
        int changed;            // the item changed
        FormStep step;
        const char* after;  // N_CUOTA:VR_TOTAL:CCOSTO:PROYECTO:AREA:IDTERCERO:IND_DISTRIBUIR:PROCESO
        const char* opened; // the changes opened, the user's first
    };
    // With five items, changing number 3 gives 1000 × 60 % = 600 under number 3 and 1000 × 40 % =
    // 400 under number 6, the first after 5. The forms opened are the user's change of 3 and then
    // one for each piece, 3 and 6. The pieces carry "0" in IND_DISTRIBUIR, whereas the unknown
    // process leaves the item with its "1".
    const Case cases[] = {
        {"60/40 over cost centres, with their dependants",
         {1},
         1,
         distribute("P1"),
         "1:600:CC1:::T1:0:P1,2:400:CC2:PRJ::T9:0:P1",
         "2:1,2:1,2:2"},
        {"item 3 of five: pieces 3 and 6",
         {1, 2, 3, 4, 5},
         3,
         distribute("P1"),
         "1:1000::PX::T9::,2:1000::PX::T9::,3:600:CC1:::T1:0:P1,4:1000::PX::T9::,5:1000::PX::T9::,"
         "6:400:CC2:PRJ::T9:0:P1",
         "2:3,2:3,2:6"},
        {"value rows: the pieces take their values",
         {1},
         1,
         distribute("PV"),
         "1:100::PR1::T9:0:PV,2:50::PR2::T9:0:PV",
         "2:1,2:1,2:2"},
        {"a process that does not exist: the item stays",
         {1},
         1,
         distribute("NADA"),
         "1:1000::PX::T9:1:NADA",
         "2:1"},
        {"not marked for distribution: nothing",
         {1},
         1,
         saves([] { FCTI().PROCESO = "P1"; }),
         "1:1000::PX::T9::P1",
         "2:1"},
        {"left without saving: the item as it was stays", {1}, 1, leaves(), "1:1000::PX::T9::", "2:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        commitment(1000, "0");
        for (int n : c.items)
            item(n, 1000, {{"PROYECTO", "PX"}, {"IDTERCERO", "T9"}});
        // There is a single step for the user's own change. The forms of the pieces find the
        // script empty and are cancelled, and the expected lines show that the pieces remain all
        // the same.
        steps = {c.step};
        press("N", "?Change", c.changed);
        EXPECT_EQ(lines("N_CUOTA, VR_TOTAL, CCOSTO, PROYECTO, AREA, IDTERCERO, IND_DISTRIBUIR, PROCESO"),
                  Q(c.after));
        EXPECT_EQ(opened.join(Q(",")), Q(c.opened));
    }

    // Redistributing a piece rebuilds every piece of its imputation and process from its value;
    // a line of another imputation on the same process stays.
    SCOPED_TRACE("redistributing");
    reset();
    commitment(1000, "0");
    item(1, 1000);
    // Shares the process P1 but not the imputation. It also occupies number 2, so the second piece
    // gets number 3.
    item(2, 1000, {{"IMPUTACION", "COSTO"}, {"PROCESO", "P1"}});
    steps = {distribute("P1")};
    press("N", "?Change", 1);
    EXPECT_EQ(lines("N_CUOTA, VR_TOTAL, CCOSTO, IMPUTACION"),
              Q("1:600:CC1:GASTO,2:1000::COSTO,3:400:CC2:GASTO"));
    // There is no reset() in between: this starts from the pieces 600 and 400. Distributing the
    // 600 gives 360 and 240, and the old 400 is gone instead of being added in.
    steps = {distribute("P1")};
    press("N", "?Change", 1);
    EXPECT_EQ(lines("N_CUOTA, VR_TOTAL, CCOSTO, IMPUTACION"),
              Q("1:360:CC1:GASTO,2:1000::COSTO,3:240:CC2:GASTO"));
}

// The form's change is stored before the distribution starts, and the trigger acts on inserts
// only, so that update passes. The refusal comes while the pieces are being written and must leave
// none of them behind.
TEST_P(Items, PiecesTheDatabaseRefusesLeaveTheItemAsItWas) {
    row(PDR.def(), {{"PROCESO", "P1"}, {"INDICE", "Ccosto"}});
    row(PDRI.def(), {{"PROCESO", "P1"}, {"TIPO", "P"}, {"VALOR", 60.0}, {"CODIGO", "CC1"}});
    row(PDRI.def(), {{"PROCESO", "P1"}, {"TIPO", "P"}, {"VALOR", 40.0}, {"CODIGO", "CC2"}});
    // The second piece is refused for a reason of the database's own, not a taken number.
    if (isPostgres()) {
        // The condition is the second row's cost centre, so the piece for CC1 is not refused; the
        // test thus covers the case where only part of the pieces can be stored.
        exec(Q("CREATE FUNCTION refuse_piece() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'pieza rehusada'; "
               "END $$ LANGUAGE plpgsql"));
        exec(Q("CREATE TRIGGER refuse BEFORE INSERT ON FCTI FOR EACH ROW WHEN (NEW.CCOSTO = 'CC2') EXECUTE "
               "FUNCTION refuse_piece()"));
    } else {
        exec(Q("CREATE TRIGGER refuse BEFORE INSERT ON FCTI WHEN NEW.CCOSTO = 'CC2' BEGIN "
               "SELECT RAISE(ABORT, 'pieza rehusada'); END"));
    }
    commitment(1000, "0");
    item(1, 1000);
    steps = {saves([] {
        FCTI().IND_DISTRIBUIR = "1";
        FCTI().PROCESO = "P1";
    })};
    press("N", "?Change", 1, 0, [](HeadlessDriver& d) { d.answer(Button::OK); });
    ASSERT_EQ(scripted.driver.messages().size(), 1u);
    EXPECT_TRUE(scripted.driver.messages()[0].box.text.contains(Q("pieza rehusada")))
        << scripted.driver.messages()[0].box.text.toStdString();
    // The item has its full value and no cost centre. The "1" is the mark the user saved in the
    // form, which the failed distribution does not take back.
    EXPECT_EQ(lines("N_CUOTA, VR_TOTAL, CCOSTO, IND_DISTRIBUIR"), Q("1:1000::1"));
    EXPECT_EQ(opened, QStringList{Q("2:1")});
}

} // namespace

// TEST_P bodies run only when instantiated; this line does that for the fixture on each database.
ZORT_ON_EVERY_DATABASE(Items);
