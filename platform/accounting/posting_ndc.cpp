// CONT_NDC: the note's lines into a voucher, the voucher written and the note marked.
#include "platform/accounting/posting_ndc.h"

#include "platform/accounting/sql.h"
#include "platform/accounting/voucher.h"
#include "platform/data/buffer_snapshot.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/lookup.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"

namespace zort::accounting {

using namespace zort::tables;

namespace {

// CONT_NDC turns a financial note into a voucher in one transaction: it fetches the note, takes
// the voucher type of its class, lets buildLines make the voucher lines and voucherRefusal check
// them, then removes the earlier voucher, writes the new one and marks the note. The steps share
// the thread's NDC, NDCH, MCP and MCH buffers, which are saved on entry. A failure at any step
// goes through refuse, which undoes both the writes and the buffers. The caller's answer is filled
// in only after the commit.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The voucher lines of the note's lines, in line order; false when the statement is refused.
bool buildLines(MCHQueue& lines) {
    const QString key = NDC().NDCCNS.clip();
    // The order matters beyond reading: writeVoucher numbers NROASIENTO in the order the lines are
    // built here.
    if (!NDCH.file().trySql(S("SELECT * FROM NDCH WHERE NDCH.NDCCNS = ") + FNSQLFMT(key) +
                            S(" ORDER BY NDCH.N_CUOTA")))
        return false;
    while (NDCH.file().next()) {
        // An amount too large to count in cents is not equal to 0 here, so it stays in and
        // voucherRefusal refuses the whole note.
        if (cents(NDCH().VALOR) == 0) continue;
        MCHRecord line;
        line.clear();
        QString side = NDCH().DB_CR.clip().toUpper();
        // This turn and the one for a negative amount cancel out: DB with -50 and INV_POLCONTABLE
        // "1" becomes CR, then DB again with 50.
        if (NDCH().INV_POLCONTABLE.clip() == QLatin1String("1")) side = contrary(side);
        double value = NDCH().VALOR;
        // A negative amount on one side is a positive one on the other.
        if (value < 0) {
            value = -value;
            side = contrary(side);
        }
        line.CUENTA = NDCH().IMPUTACION.clip();
        line.IMPUTACION = NDCH().IMPUTACION.clip();
        line.VALOR = value;
        line.TIPO = side;
        line.VALORBASE = NDCH().BASE;
        line.PORCENTAJE = NDCH().TASA;
        line.CCOSTO = NDCH().CCOSTO.clip();
        line.REFERENCIA1 = NDC().N_NOTA.clip();
        // A line without a third party of its own takes the note's.
        line.IDTERCERO = NDCH().IDTERCERO.isBlank() ? NDC().IDTERCERO.clip() : NDCH().IDTERCERO.clip();
        line.DETALLE = NDC().N_NOTA.clip();
        line.TABLA = S("NDC");
        line.CNSTABLA = key;
        line.N_CUOTA = NDCH().N_CUOTA;
        lines.push_back(line);
    }
    return true;
}

} // namespace

void CONT_NDC(DTOGroup& DTO, MCHQueue& QMCH) {
    data::Context& c = data::ctx();
    QMCH.clear();
    DTO.answerNothing(Posted);
    const data::BufferSnapshot caller{&NDC.def(), &NDCH.def(), &MCP.def(), &MCH.def()};
    // Every early exit passes here. When the transaction could not be opened there is nothing to
    // roll back, hence the test; COMPROBANTE and DOCUMENTO are still blank from answerNothing.
    const auto refuse = [&](PostingError error) {
        if (c.inTransaction()) c.rollback();
        caller.restore();
        DTO.ERROR = error;
    };
    if (!c.beginTransaction({S("NDC"), S("NDCH"), S("MCP"), S("MCH")}, 1000)) return refuse(TablesBusy);
    // The note is read inside the transaction, so its state is the one the writes below rely on. A
    // note already posted passes; only a missing or annulled one stops here.
    if (!NDC.file().tryFetch(NDCLLAVE0) || NDC().ESTADO.clip() == QLatin1String("A")) return refuse(Refused);
    const data::RowAnswer type = data::firstValue(S("VCF"), S("SELECT COMPROBANTE FROM VCF WHERE CLASE = ?"),
                                                  {data::keyText(NDC().CLASE.clip())});
    if (!type.ok || !type.found || clip(type.value.toString()).isEmpty()) return refuse(Refused);
    const QString voucherType = clip(type.value.toString());
    MCHQueue lines;
    if (!buildLines(lines)) return refuse(WriteFailed);
    const QString n = NDC().N_NOTA.clip();
    // The empty test is needed: with no lines, debits and credits are both 0 and voucherRefusal
    // finds nothing to refuse.
    if (lines.empty() || !voucherRefusal(NDC().COMPANIA.clip(), lines, n).isEmpty()) return refuse(Refused);
    // The voucher key is the note's own key, not a drawn one; that is how a second posting finds
    // the voucher to replace.
    const QString key = NDC().NDCCNS.clip();
    // A note posted again: its earlier voucher goes first.
    if (!c.exec(S("DELETE FROM MCH WHERE MCPCNS = ") + FNSQLFMT(key)) ||
        !c.exec(S("DELETE FROM MCP WHERE MCPCNS = ") + FNSQLFMT(key)))
        return refuse(WriteFailed);
    // A period already on the note is kept, also when it is posted again. A blank one comes from
    // FECHA: a note of March 2024 gets "2024" and "03".
    QString ano = NDC().ANOCNT.clip(), mes = NDC().MESCNT.clip();
    if (ano.isEmpty()) ano = QString::number(year(NDC().FECHA));
    if (mes.isEmpty()) mes = twoDigits(month(NDC().FECHA));
    MCPRecord header;
    header.clear();
    header.COMPANIA = NDC().COMPANIA.clip();
    header.MCPCNS = key;
    header.COMPROBANTE = voucherType;
    header.DOCUMENTO = n;
    header.ANO = ano;
    header.MES = mes;
    header.FECHACTABLE = NDC().FECHA;
    header.IDTERCERO = NDC().IDTERCERO.clip();
    header.DETALLE = n;
    header.TABLA = S("NDC");
    header.CNSTABLA = key;
    header.USUARIO = GLO::USUARIO.clip();
    if (!writeVoucher(header, lines)) return refuse(WriteFailed);
    if (!c.exec(S("UPDATE NDCH SET MCPCNS = ") + FNSQLFMT(key) + S(" WHERE NDCH.NDCCNS = ") + FNSQLFMT(key)))
        return refuse(WriteFailed);
    if (!NDC.file().tryFetch(NDCLLAVE0)) return refuse(WriteFailed);
    NDC().EST_CONTAB = "C";
    NDC().ANOCNT = ano;
    NDC().MESCNT = mes;
    NDC().COMPROBANTE = voucherType;
    NDC().DOCUMENTO = n;
    // A refused commit is treated like a refused write, so the buffer does not keep marks the
    // database never took.
    if (!NDC.file().tryUpdate() || !c.commit()) return refuse(WriteFailed);
    // The note keeps what was posted; its lines and the voucher's buffers go back as they were.
    caller.restore(NDCH.def());
    caller.restore(MCP.def());
    caller.restore(MCH.def());
    // Copied after writeVoucher has filled in key, number, period and rounded VALOR, so the caller
    // gets the lines as written.
    QMCH = lines;
    DTO.COMPROBANTE = voucherType;
    DTO.DOCUMENTO = n;
}

} // namespace zort::accounting
