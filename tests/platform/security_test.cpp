// The security services on the real databases: who may run a procedure and with
// which rights, the control and field rules that windows read when they open,
// procedures' reference texts, their administration, and the answers when the
// database fails (never read as "allowed").
#include "fixtures/database_fixture.h"

#include "platform/data/globals.h"
#include "platform/data/tables/scc.h"
#include "platform/data/tables/sdu.h"
#include "platform/data/tables/usr.h"
#include "platform/security/security.h"

#include <functional>

using namespace zort;
using namespace zort::data;
using namespace zort::security;
using namespace zort::tables;

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

// Keeps a copy of each status the database reports, in order, so that a test can compare the count
// before and after a call. The database is handed only its address, so it must be unregistered
// before it goes out of scope.
struct Sink : ErrorSink {
    std::vector<ErrorStatus> seen;
    void report(const ErrorStatus& s) override { seen.push_back(s); }
};

// The four rights as O_VERIFI leaves them, "ADI MOD BOR VERONLY" as four digits.
std::string rightsNow() {
    // Each flag is printed as a number, not as yes or no, so a flag left at 7 would read "0070"
    // and fail against "0010". That is how the tests see that a stored non-zero byte comes back as
    // exactly 1.
    return std::to_string(WUQ::A_ADI) + std::to_string(WUQ::A_MOD) + std::to_string(WUQ::A_BOR) +
           std::to_string(WUQ::A_VERONLY);
}

// Rights left over from another window, which every answer must replace.
void leaveStaleRights() {
    // With all four at 1, a path through O_VERIFI that returned without writing them would leave
    // "1111", which no test expects.
    WUQ::A_ADI = WUQ::A_MOD = WUQ::A_BOR = WUQ::A_VERONLY = 1;
}

// The helpers record data through the same functions that the tests examine, except for users,
// which go straight into USR. An ASSERT that fails inside a helper leaves only that helper; the
// test body goes on.
class Security : public zort::testing::DatabaseTest {
protected:
    // Fills the shared USR record and leaves the inserted user in it, so a test that watches that
    // buffer must set it after its last call here. An empty estado makes a user who may run
    // procedures; "I" makes one who is refused.
    void addUser(const QString& user, const QString& group, const QString& estado = {}) {
        USR().clear();
        USR().USUARIO = user;
        USR().GRUPO = group;
        USR().ESTADO = estado;
        ASSERT_TRUE(USR.file().insert()) << str(db().errorText());
    }
    void grant(const QString& user, const QString& application, const QString& procedure, const Rights& r) {
        ASSERT_TRUE(setRights(user, application, procedure, r)) << str(db().errorText());
    }
    // Records for application ZORT1 only. The rule also marks its procedure, which is why LEERSPR
    // answers "1" without any test setting that mark first.
    void rule(const QString& procedure, const QString& control, const QString& group, QChar code,
              QChar kind) {
        ASSERT_TRUE(setControlRule("ZORT1", procedure, control, group, code, kind)) << str(db().errorText());
    }
};

TEST_P(Security, RunningAProcedureFollowsTheUserAndItsRow) {
    addUser("JUAN", "ADM");
    addUser("ANA", "ADM", "I");
    addUser("O'HARA", "VEN");
    grant("JUAN", "ZORT1", "Zort1:BrwFCT", {.insert = true, .change = true});
    grant("JUAN", "ZORT1", "Zort1:FrmFCT", {.mayRun = false, .insert = true, .change = true, .remove = true});
    grant("JUAN", "ZORT1", "Zort1:SlcFCT", {.viewOnly = true});
    // Empty rights still mean "may run": the matching case expects answer 1 with "0000". A refusal
    // has to be written out as mayRun = false.
    grant("JUAN", "ZORT1", "Zort1:RptCIG", {});
    // The same user and procedure as the first grant, but refused under another application. The
    // two answers, 1 for ZORT1 and 0 for OTRA, show that the application is part of the key.
    grant("JUAN", "OTRA", "Zort1:BrwFCT", {.mayRun = false});
    grant("JUAN", "ZORT1", "Zort1:BrwNDC", {.remove = true});
    // ANA gets every right, so nothing but her "I" state can account for the refusal expected
    // below.
    grant("ANA", "ZORT1", "Zort1:BrwFCT", {.insert = true, .change = true, .remove = true, .viewOnly = true});
    grant("O'HARA", "ZORT1", "WUQ045", {});
    // A "*" row stands for every procedure without a row of its own, never for the rule definition.
    addUser("ROOT", "ADM");
    addUser("LUIS", "VEN");
    grant("ROOT", "ZORT1", AllProcedures, {.insert = true, .change = true, .remove = true});
    grant("ROOT", "ZORT1", "Zort1:SlcFCT", {.viewOnly = true});
    grant("LUIS", "ZORT1", AllProcedures, {.mayRun = false});
    // A right stored as another non-zero byte is still one right.
    exec("UPDATE SDU SET A_BOR = 7 WHERE PROCESO = 'Zort1:BrwNDC'");

    // The rights column reads in the order of rightsNow: insert, change, remove, view only. JUAN's
    // grant on BrwFCT sets the first two and so reads "1100".
    struct Case {
        QString user, application, procedure;
        int answer;
        const char* rights;
    } const cases[] = {
        {"JUAN", "ZORT1       ", "Zort1:BrwFCT", 1, "1100"},
        {"JUAN  ", "ZORT1", "Zort1:BrwFCT", 1, "1100"},
        {"JUAN", "ZORT1", "Zort1:FrmFCT", 0, "0000"}, // refused: its rights do not count
        {"JUAN", "ZORT1", "Zort1:SlcFCT", 1, "0001"},
        {"JUAN", "ZORT1", "Zort1:RptCIG", 1, "0000"}, // may run, no right recorded
        {"JUAN", "ZORT1", "Zort1:BrwNDC", 1, "0010"},
        {"JUAN", "ZORT1", "Zort1:WinActFCT", 1, "0000"}, // no row
        {"JUAN", "OTRA", "Zort1:BrwFCT", 0, "0000"},
        {"JUAN", "ZORT2", "Zort1:BrwFCT", 1, "0000"},
        {"JUAN", "ZORT1", "WUQ045", 0, "0000"}, // the rule definition needs a row
        {"O'HARA", "ZORT1", "WUQ045", 1, "0000"},
        {"O'HARA", "ZORT1", "wuq045", 0, "0000"},
        {"ANA", "ZORT1", "Zort1:BrwFCT", 0, "0000"},  // inactive
        {"juan", "ZORT1", "Zort1:BrwFCT", 0, "0000"}, // unknown
        {"NADIE", "ZORT1", "Zort1:WinActFCT", 0, "0000"},
        {"", "ZORT1", "Zort1:WinActFCT", 0, "0000"},
        {"' OR '1'='1", "ZORT1", "Zort1:BrwFCT", 0, "0000"},
        {"JUAN", "ZORT1", "Zort1:BrwFCT' OR '1'='1", 1, "0000"}, // just another procedure without a row
        {"ROOT", "ZORT1", "Zort1:WinActFCT", 1, "1110"},
        {"ROOT", "ZORT1", "Zort1:SlcFCT", 1, "0001"}, // its own row comes first
        {"ROOT", "ZORT1", "WUQ045", 0, "0000"},
        {"ROOT", "OTRA", "Zort1:WinActFCT", 1, "0000"},
        {"LUIS", "ZORT1", "Zort1:BrwFCT", 0, "0000"},
    };
    for (const Case& c : cases) {
        const std::string what = str(c.user + " / " + c.application + " / " + c.procedure);
        // Must come before each call: otherwise the rights of the previous case would still be
        // there and could match by accident.
        leaveStaleRights();
        EXPECT_EQ(O_VERIFI(c.user, c.application, c.procedure), c.answer) << what;
        EXPECT_EQ(rightsNow(), c.rights) << what;
        // A refusal is a normal answer, so even an unknown or inactive user must leave the status
        // ok. Only a failing database may set an error, which the last two tests check.
        EXPECT_TRUE(db().status().ok()) << what << ": " << str(db().errorText());
    }
}

TEST_P(Security, RecordedRightsAreReplacedAndCleared) {
    addUser("JUAN", "ADM");
    grant("JUAN", "ZORT1", "Zort1:BrwFCT", {.insert = true, .change = true, .remove = true});
    // The blanks after the application name do not make a new key, so this call meets the row
    // above and the count stays at 1. The rights are replaced as a set: "1110" becomes "0001",
    // where a merge would give "1111".
    grant("JUAN", "ZORT1       ", "Zort1:BrwFCT", {.viewOnly = true});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SDU"), "1");
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", "Zort1:BrwFCT"), 1);
    EXPECT_EQ(rightsNow(), "0001");

    grant("JUAN", "ZORT1", "Zort1:BrwFCT", {.mayRun = false});
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", "Zort1:BrwFCT"), 0);
    // Clearing is not refusing. It takes the row away, and the user falls back to the answer for a
    // procedure without a row: may run, with no rights.
    ASSERT_TRUE(clearRights("JUAN", "ZORT1", "Zort1:BrwFCT")) << str(db().errorText());
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", "Zort1:BrwFCT"), 1);
    EXPECT_EQ(rightsNow(), "0000");
    EXPECT_TRUE(clearRights("JUAN", "ZORT1", "Zort1:BrwFCT")); // nothing left to clear

    // For WUQ045 the default is the other way round, so clearing its row turns a 1 into a 0.
    grant("JUAN", "ZORT1", "WUQ045", {});
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", "WUQ045"), 1);
    ASSERT_TRUE(clearRights("JUAN", "ZORT1", "WUQ045"));
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", "WUQ045"), 0);

    // A name longer than its field is cut alike when it is recorded and when it is asked for.
    const QString longName = "Zort1:" + QString(300, 'x');
    // The name has 306 characters. If it were cut only when stored, the question would find no row
    // and the answer would be 1; the 0 shows that the refusing row was found.
    grant("JUAN", "ZORT1", longName, {.mayRun = false});
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", longName), 0);
}

TEST_P(Security, ControlRulesAnswerTheirTwoCharactersPerGroup) {
    rule("Zort1:BrwFCT", "?Insert:3", "ADM", '1', 'D');
    rule("Zort1:BrwFCT", "?Insert:3", "VEN", '2', 'X');
    // A lower-case kind, which has to come back as "1d": case is kept, not folded to 'D'.
    rule("Zort1:BrwFCT", "?Change:3", "ADM", '1', 'd');
    rule("Zort1:BrwFCT", "?Delete:3", "ADM", '1', 'X');
    rule("Zort1:BrwFCT", "?FCT:N_FACTURA", "ADM", '2', 'S');
    rule("Zort1:BrwFCT", "?OK", "ADM", '2', ' ');
    rule("Zort1:BrwFCT", "?Close", "ADM", ' ', 'D');
    rule("Zort1:BrwFCT", "?A'B", "ADM", '1', ' ');
    rule("Zort1:BrwFCT", "?Help", "", '1', 'D');

    // The wanted text is the code followed by the kind, two characters in every case. Two blanks
    // stand for no rule, so a caller can pick out either position without checking the length.
    struct Case {
        QString procedure, control, group;
        const char* want;
    } const cases[] = {
        {"Zort1:BrwFCT", "?Insert:3", "ADM ", "1D"},
        {"Zort1:BrwFCT", "?Insert:3", "VEN ", "2X"},
        {"Zort1:BrwFCT", "?Insert:3", "CAJ ", "  "}, // another group has no rule
        {"Zort1:BrwFCT", "?Insert:3", "    ", "  "},
        {"Zort1:BrwFCT", "?Change:3", "ADM ", "1d"},
        {"Zort1:BrwFCT", "?Delete:3", "ADM ", "1X"},
        {"Zort1:BrwFCT", "?FCT:N_FACTURA", "ADM ", "2S"},
        {"Zort1:BrwFCT", "?OK", "ADM ", "2 "},
        {"Zort1:BrwFCT", "?Close", "ADM ", " D"}, // the kind keeps its place
        {"Zort1:BrwFCT", "?A'B", "ADM ", "1 "},
        {"Zort1:BrwFCT", "?Help", "    ", "1D"}, // a blank group is a group of its own
        {"Zort1:BrwFCT", "?Help", "ADM ", "  "},
        {"Zort1:BrwFCT", "?Select", "ADM ", "  "},
        {"Zort1:FrmFCT", "?Insert:3", "ADM ", "  "},
        {"Zort1:BrwFCT", "?Insert:3' OR '1'='1", "ADM ", "  "},
    };
    for (const Case& c : cases) {
        const std::string what = str(c.procedure + " / " + c.control + " / [" + c.group + "]");
        EXPECT_EQ(str(LEERSCC("ZORT1       ", c.procedure, c.control, c.group)), c.want) << what;
        EXPECT_TRUE(db().status().ok()) << what << ": " << str(db().errorText());
    }
    EXPECT_EQ(str(LEERSCC("ZORT2       ", "Zort1:BrwFCT", "?Insert:3", "ADM ")), "  ");

    // These marks come only from the calls to rule above. A procedure that never had a rule
    // answers a blank, which differs from the "0" of one whose rules were cleared or switched off.
    EXPECT_EQ(str(LEERSPR("ZORT1       ", "Zort1:BrwFCT")), "1");
    EXPECT_EQ(str(LEERSPR("ZORT1       ", "Zort1:FrmFCT")), " ");
    EXPECT_EQ(str(LEERSPR("ZORT2       ", "Zort1:BrwFCT")), " ");
}

TEST_P(Security, AProcedureIsMarkedWhileItHasControlRules) {
    rule("Zort1:BrwFCT", "?Insert:3", "ADM", '1', ' ');
    rule("Zort1:BrwFCT", "?Change:3", "VEN", '1', 'D');
    // The key is application, procedure, control and group, so this third call changes the code
    // and kind of the first row from "1 " to "2X", and two rows remain.
    rule("Zort1:BrwFCT", "?Insert:3", "ADM", '2', 'X'); // replaces the first
    EXPECT_EQ(str(LEERSCC("ZORT1", "Zort1:BrwFCT", "?Insert:3", "ADM")), "2X");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCC"), "2");

    ASSERT_TRUE(clearControlRule("ZORT1       ", "Zort1:BrwFCT", "?Insert:3", "ADM "))
        << str(db().errorText());
    EXPECT_EQ(str(LEERSCC("ZORT1", "Zort1:BrwFCT", "?Insert:3", "ADM")), "  ");
    EXPECT_EQ(str(LEERSPR("ZORT1", "Zort1:BrwFCT")), "1"); // one rule is left
    // Removing the last rule sets the mark to "0"; it does not go back to the blank of a procedure
    // that was never marked.
    ASSERT_TRUE(clearControlRule("ZORT1", "Zort1:BrwFCT", "?Change:3", "VEN")) << str(db().errorText());
    EXPECT_EQ(str(LEERSPR("ZORT1", "Zort1:BrwFCT")), "0");

    // Switched off, the rules stay recorded; a new rule switches them on again.
    rule("Zort1:BrwFCT", "?Delete:3", "ADM", '1', 'D');
    // LEERSCC does not look at the mark: it still answers "1D" while LEERSPR says "0". A caller
    // that wants the switch respected has to ask LEERSPR as well.
    ASSERT_TRUE(setProcedureRules("ZORT1", "Zort1:BrwFCT", false));
    EXPECT_EQ(str(LEERSPR("ZORT1", "Zort1:BrwFCT")), "0");
    EXPECT_EQ(str(LEERSCC("ZORT1", "Zort1:BrwFCT", "?Delete:3", "ADM")), "1D");
    // The new rule is for another control, yet it switches on the whole procedure, including the
    // ?Delete:3 rule recorded before.
    rule("Zort1:BrwFCT", "?Change:3", "ADM", '1', 'D');
    EXPECT_EQ(str(LEERSPR("ZORT1", "Zort1:BrwFCT")), "1");
}

TEST_P(Security, TableFlagsSitAtCharacters19To21) {
    ASSERT_TRUE(setFieldRuleFlags("FCT", '1', '1', '0')) << str(db().errorText());
    ASSERT_TRUE(setFieldRuleFlags("FCTI", '1', ' ', '0'));
    ASSERT_TRUE(setFieldRuleFlags("NDC", ' ', ' ', '1'));
    ASSERT_TRUE(setFieldRuleFlags("NDCH", '1', '0', ' '));
    const std::pair<const char*, const char*> cases[] = {
        {"FCT", "110"},  {"FCT   ", "110"}, {"FCTI", "1 0"}, {"NDC", "  1"},
        {"NDCH", "10 "}, {"CIG", "   "},    {"fct", "   "},
    };
    for (const auto& [table, flags] : cases) {
        const QString a = LEERSFL(table, 0);
        // The length is asserted first because mid() on a shorter answer would quietly give fewer
        // characters, and the flag comparison would then mislead.
        ASSERT_EQ(a.size(), 21) << table;
        // Positions count from 0, so character 19 is index 18. For FCTI the flags '1', ' ', '0'
        // come back as "1 0": a blank flag keeps its place.
        EXPECT_EQ(str(a.mid(18, 3)), flags) << table;
        EXPECT_TRUE(db().status().ok()) << table;
    }
    // The name is padded with blanks to 18 characters, which is what holds the flags in place. A
    // table without a row gives 21 blanks, without even its name.
    EXPECT_EQ(str(LEERSFL("FCT", 0).left(18)), "FCT               ");
    EXPECT_EQ(str(LEERSFL("CIG", 0)), std::string(21, ' '));
}

TEST_P(Security, FieldRulesAnswerThePromptAndFiveFlags) {
    // Flags in the order SFCNC, SFCNR, SFCSR, SFCNV, SFCNM.
    const auto withFlags = [](const QString& prompt, const char* flags) {
        // Reads five characters by position, so the flags text must be at least that long, with
        // blanks written out for flags that are not set.
        return FieldRule{prompt,
                         QLatin1Char(flags[0]),
                         QLatin1Char(flags[1]),
                         QLatin1Char(flags[2]),
                         QLatin1Char(flags[3]),
                         QLatin1Char(flags[4])};
    };
    const auto set = [&](const QString& field, const QString& group, const FieldRule& r) {
        ASSERT_TRUE(setFieldRule("FCT", field, group, r)) << str(db().errorText());
    };
    set("?FCT:N_FACTURA", "ADM", withFlags("Documento", "  11 ")); // hidden and required
    set("?FCT:N_FACTURA", "", withFlags("", "1    "));
    set("?FCT:F_VENCE", "ADM", withFlags("Vence el día de pagos", "    1")); // 21 characters, cut to 20
    set("?FCT:PLAZO", "ADM", withFlags(" Plazo 'días'", " 1   "));

    // Each wanted text has 25 characters: the prompt padded or cut to 20, then five flags.
    // "Documento" takes 9 and 11 blanks follow; then "  11 " puts its ones at indexes 22 and 23.
    struct Case {
        QString field, group;
        QString want;
    } const cases[] = {
        {"?FCT:N_FACTURA", "ADM ", "Documento             11 "},
        {"?FCT:N_FACTURA", "    ", "                    1    "},
        {"?FCT:N_FACTURA", "VEN ", QString(25, ' ')},
        {"?FCT:F_VENCE", "ADM ", "Vence el día de pago    1"},
        {"?FCT:PLAZO", "ADM ", " Plazo 'días'        1   "},
        {"?FCT:CONCEPTO", "ADM ", QString(25, ' ')},
    };
    for (const Case& c : cases) {
        const std::string what = str(c.field + " / [" + c.group + "]");
        const QString a = LEERSFC("FCT", c.field, c.group);
        // The cut counts characters, not bytes: "Vence el día de pagos" loses only its final "s",
        // although "í" takes two bytes in UTF-8.
        EXPECT_EQ(str(a), str(c.want)) << what;
        EXPECT_TRUE(db().status().ok()) << what;
    }
    // The split a form makes: prompt, then SFCNC, SFCNR, SFCSR, SFCNV, SFCNM.
    const QString a = LEERSFC("FCT", "?FCT:N_FACTURA", "ADM ");
    EXPECT_EQ(str(clip(a.left(20))), "Documento");
    EXPECT_EQ(str(a.mid(22, 1)), "1"); // SFCSR
    EXPECT_EQ(str(a.mid(23, 1)), "1"); // SFCNV
    EXPECT_EQ(str(LEERSFC("FCTI", "?FCT:N_FACTURA", "ADM ")), std::string(25, ' '));

    // Only the ADM rule goes. ADM then gets 25 blanks and not the flags of the blank group, so the
    // blank group is no fallback for groups without a rule.
    ASSERT_TRUE(clearFieldRule("FCT", "?FCT:N_FACTURA", "ADM ")) << str(db().errorText());
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:N_FACTURA", "ADM ")), std::string(25, ' '));
    EXPECT_EQ(str(LEERSFC("FCT", "?FCT:N_FACTURA", "    ")), "                    1    ");
}

TEST_P(Security, AReferenceTextIsKeptPerProcedureAndApplication) {
    QString text = QStringLiteral("Compromisos: 'Cuentas Por Pagar'\nañade, cambia y borra.\n");
    while (text.size() < 20000)
        text += QStringLiteral("Línea de ayuda con \"comillas\" y 'apóstrofos'.\n");
    ASSERT_TRUE(setReferenceText("Zort1_BrwFCT", "ZORT1", text)) << str(db().errorText());
    ASSERT_TRUE(setReferenceText("Zort1_BrwFCT", "ZORT2", "otra aplicación"));
    ASSERT_TRUE(setReferenceText("Zort1_FrmFCT", "ZORT1", "primera versión"));
    ASSERT_TRUE(setReferenceText("Zort1_FrmFCT", "ZORT1", "segunda versión"));
    // Storing 40000 characters succeeds, but only the first 32000 come back; the cut is not
    // reported to the caller.
    ASSERT_TRUE(setReferenceText("Zort1_RptCIG", "ZORT1", QString(40000, 'x')));

    const std::pair<const char*, QString> cases[] = {
        {"Zort1_BrwFCT", text}, {"Zort1_FrmFCT", "segunda versión"},   {"Zort1:BrwFCT", ""},
        {"Zort1_SlcFCT", ""},   {"Zort1_RptCIG", QString(32000, 'x')},
    };
    // The key is taken literally: texts are recorded under "Zort1_BrwFCT", and asking with a colon
    // finds nothing. A text that is not there is an empty answer with an ok status.
    for (const auto& [procedure, want] : cases) {
        EXPECT_TRUE(referenceText(procedure, "ZORT1       ") == want) << procedure;
        EXPECT_TRUE(db().status().ok()) << procedure;
    }
    EXPECT_EQ(str(referenceText("Zort1_BrwFCT", "ZORT2")), "otra aplicación");
    EXPECT_EQ(str(referenceText("Zort1_BrwFCT", "ZORT3")), "");
}

TEST_P(Security, TheCallersRecordBuffersAreLeftAlone) {
    addUser("JUAN", "ADM");
    rule("Zort1:BrwFCT", "?Insert:3", "ADM", '1', 'D');
    grant("JUAN", "ZORT1", "Zort1:BrwFCT", {.insert = true});
    // The buffers are filled only now because addUser writes into USR itself. Each gets a value
    // that no call below uses, so a trace left by one of them would show.
    USR().clear();
    USR().USUARIO = "the caller's user";
    SCC().clear();
    SCC().NOMBRECONTROL = "the caller's control";
    SDU().clear();
    SDU().PROCESO = "the caller's procedure";

    // The calls cover both reading and writing, since either could pass through the shared records
    // of USR, SCC and SDU.
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", "Zort1:BrwFCT"), 1);
    EXPECT_EQ(str(LEERSCC("ZORT1", "Zort1:BrwFCT", "?Insert:3", "ADM")), "1D");
    rule("Zort1:BrwFCT", "?Change:3", "ADM", '1', ' ');
    grant("JUAN", "ZORT1", "Zort1:FrmFCT", {});
    EXPECT_TRUE(clearControlRule("ZORT1", "Zort1:BrwFCT", "?Change:3", "ADM"));

    EXPECT_EQ(str(USR().USUARIO.str()), "the caller's user");
    EXPECT_EQ(str(SCC().NOMBRECONTROL.str()), "the caller's control");
    EXPECT_EQ(str(SDU().PROCESO.str()), "the caller's procedure");
}

TEST_P(Security, ARefusedStatementNeverReadsAsAllowed) {
    Sink sink;
    db().setErrors(&sink);
    addUser("JUAN", "ADM");
    grant("JUAN", "ZORT1", "Zort1:BrwFCT", {.insert = true, .change = true, .remove = true});
    // The recorded data differ from the answers expected on failure: this rule would read "2X"
    // where "1 " is wanted below, and JUAN would normally get 1 with "1110". An answer that still
    // came from the data could not pass.
    rule("Zort1:BrwFCT", "?Insert:3", "ADM", '2', 'X');
    ASSERT_TRUE(setFieldRuleFlags("FCT", '1', '0', '0'));
    ASSERT_TRUE(setReferenceText("Zort1_BrwFCT", "ZORT1", "ayuda"));
    // USR is kept for now. O_VERIFI reads the user first, and without that table it would stop
    // there and never reach the missing SDU.
    for (const char* t : {"SDU", "SPR", "SCC", "SFL", "SFC", "TXR"})
        exec(QStringLiteral("DROP TABLE ") + t);

    // Each entry pairs a call with the table its error must name. For setControlRule that is SPR
    // although SCC is gone too, so the mark is touched before the rule; clearControlRule meets SCC
    // first. Changing either order changes the table reported.
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"SDU",
         [] {
             leaveStaleRights();
             return O_VERIFI("JUAN", "ZORT1", "Zort1:BrwFCT") == 0 && rightsNow() == "0000";
         }},
        {"SPR", [] { return LEERSPR("ZORT1", "Zort1:BrwFCT") == "1"; }},
        {"SCC", [] { return LEERSCC("ZORT1", "Zort1:BrwFCT", "?Insert:3", "ADM") == "1 "; }},
        {"SFL", [] { return LEERSFL("FCT", 0) == QString(20, ' ') + "1"; }},
        {"SFC", [] { return LEERSFC("FCT", "?FCT:N_FACTURA", "ADM") == QString(23, ' ') + "11"; }},
        {"TXR", [] { return referenceText("Zort1_BrwFCT", "ZORT1").isEmpty(); }},
        {"SDU", [] { return !setRights("JUAN", "ZORT1", "Zort1:FrmFCT", {}); }},
        {"SPR", [] { return !setControlRule("ZORT1", "Zort1:FrmFCT", "?OK", "ADM", '1', 'D'); }},
        {"SCC", [] { return !clearControlRule("ZORT1", "Zort1:BrwFCT", "?Insert:3", "ADM"); }},
        {"SFC", [] { return !setFieldRule("FCT", "?FCT:PLAZO", "", {}); }},
        {"TXR", [] { return !setReferenceText("Zort1_FrmFCT", "ZORT1", "x"); }},
    };
    // The call has to run before the status is read, as the checks after it look at the error it
    // left behind.
    for (const auto& [table, safeAnswer] : cases) {
        const size_t reported = sink.seen.size();
        EXPECT_TRUE(safeAnswer()) << table;
        EXPECT_EQ(db().errorCode(), NoFileError) << table;
        EXPECT_EQ(str(db().status().table), table);
        EXPECT_FALSE(db().status().fileMessage.isEmpty()) << table;
        // Exactly one report for each call: a failure must neither pass in silence nor go on to a
        // second failing statement that reports again.
        EXPECT_EQ(sink.seen.size(), reported + 1) << table;
    }

    // The user cannot be read: refused before the rights are asked for.
    exec("DROP TABLE USR");
    leaveStaleRights();
    // The error must now name USR, although SDU is missing as well; this shows that the check
    // ended at the user.
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", "Zort1:BrwFCT"), 0);
    EXPECT_EQ(rightsNow(), "0000");
    EXPECT_EQ(str(db().status().table), "USR");
    EXPECT_FALSE(db().status().fileMessage.isEmpty());
    // The sink is local to this test while the database belongs to the fixture, so the pointer is
    // withdrawn before the sink is destroyed.
    db().setErrors(nullptr);
}

TEST_P(Security, ADatabaseThatCannotBeOpenedRefuses) {
    Context other(unreachable());
    // The security functions take no context argument; the scope makes them work on the
    // unreachable database instead of the fixture's.
    ContextScope scope(other);
    leaveStaleRights();
    EXPECT_EQ(O_VERIFI("JUAN", "ZORT1", "Zort1:BrwFCT"), 0);
    EXPECT_EQ(rightsNow(), "0000");
    // A connection that never opened has its own code, unlike the NoFileError of a dropped table,
    // but the answers to the caller are the same in both cases.
    EXPECT_EQ(other.errorCode(), FileNotOpenError);
    EXPECT_FALSE(other.status().fileMessage.isEmpty());
    EXPECT_EQ(str(LEERSPR("ZORT1", "Zort1:BrwFCT")), "1");
    EXPECT_EQ(str(LEERSCC("ZORT1", "Zort1:BrwFCT", "?Insert:3", "ADM")), "1 ");
    // Index 20 is the last of the 21 characters, the third flag. It is set here just as it is when
    // the SFL table is missing.
    EXPECT_EQ(str(LEERSFL("FCT", 0).mid(20)), "1");
    EXPECT_EQ(other.errorCode(), FileNotOpenError);
}

} // namespace

// Parameterised tests run only for the values they are instantiated with, so without this line
// none of the tests above would be executed.
ZORT_ON_EVERY_DATABASE(Security);
