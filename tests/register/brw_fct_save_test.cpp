// A commitment changed in its form from the register, on the real databases: the header and the
// lines its new value rebuilds are saved together or not at all, whether the database refuses a
// line or the program is killed between the header and its lines.
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/worker.h"
#include "frame/scripted_user.h"
#include "register/register_fixture.h"

#include "frame/queues.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/vsv.h"
#include "register/brw_fct.h"

#include <cmath>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
using zort::testing::Worker;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// A payable of 1,000.00 in two instalments of its template's one line, its lines as the template
// made them.
class CommitmentSave : public zort::testing::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        zort1::QIVA.free();
        GLO::CLASE = "P";
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"TP_IMPT", "N"}});
        row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "T1"}});
        row(TRFI.def(), {{"COMPANIA", "C1"},
                         {"TRANSACCION", "T1"},
                         {"IMPUTACION", "GASTO"},
                         {"ITEM", 1},
                         {"IND_GEN", 1},
                         {"APLICARA", "CXP"},
                         {"NTZ", "DB"},
                         {"TP_IMPT", "N"},
                         {"TP_FCT", "N"}});
        seed();
    }
    void seed() {
        exec(Q("DELETE FROM FCTI"));
        exec(Q("DELETE FROM FCT"));
        const Date issued = makeDate(2024, 3, 5);
        row(FCT.def(), {{"CNSFCT", "K1"},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1"},
                        {"TRANSACCION", "T1"},
                        {"ANO", "2024"},
                        {"MES", "03"},
                        {"F_FACTURA", issued},
                        {"F_VENCE", issued + 60},
                        {"VR_FACTURA", 1000.0},
                        {"VR_TOTAL", 1000.0},
                        {"CUOTA", 1000.0},
                        {"PLAZO", 60},
                        {"AMORTIZACION", 30}});
        for (int n = 1; n <= 2; ++n)
            row(FCTI.def(), {{"CNSFCT", "K1"},
                             {"N_CUOTA", n},
                             {"IMPUTACION", "GASTO"},
                             {"DB_CR", "DB"},
                             {"TP_IMPT", "N"},
                             {"VR_TOTAL", 500.0}});
    }
    void TearDown() override {
        zort1::QIVA.free();
        RegisterTest::TearDown();
    }
    // The header's value and total, the net of its lines and the lines' values, in number order.
    QString state() {
        const auto amount = [this](const char* query) {
            return QString::number(std::round(scalar(Q(query)).toDouble() * 100) / 100, 'f', 2);
        };
        QStringList lines;
        for (int n = 1; n <= 3; ++n) {
            const QString v = scalar(Q("SELECT VR_TOTAL FROM FCTI WHERE CNSFCT = 'K1' AND N_CUOTA = ") +
                                     QString::number(n));
            if (!v.isEmpty()) lines << QString::number(v.toDouble(), 'f', 2);
        }
        return amount("SELECT VR_FACTURA FROM FCT WHERE CNSFCT = 'K1'") + Q(" ") +
               amount("SELECT VR_TOTAL FROM FCT WHERE CNSFCT = 'K1'") + Q(" net ") +
               amount("SELECT SUM(CASE WHEN DB_CR = 'DB' THEN VR_TOTAL ELSE -VR_TOTAL END) FROM FCTI WHERE "
                      "CNSFCT = 'K1'") +
               Q(" lines ") + lines.join(Q(","));
    }

    zort::testing::ScriptedUser scripted;
};

TEST_P(CommitmentSave, AChangedValueSavesTheHeaderWithItsNewLinesOrNeither) {
    struct Case {
        const char* name;
        bool lineRefused;
        const char* after;
        const char* observation;
    };
    const Case cases[] = {
        {"saved: the lines follow the new value", false, "1200.00 1200.00 net 1200.00 lines 600.00,600.00",
         "Revisado"},
        // The form stays open with what was typed and says why; the person gives up.
        {"a new line refused: nothing is saved", true, "1000.00 1000.00 net 1000.00 lines 500.00,500.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        if (c.lineRefused) zort::testing::refuse("INSERT", "FCTI", "linea rechazada");
        if (HasFatalFailure()) return;
        scripted.driver.reset();
        scripted.driver.opens(Q("Zort1:BrwFCT"))
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Change:3"))
            .opens(Q("zort1:FrmFCT"))
            .type(Q("?FCT:VR_FACTURA"), Q("1200"))
            .type(Q("?FCT:OBSERVACION"), Q("Revisado"))
            .press(Q("?OK"));
        if (c.lineRefused) scripted.driver.answer(Button::OK).press(Q("?Cancel"));
        scripted.driver.press(Q("?Close"));
        zort1::BrwFCT::open();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        EXPECT_EQ(state(), Q(c.after));
        EXPECT_EQ(scalar(Q("SELECT OBSERVACION FROM FCT WHERE CNSFCT = 'K1'")), Q(c.observation));
        if (c.lineRefused) {
            ASSERT_EQ(scripted.driver.messages().size(), 1u);
            EXPECT_TRUE(scripted.driver.messages()[0].box.text.contains(Q("linea rechazada")))
                << scripted.driver.messages()[0].box.text.toStdString();
        }
    }
}

// The template's optional rows are asked for before the save takes its tables: another user may
// write the lines while the person looks at the picker.
TEST_P(CommitmentSave, TheOptionalRowsAreAskedBeforeTheSaveHoldsTheTables) {
    grantAll({"Zort1:SlcTRFIi"});
    row(VSV.def(), {{"IDVARIABLE", "SLCIPFN"}, {"TP_VARIABLE", "Numerica"}, {"DATO", "1"}});
    QString other;
    scripted.driver.opens(Q("Zort1:BrwFCT"))
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change:3"))
        .opens(Q("zort1:FrmFCT"))
        .type(Q("?FCT:VR_FACTURA"), Q("1200"))
        .press(Q("?OK"))
        .opens(Q("Zort1:SlcTRFIi"))
        .inspect([&](const Window&) {
            Worker holder(config(), {Q("hold"), Q("FCT"), Q("FCTI")});
            other = holder.nextLine();
            holder.kill();
        })
        .press(Q("?Close"))
        .press(Q("?Close"));
    zort1::BrwFCT::open();
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(other, Q("held"));
    EXPECT_EQ(state(), Q("1200.00 1200.00 net 1200.00 lines 600.00,600.00"));
}

TEST_P(CommitmentSave, AProgramKilledBetweenTheHeaderAndItsNewLinesLeavesBothAsTheyWere) {
    const QString before = state();
    ASSERT_EQ(before, Q("1000.00 1000.00 net 1000.00 lines 500.00,500.00"));
    {
        Worker other(config(), {Q("change"), Q("K1"), Q("1200")});
        ASSERT_EQ(other.nextLine(), Q("ready")) << other.errors().toStdString();
        // The header is written and the old lines deleted, the new ones not yet there.
        ASSERT_EQ(other.nextLine(), Q("at deleted")) << other.errors().toStdString();
        other.kill();
    }
    EXPECT_EQ(state(), before);
}

} // namespace

ZORT_ON_EVERY_DATABASE(CommitmentSave);
