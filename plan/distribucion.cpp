// The split, the order-detail copy and the distribution of a line maintained from the register.
#include "plan/distribucion.h"

#include "frame/globals.h"
#include "frame/process_log.h"
#include "platform/accounting/sql.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trc.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zort::plan {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort1::ItemLinesAccumulated;
namespace Response = zort::framework::Response;

namespace {

// Both the split and the distribution store a line before its form opens, so the form is asked to
// change a row that exists and not to insert one.
constexpr int kChange = 2;
// A split line stored yet not found again is tried a few times, then reported.
constexpr int kReadBackTries = 3;
// Line numbers are kept in 16 bits, which makes 32767 the highest number AgregaItemDist can give
// to a piece.
constexpr int kMaxNumber = std::numeric_limits<std::int16_t>::max();

QString clipped(const zort::TextBase& t) {
    return clip(t.str());
}

// Sums of rates in binary can end a hair under their limit. Rounded to four decimals, 33.3333 +
// 33.3333 + 33.3334 compares as 100, and the split stops there.
double fourDecimals(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

// The reason comes from the context's shared status, so this has to run before another database
// call can replace it.
void tellRefusal() {
    runtime::Message(clip(data::ctx().status().reason()));
}

// A normal imputation whose nature or account class spreads an instalment over several lines.
bool splitsInstalments(const IPFRecord& ipf) {
    if (clipped(ipf.TP_IMPT) != QLatin1String("N")) return false;
    // The nature is compared in upper case, so "ga" counts as "GA". The class must equal "5" or
    // "6" as a whole: "51" does not match.
    const QString nature = clipped(ipf.TIPOCPTO).toUpper();
    const QString group = clipped(ipf.CLASECTA);
    return nature == QLatin1String("GA") || nature == QLatin1String("IN") || nature == QLatin1String("CT") ||
           nature == QLatin1String("CM") || group == QLatin1String("5") || group == QLatin1String("6");
}

} // namespace

// LOC is a reference, so the caller's TotalesLOC must outlive this object. gen_ and totales_ are
// built over the same state, which is how a number chosen here and one chosen there stay in step.
Distribucion::Distribucion(TotalesLOC& loc, const TotalesSettings& settings, TotalesHooks hooks)
    : LOC(loc), set_(settings), hooks_(hooks), gen_(loc, settings, hooks), totales_(loc, settings, hooks) {}

void Distribucion::trace(const QString& line) {
    if (set_.Debug != 0 && hooks_.log) hooks_.log->write(line);
}

void Distribucion::distributionTrace(const QString& line) {
    if (set_.traceLines == TraceLines::Full) trace(line);
}

// Request and response travel through the context's globals, not through the hook. Without a hook
// no form opens, and the value returned is the response the context already held.
int Distribucion::openItemForm(int request) {
    data::ctx().GlobalRequest = request;
    if (hooks_.openItemForm) hooks_.openItemForm(LOC.GFCTI);
    return data::ctx().GlobalResponse;
}

// Reading the new line back replaces the whole buffer. These three fields are put in again from
// the previous line so that the form opens with them; they are not written to the table here.
void Distribucion::carryFromRecord() {
    FCTI().DETALLE = LOC.RecordFCTI.DETALLE;
    FCTI().REFERENCIA1 = LOC.RecordFCTI.REFERENCIA1;
    FCTI().DOCUMENTOEQ = LOC.RecordFCTI.DOCUMENTOEQ;
}

// ---------------------------------------------------------------------------------------------
// Split

void Distribucion::RevisaSplit() {
    if (clipped(FCT().IND_TASA) == QLatin1String("0")) return;
    IPF().clear();
    IPF().COMPANIA = GLO::CIAUSR;
    IPF().IMPUTACION = FCTI().IMPUTACION.str();
    // Without the imputation's row its nature and class are unknown, so there is no split, and the
    // half-filled buffer is blanked for later readers.
    if (!IPF.file().tryFetch(IPFLLAVE)) {
        IPF().clear();
        return;
    }
    // One split, whichever of the nature and the class makes the imputation split.
    if (splitsInstalments(IPF())) Split();
}

void Distribucion::Split() {
    const QString by = clipped(FCT().IND_TASA);
    // RecordFCTI is the pattern for the next line. It starts as the line just entered and is
    // replaced by each line the user completes.
    LOC.RecordFCTI = FCTI();
    LOC.N_CUOTA = static_cast<std::int16_t>(FCTI().N_CUOTA + 1);
    LOC.CreadosSplit = 0;
    const double rateLimit = 100.0;
    const double valueLimit = FCT().CUOTA;
    // Each turn copies the pattern, stores it, reads it back, opens the form and adds the share
    // entered. With rates at 60, a line of 25 gives 85 and the loop goes on; a further 15 gives
    // 100 and ends it.
    for (;;) {
        FCTI().clear();
        FCTI() = LOC.RecordFCTI;
        FCTI().CPTORETEN = "";
        FCTI().BASE = 0;
        FCTI().TASA = 0;
        FCTI().VR_TOTAL = 0;
        // Dist_FCTI_N distributes lines marked "1", so "0" keeps a split line from being
        // distributed as well.
        FCTI().IND_DISTRIBUIR = "0";
        LimpiaDimensiones();
        // A number another line holds moves on to the next free one: the split never opens a
        // line it did not make. A refusal for any other reason has been told.
        if (!gen_.AgregaItemGenerado()) return;
        bool found = false;
        for (int tries = 0; tries < kReadBackTries && !found; ++tries) {
            // Just the two key fields are set after the clear, so what the buffer holds after the
            // fetch is the stored row. LOC.N_CUOTA is the number the line was stored under.
            FCTI().clear();
            FCTI().CNSFCT = FCT().CNSFCT;
            FCTI().N_CUOTA = LOC.N_CUOTA;
            found = FCTI.file().tryFetch(FCTILLAVE);
        }
        if (!found) {
            tellRefusal();
            return;
        }
        carryFromRecord();
        const int response = openItemForm(kChange);
        // The line is already in the table when its form opens. Under this setting, leaving the
        // form without completing it must therefore delete the row again, by commitment and
        // number.
        if (LOC.CancelarFCTI > 0 && response != Response::Completed) {
            const QString statement = "DELETE FROM FCTI WHERE FCTI.CNSFCT = " + FNSQLFMT(FCT().CNSFCT.str()) +
                                      " AND " + "FCTI.N_CUOTA = " + QString::number(LOC.N_CUOTA);
            WDUM().clear();
            if (!WDUM.file().trySql(statement)) tellRefusal();
            return;
        }
        // Without that setting a cancelled line stays stored; cancelling merely ends the split,
        // and its share is not added.
        if (response == Response::Cancelled) return;
        const double share = by == QLatin1String("1")   ? FCTI().TASA
                             : by == QLatin1String("2") ? FCTI().VR_TOTAL
                                                        : 0;
        // LOC.ACUM_CUOTA decides when this loop ends. ItemLinesAccumulated is what the item form
        // shows and checks against, so it has to be raised before the next form opens.
        LOC.ACUM_CUOTA += share;
        ItemLinesAccumulated += share;
        LOC.RecordFCTI = FCTI();
        LOC.N_CUOTA = static_cast<std::int16_t>(FCTI().N_CUOTA + 1);
        ++LOC.CreadosSplit;
        if (by == QLatin1String("1") && fourDecimals(LOC.ACUM_CUOTA) >= fourDecimals(rateLimit)) return;
        if (by == QLatin1String("2") && fourDecimals(LOC.ACUM_CUOTA) >= fourDecimals(valueLimit)) return;
    }
}

// One UPDATE reaches the order details that carry this commitment and line number. The values come
// from the FCTI buffer alone, so the changed line must still be in it.
void Distribucion::Act_CIGH() {
    const FCTIRecord& r = FCTI();
    const auto v = [](const zort::TextBase& t) { return FNSQLFMT(clip(t.str())); };
    const QString statement =
        "UPDATE CIGH SET  IMPUTACION = " + v(r.IMPUTACION) + " ,IDTERCERO = " + v(r.IDTERCERO) +
        " ,DB_CR = " + v(r.DB_CR) + " ,CCOSTO = " + v(r.CCOSTO) + " ,PROYECTO = " + v(r.PROYECTO) +
        " ,UBICACION = " + v(r.UBICACION) + " ,AREA = " + v(r.AREA) + " ,DPTO = " + v(r.DPTO) +
        " ,SUCURSAL = " + v(r.SUCURSAL) + " ,SECCION = " + v(r.SECCION) + " ,PRODUCTO = " + v(r.PRODUCTO) +
        " ,GRUPO = " + v(r.GRUPO) + " ,SUBGRUPO = " + v(r.SUBGRUPO) + " ,DETALLE = " + v(r.DETALLE) +
        " ,CXP_CXC = " + v(r.CXP_CXC) + " ,CNSMBC = " + v(r.CNSMBC) + " ,N_CHEQUE = " + v(r.N_CHEQUE) +
        " WHERE " + " CIGH.CNSFCT = " + v(r.CNSFCT) + " AND " + " CIGH.N_CUOTA = " + FNSQLFMT(r.N_CUOTA);
    trace(" Act_CIGH " + statement);
    WDUM().clear();
    if (!WDUM.file().trySql(statement)) tellRefusal();
}

// ---------------------------------------------------------------------------------------------
// Distribution

void Distribucion::Dist_FCTI_N() {
    // The queue is emptied even when nothing is distributed, so that pieces of an earlier line are
    // not left in it.
    LOC.QFCTI1.clear();
    distributionTrace(" Dist_FCTI_N LOC:REQUEST " + QString::number(LOC.Request) + " FCTI:IND_DISTRIBUIR " +
                      clipped(FCTI().IND_DISTRIBUIR));
    if (LOC.Request != 3 && clipped(FCTI().IND_DISTRIBUIR) == QLatin1String("1")) LEE_PDRI_N();
}

// The third party is not in this list, so a piece keeps the line's own. The result of
// dimensionField is used without a test, hence each name here must be one it knows.
void Distribucion::LimpiaDimensiones() {
    for (const char* name : {"AREA", "CCOSTO", "DEPTO", "GRUPO", "PRODUCTO", "PROYECTO", "SECCION",
                             "SUBGRUPO", "SUCURSAL", "UBICACION"})
        FCTI().*dimensionField(QLatin1String(name)) = "";
}

void Distribucion::LEE_PDRI_N() {
    // The buffer is reused for each piece. This copy is the source of the pieces and what the
    // buffer gets back when the distribution is given up.
    LOC.RecordFCTIDist = FCTI();
    const FCTIRecord& item = LOC.RecordFCTIDist;
    // The process and its rows come first: a line whose pieces cannot be made stays as it is.
    PDR().clear();
    PDR().PROCESO = clipped(item.PROCESO);
    if (!PDR.file().tryFetch(PDRLLAVE)) {
        PDR().clear();
        distributionTrace(" LEE_PDRI_N sin proceso " + clipped(item.PROCESO));
        return;
    }
    const QString select = "SELECT * FROM PDRI WHERE PDRI.PROCESO = " + FNSQLFMT(item.PROCESO.str());
    distributionTrace(" PDRI " + select);
    if (!PDRI.file().trySql(select)) return tellRefusal();
    const auto field = dimensionField(clipped(PDR().INDICE).toUpper());
    for (const PDRIRecord& row : rowsOf(PDRI.file(), PDRI())) {
        LOC.CODIGOPAPA = "";
        FCTI().clear();
        FCTI() = item;
        FCTI().IND_DISTRIBUIR = "0";
        LimpiaDimensiones();
        applyShare(FCTI(), row);
        if (field) {
            FCTI().*field = row.CODIGO;
            // Ver_DUTP looks for dependents of this code, so it must be set before that call. It
            // stays blank when the process's dimension matches no field of the line.
            LOC.CODIGOPAPA = row.CODIGO;
        }
        FCTI().PROCESO = PDR().PROCESO;
        if (set_.RoundFCT == 1) FCTI().VR_TOTAL = std::round(FCTI().VR_TOTAL);
        Ver_DUTP();
        LOC.QFCTI1.push_back(FCTI());
    }
    if (LOC.QFCTI1.empty()) {
        FCTI() = item;
        return;
    }

    // The old line and its earlier pieces go and the pieces come in their place all or none: a
    // refusal half-way would lose the line's value or count it twice.
    data::Context& c = data::ctx();
    // Inside a caller's transaction nothing is begun, committed or rolled back here; the caller
    // decides what becomes of the changes.
    const bool own = !c.inTransaction();
    const auto failed = [&] {
        // The reason is copied before the rollback, which is itself a database action and could
        // replace the status.
        const QString reason = clip(c.status().reason());
        if (own) c.rollback();
        runtime::Message(reason);
        FCTI() = item;
    };
    if (own && !c.beginTransaction({QStringLiteral("FCTI")})) return failed();
    // Pieces keep the line's process and imputation, so this one condition removes the line and
    // what an earlier distribution made of it. Their numbers are then free for the new pieces.
    const QString remove = "DELETE FROM FCTI WHERE FCTI.CNSFCT = " + FNSQLFMT(item.CNSFCT.str()) + " AND " +
                           "FCTI.IMPUTACION = " + FNSQLFMT(item.IMPUTACION.str()) + " AND " +
                           "FCTI.PROCESO = " + FNSQLFMT(item.PROCESO.str());
    distributionTrace(" DELETE FCTI LEE_PDRI_N " + remove);
    if (!PDRI.file().trySql(remove)) return failed();
    // The numbers still taken, read inside the lock, so that no insert fails on a taken one.
    if (!WDUM.file().trySql("SELECT FCTI.N_CUOTA FROM FCTI WHERE FCTI.CNSFCT = " +
                            FNSQLFMT(item.CNSFCT.str())))
        return failed();
    taken_.clear();
    while (WDUM.file().next())
        taken_.insert(WDUM().C1.str().trimmed().toInt());
    // Numbering starts again at 1 and fills gaps. If 1 and 3 are still taken, three pieces get 2,
    // 4 and 5.
    LOC.NUMDIST = 1;
    std::vector<FCTIRecord> added;
    for (const FCTIRecord& piece : LOC.QFCTI1) {
        FCTI().clear();
        FCTI() = piece;
        if (!AgregaItemDist()) return failed();
        // The copy is taken after the insert, because AgregaItemDist has put the number in the
        // buffer by then and the form must open the row under it.
        added.push_back(FCTI());
    }
    if (own && !c.commit()) return failed();
    // Each piece stored is then completed by the user, in process-row order.
    for (const FCTIRecord& piece : added) {
        FCTI() = piece;
        LOC.RecordFCTI = piece;
        openItemForm(kChange);
    }
}

void Distribucion::Ver_DUTP() {
    const QString dimension = clipped(PDR().INDICE);
    TRC().clear();
    TRC().COMPANIA = clip(GLO::CIAUSR.str());
    TRC().INDICE = dimension;
    // A dimension without a row is treated as having no dependents, and the piece is left as it
    // is.
    if (!TRC.file().tryFetch(TRCLLAVE)) TRC().clear();
    if (clipped(TRC().DEPENDIENTES) != QLatin1String("1")) return;
    const QString statement =
        "SELECT * FROM DTUP WHERE DTUP.COMPANIA = " + FNSQLFMT(clip(GLO::CIAUSR.str())) + " AND " +
        "DTUP.INDICEPAPA = " + FNSQLFMT(dimension) + " AND " +
        "DTUP.CODIGOPAPA = " + FNSQLFMT(LOC.CODIGOPAPA.clip());
    distributionTrace(" Ver_DUTP " + statement);
    if (!DTUP.file().trySql(statement)) {
        tellRefusal();
        // The refused statement is put on the clipboard and shown. The piece then goes on without
        // its dependent dimensions; the distribution itself is not stopped.
        runtime::SetClipboard(statement);
        runtime::Message(statement);
        return;
    }
    for (const DTUPRecord& row : rowsOf(DTUP.file(), DTUP())) {
        IPFR().clear();
        IPFR().COMPANIA = clipped(row.COMPANIA);
        IPFR().IMPUTACION = clipped(FCTI().IMPUTACION);
        IPFR().INDICE = clipped(row.INDICE);
        // A dependent code is taken over when the line's imputation has that dimension in IPFR;
        // other dependents are passed over.
        if (IPFR.file().tryFetch(IPFRLLAVE)) AsignaDependiente(row);
    }
}

void Distribucion::AsignaDependiente(const DTUPRecord& row) {
    const QString name = clipped(row.INDICE).toUpper();
    const QString code = clipped(row.CODIGO);
    if (name != QLatin1String("TERCERO")) {
        if (const auto field = dimensionField(name)) FCTI().*field = code;
        return;
    }
    FCTI().IDTERCERO = code;
    if (!code.isEmpty()) return;
    // A blank code names the commitment's own third party; the commitment in hand stays in FCT.
    const FCTRecord commitment = FCT();
    // The FCT buffer is borrowed to read the piece's commitment and is restored before PRO is
    // read, since callers expect the commitment in hand there.
    FCT().clear();
    FCT().CNSFCT = FCTI().CNSFCT;
    const bool read = FCT.file().tryFetch(FCTLLAVE0);
    PRO().clear();
    PRO().IDTERCERO = read ? clipped(FCT().IDTERCERO) : QString();
    FCT() = commitment;
    // If the commitment or its third party is not found, PRO is blanked and the piece's third
    // party becomes blank too.
    if (!read || !PRO.file().tryFetch(PROLLAVE)) PRO().clear();
    FCTI().IDTERCERO = PRO().IDTERCERO;
}

bool Distribucion::AgregaItemDist() {
    // The first free number from LOC.NUMDIST; the counter stays on it, so the next piece looks
    // from there.
    LOC.NUMDIST = std::max<std::int32_t>(LOC.NUMDIST, 1);
    // The bound stops the search one past the highest number, where the test below turns it into a
    // refusal.
    while (taken_.count(LOC.NUMDIST) && LOC.NUMDIST <= kMaxNumber)
        ++LOC.NUMDIST;
    if (LOC.NUMDIST > kMaxNumber) {
        // Running out of numbers is given the form of a database error, so LEE_PDRI_N reports and
        // undoes it as it would a failed insert.
        ErrorStatus full;
        full.code = DuplicateKeyError;
        full.message = QStringLiteral("No quedan números de item para el compromiso");
        data::ctx().status() = full;
        return false;
    }
    FCTI().N_CUOTA = static_cast<std::int16_t>(LOC.NUMDIST);
    totales_.Asigna_Convenio();
    if (!FCTI.file().tryInsert()) return false;
    taken_.insert(LOC.NUMDIST);
    return true;
}

} // namespace zort::plan
