// The reckoning of what pays a commitment: the reads of its orders, notes and advances, and the
// rule that turns them into paid amounts.
#include "orders/pagado.h"

#include "orders/lecturas.h"

#include "frame/window_prelude.h"
#include "orders/valor_linea.h"
#include "plan/anticipo.h"
#include "platform/accounting/sql.h"
#include "platform/core/cents.h"
#include "platform/data/buffer_snapshot.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zort1 {

using namespace zort;
using namespace zort::tables;

using lecturas::filas;
using lecturas::lit;

// Reckons what a commitment has been paid from the orders, notes and advances that touch it.
// LeePagos gathers the records into a PagosCompromiso, and PagadoDe turns them into amounts
// without reading anything, so a caller may alter the records in between. Within PagadoDe,
// PagadoPorDetalle puts back the notes an order spread over its details, sharing them out through
// PartesDeNotas in the key order defined here. PagadoCalculado runs both steps, while
// PagadoGuardado reads the stored amounts in the same form for comparison. The reading functions
// return false on a refused read, and their result is then not to be used.
bool antesEnLlave(const CIGHRecord& a, const CIGHRecord& b) {
    const auto ka = std::make_tuple(a.CNSFCT.str(), a.N_CUOTA, a.IMPUTACION.str());
    const auto kb = std::make_tuple(b.CNSFCT.str(), b.N_CUOTA, b.IMPUTACION.str());
    return ka < kb;
}

std::vector<double> PartesDeNotas(const std::vector<const CIGHRecord*>& details, double notes, double total) {
    std::vector<double> parts(details.size(), 0.0);
    std::vector<size_t> spreadOn;
    // Details of zero or negative value keep a part of 0.
    for (size_t i = 0; i < details.size(); ++i)
        if (details[i]->VALOR > 0) spreadOn.push_back(i);
    // Sorted by key, so that the cents left over by rounding fall on the same detail in whatever
    // order the records came.
    std::stable_sort(spreadOn.begin(), spreadOn.end(),
                     [&](size_t a, size_t b) { return antesEnLlave(*details[a], *details[b]); });
    std::vector<double> weights;
    weights.reserve(spreadOn.size());
    for (size_t i : spreadOn)
        weights.push_back(esDebito(details[i]->DB_CR) ? details[i]->VALOR : -details[i]->VALOR);
    // Weights carry the side's sign so that they add up to the order's worth. With notes of 60
    // over DB 800 and CR 200, worth 600, the shares are 80 and -20; the parts become 80 and 20,
    // since a larger credit detail lowers its line, and the order moves by 60.
    const std::vector<double> shares = sharesInCents(notes, weights, total);
    // A share moves the line by its sign; the detail, unsigned, moves the same way whatever its side.
    for (size_t k = 0; k < spreadOn.size(); ++k)
        parts[spreadOn[k]] = esDebito(details[spreadOn[k]]->DB_CR) ? shares[k] : -shares[k];
    return parts;
}

std::vector<double> PagadoPorDetalle(const std::vector<const CIGHRecord*>& details, double notes) {
    std::vector<double> paid;
    paid.reserve(details.size());
    for (const CIGHRecord* d : details)
        paid.push_back(d->VALOR);
    notes = toCents(notes);
    // Without notes the details' values are already what they pay.
    if (notes == 0) return paid;
    // What the order is worth after the notes, line by line as the lines are valued.
    std::map<QString, std::vector<const CIGHRecord*>> lines;
    // Grouped by commitment because ValorLinea values one line at a time from all its details.
    for (const CIGHRecord* d : details)
        lines[d->CNSFCT.clip()].push_back(d);
    double total = 0;
    for (const auto& [key, own] : lines)
        total += ValorLinea(own);
    total = toCents(total);
    // An order worth nothing or less gives no base for proportions, so the values stand as they
    // are.
    if (!(total > 0)) return paid;
    // The sign is turned to undo the notes. A credit note of 100 that left a single DB detail at
    // 900 comes in as -100; sharing +100 over a worth of 900 gives that detail 100, so it paid
    // 1000.
    const std::vector<double> parts = PartesDeNotas(details, -notes, total);
    for (size_t k = 0; k < details.size(); ++k)
        paid[k] = toCents(paid[k] + parts[k]);
    return paid;
}

bool LeePagos(const QString& cnsfct, PagosCompromiso& out, const QString& order) {
    // Has to stay a named local: it holds the callers' record buffers until the function returns,
    // by whichever path.
    const data::BufferSnapshot kept(
        {&FCT.def(), &FCTI.def(), &CIGH.def(), &CIGN.def(), &NDC.def(), &NDCH.def()});
    out = PagosCompromiso{};
    out.cnsfct = clip(cnsfct);
    const QString key = lit(cnsfct);
    std::vector<FCTRecord> heads;
    if (!filas(FCT.file(), FCT(), S("SELECT * FROM FCT WHERE FCT.CNSFCT = ") + key, heads)) return false;
    out.found = !heads.empty();
    // A commitment that does not exist is a successful read with `found` false, which PagadoDe
    // turns into zero amounts.
    if (!out.found) return true;
    out.head = heads.front();
    if (!filas(FCTI.file(), FCTI(), S("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + key, out.items))
        return false;
    std::sort(out.items.begin(), out.items.end(),
              [](const FCTIRecord& a, const FCTIRecord& b) { return a.N_CUOTA < b.N_CUOTA; });

    // The orders that pay the commitment or crossed it, whole: a note's share depends on them all.
    const QString among = S(" IN (SELECT D.CNSCIG FROM CIGH D WHERE D.CNSFCT = ") + key +
                          S(" UNION SELECT N.CNSCIG FROM CIGN N WHERE N.NDCCNS = ") + key + S(")");
    // The same condition serves CIGH and CIGN, with the caller's order added by OR when one is
    // given.
    const auto orders = [&](const char* table) {
        const QString column = S(table) + S(".CNSCIG");
        return column + among +
               (clip(order).isEmpty() ? QString() : S(" OR ") + column + S(" = ") + lit(order));
    };
    std::vector<CIGHRecord> details;
    if (!filas(CIGH.file(), CIGH(), S("SELECT * FROM CIGH WHERE ") + orders("CIGH"), details)) return false;
    // By order and then by key, so each order's list below is filled in key order.
    std::sort(details.begin(), details.end(), [](const CIGHRecord& a, const CIGHRecord& b) {
        return a.CNSCIG.str() != b.CNSCIG.str() ? a.CNSCIG.str() < b.CNSCIG.str() : antesEnLlave(a, b);
    });
    // The subscript creates an empty entry, so an order left without details still has its notes
    // read in the loop below.
    if (!clip(order).isEmpty()) out.details[clip(order)];
    for (CIGHRecord& d : details)
        out.details[d.CNSCIG.clip()].push_back(std::move(d));
    std::vector<CIGNRecord> shares;
    if (!filas(CIGN.file(), CIGN(), S("SELECT * FROM CIGN WHERE ") + orders("CIGN"), shares)) return false;
    for (CIGNRecord& s : shares)
        out.shares[s.CNSCIG.clip()].push_back(std::move(s));

    // The notes each order consumed: those it spread over its details are the ones no share of it
    // names (the shares' notes lowered its lines, not its details).
    for (const auto& [order, ofOrder] : out.details) {
        std::vector<NDCRecord> notes;
        if (!filas(NDC.file(), NDC(),
                   S("SELECT * FROM NDC WHERE NDC.NDCCNS IN (SELECT L.NDCCNS FROM NDCH L WHERE L.CNSCIG = ") +
                       lit(order) + S(" AND L.IND_FCT <> ") + lit(S("1")) + S(")"),
                   notes))
            return false;
        std::set<QString> named;
        for (const CIGNRecord& s : out.shares[order])
            named.insert(s.NDCCNS.clip());
        double net = 0;
        // Class C subtracts and the others add: a credit note of 300 and a debit note of 100 give
        // -200. Notes named by one of the order's shares are left out.
        for (const NDCRecord& n : notes)
            if (!named.count(n.NDCCNS.clip()))
                net += n.CLASENOTA.clip() == QLatin1String("C") ? -n.ACUMPAG : n.ACUMPAG;
        if (net != 0) out.spreadNotes[order] = net;
    }
    std::vector<NDCHRecord> lines;
    if (!filas(NDCH.file(), NDCH(),
               S("SELECT * FROM NDCH WHERE NDCH.CNSFCT = ") + key + S(" AND NDCH.ESTADO = ") + lit(S("1")),
               lines))
        return false;
    std::set<QString> settledBy;
    for (const NDCHRecord& l : lines) {
        const QString order = l.CNSCIG.clip();
        if (order == QLatin1String("1")) out.settledByNote = true;
        // Reserved for the commitment and settled by an order that crossed it.
        const auto crossed = out.details.find(order);
        // Lines whose order is not among those read, such as the "1" of a note applied outside
        // orders, stop here.
        if (l.IND_FCT.clip() != QLatin1String("1") || crossed == out.details.end()) continue;
        // The commitment's key in both fields marks a crossed item; an ordinary payment detail has
        // no note key.
        const bool crossedHere =
            std::any_of(crossed->second.begin(), crossed->second.end(), [&](const CIGHRecord& d) {
                return d.CNSFCT.clip() == out.cnsfct && d.NDCCNS.clip() == out.cnsfct;
            });
        if (crossedHere) settledBy.insert(order);
    }
    // What those notes hold, each once whatever its lines, as the crossing window sums them for the
    // commitment: credit notes add, debit notes subtract.
    for (const QString& order : settledBy) {
        std::vector<NDCRecord> notes;
        if (!filas(NDC.file(), NDC(),
                   S("SELECT * FROM NDC WHERE NDC.NDCCNS IN (SELECT L.NDCCNS FROM NDCH L WHERE L.CNSFCT = ") +
                       key + S(" AND L.CNSCIG = ") + lit(order) + S(" AND L.IND_FCT = ") + lit(S("1")) +
                       S(" AND L.ESTADO = ") + lit(S("1")) + S(")"),
                   notes))
            return false;
        double held = 0;
        // The sign is the reverse of the one used for spread notes, because here a credit note
        // pays the commitment: credit 300 and debit 100 hold 200.
        for (const NDCRecord& n : notes)
            held += n.CLASENOTA.clip() == QLatin1String("D") ? -n.VALORT : n.VALORT;
        if (held != 0) out.reservedNotes[order] = held;
    }
    return true;
}

Pagado PagadoDe(const PagosCompromiso& r) {
    Pagado p;
    if (!r.found) return p;
    // Each item starts with an entry at zero, as in PagadoGuardado, so that comparing two Pagado
    // values does not differ over an unpaid item's missing key.
    for (const FCTIRecord& i : r.items)
        p.FCTI[i.N_CUOTA] = 0;
    // Returns with the full totals at once, so that orders and advances are not added on top.
    if (r.settledByNote) {
        p.FCT = toCents(r.head.VR_TOTAL);
        for (const FCTIRecord& i : r.items)
            p.FCTI[i.N_CUOTA] = toCents(i.VR_TOTAL);
        return p;
    }
    const auto itemOf = [&](std::int16_t n) -> const FCTIRecord* {
        for (const FCTIRecord& i : r.items)
            if (i.N_CUOTA == n) return &i;
        return nullptr;
    };
    // Advances raise the commitment's amount here, not the item's.
    for (const FCTIRecord& i : r.items)
        if (clip(i.IND_ANTICIPO.str()) == QLatin1String("S") && !i.CNSMBC.isBlank())
            p.FCT += plan::PagadoPorAnticipo(i);

    for (const auto& [order, held] : r.details) {
        // In key order, whatever put them there: the rest of a spread falls on the same detail.
        std::vector<CIGHRecord> details = held;
        std::sort(details.begin(), details.end(), antesEnLlave);
        const auto notes = r.spreadNotes.find(order);
        std::vector<const CIGHRecord*> all;
        for (const CIGHRecord& d : details)
            all.push_back(&d);
        const std::vector<double> paid =
            PagadoPorDetalle(all, notes == r.spreadNotes.end() ? 0 : notes->second);
        // The order's item details of the commitment.
        std::vector<size_t> own;
        for (size_t k = 0; k < details.size(); ++k)
            if (details[k].CNSFCT.clip() == r.cnsfct && details[k].NDCCNS.isBlank()) own.push_back(k);
        // One payable or receivable detail in the order is enough to switch the commitment to
        // counting those details alone; adding the others too would count the same payment twice.
        const bool balancing =
            std::any_of(own.begin(), own.end(), [&](size_t k) { return deLineaPorPagar(details[k]); });
        for (size_t k : own) {
            const CIGHRecord& d = details[k];
            const FCTIRecord* item = itemOf(d.N_CUOTA);
            // The item is paid whatever the detail's ESTADO, but its imputation has to match as
            // well as its instalment number.
            if (item && item->IMPUTACION.clip() == d.IMPUTACION.clip()) p.FCTI[d.N_CUOTA] += paid[k];
            if (balancing) {
                if (deLineaPorPagar(d) && d.ESTADO.isBlank()) p.FCT += std::fabs(paid[k]);
            } else if (d.ESTADO.isBlank()) {
                // Without a balancing detail the sides offset each other: active details of DB 500
                // and CR 80 pay 420.
                p.FCT += esDebito(d.DB_CR) ? paid[k] : -paid[k];
            }
        }

        // The commitment crossed in this order: its items are details under its own key.
        std::vector<const CIGHRecord*> crossed;
        for (const CIGHRecord& d : details)
            if (d.CNSFCT.clip() == r.cnsfct && d.NDCCNS.clip() == r.cnsfct) crossed.push_back(&d);
        if (crossed.empty()) continue;
        double value = 0;
        const auto shares = r.shares.find(order);
        // The first share under the commitment's key gives the crossed value; further ones are not
        // added to it.
        if (shares != r.shares.end())
            for (const CIGNRecord& s : shares->second)
                if (s.NDCCNS.clip() == r.cnsfct) {
                    value = s.VR_NDC;
                    break;
                }
        const auto receivable = std::find_if(crossed.begin(), crossed.end(),
                                             [](const CIGHRecord* d) { return deLineaPorPagar(*d); });
        // The commitment's balance when it was crossed: what its receivable line held open.
        const double balance = receivable == crossed.end() ? 0 : (*receivable)->VALOR;
        const auto reserved = r.reservedNotes.find(order);
        const double notesHeld = reserved == r.reservedNotes.end() ? 0 : reserved->second;
        for (const CIGHRecord* d : crossed) {
            const bool isReceivable = receivable != crossed.end() && d == *receivable;
            double pays = 0;
            // With a balance of 1000, reserved notes of 200 and a crossed value of 500, an item of
            // 300 is paid 60 from the notes and 150 from the crossing. The receivable line takes
            // 200 and the whole 500. A zero balance skips the division.
            if (notesHeld > 0 && balance > 0) pays += d->VALOR * notesHeld / balance;
            if (value > 0 && d->VALOR > 0)
                pays += isReceivable  ? value
                        : balance > 0 ? std::min(d->VALOR, d->VALOR * value / balance)
                                      : 0;
            // In a crossed detail N_NDCH, not N_CUOTA, holds the number of the commitment's item.
            // A number that matches no item adds no entry.
            if (itemOf(d->N_NDCH)) p.FCTI[d->N_NDCH] += pays;
            if (isReceivable) p.FCT += pays;
        }
    }
    // Crossing parts add up unrounded and are brought to cents once, here.
    p.FCT = toCents(p.FCT);
    for (auto& [n, v] : p.FCTI)
        v = toCents(v);
    return p;
}

bool PagadoCalculado(const QString& cnsfct, Pagado& out) {
    PagosCompromiso records;
    // On failure `out` keeps what it held, unlike in PagadoGuardado, which empties it first.
    if (!LeePagos(cnsfct, records)) return false;
    out = PagadoDe(records);
    return true;
}

bool PagadoGuardado(const QString& cnsfct, Pagado& out) {
    const data::BufferSnapshot kept({&FCT.def(), &FCTI.def()});
    out = Pagado{};
    std::vector<FCTRecord> heads;
    if (!filas(FCT.file(), FCT(), S("SELECT * FROM FCT WHERE FCT.CNSFCT = ") + lit(cnsfct), heads))
        return false;
    // A commitment that is not there gives zero amounts and still counts as read.
    if (heads.empty()) return true;
    out.FCT = heads.front().ACUM_PAG;
    std::vector<FCTIRecord> items;
    if (!filas(FCTI.file(), FCTI(), S("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + lit(cnsfct), items))
        return false;
    for (const FCTIRecord& i : items)
        out.FCTI[i.N_CUOTA] = i.ACUM_PAG;
    return true;
}

} // namespace zort1
