// The variants' commitment forms drawn as a person sees them, each tab in turn, on a commitment
// that shows every tab: saved to the artifacts folder for review.
#include "fixtures/pictures.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"

#include "frame/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vsv.h"
#include "variants/frm_fct_variants.h"

#include <QTabWidget>
#include <functional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
using zort::testing::shootDialog;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class VariantFormPictures : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.company = "01",
                .hostUser = true,
                .installation = "2",
                .clase = "P",
                .classShown = "P",
                .windows = {Q("zort1:FrmFCTXX"), Q("zort1:FrmFCTTrasqu")},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        VCF().clear();
        VCF().CLASE = "P";
        row(VSV.def(), {{"IDVARIABLE", "MCH:MNJ_Convenio"}, {"DATO", "1"}});
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Proveedora del Norte S.A."}});
        // Instalments and an agreement: every tab of the form is shown.
        row(FCT.def(), {{"CNSFCT", "CNS1"},
                        {"COMPANIA", "01"},
                        {"CLASE", "P"},
                        {"IDTERCERO", "T1"},
                        {"N_FACTURA", "F-1001"},
                        {"F_FACTURA", makeDate(2026, 3, 2)},
                        {"PLAZO", 30},
                        {"F_VENCE", makeDate(2026, 4, 1)},
                        {"VR_FACTURA", 1500000.0},
                        {"GEN_CUOTA", "1"},
                        {"TP_AMORTIZA", "MENSUAL"},
                        {"IND_CONVENIO", "F"},
                        {"CONVENIO", "CV1"},
                        {"CONCEPTO", "Suministro de papelería"},
                        {"OBSERVACION", "Entrega en dos partes"}});
    }
    void TearDown() override {
        GLO::CLASE_NOM = "";
        SignedInTest::TearDown();
    }
};

TEST_P(VariantFormPictures, EachTabOfBothForms) {
    struct Form {
        const char* file;
        std::function<void()> open;
    };
    const Form forms[] = {
        {"frmfctxx", [] { zort1::FrmFCTXX::open(); }},
        {"frmfcttrasqu", [] { zort1::FrmFCTTrasqu::open(); }},
    };
    const QStringList tabs = {Q("General"), Q("Conceptos"), Q("Observaciones"), Q("Cuotas Financieros"),
                              Q("Convenio")};
    for (const Form& f : forms)
        for (const QString& tab : tabs) {
            SCOPED_TRACE((Q(f.file) + Q(" ") + tab).toStdString());
            bool shown = false;
            const QString file = QStringLiteral("%1-%2-%3.png")
                                     .arg(Q(f.file), tab.section(QLatin1Char(' '), 0, 0).toLower(),
                                          isPostgres() ? Q("pg") : Q("sqlite"));
            shootDialog(
                file,
                [&] {
                    FCT().clear();
                    FCT().CNSFCT = "CNS1";
                    data::ctx().GlobalRequest = Request::Change;
                    f.open();
                },
                [&](QDialog* d) {
                    auto* sheet = d->findChild<QTabWidget*>(Q("sheet"));
                    if (!sheet) return;
                    for (int i = 0; i < sheet->count(); ++i)
                        if (sheet->tabText(i) == tab && sheet->isTabVisible(i)) {
                            sheet->setCurrentIndex(i);
                            shown = true;
                        }
                });
            EXPECT_TRUE(shown);
        }
}

} // namespace

ZORT_ON_EVERY_DATABASE(VariantFormPictures);
