// Lists and the browse skeleton: what every list does whatever its rows (cells, marks, totals,
// the refresh after each event, the update actions), the table list's pages in the order of a key
// or an expression within a range and a filter (over one table or two joined by key), its
// locator and its export, and the binding of the actions by the request, the rights and the
// control rules.
#include "platform/framework/browse_manager.h"

#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/framework/list_choice.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/shell.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace zort::framework {

using accounting::FNSQLFMT;
using data::FieldType;
using runtime::Control;

namespace {
// A field's value as an SQL literal.
QString literalOf(const data::FieldDef& f, const QVariant& v) {
    // Texts are quoted, reals go as numbers and dates as ISO text; the remaining types are written
    // as integers. A null value becomes an empty text or a zero according to the field's type.
    switch (f.type) {
    case FieldType::CString:
    case FieldType::String:
        return FNSQLFMT(v.toString());
    case FieldType::Real:
        return FNSQLFMT(v.toDouble());
    case FieldType::Date:
        return FNSQLFMT(isoDate(static_cast<Date>(v.toLongLong())));
    default:
        return FNSQLFMT(v.toLongLong());
    }
}

QString cellText(const QVariant& v, const QString& picture) {
    const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double ||
                        v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt;
    // Without a picture, fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    // From 1e15 upwards the number is written with an exponent.
    if (picture.isEmpty()) return number ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    return number ? format(v.toDouble(), picture) : format(v.toString(), picture);
}

// An empty first name matches nothing, so a button or locator the list was never given cannot
// answer for a control without a name.
bool sameControl(const QString& a, const QString& b) {
    return !a.isEmpty() && QString::compare(clip(a), clip(b), Qt::CaseInsensitive) == 0;
}
} // namespace

// ---- Every list ----

ListDeclaration::ListDeclaration(BrowseManager& window, const QString& listControl)
    : window_(window), control_(listControl) {}

ListDeclaration::~ListDeclaration() = default;

// The control's columns, columns_ and numbers_ grow together and are matched by position, so a
// column must be added to the three of them here. An empty number function is allowed: totals then
// read the column through its value function.
void ListDeclaration::addColumn(ColumnValue value, runtime::ListColumn column,
                                std::function<double(size_t)> number) {
    runtime::Window& w = window_.window();
    // A window that has not declared the list control gets one with the first column.
    if (!w.find(control_)) w.add(Control::list(control_, {}));
    w.control(control_).columns.push_back(std::move(column));
    columns_.push_back(std::move(value));
    numbers_.push_back(std::move(number));
}

void ListDeclaration::addMarkColumn(const QString& header) {
    if (markColumn_ >= 0)
        throw std::invalid_argument((window_.window().name() + QStringLiteral(": list ") + control_ +
                                     QStringLiteral(" has two marks"))
                                        .toStdString());
    // The index is taken before addColumn grows the vectors, so it is the place the mark is about
    // to fill.
    markColumn_ = static_cast<int>(columns_.size());
    runtime::ListColumn c;
    c.header = header;
    c.mark = true;
    const size_t column = columns_.size();
    // The value function is only a placeholder, because cellsOf and storedRows write "1" or "0"
    // for this column themselves. The number function gives 1 or 0, so a total over the mark
    // column counts the marked rows.
    addColumn([] { return QVariant(); }, std::move(c),
              [this](size_t row) { return markAt(row) ? 1.0 : 0.0; });
    (void)column;
}

// The total belongs to the column added last, so it has to be declared right after that column.
// The index is kept, and columns added later do not move it.
void ListDeclaration::addTotal(double* into, Over over) {
    if (columns_.empty())
        throw std::invalid_argument((window_.window().name() + QStringLiteral(": list ") + control_ +
                                     QStringLiteral(" totals a column before any"))
                                        .toStdString());
    totals_.push_back({columns_.size() - 1, into, over});
}

void ListDeclaration::setButtons(const QString& insert, const QString& change, const QString& remove,
                                 int procedure) {
    insertButton_ = insert;
    changeButton_ = change;
    deleteButton_ = remove;
    procedure_ = procedure;
}

// Asked when a locator has been accepted. The table list overrides it and may change its order
// while answering, whereas locates only answers.
bool ListDeclaration::takesLocator(const QString& control) {
    return sameControl(locatorControl_, control);
}

bool ListDeclaration::locates(const QString& control) const {
    return !locatorControl_.isEmpty() && sameControl(locatorControl_, control);
}

QStringList ListDeclaration::locators() const {
    return locatorControl_.isEmpty() ? QStringList{} : QStringList{locatorControl_};
}

void ListDeclaration::setLocator(const QString& control, LocatorKind kind) {
    locatorControl_ = control;
    locatorKind_ = kind;
}

void ListDeclaration::setMarkButtons(const QString& clear, const QString& invert) {
    clearButton_ = clear;
    invertButton_ = invert;
}

// Column functions read the record buffers, so the row is copied there first and prepareRow can
// then derive values from it. The buffers are left on this row: callers must put the selected one
// back, as show and showRow do.
runtime::ListRow ListDeclaration::cellsOf(size_t row) {
    const Control& list = window_.window().control(control_);
    present(row);
    if (prepareRow) prepareRow();
    runtime::ListRow cells;
    cells.reserve(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (static_cast<int>(i) == markColumn_) {
            cells.push_back({markAt(row) ? QStringLiteral("1") : QStringLiteral("0"), {}});
            continue;
        }
        // The picture comes from the control's column at the same position; one missing there
        // leaves the value without a picture.
        const QString picture = i < list.columns.size() ? list.columns[i].picture : QString();
        cells.push_back({cellText(columns_[i](), picture), {}});
    }
    // Colours come last because they work on finished cells.
    if (colours) colours(cells);
    return cells;
}

// Redraws the rows held in memory without reading the table again. Drawing passes through the
// record buffers row by row, so the selection is kept aside and its row is placed again at the
// end.
void ListDeclaration::show() {
    Control& list = window_.window().control(control_);
    const int at = list.selected;
    const size_t n = shownRows();
    list.rows.clear();
    list.rows.reserve(n);
    if (beforeRows) beforeRows();
    for (size_t i = 0; i < n; ++i)
        list.rows.push_back(cellsOf(i));
    list.selected = at;
    toBuffer(at);
}

// Takes a row counted from 0 and redraws it alone, which is enough after one mark changes. A row
// that is not drawn yet is ignored.
void ListDeclaration::showRow(size_t row) {
    Control& list = window_.window().control(control_);
    if (row >= list.rows.size()) return;
    if (beforeRows) beforeRows();
    list.rows[row] = cellsOf(row);
    toBuffer(list.selected);
}

// The control counts rows from 1 and the storage from 0, so selection 3 places row 2. Selection 0
// means none, and then the buffer stays as it was.
void ListDeclaration::toBuffer(int row) {
    if (row < 1 || row > rowCount()) return;
    place(static_cast<size_t>(row - 1));
}

int ListDeclaration::selected() const {
    const Control* c = window_.window().find(control_);
    return c ? c->selected : 0;
}

// Moves the selection and the record buffer together, so code that reads the buffer afterwards
// sees the selected row. A number out of range changes neither.
bool ListDeclaration::selectRow(int row) {
    if (row < 1 || row > rowCount()) return false;
    window_.window().control(control_).selected = row;
    toBuffer(row);
    return true;
}

bool ListDeclaration::marked(int row) const {
    return hasMarks() && row >= 1 && row <= allRows() && markAt(static_cast<size_t>(row - 1));
}

// The limit is allRows() rather than rowCount(), and the totals are computed again because those
// over marked rows depend on the mark just changed.
bool ListDeclaration::toggle(int row) {
    if (!hasMarks() || row < 1 || row > allRows()) return false;
    const size_t i = static_cast<size_t>(row - 1);
    setMarkAt(i, !markAt(i));
    showRow(i);
    computeTotals();
    return true;
}

void ListDeclaration::clearMarks() {
    if (!hasMarks()) return;
    markAll(false);
    show();
    computeTotals();
}

void ListDeclaration::invertMarks() {
    if (!hasMarks()) return;
    markAll(true);
    show();
    computeTotals();
}

int ListDeclaration::markedCount() const {
    if (!hasMarks()) return 0;
    int n = 0;
    for (size_t i = 0, rows = sourceRows(); i < rows; ++i)
        n += markAt(i) ? 1 : 0;
    return n;
}

// Sums every declared total and writes it both to the caller's variable and under its column. A
// list that can add up by itself answers through sumTotals; otherwise the source rows are walked
// once for all totals together.
void ListDeclaration::computeTotals() {
    if (totals_.empty()) return;
    Control& list = window_.window().control(control_);
    // The texts are blanked for every column first, so columns without a total show nothing.
    list.totals.assign(list.columns.size(), QString());
    std::vector<double> sums(totals_.size(), 0.0);
    if (!sumTotals(sums)) {
        for (size_t i = 0, rows = sourceRows(); i < rows; ++i) {
            const bool on = hasMarks() && markAt(i);
            bool placed = false;
            for (size_t k = 0; k < totals_.size(); ++k) {
                const Total& t = totals_[k];
                // The mark matters only in a list that has marks; in one without them a Marked
                // total adds up every row. With rows 10 and 5 and only the second marked, the full
                // total is 15 and the marked one 5.
                if (t.over == Over::Marked && hasMarks() && !on) continue;
                // A number function reads the stored row directly, which spares copying the record
                // into the buffers for each row.
                if (const auto& number = numbers_[t.column]) {
                    sums[k] += number(i);
                    continue;
                }
                // The row is put in the buffers at most once, and only when a total has no number
                // function and must read them.
                if (!placed) present(i), placed = true;
                sums[k] += columns_[t.column]().toDouble();
            }
        }
        // The columns were read row by row: the selected row goes back in place.
        toBuffer(list.selected);
    }
    for (size_t k = 0; k < totals_.size(); ++k) {
        const Total& t = totals_[k];
        // A total may be shown without a variable to receive it.
        if (t.into) *t.into = sums[k];
        list.totals[t.column] = format(sums[k], list.columns[t.column].picture);
    }
}

// Runs after each event of the window. The refresh callback can set keepShown_ to skip the redraw;
// the flag is cleared before and after, so it holds for one event only. Totals follow, since the
// refresh may have changed the rows.
void ListDeclaration::afterEvent() {
    if (!refresh && totals_.empty()) return;
    if (refresh) {
        keepShown_ = false;
        refresh();
        if (!keepShown_) show();
        keepShown_ = false;
    }
    computeTotals();
}

// The general rule reads the list again whatever the form answered; table lists override it to
// follow the saved record.
void ListDeclaration::afterUpdate(int) {
    resetFromFile();
}

// The order is fixed: the range values are set aside before the form opens, what is left of them
// is collected when it closes, and only then is the list read again.
void ListDeclaration::insert() {
    if (!insertBound) return;
    primeNew();
    const int response = window_.Run(procedure_, Request::Insert);
    afterInsert();
    afterUpdate(response);
}

void ListDeclaration::change() {
    if (changeBound) runOnSelected(Request::Change);
}

void ListDeclaration::remove() {
    if (deleteBound) runOnSelected(Request::Delete);
}

// Change, delete and view share this path. When the row can no longer be prepared, for instance
// because it was deleted meanwhile, the list is read again and no form opens on a stale record.
void ListDeclaration::runOnSelected(int request) {
    if (selected() < 1) return;
    if (!prepareAction()) {
        resetFromFile();
        return;
    }
    afterUpdate(window_.Run(procedure_, request));
}

// Returns true, with no message, when a row within the list is selected. Otherwise it tells an
// empty list apart from a missing choice, with the verb completing the sentence.
bool tellWhenNoneChosen(const ListDeclaration& list, const QString& caption, const QString& verb) {
    if (list.selected() >= 1 && list.selected() <= list.rowCount()) return true;
    runtime::MessageBox box;
    box.text = list.rowCount() == 0
                   ? QStringLiteral("La lista no tiene registros que %1.").arg(verb)
                   : QStringLiteral("Elija primero en la lista el registro que quiere %1.").arg(verb);
    box.caption = caption;
    box.icon = runtime::Icon::Information;
    runtime::Message(box);
    return false;
}

void ListDeclaration::popupMenu() {
    if (!hasPopup) return;
    QStringList items;
    // Items and actions are filled in step, so the answer, counted from 1, finds its action
    // whichever are bound. With only change and delete bound, 1 runs change and 2 runs delete. An
    // answer outside the list runs nothing.
    std::vector<void (ListDeclaration::*)()> actions;
    if (insertBound) items << QStringLiteral("Insertar"), actions.push_back(&ListDeclaration::insert);
    if (changeBound) items << QStringLiteral("Cambiar"), actions.push_back(&ListDeclaration::change);
    if (deleteBound) items << QStringLiteral("Borrar"), actions.push_back(&ListDeclaration::remove);
    if (items.isEmpty()) return;
    const int chosen = runtime::Popup(items.join(QLatin1Char('|')));
    if (chosen >= 1 && chosen <= static_cast<int>(actions.size()))
        (this->*actions[static_cast<size_t>(chosen - 1)])();
}

// ---- Table lists ----

BrowseList::BrowseList(BrowseManager& window, const QString& listControl, const data::TableDef& table,
                       const QString& alias)
    : ListDeclaration(window, listControl), table_(table), alias_(alias) {}

namespace {
// A field name that does not exist is a mistake in the window's declaration, so it stops the
// construction with the names of table and field.
[[noreturn]] void noSuchField(const data::TableDef& table, const QString& field) {
    throw std::invalid_argument((QStringLiteral("table ") + QString::fromLatin1(table.name()) +
                                 QStringLiteral(" has no field ") +
                                 (field.isEmpty() ? QStringLiteral("(none)") : field))
                                    .toStdString());
}
} // namespace

std::pair<int, int> BrowseList::fieldOf(const QString& field) const {
    // "T:F" names the joined table's field when T is that table.
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    // Only the joined table's name is taken off here, and only once join() has been called.
    // "CIGD:VALOR" gives table 1 when CIGD is joined; any other name goes whole to the first
    // table, which is table 0.
    if (joined_ && colon > 0 &&
        QString::compare(field.left(colon), QString::fromLatin1(joined_->name()), Qt::CaseInsensitive) == 0) {
        const int f = joined_->fieldIndex(field.mid(colon + 1));
        if (f < 0) noSuchField(*joined_, field);
        return {1, f};
    }
    const int f = table_.fieldIndex(field);
    if (f < 0) noSuchField(table_, field);
    return {0, f};
}

// Gives two readers of one field: the returned one reads the record buffer, for drawing, and the
// optional number reads the stored row, for totals. The second is left empty for text fields.
BrowseList::ColumnValue BrowseList::fieldValue(const QString& field,
                                               std::function<double(size_t)>* number) const {
    // Named, not bound: a structured binding cannot be captured everywhere.
    const std::pair<int, int> at = fieldOf(field);
    const int t = at.first, f = at.second;
    const data::TableDef* def = &tableOf(t);
    if (number && def->fields()[static_cast<size_t>(f)].type != FieldType::CString &&
        def->fields()[static_cast<size_t>(f)].type != FieldType::String)
        *number = [this, def, t, f](size_t row) {
            const Record& r = rows_[row];
            return def->value(t == 0 ? r.data.get() : r.joined.get(), f).toDouble();
        };
    return [def, f] { return def->value(data::ctx().buffer(*def), f); };
}

BrowseList& BrowseList::column(const QString& field, const QString& header, const QString& picture,
                               const QString& group) {
    std::function<double(size_t)> number;
    ColumnValue value = fieldValue(field, &number);
    // Fields of the first table are remembered because a narrowed statement must select them to
    // draw the column.
    if (const auto at = fieldOf(field); at.first == 0) columnFields_.push_back(at.second);
    addColumn(std::move(value), {header, picture, group}, std::move(number));
    return *this;
}

BrowseList& BrowseList::column(ColumnValue value, const QString& header, const QString& picture,
                               const QString& group) {
    if (!value)
        throw std::invalid_argument((window_.window().name() + QStringLiteral(": column ") + header +
                                     QStringLiteral(" of ") + control_ + QStringLiteral(" shows nothing"))
                                        .toStdString());
    // A computed column has no number function and leaves no field in columnFields_. Its totals
    // therefore go through the buffers, and in a narrowed list the fields it reads must be named
    // in readsOnly.
    addColumn(std::move(value), {header, picture, group});
    return *this;
}

// Keeps a value beside the row without showing it, with the field's name as header. It counts as a
// column like the others, so exports and stored rows include it.
BrowseList& BrowseList::hiddenColumn(const QString& field) {
    runtime::ListColumn c;
    c.header = field;
    c.hidden = true;
    std::function<double(size_t)> number;
    ColumnValue value = fieldValue(field, &number);
    if (const auto at = fieldOf(field); at.first == 0) columnFields_.push_back(at.second);
    addColumn(std::move(value), std::move(c), std::move(number));
    return *this;
}

BrowseList& BrowseList::marks(const QString& header) {
    // Marks are kept by the row's key: rows without one could not be told apart.
    if (table_.primaryKey() < 0)
        throw std::invalid_argument((window_.window().name() + QStringLiteral(": list ") + control_ +
                                     QStringLiteral(" marks rows of a table without a unique key"))
                                        .toStdString());
    addMarkColumn(header);
    return *this;
}

BrowseList& BrowseList::total(double& into, Over over) {
    addTotal(&into, over);
    return *this;
}

BrowseList& BrowseList::markButtons(const QString& clear, const QString& invert) {
    setMarkButtons(clear, invert);
    return *this;
}

// The key has two uses: its table is the one joined, and its fields become part of each row's
// identity. The fields in `on` must exist under the same name in both tables, as the join
// condition writes one name on both sides.
BrowseList& BrowseList::join(data::KeyRef key, const QStringList& on, const QString& alias) {
    joined_ = &key.table();
    joinedKey_ = key;
    joinedAlias_ = alias;
    for (const QString& f : on) {
        if (table_.fieldIndex(f) < 0) noSuchField(table_, f);
        if (joined_->fieldIndex(f) < 0) noSuchField(*joined_, f);
    }
    joinOn_ = on;
    return *this;
}

BrowseList& BrowseList::sortOrder(data::KeyRef key, int rangeFields, const QString& tab,
                                  std::function<QVariantList()> rangeValues) {
    // The first key order also supplies the table function used later to fetch a row by its
    // primary key. Lists with expression orders alone have none and skip those fetches.
    if (!tableFn_) tableFn_ = key.table;
    // The first rangeFields fields of the key are held equal in every statement. Their values come
    // from rangeValues, or from the record buffer when it is not given.
    orders_.push_back({key, rangeFields, tab, std::move(rangeValues), {}, {}, LocatorKind::Entry});
    return *this;
}

BrowseList& BrowseList::sortOrder(const QString& expression, const QString& tab) {
    // Accepts a prefixed field alone or inside UPPER or LOWER, and nothing else, so free SQL never
    // reaches the ORDER BY. The groups are the function, the field inside it, and the field on its
    // own: "upper(CIG.CLASE)" gives UPPER and CIG:CLASE.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:(UPPER|LOWER)\\s*\\(\\s*([A-Za-z0-9_]+[:.][A-Za-z0-9_]+)\\s*\\)|([A-Za-z0-9_]"
                       "+[:.][A-Za-z0-9_]+))\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(expression);
    if (!m.hasMatch())
        throw std::invalid_argument((window_.window().name() + QStringLiteral(": list ") + control_ +
                                     QStringLiteral(" cannot sort by ") + expression)
                                        .toStdString());
    QString field = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    field.replace(QLatin1Char('.'), QLatin1Char(':'));
    // The first table's own name prefixes its fields too.
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    const bool joinedField =
        joined_ &&
        QString::compare(field.left(colon), QString::fromLatin1(joined_->name()), Qt::CaseInsensitive) == 0;
    if (!joinedField &&
        QString::compare(field.left(colon), QString::fromLatin1(table_.name()), Qt::CaseInsensitive) != 0)
        noSuchField(table_, field);
    const auto [t, f] = fieldOf(field);
    const QString function = m.captured(1).toUpper();
    // Changing case makes sense for text only; on a number or date the seek literal and the column
    // would not compare alike.
    if (!function.isEmpty() && !tableOf(t).fields()[static_cast<size_t>(f)].isText())
        throw std::invalid_argument((window_.window().name() + QStringLiteral(": list ") + control_ +
                                     QStringLiteral(" sorts by ") + function +
                                     QStringLiteral(" of a field that is not a text"))
                                        .toStdString());
    // An expression order has no key, marked by index -1, and no range fields. Code that reads the
    // key must first check that terms is empty.
    Order o{data::KeyRef{nullptr, -1}, 0, tab, {}, {Term{t, f, function}}, {}, LocatorKind::Entry};
    orders_.push_back(std::move(o));
    return *this;
}

BrowseList& BrowseList::buttons(const QString& insert, const QString& change, const QString& remove,
                                int procedure) {
    setButtons(insert, change, remove, procedure);
    return *this;
}

BrowseList& BrowseList::actionButtons(const QString& insert, const QString& change, const QString& remove,
                                      int procedure) {
    window_.button(insert, QStringLiteral("&Insertar"));
    window_.button(change, QStringLiteral("&Cambiar"));
    window_.button(remove, QStringLiteral("&Borrar"));
    return buttons(insert, change, remove, procedure);
}

BrowseList& BrowseList::locator(const QString& control, LocatorKind kind) {
    setLocator(control, kind);
    // The locator also belongs to the order declared just before it, so the position of this call
    // in the chain matters. Called before any order, it serves the whole list.
    if (!orders_.empty()) {
        orders_.back().locator = control;
        orders_.back().locatorKind = kind;
    }
    return *this;
}

bool BrowseList::takesLocator(const QString& control) {
    // One locator serves whichever order is chosen; two or more belong each to its order.
    const auto own =
        std::count_if(orders_.begin(), orders_.end(), [](const Order& o) { return !o.locator.isEmpty(); });
    // With several locators, typing in one also chooses its order, and the list is read again
    // before locate searches it. The answer is true even when that order was already active.
    for (size_t i = 0; own > 1 && i < orders_.size(); ++i) {
        if (orders_[i].locator.isEmpty() || !sameControl(orders_[i].locator, control)) continue;
        locatorKind_ = orders_[i].locatorKind;
        if (static_cast<int>(i) != order_) {
            order_ = static_cast<int>(i);
            resetFromFile();
        }
        return true;
    }
    return ListDeclaration::takesLocator(control);
}

// Asks the same question without changing the order, so it can be called while events are only
// being classified.
bool BrowseList::locates(const QString& control) const {
    for (const Order& o : orders_)
        if (!o.locator.isEmpty() && sameControl(o.locator, control)) return true;
    return ListDeclaration::locates(control);
}

QStringList BrowseList::locators() const {
    QStringList all = ListDeclaration::locators();
    for (const Order& o : orders_)
        if (!o.locator.isEmpty()) all << o.locator;
    return all;
}

BrowseList& BrowseList::refreshes(ListDeclaration& child) {
    addChild(child);
    return *this;
}

// Primary key fields first, then those of the joined key. load compares these lists to find a row
// again, so rows and record buffers must give their values in this same order.
QVariantList BrowseList::identityOf(const void* record, const void* joined) const {
    QVariantList id;
    if (table_.primaryKey() >= 0)
        for (int f : table_.keys()[static_cast<size_t>(table_.primaryKey())].fields)
            id << table_.value(record, f);
    if (joined_ && joined)
        for (int f : joined_->keys()[static_cast<size_t>(joinedKey_.index)].fields)
            id << joined_->value(joined, f);
    return id;
}

QString BrowseList::identityText(const QVariantList& identity) {
    QStringList parts;
    for (const QVariant& v : identity)
        parts << v.toString();
    // The separator is a control character not expected in keys. It keeps ("1", "23") and ("12",
    // "3") apart, which would both read 123 if simply joined.
    return parts.join(QChar(0x1F));
}

std::vector<BrowseList::Term> BrowseList::orderTerms() const {
    // The order's own terms, then the primary keys, so that every row has its own place.
    std::vector<Term> terms = order().terms;
    // A key order starts from the key's fields. For a key on A and a primary key on B the terms
    // are A, B, so rows with equal A still have a fixed order and a page can resume between them.
    if (terms.empty())
        for (int f : table_.keys()[static_cast<size_t>(order().key.index)].fields)
            terms.push_back({0, f, {}});
    auto add = [&terms](int t, int f) {
        // A plain field already present is not repeated. One present only inside UPPER or LOWER is
        // still added, because two values that differ in case are equal to the expression.
        for (const Term& have : terms)
            if (have.table == t && have.field == f && have.expression.isEmpty()) return;
        terms.push_back({t, f, {}});
    };
    if (table_.primaryKey() >= 0)
        for (int f : table_.keys()[static_cast<size_t>(table_.primaryKey())].fields)
            add(0, f);
    if (joined_)
        for (int f : joined_->keys()[static_cast<size_t>(joinedKey_.index)].fields)
            add(1, f);
    return terms;
}

// The same text serves the range, the seek and the ORDER BY, so that the three compare the same
// expression.
QString BrowseList::termColumn(const Term& t) const {
    const QString column = (t.table == 0 ? alias_ : joinedAlias_) + QLatin1Char('.') +
                           QString::fromLatin1(tableOf(t.table).fields()[static_cast<size_t>(t.field)].name);
    if (t.expression == QLatin1String("UPPER")) return data::ctx().dialect().upper(column);
    if (t.expression == QLatin1String("LOWER")) return data::ctx().dialect().lower(column);
    return column;
}

// These are the raw values even for an UPPER or LOWER term; statement applies the function to the
// literal when it builds the seek.
QVariantList BrowseList::orderValues(const void* record, const void* joined) const {
    QVariantList v;
    for (const Term& t : orderTerms())
        v << tableOf(t.table).value(t.table == 0 ? record : joined, t.field);
    return v;
}

// Builds each page of the list. `after` is the position to continue from, empty for the first
// page; `forward` gives the direction; `inclusive` admits the position itself; `extra` is one more
// condition, used by the locator.
QString BrowseList::statement(const QVariantList& after, bool forward, bool inclusive, const QString& extra,
                              int limit) const {
    const data::Dialect& dialect = data::ctx().dialect();
    QStringList where;
    const std::vector<Term> terms = orderTerms();
    if (joined_)
        for (const QString& f : joinOn_)
            where << alias_ + QLatin1Char('.') + f + QStringLiteral(" = ") + joinedAlias_ + QLatin1Char('.') +
                         f;
    // The number of leading terms fixed by the range, never more than the key has. It stays 0 for
    // an expression order.
    int range = 0;
    if (order().terms.empty()) {
        range =
            std::min(order().rangeFields,
                     static_cast<int>(table_.keys()[static_cast<size_t>(order().key.index)].fields.size()));
        // One range field with the value 01 gives "alias.field = '01'". A value that is missing
        // compares with the empty or zero value of its type, so the range is never silently
        // dropped.
        for (int i = 0; i < range; ++i) {
            const Term& t = terms[static_cast<size_t>(i)];
            where << termColumn(t) + QStringLiteral(" = ") +
                         literalOf(tableOf(t.table).fields()[static_cast<size_t>(t.field)],
                                   i < rangeNow_.size() ? rangeNow_[i] : QVariant());
        }
    }
    // The parentheses keep an OR inside the filter from escaping the range and join conditions
    // that surround it.
    if (!clip(filter_).isEmpty()) where << QLatin1Char('(') + clip(filter_) + QLatin1Char(')');
    if (!after.isEmpty()) {
        // Pages follow each other by key, never by OFFSET: each one seeks its first row in the
        // index. An expression's position is the same expression over the row's value.
        std::vector<data::Dialect::SeekField> seek;
        // The range fields are skipped because they are equal in every row of the list; only the
        // later terms can tell one position from another.
        for (size_t i = static_cast<size_t>(range); i < terms.size() && i < static_cast<size_t>(after.size());
             ++i) {
            const Term& t = terms[i];
            const data::FieldDef& f = tableOf(t.table).fields()[static_cast<size_t>(t.field)];
            const QVariant& v = after[static_cast<int>(i)];
            // A zero date is passed as the absence of a value, not as a literal, so the seek
            // condition can treat it by the nullable rules of its column.
            const bool noDate = f.type == FieldType::Date && v.toLongLong() == 0;
            QString value = noDate ? QString() : literalOf(f, v);
            if (t.expression == QLatin1String("UPPER")) value = dialect.upper(value);
            if (t.expression == QLatin1String("LOWER")) value = dialect.lower(value);
            seek.push_back({termColumn(t), value, noDate, f.nullable()});
        }
        where << data::Dialect::seekCondition(seek, forward, inclusive, nullptr);
    }
    if (!extra.isEmpty()) where << extra;
    // Going backwards reverses every term, so LIMIT keeps the rows nearest the position. They
    // arrive last first, and callers turn them round.
    QStringList order;
    for (const Term& t : terms)
        order << dialect.orderTerm(termColumn(t), !forward,
                                   tableOf(t.table).fields()[static_cast<size_t>(t.field)].nullable());
    // A joined list reads the second table's rows; the first table's follow by their key.
    const data::TableDef& read = joined_ ? *joined_ : table_;
    const QString& readAlias = joined_ ? joinedAlias_ : alias_;
    // Empty means whole rows, which a joined list always reads.
    const QString narrowed = readColumns();
    QString s = QStringLiteral("SELECT ") +
                (narrowed.isEmpty() ? readAlias + QStringLiteral(".*") : narrowed) +
                QStringLiteral(" FROM ") + QString::fromLatin1(table_.name()) + QLatin1Char(' ') + alias_;
    if (joined_)
        s += QStringLiteral(", ") + QString::fromLatin1(read.name()) + QLatin1Char(' ') + joinedAlias_;
    if (!where.isEmpty()) s += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    s += QStringLiteral(" LIMIT %1").arg(limit);
    return s;
}

// The copy is owned through a shared pointer whose deleter calls the table's own destroyRecord.
// Rows can therefore be moved freely and lines of one header can share its record. A null source
// gives a fresh record.
BrowseList::Record BrowseList::copyOf(const void* record, const void* joined) const {
    auto copy = [](const data::TableDef* t, const void* from) {
        std::shared_ptr<void> p(t->createRecord(), [t](void* r) { t->destroyRecord(r); });
        if (from) t->copyRecord(p.get(), from);
        return p;
    };
    Record r{copy(&table_, record), joined_ ? copy(joined_, joined) : nullptr, {}};
    r.identity = identityOf(r.data.get(), r.joined.get());
    return r;
}

// Returns how many rows the database gave, or -1 when a read fails; `into` gets only those that
// validate accepts. Callers judge the end of the list by the number returned, never by the size of
// `into`.
int BrowseList::readRows(const QString& text, std::vector<Record>& into, QVariantList* last) {
    void* buffer = data::ctx().buffer(table_);
    if (!joined_) {
        data::FileManager& file = data::ctx().file(table_);
        if (!file.sql(text)) return -1;
        // A narrowed row fills only its fields: the others are blank, not another row's.
        const bool narrowed = !readColumns().isEmpty();
        int got = 0;
        for (;;) {
            // Clearing comes before each read, since a narrowed read leaves the fields it does not
            // select untouched.
            if (narrowed) table_.clearRecord(buffer);
            if (!file.next()) break;
            ++got;
            // The position advances even for a row that validate refuses. Otherwise a page with
            // its last rows refused would read those again.
            if (last) *last = orderValues(buffer, nullptr);
            if (validate && !validate()) continue;
            into.push_back(copyOf(buffer, nullptr));
            // A narrowed row is marked incomplete, and place() fetches the rest when it is
            // selected.
            into.back().whole = !narrowed;
        }
        return got;
    }
    // The second table's rows of the page, then their first-table rows in one statement by the
    // join's fields.
    data::FileManager& lines = data::ctx().file(*joined_);
    if (!lines.sql(text)) return -1;
    void* line = data::ctx().buffer(*joined_);
    std::vector<Record> page;
    while (lines.next())
        page.push_back(copyOf(nullptr, line));
    if (page.empty()) return 0;
    auto joinText = [this](const data::TableDef& t, const void* r) {
        QStringList parts;
        for (const QString& f : joinOn_)
            parts << t.value(r, t.fieldIndex(f)).toString();
        return parts.join(QChar(0x1F));
    };
    QStringList any;
    // Lines of one header ask for it once: three lines with join values 7, 7 and 9 give two
    // conditions.
    std::set<QString> asked;
    for (const Record& r : page) {
        if (!asked.insert(joinText(*joined_, r.joined.get())).second) continue;
        QStringList equal;
        for (const QString& f : joinOn_) {
            const int jf = joined_->fieldIndex(f);
            equal << alias_ + QLatin1Char('.') + f + QStringLiteral(" = ") +
                         literalOf(joined_->fields()[static_cast<size_t>(jf)],
                                   joined_->value(r.joined.get(), jf));
        }
        any << QLatin1Char('(') + equal.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    data::FileManager& heads = data::ctx().file(table_);
    if (!heads.sql(QStringLiteral("SELECT ") + alias_ + QStringLiteral(".* FROM ") +
                   QString::fromLatin1(table_.name()) + QLatin1Char(' ') + alias_ +
                   QStringLiteral(" WHERE ") + any.join(QStringLiteral(" OR "))))
        return -1;
    // Headers are found again by the text of their join values, built the same way from both
    // tables. When two headers share those values, the first one read is kept.
    std::map<QString, Record> headOf;
    while (heads.next())
        headOf.emplace(joinText(table_, buffer), copyOf(buffer, nullptr));
    for (Record& r : page) {
        const auto h = headOf.find(joinText(*joined_, r.joined.get()));
        if (h != headOf.end()) r.data = h->second.data; // a header deleted meanwhile stays blank
        r.identity = identityOf(r.data.get(), r.joined.get());
        // Both buffers are filled before validate runs, because it can look at either table.
        table_.copyRecord(buffer, r.data.get());
        joined_->copyRecord(line, r.joined.get());
        if (last) *last = orderValues(r.data.get(), r.joined.get());
        if (validate && !validate()) continue;
        into.push_back(std::move(r));
    }
    return static_cast<int>(page.size());
}

// last_ is both where the page starts and where the next will. A page shorter than pageRows ends
// the list; when the last page is exactly full, one more read returning no rows finds the end. A
// failed read also ends it, so callers that loop stop.
bool BrowseList::readPage() {
    if (exhausted_) return false;
    std::vector<Record> page;
    const int got = readRows(statement(last_, true, false, {}, pageRows), page, &last_);
    if (got < 0) {
        exhausted_ = true;
        return false;
    }
    exhausted_ = got < pageRows;
    for (Record& r : page)
        rows_.push_back(std::move(r));
    return got > 0;
}

// Reads the list from its start and selects the row whose identity is `keep`, or the first row
// when it is empty or not found. The marks are left alone: they are held by identity, so they
// return with their rows.
bool BrowseList::load(const QVariantList& keep) {
    if (orders_.empty()) return false;
    rangeNow_.clear();
    // The range is taken before any page is read, because reading overwrites the very buffer the
    // values come from.
    if (order().rangeValues) {
        rangeNow_ = order().rangeValues();
    } else if (order().terms.empty()) {
        const data::KeyDef& key = table_.keys()[static_cast<size_t>(order().key.index)];
        const void* buffer = data::ctx().buffer(table_);
        for (int i = 0; i < order().rangeFields && i < static_cast<int>(key.fields.size()); ++i)
            rangeNow_ << table_.value(buffer, key.fields[static_cast<size_t>(i)]);
    }
    loaded_ = true;
    rows_.clear();
    last_.clear();
    fromStart_ = true;
    exhausted_ = false;
    bool ok = true;
    ErrorStatus failure;
    int at = 0;
    // With a row to keep, pages are read until it appears or the list ends, so a row far down
    // brings in all those before it. Without one, a single page is enough.
    for (;;) {
        const size_t before = rows_.size();
        readPage();
        // The end of the rows also sets an error code, and that one is not a failure.
        if (data::ctx().errorCode() != 0 && data::ctx().errorCode() != NoRecordError) {
            ok = false;
            failure = data::ctx().status();
        }
        // Only the rows of the new page are compared. `at` counts from 1 like the control, which
        // leaves 0 free to mean not found.
        for (size_t i = before; i < rows_.size() && !keep.isEmpty(); ++i)
            if (rows_[i].identity == keep) at = static_cast<int>(i) + 1;
        if (at || keep.isEmpty() || exhausted_) break;
    }
    if (!at && !rows_.empty()) at = 1;
    window_.window().control(control_).selected = at;
    show();
    computeTotals();
    loadFailed_ = !ok;
    loadChildren();
    // The children's reads must not hide why this list could not be read.
    if (!ok) data::ctx().status() = failure;
    return ok;
}

// Stores the condition and loads from the first row at once. It returns false when the database
// refuses it, with the reason left in the thread's status for the caller.
bool BrowseList::setFilter(const QString& condition) {
    filter_ = condition;
    // The refusal is the caller's to tell, so the file manager keeps quiet about it.
    data::FileManager& file = data::ctx().file(table_);
    ErrorSink* sink = file.errors();
    file.setErrors(nullptr);
    const bool ok = load({});
    // The sink is put back before anything else is read, so only this load is silent.
    file.setErrors(sink);
    if (ok) return true;
    // A refused filter must not widen the list to rows it was meant to keep out (another user's,
    // another period's): the list shows none until a filter the database takes.
    const ErrorStatus refused = data::ctx().status();
    // Redrawing and loading the children can change the status, so the refusal is saved before and
    // restored after.
    showNone();
    data::ctx().status() = refused;
    return false;
}

void BrowseList::showNone() {
    // Shown as empty counts as loaded: the opening must not read it again from a record buffer
    // that another window left.
    loaded_ = true;
    rows_.clear();
    // Marking the list as exhausted also stops scrolling from reading a page.
    exhausted_ = true;
    window_.window().control(control_).selected = 0;
    show();
    computeTotals();
    loadChildren();
}

// The identity is copied before load clears the rows, so the selection follows the record even if
// it moves to another position.
bool BrowseList::resetFromFile() {
    const int at = selected();
    return load(at >= 1 && at <= rowCount() ? rows_[static_cast<size_t>(at - 1)].identity : QVariantList());
}

// Used after a completed form: the buffers hold the saved record, so a row just inserted is found
// and selected.
bool BrowseList::resetFromBuffer() {
    return load(identityOf(data::ctx().buffer(table_), joined_ ? data::ctx().buffer(*joined_) : nullptr));
}

void BrowseList::present(size_t row) {
    const Record& r = rows_[row];
    table_.copyRecord(data::ctx().buffer(table_), r.data.get());
    if (joined_) joined_->copyRecord(data::ctx().buffer(*joined_), r.joined.get());
}

// Puts a row in the buffers for use rather than for drawing, which is why an incomplete one is
// completed here. The fetch looks up by the primary key that present has just copied into the
// buffer.
void BrowseList::place(size_t row) {
    present(row);
    Record& r = rows_[row];
    if (r.whole) return;
    // Once: the whole row is kept in the list for its next selection.
    data::Context& c = data::ctx();
    // A failed fetch here is not the caller's error, so the earlier status is put back.
    const ErrorStatus before = c.status();
    if (c.file(table_).tryFetch(data::KeyRef{tableFn_, table_.primaryKey()})) {
        table_.copyRecord(r.data.get(), c.buffer(table_));
        r.whole = true;
    } else {
        present(row); // gone meanwhile: the row as the page read it
        c.status() = before;
    }
}

// Asks for narrowed statements, with `more` naming the first-table fields that computed columns or
// callbacks read. Until a row is placed, fields not selected are blank.
BrowseList& BrowseList::readsOnly(const QStringList& more) {
    narrow_ = true;
    readsAlso_ = more;
    return *this;
}

QString BrowseList::readColumns() const {
    // Narrowing needs a primary key and a table function to fetch the whole row later, and it does
    // not apply to joined lists. An empty result means whole rows.
    if (!narrow_ || joined_ || table_.primaryKey() < 0 || !tableFn_) return {};
    std::set<int> fields(columnFields_.begin(), columnFields_.end());
    for (int f : table_.keys()[static_cast<size_t>(table_.primaryKey())].fields)
        fields.insert(f);
    // The fields of the orders are needed even if no column shows them: the page position is taken
    // from the record, and a blank there would make the next page start in the wrong place. All
    // orders are included, as the user can switch.
    for (const Order& o : orders_) {
        if (o.key.index >= 0)
            for (int f : table_.keys()[static_cast<size_t>(o.key.index)].fields)
                fields.insert(f);
        for (const Term& t : o.terms)
            if (t.table == 0) fields.insert(t.field);
    }
    for (const QString& name : readsAlso_)
        if (const int f = table_.fieldIndex(name); f >= 0) fields.insert(f);
    QStringList columns;
    for (int f : fields)
        columns << alias_ + QLatin1Char('.') +
                       QString::fromLatin1(table_.fields()[static_cast<size_t>(f)].name);
    return columns.join(QStringLiteral(", "));
}

// Marks are a set of identities, not of positions, so they hold when the list is sorted or read
// again.
bool BrowseList::markAt(size_t row) const {
    return marks_.count(identityText(rows_[row].identity)) != 0;
}

void BrowseList::setMarkAt(size_t row, bool on) {
    const QString id = identityText(rows_[row].identity);
    if (on)
        marks_.insert(id);
    else
        marks_.erase(id);
}

// Adds the next page below the rows already held; false means there was none.
bool BrowseList::fetchMore() {
    if (!readPage()) return false;
    show();
    computeTotals();
    return true;
}

// There are rows above only after locate has jumped into the middle of the list; a list loaded
// from its start returns false at once.
bool BrowseList::fetchBefore() {
    if (fromStart_ || orders_.empty()) return false;
    std::vector<Record> page;
    // Descending from the earliest row read, so that each page seeks its place in the index.
    const int got = readRows(statement(first_, false, false, {}, pageRows), page, &first_);
    if (got < 0) return false;
    fromStart_ = got < pageRows;
    if (page.empty()) return false;
    Control& list = window_.window().control(control_);
    // Rows are about to go in above, so the selection moves down with its record: row 3 becomes 23
    // when 20 are added.
    if (list.selected >= 1) list.selected += static_cast<int>(page.size());
    // The page came in descending order, so it is inserted from its end to restore the list's
    // order.
    rows_.insert(rows_.begin(), std::make_move_iterator(page.rbegin()), std::make_move_iterator(page.rend()));
    show();
    computeTotals();
    return true;
}

// Returns true when the tab belongs to an order, even one already active; only a real change reads
// the list again.
bool BrowseList::chooseTab(const QString& tab) {
    for (size_t i = 0; i < orders_.size(); ++i) {
        if (!sameControl(orders_[i].tab, tab)) continue;
        if (static_cast<int>(i) != order_) {
            order_ = static_cast<int>(i);
            resetFromFile();
        }
        return true;
    }
    return false;
}

namespace {
// The smallest text whose case-folded form is at or after `wanted` (case-folded), in code-point
// order: no row before it can be reached by the locator. Exact for ASCII; a non-ASCII character
// ends it, which only widens the rows read.
QString lowestReaching(const QString& wanted) {
    // "bc" gives BC, and "12" stays 12. "a_b" gives AA: the underscore sorts before the letters
    // once folded, so the bound stops there with the lowest letter that can follow.
    QString bound;
    for (QChar ch : wanted.toLower()) {
        const char16_t c = ch.unicode();
        if (c >= 0x80) break;
        if (c >= 'a' && c <= 'z') {
            bound += QChar(c - 'a' + 'A'); // an upper-case letter folds to it and sorts first
        } else if (c >= 0x5B && c <= 0x60) {
            bound += QLatin1Char('A'); // every letter folds past these
            break;
        } else {
            bound += ch;
        }
    }
    return bound;
}
} // namespace

// Selects the first row whose sort value is at or after the typed one. It looks among the loaded
// rows, then reads on from the database, and ends on the last row when none qualifies.
bool BrowseList::locate(const QString& value) {
    if (orders_.empty()) return false;
    const std::vector<Term> terms = orderTerms();
    size_t at = 0;
    // The search uses the first key field after the range, because the range fields are equal in
    // all rows. A key wholly taken by the range leaves nothing to search.
    if (order().terms.empty()) {
        const data::KeyDef& key = table_.keys()[static_cast<size_t>(order().key.index)];
        if (order().rangeFields >= static_cast<int>(key.fields.size())) return false;
        at = static_cast<size_t>(order().rangeFields);
    }
    const Term& term = terms[at];
    const data::TableDef& def = tableOf(term.table);
    const int field = term.field;
    const data::FieldDef& fd = def.fields()[static_cast<size_t>(field)];
    const bool text = fd.isText();
    // A Step locator looks at the first character only; the others use the whole text.
    const QString wanted = locatorKind_ == LocatorKind::Step ? clip(value).left(1) : clip(value);
    const double number = text ? 0 : deformatNumber(wanted, QString());
    // The comparison ignores case for text and is numeric for the rest, so rows the SQL bound lets
    // in too early are still passed over here.
    auto reached = [&](const Record& r) {
        const QVariant v = def.value(term.table == 0 ? r.data.get() : r.joined.get(), field);
        return text ? QString::compare(clip(v.toString()), wanted, Qt::CaseInsensitive) >= 0
                    : v.toDouble() >= number;
    };
    if (fromStart_) {
        // The loaded rows can answer only if they begin at the start of the list. After a jump, an
        // earlier row that also qualifies might not be loaded.
        for (size_t i = 0; i < rows_.size(); ++i)
            if (reached(rows_[i])) return selectRow(static_cast<int>(i) + 1);
        if (exhausted_) return selectRow(rowCount());
    }
    // Past the rows loaded: keyed statements from the lowest value that can reach, then one redraw
    // of the list from the row found.
    const QString column = termColumn(term);
    // The bound lets the index skip rows that cannot qualify. Dates and LOWER expressions get
    // none, so for them the search reads on page by page from the last row loaded, or from the
    // start after a jump.
    QString bound;
    if (text && term.expression.isEmpty())
        bound = column + QStringLiteral(" >= ") + FNSQLFMT(lowestReaching(wanted));
    else if (text && term.expression == QLatin1String("UPPER"))
        bound =
            column + QStringLiteral(" >= ") + data::ctx().dialect().upper(FNSQLFMT(lowestReaching(wanted)));
    else if (!text && fd.type != FieldType::Date)
        bound = column + QStringLiteral(" >= ") + FNSQLFMT(number);
    // A bound is sought from itself: starting after the last row loaded as well would make the index
    // scan from that row up to the bound. The rows between the bound and the last row loaded were
    // all looked at above and none reaches, so the first row found is the same.
    QVariantList from = fromStart_ && bound.isEmpty() ? last_ : QVariantList();
    // `from` is replaced by the last position of every page read, while the bound stays in the
    // condition, so the loop moves forward and ends at the first short page.
    for (;;) {
        std::vector<Record> page;
        const int got = readRows(statement(from, true, false, bound, pageRows), page, &from);
        if (got < 0) return false;
        for (Record& r : page) {
            if (!reached(r)) continue;
            // The list restarts at the row found, which is at once the first and the last
            // position. readPage then adds those that follow, and fromStart_ is false so that
            // scrolling up can fetch those before it.
            rows_.clear();
            rows_.push_back(std::move(r));
            last_ = orderValues(rows_.front().data.get(), rows_.front().joined.get());
            first_ = last_;
            fromStart_ = false;
            exhausted_ = false;
            readPage();
            window_.window().control(control_).selected = 1;
            show();
            computeTotals();
            return true;
        }
        if (got < pageRows) break;
    }
    // None reaches: the last page of the list, on its last row.
    std::vector<Record> tail;
    // Reads backwards from the end of the list, with first_ left at the earliest row read so that
    // fetchBefore can continue from it.
    const int got = readRows(statement({}, false, false, {}, pageRows), tail, &first_);
    if (got < 0) return false;
    if (tail.empty()) return selectRow(rowCount());
    rows_.assign(std::make_move_iterator(tail.rbegin()), std::make_move_iterator(tail.rend()));
    fromStart_ = got < pageRows;
    exhausted_ = true;
    window_.window().control(control_).selected = rowCount();
    show();
    computeTotals();
    return true;
}

// A new record starts blank apart from the fields of the range, so it belongs to the part of the
// table being shown. Expression orders have no range and give only the blank record.
void BrowseList::primeRange() {
    void* buffer = data::ctx().buffer(table_);
    table_.clearRecord(buffer);
    if (orders_.empty() || !order().terms.empty()) return;
    const data::KeyDef& key = table_.keys()[static_cast<size_t>(order().key.index)];
    FieldValues values;
    for (int i = 0; i < rangeNow_.size() && i < static_cast<int>(key.fields.size()); ++i) {
        table_.setValue(buffer, key.fields[static_cast<size_t>(i)], rangeNow_[i]);
        values.emplace_back(key.fields[static_cast<size_t>(i)], rangeNow_[i]);
    }
    // The form clears its record: it takes these back after.
    primeNewRecord(table_, std::move(values));
}

// Reads the selected row again before a form opens on it. The buffer is placed first, because the
// fetches take their key from it. False means a row is no longer there; a table without a primary
// key keeps the row as the list read it.
bool BrowseList::refetchSelected() {
    if (selected() < 1) return false;
    toBuffer(selected());
    // The row as stored now, read so that the file manager can change or delete it.
    if (joined_ && !data::ctx().file(*joined_).tryFetch(joinedKey_)) return false;
    if (table_.primaryKey() < 0 || !tableFn_) return true;
    return data::ctx().file(table_).tryFetch(data::KeyRef{tableFn_, table_.primaryKey()});
}

bool BrowseList::prepareAction() {
    return refetchSelected();
}

void BrowseList::primeNew() {
    primeRange();
}

// The values set aside by primeRange are taken away here if the form did not use them, so they
// cannot fill a later new record.
void BrowseList::afterInsert() {
    takeNewRecordPrimes(table_);
}

// After a completed form the list follows the record in the buffers, which may have a new key;
// after a cancelled one it returns to the row selected before.
void BrowseList::afterUpdate(int response) {
    if (response == Response::Completed)
        resetFromBuffer();
    else
        resetFromFile();
}

// Reads the remaining pages before drawing once. After a locate, the rows above the first one
// loaded are not fetched by this.
void BrowseList::showEverything() {
    while (readPage()) {
    }
    show();
    computeTotals();
}

bool ListDeclaration::exportRows() {
    // The window's name becomes the file name, with the colon replaced because Windows does not
    // allow it: "A:B" gives A_B.csv in the documents folder.
    return exportRows(
        QDir(runtime::DocumentsFolder())
            .filePath(QString(window_.window().name()).replace(QLatin1Char(':'), QLatin1Char('_')) +
                      QStringLiteral(".csv")));
}

// Returns the values without their pictures, for code that needs the data, whereas exportRows
// writes the cells as they are drawn. Marks are given as 1 or 0.
std::vector<QStringList> ListDeclaration::storedRows() {
    showEverything();
    std::vector<QStringList> rows;
    const size_t n = shownRows();
    rows.reserve(n);
    if (beforeRows) beforeRows();
    for (size_t r = 0; r < n; ++r) {
        present(r);
        if (prepareRow) prepareRow();
        QStringList row;
        for (size_t i = 0; i < columns_.size(); ++i)
            row << (static_cast<int>(i) == markColumn_
                        ? (markAt(r) ? QStringLiteral("1") : QStringLiteral("0"))
                        : clip(cellText(columns_[i](), {})));
        rows.push_back(std::move(row));
    }
    // The loop leaves the buffers on the last row, so the selected one is placed again.
    toBuffer(selected());
    return rows;
}

bool ListDeclaration::exportRows(const QString& path) {
    // Every row, not only the pages shown so far.
    showEverything();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const Control& list = window_.window().control(control_);
    // For example, the value a "b", c is written as "a ""b"", c", and plain text goes out
    // unquoted.
    auto field = [](QString text) {
        // A value that holds the separator, a quote or a line break is quoted, its quotes doubled.
        text = text.trimmed();
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
            text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
            return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QLatin1Char('"');
        return text;
    };
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    QStringList line;
    for (const runtime::ListColumn& c : list.columns)
        line << field(c.header);
    out << line.join(QLatin1Char(',')) << "\r\n";
    for (const runtime::ListRow& row : list.rows) {
        line.clear();
        // A row with fewer cells than headers ends early instead of reading past its end.
        for (size_t i = 0; i < list.columns.size() && i < row.size(); ++i)
            line << field(row[i].text);
        out << line.join(QLatin1Char(',')) << "\r\n";
    }
    out.flush();
    // Checked after the flush, since a full disk may show only when the buffered text is written.
    if (file.error() != QFileDevice::NoError) return false;
    file.close();
    // Values over 32 mean success in the Windows shell convention. False can therefore also mean
    // that the file was written but nothing could open it.
    return runtime::ShellOpen(runtime::CurrentWindow(), path) > 32;
}

BrowseList& BrowseManager::addList(const QString& listControl, const data::TableDef& table,
                                   const QString& alias) {
    return adoptList<BrowseList>(listControl, table, alias);
}

ListDeclaration* BrowseManager::listOf(const QString& control) {
    for (auto& l : lists_)
        if (sameControl(l->control(), control)) return l.get();
    return nullptr;
}

// Keys act on the list that has the focus, or on the first one when the focus is on another
// control.
ListDeclaration* BrowseManager::currentList() {
    if (ListDeclaration* l = listOf(window().focus())) return l;
    return lists_.empty() ? nullptr : lists_.front().get();
}

void BrowseManager::resetLists() {
    for (auto& l : lists_)
        l->resetFromFile();
}

namespace {
void pressSelectOnEnter(runtime::Window& w) {
    // Opened to choose, Enter chooses as the select button and a double click do, whatever the
    // window names its select button; a default the window chose itself stays.
    const Control* named = w.find(w.defaultButton());
    if (named && named->kind == runtime::ControlKind::Button) return;
    // The button is recognised by its text without the accelerator mark, so "&Seleccionar"
    // matches.
    for (const Control& c : w.controls())
        if (c.kind == runtime::ControlKind::Button &&
            QString(c.prompt)
                    .remove(QLatin1Char('&'))
                    .trimmed()
                    .compare(QLatin1String("Seleccionar"), Qt::CaseInsensitive) == 0) {
            w.setDefaultButton(c.name);
            return;
        }
}
} // namespace

int BrowseManager::Init() {
    // Headers and values matched by position must agree: a list short of a column would show
    // another field under its header.
    for (auto& l : lists_) {
        const Control* c = window().find(l->control_);
        // A list whose control does not exist counts as having no headers, which fails the check
        // if it has values.
        const size_t headers = c ? c->columns.size() : 0;
        if (headers != l->columns_.size())
            throw std::logic_error(
                (window().name() + QStringLiteral(": list ") + l->control_ +
                 QStringLiteral(" has %1 headers and %2 values").arg(headers).arg(l->columns_.size()))
                    .toStdString());
        // Text typed in a locator that is no control would never reach the list.
        for (const QString& locator : l->locators())
            requireControl(locator, QStringLiteral("the list ") + l->control_ + QStringLiteral("'s locator"));
    }
    const int level = SecuredWindow::Init();
    if (level != Level::Benign) return level;
    for (auto& l : lists_) {
        // A list that was already filtered or emptied while the window was opening is not read a
        // second time.
        if (!l->loaded_) l->load({});
        // Runs the refresh and the totals once, so the window shows them before its first event.
        l->afterEvent();
    }
    if (request() == Request::Select) pressSelectOnEnter(window());
    return Level::Benign;
}

bool BrowseManager::readsItself(const QString& control) const {
    for (const auto& l : lists_)
        if (l->locates(control)) return true;
    return SecuredWindow::readsItself(control);
}

// The event is handled first and the lists are refreshed after, so they show its effect. A window
// that is closing skips the refresh.
int BrowseManager::TakeEvent() {
    const int level = SecuredWindow::TakeEvent();
    if (!window().closeRequested())
        for (auto& l : lists_)
            l->afterEvent();
    return level;
}

// Gives an action to each button the list names; a window opened to view gets none. CleanUpActions
// only takes bindings away, so it must run after this.
void BrowseManager::BindLists() {
    const bool bind = request() != Request::View;
    for (auto& l : lists_) {
        l->insertBound = bind && !l->insertButton().isEmpty();
        l->changeBound = bind && !l->changeButton().isEmpty();
        l->deleteBound = bind && !l->deleteButton().isEmpty();
    }
}

void BrowseManager::ButtonsByRights() {
    // With no right recorded every update procedure would open to view only: a button that says
    // "Insertar" or "Cambiar" and opens a record to look at is not offered (a double-click still
    // shows the chosen record), as for a user whose rights say view only.
    for (auto& l : lists_) {
        // Everything is hidden first and then shown right by right, so the result does not depend
        // on what an earlier call left visible.
        for (const QString& b : {l->insertButton(), l->changeButton(), l->deleteButton()})
            if (!b.isEmpty()) window().hide(b);
        if (SEC.A_ADI && !l->insertButton().isEmpty()) window().hide(l->insertButton(), false);
        if (SEC.A_MOD && !l->changeButton().isEmpty()) window().hide(l->changeButton(), false);
        if (SEC.A_BOR && !l->deleteButton().isEmpty()) window().hide(l->deleteButton(), false);
    }
}

void BrowseManager::CleanUpActions() {
    auto hidden = [this](const QString& b) {
        const Control* c = b.isEmpty() ? nullptr : window().find(b);
        return c && c->hidden;
    };
    // Hidden buttons are gathered over all lists before any binding is touched, because one hidden
    // button affects the other lists too.
    bool insertHidden = false, changeHidden = false, deleteHidden = false;
    for (auto& l : lists_) {
        insertHidden = insertHidden || hidden(l->insertButton());
        changeHidden = changeHidden || hidden(l->changeButton());
        deleteHidden = deleteHidden || hidden(l->deleteButton());
    }
    const bool anyHidden = insertHidden || changeHidden || deleteHidden;
    const bool rightMissing = SEC.A_ADI == 0 || SEC.A_MOD == 0 || SEC.A_BOR == 0;
    for (auto& l : lists_) {
        // A missing right removes its action only when Derechos is above zero. With zero, an
        // action is lost here only through a hidden button.
        if (SEC.Derechos > 0) {
            if (SEC.A_ADI == 0) l->insertBound = false;
            if (SEC.A_MOD == 0) l->changeBound = false;
            if (SEC.A_BOR == 0) l->deleteBound = false;
        }
        // The popup menu goes as soon as one of the three actions is hidden or lacks its right,
        // even if the others stay bound.
        if (anyHidden || rightMissing) l->hasPopup = false;
        // A hidden button of any list takes its action from every list of the window.
        if (insertHidden) l->insertBound = false;
        if (changeHidden) l->changeBound = false;
        if (deleteHidden) l->deleteBound = false;
    }
    // Only the actions left bound have their keys.
    for (auto& l : lists_) {
        if (l->insertBound) window().alert(ListKey::Insert);
        if (l->changeBound) window().alert(ListKey::CtrlEnter);
        if (l->deleteBound) window().alert(ListKey::Delete);
        if (l->hasPopup) window().alert(ListKey::MouseRight);
    }
}

// Buttons are matched to lists in the order the lists were added, and the first match takes the
// event. Insert needs no selected row; change and delete ask for one first.
int BrowseManager::TakeAccepted(Control& control) {
    for (auto& l : lists_) {
        if (sameControl(l->insertButton(), control.name)) return l->insert(), Level::Benign;
        if (sameControl(l->changeButton(), control.name)) {
            // An unbound action gives no message: change() then does nothing.
            if (l->changeBound && !tellWhenNoneChosen(*l, window().caption(), QStringLiteral("cambiar")))
                return Level::Notify;
            return l->change(), Level::Benign;
        }
        if (sameControl(l->deleteButton(), control.name)) {
            if (l->deleteBound && !tellWhenNoneChosen(*l, window().caption(), QStringLiteral("borrar")))
                return Level::Notify;
            return l->remove(), Level::Benign;
        }
        // takesLocator may switch the order, so it has to run before locate, which searches in the
        // active one.
        if (l->takesLocator(control.name)) return l->locate(control.value), Level::Benign;
        if (sameControl(l->clearButton_, control.name)) return l->clearMarks(), Level::Benign;
        if (sameControl(l->invertButton_, control.name)) return l->invertMarks(), Level::Benign;
    }
    return SecuredWindow::TakeAccepted(control);
}

int BrowseManager::TakeSelected(Control& control) {
    // The control may be the tab itself or something placed on one. Its own name is tried first,
    // then the tab it sits on.
    for (auto& l : lists_)
        if (!l->chooseTab(control.name) && !control.tab.isEmpty()) l->chooseTab(control.tab);
    return SecuredWindow::TakeSelected(control);
}

int BrowseManager::TakeNewSelection(Control& control) {
    if (ListDeclaration* l = listOf(control.name)) {
        // The record is placed before the children load, so they follow the row just selected and
        // not the previous one.
        l->toBuffer(l->selected());
        l->loadChildren();
    }
    return SecuredWindow::TakeNewSelection(control);
}

// The same gesture chooses, changes, views or marks, depending on the request, the rights and the
// bindings.
int BrowseManager::TakeDoubleClick(Control& control) {
    if (ListDeclaration* l = listOf(control.name)) {
        // With nothing to change and no choice to make, a double click on a list with marks turns
        // the mark on or off.
        if (l->hasMarks() && request() != Request::Select && !l->changeBound) {
            l->toggle(l->selected());
            return Level::Benign;
        }
        if (request() == Request::Select) {
            // The chosen row goes into the buffers before the window closes, because that is where
            // the caller reads it.
            l->toBuffer(l->selected());
            close(Response::Completed);
        } else if (!l->changeBound && SEC.Derechos == 0 && request() != Request::View &&
                   !l->changeButton().isEmpty()) {
            // The list has a change button but no right is recorded, so the record opens to view
            // only. This runs without changeBound, which change() would require.
            l->runOnSelected(Request::View);
        } else {
            l->change();
        }
        return Level::Benign;
    }
    return SecuredWindow::TakeDoubleClick(control);
}

int BrowseManager::TakeFieldEvent() {
    const runtime::EventKind kind = event().kind;
    if (kind == runtime::EventKind::Toggle) {
        if (ListDeclaration* l = listOf(event().control)) l->toggle(l->selected());
        return Level::Benign;
    }
    if (kind == runtime::EventKind::ListEnd || kind == runtime::EventKind::ListStart) {
        // Reaching an end of the list fetches the neighbouring page. The answer is the same when
        // there are no more rows.
        if (ListDeclaration* l = listOf(event().control)) {
            if (kind == runtime::EventKind::ListEnd)
                l->fetchMore();
            else
                l->fetchBefore();
            return Level::Benign;
        }
    }
    return SecuredWindow::TakeFieldEvent();
}

int BrowseManager::TakeWindowEvent() {
    if (int level = SecuredWindow::TakeWindowEvent(); level != Level::Benign) return level;
    // Only the keys alerted by CleanUpActions matter from here, and they act on the current list.
    if (event().kind != runtime::EventKind::AlertKey) return Level::Benign;
    ListDeclaration* l = currentList();
    if (!l) return Level::Benign;
    switch (event().key) {
    case ListKey::Insert:
        l->insert();
        return Level::Notify;
    case ListKey::CtrlEnter:
        // Keys ask for a selected row just as the buttons do; change() checks the binding again by
        // itself.
        if (tellWhenNoneChosen(*l, window().caption(), QStringLiteral("cambiar"))) l->change();
        return Level::Notify;
    case ListKey::Delete:
        if (tellWhenNoneChosen(*l, window().caption(), QStringLiteral("borrar"))) l->remove();
        return Level::Notify;
    case ListKey::MouseRight:
        l->popupMenu();
        return Level::Notify;
    default:
        return Level::Benign;
    }
}

// The lambdas keep a reference to the list, which must live as long as the window's handlers.
void BrowseManager::catalogueButtons(BrowseList& list, int procedure, const CatalogueButtons& names) {
    button(names.select, QStringLiteral("&Seleccionar"));
    list.actionButtons(names.insert, names.change, names.remove, procedure);
    button(names.close, names.closeText);
    button(names.help, QStringLiteral("Ayuda"));
    setCancelControl(names.close);
    // The select button appears only when the window was opened to choose a record and the
    // catalogue allows it.
    showWhen(names.select,
             [this, selectable = names.selectable] { return selectable && request() == Request::Select; });
    onAccepted(names.select, [this, &list](runtime::Control&) {
        // selectRow also places the row in the buffers, so the window closes as completed only
        // with the chosen record ready for the caller.
        if (tellWhenNoneChosen(list, window().caption(), QStringLiteral("elegir")) &&
            list.selectRow(list.selected()))
            close(Response::Completed);
        return Level::Notify;
    });
}

} // namespace zort::framework
