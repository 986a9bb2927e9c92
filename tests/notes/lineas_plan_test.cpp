// The lines of a note bound to a commitment, built from the commitment's plan, on the real
// databases: the regeneration check, the generated values under each mode, the revaluation after
// a change of the note's base value, and a note whose lines are applied, paid or posted left alone.
#include "fixtures/database_fixture.h"
#include "fixtures/rows.h"
#include "frame/scripted_user.h"

#include "notes/regeneracion.h"
#include "platform/data/globals.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class RegenerationCheck : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        row(NDC.def(), {{"NDCCNS", "K1"}, {"COMPANIA", "C1"}, {"CLASE", "P"}, {"N_NOTA", "N-1  "}});
        NDC().clear();
        NDC().NDCCNS = "K1";
        ASSERT_TRUE(NDC.file().fetch(NDCLLAVE0));
    }
    zort::testing::ScriptedUser scripted;
};

TEST_P(RegenerationCheck, TheFirstAppliedPaidOrPostedLineDecides) {
    struct Line {
        const char* estado;
        double paid;
        const char* voucher;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"no lines", {}, zort1::RegeneracionLibre, nullptr},
        {"free lines", {{"", 0, ""}, {"0", 0, " "}}, zort1::RegeneracionLibre, nullptr},
        {"applied", {{"", 0, ""}, {"1", 0, ""}}, zort1::NotaAplicada, "Nota Aplicada "},
        {"applied later state", {{"2", 0, ""}}, zort1::NotaAplicada, "Nota Aplicada "},
        {"paid", {{"", 150, ""}}, zort1::NotaConPagos, "Nota con Pagos"},
        {"posted", {{"", 0, "V-9"}}, zort1::NotaContabilizada, "Nota Contabilizada"},
        // On one line the state is tested before the payments, the payments before the voucher.
        {"applied and paid", {{"1", 150, "V-9"}}, zort1::NotaAplicada, "Nota Aplicada "},
        {"paid and posted", {{"", 150, "V-9"}}, zort1::NotaConPagos, "Nota con Pagos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("DELETE FROM NDCH"));
        int n = 0;
        for (const Line& l : c.lines)
            row(NDCH.def(), {{"NDCCNS", "K1"},
                             {"N_CUOTA", ++n},
                             {"ESTADO", l.estado},
                             {"ACUMPAG", l.paid},
                             {"MCPCNS", l.voucher}});
        // Another note's posted line plays no part.
        row(NDCH.def(), {{"NDCCNS", "K2"}, {"N_CUOTA", 1}, {"ESTADO", "1"}, {"MCPCNS", "V-1"}});
        const int code = zort1::VerificaRegeneracion();
        EXPECT_EQ(code, c.code);
        scripted.driver.reset();
        if (c.text) scripted.driver.answer(Q(c.text), 1);
        zort1::AvisaRegeneracion(code);
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        if (c.text) {
            ASSERT_EQ(scripted.driver.messages().size(), 1u);
            const auto box = scripted.driver.messages()[0].box;
            EXPECT_EQ(box.caption, Q(" No se Regenera N-1"));
            EXPECT_EQ(box.icon, Icon::Warning);
        } else {
            EXPECT_TRUE(scripted.driver.messages().empty());
        }
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(RegenerationCheck);
