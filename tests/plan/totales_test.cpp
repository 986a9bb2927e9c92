// Totals and the balancing line on the real databases: both installation models over a small
// commitment, the agreement fields of a line and the renumbering of a commitment's lines.
#include "fixtures/database_fixture.h"
#include "frame/scripted_user.h"

#include "frame/process_log.h"
#include "frame/queues.h"
#include "plan/totales.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vgsd.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <vector>

using namespace zort;
using namespace zort::data;
using namespace zort::plan;
using namespace zort::tables;
namespace Button = zort::runtime::Button;

namespace {

// One line to store in the commitment. A cxp of "1" marks a payable line, which both models keep
// out of the net they compute, and a cnscig other than blank puts the line in an order. The
// defaults describe an ordinary line, so a row of the table can stop after four values.
struct Line {
    int n;
    const char* imputacion;
    double value;
    const char* dbcr;
    const char* cxp = "0";
    const char* cnscig = " ";
};

class TotalsTest : public zort::testing::DatabaseTest {
protected:
    // Any message a test does not script fails it.
    zort::testing::ScriptedUser user;
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip in the base class ends just that SetUp, so without this return the inserts below
        // would still run in a skipped test.
        if (::testing::Test::IsSkipped()) return;
        savedType_ = GLO::TP_APLICACION.str();
        // These are the accounts that exist as imputations of company 01. 9999 must stay out of
        // the list: LineModelWithoutAnImputationChangesNothing needs a payable account that has no
        // such row.
        for (const char* account : {"5105", "2408", "2365", "2205", "2210", "2220"}) {
            IPF().clear();
            IPF().COMPANIA = "01";
            IPF().IMPUTACION = account;
            ASSERT_TRUE(IPF.file().insert()) << db().errorText().toStdString();
        }
    }
    void TearDown() override {
        // The variable outlives the test, so a model left in it would carry over into whatever
        // runs next.
        GLO::TP_APLICACION = savedType_;
        DatabaseTest::TearDown();
    }
    // Stores commitment C1 and leaves it in the FCT buffer, which is where Actu_FCT takes its key
    // from. Both values start at 1, so a header that was not written (1) can be told from one
    // written with a total of zero (0). The PLAZO of 30 has to reappear on a new balancing line.
    void commitment(const char* clase = "P") {
        FCT().clear();
        FCT().CNSFCT = "C1";
        FCT().COMPANIA = "01";
        FCT().CLASE = clase;
        FCT().IDTERCERO = "T1";
        FCT().N_FACTURA = "F-1";
        FCT().VR_FACTURA = 1;
        FCT().VR_TOTAL = 1;
        FCT().PLAZO = 30;
        ASSERT_TRUE(FCT.file().insert()) << db().errorText().toStdString();
    }
    // T1 is the third party that commitment() names. An empty cxp gives it no payable account of
    // its own, which sends the line model to the PRO:CXP variable in VGSD.
    void thirdParty(const char* cxp, const char* cxc = "") {
        PRO().clear();
        PRO().IDTERCERO = "T1";
        PRO().CUENTACXP = cxp;
        PRO().CUENTACXC = cxc;
        ASSERT_TRUE(PRO.file().insert()) << db().errorText().toStdString();
    }
    // The insert goes through the shared FCTI buffer, so the last line stays in it. A test that
    // depends on what is in hand must clear or fill the buffer after its last call to this helper.
    void line(const Line& l) {
        FCTI().clear();
        FCTI().CNSFCT = "C1";
        FCTI().N_CUOTA = static_cast<std::int16_t>(l.n);
        FCTI().IMPUTACION = l.imputacion;
        FCTI().VR_TOTAL = l.value;
        FCTI().DB_CR = l.dbcr;
        FCTI().CXP_CXC = l.cxp;
        FCTI().CNSCIG = l.cnscig;
        ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
    }
    // The lines as "number:account:value:side", in number order.
    QString lines() {
        // A separate query leaves the FCTI buffer as the routine under test left it. Values pass
        // through QString::number, so a stored 100.00 reads "100" and 100.60 reads "100.6",
        // whatever the scale of the column.
        QSqlQuery q(db().db());
        EXPECT_TRUE(q.exec("SELECT N_CUOTA, IMPUTACION, VR_TOTAL, DB_CR FROM FCTI WHERE CNSFCT = 'C1' "
                           "ORDER BY N_CUOTA"));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString().trimmed())
                       .arg(QString::number(q.value(2).toDouble()))
                       .arg(q.value(3).toString().trimmed());
        return out.join(QLatin1Char(' '));
    }
    // There is no WHERE, so FCT must hold a single commitment when this is called. The column name
    // goes into the statement as it is.
    double header(const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM FCT").arg(column)).toDouble();
    }

private:
    QString savedType_;
};

// One run of Actu_FCT: what the tables, the buffer and the settings hold before it, and what the
// database must hold after it.
struct TotalsCase {
    const char* name;
    const char* model;    // GLO::TP_APLICACION
    const char* payable;  // the third party's payable account; "" to fall back on its variable
    const char* variable; // the "PRO:CXP" variable of the third party; "" for none
    std::vector<Line> before;
    double inHand; // VR_TOTAL of the line in the FCTI buffer
    const char* contCero;
    int roundFCT;
    int request;
    // Written in the format of lines(), so it also fixes the number each line must end up with.
    const char* after;
    // valor is expected in both VR_FACTURA and VR_TOTAL. The sum model's cases expect 0 for the
    // other two, because its UPDATE does not set them.
    double valor, debito, credito;
    bool formOpens;
};

// Model "2" nets the sides without payable lines and stores the absolute value: 100 - 30 and 30 -
// 100 both give 70. Model "1" puts the net on the payable account, on the opposite side: 100 + 19
// - 5 = 114 becomes a CR line, and both sides then sum to 119. A zero net takes the value in hand
// (7, so credits are 50 + 7 = 57) unless ContCero is "S". Of two payable lines the first gets the
// net of 100 and the header counts both: 100 + 20 = 120.
const std::vector<TotalsCase> totalsCases = {
    {"SumModelLeavesOutThePayableLine",
     "2",
     "2205",
     "",
     {{1, "5105", 100, "DB"}, {2, "2365", 30, "CR"}, {3, "2205", 70, "CR", "1"}},
     0,
     "N",
     0,
     1,
     "1:5105:100:DB 2:2365:30:CR 3:2205:70:CR",
     70,
     0,
     0,
     false},
    {"SumModelTakesTheAbsoluteNet",
     "2",
     "2205",
     "",
     {{1, "5105", 30, "DB"}, {2, "2365", 100, "CR"}},
     0,
     "N",
     0,
     1,
     "1:5105:30:DB 2:2365:100:CR",
     70,
     0,
     0,
     false},
    {"SumModelCountsLinesInAnOrder",
     "2",
     "2205",
     "",
     {{1, "5105", 100, "DB"}, {2, "2365", 30, "CR", "0", "O-1"}},
     0,
     "N",
     0,
     1,
     "1:5105:100:DB 2:2365:30:CR",
     70,
     0,
     0,
     false},
    {"SumModelRoundsToWholeUnits",
     "2",
     "2205",
     "",
     {{1, "5105", 100.6, "DB"}},
     0,
     "N",
     1,
     1,
     "1:5105:100.6:DB",
     101,
     0,
     0,
     false},
    {"LineModelAddsThePayableLineAfterTheLast",
     "1",
     "2205",
     "",
     {{1, "5105", 100, "DB"}, {2, "2408", 19, "DB"}, {3, "2365", 5, "CR"}},
     0,
     "N",
     0,
     1,
     "1:5105:100:DB 2:2408:19:DB 3:2365:5:CR 4:2205:114:CR",
     114,
     119,
     119,
     true},
    {"LineModelUpdatesAnExistingPayableLine",
     "1",
     "2205",
     "",
     {{1, "5105", 100, "DB"}, {2, "2205", 50, "DB", "1"}, {3, "2408", 19, "DB"}, {4, "2365", 5, "CR"}},
     0,
     "N",
     0,
     2,
     "1:5105:100:DB 2:2205:114:CR 3:2408:19:DB 4:2365:5:CR",
     114,
     119,
     119,
     false},
    {"LineModelNetBelowZeroGivesADebitLine",
     "1",
     "2205",
     "",
     {{1, "5105", 10, "DB"}, {2, "2365", 50, "CR"}},
     0,
     "N",
     0,
     1,
     "1:5105:10:DB 2:2365:50:CR 3:2205:40:DB",
     40,
     50,
     50,
     true},
    {"LineModelZeroNetTakesTheLineInHand",
     "1",
     "2205",
     "",
     {{1, "5105", 50, "DB"}, {2, "2365", 50, "CR"}},
     7,
     "N",
     0,
     1,
     "1:5105:50:DB 2:2365:50:CR 3:2205:7:CR",
     7,
     50,
     57,
     true},
    {"LineModelZeroNetWithContCeroSetsTheLineToZero",
     "1",
     "2205",
     "",
     {{1, "5105", 50, "DB"}, {2, "2365", 50, "CR"}, {3, "2205", 30, "CR", "1"}},
     7,
     "S",
     0,
     2,
     "1:5105:50:DB 2:2365:50:CR 3:2205:0:CR",
     0,
     50,
     50,
     false},
    {"LineModelZeroNetWithContCeroAddsNoLine",
     "1",
     "2205",
     "",
     {{1, "5105", 50, "DB"}, {2, "2365", 50, "CR"}},
     7,
     "S",
     0,
     1,
     "1:5105:50:DB 2:2365:50:CR",
     0,
     50,
     50,
     false},
    {"LineModelLeavesOutLinesInAnOrder",
     "1",
     "2205",
     "",
     {{1, "5105", 100, "DB"}, {2, "2408", 40, "DB", "0", "O-1"}},
     0,
     "N",
     0,
     1,
     "1:5105:100:DB 2:2408:40:DB 3:2205:100:CR",
     100,
     100,
     100,
     true},
    {"LineModelUpdatesOnlyTheFirstOfTwoPayableLines",
     "1",
     "2205",
     "",
     {{1, "5105", 100, "DB"}, {2, "2205", 10, "CR", "1"}, {3, "2205", 20, "CR", "1"}},
     0,
     "N",
     0,
     2,
     "1:5105:100:DB 2:2205:100:CR 3:2205:20:CR",
     120,
     100,
     120,
     false},
    {"LineModelUnmarkedLineOnTheAccountIsUpdatedButNotCounted",
     "1",
     "2205",
     "",
     {{1, "5105", 100, "DB"}, {2, "2205", 10, "CR"}},
     0,
     "N",
     0,
     2,
     "1:5105:100:DB 2:2205:100:CR",
     0,
     100,
     100,
     false},
    {"LineModelDeletionAddsNoLineButWritesTotals",
     "1",
     "2205",
     "",
     {{1, "5105", 100, "DB"}},
     0,
     "N",
     0,
     3,
     "1:5105:100:DB",
     0,
     100,
     0,
     false},
    {"LineModelRoundsTheValueButNotTheSums",
     "1",
     "2205",
     "",
     {{1, "5105", 100.4, "DB"}, {2, "2408", 19.35, "DB"}},
     0,
     "N",
     1,
     1,
     "1:5105:100.4:DB 2:2408:19.35:DB 3:2205:120:CR",
     120,
     119.75,
     120,
     true},
    {"LineModelFallsBackOnTheThirdPartysVariable",
     "1",
     "",
     "2210",
     {{1, "5105", 100, "DB"}},
     0,
     "N",
     0,
     1,
     "1:5105:100:DB 2:2210:100:CR",
     100,
     100,
     100,
     true},
    {"LineModelWithoutAnImputationChangesNothing",
     "1",
     "9999",
     "",
     {{1, "5105", 100, "DB"}},
     0,
     "N",
     0,
     1,
     "1:5105:100:DB",
     1,
     0,
     0,
     false},
    {"LineModelWithoutAnyAccountChangesNothing",
     "1",
     "",
     "",
     {{1, "5105", 100, "DB"}},
     0,
     "N",
     0,
     1,
     "1:5105:100:DB",
     1,
     0,
     0,
     false},
};

// Inherits the set-up unchanged. Being a suite of its own, it needs its own ZORT_ON_EVERY_DATABASE
// line at the end, or its test would have no database to run on.
class TotalsCases : public TotalsTest {};

TEST_P(TotalsCases, HeaderAndBalancingLineFollowTheLines) {
    for (const TotalsCase& c : totalsCases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the keys C1 and T1, so rows left by the previous one would clash with
        // the inserts or add to the sums. IPF is kept, since SetUp fills it once for the whole
        // loop.
        exec("DELETE FROM FCT");
        exec("DELETE FROM FCTI");
        exec("DELETE FROM PRO");
        exec("DELETE FROM VGSD");
        GLO::TP_APLICACION = c.model;
        commitment();
        thirdParty(c.payable);
        if (*c.variable) {
            VGSD().clear();
            VGSD().USO = "Tercero";
            VGSD().IDENTIFICADOR = "T1";
            VGSD().IDVARIABLE = "PRO:CXP";
            VGSD().DATO = c.variable;
            ASSERT_TRUE(VGSD.file().insert());
        }
        for (const Line& l : c.before)
            line(l);
        // This must follow the inserts, because line() fills the same buffer. The value set here
        // is the one a zero net falls back on.
        FCTI().clear();
        FCTI().VR_TOTAL = c.inHand;

        TotalesLOC loc;
        loc.Request = c.request;
        // The form group must receive this as TIPO "N", and Vr_Unitario below as IND_UNITARIO "1";
        // the form hook checks both.
        loc.InTipo = "Normal";
        // The detail is set in the record held by loc, not in the buffer, and has to come out on a
        // newly added line.
        loc.RecordFCTI.DETALLE = "compra";
        TotalesSettings settings;
        settings.ContCero = c.contCero;
        settings.RoundFCT = c.roundFCT;
        settings.Vr_Unitario = 1;
        int forms = 0;
        // Any value but zero will do: it lets the check after the call see that the routine reset
        // the variable.
        GLO::TREG = 55;
        Totales t(loc, settings,
                  {[] {},
                   [&](GFCTIGroup& g) {
                       ++forms;
                       // The form opens on the new line, read back, to change it.
                       EXPECT_TRUE(FCTI().CXP_CXC == "1");
                       EXPECT_EQ(FCTI().DETALLE.str(), QStringLiteral("compra"));
                       // The flag is 1 while the form is open and must be back at 0 once Actu_FCT
                       // returns, which is checked below.
                       EXPECT_EQ(g.CANCELAR, 1);
                       EXPECT_EQ(g.TIPO, QStringLiteral("N"));
                       EXPECT_EQ(g.IND_UNITARIO, QStringLiteral("1"));
                       EXPECT_EQ(db().GlobalRequest, 2);
                   }});
        t.Actu_FCT();
        EXPECT_EQ(lines(), QString::fromUtf8(c.after));
        EXPECT_DOUBLE_EQ(header("VR_FACTURA"), c.valor);
        EXPECT_DOUBLE_EQ(header("VR_TOTAL"), c.valor);
        EXPECT_DOUBLE_EQ(header("TOTALDEBITO"), c.debito);
        EXPECT_DOUBLE_EQ(header("TOTALCREDITO"), c.credito);
        // The form is expected exactly where a balancing line was added. Updating an existing
        // line, deleting, or finding no usable account opens none.
        EXPECT_EQ(forms, c.formOpens ? 1 : 0);
        EXPECT_EQ(loc.GFCTI.CANCELAR, 0);
        EXPECT_EQ(GLO::TREG, 0);
    }
}

// The net of 99.6 is rounded to 100 before the line is written, so one unit at 100 is expected.
// The buffer is cleared first and therefore offers no quantity of its own.
TEST_P(TotalsTest, ANewRoundedBalancingLineHasQuantityOne) {
    GLO::TP_APLICACION = "1";
    commitment();
    thirdParty("2205");
    line({1, "5105", 99.6, "DB"});
    FCTI().clear();
    TotalesLOC loc;
    loc.Request = 1;
    TotalesSettings settings;
    settings.RoundFCT = 1;
    Totales(loc, settings).Actu_FCT();
    EXPECT_EQ(scalar("SELECT CANTIDAD FROM FCTI WHERE N_CUOTA = 2").toDouble(), 1.0);
    EXPECT_EQ(scalar("SELECT VR_UNITARIO FROM FCTI WHERE N_CUOTA = 2").toDouble(), 100.0);
    EXPECT_EQ(scalar("SELECT IND_DISTRIBUIR FROM FCTI WHERE N_CUOTA = 2").trimmed(), QStringLiteral("0"));
    // Comes from the header, where commitment() stored 30.
    EXPECT_EQ(scalar("SELECT PLAZO FROM FCTI WHERE N_CUOTA = 2").toInt(), 30);
}

TEST_P(TotalsTest, UpdatedBalancingLineSplitsItsValueOverTheQuantityInHand) {
    GLO::TP_APLICACION = "1";
    commitment();
    thirdParty("2205");
    line({1, "5105", 90, "DB"});
    line({2, "2205", 10, "CR", "1"});
    FCTI().clear();
    FCTI().CANTIDAD = 3;
    TotalesLOC loc;
    loc.Request = 2;
    Totales(loc, TotalesSettings{}).Actu_FCT();
    EXPECT_DOUBLE_EQ(scalar("SELECT CANTIDAD FROM FCTI WHERE N_CUOTA = 2").toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT VR_UNITARIO FROM FCTI WHERE N_CUOTA = 2").toDouble(), 30.0);
}

TEST_P(TotalsTest, AKeyWithAQuoteCannotChangeTheStatement) {
    GLO::TP_APLICACION = "2";
    commitment();
    // Changes the key in the buffer while the stored row keeps C1. If the quote ended the literal,
    // the condition '1'='1' would match every commitment and the header would lose its starting
    // value of 1.
    FCT().CNSFCT = "C1' OR '1'='1";
    TotalesLOC loc;
    Totales(loc, TotalesSettings{}).Actu_FCT();
    EXPECT_DOUBLE_EQ(header("VR_FACTURA"), 1.0);
}

TEST_P(TotalsTest, ARefusedStatementShowsTheDatabasesTextAndChangesNothing) {
    GLO::TP_APLICACION = "1";
    commitment();
    // Without an account of its own the third party's variable has to be read, and that read fails
    // once VGSD is dropped.
    thirdParty("");
    line({1, "5105", 100, "DB"});
    exec("DROP TABLE VGSD");
    // The module's error manager would show every reported failure: the refusal is told once.
    struct Sink : zort::ErrorSink {
        int reports = 0;
        void report(const zort::ErrorStatus&) override { ++reports; }
    } sink;
    db().setErrors(&sink);
    // A message without a scripted answer fails the test, so the one expected box is answered
    // here.
    user.driver.answer(Button::OK);
    FCTI().clear();
    TotalesLOC loc;
    Totales(loc, TotalesSettings{}).Actu_FCT();
    // The sink is a local object, so it is detached before the ASSERT below can leave the
    // function.
    db().setErrors(nullptr);
    EXPECT_EQ(sink.reports, 0);
    const auto shown = user.driver.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].box.text.isEmpty());
    EXPECT_TRUE(shown[0].box.caption.isEmpty());
    EXPECT_EQ(lines(), QStringLiteral("1:5105:100:DB"));
    EXPECT_DOUBLE_EQ(header("VR_FACTURA"), 1.0);
}

// copied tells whether CONVENIO and CPTCONVENIO must come over from the header. Where it is false,
// both must end up empty.
struct AgreementCase {
    const char* name;
    int setting;
    const char* indicator; // FCT.IND_CONVENIO
    const char* account;
    const char* cxp;
    const char* expected; // MNJ_CONVENIO afterwards
    bool copied;
};

TEST_P(TotalsTest, AgreementFieldsOfALine) {
    const AgreementCase cases[] = {
        {"AnyOtherLineTakesTheHeadersAgreement", 1, "F", "5105", "0", "F", true},
        {"AnAccountOfTheSupplyGroupingKeepsNone", 1, "F", "1435", "0", "N", false},
        {"AnAccountOfKindRKeepsNone", 1, "F", "4135", "0", "N", false},
        {"APayableLineKeepsNone", 1, "F", "5105", "1", "N", false},
        {"TheSettingOffKeepsNone", 0, "F", "5105", "0", "N", false},
        {"AnotherIndicatorKeepsNone", 1, "X", "5105", "0", "N", false},
    };
    // Gives account 4135 the kind R, while the queue entry below puts 1435 in the supply grouping.
    // 5105 is in neither, so its cases depend on the setting, the indicator and the payable mark
    // alone.
    CUE().clear();
    CUE().COMPANIA = "01";
    CUE().CUENTA = "4135";
    CUE().TIPO = "R";
    ASSERT_TRUE(CUE.file().insert());
    GLO::CIAUSR = "01";
    // The queue is global and may hold entries from elsewhere, so it is emptied before use and
    // again at the end. The loop uses EXPECT and no ASSERT, so a failing case still reaches that
    // second free().
    zort1::QCUGH.free();
    zort1::QCUGH().COMPANIA = "01";
    zort1::QCUGH().AGRUPACION = "AGC:SUMINISTRO";
    zort1::QCUGH().REFERENCIA = "1435";
    zort1::QCUGH.add();
    for (const AgreementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is inserted for the commitment or its line: Asigna_Convenio is checked on the
        // two buffers alone.
        FCT().clear();
        FCT().COMPANIA = "01";
        FCT().IND_CONVENIO = c.indicator;
        FCT().CONVENIO = "CV-9";
        FCT().CPTCONVENIO = "Suministro";
        FCTI().clear();
        FCTI().IMPUTACION = c.account;
        FCTI().CXP_CXC = c.cxp;
        // An old value is left in the line so that an empty result proves the field was cleared
        // and not merely skipped.
        FCTI().CONVENIO = "viejo";
        TotalesLOC loc;
        TotalesSettings settings;
        settings.MNJ_Convenio = c.setting;
        Totales(loc, settings).Asigna_Convenio();
        EXPECT_EQ(FCTI().MNJ_CONVENIO.str(), QString::fromUtf8(c.expected));
        EXPECT_EQ(FCTI().CONVENIO.str(), c.copied ? QStringLiteral("CV-9") : QString());
        EXPECT_EQ(FCTI().CPTCONVENIO.str(), c.copied ? QStringLiteral("Suministro") : QString());
    }
    zort1::QCUGH.free();
}

TEST_P(TotalsTest, RenumberingClosesGapsInNumberOrder) {
    commitment();
    // Inserted out of order, so that the database has no reason to return them numbered.
    line({7, "D", 4.4, "DB"});
    line({5, "C", 3.3, "DB"});
    line({1, "A", 1.1, "DB"});
    line({2, "B", 2.5, "DB"});
    FCT().CNSFCT = "C1";
    TotalesLOC loc;
    TotalesSettings settings;
    settings.RoundFCT = 1;
    Totales(loc, settings).Org_FCTI();
    // Numbers 1, 2, 5 and 7 become 1 to 4 in the same order. With RoundFCT on, the values are
    // rounded as well, and 2.5 gives 3, so a half goes up and not to the even neighbour.
    EXPECT_EQ(lines(), QStringLiteral("1:A:1:DB 2:B:3:DB 3:C:3:DB 4:D:4:DB"));
}

TEST_P(TotalsTest, RenumberingKeepsOtherCommitmentsAndExactValues) {
    commitment();
    line({3, "A", 1.25, "DB"});
    line({9, "B", 2.75, "CR"});
    // The other commitment's line also has number 9, so an update that forgot to filter by CNSFCT
    // would renumber it too.
    FCTI().clear();
    FCTI().CNSFCT = "C2";
    FCTI().N_CUOTA = 9;
    FCTI().VR_TOTAL = 5;
    ASSERT_TRUE(FCTI.file().insert());
    FCT().CNSFCT = "C1";
    TotalesLOC loc;
    Totales(loc, TotalesSettings{}).Org_FCTI();
    // The gap before the first line closes as well: 3 and 9 become 1 and 2. RoundFCT is not set
    // here, so 1.25 and 2.75 must survive unrounded.
    EXPECT_EQ(lines(), QStringLiteral("1:A:1.25:DB 2:B:2.75:CR"));
    EXPECT_EQ(scalar("SELECT N_CUOTA FROM FCTI WHERE CNSFCT = 'C2'"), QStringLiteral("9"));
}

TEST_P(TotalsTest, TheDebugSwitchWritesTheSumModelsStatementsToTheLog) {
    GLO::TP_APLICACION = "2";
    commitment();
    line({1, "5105", 100, "DB"});
    QTemporaryDir dir;
    zort1::ProcessLog log;
    log.file().setPath(dir.filePath("RRU.txt"));
    log.ReiniciaLog();
    // On, off, then on again over a header already right, which is not written again.
    for (int debug : {1, 0, 1}) {
        TotalesLOC loc;
        TotalesSettings settings;
        settings.Debug = debug;
        TotalesHooks hooks;
        hooks.log = &log;
        Totales(loc, settings, hooks).Actu_FCT();
    }
    // Closed before the file is read through a second handle, so that everything written is there.
    log.file().close();
    QFile f(dir.filePath("RRU.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString key = QStringLiteral("'C1'");
    // The switch off wrote nothing; the header's value is the buffer's, which the routines leave as it was.
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral(" Actu_FCT VALOR 1.00 CUOTA 0.00 GLO:TP_APLICACION 2"));
    // The grouping gives one sum for each side and payable mark, which is what the netting needs.
    // The LEFT JOIN still returns the header when it has no lines, and the header's stored values
    // come along to be compared with the new ones.
    EXPECT_EQ(lines[1],
              " Act_1 CR SELECT SUM(FCTI.VR_TOTAL),FCTI.DB_CR,FCTI.CXP_CXC,FCT.VR_FACTURA,FCT.VR_TOTAL "
              "FROM FCT LEFT JOIN FCTI ON FCTI.CNSFCT = FCT.CNSFCT WHERE FCT.CNSFCT = " +
                  key + " GROUP BY FCTI.DB_CR,FCTI.CXP_CXC,FCT.VR_FACTURA,FCT.VR_TOTAL");
    EXPECT_EQ(lines[2],
              " Act_1 UPDATE UPDATE FCT SET VR_FACTURA  = 100.00,VR_TOTAL  = 100.00 WHERE FCT.CNSFCT = " +
                  key);
    // The third run logs the same first line although the table now holds 100, because VALOR is
    // taken from the buffer, still at 1. It logs no UPDATE, which makes 3 + 0 + 2 = 5 lines in
    // all.
    EXPECT_EQ(lines[3], lines[0]);
    EXPECT_EQ(lines[4], lines[1]);
    log.file().setPath({});
}

ZORT_ON_EVERY_DATABASE(TotalsTest);
ZORT_ON_EVERY_DATABASE(TotalsCases);

} // namespace
