// What a commitment has been paid, reckoned from everything that pays it: the one rule behind
// FCT:ACUM_PAG and each item's FCTI:ACUM_PAG. The generators raise the amounts as they write, the
// orders register moves them after an edit by what the reckoning says the edit changed, and the
// recomputation rebuilds them from it; tests compare what is stored with it.
//
// Who pays a commitment, and how the reckoning counts it:
// - An order's item details (CIGH of the commitment, no note key): each item is paid the detail's
//   value, whatever its state. The commitment is paid what its payable or receivable line's
//   details pay (CXP_CXC "1"); a line without such a detail (commitments with no balancing line)
//   pays the signed sum of its active details.
// - The notes an order spread over its details (its note lines carry the order's key, not taken
//   as details, and no CIGN row of the order names them): the details hold what is left after the
//   notes, so each is paid its value plus its part of the notes (PartesDeNotas, taken back).
// - A crossing (the order holds the commitment's items as details under the commitment's own key,
//   CIGN holds its crossed value): the receivable line is paid the crossed value, each other item
//   its part in proportion to its balance, as the crossing paid them; the notes reserved for the
//   commitment that the crossing settled pay its items in proportion to their balances too.
// - A note applied in full outside any order (a line of it settled with CNSCIG "1"): the commitment
//   and every item are paid their whole value.
// - An advance applied on an item (a line of IND_ANTICIPO "S" bound to its movement): the
//   commitment is paid what the advance applied (plan/anticipo.h `PagadoPorAnticipo`).
// The shares of the notes and crossings carried in an order (CIGN) lower what the order pays in
// cash on a commitment, never what the commitment is paid.
// The commitment update's "Pagar" sets every amount to its total and leaves no record of its own
// to reckon: the recomputation keeps such a marking (orders/control_fct.h), the reckoning does not
// count it.
#pragma once

#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace zort1 {

// The paid amounts of one commitment: the header's and each item's by N_CUOTA, in whole cents.
struct Pagado {
    double FCT = 0;
    std::map<std::int16_t, double> FCTI;
    bool operator==(const Pagado&) const = default;
};

// The records of one commitment that the reckoning reads, as read (or as an edit is about to
// leave them: the register puts a detail's before-image back in to reckon what it paid).
struct PagosCompromiso {
    QString cnsfct;
    bool found = false;
    zort::tables::FCTRecord head;
    std::vector<zort::tables::FCTIRecord> items;
    // Every detail and every share of each order that pays or crossed the commitment, by order.
    std::map<QString, std::vector<zort::tables::CIGHRecord>> details;
    std::map<QString, std::vector<zort::tables::CIGNRecord>> shares;
    // By order: the signed net value of the notes it spread over its details (debit notes add,
    // credit notes subtract).
    std::map<QString, double> spreadNotes;
    // By order that crossed the commitment: what the notes reserved for it that it settled hold.
    std::map<QString, double> reservedNotes;
    // A note applied to it in full outside any order.
    bool settledByNote = false;
};

// The records, read in the caller's transaction; record buffers are left as they were. False when
// a read was refused (the status tells why). `order`, when given, is read with the others even if
// it holds nothing of the commitment now (a detail just deleted from it is to be reckoned back).
bool LeePagos(const QString& cnsfct, PagosCompromiso& out, const QString& order = {});

// What the records pay. Nothing is read.
Pagado PagadoDe(const PagosCompromiso& records);

// The key order of an order's details: CNSFCT, N_CUOTA, IMPUTACION.
bool antesEnLlave(const zort::tables::CIGHRecord& a, const zort::tables::CIGHRecord& b);

// The notes' signed net value `notes` (debit notes add, credit notes subtract) shared out over an
// order's details in whole cents: each detail of some value its part in proportion to its value,
// signed by its side ("DB" adds to the line, any other subtracts), over `total`, what the order is
// worth; the rest on the last of them in key order (CNSFCT, N_CUOTA, IMPUTACION), so that the lines
// move by the notes to the cent. A part is what the detail's VALOR moves by, aligned with `details`
// in whatever order they come. The writer spreads the notes over the details as they were (the
// notes over the order before them); the reckoning takes them back off the details as they are
// (minus the notes over the order after them).
std::vector<double> PartesDeNotas(const std::vector<const zort::tables::CIGHRecord*>& details, double notes,
                                  double total);

// What each of an order's details pays, the notes the order spread over them put back: its value
// and its part of minus `notes` over what the order's lines are worth now (ValorLinea); aligned
// with `details`, which are all of the order's.
std::vector<double> PagadoPorDetalle(const std::vector<const zort::tables::CIGHRecord*>& details,
                                     double notes);

// Both at once; false as LeePagos.
bool PagadoCalculado(const QString& cnsfct, Pagado& out);

// The stored amounts of the commitment; false when a read was refused.
bool PagadoGuardado(const QString& cnsfct, Pagado& out);

} // namespace zort1
