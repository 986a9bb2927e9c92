// The security library's windows under the scripted user, on the real databases: the rule
// definition writes the rules that the calling windows read when they open next, the reference
// text window shows the stored text or says there is none, and the calendar gives back the day the
// user picked or the date it was given.
#include "fixtures/database_fixture.h"

#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/usr.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/security.h"
#include "platform/security/windows/security_windows.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zort;
using namespace zort::security;
using namespace zort::runtime;
using framework::ControlQueue;
using framework::FieldQueue;

namespace {

const QString Procedure = QStringLiteral("Zort1:BrwFCT");
const QString Application = QStringLiteral("ZORT1       ");
// One name with two uses: the right to run the definition is stored under it, and the script
// expects a window of this name to open.
const QString Rules = QStringLiteral("WUQ045");

// Values are compared as std::string so that a failed check prints them as readable text.
std::string str(const QString& s) {
    return s.toStdString();
}

// The installed scripted user, and whether it did exactly what the script said.
class ScriptedUser {
protected:
    ScriptedUser() : scope_(user) {}
    ::testing::AssertionResult followed() const {
        // The driver's report travels with the failure, so a failed check shows where the run left
        // the script. Tests call this after the window has closed, when the whole script should
        // have been used up.
        if (user.clean()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << str(user.report());
    }
    // Texts come in the order in which the messages appeared, so tests can check them by position.
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& m : user.messages())
            texts << m.box.text;
        return texts;
    }

    // This must stay declared before scope_: members are built in order of declaration and
    // destroyed in reverse, so the driver exists before it is installed and until after it is
    // taken out again.
    HeadlessDriver user;

private:
    ScopedDriver scope_;
};

// An administrator of group ADM who may run the rule definition, called from the commitments
// browse.
class SecurityWindows : public zort::testing::DatabaseTest, public ScriptedUser {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the tables are touched.
        if (IsSkipped() || HasFatalFailure()) return;
        // The record is emptied first, so the insert stores nothing but the two fields set here.
        tables::USR().clear();
        tables::USR().USUARIO = "ADMIN";
        tables::USR().GRUPO = "ADM";
        ASSERT_TRUE(tables::USR.file().insert()) << str(db().errorText());
        ASSERT_TRUE(setRights("ADMIN", Application, Rules, {})) << str(db().errorText());
        // The windows are built with just their control and field lists; the user, application,
        // group and procedure reach them through these globals. They are set anew before each
        // test, so a test may change them freely.
        WUQ::USUARIO = "ADMIN";
        WUQ::APLICACION = Application;
        WUQ::GRUPO = "ADM ";
        WUQ::PROCESO = Procedure;
    }

    // The answer is two characters, the code followed by the kind: "1D" is code 1 with kind D, and
    // two spaces mean that there is no rule.
    QString controlRule(const QString& control, const QString& group) {
        return LEERSCC(Application, Procedure, control, group);
    }

    // The order matters: the scripts select list rows by position, so row 2 is ?Change:3 and row 3
    // is ?Delete:3.
    const ControlQueue controls{{"?Insert:3"}, {"?Change:3"}, {"?Delete:3"}};
    const FieldQueue fields{{"?FCT:N_FACTURA", "FCT"}, {"?FCT:F_FACTURA", "FCT"}};
};

TEST_P(SecurityWindows, AControlRuleIsSetForOneGroupAndClearedAgain) {
    // The group is typed before the control is selected and the rule assigned, so the rule is
    // stored for VEN and not for the ADM group the globals carry.
    user.opens(Rules).type("?Grupo", "VEN").select("?Controles", 2);
    user.type("?SCCNOEJEC", "1").type("?SCCVER", "D").press("?AsignarRegla").press("?Close");
    WUQ045Window first(controls, {});
    first.Run();
    ASSERT_TRUE(followed());
    EXPECT_EQ(str(controlRule("?Change:3", "VEN")), "1D");
    // Neither another group on the same control nor another control for the same group may pick up
    // the rule.
    EXPECT_EQ(str(controlRule("?Change:3", "ADM")), "  ");
    EXPECT_EQ(str(controlRule("?Insert:3", "VEN")), "  ");
    // Storing the first control rule also leaves the procedure marked as having rules; removing
    // the last one further down takes the mark back to "0".
    EXPECT_EQ(str(LEERSPR(Application, Procedure)), "1");
    const Control& list = first.window().control("?Controles");
    ASSERT_EQ(list.rows.size(), 3u);
    // Script rows count from 1 and the rows vector from 0, so row 2 of the script is rows[1].
    // Column index 3 holds the effect in words, and clip drops the padding before the comparison.
    EXPECT_EQ(str(clip(list.rows[1][3].text)), "Deshabilitado");
    EXPECT_EQ(str(clip(list.rows[0][3].text)), "");
    // Without field controls no field rule is shown.
    EXPECT_TRUE(first.window().control("?Campos").hidden);

    // Opened again for the group, the selected control shows its rule; cleared, it is gone and
    // the procedure has no control rule left.
    user.opens(Rules).type("?Grupo", "VEN").select("?Controles", 2).press("?QuitarRegla").press("?Close");
    WUQ045Window second(controls, {});
    second.Run();
    ASSERT_TRUE(followed());
    EXPECT_EQ(str(controlRule("?Change:3", "VEN")), "  ");
    EXPECT_EQ(str(LEERSPR(Application, Procedure)), "0");
    EXPECT_EQ(str(clip(second.window().control("?Controles").rows[1][1].text)), "");
}

TEST_P(SecurityWindows, TheRuleTypedIsStoredAsTypedOrRefusedWhenItWouldDoNothing) {
    // Code 1 hides the control unless the kind is D or d, which disables it; an unknown kind such
    // as X is stored as typed and still hides. Code 2 cannot stand without a kind. Code 3 or an
    // empty code is refused, and then nothing is stored: LEERSCC gives two spaces and the effect
    // stays empty.
    struct Case {
        const char* code;
        const char* kind;
        const char* stored;  // LEERSCC afterwards
        const char* effect;  // what the list shows
        const char* refusal; // the start of the message, when refused
    } const cases[] = {
        {"1", "D", "1D", "Deshabilitado", nullptr},
        {"1", "d", "1d", "Deshabilitado", nullptr},
        {"1", "", "1 ", "Oculto", nullptr},
        {"1", "X", "1X", "Oculto", nullptr},
        {"2", "S", "2S", "Deshabilitado al cambiar", nullptr},
        {"2", "", "  ", "", "La regla 2 necesita un tipo"},
        {"3", "D", "  ", "", "La regla es 1"},
        {"", "D", "  ", "", "La regla es 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.kind);
        // All cases share one driver and one database. The reset drops earlier messages, so the
        // count of one below belongs to this case, and the clearing that follows keeps a rule
        // stored by an earlier case from passing for this one's.
        user.reset();
        ASSERT_TRUE(clearControlRule(Application, Procedure, "?Delete:3", "ADM "));
        // No group is typed, so the rule goes to the group from the globals. It is stored there as
        // "ADM " and read back as "ADM", which must find the same rule.
        user.opens(Rules).select("?Controles", 3).type("?SCCNOEJEC", c.code).type("?SCCVER", c.kind);
        user.press("?AsignarRegla");
        // The answer has to stand between assigning and closing, because the refusal appears while
        // the assignment is being handled.
        if (c.refusal) user.answer(Button::OK);
        user.press("?Close");
        WUQ045Window w(controls, {});
        w.Run();
        EXPECT_TRUE(followed());
        EXPECT_EQ(str(controlRule("?Delete:3", "ADM")), c.stored);
        EXPECT_EQ(str(clip(w.window().control("?Controles").rows[2][3].text)), c.effect);
        if (c.refusal) {
            ASSERT_EQ(user.messages().size(), 1u);
            // Just the start is compared, so the rest of the message may be reworded without
            // touching this table.
            EXPECT_TRUE(user.messages()[0].box.text.startsWith(QString::fromUtf8(c.refusal)))
                << str(user.messages()[0].box.text);
        }
    }
}

TEST_P(SecurityWindows, TheProcedureMarkTurnsItsRulesOffWithoutLosingThem) {
    // The rule is stored before the window opens, so there is something the mark can switch off.
    // Afterwards LEERSCC still returns "1 ", so a reader that wants to know whether the rule
    // applies has to ask LEERSPR too.
    ASSERT_TRUE(setControlRule(Application, Procedure, "?Insert:3", "ADM", '1', ' '));
    user.opens(Rules).press("?SegProc").press("?Close");
    WUQ045Window(controls, {}).Run();
    EXPECT_TRUE(followed());
    EXPECT_EQ(str(LEERSPR(Application, Procedure)), "0");
    EXPECT_EQ(str(controlRule("?Insert:3", "ADM")), "1 ");
}

TEST_P(SecurityWindows, AFieldRuleIsWrittenForTheGroupTheTableKeepsItsRulesFor) {
    // The table keeps no rules per group yet: the rule is the blank group's.
    user.opens(Rules).select("?Campos", 2).type("?SFCPROMPT", "Fecha Doc.");
    // The two switches must be pressed before ?AsignarCampo, which writes the prompt and switches
    // together as one rule.
    user.press("?SFCNC").press("?SFCSR").press("?AsignarCampo").press("?Close");
    WUQ045Window first(controls, fields);
    first.Run();
    ASSERT_TRUE(followed());
    // A field rule reads as 25 characters: the prompt filled to 20, then five positions for the
    // switches. "Fecha Doc." has 10 characters, so 10 spaces follow it before "1 1  "; a result of
    // 25 spaces means no rule.
    const QString prompt = QStringLiteral("Fecha Doc.").leftJustified(20);
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:F_FACTURA", "")), str(prompt + "1 1  "));
    // Reading for ADM does not fall back on the blank group's rule.
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:F_FACTURA", "ADM")), str(QString(25, ' ')));
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:N_FACTURA", "")), str(QString(25, ' ')));

    // Rules per group switched on for the table: the next rule is the typed group's, and the list
    // reads the group's rules.
    user.opens(Rules).select("?Campos", 1).press("?SFLSEGC").press("?SFLSEGU").press("?GuardarTabla");
    // By this point in the script ?GuardarTabla has stored the table's switches, so this
    // assignment goes to the group ADM. Assigned before that, it would still belong to the blank
    // group.
    user.press("?SFCNV").press("?AsignarCampo").press("?Close");
    WUQ045Window second(controls, fields);
    second.Run();
    ASSERT_TRUE(followed());
    // The first 18 characters are skipped to reach the table's switches, where the two just
    // pressed read as "11 ".
    EXPECT_EQ(str(LEERSFL("FCT", 0).mid(18)), "11 ");
    // No prompt was typed, so its 20 places are blank. Three unset switches follow, and the "1"
    // for ?SFCNV lands at index 23.
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:N_FACTURA", "ADM")), str(QString(23, ' ') + "1 "));
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:N_FACTURA", "")), str(QString(25, ' ')));
    const Control& list = second.window().control("?Campos");
    EXPECT_EQ(str(clip(list.rows[1][2].text)), "ADM");
    EXPECT_EQ(str(clip(list.rows[1][3].text)), ""); // the blank group's prompt is not the group's

    // Removing works on the group's rule alone: the blank group's rule on the other field must
    // still be there at the end.
    user.opens(Rules).select("?Campos", 1).press("?QuitarCampo").press("?Close");
    WUQ045Window(controls, fields).Run();
    EXPECT_TRUE(followed());
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:N_FACTURA", "ADM")), str(QString(25, ' ')));
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:F_FACTURA", "")), str(prompt + "1 1  "));
}

TEST_P(SecurityWindows, ABlankGroupOrPromptGivenAsANullTextIsStoredAndFound) {
    // The window hands a blank group over as a null text when the table keeps no rules per group.
    ASSERT_TRUE(setFieldRule("FCT", "?FCT:PLAZO", QString(), FieldRule{})) << str(db().errorText());
    // The second call uses the same table, field and group as the first, so it has to replace the
    // empty rule already stored instead of failing as a duplicate.
    FieldRule hidden;
    hidden.SFCNV = '1';
    ASSERT_TRUE(setFieldRule("FCT", "?FCT:PLAZO", QString(), hidden)) << str(db().errorText());
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:PLAZO", QString())), str(QString(23, ' ') + "1 "));
    // A null group and one of four spaces must lead to the same stored rule. The control rule
    // below is written with a null group and read with spaces for the same reason.
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:PLAZO", "    ")), str(QString(23, ' ') + "1 "));
    ASSERT_TRUE(setControlRule(Application, Procedure, "?OK", QString(), '1', 'D')) << str(db().errorText());
    EXPECT_EQ(str(controlRule("?OK", "    ")), "1D");
}

TEST_P(SecurityWindows, TheWindowOpensOnlyForAUserWhoMayRunItAndForAProcedure) {
    // Without the right to run it, the call ends silently: no window opens and no message is
    // shown.
    ASSERT_TRUE(setRights("ADMIN", Application, Rules, {.mayRun = false}));
    WUQ045(controls, fields);
    EXPECT_TRUE(user.windows().isEmpty());
    EXPECT_TRUE(user.messages().empty());

    // The right is given back first, so that the blank procedure is the one thing left to keep the
    // window from opening.
    ASSERT_TRUE(setRights("ADMIN", Application, Rules, {}));
    WUQ::PROCESO = "";
    user.answer(QStringLiteral("No se indicó el procedimiento cuya seguridad se define"), Button::OK);
    WUQ045(controls, fields);
    EXPECT_TRUE(followed());
    EXPECT_TRUE(user.windows().isEmpty());
}

TEST_P(SecurityWindows, ARuleThatCannotBeReadOrWrittenIsToldAndNotShownAsNone) {
    // With the table gone, both reading and writing of control rules fail from here on, while the
    // window itself must still open and close normally.
    exec("DROP TABLE SCC");
    // Opening reads the rules, storing fails, and reading again fails again.
    user.answer(Button::OK).opens(Rules).select("?Controles", 1).type("?SCCNOEJEC", "1");
    // Two answers follow the assignment, one for the failed write and one for the failed reading
    // after it. With the answer given at opening, that makes the three messages counted below.
    user.press("?AsignarRegla").answer(Button::OK).answer(Button::OK).press("?Close");
    WUQ045Window w(controls, {});
    w.Run();
    EXPECT_TRUE(followed());
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 3);
    // The comparison stops at the bar, so whatever the message says after it does not matter here.
    EXPECT_TRUE(texts[0].startsWith("No se pudieron leer las reglas de Zort1:BrwFCT|")) << str(texts[0]);
    EXPECT_TRUE(texts[1].startsWith("No se pudo guardar la regla de ?Insert:3|")) << str(texts[1]);
    // The effect has to say that reading failed, because an empty one is how the list shows a
    // control without a rule.
    for (const auto& row : w.window().control("?Controles").rows)
        EXPECT_EQ(str(clip(row[3].text)), "No se pudo leer");
}

TEST_P(SecurityWindows, TheReferenceTextIsShownReadOnly) {
    const QString text = QStringLiteral("Consulta de compromisos.\nF5 recarga la lista.");
    ASSERT_TRUE(setReferenceText("Zort1_BrwFCT", Application, text));
    // The script types into the text before closing, and the value compared afterwards must still
    // be the stored one.
    user.opens("Wuq55:O_TRAERTF").type("?Texto", "otra cosa").press("?Close");
    // The text is found under the name with an underscore together with the application; the name
    // with a colon is the one shown to the user in the caption.
    ReferenceWindow w("Zort1_BrwFCT", Application, "zort1", Procedure);
    w.Run();
    EXPECT_TRUE(followed());
    EXPECT_EQ(str(w.window().control("?Texto").value), str(text));
    EXPECT_EQ(str(w.window().caption()), "Texto de Referencia - ZORT1 Zort1:BrwFCT");
}

TEST_P(SecurityWindows, WithoutAReferenceTextAMessageSaysSo) {
    // Another application's text is not this one's.
    ASSERT_TRUE(setReferenceText("Zort1_BrwNDC", "OTRA", "texto de otra aplicación"));
    user.answer("No hay texto de referencia para el procedimiento Zort1:BrwNDC", Button::OK);
    O_TRAERTF("Zort1_BrwNDC", Application, "zort1", "Zort1:BrwNDC");
    EXPECT_TRUE(followed());
    EXPECT_TRUE(user.windows().isEmpty());

    // A text that cannot be read is not said to be missing.
    user.reset();
    // The reset above clears the first message, so the single one counted below comes from this
    // failed read.
    exec("DROP TABLE TXR");
    // This answer names no text, so the wording is checked afterwards from the recorded message.
    user.answer(Button::OK);
    O_TRAERTF("Zort1_BrwNDC", Application, "zort1", "Zort1:BrwNDC");
    EXPECT_TRUE(followed());
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith("No se pudo leer el texto de referencia de Zort1:BrwNDC|"))
        << str(messageTexts()[0]);
}

TEST_P(SecurityWindows, RegisteredTheyAreWhatTheFrameworkOpensForTheTwoKeys) {
    registerSecurityWindows();
    // Both functions are copied out and the registration is undone before anything is asserted. A
    // failed check therefore cannot leave the windows registered for later tests, and the copies
    // can still be called below.
    const framework::RuleDefinitionWindow rules = framework::ruleDefinitionWindow();
    const framework::ReferenceTextWindow reference = framework::referenceTextWindow();
    unregisterSecurityWindows();
    ASSERT_TRUE(rules && reference);
    EXPECT_FALSE(framework::ruleDefinitionWindow() || framework::referenceTextWindow());

    // Both steps are queued ahead of the calls and in their order: rules opens the window, then
    // reference finds no stored text and shows the message.
    user.opens(Rules).press("?Close");
    user.answer("No hay texto de referencia para el procedimiento Zort1:BrwFCT", Button::OK);
    rules(controls, fields);
    reference("Zort1_BrwFCT", Application, "zort1", Procedure);
    EXPECT_TRUE(followed());
}

// The TEST_P bodies above are only templates until this line creates their instances, once per
// database.
ZORT_ON_EVERY_DATABASE(SecurityWindows);

// The calendar tests need no database, so they are plain TEST_F on the scripted user alone.
class Calendar : public ::testing::Test, public ScriptedUser {};

Date on(int y, int m, int d) {
    return makeDate(y, m, d);
}

TEST_F(Calendar, GivesBackThePickedDayOrTheDateItWasGiven) {
    const char* const Cal = "Wuq55:O_CALENDAR";
    // A given date of 0 means no date. Rows of ?Dias count from 1, so the row number is the day. A
    // month step keeps the day or falls to the month's last: 31 January 2024 becomes 29 February.
    // Year steps lose a leap day for good: 29 February 2024 goes to 28 February 2025 and back to
    // 28 February 2024. Past the end of 9999 the date stays put.
    struct Case {
        const char* what;
        Date given;
        // This queues what the user will do and runs before the calendar opens; nothing happens to
        // the window at that point.
        std::function<void(HeadlessDriver&)> steps;
        Date expected;
    } const cases[] = {
        {"a day of the month", on(2026, 12, 15), [](HeadlessDriver& u) { u.select("?Dias", 3).press("?OK"); },
         on(2026, 12, 3)},
        {"OK without a pick", on(2026, 12, 15), [](HeadlessDriver& u) { u.press("?OK"); }, on(2026, 12, 15)},
        {"cancelled", on(2026, 12, 15), [](HeadlessDriver& u) { u.select("?Dias", 3).press("?Cancel"); },
         on(2026, 12, 15)},
        {"closed", on(2026, 12, 15), [](HeadlessDriver& u) { u.select("?Dias", 3).closeWindow(); },
         on(2026, 12, 15)},
        {"double-clicked", on(2026, 12, 15), [](HeadlessDriver& u) { u.doubleClick("?Dias", 24); },
         on(2026, 12, 24)},
        {"next month over the year end", on(2026, 12, 15),
         [](HeadlessDriver& u) { u.press("?MesSiguiente").select("?Dias", 31).press("?OK"); },
         on(2027, 1, 31)},
        {"previous month over the year end", on(2027, 1, 10),
         [](HeadlessDriver& u) { u.press("?MesAnterior").press("?OK"); }, on(2026, 12, 10)},
        {"a month shorter than the day", on(2024, 1, 31),
         [](HeadlessDriver& u) { u.press("?MesSiguiente").press("?OK"); }, on(2024, 2, 29)},
        {"years from a leap day", on(2024, 2, 29),
         [](HeadlessDriver& u) { u.press("?AnoSiguiente").press("?AnoAnterior").press("?OK"); },
         on(2024, 2, 28)},
        {"typed", on(2026, 12, 15), [](HeadlessDriver& u) { u.type("?Fecha", "05/03/2025").press("?OK"); },
         on(2025, 3, 5)},
        {"typed, then picked in that month", on(2026, 12, 15),
         [](HeadlessDriver& u) { u.type("?Fecha", "05/02/2025").select("?Dias", 28).press("?OK"); },
         on(2025, 2, 28)},
        // Refused where it is typed, and by OK while it stands; cancelled, the date given stays.
        {"a typed day that does not exist", on(2026, 12, 15),
         [](HeadlessDriver& u) {
             const QString refused = QString::fromUtf8("\"31/02/2025\" no es un valor válido para Fecha.");
             u.type("?Fecha", "31/02/2025")
                 .answer(refused, zort::runtime::Button::OK)
                 .press("?OK")
                 .answer(refused, zort::runtime::Button::OK)
                 .press("?Cancel");
         },
         on(2026, 12, 15)},
        {"entry cleared", on(2026, 12, 15), [](HeadlessDriver& u) { u.type("?Fecha", "").press("?OK"); },
         on(2026, 12, 15)},
        {"today", on(2001, 5, 5), [](HeadlessDriver& u) { u.press("?Hoy").press("?OK"); }, today()},
        {"no date, confirmed", 0, [](HeadlessDriver& u) { u.press("?OK"); }, today()},
        {"no date, cancelled", 0, [](HeadlessDriver& u) { u.press("?Cancel"); }, 0},
        {"past the last year", on(9999, 12, 20),
         [](HeadlessDriver& u) { u.press("?MesSiguiente").press("?AnoSiguiente").press("?OK"); },
         on(9999, 12, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One driver serves all the cases, so leftover steps or messages from a failed case must
        // not reach the next.
        user.reset();
        user.opens(Cal);
        c.steps(user);
        // O_CALENDAR returns once the window has closed, so its script had to be complete
        // beforehand. Both dates go through the same picture, which makes a mismatch print as
        // dates and not as day numbers.
        EXPECT_EQ(format(O_CALENDAR(c.given), "@d6"), format(c.expected, "@d6"));
        EXPECT_TRUE(followed());
    }
}

TEST_F(Calendar, ShowsTheDaysOfTheChosenMonth) {
    // From 30 December 2023 the first step gives 30 January 2024 and the second reaches February,
    // which has 29 days that year.
    user.opens("Wuq55:O_CALENDAR").press("?MesSiguiente").press("?MesSiguiente").press("?Cancel");
    // The window object is built here instead of calling O_CALENDAR, so its controls can still be
    // read after Run has returned.
    CalendarWindow w(on(2023, 12, 30));
    w.Run();
    EXPECT_TRUE(followed());
    const Control& days = w.window().control("?Dias");
    ASSERT_EQ(days.rows.size(), 29u);
    // Under the forms' picture, as the field it fills shows its date.
    EXPECT_EQ(str(days.rows[0][0].text), "01.02.2024");
    // The date entry moves along with the month steps and shows the shortened day, in agreement
    // with the selected row.
    EXPECT_EQ(str(w.window().control("?Fecha").value), "29.02.2024");
    EXPECT_EQ(str(clip(days.rows[0][1].text)), "jueves");
    EXPECT_EQ(days.selected, 29); // 30 January is past February's end
    EXPECT_EQ(str(clip(w.window().control("?Mes").value)), "Febrero 2024");
    // Cancelling gives back the date passed in, even though the window had already moved on to
    // February.
    EXPECT_EQ(w.result(), on(2023, 12, 30));
}

} // namespace
