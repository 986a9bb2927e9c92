// Browse windows: one or more lists of a window, each over a table read in the order of a key
// (chosen by tab), within a range of the key's leading fields, narrowed by an SQL filter and by a
// row filter, a page at a time; each list with its insert, change and delete actions that call
// the window's update procedure, its popup menu and its locator. BrowseManager is the skeleton of
// a window with such lists: it binds the actions, shows the buttons by the user's rights and
// unbinds what the rights and rules take away.
//
// A browse window declares its lists in its constructor, a column a row:
//
//     BrwTest() : BrowseManager("Zort1:BrwTest", "Pruebas") {
//         list = &addList("?Browse:1", FCT.def());
//         list->column("IDTERCERO", "Tercero", "@s20").column("VR_TOTAL", "Valor", "@n-15.2")
//             .sortOrder(FCTLLAVE, 2).buttons("?Insert:3", "?Change:3", "?Delete:3", 2)
//             .locator("?FCT:IDTERCERO");
//         ...entry("?FCT:IDTERCERO", "Tercero :"), button rows...
//         setProcedure(2, [] { FrmTest().Run(); });
//     }
//
// Data errors reading a list are reported by the file manager (to the error manager in use); the
// list then shows the rows read so far.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/framework/secured_window.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace zort::framework {

class BrowseManager;

// Key codes of the list actions.
namespace ListKey {
inline constexpr int MouseRight = 0x02; // the popup menu
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int CtrlEnter = runtime::Key::Ctrl + runtime::Key::Enter; // change
} // namespace ListKey

class BrowseList {
public:
    // A value shown in a column: a field of the table, or one the window computes.
    using ColumnValue = std::function<QVariant()>;
    enum class LocatorKind { Entry, Step };

    BrowseList(BrowseManager& window, const QString& listControl, const data::TableDef& table,
               const QString& alias = QStringLiteral("A"));
    BrowseList(const BrowseList&) = delete;
    BrowseList& operator=(const BrowseList&) = delete;

    // Declarations. A column is one row: the field it shows (or the value the window computes),
    // its header, picture and group; the list control gets the column. Throws
    // std::invalid_argument naming the table and the field for a field the table does not have,
    // and for a column with neither a field nor a value.
    BrowseList& column(const QString& field, const QString& header, const QString& picture,
                       const QString& group = {});
    BrowseList& column(ColumnValue value, const QString& header, const QString& picture,
                       const QString& group = {});
    // A column of zero width: the value is kept in the row, not shown.
    BrowseList& hiddenColumn(const QString& field);
    // A sort order: the key, how many of its leading fields hold the range (their values are the
    // buffer's when the list is loaded, or rangeValues' when given), and the tab that chooses it
    // (empty: the first order, chosen at start).
    BrowseList& sortOrder(data::KeyRef key, int rangeFields = 0, const QString& tab = {},
                          std::function<QVariantList()> rangeValues = {});
    // The buttons of the actions (empty: none) and the update procedure they call.
    BrowseList& buttons(const QString& insert, const QString& change, const QString& remove, int procedure);
    // A locator on the sort order's first field after the range: an entry locator reads the whole
    // text of `control` when it is accepted, a step locator its first character.
    BrowseList& locator(const QString& control, LocatorKind kind = LocatorKind::Entry);
    // A list reloaded (from its first row) each time the selection of this one changes.
    BrowseList& refreshes(BrowseList& child);

    // Overridable per list. The record of the row is in the table's buffer for each.
    std::function<bool()> validate;                 // row filter: false leaves the row out
    std::function<void()> prepareRow;               // look-ups and computed values, before the cells
    std::function<void()> beforeRows;               // once before the rows of each redraw are prepared
    std::function<void(runtime::ListRow&)> colours; // the four colours of each cell
    int pageRows = 100;

    // The SQL condition over the table (known by its alias) that narrows the list, and a reload
    // from the first row. Values in it must come through FNSQLFMT. When the database refuses it,
    // false is answered, the status carries the database's message, and the list shows no rows
    // (never the rows the filter was to keep out) until a filter is taken.
    bool setFilter(const QString& condition);
    const QString& filter() const { return filter_; }
    // Reloads, keeping the selected row when it is still there (else the first).
    bool resetFromFile();
    // Reloads and selects the row of the buffer's primary key (else the first).
    bool resetFromBuffer();
    // Reads the next page; false when no row is left.
    bool fetchMore();
    // Reads the page before the first row loaded (a list that begins at a located row), shown
    // above it in order with the selection kept on its row; false when the list already begins
    // at its first row.
    bool fetchBefore();
    // The rows loaded and shown.
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Selects a row (1 = first) and puts its record in the buffer; false outside the list.
    bool selectRow(int row);
    int selected() const;
    // Chooses the sort order of a tab (and reloads); false when none names it.
    bool chooseTab(const QString& tab);

    // The actions; each does nothing while unbound or, for change and delete, without a row.
    void insert();
    void change();
    void remove();
    void popupMenu();

    const QString& control() const { return control_; }
    const QString& insertButton() const { return insertButton_; }
    const QString& changeButton() const { return changeButton_; }
    const QString& deleteButton() const { return deleteButton_; }
    bool insertBound = false, changeBound = false, deleteBound = false;
    bool hasPopup = true;

private:
    friend class BrowseManager;
    struct Order {
        data::KeyRef key;
        int rangeFields = 0;
        QString tab;
        std::function<QVariantList()> rangeValues;
    };
    struct Record {
        std::shared_ptr<void> data;
        QVariantList identity;
    };
    bool load(const QVariantList& keepIdentity);
    ColumnValue fieldValue(const QString& field) const;
    void addColumn(ColumnValue value, runtime::ListColumn column);
    bool readPage();
    // The list's statement: its range and filter, rows after `after` (the order's values of a row;
    // none: from the first), `extra` besides, in the order (reversed when !forward), `limit` rows.
    QString statement(const QVariantList& after, bool forward, bool inclusive, const QString& extra,
                      int limit) const;
    std::vector<int> orderFields() const;
    QVariantList orderValues(const void* record) const;
    // Reads rows of a statement into records, those the row filter leaves out skipped; `last` gets
    // the order's values of the last row read. Returns how many rows were read.
    int readRows(const QString& statement, std::vector<Record>& into, QVariantList* last);
    QVariantList identityOf(const void* record) const;
    void show();
    void toBuffer(int row);
    bool locate(const QString& value);
    bool refetchSelected();
    void afterUpdate(int response);
    void primeRange();
    const Order& order() const { return orders_.at(static_cast<size_t>(order_)); }

    BrowseManager& window_;
    QString control_;
    const data::TableDef& table_;
    QString alias_;
    std::vector<ColumnValue> columns_;
    std::vector<Order> orders_;
    int order_ = 0;
    QString insertButton_, changeButton_, deleteButton_;
    int procedure_ = 0;
    QString locatorControl_;
    LocatorKind locatorKind_ = LocatorKind::Entry;
    std::vector<BrowseList*> children_;
    QString filter_;
    QVariantList rangeNow_;
    std::vector<Record> rows_;
    bool fromStart_ = true; // the rows loaded begin at the list's first row (else at a located one)
    QVariantList last_;     // the order's values of the last row read, those the row filter left out included
    QVariantList first_;    // likewise of the earliest row read, while !fromStart_
    bool exhausted_ = false;
    bool loaded_ = false;
};

class BrowseManager : public SecuredWindow {
public:
    using SecuredWindow::SecuredWindow;

    // The skeleton's set-up, then every list the window's own set-up did not load is loaded.
    int Init() override;
    int TakeAccepted(runtime::Control& control) override;
    int TakeSelected(runtime::Control& control) override;
    int TakeNewSelection(runtime::Control& control) override;
    int TakeDoubleClick(runtime::Control& control) override;
    int TakeWindowEvent() override;
    // A list scrolled to its end reads its next page; to its start, the page before it.
    int TakeFieldEvent() override;

    // Every list reloaded, keeping its selection.
    void resetLists();
    const std::vector<std::unique_ptr<BrowseList>>& lists() const { return lists_; }

protected:
    BrowseList& addList(const QString& listControl, const data::TableDef& table,
                        const QString& alias = QStringLiteral("A"));
    // The list the user works on: the one with the focus, else the first; null when none.
    BrowseList* currentList();

    void BindLists() override;
    void ButtonsByRights() override;
    void CleanUpActions() override;

private:
    BrowseList* listOf(const QString& control);
    std::vector<std::unique_ptr<BrowseList>> lists_;
};

} // namespace zort::framework
