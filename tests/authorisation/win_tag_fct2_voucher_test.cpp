// The voucher of an order the marking window generated, printed by the real report as a PDF for
// a person to look at; the Qt driver's print support needs this binary's application.
#include "authorisation/marking_fixture.h"

#include <QTemporaryDir>

using namespace zort;
using namespace zort::testing;

namespace {

class MarkingVoucher : public Marking {};

// For a person: the voucher of a generated order, printed by the real report as a PDF.
TEST_P(MarkingVoucher, TheGeneratedOrdersVoucherIsPrinted) {
    zort1::registerOrdersExports();
    commitment("F-1", 1000);
    // The output base name holds 60 characters: the printing goes to a short folder and the
    // result is copied where the run keeps its artifacts, whatever the checkout's path.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(Q("orden.pdf"));
    ASSERT_LE(pdf.size(), 60) << pdf.toStdString();
    open([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 1)
            .press(kOk)
            .opens(Q("O_GETDEV"))
            .type(Q("?WUQ:DESTINO"), Q("Disco"))
            .type(Q("?WUQ:TMPFILE"), pdf)
            .press(Q("?OK"))
            .opens(Q("Zort1:RptCIG"))
            .opens(Q("PrintPreview"))
            .press(Q("?Print"))
            .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
            .press(kClose);
    });
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(f.read(4) == "%PDF");
    const QString kept =
        QStringLiteral(ZORT_ARTIFACT_DIR "/orden_generada_%1.pdf").arg(isPostgres() ? Q("pg") : Q("sqlite"));
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(pdf, kept)) << kept.toStdString();
}

ZORT_ON_EVERY_DATABASE(MarkingVoucher);

} // namespace
