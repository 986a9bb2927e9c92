// The class word, the class list and the title of the five commitment queries for a class that is
// not exactly "P" or "C": the word says "Cobrar" for "C" alone, and the class list never shows
// blank, whatever class the host or the last class window left.
#include "query_fixture.h"

#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/runtime/headless/headless_driver.h"
#include "queries/exports.h"
#include "queries/posting/slc_fct_cont.h"
#include "queries/review/revisar_fct.h"
#include "queries/statements/slc_fct.h"
#include "queries/statements/slc_fct_anula.h"
#include "queries/statements/slc_recaudo_fct.h"

using namespace zort;
using namespace zort::runtime;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

struct Query {
    const char* name;
    void (*run)();
    bool setsClass;          // takes the class the host fixed; otherwise shows the one left in GLO:CLASE
    const char* receivables; // the title for a class "C" in either case
    const char* other;       // the title for any other class
};

const Query kQueries[] = {
    {"zort1:RevisarFCT", zort1::RevisarFCT, true, "Revision de Cuentas Por Cobrar",
     "Revision de Compromisos Financieros"},
    {"zort1:SlcFCT", zort1::SlcFCT, true, "Estado de Cuentas Por Cobrar",
     "Estado de Compromisos Financieros"},
    {"zort1:SlcRecaudoFCT", zort1::SlcRecaudoFCT, true, "Consulta de Abonos a Por Cobrar",
     "Consulta de Abonos a Compromisos Financieros"},
    {"zort1:SlcFCTanula", zort1::SlcFCTanula, true, "Consultar de Cuentas Por Cobrar Anuladas",
     "Consultar Compromisos Financieros Anulados"},
    {"zort1:SlcFCTcont", zort1::SlcFCTcont, false, "Consulta Contabilizacion de Cuentas Por Cobrar",
     "Consulta Contabilizacion de Compromisos Financieros"},
};

class ClassShown : public zort::testing::QueryTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        zort1::registerQueriesExports();
        GLO::TP_REV = "General";
        std::vector<QString> windows;
        for (const Query& q : kQueries)
            windows.push_back(Q(q.name));
        signIn({.classShown = "", .windows = windows, .clearRequest = true});
    }
    void TearDown() override {
        GLO::TP_REV = "";
        GLO::CLASE = "";
        SignedInTest::TearDown();
    }
};

TEST_P(ClassShown, TheWordIsCobrarOnlyForCAndTheListShowsTheSecondEntryForAnyOtherClass) {
    struct Case {
        const char* clase;
        const char* word;
        const char* entry; // the value of the entry the class list shows
        bool receivables;
    } const cases[] = {
        {"C", "Cobrar", "C", true},
        {"c", "Pagar", "C", true},
        {"X", "Pagar", "C", false},
        {"p", "Pagar", "P", false},
    };
    for (const Query& q : kQueries)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(q.name) + " class " + c.clase);
            // The host fixes the class for the first four; the posting query shows the class the
            // last class window left.
            GLO::CLASE_NOM = q.setsClass ? c.clase : "";
            GLO::CLASE = q.setsClass ? "P" : c.clase;
            QString word, entry, caption;
            d().reset();
            d().opens(Q(q.name))
                .inspect([&](const Window& w) {
                    word = w.find(Q("?LOC:CLASE"))->value.trimmed();
                    entry = w.find(Q("?GLO:CLASE"))->value.trimmed();
                    caption = w.caption();
                })
                .press(Q("?CLOSE"));
            run(q.run);
            EXPECT_EQ(word, Q(c.word));
            EXPECT_EQ(entry, Q(c.entry));
            const bool payables = QString::fromLatin1(c.clase).compare(Q("P"), Qt::CaseInsensitive) == 0;
            if (!payables) {
                EXPECT_EQ(caption, Q(c.receivables ? q.receivables : q.other));
            }
            // Showing the class changes nothing.
            EXPECT_EQ(GLO::CLASE.clip(), Q(c.clase));
        }
    GLO::CLASE_NOM = "";
}

} // namespace

ZORT_ON_EVERY_DATABASE(ClassShown);
