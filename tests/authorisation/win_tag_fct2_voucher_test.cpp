// The voucher of an order the marking window generated, printed by the real report as a PDF for
// a person to look at; the Qt driver's print support needs this binary's application.
#include "authorisation/marking_fixture.h"
#include "fixtures/artifacts.h"

#include <QTemporaryDir>

using namespace zort;
using namespace zort::testing;

namespace {

class MarkingVoucher : public Marking {};

// For a person: the voucher of a generated order, printed by the real report as a PDF.
TEST_P(MarkingVoucher, TheGeneratedOrdersVoucherIsPrinted) {
    zort1::registerOrdersExports();
    commitment("F-1", 1000);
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
            .answer(Q("El reporte quedó en el archivo ") + pdf, Button::OK)
            .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
            .press(kClose);
    });
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(f.read(4) == "%PDF");
    EXPECT_TRUE(
        keepArtifact(pdf, QStringLiteral("orden_generada_%1.pdf").arg(isPostgres() ? Q("pg") : Q("sqlite"))));
}

ZORT_ON_EVERY_DATABASE(MarkingVoucher);

} // namespace
