// The global authorisation launcher and the query of commitments pending authorisation under the
// scripted user: the filter the criteria make, read back through the view filter; the title per
// class; what the marking window is handed, whatever other windows did to the class meanwhile;
// the query started twice on two threads; which commitments the query lists and what its two
// exports hand the export service.
#include "authorisation/exports.h"
#include "authorisation/slc_fct_pag.h"
#include "authorisation/win_glo_cxcxp.h"
#include "fixtures/documents.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"
#include "orders/exports.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/suite_queues.h"
#include "platform/reports/export_excel.h"
#include "platform/reports/view_filter.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kLauncher = Q("Zort1:WinGloCxCxP");
const QString kPending = Q("Zort1:SlcFCTPag");

// What the marking window found when it opened.
struct Marking {
    QString tercero, origen, claseNom;
    Date limit = 0;
};

class GlobalAuthorisation : public SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(signIn(
            {.company = "C1",
             .clase = "P",
             .classShown = "",
             .windows = {kLauncher, kPending, Q("Zort1:SlcCIG"), Q("Zort1:WinTagFCT2"), Q("Yepw:WinTagCIGR")},
             .clearRequest = true}));
        zort1::registerOrdersExports();
        zort1::registerAuthorisationExports();
        zort1::exportProcedure<zort1::WinTagFCT2Group>(
            Q("ZORT1:WINTAGFCT2"),
            std::function<void(zort1::WinTagFCT2Group&)>([this](zort1::WinTagFCT2Group& g) {
                marked.push_back({g.tercero, g.origen, GLO::CLASE_NOM.clip(), GLO::F_D});
            }));
        GLO::QCL.free();
        GLO::F_D = 0;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Proveedor Uno"}});
    }
    void TearDown() override {
        zort1::withdrawProcedure(Q("ZORT1:WINTAGFCT2"));
        GLO::QCL.free();
        GLO::F_D = 0;
        GLO::FILTRADO = "";
        GLO::ORDEN = "";
        GLO::CLASE = "P";
        WUQ55::clearExportCalls();
        SignedInTest::TearDown();
    }
    // A posted, open payable of C1 and third party T1; `more` changes or adds fields.
    void commitment(const char* cns, const Fields& more = {}) {
        row(FCT.def(),
            {{"CNSFCT", cns},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"IDTERCERO", "T1"},
             {"N_FACTURA", cns},
             {"F_FACTURA", makeDate(2026, 1, 10)},
             {"VR_FACTURA", 100.0},
             {"VR_TOTAL", 100.0},
             {"ACUM_PAG", 0.0},
             {"EST_CONTAB", "C"}},
            more);
    }
    void item(const char* cns, int n, double total, double paid) {
        row(FCTI.def(), {{"CNSFCT", cns},
                         {"N_CUOTA", n},
                         {"IMPUTACION", "2205"},
                         {"F_P_C", makeDate(2026, 2, 10)},
                         {"VR_TOTAL", total},
                         {"ACUM_PAG", paid},
                         {"DB_CR", "CR"}});
    }
    // The numbers ("Factura") of the rows a list shows.
    static QStringList numbers(const Window& w, const QString& list = Q("?BROWSE:1"), int column = 2) {
        QStringList out;
        for (const ListRow& r : w.find(list)->rows)
            out << r[static_cast<size_t>(column)].text.trimmed();
        return out;
    }
    std::vector<Marking> marked;
    ScriptedUser user;
};

// The commitments of C1 that a filter keeps, by key, through the view filter.
QString keep(const QString& filter, const data::Dialect& dialect, const QSqlDatabase& db) {
    reports::ViewFilter f(FCT.def(), dialect);
    QString where, why;
    if (!f.where(filter, where, &why)) return Q("refused: ") + why;
    QSqlQuery q(db);
    if (!q.exec(Q("SELECT CNSFCT FROM FCT WHERE ") + where + Q(" ORDER BY CNSFCT")))
        return Q("database refused");
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString().trimmed();
    return keys.join(QLatin1Char(','));
}

TEST_P(GlobalAuthorisation, TheCriteriaInUseMakeTheFilterAndTheOrderInQueueOrder) {
    commitment("K1", {{"TIPO", "A"}});
    commitment("K2", {{"TIPO", "B"}, {"IDTERCERO", "T2"}, {"F_FACTURA", makeDate(2026, 2, 10)}});
    commitment("K3", {{"IDTERCERO", "O'B"}, {"F_FACTURA", makeDate(2026, 3, 10)}});
    commitment("K4", {{"TIPO", "A"}, {"CLASE", "C"}});
    commitment("K5", {{"TIPO", "A"}, {"COMPANIA", "C2"}});
    const QString february = QString::number(makeDate(2026, 2, 1));
    const QString march = QString::number(makeDate(2026, 3, 31));
    struct Criterion {
        int cns;
        const char* campo;
        QString desde, hasta;
    };
    const struct {
        const char* what;
        std::vector<Criterion> queue;
        const char* orden;
        const char* keys;
    } cases[] = {
        {"empty queue", {}, "", "K1,K2,K3"},
        {"no row in use",
         {{0, "Fct:Tipo", Q("A"), Q("A")}, {-1, "Fct:IdTercero", Q("T1"), Q("T1")}},
         "",
         "K1,K2,K3"},
        {"two in use",
         {{1, "Fct:Tipo", Q("A"), Q("B")}, {2, "Fct:IdTercero", Q("T2"), Q("T9")}},
         ",Fct:Tipo,Fct:IdTercero",
         "K2"},
        {"one in use beside one not",
         {{0, "Fct:Tipo", Q("B"), Q("B")}, {1, "Fct:IdTercero", Q("T1"), Q("T1")}},
         ",Fct:IdTercero",
         "K1"},
        {"blank bounds", {{1, "Fct:Tipo", {}, {}}}, ",Fct:Tipo", "K3"},
        {"a quote in a bound", {{1, "Fct:IdTercero", Q("O'B"), Q("O'B")}}, ",Fct:IdTercero", "K3"},
        {"dates as the classification window keeps them",
         {{1, "Fct:F_factura", february, march}},
         ",Fct:F_factura",
         "K2,K3"},
    };
    zort1::WinGloCxCxP launcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GLO::QCL.free();
        for (const Criterion& k : c.queue) {
            GLO::QCL().CNS = k.cns;
            GLO::QCL().CAMPO = Q(k.campo);
            GLO::QCL().DESDE = k.desde;
            GLO::QCL().HASTA = k.hasta;
            GLO::QCL.add();
        }
        GLO::CLASE = "P";
        launcher.ArmaFiltroAutorizacion();
        EXPECT_EQ(GLO::ORDEN.clip(), Q(c.orden));
        EXPECT_EQ(keep(GLO::FILTRADO.clip(), db().dialect(), db().db()), Q(c.keys))
            << GLO::FILTRADO.clip().toStdString();
    }
    // The ranges stand in the queue's order.
    GLO::QCL.free();
    for (const char* campo : {"Fct:Tipo", "Fct:IdTercero"}) {
        GLO::QCL().CNS = 1;
        GLO::QCL().CAMPO = Q(campo);
        GLO::QCL.add();
    }
    launcher.ArmaFiltroAutorizacion();
    const QString filter = GLO::FILTRADO.clip();
    EXPECT_LT(filter.indexOf(Q("Fct:Tipo")), filter.indexOf(Q("Fct:IdTercero"))) << filter.toStdString();
}

TEST_P(GlobalAuthorisation, TheTitleAndTheClassWordFollowTheHostsClass) {
    const struct {
        const char* host;
        const char* title;
        const char* word;
        bool listEnabled;
        const char* listValue;
    } cases[] = {
        {"", "Autorizacion Global de Cuentas Por Pagar", "Pagar", true, "P"},
        {"P", "Autorizacion Global de Cuentas Por Pagar", "Pagar", false, "P"},
        {"C", "Autorizacion Global de Cuentas Por Cobrar", "Cobra", false, "C"},
        {"X", "Autorizacion Global de Compromisos Financieros", "", false, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        GLO::CLASE_NOM = c.host;
        user.driver.reset();
        user.driver.opens(kLauncher)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), Q(c.title));
                EXPECT_EQ(w.find(Q("?LOC:CLASE"))->value.trimmed(), Q(c.word));
                EXPECT_EQ(w.isEnabled(*w.find(Q("?GLO:CLASE"))), c.listEnabled);
                EXPECT_EQ(w.find(Q("?GLO:CLASE"))->value, Q(c.listValue));
                EXPECT_FALSE(w.isShown(*w.find(Q("?Cruce"))));
            })
            .press(Q("?Close"));
        zort1::WinGloCxCxP::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
}

// The marking window gets an empty third party and "CF", the launcher's class in GLO::CLASE_NOM
// and the date typed though not confirmed; GLO::CLASE_NOM is the host's again afterwards.
TEST_P(GlobalAuthorisation, AuthoriseHandsTheMarkingWindowTheLaunchersChoices) {
    for (const char* host : {"", "C"}) {
        SCOPED_TRACE(host);
        GLO::CLASE_NOM = host;
        marked.clear();
        user.driver.reset();
        user.driver.opens(kLauncher)
            .typeOnly(Q("?GLO:F_D"), Q("15.01.2027"))
            .press(Q("?Autorizar"))
            .press(Q("?Close"));
        zort1::WinGloCxCxP::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        ASSERT_EQ(marked.size(), 1u);
        EXPECT_EQ(marked[0].tercero, QString());
        EXPECT_EQ(marked[0].origen, Q("CF"));
        EXPECT_EQ(marked[0].claseNom, *host ? Q(host) : Q("P"));
        EXPECT_EQ(marked[0].limit, makeDate(2027, 1, 15));
        EXPECT_EQ(GLO::CLASE_NOM.clip(), Q(host));
    }
}

// The pending query beside the launcher switches the shared class to "Cobrar", and so does the
// orders query opened from it: the launcher still shows "Pagar" and hands over "P".
TEST_P(GlobalAuthorisation, TheClassHandedOverIsTheOneTheLauncherShows) {
    bool switched = false;
    QString shownWord;
    const auto turnAway = [](const Window&) {}; // the person works on the query meanwhile
    user.driver.opens(kLauncher)
        .press(Q("?Button6"))
        .inspect(turnAway)
        .inspect(turnAway)
        .inspect([&switched, &shownWord](const Window& w) {
            EXPECT_TRUE(switched);
            shownWord = w.find(Q("?LOC:CLASE"))->value.trimmed();
        })
        .press(Q("?Button4"))
        .opens(Q("Zort1:SlcCIG"))
        .type(Q("?GLO:CLASE"), Q("Cobrar"))
        .press(Q("?Close"))
        .press(Q("?Autorizar"))
        .press(Q("?Close"));
    user.driver.beside(Q("ZORT1:SLCFCTPAG"))
        .opens(kPending)
        .type(Q("?GLO:CLASE"), Q("Cobrar"))
        .inspect([&switched](const Window&) { switched = true; })
        .press(Q("?Close"))
        .mainThread();
    zort1::WinGloCxCxP::open();
    user.driver.joinThreads();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(shownWord, Q("Pagar"));
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].claseNom, Q("P"));
}

// Two presses open two queries, each on a context of its own: a row chosen in one leaves the
// other's selection and record buffer where they were.
TEST_P(GlobalAuthorisation, TwoPendingQueriesRunOnTwoContexts) {
    commitment("F-1");
    item("F-1", 1, 100, 0);
    commitment("F-2", {{"IDTERCERO", "T2"}});
    item("F-2", 1, 100, 0);
    struct Seen {
        data::Context* context = nullptr;
        QString buffer;
        int selected = 0;
    } first, firstAfter, second;
    const auto look = [](Seen& s) {
        return [&s](const Window& w) {
            s.context = &data::ctx();
            s.buffer = FCT().CNSFCT.clip();
            s.selected = w.find(Q("?BROWSE:1"))->selected;
        };
    };
    user.driver.opens(kLauncher).press(Q("?Button6")).press(Q("?Button6")).press(Q("?Close"));
    user.driver.beside(Q("ZORT1:SLCFCTPAG"))
        .opens(kPending)
        .select(Q("?BROWSE:1"), 2)
        .inspect(look(first))
        .inspect([&second](const Window&) {
            EXPECT_EQ(second.context, nullptr); // the other has not looked yet
        })
        .inspect([&second](const Window&) {
            EXPECT_EQ(second.buffer, Q("F-1")); // the other chose its row meanwhile
        })
        .inspect(look(firstAfter))
        .press(Q("?Close"))
        .mainThread();
    user.driver.beside(Q("ZORT1:SLCFCTPAG"))
        .opens(kPending)
        .select(Q("?BROWSE:1"), 1)
        .inspect(look(second))
        .press(Q("?Close"))
        .mainThread();
    zort1::WinGloCxCxP::open();
    user.driver.joinThreads();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_NE(first.context, second.context);
    EXPECT_NE(first.context, &db());
    EXPECT_EQ(first.buffer, Q("F-2"));
    EXPECT_EQ(second.buffer, Q("F-1"));
    EXPECT_EQ(firstAfter.context, first.context);
    EXPECT_EQ(firstAfter.buffer, Q("F-2"));
    EXPECT_EQ(firstAfter.selected, 2);
}

// Listed: active, posted, not fully paid, with an item still open; of the class shown, also when
// the host left the class blank and the user picks one.
TEST_P(GlobalAuthorisation, ThePendingQueryListsPostedOpenCommitmentsWithAnOpenItem) {
    commitment("A-ALLPAID");
    item("A-ALLPAID", 1, 100, 100);
    commitment("A-PAIDTOTAL", {{"ACUM_PAG", 100.0}});
    item("A-PAIDTOTAL", 1, 100, 0);
    commitment("A-NOTPOSTED", {{"EST_CONTAB", ""}});
    item("A-NOTPOSTED", 1, 100, 0);
    commitment("A-ANNULLED", {{"ESTADO", "A"}});
    item("A-ANNULLED", 1, 100, 0);
    commitment("A-OPEN");
    item("A-OPEN", 1, 60, 60);
    item("A-OPEN", 2, 40, 0);
    commitment("C-OPEN", {{"CLASE", "C"}});
    item("C-OPEN", 1, 100, 0);
    const struct {
        const char* host;
        const char* chosen; // a class picked in the list; null: none
        const char* listed;
    } cases[] = {
        {"", nullptr, "A-OPEN"},
        {"", "Cobrar", "C-OPEN"},
        {"P", nullptr, "A-OPEN"},
        {"C", nullptr, "C-OPEN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + "/" + (c.chosen ? c.chosen : "-"));
        GLO::CLASE_NOM = c.host;
        user.driver.reset();
        QStringList listed;
        user.driver.opens(kPending);
        if (c.chosen) user.driver.type(Q("?GLO:CLASE"), Q(c.chosen));
        user.driver.inspect([&](const Window& w) { listed = numbers(w); }).press(Q("?Close"));
        zort1::SlcFCTPag::open();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(listed.join(QLatin1Char(',')), Q(c.listed));
    }
}

// The tab "Por Factura" lists by document number and its entry locates on it; "Por Tercero" by
// third party.
TEST_P(GlobalAuthorisation, ThePendingQueryLocatesByThirdPartyOrByNumber) {
    for (auto [cns, party] : {std::pair{"F-C", "T1"}, {"F-A", "T3"}, {"F-B", "T2"}}) {
        commitment(cns, {{"IDTERCERO", party}});
        item(cns, 1, 100, 0);
    }
    QStringList byParty, byNumber;
    QString partyFound, numberFound;
    const auto chosen = [](const Window& w) {
        const Control& list = *w.find(Q("?BROWSE:1"));
        return list.selected >= 1 ? list.rows[static_cast<size_t>(list.selected - 1)][2].text.trimmed()
                                  : QString();
    };
    user.driver.opens(kPending)
        .type(Q("?FCT:IDTERCERO"), Q("T2"))
        .inspect([&](const Window& w) {
            byParty = numbers(w);
            partyFound = chosen(w);
        })
        .type(Q("?loc:n_factura"), Q("F-B"))
        .inspect([&](const Window& w) {
            byNumber = numbers(w);
            numberFound = chosen(w);
        })
        .press(Q("?Close"));
    zort1::SlcFCTPag::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(byParty, (QStringList{Q("F-C"), Q("F-B"), Q("F-A")}));
    EXPECT_EQ(partyFound, Q("F-B"));
    EXPECT_EQ(byNumber, (QStringList{Q("F-A"), Q("F-B"), Q("F-C")}));
    EXPECT_EQ(numberFound, Q("F-B"));
}

// Each export rebuilds the three queues: the columns with their titles, halved widths and
// pictures, the stored values of the rows, the parameter rows in order, the title and the stem.
// The file goes to the person's documents folder, whatever folder the program runs in, with its
// dates as dates, and the person is told its name.
TEST_P(GlobalAuthorisation, EachExportHandsTheServiceTheListAsItStands) {
    TemporaryDocuments documents;
    ASSERT_TRUE(documents.isValid());
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    commitment("A-OPEN", {{"F_VENCE", makeDate(2026, 3, 1)}, {"VR_TOTAL", 1234.5}});
    item("A-OPEN", 1, 1000, 200);
    item("A-OPEN", 2, 234.5, 0);
    const QString stem = QDir(documents.path()).filePath(Q("Zort1_SlcFCTPag"));
    const QString told = Q("Los datos quedaron en el archivo ") + stem + Q(".csv.");
    user.driver.opens(kPending)
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?EvoExportar"))
        .answer(told, Button::OK)
        .press(Q("?EvoExportar"))
        .answer(told, Button::OK)
        .press(Q("?EvoExportar:2"))
        .answer(told, Button::OK)
        // A class without commitments: nothing selected, no items.
        .type(Q("?GLO:CLASE"), Q("Cobrar"))
        .press(Q("?EvoExportar:2"))
        .answer(told, Button::OK)
        .press(Q("?Close"));
    zort1::SlcFCTPag::open();
    EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());
    QDir::setCurrent(before);
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    const std::vector<WUQ55::ExportCall> calls = WUQ55::exportCalls();
    ASSERT_EQ(calls.size(), 4u);
    const QStringList parameters{
        Q("1,2,3,4,5,6,7,8,9,10,11,12,"),   Q(";"), Q("Spanish"), QString(), Q("1"), QString(), Q("1"),
        Q("HTML|EXCEL|WORD|ASCII|XML|PRT|")};
    for (int i : {0, 1}) {
        const WUQ55::ExportCall& c = calls[static_cast<size_t>(i)];
        EXPECT_EQ(c.parameters, parameters);
        EXPECT_EQ(c.title, Q("Compromisos Financieros por Autorizar"));
        EXPECT_EQ(c.number, 0);
        EXPECT_EQ(c.stem, stem);
        ASSERT_EQ(c.columns.size(), 12u);
        EXPECT_EQ(c.columns[1].NOMBRE.clip(), Q("Razón Social"));
        EXPECT_EQ(c.columns[0].LONGITUD, 24);
        EXPECT_EQ(c.columns[5].PICT.clip(), Q("@n-19.2"));
        EXPECT_EQ(c.columns[11].ID, 12);
        // Rebuilt, not added to.
        ASSERT_EQ(c.rows.size(), 1u);
        EXPECT_EQ(c.rows[0].C,
                  (QStringList{Q("T1"), Q("Proveedor Uno"), Q("A-OPEN"),
                               QString::number(makeDate(2026, 1, 10)), QString::number(makeDate(2026, 3, 1)),
                               Q("1234.5"), Q("100"), Q("0"), QString(), QString(), QString(), Q("C")}));
    }
    QFile written(stem + Q(".csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(Q("\r\n"), Qt::SkipEmptyParts);
    // The last export's, the items of no commitment: only the titles.
    EXPECT_EQ(lines, (QStringList{Q("Cuota Número,Imputacion,Descripcion,Fecha de Pago / Cobro :,Valor Total,"
                                    "Acumulado Pagado,Saldo,Db/Cr,NroContable")}));
    const WUQ55::ExportCall& items = calls[2];
    EXPECT_EQ(items.title, Q("Items de Compromisos"));
    EXPECT_EQ(items.parameters.value(0), Q("1,2,3,4,5,6,7,8,9,"));
    ASSERT_EQ(items.columns.size(), 9u);
    EXPECT_EQ(items.columns[6].NOMBRE.clip(), Q("Saldo"));
    ASSERT_EQ(items.rows.size(), 2u);
    EXPECT_EQ(items.rows[0].C.mid(0, 2), (QStringList{Q("1"), Q("2205")}));
    EXPECT_EQ(items.rows[0].C.value(6), Q("800"));
    EXPECT_EQ(items.rows[1].C.value(6), Q("234.5"));
    EXPECT_TRUE(calls[3].rows.empty());
    EXPECT_EQ(calls[3].columns.size(), 9u);
    // Each file written goes to the desktop's program for its type.
    ASSERT_EQ(user.driver.shellCalls().size(), 4u);
    EXPECT_EQ(user.driver.shellCalls()[0].file, stem + Q(".csv"));
}

// The commitments' file as a person opens it: the dates under the list's date picture, amounts
// as stored.
TEST_P(GlobalAuthorisation, TheCommitmentsFileShowsItsDatesAsDates) {
    TemporaryDocuments documents;
    ASSERT_TRUE(documents.isValid());
    commitment("A-OPEN", {{"F_VENCE", makeDate(2026, 3, 1)}, {"VR_TOTAL", 1234.5}});
    item("A-OPEN", 1, 1234.5, 0);
    commitment("B-NODUE", {{"F_FACTURA", 0}});
    item("B-NODUE", 1, 100, 0);
    const QString file = QDir(documents.path()).filePath(Q("Zort1_SlcFCTPag.csv"));
    user.driver.opens(kPending)
        .press(Q("?EvoExportar"))
        .answer(Q("Los datos quedaron en el archivo ") + file + Q("."), Button::OK)
        .press(Q("?Close"));
    zort1::SlcFCTPag::open();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(Q("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], Q("Tercero,Razón Social,Factura,Emision,Vencimiento,Valor Total,Valor,Acumulado,"
                          "Transacción,Tipo de Calendario,Estado,Estado Contabilización"));
    EXPECT_EQ(lines[1], Q("T1,Proveedor Uno,A-OPEN,10.01.2026,01.03.2026,1234.5,100,0,,,,C"));
    // A date not given stays empty, not a day 0.
    EXPECT_EQ(lines[2], Q("T1,Proveedor Uno,B-NODUE,,,100,100,0,,,,C"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(GlobalAuthorisation);
