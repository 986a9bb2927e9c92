// Lists over rows a window holds in memory: a queue or a vector of records of one layout, shown
// with the same declaration as a table list (columns, pictures, colours, mark column, totals,
// locator, buttons, sort orders, refresh after each event). The rows stay where they are: the
// list reads them in place and writes a mark into the row's own field, so that what the window
// hands on (a queue to a generator) carries the marks.
//
//     lines = &addList("?LIST1", QUFCT1);
//     lines->marks(&QUFCT1Row::MARCA, &QUFCT1Row::MARCA_ICON)
//         .column(&QUFCT1Row::N_FACTURA, "Factura", "@s20")
//         .column(&QUFCT1Row::SALDO, "Saldo", "@n-21.2").total(LOC.SALDO_FCT)
//         .markButtons("?BUTTON10", "?BUTTON11").locator("?LOC:FACTURA", &QUFCT1Row::N_FACTURA);
//
// Rows are shown a page at a time as the list is scrolled, so a list of many rows costs its
// cells only for the rows a person has seen; marks and totals always cover every row.
#pragma once

#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/framework/browse_manager.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace zort::framework {

template <class Row> class MemoryList : public ListDeclaration {
public:
    // Over a queue: the selected row is also the queue's current row, read into its buffer.
    MemoryList(BrowseManager& window, const QString& listControl, runtime::Queue<Row>& queue)
        : ListDeclaration(window, listControl), rows_(queue.rows()), queue_(&queue) {}
    MemoryList(BrowseManager& window, const QString& listControl, std::vector<Row>& rows)
        : ListDeclaration(window, listControl), rows_(rows) {}

    // A column showing a field of the row under the picture.
    template <class M>
    MemoryList& column(M Row::*field, const QString& header, const QString& picture,
                       const QString& group = {}) {
        std::function<double(size_t)> number;
        if constexpr (std::is_arithmetic_v<M>)
            number = [this, field](size_t i) { return static_cast<double>(rows_[i].*field); };
        addColumn([this, field] { return valueOf(current().*field); }, {header, picture, group},
                  std::move(number));
        return *this;
    }
    // A column the window computes from the row.
    MemoryList& column(std::function<QVariant(const Row&)> value, const QString& header,
                       const QString& picture, const QString& group = {}) {
        lastMoney_ = nullptr;
        addColumn([this, value = std::move(value)] { return value(current()); }, {header, picture, group});
        return *this;
    }
    // A column of zero width: kept in the row, not shown.
    template <class M> MemoryList& hiddenColumn(M Row::*field, const QString& name) {
        runtime::ListColumn c;
        c.header = name;
        c.hidden = true;
        lastMoney_ = nullptr;
        addColumn([this, field] { return valueOf(current().*field); }, std::move(c));
        return *this;
    }
    // The mark column, here in the column order. The mark is the row's `mark` field (1 marked,
    // 0 not), and `icon` when given follows it (1 marked, 2 not). Without a field the list keeps
    // the marks itself, lost when the rows are loaded again.
    template <class Mark, class Icon = std::int32_t>
    MemoryList& marks(Mark Row::*mark, Icon Row::*icon = nullptr, const QString& header = {}) {
        if constexpr (std::is_same_v<Mark, std::uint8_t> && std::is_same_v<Icon, std::int32_t>) {
            byteMark_ = mark;
            longIcon_ = icon;
        }
        markOf_ = [mark](const Row& r) { return r.*mark > 0; };
        setMark_ = [mark, icon](Row& r, bool on) {
            r.*mark = static_cast<Mark>(on ? 1 : 0);
            if (icon) r.*icon = static_cast<Icon>(on ? 1 : 2);
        };
        addMarkColumn(header);
        return *this;
    }
    MemoryList& marks(const QString& header = {}) {
        addMarkColumn(header);
        lastMoney_ = nullptr;
        return *this;
    }
    // A total of the column declared last, kept in `into` and shown under it.
    MemoryList& total(double& into, Over over = Over::Marked) {
        addTotal(&into, over);
        money_.push_back(lastMoney_);
        return *this;
    }
    MemoryList& markButtons(const QString& clear, const QString& invert) {
        setMarkButtons(clear, invert);
        return *this;
    }
    // A locator on a text field: the first row whose field begins with the control's text (both
    // without trailing blanks, letter case ignored) is selected; none leaves the list as it is.
    template <class M>
    MemoryList& locator(const QString& control, M Row::*field, LocatorKind kind = LocatorKind::Entry) {
        setLocator(control, kind);
        locatorText_ = [field](const Row& r) { return textOf(r.*field); };
        return *this;
    }
    // The buttons of the actions (empty: none) and the update procedure they call; the selected
    // row is the queue's current row for change and delete.
    MemoryList& buttons(const QString& insert, const QString& change, const QString& remove, int procedure) {
        setButtons(insert, change, remove, procedure);
        return *this;
    }
    // A sort order by a field (`descending` from the largest down), chosen by a tab (empty: the
    // first order, taken at each load). The rows themselves are put in that order, rows equal on
    // the field keeping theirs, so that what the window hands on is in the order shown.
    template <class M>
    MemoryList& sortOrder(M Row::*field, const QString& tab = {}, bool descending = false) {
        orders_.push_back({tab, [field, descending](const Row& a, const Row& b) {
                               const int c = runtime::detail::compareValues(a.*field, b.*field);
                               return descending ? c > 0 : c < 0;
                           }});
        return *this;
    }
    bool chooseTab(const QString& tab) override {
        for (size_t i = 0; i < orders_.size(); ++i) {
            if (orders_[i].tab.isEmpty() || clip(orders_[i].tab).compare(clip(tab), Qt::CaseInsensitive) != 0)
                continue;
            if (i != order_) {
                order_ = i;
                resetFromFile();
            }
            return true;
        }
        return false;
    }
    MemoryList& refreshes(ListDeclaration& child) {
        addChild(child);
        return *this;
    }

    // The rows shown again from the start (their count may have changed); the selection is kept
    // on its position when it is still a row, else the first row.
    bool resetFromFile() override { return load({}); }
    bool fetchMore() override {
        if (shown_ >= rows_.size()) return false;
        const size_t from = shown_;
        shown_ = std::min(rows_.size(), shown_ + static_cast<size_t>(std::max(pageRows, 1)));
        Control& list = window_.window().control(control_);
        for (size_t i = from; i < shown_; ++i)
            list.rows.push_back(cellsOf(i));
        toBuffer(list.selected);
        return true;
    }
    // The row (0-based) the columns read while the cells are made, or the selected one.
    const Row& current() const { return rows_[at_]; }

protected:
    using Control = runtime::Control;
    size_t sourceRows() const override { return rows_.size(); }
    size_t shownRows() const override { return std::min(shown_, rows_.size()); }
    void present(size_t row) override { at_ = row; }
    void place(size_t row) override {
        at_ = row;
        if (queue_) queue_->get(static_cast<int>(row) + 1);
    }
    bool markAt(size_t row) const override {
        if (markOf_) return markOf_(rows_[row]);
        return row < ownMarks_.size() && ownMarks_[row] != 0;
    }
    void setMarkAt(size_t row, bool on) override {
        if (setMark_) return setMark_(rows_[row], on);
        if (ownMarks_.size() < rows_.size()) ownMarks_.resize(rows_.size(), 0);
        ownMarks_[row] = on ? 1 : 0;
    }
    // A byte mark and money fields, the rows of marking windows, are marked and summed in a loop
    // of their own: no call per row.
    void markAll(bool invert) override {
        if (!byteMark_) return ListDeclaration::markAll(invert);
        for (Row& r : rows_) {
            const bool on = invert && !(r.*byteMark_ > 0);
            r.*byteMark_ = on ? 1 : 0;
            if (longIcon_) r.*longIcon_ = on ? 1 : 2;
        }
    }
    bool sumTotals(std::vector<double>& sums) const override {
        if (hasMarks() && !byteMark_) return false;
        if (std::find(money_.begin(), money_.end(), nullptr) != money_.end()) return false;
        for (const Row& r : rows_) {
            const bool on = byteMark_ && r.*byteMark_ > 0;
            for (size_t k = 0; k < money_.size(); ++k)
                if (on || !hasMarks() || totals_[k].over == Over::All) sums[k] += r.*money_[k];
        }
        return true;
    }
    bool load(const QVariantList&) override {
        loaded_ = true;
        if (order_ < orders_.size()) {
            std::stable_sort(rows_.begin(), rows_.end(), orders_[order_].before);
        }
        Control& list = window_.window().control(control_);
        const int was = list.selected;
        if (!setMark_) ownMarks_.assign(rows_.size(), 0);
        shown_ = std::min(rows_.size(), std::max(static_cast<size_t>(std::max(pageRows, 1)),
                                                 static_cast<size_t>(std::max(was, 0))));
        list.selected = rows_.empty() ? 0 : (was >= 1 && was <= static_cast<int>(rows_.size()) ? was : 1);
        show();
        computeTotals();
        loadChildren();
        return true;
    }
    void showEverything() override {
        shown_ = rows_.size();
        show();
    }
    bool locate(const QString& value) override {
        if (!locatorText_) return false;
        const QString wanted = locatorKind_ == LocatorKind::Step ? clip(value).left(1) : clip(value);
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (!clip(locatorText_(rows_[i])).startsWith(wanted, Qt::CaseInsensitive)) continue;
            while (shown_ <= i)
                fetchMore();
            return selectRow(static_cast<int>(i) + 1);
        }
        return false;
    }

private:
    template <class M> static QVariant valueOf(const M& v) {
        if constexpr (std::is_base_of_v<TextBase, M>)
            return v.str();
        else if constexpr (std::is_arithmetic_v<M>)
            return QVariant(static_cast<double>(v));
        else
            return QVariant::fromValue(v);
    }
    template <class M> static QString textOf(const M& v) {
        if constexpr (std::is_base_of_v<TextBase, M>)
            return v.str();
        else if constexpr (std::is_arithmetic_v<M>)
            return QString::number(static_cast<double>(v), 'g', 15);
        else
            return QVariant::fromValue(v).toString();
    }

    struct Order {
        QString tab;
        std::function<bool(const Row&, const Row&)> before;
    };
    std::vector<Order> orders_;
    size_t order_ = 0;
    std::vector<Row>& rows_;
    runtime::Queue<Row>* queue_ = nullptr;
    size_t shown_ = 0;
    size_t at_ = 0;
    std::uint8_t Row::*byteMark_ = nullptr;
    std::int32_t Row::*longIcon_ = nullptr;
    double Row::*lastMoney_ = nullptr; // the column declared last, when a money field
    std::vector<double Row::*> money_; // each total's field, when a money field
    std::function<bool(const Row&)> markOf_;
    std::function<void(Row&, bool)> setMark_;
    std::vector<std::uint8_t> ownMarks_;
    std::function<QString(const Row&)> locatorText_;
};

template <class Row>
MemoryList<Row>& BrowseManager::addList(const QString& listControl, runtime::Queue<Row>& queue) {
    return adoptList<MemoryList<Row>>(listControl, queue);
}

template <class Row>
MemoryList<Row>& BrowseManager::addList(const QString& listControl, std::vector<Row>& rows) {
    return adoptList<MemoryList<Row>>(listControl, rows);
}

} // namespace zort::framework
