// The classification levels on the real databases, driven by the scripted user: the standard
// fill by the dimensions in use, the order by priority after each edit, the checks and look-ups
// of the bounds by level, and what the queue and the globals hold when the windows close.
#include "fixtures/print.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "catalogues/classification.h"
#include "catalogues/exports.h"
#include "frame/exports.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/suite_queues.h"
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

// Control names are looked up in whichever window the script has open at that step, so one name
// can serve both windows: ?BUTTON2 edits a level in the list and accepts in the form, and ?BUTTON3
// closes the list as done but is a look-up button in the form. A script is queued on the driver
// first, and the window procedure called afterwards plays it.
const QString Win = QStringLiteral("Zort1:winclaFCT");
const QString Frm = QStringLiteral("Zort1:FrmQCLFCT");
const QString Levels = QStringLiteral("?LIST1");
const QString Edit = QStringLiteral("?BUTTON2");
const QString Accept = QStringLiteral("?BUTTON2"); // of the form
const QString Done = QStringLiteral("?BUTTON3");   // of the list
const QString Lower = QStringLiteral("?QCL:DESDE");
const QString Upper = QStringLiteral("?QCL:HASTA");
const QString Priority = QStringLiteral("?QCL:CNS");

// The order matters: the tests compare the whole queue with this list, and it stands after the
// levels that come from dimensions. Terceros being third is also what lets the export test fetch
// it by number.
const QStringList FixedNames{"Tipo",        "SubTipo", "Terceros", "Fecha Factura",
                             "Transaccion", "Valor",   "Cobrador", "Vendedor"};

// The queue of levels is a global that outlives the windows, so the tests read results from it
// after a window has closed. For the same reason the fixture empties it before and after each
// test.
class ClassificationLevels : public zort::testing::SignedInTest {
protected:
    // Calls the database set-up directly and then signs in with its own group and windows. A skip
    // or fatal failure inside a called function does not leave this one, hence the check after
    // each of the two steps before rows are written.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::QCL.free();
        GLO::QCL.clear();
        signIn({.group = "FIN", .windows = {Win, Frm}});
        if (HasFatalFailure()) return;
        // Catalogue rows that the bounds tests find or pick: T1 and T2 for the level Terceros,
        // VEN01 for Vendedor.
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Uno"}});
        row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Dos"}});
        row(FUN.def(), {{"FUNCIONARIO", "VEN01"}, {"CATEGORIA", "Vendedor"}});
        // Request and response are shared by the window procedures, so both start from zero and a
        // response read later was set by the window under test.
        db().GlobalRequest = 0;
        db().GlobalResponse = 0;
    }
    // Empties the queue before the base class takes down the session, so that no level reaches the
    // next test.
    void TearDown() override {
        GLO::QCL.free();
        SignedInTest::TearDown();
    }

    // Names in queue order, without their trailing padding, so that they compare equal to plain
    // literals.
    static QStringList names() {
        QStringList out;
        for (const GLO::QCLRow& r : GLO::QCL)
            out << r.CLASIFICA.clip();
        return out;
    }
    // Queue and list rows count from 1 while indexOf counts from 0, so the first name gives 0 + 1
    // = 1. A name that is absent gives -1 + 1 = 0, which is no row.
    static int position(const QString& name) { return static_cast<int>(names().indexOf(name)) + 1; }
    // Gives the queue's own entry, not a copy. The name must be in the queue, since an absent one
    // would ask for entry 0.
    static const GLO::QCLRow& level(const QString& name) { return GLO::QCL.at(position(name)); }

    // Opens the list on a filled queue and edits level `name` with `steps` in the form.
    void edit(const QString& name, const std::function<void(HeadlessDriver&)>& steps, bool accept = true) {
        // The row number below is worked out while the script is being written, before the list
        // opens. An empty queue would give 0 for any name, so the list is first opened and
        // cancelled once, which fills the queue and leaves it filled.
        if (GLO::QCL.count() == 0) {
            user.driver.opens(Win).press(QStringLiteral("?CANCEL"));
            zort1::winclaFCT();
        }
        user.driver.opens(Win).select(Levels, position(name)).press(Edit).opens(Frm);
        // The caller's steps are queued between the opening of the form and the button that closes
        // it, so they act on the form's controls.
        steps(user.driver);
        // The first press closes the form, accepting or cancelling the edit; the second cancels
        // the list. Cancelling the list does not undo an accepted edit, so callers can read the
        // result from the queue.
        user.driver.press(accept ? Accept : QStringLiteral("?CANCEL")).press(QStringLiteral("?CANCEL"));
        zort1::winclaFCT();
    }

    // Keeps its list of messages over several windows within a test, which is why a later count
    // includes earlier ones.
    zort::testing::ScriptedUser user;
};

// Runs the fill once without dimensions and once with three, of which one has a blank name. The
// second case expects 2 named dimensions + 8 fixed levels = 10 entries, with Ubicaciones ahead of
// Proyectos although it is inserted last.
TEST_P(ClassificationLevels, TheFillGivesTheDimensionsInUseThenTheFixedLevels) {
    struct Case {
        const char* name;
        std::function<void()> dimensions;
        QStringList levels;
    };
    const Case cases[] = {
        {"no dimension in use", [] {}, FixedNames},
        {"a dimension without a name gets no level",
         [] {
             row(DTR.def(), {{"INDICE", "Proyectos"}, {"NOMBRE", "Proyectos"}});
             row(DTR.def(), {{"INDICE", "Areas"}, {"NOMBRE", ""}});
             row(DTR.def(), {{"INDICE", "Ubicaciones"}, {"NOMBRE", "Ubicaciones"}, {"XCOMPANIA", 1}});
         },
         QStringList{"Ubicaciones", "Proyectos"} + FixedNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must see just its own dimensions, so the table is emptied before the case adds
        // its rows.
        exec(QStringLiteral("DELETE FROM DTR"));
        c.dimensions();
        // The fill happens only on an empty queue. Without this the second case would still show
        // the eight levels of the first.
        GLO::QCL.free();
        user.driver.opens(Win)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.find(Levels)->rows.size(), static_cast<size_t>(c.levels.size()));
                EXPECT_EQ(w.focus().compare(Levels, Qt::CaseInsensitive), 0);
            })
            .press(QStringLiteral("?CANCEL"));
        zort1::winclaFCT();
        // The list is cancelled, yet the queue checked next holds the full fill: cancelling does
        // not empty it.
        EXPECT_EQ(db().GlobalResponse, Response::Cancelled);
        EXPECT_EQ(names(), c.levels);
        // Expected in both cases, even where the dimension table has no rows.
        EXPECT_EQ(GLO::INDICE.str(), QStringLiteral("Proyectos"));
        // A freshly filled level has priority 0 and blank bounds, and its two name fields agree.
        for (const GLO::QCLRow& r : GLO::QCL) {
            EXPECT_EQ(r.CNS, 0);
            EXPECT_EQ(r.ORDEN_CNS, 0);
            EXPECT_TRUE(r.DESDE.isBlank() && r.HASTA.isBlank());
            EXPECT_EQ(r.NOMBRE.clip(), r.CLASIFICA.clip());
        }
    }
    // These checks read the queue left by the last case, the one with dimensions, so the order of
    // the cases matters. IND_CIA follows XCOMPANIA of the dimension: 1 for Ubicaciones, 0 for
    // Proyectos, whose row does not set it.
    EXPECT_EQ(level("Ubicaciones").CAMPO.str(), QStringLiteral("Fct:Ubicacion"));
    EXPECT_EQ(level("Ubicaciones").IND_CIA, 1);
    EXPECT_EQ(level("Proyectos").CAMPO.str(), QStringLiteral("Fct:Proyecto"));
    EXPECT_EQ(level("Proyectos").IND_CIA, 0);
    EXPECT_EQ(level("Terceros").CAMPO.str(), QStringLiteral("Fct:IdTercero"));
    EXPECT_EQ(level("Fecha Factura").CAMPO.str(), QStringLiteral("Fct:F_factura"));
    EXPECT_EQ(level("Valor").CAMPO.str(), QStringLiteral("Fct:VR_total"));

    // Opened again, the queue is shown as it was left: nothing is added.
    edit("Valor", [](HeadlessDriver& d) { d.type(Priority, QStringLiteral("3")); });
    user.driver.opens(Win).press(QStringLiteral("?CANCEL"));
    zort1::winclaFCT();
    // Still the 2 + 8 entries of the last case; a second fill on opening would have raised the
    // count.
    EXPECT_EQ(GLO::QCL.count(), 10);
    EXPECT_EQ(level("Valor").CNS, 3);
}

TEST_P(ClassificationLevels, LevelsFollowTheirPriorityAndAceptarSaysWhenNoneHasOne) {
    // With no priority anywhere the list still closes completed, after saying so.
    GLO::FILTRADO = "antes";
    // The message comes up while the list is closing, so its answer is queued right after the
    // press.
    user.driver.opens(Win).press(Done).answer(QStringLiteral("No Indico Clasificacion"), Button::OK);
    zort1::winclaFCT();
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    // Stops the test here if the count is wrong, because the next lines index the first message.
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_TRUE(user.driver.messages()[0].box.caption.isEmpty());
    EXPECT_EQ(user.driver.messages()[0].box.icon, Icon::Information);
    // The text put in beforehand makes the check meaningful: a blank value now shows that the list
    // cleared it.
    EXPECT_TRUE(GLO::FILTRADO.isBlank());

    edit("Terceros", [](HeadlessDriver& d) { d.type(Priority, QStringLiteral("2")); });
    edit("Valor", [](HeadlessDriver& d) { d.type(Priority, QStringLiteral("1")); });
    // Levels sort by ascending priority, and those left at 0 come first in their fill order. With
    // Terceros at 2 and Valor at 1, the six others lead, then Valor, then Terceros, although
    // Terceros was edited first.
    QStringList expected = FixedNames;
    expected.removeAll(QStringLiteral("Terceros"));
    expected.removeAll(QStringLiteral("Valor"));
    expected << QStringLiteral("Valor") << QStringLiteral("Terceros");
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(level("Valor").ORDEN_CNS, 1);

    // Cancelled in the form, the entry stays as it was; cancelled in the list, edits stay.
    edit(
        "Valor", [](HeadlessDriver& d) { d.type(Priority, QStringLiteral("9")); }, false);
    // Had the cancelled 9 been kept, Valor would also have moved behind Terceros, since 9 is
    // greater than 2; the unchanged order confirms that nothing was written.
    EXPECT_EQ(level("Valor").CNS, 1);
    EXPECT_EQ(names(), expected);

    GLO::ORDEN = "antes";
    user.driver.opens(Win)
        .inspect([](const Window& w) {
            // Column 1 of the list is the name and column 0 the priority, right-aligned in three
            // places, so 2 is shown with two spaces before it.
            EXPECT_EQ(w.find(Levels)->rows.back()[1].text.trimmed(), QStringLiteral("Terceros"));
            EXPECT_EQ(w.find(Levels)->rows.back()[0].text, QStringLiteral("  2"));
        })
        .press(Done);
    zort1::winclaFCT();
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    EXPECT_TRUE(GLO::ORDEN.isBlank());
    // The driver still counts the message from the start of the test, so 1 means that this
    // closing, with priorities present, added none.
    EXPECT_EQ(user.driver.messages().size(), 1u); // no second message
}

// Sucursales is kept per company and its values are in DTX, while Proyectos is common and its
// values are in DTS. The code SUR exists for company C2 in the first and for Proyectos in the
// second, so the same typed text is refused for one level and accepted for the other.
TEST_P(ClassificationLevels, TypedBoundsAreCheckedAgainstTheLevelsCatalogue) {
    row(DTR.def(), {{"INDICE", "Sucursales"}, {"NOMBRE", "Sucursales"}, {"XCOMPANIA", 1}});
    row(DTR.def(), {{"INDICE", "Proyectos"}, {"NOMBRE", "Proyectos"}});
    row(DTX.def(), {{"COMPANIA", "C1"}, {"INDICE", "Sucursales"}, {"CODIGO", "NORTE"}});
    row(DTX.def(), {{"COMPANIA", "C2"}, {"INDICE", "Sucursales"}, {"CODIGO", "SUR"}});
    row(DTS.def(), {{"INDICE", "Proyectos"}, {"CODIGO", "P1"}});
    row(DTS.def(), {{"INDICE", "Proyectos"}, {"CODIGO", "SUR"}});
    struct Case {
        const char* level;
        std::function<void(HeadlessDriver&)> steps;
        QString lower, upper;
    };
    // A lower bound found in the catalogue is copied to a blank upper one, so T1 gives T1 and T1.
    // An unknown one opens the selection; if that is closed, the typed text stays, the focus
    // remains on the entry and the upper bound is left blank.
    const Case cases[] = {
        {"Terceros", [](HeadlessDriver& d) { d.type(Lower, QStringLiteral("T1")); }, "T1", "T1"},
        {"Terceros",
         [](HeadlessDriver& d) {
             d.type(Lower, QStringLiteral("NADIE"))
                 .opens(QStringLiteral("Nuba1:SlcPRO"))
                 .press(QStringLiteral("?Close"))
                 .inspect([](const Window& w) {
                     EXPECT_EQ(w.focus().compare(Lower, Qt::CaseInsensitive), 0);
                     EXPECT_EQ(w.find(Upper)->value.trimmed(), QString());
                 });
         },
         "NADIE", ""},
        {"Terceros",
         [](HeadlessDriver& d) {
             // The upper bound is set first to show that it is not overwritten: picking T2 for the
             // lower leaves T1 above. The pair T2 to T1 is accepted as it stands, with no check
             // that the lower comes first.
             d.type(Upper, QStringLiteral("T1"))
                 .type(Lower, QStringLiteral("X"))
                 .opens(QStringLiteral("Nuba1:SlcPRO"))
                 .select(QStringLiteral("?Browse:1"), 2)
                 .press(QStringLiteral("?Select"));
         },
         "T2", "T1"},
        {"Vendedor",
         [](HeadlessDriver& d) {
             // The selection is limited by category through GLO::STRING, which must hold the
             // level's name when the window opens. A chosen upper bound is not copied down, so the
             // lower stays blank.
             d.type(Upper, QStringLiteral("V"))
                 .opens(QStringLiteral("Nuba1:SlcFUNCATG"))
                 .inspect([](const Window&) { EXPECT_EQ(GLO::STRING.str(), QStringLiteral("Vendedor")); })
                 .select(QStringLiteral("?Browse:1"), 1)
                 .press(QStringLiteral("?Select"));
         },
         "", "VEN01"},
        // Per company: the company's value stands, another company's opens the selection.
        {"Sucursales", [](HeadlessDriver& d) { d.type(Lower, QStringLiteral("NORTE")); }, "NORTE", "NORTE"},
        {"Sucursales",
         [](HeadlessDriver& d) {
             d.type(Lower, QStringLiteral("SUR"))
                 .opens(QStringLiteral("Nuba0:BrwDTX"))
                 .inspect(
                     [](const Window& w) { EXPECT_EQ(w.find(QStringLiteral("?Browse:1"))->rows.size(), 1u); })
                 .press(QStringLiteral("?Close"));
         },
         "SUR", ""},
        {"Proyectos", [](HeadlessDriver& d) { d.type(Lower, QStringLiteral("SUR")); }, "SUR", "SUR"},
        // Other fixed levels are read as dimension values by their name.
        {"Tipo",
         [](HeadlessDriver& d) {
             d.press(QStringLiteral("?BUTTON4"))
                 .opens(QStringLiteral("Nuba0:BrwDTS"))
                 .inspect([](const Window&) { EXPECT_EQ(GLO::INDICE.str(), QStringLiteral("Tipo")); })
                 .press(QStringLiteral("?Close"));
         },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // An empty queue makes edit() fill it again, so each case starts with blank bounds. Bounds
        // left by an earlier case on the same level would hide whether the copy to the upper bound
        // took place.
        GLO::QCL.free();
        edit(QString::fromLatin1(c.level), c.steps);
        EXPECT_EQ(level(QString::fromLatin1(c.level)).DESDE.clip(), c.lower);
        EXPECT_EQ(level(QString::fromLatin1(c.level)).HASTA.clip(), c.upper);
    }
}

// For a value the look-up buttons are hidden and the bound is typed; for a date the entries are
// disabled and the calendar is the way in. In both, one lower bound fills the blank upper one.
TEST_P(ClassificationLevels, DatesComeFromTheCalendarAndValuesHaveNoLookUp) {
    edit("Valor", [](HeadlessDriver& d) {
        d.inspect([](const Window& w) {
             EXPECT_FALSE(w.isShown(*w.find(QStringLiteral("?BUTTON3"))));
             EXPECT_FALSE(w.isShown(*w.find(QStringLiteral("?BUTTON4"))));
             EXPECT_TRUE(w.isEnabled(*w.find(Lower)));
         }).type(Lower, QStringLiteral("1000"));
    });
    EXPECT_EQ(level("Valor").HASTA.clip(), QStringLiteral("1000"));

    edit("Fecha Factura", [](HeadlessDriver& d) {
        d.inspect([](const Window& w) {
             EXPECT_EQ(w.find(QStringLiteral("?BUTTON3"))->prompt, QStringLiteral("C"));
             EXPECT_EQ(w.find(QStringLiteral("?BUTTON4"))->prompt, QStringLiteral("C"));
             EXPECT_FALSE(w.isEnabled(*w.find(Lower)));
             EXPECT_FALSE(w.isEnabled(*w.find(Upper)));
         })
            .press(QStringLiteral("?BUTTON3"))
            .opens(QStringLiteral("Wuq55:O_CALENDAR"))
            .type(QStringLiteral("?Fecha"), QStringLiteral("31/03/2024"))
            .press(QStringLiteral("?OK"));
    });
    // The bounds are text fields, and a date is kept in them as its day number written in digits,
    // not in the day/month/year form typed in the calendar.
    const QString day = QString::number(makeDate(2024, 3, 31));
    EXPECT_EQ(level("Fecha Factura").DESDE.clip(), day);
    EXPECT_EQ(level("Fecha Factura").HASTA.clip(), day);
}

// Names are given in capitals and in small letters on purpose: exported procedures are found
// without regard to case.
TEST_P(ClassificationLevels, BothWindowsAreExported) {
    zort1::registerCatalogueExports();
    EXPECT_TRUE(zort1::isExported(QStringLiteral("ZORT1:FRMQCLFCT")));
    user.driver.opens(Win).press(QStringLiteral("?CANCEL"));
    ASSERT_TRUE(zort1::callExported(QStringLiteral("zort1:winclafct")));
    // The form works on the entry currently loaded from the queue, which the list normally sees
    // to. Called on its own it needs this step first; entry 3 is Terceros.
    ASSERT_TRUE(GLO::QCL.get(3));
    user.driver.opens(Frm).type(Priority, QStringLiteral("5")).press(Accept);
    ASSERT_TRUE(zort1::callExported(QStringLiteral("ZORT1:FRMQCLFCT")));
    // Accepting the form sorts the queue as well. Terceros is now the one level with a priority,
    // so it has moved from entry 3 to the last.
    EXPECT_EQ(GLO::QCL.at(GLO::QCL.count()).CLASIFICA.clip(), QStringLiteral("Terceros"));
    EXPECT_EQ(GLO::QCL.at(GLO::QCL.count()).CNS, 5);
}

} // namespace

// A TEST_P body runs only once its suite is instantiated with parameters, so the fixture has to be
// named here.
ZORT_ON_EVERY_DATABASE(ClassificationLevels);
