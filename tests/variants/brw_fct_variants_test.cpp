// The third and fourth commitments registers against the first on the real databases, each case
// under each: "Borrar" on a paid commitment and on an advance line, a commitment whose only item is
// hidden, a paid commitment's items in modification, and a zero net of the other lines.
#include "variants/variant_registers.h"

#include "frame/globals.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/pro.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::Q;
using zort::testing::row;

namespace {

// The class adds nothing to the fixture it derives from; its own name gives these tests a separate
// instantiation at the end of the file.
class Variants : public zort::testing::VariantRegisters {};

TEST_P(Variants, BorrarLeavesAPaidCommitmentAloneUnderTrasquevoAndUndoesAnAdvanceAlikeUnderEach) {
    // The advance line 2 of 300 on a movement that also carries 200 applied elsewhere.
    const auto fixture = [this](double total, double paid) {
        clearCommitments();
        commitment("K1", "F-1", "03", "", paid);
        // No WHERE here, nor in the later queries on FCT and MBC: they rely on the fixture leaving
        // one commitment and one movement.
        exec(Q("UPDATE FCT SET VR_TOTAL = ") + QString::number(total));
        line("K1", 1, "GASTO", 700, "DB");
        row(FCTI.def(), {{"CNSFCT", "K1"},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "GASTO"},
                         {"DB_CR", "DB"},
                         {"VR_TOTAL", 300.0},
                         {"PAGO_ANTICIPO", 300.0},
                         {"CNSMBC", "MB1"},
                         {"N_CHEQUE", "CH-9"},
                         {"IND_ANTICIPO", "S"}});
        row(MBC.def(), {{"CNSMBC", "MB1"}, {"IND_ANTICIPO", 1}, {"VALOR", 1000.0}, {"PAGO_ANTICIPO", 500.0}});
    };
    struct Case {
        Kind kind;
        double total, paid;
        bool undone; // asked, answered Yes, and the line undone; otherwise nothing happens
    };
    const Case cases[] = {
        {Kind::Base, 0, 0, true},      {Kind::Trasquevo, 0, 0, false},
        {Kind::Base, 500, 500, true},  {Kind::Trasquevo, 500, 500, false},
        {Kind::Base, 1000, 300, true}, {Kind::Trasquevo, 1000, 300, true},
        {Kind::Mod, 0, 0, true},       {Kind::Mod, 1000, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(securityOf(c.kind).toStdString() + " " + std::to_string(c.total));
        fixture(c.total, c.paid);
        auto w = open(c.kind, "N");
        ASSERT_EQ(w->Init(), Level::Benign);
        int listed = -1;
        QString paidShown;
        scripted.driver.reset();
        scripted.driver.opens(securityOf(c.kind))
            .select(Q("?BROWSE:1"), 1)
            .select(Q("?LIST"), 2)
            .press(Q("?Borrar"));
        // The answer and the reading of the lists are scripted just where the question is due. In
        // the other cases "Borrar" is followed directly by "Close", and the message count below
        // must be 0.
        if (c.undone)
            scripted.driver.answer(Q("Desea realmente eliminar el registro actual?"), Button::Yes)
                .inspect([&](const Window& win) {
                    listed = int(win.find(Q("?LIST"))->rows.size());
                    // Cell 7, counted from 0, is the "Acumulado" column.
                    paidShown = win.find(Q("?BROWSE:1"))->rows.at(0)[7].text.trimmed();
                });
        scripted.driver.press(Q("?Close"));
        run(*w);
        EXPECT_EQ(scripted.driver.messages().size(), c.undone ? 1u : 0u);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI WHERE N_CUOTA = 2"), Q(c.undone ? "0" : "1"));
        EXPECT_DOUBLE_EQ(scalar(Q("SELECT PAGO_ANTICIPO FROM MBC")).toDouble(), c.undone ? 200.0 : 500.0);
        // With nothing paid beforehand the amount goes below zero: 0 - 300 is stored and listed as
        // -300. With 500 paid it becomes 200.
        EXPECT_DOUBLE_EQ(scalar(Q("SELECT ACUM_PAG FROM FCT")).toDouble(), c.undone ? c.paid - 300 : c.paid);
        EXPECT_DOUBLE_EQ(scalar(Q("SELECT VR_TOTAL FROM FCTI WHERE N_CUOTA = 1")).toDouble(),
                         c.undone ? 1000.0 : 700.0);
        if (c.undone) {
            // Both lists read again.
            EXPECT_EQ(listed, 1);
            EXPECT_EQ(paidShown, format(c.paid - 300, Q("@n-19.2")).trimmed());
            EXPECT_EQ(scalar(Q("SELECT CNSMBC FROM FCTI WHERE N_CUOTA = 1")), Q(""));
            EXPECT_EQ(scalar(Q("SELECT N_CHEQUE FROM FCTI WHERE N_CUOTA = 1")), Q(""));
            EXPECT_DOUBLE_EQ(scalar(Q("SELECT PAGO_ANTICIPO FROM FCTI WHERE N_CUOTA = 1")).toDouble(), 0.0);
        }
    }
}

// The refusal has to come from the stored items: the list shows none, yet the message is the one
// given when items are visible, and both rows stay.
TEST_P(Variants, ACommitmentWhoseOnlyItemIsHiddenIsNotDeletedUnderEach) {
    GLO::TP_APLICACION = "1";
    commitment("K1", "F-1", "03");
    item("K1", 1);
    // Taken into an order: not shown in the items list of installation "1".
    exec(Q("UPDATE FCTI SET CNSCIG = 'CIG-1'"));
    for (const Kind k : {Kind::Base, Kind::Trasquevo, Kind::Mod}) {
        SCOPED_TRACE(securityOf(k).toStdString());
        auto w = onMarch(k);
        // Starts at -1 so that an inspection that did not run cannot pass for an empty list.
        int listed = -1;
        scripted.driver.opens(securityOf(k))
            .select(Q("?BROWSE:1"), 1)
            .inspect([&](const Window& win) { listed = int(win.find(Q("?LIST"))->rows.size()); })
            .press(Q("?Delete:3"))
            .answer(Q("Registro con items no se puede borrar"), Button::OK)
            .press(Q("?Close"));
        run(*w);
        EXPECT_EQ(listed, 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FCT"), Q("1"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI"), Q("1"));
    }
}

TEST_P(Variants, AZeroNetOfTheOtherLinesIsReplacedByTheLineInHandUnderTheVariantsEvenWithContCero) {
    GLO::TP_APLICACION = "1";
    setting("FCT:ContCero", "S");
    struct Case {
        Kind kind;
        int changed; // the line saved unchanged by the form: the line in hand for the totals
        double balance;
        const char* side;
    };
    const Case cases[] = {
        {Kind::Base, 1, 0, "CR"},
        {Kind::Trasquevo, 1, 40, "CR"},
        // A negative line in hand: its absolute value on the other side.
        {Kind::Trasquevo, 2, 40, "DB"},
        {Kind::Mod, 1, 40, "CR"},
        {Kind::Mod, 2, 40, "DB"},
    };
    itemForm = [] { data::ctx().GlobalResponse = Response::Completed; };
    for (const Case& c : cases) {
        SCOPED_TRACE(securityOf(c.kind).toStdString() + " " + std::to_string(c.changed));
        clearCommitments();
        commitment("K1", "F-1", "03");
        // The other lines net to zero.
        line("K1", 1, "GASTO", 40, "DB");
        line("K1", 2, "GASTO", -40, "DB");
        row(FCTI.def(),
            {{"CNSFCT", "K1"}, {"N_CUOTA", 3}, {"IMPUTACION", "2205"}, {"DB_CR", "CR"}, {"CXP_CXC", "1"}});
        auto w = onMarch(c.kind);
        // The item chosen here is the line in hand, so under one variant the same three rows give
        // "CR" for item 1 and "DB" for item 2.
        select("K1", c.changed);
        w->Run(3, Request::Change);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w->Kill();
        EXPECT_DOUBLE_EQ(scalar(Q("SELECT VR_TOTAL FROM FCTI WHERE N_CUOTA = 3")).toDouble(), c.balance);
        EXPECT_EQ(scalar(Q("SELECT DB_CR FROM FCTI WHERE N_CUOTA = 3")), Q(c.side));
    }
    itemForm = {};
}

// A payment of 0.01 is enough for Base to turn away the insert, change and delete of an item in
// type "M"; with 0 it gives the same results as Mod, which lets all three through in either state.
TEST_P(Variants, InModificationAPartlyPaidCommitmentsItemsAreAddedChangedAndDeletedUnderModOnly) {
    GLO::TP_APLICACION = "1";
    // No payable account: the totals add no balancing line to open.
    row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Tercero Dos"}});
    const int I = Request::Insert, C = Request::Change, D = Request::Delete;
    struct Case {
        Kind kind;
        double paid;
        int request;
        std::vector<int> forms; // the requests the item form was opened with
        bool asked;             // the delete's question
        const char* items;      // the commitment's items afterwards
        const char* detail;     // the order detail of item 1 afterwards
    };
    const Case cases[] = {
        // The insert loop: a saved item, then a form left.
        {Kind::Base, 0.01, I, {}, false, "1", "VIEJO"},
        {Kind::Mod, 0.01, I, {I, I}, false, "2", "VIEJO"},
        {Kind::Base, 0, I, {I, I}, false, "2", "VIEJO"},
        {Kind::Mod, 0, I, {I, I}, false, "2", "VIEJO"},
        // A completed change reaches the order details.
        {Kind::Base, 0.01, C, {}, false, "1", "VIEJO"},
        {Kind::Mod, 0.01, C, {C}, false, "1", "NUEVO"},
        {Kind::Base, 0, C, {C}, false, "1", "NUEVO"},
        {Kind::Mod, 0, C, {C}, false, "1", "NUEVO"},
        {Kind::Base, 0.01, D, {}, false, "1", "VIEJO"},
        {Kind::Mod, 0.01, D, {}, true, "0", "VIEJO"},
        {Kind::Base, 0, D, {}, true, "0", "VIEJO"},
        {Kind::Mod, 0, D, {}, true, "0", "VIEJO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(securityOf(c.kind).toStdString() + " " + std::to_string(c.paid) + " " +
                     std::to_string(c.request));
        clearCommitments();
        forms.clear();
        commitment("K1", "F-1", "03", "", c.paid, "T2");
        item("K1", 1);
        row(CIGH.def(), {{"CNSCIG", "CIG-1"}, {"CNSFCT", "K1"}, {"N_CUOTA", 1}, {"DETALLE", "VIEJO"}});
        // Makes the insert form answer in two ways. The first opening stores item 2 and reports
        // completion, so the register opens the form again; the second reaches the bare return,
        // which ends the loop. Without the flag the second opening would try to store item 2
        // again.
        bool saved = false;
        itemForm = [&] {
            if (data::ctx().GlobalRequest == Request::Insert && !saved) {
                saved = true;
                // The form sets just the item number; the other fields are what the register left
                // in the record. A failed ASSERT returns from this lambda and not from the test,
                // so the response is not set to completed and the checks below still run.
                FCTI().N_CUOTA = 2;
                ASSERT_TRUE(FCTI.file().tryInsert());
            } else if (data::ctx().GlobalRequest == Request::Change) {
                FCTI().DETALLE = "NUEVO";
                ASSERT_TRUE(FCTI.file().tryUpdate());
            } else {
                return;
            }
            data::ctx().GlobalResponse = Response::Completed;
        };
        auto w = onMarch(c.kind, "M");
        if (c.asked) scripted.driver.answer(Q("Desea borrar el registro ?"), 1);
        select("K1", c.request == I ? 0 : 1);
        w->Run(3, c.request);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w->Kill();
        // An empty list means a refusal for insert and change, but a delete opens no form even
        // when it goes through; the message and item counts tell those cases apart.
        EXPECT_EQ(forms, c.forms);
        EXPECT_EQ(scripted.driver.messages().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI"), Q(c.items));
        EXPECT_EQ(scalar(Q("SELECT DETALLE FROM CIGH")), Q(c.detail));
    }
    // The lambda refers to the `saved` of the last pass, which no longer exists, so it is dropped
    // here.
    itemForm = {};
}

// Refusing and tracing vary separately: Base refuses an insert without a trace but traces a
// refused change, and Mod traces a change that it then allows.
TEST_P(Variants, ARefusedOrNotedItemRequestInModificationIsTracedAsEachRegisterSays) {
    GLO::TP_APLICACION = "1";
    setting("Zort1:BrwFctGenDebug", "1");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(Q("RRU.txt"));
    data::ctx().textFile(Q("RRU"), 1500).setPath(path);
    row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Tercero Dos"}});
    const int I = Request::Insert, C = Request::Change;
    struct Case {
        Kind kind;
        int request;
        bool traced;            // the line " GlobalResponse 2 RequestCancelled 2" in the log
        std::vector<int> forms; // a noted change still opens the form
    };
    const Case cases[] = {
        {Kind::Base, I, false, {}}, {Kind::Trasquevo, I, true, {}}, {Kind::Base, C, true, {}},
        {Kind::XX, C, false, {C}},  {Kind::Mod, C, true, {C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(securityOf(c.kind).toStdString() + " " + std::to_string(c.request));
        clearCommitments();
        forms.clear();
        commitment("K1", "F-1", "03", "", 0.01, "T2");
        item("K1", 1);
        auto w = onMarch(c.kind, "M");
        select("K1", c.request == I ? 0 : 1);
        w->Run(3, c.request);
        w->Kill();
        // One file serves all the cases, and XX, which expects no trace, follows a case that
        // expects one. The check relies on the log starting again with each update.
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        bool traced = false;
        for (const QString& line : text.split(QLatin1Char('\n')))
            traced = traced || clip(line) == Q(" GlobalResponse 2 RequestCancelled 2");
        EXPECT_EQ(traced, c.traced) << text.toStdString();
        EXPECT_EQ(forms, c.forms);
    }
    // Closed while the directory still exists; `dir` removes it on leaving the test.
    data::ctx().textFile(Q("RRU"), 1500).close();
}

} // namespace

// A TEST_P body does not run until its suite is instantiated. This does it for the whole suite, so
// a test added above needs no registration of its own.
ZORT_ON_EVERY_DATABASE(Variants);
