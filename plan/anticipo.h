// Advance application: keeps a bank movement's applied part (MBC.PAGO_ANTICIPO) in step with
// the pending value of the commitment items paid from it, whenever such an item is added,
// changed or deleted.
#pragma once

#include "platform/data/tables/fcti.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace zort::plan {

// The request group callers hand to FN_ANTICIPO: the item as it stood before the change.
// Its 58-byte layout is fixed, because callers keep it as a memory block.
#pragma pack(push, 1)
struct AnticipoGroup {
    char CNSMBC[41] = {};    // movement the item was linked to; empty when none
    std::uint8_t ACCION = 0; // 1 insert, 2 change, 3 delete; anything else does nothing
    double SALDO_ACT = 0;    // carried, not read
    double SALDO_ANT = 0;    // the item's VR_TOTAL - ACUM_PAG before the request

    // Sets CNSMBC, cut to its 40 characters (UTF-8) and zero-terminated.
    void setCNSMBC(const QString& key);
    QString cnsmbc() const;
};
#pragma pack(pop)
static_assert(sizeof(AnticipoGroup) == 58, "the group's layout is fixed");

// What a caller hands FN_ANTICIPO by its exported name: the request, and the answer it gets back.
struct AnticipoCall {
    AnticipoGroup PTC;
    std::uint8_t result = 0;
};

namespace AnticipoResult {
inline constexpr std::uint8_t Done = 0;     // committed (also when there was nothing to do)
inline constexpr std::uint8_t Failed = 1;   // a message was shown, every change rolled back
inline constexpr std::uint8_t NotBegun = 2; // MBC could not be taken; nothing done, no message
} // namespace AnticipoResult

// Runs the request's steps on MBC inside the caller's transaction, reading the thread's FCTI
// buffer (the item after the request). Returns 0, or 1 when a movement was not found or could
// not be written: its message was shown and the caller must roll back. Never begins, commits
// or rolls back.
std::uint8_t AplicaAnticipo(const AnticipoGroup& group);

// What an advance line (IND_ANTICIPO "S") pays of its commitment: the amount the advance applied
// (PAGO_ANTICIPO) when the line records it, otherwise the line's value. A value moved onto the line
// afterwards (the line after it deleted) is none of the advance's.
double PagadoPorAnticipo(const zort::tables::FCTIRecord& line);

// A movement's applied part as the items reckon it: what the advance lines among `linked` (items
// naming the movement, of any commitment) pay, in cents; none when no advance line names it, so
// that what the movement's own module applied is not taken for nothing.
std::optional<double> AplicadoAlMovimiento(const std::vector<zort::tables::FCTIRecord>& linked);

} // namespace zort::plan

// The exported computation: its own transaction on MBC (one-second wait) around AplicaAnticipo.
// Returns 0 committed, 1 a step failed (message shown, rolled back), 2 MBC is held by another
// user (nothing done, no message). Never writes the caller's group.
std::uint8_t FN_ANTICIPO(zort::plan::AnticipoGroup& PTC);
