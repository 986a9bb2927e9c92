// The note header form on the real databases, driven by the scripted user: the priming of a new
// note, the fields each installation type shows, the day kept inside the period, the binding to a
// commitment through the invoice picker, and the completion: the split offer and the balance
// refusal, the duplicate number, the numbering of receivables notes and a sum that cannot be read.
// Last, the road through the notes browse to a split note.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "notes/brw_ndc.h"
#include "notes/exports.h"
#include "notes/frm_ndc.h"
#include "notes/globals.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/security.h"

#include <functional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
using zort1::FrmNDC;
using zort1::NoteFormConfig;

namespace {

const QString Form = QStringLiteral("Zort1:FrmNDC");
const QString Picker = QStringLiteral("Zort1:WinFCT_NDC");
const QString Ok = QStringLiteral("?OK");
const QString Cancel = QStringLiteral("?CANCEL");

// Decodes UTF-8, which keeps the accented letters of captions such as "Aplicación de Notas"
// intact. It is defined ahead of the text constants below, which call it during static
// initialization.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Valid for a note numbered NC-15, worth 1,500.00, against an open value of 1,000.00; the
// remainder is 1,500.00 - 1,000.00 = 500.00. Tests that expect this text have to set up exactly
// those figures.
const QString Offer =
    Q("El Valor de la Nota (1,500.00) es Mayor al Saldo de la Factura (1,000.00), Desea Aplicar la "
      "Nota por (1,000.00), se Creara la Nota NC-15 por (500.00)");
// The same comparison as the offer without the question. It follows when the offer is closed
// without an answer.
const QString Refusal = Q("El Valor de la Nota (1,500.00) es Mayor al Saldo de la Factura (1,000.00)");

// The form with one of its completion steps run while the note table is out of reach, so that
// its statement is refused and the rest of the completion is not.
class Unreachable : public FrmNDC {
public:
    using FrmNDC::FrmNDC;
    // With both flags off the form behaves as FrmNDC. A test sets one of them before Run.
    bool balance = false;
    bool duplicate = false;

protected:
    // Replaces the step the form runs on completion. The base version is named explicitly inside
    // the lambda, since an unqualified call would come back here without end.
    int ChequeaSaldo() override {
        return away(balance, [this] { return FrmNDC::ChequeaSaldo(); });
    }
    int ChequeaDuplicado() override {
        return away(duplicate, [this] { return FrmNDC::ChequeaDuplicado(); });
    }

private:
    // Hides the table just for the length of the step and restores it before returning, so the
    // save that follows finds NDC again. The step's own result is passed on unchanged, leaving the
    // form to react as it would to a real failure.
    static int away(bool on, const std::function<int()>& step) {
        if (!on) return step();
        // EXPECT lets the function go on after a failed rename, so the step still runs and the
        // name is still put back.
        EXPECT_TRUE(data::ctx().exec(Q("ALTER TABLE NDC RENAME TO NDC_AWAY")));
        const int level = step();
        EXPECT_TRUE(data::ctx().exec(Q("ALTER TABLE NDC_AWAY RENAME TO NDC")));
        return level;
    }
};

// Sets up one third party, T1, and two commitments open for 1,000: K1 of class P and K8 of class
// C. Both carry the number F-1, so a test that finds K1 or K8 in a note also proves that the class
// was respected. Most tests go through run(), and those needing another way of opening the form
// set the record and the request themselves.
class NoteForm : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        // Calls DatabaseTest's SetUp directly because the sign-in is done by hand below, with this
        // suite's own options and after the globals are set.
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The site becomes part of the generated note key: a new key begins with C1S1, the company
        // followed by this value.
        GLO::IDSEDE = "S1";
        GLO::GRUPO = "VEN";
        useClass("P");
        // Installation "3" is the default for tests that do not set GLO::TP_APLICACION, and it is
        // the value found in TP_APLICACION of a note saved from the form.
        signIn({.hostUser = true, .installation = "3", .windows = {Form, Picker, Q("Zort1:BrwNDC")}});
        // A fatal failure inside signIn returns from signIn alone, so it is tested before rows are
        // added.
        if (HasFatalFailure()) return;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Uno S.A."}});
        commitment("K1", "P", 1000);
        commitment("K8", "C", 1000);
        // Both are globals that outlive a test, so they are cleared here to keep an earlier
        // consent or response from being read as this test's result.
        zort1::NoteSplitPending = 0;
        data::ctx().GlobalResponse = 0;
    }
    void TearDown() override {
        GLO::CLASE_NOM = "";
        zort1::NoteSplitPending = 0;
        SignedInTest::TearDown();
    }
    // Moves both class globals together. Call it before stored(), which copies GLO::CLASE into the
    // row at that moment.
    void useClass(const char* clase) {
        GLO::CLASE = clase;
        GLO::CLASE_NOM = clase;
    }
    // The open value is written as the total and no payment is recorded, so the balance equals
    // `open` until a note is bound. The mode "2" differs from the "0" a new note is primed with,
    // which makes the copying of the mode visible.
    void commitment(const char* key, const char* clase, double open) {
        row(FCT.def(), {{"CNSFCT", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", clase},
                        {"N_FACTURA", "F-1"},
                        {"IDTERCERO", "T1"},
                        {"EST_CONTAB", "C"},
                        {"VR_TOTAL", open},
                        {"IND_TASA", "2"}});
    }
    // Writes the note straight to the table, past the form's checks, so a test can start from a
    // duplicate number or a value above the balance. An empty `fct` empties the invoice number
    // too, giving an unbound note, and `estado` "A" marks it annulled.
    void stored(const char* key, const char* number, const char* fct, const char* clase, double value,
                const char* estado = "") {
        row(NDC.def(), {{"NDCCNS", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", GLO::CLASE.str()},
                        {"N_NOTA", number},
                        {"CLASENOTA", clase},
                        {"IDTERCERO", "T1"},
                        {"CNSFCT", fct},
                        {"N_FACTURA", *fct ? "F-1" : ""},
                        {"ESTADO", estado},
                        {"VALORT", value},
                        {"FECHA", makeDate(2026, 3, 9)}});
    }
    void period(const char* ano, const char* mes, Date from, Date to) {
        row(CPC.def(),
            {{"COMPANIA", "C1"}, {"ANO", ano}, {"MES", mes}, {"FECHAINI", from}, {"FECHAFIN", to}});
    }
    void setting(const char* id, const char* value) { row(VSV.def(), {{"IDVARIABLE", id}, {"DATO", value}}); }
    HeadlessDriver& script() { return user.driver; }
    // Runs the form for `request` on note `key` (cleared for an insert) after the steps are given.
    int run(int request, const char* key, std::function<void(HeadlessDriver&)> steps,
            NoteFormConfig config = {}, Unreachable* form = nullptr) {
        // The record is shared, so it is cleared first: what the previous case left would
        // otherwise show up in this one. For a change the key alone is set, and the form has to
        // read the rest from the table.
        NDC().clear();
        NDC().NDCCNS = key;
        data::ctx().GlobalRequest = request;
        // The opening is queued first, so the caller's steps start inside the form. `steps` merely
        // records the script; it is played during Run(), and an inspect callback therefore sees
        // the form live.
        user.driver.opens(Form);
        steps(user.driver);
        if (form) return form->Run();
        FrmNDC f(std::move(config));
        return f.Run();
    }
    // Padding in the stored text is trimmed before comparison. The name and the key are pasted
    // into the statement as they are, so the key must not contain a quote.
    QString column(const char* name, const char* key) {
        return scalar(Q("SELECT ") + Q(name) + Q(" FROM NDC WHERE NDCCNS = '") + Q(key) + Q("'")).trimmed();
    }
    // Counts the whole table, including rows put there by stored(), so expected counts have to
    // include those.
    int notes() { return scalar(Q("SELECT COUNT(*) FROM NDC")).toInt(); }
    static bool shown(const Window& w, const char* control) { return w.isShown(*w.find(Q(control))); }

    zort::testing::ScriptedUser user;
};

// ------------------------------------------------------------------------------------------------
// Opening

TEST_P(NoteForm, ANewNoteIsPrimedForItsClassAndInstallation) {
    period("2026", "03", makeDate(2026, 3, 1), makeDate(2026, 3, 31));
    struct Case {
        const char* clase;
        const char* tp;
        std::uint8_t autoDate;
        Date date; // expected
        bool numberTyped;
    };
    const Date now = today();
    // Type 2 primes today's date and type 1 leaves it empty (0), except for receivables with the
    // automatic date, which puts today's day into the configured month: on the 17th it gives 17
    // March 2026. March has 31 days and the period covers them all, so no day needs correcting.
    const std::vector<Case> cases = {
        {"P", "2", 0, now, true}, {"C", "2", 0, now, false},
        {"P", "1", 1, 0, true}, // the automatic date is for receivables only
        {"C", "1", 0, 0, false},  {"C", "1", 1, makeDate(2026, 3, dayOfMonth(now)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clase) + " " + c.tp + " " + std::to_string(c.autoDate));
        user.driver.reset();
        useClass(c.clase);
        GLO::TP_APLICACION = c.tp;
        NoteFormConfig config;
        config.year = Q("2026");
        config.month = Q("03");
        config.autoDate = c.autoDate;
        run(
            Request::Insert, "",
            [&](HeadlessDriver& d) {
                d.inspect([&](const Window& w) {
                     EXPECT_EQ(NDC().FECHA, c.date);
                     EXPECT_EQ(NDC().CLASENOTA.str(), Q("C"));
                     EXPECT_EQ(NDC().IND_TASA.str(), Q("0"));
                     EXPECT_EQ(NDC().CLASE.str(), Q(c.clase));
                     EXPECT_EQ(NDC().USUARIO.str(), Q("ANA"));
                     // The key is company, site and date: on 9 March 2026 it starts with
                     // C1S120260309. The comparison stops there because what follows is not fixed
                     // by the test.
                     EXPECT_TRUE(NDC().NDCCNS.str().startsWith(Q("C1S1") + QString::number(year(now)) +
                                                               format(month(now), Q("@N02")) +
                                                               format(dayOfMonth(now), Q("@N02"))));
                     const Control& number = *w.find(Q("?NDC:N_NOTA"));
                     // For payables the user types the number, so it is enabled and required. For
                     // receivables it is assigned on completion, and requiring it would make the
                     // form impossible to complete.
                     EXPECT_EQ(w.isEnabled(number), c.numberTyped);
                     EXPECT_EQ(number.required, c.numberTyped);
                     // The class is turned into a std::string because comparing two char pointers
                     // with == would compare addresses, not letters.
                     EXPECT_EQ(w.caption(), std::string(c.clase) == "P"
                                                ? Q("Registro de Notas para Compromiso por Pagar")
                                                : Q("Registro de Notas para Compromiso por Cobrar"));
                     EXPECT_EQ(w.statusText(), Q("Adding a CUE Record"));
                 }).press(Cancel);
            },
            config);
        EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
        EXPECT_EQ(notes(), 0);
    }
}

TEST_P(NoteForm, TheFieldsFollowTheInstallationTypeAndTheTemplateSetting) {
    struct Case {
        const char* tp;
        const char* setting;
        bool value, template_, expense, date;
    };
    // Type 1 shows the expense value and the day in place of the date. The template appears for
    // type 2 with the setting at 1, which brings the value fields along with it; under type 3 the
    // same setting does not bring the template.
    const std::vector<Case> cases = {
        {"1", "0", true, false, true, false},
        {"2", "0", false, false, false, true},
        {"2", "1", true, true, false, true},
        {"3", "1", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tp) + " " + c.setting);
        user.driver.reset();
        // Each case stores the same variable again, so the previous row has to go first.
        exec(Q("DELETE FROM VSV"));
        setting("NDC:Ind_Transaccion", c.setting);
        GLO::TP_APLICACION = c.tp;
        run(Request::Insert, "", [&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) {
                 EXPECT_EQ(shown(w, "?NDC:VALORT"), c.value);
                 EXPECT_EQ(shown(w, "?NDC:IND_TASA"), c.value);
                 EXPECT_EQ(shown(w, "?NDC:TRANSACCION"), c.template_);
                 EXPECT_EQ(shown(w, "?CallLookup:2"), c.template_);
                 EXPECT_EQ(shown(w, "?NDC:CUOTA"), c.expense);
                 EXPECT_EQ(shown(w, "?NDC:DIA"), c.expense);
                 // The day must be required only where it is shown: a hidden required field could
                 // not be filled in.
                 EXPECT_EQ(w.find(Q("?NDC:DIA"))->required, c.expense);
                 EXPECT_EQ(shown(w, "?NDC:FECHA"), c.date);
                 EXPECT_EQ(shown(w, "?BUTTON4"), c.date);
             }).press(Cancel);
        });
    }
}

TEST_P(NoteForm, ANoteWithPaymentsOpensWithItsSheetDisabled) {
    // The note is unbound, so OK completes without the balance question and the test is about the
    // disabled sheet alone.
    stored("K9", "N-9", "", "C", 100);
    exec(Q("UPDATE NDC SET ACUMPAG = 40 WHERE NDCCNS = 'K9'"));
    run(Request::Change, "K9", [](HeadlessDriver& d) {
        d.inspect([](const Window& w) {
             EXPECT_FALSE(w.isEnabled(*w.find(Q("?NDC:N_NOTA"))));
             EXPECT_FALSE(w.isEnabled(*w.find(Q("?NDC:VALORT"))));
             // OK has to stay enabled while the fields are not; otherwise such a note could be
             // left by Cancel alone.
             EXPECT_TRUE(w.isEnabled(*w.find(Ok)));
         }).press(Ok);
    });
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
}

TEST_P(NoteForm, TheDayIsKeptInsideThePeriod) {
    GLO::TP_APLICACION = "1";
    // The period is narrower than the month, so that both ends can be passed with ordinary days of
    // March.
    period("2026", "03", makeDate(2026, 3, 5), makeDate(2026, 3, 25));
    NoteFormConfig config;
    config.year = Q("2026");
    config.month = Q("03");
    run(
        Request::Insert, "",
        [](HeadlessDriver& d) {
            // Day 28 is past the end and is brought back to the 25th, day 02 is before the start
            // and is moved to the 5th, and day 12 is kept without a message. That is why two
            // messages are expected in all.
            d.type(Q("?NDC:DIA"), Q("28"))
                .answer(Q("Fecha de la Nota no Puede ser Superior a la Fecha Final del Periodo Contable"),
                        Button::OK)
                .inspect([](const Window&) {
                    EXPECT_EQ(NDC().FECHA, makeDate(2026, 3, 25));
                    EXPECT_EQ(NDC().DIA.str(), Q("25"));
                })
                .type(Q("?NDC:DIA"), Q("02"))
                .answer(Q("Fecha de la Nota no Puede ser Inferior a la Fecha Inicial del Periodo Contable"),
                        Button::OK)
                .inspect([](const Window& w) {
                    EXPECT_EQ(NDC().FECHA, makeDate(2026, 3, 5));
                    // This checks the control and not just the record: the corrected day must
                    // reach the screen, and the focus must stay on the field so the user can type
                    // another.
                    EXPECT_EQ(w.find(Q("?NDC:DIA"))->value.trimmed(), Q("05"));
                    EXPECT_EQ(w.focus(), Q("?NDC:DIA"));
                })
                .type(Q("?NDC:DIA"), Q("12"))
                .inspect([](const Window&) { EXPECT_EQ(NDC().FECHA, makeDate(2026, 3, 12)); })
                .press(Cancel);
        },
        config);
    const auto messages = user.driver.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].box.caption, Q("Fecha"));
    EXPECT_EQ(messages[0].box.icon, Icon::Warning);
}

TEST_P(NoteForm, TheExportedFormTakesTheBrowsesPeriodAsOneGroup) {
    // The form is called by name below, so the name has to be registered first.
    zort1::registerNotesExports();
    GLO::TP_APLICACION = "1";
    period("2026", "03", makeDate(2026, 3, 5), makeDate(2026, 3, 25));
    // run() would build the form itself. Here callExported does it, so the record, the request and
    // the script are prepared by hand.
    NDC().clear();
    data::ctx().GlobalRequest = Request::Insert;
    user.driver.opens(Form)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Q("?IN:ANO"))->value.trimmed(), Q("2026"));
            EXPECT_EQ(w.find(Q("?IN:MES"))->value.trimmed(), Q("03"));
        })
        .type(Q("?NDC:DIA"), Q("28"))
        .answer(Q("Fecha de la Nota no Puede ser Superior a la Fecha Final del Periodo Contable"), Button::OK)
        .press(Cancel);
    // The group carries the year, the month and a zero. From this line on the variable hides the
    // fixture's period() method, which is why the CPC row is stored earlier.
    zort1::FrmNDCGroup period{"2026", "03", 0};
    EXPECT_TRUE(zort1::callExported(Q("ZORT1:FRMNDC"), period));
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
}

// Opened by name rather than by the browse, the user's own rights on the form decide.
TEST_P(NoteForm, OpenedByNameWithoutRightsTheFormOnlyShowsTheNote) {
    zort1::registerNotesExports();
    // The empty set of rights replaces those given by the sign-in, so nothing is left that would
    // allow an insert.
    ASSERT_TRUE(security::setRights("ANA", "ZORT1", Form, {}));
    NDC().clear();
    data::ctx().GlobalRequest = Request::Insert;
    // An insert was requested, yet the status reads as a view and not "Adding a CUE Record": the
    // missing rights lower the request instead of keeping the form closed.
    user.driver.opens(Form)
        .inspect([](const Window& w) { EXPECT_EQ(w.statusText(), Q("View Record")); })
        .press(Cancel);
    EXPECT_TRUE(zort1::callExported(Q("ZORT1:FRMNDC")));
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
    EXPECT_EQ(notes(), 0);
}

// Without a period row every day lands past the period's (empty) end: the date is cleared, and a
// note without a date is not saved.
TEST_P(NoteForm, WithoutItsPeriodANoteHasNoDateAndIsNotSaved) {
    GLO::TP_APLICACION = "1";
    NoteFormConfig config;
    config.year = Q("2026");
    // No row is stored for month 04, so the configured period has neither a start nor an end.
    config.month = Q("04");
    run(
        Request::Insert, "",
        [](HeadlessDriver& d) {
            // The number, the third party and the expense value are filled in so that the missing
            // date is what holds the note back on OK.
            d.type(Q("?NDC:N_NOTA"), Q("N-1"))
                .type(Q("?NDC:IDTERCERO"), Q("T1"))
                .type(Q("?NDC:CUOTA"), Q("100"))
                .type(Q("?NDC:DIA"), Q("10"))
                .answer(Q("Fecha de la Nota no Puede ser Superior a la Fecha Final del Periodo Contable"),
                        Button::OK)
                .inspect([](const Window&) { EXPECT_EQ(NDC().FECHA, 0); })
                .press(Ok)
                .answer(Q("La Nota no Tiene Fecha: Revise el Periodo Contable"), Button::OK)
                .press(Cancel);
        },
        config);
    EXPECT_EQ(notes(), 0);
}

TEST_P(NoteForm, TheThirdPartyAndTheTemplateAreLookedUpInTheirPickers) {
    GLO::TP_APLICACION = "2";
    // Type 2 together with this setting is what makes the template field visible, and the last
    // case types into it.
    setting("NDC:Ind_Transaccion", "1");
    row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "COMPRAS"}, {"DESCRIPCION", "Compras nacionales"}});
    struct Case {
        const char* name;
        std::function<void(HeadlessDriver&)> steps;
        const char* third;
        const char* transaction;
        const char* shown;   // the control naming the chosen row
        const char* caption; // and what it shows
    };
    const std::vector<Case> cases = {
        {"an unknown third party is chosen in the list",
         [](HeadlessDriver& d) {
             // T9 is not a stored third party, so accepting the code opens the list. T1 is the one
             // row there, and choosing it replaces the typed code.
             d.type(Q("?NDC:IDTERCERO"), Q("T9"))
                 .opens(Q("Nuba1:SlcPRO"))
                 .select(Q("?Browse:1"), 1)
                 .press(Q("?Select"));
         },
         "T1", "", "?PRO:RAZONSOCIAL", "Uno S.A."},
        {"the list closed: the code stays and the field has the focus",
         [](HeadlessDriver& d) {
             // Closing the list does not undo the typing: T9 stays in the note, its name is blank,
             // and the user is returned to the field.
             d.type(Q("?NDC:IDTERCERO"), Q("T9"))
                 .opens(Q("Nuba1:SlcPRO"))
                 .press(Q("?Close"))
                 .inspect([](const Window& w) { EXPECT_EQ(w.focus().toUpper(), Q("?NDC:IDTERCERO")); });
         },
         "T9", "", "?PRO:RAZONSOCIAL", ""},
        {"an unknown template is chosen in the list",
         [](HeadlessDriver& d) {
             // Works as for the third party: X9 is unknown, and COMPRAS, the single stored
             // template, takes its place together with its description.
             d.type(Q("?NDC:TRANSACCION"), Q("X9"))
                 .opens(Q("NubaC:SlcTRF"))
                 .select(Q("?Browse:1"), 1)
                 .press(Q("?Select"));
         },
         "", "COMPRAS", "?TRF:DESCRIPCION", "Compras nacionales"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        run(Request::Insert, "", [&](HeadlessDriver& d) {
            // The case's own steps are queued first, so the shared inspection after them sees the
            // form once the lookup has closed. An empty expected text also proves that the other
            // lookup field was left alone.
            c.steps(d);
            d.inspect([&](const Window& w) {
                 EXPECT_EQ(w.find(Q(c.shown))->value.trimmed(), Q(c.caption));
                 EXPECT_EQ(NDC().IDTERCERO.str(), Q(c.third));
                 EXPECT_EQ(NDC().TRANSACCION.str(), Q(c.transaction));
             }).press(Cancel);
        });
    }
}

// ------------------------------------------------------------------------------------------------
// The invoice and the split offer

TEST_P(NoteForm, TheInvoicePickerBindsTheNoteAndItsGenerationMode) {
    run(Request::Insert, "", [](HeadlessDriver& d) {
        // T1 has two commitments numbered F-1. The note is of class P, so the picker must return
        // K1 and not K8.
        d.type(Q("?NDC:N_NOTA"), Q("NC-15"))
            .type(Q("?NDC:IDTERCERO"), Q("T1"))
            .press(Q("?BUTTON8"))
            .opens(Picker)
            .key(Key::Enter)
            .inspect([](const Window& w) {
                EXPECT_EQ(w.find(Q("?NDC:CNSFCT"))->value.trimmed(), Q("K1"));
                EXPECT_EQ(w.find(Q("?NDC:N_FACTURA"))->value.trimmed(), Q("F-1"));
                // The list shows the commitment's mode at once, and the note keeps what it shows.
                EXPECT_EQ(w.find(Q("?NDC:IND_TASA"))->value, Q("2"));
            })
            .type(Q("?NDC:VALORT"), Q("1500"))
            .press(Ok)
            .answer(Offer, 1);
    });
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
    EXPECT_EQ(zort1::NoteSplitPending, 1);
    // The form generated the key, so it is read back from the table, which holds this one note.
    const QString key = scalar(Q("SELECT NDCCNS FROM NDC"));
    // Keeps the bytes alive for the column() calls below; a pointer into a temporary would dangle
    // after its statement.
    const QByteArray k = key.toUtf8();
    EXPECT_EQ(column("CNSFCT", k.constData()), Q("K1"));
    // A new note is primed with mode 0, so the stored 2 was taken from K1.
    EXPECT_EQ(column("IND_TASA", k.constData()), Q("2"));
    EXPECT_EQ(column("TP_APLICACION", k.constData()), Q("3"));
    EXPECT_EQ(column("ANO", k.constData()), QString::number(year(today())));
    EXPECT_TRUE(GLO::CNSFCTSEL.isBlank()); // cleared when the form closes
    const auto messages = user.driver.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].box.caption, Q("Aplicación de Notas"));
    EXPECT_EQ(messages[0].box.icon, Icon::Question);
    // The order of the labels gives the answers their numbers: 1 is Si and 2 is No, as used in the
    // other tests.
    EXPECT_EQ(messages[0].box.buttons.labels(), (QStringList{Q("&Si"), Q("&No")}));
}

TEST_P(NoteForm, TheOfferOfABoundCreditNoteAboveTheBalance) {
    struct Case {
        const char* name;
        int answer;
        bool refused; // the balance refusal follows
        bool saved;
    };
    // No returns to the form with nothing more said. Closing the question (0) is neither consent
    // nor a return, so the balance check goes on to refuse the note and a second message follows.
    const std::vector<Case> cases = {
        {"Si", 1, false, true},
        {"No keeps the form open", 2, false, false},
        {"closed without an answer", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        exec(Q("DELETE FROM NDC"));
        // The note starts at 1 and is raised to 1,500, so the stored value shows which way it
        // went: 1,500 when saved, 1 when not.
        stored("K9", "NC-15", "K1", "C", 1); // raised in the form
        run(Request::Change, "K9", [&](HeadlessDriver& d) {
            d.type(Q("?NDC:VALORT"), Q("1500")).press(Ok).answer(Offer, c.answer);
            if (c.refused) d.answer(Refusal, Button::OK);
            if (!c.saved) d.press(Cancel);
        });
        EXPECT_EQ(column("VALORT", "K9").toDouble(), c.saved ? 1500.0 : 1.0);
        // The flag is not reset between the cases. The 0 expected after the Si case therefore also
        // requires the form to drop a consent left by the run before.
        EXPECT_EQ(zort1::NoteSplitPending, c.saved ? 1 : 0);
        if (c.refused) {
            const auto messages = user.driver.messages();
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[1].box.caption, Q("Revise"));
            EXPECT_EQ(messages[1].box.icon, Icon::Warning);
        }
    }
}

// On change the note is left out of its own balance: a note worth the whole open value is not
// compared with what it leaves itself.
TEST_P(NoteForm, NotesNotAboveTheBalanceOrNotBoundCreditNotesPass) {
    struct Case {
        const char* name;
        const char* fct;
        const char* clase;
        double value;
    };
    // Each case misses one condition of the offer: 1,000 is not above 1,000, a debit note is not a
    // credit note, and an unbound note has no balance to be compared with.
    const std::vector<Case> cases = {
        {"equal to the balance", "K1", "C", 1000},
        {"a debit note", "K1", "D", 1500},
        {"an unbound note", "", "C", 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        exec(Q("DELETE FROM NDC"));
        stored("K9", "NC-15", c.fct, c.clase, c.value);
        run(Request::Change, "K9", [](HeadlessDriver& d) { d.press(Ok); });
        EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
        EXPECT_TRUE(user.driver.messages().empty());
        EXPECT_EQ(zort1::NoteSplitPending, 0);
    }
}

TEST_P(NoteForm, ANewReceivablesNoteIsOfferedBeforeItHasANumber) {
    useClass("C");
    // The counter holds the last number used: 41 is raised to 42 and written with eight digits as
    // 00000042.
    row(GCSP.def(), {{"PREFIJO", "NDC"}, {"CONSECUTIVO", 41}});
    run(Request::Insert, "", [](HeadlessDriver& d) {
        // The expected text has two spaces after "Nota" because the number is still empty when the
        // question is asked. Numbering comes after the consent, so an offer that is declined has
        // not reached it.
        d.type(Q("?NDC:IDTERCERO"), Q("T1"))
            .press(Q("?BUTTON8"))
            .opens(Picker)
            .key(Key::Enter)
            .type(Q("?NDC:VALORT"), Q("1500"))
            .press(Ok)
            .answer(Q("El Valor de la Nota (1,500.00) es Mayor al Saldo de la Factura (1,000.00), Desea "
                      "Aplicar la "
                      "Nota por (1,000.00), se Creara la Nota  por (500.00)"),
                    1);
    });
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
    EXPECT_EQ(scalar(Q("SELECT N_NOTA FROM NDC")).trimmed(), Q("00000042"));
    // K8 is the commitment of class C, so the picker followed the class although K1 has the same
    // number and third party.
    EXPECT_EQ(scalar(Q("SELECT CNSFCT FROM NDC")).trimmed(), Q("K8"));
}

// ------------------------------------------------------------------------------------------------
// Duplicates and numbering

TEST_P(NoteForm, ARepeatedNumberIsRefusedUnlessAnnulledOrSwitchedOff) {
    struct Case {
        const char* name;
        const char* estado; // of the stored note
        bool f4;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"repeated", "", false, false},
        {"held only by an annulled note", "A", false, true},
        {"validation switched off with F4", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.driver.reset();
        exec(Q("DELETE FROM NDC"));
        // The stored note shares class, third party and number with the one typed below, so the
        // annulled state or F4 is what decides whether the number may be used again.
        stored("D1", "N-7", "", "C", 100, c.estado);
        run(Request::Insert, "", [&](HeadlessDriver& d) {
            // F4 comes before the fields because the check it switches off runs on OK.
            if (c.f4) d.key(Key::F4).answer(Q("Desea Deshabilitar Validación de Notas ?"), Button::Yes);
            d.type(Q("?NDC:N_NOTA"), Q("N-7"))
                .type(Q("?NDC:IDTERCERO"), Q("T1"))
                .type(Q("?NDC:VALORT"), Q("100"));
            d.press(Ok);
            // The refused form stays open, so it is cancelled. The space at the end of the text
            // belongs to the message.
            if (!c.saved) d.answer(Q("Registro ya Existe "), Button::OK).press(Cancel);
        });
        EXPECT_EQ(notes(), c.saved ? 2 : 1);
        if (!c.saved) {
            const auto messages = user.driver.messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].box.caption, Q(" Error al Insertar"));
        }
    }
}

TEST_P(NoteForm, F4AnsweredCancelKeepsTheCheck) {
    stored("D1", "N-7", "", "C", 100);
    run(Request::Insert, "", [](HeadlessDriver& d) {
        // Pressing F4 is not enough to switch the check off: unless the question is answered Yes,
        // the repeated number is still refused.
        d.key(Key::F4)
            .answer(Q("Desea Deshabilitar Validación de Notas ?"), Button::Cancel)
            .type(Q("?NDC:N_NOTA"), Q("N-7"))
            .type(Q("?NDC:IDTERCERO"), Q("T1"))
            .press(Ok)
            .answer(Q("Registro ya Existe "), Button::OK)
            .press(Cancel);
    });
    EXPECT_EQ(notes(), 1);
}

TEST_P(NoteForm, ADuplicateCheckThatFailsIsToldAndTheNoteIsSaved) {
    stored("D1", "N-7", "", "C", 100);
    NDC().clear();
    data::ctx().GlobalRequest = Request::Insert;
    // The answer names no text because the message comes from the failed statement, whose wording
    // depends on the database in use.
    user.driver.opens(Form)
        .type(Q("?NDC:N_NOTA"), Q("N-7"))
        .type(Q("?NDC:IDTERCERO"), Q("T1"))
        .press(Ok)
        .answer(Button::OK);
    Unreachable form;
    form.duplicate = true;
    form.Run();
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
    // A check that could not run is not taken as a duplicate, so both notes numbered N-7 are
    // stored.
    EXPECT_EQ(notes(), 2);
    const auto messages = user.driver.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The missing caption and icon tell this message from the duplicate refusal, which is
    // captioned " Error al Insertar".
    EXPECT_TRUE(messages[0].box.caption.isEmpty());
    EXPECT_EQ(messages[0].box.icon, Icon::None);
}

// The balance that cannot be summed is not trusted to be the commitment's whole open value.
TEST_P(NoteForm, ABalanceThatCannotBeSummedKeepsTheFormOpen) {
    stored("K9", "NC-15", "K1", "C", 1500);
    NDC().clear();
    NDC().NDCCNS = "K9";
    data::ctx().GlobalRequest = Request::Change;
    // The script expects one unnamed message and then a Cancel. If the failed sum were treated as
    // zero payments, the 1,500 note would raise the split offer against a balance of 1,000
    // instead.
    user.driver.opens(Form).press(Ok).answer(Button::OK).press(Cancel);
    Unreachable form;
    form.balance = true;
    form.Run();
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
    EXPECT_EQ(zort1::NoteSplitPending, 0);
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_NE(user.driver.messages()[0].box.text, Refusal);
}

TEST_P(NoteForm, AReceivablesNoteIsNumberedFromItsPrefix) {
    useClass("C");
    struct Case {
        bool counter;
        const char* number;
    };
    // The case without a counter has to run first, since the row added by the second one is not
    // removed. With 7 in the counter the note is numbered 00000008.
    for (const Case& c : {Case{false, ""}, Case{true, "00000008"}}) {
        SCOPED_TRACE(c.number);
        user.driver.reset();
        if (c.counter) row(GCSP.def(), {{"PREFIJO", "NDC"}, {"CONSECUTIVO", 7}});
        run(Request::Insert, "", [&](HeadlessDriver& d) {
            d.type(Q("?NDC:IDTERCERO"), Q("T1")).press(Ok);
            if (!c.counter) d.answer(Q("Revise Consecutivos para Prefijo NDC"), Button::OK).press(Cancel);
        });
        // The case without a counter saves nothing, so the query finds no row and the text is
        // empty. The second case leaves the table's single note.
        EXPECT_EQ(scalar(Q("SELECT N_NOTA FROM NDC")).trimmed(), Q(c.number));
        if (!c.counter) {
            ASSERT_EQ(user.driver.messages().size(), 1u);
            EXPECT_EQ(user.driver.messages()[0].box.caption, Q(" Revise GCSP"));
        }
    }
}

// ------------------------------------------------------------------------------------------------
// The road through the browse

TEST_P(NoteForm, ANoteRaisedAboveItsBalanceIsSplitByTheBrowse) {
    stored("K9", "NC-15", "K1", "C", 1000);
    // The note's whole 1,000 is already spread over K1 in one instalment row. The split must keep
    // that sum, although the note itself is raised to 1,500.
    row(NDCH.def(),
        {{"NDCCNS", "K9"}, {"CNSFCT", "K1"}, {"N_CUOTA", 1}, {"VALOR", 1000.0}, {"CXP_CXC", "1"}});
    data::ctx().GlobalRequest = 0;
    // One script covers both windows: Change opens the form, and once the offer is accepted the
    // steps go on in the browse, where the split is carried out.
    user.driver.opens(Q("Zort1:BrwNDC"))
        .select(Q("?BROWSE:1"), 1)
        .press(Q("?Change:3"))
        .opens(Form)
        .type(Q("?NDC:VALORT"), Q("1500"))
        .press(Ok)
        .answer(Offer, 1)
        .inspect([](const Window& w) {
            const auto& rows = w.find(Q("?BROWSE:1"))->rows;
            // The size is asserted before the rows are indexed. A failed ASSERT leaves the
            // callback alone, and the script then goes on to close the browse.
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0][0].text.trimmed(), Q("NC-15"));
            EXPECT_EQ(rows[1][0].text.trimmed(), Q("NC-15"));
        })
        .press(Q("?Close"));
    zort1::BrwNDC::open();
    // K9 keeps what the balance allows, 1,000, and its binding to K1. The new note takes the
    // remaining 500 and is left unbound, so the two add up to the 1,500 that was typed.
    EXPECT_EQ(column("VALORT", "K9").toDouble(), 1000.0);
    EXPECT_EQ(column("CNSFCT", "K9"), Q("K1"));
    EXPECT_EQ(scalar(Q("SELECT VALORT FROM NDC WHERE NDCCNS <> 'K9'")).toDouble(), 500.0);
    EXPECT_EQ(scalar(Q("SELECT CNSFCT FROM NDC WHERE NDCCNS <> 'K9'")).trimmed(), QString());
    // The instalments still total 1,000: the unbound half adds nothing to them. The comparison
    // allows a tiny difference because the sum is read back as a floating-point value.
    EXPECT_NEAR(scalar(Q("SELECT SUM(VALOR) FROM NDCH")).toDouble(), 1000.0, 1e-6);
}

} // namespace

// Instantiates the suite; without it the parameterized tests above would be compiled but not run.
ZORT_ON_EVERY_DATABASE(NoteForm);
