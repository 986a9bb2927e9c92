// The check run before the lines of a note are deleted and generated again.
#include "notes/regeneracion.h"

#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"

namespace zort1 {

using namespace zort;

int VerificaRegeneracion() {
    const QString select =
        S("SELECT * FROM NDCH  WHERE NDCH.NDCCNS = ") + accounting::FNSQLFMT(NDC().NDCCNS.clip());
    // The select must be accepted before any row is read; on a refusal the error is told here, so
    // AvisaRegeneracion stays silent for that code.
    if (!NDCH.file().trySql(select)) {
        runtime::Message(QString::number(data::ctx().errorCode()) + QLatin1Char(' ') +
                         clip(data::ctx().status().reason()));
        return LineasSinVerificar;
    }
    int code = RegeneracionLibre;
    // A note without lines never enters the loop and stays RegeneracionLibre.
    while (code == RegeneracionLibre && NDCH.file().next()) {
        // This compares text, not numbers: a blank or "0" sorts below "1", while "2" or a letter
        // such as "A" counts as applied.
        if (NDCH().ESTADO.clip() >= QLatin1String("1"))
            code = NotaAplicada;
        else if (NDCH().ACUMPAG > 0)
            code = NotaConPagos;
        else if (!NDCH().MCPCNS.isBlank())
            code = NotaContabilizada;
    }
    // The loop can stop with rows still unread, so the read is ended here.
    NDCH.file().abandonReads();
    return code;
}

void AvisaRegeneracion(int code) {
    static const char* const texts[] = {"Nota Aplicada ", "Nota con Pagos", "Nota Contabilizada"};
    // Keeps code - 1 within the three texts: NotaAplicada (1) takes index 0, NotaContabilizada (3)
    // index 2.
    if (code < NotaAplicada || code > NotaContabilizada) return;
    runtime::Message(S(texts[code - 1]), S(" No se Regenera ") + NDC().N_NOTA.clip(), runtime::Icon::Warning,
                     S("&Aceptar"), 1);
}

} // namespace zort1
