/*
 * Copies the listed tables' record buffers from the current context when built, and writes them
 * back on each restore, which leaves the copies intact for another.
 */
#include "platform/data/buffer_snapshot.h"

#include "platform/data/context.h"

namespace zort::data {

BufferSnapshot::BufferSnapshot(std::initializer_list<const TableDef*> tables) {
    copies_.reserve(tables.size());
    for (const TableDef* t : tables) {
        void* copy = t->createRecord();
        t->copyRecord(copy, ctx().buffer(*t));
        copies_.emplace_back(t, copy);
    }
}

BufferSnapshot::~BufferSnapshot() {
    for (const auto& [t, copy] : copies_)
        t->destroyRecord(copy);
}

void BufferSnapshot::restore() const {
    for (const auto& [t, copy] : copies_)
        t->copyRecord(ctx().buffer(*t), copy);
}

// A table that was not copied matches nothing, so its buffer stays as it is.
void BufferSnapshot::restore(const TableDef& table) const {
    for (const auto& [t, copy] : copies_)
        if (t == &table) t->copyRecord(ctx().buffer(*t), copy);
}

} // namespace zort::data
