// The record buffers of some tables in this thread, copied as they were, to be put back.
#pragma once

#include "platform/data/table.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace zort::data {

class BufferSnapshot {
public:
    explicit BufferSnapshot(std::initializer_list<const TableDef*> tables);
    ~BufferSnapshot();
    BufferSnapshot(const BufferSnapshot&) = delete;
    BufferSnapshot& operator=(const BufferSnapshot&) = delete;

    // Every buffer as it was copied.
    void restore() const;
    // The buffer of `table`, one of those copied.
    void restore(const TableDef& table) const;

private:
    std::vector<std::pair<const TableDef*, void*>> copies_;
};

} // namespace zort::data
