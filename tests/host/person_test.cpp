// What a person meets on the demo, from the host's menus, run by the scripted user: a refused save
// says which field and leaves the focus there, every picker picks by its button, a double click
// and Enter whatever the user's rights, the register shows the commitment just added selected and
// explains its yellow cell, the item form opened with no commitment chosen says so, and the note
// application's reversal says what it does and asks first. The windows on the way are drawn to the
// artifacts folder, no larger than the screen.
#include "frame/scripted_user.h"
#include "host/demo_windows.h"

#include "frame/chosen_commitment.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "host/main_window.h"
#include "host/session.h"
#include "platform/core/text.h"
#include "platform/data/globals.h"
#include "platform/runtime/printers.h"
#include "register/brw_fct.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <map>
#include <vector>

using namespace zort;
using namespace zort::runtime;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The prompt of a control as a message names it: without its mnemonic, its colon and blanks.
QString promptOf(const Window& w, const QString& control) {
    const Control* c = w.find(control);
    if (!c) return {};
    QString p = QString(c->prompt).remove(QLatin1Char('&')).trimmed();
    while (p.endsWith(QLatin1Char(':')))
        p.chop(1);
    return p.trimmed();
}

class Person : public zort::testing::DemoWindowsTest {
protected:
    // Draws the window as the desktop would show it and checks that it fits the screen.
    std::function<void(const Window&)> fitted(const QString& name) {
        const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/persona-%1-%2.png")
                                 .arg(name, isPostgres() ? Q("pg") : Q("sqlite"));
        return [file](const Window& w) {
            ASSERT_TRUE(saveScreenshot(w, file)) << file.toStdString();
            const QImage image(file);
            const QScreen* screen = QGuiApplication::primaryScreen();
            ASSERT_TRUE(screen);
            const QSize room = screen->availableGeometry().size();
            EXPECT_LE(image.width(), room.width()) << file.toStdString();
            EXPECT_LE(image.height(), room.height()) << file.toStdString();
        };
    }
    void signIn(const char* user, const char* company) {
        QString error;
        ASSERT_TRUE(host::signIn(Q(user), &error, Q(company))) << error.toStdString();
    }
    zort::testing::ScriptedUser scripted;
};

// The period picker of the register without posting control, opened by each demo user in the
// second company: the select button, a double click and Enter each choose the highlighted period.
TEST_P(Person, ThePeriodPickerPicksForEveryUserByButtonDoubleClickAndEnter) {
    for (const char* user : {"AUXILIAR", "CONSULTA", "CONTADOR", "ADMIN"}) {
        SCOPED_TRACE(user);
        ASSERT_NO_FATAL_FAILURE(signIn(user, "02"));
        HeadlessDriver& d = scripted.driver;
        d.reset();
        QStringList chosen, listed;
        const auto period = [&](const Window& w) {
            chosen << clip(w.find(Q("?LOC:ANO1"))->value) + QLatin1Char('/') +
                          clip(w.find(Q("?LOC:MES1"))->value);
        };
        d.beside(Q("ZORT1:BRWFCTXX"))
            .opens(Q("Zort1:BrwFCTXX"))
            .press(Q("?CallLookup"))
            .opens(Q("Nuba0:SlcCPCA"))
            .inspect([&](const Window& w) {
                const Control* select = w.find(Q("?Select"));
                EXPECT_TRUE(select && w.isShown(*select) && w.isEnabled(*select));
                for (const ListRow& r : w.find(Q("?Browse:1"))->rows)
                    listed << r[0].text.trimmed() + QLatin1Char('/') + r[1].text.trimmed();
                fitted(Q("periodos-") + Q(user))(w);
            })
            .select(Q("?Browse:1"), 1)
            .press(Q("?Select"))
            .inspect(period)
            .press(Q("?CallLookup"))
            .opens(Q("Nuba0:SlcCPCA"))
            .doubleClick(Q("?Browse:1"), 2)
            .inspect(period)
            .press(Q("?CallLookup"))
            .opens(Q("Nuba0:SlcCPCA"))
            .select(Q("?Browse:1"), 1)
            .key(Key::Enter)
            .inspect(period)
            .press(Q("?Close"))
            .mainThread();
        menu("ZORT1:BRWFCTXX:P");
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        ASSERT_GE(listed.size(), 2) << listed.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(chosen, (QStringList{listed[0], listed[1], listed[0]}));
    }
}

// A completion refused for a field without a word of the window's own: the person is told the
// field by its prompt, and the focus is on it. Each form is filled but for the field it then asks.
TEST_P(Person, ARefusedSaveNamesTheFieldAndLeavesTheFocusThere) {
    using Fill = std::function<void(HeadlessDriver&)>;
    struct Case {
        const char* company;
        const char* menu;   // the entry that opens the form, or its register
        const char* beside; // the register's procedure when it runs beside the menu
        const char* window; // the register, when the form is opened from it
        const char* opener; // the register's button that opens the form
        const char* form;
        Fill fill;
        const char* field; // where the focus goes
    } const cases[] = {
        // The second company's commitment form asks for the expense value.
        {"02", "ZORT1:BRWFCT:P", "ZORT1:BRWFCT", "Zort1:BrwFCT", "?Insert:3", "zort1:FrmFCT",
         [](HeadlessDriver& d) {
             d.type(Q("?FCT:IDTERCERO"), Q("900123456"))
                 .type(Q("?FCT:VR_FACTURA"), Q("1000"))
                 .type(Q("?FCT:DIA"), Q("15"));
         },
         "?FCT:CUOTA:2"},
        // The item form of a variant register, for the commitment chosen last: a dimension its
        // imputation requires.
        {"01", "ZORT1:FRMFCTICXX", "", nullptr, nullptr, "Zort1:FrmFCTIcXX",
         [](HeadlessDriver& d) {
             d.type(Q("?FCTI:IMPUTACION"), Q("510505")).type(Q("?FCTI:VR_TOTAL"), Q("1000"));
         },
         "?FCTI:AREA"},
        // A note's free line: the cost centre its imputation requires (no values to choose from
        // open on OK).
        {"01", "ZORT1:BRWNDC:P", "ZORT1:BRWNDC", "Zort1:BrwNDC", "?Insert", "Zort1:FrmNDCHc",
         [](HeadlessDriver& d) {
             d.type(Q("?NDCH:IMPUTACION"), Q("510505"))
                 .type(Q("?NDCH:VALOR"), Q("1000"))
                 .type(Q("?NDCH:DB_CR"), Q("DB"))
                 .type(Q("?NDCH:IDTERCERO"), Q("830555111"));
         },
         "?NDCH:CCOSTO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ASSERT_NO_FATAL_FAILURE(signIn("ADMIN", c.company));
        zort1::HighlightedCommitment inARegister; // the commitment a register open beside shows
        inARegister.show(Q("0101202610151"));
        HeadlessDriver& d = scripted.driver;
        d.reset();
        QString focus, prompt;
        if (*c.beside) d.beside(Q(c.beside));
        if (c.window) {
            d.opens(Q(c.window));
            // The second company's register opens on today's period: its open one is chosen.
            if (Q(c.company) == Q("02"))
                d.press(Q("?CallLookup"))
                    .opens(Q("Nuba0:SlcCPCA"))
                    .select(Q("?Browse:1"), 2)
                    .press(Q("?Select"));
            // The lines' insert adds to the note selected.
            if (Q(c.opener) == Q("?Insert")) d.select(Q("?BROWSE:1"), 1);
            d.press(Q(c.opener));
        }
        d.opens(Q(c.form));
        c.fill(d);
        d.press(Q("?OK"))
            .answer(Button::OK)
            .inspect([&](const Window& w) {
                focus = w.focus();
                prompt = promptOf(w, focus);
                fitted(Q("rechazo-") + Q(c.form).section(QLatin1Char(':'), -1))(w);
            })
            .press(Q("?Cancel"));
        if (c.window) d.press(Q("?Close"));
        if (*c.beside) d.mainThread();
        menu(c.menu);
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        const auto shown = d.messages();
        ASSERT_FALSE(shown.empty());
        const QString told = shown.front().box.text;
        EXPECT_EQ(focus.toUpper(), Q(c.field));
        EXPECT_FALSE(prompt.isEmpty()) << focus.toStdString();
        EXPECT_EQ(told, Q("Falta el dato «") + prompt + Q("», que es obligatorio.")) << focus.toStdString();
    }
}

// The item form of a variant register and the update of a commitment act on the commitment last
// chosen: with none chosen the person is told so, and no empty window opens.
TEST_P(Person, AWindowOfTheChosenCommitmentWithNoneChosenSaysSo) {
    struct Case {
        const char* menu;
        const char* acts;
    } const cases[] = {
        {"ZORT1:FRMFCTICTRASQU", "el ítem se agrega a ese compromiso."},
        {"ZORT1:WINACTFCT", "la actualización se hace sobre ese compromiso."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        for (const char* chosen : {"", "no-such-commitment"}) {
            zort1::HighlightedCommitment inARegister;
            inARegister.show(Q(chosen));
            HeadlessDriver& d = scripted.driver;
            d.reset();
            d.answer(Q("No hay un compromiso elegido. Elija primero el compromiso en uno de los registros de "
                       "compromisos; ") +
                         Q(c.acts),
                     Button::OK);
            menu(c.menu);
            EXPECT_TRUE(d.clean()) << d.report().toStdString();
        }
    }
}

// A form the menu opens to insert is offered only to a user who may insert with it: without the
// right (CONTADOR has none recorded, CONSULTA may only view) the person is told so and no blank
// record opens to be looked at; AUXILIAR, who adds commitments, and the administrator get the form
// to insert.
TEST_P(Person, AFormTheMenuOpensToInsertNeedsTheRightToInsert) {
    const struct Case {
        const char* menu;
        const char* form;
    } cases[] = {
        {"ZORT1:FRMFCTXX:P", "zort1:FrmFCTXX"},
        {"ZORT1:FRMFCTTRASQU:C", "zort1:FrmFCTTrasqu"},
        {"ZORT1:FRMFCTICXX", "Zort1:FrmFCTIcXX"},
    };
    for (const Case& c : cases) {
        for (const char* user : {"CONTADOR", "CONSULTA", "AUXILIAR", "ADMIN"}) {
            SCOPED_TRACE(std::string(c.menu) + " as " + user);
            ASSERT_NO_FATAL_FAILURE(signIn(user, "01"));
            zort1::HighlightedCommitment inARegister;
            inARegister.show(Q("0101202610151"));
            HeadlessDriver& d = scripted.driver;
            d.reset();
            QString status;
            const bool inserts = Q(user) == Q("ADMIN") || Q(user) == Q("AUXILIAR");
            if (inserts)
                d.opens(Q(c.form))
                    .inspect([&status](const Window& w) { status = w.statusText(); })
                    .closeWindow();
            else
                d.answer(
                    Q("No tiene derecho a agregar registros con este formulario; pídalo a quien administra "
                      "los derechos de los usuarios."),
                    Button::OK);
            menu(c.menu);
            EXPECT_TRUE(d.clean()) << d.report().toStdString();
            if (inserts) {
                EXPECT_NE(status, Q("View Record"));
            }
        }
    }
}

// Windows that open with their lists empty, in the main area or on a tab, are as wide as the
// lists' columns: the orders register some 770 px and the crossing some 1060 (they kept the width
// of no columns, some 440 and 400, with the columns behind a scroll bar).
TEST_P(Person, WindowsWithEmptyListsOpenAsWideAsTheirColumns) {
    struct Case {
        const char* menu;
        const char* beside;
        const char* window;
        const char* close;
        int least;
    } const cases[] = {
        {"ZORT1:BRWCIG:P", "ZORT1:BRWCIG", "Zort1:BrwCIG", "?Close", 700},
        {"ZORT1:WINTAGCRUZAR:P", "", "Zort1:WinTagCruzar", "?CLOSE", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        HeadlessDriver& d = scripted.driver;
        d.reset();
        int width = 0;
        const QString name = Q(c.window).section(QLatin1Char(':'), -1);
        if (*c.beside) d.beside(Q(c.beside)).answer(Q("CNSCIG = ''"), Button::OK);
        d.opens(Q(c.window))
            .inspect([&](const Window& w) {
                fitted(Q("vacia-") + name)(w);
                const QString file = QStringLiteral(ZORT_ARTIFACT_DIR "/persona-vacia-%1-%2.png")
                                         .arg(name, isPostgres() ? Q("pg") : Q("sqlite"));
                width = QImage(file).width();
            })
            .press(Q(c.close));
        if (*c.beside) d.mainThread();
        menu(c.menu);
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        // Or as wide as the screen lets it be.
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_TRUE(screen);
        EXPECT_GE(width, std::min(c.least, screen->availableGeometry().width() - 32));
    }
}

// A list's change, delete or select with no row to act on says so instead of doing nothing: the
// second company's register before a period is chosen, the orders register, the annulled ones.
TEST_P(Person, ChangeDeleteAndChooseOnAnEmptyListSaySo) {
    ASSERT_NO_FATAL_FAILURE(signIn("ADMIN", "02"));
    struct Case {
        const char* menu;
        const char* beside;
        const char* window;
        const char* opening; // a message the window shows as it opens
        const char* change;
        const char* remove;
        const char* close;
    } const cases[] = {
        {"ZORT1:BRWFCTXX:P", "ZORT1:BRWFCTXX", "Zort1:BrwFCTXX", "", "?Change:3", "?Delete:3", "?Close"},
        {"ZORT1:BRWCIG:P", "ZORT1:BRWCIG", "Zort1:BrwCIG", "CNSCIG = ''", "?Change", "?Delete", "?Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        HeadlessDriver& d = scripted.driver;
        d.reset();
        int rows = -1;
        d.beside(Q(c.beside));
        if (*c.opening) d.answer(Q(c.opening), Button::OK);
        d.opens(Q(c.window))
            .inspect([&](const Window& w) { rows = int(w.find(Q("?BROWSE:1"))->rows.size()); })
            .press(Q(c.change))
            .answer(Q("La lista no tiene registros que cambiar."), Button::OK)
            .press(Q(c.remove))
            .answer(Q("La lista no tiene registros que borrar."), Button::OK)
            .press(Q(c.close))
            .mainThread();
        menu(c.menu);
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        EXPECT_EQ(rows, 0);
    }
    // Choosing from an empty list says so too (the second company has no annulled commitments).
    HeadlessDriver& d = scripted.driver;
    d.reset();
    d.opens(Q("zort1:SlcFCTanula"))
        .press(Q("?Select"))
        .answer(Q("La lista no tiene registros que elegir."), Button::OK)
        .press(Q("?Close"));
    fprintf(stderr, "BEFORE FCT=%s/%s PRO=%s IPF=%s\n", qPrintable(zort::tables::FCT().IDTERCERO.str()),
            qPrintable(zort::tables::FCT().COMPANIA.str()), qPrintable(zort::tables::PRO().RAZONSOCIAL.str()),
            qPrintable(zort::tables::IPF().DESCRIPCION.str()));
    menu("ZORT1:SLCFCTANULA");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
}

// The first windows after the demo is made, as AUXILIAR of the second company whose lists are
// empty, show no third party, commitment or item description: the demo's rows are nobody's choice.
TEST_P(Person, AnEmptyListShowsNoRecordNobodyChose) {
    ASSERT_NO_FATAL_FAILURE(signIn("AUXILIAR", "02"));
    struct Case {
        const char* menu;
        const char* window;
        std::vector<const char*> blank;
    } const cases[] = {
        {"ZORT1:SLCFCTANULA",
         "zort1:SlcFCTanula",
         {"?FCT:IDTERCERO", "?PRO:RAZONSOCIAL", "?IPF:DESCRIPCION"}},
        {"ZORT1:SLCNDC", "Zort1:SlcNDC", {"?PRO:RAZONSOCIAL", "?NDC:N_NOTA", "?NDC:IDTERCERO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        HeadlessDriver& d = scripted.driver;
        d.reset();
        int rows = -1;
        std::map<QString, QString> shown;
        d.opens(Q(c.window))
            .inspect([&](const Window& w) {
                rows = int(w.find(Q("?BROWSE:1"))->rows.size());
                for (const char* name : c.blank)
                    if (const Control* control = w.find(Q(name))) shown[Q(name)] = control->value;
            })
            .press(Q("?Close"));
        menu(c.menu);
        EXPECT_TRUE(d.clean()) << d.report().toStdString();
        EXPECT_EQ(rows, 0);
        for (const char* name : c.blank) {
            ASSERT_TRUE(shown.count(Q(name))) << name;
            EXPECT_EQ(shown[Q(name)].trimmed().toStdString(), "") << name;
        }
    }
}

// The report's destination and the attachments as a person meets them from the menus: the
// destinations the machine has, the screen first without a printer; a file to attach is chosen
// through "..." beside its path. Both drawn to the artifacts folder.
TEST_P(Person, TheReportDestinationAndTheAttachmentsOfferWhatAPersonNeeds) {
    HeadlessDriver& d = scripted.driver;
    zort::runtime::setPrinterProbe([] { return false; });
    QString destination;
    QStringList roads;
    d.opens(Q("O_GETDEV"))
        .inspect([&](const Window& w) {
            const Control* c = w.find(Q("?WUQ:DESTINO"));
            destination = c->value.trimmed();
            for (const zort::runtime::Choice& choice : c->choices)
                roads << choice.text;
            fitted(Q("salida-del-reporte"))(w);
        })
        .press(Q("?Cancel"));
    menu("ZORT1:RPTFCTMCP");
    zort::runtime::setPrinterProbe([] { return true; });
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(destination, Q("Pantalla"));
    EXPECT_EQ(roads, (QStringList{Q("Pantalla"), Q("Disco (PDF)"), Q("Archivo (separado por comas)"),
                                  Q("Imágenes de las páginas (MetaFile)"), Q("Correo (Email)")}));

    d.reset();
    bool chooser = false;
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(Q("Zort1:BrwFCT"))
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Button10"))
        .opens(Q("Nuba2:BrwFCTA"))
        .inspect([&](const Window& w) {
            const Control* c = w.find(Q("?BuscarArchivo"));
            chooser = c && w.isShown(*c) && w.isEnabled(*c);
            fitted(Q("anexos"))(w);
        })
        .press(Q("?Close"))
        .press(Q("?Close"))
        .mainThread();
    menu("ZORT1:BRWFCT:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_TRUE(chooser);
}

// Two commitments registers opened from the menu, both open at once: the first closed ends its
// procedure at once, while the later one is still open, and the later one ends when it is closed.
TEST_P(Person, ARegisterClosedWhileALaterOneIsOpenEndsAtOnce) {
    HeadlessDriver& d = scripted.driver;
    host::MainWindow window(Q("prueba"));
    QAction* entry = window.actionFor(Q("ZORT1:BRWFCT:P"));
    ASSERT_NE(entry, nullptr);
    QStringList ended;
    int opened = 0;
    // The register as the host exports it, telling when its procedure is over.
    zort1::exportProcedure<QString>(Q("ZORT1:BRWFCT"), [&](QString& mode) {
        const int which = ++opened;
        zort1::BrwFCT::open(mode);
        ended << Q("registro %1").arg(which);
    });
    const auto elsewhere = [](const Window&) {}; // the person works on the other window
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(Q("Zort1:BrwFCT"))
        .inspect([entry](const Window&) { entry->trigger(); }) // the same entry again
        .inspect(elsewhere)
        .press(Q("?Close"))
        .mainThread();
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(Q("Zort1:BrwFCT"))
        .inspect([&](const Window&) {
            EXPECT_EQ(opened, 2);
            EXPECT_EQ(ended, QStringList{Q("registro 1")});
        })
        .press(Q("?Close"))
        .mainThread();
    entry->trigger();
    d.joinThreads();
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(ended, (QStringList{Q("registro 1"), Q("registro 2")}));
}

// The payable just entered is the register's selected row when its items are done; a posted
// commitment's yellow cell says in its tip that it is posted, with its voucher.
TEST_P(Person, TheRegisterSelectsTheNewCommitmentAndTellsWhyACellIsYellow) {
    HeadlessDriver& d = scripted.driver;
    QStringList selected;
    QString tip;
    d.beside(Q("ZORT1:BRWFCT"))
        .opens(Q("Zort1:BrwFCT"))
        .inspect([&](const Window& w) {
            for (const ListRow& r : w.find(Q("?BROWSE:1"))->rows)
                if (!r.empty() && !r[0].tip.isEmpty()) tip = r[0].tip;
        })
        .press(Q("?Insert:3"))
        .opens(Q("zort1:FrmFCT"))
        .type(Q("?FCT:IDTERCERO"), Q("900123456"))
        .type(Q("?FCT:VR_FACTURA"), Q("12000"))
        .type(Q("?FCT:PLAZO"), Q("360"))
        .press(Q("?OK"))
        .opens(Q("Zort1:FrmFCTIc"))
        .press(Q("?Cancel"))
        .answer(Button::OK)
        .inspect([&](const Window& w) {
            const Control* list = w.find(Q("?BROWSE:1"));
            if (list->selected >= 1 && list->selected <= int(list->rows.size()))
                for (const ListCell& cell : list->rows[size_t(list->selected - 1)])
                    selected << clip(cell.text);
            fitted(Q("registro-nuevo"))(w);
        })
        .press(Q("?Close"))
        .mainThread();
    menu("ZORT1:BRWFCT:P");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    const QString added = scalar(Q("SELECT N_FACTURA FROM FCT WHERE IDTERCERO = '900123456' AND N_FACTURA <> "
                                   "'FP-1001' AND CLASE = 'P'"));
    ASSERT_FALSE(added.isEmpty());
    EXPECT_TRUE(selected.contains(added)) << selected.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tip.startsWith(Q("Compromiso contabilizado"))) << tip.toStdString();
}

// The note application window in mode "Reversar": its buttons say so, and a reversal asks first;
// No leaves the note as it was.
TEST_P(Person, TheNoteApplicationSaysReversarAndAsksBeforeReversing) {
    HeadlessDriver& d = scripted.driver;
    const QString states = Q("SELECT MIN(ESTADO) || '/' || MIN(CNSCIG) || '/' || MAX(CNSCIG) FROM NDCH WHERE "
                             "NDCCNS = '01NOTA202611103'");
    const QString before = scalar(states);
    QStringList buttons;
    d.opens(Q("Zort1:SlcNDCapl"))
        .inspect([&](const Window& w) {
            buttons << w.find(Q("?BUTTON4"))->prompt << w.find(Q("?Change"))->prompt;
        })
        .type(Q("?GLO:TPAPLNDC"), Q("Reversar"))
        .inspect([&](const Window& w) {
            buttons << w.find(Q("?BUTTON4"))->prompt << w.find(Q("?Change"))->prompt;
            fitted(Q("reversar"))(w);
        })
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?BUTTON4"))
        .answer(Q("¿Reversa la aplicación de la Nota NC-0002? Sus líneas vuelven a quedar sin aplicar."),
                Button::No)
        .press(Q("?Close"));
    menu("ZORT1:SLCNDCAPL:C");
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    EXPECT_EQ(buttons, (QStringList{Q("Aplicar"), Q("Aplicar"), Q("Reversar"), Q("Reversar")}));
    EXPECT_EQ(scalar(states), before);
}

} // namespace

ZORT_ON_EVERY_DATABASE(Person);
