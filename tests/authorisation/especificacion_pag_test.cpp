// The payment terms dialogs on the real databases, driven by the scripted user: which
// groups and fields each payment form shows, requires and fills for each class and dialog, the
// nature check, the acceptance results and the closed periods, the bank look-ups, and what the
// globals and the response hold when the dialog closes.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "authorisation/especificacion_pag.h"
#include "authorisation/exports.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/bco.h"
#include "platform/data/tables/bct.h"
#include "platform/data/tables/bcu.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/tdr.h"
#include "platform/data/tables/vsv.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"

#include <functional>
#include <map>
#include <tuple>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::Fields;
using zort::testing::row;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// run(false) starts Dialog1 and run(true) starts Dialog2. The opens() in a script has to name the
// dialog that the run() after it will start.
const QString Dialog1 = Q("Zort1:EspecifacionPag");
const QString Dialog2 = Q("Zort1:EspecifacionPag2");
const QString Forma = Q("?GLO:FPF");
const QString Accept = Q("?Button3");
const QString Cancel = Q("?Close");
const QString Fecha = Q("?GLO:F_INICIAL");
// The fields a refusal for what is asked for leaves the focus on: the first one left blank.
const QString CuentaT = Q("?GLO:CTA_BCOT");
// The refusal cases hold pointers to these constants and compare them with the focused control's
// name in upper case, so the names have to stay in upper case here.
const QString FCheque = Q("?GLO:F_CHEQUE");
const QString Cbte = Q("?GLO:N_CBTE");

// The payment forms of the cases, each with what drives the rule.
struct Form {
    // Serves as the description too when SetUp writes the form's row.
    const char* code;
    // Only what the cases depend on is given. CHEQUE, for one, carries a PLAZO of 30 and an
    // AMORTIZACION of 15 so that a test can show that neither reaches the dialog's fields.
    Fields attributes;
};
// The selection window lists these by code: CHEQUE is row 1, CONSIGNA row 2, DIRECTO row 3. A new
// form whose code sorts before CONSIGNA moves the pickerRow values in the nature test. EFECTIVO
// has its nature in lower case and still has to pass as a credit form.
const Form Forms[] = {
    // Payables.
    {"TRANSFER", {{"DB_CR", "CR"}, {"TP_PAGO", "T"}, {"TP_DOCTO", "NO"}}},
    {"CHEQUE",
     {{"DB_CR", "CR"},
      {"TP_PAGO", "C"},
      {"TP_CUENTA", "F"},
      {"TP_DOCTO", "CH"},
      {"BANCO", "01"},
      {"SUCURSAL", "02"},
      {"CTA_BCO", "OWN-1"},
      {"PLAZO", 30},
      {"AMORTIZACION", 15}}},
    {"DIRECTO", {{"DB_CR", "CR"}, {"TP_PAGO", "E"}, {"TP_CUENTA", "D"}}},
    {"EFECTIVO", {{"DB_CR", "cr"}, {"TP_PAGO", "E"}}},
    {"INDICADO",
     {{"DB_CR", "CR"}, {"TP_PAGO", "I"}, {"IND_CONSIGNA", "1"}, {"REQ_DOCUMENTO", "1"}, {"TP_DOCTO", "30D"}}},
    // Receivables.
    {"CONSIGNA",
     {{"DB_CR", "DB"},
      {"IND_CONSIGNA", "1"},
      {"REQ_DOCUMENTO", "1"},
      {"REQ_BANCO", "1"},
      {"REQ_CUENTA", "1"},
      {"TP_CUENTA", "F"},
      {"BANCO", "03"},
      {"SUCURSAL", "04"},
      {"CTA_BCO", "OWN-3"}}},
    {"RECIBOT", {{"DB_CR", "DB"}, {"TP_PAGO", "T"}, {"TP_CUENTA", "F"}, {"TP_DOCTO", "30D"}}},
    // Lower case: the receivables' transfer is compared as stored.
    {"RECIBOX", {{"DB_CR", "DB"}, {"TP_PAGO", "t"}, {"TP_CUENTA", "F"}}},
};

// A commitment F-1 of third party T1, whose registered account is 07 / 01 / REG-123; banks 01 and
// 02 with one branch and one account each; one form per case.
class PaymentTerms : public zort::testing::SignedInTest {
protected:
    // The base set-up is called directly and the sign-in made here, so that both dialogs' windows
    // are named in it. A fatal failure inside a helper only leaves that helper, hence the checks
    // before anything else touches the database.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.windows = {Dialog1, Dialog2}, .clearRequest = true});
        if (HasFatalFailure()) return;
        // The transfer forms take their target from this account. Its values differ from those of
        // every bank and form below, so a test can tell where a filled field came from.
        row(PRO.def(), {{"IDTERCERO", "T1"},
                        {"RAZONSOCIAL", "Tercero Uno"},
                        {"BANCO", "07"},
                        {"SUCURSAL", "01"},
                        {"CTA_BCO", "REG-123"}});
        // Has no bank details and serves as the beneficiary typed in the first dialog.
        row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Tercero Dos"}});
        // The branch and account differ for each bank, so a value found in a field names the bank
        // it belongs to: 29 and ACC-02 can only come from bank 02.
        for (const auto& [bank, branch, account] :
             {std::tuple{"01", "19", "ACC-01"}, {"02", "29", "ACC-02"}}) {
            row(BCO.def(), {{"BANCO", bank}, {"NOMBRE", "Banco"}});
            row(BCU.def(), {{"BANCO", bank}, {"SUCURSAL", branch}});
            row(BCT.def(), {{"BANCO", bank}, {"SUCURSAL", branch}, {"CTA_BCO", account}});
        }
        // The receipt type that the receivables' test types into TPRERC.
        row(TDR.def(), {{"CLASE", "C"}, {"TIPO", "RC"}, {"DESCRIPCION", "Recibo"}});
        for (const Form& f : Forms)
            row(FPF.def(), {{"FORMAPAGO", f.code}, {"DESCRIPCION", f.code}}, f.attributes);
        // The tests start as a payables run; those that need another class call commitment() again
        // before they open the dialog.
        commitment("P");
    }
    void TearDown() override {
        // The globals outlive a test, so the class of this run is blanked before the next one
        // starts.
        GLO::CLASE = "";
        SignedInTest::TearDown();
    }

    // The commitment in the FCT buffer as a generation leaves it, and the class of the run.
    void commitment(const char* clase, const char* classShown = nullptr) {
        // Only the record buffer is filled and no FCT row is written. Clearing first keeps fields
        // of an earlier case out of it.
        FCT().clear();
        FCT().CNSFCT = "K1";
        FCT().COMPANIA = "C1";
        FCT().CLASE = clase;
        FCT().IDTERCERO = "T1";
        FCT().N_FACTURA = "F-1";
        // Without classShown the run has the commitment's own class. With it the two differ:
        // commitment("C", "P") leaves a receivable in the buffer during a payables run.
        GLO::CLASE = classShown ? classShown : clase;
        GLO::CLASE_NOM = classShown ? classShown : clase;
    }
    // Writes one month of 2026 for company C1. The last day is the day before the next month
    // begins: month 3 gives MES "03", from 1 March to 1 April less one day, which is 31 March.
    void period(int month, bool closed) {
        row(CPC.def(), {{"COMPANIA", "C1"},
                        {"ANO", "2026"},
                        {"MES", QString::number(month).rightJustified(2, QLatin1Char('0'))},
                        {"FECHAINI", makeDate(2026, month, 1)},
                        {"FECHAFIN", makeDate(2026, month + 1, 1) - 1},
                        {"CERRADO", closed ? 1 : 0}});
    }
    // Runs the dialog on the script; answers the response.
    int run(bool own) {
        // The script has to be complete before this call, because the dialog plays it through and
        // returns only once it is closed. The outcome is read from the global response, not from a
        // return value.
        own ? zort1::authorisation::EspecifacionPag2() : zort1::authorisation::EspecifacionPag();
        return db().GlobalResponse;
    }
    HeadlessDriver& d() { return user.driver; }
    const QString& dialog(bool own) { return own ? Dialog2 : Dialog1; }

    zort::testing::ScriptedUser user;
};

// A control that the window lacks counts as not shown, so a false answer does not tell a hidden
// control from an absent one.
bool shown(const Window& w, const QString& name) {
    const Control* c = w.find(name);
    return c && w.isShown(*c);
}

// One form in one dialog for one class, with what the window has to look like after the form is
// typed.
struct DisplayCase {
    const char* form;
    const char* clase;
    bool own;
    // Groups shown, with their captions; the document group has none.
    std::map<QString, QString> groups;
    // Compared as an ordered list: target fields first, then own fields, then the document's.
    QStringList required;
    // Values the fields hold once the form is accepted again after the user typed over them.
    std::map<QString, QString> filled;
    // Whether the PLAZO and AMORTIZACION fields are shown.
    bool term;
};

TEST_P(PaymentTerms, EachFormShowsRequiresAndFillsWhatItAsksFor) {
    const QString target = Q("?GROUP2"), own = Q("?GROUP1"), doc = Q("?GROUP3");
    // The order inside these lists is the order in which the required fields are collected below,
    // so both have to change together.
    const QStringList allTarget{"?GLO:BANCOT", "?GLO:SUCURSALT", "?GLO:CTA_BCOT"};
    const QStringList allOwn{"?GLO:BANCO", "?GLO:SUCURSAL", "?GLO:CTA_BCO"};
    const std::map<QString, QString> fromThirdParty{
        {"?GLO:BANCOT", "07"}, {"?GLO:SUCURSALT", "01"}, {"?GLO:CTA_BCOT", "REG-123"}};
    // The fixed account stored on the CHEQUE form itself, as opposed to the third party's
    // registered one.
    const std::map<QString, QString> fromCheque{
        {"?GLO:BANCO", "01"}, {"?GLO:SUCURSAL", "02"}, {"?GLO:CTA_BCO", "OWN-1"}};
    const QStringList targetRequired = allTarget;
    const QStringList document{"?GLO:N_CHEQUE", "?GLO:F_CHEQUE"};

    // The pairs show what the dialog adds to the form. CHEQUE asks for no account in the first
    // dialog, but in the second it shows the own group and fills it with 01, 02 and OWN-1. DIRECTO
    // shows the same group and fills nothing, and RECIBOX, with its lower-case "t", is not taken
    // for a transfer.
    const DisplayCase cases[] = {
        {"TRANSFER", "P", false, {{target, "Transferencia"}}, targetRequired, fromThirdParty, false},
        {"TRANSFER", "P", true, {{target, "Transferencia"}}, targetRequired, fromThirdParty, false},
        {"CHEQUE", "P", false, {}, {}, {}, true},
        {"CHEQUE", "P", true, {{own, "Egreso"}}, allOwn, fromCheque, true},
        {"DIRECTO", "P", true, {{own, "Egreso"}}, allOwn, {}, false},
        {"EFECTIVO", "P", false, {}, {}, {}, false},
        {"EFECTIVO", "P", true, {}, {}, {}, false},
        {"INDICADO", "P", false, {{target, "Consignar En"}, {doc, ""}}, targetRequired + document, {}, true},
        {"CONSIGNA", "C", false, {{target, "Consignar En"}, {doc, ""}}, targetRequired + document, {}, false},
        // Only the flagged own fields show; the fixed account fills all three.
        {"CONSIGNA",
         "C",
         true,
         {{target, "Consignar En"}, {doc, ""}, {own, "Ingreso"}},
         targetRequired + QStringList{"?GLO:BANCO", "?GLO:CTA_BCO"} + document,
         {{"?GLO:BANCO", "03"}, {"?GLO:SUCURSAL", "04"}, {"?GLO:CTA_BCO", "OWN-3"}},
         false},
        {"RECIBOT", "C", false, {{target, "Transferencia"}}, targetRequired, fromThirdParty, true},
        {"RECIBOT", "C", true, {{target, "Transferencia"}}, targetRequired, fromThirdParty, true},
        {"RECIBOX", "C", false, {}, {}, {}, false},
    };
    // The cases share one test, so the globals left by one are there when the next opens its
    // dialog. The check on blank banks at the end relies on this.
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.clase + (c.own ? " dialog 2" : " dialog 1"));
        commitment(c.clase);
        // Used twice in each script, after the form is first typed and after it is typed again, so
        // accepting the same form twice must leave the same groups, captions and required fields.
        const auto look = [&](const Window& w) {
            for (const QString& g : QStringList{target, doc, own}) {
                // The own group is checked in the second dialog only.
                if (g == own && !c.own) continue;
                const auto expected = c.groups.find(g);
                EXPECT_EQ(shown(w, g), expected != c.groups.end()) << g.toStdString();
                // An empty caption in the case means that only the group's visibility is checked.
                if (expected != c.groups.end() && !expected->second.isEmpty()) {
                    EXPECT_EQ(w.find(g)->prompt, expected->second) << g.toStdString();
                }
            }
            // Walks all the fields the dialog has, not just the expected ones, so a field wrongly
            // marked as required makes the lists differ too.
            QStringList required;
            for (const QString& f : allTarget + (c.own ? allOwn : QStringList{}) + document)
                if (w.find(f)->required) required << f;
            EXPECT_EQ(required, c.required);
            for (const QString& f : c.required)
                EXPECT_TRUE(shown(w, f)) << f.toStdString();
            EXPECT_EQ(shown(w, Q("?GLO:PLAZO")), c.term);
            EXPECT_EQ(shown(w, Q("?GLO:AMORTIZACION")), c.term);
            // Holds for CHEQUE as well, whose row has 30 and 15: the form decides that the term is
            // shown, not what it holds.
            EXPECT_EQ(w.find(Q("?GLO:PLAZO"))->value.trimmed(), Q("0")); // no defaults
        };
        // These calls only queue steps. The lambdas run later, inside run(), so whatever they
        // capture by reference has to live until then; the loop's variables do.
        d().opens(dialog(c.own)).type(Forma, Q(c.form)).inspect(look);
        // Typed over, then the form accepted again: the rule runs again and fills once more.
        for (const auto& [field, value] : c.filled)
            // The bank codes are looked up when typed: their branch and account show the point.
            if (c.required.contains(field) && !field.startsWith(Q("?GLO:BANCO"))) d().type(field, Q("ZZ"));
        // For TRANSFER the branch and account now hold ZZ and have to come back as 01 and REG-123.
        // In CONSIGNA's second dialog the branch is not a required field, so it is not typed over,
        // yet it still has to hold 04.
        d().type(Forma, Q(c.form)).inspect(look).inspect([&](const Window& w) {
            for (const auto& [field, value] : c.filled)
                EXPECT_EQ(w.find(field)->value.trimmed(), value) << field.toStdString();
        });
        d().press(Cancel);
        run(c.own);
        // Fields no rule fills keep what the opening gave them.
        if (c.filled.empty()) {
            // An earlier TRANSFER case filled BANCOT with 07, so this also shows that opening the
            // dialog blanks what the previous run left.
            EXPECT_TRUE(GLO::BANCOT.isBlank() && GLO::BANCO.isBlank());
        }
    }
}

// INDICADO comes first because it shows both the target and the document group, so their fields
// can be typed. EFECTIVO then hides them, and the values have to reach the globals all the same.
TEST_P(PaymentTerms, FieldsTypedWhereNoRuleFillsStandAndHiddenOnesKeepTheirValues) {
    // Typed target values stay under a deposit form; a form without target hides them, kept.
    d().opens(Dialog1)
        .type(Forma, Q("INDICADO"))
        .type(Q("?GLO:BANCOT"), Q("02"))
        .type(Q("?GLO:SUCURSALT"), Q("29"))
        .type(Q("?GLO:CTA_BCOT"), Q("MINE"))
        .type(Q("?GLO:N_CHEQUE"), Q("CH-9"))
        .type(Q("?GLO:F_CHEQUE"), Q("15.03.2026"))
        .type(Forma, Q("EFECTIVO"))
        .inspect([](const Window& w) { EXPECT_FALSE(shown(w, Q("?GROUP2"))); })
        .press(Accept);
    // EFECTIVO requires no field, so nothing in the hidden groups can hold up the acceptance.
    EXPECT_EQ(run(false), Response::Completed);
    EXPECT_EQ(GLO::FPF.clip(), Q("EFECTIVO"));
    EXPECT_EQ(GLO::BANCOT.clip(), Q("02"));
    EXPECT_EQ(GLO::SUCURSALT.clip(), Q("29"));
    EXPECT_EQ(GLO::CTA_BCOT.clip(), Q("MINE"));
    EXPECT_EQ(GLO::N_CHEQUE.clip(), Q("CH-9"));
    // Dates are typed as day, month and year: 15.03.2026 is 15 March.
    EXPECT_EQ(GLO::F_CHEQUE, makeDate(2026, 3, 15));
}

// The refusal is a message and not a lock: the wrong form stays in its field, the groups stay as
// the last accepted form left them, and the dialog can still be accepted with the wrong form in
// the global.
TEST_P(PaymentTerms, AWrongNatureIsRefusedByButtonAndByTypingAndStillCloses) {
    struct Case {
        // The class of the run, which decides the nature asked for: credit for P, debit for C.
        const char* clase;
        // The class of the commitment in the buffer.
        const char* fctClase;
        // True takes the form from the selection window, false types its code.
        bool button;
        const char* form; // chosen or typed
        int pickerRow;    // its row in the selection (forms by code)
        const char* message;
    } const cases[] = {
        {"P", "P", true, "CONSIGNA", 2, "Forma de Pago debe ser Credito"},
        {"P", "P", false, "RECIBOT", 0, "Forma de Pago debe ser Credito"},
        {"C", "C", true, "CHEQUE", 1, "Forma de Pago debe ser Debito"},
        {"C", "C", false, "EFECTIVO", 0, "Forma de Pago debe ser Debito"},
        // The crossing leaves a receivable in the buffer: the class of the run decides.
        {"P", "C", false, "RECIBOT", 0, "Forma de Pago debe ser Credito"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clase) + " " + c.form);
        commitment(c.fctClase, c.clase);
        // A transfer accepted first shows its target; the refused form leaves the rule alone.
        const char* first = std::string(c.clase) == "P" ? "TRANSFER" : "RECIBOT";
        // Both first forms have payment type T and caption the target group "Transferencia", so
        // the check after the refusal is the same for either class.
        d().opens(Dialog1).type(Forma, Q(first));
        // The look-up opens a window of its own, so the script has to name that window, choose the
        // row and confirm it before the message can come up.
        if (c.button)
            d().press(Q("?CallLookup"))
                .opens(Q("NubaC:SlcFPF"))
                .select(Q("?Browse:1"), c.pickerRow)
                .press(Q("?Select"));
        else
            d().type(Forma, Q(c.form));
        // The same message is expected whether the form was chosen or typed.
        d().answer(Q(c.message), Button::OK)
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.focus().toUpper(), Forma);
                EXPECT_EQ(w.find(Forma)->value.trimmed(), Q(c.form));
                // CHEQUE and EFECTIVO show no target in this dialog and CONSIGNA captions it
                // "Consignar En", so had the rule run for one of them, the group would look
                // different here.
                EXPECT_TRUE(shown(w, Q("?GROUP2")));
                EXPECT_EQ(w.find(Q("?GROUP2"))->prompt, Q("Transferencia"));
            })
            .press(Accept);
        EXPECT_EQ(run(false), Response::Completed);
        EXPECT_EQ(GLO::FPF.clip(), Q(c.form));
        ASSERT_FALSE(d().messages().empty());
        EXPECT_EQ(d().messages().back().box.caption, Q("Revise"));
        // Each case queues its own script and reads its own last message, so the driver starts
        // afresh.
        d().reset();
    }
}

// The order lines hold both terms as whole days forward: what does not fit "@n5", and a negative
// term, is refused where it is typed, and the value typed before it stays.
TEST_P(PaymentTerms, TermsThatDoNotFitTheirPictureOrAreNegativeAreRefusedWhereTheyAreTyped) {
    struct Case {
        const char* typed;
        double kept;         // what the run is handed; when refused, the 45 typed before
        const char* refusal; // what the plazo's refusal says, %1 the prompt; none: taken
    };
    // The picture has room for five characters. -10000 needs six and is refused for its size,
    // while -1000 fits and meets the rule on negatives. -0.4 rounds to 0 and is taken as no term,
    // 12.7 rounds to 13, and 99999 is the largest value that passes.
    const Case cases[] = {
        {"1000000", 0, "El valor 1000000 no cabe en %1."},
        {"100000", 0, "El valor 100000 no cabe en %1."},
        {"-10000", 0, "El valor -10000 no cabe en %1."},
        {"-1000", 0, "negative"},
        {"-0.4", 0, nullptr},
        {"99999", 99999, nullptr},
        {"0", 0, nullptr},
        {"12.7", 13, nullptr},
    };
    // Both terms follow the same rules and differ only in their prompt and in the wording of the
    // refusal of a negative.
    for (const char* control : {"?GLO:PLAZO", "?GLO:AMORTIZACION"}) {
        const bool plazo = QString::fromLatin1(control) == Q("?GLO:PLAZO");
        const QString prompt = plazo ? Q("Plazo") : Q("Amortizacion");
        const QString negative =
            plazo ? Q("El Plazo no puede ser Negativo") : Q("La Amortizacion no puede ser Negativa");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(control) + " " + c.typed);
            // The first message is read below as this case's own, so nothing may be left over from
            // the case before.
            d().reset();
            d().opens(Dialog1)
                .type(Forma, Q("CHEQUE"))
                .type(Q(control), Q("45"))
                .type(Q(control), Q(c.typed));
            // Refused where typed, as every numeric entry refuses a value its picture cannot show;
            // typed again, the 45 goes on.
            const bool refused = c.refusal != nullptr;
            // The texts about size take the field's prompt in place of %1; the one about negatives
            // is already complete. Typing 45 after the answer lets the script go on to a valid
            // acceptance.
            if (refused)
                d().answer(Q(c.refusal) == Q("negative") ? negative : Q(c.refusal).arg(prompt), Button::OK)
                    .type(Q(control), Q("45"));
            d().press(Accept);
            EXPECT_EQ(run(false), Response::Completed);
            // A refused case therefore ends with 45 and not with the kept value of its line, which
            // is 0 there.
            EXPECT_EQ(plazo ? GLO::PLAZO : GLO::AMORTIZACION, refused ? 45 : c.kept);
            if (refused) {
                ASSERT_FALSE(d().messages().empty());
                EXPECT_EQ(d().messages().front().box.caption, Q("Revise"));
            }
        }
    }
}

// The reverse of the crossing case above: TRANSFER is a credit form and passes although the buffer
// holds a receivable. Its target is then filled and required as for any payable.
TEST_P(PaymentTerms, ATypedCreditFormPassesForPayablesWhateverTheBufferHolds) {
    commitment("C", "P");
    d().opens(Dialog1)
        .type(Forma, Q("TRANSFER"))
        .inspect([](const Window& w) {
            EXPECT_TRUE(shown(w, Q("?GROUP2")));
            EXPECT_TRUE(w.find(Q("?GLO:CTA_BCOT"))->required);
        })
        .press(Accept);
    EXPECT_EQ(run(false), Response::Completed);
    EXPECT_EQ(GLO::CTA_BCOT.clip(), Q("REG-123"));
}

TEST_P(PaymentTerms, AcceptanceRefusesWhatIsMissingAndClosedPeriodsLast) {
    // Only March gets a row. The April dates used below fall in no period at all, and that does
    // not stop an acceptance.
    period(3, true);
    struct Case {
        // Names the case in the trace when an expectation fails.
        const char* name;
        const char* clase;
        const char* manual; // "CIG:Cbte_Manual"
        // Queued between the opening date and the press of the accept button.
        std::function<void(HeadlessDriver&)> steps;
        const char* message; // null: closes completed
        const char* caption;
        // The control that has the focus after the refusal; null where the dialog closes.
        const QString* focus;
    };
    const auto date = [](const char* day) { return [day](HeadlessDriver& d) { d.type(Fecha, Q(day)); }; };
    // Runs a before b, which matters where b types over what a filled: TRANSFER fills the target
    // account and the next step blanks it.
    const auto both = [](std::function<void(HeadlessDriver&)> a, std::function<void(HeadlessDriver&)> b) {
        return [a, b](HeadlessDriver& d) {
            a(d);
            b(d);
        };
    };
    const auto form = [](const char* f) { return [f](HeadlessDriver& d) { d.type(Forma, Q(f)); }; };
    // The cases pin down the order of the checks: the form first, then the fields asked for, then
    // the period. A blank form dated 10.03.2026 gets the message about the form although March is
    // closed, and a missing receipt number also comes before the closed 31 March.
    const Case cases[] = {
        {"blank form", "P", "0", date("10.04.2026"), "Forma de pago No Indicada", "Indiquela", &Forma},
        {"blank form in a closed period", "P", "0", date("10.03.2026"), "Forma de pago No Indicada",
         "Indiquela", &Forma},
        {"a required target left blank", "P", "0",
         both(form("TRANSFER"), [](HeadlessDriver& d) { d.type(Q("?GLO:CTA_BCOT"), Q("")); }),
         "Indique Campos Solicitados", "Revise", &CuentaT},
        {"a document date of 0 with its group shown", "P", "0",
         both(form("INDICADO"),
              [](HeadlessDriver& d) {
                  d.type(Q("?GLO:BANCOT"), Q("01"))
                      .type(Q("?GLO:SUCURSALT"), Q("19"))
                      .type(Q("?GLO:CTA_BCOT"), Q("X"))
                      .type(Q("?GLO:N_CHEQUE"), Q("CH-1"));
              }),
         "Indique Campos Solicitados", "Revise", &FCheque},
        {"the document group hidden", "P", "0", form("EFECTIVO"), nullptr, nullptr, nullptr},
        {"a receipt numbered by hand without a number", "C", "1", form("RECIBOX"),
         "Indique Campos Solicitados", "Revise", &Cbte},
        {"the same in a closed period: 2 comes first", "C", "1", both(form("RECIBOX"), date("31.03.2026")),
         "Indique Campos Solicitados", "Revise", &Cbte},
        {"a receipt numbered by hand with its number", "C", "1",
         both(form("RECIBOX"), [](HeadlessDriver& d) { d.type(Q("?GLO:N_CBTE"), Q("RC-7")); }), nullptr,
         nullptr, nullptr},
        {"receipts numbered by the generator", "C", "0", form("RECIBOX"), nullptr, nullptr, nullptr},
        {"complete, in a closed period", "P", "0", both(form("EFECTIVO"), date("15.03.2026")),
         "Fecha de Comprobante En periodo Cerrado", "Revise", &Fecha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same variable with its own value, so the row of the previous case
        // has to go first.
        exec(QStringLiteral("DELETE FROM VSV"));
        row(VSV.def(), {{"IDVARIABLE", "CIG:Cbte_Manual"}, {"TP_VARIABLE", "Numerica"}, {"DATO", c.manual}});
        commitment(c.clase);
        // The dialog opens with today's date, which could itself fall in the closed March. An
        // April date first makes the result independent of the day the test runs; a case's own
        // date replaces it.
        d().opens(Dialog1).type(Fecha, Q("10.04.2026"));
        c.steps(d());
        d().press(Accept);
        // A refusal leaves the dialog open, so the script has to cancel it, and the response is
        // then Cancelled and not Completed.
        if (c.message) {
            d().answer(Q(c.message), Button::OK).inspect([&](const Window& w) {
                EXPECT_EQ(w.focus().toUpper(), *c.focus);
            });
            d().press(Cancel);
        }
        EXPECT_EQ(run(false), c.message ? Response::Cancelled : Response::Completed);
        if (c.message) {
            ASSERT_FALSE(d().messages().empty());
            EXPECT_EQ(d().messages().back().box.caption, Q(c.caption));
            EXPECT_EQ(d().messages().back().box.icon, Icon::Information);
        }
        d().reset();
    }
}

// Uses the second dialog, where the same check on the period applies.
TEST_P(PaymentTerms, OnlyAClosedPeriodRefusesItsDays) {
    period(3, true);
    period(4, false);
    // Another company's closed period covers May.
    row(CPC.def(), {{"COMPANIA", "C2"},
                    {"ANO", "2026"},
                    {"MES", "05"},
                    {"FECHAINI", makeDate(2026, 5, 1)},
                    {"FECHAFIN", makeDate(2026, 5, 31)},
                    {"CERRADO", 1}});
    // Both ends of the closed month are refused, 1 and 31 March. 28 February has no period at all,
    // 1 April lies in an open one, and 15 May is closed for C2 only while the commitment belongs
    // to C1.
    const struct {
        const char* day;
        bool refused;
    } cases[] = {{"01.03.2026", true},
                 {"31.03.2026", true},
                 {"28.02.2026", false},
                 {"01.04.2026", false},
                 {"15.05.2026", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // EFECTIVO requires no field, so the date is the only thing left that can be refused.
        d().opens(Dialog2).type(Fecha, Q(c.day)).type(Forma, Q("EFECTIVO")).press(Accept);
        if (c.refused) d().answer(Q("Fecha de Comprobante En periodo Cerrado"), Button::OK).press(Cancel);
        EXPECT_EQ(run(true), c.refused ? Response::Cancelled : Response::Completed);
        d().reset();
    }
}

TEST_P(PaymentTerms, APeriodThatCannotBeReadKeepsTheDialogOpen) {
    period(3, true);
    // April has no period here, so the date is acceptable as soon as the table can be read. What
    // keeps the dialog open the first time is the failed read alone.
    d().opens(Dialog1)
        .type(Fecha, Q("15.04.2026"))
        .type(Forma, Q("EFECTIVO"))
        .inspect([&](const Window&) {
            // Runs while the dialog is open, just before the acceptance, so the read of the
            // periods made there is the one that fails.
            exec(QStringLiteral("ALTER TABLE CPC RENAME COLUMN FECHAINI TO FECHAINI_X"));
        })
        .press(Accept)
        .goOn()
        .inspect([&](const Window&) {
            // The column gets its name back before the second acceptance, which also leaves the
            // table whole for later tests.
            exec(QStringLiteral("ALTER TABLE CPC RENAME COLUMN FECHAINI_X TO FECHAINI"));
        })
        .press(Accept);
    EXPECT_EQ(run(false), Response::Completed);
    // Exactly one stop: the first acceptance fails and the second goes through.
    EXPECT_EQ(d().stops().size(), 1u);
}

// TRANSFER first fills the whole target from the third party, so one field has to be blanked to
// show the difference between a blank and a filled one.
TEST_P(PaymentTerms, TheTargetBankButtonFillsOnlyWhatIsBlank) {
    // The branch stays as the third party's, the blanked account takes the chosen bank's.
    d().opens(Dialog1)
        .type(Forma, Q("TRANSFER"))
        .type(Q("?GLO:CTA_BCOT"), Q(""))
        .press(Q("?CallLookup:4"))
        .opens(Q("Nuba2:BrwBCO"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .press(Accept);
    EXPECT_EQ(run(false), Response::Completed);
    EXPECT_EQ(GLO::BANCOT.clip(), Q("02"));
    // Bank 02 has branch 29, but the field already held 01 and keeps it. The result mixes three
    // sources: the chosen bank, the registered branch and the chosen bank's account.
    EXPECT_EQ(GLO::SUCURSALT.clip(), Q("01"));
    EXPECT_EQ(GLO::CTA_BCOT.clip(), Q("ACC-02"));
}

TEST_P(PaymentTerms, TheOwnBankTakesBranchAndAccountFromTheBankBuffersEvenTyped) {
    // Starts with an empty account buffer, so the ACC-02 seen below can only come from the
    // selection made in this test.
    BCT().clear();
    d().opens(Dialog2)
        .type(Forma, Q("DIRECTO"))
        .press(Q("?CallLookup:2"))
        .opens(Q("Nuba2:BrwBCO"))
        .select(Q("?Browse:1"), 2)
        .press(Q("?Select"))
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Q("?GLO:BANCO"))->value.trimmed(), Q("02"));
            EXPECT_EQ(w.find(Q("?GLO:SUCURSAL"))->value.trimmed(), Q("29"));
            EXPECT_EQ(w.find(Q("?GLO:CTA_BCO"))->value.trimmed(), Q("ACC-02"));
        })
        // Typed and found: no selection, and the account is the one the buffer holds.
        .type(Q("?GLO:CTA_BCO"), Q("TYPED"))
        .type(Q("?GLO:BANCO"), Q("01"))
        .press(Accept);
    EXPECT_EQ(run(true), Response::Completed);
    // Typing 01 changes the bank alone. The branch and account buffers still hold bank 02's row,
    // so 29 and ACC-02 are written again and TYPED is replaced.
    EXPECT_EQ(GLO::BANCO.clip(), Q("01"));
    EXPECT_EQ(GLO::SUCURSAL.clip(), Q("29"));
    EXPECT_EQ(GLO::CTA_BCO.clip(), Q("ACC-02"));
}

TEST_P(PaymentTerms, AcceptLeavesTheGlobalsAsEnteredAndReopeningResetsThem) {
    commitment("C");
    // The indicator goes before the beneficiary because that field is hidden while the indicator
    // is 0. RECIBOT goes before PLAZO because it is the form that shows the term.
    d().opens(Dialog1)
        .type(Q("?GLO:PAGPARCIAL"), Q("1"))
        .type(Q("?GLO:INDBENEF"), Q("1"))
        .type(Q("?GLO:BENEFIARIO"), Q("T2"))
        .type(Q("?GLO:TPRERC"), Q("RC"))
        .type(Forma, Q("RECIBOT"))
        .type(Q("?GLO:PLAZO"), Q("45"))
        .type(Q("?GLO:OBSERVACION"), Q("Pago de marzo"))
        // Hides the target and the term, whose values stay.
        .type(Forma, Q("RECIBOX"))
        .press(Accept);
    EXPECT_EQ(run(false), Response::Completed);
    EXPECT_EQ(GLO::PAGPARCIAL, 1);
    EXPECT_EQ(GLO::INDBENEF.clip(), Q("1"));
    EXPECT_EQ(GLO::BENEFIARIO.clip(), Q("T2"));
    EXPECT_EQ(GLO::TPRERC.clip(), Q("RC"));
    EXPECT_EQ(GLO::FPF.clip(), Q("RECIBOX"));
    EXPECT_EQ(GLO::CTA_BCOT.clip(), Q("REG-123"));
    EXPECT_EQ(GLO::PLAZO, 45); // hidden, as typed
    EXPECT_EQ(GLO::OBSERVACION.clip(), Q("Pago de marzo"));
    EXPECT_EQ(GLO::F_INICIAL, today());
    // Holds the class only while the dialog is open: C is read from it inside the reopened dialog
    // below, and it is blank again after closing.
    EXPECT_TRUE(GLO::VARIABLEALFA.isBlank());

    // Reopened: everything back to its opening value; cancelled, and closed otherwise.
    GLO::F_INICIAL = makeDate(2020, 1, 1);
    d().opens(Dialog1)
        .inspect([](const Window& w) {
            EXPECT_FALSE(shown(w, Q("?GLO:BENEFIARIO")));
            EXPECT_FALSE(shown(w, Q("?CallLookup:2")));
            EXPECT_FALSE(shown(w, Q("?GLO:N_CBTE"))); // receipts numbered by the generator
            EXPECT_TRUE(shown(w, Q("?GLO:TPRERC")));
            EXPECT_EQ(w.find(Q("?PRO:RAZONSOCIAL"))->value.trimmed(), Q("Tercero Uno"));
            EXPECT_EQ(GLO::VARIABLEALFA.clip(), Q("C"));
        })
        .press(Cancel);
    EXPECT_EQ(run(false), Response::Cancelled);
    EXPECT_EQ(GLO::PAGPARCIAL, 0);
    EXPECT_EQ(GLO::INDBENEF.clip(), Q("0"));
    EXPECT_TRUE(GLO::BENEFIARIO.isBlank() && GLO::TPRERC.isBlank() && GLO::FPF.isBlank() &&
                GLO::CTA_BCOT.isBlank() && GLO::OBSERVACION.isBlank());
    EXPECT_EQ(GLO::PLAZO, 0);
    EXPECT_EQ(GLO::F_INICIAL, today());

    // Closing the window without a button must not count as an acceptance, even with a valid form
    // chosen.
    d().opens(Dialog2).type(Forma, Q("RECIBOT")).closeWindow();
    EXPECT_NE(run(true), Response::Completed);
}

TEST_P(PaymentTerms, TheSecondDialogTakesTheBeneficiaryAsTyped) {
    // The first part has 16 characters, which makes 156 in all. The global keeps 150, so the last
    // six are cut and the rest stays as typed.
    const QString name = Q("Apellido Nombre ") + QString(140, QLatin1Char('x'));
    d().opens(Dialog2)
        .inspect([](const Window& w) {
            EXPECT_TRUE(shown(w, Q("?GLO:N_CBTE")));
            EXPECT_FALSE(shown(w, Q("?GLO:TPRERC")));
        })
        .type(Q("?GLO:INDBENEF"), Q("1"))
        .type(Q("?GLO:BENEFIARIO"), name)
        .type(Forma, Q("EFECTIVO"))
        .press(Accept);
    EXPECT_EQ(run(true), Response::Completed);
    EXPECT_EQ(GLO::BENEFIARIO.str(), name.left(150));
}

TEST_P(PaymentTerms, BothDialogsAreExported) {
    // The calls by name below find the dialogs only after this registration.
    zort1::registerAuthorisationExports();
    d().opens(Dialog1).press(Cancel);
    // True says that the name was found and the dialog ran, not that it was accepted: this one is
    // cancelled.
    EXPECT_TRUE(zort1::callExported(Q("ZORT1:ESPECIFACIONPAG")));
    d().opens(Dialog2).type(Forma, Q("EFECTIVO")).press(Accept);
    // The name is in lower case here, as the look-up ignores case.
    EXPECT_TRUE(zort1::callExported(Q("zort1:especifacionpag2")));
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
}

} // namespace

// A TEST_P suite runs nothing until it is instantiated; this line does that for the databases.
ZORT_ON_EVERY_DATABASE(PaymentTerms);
