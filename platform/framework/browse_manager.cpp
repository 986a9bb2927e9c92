// Browse lists and the browse skeleton: loading pages of a table in key order within a range and
// a filter, the display rows, the locators, the update actions, and the binding of those actions
// by the request, the rights and the control rules.
#include "platform/framework/browse_manager.h"

#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/runtime/runtime.h"

#include <stdexcept>

namespace zort::framework {

using accounting::FNSQLFMT;
using data::FieldType;
using runtime::Control;

namespace {
// A field's value as an SQL literal.
QString literalOf(const data::FieldDef& f, const QVariant& v) {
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
    if (picture.isEmpty()) return number ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    return number ? format(v.toDouble(), picture) : format(v.toString(), picture);
}

bool sameControl(const QString& a, const QString& b) {
    return !a.isEmpty() && QString::compare(clip(a), clip(b), Qt::CaseInsensitive) == 0;
}
} // namespace

BrowseList::BrowseList(BrowseManager& window, const QString& listControl, const data::TableDef& table,
                       const QString& alias)
    : window_(window), control_(listControl), table_(table), alias_(alias) {}

BrowseList::ColumnValue BrowseList::fieldValue(const QString& field) const {
    const int f = table_.fieldIndex(field);
    if (f < 0)
        throw std::invalid_argument((QStringLiteral("table ") + QString::fromLatin1(table_.name()) +
                                     QStringLiteral(" has no field ") +
                                     (field.isEmpty() ? QStringLiteral("(none)") : field))
                                        .toStdString());
    const data::TableDef* t = &table_;
    return [t, f] { return t->value(data::ctx().buffer(*t), f); };
}

void BrowseList::addColumn(ColumnValue value, runtime::ListColumn column) {
    runtime::Window& w = window_.window();
    if (!w.find(control_)) w.add(Control::list(control_, {}));
    w.control(control_).columns.push_back(std::move(column));
    columns_.push_back(std::move(value));
}

BrowseList& BrowseList::column(const QString& field, const QString& header, const QString& picture,
                               const QString& group) {
    addColumn(fieldValue(field), {header, picture, group});
    return *this;
}

BrowseList& BrowseList::column(ColumnValue value, const QString& header, const QString& picture,
                               const QString& group) {
    if (!value)
        throw std::invalid_argument((window_.window().name() + QStringLiteral(": column ") + header +
                                     QStringLiteral(" of ") + control_ + QStringLiteral(" shows nothing"))
                                        .toStdString());
    addColumn(std::move(value), {header, picture, group});
    return *this;
}

BrowseList& BrowseList::hiddenColumn(const QString& field) {
    runtime::ListColumn c;
    c.header = field;
    c.hidden = true;
    addColumn(fieldValue(field), std::move(c));
    return *this;
}

BrowseList& BrowseList::sortOrder(data::KeyRef key, int rangeFields, const QString& tab,
                                  std::function<QVariantList()> rangeValues) {
    orders_.push_back({key, rangeFields, tab, std::move(rangeValues)});
    return *this;
}

BrowseList& BrowseList::buttons(const QString& insert, const QString& change, const QString& remove,
                                int procedure) {
    insertButton_ = insert;
    changeButton_ = change;
    deleteButton_ = remove;
    procedure_ = procedure;
    return *this;
}

BrowseList& BrowseList::locator(const QString& control, LocatorKind kind) {
    locatorControl_ = control;
    locatorKind_ = kind;
    return *this;
}

BrowseList& BrowseList::refreshes(BrowseList& child) {
    children_.push_back(&child);
    return *this;
}

QVariantList BrowseList::identityOf(const void* record) const {
    QVariantList id;
    if (table_.primaryKey() < 0) return id;
    for (int f : table_.keys()[static_cast<size_t>(table_.primaryKey())].fields)
        id << table_.value(record, f);
    return id;
}

std::vector<int> BrowseList::orderFields() const {
    // The key's fields, then the primary key's, so that every row has its own place.
    std::vector<int> order = table_.keys()[static_cast<size_t>(this->order().key.index)].fields;
    if (table_.primaryKey() >= 0)
        for (int f : table_.keys()[static_cast<size_t>(table_.primaryKey())].fields)
            if (std::find(order.begin(), order.end(), f) == order.end()) order.push_back(f);
    return order;
}

QVariantList BrowseList::orderValues(const void* record) const {
    QVariantList v;
    for (int f : orderFields())
        v << table_.value(record, f);
    return v;
}

QString BrowseList::statement(const QVariantList& after, bool forward, bool inclusive, const QString& extra,
                              int limit) const {
    const QString a = alias_ + QLatin1Char('.');
    auto column = [&](int f) {
        return a + QString::fromLatin1(table_.fields()[static_cast<size_t>(f)].name);
    };
    QStringList where;
    const std::vector<int> fields = orderFields();
    const int range =
        std::min(order().rangeFields,
                 static_cast<int>(table_.keys()[static_cast<size_t>(order().key.index)].fields.size()));
    for (int i = 0; i < range; ++i) {
        const data::FieldDef& f = table_.fields()[static_cast<size_t>(fields[static_cast<size_t>(i)])];
        where << column(fields[static_cast<size_t>(i)]) + QStringLiteral(" = ") +
                     literalOf(f, i < rangeNow_.size() ? rangeNow_[i] : QVariant());
    }
    if (!clip(filter_).isEmpty()) where << QLatin1Char('(') + clip(filter_) + QLatin1Char(')');
    if (!after.isEmpty()) {
        // Pages follow each other by key, never by OFFSET: each one seeks its first row in the index.
        std::vector<data::Dialect::SeekField> seek;
        for (size_t i = static_cast<size_t>(range);
             i < fields.size() && i < static_cast<size_t>(after.size()); ++i) {
            const data::FieldDef& f = table_.fields()[static_cast<size_t>(fields[i])];
            const QVariant& v = after[static_cast<int>(i)];
            const bool noDate = f.type == FieldType::Date && v.toLongLong() == 0;
            seek.push_back({column(fields[i]), noDate ? QString() : literalOf(f, v), noDate, f.nullable()});
        }
        where << data::Dialect::seekCondition(seek, forward, inclusive, nullptr);
    }
    if (!extra.isEmpty()) where << extra;
    QStringList terms;
    for (int f : fields)
        terms << data::ctx().dialect().orderTerm(column(f), !forward,
                                                 table_.fields()[static_cast<size_t>(f)].nullable());
    QString s = QStringLiteral("SELECT ") + a + QStringLiteral("* FROM ") +
                QString::fromLatin1(table_.name()) + QLatin1Char(' ') + alias_;
    if (!where.isEmpty()) s += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    s += QStringLiteral(" LIMIT %1").arg(limit);
    return s;
}

int BrowseList::readRows(const QString& text, std::vector<Record>& into, QVariantList* last) {
    data::FileManager& file = data::ctx().file(table_);
    if (!file.sql(text)) return -1;
    int got = 0;
    void* buffer = data::ctx().buffer(table_);
    while (file.next()) {
        ++got;
        if (last) *last = orderValues(buffer);
        if (validate && !validate()) continue;
        const data::TableDef* t = &table_;
        Record r{std::shared_ptr<void>(t->createRecord(), [t](void* p) { t->destroyRecord(p); }), {}};
        t->copyRecord(r.data.get(), buffer);
        r.identity = identityOf(buffer);
        into.push_back(std::move(r));
    }
    return got;
}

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

bool BrowseList::load(const QVariantList& keep) {
    if (orders_.empty()) return false;
    const data::KeyDef& key = table_.keys()[static_cast<size_t>(order().key.index)];
    rangeNow_.clear();
    if (order().rangeValues) {
        rangeNow_ = order().rangeValues();
    } else {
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
    for (;;) {
        const size_t before = rows_.size();
        readPage();
        if (data::ctx().errorCode() != 0 && data::ctx().errorCode() != NoRecordError) {
            ok = false;
            failure = data::ctx().status();
        }
        for (size_t i = before; i < rows_.size() && !keep.isEmpty(); ++i)
            if (rows_[i].identity == keep) at = static_cast<int>(i) + 1;
        if (at || keep.isEmpty() || exhausted_) break;
    }
    if (!at && !rows_.empty()) at = 1;
    window_.window().control(control_).selected = at;
    show();
    for (BrowseList* child : children_)
        child->load({});
    // The children's reads must not hide why this list could not be read.
    if (!ok) data::ctx().status() = failure;
    return ok;
}

void BrowseList::show() {
    Control& list = window_.window().control(control_);
    const int at = list.selected;
    list.rows.clear();
    void* buffer = data::ctx().buffer(table_);
    if (beforeRows) beforeRows();
    for (const Record& r : rows_) {
        table_.copyRecord(buffer, r.data.get());
        if (prepareRow) prepareRow();
        runtime::ListRow row;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const QString picture = i < list.columns.size() ? list.columns[i].picture : QString();
            row.push_back({cellText(columns_[i](), picture), {}});
        }
        if (colours) colours(row);
        list.rows.push_back(std::move(row));
    }
    list.selected = at;
    toBuffer(at);
}

void BrowseList::toBuffer(int row) {
    if (row < 1 || row > rowCount()) return;
    table_.copyRecord(data::ctx().buffer(table_), rows_[static_cast<size_t>(row - 1)].data.get());
}

int BrowseList::selected() const {
    const Control* c = window_.window().find(control_);
    return c ? c->selected : 0;
}

bool BrowseList::selectRow(int row) {
    if (row < 1 || row > rowCount()) return false;
    window_.window().control(control_).selected = row;
    toBuffer(row);
    return true;
}

bool BrowseList::setFilter(const QString& condition) {
    filter_ = condition;
    // The refusal is the caller's to tell, so the file manager keeps quiet about it.
    data::FileManager& file = data::ctx().file(table_);
    ErrorSink* sink = file.errors();
    file.setErrors(nullptr);
    const bool ok = load({});
    file.setErrors(sink);
    if (ok) return true;
    // A refused filter must not widen the list to rows it was meant to keep out (another user's,
    // another period's): the list shows none until a filter the database takes.
    const ErrorStatus refused = data::ctx().status();
    rows_.clear();
    exhausted_ = true;
    window_.window().control(control_).selected = 0;
    show();
    for (BrowseList* child : children_)
        child->load({});
    data::ctx().status() = refused;
    return false;
}

bool BrowseList::resetFromFile() {
    const int at = selected();
    return load(at >= 1 && at <= rowCount() ? rows_[static_cast<size_t>(at - 1)].identity : QVariantList());
}

bool BrowseList::resetFromBuffer() {
    return load(identityOf(data::ctx().buffer(table_)));
}

bool BrowseList::fetchMore() {
    if (!readPage()) return false;
    show();
    return true;
}

bool BrowseList::fetchBefore() {
    if (fromStart_ || orders_.empty()) return false;
    std::vector<Record> page;
    // Descending from the earliest row read, so that each page seeks its place in the index.
    const int got = readRows(statement(first_, false, false, {}, pageRows), page, &first_);
    if (got < 0) return false;
    fromStart_ = got < pageRows;
    if (page.empty()) return false;
    Control& list = window_.window().control(control_);
    if (list.selected >= 1) list.selected += static_cast<int>(page.size());
    rows_.insert(rows_.begin(), std::make_move_iterator(page.rbegin()), std::make_move_iterator(page.rend()));
    show();
    return true;
}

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

bool BrowseList::locate(const QString& value) {
    if (orders_.empty()) return false;
    const data::KeyDef& key = table_.keys()[static_cast<size_t>(order().key.index)];
    if (order().rangeFields >= static_cast<int>(key.fields.size())) return false;
    const int field = key.fields[static_cast<size_t>(order().rangeFields)];
    const data::FieldDef& fd = table_.fields()[static_cast<size_t>(field)];
    const bool text = fd.isText();
    const QString wanted = locatorKind_ == LocatorKind::Step ? clip(value).left(1) : clip(value);
    const double number = text ? 0 : deformatNumber(wanted, QString());
    auto reached = [&](const void* record) {
        const QVariant v = table_.value(record, field);
        return text ? QString::compare(clip(v.toString()), wanted, Qt::CaseInsensitive) >= 0
                    : v.toDouble() >= number;
    };
    if (fromStart_) {
        for (size_t i = 0; i < rows_.size(); ++i)
            if (reached(rows_[i].data.get())) return selectRow(static_cast<int>(i) + 1);
        if (exhausted_) return selectRow(rowCount());
    }
    // Past the rows loaded: keyed statements from the lowest value that can reach, then one redraw
    // of the list from the row found.
    const QString column = alias_ + QLatin1Char('.') + QString::fromLatin1(fd.name);
    QString bound;
    if (text)
        bound = column + QStringLiteral(" >= ") + FNSQLFMT(lowestReaching(wanted));
    else if (fd.type != FieldType::Date)
        bound = column + QStringLiteral(" >= ") + FNSQLFMT(number);
    // A bound is sought from itself: starting after the last row loaded as well would make the index
    // scan from that row up to the bound. The rows between the bound and the last row loaded were
    // all looked at above and none reaches, so the first row found is the same.
    QVariantList from = fromStart_ && bound.isEmpty() ? last_ : QVariantList();
    for (;;) {
        std::vector<Record> page;
        const int got = readRows(statement(from, true, false, bound, pageRows), page, &from);
        if (got < 0) return false;
        for (Record& r : page) {
            if (!reached(r.data.get())) continue;
            rows_.clear();
            rows_.push_back(std::move(r));
            last_ = orderValues(rows_.front().data.get());
            first_ = last_;
            fromStart_ = false;
            exhausted_ = false;
            readPage();
            window_.window().control(control_).selected = 1;
            show();
            return true;
        }
        if (got < pageRows) break;
    }
    // None reaches: the last page of the list, on its last row.
    std::vector<Record> tail;
    const int got = readRows(statement({}, false, false, {}, pageRows), tail, &first_);
    if (got < 0) return false;
    if (tail.empty()) return selectRow(rowCount());
    rows_.assign(std::make_move_iterator(tail.rbegin()), std::make_move_iterator(tail.rend()));
    fromStart_ = got < pageRows;
    exhausted_ = true;
    window_.window().control(control_).selected = rowCount();
    show();
    return true;
}

void BrowseList::primeRange() {
    void* buffer = data::ctx().buffer(table_);
    table_.clearRecord(buffer);
    if (orders_.empty()) return;
    const data::KeyDef& key = table_.keys()[static_cast<size_t>(order().key.index)];
    FieldValues values;
    for (int i = 0; i < rangeNow_.size() && i < static_cast<int>(key.fields.size()); ++i) {
        table_.setValue(buffer, key.fields[static_cast<size_t>(i)], rangeNow_[i]);
        values.emplace_back(key.fields[static_cast<size_t>(i)], rangeNow_[i]);
    }
    // The form clears its record: it takes these back after.
    primeNewRecord(table_, std::move(values));
}

bool BrowseList::refetchSelected() {
    if (selected() < 1) return false;
    toBuffer(selected());
    // The row as stored now, read so that the file manager can change or delete it.
    if (table_.primaryKey() < 0 || orders_.empty()) return true;
    return data::ctx().file(table_).tryFetch(data::KeyRef{order().key.table, table_.primaryKey()});
}

void BrowseList::afterUpdate(int response) {
    if (response == Response::Completed)
        resetFromBuffer();
    else
        resetFromFile();
}

void BrowseList::insert() {
    if (!insertBound) return;
    primeRange();
    const int response = window_.Run(procedure_, Request::Insert);
    takeNewRecordPrimes(table_);
    afterUpdate(response);
}

void BrowseList::change() {
    if (!changeBound || selected() < 1) return;
    if (!refetchSelected()) {
        resetFromFile();
        return;
    }
    afterUpdate(window_.Run(procedure_, Request::Change));
}

void BrowseList::remove() {
    if (!deleteBound || selected() < 1) return;
    if (!refetchSelected()) {
        resetFromFile();
        return;
    }
    afterUpdate(window_.Run(procedure_, Request::Delete));
}

void BrowseList::popupMenu() {
    if (!hasPopup) return;
    QStringList items;
    std::vector<void (BrowseList::*)()> actions;
    if (insertBound) items << QStringLiteral("Insertar"), actions.push_back(&BrowseList::insert);
    if (changeBound) items << QStringLiteral("Cambiar"), actions.push_back(&BrowseList::change);
    if (deleteBound) items << QStringLiteral("Borrar"), actions.push_back(&BrowseList::remove);
    if (items.isEmpty()) return;
    const int chosen = runtime::Popup(items.join(QLatin1Char('|')));
    if (chosen >= 1 && chosen <= static_cast<int>(actions.size()))
        (this->*actions[static_cast<size_t>(chosen - 1)])();
}

BrowseList& BrowseManager::addList(const QString& listControl, const data::TableDef& table,
                                   const QString& alias) {
    lists_.push_back(std::make_unique<BrowseList>(*this, listControl, table, alias));
    return *lists_.back();
}

BrowseList* BrowseManager::listOf(const QString& control) {
    for (auto& l : lists_)
        if (sameControl(l->control(), control)) return l.get();
    return nullptr;
}

BrowseList* BrowseManager::currentList() {
    if (BrowseList* l = listOf(window().focus())) return l;
    return lists_.empty() ? nullptr : lists_.front().get();
}

void BrowseManager::resetLists() {
    for (auto& l : lists_)
        l->resetFromFile();
}

int BrowseManager::Init() {
    // Headers and values matched by position must agree: a list short of a column would show
    // another field under its header.
    for (auto& l : lists_) {
        const Control* c = window().find(l->control_);
        const size_t headers = c ? c->columns.size() : 0;
        if (headers != l->columns_.size())
            throw std::logic_error(
                (window().name() + QStringLiteral(": list ") + l->control_ +
                 QStringLiteral(" has %1 headers and %2 values").arg(headers).arg(l->columns_.size()))
                    .toStdString());
    }
    const int level = SecuredWindow::Init();
    if (level != Level::Benign) return level;
    for (auto& l : lists_)
        if (!l->loaded_) l->load({});
    return Level::Benign;
}

void BrowseManager::BindLists() {
    const bool bind = request() != Request::View;
    for (auto& l : lists_) {
        l->insertBound = bind && !l->insertButton().isEmpty();
        l->changeBound = bind && !l->changeButton().isEmpty();
        l->deleteBound = bind && !l->deleteButton().isEmpty();
    }
}

void BrowseManager::ButtonsByRights() {
    if (SEC.Derechos == 0) return;
    for (auto& l : lists_) {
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
    bool insertHidden = false, changeHidden = false, deleteHidden = false;
    for (auto& l : lists_) {
        insertHidden = insertHidden || hidden(l->insertButton());
        changeHidden = changeHidden || hidden(l->changeButton());
        deleteHidden = deleteHidden || hidden(l->deleteButton());
    }
    const bool anyHidden = insertHidden || changeHidden || deleteHidden;
    const bool rightMissing = SEC.A_ADI == 0 || SEC.A_MOD == 0 || SEC.A_BOR == 0;
    for (auto& l : lists_) {
        if (SEC.Derechos > 0) {
            if (SEC.A_ADI == 0) l->insertBound = false;
            if (SEC.A_MOD == 0) l->changeBound = false;
            if (SEC.A_BOR == 0) l->deleteBound = false;
        }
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

int BrowseManager::TakeAccepted(Control& control) {
    for (auto& l : lists_) {
        if (sameControl(l->insertButton(), control.name)) return l->insert(), Level::Benign;
        if (sameControl(l->changeButton(), control.name)) return l->change(), Level::Benign;
        if (sameControl(l->deleteButton(), control.name)) return l->remove(), Level::Benign;
        if (sameControl(l->locatorControl_, control.name)) return l->locate(control.value), Level::Benign;
    }
    return SecuredWindow::TakeAccepted(control);
}

int BrowseManager::TakeSelected(Control& control) {
    for (auto& l : lists_)
        if (!l->chooseTab(control.name) && !control.tab.isEmpty()) l->chooseTab(control.tab);
    return SecuredWindow::TakeSelected(control);
}

int BrowseManager::TakeNewSelection(Control& control) {
    if (BrowseList* l = listOf(control.name)) {
        l->toBuffer(l->selected());
        for (BrowseList* child : l->children_)
            child->load({});
    }
    return SecuredWindow::TakeNewSelection(control);
}

int BrowseManager::TakeDoubleClick(Control& control) {
    if (BrowseList* l = listOf(control.name)) {
        if (request() == Request::Select) {
            l->toBuffer(l->selected());
            close(Response::Completed);
        } else {
            l->change();
        }
        return Level::Benign;
    }
    return SecuredWindow::TakeDoubleClick(control);
}

int BrowseManager::TakeFieldEvent() {
    const runtime::EventKind kind = event().kind;
    if (kind == runtime::EventKind::ListEnd || kind == runtime::EventKind::ListStart) {
        if (BrowseList* l = listOf(event().control)) {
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
    if (event().kind != runtime::EventKind::AlertKey) return Level::Benign;
    BrowseList* l = currentList();
    if (!l) return Level::Benign;
    switch (event().key) {
    case ListKey::Insert:
        l->insert();
        return Level::Notify;
    case ListKey::CtrlEnter:
        l->change();
        return Level::Notify;
    case ListKey::Delete:
        l->remove();
        return Level::Notify;
    case ListKey::MouseRight:
        l->popupMenu();
        return Level::Notify;
    default:
        return Level::Benign;
    }
}

} // namespace zort::framework
