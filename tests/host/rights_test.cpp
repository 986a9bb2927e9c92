// Who may change what on the demo database, on every path that writes: each update form opened by
// name from outside the module (the host's menus, another module) with insert, change and delete
// (the register's, its variants', the notes', the orders register's and the due-date review's),
// the notes register's buttons on both its lists, the orders register's on its three (the order,
// its lines, their details), the commitments registers' own (the base one and the third and
// fourth: a commitment and its item changed, an item and a commitment deleted), the commitment's
// attachments, the catalogues' lists (amortisation types, parameters), the withholding lines' list,
// the due-date review's lists, the update of a commitment or a note posted without the posting
// service, the note application window, the marking, crossing and order modification windows, the
// order review in both its modes and its launcher, the second company's plan, posting and
// deferral, and the
// variant register's delete, for the demo's user with no right recorded (CONTADOR), its view-only
// user (CONSULTA), its user without the delete right (AUXILIAR) and its administrator (ADMIN).
// Every table is compared before and after each path: without the right nothing changes, with it
// the path writes. The posting queries, which write nothing, are walked the same way and change
// nothing for anyone. The register's own item actions still open the item form to change for a
// user with rights on the register alone.
#include "fixtures/rows.h"
#include "frame/scripted_user.h"
#include "host/demo_windows.h"

#include "authorisation/dto.h"
#include "authorisation/win_glo_cxcxp.h"
#include "catalogues/withholding_lines.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "host/session.h"
#include "orders/globals.h"
#include "plan/totales.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcta.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/tmtz.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/window_conventions.h"
#include "platform/framework/window_manager.h"
#include "platform/security/rights.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The demo's users, by what they may do.
enum Who { NoRow, ViewOnly, NoDelete, Everything };
const char* const kUsers[] = {"CONTADOR", "CONSULTA", "AUXILIAR", "ADMIN"};

// What a path shows the user: the form it opens saves (Writes), the form opens only to be looked
// at (Views), the control that starts it is not there (Hidden) or is there and does nothing
// (Nothing).
enum Outcome { Writes, Views, Hidden, Nothing };

// The demo's rows the paths work on.
const char* const kPayable = "0101202611031";             // FP-1001, two items
const char* const kWithholdings = "0101202610151";        // FC-1950 with its withholding lines
const char* const kNote = "01NOTA202611101";              // NC-0001, two lines
const char* const kOrder = "01#001###2026#11#05#3600001"; // the first November payment order

class DemoRights : public zort::testing::DemoWindowsTest {
protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        using zort::testing::row;
        // A commitment and a note without lines: the ones a delete may take.
        row(FCT.def(), {{"CNSFCT", "CNS-SOLO"},
                        {"COMPANIA", "01"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "900123456"},
                        {"N_FACTURA", "FP-SOLA"},
                        {"ANO", "2026"},
                        {"MES", "12"}});
        row(NDC.def(), {{"NDCCNS", "NOTA-SOLA"},
                        {"COMPANIA", "01"},
                        {"CLASE", "P"},
                        {"N_NOTA", "NC-0102"},
                        {"CLASENOTA", "C"},
                        {"IDTERCERO", "900123456"},
                        {"ANO", "2026"},
                        {"MES", "11"}});
        row(NDC.def(), {{"NDCCNS", "NOTA-OTRA"},
                        {"COMPANIA", "01"},
                        {"CLASE", "P"},
                        {"N_NOTA", "NC-0103"},
                        {"CLASENOTA", "C"},
                        {"IDTERCERO", "900123456"},
                        {"ANO", "2026"},
                        {"MES", "11"}});
        // A second note posted and bound to the payable, with a line: the application window lists
        // both, one for each way of applying.
        row(NDC.def(), {{"NDCCNS", "NOTA-APL"},
                        {"COMPANIA", "01"},
                        {"CLASE", "P"},
                        {"N_NOTA", "NC-0104"},
                        {"CLASENOTA", "C"},
                        {"IDTERCERO", "900123456"},
                        {"VALORT", 500.0},
                        {"EST_CONTAB", "C"},
                        {"CNSFCT", kPayable},
                        {"N_FACTURA", "FP-1001"},
                        {"ANO", "2026"},
                        {"MES", "11"}});
        row(NDCH.def(), {{"NDCCNS", "NOTA-APL"},
                         {"CNSFCT", kPayable},
                         {"N_FACTURA", "FP-1001"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "240801"},
                         {"DB_CR", "DB"},
                         {"VALOR", 500.0},
                         {"IDTERCERO", "900123456"}});
        // A third line of the note, on an account that asks for no dimension.
        row(NDCH.def(), {{"NDCCNS", kNote},
                         {"N_CUOTA", 3},
                         {"IMPUTACION", "240801"},
                         {"DB_CR", "DB"},
                         {"VALOR", 1000.0},
                         {"IDTERCERO", "900123456"}});
        // A second withholding line still open, for the delete.
        row(FCTI.def(), {{"CNSFCT", kWithholdings},
                         {"N_CUOTA", 4},
                         {"IMPUTACION", "236525"},
                         {"DB_CR", "CR"},
                         {"NTZ", "CR"},
                         {"VR_TOTAL", 5000.0},
                         {"CPTORETEN", "SER"},
                         {"N_NOTA", "R"}});
        // Commitments without lines for the registers' deletes.
        for (auto [cns, number] : {std::pair{"CNS-SOLB", "FP-SOLB"}, std::pair{"CNS-SOLC", "FP-SOLC"},
                                   std::pair{"CNS-SOLD", "FP-SOLD"}})
            row(FCT.def(), {{"CNSFCT", cns},
                            {"COMPANIA", "01"},
                            {"CLASE", "P"},
                            {"IDTERCERO", "900123456"},
                            {"N_FACTURA", number},
                            {"ANO", "2026"},
                            {"MES", "12"}});
        // A payable of three items of a supplier listed after every other (the registers' lists
        // and AUXILIAR's first row stay as they were), open and unposted, AUXILIAR's: the registers'
        // changes and item deletes work on it.
        row(PRO.def(), {{"IDTERCERO", "999000111"}, {"RAZONSOCIAL", "Proveedor de Prueba"}});
        row(FCT.def(), {{"CNSFCT", "CNS-ITEMS"},
                        {"COMPANIA", "01"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "999000111"},
                        {"N_FACTURA", "FP-ITEMS"},
                        {"TRANSACCION", "COMPRAS"},
                        {"F_FACTURA", makeDate(2026, 12, 1)},
                        {"PLAZO", 30},
                        {"VR_FACTURA", 300.0},
                        {"VR_TOTAL", 300.0},
                        {"F_VENCE", makeDate(2026, 12, 31)},
                        {"TOTALDEBITO", 300.0},
                        {"TOTALCREDITO", 300.0},
                        {"TIPO", "FAC"},
                        {"SUBTIPO", "NAL"},
                        {"TIPO_CAL", "C"},
                        {"GEN_CUOTA", "0"},
                        {"PAG_INTERES", "N"},
                        {"IND_TASA", "0"},
                        {"MONEDA", "COP"},
                        {"CIUDAD", "11001"},
                        {"TP_APLICACION", "2"},
                        {"USUARIO", "AUXILIAR"},
                        {"ANO", "2026"},
                        {"MES", "12"}});
        for (int n : {1, 2, 3})
            row(FCTI.def(), {{"CNSFCT", "CNS-ITEMS"},
                             {"N_CUOTA", n},
                             {"IMPUTACION", "240801"},
                             {"DB_CR", "DB"},
                             {"IDTERCERO", "999000111"},
                             {"F_P_C", makeDate(2026, 12, 31)},
                             {"REFERENCIA1", "FP-ITEMS"},
                             {"VR_TOTAL", 100.0}});
        // A deferred payable of the second company, with its item: "Diferir" makes its deferral.
        row(FCT.def(), {{"CNSFCT", "0201202612013"},
                        {"COMPANIA", "02"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "900123456"},
                        {"N_FACTURA", "FP-3003"},
                        {"TRANSACCION", "COMPRAS"},
                        {"F_FACTURA", makeDate(2026, 12, 1)},
                        {"VR_FACTURA", 600000.0},
                        {"VR_TOTAL", 600000.0},
                        {"CUOTA", 600000.0},
                        {"DIFERIDO", "1"},
                        {"TRANS_DFR", "COMPRAS"},
                        {"F_INICIAL", makeDate(2026, 12, 1)},
                        {"F_VIGENCIA", makeDate(2027, 5, 31)},
                        {"AMORTIZACION", 30},
                        {"TP_APLICACION", "1"},
                        {"ANO", "2026"},
                        {"MES", "12"}});
        row(FCTI.def(), {{"CNSFCT", "0201202612013"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "510505"},
                         {"DB_CR", "DB"},
                         {"VR_TOTAL", 600000.0}});
        // A class without parameters, for the insert.
        exec(Q("DELETE FROM VCF WHERE CLASE = 'A'"));
        // The note posted and bound to the payable: the application window lists it.
        exec(Q("UPDATE NDC SET EST_CONTAB = 'C', CNSFCT = '") + Q(kPayable) +
             Q("', N_FACTURA = 'FP-1001' WHERE NDCCNS = '") + Q(kNote) + Q("'"));
        // The payables class, as the notes register leaves it.
        GLO::CLASE = "P";
        // Attachments on the first commitment each user's register lists; AUXILIAR lists only its own.
        exec(Q("UPDATE FCT SET USUARIO = 'AUXILIAR' WHERE CNSFCT = '") + Q(kPayable) + Q("'"));
        // The second company's commitments are AUXILIAR's too: its plan and posting are tried there.
        exec(Q("UPDATE FCT SET USUARIO = 'AUXILIAR' WHERE COMPANIA = '02'"));
        for (const char* cns : {kPayable, "0101202611033"})
            row(FCTA.def(),
                {{"CNSFCT", cns}, {"ITEM", 1}, {"DESCRIPCION", "Factura"}, {"ARCHIVO", "/tmp/f.pdf"}});
    }
    void as(Who who, const char* company = "01") {
        QString error;
        ASSERT_TRUE(host::signIn(Q(kUsers[who]), &error, Q(company))) << error.toStdString();
    }

    // Every row of every table, each as its table's name and its values, in one sorted list.
    QStringList snapshot() {
        QStringList rows;
        for (const data::TableDef* t : allTables()) {
            QSqlQuery q(db().db());
            if (!q.exec(Q("SELECT * FROM ") + QLatin1String(t->name()))) continue;
            while (q.next()) {
                QString line = QLatin1String(t->name());
                for (int i = 0; i < q.record().count(); ++i)
                    line += QLatin1Char('|') + q.value(i).toString();
                rows << line;
            }
        }
        rows.sort();
        return rows;
    }
    // The rows one snapshot has and the other lacks, "-" for the gone and "+" for the new.
    static std::string changes(const QStringList& before, const QStringList& after) {
        QString out;
        for (const QString& r : before)
            if (!after.contains(r)) out += Q("- ") + r + QLatin1Char('\n');
        for (const QString& r : after)
            if (!before.contains(r)) out += Q("+ ") + r + QLatin1Char('\n');
        return out.toStdString();
    }

    void formsByName(Who who);
    void windowButtons(Who who);

    zort::testing::ScriptedUser scripted;
};

// A form opened by its exported name, as the host or another module opens it.
struct Opened {
    const char* name;
    int request;
    const char* form;                            // the window that opens
    std::function<void()> prime;                 // the caller's buffers
    std::function<void(HeadlessDriver&)> writes; // what the user does on the form, ending in a save
    std::function<bool()> call;                  // the call by name
};

bool byName(const char* name) {
    return zort1::callExported(Q(name));
}

// The form opened to view offers no save and nothing to type. (The due-date review forms keep
// their OK, which then only closes.)
void onlyLooks(HeadlessDriver& d, const char* form) {
    d.opens(Q(form))
        .inspect([form](const Window& w) {
            EXPECT_EQ(w.statusText(), Q("View Record")) << form;
            const Control* ok = w.find(Q("?OK"));
            if (!QString::fromLatin1(form).endsWith(Q("rev"))) {
                EXPECT_TRUE(!ok || !w.isShown(*ok)) << form;
            }
        })
        .press(Q("?Cancel"));
}

// Each form opened by name with each request: the user's own right on the form decides.
void DemoRights::formsByName(Who who) {
    zort::plan::GFCTIGroup itemGroup{Q("N"), Q("0"), 0};
    zort1::SaldoFCTIret balance{true, 1000000.0};
    const auto ok = [](HeadlessDriver& d) { d.press(Q("?OK")); };
    const Opened forms[] = {
        {"commitment change", Request::Change, "zort1:FrmFCT", [] { fetchCommitment(kPayable); },
         [](HeadlessDriver& d) { d.type(Q("?FCT:PLAZO"), Q("45")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMFCT"); }},
        {"commitment delete", Request::Delete, "zort1:FrmFCT", [] { fetchCommitment("CNS-SOLO"); }, ok,
         [] { return byName("ZORT1:FRMFCT"); }},
        {"item insert", Request::Insert, "Zort1:FrmFCTIc", [] { fetchCommitment(kPayable); },
         [](HeadlessDriver& d) {
             d.type(Q("?FCTI:IMPUTACION"), Q("240801")).type(Q("?FCTI:VR_TOTAL"), Q("80")).press(Q("?OK"));
         },
         [&] { return zort1::callExported(zort::plan::kItemForm, itemGroup); }},
        {"item change", Request::Change, "Zort1:FrmFCTIc", [] { fetchItem(kPayable, 2); },
         [](HeadlessDriver& d) { d.type(Q("?FCTI:VR_TOTAL"), Q("230000")).press(Q("?OK")); },
         [&] { return zort1::callExported(zort::plan::kItemForm, itemGroup); }},
        {"item delete", Request::Delete, "Zort1:FrmFCTIc", [] { fetchItem(kPayable, 2); }, ok,
         [&] { return zort1::callExported(zort::plan::kItemForm, itemGroup); }},
        {"withholding insert", Request::Insert, "zort1:FrmFCTIret", [] { fetchCommitment(kWithholdings); },
         [](HeadlessDriver& d) {
             d.type(Q("?FCTI:IMPUTACION"), Q("236515"))
                 .type(Q("?FCTI:BASE"), Q("100000"))
                 .type(Q("?FCTI:NTZ"), Q("CR"))
                 .press(Q("?OK"));
         },
         [&] { return zort1::callExported(Q("ZORT1:FRMFCTIRET"), balance); }},
        {"withholding change", Request::Change, "zort1:FrmFCTIret", [] { fetchItem(kWithholdings, 2); },
         [](HeadlessDriver& d) { d.type(Q("?FCTI:BASE"), Q("500000")).press(Q("?OK")); },
         [&] { return zort1::callExported(Q("ZORT1:FRMFCTIRET"), balance); }},
        {"withholding delete", Request::Delete, "zort1:FrmFCTIret", [] { fetchItem(kWithholdings, 4); }, ok,
         [&] { return zort1::callExported(Q("ZORT1:FRMFCTIRET"), balance); }},
        {"note insert", Request::Insert, "Zort1:FrmNDC", [] { NDC().clear(); },
         [](HeadlessDriver& d) {
             d.type(Q("?NDC:N_NOTA"), Q("NC-0100")).type(Q("?NDC:IDTERCERO"), Q("900123456")).press(Q("?OK"));
         },
         [] { return byName("ZORT1:FRMNDC"); }},
        {"note change", Request::Change, "Zort1:FrmNDC", [] { fetchNote("NOTA-SOLA"); },
         [](HeadlessDriver& d) { d.type(Q("?NDC:IDTERCERO"), Q("830555111")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMNDC"); }},
        {"note delete", Request::Delete, "Zort1:FrmNDC", [] { fetchNote("NOTA-SOLA"); }, ok,
         [] { return byName("ZORT1:FRMNDC"); }},
        {"bound line insert", Request::Insert, "Zort1:FrmNDCH", [] { fetchNote(kNote); },
         [](HeadlessDriver& d) {
             d.type(Q("?NDCH:IMPUTACION"), Q("519530")).type(Q("?NDCH:VALOR"), Q("10")).press(Q("?OK"));
         },
         [] { return byName("ZORT1:FRMNDCH"); }},
        {"bound line change", Request::Change, "Zort1:FrmNDCH", [] { fetchNoteLine(kNote, 2); },
         [](HeadlessDriver& d) { d.type(Q("?NDCH:VALOR"), Q("19500")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMNDCH"); }},
        {"bound line delete", Request::Delete, "Zort1:FrmNDCH", [] { fetchNoteLine(kNote, 2); }, ok,
         [] { return byName("ZORT1:FRMNDCH"); }},
        {"free line insert", Request::Insert, "Zort1:FrmNDCHc", [] { fetchNote(kNote); },
         [](HeadlessDriver& d) {
             d.type(Q("?NDCH:IMPUTACION"), Q("240801")).type(Q("?NDCH:VALOR"), Q("10")).press(Q("?OK"));
         },
         [] { return byName("ZORT1:FRMNDCHC"); }},
        {"free line change", Request::Change, "Zort1:FrmNDCHc", [] { fetchNoteLine(kNote, 3); },
         [](HeadlessDriver& d) { d.type(Q("?NDCH:VALOR"), Q("1500")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMNDCHC"); }},
        {"free line delete", Request::Delete, "Zort1:FrmNDCHc", [] { fetchNoteLine(kNote, 3); }, ok,
         [] { return byName("ZORT1:FRMNDCHC"); }},
        {"application change", Request::Change, "Zort1:FrmNDCapl", [] { fetchNote(kNote); },
         [](HeadlessDriver& d) { d.type(Q("?NDC:N_NOTA"), Q("NC-0001A")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMNDCAPL"); }},
        {"application delete", Request::Delete, "Zort1:FrmNDCapl", [] { fetchNote("NOTA-OTRA"); }, ok,
         [] { return byName("ZORT1:FRMNDCAPL"); }},
        {"amortisation type insert", Request::Insert, "Zort1:FrmTMTZ", [] { TMTZ().clear(); },
         [](HeadlessDriver& d) { d.type(Q("?TMTZ:TP_AMORTIZA"), Q("DIARIO")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMTMTZ"); }},
        {"amortisation type change", Request::Change, "Zort1:FrmTMTZ",
         [] { fetchRecord(TMTZ.def(), TMTZLLAVE, [] { TMTZ().TP_AMORTIZA = "MENSUAL"; }); },
         [](HeadlessDriver& d) { d.type(Q("?TMTZ:DESCRIPCION"), Q("Cada mes")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMTMTZ"); }},
        {"amortisation type delete", Request::Delete, "Zort1:FrmTMTZ",
         [] { fetchRecord(TMTZ.def(), TMTZLLAVE, [] { TMTZ().TP_AMORTIZA = "TRIMESTRAL"; }); }, ok,
         [] { return byName("ZORT1:FRMTMTZ"); }},
        {"parameters delete", Request::Delete, "Zort1:FrmVCF",
         [] { fetchRecord(VCF.def(), VCFLLAVE, [] { VCF().CLASE = "D"; }); }, ok,
         [] { return byName("ZORT1:FRMVCF"); }},
        {"parameters insert", Request::Insert, "Zort1:FrmVCF", [] { VCF().clear(); },
         [](HeadlessDriver& d) { d.type(Q("?VCF:CLASE"), Q("Ajustes")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMVCF"); }},
        {"variant commitment change", Request::Change, "zort1:FrmFCTXX", [] { fetchCommitment(kPayable); },
         [](HeadlessDriver& d) { d.type(Q("?FCT:PLAZO"), Q("60")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMFCTXX"); }},
        {"second variant commitment change", Request::Change, "zort1:FrmFCTTrasqu",
         [] { fetchCommitment(kPayable); },
         [](HeadlessDriver& d) { d.type(Q("?FCT:PLAZO"), Q("75")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMFCTTRASQU"); }},
        {"order change", Request::Change, "Zort1:FrmCIG", [] { fetchOrder(kOrder); },
         [](HeadlessDriver& d) { d.type(Q("?CIG:N_CBTE"), Q("EG-0099")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMCIG"); }},
        {"order line change", Request::Change, "Zort1:FrmCIGD",
         [] {
             zort1::ChangeConditionsMode = 0;
             fetchOrderDetail(kOrder);
         },
         // A transfer names the account it pays into.
         [](HeadlessDriver& d) {
             d.type(Q("?CIGD:BANCOT"), Q("02"))
                 .type(Q("?CIGD:SUCURSALT"), Q("20"))
                 .type(Q("?CIGD:CTA_BCOT"), Q("0550-9999"))
                 .press(Q("?OK"));
         },
         [] { return byName("ZORT1:FRMCIGD"); }},
        {"order detail change", Request::Change, "zort1:FrmCIGH", [] { fetchOrderDetail(kOrder); },
         [](HeadlessDriver& d) { d.type(Q("?CIGH:VALOR"), Q("90000")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMCIGH"); }},
        {"order detail delete", Request::Delete, "zort1:FrmCIGH", [] { fetchOrderDetail(kOrder); }, ok,
         [] { return byName("ZORT1:FRMCIGH"); }},
        {"due date review", Request::Change, "zort1:FrmFCTrev", [] { fetchCommitment(kPayable); },
         [](HeadlessDriver& d) { d.type(Q("?FCT:F_VENCE"), Q("15/12/2026")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMFCTREV"); }},
        {"instalment due date review", Request::Change, "zort1:FrmFCTIrev", [] { fetchItem(kPayable, 1); },
         [](HeadlessDriver& d) { d.type(Q("?FCTI:F_P_C"), Q("15/12/2026")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMFCTIREV"); }},
        {"parameters change", Request::Change, "Zort1:FrmVCF",
         [] { fetchRecord(VCF.def(), VCFLLAVE, [] { VCF().CLASE = "P"; }); },
         [](HeadlessDriver& d) { d.type(Q("?VCF:PLAZO"), Q("45")).press(Q("?OK")); },
         [] { return byName("ZORT1:FRMVCF"); }},
    };
    // On each form the same rights as the demo records on the registers.
    for (const char* form : {"zort1:FrmFCT", "Zort1:FrmFCTIc", "zort1:FrmFCTIret", "Zort1:FrmNDC",
                             "Zort1:FrmNDCH", "Zort1:FrmNDCHc", "Zort1:FrmNDCapl", "Zort1:FrmTMTZ",
                             "Zort1:FrmVCF", "zort1:FrmFCTXX", "zort1:FrmFCTTrasqu", "Zort1:FrmCIG",
                             "Zort1:FrmCIGD", "zort1:FrmCIGH", "zort1:FrmFCTrev", "zort1:FrmFCTIrev"}) {
        ASSERT_TRUE(security::setRights("CONSULTA", "ZORT1", Q(form), {.viewOnly = true}));
        ASSERT_TRUE(security::setRights("AUXILIAR", "ZORT1", Q(form), {.insert = true, .change = true}));
    }
    as(who);
    if (HasFatalFailure()) return;
    {
        for (const Opened& f : forms) {
            SCOPED_TRACE(std::string(kUsers[who]) + ", " + f.name);
            const bool writes = who == Everything || (who == NoDelete && f.request != Request::Delete);
            f.prime();
            if (HasFatalFailure()) return;
            scripted.driver.reset();
            if (writes) {
                scripted.driver.opens(Q(f.form));
                f.writes(scripted.driver);
            } else {
                onlyLooks(scripted.driver, f.form);
            }
            const QStringList before = snapshot();
            data::ctx().GlobalRequest = f.request;
            EXPECT_TRUE(f.call());
            EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
            EXPECT_EQ(data::ctx().GlobalResponse, writes ? Response::Completed : Response::Cancelled);
            if (writes)
                EXPECT_NE(changes(before, snapshot()), "");
            else
                EXPECT_EQ(changes(before, snapshot()), "");
        }
    }
}

// A path through a window the host's menus open: what the user does between the window's opening
// and its closing, for the outcome the user meets.
struct Through {
    const char* name;
    const char* window;
    std::function<void()> menu;
    std::function<void(HeadlessDriver&, Outcome)> steps;
    Outcome outcomes[4];         // for NoRow, ViewOnly, NoDelete, Everything
    const char* told = nullptr;  // what the window tells as it opens, answered
    bool closesWhenDone = false; // the window closes itself once it has written
};

void openMenu(const char* procedure) {
    GLO::CLASE_NOM = "P";
    data::ctx().GlobalRequest = 0;
    // The registers get the mode the host's menus give them.
    const QString name = QString::fromLatin1(procedure);
    if (name == Q("ZORT1:BRWNDC") || name == Q("ZORT1:BRWFCT") || name == Q("ZORT1:BRWFCTXX") ||
        name == Q("ZORT1:BRWFCTTRASQUEVO") || name == Q("ZORT1:BRWFCTMOD")) {
        QString mode = name == Q("ZORT1:BRWFCTMOD") ? Q("M") : Q("N");
        EXPECT_TRUE(zort1::callExported(Q(procedure), mode));
    } else {
        EXPECT_TRUE(zort1::callExported(Q(procedure)));
    }
}

// The button pressed opens `form`: to save (the user's steps), to view, or the button is hidden.
std::function<void(HeadlessDriver&, Outcome)> button(std::function<void(HeadlessDriver&)> select,
                                                     const char* control, const char* form,
                                                     std::function<void(HeadlessDriver&)> writes) {
    return [=](HeadlessDriver& d, Outcome o) {
        select(d);
        if (o == Hidden) {
            d.inspect([control](const Window& w) {
                const Control* c = w.find(Q(control));
                EXPECT_TRUE(c && !w.isShown(*c)) << control;
            });
            return;
        }
        d.press(Q(control));
        if (o == Views) return onlyLooks(d, form);
        if (o == Writes) writes(d);
    };
}

const auto none = [](HeadlessDriver&) {};

// The control is there and cannot be pressed.
void disabled(HeadlessDriver& d, const char* control) {
    d.inspect([control](const Window& w) {
        const Control* c = w.find(Q(control));
        EXPECT_TRUE(c && w.isShown(*c) && !w.isEnabled(*c)) << control;
    });
}

// A marking window over the demo's supplier, as the global authorisation opens it.
void marking(const char* procedure, const char* thirdParty = "900123456") {
    GLO::CLASE_NOM = "P";
    zort1::WinTagFCT2Group g{Q(thirdParty), Q("CF")};
    EXPECT_TRUE(zort1::callExported(Q(procedure), g));
}

// The orders of the marked rows generated: the payment terms given, the run told.
void generate(HeadlessDriver& d, const char* paymentForm = "TRANSFER") {
    d.press(Q("?OKBUTTON"))
        .opens(Q("Zort1:EspecifacionPag"))
        .type(Q("?GLO:FPF"), Q(paymentForm))
        .press(Q("?Button3"))
        // The vouchers' output choice closed unanswered, then the numbers generated.
        .opens(Q("O_GETDEV"))
        .closeWindow()
        .answer(Button::OK);
}

// The first row marked, then the generation, offered only with the right to insert.
std::function<void(HeadlessDriver&, Outcome)> generation(const char* paymentForm) {
    return [paymentForm](HeadlessDriver& d, Outcome o) {
        d.toggle(Q("?LIST1"), 1);
        if (o == Nothing) return disabled(d, "?OKBUTTON");
        generate(d, paymentForm);
    };
}

// Each button that writes, of the notes register, the commitment's attachments, the note
// application, the marking, crossing and modification windows, the order review and the
// registers: the user's rights on the window decide.
void DemoRights::windowButtons(Who who) {
    const auto notes = [] { openMenu("ZORT1:BRWNDC"); };
    const auto lines = [](int n) {
        return [n](HeadlessDriver& d) { d.select(Q("?BROWSE:1"), 1).select(Q("?LIST"), n); };
    };
    const auto noteRow = [](int n) { return [n](HeadlessDriver& d) { d.select(Q("?BROWSE:1"), n); }; };
    // The register of the second company, signed in there as the same user.
    const auto inSecondCompany = [this, who] {
        as(who, "02");
        openMenu("ZORT1:BRWFCT");
        as(who);
    };
    // Its December period chosen, then its commitment `row` and the button.
    const auto secondCompany = [](int row, const char* control, std::function<void(HeadlessDriver&)> writes) {
        return [=](HeadlessDriver& d, Outcome o) {
            if (o == Hidden) {
                d.inspect([control](const Window& w) {
                    for (const char* c : {control, "?Button7", "?Button14", "?Diferir"})
                        EXPECT_FALSE(w.isShown(*w.find(Q(c)))) << c;
                });
                return;
            }
            d.press(Q("?CallLookup"))
                .opens(Q("Nuba0:SlcCPCA"))
                .select(Q("?Browse:1"), 2)
                .press(Q("?Select"))
                .select(Q("?BROWSE:1"), row);
            writes(d);
        };
    };
    // Where the commitment without lines stands in the variant register, as the administrator
    // lists it.
    int solo = 0;
    if (who == Everything) {
        as(Everything);
        scripted.driver.reset();
        scripted.driver.opens(Q("Zort1:BrwFCTXX"))
            .inspect([&solo](const Window& w) {
                const auto& rows = w.find(Q("?BROWSE:1"))->rows;
                for (size_t i = 0; i < rows.size(); ++i)
                    if (rows[i][2].text.trimmed() == Q("FP-SOLA")) solo = static_cast<int>(i) + 1;
            })
            .press(Q("?Close"));
        openMenu("ZORT1:BRWFCTXX");
        ASSERT_GT(solo, 0);
    }
    // The rights the demo records on the registers, on the windows it records none for.
    for (const char* window :
         {"Zort1:WinChgPag", "Zort1:BrwCIGDBCO", "Zort1:WinTagFCT2", "Zort1:WinTagCruzar", "Zort1:WinChgCIG",
          "Zort1:BrwCIG", "Zort1:BrwFCTTrasquevo", "Zort1:BrwFCTMod", "Zort1:WinActFCT", "Zort1:WinActNDC",
          "Zort1:BrwTMTZ", "Zort1:BrwVCF", "Zort1:BrwfctiRet", "zort1:RevisarFCT", "Yepw:WinTagCIGR"}) {
        ASSERT_TRUE(security::setRights("CONSULTA", "ZORT1", Q(window), {.viewOnly = true}));
        ASSERT_TRUE(security::setRights("AUXILIAR", "ZORT1", Q(window), {.insert = true, .change = true}));
    }
    const auto attachments = [](const char* control, std::function<void(HeadlessDriver&)> writes) {
        return [=](HeadlessDriver& d, Outcome o) {
            d.select(Q("?BROWSE:1"), 1).press(Q("?Button10")).opens(Q("Nuba2:BrwFCTA"));
            if (o == Hidden)
                d.inspect([control](const Window& w) { EXPECT_FALSE(w.isShown(*w.find(Q(control)))); });
            else
                writes(d);
            d.press(Q("?Close"));
        };
    };
    // The orders register over the days up to the first November payment order's, that order
    // selected, its line and its detail.
    const auto orders = [] { openMenu("ZORT1:BRWCIG"); };
    const auto order = [](int list) {
        return [list](HeadlessDriver& d) {
            for (const char* date : {"?Button13", "?Button14"})
                d.press(Q(date))
                    .opens(Q("Wuq55:O_CALENDAR"))
                    .type(Q("?Fecha"), Q(date == std::string("?Button13") ? "01/01/2025" : "05/11/2026"))
                    .press(Q("?OK"));
            d.answer(Button::OK);
            if (list > 0) d.select(Q("?BROWSE:1"), 1);
            if (list > 1) d.select(Q("?LIST"), 1);
            if (list > 2) d.select(Q("?LIST:2"), 1);
        };
    };
    const char* const initialFilter = "CNSCIG = ''";
    // The order review of payables, as the host's menu opens it.
    const auto review = [] {
        GLO::CLASE = "P";
        openMenu("ZORT1:WINCHGPAG");
    };
    const auto third = [] { openMenu("ZORT1:BRWFCTTRASQUEVO"); };
    const auto fourth = [] { openMenu("ZORT1:BRWFCTMOD"); };
    // The commitment of that number found through the register's search, and selected.
    const auto found = [](const char* number) {
        return
            [number](HeadlessDriver& d) { d.type(Q("?loc:n_factura"), Q(number)).select(Q("?BROWSE:1"), 1); };
    };
    const auto foundItem = [found](const char* number, int item) {
        return [=](HeadlessDriver& d) {
            found(number)(d);
            d.select(Q("?LIST"), item);
        };
    };
    // A delete offered to the users with the right to delete only: found and pressed by them.
    const auto deleting = [](std::function<void(HeadlessDriver&)> select, const char* control,
                             std::function<void(HeadlessDriver&)> writes) {
        return [=](HeadlessDriver& d, Outcome o) {
            if (o == Hidden) {
                d.inspect(
                    [control](const Window& w) { EXPECT_FALSE(w.isShown(*w.find(Q(control)))) << control; });
                return;
            }
            select(d);
            d.press(Q(control));
            if (o == Writes) writes(d);
        };
    };
    // Each change its own term: a save of what is stored already would show no change.
    const auto commitmentChanged = [](const char* term) {
        return [term](HeadlessDriver& d) {
            d.opens(Q("zort1:FrmFCT")).type(Q("?FCT:PLAZO"), Q(term)).press(Q("?OK"));
        };
    };
    const auto itemChanged = [](const char* value) {
        return [value](HeadlessDriver& d) {
            d.opens(Q("Zort1:FrmFCTIc")).type(Q("?FCTI:VR_TOTAL"), Q(value)).press(Q("?OK"));
        };
    };
    const auto itemDeleted = [](HeadlessDriver& d) {
        d.answer(Q("Desea realmente eliminar el registro actual?"), Button::Yes);
    };
    const auto commitmentDeleted = [](HeadlessDriver& d) {
        d.answer(Q("Desea borrar el registro ?"), Button::Yes);
    };
    const auto updated = [](HeadlessDriver& d, Outcome o) {
        if (o == Hidden) {
            d.inspect([](const Window& w) { EXPECT_FALSE(w.isShown(*w.find(Q("?Button1")))); });
            return;
        }
        d.type(Q("?LOC:TIPO"), Q("A")).press(Q("?Button1")).answer(Button::OK);
    };
    // The withholding lines of the demo's receivable, handed over as a marking window does.
    const auto withholdingLines = [] {
        fetchCommitment(kWithholdings);
        zort1::GFCTQueue rows{
            true,
            {{Q(kWithholdings), Q("FC-1950"), makeDate(2026, 9, 15), makeDate(2026, 10, 15), 950000.0}}};
        EXPECT_TRUE(zort1::callExported(Q("ZORT1:BRWFCTIRET"), rows));
    };
    const auto postingQuery = [](const char* procedure) {
        return [procedure] {
            GLO::FILTRADO = "";
            EXPECT_TRUE(zort1::callExported(Q(procedure)));
        };
    };
    const Through paths[] = {
        {"note insert",
         "Zort1:BrwNDC",
         notes,
         button(none, "?Insert:3", "Zort1:FrmNDC",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmNDC"))
                        .type(Q("?NDC:N_NOTA"), Q("NC-0200"))
                        .type(Q("?NDC:IDTERCERO"), Q("900123456"))
                        .press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"note change",
         "Zort1:BrwNDC",
         notes,
         button(noteRow(2), "?Change:3", "Zort1:FrmNDC",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmNDC")).type(Q("?NDC:IDTERCERO"), Q("830555111")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"note delete",
         "Zort1:BrwNDC",
         notes,
         button(noteRow(3), "?Delete:3", "Zort1:FrmNDC",
                [](HeadlessDriver& d) { d.answer(Q("Desea borrar el registro ?"), Button::Yes); }),
         {Hidden, Hidden, Hidden, Writes}},
        {"line insert",
         "Zort1:BrwNDC",
         notes,
         button(lines(1), "?Insert", "Zort1:FrmNDCHc",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmNDCHc"))
                        .type(Q("?NDCH:IMPUTACION"), Q("240801"))
                        .type(Q("?NDCH:VALOR"), Q("10"))
                        .press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"line change",
         "Zort1:BrwNDC",
         notes,
         button(lines(3), "?Change", "Zort1:FrmNDCHc",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmNDCHc")).type(Q("?NDCH:VALOR"), Q("1500")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"line delete",
         "Zort1:BrwNDC",
         notes,
         button(lines(3), "?Delete", "Zort1:FrmNDCHc",
                [](HeadlessDriver& d) { d.answer(Q("Desea borrar el registro ?"), 1); }),
         {Hidden, Hidden, Hidden, Writes}},
        {"attachment added",
         "Zort1:BrwFCT",
         [] { openMenu("ZORT1:BRWFCT"); },
         attachments("?Agregar",
                     [](HeadlessDriver& d) {
                         d.type(Q("?DESCRIPCION"), Q("Contrato"))
                             .type(Q("?ARCHIVO"), Q("/tmp/contrato.pdf"))
                             .press(Q("?Agregar"));
                     }),
         {Hidden, Hidden, Writes, Writes}},
        {"attachment removed",
         "Zort1:BrwFCT",
         [] { openMenu("ZORT1:BRWFCT"); },
         attachments("?Borrar",
                     [](HeadlessDriver& d) {
                         d.select(Q("?Browse:1"), 1)
                             .press(Q("?Borrar"))
                             .answer(Q("Desea borrar el registro ?"), Button::Yes);
                     }),
         {Hidden, Hidden, Writes, Writes}},
        // The application form is the window's own caller: its request stands as the window's
        // rights gave it, whatever the user's rights on the form.
        {"application through its form",
         "Zort1:SlcNDCapl",
         [] { openMenu("ZORT1:SLCNDCAPL"); },
         button(noteRow(1), "?Change", "Zort1:FrmNDCapl",
                [](HeadlessDriver& d) {
                    // The window then says what the application did.
                    d.opens(Q("Zort1:FrmNDCapl")).press(Q("?OK")).answer(Button::OK);
                }),
         {Hidden, Hidden, Writes, Writes}},
        // The modification of the demo's authorised November order rewrites it with the right to
        // change (before the review reverses that authorisation below).
        {"order modified",
         "Zort1:WinChgCIG",
         [] {
             GLO::CLASE_NOM = "P";
             zort1::authorisation::DTOGroup g;
             g.F_D = makeDate(2026, 11, 1);
             g.F_H = makeDate(2026, 11, 30);
             g.IDTERCERO = "900123456";
             g.CNSCIG = "01#001###2026#11#06#3600001";
             EXPECT_TRUE(zort1::callExported(Q("ZORT1:WINCHGCIG"), g));
         },
         // The order's commitment comes marked.
         [](HeadlessDriver& d, Outcome o) {
             if (o == Nothing) return disabled(d, "?OKBUTTON");
             // The order built again in place, printed and told.
             d.press(Q("?OKBUTTON"))
                 .answer(Q("Proceso"), Button::OK)
                 .opens(Q("O_GETDEV"))
                 .closeWindow()
                 .answer(Button::OK);
         },
         {Nothing, Nothing, Writes, Writes}},
        // The order review in its reversal mode: the reversal changes a line, with the right to
        // change alone. Every unposted line listed, the first two reversed (one is authorised).
        {"authorisation reversed",
         "Zort1:BrwCIGDBCO",
         [] {
             GLO::TPCHG = 1;
             openMenu("ZORT1:BRWCIGDBCO");
             GLO::TPCHG = 0;
         },
         [](HeadlessDriver& d, Outcome o) {
             d.press(Q("?Button10"));
             if (o == Nothing) return disabled(d, "?Button5");
             for (int row : {1, 2})
                 d.select(Q("?BROWSE:1"), row).press(Q("?Button5"));
         },
         {Nothing, Nothing, Writes, Writes}},
        // Its other mode: the line form opens to change on the review's right to change, else to
        // show the conditions.
        {"conditions changed",
         "Zort1:BrwCIGDBCO",
         [] { openMenu("ZORT1:BRWCIGDBCO"); },
         button(noteRow(1), "?Button8", "Zort1:FrmCIGD",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmCIGD")).type(Q("?CIGD:CTA_BCOT"), Q("0550-9999")).press(Q("?OK"));
                }),
         {Views, Views, Writes, Writes}},
        // The same change reached from the review's launcher, as its menu entry opens it.
        {"conditions changed through the review",
         "Zort1:WinChgPag",
         review,
         [](HeadlessDriver& d, Outcome o) {
             d.press(Q("?Button4"))
                 .opens(Q("Zort1:BrwCIGDBCO"))
                 .select(Q("?BROWSE:1"), 1)
                 .press(Q("?Button8"));
             if (o == Views)
                 onlyLooks(d, "Zort1:FrmCIGD");
             else
                 d.opens(Q("Zort1:FrmCIGD")).type(Q("?CIGD:CTA_BCOT"), Q("0550-8888")).press(Q("?OK"));
             d.press(Q("?Close"));
         },
         {Views, Views, Writes, Writes}},
        // The launcher's authorisation and annulment open windows that only change order lines:
        // offered with the right to change on the launcher alone.
        {"authorisation and annulment offered by the review",
         "Zort1:WinChgPag",
         review,
         [](HeadlessDriver& d, Outcome o) {
             if (o == Nothing) {
                 disabled(d, "?Button5");
                 disabled(d, "?Button10");
                 return;
             }
             d.press(Q("?Button5")).opens(Q("Yepw:WinTagCIG")).press(Q("?Close"));
             d.press(Q("?Button10")).opens(Q("Yepw:WinTagCIGAnula")).press(Q("?Close"));
         },
         {Nothing, Nothing, Views, Views}},
        // The global authorisation offers the marking and the reversal to those whose rights
        // there let them generate (add) and reverse (change) orders.
        {"marking and reversal offered by the global authorisation",
         "Zort1:WinGloCxCxP",
         [this] {
             openMenu("ZORT1:WINGLOCXCXP");
             scripted.driver.joinThreads();
         },
         [](HeadlessDriver& d, Outcome o) {
             if (o == Hidden) {
                 d.inspect([](const Window& w) {
                     for (const char* c : {"?Autorizar", "?Button5"})
                         EXPECT_FALSE(w.isShown(*w.find(Q(c)))) << c;
                 });
                 return;
             }
             d.press(Q("?Autorizar")).opens(Q("Zort1:WinTagFCT2")).press(Q("?CLOSE"));
             d.press(Q("?Button5"));
             // The reversal opens beside the launcher.
             d.beside(Q("YEPW:WINTAGCIGR")).opens(Q("Yepw:WinTagCIGR")).press(Q("?Close")).mainThread();
         },
         {Hidden, Hidden, Views, Views}},
        // The second company's register (installation type "1"): the financial plan of FP-3002
        // and the posting of FP-3001 write the commitment, offered with the right to change only.
        {"financial plan",
         "Zort1:BrwFCT",
         inSecondCompany,
         secondCompany(2, "?Button7", [](HeadlessDriver& d) { d.press(Q("?Button7")); }),
         {Hidden, Hidden, Writes, Writes}},
        {"posting",
         "Zort1:BrwFCT",
         inSecondCompany,
         secondCompany(1, "?Button14", [](HeadlessDriver& d) { d.press(Q("?Button14")); }),
         {Hidden, Hidden, Writes, Writes}},
        // The register without posting control, on which only the administrator has a right: a
        // delete is offered to no one else (it would open the record to view).
        {"variant commitment deleted",
         "Zort1:BrwFCTXX",
         [] { openMenu("ZORT1:BRWFCTXX"); },
         [&solo](HeadlessDriver& d, Outcome o) {
             if (o == Hidden) {
                 d.inspect([](const Window& w) { EXPECT_FALSE(w.isShown(*w.find(Q("?Delete:3")))); });
                 return;
             }
             d.select(Q("?BROWSE:1"), solo)
                 .press(Q("?Delete:3"))
                 .answer(Q("Desea borrar el registro ?"), Button::Yes);
         },
         {Hidden, Hidden, Hidden, Writes}},
        // The marking window over the demo's supplier, as the global authorisation opens it: the
        // orders are generated with the right to insert.
        {"orders generated",
         "Zort1:WinTagFCT2",
         [] { marking("ZORT1:WINTAGFCT2"); },
         generation("TRANSFER"),
         {Nothing, Nothing, Writes, Writes}},
        // The crossing of the second company's 800987654: its payable against its receivable.
        {"orders crossed",
         "Zort1:WinTagCruzar",
         [this, who] {
             as(who, "02");
             marking("ZORT1:WINTAGCRUZAR", "800987654");
             as(who);
         },
         generation("CHEQUE"),
         {Nothing, Nothing, Writes, Writes}},
        // The orders register's own lists: the order, its lines and their details; a new line and
        // the delete of the order after the paths over its first line's detail.
        {"order inserted in the register",
         "Zort1:BrwCIG",
         orders,
         button(order(0), "?Insert", "Zort1:FrmCIG",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmCIG")).type(Q("?CIG:IDTERCERO"), Q("900123456")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes},
         initialFilter},
        {"order changed in the register",
         "Zort1:BrwCIG",
         orders,
         button(order(1), "?Change", "Zort1:FrmCIG",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmCIG")).type(Q("?CIG:N_CBTE"), Q("EG-0099")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes},
         initialFilter},
        {"order line changed in the register",
         "Zort1:BrwCIG",
         orders,
         button(order(2), "?Change:2", "Zort1:FrmCIGD",
                [](HeadlessDriver& d) {
                    // Not the account the order review's change of conditions wrote above.
                    d.opens(Q("Zort1:FrmCIGD"))
                        .type(Q("?CIGD:BANCOT"), Q("02"))
                        .type(Q("?CIGD:SUCURSALT"), Q("20"))
                        .type(Q("?CIGD:CTA_BCOT"), Q("0550-7777"))
                        .press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes},
         initialFilter},
        {"order detail changed in the register",
         "Zort1:BrwCIG",
         orders,
         button(order(3), "?Change:3", "zort1:FrmCIGH",
                [](HeadlessDriver& d) {
                    d.opens(Q("zort1:FrmCIGH")).type(Q("?CIGH:VALOR"), Q("90000")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes},
         initialFilter},
        {"order detail deleted in the register",
         "Zort1:BrwCIG",
         orders,
         button(order(3), "?Delete:3", "zort1:FrmCIGH",
                [](HeadlessDriver& d) { d.opens(Q("zort1:FrmCIGH")).press(Q("?OK")); }),
         {Hidden, Hidden, Hidden, Writes},
         initialFilter},
        {"order line inserted in the register",
         "Zort1:BrwCIG",
         orders,
         button(order(1), "?Insert:2", "Zort1:FrmCIGD",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmCIGD"))
                        .type(Q("?CIGD:N_FACTURA"), Q("FP-1001"))
                        .type(Q("?CIGD:FORMAPAGO"), Q("TRANSFER"))
                        .press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes},
         initialFilter},
        {"order deleted in the register",
         "Zort1:BrwCIG",
         orders,
         button(order(1), "?Delete", "Zort1:FrmCIG",
                [](HeadlessDriver& d) { d.opens(Q("Zort1:FrmCIG")).press(Q("?OK")); }),
         {Hidden, Hidden, Hidden, Writes},
         initialFilter},
        // The register's own lists, and the third and fourth registers (the register's code under
        // their own switches): a commitment and its item changed, an item and a commitment without
        // lines deleted (the items' changes before their deletes).
        {"commitment changed in the register", "Zort1:BrwFCT", [] { openMenu("ZORT1:BRWFCT"); },
         button(found("FP-ITEMS"), "?Change:3", "zort1:FrmFCT", commitmentChanged("50")),
         {Hidden, Hidden, Writes, Writes}},
        {"item deleted in the register", "Zort1:BrwFCT", [] { openMenu("ZORT1:BRWFCT"); },
         deleting(foundItem("FP-ITEMS", 3), "?Borrar", itemDeleted), {Hidden, Hidden, Hidden, Writes}},
        {"commitment deleted in the register", "Zort1:BrwFCT", [] { openMenu("ZORT1:BRWFCT"); },
         deleting(found("FP-SOLD"), "?Delete:3", commitmentDeleted), {Hidden, Hidden, Hidden, Writes}},
        {"commitment changed in the third register",
         "Zort1:BrwFCTTrasquevo",
         third,
         button(found("FP-ITEMS"), "?Change:3", "zort1:FrmFCT", commitmentChanged("55")),
         {Hidden, Hidden, Writes, Writes}},
        {"item changed in the third register",
         "Zort1:BrwFCTTrasquevo",
         third,
         button(foundItem("FP-ITEMS", 1), "?Change", "Zort1:FrmFCTIc", itemChanged("230")),
         {Hidden, Hidden, Writes, Writes}},
        {"commitment changed in the fourth register",
         "Zort1:BrwFCTMod",
         fourth,
         button(found("FP-ITEMS"), "?Change:3", "zort1:FrmFCT", commitmentChanged("60")),
         {Hidden, Hidden, Writes, Writes}},
        {"item changed in the fourth register",
         "Zort1:BrwFCTMod",
         fourth,
         button(foundItem("FP-ITEMS", 1), "?Change", "Zort1:FrmFCTIc", itemChanged("240")),
         {Hidden, Hidden, Writes, Writes}},
        {"item deleted in the third register",
         "Zort1:BrwFCTTrasquevo",
         third,
         deleting(foundItem("FP-ITEMS", 2), "?Borrar", itemDeleted),
         {Hidden, Hidden, Hidden, Writes}},
        {"item deleted in the fourth register",
         "Zort1:BrwFCTMod",
         fourth,
         deleting(foundItem("FP-ITEMS", 1), "?Borrar", itemDeleted),
         {Hidden, Hidden, Hidden, Writes}},
        {"commitment deleted in the third register",
         "Zort1:BrwFCTTrasquevo",
         third,
         deleting(found("FP-SOLB"), "?Delete:3", commitmentDeleted),
         {Hidden, Hidden, Hidden, Writes}},
        // The fourth register never deletes a commitment: its delete, offered, does nothing.
        {"commitment deleted in the fourth register",
         "Zort1:BrwFCTMod",
         fourth,
         deleting(found("FP-SOLC"), "?Delete:3", commitmentDeleted),
         {Hidden, Hidden, Hidden, Nothing}},
        // The catalogues' lists, the withholding lines of a receivable and the due-date review:
        // their buttons open the forms the forms-by-name paths save, on the list's rights.
        {"amortisation type inserted in its list", "Zort1:BrwTMTZ", [] { openMenu("ZORT1:BRWTMTZ"); },
         button(none, "?Insert:3", "Zort1:FrmTMTZ",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmTMTZ")).type(Q("?TMTZ:TP_AMORTIZA"), Q("SEMANAL")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"amortisation type changed in its list", "Zort1:BrwTMTZ", [] { openMenu("ZORT1:BRWTMTZ"); },
         button(noteRow(1), "?Change:3", "Zort1:FrmTMTZ",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmTMTZ")).type(Q("?TMTZ:DESCRIPCION"), Q("Primera")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"amortisation type deleted in its list", "Zort1:BrwTMTZ", [] { openMenu("ZORT1:BRWTMTZ"); },
         deleting(noteRow(1), "?Delete:3",
                  [](HeadlessDriver& d) { d.opens(Q("Zort1:FrmTMTZ")).press(Q("?OK")); }),
         {Hidden, Hidden, Hidden, Writes}},
        {"parameters inserted in their list", "Zort1:BrwVCF", [] { openMenu("ZORT1:BRWVCF"); },
         button(none, "?Insert", "Zort1:FrmVCF",
                [](HeadlessDriver& d) {
                    d.opens(Q("Zort1:FrmVCF")).type(Q("?VCF:CLASE"), Q("Ajustes")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"parameters changed in their list", "Zort1:BrwVCF", [] { openMenu("ZORT1:BRWVCF"); },
         button(noteRow(1), "?Change", "Zort1:FrmVCF",
                [](HeadlessDriver& d) { d.opens(Q("Zort1:FrmVCF")).type(Q("?VCF:PLAZO"), Q("40")).press(Q("?OK")); }),
         {Hidden, Hidden, Writes, Writes}},
        {"withholding line changed in its list", "Zort1:BrwfctiRet", withholdingLines,
         button(noteRow(1), "?CHANGE", "zort1:FrmFCTIret",
                [](HeadlessDriver& d) {
                    d.opens(Q("zort1:FrmFCTIret")).type(Q("?FCTI:BASE"), Q("400000")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"due date changed in the review", "zort1:RevisarFCT", [] { openMenu("ZORT1:REVISARFCT"); },
         button(noteRow(1), "?Change:3", "zort1:FrmFCTrev",
                [](HeadlessDriver& d) {
                    d.opens(Q("zort1:FrmFCTrev")).type(Q("?FCT:F_VENCE"), Q("16/12/2026")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        {"instalment due date changed in the review", "zort1:RevisarFCT", [] { openMenu("ZORT1:REVISARFCT"); },
         button(lines(1), "?Change", "zort1:FrmFCTIrev",
                [](HeadlessDriver& d) {
                    d.opens(Q("zort1:FrmFCTIrev")).type(Q("?FCTI:F_P_C"), Q("16/12/2026")).press(Q("?OK"));
                }),
         {Hidden, Hidden, Writes, Writes}},
        // The update of a commitment or a note posted without the posting service (as authorised),
        // offered with the right to change only.
        {"commitment updated", "Zort1:WinActFCT",
         [] {
             GLO::CNSFCTSEL = kPayable;
             EXPECT_TRUE(zort1::callExported(Q("ZORT1:WINACTFCT")));
         },
         updated, {Hidden, Hidden, Writes, Writes}, nullptr, true},
        {"note updated", "Zort1:WinActNDC",
         [] {
             QString key = Q(kNote);
             EXPECT_TRUE(zort1::callExported(Q("ZORT1:WINACTNDC"), key));
         },
         updated, {Hidden, Hidden, Writes, Writes}, nullptr, true},
        // The second company's deferred payable: "Diferir" makes its deferral, offered with the
        // right to change only.
        {"deferral made",
         "Zort1:BrwFCT",
         inSecondCompany,
         secondCompany(3, "?Diferir", [](HeadlessDriver& d) { d.press(Q("?Diferir")); }),
         {Hidden, Hidden, Writes, Writes}},
        // The posting queries as the host opens them: every button pressed, for every user, and no
        // table changes (they have no path that writes).
        {"commitments posting query",
         "zort1:SlcFCTcont",
         postingQuery("ZORT1:SLCFCTCONT"),
         [](HeadlessDriver& d, Outcome) {
             d.press(Q("?BUTTON5")).type(Q("?loc:factura"), Q("FP")).press(Q("?BUTTON4"));
         },
         {Nothing, Nothing, Nothing, Nothing}},
        {"orders posting query",
         "Zort1:SlcCIGDcont",
         postingQuery("ZORT1:SLCCIGDCONT"),
         [](HeadlessDriver& d, Outcome) {
             d.select(Q("?BROWSE:1"), 1).press(Q("?Button7")).opens(Q("zort1:SlcFCTCIGD")).press(Q("?Close"));
         },
         {Nothing, Nothing, Nothing, Nothing}},
        {"notes posting query",
         "Zort1:SlcNDCcont",
         postingQuery("ZORT1:SLCNDCCONT"),
         [](HeadlessDriver& d, Outcome) { d.select(Q("?BROWSE:1"), 1); },
         {Nothing, Nothing, Nothing, Nothing}},
        // Not a list's button: shown to all, it applies only with the change right.
        {"application started directly",
         "Zort1:SlcNDCapl",
         [] { openMenu("ZORT1:SLCNDCAPL"); },
         [](HeadlessDriver& d, Outcome o) {
             d.select(Q("?BROWSE:1"), 1).press(Q("?BUTTON4"));
             if (o == Writes) d.answer(Button::OK);
         },
         {Nothing, Nothing, Writes, Writes}},
    };
    as(who);
    if (HasFatalFailure()) return;
    for (const Through& p : paths) {
        SCOPED_TRACE(std::string(kUsers[who]) + ", " + p.name);
        const Outcome o = p.outcomes[who];
        scripted.driver.reset();
        if (p.told) scripted.driver.answer(Q(p.told), Button::OK);
        scripted.driver.opens(Q(p.window));
        p.steps(scripted.driver, o);
        if (!(p.closesWhenDone && o == Writes)) scripted.driver.press(Q("?Close"));
        const QStringList before = snapshot();
        p.menu();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        if (o == Writes)
            EXPECT_NE(changes(before, snapshot()), "");
        else
            EXPECT_EQ(changes(before, snapshot()), "");
    }
}

TEST_P(DemoRights, WithNoRightRecordedAFormOpenedByNameOnlyShowsItsRecord) {
    formsByName(NoRow);
}
TEST_P(DemoRights, AViewOnlyUserOnlySeesTheFormsOpenedByName) {
    formsByName(ViewOnly);
}
TEST_P(DemoRights, AUserWithoutTheDeleteRightAddsAndChangesButDeletesNothingByName) {
    formsByName(NoDelete);
}
TEST_P(DemoRights, WithEveryRightEachFormOpenedByNameWrites) {
    formsByName(Everything);
}

TEST_P(DemoRights, WithNoRightRecordedTheWindowsOfferNoButtonThatWrites) {
    windowButtons(NoRow);
}
TEST_P(DemoRights, AViewOnlyUserFindsNoButtonThatWrites) {
    windowButtons(ViewOnly);
}
TEST_P(DemoRights, AUserWithoutTheDeleteRightAddsAndChangesThroughTheWindowsButtons) {
    windowButtons(NoDelete);
}
TEST_P(DemoRights, WithEveryRightEachButtonOfTheWindowsWrites) {
    windowButtons(Everything);
}

// The register's item actions open the item form as the register's rights give them: a user with
// rights on the register and none recorded on the form changes an item.
TEST_P(DemoRights, TheRegistersItemChangeWorksWithRightsOnTheRegisterAlone) {
    as(NoDelete);
    scripted.driver.opens(Q("Zort1:BrwFCT"))
        .select(Q("?BROWSE:1"), 1)
        .select(Q("?LIST"), 2)
        .press(Q("?Change"))
        .opens(Q("Zort1:FrmFCTIc"))
        .inspect([](const Window& w) { EXPECT_NE(w.statusText(), Q("View Record")); })
        .type(Q("?FCTI:VR_TOTAL"), Q("230000"))
        .press(Q("?OK"))
        .press(Q("?Close"));
    openMenu("ZORT1:BRWFCT");
    EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
    EXPECT_EQ(scalar(Q("SELECT VR_TOTAL FROM FCTI WHERE CNSFCT = '") + Q(kPayable) + Q("' AND N_CUOTA = 2"))
                  .toDouble(),
              230000.0);
}

} // namespace

ZORT_ON_EVERY_DATABASE(DemoRights);
