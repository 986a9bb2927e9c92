// The third commitments register against the first on the real databases, each case under both:
// closed periods warned of and never refused, the process log headed at opening, and one item an
// insert.
#include "variants/variant_registers.h"

#include "frame/globals.h"
#include "frame/process_log.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/dfr.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/vcf.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::Q;
using zort::testing::row;

namespace {

class Trasquevo : public zort::testing::VariantRegisters {
protected:
    static constexpr Kind kBoth[] = {Kind::Base, Kind::Trasquevo};

    void SetUp() override {
        VariantRegisters::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        data::ctx().textFile(Q("RRU"), 1500).setPath(dir.filePath(Q("RRU.txt")));
        GLO::EMPRESA = "Comercial Norte";
        // The shown log is read when the shell is asked to open it.
        scripted.driver.setShellHandler([this](WindowHandle, const QString&) {
            shown << logLines();
            return 33;
        });
    }
    void TearDown() override {
        data::ctx().textFile(Q("RRU"), 1500).close();
        VariantRegisters::TearDown();
    }
    QStringList logLines() const {
        QFile f(dir.filePath(Q("RRU.txt")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (QString& l : lines)
            l = clip(l);
        return lines;
    }
    static QStringList header(const char* work) {
        return {
            Q("Para el Proceso Zort1:BrwFCT - Creacion de ") + Q(work) + Q(" ") +
                format(static_cast<double>(today()), Q("@d6.")),
            clip(Q("        El Usuario ") + GLO::USUARIO.str() + Q(" De la Empresa ") + GLO::EMPRESA.clip())};
    }
    // Marks `cns` for a deferral from `start` (0: none) to the end of 2024.
    void deferred(const char* cns, Date start) {
        select(cns, 0);
        FCT().DIFERIDO = "1";
        FCT().TRANS_DFR = "DIFER";
        FCT().F_INICIAL = start;
        FCT().F_VIGENCIA = makeDate(2024, 12, 31);
        ASSERT_TRUE(FCT.file().tryUpdate());
    }
    QTemporaryDir dir;
    QStringList shown;
};

TEST_P(Trasquevo, AClosedPeriodIsSaidAtOpeningAndFromThePickerByEachAndOnATypedYearByTrasquevoOnly) {
    GLO::TP_APLICACION = "1";
    GLO::CLASE_NOM = "C";
    setting("FCT:Auto_Fecha", "1");
    const Date now = today();
    const QString year = QString::number(zort::year(now));
    period(year, format(zort::month(now), Q("@N02")), 1);
    for (const Kind k : {Kind::Base, Kind::Trasquevo, Kind::Mod}) {
        SCOPED_TRACE(securityOf(k).toStdString());
        auto w = open(k, "N");
        scripted.driver.reset();
        scripted.driver.answer(Q("Periodo Cerrado"), Button::OK);
        ASSERT_EQ(w->Init(), Level::Benign);
        scripted.driver.opens(securityOf(k)).type(Q("?LOC:ANO1"), year);
        if (k == Kind::Trasquevo) scripted.driver.answer(Q("Periodo Cerrado "), Button::OK);
        scripted.driver.press(Q("?CallLookup"))
            .opens(Q("Nuba0:SlcCPCA"))
            .select(Q("?Browse:1"), 1)
            .press(Q("?Select"))
            .answer(Q("Periodo Cerrado "), Button::OK)
            .press(Q("?Close"));
        run(*w);
        EXPECT_EQ(scripted.driver.messages().size(), k == Kind::Trasquevo ? 3u : 2u);
    }
}

TEST_P(Trasquevo, NothingIsRefusedInAClosedPeriodUnderEither) {
    GLO::TP_APLICACION = "1";
    period(Q("2024"), Q("03"), 1);
    for (const char* account : {"5105", "22050501"})
        row(CUE.def(), {{"COMPANIA", "C1"}, {"CUENTA", account}, {"TIPOCUENTA", "DETALLE"}});
    row(VCF.def(), {{"CLASE", "P"}, {"COMPROBANTE", "CXP"}, {"DESFCT", "A"}});
    for (const Kind k : kBoth) {
        SCOPED_TRACE(securityOf(k).toStdString());
        clearCommitments();
        forms.clear();
        commitment("K1", "F-1", "03");
        line("K1", 1, "5105", 100, "DB");
        line("K1", 2, "22050501", 100, "CR");
        commitment("K2", "F-2", "03");
        commitment("K3", "F-3", "03");
        line("K3", 1, "5105", 100, "DB");
        deferred("K3", makeDate(2024, 3, 1));
        auto w = onMarch(k);
        scripted.driver.opens(securityOf(k))
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Change:3"))
            .opens(Q("zort1:FrmFCT"))
            .press(Q("?Cancel"))
            .press(Q("?Insert:3"))
            .opens(Q("zort1:FrmFCT"))
            .press(Q("?Cancel"))
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Button14"))
            .select(Q("?BROWSE:1"), 3)
            .press(Q("?Diferir"))
            .select(Q("?BROWSE:1"), 2)
            .press(Q("?Delete:3"))
            .answer(Q("Desea borrar el registro ?"), Button::Yes)
            .press(Q("?Close"));
        run(*w);
        EXPECT_EQ(scripted.driver.messages().size(), 1u);
        EXPECT_EQ(scalar(Q("SELECT EST_CONTAB FROM FCT WHERE CNSFCT = 'K1'")), Q("C"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM DFR WHERE CNSDFR = 'K3'"), Q("1"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'K2'"), Q("0"));
    }
}

TEST_P(Trasquevo, TheLogIsHeadedAtOpeningAndADeferralWritesNoHeaderOfItsOwnUnderTrasquevo) {
    GLO::TP_APLICACION = "1";
    struct Case {
        Kind kind;
        const char* cns;       // K1 has no start date: the deferrals library says so in the log
        bool itemChangeFirst;  // an update call heads the log for the invoices first
        QStringList atOpening; // the log right after the window opened
        QStringList viewer;    // what the deferral's viewer showed
    };
    const QStringList before{Q("ANTERIOR")};
    const QString missingStart = Q("FECHA INICIAL NO DEFINIDA DEL DIFERIDO K1");
    const Case cases[] = {
        {Kind::Base, "K1", true, before, header("Diferidos") + QStringList{missingStart}},
        {Kind::Trasquevo, "K1", true, header("Diferidos"), header("Facturas") + QStringList{missingStart}},
        // A deferral that writes nothing: no viewer, and the log emptied.
        {Kind::Base, "K2", false, before, {}},
        {Kind::Trasquevo, "K2", false, header("Diferidos"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(securityOf(c.kind).toStdString() + " " + c.cns);
        clearCommitments();
        shown.clear();
        commitment(c.cns, "F-1", "03");
        item(c.cns, 1);
        deferred(c.cns, QLatin1String(c.cns) == QLatin1String("K2") ? makeDate(2024, 3, 1) : Date(0));
        zort1::ProcessLog log;
        log.ReiniciaLog();
        log.write(Q("ANTERIOR"));
        auto w = onMarch(c.kind);
        EXPECT_EQ(logLines(), c.atOpening);
        scripted.driver.opens(securityOf(c.kind)).select(Q("?BROWSE:1"), 1);
        if (c.itemChangeFirst) scripted.driver.select(Q("?LIST"), 1).press(Q("?Change"));
        scripted.driver.press(Q("?Diferir")).press(Q("?Close"));
        run(*w);
        EXPECT_EQ(shown, c.viewer);
        if (c.viewer.isEmpty()) {
            EXPECT_EQ(logLines(), QStringList{});
        }
    }
}

TEST_P(Trasquevo, AnItemInsertTakesOneFormAndDistributesOnlyASavedItemUnderTrasquevo) {
    GLO::TP_APLICACION = "1";
    // No payable account: the totals add no balancing line to open.
    row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Tercero Dos"}});
    row(PDR.def(), {{"PROCESO", "P1"}, {"INDICE", "Ccosto"}});
    row(PDRI.def(), {{"PROCESO", "P1"}, {"TIPO", "P"}, {"VALOR", 100.0}, {"CODIGO", "A"}});
    struct Case {
        Kind kind;
        int saved;              // items the form saves before it is cancelled
        std::vector<int> forms; // the requests it was opened with
        const char* parts;      // lines on the process's cost centre afterwards
    };
    const int I = Request::Insert, C = Request::Change;
    const Case cases[] = {
        // The loop asks again after a saved item, and distributes the buffer after the cancel.
        {Kind::Base, 1, {I, I, C}, "1"},
        {Kind::Trasquevo, 1, {I, C}, "1"},
        // A form left at once: the base still distributes what the form left in the buffer.
        {Kind::Base, 0, {I, C}, "1"},
        {Kind::Trasquevo, 0, {I}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(securityOf(c.kind).toStdString() + " " + std::to_string(c.saved));
        clearCommitments();
        forms.clear();
        commitment("K1", "F-1", "03", "", 0, "T2");
        item("K1", 1);
        int toSave = c.saved;
        itemForm = [&] {
            if (data::ctx().GlobalRequest != Request::Insert || toSave == 0) return;
            --toSave;
            FCTI().N_CUOTA = 2;
            ASSERT_TRUE(FCTI.file().tryInsert());
            data::ctx().GlobalResponse = Response::Completed;
        };
        auto w = onMarch(c.kind);
        // The line the form works on: to be spread over the process when saved.
        select("K1", 0);
        FCTI().IMPUTACION = "GASTO";
        FCTI().DB_CR = "DB";
        FCTI().VR_TOTAL = 100;
        FCTI().IND_DISTRIBUIR = "1";
        FCTI().PROCESO = "P1";
        w->Run(3, Request::Insert);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w->Kill();
        EXPECT_EQ(forms, c.forms);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FCTI WHERE CCOSTO = 'A' AND PROCESO = 'P1'"), Q(c.parts));
    }
    itemForm = {};
}

} // namespace

ZORT_ON_EVERY_DATABASE(Trasquevo);
