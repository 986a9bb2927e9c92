// The parameters kept in FrmVCF as the commitments register reads them, on the real databases:
// a new commitment is primed from its class's row, and the choice of hidden commitments decides
// which commitments the register lists.
#include "fixtures/print.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "catalogues/vcf.h"
#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/window_conventions.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/security/security.h"
#include "register/brw_fct.h"

#include <ostream>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

const QString Frm = QStringLiteral("Zort1:FrmVCF");
const QString Register = QStringLiteral("Zort1:BrwFCT");

// Each test first saves parameters through FrmVCF and then builds a register, so what is checked
// has passed through the stored row and not just through memory.
class ParametersInTheRegister : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The commitment form is among the granted windows because inserting from the register
        // opens it.
        signIn({.group = "FIN",
                .installation = "2",
                .clase = "P",
                .classShown = "P",
                .windows = {Frm, Register, QStringLiteral("zort1:FrmFCT")}});
        if (HasFatalFailure()) return;
        // The form is opened to change a record, so the row of class P has to exist beforehand.
        // The currency and the transaction are the ones a later test types as parameters.
        row(VCF.def(), {{"CLASE", "P"}, {"DESFCT", "A"}});
        row(MND.def(), {{"MONEDA", "USD"}});
        row(TRF.def(), {{"COMPANIA", "C1"}, {"TRANSACCION", "COMPRAS"}});
        // A plain commitment, a posted one and a paid one.
        for (auto [cns, number, posted, paid] :
             {std::tuple{"K1", "F-1", "", 0.0}, std::tuple{"K2", "F-2", "C", 0.0},
              std::tuple{"K3", "F-3", "", 50.0}})
            row(FCT.def(), {{"CNSFCT", cns},
                            {"COMPANIA", "C1"},
                            {"CLASE", "P"},
                            {"N_FACTURA", number},
                            {"EST_CONTAB", posted},
                            {"ACUM_PAG", paid},
                            {"ANO", "2024"},
                            {"MES", "03"}});
        // Keeps a request left by the set-up from reaching the first window.
        db().GlobalRequest = 0;
    }

    // FrmVCF on the payables' row, with `steps` before "Aceptar".
    void keep(const std::function<void(HeadlessDriver&)>& steps) {
        // The form finds its record by the class left in the shared buffer. Clearing first removes
        // values of an earlier call, and the key must be set before the form runs.
        VCF().clear();
        VCF().CLASE = "P";
        db().GlobalRequest = Request::Change;
        user.driver.opens(Frm);
        steps(user.driver);
        user.driver.press(QStringLiteral("?OK"));
        zort1::FrmVCF();
        // On failure this leaves keep() only; the calling test goes on with its next line.
        ASSERT_EQ(db().GlobalResponse, Response::Completed);
    }

    zort::testing::ScriptedUser user;
};

// The three commitments separate the conditions: F-1 is plain, F-2 posted, F-3 partly paid.
// "Ambos" lists the three, "Pago" leaves out both F-2 and F-3, and "Comprobante" and "No" leave
// out F-2 alone.
TEST_P(ParametersInTheRegister, TheHiddenCommitmentsChosenDecideTheRegistersList) {
    struct Case {
        const char* entry;
        QStringList listed;
    };
    const Case cases[] = {
        {"Ambos", {"F-1", "F-2", "F-3"}},
        {"Pago", {"F-1"}},
        {"Comprobante", {"F-1", "F-3"}},
        {"No", {"F-1", "F-3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        keep([&](HeadlessDriver& d) { d.type(QStringLiteral("?VCF:DESFCT"), QString::fromLatin1(c.entry)); });
        // A new register for each entry, created after the parameters are saved, so that it starts
        // from the choice just made.
        zort1::BrwFCT w;
        ASSERT_EQ(w.Init(), Level::Benign);
        QStringList listed;
        // Init has already loaded the list, so the rows can be read without running the window's
        // event loop.
        for (const ListRow& r : w.window().find(QStringLiteral("?BROWSE:1"))->rows)
            listed << r[2].text.trimmed();
        // Sorted because the test is about which commitments appear, not about their order on
        // screen.
        listed.sort();
        EXPECT_EQ(listed, c.listed);
        w.Kill();
    }
}

// Saves the defaults, then inserts from the register and reads the new form before anything is
// typed in it. The transaction is typed as well but is not among the four fields compared.
TEST_P(ParametersInTheRegister, ANewCommitmentIsPrimedFromItsClasssParameters) {
    keep([](HeadlessDriver& d) {
        d.type(QStringLiteral("?VCF:PLAZO"), QStringLiteral("45"))
            .type(QStringLiteral("?VCF:MONEDA"), QStringLiteral("USD"))
            .type(QStringLiteral("?VCF:TIPO"), QStringLiteral("FAC"))
            .type(QStringLiteral("?VCF:SUBTIPO"), QStringLiteral("NAL"))
            .type(QStringLiteral("?VCF:TRANSACCION"), QStringLiteral("COMPRAS"));
    });
    zort1::BrwFCT w;
    ASSERT_EQ(w.Init(), Level::Benign);
    // Declared outside the script because the form is gone by the time the values are compared.
    QStringList shown;
    user.driver.reset();
    // Queued after Init and before Ask, which is the call that plays it. The form is cancelled, so
    // no commitment is added.
    user.driver.opens(Register)
        .press(QStringLiteral("?Insert:3"))
        .opens(QStringLiteral("zort1:FrmFCT"))
        .inspect([&](const Window& form) {
            // The order of these fields must match the expected list at the end of the test.
            for (const char* f : {"?FCT:PLAZO", "?FCT:MONEDA", "?FCT:TIPO", "?FCT:SUBTIPO"})
                shown << form.find(QString::fromLatin1(f))->value.trimmed();
        })
        .press(QStringLiteral("?Cancel"))
        .press(QStringLiteral("?Close"));
    w.Ask();
    w.Kill();
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(shown, (QStringList{"45", "USD", "FAC", "NAL"}));
}

} // namespace

// Names the suite for the parameterised run; TEST_P alone only defines the tests.
ZORT_ON_EVERY_DATABASE(ParametersInTheRegister);
