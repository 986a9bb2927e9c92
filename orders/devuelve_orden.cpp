// The give-back of an order or of one of its lines: the notes first, then the order's rows, then
// the paid amounts moved by what the reckoning gave before less what it gives after.
#include "orders/devuelve_orden.h"

#include "orders/lecturas.h"

#include "catalogues/withholding_lines.h"
#include "frame/window_prelude.h"
#include "orders/control_fct.h"
#include "orders/pagado.h"
#include "platform/accounting/sql.h"
#include "platform/core/cents.h"
#include "platform/data/buffer_snapshot.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace zort1 {

using namespace zort;
using namespace zort::tables;

using lecturas::filas;
using lecturas::lit;

namespace {

bool send(data::FileManager& file, const QString& statement, const char* table) {
    if (!file.trySql(statement)) return false;
    if (devolucionHook) devolucionHook(table);
    return true;
}

bool isNoteDetail(const CIGHRecord& d) {
    // A crossed commitment's items are details under its own key: they are no note's.
    return !d.NDCCNS.isBlank() && d.NDCCNS.clip() != d.CNSFCT.clip();
}

using NoteTaken = std::map<QString, double>; // by note: what its payable lines are given back

// A note line the order holds waits for an order again, `taken` off what it was paid.
bool waitsAgain(const NDCHRecord& line, double taken, NoteTaken& notes) {
    const double paid = std::max(0.0, toCents(line.ACUMPAG - taken));
    if (!send(NDCH.file(),
              S("UPDATE NDCH SET ACUMPAG = ") + lit(paid) + S(", CNSCIG = ") + lit(S("XXX")) +
                  S(", IND_FCT = ") + lit(S("0")) + S(" WHERE NDCH.NDCCNS = ") + lit(line.NDCCNS.str()) +
                  S(" AND NDCH.CNSFCT = ") + lit(line.CNSFCT.str()) + S(" AND NDCH.N_CUOTA = ") +
                  accounting::FNSQLFMT(line.N_CUOTA),
              "NDCH"))
        return false;
    if (line.CXP_CXC.clip() == QLatin1String("1")) notes[line.NDCCNS.clip()] += std::fabs(taken);
    return true;
}

bool notesPaidLess(const NoteTaken& notes) {
    for (const auto& [key, taken] : notes) {
        std::vector<NDCRecord> found;
        if (!filas(NDC.file(), NDC(), S("SELECT * FROM NDC WHERE NDC.NDCCNS = ") + lit(key), found))
            return false;
        for (const NDCRecord& n : found)
            if (!send(NDC.file(),
                      S("UPDATE NDC SET ACUMPAG = ") + lit(std::max(0.0, toCents(n.ACUMPAG - taken))) +
                          S(" WHERE NDC.NDCCNS = ") + lit(key),
                      "NDC"))
                return false;
    }
    return true;
}

// The note lines that the details took (each the detail's value off it) wait for an order again.
bool noteDetailsWaitAgain(const QString& order, const std::vector<CIGHRecord>& details, NoteTaken& notes) {
    for (const CIGHRecord& d : details) {
        if (!isNoteDetail(d)) continue;
        std::vector<NDCHRecord> lines;
        if (!filas(NDCH.file(), NDCH(),
                   S("SELECT * FROM NDCH WHERE NDCH.NDCCNS = ") + lit(d.NDCCNS.str()) +
                       S(" AND NDCH.CNSFCT = ") + lit(d.CNSFCT.str()) + S(" AND NDCH.N_CUOTA = ") +
                       accounting::FNSQLFMT(d.N_NDCH) + S(" AND NDCH.CNSCIG = ") + lit(order),
                   lines))
            return false;
        for (NDCHRecord& line : lines) {
            // The detail's payable-line sense is the note's.
            line.CXP_CXC = d.CXP_CXC.str();
            if (!waitsAgain(line, d.VALOR, notes)) return false;
        }
    }
    return true;
}

// The withholding lines the order bound to itself (the provisional key they carried became the
// order's) wait for an order again under a provisional key, as the line form gives one; blank
// would make them ordinary items of the commitment. `commitment` blank: every line of the order.
bool boundLinesWaitAgain(const QString& order, const QString& commitment) {
    QString where = S(" WHERE FCTI.CNSCIG = ") + lit(order);
    if (!commitment.isEmpty()) where += S(" AND FCTI.CNSFCT = ") + lit(commitment);
    return send(FCTI.file(), S("UPDATE FCTI SET CNSCIG = ") + lit(ClaveProvisional()) + where, "FCTI");
}

std::map<QString, Pagado> reckonedNow(const std::set<QString>& commitments, bool& ok) {
    std::map<QString, Pagado> out;
    ok = true;
    for (const QString& c : commitments)
        if (!(ok = PagadoCalculado(c, out[c]))) break;
    return out;
}

bool moveBack(const std::map<QString, Pagado>& antes) {
    for (const auto& [c, paid] : antes)
        if (!MuevePagado(c, paid)) return false;
    if (devolucionHook) devolucionHook("FCT");
    return true;
}

} // namespace

bool DevuelveOrden(const QString& cnscig) {
    const data::BufferSnapshot kept(
        {&CIGD.def(), &CIGH.def(), &CIGN.def(), &FCTI.def(), &NDC.def(), &NDCH.def()});
    const QString order = clip(cnscig);
    std::vector<CIGDRecord> lines;
    std::vector<CIGHRecord> details;
    if (!filas(CIGD.file(), CIGD(), S("SELECT * FROM CIGD WHERE CIGD.CNSCIG = ") + lit(order), lines) ||
        !filas(CIGH.file(), CIGH(), S("SELECT * FROM CIGH WHERE CIGH.CNSCIG = ") + lit(order), details))
        return false;
    std::set<QString> commitments;
    for (const CIGDRecord& l : lines)
        commitments.insert(l.CNSFCT.clip());
    for (const CIGHRecord& d : details)
        commitments.insert(d.CNSFCT.clip());
    commitments.erase(QString());
    bool ok = true;
    const std::map<QString, Pagado> antes = reckonedNow(commitments, ok);
    if (!ok) return false;

    NoteTaken notes;
    if (!noteDetailsWaitAgain(order, details, notes)) return false;
    // The reserved lines a crossing settled whole, no detail naming them: back to waiting.
    std::vector<NDCHRecord> settled;
    if (!filas(NDCH.file(), NDCH(),
               S("SELECT * FROM NDCH WHERE NDCH.CNSCIG = ") + lit(order) + S(" AND NDCH.IND_FCT = ") +
                   lit(S("1")),
               settled))
        return false;
    for (const NDCHRecord& line : settled)
        if (!waitsAgain(line, line.ACUMPAG, notes)) return false;
    if (!notesPaidLess(notes)) return false;
    // The notes the order spread or settled in full are free again, every line of them.
    std::vector<NDCRecord> consumed;
    if (!filas(NDC.file(), NDC(),
               S("SELECT * FROM NDC WHERE NDC.NDCCNS IN (SELECT L.NDCCNS FROM NDCH L WHERE L.CNSCIG = ") +
                   lit(order) + S(" AND L.IND_FCT <> ") + lit(S("1")) + S(")"),
               consumed))
        return false;
    std::sort(consumed.begin(), consumed.end(),
              [](const NDCRecord& a, const NDCRecord& b) { return a.NDCCNS.str() < b.NDCCNS.str(); });
    for (const NDCRecord& n : consumed) {
        const QString key = lit(n.NDCCNS.str());
        if (!send(NDC.file(), S("UPDATE NDC SET ACUMPAG = 0 WHERE NDC.NDCCNS = ") + key, "NDC") ||
            !send(NDCH.file(),
                  S("UPDATE NDCH SET CNSFCT = ") + lit(QString()) + S(", N_FACTURA = ") + lit(QString()) +
                      S(", ESTADO = ") + lit(QString()) + S(", CNSCIG = ") + lit(QString()) +
                      S(", FECHAAPL = NULL, ACUMPAG = 0, ITEM = 0 WHERE NDCH.NDCCNS = ") + key,
                  "NDCH"))
            return false;
    }

    if (!send(CIGH.file(), S("DELETE FROM CIGH WHERE CIGH.CNSCIG = ") + lit(order), "CIGH") ||
        !send(CIGN.file(), S("DELETE FROM CIGN WHERE CIGN.CNSCIG = ") + lit(order), "CIGN") ||
        !send(CIGD.file(), S("DELETE FROM CIGD WHERE CIGD.CNSCIG = ") + lit(order), "CIGD") ||
        !boundLinesWaitAgain(order, {}))
        return false;
    return moveBack(antes);
}

bool DevuelveLinea(const QString& cnscig, const QString& cnsfct) {
    const data::BufferSnapshot kept(
        {&CIGD.def(), &CIGH.def(), &CIGN.def(), &FCTI.def(), &NDC.def(), &NDCH.def()});
    const QString order = clip(cnscig);
    const QString commitment = clip(cnsfct);
    std::vector<CIGHRecord> details;
    if (!filas(CIGH.file(), CIGH(),
               S("SELECT * FROM CIGH WHERE CIGH.CNSCIG = ") + lit(order) + S(" AND CIGH.CNSFCT = ") +
                   lit(commitment),
               details))
        return false;
    bool ok = true;
    const std::map<QString, Pagado> antes = reckonedNow({commitment}, ok);
    if (!ok) return false;
    NoteTaken notes;
    if (!noteDetailsWaitAgain(order, details, notes) || !notesPaidLess(notes)) return false;
    if (!send(CIGH.file(),
              S("DELETE FROM CIGH WHERE CIGH.CNSCIG = ") + lit(order) + S(" AND CIGH.CNSFCT = ") +
                  lit(commitment),
              "CIGH") ||
        !boundLinesWaitAgain(order, commitment))
        return false;
    return moveBack(antes);
}

} // namespace zort1
