// Window structures: the controls' factories and value conversions, and the look-up by name that
// run-time rules use.
#include "platform/runtime/window.h"

#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/runtime/driver.h"

#include <stdexcept>

namespace zort::runtime {

namespace {
// Every factory starts here, so a field that neither this nor the factory sets keeps the default
// from the declaration of Control.
Control make(const QString& name, ControlKind kind, const QString& prompt) {
    Control c;
    c.name = name;
    c.kind = kind;
    c.prompt = prompt;
    return c;
}

// Both sides are clipped first, so "?ok" finds "?OK " as well. Controls and choices are both
// matched by this rule.
bool sameName(const QString& a, const QString& b) {
    return QString::compare(clip(a), clip(b), Qt::CaseInsensitive) == 0;
}
} // namespace

Control Control::entry(const QString& name, const QString& prompt, const QString& picture) {
    Control c = make(name, ControlKind::Entry, prompt);
    c.picture = picture;
    return c;
}

Control Control::text(const QString& name, const QString& picture) {
    Control c = make(name, ControlKind::Text, {});
    c.picture = picture;
    return c;
}

Control Control::textArea(const QString& name, const QString& prompt) {
    return make(name, ControlKind::TextArea, prompt);
}

Control Control::dropList(const QString& name, const QString& prompt, std::vector<Choice> choices) {
    Control c = make(name, ControlKind::DropList, prompt);
    c.choices = std::move(choices);
    return c;
}

Control Control::check(const QString& name, const QString& text, const QString& checkedValue,
                       const QString& uncheckedValue) {
    Control c = make(name, ControlKind::Check, text);
    c.checkedValue = checkedValue;
    c.uncheckedValue = uncheckedValue;
    // The box starts unchecked. The value has to be set here because the caller picks both texts,
    // and an empty value might match neither of them.
    c.value = uncheckedValue;
    return c;
}

Control Control::option(const QString& name, const QString& prompt, std::vector<Choice> choices) {
    Control c = make(name, ControlKind::Option, prompt);
    c.choices = std::move(choices);
    return c;
}

Control Control::button(const QString& name, const QString& text) {
    return make(name, ControlKind::Button, text);
}

Control Control::list(const QString& name, std::vector<ListColumn> columns) {
    Control c = make(name, ControlKind::List, {});
    c.columns = std::move(columns);
    return c;
}

Control Control::tabOf(const QString& name, const QString& caption) {
    return make(name, ControlKind::Tab, caption);
}

Control Control::progress(const QString& name, int range) {
    Control c = make(name, ControlKind::Progress, {});
    c.range = range;
    // Progress starts at nothing done; the value is text like any other control's, even though it
    // is a count out of the range.
    c.value = QStringLiteral("0");
    return c;
}

Control Control::groupBox(const QString& name, const QString& caption) {
    return make(name, ControlKind::Group, caption);
}

Control Control::promptOf(const QString& name, const QString& text) {
    return make(name, ControlKind::Prompt, text);
}

Control& Control::tip(const QString& text) {
    toolTip = text;
    return *this;
}

Control& Control::iconNamed(const QString& themeName) {
    icon = themeName;
    return *this;
}

Control Control::spin(const QString& name, const QString& prompt, const QString& picture, int low, int high,
                      int step) {
    Control c = make(name, ControlKind::Spin, prompt);
    c.picture = picture;
    c.spinLow = low;
    c.spinHigh = high;
    c.spinStep = step;
    return c;
}

Control& Control::on(const QString& tabName) {
    tab = tabName;
    return *this;
}

Control& Control::mandatory(bool yes) {
    required = yes;
    return *this;
}

double Control::number(bool* ok) const {
    return deformatNumber(value, picture, ok);
}

void Control::setNumber(double v) {
    value = format(v, picture);
}

void Control::setText(const QString& text) {
    // Without a picture there is no size to cut or pad to, so the text is kept exactly as given.
    value = picture.isEmpty() ? text : format(text, picture);
}

// Shown texts are searched through the whole list before any value, so a text match wins over an
// earlier choice's value. With the choices A (value B) and B (value C), looking for "B" returns
// the second. The pointer leads into `choices` and is lost when that vector is changed.
const Choice* Control::findChoice(const QString& textOrValue) const {
    for (const Choice& c : choices)
        if (sameName(c.text, textOrValue)) return &c;
    for (const Choice& c : choices)
        if (sameName(c.value, textOrValue)) return &c;
    return nullptr;
}

// The cells get default colours and no tip. The number of texts is not compared with the columns,
// so rows may differ in length. The size after the append is the new row's position: the first row
// added gives 1.
int Control::addRow(const QStringList& texts) {
    ListRow row;
    for (const QString& t : texts)
        row.push_back({t, {}});
    rows.push_back(std::move(row));
    return static_cast<int>(rows.size());
}

// Positions count from 1 and the vectors from 0, hence the subtraction once the bounds are
// checked. The column is checked against this row's own length, not against `columns`: in a row of
// 2 cells, column 2 reads index 1 and column 3 gives null. The pointer holds only until the rows
// or their cells are added to or removed.
ListCell* Control::cell(int row, int column) {
    if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
    ListRow& r = rows[row - 1];
    if (column < 1 || column > static_cast<int>(r.size())) return nullptr;
    return &r[column - 1];
}

Window::Window(QString name, QString caption) : name_(std::move(name)), caption_(std::move(caption)) {}

Control& Window::add(Control c) {
    // Checked before anything is stored, so a throw leaves the window as it was. Empty names
    // compare equal too, so a second unnamed control is refused like any other duplicate.
    if (find(c.name))
        throw std::invalid_argument((QStringLiteral("window ") + name_ + QStringLiteral(" names control ") +
                                     c.name + QStringLiteral(" twice"))
                                        .toStdString());
    // A deque keeps references to its elements when one is appended, which is what lets callers
    // hold on to the returned control; a vector would move them as it grows.
    controls_.push_back(std::move(c));
    return controls_.back();
}

Control* Window::find(const QString& name) {
    for (Control& c : controls_)
        if (sameName(c.name, name)) return &c;
    return nullptr;
}

const Control* Window::find(const QString& name) const {
    // The other find only reads, so casting const away changes nothing and the matching rule is
    // written once.
    return const_cast<Window*>(this)->find(name);
}

Control& Window::control(const QString& name) {
    if (Control* c = find(name)) return *c;
    throw std::out_of_range(
        (QStringLiteral("window ") + name_ + QStringLiteral(" has no control ") + name).toStdString());
}

// For calls whose missing control should be reported: the driver gets the window, the name of the
// call and the control asked for, and the caller still has to handle null.
Control* Window::findFor(const char* call, const QString& name) {
    Control* c = find(name);
    if (!c) driver().unknownControl(name_, QString::fromLatin1(call), name);
    return c;
}

// `which` points to the member to set, so one body serves hide, disable and setRequired. The
// result says whether the control exists, not whether the switch changed: hiding a hidden control
// still gives true.
bool Window::setSwitch(const char* what, const QString& name, bool Control::*which, bool on) {
    Control* c = findFor(what, name);
    if (c) c->*which = on;
    return c != nullptr;
}

bool Window::hide(const QString& name, bool hidden) {
    return setSwitch("hide", name, &Control::hidden, hidden);
}

bool Window::disable(const QString& name, bool disabled) {
    return setSwitch("disable", name, &Control::disabled, disabled);
}

void Window::setFocus(const QString& name) {
    // An empty name clears the focus without a look-up, so the driver is not told of it. The name
    // is stored as the caller wrote it, so it may differ in letter case from the control's own.
    if (name.isEmpty() || findFor("setFocus", name)) focus_ = name;
}

bool Window::setPrompt(const QString& name, const QString& prompt) {
    // Uses plain find, so a missing control shows only in the false result and the driver hears
    // nothing.
    Control* c = find(name);
    if (c) c->prompt = prompt;
    return c != nullptr;
}

bool Window::setRequired(const QString& name, bool required) {
    return setSwitch("setRequired", name, &Control::required, required);
}

const Control* Window::tabOf(const Control& c) const {
    // A tab name that matches no control gives null, which the callers treat like sitting on no
    // tab.
    return c.tab.isEmpty() ? nullptr : find(c.tab);
}

// Looks one level up only, at the tab and the group this control names itself. A group's own tab
// is not followed, so a framed control must name its tab too in order to vanish with it.
bool Window::isShown(const Control& c) const {
    const Control* t = tabOf(c);
    const Control* g = c.group.isEmpty() ? nullptr : find(c.group);
    return !c.hidden && !(t && t->hidden) && !(g && g->hidden);
}

bool Window::isEnabled(const Control& c) const {
    const Control* t = tabOf(c);
    const Control* g = c.group.isEmpty() ? nullptr : find(c.group);
    // Starts from isShown, so a hidden control, or one on a hidden tab, counts as not enabled even
    // when no disabled switch is set.
    return isShown(c) && !c.disabled && !(t && t->disabled) && !(g && g->disabled);
}

} // namespace zort::runtime
