// Browse windows: one or more lists of a window, each declared once (columns, pictures, colours,
// mark column, totals, locator, buttons, refresh after each event) over where its rows come from:
// a table (or two joined by key) read a page at a time in the order of a key or an expression
// (chosen by tab), within a range of the key's leading fields, narrowed by an SQL filter and by a
// row filter; or rows the window holds in memory (memory_list.h). Each list has its insert,
// change and delete actions that call the window's update procedure, its popup menu and its
// locator. BrowseManager is the skeleton of a window with such lists: it binds the actions, shows
// the buttons by the user's rights and unbinds what the rights and rules take away, toggles,
// clears and inverts marks, and after every event runs each list's refresh and its totals.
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
#include "platform/runtime/queue.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace zort::framework {

class BrowseManager;
template <class Row> class MemoryList;

// Key codes of the list actions.
namespace ListKey {
inline constexpr int MouseRight = 0x02; // the popup menu
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int CtrlEnter = runtime::Key::Ctrl + runtime::Key::Enter; // change
} // namespace ListKey

// What a list is, whatever its rows come from: its columns with their pictures and groups, the
// colours of its cells, its mark column, the totals under it, its locator, its buttons and the
// refresh after each event of its window. A table list (BrowseList) reads its rows by pages from
// the database; a memory list (MemoryList, memory_list.h) shows rows a window holds (a queue, a
// vector of records). Positions are 1 = first.
class ListDeclaration {
public:
    // A value shown in a column: a field of a table, a field of a row, or one the window computes.
    using ColumnValue = std::function<QVariant()>;
    enum class LocatorKind { Entry, Step };
    // The rows a total adds: the marked ones, or every row.
    enum class Over { Marked, All };

    ListDeclaration(BrowseManager& window, const QString& listControl);
    virtual ~ListDeclaration();
    ListDeclaration(const ListDeclaration&) = delete;
    ListDeclaration& operator=(const ListDeclaration&) = delete;

    // Overridable per list, run for each row shown with the row in place (its record in the
    // table's buffer, or the current row of a memory list).
    std::function<void()> prepareRow;               // look-ups and computed values, before the cells
    std::function<void()> beforeRows;               // once before the rows of each redraw are prepared
    std::function<void(runtime::ListRow&)> colours; // the four colours of each cell
    // Run after each event of the window, before the totals and the rows are shown again: the
    // rows' own recomputation, and whatever the window shows beside them.
    std::function<void()> refresh;
    // Said by a refresh when the event left every row shown as it was (a toggled mark redraws
    // its own row): the pass after the event then does not draw the rows again.
    void keepShownRows() { keepShown_ = true; }
    int pageRows = 100;

    // The rows shown (a table list: those read so far; a memory list: those scrolled to).
    int rowCount() const { return static_cast<int>(shownRows()); }
    // Selects a row and puts it in place; false outside the rows shown.
    bool selectRow(int row);
    int selected() const;
    // Reloads, keeping the selected row when it is still there (else the first).
    virtual bool resetFromFile() = 0;
    // Shows the next page; false when no row is left.
    virtual bool fetchMore() = 0;
    // Shows the page before the first row shown; false when the list already begins there.
    virtual bool fetchBefore() { return false; }
    // Chooses the sort order of a tab (and reloads); false when none names it.
    virtual bool chooseTab(const QString&) { return false; }
    // Whether text accepted in `control` is for this list's locator (its sort order chosen).
    virtual bool takesLocator(const QString& control);
    // Whether `control` is a locator of this list (of any of its orders); nothing is chosen.
    virtual bool locates(const QString& control) const;
    // The locator controls the list declares (of every order).
    virtual QStringList locators() const;

    // Marks, over every row of the list (not only those shown). Each shows the rows again.
    bool hasMarks() const { return markColumn_ >= 0; }
    bool marked(int row) const;
    // Toggles the row's mark; false outside the list or in a list without marks.
    bool toggle(int row);
    void clearMarks();
    void invertMarks();
    int markedCount() const;
    // Every row of the list, shown or not.
    int allRows() const { return static_cast<int>(sourceRows()); }
    // The totals computed again into their variables and under the list.
    void computeTotals();

    // Writes every row of the list (a table list read to its end) to `file` as comma-separated
    // values, a line of headers and then a line per row with the texts of its columns (hidden
    // ones, the keys, included), and opens it with the desktop's program through the shell. False
    // with nothing opened when the file cannot be written, else the shell's answer: true when it
    // opened the file.
    bool exportRows(const QString& file);
    // The same to the file the module's exports use: the security name with each ":" made "_",
    // with ".csv", in the person's documents folder (runtime::DocumentsFolder).
    bool exportRows();
    // Every row of the list (a table list read to its end), each the texts of its columns' stored
    // values in column order (texts without trailing blanks, numbers and day numbers plain, a
    // mark "1" or "0"), hidden columns included; the selected row stays in place.
    std::vector<QStringList> storedRows();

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

protected:
    friend class BrowseManager;
    template <class Row> class MemoryList;
    // The source's side: how many rows it has and shows, and where the columns read row i
    // (0-based) from.
    virtual size_t sourceRows() const = 0;
    virtual size_t shownRows() const = 0;
    virtual void present(size_t row) = 0;
    // The selected row in place for the window's code (a queue's current row too).
    virtual void place(size_t row) { present(row); }
    virtual bool markAt(size_t row) const = 0;
    virtual void setMarkAt(size_t row, bool on) = 0;
    // Every mark cleared (invert false) or inverted; a source may do it without a call per row.
    virtual void markAll(bool invert) {
        for (size_t i = 0, n = sourceRows(); i < n; ++i)
            setMarkAt(i, invert && !markAt(i));
    }
    // The sums of the totals, in their order, when the source can take them in one pass of its
    // own; false to have them taken row by row.
    virtual bool sumTotals(std::vector<double>&) const { return false; }
    // Shows every row the source has (a table list reads to its end).
    virtual void showEverything() = 0;
    // Loads from the first row, or keeping the row of that identity selected.
    virtual bool load(const QVariantList& keepIdentity) = 0;
    virtual bool locate(const QString& value) = 0;
    // Before an action on the selected row: the row in place for the update procedure; false
    // when it is gone (the list is then reloaded).
    virtual bool prepareAction() { return true; }
    // The update procedure run for `request` on the selected row, when there is one.
    void runOnSelected(int request);
    virtual void primeNew() {}
    virtual void afterInsert() {}
    virtual void afterUpdate(int response);

    // Declarations shared by the sources. `number` gives row i's value for a total (empty: the
    // column's shown value read as a number).
    void addColumn(ColumnValue value, runtime::ListColumn column, std::function<double(size_t)> number = {});
    void addMarkColumn(const QString& header);
    void addTotal(double* into, Over over);
    void setButtons(const QString& insert, const QString& change, const QString& remove, int procedure);
    void setLocator(const QString& control, LocatorKind kind);
    void setMarkButtons(const QString& clear, const QString& invert);
    void addChild(ListDeclaration& child) { children_.push_back(&child); }
    // The lists this one refreshes, each loaded from its first row; without a row chosen here
    // they show none, so that no action reaches the rows of a record the list does not show.
    void loadChildren() {
        const bool chosen = selected() >= 1 && selected() <= rowCount();
        for (ListDeclaration* child : children_) {
            if (chosen)
                child->load({});
            else
                child->showNone();
        }
    }
    // No rows, the selection and the totals cleared, and so for its own children (a source that
    // reads from the parent's record shows none; one that holds its own rows keeps them).
    virtual void showNone() { load({}); }

    // The cells of every row shown (or of one row), the selection kept.
    void show();
    void showRow(size_t row);
    // Refresh, totals and rows, after an event of the window.
    void afterEvent();
    void toBuffer(int row);
    runtime::ListRow cellsOf(size_t row);

    BrowseManager& window_;
    QString control_;
    std::vector<ColumnValue> columns_;
    std::vector<std::function<double(size_t)>> numbers_;
    int markColumn_ = -1;
    struct Total {
        size_t column;
        double* into;
        Over over;
    };
    std::vector<Total> totals_;
    QString insertButton_, changeButton_, deleteButton_;
    int procedure_ = 0;
    QString clearButton_, invertButton_;
    QString locatorControl_;
    LocatorKind locatorKind_ = LocatorKind::Entry;
    std::vector<ListDeclaration*> children_;
    bool loaded_ = false;
    bool keepShown_ = false;
};

// A list over a table (or two joined by key), read a page at a time in the order of a key or an
// expression, within a range of the key's leading fields, narrowed by an SQL filter and by a
// row filter.
class BrowseList : public ListDeclaration {
public:
    using LocatorKind = ListDeclaration::LocatorKind;

    BrowseList(BrowseManager& window, const QString& listControl, const data::TableDef& table,
               const QString& alias = QStringLiteral("A"));

    // Declarations. A column is one row: the field it shows (or the value the window computes),
    // its header, picture and group; the list control gets the column. A field of the joined
    // table is written "T:F" with T its name. Throws std::invalid_argument naming the table and
    // the field for a field the table does not have, and for a column with neither a field nor
    // a value.
    BrowseList& column(const QString& field, const QString& header, const QString& picture,
                       const QString& group = {});
    BrowseList& column(ColumnValue value, const QString& header, const QString& picture,
                       const QString& group = {});
    // A column of zero width: the value is kept in the row, not shown.
    BrowseList& hiddenColumn(const QString& field);
    // The mark column, here in the column order: rows are marked by their primary key and keep
    // their marks across reloads. Throws std::invalid_argument for a table without one.
    BrowseList& marks(const QString& header = {});
    // A total of the column declared last, kept in `into` and shown under it, over the rows read
    // (the marked ones, or all; a list without marks adds every row).
    BrowseList& total(double& into, Over over = Over::Marked);
    // Buttons that clear and invert every mark.
    BrowseList& markButtons(const QString& clear, const QString& invert);
    // Each row of the list is a row of this table joined with a row of the table of `key` (its
    // alias `alias` in filters) whose fields `on` equal the same-named fields of the first table;
    // its record is in the second table's buffer beside the first's. Rows follow the order, then
    // the primary key of the first table, then `key` (the second table's unique key). Throws
    // std::invalid_argument for a field of `on` that either table lacks.
    BrowseList& join(data::KeyRef key, const QStringList& on, const QString& alias = QStringLiteral("B"));
    // A sort order: the key, how many of its leading fields hold the range (their values are the
    // buffer's when the list is loaded, or rangeValues' when given), and the tab that chooses it
    // (empty: the first order, chosen at start).
    BrowseList& sortOrder(data::KeyRef key, int rangeFields = 0, const QString& tab = {},
                          std::function<QVariantList()> rangeValues = {});
    // A sort order by an expression over one field, "UPPER(T:F)", "LOWER(T:F)" or "T:F" (T the
    // first or the joined table), then the primary keys. The database's own function is the
    // dialect's, so that both databases give the same order. Throws std::invalid_argument for
    // another form.
    BrowseList& sortOrder(const QString& expression, const QString& tab = {});
    // The buttons of the actions (empty: none) and the update procedure they call.
    BrowseList& buttons(const QString& insert, const QString& change, const QString& remove, int procedure);
    // The same, the three buttons declared here as rows of the window, on the tab at hand, in that
    // order: "&Insertar", "&Cambiar" and "&Borrar".
    BrowseList& actionButtons(const QString& insert, const QString& change, const QString& remove,
                              int procedure);
    // A locator on the sort order's first field after the range: an entry locator reads the whole
    // text of `control` when it is accepted, a step locator its first character. A list with one
    // locator locates in whichever order is chosen; one that declares a locator after each of two
    // or more sort orders gives each tab its own, and text accepted in one locates in its order
    // (chosen first when another was).
    BrowseList& locator(const QString& control, LocatorKind kind = LocatorKind::Entry);
    // A list reloaded (from its first row) each time the selection of this one changes.
    BrowseList& refreshes(ListDeclaration& child);
    // Its pages read only the fields its columns show, its keys and sort orders' fields and
    // `more` (what the window's own code reads of a row), not whole rows; the row that goes to the
    // buffer as the selection is read whole by its primary key first. For a list without a join
    // whose table has a primary key (else it reads whole rows as before).
    BrowseList& readsOnly(const QStringList& more);

    // Row filter, with the record of the row in the table's buffer: false leaves the row out.
    std::function<bool()> validate;

    // The SQL condition over the table (known by its alias) that narrows the list, and a reload
    // from the first row. Values in it must come through FNSQLFMT. When the database refuses it,
    // false is answered, the status carries the database's message, and the list shows no rows
    // (never the rows the filter was to keep out) until a filter is taken.
    bool setFilter(const QString& condition);
    // The condition kept for the next load, none made now: for a list its parent loads, which
    // would otherwise be read twice, the first time under whatever row its parent's buffer held.
    void setFilterForNextLoad(const QString& condition) { filter_ = condition; }
    const QString& filter() const { return filter_; }
    // The last load was refused (the status carried the database's message).
    bool loadFailed() const { return loadFailed_; }
    bool resetFromFile() override;
    // Reloads and selects the row of the buffer's primary key (else the first).
    bool resetFromBuffer();
    bool fetchMore() override;
    // Reads the page before the first row loaded (a list that begins at a located row), shown
    // above it in order with the selection kept on its row; false when the list already begins
    // at its first row.
    bool fetchBefore() override;
    bool chooseTab(const QString& tab) override;
    bool takesLocator(const QString& control) override;
    bool locates(const QString& control) const override;
    QStringList locators() const override;

protected:
    size_t sourceRows() const override { return rows_.size(); }
    size_t shownRows() const override { return rows_.size(); }
    void present(size_t row) override;
    void place(size_t row) override;
    bool markAt(size_t row) const override;
    void setMarkAt(size_t row, bool on) override;
    bool load(const QVariantList& keepIdentity) override;
    void showNone() override;
    bool locate(const QString& value) override;
    void showEverything() override;
    bool prepareAction() override;
    void primeNew() override;
    void afterInsert() override;
    void afterUpdate(int response) override;

private:
    // A term of the order: a field of the first (0) or joined (1) table, under an expression
    // ("%1" the column) or plain.
    struct Term {
        int table = 0;
        int field = 0;
        QString expression;
    };
    struct Order {
        data::KeyRef key;
        int rangeFields = 0;
        QString tab;
        std::function<QVariantList()> rangeValues;
        std::vector<Term> terms; // empty: the key's fields
        QString locator;         // its tab's entry locator; empty: none of its own
        LocatorKind locatorKind = LocatorKind::Entry;
    };
    struct Record {
        std::shared_ptr<void> data;
        std::shared_ptr<void> joined;
        QVariantList identity;
        bool whole = true; // false: only the fields readsOnly names were read
    };
    const data::TableDef& tableOf(int t) const { return t == 0 ? table_ : *joined_; }
    ColumnValue fieldValue(const QString& field, std::function<double(size_t)>* number = nullptr) const;
    std::pair<int, int> fieldOf(const QString& field) const;
    bool readPage();
    // The list's statement: its range and filter, rows after `after` (the order's values of a row;
    // none: from the first), `extra` besides, in the order (reversed when !forward), `limit` rows.
    QString statement(const QVariantList& after, bool forward, bool inclusive, const QString& extra,
                      int limit) const;
    std::vector<Term> orderTerms() const;
    QString termColumn(const Term& t) const;
    QVariantList orderValues(const void* record, const void* joined) const;
    // Reads rows of a statement into records, those the row filter leaves out skipped; `last` gets
    // the order's values of the last row read. Returns how many rows were read, -1 on failure.
    int readRows(const QString& statement, std::vector<Record>& into, QVariantList* last);
    QVariantList identityOf(const void* record, const void* joined) const;
    static QString identityText(const QVariantList& identity);
    Record copyOf(const void* record, const void* joined) const;
    bool refetchSelected();
    void primeRange();
    const Order& order() const { return orders_.at(static_cast<size_t>(order_)); }

    const data::TableDef& table_;
    QString alias_;
    const data::TableDef* joined_ = nullptr;
    data::KeyRef joinedKey_{nullptr, -1};
    const data::TableDef& (*tableFn_)() = nullptr; // the first table's, from its first key order
    QString joinedAlias_;
    QStringList joinOn_;
    std::vector<Order> orders_;
    int order_ = 0;
    std::vector<int> columnFields_; // of the first table, shown or hidden
    QStringList readsAlso_;
    bool narrow_ = false;
    // The column list of a narrowed page ("A.F1, A.F2, ..."); empty: the whole row.
    QString readColumns() const;
    QString filter_;
    bool loadFailed_ = false;
    QVariantList rangeNow_;
    std::vector<Record> rows_;
    std::set<QString> marks_; // identities of the marked rows
    bool fromStart_ = true;   // the rows loaded begin at the list's first row (else at a located one)
    QVariantList last_;  // the order's values of the last row read, those the row filter left out included
    QVariantList first_; // likewise of the earliest row read, while !fromStart_
    bool exhausted_ = false;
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

    // Toggles, clears and inverts marks; each list's refresh and totals after every event.
    int TakeEvent() override;

    // Every list reloaded, keeping its selection.
    void resetLists();
    const std::vector<std::unique_ptr<ListDeclaration>>& lists() const { return lists_; }

protected:
    BrowseList& addList(const QString& listControl, const data::TableDef& table,
                        const QString& alias = QStringLiteral("A"));
    // A list over rows the window holds: a queue, or a vector of records (memory_list.h). The
    // rows stay the caller's; the list reads and marks them where they are.
    template <class Row> MemoryList<Row>& addList(const QString& listControl, runtime::Queue<Row>& queue);
    template <class Row> MemoryList<Row>& addList(const QString& listControl, std::vector<Row>& rows);
    template <class Row>
    MemoryList<Row>& addList(const QString& listControl, data::PerProcedure<runtime::Queue<Row>>& queue) {
        return addList(listControl, queue.value());
    }
    // The buttons of a catalogue over one list, in their row: select, shown only while the window
    // is opened to select (never when not `selectable`), which hands the selected row back (the
    // window closes Completed; an empty list keeps it open), the list's insert, change and delete
    // on `procedure` (actionButtons), close, which cancels, and help.
    struct CatalogueButtons {
        QString insert, change, remove;
        QString closeText = QStringLiteral("Salir");
        bool selectable = true;
        QString select = QStringLiteral("?Select:2");
        QString close = QStringLiteral("?Close");
        QString help = QStringLiteral("?Help");
    };
    void catalogueButtons(BrowseList& list, int procedure, const CatalogueButtons& names);
    // The list the user works on: the one with the focus, else the first; null when none.
    ListDeclaration* currentList();

    void BindLists() override;
    void ButtonsByRights() override;
    void CleanUpActions() override;
    // A list's locator is read by the list.
    bool readsItself(const QString& control) const override;

private:
    friend class BrowseList; // a list declares its own buttons
    ListDeclaration* listOf(const QString& control);
    // A list made on this window and kept with its others.
    template <class List, class... Args> List& adoptList(const QString& listControl, Args&... args) {
        auto list = std::make_unique<List>(*this, listControl, args...);
        List& l = *list;
        lists_.push_back(std::move(list));
        return l;
    }
    std::vector<std::unique_ptr<ListDeclaration>> lists_;
};

} // namespace zort::framework
