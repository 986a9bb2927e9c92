// Queues: in-memory lists of rows of one layout with one row buffer, the way routines and windows
// hand rows to one another. Rows are added from the buffer and read back into it by position
// (1 = first), as the rules do.
//
// A queue does no locking: a queue that several threads use is used by them in turn.
#pragma once

#include "platform/core/text.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace zort::runtime {

// A sort key that orders by its field from the largest value down.
template <class Row, class M> struct Descending { M Row::*field; };
template <class Row, class M> Descending<Row, M> descending(M Row::*field) {
    return {field};
}

namespace detail {
template <class T> int compareValues(const T& a, const T& b) {
    if constexpr (std::is_base_of_v<TextBase, T>)
        return QString::compare(a.clip(), b.clip());
    else
        return a < b ? -1 : (b < a ? 1 : 0);
}
template <class Row, class M> int compareBy(const Row& a, const Row& b, M Row::*field) {
    return compareValues(a.*field, b.*field);
}
template <class Row, class M> int compareBy(const Row& a, const Row& b, Descending<Row, M> key) {
    return -compareValues(a.*(key.field), b.*(key.field));
}
} // namespace detail

template <class Row> class Queue {
public:
    // The row buffer.
    Row& operator()() { return buffer_; }
    const Row& operator()() const { return buffer_; }

    // Appends a copy of the buffer; it becomes the current row.
    void add() {
        rows_.push_back(buffer_);
        current_ = count();
    }
    // Inserts a copy of the buffer at `position`; a position past the end (or below 1) appends.
    void add(int position) {
        if (position < 1 || position > count()) return add();
        rows_.insert(rows_.begin() + (position - 1), buffer_);
        current_ = position;
    }
    // Reads the row at `position` into the buffer; it becomes the current row. False when there is
    // no such row: the buffer and the current row are left as they were.
    bool get(int position) {
        if (position < 1 || position > count()) return false;
        buffer_ = rows_[position - 1];
        current_ = position;
        return true;
    }
    // Writes the buffer over the current row. False when there is no current row.
    bool put() {
        if (current_ < 1 || current_ > count()) return false;
        rows_[current_ - 1] = buffer_;
        return true;
    }
    // Deletes the current row; there is no current row afterwards. False when there was none.
    bool remove() {
        if (current_ < 1 || current_ > count()) return false;
        rows_.erase(rows_.begin() + (current_ - 1));
        current_ = 0;
        return true;
    }
    // Blank texts and zero numbers in the buffer; the rows stay.
    void clear() { buffer_ = Row{}; }
    // Removes every row and gives their memory back; the buffer stays.
    void free() {
        std::vector<Row>().swap(rows_);
        current_ = 0;
    }
    int count() const { return static_cast<int>(rows_.size()); }
    // Position of the current row (last added, read or written); 0 when none.
    int pointer() const { return current_; }
    // The row at `position` without touching the buffer; `position` must be 1..count().
    const Row& at(int position) const { return rows_.at(position - 1); }
    // The rows themselves, for a list that shows and marks them where they are.
    std::vector<Row>& rows() { return rows_; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

    // Reads the first row whose `field` holds `value` into the buffer, as get() does; false when
    // no row does.
    template <class M, class V> bool getBy(M Row::*field, const V& value) {
        for (int i = 1; i <= count(); ++i)
            if (detail::compareValues(rows_[i - 1].*field, static_cast<M>(value)) == 0) return get(i);
        return false;
    }
    // Keeps the rows in the order of `field`: the buffer is written over the row that holds the
    // buffer's value, or inserted before the first row past it (appended when none is).
    template <class M> void putBy(M Row::*field) {
        for (int i = 1; i <= count(); ++i) {
            const int c = detail::compareValues(rows_[i - 1].*field, buffer_.*field);
            if (c == 0) {
                current_ = i;
                put();
                return;
            }
            if (c > 0) return add(i);
        }
        add();
    }

    // Orders the rows by the given fields, each ascending (&Row::F) or descending
    // (descending(&Row::F)); rows equal on every key keep their order. Texts compare without
    // trailing blanks. There is no current row afterwards.
    template <class... Keys> void sort(Keys... keys) {
        static_assert(sizeof...(Keys) > 0, "sort by at least one field");
        std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
            int c = 0;
            ((c = c != 0 ? c : detail::compareBy(a, b, keys)), ...);
            return c < 0;
        });
        current_ = 0;
    }

private:
    std::vector<Row> rows_;
    Row buffer_{};
    int current_ = 0;
};

} // namespace zort::runtime
