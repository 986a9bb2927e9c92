// The variants' commitment and item forms drawn as a person sees them, each tab in turn, on a
// commitment that shows every tab: saved to the artifacts folder for review.
#include "fixtures/pictures.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"

#include "frame/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vsv.h"
#include "variants/frm_fct_variants.h"
#include "variants/frm_fcti_variants.h"

#include <QTabWidget>
#include <functional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;
using zort::testing::shootDialog;

namespace {

// Decodes the literal as UTF-8. The window names, tab titles and object names below go through it,
// while the values given to row() stay plain literals.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The fixture stores one commitment, CNS1, with a single item. Both tests reopen these rows for
// every picture, so a change to a key here must be made in their lambdas too.
class VariantFormPictures : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        // The grandparent's SetUp is called by name because the sign-in is made below with this
        // fixture's own windows. A skip or fatal failure inside that call does not leave this
        // function, hence the check after it.
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.company = "01",
                .hostUser = true,
                .installation = "2",
                .clase = "P",
                .classShown = "P",
                .windows = {Q("zort1:FrmFCTXX"), Q("zort1:FrmFCTTrasqu"), Q("Zort1:FrmFCTIcXX"),
                            Q("Zort1:FrmFCTIcTrasqu")},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        // The class record is emptied before its class is set, so nothing is carried over from an
        // earlier test. The P agrees with the sign-in and with the commitment's CLASE.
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
        row(IPF.def(),
            {{"COMPANIA", "01"}, {"IMPUTACION", "5105"}, {"DESCRIPCION", "Papelería"}, {"TP_IMPT", "N"}});
        // Keyed by CNS1 and N_CUOTA 1, the pair the item test fetches. Its total of 1,500,000
        // equals the commitment's VR_FACTURA, and 5105 is the imputation stored just above.
        row(FCTI.def(), {{"CNSFCT", "CNS1"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "5105"},
                         {"TP_IMPT", "N"},
                         {"DB_CR", "DB"},
                         {"IDTERCERO", "T1"},
                         {"VR_TOTAL", 1500000.0},
                         {"DETALLE", "Resmas de papel"}});
    }
    // Shoots the dialog `open` shows on its tab `tab` as `file`.
    void shootTab(const QString& file, const QString& tab, const std::function<void()>& open) {
        // Stays false when the dialog has no "sheet", when no tab bears the title or when that tab
        // is hidden, so each of these fails the expectation at the end.
        bool shown = false;
        shootDialog(file, open, [&](QDialog* d) {
            auto* sheet = d->findChild<QTabWidget*>(Q("sheet"));
            if (!sheet) return;
            for (int i = 0; i < sheet->count(); ++i)
                if (sheet->tabText(i) == tab && sheet->isTabVisible(i)) {
                    // The tab is found by its title, not its position, so reordering the tabs does
                    // not change which one is picked.
                    sheet->setCurrentIndex(i);
                    shown = true;
                }
        });
        EXPECT_TRUE(shown);
    }
    QString name(const char* form, const QString& tab) const {
        // The first word of the tab title goes into the file name in lower case: "frmfctxx" with
        // "Cuotas Financieros" on SQLite gives frmfctxx-cuotas-sqlite.png. Two tabs of one form
        // starting with the same word would overwrite each other's picture.
        return QStringLiteral("%1-%2-%3.png")
            .arg(Q(form), tab.section(QLatin1Char(' '), 0, 0).toLower(),
                 isPostgres() ? Q("pg") : Q("sqlite"));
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
            shootTab(name(f.file, tab), tab, [&] {
                // The form is handed a record holding nothing but its key, with the request set to
                // Change before it opens. Clearing first drops what the previous form left in the
                // shared record.
                FCT().clear();
                FCT().CNSFCT = "CNS1";
                data::ctx().GlobalRequest = Request::Change;
                f.open();
            });
        }
}

TEST_P(VariantFormPictures, EachTabOfBothItemForms) {
    struct Form {
        const char* file;
        plan::ItemFormConfig (*config)();
    };
    for (const Form& f :
         {Form{"frmfcticxx", zort1::itemFormXX}, Form{"frmfctictrasqu", zort1::itemFormTrasqu}})
        for (const QString& tab : {Q("General"), Q("Referencias")}) {
            SCOPED_TRACE((Q(f.file) + Q(" ") + tab).toStdString());
            shootTab(name(f.file, tab), tab, [&] {
                FCT().clear();
                FCT().CNSFCT = "CNS1";
                // An ASSERT that fails here returns from this lambda alone: the window is not run
                // for this tab, and the loop goes on to the next.
                ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
                FCTI().clear();
                FCTI().CNSFCT = "CNS1";
                FCTI().N_CUOTA = 1;
                // The item needs both parts of its key, the commitment and the instalment number,
                // set after the clear and before the fetch.
                ASSERT_TRUE(FCTI.file().tryFetch(FCTILLAVE));
                data::ctx().GlobalRequest = Request::Change;
                plan::FrmFCTIcWindow window(plan::GFCTIGroup{Q("N"), Q("0"), 0}, f.config());
                window.Run();
            });
        }
}

} // namespace

// TEST_P cases need their suite instantiated to run. The fixture is named here, so renaming the
// class means changing this line as well.
ZORT_ON_EVERY_DATABASE(VariantFormPictures);
