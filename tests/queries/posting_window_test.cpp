// The posting window on the real databases, driven by the scripted user, with recording stand-ins
// under the exported names of the queries and reports it hands over to: the opening by mode and
// class, the text each kind and mode receives and the rows it selects, the refusals, the field
// check, the voucher type and the look-ups.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "queries/exports.h"
#include "queries/posting/win_slc_cont_fct.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Takes the bytes as UTF-8, so accented literals such as "Causación" reach the window and the
// tables intact.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const QString kWindow = Q("Zort1:WinSlcContFCT");
const QString kPeriods = Q("Nuba0:SlcCPCG");
// SetUp exports a recorder under each of these names and TearDown withdraws it, so a name added
// here is covered by both loops. The first three are expected in query mode and for the number
// look-ups, the last three in report mode.
const char* const kCalled[] = {"ZORT1:SLCFCTCONT", "ZORT1:SLCCIGDCONT", "ZORT1:SLCNDCCONT",
                               "ZORT1:RPTFCTMCP",  "ZORT1:RPTCIGDMCP",  "ZORT1:RPTNDCMCP"};

// What a stand-in saw when it was called.
struct Received {
    // The globals are copied at the moment of the call because they do not last: once the window
    // has closed, FILTRADO and ORDEN are expected to be empty again.
    QString name, filtrado, orden, nrodocto, hasta, comprobante;
    int request = 0;
    int pordcto = 0;
};

// A test first queues its whole script on the driver, from opens(kWindow) to the closing step, and
// then calls open(), which runs the window against it. Nothing typed or pressed happens before
// open(), so values read inside inspect() are checked while the window is live, and everything
// after open() sees what it left in the globals and in `received`.
class PostingWindow : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal assertion inside a called helper returns only from that helper, so the skip and
        // failure states are tested here before more set-up is built on a missing database; the
        // same goes for the check after signIn.
        if (IsSkipped() || HasFatalFailure()) return;
        zort1::registerQueriesExports();
        signIn({.company = "C1", .classShown = "", .windows = {kWindow}, .clearRequest = true});
        if (HasFatalFailure()) return;
        // The recorder captures `this` and, by value, the pointer to a literal, so each one
        // reports its own name. It pushes into the fixture, so it must be withdrawn before the
        // fixture goes away.
        for (const char* name : kCalled)
            zort1::exportProcedure(Q(name), [this, name] {
                // The values are positional and must follow the member order of Received. The
                // first six are all strings, so swapping two of them would still compile.
                received.push_back({Q(name), GLO::FILTRADO.str(), GLO::ORDEN.str(), GLO::NRODOCTO.str(),
                                    GLO::HASTA.str(), GLO::COMPROBANTE.str(), data::ctx().GlobalRequest,
                                    GLO::PORDCTO});
                // On the look-up road: a document chosen, or nothing.
                data::ctx().GlobalResponse = answer;
                // All three records are filled whichever name was called. The numbers differ by
                // kind, 10, 9 and 100, so a look-up that reads the wrong record shows up as a
                // wrong number.
                FCT().N_FACTURA = "10";
                CIG().N_CBTE = "9";
                NDC().N_NOTA = "100";
            });
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Uno"}});
        row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Dos"}});
        // A code of 21 characters, longer than the third party field holds. It comes second both
        // by code (T1, T123..., T2) and by name (Dos, Largo, Uno), which is why the look-up test
        // selects row 2.
        row(PRO.def(), {{"IDTERCERO", "T12345678901234567890"}, {"RAZONSOCIAL", "Largo"}});
        row(CPC.def(), {{"COMPANIA", "C1"},
                        {"ANO", "2026"},
                        {"MES", "11"},
                        {"FECHAINI", makeDate(2026, 11, 1)},
                        {"FECHAFIN", makeDate(2026, 11, 30)}});
        // A period of the other company with another year. The tests select row 1 of the picker
        // and expect 2026 and 11, so they fail if this one is offered first.
        row(CPC.def(),
            {{"COMPANIA", "C2"}, {"ANO", "2025"}, {"MES", "01"}, {"FECHAFIN", makeDate(2025, 1, 31)}});
        // Numbers 9, 10 and 100 of both classes in two companies, each with one posted line.
        int n = 0;
        // The keys run from 1 to 12: class P of C1 gets 1 to 3, its class C 4 to 6, and C2 the
        // rest. The same numbers recur in every company and class, so a text that forgot either
        // condition would select repeated numbers.
        for (const char* company : {"C1", "C2"})
            for (const char* clase : {"P", "C"})
                for (const char* number : {"9", "10", "100"}) {
                    const QString key = QString::number(++n);
                    // Number 10 alone belongs to T2. Limiting a range to T1 therefore has a
                    // visible effect: from blank to 100 selects 10 and 100 without the limit, and
                    // only 100 with it.
                    const char* party = QString::fromLatin1(number) == Q("10") ? "T2" : "T1";
                    document(key, company, clase, number, party, "V1");
                }
        // The period look-up test starts by cancelling the picker and expects a blank year, so no
        // period may be left in the record. The zero end date likewise means that a test has one
        // only if it picks a period or sets F_I itself.
        CPC().clear();
        GLO::F_I = 0;
    }
    void TearDown() override {
        // The recorders hold a pointer to this fixture, so they go first, while it is still alive.
        for (const char* name : kCalled)
            zort1::withdrawProcedure(Q(name));
        // These globals outlive the test. Left as they are, a number, class or end date from one
        // test would be the starting state of the next.
        GLO::NRODOCTO = "";
        GLO::HASTA = "";
        GLO::ANO = "";
        GLO::MES = "";
        GLO::ANOCNT = "";
        GLO::TIPOFCT = "";
        GLO::COMPROBANTE = "";
        GLO::PORDCTO = 0;
        GLO::F_I = 0;
        GLO::FILTRADO = "";
        GLO::CLASE = "";
        SignedInTest::TearDown();
    }
    // A commitment, an order and a note of that number, each with one line of the voucher given.
    void document(const QString& key, const char* company, const char* clase, const char* number,
                  const char* party, const char* voucher, const char* state = "",
                  const char* lineState = "2") {
        // The prefixes F, O and N keep the three documents of one key apart, while the order line
        // and the note line both point back to the commitment through CNSFCT. `state` is written
        // to the commitment only, so annulling it leaves the order and the note as they were.
        row(FCT.def(), {{"CNSFCT", Q("F") + key},
                        {"COMPANIA", company},
                        {"CLASE", clase},
                        {"N_FACTURA", number},
                        {"IDTERCERO", party},
                        {"ESTADO", state}});
        row(FCTI.def(), {{"CNSFCT", Q("F") + key}, {"N_CUOTA", 1}, {"MCPCNS", voucher}});
        row(CIG.def(), {{"CNSCIG", Q("O") + key},
                        {"COMPANIA", company},
                        {"CLASE", clase},
                        {"N_CBTE", number},
                        {"IDTERCERO", party}});
        // `lineState` goes to the order line alone. Its default of 2 is the state that counts as
        // posted; with 1 the order is refused.
        row(CIGD.def(),
            {{"CNSCIG", Q("O") + key}, {"CNSFCT", Q("F") + key}, {"ESTADO", lineState}, {"MCPCNS", voucher}});
        row(NDC.def(), {{"NDCCNS", Q("N") + key},
                        {"COMPANIA", company},
                        {"CLASE", clase},
                        {"N_NOTA", number},
                        {"IDTERCERO", party}});
        row(NDCH.def(),
            {{"NDCCNS", Q("N") + key}, {"CNSFCT", Q("F") + key}, {"N_CUOTA", 1}, {"MCPCNS", voucher}});
    }
    // Call it after the script is queued. It returns when the window has ended, and clean() then
    // fails the test if the run did not follow the script.
    void open(const char* mode) {
        QString m = Q(mode);
        zort1::WinSlcContFCT(m);
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
    }
    // The period of the company picked through the period button.
    HeadlessDriver& pickPeriod() {
        // Only queues the steps and returns the driver, so a caller can go on chaining. When
        // played, it fills year and month from the chosen period and sets F_I to that period's
        // last day, which satisfies three of the required values at once.
        return d().press(Q("?CALLLOOKUP:2")).opens(kPeriods).select(Q("?Browse:1"), 1).press(Q("?Select"));
    }
    QStringList texts() const {
        QStringList t;
        for (const HeadlessDriver::ShownMessage& m : d().messages())
            t << m.box.text;
        return t;
    }
    HeadlessDriver& d() const { return scripted.driver; }
    // Mutable because d() is const, so that texts() can use it, yet hands out a driver that can be
    // changed.
    mutable zort::testing::ScriptedUser scripted;
    std::vector<Received> received;
    // What the recorders leave as GlobalResponse. They read it at call time, so a script can
    // change it between two calls.
    int answer = Response::Cancelled;
};

// The document numbers a received text selects, sorted.
QStringList selected(const QString& kind, bool reports, const QString& text) {
    // Runs the received text as real SQL, which shows that it is valid and selects the right rows,
    // not just that it is spelled as expected. The text comes in three shapes: a whole SELECT for
    // the commitments report, a condition on alias A for the commitments query, and a condition
    // with colon prefixes for orders and notes.
    QString statement;
    if (kind == Q("Compromisos"))
        statement = reports ? text : Q("SELECT A.N_FACTURA FROM FCT A WHERE ") + text;
    else {
        // Turns the colon prefixes into table qualifiers: " cig:compania = 'C1'" becomes "
        // cig.compania = 'C1'". Case is ignored because one text mixes cig: and CIGD:.
        QString where = text;
        where.replace(
            QRegularExpression(Q("\\b(cigd|cig|ndch|ndc):"), QRegularExpression::CaseInsensitiveOption),
            Q("\\1."));
        // The number and class are on the header and the voucher is on the line, so both tables
        // are needed. The join gives one row per line; the fixture gives each document a single
        // line, so no number comes out twice.
        statement =
            kind == Q("Comprobantes")
                ? Q("SELECT CIG.N_CBTE FROM CIGD INNER JOIN CIG ON CIGD.CNSCIG = CIG.CNSCIG WHERE ") + where
                : Q("SELECT NDC.N_NOTA FROM NDCH INNER JOIN NDC ON NDCH.NDCCNS = NDC.NDCCNS WHERE ") + where;
    }
    QSqlQuery q(data::ctx().db());
    // This function returns a value, so a fatal assertion cannot be used here. A statement that
    // fails yields no rows, and the caller's comparison then fails as well.
    EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
    QStringList numbers;
    while (q.next()) {
        const QString value = q.value(0).toString().trimmed();
        // The commitments report selects every column, so the number is found by name. The other
        // statements select the number alone, at position 0.
        numbers << (kind == Q("Compromisos") && reports
                        ? q.value(q.record().indexOf(Q("N_FACTURA"))).toString().trimmed()
                        : value);
    }
    // The order is that of text, so 100 comes before 9; the expected lists must be written that
    // way.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TEST_P(PostingWindow, OpeningByModeAndClass) {
    // A blank `shown` opens on class P and lets the user change it, while a given class disables
    // the field. Only mode 1 gives the reports title. Class X has no label: the field is blank,
    // GLO:CLASE still becomes X, and TIPOFCT keeps the Z set beforehand.
    struct Case {
        const char* mode;
        const char* shown;
        const char* title;
        const char* clase; // LOC:CLASE
        const char* glo;   // GLO:CLASE
        const char* tipofct;
        bool fixed;
    } const cases[] = {
        {"1", "", "Informes de Contabilizacion", "Pagar", "P", "P", false},
        {"", "", "Consultar Contabilizacion ", "Pagar", "P", "P", false},
        {"2", "C", "Consultar Contabilizacion ", "Cobrar", "C", "C", true},
        {"1", "C", "Informes de Contabilizacion", "Cobrar", "C", "C", true},
        {"2", "X", "Consultar Contabilizacion de Compromisos ", "", "X", "Z", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.shown);
        GLO::CLASE_NOM = c.shown;
        // Leftovers planted before opening, each different from what the window would set. They
        // separate what it empties (numbers, year, month, PORDCTO) from what it must leave alone
        // (F_I and COMPROBANTE).
        GLO::TIPOFCT = "Z";
        GLO::F_I = 77;
        GLO::COMPROBANTE = "KEPT";
        GLO::NRODOCTO = "1";
        GLO::HASTA = "2";
        GLO::ANO = "1999";
        GLO::MES = "01";
        GLO::ANOCNT = "1999";
        GLO::PORDCTO = 1;
        d().reset();
        d().opens(kWindow)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), Q(c.title));
                EXPECT_EQ(w.find(Q("?LOC:CLASE"))->value.trimmed(), Q(c.clase));
                EXPECT_EQ(w.find(Q("?GLO:CLASE"))->disabled, c.fixed);
                EXPECT_EQ(w.find(Q("?LOC:TIPO"))->value, Q("Compromisos"));
                EXPECT_TRUE(w.find(Q("?LOC:TERCEROD"))->hidden);
                EXPECT_TRUE(w.find(Q("?GLO:COMPROBANTE"))->hidden);
                EXPECT_EQ(w.find(Q("?GLO:NRODOCTO"))->prompt, Q("Documento :"));
            })
            .press(Q("?CLOSE"));
        open(c.mode);
        EXPECT_EQ(GLO::CLASE.str(), Q(c.glo));
        EXPECT_EQ(GLO::TIPOFCT.str(), Q(c.tipofct));
        EXPECT_EQ(GLO::F_I, 77);
        EXPECT_EQ(GLO::COMPROBANTE.str(), Q("KEPT"));
        for (const QString& emptied :
             {GLO::NRODOCTO.str(), GLO::HASTA.str(), GLO::ANO.str(), GLO::MES.str(), GLO::ANOCNT.str()})
            EXPECT_EQ(emptied, QString());
        EXPECT_EQ(GLO::PORDCTO, 0);
    }
    // TearDown does not touch this global, so the test blanks it itself.
    GLO::CLASE_NOM = "";
}

TEST_P(PostingWindow, HandOverByKindAndMode) {
    // Document numbers compare as text. With a blank first number the last is 100, and '' to '100'
    // takes 10 and 100 but not 9. With first number 100 the last is 9, and '100' to '9' takes 100
    // and 9 but not 10. The texts are compared exactly, double spaces included.
    struct Case {
        const char* kind;
        bool reports;
        const char* first;
        bool parties;
        QString text;
        QStringList rows;
    } const cases[] = {
        {"Compromisos",
         true,
         "",
         false,
         Q("SELECT * FROM FCT WHERE FCT.COMPANIA = 'C1' AND FCT.CLASE = 'P' AND FCT.N_FACTURA >= '' AND "
           "FCT.N_FACTURA <= '100' ORDER BY FCT.IDTERCERO,FCT.N_FACTURA"),
         {Q("10"), Q("100")}},
        {"Compromisos",
         true,
         "100",
         true,
         Q("SELECT * FROM FCT WHERE FCT.COMPANIA = 'C1' AND FCT.CLASE = 'P' AND FCT.N_FACTURA >= '100' AND "
           "FCT.N_FACTURA <= '9' AND FCT.IDTERCERO >= 'T1' AND FCT.IDTERCERO <= 'T1' ORDER BY "
           "FCT.IDTERCERO,FCT.N_FACTURA"),
         {Q("100"), Q("9")}},
        {"Compromisos",
         false,
         "",
         true,
         Q("A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.N_FACTURA >= '' AND A.N_FACTURA <= '100' AND "
           "A.IDTERCERO >= 'T1' AND A.IDTERCERO <= 'T1'"),
         {Q("100")}},
        {"Compromisos",
         false,
         "100",
         false,
         Q("A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.N_FACTURA >= '100' AND A.N_FACTURA <= '9'"),
         {Q("100"), Q("9")}},
        // The last bound stays with a blank first number; the third parties do not reach orders.
        {"Comprobantes",
         false,
         "",
         true,
         Q(" cig:compania = 'C1' AND  cig:CLASE = 'P' AND  CIGD:MCPCNS > '' AND  CIG:N_CBTE <= '100'"),
         {Q("10"), Q("100")}},
        {"Comprobantes",
         true,
         "100",
         false,
         Q(" cig:compania = 'C1' AND  cig:CLASE = 'P' AND  CIGD:MCPCNS > '' AND CIG:N_CBTE >= '100' AND  "
           "CIG:N_CBTE <= '9'"),
         {Q("100"), Q("9")}},
        {"Notas Financieras",
         true,
         "",
         false,
         Q(" NDC:compania = 'C1' AND  NDC:CLASE = 'P' AND  NDCH:MCPCNS > '' AND  NDC:N_NOTA <= '100'"),
         {Q("10"), Q("100")}},
        {"Notas Financieras",
         false,
         "100",
         true,
         Q(" NDC:compania = 'C1' AND  NDC:CLASE = 'P' AND  NDCH:MCPCNS > '' AND NDC:N_NOTA >= '100' AND  "
           "NDC:N_NOTA <= '9'"),
         {Q("100"), Q("9")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.reports ? " report " : " query ") + c.first +
                     (c.parties ? " parties" : ""));
        received.clear();
        d().reset();
        // The kind is typed before the numbers because changing it empties them.
        d().opens(kWindow).type(Q("?LOC:TIPO"), Q(c.kind));
        // The tick shows the third party fields, which are hidden at opening. Only the lower bound
        // is typed, yet the expected commitments text has T1 at both ends, so the window must fill
        // the upper one from it.
        if (c.parties) d().press(Q("?LOC:SLCTERCERO")).type(Q("?LOC:TERCEROD"), Q("T1"));
        pickPeriod();
        if (*c.first) d().type(Q("?GLO:NRODOCTO"), Q(c.first));
        d().type(Q("?GLO:HASTA"), Q(*c.first ? "9" : "100"))
            .press(Q("?OKBUTTON"))
            .inspect([&](const Window& w) {
                // The window stays open after the hand-over and keeps its values, so the script
                // still has to close it.
                EXPECT_EQ(w.find(Q("?GLO:HASTA"))->value.trimmed(), Q(*c.first ? "9" : "100"));
                EXPECT_EQ(w.find(Q("?LOC:TIPO"))->value, Q(c.kind));
            })
            .press(Q("?CLOSE"));
        open(c.reports ? "1" : "");
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(received.size(), 1u);
        const Received& r = received[0];
        const QString kind = Q(c.kind);
        const QString expected =
            kind == Q("Compromisos")    ? Q(c.reports ? "ZORT1:RPTFCTMCP" : "ZORT1:SLCFCTCONT")
            : kind == Q("Comprobantes") ? Q(c.reports ? "ZORT1:RPTCIGDMCP" : "ZORT1:SLCCIGDCONT")
                                        : Q(c.reports ? "ZORT1:RPTNDCMCP" : "ZORT1:SLCNDCCONT");
        EXPECT_EQ(r.name, expected);
        EXPECT_EQ(r.filtrado, c.text);
        EXPECT_EQ(r.orden, QString());
        EXPECT_EQ(r.nrodocto, Q(c.first));
        EXPECT_EQ(selected(kind, c.reports, r.filtrado), c.rows);
        // The filter is gone by now, so the check above had to use the recorded copy.
        EXPECT_EQ(GLO::FILTRADO.str(), QString());
        EXPECT_EQ(GLO::ORDEN.str(), QString());
        // Picking the period sets both year globals, and F_I gets the last day, 30 November,
        // rather than the first.
        EXPECT_EQ(GLO::ANO.str(), Q("2026"));
        EXPECT_EQ(GLO::ANOCNT.str(), Q("2026"));
        EXPECT_EQ(GLO::F_I, makeDate(2026, 11, 30));
    }
}

TEST_P(PostingWindow, NothingPostedInTheRangeIsRefused) {
    document(Q("B1"), "C1", "P", "50", "T1", "");            // a blank voucher line
    document(Q("B2"), "C1", "P", "51", "T1", "V1", "A");     // annulled
    document(Q("B3"), "C2", "P", "52", "T1", "V1");          // another company's
    document(Q("B4"), "C1", "P", "53", "T1", "V1", "", "1"); // an order line not in state 2
    // Each number is typed as both first and last, so the range holds that one document and its
    // single defect decides the outcome. The message ends with the class code P, not with the
    // label Pagar.
    struct Case {
        const char* kind;
        const char* number;
        const char* message;
    } const cases[] = {
        {"Compromisos", "50", "No existen Compromisos de P"},
        {"Comprobantes", "50", "No existen Comprobantes de P"},
        {"Notas Financieras", "50", "No existen Notas Financieras de P"},
        {"Compromisos", "51", "No existen Compromisos de P"},
        {"Compromisos", "52", "No existen Compromisos de P"},
        {"Comprobantes", "52", "No existen Comprobantes de P"},
        {"Notas Financieras", "52", "No existen Notas Financieras de P"},
        {"Comprobantes", "53", "No existen Comprobantes de P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.number);
        received.clear();
        d().reset();
        d().opens(kWindow).type(Q("?LOC:TIPO"), Q(c.kind));
        pickPeriod()
            .type(Q("?GLO:NRODOCTO"), Q(c.number))
            .type(Q("?GLO:HASTA"), Q(c.number))
            .press(Q("?OKBUTTON"))
            .answer(Q(c.message), Button::OK)
            .press(Q("?CLOSE"));
        open("");
        EXPECT_TRUE(received.empty());
        ASSERT_EQ(d().messages().size(), 1u);
        EXPECT_EQ(d().messages()[0].box.caption, Q(" Contabilizados "));
    }
    // The count ignores the period: a posting in no chosen period passes, and the annulled
    // commitment's orders still count.
    for (const char* kind : {"Compromisos", "Comprobantes"}) {
        // Number 51 is annulled on the commitment only. Its order has a voucher and a line in
        // state 2, so the same range is refused for Compromisos and handed over for Comprobantes.
        received.clear();
        d().reset();
        d().opens(kWindow).type(Q("?LOC:TIPO"), Q(kind));
        pickPeriod().type(Q("?GLO:NRODOCTO"), Q("51")).type(Q("?GLO:HASTA"), Q("51")).press(Q("?OKBUTTON"));
        if (Q(kind) == Q("Compromisos")) d().answer(Q("No existen Compromisos de P"), Button::OK);
        d().press(Q("?CLOSE"));
        open("");
        EXPECT_EQ(received.size(), Q(kind) == Q("Compromisos") ? 0u : 1u) << kind;
    }
}

TEST_P(PostingWindow, AFailedCountStopsThenRefuses) {
    // Without the table of note lines, the count for notes fails in the database itself. The
    // script must then pass the stop with goOn() before the ordinary refusal appears, as if
    // nothing had been found.
    QSqlQuery drop(data::ctx().db());
    ASSERT_TRUE(drop.exec(Q("DROP TABLE NDCH")));
    d().opens(kWindow).type(Q("?LOC:TIPO"), Q("Notas Financieras"));
    pickPeriod()
        .type(Q("?GLO:HASTA"), Q("9"))
        .press(Q("?OKBUTTON"))
        .goOn()
        .answer(Q("No existen Notas Financieras de P"), Button::OK)
        .press(Q("?CLOSE"));
    open("");
    EXPECT_TRUE(received.empty());
    ASSERT_EQ(d().stops().size(), 1);
    EXPECT_FALSE(d().stops()[0].trimmed().isEmpty());
}

TEST_P(PostingWindow, RequiredFields) {
    struct Case {
        const char* name;
        // Runs after the period is picked, so a case can blank one value the picker filled while
        // the others stay valid. The first case does nothing, because the last number is blank
        // already.
        std::function<void(HeadlessDriver&)> fill;
        const char* focus;
    } const cases[] = {
        {"blank last number", [](HeadlessDriver&) {}, "?GLO:HASTA"},
        {"blank year", [](HeadlessDriver& d) { d.type(Q("?GLO:ANO"), Q("")).type(Q("?GLO:HASTA"), Q("9")); },
         "?GLO:ANO"},
        {"blank month", [](HeadlessDriver& d) { d.type(Q("?GLO:MES"), Q("")).type(Q("?GLO:HASTA"), Q("9")); },
         "?GLO:MES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        d().reset();
        d().opens(kWindow).type(Q("?LOC:TIPO"), Q("Comprobantes")).press(Q("?LOC:SLCTERCERO"));
        pickPeriod();
        c.fill(d());
        d().press(Q("?OKBUTTON"))
            .answer(Q("Diligencie Campos solicitados "), Button::OK)
            .inspect([&c](const Window& w) {
                // Every typed value stays; the focus is on the parameter left out.
                EXPECT_EQ(w.focus().toUpper(), Q(c.focus));
                EXPECT_EQ(w.find(Q("?LOC:TIPO"))->value, Q("Comprobantes"));
                EXPECT_EQ(w.find(Q("?LOC:SLCTERCERO"))->value, Q("1"));
            })
            .press(Q("?CLOSE"));
        open("1");
        EXPECT_TRUE(received.empty());
        ASSERT_EQ(d().messages().size(), 1u);
        EXPECT_EQ(d().messages()[0].box.caption, Q(" Verifique"));
    }
    // A year typed by hand leaves the end date as earlier work left it: 0 is refused; nothing else
    // is required.
    for (const Date endDate : {Date(0), Date(5)}) {
        SCOPED_TRACE(endDate);
        received.clear();
        // With no period in the record and the picker closed without a choice, F_I comes from
        // nowhere but the line below. It can be set before opening because the window does not
        // reset it.
        CPC().clear();
        GLO::F_I = endDate;
        d().reset();
        d().opens(kWindow)
            .type(Q("?GLO:ANO"), Q("2026"))
            .type(Q("?GLO:MES"), Q("11"))
            .opens(kPeriods)
            .press(Q("?Close"))
            .type(Q("?GLO:HASTA"), Q("9"))
            .press(Q("?OKBUTTON"));
        // Only the zero date brings up the message, so the answer is queued for that run alone; in
        // the other run it would have nothing to answer.
        if (endDate == 0) d().answer(Q("Diligencie Campos solicitados "), Button::OK);
        d().press(Q("?CLOSE"));
        open("");
        EXPECT_EQ(received.size(), endDate == 0 ? 0u : 1u);
    }
}

// Enter in the parameters presses their accept button: the query opens, or the parameter left
// out is asked for.
TEST_P(PostingWindow, EnterAcceptsTheParameters) {
    for (const char* last : {"100", ""}) {
        SCOPED_TRACE(last);
        received.clear();
        d().reset();
        d().opens(kWindow).type(Q("?LOC:TIPO"), Q("Comprobantes"));
        pickPeriod().type(Q("?GLO:HASTA"), Q(last)).key(Key::Enter);
        // With 100 typed, Enter hands over at once. With a blank last number the same key leads to
        // the message, which needs this extra step.
        if (!*last) d().answer(Q("Diligencie Campos solicitados "), Button::OK);
        d().inspect([](const Window& w) { EXPECT_EQ(w.defaultButton().toUpper(), Q("?OKBUTTON")); })
            .press(Q("?CLOSE"));
        open("");
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
        ASSERT_EQ(received.size(), *last ? 1u : 0u);
        // The blank run records no call, so there is no first element to look at.
        if (*last) {
            EXPECT_EQ(received[0].name, Q("ZORT1:SLCCIGDCONT"));
        }
    }
}

TEST_P(PostingWindow, VoucherTypeFromTheParameters) {
    // Class P has one voucher type per kind: CXP for commitments, EGR for orders and NCP for
    // notes. Class C has no row, which is what makes the window end later in this test.
    row(VCF.def(),
        {{"CLASE", "P"}, {"COMPROBANTE", "CXP"}, {"COMROBANTEEI", "EGR"}, {"COMROBANTENT", "NCP"}});
    row(CBT.def(), {{"COMPANIA", "C1"}, {"COMPROBANTE", "CXP"}, {"DESCRIPCION", "Causación"}});
    row(CBT.def(), {{"COMPANIA", "C1"}, {"COMPROBANTE", "NCP"}, {"DESCRIPCION", "Notas"}});
    // Read before the kind changes to notes, whose own voucher type is also NCP; a later reading
    // could not tell the typed value from the loaded one.
    QString picked;
    d().opens(kWindow)
        .press(Q("?GLO:PORDCTO"))
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Q("?GLO:COMPROBANTE"))->value.trimmed(), Q("CXP"));
            EXPECT_FALSE(w.find(Q("?GLO:COMPROBANTE"))->hidden);
            EXPECT_EQ(w.find(Q("?CBT:DESCRIPCION"))->value.trimmed(), Q("Causación"));
            EXPECT_EQ(w.find(Q("?GLO:NRODOCTO"))->prompt, Q("  Factura :"));
        })
        .type(Q("?LOC:TIPO"), Q("Comprobantes"))
        .inspect([](const Window& w) {
            // Changing the kind replaces the voucher type, and in report mode the prompt of the
            // first number changes with it.
            EXPECT_EQ(w.find(Q("?GLO:COMPROBANTE"))->value.trimmed(), Q("EGR"));
            EXPECT_EQ(w.find(Q("?GLO:NRODOCTO"))->prompt, Q("Comprobante:"));
        })
        .type(Q("?GLO:COMPROBANTE"), Q("NCP"))
        .type(Q("?GLO:HASTA"), Q("9"))
        .inspect([&](const Window& w) { picked = w.find(Q("?GLO:COMPROBANTE"))->value.trimmed(); })
        .type(Q("?LOC:TIPO"), Q("Notas Financieras"))
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Q("?GLO:COMPROBANTE"))->value.trimmed(), Q("NCP"));
            EXPECT_EQ(w.find(Q("?GLO:NRODOCTO"))->prompt, Q("     Nota :"));
        })
        // A class without parameters: the window ends.
        .type(Q("?GLO:CLASE"), Q("Cobrar"))
        .answer(Q("Indique Comprobante en Parametros"), Button::OK);
    // The script has no closing step, because the window ends by itself once the message about the
    // parameters is answered.
    open("1");
    EXPECT_EQ(picked, Q("NCP"));
    EXPECT_EQ(d().messages().back().box.caption, Q("Revise"));
    EXPECT_TRUE(received.empty());
    // In query mode the prompt stays.
    GLO::CLASE_NOM = "";
    d().reset();
    d().opens(kWindow)
        .press(Q("?GLO:PORDCTO"))
        .inspect([](const Window& w) { EXPECT_EQ(w.find(Q("?GLO:NRODOCTO"))->prompt, Q("Documento :")); })
        .press(Q("?CLOSE"));
    open("");
}

TEST_P(PostingWindow, NumberLookUps) {
    struct Case {
        const char* kind;
        const char* called;
        // For orders and notes this is the hand-over text without its number bounds. Commitments
        // use other conditions: a blank ESTADO and EST_CONTAB equal to C.
        QString filter;
        const char* number;
    } const cases[] = {
        {"Compromisos", "ZORT1:SLCFCTCONT",
         Q("A.COMPANIA = 'C1' AND A.CLASE = 'P' AND A.ESTADO = '' AND A.EST_CONTAB = 'C'"), "10"},
        {"Comprobantes", "ZORT1:SLCCIGDCONT",
         Q(" cig:compania = 'C1' AND  cig:CLASE = 'P' AND  CIGD:MCPCNS > ''"), "9"},
        {"Notas Financieras", "ZORT1:SLCNDCCONT",
         Q(" NDC:compania = 'C1' AND  NDC:CLASE = 'P' AND  NDCH:MCPCNS > ''"), "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        received.clear();
        // Set again on each pass, because the script switches it to Cancelled between the two
        // look-ups. That switch sits in an inspect() so that it happens while the window runs; as
        // a plain statement here it would take effect before either look-up.
        answer = Response::Completed;
        QString first, last, afterCancel;
        d().reset();
        d().opens(kWindow)
            .type(Q("?LOC:TIPO"), Q(c.kind))
            .press(Q("?BUTTON4"))
            .inspect([&](const Window& w) {
                // Choosing the first number fills the last one too, so both fields are expected to
                // hold the same number.
                first = w.find(Q("?GLO:NRODOCTO"))->value.trimmed();
                last = w.find(Q("?GLO:HASTA"))->value.trimmed();
            })
            .type(Q("?GLO:HASTA"), Q("ZZ"))
            .inspect([&](const Window&) { answer = Response::Cancelled; })
            .press(Q("?BUTTON6"))
            .inspect([&](const Window& w) { afterCancel = w.find(Q("?GLO:HASTA"))->value.trimmed(); })
            // A new kind empties only the numbers.
            .type(Q("?LOC:TIPO"), Q(Q(c.kind) == Q("Compromisos") ? "Comprobantes" : "Compromisos"))
            .inspect([](const Window& w) {
                EXPECT_EQ(w.find(Q("?GLO:NRODOCTO"))->value.trimmed(), QString());
                EXPECT_EQ(w.find(Q("?GLO:HASTA"))->value.trimmed(), QString());
            })
            .press(Q("?CLOSE"));
        open("");
        EXPECT_EQ(first, Q(c.number));
        EXPECT_EQ(last, Q(c.number));
        // The recorder writes its number into the record even when it answers Cancelled, so
        // keeping ZZ shows that the window goes by the response and not by the record.
        EXPECT_EQ(afterCancel, Q("ZZ"));
        ASSERT_EQ(received.size(), 2u);
        for (const Received& r : received) {
            EXPECT_EQ(r.name, Q(c.called));
            // The Select request is what tells a called query to return a choice.
            EXPECT_EQ(r.request, Request::Select);
            EXPECT_EQ(r.filtrado, c.filter);
        }
    }
}

TEST_P(PostingWindow, PeriodAndThirdPartyLookUps) {
    QString year, partyTo, typed;
    d().opens(kWindow)
        // Nothing read yet: a cancelled picker leaves the year blank.
        .press(Q("?CALLLOOKUP:2"))
        .opens(kPeriods)
        .press(Q("?Close"))
        .inspect([&](const Window& w) { year = w.find(Q("?GLO:ANO"))->value.trimmed(); })
        .press(Q("?CALLLOOKUP:2"))
        .opens(kPeriods)
        .select(Q("?Browse:1"), 1)
        .press(Q("?Select"))
        .type(Q("?GLO:ANO"), Q("2023"))
        .press(Q("?CALLLOOKUP:2"))
        .opens(kPeriods)
        .press(Q("?Close"))
        .inspect([](const Window& w) {
            // The cancelled picker puts back the period chosen earlier, so the typed 2023 gives
            // way to 2026.
            EXPECT_EQ(w.find(Q("?GLO:ANO"))->value.trimmed(), Q("2026"));
            EXPECT_EQ(w.find(Q("?GLO:MES"))->value.trimmed(), Q("11"));
        })
        .press(Q("?LOC:SLCTERCERO"))
        .press(Q("?CALLLOOKUP"))
        .opens(Q("Nuba1:SlcPRO"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .inspect([&](const Window& w) { partyTo = w.find(Q("?LOC:TERCEROH"))->value; })
        // An unknown code opens the picker; a cancel keeps the typed text.
        .type(Q("?LOC:TERCEROH"), Q("NADIE"))
        .opens(Q("Nuba1:SlcPRO"))
        .press(Q("?Close"))
        .inspect([&](const Window& w) { typed = w.find(Q("?LOC:TERCEROH"))->value.trimmed(); })
        .press(Q("?CLOSE"));
    open("");
    EXPECT_EQ(year, QString());
    // The chosen code has 21 characters and the field keeps the first 16.
    EXPECT_EQ(partyTo.trimmed(), Q("T123456789012345"));
    EXPECT_EQ(typed, Q("NADIE"));
    // The end date still belongs to the picked period; neither the typed year nor the second
    // cancel changed it.
    EXPECT_EQ(GLO::F_I, makeDate(2026, 11, 30));
}

} // namespace

// The TEST_P bodies above run only through an instantiation, and this one supplies the databases.
ZORT_ON_EVERY_DATABASE(PostingWindow);
