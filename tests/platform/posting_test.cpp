// The posting service on the real databases: a balanced commitment becomes one voucher whose key
// every line of the commitment carries; a posted, unbalanced or unaccounted commitment, or one
// whose tables another connection holds, is refused with nothing written and the reason logged.
#include "fixtures/database_fixture.h"
#include "fixtures/rows.h"

#include "platform/accounting/posting.h"
#include "platform/accounting/sql.h"
#include "platform/accounting/voucher.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/vcf.h"

#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <thread>

using namespace zort;
using namespace zort::accounting;
using namespace zort::data;
using namespace zort::tables;
using zort::testing::row;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

struct Line {
    const char* account;
    double value;
    const char* side;
};

class Posting : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        log().setPath(dir.filePath(Q("RRU.txt")));
        log().create();
        log().open();
        for (const char* account : {"5105", "2408", "2205"})
            row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", account}, {"TIPOCUENTA", "DETALLE"}});
        row(VCF.def(), {{"CLASE", "P"}, {"COMPROBANTE", "CXP"}});
    }
    void TearDown() override {
        log().close();
        DatabaseTest::TearDown();
    }
    TextFile& log() { return ctx().textFile(Q("RRU"), 1500); }
    QStringList logLines() {
        QFile f(log().path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }
    void commitment(const char* cns, const std::vector<Line>& lines, const char* posted = "") {
        row(FCT.def(), {{"CNSFCT", cns},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", cns},
                        {"ANO", "2024"},
                        {"MES", "03"},
                        {"F_FACTURA", makeDate(2024, 3, 5)},
                        {"EST_CONTAB", posted}});
        int n = 0;
        for (const Line& l : lines)
            row(FCTI.def(), {{"CNSFCT", cns},
                             {"N_CUOTA", ++n},
                             {"IMPUTACION", l.account},
                             {"VR_TOTAL", l.value},
                             {"DB_CR", l.side},
                             {"CCOSTO", "ADM"}});
    }
    // Posts `cns` as the register does: the commitment in the buffer, a cleared request.
    DTOGroup post(const char* cns, MCHQueue& lines) {
        FCT().clear();
        FCT().CNSFCT = cns;
        EXPECT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        DTOGroup dto;
        CONT_FCT(dto, lines);
        return dto;
    }
    QString count(const QString& from) { return scalar(Q("SELECT COUNT(*) FROM ") + from); }

    QTemporaryDir dir;
};

TEST_P(Posting, ABalancedCommitmentBecomesOneVoucherThatEveryLineCarries) {
    // 0.1 + 0.2 is not 0.3 in floating point: the voucher still balances to the cent.
    commitment("K1", {{"5105", 100.1, "DB"},
                      {"2408", 0.1, "DB"},
                      {"2408", 0.2, "DB"},
                      {"2205", 100.4, "CR"},
                      {"5105", 0, "DB"}});
    MCHQueue lines;
    const DTOGroup dto = post("K1", lines);
    ASSERT_EQ(dto.ERROR, 0) << logLines().join(Q("\n")).toStdString();
    EXPECT_EQ(dto.COMPROBANTE.clip(), Q("CXP"));
    EXPECT_EQ(dto.DOCUMENTO.clip(), Q("K1"));
    const QString key = scalar(Q("SELECT MCPCNS FROM MCP"));
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(count(Q("MCP")), Q("1"));
    // The line of value 0 makes no voucher line, yet carries the voucher's key.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(count(Q("MCH WHERE MCPCNS = ") + FNSQLFMT(key)), Q("4"));
    EXPECT_EQ(count(Q("FCTI WHERE MCPCNS = ") + FNSQLFMT(key)), Q("5"));
    EXPECT_NEAR(scalar(Q("SELECT SUM(VALOR) FROM MCH WHERE TIPO = 'DB'")).toDouble(), 100.4, 1e-9);
    EXPECT_NEAR(scalar(Q("SELECT SUM(VALOR) FROM MCH WHERE TIPO = 'CR'")).toDouble(), 100.4, 1e-9);
    EXPECT_EQ(scalar(Q("SELECT COMPROBANTE FROM MCP")), Q("CXP"));
    EXPECT_EQ(scalar(Q("SELECT CUENTA FROM MCH WHERE NROASIENTO = 4")), Q("2205"));
    EXPECT_EQ(scalar(Q("SELECT CCOSTO FROM MCH WHERE NROASIENTO = 1")), Q("ADM"));
    EXPECT_EQ(scalar(Q("SELECT CNSTABLA FROM MCH WHERE NROASIENTO = 1")), Q("K1"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q("C"));
    EXPECT_EQ(scalar(Q("SELECT ANOCNT FROM FCT")), Q("2024"));
    EXPECT_EQ(scalar(Q("SELECT MESCNT FROM FCT")), Q("03"));
    EXPECT_EQ(scalar(Q("SELECT COMPROBANTEI FROM FCT")), Q("CXP"));
    // The caller's buffer shows the posted state the list will show.
    EXPECT_EQ(FCT().EST_CONTAB.clip(), Q("C"));
    EXPECT_EQ(lines[0].MCPCNS.clip(), key);
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_P(Posting, ACommitmentThatMayNotBePostedIsRefusedWithNothingWritten) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        const char* posted;
        const char* reason; // part of the log line
    } const cases[] = {
        {"already posted",
         {{"5105", 10, "DB"}, {"2205", 10, "CR"}},
         "C",
         "EL COMPROMISO K1 YA ESTA CONTABILIZADO"},
        {"a cent short",
         {{"5105", 10, "DB"}, {"2205", 9.99, "CR"}},
         "",
         "COMPROBANTE DESCUADRADO DEL DOCUMENTO K1"},
        {"one side only", {{"5105", 10, "DB"}, {"2408", 5, "DB"}}, "", "DEBITOS 15.00 CREDITOS 0.00"},
        {"an account not in the chart",
         {{"5199", 10, "DB"}, {"2205", 10, "CR"}},
         "",
         "CUENTA 5199 NO EXISTE"},
        {"a line without account", {{"", 10, "DB"}, {"2205", 10, "CR"}}, "", "CUENTA NO DEFINIDA"},
        {"a line without side", {{"5105", 10, ""}, {"2205", 10, "CR"}}, "", "NATURALEZA NO DEFINIDA"},
        {"no lines", {}, "", "NO TIENE LINEAS PARA CONTABILIZAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM FCT"));
        exec(Q("DELETE FROM FCTI"));
        log().close();
        log().remove();
        log().create();
        log().open();
        commitment("K1", c.lines, c.posted);
        MCHQueue lines;
        const DTOGroup dto = post("K1", lines);
        EXPECT_EQ(dto.ERROR, Refused);
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(dto.COMPROBANTE.isBlank());
        EXPECT_EQ(count(Q("MCP")), Q("0"));
        EXPECT_EQ(count(Q("MCH")), Q("0"));
        EXPECT_EQ(count(Q("FCTI WHERE MCPCNS <> ' '")), Q("0"));
        EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q(c.posted));
        const QStringList logged = logLines();
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].contains(Q(c.reason))) << logged[0].toStdString();
    }
}

TEST_P(Posting, TheCommitmentTypesVoucherIsUsedWhenAskedAndAMissingOneRefuses) {
    commitment("K1", {{"5105", 10, "DB"}, {"2205", 10, "CR"}});
    exec(Q("UPDATE FCT SET TIPO = 'FAC'"));
    FCT().clear();
    FCT().CNSFCT = "K1";
    ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
    DTOGroup dto;
    dto.CONT_TIPO = 1;
    MCHQueue lines;
    CONT_FCT(dto, lines);
    EXPECT_EQ(dto.ERROR, Refused);
    EXPECT_TRUE(logLines().value(0).startsWith(Q("TIPO DE COMPROMISO FAC, NO ENCONTRADO DE LA FACTURA K1")));
    row(CFTP.def(), {{"CLASE", "P"}, {"TIPO", "FAC"}, {"COMPROBANTE", "FCP"}});
    CONT_FCT(dto, lines);
    EXPECT_EQ(dto.ERROR, 0);
    EXPECT_EQ(scalar(Q("SELECT COMPROBANTE FROM MCH WHERE NROASIENTO = 2")), Q("FCP"));
}

TEST_P(Posting, TablesHeldByAnotherConnectionRefuseThePostingAfterTheWait) {
    commitment("K1", {{"5105", 10, "DB"}, {"2205", 10, "CR"}});
    std::promise<bool> held;
    std::promise<void> done;
    std::thread other([&] {
        Context second(config());
        ContextScope scope(second);
        const bool began = second.beginTransaction({"MCP"});
        if (began) second.exec("UPDATE MCP SET ANO = '2024'");
        held.set_value(began);
        done.get_future().wait();
        if (began) second.rollback();
    });
    ASSERT_TRUE(held.get_future().get());
    MCHQueue lines;
    const DTOGroup dto = post("K1", lines);
    const bool open = db().inTransaction();
    done.set_value();
    other.join();
    EXPECT_EQ(dto.ERROR, TablesBusy);
    EXPECT_FALSE(open);
    EXPECT_EQ(count(Q("MCH")), Q("0"));
    EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT")), Q(""));
}

} // namespace

ZORT_ON_EVERY_DATABASE(Posting);
