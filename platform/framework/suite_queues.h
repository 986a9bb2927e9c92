// The suite's global queues: one set per procedure (platform/data/world.h), each with its buffer
// for the current entry. They live here rather than beside the suite globals of the
// data layer, which does not stand on the runtime that holds the queue type.
#pragma once

#include "platform/core/fiber.h"
#include "platform/core/text.h"
#include "platform/data/world.h"
#include "platform/runtime/queue.h"

#include <cstdint>

namespace GLO {

// A classification level of the global authorisation: a commitment field, its priority (0: not
// used; lower comes first) and its range. The queue is held by ascending ORDEN_CNS.
struct QCLRow {
    std::int32_t CNS = 0;
    zort::CString<61> CLASIFICA;
    zort::CString<21> DESDE;
    zort::CString<21> HASTA;
    zort::CString<41> CAMPO;
    std::int32_t ORDEN_CNS = 0;
    zort::String<20> NOMBRE;
    std::uint8_t IND_CIA = 0;
};

inline zort::data::PerProcedure<zort::runtime::Queue<QCLRow>> QCL;

// The orders a review works through, one queue per procedure.
struct QGCIGRow {
    zort::CString<41> CNSCIG;
};
inline zort::FiberOwn<zort::runtime::Queue<QGCIGRow>> QGCIG;

} // namespace GLO
