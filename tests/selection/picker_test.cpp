// The catalogue selection windows on the real databases, driven by the scripted user: what the
// caller finds in the table's buffer and in GlobalResponse afterwards.
#include "fixtures/database_fixture.h"

#include "platform/data/globals.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcta.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/file_chooser.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/selection/item_pickers.h"
#include "platform/selection/picker.h"

#include <QSqlQuery>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

namespace {

// The scripted user, who also answers a file chooser with the next of its files (none left: none
// chosen) and counts the choosers shown.
class ChoosingUser : public HeadlessDriver, public FileChooser {
public:
    // Handed out from the front, one for each chooser shown; an empty entry stands for a chooser
    // left without a file.
    QStringList files;
    // Counts choosers that yielded nothing as well, so it can exceed the number of files picked.
    int asked = 0;
    // Both arguments are ignored. An exhausted list and an empty entry return the same empty
    // string, so a script with too few files shows up only through what the window does next.
    QString chooseFile(const QString&, const QString&) override {
        ++asked;
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};

// Gives each case the same start: user ANA, third parties T1 to T3, and three CFTP rows over
// classes P and C. The script is laid on `driver` before the window function is called, since that
// call returns only once the window is done; buffers and responses are read after it.
class Pickers : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // An ASSERT or skip in the base SetUp leaves only that function, so without this check the
        // inserts below would run with no usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        WUQ::USUARIO = "ANA";
        WUQ::APLICACION = "ZORT1";
        USR().clear();
        USR().USUARIO = "ANA";
        ASSERT_TRUE(USR.file().insert());
        // Only the first entry spells out its type; the bare braces after it take the same pair
        // type.
        for (auto [id, name] : {std::pair{"T1", "Uno S.A."}, {"T2", "Dos Ltda."}, {"T3", "Tres"}}) {
            PRO().clear();
            PRO().IDTERCERO = id;
            PRO().RAZONSOCIAL = name;
            ASSERT_TRUE(PRO.file().insert());
        }
        // Class C has a row so that a list ranged to class P has something to leave out.
        for (auto [clase, tipo] : {std::pair{"P", "FAC"}, {"P", "NOT"}, {"C", "REC"}}) {
            CFTP().clear();
            CFTP().CLASE = clase;
            CFTP().TIPO = tipo;
            ASSERT_TRUE(CFTP.file().insert());
        }
        scope_ = std::make_unique<ScopedDriver>(driver);
        // No handler is given for a failed step, so the cases judge the script themselves through
        // clean(), or through failures() where a failure is expected.
        driver.onFailure({});
    }
    void TearDown() override {
        // Released before the base tears down. It is still null when SetUp returned early, and
        // resetting a null pointer does nothing.
        scope_.reset();
        DatabaseTest::TearDown();
    }
    // Declared before scope_, which is built on it: members are destroyed in reverse order, so the
    // driver outlives the scope.
    ChoosingUser driver;

private:
    std::unique_ptr<ScopedDriver> scope_;
};

TEST_P(Pickers, TheChosenRowIsInTheBufferAndTheResponseIsCompleted) {
    // The buffer is primed with T2 and row 3 is chosen, so finding T3 afterwards proves the choice
    // and not the primed key. The name is checked too, as it was never set here and must come from
    // the row.
    PRO().clear();
    PRO().IDTERCERO = "T2";
    db().GlobalRequest = Request::Select;
    driver.opens(QStringLiteral("Nuba0:BrwPRO"))
        .select(QStringLiteral("?Browse:1"), 3)
        .press(QStringLiteral("?Select"));
    NUBA0::BRWPRO();
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    EXPECT_EQ(PRO().IDTERCERO.str(), "T3");
    EXPECT_EQ(PRO().RAZONSOCIAL.str(), "Tres");
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

// A picker opens on its list: the arrows move it, a character typed on it adds to the search and
// Enter chooses.
TEST_P(Pickers, TheListHasTheFocusTypingOnItSearchesAndEnterChooses) {
    PRO().clear();
    db().GlobalRequest = Request::Select;
    // Filled while the window is open and compared after it has closed.
    QString focus, search;
    driver.opens(QStringLiteral("Nuba0:BrwPRO"))
        .inspect([&](const Window& w) { focus = w.focus(); })
        .type(QStringLiteral("?Browse:1"), QStringLiteral("T"))
        .type(QStringLiteral("?Browse:1"), QStringLiteral("3"))
        .inspect([&](const Window& w) { search = w.find(QStringLiteral("?Locator"))->value; })
        .key(Key::Enter);
    NUBA0::BRWPRO();
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
    // Compared in upper case, so the letter case in which the window keeps the control's name does
    // not matter.
    EXPECT_EQ(focus.toUpper(), QStringLiteral("?BROWSE:1"));
    // The two characters were typed in separate steps: had the second replaced the first, this
    // would read 3.
    EXPECT_EQ(search, QStringLiteral("T3"));
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    EXPECT_EQ(PRO().IDTERCERO.str(), "T3");
}

TEST_P(Pickers, ClosingGivesTheCallersBufferBack) {
    PRO().clear();
    // T9 is no stored row and the NIT is not saved anywhere. Row 1 is selected before closing, so
    // both values survive only if the window puts back the caller's buffer itself rather than
    // reading it again from the table.
    PRO().IDTERCERO = "T9";
    PRO().NIT = "typed";
    db().GlobalRequest = Request::Select;
    driver.opens(QStringLiteral("Nuba0:BrwPRO"))
        .select(QStringLiteral("?Browse:1"), 1)
        .press(QStringLiteral("?Close"));
    NUBA0::BRWPRO();
    EXPECT_EQ(db().GlobalResponse, Response::Cancelled);
    EXPECT_EQ(PRO().IDTERCERO.str(), "T9");
    EXPECT_EQ(PRO().NIT.str(), "typed");
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

TEST_P(Pickers, ARangedPickerListsOnlyTheCallersClassAndOpensOnThePrimedRow) {
    CFTP().clear();
    CFTP().CLASE = "P";
    CFTP().TIPO = "NOT";
    db().GlobalRequest = Request::Select;
    // A double click chooses without the select button. Class P holds FAC and NOT, so row 1 is FAC
    // although NOT was primed; were class C let in and sorted first, row 1 would be REC.
    driver.opens(QStringLiteral("NubaC:BrwCFTP")).doubleClick(QStringLiteral("?Browse:1"), 1);
    NUBAC::BRWCFTP();
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    EXPECT_EQ(CFTP().TIPO.str(), "FAC");
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

TEST_P(Pickers, OpenedWithoutTheSelectRequestNothingCanBeChosen) {
    PRO().clear();
    db().GlobalRequest = 0;
    driver.opens(QStringLiteral("Nuba0:BrwPRO")).press(QStringLiteral("?Select"));
    NUBA0::BRWPRO();
    // Rules out Completed only; which other response is left is not fixed here.
    EXPECT_NE(db().GlobalResponse, Response::Completed);
    EXPECT_FALSE(driver.failures().isEmpty()); // the select button is not there to press
}

TEST_P(Pickers, ACaptionWithAccentsReadsAsWritten) {
    db().GlobalRequest = 0;
    QString caption;
    driver.opens(QStringLiteral("Nuba2:BrwPDR"))
        .inspect([&](const Window& w) { caption = w.caption(); })
        .press(QStringLiteral("?Close"));
    NUBA2::BRWPDR();
    // The expected text is decoded as UTF-8, so a caption read one byte to a character would show
    // two characters for the accented one and fail.
    EXPECT_EQ(caption, QString::fromUtf8("Procesos de Distribución"));
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

TEST_P(Pickers, AKeyThatIsNotThereIsSaidAndChangesNothing) {
    PRO().clear();
    // T25 falls between T2 and T3 and matches neither, so the window has to open on a neighbour
    // while the caller's key stays T25.
    PRO().IDTERCERO = "T25";
    PRO().NIT = "typed";
    db().GlobalRequest = Request::Select;
    QString status;
    driver.opens(QStringLiteral("Nuba0:BrwPRO"))
        .inspect([&](const Window& w) { status = w.statusText(); })
        .press(QStringLiteral("?Close"));
    NUBA0::BRWPRO();
    EXPECT_EQ(status, QStringLiteral("No existe el registro buscado; se muestra el más cercano"));
    ASSERT_FALSE(driver.windows().isEmpty());
    EXPECT_EQ(db().GlobalResponse, Response::Cancelled);
    EXPECT_EQ(PRO().IDTERCERO.str(), "T25");
    EXPECT_EQ(PRO().NIT.str(), "typed");
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

// A catalogue listed for the company alone (as the menu opens it) seeks no row: nothing is said.
TEST_P(Pickers, ARangeAloneNamesNoRowSought) {
    // The company is set in both passes and only the code differs: blank expects an empty status,
    // a code that was never inserted expects the message.
    for (auto [code, said] :
         {std::pair{"", ""}, {"NO-ESTA", "No existe el registro buscado; se muestra el más cercano"}}) {
        SCOPED_TRACE(code);
        IPF().clear();
        IPF().COMPANIA = "01";
        IPF().IMPUTACION = code;
        db().GlobalRequest = 0;
        QString status;
        driver.reset();
        driver.opens(QStringLiteral("NubaC:SlcIPF"))
            .inspect([&](const Window& w) { status = w.statusText(); })
            .press(QStringLiteral("?Close"));
        NUBAC::SLCIPF();
        EXPECT_EQ(status, QString::fromUtf8(said));
        EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
    }
}

TEST_P(Pickers, TheStaffPickerListsTheCategoryItIsGivenWhenSelecting) {
    for (auto [code, category] :
         {std::pair{"C1", "Cobrador"}, {"V1", "Vendedor"}, {"V2", "Vendedor"}, {"X", ""}}) {
        FUN().clear();
        FUN().FUNCIONARIO = code;
        FUN().CATEGORIA = category;
        ASSERT_TRUE(FUN.file().insert());
    }
    // `listed` is compared as a list, so the order of the codes counts as well as which ones
    // appear.
    struct Case {
        const char* category;
        int request;
        QStringList listed;
    };
    const Case cases[] = {
        // X has no category (written before categories were kept): offered in every selection.
        {"Vendedor", Request::Select, {"V1", "V2", "X"}},
        {"Cobrador", Request::Select, {"C1", "X"}},
        {"O'Brien", Request::Select, {"X"}},            // a quote is a value, not SQL
        {"", Request::Select, {"C1", "V1", "V2", "X"}}, // no category: every member
        {"Vendedor", 0, {"C1", "V1", "V2", "X"}},       // looked at from a menu: every member
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + std::to_string(c.request));
        // The picker takes no argument: the category reaches it through this global, so it must be
        // set before every call.
        GLO::STRING = c.category;
        FUN().clear();
        db().GlobalRequest = c.request;
        // Declared inside the loop because the lambda appends; a list kept across cases would
        // carry the earlier rows along.
        QStringList listed;
        driver.opens(QStringLiteral("Nuba1:SlcFUNCATG"))
            .inspect([&](const Window& w) {
                for (const ListRow& r : w.find(QStringLiteral("?Browse:1"))->rows)
                    listed << r[0].text.trimmed();
            })
            .press(QStringLiteral("?Close"));
        NUBA1::SLCFUNCATG();
        EXPECT_EQ(listed, c.listed);
        EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
    }
}

class CommitmentWindows : public Pickers {
protected:
    // Inserts one commitment of company 01 with `cns` as both key and invoice number; its balance
    // is total less paid. The new row stays in the FCT buffer, so callers clear it before priming
    // their own. A failed ASSERT here returns from this helper only, and the calling test goes on.
    void commitment(const char* cns, const char* clase, const char* third, double total, double paid,
                    const char* estado) {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().COMPANIA = "01";
        FCT().CLASE = clase;
        FCT().IDTERCERO = third;
        FCT().N_FACTURA = cns;
        FCT().VR_TOTAL = total;
        FCT().ACUM_PAG = paid;
        FCT().ESTADO = estado;
        ASSERT_TRUE(FCT.file().insert());
    }
};

TEST_P(CommitmentWindows, PendingInvoicesAreTheThirdPartysActiveOnesWithABalance) {
    // The same company that commitment() writes.
    GLO::CIAUSR = "01";
    commitment("A", "P", "T1", 100, 0, "");
    commitment("B", "C", "T1", 100, 40, "");
    commitment("C", "P", "T1", 100, 100, ""); // paid
    commitment("D", "P", "T1", 100, 0, "A");  // annulled
    commitment("E", "P", "T2", 100, 0, "");   // another third party
    FCT().clear();
    // A key that belongs to no row, to show that the window leaves the caller's buffer as it was.
    FCT().CNSFCT = "caller's";
    std::vector<QStringList> shown;
    driver.opens(QStringLiteral("Nuba2:WinSlcFCTPend"))
        .inspect([&](const Window& w) {
            QStringList rows;
            // Each row becomes number=balance: B, with 100 in total and 40 paid, reads B=60.00.
            for (const ListRow& r : w.find(QStringLiteral("?Browse:1"))->rows)
                rows << r[1].text.trimmed() + QLatin1Char('=') + r[6].text.trimmed();
            shown.push_back(rows);
        })
        .press(QStringLiteral("?Close"));
    // The trailing blanks are deliberate: a padded key must still find the rows of T1.
    NUBA2::WINSLCFCTPEND(QStringLiteral("T1  "));
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), QStringList({"B=60.00", "A=100.00"})); // by class, then number
    EXPECT_EQ(FCT().CNSFCT.str(), "caller's");
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

TEST_P(CommitmentWindows, AttachmentsAreAddedOpenedAndRemovedForTheCommitmentInTheBuffer) {
    commitment("K1", "P", "T1", 100, 0, "");
    FCT().clear();
    FCT().CNSFCT = "K1";
    // The window works on the commitment in the buffer, so the whole row is loaded by its key
    // first.
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    // The opening below is to fail with this result, which is why the script answers a message
    // that the file could not be opened.
    driver.setShellResult(31);
    // The first chooser is left without a file and the second returns contrato.pdf, which makes
    // the two choosers counted at the end.
    driver.files = {QString(), QStringLiteral("/tmp/contrato.pdf")};
    driver.opens(QStringLiteral("Nuba2:BrwFCTA"))
        .type(QStringLiteral("?DESCRIPCION"), QStringLiteral("Factura escaneada"))
        .type(QStringLiteral("?ARCHIVO"), QStringLiteral("/tmp/factura k1.pdf"))
        .press(QStringLiteral("?Agregar"))
        // The second file chosen through the chooser; a chooser left without a file changes nothing.
        .type(QStringLiteral("?ARCHIVO"), QStringLiteral("/tmp/"))
        .press(QStringLiteral("?BuscarArchivo"))
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(QStringLiteral("?ARCHIVO"))->value.trimmed(), QStringLiteral("/tmp/"));
        })
        .press(QStringLiteral("?BuscarArchivo"))
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(QStringLiteral("?ARCHIVO"))->value.trimmed(),
                      QStringLiteral("/tmp/contrato.pdf"));
            // Once a file is chosen the focus moves on to the add button.
            EXPECT_EQ(w.focus(), QStringLiteral("?Agregar"));
        })
        .press(QStringLiteral("?Agregar"))
        .select(QStringLiteral("?Browse:1"), 1)
        .press(QStringLiteral("?Abrir"))
        .answer(QStringLiteral("No se pudo abrir el archivo|/tmp/factura k1.pdf"), Button::OK)
        .select(QStringLiteral("?Browse:1"), 2)
        .press(QStringLiteral("?Borrar"))
        .answer(QStringLiteral("Desea borrar el registro ?"), Button::Yes)
        .press(QStringLiteral("?Close"));
    NUBA2::BRWFCTA(true);
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
    // Checked before indexing. The path holds a blank and must reach the shell whole, in a single
    // call.
    ASSERT_EQ(driver.shellCalls().size(), 1u);
    EXPECT_EQ(driver.shellCalls()[0].file, QStringLiteral("/tmp/factura k1.pdf"));
    EXPECT_EQ(driver.asked, 2);
    EXPECT_EQ(FCT().CNSFCT.str(), "K1");
    // Asks the database directly instead of going through the table buffers. Of the two files
    // added the second was removed, so item 1 must be the only row.
    QSqlQuery q(db().db());
    ASSERT_TRUE(q.exec("SELECT ITEM, ARCHIVO FROM FCTA WHERE CNSFCT = 'K1'") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_FALSE(q.next());
}

// Open and remove act on a listed file: with none they are not offered.
TEST_P(CommitmentWindows, AttachmentsOfferOpenAndRemoveOnlyWithAFileListed) {
    commitment("K1", "P", "T1", 100, 0, "");
    FCT().clear();
    FCT().CNSFCT = "K1";
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    std::vector<bool> enabled;
    // Appends two flags a call, open then remove. Looking before and after the file is added
    // therefore gives four, false twice and then true twice.
    const auto look = [&](const Window& w) {
        for (const char* c : {"?Abrir", "?Borrar"})
            enabled.push_back(w.isEnabled(*w.find(QString::fromLatin1(c))));
    };
    driver.opens(QStringLiteral("Nuba2:BrwFCTA"))
        .inspect(look)
        .type(QStringLiteral("?ARCHIVO"), QStringLiteral("/tmp/contrato.pdf"))
        .press(QStringLiteral("?Agregar"))
        .inspect(look)
        .press(QStringLiteral("?Close"));
    NUBA2::BRWFCTA(true);
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, true}));
}

// A TEST_P suite runs nothing until it is instantiated, and a derived fixture is a suite of its
// own, so each needs its line.
ZORT_ON_EVERY_DATABASE(Pickers);
ZORT_ON_EVERY_DATABASE(CommitmentWindows);

} // namespace
