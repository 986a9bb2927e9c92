// The notes query on the real databases, through the scripted user: every note of the class is
// listed (annulled ones too) with its balance, signed; the lines of the selected note with their
// imputation's description; a changed class retitles the window and lists its own notes.
#include "tests/notes/aplicacion_fixture.h"

#include "notes/slc_ndc.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;

namespace {

const QString Window_ = Q("Zort1:SlcNDC");

class NotesQuery : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", Window_, {.change = true}));
        exec(Q("UPDATE IPF SET DESCRIPCION = 'Cuenta por pagar' WHERE IMPUTACION = 'CXP'"));
        note("K1", "N-1", 100, 150); // paid beyond its value
        line("K1", 1, 100, "CXP", "", 150);
        line("K1", 2, 20, "NOPE");
        note("K2", "N-2", 300);
        exec(Q("UPDATE NDC SET ESTADO = 'A', EST_CONTAB = '' WHERE NDCCNS = 'K2'"));
        note("K3", "N-3", 50, 0, false, "C");
    }
    static QStringList column(const Window& w, const char* list, int n) {
        QStringList out;
        for (const ListRow& r : w.find(Q(list))->rows)
            out << r[static_cast<size_t>(n)].text.trimmed();
        return out;
    }
};

TEST_P(NotesQuery, EveryNoteOfTheClassIsListedWithItsSignedBalance) {
    GLO::CLASE_NOM = "";
    QStringList numbers, balances, descriptions, lineBalances, after;
    QString name, title, titleAfter;
    zort1::SlcNDC w;
    user.driver.opens(Window_)
        .select(Q("?BROWSE:1"), 1)
        .inspect([&](const Window& win) {
            numbers = column(win, "?BROWSE:1", 0);
            balances = column(win, "?BROWSE:1", 6);
            descriptions = column(win, "?LIST", 2);
            lineBalances = column(win, "?LIST", 6);
            name = win.find(Q("?PRO:RAZONSOCIAL"))->value.trimmed();
            title = win.caption();
        })
        .type(Q("?GLO:CLASE"), Q("C"))
        .inspect([&](const Window& win) {
            after = column(win, "?BROWSE:1", 0);
            titleAfter = win.caption();
        })
        .press(Q("?Close"));
    w.Run();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(numbers, (QStringList{Q("N-1"), Q("N-2")}));
    EXPECT_EQ(balances, (QStringList{Q("-50.00"), Q("300.00")}));
    // A line whose imputation is missing shows no description.
    EXPECT_EQ(descriptions, (QStringList{Q("Cuenta por pagar"), QString()}));
    EXPECT_EQ(lineBalances, (QStringList{Q("-50.00"), Q("20.00")}));
    EXPECT_EQ(name, Q("Proveedor Uno"));
    EXPECT_EQ(title, Q("Consultar Notas de Compromisos de Cuentas Por Pagar"));
    EXPECT_EQ(after, QStringList{Q("N-3")});
    EXPECT_EQ(titleAfter, Q("Notas de Compromisos de Cuentas Por Cobrar"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(NotesQuery);
