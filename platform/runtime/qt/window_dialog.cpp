// One window structure as a Qt dialog: the widgets of its controls, the events the user's actions
// on them make, and the refresh that shows what the handlers changed.
#include "platform/runtime/qt/window_dialog.h"

#include "platform/core/fiber.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/core/whole.h"
#include "platform/runtime/captions.h"
#include "platform/runtime/qt/desktop.h"
#include "platform/runtime/qt/procedures.h"
#include "platform/runtime/qt/qt_driver.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace zort::runtime::qt {

namespace {

bool sameName(const QString& a, const QString& b) {
    return QString::compare(clip(a), clip(b), Qt::CaseInsensitive) == 0;
}

// Item views have no per-item colours for selected items: the selected ones come from the cell's
// own roles through the palette the style paints the selection with.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected)) return;
        if (const QVariant t = index.data(CellRole::SelectedText); t.isValid())
            option->palette.setColor(QPalette::HighlightedText, t.value<QColor>());
        if (const QVariant b = index.data(CellRole::SelectedBackground); b.isValid())
            option->palette.setColor(QPalette::Highlight, b.value<QColor>());
    }
};

bool sameColumns(const std::vector<ListColumn>& a, const std::vector<ListColumn>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ListColumn& x, const ListColumn& y) {
        return x.header == y.header && x.group == y.group && x.picture == y.picture && x.hidden == y.hidden &&
               x.mark == y.mark;
    });
}

bool sameRow(const ListRow& x, const ListRow& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const ListCell& p, const ListCell& q) {
        return p.text == q.text && p.colours == q.colours && p.tip == q.tip;
    });
}

bool sameRows(const std::vector<ListRow>& a, const std::vector<ListRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRow);
}

bool isNumberPicture(const QString& picture) {
    return picture.trimmed().startsWith(QLatin1String("@n"), Qt::CaseInsensitive);
}

// A list asks for room for every column it shows, at the widths its contents need, and for a
// page of rows; the window caps that at the screen.
// A list of totals has them on a line of its own under its rows, each under its column and
// moving with the columns.
class ListTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    std::vector<int> fitted; // each column's width for its header and widest cell; 0: hidden
    QTableWidget* totals = nullptr;

    QSize sizeHint() const override {
        int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
        for (int col = 0; col < columnCount(); ++col)
            if (!isColumnHidden(col))
                width += col < static_cast<int>(fitted.size()) ? fitted[col] : columnWidth(col);
        const int rows = std::clamp(rowCount(), 6, 15) + (totals ? 1 : 0);
        const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                           horizontalScrollBar()->sizeHint().height() +
                           rows * verticalHeader()->defaultSectionSize();
        return {width, height};
    }

    // The line of totals, made on first use.
    QTableWidget& totalsLine() {
        if (totals) return *totals;
        totals = new QTableWidget(1, columnCount(), this);
        totals->setObjectName(QStringLiteral("totals"));
        totals->horizontalHeader()->hide();
        totals->verticalHeader()->hide();
        totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        totals->setFrameShape(QFrame::NoFrame);
        totals->setFocusPolicy(Qt::NoFocus);
        totals->setSelectionMode(QAbstractItemView::NoSelection);
        totals->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QFont bold = totals->font();
        bold.setBold(true);
        totals->setFont(bold);
        connect(horizontalHeader(), &QHeaderView::sectionResized, totals,
                [this](int col, int, int size) { totals->setColumnWidth(col, size); });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, totals->horizontalScrollBar(),
                &QScrollBar::setValue);
        totals->show();
        updateGeometries();
        return *totals;
    }
    void placeTotals() {
        if (!totals) return;
        const QRect v = viewport()->geometry();
        totals->setGeometry(v.left(), v.bottom() + 1, v.width(), verticalHeader()->defaultSectionSize());
        totals->setRowHeight(0, verticalHeader()->defaultSectionSize());
        for (int col = 0; col < columnCount(); ++col) {
            totals->setColumnWidth(col, columnWidth(col));
            totals->setColumnHidden(col, isColumnHidden(col));
        }
    }

protected:
    // The table sets its margins for its headers each time it lays itself out: the room for the
    // totals goes back under them.
    void updateGeometries() override {
        QTableWidget::updateGeometries();
        if (!totals) return;
        const QMargins m = viewportMargins();
        const int room = verticalHeader()->defaultSectionSize();
        if (m.bottom() != room) setViewportMargins(m.left(), m.top(), m.right(), room);
        placeTotals();
    }
    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        placeTotals();
    }
};

// A scrolled page that asks for the room of its whole contents (a plain scroll area asks for a
// fixed few lines) and takes less when that is all there is: its scroll bars show the rest.
class FittedScrollArea : public QScrollArea {
public:
    explicit FittedScrollArea(QWidget* parent) : QScrollArea(parent) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }
    QSize sizeHint() const override {
        const QWidget* w = widget();
        if (!w) return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        return w->sizeHint().expandedTo(w->minimumSizeHint()) + QSize(f, f);
    }
    QSize minimumSizeHint() const override {
        const QWidget* w = widget();
        const QSize bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
        if (!w) return bars;
        // A small window scrolls rather than grows beyond its screen; one line and its scroll bars
        // is the least it keeps.
        return w->minimumSizeHint().boundedTo(QSize(200, 80)) + bars;
    }
};

bool sameChoices(const std::vector<Choice>& a, const std::vector<Choice>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Choice& x, const Choice& y) {
        return x.text == y.text && x.value == y.value;
    });
}

// The choice a drop list or option group holds: the one whose value is the control's.
int choiceIndex(const Control& c) {
    for (std::size_t i = 0; i < c.choices.size(); ++i)
        if (sameName(c.choices[i].value, c.value)) return static_cast<int>(i);
    return -1;
}

// An entry's value without the blanks its picture pads it with: typing at the end of a text
// padded to its size would go after the blanks and be cut away when read back.
QString entryText(const Control& c) {
    return isNumberPicture(c.picture) ? c.value.trimmed() : clip(c.value);
}

// Styles widen every push button with a text to a standard width: a field's "..." takes what its
// text needs, and no more height than the field.
void fitToText(QPushButton& b) {
    const QStyle* style = b.style();
    const QString text = QString(b.text()).remove(QLatin1Char('&'));
    const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &b) +
                             style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b));
    const QFontMetrics fm = b.fontMetrics();
    b.setFixedWidth(
        std::max(fm.horizontalAdvance(text) + margins + fm.averageCharWidth(), fm.height() + margins));
    b.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// A shown text (a field's description, a message) keeps from the start the room its picture
// gives it, a line high: a description that fills in later moves no field and grows no window.
// Long pictures (a message of 255) reserve what a line of a form holds.
void reserveShownText(QLabel& label, const QString& picture) {
    const int characters = std::min<int>(static_cast<int>(format(QString(), picture).size()), 60);
    const QFontMetrics fm = label.fontMetrics();
    const bool digits = isNumberPicture(picture) ||
                        picture.trimmed().startsWith(QLatin1String("@d"), Qt::CaseInsensitive) ||
                        picture.trimmed().startsWith(QLatin1String("@t"), Qt::CaseInsensitive);
    label.setMinimumSize(fm.horizontalAdvance(QString(characters, QLatin1Char(digits ? '0' : 'A'))),
                         fm.height());
}

// A field that takes no typing has the window's background, as a person knows it from other
// programs: a white box invites typing.
void showReadOnly(QWidget& w, bool readOnly) {
    if (!readOnly) {
        w.setPalette(QPalette());
        return;
    }
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, w.palette().color(g, QPalette::Window));
    w.setPalette(p);
}

QVariant colourData(int colour) {
    const QColor q = qtColour(colour);
    return q.isValid() ? QVariant(q) : QVariant();
}

} // namespace

WindowDialog::WindowDialog(Window& window, WindowEvents& events, QWidget* parent)
    : QDialog(parent), window_(window), events_(events), owner_(Fiber::current()) {
    setObjectName(window.name());
    setModal(true);
    build();
    // One tick waits at a time: a procedure held back by another's run gets no burst of them.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (tickPending_) return;
        tickPending_ = true;
        act([this] {
            tickPending_ = false;
            send(EventKind::Timer, {});
        });
        if (closing_ || busy_) tickPending_ = false;
    });
    // Closed from outside its handler (done() by the program): its procedure stops waiting.
    connect(this, &QDialog::finished, this, [this] {
        closing_ = true;
        timer_.stop();
        wake(owner_);
    });
}

void WindowDialog::act(std::function<void()> action) {
    if (busy_ || closing_) return;
    QPointer<WindowDialog> self(this);
    deliver(owner_, [self, action = std::move(action)] {
        if (self && !self->closing_) action();
    });
}

void WindowDialog::build() {
    // The controls stand on a page that scrolls when the screen has no room for the whole window;
    // the status line stays under it, in sight.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittedScrollArea(this);
    scroll->setObjectName(QStringLiteral("page"));
    auto* body = new QWidget;
    auto* top = new QVBoxLayout(body);
    auto makeArea = [](QBoxLayout* into) {
        Area a;
        a.box = into;
        a.grid = new QGridLayout;
        a.grid->setColumnStretch(1, 1);
        into->addLayout(a.grid);
        a.buttons = new QHBoxLayout;
        a.buttons->addStretch();
        return a;
    };
    Area main = makeArea(top);
    std::map<QString, Area> pages; // by the tab's name, clipped and in capitals

    views_.reserve(window_.controls().size());
    for (const Control& c : window_.controls()) {
        View v;
        v.name = c.name;
        v.kind = c.kind;
        views_.push_back(std::move(v));
    }
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const Control& c = window_.controls()[i];
        if (c.kind != ControlKind::Tab) continue;
        if (!sheet_) {
            sheet_ = new QTabWidget(body);
            sheet_->setObjectName(QStringLiteral("sheet"));
            top->addWidget(sheet_, 1);
        }
        auto* page = new QWidget;
        page->setObjectName(c.name);
        auto* pageLayout = new QVBoxLayout(page);
        Area area = makeArea(pageLayout);
        pageLayout->addLayout(area.buttons);
        area.spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        pageLayout->addItem(area.spacer);
        views_[i].widget = page;
        views_[i].page = sheet_->addTab(page, c.prompt);
        pages[clip(c.name).toUpper()] = area;
    }
    std::vector<std::pair<int, int>> besides; // a button's view, its field's
    std::map<QString, Area> groups;           // by the group's name, clipped and in capitals
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const Control& c = window_.controls()[i];
        if (c.kind == ControlKind::Tab) continue;
        View& v = views_[i];
        v.widget = makeWidget(v, c, static_cast<int>(i));
        if (const int field = besideTarget(static_cast<int>(i)); field >= 0) {
            // Once every field has its row: a button may name a field declared after it.
            besides.emplace_back(static_cast<int>(i), field);
            continue;
        }
        auto page = c.tab.isEmpty() ? pages.end() : pages.find(clip(c.tab).toUpper());
        auto group = c.group.isEmpty() ? groups.end() : groups.find(clip(c.group).toUpper());
        // A control on a tab (or in a group) the window does not have stays in sight rather than lost.
        Area& into = group != groups.end() ? group->second : page == pages.end() ? main : page->second;
        place(v, c, into);
        if (c.kind == ControlKind::Group) {
            Area inner = makeArea(new QVBoxLayout(v.widget));
            inner.box->addLayout(inner.buttons);
            groups[clip(c.name).toUpper()] = inner;
        }
    }
    for (const auto& [button, field] : besides)
        placeBeside(views_[button], views_[field]);
    top->addLayout(main.buttons);
    // Lists above a sheet take the room the window grows by; the sheet keeps it only for lists or
    // text areas of its own.
    if (sheet_ && main.grows &&
        std::none_of(pages.begin(), pages.end(), [](const auto& p) { return p.second.grows; }))
        top->setStretchFactor(sheet_, 0);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setSizeGripEnabled(false);
    outer->addWidget(status_);

    // Shown once now, so that the option groups have their buttons for the tab order.
    refresh();

    // Tab order as declared.
    QWidget* previous = nullptr;
    for (const View& v : views_) {
        QList<QWidget*> chain;
        if (v.options)
            for (QAbstractButton* b : v.options->buttons())
                chain << b;
        else if (v.kind != ControlKind::Tab && v.widget && v.widget->focusPolicy() != Qt::NoFocus)
            chain << v.widget;
        for (QWidget* w : chain) {
            if (previous) setTabOrder(previous, w);
            previous = w;
        }
    }

    // Keys and focus changes of every widget pass here first, inner parts included (a table's
    // viewport, the tab bar).
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

QWidget* WindowDialog::makeWidget(View& v, const Control& c, int index) {
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Entry: {
        auto* edit = new QLineEdit;
        if (isNumberPicture(c.picture)) edit->setAlignment(Qt::AlignRight);
        connect(edit, &QLineEdit::textEdited, this, [this, index] { views_[index].dirty = true; });
        connect(edit, &QLineEdit::editingFinished, this,
                [this, index] { act([this, index] { commit(index); }); });
        w = edit;
        break;
    }
    case ControlKind::Spin: {
        auto* box = new QSpinBox;
        box->setRange(c.spinLow, c.spinHigh);
        box->setSingleStep(std::max(c.spinStep, 1));
        // A value is taken when stepped or when the typing is finished, not at each key.
        box->setKeyboardTracking(false);
        connect(box, &QSpinBox::valueChanged, this, [this, index](int value) {
            act([this, index, value] {
                if (busy_ || closing_ || !reach(views_[index].name)) return;
                if (Control* c = window_.find(views_[index].name)) {
                    c->setNumber(value);
                    send(EventKind::Accepted, c->name);
                }
            });
        });
        w = box;
        break;
    }
    case ControlKind::Text: {
        auto* label = new QLabel;
        reserveShownText(*label, c.picture);
        w = label;
        break;
    }
    case ControlKind::TextArea: {
        auto* area = new QPlainTextEdit;
        // Tab goes on to the next control, as everywhere else on the form.
        area->setTabChangesFocus(true);
        connect(area, &QPlainTextEdit::textChanged, this, [this, index] {
            if (!busy_) views_[index].dirty = true;
        });
        w = area;
        break;
    }
    case ControlKind::DropList: {
        auto* box = new QComboBox;
        connect(box, &QComboBox::activated, this, [this, index, box](int item) {
            if (item < 0) return;
            act([this, index, value = box->itemData(item).toString()] {
                if (busy_ || !reach(views_[index].name)) return;
                if (Control* c = window_.find(views_[index].name)) {
                    c->value = value;
                    send(EventKind::Accepted, c->name);
                }
            });
        });
        w = box;
        break;
    }
    case ControlKind::Check: {
        auto* box = new QCheckBox(c.prompt);
        connect(box, &QCheckBox::clicked, this, [this, index](bool checked) {
            act([this, index, checked] {
                if (busy_ || !reach(views_[index].name)) return;
                if (Control* c = window_.find(views_[index].name)) {
                    c->value = checked ? c->checkedValue : c->uncheckedValue;
                    send(EventKind::Accepted, c->name);
                }
            });
        });
        w = box;
        break;
    }
    case ControlKind::Option: {
        auto* group = new QGroupBox(c.prompt);
        v.options = new QButtonGroup(group);
        connect(v.options, &QButtonGroup::idClicked, this, [this, index](int id) {
            if (busy_ || id < 0 || id >= static_cast<int>(views_[index].choices.size())) return;
            act([this, index, value = views_[index].choices[id].value] {
                if (!reach(views_[index].name)) return;
                if (Control* c = window_.find(views_[index].name)) {
                    c->value = value;
                    send(EventKind::Accepted, c->name);
                }
            });
        });
        new QVBoxLayout(group);
        w = group;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(c.prompt);
        if (sameName(c.name, window_.defaultButton())) button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this, index] {
            act([this, index] {
                if (!busy_ && reach(views_[index].name)) send(EventKind::Accepted, views_[index].name);
            });
        });
        w = button;
        break;
    }
    case ControlKind::List: {
        auto* table = new ListTable;
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setItemDelegate(new CellDelegate(table));
        table->setMinimumSize(320, 160);
        connect(table, &QTableWidget::currentCellChanged, this, [this, index](int row) {
            act([this, index, row] {
                Control* c = window_.find(views_[index].name);
                if (busy_ || !c || row + 1 == c->selected || !reach(c->name)) return;
                if ((c = window_.find(views_[index].name))) {
                    c->selected = row + 1;
                    send(EventKind::NewSelection, c->name);
                }
            });
        });
        connect(table, &QTableWidget::cellClicked, this, [this, index](int row, int column) {
            act([this, index, row, column] {
                Control* c = window_.find(views_[index].name);
                if (busy_ || !c || column < 0 || column >= static_cast<int>(c->columns.size()) ||
                    !c->columns[static_cast<size_t>(column)].mark)
                    return;
                if (c->selected != row + 1) {
                    c->selected = row + 1;
                    if (!send(EventKind::NewSelection, c->name)) return;
                }
                send(EventKind::Toggle, c->name);
            });
        });
        connect(table, &QTableWidget::cellDoubleClicked, this, [this, index](int row) {
            act([this, index, row] {
                Control* c = window_.find(views_[index].name);
                if (busy_ || !c || !window_.alerts(Key::DoubleClick)) return;
                if (c->selected != row + 1) {
                    c->selected = row + 1;
                    if (!send(EventKind::NewSelection, c->name)) return;
                }
                send(EventKind::DoubleClick, c->name);
            });
        });
        // A list scrolled to its end or its start may have more rows to read there.
        QScrollBar* bar = table->verticalScrollBar();
        auto atBound = [this, index, table](int position) {
            QScrollBar* bar = table->verticalScrollBar();
            if (busy_ || bar->maximum() <= bar->minimum()) return;
            const bool atEnd = position == bar->maximum();
            if (!atEnd && position != bar->minimum()) return;
            act([this, index, table, atEnd] {
                const Control* c = window_.find(views_[index].name);
                if (!c) return;
                if (atEnd) {
                    send(EventKind::ListEnd, c->name);
                    return;
                }
                const int before = table->rowCount();
                if (!send(EventKind::ListStart, c->name)) return;
                // Rows read in above stay out of sight: the row at the top stays there.
                const int added = table->rowCount() - before;
                if (added <= 0) return;
                const bool wasBusy = std::exchange(busy_, true);
                table->scrollTo(table->model()->index(added, 0), QAbstractItemView::PositionAtTop);
                busy_ = wasBusy;
            });
        };
        connect(bar, &QScrollBar::valueChanged, this, atBound);
        // The wheel or an arrow pushed against a bound moves nothing, so no value changes.
        connect(bar, &QScrollBar::actionTriggered, this, [bar, atBound](int) {
            if (bar->sliderPosition() == bar->value()) atBound(bar->value());
        });
        w = table;
        break;
    }
    case ControlKind::Progress:
        w = new QProgressBar;
        break;
    case ControlKind::Group:
        w = new QGroupBox(c.prompt);
        break;
    case ControlKind::Prompt:
        w = new QLabel(c.prompt);
        break;
    case ControlKind::Tab:
        break;
    }
    w->setObjectName(c.name);
    owners_[w] = index;
    return w;
}

// Lists and text areas take the room the window grows by, not the filler under the fields.
void WindowDialog::grow(Area& area, int row) {
    area.grid->setRowStretch(row, 1);
    if (area.grows) return;
    area.grows = true;
    area.box->setStretchFactor(area.grid, 1);
    if (area.spacer) area.spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void WindowDialog::place(View& v, const Control& c, Area& area) {
    const int row = area.grid->rowCount();
    auto addPrompt = [&](Qt::Alignment align) {
        v.prompt = new QLabel(c.prompt);
        v.prompt->setObjectName(QStringLiteral("prompt:") + c.name);
        v.prompt->setBuddy(v.widget);
        area.grid->addWidget(v.prompt, row, 0, align);
    };
    switch (c.kind) {
    case ControlKind::Button:
        area.buttons->addWidget(v.widget);
        return;
    case ControlKind::List:
        area.grid->addWidget(v.widget, row, 0, 1, -1);
        grow(area, row);
        return;
    case ControlKind::Option:
    case ControlKind::Group:
    case ControlKind::Prompt:
        area.grid->addWidget(v.widget, row, 0, 1, -1);
        return;
    case ControlKind::Check:
        area.grid->addWidget(v.widget, row, 1);
        break;
    case ControlKind::TextArea:
        addPrompt(Qt::AlignTop);
        area.grid->addWidget(v.widget, row, 1);
        grow(area, row);
        break;
    default:
        addPrompt(Qt::AlignVCenter);
        area.grid->addWidget(v.widget, row, 1);
        break;
    }
    v.grid = area.grid;
    v.row = row;
}

int WindowDialog::besideTarget(int index) const {
    const Control& c = window_.controls()[index];
    if (c.kind != ControlKind::Button) return -1;
    auto placed = [this](int field) {
        // Only a field alone on its row has room on it for buttons.
        const ControlKind k = field >= 0 ? views_[field].kind : ControlKind::Button;
        return k != ControlKind::Button && k != ControlKind::List && k != ControlKind::Option &&
                       k != ControlKind::Tab
                   ? field
                   : -1;
    };
    if (!c.beside.isEmpty()) return placed(indexOf(c.beside));
    // Windows that do not yet say which field a look-up's "..." belongs to: the entry declared
    // just before it on its tab.
    const bool lookUp = c.name.startsWith(QLatin1String("?CallLookup"), Qt::CaseInsensitive) ||
                        c.name.startsWith(QLatin1String("?Button"), Qt::CaseInsensitive);
    if (!lookUp || clip(c.prompt).trimmed() != QLatin1String("...")) return -1;
    for (int i = index - 1; i >= 0; --i) {
        const Control& before = window_.controls()[i];
        if (before.kind == ControlKind::Tab || !sameName(before.tab, c.tab)) continue;
        return before.kind == ControlKind::Entry ? i : -1;
    }
    return -1;
}

void WindowDialog::placeBeside(View& v, View& field) {
    QHBoxLayout*& cell = besideCells_[{field.grid, field.row}];
    if (!cell) {
        cell = new QHBoxLayout;
        cell->setSpacing(2);
        field.grid->addLayout(cell, field.row, 2);
    }
    v.beside = true;
    auto* button = static_cast<QPushButton*>(v.widget);
    fitToText(*button);
    cell->addWidget(button);
}

void WindowDialog::settlePage() {
    if (auto* page = findChild<QScrollArea*>(QStringLiteral("page")); page && page->widget()) {
        // The tabs' pages and the groups have layouts of their own, which no event loop has yet
        // told of what changed in them: each is taken afresh, innermost first.
        const QList<QWidget*> inner = page->widget()->findChildren<QWidget*>();
        for (auto w = inner.rbegin(); w != inner.rend(); ++w) {
            if (QLayout* l = (*w)->layout()) {
                l->invalidate();
                l->activate();
            }
            (*w)->updateGeometry();
        }
        page->widget()->layout()->invalidate();
        page->widget()->layout()->activate();
        page->updateGeometry();
    }
}

void WindowDialog::fitWindow() {
    // What the controls ask for now, lists filled: the page's layout and the size it passes up are
    // taken afresh, not as they were when the window was built.
    settlePage();
    layout()->invalidate();
    // Wide enough for its caption; the screen still bounds it.
    QSize wanted = sizeHint();
    wanted.setWidth(std::max(wanted.width(), captionWidth(*this, windowTitle())));
    // Taller than the screen, the page scrolls down: its scroll bar takes width from the page.
    if (const QScreen* s = screen();
        s && wanted.height() + style()->pixelMetric(QStyle::PM_TitleBarHeight) + 16 >
                 s->availableGeometry().height())
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    fitToScreen(*this, wanted);
}

void WindowDialog::growToContents() {
    auto* page = findChild<QScrollArea*>(QStringLiteral("page"));
    if (!isVisible() || !page || !page->widget() || !page->widget()->layout()) return;
    settlePage();
    // The least the page can show its rows in, as the scroll area itself measures it: lists that
    // could be wider do not grow the window, rows that no longer fit do.
    const QSize need = page->widget()->minimumSizeHint().expandedTo(page->widget()->minimumSize());
    const QSize room = page->maximumViewportSize();
    // Only what grew since the last look: a window the person made smaller stays so.
    if (need == lastNeed_) return;
    lastNeed_ = need;
    if (need.width() <= room.width() && need.height() <= room.height()) return;
    const QSize wanted = size() + (need - room).expandedTo(QSize(0, 0));
    fitToScreen(*this, wanted.expandedTo(size()));
}

void WindowDialog::showAsIs() {
    refresh();
    fitWindow();
    show();
    // No event loop runs before the picture is taken: the layout settles the window's size now, as
    // the loop's first pass would, or a sheet whose pages were filled after it was made shows empty.
    layout()->activate();
    if (auto* page = findChild<QScrollArea*>(QStringLiteral("page")); page && page->widget())
        page->widget()->layout()->activate();
    // The page of the control with the focus in front, as a person would find the window.
    if (const Control* c = window_.find(window_.focus()))
        if (const int tab = indexOf(c->tab); tab >= 0 && views_[tab].kind == ControlKind::Tab)
            sheet_->setCurrentIndex(views_[tab].page);
}

void WindowDialog::runUntilClosed() {
    window_.clearClose();
    refresh();
    fitWindow();
    // The window starts on its focus control, or on the first one that takes the focus; that is
    // where it opens, not a move of the user's, so no event.
    const Control* start = window_.find(window_.focus());
    if (!start || !window_.isEnabled(*start)) {
        start = nullptr;
        for (std::size_t i = 0; i < views_.size() && !start; ++i) {
            const Control& c = window_.controls()[i];
            if (window_.isEnabled(c) && focusWidget(views_[i])) start = &c;
        }
    }
    window_.setFocus(start ? start->name : QString());
    // Once shown: showing lets the sheet give the focus to its tab bar.
    QTimer::singleShot(0, this, [this] { placeFocus(window_.focus()); });
    show();
    // The procedure waits here; the loop goes on with every other window.
    waitUntil([this] { return closing_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WindowDialog::openBeside() {
    setModal(false);
    window_.clearClose();
    refresh();
    show();
    redraw();
}

void WindowDialog::redraw() {
    refresh();
    repaint();
    // Its cancel is mailed to this procedure, which takes it when its turn comes back.
    yieldTurn();
}

void WindowDialog::paintNow() {
    if (closing_) return;
    refresh();
    repaint();
    yieldTurn();
}

void WindowDialog::refresh() {
    const bool wasBusy = std::exchange(busy_, true);
    setWindowTitle(inSpanish(window_.caption()));
    for (std::size_t i = 0; i < views_.size(); ++i)
        // Looked up by name: a handler may have changed the window's controls.
        if (const Control* c = window_.find(views_[i].name)) refresh(views_[i], *c);
    if (const QString statusText = inSpanish(window_.statusText()); status_->currentMessage() != statusText) {
        status_->showMessage(statusText);
        // The status bar cuts a message it has no room for: the window grows to show it whole.
        const QMargins m = status_->contentsMargins();
        status_->setMinimumWidth(statusText.isEmpty() ? 0
                                                      : status_->fontMetrics().horizontalAdvance(statusText) +
                                                            m.left() + m.right() + 32);
    }
    if (window_.timer() > 0) {
        if (!timer_.isActive() || timer_.interval() != window_.timer() * 10)
            timer_.start(window_.timer() * 10);
    } else {
        timer_.stop();
    }
    growToContents();
    busy_ = wasBusy;
}

void WindowDialog::refresh(View& v, const Control& c) {
    if (c.kind == ControlKind::Tab) {
        sheet_->setTabText(v.page, c.prompt);
        sheet_->setTabVisible(v.page, !c.hidden);
        sheet_->setTabEnabled(v.page, !c.disabled);
        return;
    }
    v.widget->setHidden(c.hidden);
    if (v.widget->toolTip() != c.toolTip) v.widget->setToolTip(c.toolTip);
    // What cannot be made read-only and stay a control shows as disabled: still readable.
    const bool locked = c.readOnly && (c.kind == ControlKind::DropList || c.kind == ControlKind::Check ||
                                       c.kind == ControlKind::Option);
    v.widget->setEnabled(!c.disabled && !locked);
    if (c.readOnly != v.readOnly && (c.kind == ControlKind::Entry || c.kind == ControlKind::TextArea)) {
        if (c.kind == ControlKind::Entry)
            static_cast<QLineEdit*>(v.widget)->setReadOnly(c.readOnly);
        else
            static_cast<QPlainTextEdit*>(v.widget)->setReadOnly(c.readOnly);
        showReadOnly(*v.widget, c.readOnly);
    }
    v.readOnly = c.readOnly;
    if (v.prompt) {
        v.prompt->setText(inSpanish(c.prompt));
        v.prompt->setHidden(c.hidden);
        v.prompt->setEnabled(!c.disabled);
    }
    switch (c.kind) {
    case ControlKind::Entry: {
        auto* edit = static_cast<QLineEdit*>(v.widget);
        // The user's unfinished typing stays until it is accepted.
        if (const QString shown = entryText(c); !v.dirty && edit->text() != shown) edit->setText(shown);
        break;
    }
    case ControlKind::Spin: {
        auto* box = static_cast<QSpinBox*>(v.widget);
        box->setReadOnly(c.readOnly);
        // A value no spin box can hold shows as nothing.
        const int shown = zort::wholePart<int>(c.number()).value_or(0);
        if (box->value() != shown) {
            const bool wasBusy = busy_;
            busy_ = true;
            box->setValue(shown);
            busy_ = wasBusy;
        }
        break;
    }
    case ControlKind::Text:
        static_cast<QLabel*>(v.widget)->setText(c.value);
        break;
    case ControlKind::TextArea: {
        auto* area = static_cast<QPlainTextEdit*>(v.widget);
        if (!v.dirty && area->toPlainText() != c.value) area->setPlainText(c.value);
        break;
    }
    case ControlKind::DropList: {
        auto* box = static_cast<QComboBox*>(v.widget);
        if (!sameChoices(v.choices, c.choices)) {
            box->clear();
            for (const Choice& choice : c.choices)
                box->addItem(choice.text, choice.value);
            v.choices = c.choices;
        }
        box->setCurrentIndex(choiceIndex(c));
        break;
    }
    case ControlKind::Check: {
        auto* box = static_cast<QCheckBox*>(v.widget);
        box->setText(c.prompt);
        box->setChecked(sameName(c.value, c.checkedValue));
        break;
    }
    case ControlKind::Option: {
        auto* group = static_cast<QGroupBox*>(v.widget);
        group->setTitle(c.prompt);
        if (!sameChoices(v.choices, c.choices)) {
            // Later, not now: the button may be the one whose click brought this refresh.
            for (QAbstractButton* b : v.options->buttons()) {
                v.options->removeButton(b);
                owners_.erase(b);
                b->hide();
                b->deleteLater();
            }
            for (std::size_t i = 0; i < c.choices.size(); ++i) {
                auto* radio = new QRadioButton(c.choices[i].text, group);
                radio->setObjectName(c.name + QLatin1Char(':') + QString::number(i + 1));
                radio->installEventFilter(this);
                owners_[radio] = static_cast<int>(&v - views_.data());
                v.options->addButton(radio, static_cast<int>(i));
                group->layout()->addWidget(radio);
            }
            v.choices = c.choices;
        }
        const int chosen = choiceIndex(c);
        // With none chosen, an exclusive group would keep the last one checked.
        v.options->setExclusive(false);
        for (QAbstractButton* b : v.options->buttons())
            b->setChecked(v.options->id(b) == chosen);
        v.options->setExclusive(true);
        break;
    }
    case ControlKind::Button: {
        auto* button = static_cast<QPushButton*>(v.widget);
        if (const QString text = inSpanish(c.prompt); button->text() != text) {
            button->setText(text);
            if (v.beside) fitToText(*button);
        }
        if (button->property("zortIcon").toString() != c.icon) {
            button->setProperty("zortIcon", c.icon);
            button->setIcon(c.icon.isEmpty() ? QIcon() : QIcon::fromTheme(c.icon));
        }
        break;
    }
    case ControlKind::Group:
        static_cast<QGroupBox*>(v.widget)->setTitle(c.prompt);
        break;
    case ControlKind::Prompt:
        static_cast<QLabel*>(v.widget)->setText(c.prompt);
        break;
    case ControlKind::List:
        refreshList(v, c);
        break;
    case ControlKind::Progress: {
        auto* bar = static_cast<QProgressBar*>(v.widget);
        bar->setRange(0, std::max(c.range, 1));
        bar->setValue(std::clamp(c.value.trimmed().toInt(), 0, bar->maximum()));
        break;
    }
    case ControlKind::Tab:
        break;
    }
}

void WindowDialog::refreshList(View& v, const Control& c) {
    auto* table = static_cast<ListTable*>(v.widget);
    QHeaderView* header = table->horizontalHeader();
    const int columns = static_cast<int>(c.columns.size());
    if (!sameColumns(v.columns, c.columns)) {
        QStringList headers;
        for (const ListColumn& col : c.columns)
            // A header over several columns shows on a line of its own above theirs.
            headers << (col.group.isEmpty() ? col.header : col.group + QLatin1Char('\n') + col.header);
        table->setColumnCount(columns);
        table->setHorizontalHeaderLabels(headers);
        table->fitted.assign(columns, 0);
        for (int col = 0; col < columns; ++col) {
            table->setColumnHidden(col, c.columns[col].hidden);
            if (c.columns[col].hidden) continue;
            table->fitted[col] = header->sectionSizeHint(col);
            header->resizeSection(col, table->fitted[col]);
        }
        v.columns = c.columns;
        v.rows.clear();
        // The layout keeps the size the list asked for before: without rows to widen a column,
        // an empty list would keep the width of no columns.
        table->updateGeometry();
    }
    if (!sameRows(v.rows, c.rows)) {
        const int rows = static_cast<int>(c.rows.size());
        table->setRowCount(rows);
        const QFontMetrics fm = table->fontMetrics();
        // What the item delegate puts around a cell's text, with a little room to spare.
        const int margin =
            2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) +
            fm.averageCharWidth();
        std::vector<int> needed = table->fitted;
        for (int r = 0; r < rows; ++r) {
            const ListRow& row = c.rows[r];
            // Rows the handler left as they were keep their items: a list of many rows changes
            // a few at a time.
            if (r < static_cast<int>(v.rows.size()) && sameRow(v.rows[r], row)) continue;
            for (int col = 0; col < columns; ++col) {
                QTableWidgetItem* item = table->item(r, col);
                if (!item) {
                    item = new QTableWidgetItem;
                    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                    table->setItem(r, col, item);
                }
                // A row shorter than the columns leaves the rest blank.
                const ListCell blank;
                const ListCell& cell = col < static_cast<int>(row.size()) ? row[col] : blank;
                // Shown without the blanks the picture pads it with, numbers to the right: padded,
                // a cell would be cut at its blanks before its last character.
                const bool number = isNumberPicture(c.columns[col].picture);
                const bool mark = c.columns[col].mark;
                const QString text = mark ? QString() : number ? cell.text.trimmed() : clip(cell.text);
                item->setText(text);
                if (mark)
                    item->setData(Qt::CheckStateRole,
                                  cell.text.trimmed() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
                item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
                item->setData(Qt::ForegroundRole, colourData(cell.colours.text));
                item->setData(Qt::BackgroundRole, colourData(cell.colours.background));
                item->setData(CellRole::SelectedText, colourData(cell.colours.selectedText));
                item->setData(CellRole::SelectedBackground, colourData(cell.colours.selectedBackground));
                item->setToolTip(cell.tip);
                if (!c.columns[col].hidden && !text.isEmpty())
                    needed[col] = std::max(needed[col], fm.horizontalAdvance(text) + margin);
            }
        }
        v.rows = c.rows;
        // Columns widen for a wider cell and never narrow, so that they do not jump as rows come
        // and go, and a column the user narrowed stays so until a wider cell comes.
        for (int col = 0; col < columns; ++col) {
            if (needed[col] <= table->fitted[col]) continue;
            table->fitted[col] = needed[col];
            header->resizeSection(col, std::max(needed[col], header->sectionSize(col)));
            table->updateGeometry();
        }
    }
    if (!c.totals.empty() || table->totals) {
        QTableWidget& line = table->totalsLine();
        line.setColumnCount(columns);
        for (int col = 0; col < columns; ++col) {
            QTableWidgetItem* item = line.item(0, col);
            if (!item) {
                item = new QTableWidgetItem;
                line.setItem(0, col, item);
            }
            const QString text =
                col < static_cast<int>(c.totals.size()) ? c.totals[col].trimmed() : QString();
            item->setText(text);
            item->setTextAlignment(
                (isNumberPicture(c.columns[col].picture) ? Qt::AlignRight : Qt::AlignLeft) |
                Qt::AlignVCenter);
            // A total wider than its column widens it, as a cell does.
            const int needed = table->fontMetrics().horizontalAdvance(text) * 6 / 5 +
                               2 * table->fontMetrics().averageCharWidth();
            if (!text.isEmpty() && !c.columns[col].hidden && needed > table->columnWidth(col))
                header->resizeSection(col, needed);
        }
        table->placeTotals();
    }
    const int current = c.selected >= 1 && c.selected <= table->rowCount() ? c.selected - 1 : -1;
    if (current < 0) {
        table->clearSelection();
        table->setCurrentCell(-1, -1);
    } else if (table->currentRow() != current || !table->selectionModel()->isRowSelected(current)) {
        table->setCurrentCell(current, 0);
        table->selectRow(current);
    }
}

QWidget* WindowDialog::focusWidget(const View& v) const {
    switch (v.kind) {
    case ControlKind::Text:
    case ControlKind::Tab:
    case ControlKind::Progress:
    case ControlKind::Group:
    case ControlKind::Prompt:
        return nullptr;
    case ControlKind::Option: {
        const QList<QAbstractButton*> buttons = v.options->buttons();
        if (buttons.isEmpty()) return nullptr;
        if (QAbstractButton* checked = v.options->checkedButton()) return checked;
        return buttons.front();
    }
    default:
        return v.widget;
    }
}

int WindowDialog::viewOf(QObject* widget) const {
    // Inner parts (a table's viewport, a combo's line) belong to the widget they are part of.
    for (QObject* o = widget; o && o != this; o = o->parent())
        if (auto it = owners_.find(o); it != owners_.end()) return it->second;
    return -1;
}

void WindowDialog::placeFocus(const QString& name) {
    const int index = indexOf(name);
    const Control* c = window_.find(name);
    if (index < 0 || !c || !window_.isEnabled(*c)) return;
    QWidget* w = focusWidget(views_[index]);
    if (!w) return;
    // A control on another page brings its page to the front.
    if (const int tab = indexOf(c->tab); tab >= 0 && views_[tab].kind == ControlKind::Tab)
        sheet_->setCurrentIndex(views_[tab].page);
    const bool wasBusy = std::exchange(busy_, true);
    w->setFocus(Qt::OtherFocusReason);
    busy_ = wasBusy;
}

int WindowDialog::indexOf(const QString& name) const {
    if (name.isEmpty()) return -1;
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (sameName(views_[i].name, name)) return static_cast<int>(i);
    return -1;
}

namespace {
// The dialogs of this procedure whose handlers are at work, outermost first.
FiberOwn<std::vector<WindowDialog*>> t_handling;
} // namespace

WindowDialog* WindowDialog::handling() {
    return t_handling->empty() ? nullptr : t_handling->back();
}

bool WindowDialog::send(EventKind kind, const QString& control, int key) {
    if (closing_ || busy_ || window_.closeRequested()) return false;
    const QString focusBefore = window_.focus();
    busy_ = true;
    try {
        t_handling->push_back(this);
        const auto done = qScopeGuard([] { t_handling->pop_back(); });
        events_.take(Event{kind, control, key});
    } catch (...) {
        // Nothing may unwind through Qt's event loop: the caller of run gets it instead.
        failure_ = std::current_exception();
        busy_ = false;
        finish();
        return false;
    }
    busy_ = false;
    if (window_.closeRequested()) {
        finish();
        return false;
    }
    refresh();
    if (window_.focus() != focusBefore && !window_.focus().isEmpty()) {
        // Moved once the focus change in progress (if any) is over, so that it does not undo it.
        pendingFocus_ = window_.focus();
        QTimer::singleShot(0, this, [this] {
            if (closing_ || std::exchange(pendingFocus_, QString()).isEmpty()) return;
            placeFocus(window_.focus());
        });
    }
    return true;
}

bool WindowDialog::reach(const QString& name) {
    if (sameName(window_.focus(), name)) return true;
    window_.setFocus(name);
    return send(EventKind::Selected, name);
}

void WindowDialog::commit(int index) {
    View& v = views_[index];
    if (!v.dirty || busy_ || closing_) return;
    Control* c = window_.find(v.name);
    if (!c) return;
    v.dirty = false;
    const QString name = c->name;
    const QString text = v.kind == ControlKind::Entry ? static_cast<QLineEdit*>(v.widget)->text()
                                                      : static_cast<QPlainTextEdit*>(v.widget)->toPlainText();
    if (!reach(name)) return;
    // The Selected handler may have changed the window.
    if (Control* again = window_.find(name)) {
        again->value = text;
        send(EventKind::Accepted, name);
    }
}

void WindowDialog::pressDefault() {
    const Control* ok = window_.find(window_.defaultButton());
    if (!ok || ok->kind != ControlKind::Button || !window_.isShown(*ok) || !window_.isEnabled(*ok) || busy_)
        return;
    // As a click: the field being typed in is taken first, then the button gets the focus.
    for (int i = 0; i < static_cast<int>(views_.size()); ++i)
        if (views_[i].dirty) commit(i);
    const QString name = ok->name;
    if (reach(name)) send(EventKind::Accepted, name);
}

void WindowDialog::finish() {
    if (closing_) return;
    closing_ = true;
    timer_.stop();
    done(QDialog::Accepted);
}

void WindowDialog::reject() {
    act([this] { send(EventKind::CloseWindow, {}); });
}

void WindowDialog::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            act([this] { pressDefault(); });
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

bool WindowDialog::typedOnList(QObject* watched, const QKeyEvent& key) {
    const int index = viewOf(watched);
    if (index < 0 || views_[index].kind != ControlKind::List) return false;
    // Space and Enter on a list of marks toggle the selected row's.
    if (const Control* marked = window_.find(views_[index].name);
        marked && marked->selected >= 1 && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
        std::any_of(marked->columns.begin(), marked->columns.end(),
                    [](const ListColumn& c) { return c.mark; })) {
        if (busy_ || closing_) return true;
        act([this, name = marked->name] { send(EventKind::Toggle, name); });
        return true;
    }
    const QString text = key.text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    Control* list = window_.find(views_[index].name);
    if (!list || busy_ || closing_) return false;
    // The window's locator moves the list, not the table's own search.
    act([this, name = list->name, text] {
        if (Control* typed = window_.find(name)) {
            typed->value = text;
            send(EventKind::Accepted, name);
        }
    });
    return true;
}

bool WindowDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        if (watched == this) ++paints_;
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = keyCode(key->key(), key->modifiers());
        if (code != 0 && window_.alerts(code)) {
            // The window wants the key: no widget or shortcut gets it.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                act([this, code] { send(EventKind::AlertKey, window_.focus(), code); });
            return true;
        }
        if (event->type() == QEvent::KeyPress && typedOnList(watched, *key)) return true;
        break;
    }
    case QEvent::FocusIn: {
        const int index = viewOf(watched);
        if (index < 0 || busy_ || closing_ || !pendingFocus_.isEmpty()) break;
        const QString& name = views_[index].name;
        if (views_[index].kind == ControlKind::Tab) break;
        // Looked at when it runs: what was mailed before it may have moved the focus.
        act([this, name] {
            if (sameName(window_.focus(), name)) return;
            window_.setFocus(name);
            send(EventKind::Selected, name);
        });
        break;
    }
    case QEvent::FocusOut: {
        // A text area is left as an entry is; switching to another window or a popup is not
        // leaving it.
        const int index = viewOf(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (index >= 0 && views_[index].kind == ControlKind::TextArea && watched == views_[index].widget &&
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            act([this, index] { commit(index); });
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zort::runtime::qt
