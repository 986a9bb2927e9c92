// The commitment form against its two variants on the real databases, each case under the three
// on one fixture: the reception date and the settings each reads, an inactive third party, the
// default term, the term kept for the order lines, the prefix numbering, the rules each is under
// and a user refused the form.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vgsd.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/security.h"
#include "register/frm_fct.h"
#include "variants/brw_fct_xx.h"
#include "variants/frm_fct_variants.h"

#include <array>
#include <functional>
#include <memory>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
using zort1::FrmFCT;

namespace {

// Decodes as UTF-8; window names, control names and expected texts are compared as QString.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The three forms, always in this order: the base, XX, Trasqu.
enum Which { Base, XX, Trasqu };
// The enumerators count from 0 and index kNames, kTags and the three-value arrays in the test
// cases, so a form added or moved here must be added or moved in all of them.
const std::array<Which, 3> kForms = {Base, XX, Trasqu};
// The same names serve for the sign-in's windows, the window the script expects to open, the
// expected securityName and the rights and rules set in the tests.
const QString kNames[] = {Q("zort1:FrmFCT"), Q("zort1:FrmFCTXX"), Q("zort1:FrmFCTTrasqu")};
const char* const kTags[] = {"base", "XX", "Trasqu"};
const QString Ok = Q("?OK");
const QString Cancel = Q("?Cancel");

// Each test builds a script of user steps, runs one form against it and then reads the shared FCT
// record, the globals or the tables. The script has to be complete before the form runs, since Run
// works through it.
class CommitmentForms : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The numbering test reads this global to learn which prefix a form used, so a value from
        // an earlier test must not be left in it.
        GLO::PREFIJOCNS = "";
        signIn({.company = "01",
                .hostUser = true,
                .installation = "2",
                .clase = "P",
                .classShown = "P",
                .windows = {kNames[0], kNames[1], kNames[2]},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        // These are the class defaults. GENERAL is the transaction expected for a new commitment
        // once a third party is accepted, and its template's term of 10 differs from the 30 here,
        // so the tests can tell the two sources apart.
        VCF().clear();
        VCF().CLASE = "P";
        VCF().PLAZO = 30;
        VCF().MONEDA = "COP";
        VCF().TIPO = "FAC";
        VCF().TRANSACCION = "GENERAL";
        // T1 with its own term; T2 inactive; T5 with a term variable.
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Uno"}, {"PLAZO", "45"}});
        row(PRO.def(), {{"IDTERCERO", "T2"}, {"RAZONSOCIAL", "Dos"}, {"PLAZO", "45"}});
        row(PRO.def(), {{"IDTERCERO", "T5"}, {"RAZONSOCIAL", "Cinco"}, {"PLAZO", "45"}});
        // T2 is inactive through this variable; its PRO row has the same term as T1's.
        row(VGSD.def(),
            {{"USO", "Tercero"}, {"IDENTIFICADOR", "T2"}, {"IDVARIABLE", "Pro:Estado"}, {"DATO", "1"}});
        // The variable says 30 while T5's own row says 45, so a resulting term of 30 shows that
        // the variable was used.
        row(VGSD.def(),
            {{"USO", "Tercero"}, {"IDENTIFICADOR", "T5"}, {"IDVARIABLE", "PRO:PLAZO"}, {"DATO", "30"}});
        // None of the template terms equals the third parties' 45, so a 45 in a result has to come
        // from the third party. The zero of CERO makes the fallback visible.
        for (auto [tx, term] : {std::pair{"GENERAL", 10}, std::pair{"COMPRAS", 30}, std::pair{"CERO", 0}})
            row(TRF.def(), {{"COMPANIA", "01"}, {"TRANSACCION", tx}, {"PLAZO", term}, {"AMORTIZACION", 3}});
        row(CFTP.def(), {{"CLASE", "P"}, {"TIPO", "FAC"}, {"IND_CONSECUTIVO", "0"}});
        row(CFTP.def(), {{"CLASE", "P"}, {"TIPO", "AUT"}, {"IND_CONSECUTIVO", "1"}});
    }
    void TearDown() override {
        GLO::CLASE_NOM = "";
        // The variants write an accepted term into this global, so it is put back to zero for the
        // tests that follow.
        GLO::PLAZO = 0;
        SignedInTest::TearDown();
    }

    // Gives a form to be handled through its base type, so one test body can drive all three. The
    // default branch covers Base.
    static std::unique_ptr<FrmFCT> make(Which which) {
        switch (which) {
        case XX:
            return std::make_unique<zort1::FrmFCTXX>();
        case Trasqu:
            return std::make_unique<zort1::FrmFCTTrasqu>();
        default:
            return std::make_unique<FrmFCT>();
        }
    }
    void setting(const char* id, const char* value) { row(VSV.def(), {{"IDVARIABLE", id}, {"DATO", value}}); }

    // Runs form `which` for a new commitment with the user's steps; Cancel ends them unless `save`.
    int insert(Which which, const std::function<void(HeadlessDriver&)>& steps, bool save = false) {
        // The record is shared between forms, so it is emptied before each run and the request set
        // to Insert.
        FCT().clear();
        data::ctx().GlobalRequest = Request::Insert;
        user.driver.reset();
        user.driver.opens(kNames[which]);
        // The steps are queued here and played during Run. Locals that an inspect lambda captures
        // by reference must therefore outlive this call, which is why the tests declare them
        // outside the steps.
        steps(user.driver);
        // With `save` the steps must end the form themselves, as the numbering test does by
        // pressing Ok.
        if (!save) user.driver.press(Cancel);
        const int response = make(which)->Run();
        EXPECT_TRUE(user.driver.clean()) << kTags[which] << ": " << user.driver.report().toStdString();
        return response;
    }
    // The term of the record the form left.
    int termAfter(Which which, const std::function<void(HeadlessDriver&)>& steps) {
        // The form is cancelled, so the term is read from the record in memory and not from a
        // saved row.
        insert(which, steps);
        return FCT().PLAZO;
    }

    zort::testing::ScriptedUser user;
};

TEST_P(CommitmentForms, EachHasItsOwnNameAndOnlyTheBaseTheReceptionDate) {
    // Both settings are stored as "S", so an empty value expected in the table below means that
    // the form did not read that setting.
    setting("Fct:MNJ_FRecepcion", "S");
    setting("Fct:SinCeros", "S");
    struct Case {
        Which which;
        bool reception; // the date and its calendar exist, shown by the setting
        const char* receptionRead;
        const char* sinCerosRead;
        size_t controls, fields; // the names under control and field rules
    };
    // XX reads neither setting and Trasqu reads SinCeros alone. The base counts two more controls
    // and one more field than the variants, which have no reception date or calendar button.
    const Case cases[] = {
        {Base, true, "S", "S", 52, 31}, {XX, false, "", "", 50, 30}, {Trasqu, false, "", "S", 50, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kTags[c.which]);
        data::ctx().GlobalRequest = Request::Insert;
        std::unique_ptr<FrmFCT> f = make(c.which);
        // The form is initialised directly, without Run, so no script is needed. The request must
        // already be set, and Kill ends the form before the next one is made.
        ASSERT_EQ(f->Init(), Level::Benign);
        EXPECT_EQ(f->securityName(), kNames[c.which]);
        const Window& w = f->window();
        for (const char* name : {"?FCT:F_CANCELADO", "?Button21"}) {
            const Control* control = w.find(Q(name));
            EXPECT_EQ(control != nullptr, c.reception) << name;
            // The shown state is checked where the control exists, which avoids following a null
            // pointer in the variants.
            if (control) {
                EXPECT_TRUE(w.isShown(*control)) << name;
            }
        }
        EXPECT_EQ(f->LOC.MNJ_FRecepcion.clip(), Q(c.receptionRead));
        EXPECT_EQ(f->LOC.SinCeros.clip(), Q(c.sinCerosRead));
        EXPECT_EQ(f->SEC.WUQQUEUECTL.size(), c.controls);
        EXPECT_EQ(f->SEC.WUQQUEUECMP.size(), c.fields);
        f->Kill();
    }
}

TEST_P(CommitmentForms, AnInactiveThirdPartyIsRefusedByTheBaseAndTakenWithItsDefaultsByTheVariants) {
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        QString transaction;
        insert(which, [&](HeadlessDriver& d) {
            d.type(Q("?FCT:IDTERCERO"), Q("T2"));
            if (which == Base) d.answer(Q("El tercero T2 se encuentra inactivo "), Button::OK);
            // Reads the transaction while the form is still open, after the third party was typed
            // and before Cancel.
            d.inspect([&](const Window&) { transaction = FCT().TRANSACCION.clip(); });
        });
        if (which == Base) {
            // Guards the call to back(), which needs at least one recorded message.
            ASSERT_FALSE(user.driver.messages().empty());
            EXPECT_EQ(user.driver.messages().back().box.caption, Q("Verifique"));
        }
        // T2 refused leaves the base's transaction blank, while the variants take T2 and fill in
        // GENERAL, the transaction of the class record.
        EXPECT_EQ(transaction, which == Base ? Q("") : Q("GENERAL"));
    }
}

TEST_P(CommitmentForms, TheTransactionsTermIsTheDefaultAndOnlyTheBaseFallsBackToTheThirdPartys) {
    struct Case {
        const char* typed;
        const char* transaction; // its template's term: COMPRAS 30, CERO 0
        std::array<int, 3> term;
    };
    // With COMPRAS a typed 0 becomes 30 in all three. A typed -5 is replaced by 30 in the base and
    // kept by the variants.
    const Case cases[] = {
        {"0", "COMPRAS", {30, 30, 30}},
        {"-5", "COMPRAS", {30, -5, -5}},
        {"0", "CERO", {45, 0, 0}}, // T1's own term of 45 in the base only
    };
    for (const Case& c : cases)
        for (Which which : kForms) {
            SCOPED_TRACE(std::string(c.typed) + " " + c.transaction + " " + kTags[which]);
            EXPECT_EQ(termAfter(which,
                                [&](HeadlessDriver& d) {
                                    // The order matters: the third party may set a term itself, so
                                    // the tested term is typed after it, and the transaction comes
                                    // last because its template supplies the default.
                                    d.type(Q("?FCT:IDTERCERO"), Q("T1"))
                                        .type(Q("?FCT:PLAZO"), Q(c.typed))
                                        .type(Q("?FCT:TRANSACCION"), Q(c.transaction));
                                }),
                      c.term[which]);
        }
    // The third party alone: the base defaults the term from the template of the class (10); a
    // term variable sets the term in all three.
    struct PartyCase {
        const char* party;
        std::array<int, 3> term;
    };
    for (const PartyCase& c : {PartyCase{"T1", {10, 0, 0}}, PartyCase{"T5", {30, 30, 30}}})
        for (Which which : kForms) {
            SCOPED_TRACE(std::string(c.party) + " " + kTags[which]);
            EXPECT_EQ(termAfter(which,
                                [&](HeadlessDriver& d) {
                                    // The term is typed first this time, so whatever the third
                                    // party sets is what remains. T1 leaves the variants at 0.
                                    d.type(Q("?FCT:PLAZO"), Q("0")).type(Q("?FCT:IDTERCERO"), Q(c.party));
                                }),
                      c.term[which]);
        }
}

TEST_P(CommitmentForms, AnAcceptedTermIsKeptForTheOrderLinesByTheVariantsOnly) {
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        // A value no step types: finding 7 afterwards proves the form left the global alone.
        GLO::PLAZO = 7;
        Date due = 0, date = 0;
        insert(which, [&](HeadlessDriver& d) {
            d.type(Q("?FCT:PLAZO"), Q("45")).inspect([&](const Window&) {
                due = FCT().F_VENCE;
                date = FCT().F_FACTURA;
            });
        });
        EXPECT_EQ(GLO::PLAZO, which == Base ? 7.0 : 45.0);
        // The due date follows the typed term in all three forms, so the difference between them
        // lies in the global and not in the date.
        EXPECT_EQ(due, date + 45);
    }
}

TEST_P(CommitmentForms, ATypeWithoutPrefixNumbersUnderEachFormsPrefixAndZerosAsItsSettingSays) {
    struct Case {
        const char* sinCeros;
        std::array<const char*, 3> number;
    };
    const std::array<const char*, 3> prefix = {"PFCT", "FCTP", "FCTP"};
    // Both counters stand at 41, so the next number is 42. With "N" it is padded to eight digits,
    // 00000042. With "S" the base and Trasqu store plain 42, while XX, which does not read the
    // setting, still pads.
    for (const Case& c :
         {Case{"N", {"00000042", "00000042", "00000042"}}, Case{"S", {"42", "00000042", "42"}}})
        for (Which which : kForms) {
            SCOPED_TRACE(std::string(c.sinCeros) + " " + kTags[which]);
            // Each run starts from no commitments, counters back at 41 and one copy of the
            // setting. The final query has no WHERE and relies on the saved commitment being the
            // one row.
            exec("DELETE FROM FCT");
            exec("DELETE FROM GCSP");
            exec("DELETE FROM VSV");
            setting("Fct:SinCeros", c.sinCeros);
            for (const char* p : {"PFCT", "FCTP"})
                row(GCSP.def(), {{"PREFIJO", p}, {"CONSECUTIVO", 41}});
            const int response = insert(
                which,
                [&](HeadlessDriver& d) {
                    // AUT is the type stored with IND_CONSECUTIVO "1". The steps press Ok
                    // themselves because the run is saved.
                    d.type(Q("?FCT:TIPO"), Q("AUT")).type(Q("?FCT:IDTERCERO"), Q("T1")).press(Ok);
                },
                true);
            EXPECT_EQ(response, Response::Completed);
            // Both prefixes would give 42, so the number cannot show which counter was used; the
            // global tells them apart.
            EXPECT_EQ(GLO::PREFIJOCNS.str(), Q(prefix[which]));
            EXPECT_EQ(scalar("SELECT N_FACTURA FROM FCT").trimmed(), Q(c.number[which]));
        }
}

TEST_P(CommitmentForms, RulesActWhereTheirNamesAre) {
    const QChar one = QLatin1Char('1');
    // The field rules are set for the FCT table and so bear on every form, while the control rule
    // further down names Trasqu and must leave the other two unchanged.
    ASSERT_TRUE(security::setFieldRuleFlags("FCT", one, QLatin1Char(' '), QLatin1Char(' ')));
    ASSERT_TRUE(security::setFieldRule("FCT", Q("?FCT:VR_FACTURA"), "    ", {.SFCPROMPT = Q("Valor Bruto")}));
    ASSERT_TRUE(
        security::setFieldRule("FCT", Q("?FCT:F_CANCELADO"), "    ", {.SFCPROMPT = {}, .SFCNV = one}));
    // Rules are switched on for all three forms, so a form without an effect is one that no rule
    // addresses.
    for (const QString& name : kNames)
        ASSERT_TRUE(security::setProcedureRules("ZORT1       ", name, true));
    ASSERT_TRUE(security::setControlRule("ZORT1       ", kNames[Trasqu], Q("?FCT:PLAZO"), "VEN ", one,
                                         QLatin1Char(' ')));
    // The setting would make the base show its reception date, as the first test proves, so its
    // absence here is the field rule's doing.
    setting("Fct:MNJ_FRecepcion", "S");
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        // receptionShown starts true, so the false expected below must come from the inspection
        // having run.
        bool termShown = false, receptionShown = true;
        QString prompt;
        insert(which, [&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) {
                termShown = w.isShown(*w.find(Q("?FCT:PLAZO")));
                prompt = w.find(Q("?FCT:VR_FACTURA"))->prompt;
                const Control* reception = w.find(Q("?FCT:F_CANCELADO"));
                receptionShown = reception && w.isShown(*reception);
            });
        });
        EXPECT_EQ(termShown, which != Trasqu);
        EXPECT_EQ(prompt, Q("Valor Bruto"));
        EXPECT_FALSE(receptionShown); // the base's hidden by the rule, the variants' never there
    }
}

TEST_P(CommitmentForms, AUserRefusedTheFormLeavesTheHostsClassName) {
    for (Which which : kForms) {
        SCOPED_TRACE(kTags[which]);
        ASSERT_TRUE(security::setRights(Q("ANA"), Q("ZORT1"), kNames[which], {.mayRun = false}));
        // C differs from the P of the sign-in, so a form that blanked or reset the class name
        // would be noticed.
        GLO::CLASE_NOM = "C";
        data::ctx().GlobalRequest = Request::Insert;
        // No steps are scripted: the refusal has to come as a Cancelled response before the user
        // is asked for anything.
        EXPECT_EQ(make(which)->Run(), Response::Cancelled);
        EXPECT_EQ(GLO::CLASE_NOM.str(), Q("C"));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
}

TEST_P(CommitmentForms, TheVariantsAreExportedWithTheirPeriodGroup) {
    zort1::registerVariantsExports();
    for (Which which : {XX, Trasqu}) {
        SCOPED_TRACE(kTags[which]);
        const QString name = which == XX ? Q("ZORT1:FRMFCTXX") : Q("ZORT1:FRMFCTTRASQU");
        // The class is moved from P to C in the globals and the class record alike, so the two
        // agree when the exported form starts.
        GLO::CLASE_NOM = "C";
        GLO::CLASE = "C";
        VCF().CLASE = "C";
        data::ctx().GlobalRequest = Request::Insert;
        QString year, month;
        user.driver.reset();
        // The script is written out here because the form is started through callExported and not
        // through insert().
        user.driver.opens(kNames[which])
            .inspect([&](const Window&) {
                year = FCT().ANO.clip();
                month = FCT().MES.clip();
            })
            .press(Cancel);
        // The year and month reach the form through this group, and the inspection finds them in
        // the new record's ANO and MES.
        zort1::FrmFCTGroup period{"2026", "03", 1};
        EXPECT_TRUE(zort1::callExported(name, period));
        // callExported returns whether the call was made; how the form ended is read from the
        // shared context.
        EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
        EXPECT_EQ(year, Q("2026"));
        EXPECT_EQ(month, Q("03"));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        // Registrations outlive the test body, so each name is withdrawn after use. BRWFCTXX is
        // withdrawn after the loop although this test does not call it.
        zort1::withdrawProcedure(name);
    }
    zort1::withdrawProcedure(Q("ZORT1:BRWFCTXX"));
}

} // namespace

// Instantiates the suite, without which its TEST_P cases would not run.
ZORT_ON_EVERY_DATABASE(CommitmentForms);
