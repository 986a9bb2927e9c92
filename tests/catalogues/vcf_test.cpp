// The commitment parameters catalogue on the real databases, driven by the scripted user: what a
// new class starts with, the prompts and fields that follow the class, the catalogue look-ups of
// the form in each mode, and the rows the list and the form write.
#include "fixtures/print.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "catalogues/exports.h"
#include "catalogues/vcf.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cfts.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/plt.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/security.h"

#include <functional>
#include <ostream>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

// Brw and Frm serve twice: as the windows the sign-in gives rights to, and as the names the script
// expects to see opened.
const QString Brw = QStringLiteral("Zort1:BrwVCF");
const QString Frm = QStringLiteral("Zort1:FrmVCF");
// The look-up windows name their list the same way, so this constant is also used inside the
// voucher, currency, format and type windows.
const QString List = QStringLiteral("?Browse:1");
const QString Class = QStringLiteral("?VCF:CLASE");
const QString Hidden = QStringLiteral("?VCF:DESFCT");
// This name has no P before the R, unlike the deferral one below. The column read back in the
// look-up cases is spelled the same way, so the two must stay in step.
const QString Orders = QStringLiteral("?VCF:COMROBANTEEI");
const QString Deferrals = QStringLiteral("?VCF:COMPROBANTEDFRI");
const QString Ok = QStringLiteral("?OK");
const QString Cancel = QStringLiteral("?Cancel");

// The text of the entry a drop list sits on; empty: none.
QString shown(const Window& w, const QString& name) {
    // The named control has to exist on the window, as only the choice is tested for null. A value
    // that matches no entry gives an empty string.
    const Control* list = w.find(name);
    const Choice* c = list->findChoice(list->value);
    return c ? c->text : QString();
}

// Signs in with rights to both windows and stores one class, "P", with small catalogues around it.
// The tests pick look-up rows by position, so a catalogue row added or removed here shifts the
// numbers they select.
class CommitmentParameters : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        // The database step runs by itself, because the sign-in that follows needs this fixture's
        // own group, class and windows.
        DatabaseTest::SetUp();
        // A skip or a fatal failure inside a called function only ends that function. It has to be
        // tested here, or the set-up would go on without a database.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.group = "FIN", .clase = "P", .windows = {Brw, Frm}});
        if (HasFatalFailure()) return;
        row(VCF.def(), {{"CLASE", "P"}, {"COMPROBANTE", "CXP"}, {"MONEDA", "COP"}, {"DESFCT", "P"}});
        // The voucher window is expected to list these three in this order, which makes EGR row 2
        // and NTF row 3 in the look-up cases.
        for (const char* v : {"CXP", "EGR", "NTF"})
            row(CBT.def(), {{"COMPANIA", "C1"}, {"COMPROBANTE", v}});
        row(CBT.def(), {{"COMPANIA", "C2"}, {"COMPROBANTE", "ING"}}); // another company's
        row(MND.def(), {{"MONEDA", "COP"}});
        // Second of the two currencies, so the currency case reaches it with row 2.
        row(MND.def(), {{"MONEDA", "USD"}});
        row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "COMPRAS"}});
        // Row 1 of the format window, where the format button's case picks it.
        row(PLT.def(), {{"PLANTILLA", "COMPROM"}});
        row(PLT.def(), {{"PLANTILLA", "NOTAFIN"}});
        // One type for each of two classes: the single row of the type window then tells which
        // class it was filtered by, FAC for "P" and REC for "C".
        row(CFTP.def(), {{"CLASE", "P"}, {"TIPO", "FAC"}});
        row(CFTP.def(), {{"CLASE", "C"}, {"TIPO", "REC"}});
        row(CFTS.def(), {{"CLASE", "P"}, {"SUBTIPO", "NAL"}});
        // Starts from no request and no response, so a response of Completed seen in a test comes
        // from a form it ran.
        db().GlobalRequest = 0;
        db().GlobalResponse = 0;
    }

    // The column text goes into the statement as it stands, so an expression such as COUNT(*)
    // works too. Trimming keeps the padding of fixed-width columns out of the comparisons.
    QString stored(const QString& column, const QString& clase) {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM VCF WHERE CLASE = '") +
                      clase + QLatin1Char('\''))
            .trimmed();
    }

    // Opens the form for `request` on the stored class `clase` (a new row when empty).
    void runForm(int request, const QString& clase, const std::function<void(HeadlessDriver&)>& steps) {
        // The form takes its row from the shared VCF buffer and its mode from GlobalRequest, so
        // both are set before the call. Clearing first keeps fields of an earlier run out of a new
        // row.
        VCF().clear();
        VCF().CLASE = clase;
        db().GlobalRequest = request;
        // The script is queued before the form starts: FrmVCF returns only when the form has
        // closed, and the inspections run while it is open.
        user.driver.opens(Frm);
        steps(user.driver);
        zort1::FrmVCF();
    }

    zort::testing::ScriptedUser user;
};

// Goes through one insert from the list, changing the class several times before saving, and then
// does a second insert that is saved without touching a field.
TEST_P(CommitmentParameters, ANewClassStartsReceivableAndItsPromptsFollowTheClass) {
    struct Step {
        const char* pick;   // the class entry chosen; null: as the form opened
        const char* prompt; // of the orders' voucher
        bool deferrals;     // the deferral voucher and its button shown
    };
    // "Diferido" comes twice, so the deferral voucher is shown, hidden, shown again and at last
    // hidden under "Ajustes", the class the row is saved with.
    const Step steps[] = {
        {nullptr, "Ingreso :", false},   {"Diferido", "Egreso  :", true}, {"Pagar", "Egreso  :", false},
        {"Diferido", "Egreso  :", true}, {"Ajustes", "Egreso  :", false},
    };
    // Nothing runs yet. These calls and those of the loop below only build the script that BrwVCF
    // plays.
    user.driver.opens(Brw).press(QStringLiteral("?Insert")).opens(Frm).inspect([](const Window& w) {
        EXPECT_EQ(shown(w, Class), QStringLiteral("Cobrar"));
        EXPECT_EQ(shown(w, Hidden), QStringLiteral("Ambos"));
        EXPECT_EQ(w.find(QStringLiteral("?VCF:PLAZO"))->value.trimmed(), QStringLiteral("0"));
    });
    for (const Step& s : steps) {
        if (s.pick) user.driver.type(Class, QString::fromLatin1(s.pick));
        // The step is copied into the lambda, which is called later, when this loop is over.
        user.driver.inspect([s](const Window& w) {
            SCOPED_TRACE(s.pick ? s.pick : "opened");
            EXPECT_EQ(w.find(Orders)->prompt, QString::fromLatin1(s.prompt));
            EXPECT_EQ(w.isShown(*w.find(Deferrals)), s.deferrals);
            EXPECT_EQ(w.isShown(*w.find(QStringLiteral("?CallLookup:8"))), s.deferrals);
        });
        // A deferral voucher entered under "Diferido" stays in the row, hidden, under another class.
        if (s.pick && s.deferrals) user.driver.type(Deferrals, QStringLiteral("NTF"));
    }
    // Two rows: "P" from the set-up and the class "A" just saved.
    user.driver.press(Ok)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(List)->rows.size(), 2u); })
        .press(QStringLiteral("?Close"));
    zort1::BrwVCF();
    // NTF was typed under "Diferido" while the row was saved as "A": hiding the field does not
    // empty it.
    EXPECT_EQ(stored("COMPROBANTEDFRI", "A"), QStringLiteral("NTF"));
    EXPECT_EQ(stored("DESFCT", "A"), QStringLiteral("A"));
    EXPECT_EQ(stored("PLAZO", "A"), QStringLiteral("0"));

    // Untouched, a new row is stored as class "C" with every commitment listed.
    runForm(Request::Insert, {}, [](HeadlessDriver& d) { d.press(Ok); });
    // The form opens on "Cobrar", stored as "C", and on "Ambos", stored as "A", so pressing OK at
    // once is enough for a complete row.
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    EXPECT_EQ(stored("DESFCT", "C"), QStringLiteral("A"));
    // A null QString compares equal to an empty one, so this accepts a column that reads back as
    // either.
    EXPECT_EQ(stored("CONTIND", "C"), QString());
}

// The vouchers and the formats stand in their two framed groups, and each field says what it
// holds when the pointer rests on it.
TEST_P(CommitmentParameters, TheVouchersAndFormatsAreGroupedAndTheFieldsTellWhatTheyHold) {
    // Filled from inside the inspection and compared after the form has closed. They are captured
    // by reference, which works because runForm returns before they go out of scope.
    QStringList vouchers, formats;
    QString classTip, currencyTip, hiddenTip, ordersTip;
    runForm(Request::Insert, {}, [&](HeadlessDriver& d) {
        d.inspect([&](const Window& w) {
             for (const Control& c : w.controls()) {
                 // Only entries are collected, as a group may hold other kinds of control, such as
                 // look-up buttons. The comparison below also fixes their order on the window.
                 if (c.group == QStringLiteral("?Group:Comprobantes") && c.kind == ControlKind::Entry)
                     vouchers << c.name;
                 if (c.group == QStringLiteral("?Group:Formatos") && c.kind == ControlKind::Entry)
                     formats << c.name;
             }
             classTip = w.find(Class)->toolTip;
             currencyTip = w.find(QStringLiteral("?VCF:MONEDA"))->toolTip;
             hiddenTip = w.find(Hidden)->toolTip;
             ordersTip = w.find(Orders)->toolTip;
         }).press(Cancel);
    });
    // The four vouchers, with the deferral one among them: the form opens on "Cobrar", where that
    // field is hidden, but it still belongs to the group.
    EXPECT_EQ(vouchers, (QStringList{QStringLiteral("?VCF:COMPROBANTE"), Orders,
                                     QStringLiteral("?VCF:COMROBANTENT"), Deferrals}));
    EXPECT_EQ(formats, (QStringList{QStringLiteral("?VCF:FMTO_NDC"), QStringLiteral("?VCF:FMTO_FCT")}));
    EXPECT_EQ(classTip, QStringLiteral("Clase de Compromiso"));
    EXPECT_EQ(currencyTip, QString::fromUtf8("Moneda Patrón"));
    EXPECT_EQ(hiddenTip, QStringLiteral("Compromiso No Visualizables"));
    EXPECT_EQ(ordersTip, QStringLiteral("Comprobante de Ingreso/Egreso"));
}

TEST_P(CommitmentParameters, TheListsSitOnTheStoredLetterAndKeepItUntilChosen) {
    struct Case {
        const char* clase;
        const char* desfct;
        QString classShown, hiddenShown;
    };
    // "X" and "Z" show as "Ajustes" and "No" though those entries store "A" and "N". Lower-case
    // "p" and "a" show the same entries as their capitals.
    const Case cases[] = {
        {"D", "C", "Diferido", "Comprobante"},
        {"X", "Z", "Ajustes", "No"},
        {"p", "a", "Pagar", "Ambos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clase);
        // Removes the set-up's "P" and the row of the case before, so the case's own row is the
        // only one the form can find.
        exec(QStringLiteral("DELETE FROM VCF"));
        row(VCF.def(), {{"CLASE", c.clase}, {"DESFCT", c.desfct}});
        runForm(Request::Change, QLatin1String(c.clase), [&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) {
                 EXPECT_EQ(shown(w, Class), c.classShown);
                 EXPECT_EQ(shown(w, Hidden), c.hiddenShown);
                 // The deferral voucher follows the class shown, so it is visible in the "D" case
                 // and hidden in the other two.
                 EXPECT_EQ(w.isShown(*w.find(Deferrals)), c.classShown == QLatin1String("Diferido"));
             })
                .type(QStringLiteral("?VCF:PLAZO"), QStringLiteral("45"))
                .press(Ok);
        });
        EXPECT_EQ(db().GlobalResponse, Response::Completed);
        EXPECT_EQ(stored("PLAZO", QLatin1String(c.clase)), QStringLiteral("45"));
        // PLAZO was changed, so the row was written, and yet DESFCT keeps "Z" or "a" instead of
        // the letter of the entry shown.
        EXPECT_EQ(stored("DESFCT", QLatin1String(c.clase)), QLatin1String(c.desfct));
    }
    // Uses the "p" row left by the last case. Once an entry is really chosen, its own letter
    // replaces the stored one: "a" becomes "N".
    runForm(Request::Change, QStringLiteral("p"),
            [&](HeadlessDriver& d) { d.type(Hidden, QStringLiteral("No")).press(Ok); });
    EXPECT_EQ(stored("DESFCT", "p"), QStringLiteral("N"));
}

// Each case edits one field of the same "P" row, saves and reads its column back. The row is not
// reset in between, so a later case starts with what the earlier ones stored.
TEST_P(CommitmentParameters, CatalogueFieldsKeepAKnownCodeAndOfferTheCatalogueOtherwise) {
    // Captured by reference in some of the steps below, so it must outlive the table of cases.
    const QString vouchers = QStringLiteral("NubaC:BrwCBT");
    struct Case {
        const char* name;
        const char* column;
        // Adds to the script between the opening of the form and the final OK. A case that expects
        // no window simply queues no opens.
        std::function<void(HeadlessDriver&)> steps;
        QString stored;
    };
    const Case cases[] = {
        {"empty voucher: no window", "COMPROBANTE",
         [](HeadlessDriver& d) { d.type(QStringLiteral("?VCF:COMPROBANTE"), {}); }, ""},
        {"known voucher of the company stays", "COMROBANTEEI",
         [](HeadlessDriver& d) { d.type(Orders, QStringLiteral("EGR")); }, "EGR"},
        {"another company's voucher: chosen from the company's", "COMROBANTENT",
         [&](HeadlessDriver& d) {
             // ING exists, but under C2, so it counts as unknown here. The window lists the three
             // vouchers of C1, and row 3 puts NTF in place of the typed code.
             d.type(QStringLiteral("?VCF:COMROBANTENT"), QStringLiteral("ING"))
                 .opens(vouchers)
                 .inspect([](const Window& w) { EXPECT_EQ(w.find(List)->rows.size(), 3u); })
                 .select(List, 3)
                 .press(QStringLiteral("?Select"));
         },
         "NTF"},
        {"unknown voucher, cancelled: kept, with the focus", "COMPROBANTE",
         [&](HeadlessDriver& d) {
             // Closing the window without a choice leaves both the text and the focus, and the OK
             // that follows still stores ZZ: the look-up offers codes but does not refuse one.
             d.type(QStringLiteral("?VCF:COMPROBANTE"), QStringLiteral("ZZ"))
                 .opens(vouchers)
                 .press(QStringLiteral("?Close"))
                 .inspect([](const Window& w) {
                     EXPECT_EQ(w.focus().compare(QStringLiteral("?VCF:COMPROBANTE"), Qt::CaseInsensitive), 0);
                     EXPECT_EQ(w.find(QStringLiteral("?VCF:COMPROBANTE"))->value.trimmed(),
                               QStringLiteral("ZZ"));
                 });
         },
         "ZZ"},
        {"unknown currency: chosen", "MONEDA",
         [](HeadlessDriver& d) {
             // EUR is not in the catalogue, so the window opens by itself and row 2 replaces it
             // with USD.
             d.type(QStringLiteral("?VCF:MONEDA"), QStringLiteral("EUR"))
                 .opens(QStringLiteral("Nuba1:BrwMND"))
                 .select(List, 2)
                 .press(QStringLiteral("?Select"));
         },
         "USD"},
        {"known transaction of the company stays", "TRANSACCION",
         [](HeadlessDriver& d) { d.type(QStringLiteral("?VCF:TRANSACCION"), QStringLiteral("COMPRAS")); },
         "COMPRAS"},
        {"format button: chosen", "FMTO_FCT",
         [](HeadlessDriver& d) {
             // The button opens the window with no code typed first, and row 1 fills the field.
             d.press(QStringLiteral("?CallLookup:5"))
                 .opens(QStringLiteral("Firv:BrwPLT"))
                 .select(List, 1)
                 .press(QStringLiteral("?Select"));
         },
         "COMPROM"},
        {"voucher button, cancelled: the value stays", "COMROBANTEEI",
         [&](HeadlessDriver& d) {
             // EGR is known, so typing it opens nothing. The button then opens the window already
             // placed on EGR, row 2 counting from 1, and closing it changes nothing.
             d.type(Orders, QStringLiteral("EGR"))
                 .press(QStringLiteral("?CallLookup:4"))
                 .opens(vouchers)
                 .inspect([](const Window& w) { EXPECT_EQ(w.find(List)->selected, 2); })
                 .press(QStringLiteral("?Close"));
         },
         "EGR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runForm(Request::Change, QStringLiteral("P"), [&](HeadlessDriver& d) {
            c.steps(d);
            d.press(Ok);
        });
        EXPECT_EQ(db().GlobalResponse, Response::Completed);
        EXPECT_EQ(stored(QLatin1String(c.column), QStringLiteral("P")), c.stored);
    }
    // Three vouchers of C1 and one of C2, as set up: typing unknown codes and choosing from the
    // windows added none to the catalogue.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CBT")), QStringLiteral("4"));
}

TEST_P(CommitmentParameters, TheNotesFormatLooksUpDocumentTemplates) {
    // A marker that tells whether a field's look-up has set the template type: it survives
    // FMTO_FCT, while FMTO_NDC replaces it with "Documento" even when left empty.
    GLO::TIPOPLT = "Otro";
    runForm(Request::Change, QStringLiteral("P"), [](HeadlessDriver& d) {
        d.type(QStringLiteral("?VCF:FMTO_FCT"), QStringLiteral("COMPROM"))
            .inspect([](const Window&) { EXPECT_EQ(GLO::TIPOPLT.str(), QStringLiteral("Otro")); })
            .type(QStringLiteral("?VCF:FMTO_NDC"), {})
            .inspect([](const Window&) { EXPECT_EQ(GLO::TIPOPLT.str(), QStringLiteral("Documento")); })
            .press(Ok);
    });
    EXPECT_EQ(stored("FMTO_FCT", "P"), QStringLiteral("COMPROM"));
}

TEST_P(CommitmentParameters, ViewingOpensOnlyTheTypeAndSubtypeWindows) {
    // The type window is primed with the module's class, not the row's.
    GLO::CLASE = "C";
    // The two CallLookup buttons queue no window after them, so in view mode they must open
    // nothing. The type and subtype buttons still open theirs.
    runForm(Request::View, QStringLiteral("P"), [](HeadlessDriver& d) {
        d.inspect([](const Window& w) { EXPECT_EQ(w.statusText(), QStringLiteral("View Record")); })
            .press(QStringLiteral("?CallLookup:3"))
            .press(QStringLiteral("?CallLookup:9"))
            .press(QStringLiteral("?Button12"))
            .opens(QStringLiteral("NubaC:BrwCFTP"))
            .inspect([](const Window& w) {
                // A fatal assertion, so that rows[0] is not read from an empty list. It leaves
                // only this lambda, and the script goes on.
                ASSERT_EQ(w.find(List)->rows.size(), 1u);
                EXPECT_EQ(w.find(List)->rows[0][0].text.trimmed(), QStringLiteral("REC"));
            })
            .press(QStringLiteral("?Close"))
            .press(QStringLiteral("?Button13"))
            .opens(QStringLiteral("NubaC:BrwCFTS"))
            .press(QStringLiteral("?Close"))
            .press(Cancel);
    });
    EXPECT_EQ(stored("COMPROBANTE", "P"), QStringLiteral("CXP"));

    // In change mode the type button's choice goes into the field; typing a type is not checked.
    GLO::CLASE = "P";
    // With the module's class at "P" the type window's first row is FAC. NADA is in no subtype
    // row, yet no window is expected and it is stored as typed.
    runForm(Request::Change, QStringLiteral("P"), [](HeadlessDriver& d) {
        d.press(QStringLiteral("?Button12"))
            .opens(QStringLiteral("NubaC:BrwCFTP"))
            .select(List, 1)
            .press(QStringLiteral("?Select"))
            .type(QStringLiteral("?VCF:SUBTIPO"), QStringLiteral("NADA"))
            .press(Ok);
    });
    EXPECT_EQ(stored("TIPO", "P"), QStringLiteral("FAC"));
    EXPECT_EQ(stored("SUBTIPO", "P"), QStringLiteral("NADA"));
}

// With the set-up's "P" the list holds A, D and P in that order, which the positions below rely
// on.
TEST_P(CommitmentParameters, TheListLocatesByClassAndChangesAndDeletesThroughTheForm) {
    row(VCF.def(), {{"CLASE", "A"}});
    row(VCF.def(), {{"CLASE", "D"}});
    user.driver.opens(Brw)
        .inspect([](const Window& w) {
            // The list was not opened to choose a row for a caller, so its select button is
            // hidden.
            EXPECT_FALSE(w.isShown(*w.find(QStringLiteral("?Select:2"))));
            EXPECT_EQ(w.find(List)->rows.size(), 3u);
        })
        .type(Class, QStringLiteral("Pago"))
        .inspect([](const Window& w) {
            // The selection counts from 1 and the rows from 0, hence the subtraction. Column 0
            // holds the class letter.
            EXPECT_EQ(w.find(List)->rows[static_cast<size_t>(w.find(List)->selected - 1)][0].text.trimmed(),
                      QStringLiteral("P"));
        })
        // No "C" row: the locator stops on the next one.
        .type(Class, QStringLiteral("Cobro"))
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(List)->rows[static_cast<size_t>(w.find(List)->selected - 1)][0].text.trimmed(),
                      QStringLiteral("D"));
        })
        .press(QStringLiteral("?Change"))
        .opens(Frm)
        .inspect([](const Window& w) { EXPECT_EQ(shown(w, Class), QStringLiteral("Diferido")); })
        .type(QStringLiteral("?VCF:AMORTIZACION"), QStringLiteral("30"))
        .press(Ok)
        .select(List, 1)
        .press(QStringLiteral("?Delete"))
        .opens(Frm)
        .press(Ok)
        .inspect([](const Window& w) { EXPECT_EQ(w.find(List)->rows.size(), 2u); })
        .press(QStringLiteral("?Close"));
    // Plays the whole script above: two locator moves, a change of "D" and a delete of "A", row 1,
    // which needs the form's OK before the row goes.
    zort1::BrwVCF();
    EXPECT_EQ(stored("AMORTIZACION", "D"), QStringLiteral("30"));
    EXPECT_EQ(stored("COUNT(*)", "A"), QStringLiteral("0"));
}

TEST_P(CommitmentParameters, BothWindowsAreExported) {
    // The names are looked up in a table that this call fills, so it comes before both checks.
    zort1::registerCatalogueExports();
    EXPECT_TRUE(zort1::isExported(QStringLiteral("ZORT1:BRWVCF")));
    // No list opens the form here, so the test itself sets the request and an empty buffer, as the
    // list would for an insert.
    db().GlobalRequest = Request::Insert;
    VCF().clear();
    user.driver.opens(Frm).type(Class, QStringLiteral("Ajustes")).press(Ok);
    // The names are given once in capitals and once in small letters, so the look-up must ignore
    // case. If the call fails there is no response or row to check, hence the fatal assertion.
    ASSERT_TRUE(zort1::callExported(QStringLiteral("zort1:frmvcf")));
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    EXPECT_EQ(stored("DESFCT", "A"), QStringLiteral("A"));
}

} // namespace

// Value-parameterised tests run only once their suite is instantiated, so without this line none
// of the above would run.
ZORT_ON_EVERY_DATABASE(CommitmentParameters);
