// The window manager: the run of a window from Init to Kill, the dispatch of its events and the
// traffic between bound variables and the controls that show them.
#include "platform/framework/window_manager.h"

#include "platform/core/fiber.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/runtime/driver.h"
#include "platform/runtime/runtime.h"

#include <QLocale>
#include <optional>
#include <stdexcept>

namespace zort::framework {

using runtime::Control;
using runtime::ControlKind;
using runtime::EventKind;

namespace {

// Both names are clipped and compared without regard to case, so "?ok" and "?OK" count as one
// name.
bool sameName(const QString& a, const QString& b) {
    return QString::compare(clip(a), clip(b), Qt::CaseInsensitive) == 0;
}

// Controls whose value is one of a set, held as the variable's plain value.
bool holdsPlainValue(const Control& c) {
    return c.kind == ControlKind::DropList || c.kind == ControlKind::Option || c.kind == ControlKind::Check;
}

// Judged by the letter after the "@": "@n10.2" and "@D6" pass, "@s20" does not, and a picture
// shorter than two characters is treated as text.
bool numericPicture(const QString& picture) {
    const QString p = picture.trimmed();
    if (p.size() < 2 || p[0] != QLatin1Char('@')) return false;
    const QChar family = p[1].toLower();
    return family == QLatin1Char('n') || family == QLatin1Char('d') || family == QLatin1Char('t');
}

// Seventeen significant digits are enough for a double to read back unchanged, and the C locale
// keeps the point as decimal mark whatever the user's settings. A whole 3.0 comes out as "3",
// which can match a choice's value, while 0.1 comes out as "0.10000000000000001".
QString plainNumber(double v) {
    return QLocale::c().toString(v, 'g', 17);
}

// A blank is no value in any control, but zero counts as missing only under a numeric, date or
// time picture. A drop list holding "0" therefore has a value, and so does a text that cannot be
// read as a number, because ok is then false.
bool hasNoValue(const Control& c) {
    if (clip(c.value).isEmpty()) return true;
    if (holdsPlainValue(c) || !numericPicture(c.picture)) return false;
    bool ok = false;
    return c.number(&ok) == 0 && ok;
}

} // namespace

WindowManager::WindowManager(const QString& securityName, const QString& caption)
    : window_(securityName, caption) {}

int WindowManager::Run() {
    // Recorded before Init so that take can tell later whether an event arrives with another
    // context current.
    context_ = &data::ctx();
    response_ = Response::Cancelled;
    // The constant is returned rather than response_, so a response set by an Init that then fails
    // does not reach the caller.
    if (Init() != Level::Benign) return Response::Cancelled;
    Ask();
    Kill();
    // Read after Kill, so an override of Kill can still change the response.
    return response_;
}

int WindowManager::Init() {
    response_ = Response::Cancelled;
    return Level::Benign;
}

int WindowManager::Kill() {
    return Level::Benign;
}

namespace {
// Windows this procedure has opened so far: a completion that opened one was not silent.
FiberOwn<unsigned long long> opensOfProcedure;
} // namespace

// The rules run before Display, so the first showing already carries whatever variables they
// changed.
void WindowManager::Ask() {
    window_.clearClose();
    chooseDefaultButton();
    ApplyRules();
    Display();
    // Counted before the driver runs: when this window is opened from another window's handler,
    // the outer take compares the count around its TakeEvent and learns that the completion was
    // not silent.
    ++*opensOfProcedure;
    runtime::driver().run(window_, *this);
}

void WindowManager::take(const runtime::Event& event) {
    std::optional<data::ContextScope> own;
    // The scope is entered only when the current context differs from the window's, and it lasts
    // to the end of the function, so the rules and the final Display run in it as well as the
    // handlers.
    if (context_ && context_ != &data::ctx()) own.emplace(*context_);
    event_ = event;
    // A button may have had several texts read into their variables before the one that was
    // refused, so the controls are shown again even though no handler runs.
    if (event.kind == EventKind::Accepted && refuseUnreadable(event.control)) {
        Display();
        return;
    }
    const bool completing = event.kind == EventKind::Accepted && isCompletion(event.control);
    // Both counts are taken before the handlers run. A completion that shows a message or opens a
    // window moves one of them, and the person then gets no second notice.
    const unsigned long long told = runtime::ToldCount();
    const unsigned long long opened = *opensOfProcedure;
    // The returned level is not looked at here; what ends the window is the close request, not the
    // level.
    TakeEvent();
    if (completing && !window_.closeRequested() && told == runtime::ToldCount() &&
        opened == *opensOfProcedure)
        tellSilentRefusal(event.control);
    // Once a close is requested the rules are skipped, since they would act on a window that is
    // ending.
    if (!window_.closeRequested()) ApplyRules();
    Display();
}

// A default name that already finds a button is kept. Otherwise the first completing button in the
// window's control order is taken, and with none the default stays as it was.
void WindowManager::chooseDefaultButton() {
    const Control* named = window_.find(window_.defaultButton());
    if (named && named->kind == ControlKind::Button) return;
    // A window whose accepting button has another name: Enter presses that one.
    for (const Control& c : window_.controls())
        if (isCompletion(c.name)) {
            window_.setDefaultButton(c.name);
            return;
        }
}

// The answer serves the choice of default button and the notice of a silent refusal. It does not
// itself complete anything: TakeAccepted goes to TakeCompleted for the control named by ok_.
bool WindowManager::isCompletion(const QString& control) const {
    const Control* c = window_.find(control);
    if (!c || c->kind != ControlKind::Button) return false;
    if (isNamed(*c, ok_) || sameName(c->name, QStringLiteral("?OK"))) return true;
    // The ampersand that marks the shortcut key is dropped first, so "&Aceptar" matches.
    return QString(c->prompt)
               .remove(QLatin1Char('&'))
               .trimmed()
               .compare(QLatin1String("Aceptar"), Qt::CaseInsensitive) == 0;
}

void WindowManager::tellSilentRefusal(const QString& pressed) {
    // A completion refused by sending the focus to a field without a word: the person is told
    // which field, by its prompt, and the focus stays there.
    const Control* field = window_.find(window_.focus());
    // Focus still on the pressed button means that no field was pointed out, so there is nothing
    // to name.
    if (!field || sameName(field->name, pressed)) return;
    switch (field->kind) {
    case ControlKind::Entry:
    case ControlKind::TextArea:
    case ControlKind::DropList:
    case ControlKind::Check:
    case ControlKind::Option:
    case ControlKind::Spin:
        break;
    default:
        return; // a list, a button, a tab: the focus went there for another reason
    }
    // The prompt is cleaned for use inside a sentence: "&Nombre:" becomes "Nombre".
    QString prompt = QString(field->prompt).remove(QLatin1Char('&')).trimmed();
    while (prompt.endsWith(QLatin1Char(':')) || prompt.endsWith(QLatin1Char('.')))
        prompt.chop(1);
    prompt = prompt.trimmed();
    // Without a prompt the part of the name after its last colon is used, so "CLI:NOMBRE" is told
    // as "NOMBRE".
    if (prompt.isEmpty()) prompt = clip(field->name).section(QLatin1Char(':'), -1);
    // A required field left empty is reported as missing; a field that has a value, or is not
    // required, is reported as one to check.
    const QString text = field->required && hasNoValue(*field)
                             ? QStringLiteral("Falta el dato «%1», que es obligatorio.").arg(prompt)
                             : QStringLiteral("Revise el dato «%1».").arg(prompt);
    runtime::Message(text, window_.caption(), runtime::Icon::Warning);
    window_.setFocus(field->name);
}

int WindowManager::TakeEvent() {
    return event_.isWindowEvent() ? TakeWindowEvent() : TakeFieldEvent();
}

int WindowManager::TakeWindowEvent() {
    if (event_.kind == EventKind::CloseWindow) close(Response::Cancelled);
    return Level::Benign;
}

int WindowManager::TakeFieldEvent() {
    Control* c = window_.find(event_.control);
    if (!c) return Level::Benign;
    switch (event_.kind) {
    case EventKind::Accepted:
        return TakeAccepted(*c);
    case EventKind::Selected:
        return TakeSelected(*c);
    case EventKind::NewSelection:
        return TakeNewSelection(*c);
    case EventKind::DoubleClick:
        return TakeDoubleClick(*c);
    default:
        return Level::Benign;
    }
}

// Compares the control that the name finds, not the spelling, so the window's own lookup rules
// apply. An empty name matches nothing, which is how a window without an OK or Cancel control is
// handled.
bool WindowManager::isNamed(const Control& c, const QString& name) const {
    return !name.isEmpty() && window_.find(name) == &c;
}

int WindowManager::TakeAccepted(Control& control) {
    if (isNamed(control, ok_)) return TakeCompleted();
    // The close is only posted, so the control's own handler still runs below and may set another
    // response.
    if (isNamed(control, cancel_)) close(Response::Cancelled);
    return handle(EventKind::Accepted, control);
}

int WindowManager::TakeSelected(Control& control) {
    return handle(EventKind::Selected, control);
}

int WindowManager::TakeNewSelection(Control& control) {
    return handle(EventKind::NewSelection, control);
}

int WindowManager::TakeDoubleClick(Control& control) {
    return handle(EventKind::DoubleClick, control);
}

void WindowManager::requireControl(const QString& name, const QString& what) const {
    if (!window_.find(name))
        throw std::invalid_argument((window_.name() + QStringLiteral(": ") + what + QStringLiteral(" ") +
                                     name + QStringLiteral(" is not a control of the window"))
                                        .toStdString());
}

void WindowManager::setPrompt(const QString& control, const QString& prompt) {
    requireControl(control, QStringLiteral("the prompt of"));
    window_.setPrompt(control, prompt);
}

bool WindowManager::isBound(const QString& control) const {
    const Control* c = window_.find(control);
    if (!c) return false;
    for (const Binding& b : bindings_)
        if (window_.find(b.control) == c) return true;
    return false;
}

bool WindowManager::hasHandler(const QString& control) const {
    // The key must be built exactly as in addHandler and handle, or a declared handler would not
    // be found.
    const QString key = clip(control).toUpper();
    for (const auto& handler : handlers_)
        if (handler.first.second == key) return true;
    return false;
}

void WindowManager::addHandler(EventKind kind, const QString& control, Handler handler) {
    requireControl(control, QStringLiteral("the handler of"));
    const auto key = std::pair{static_cast<int>(kind), clip(control).toUpper()};
    // emplace does not replace an entry, so a second declaration for the same event and control
    // throws and the first handler stays in force.
    if (!handlers_.emplace(key, std::move(handler)).second)
        throw std::invalid_argument((window_.name() + QStringLiteral(": control ") + control +
                                     QStringLiteral(" has two handlers for one event"))
                                        .toStdString());
}

// A control without a handler for the event yields Benign, so events nobody declared an interest
// in pass without effect.
int WindowManager::handle(EventKind kind, Control& control) {
    auto it = handlers_.find(std::pair{static_cast<int>(kind), clip(control.name).toUpper()});
    return it == handlers_.end() ? Level::Benign : it->second(control);
}

void WindowManager::onAccepted(const QString& control, Handler handler) {
    addHandler(EventKind::Accepted, control, std::move(handler));
}
void WindowManager::onSelected(const QString& control, Handler handler) {
    addHandler(EventKind::Selected, control, std::move(handler));
}
void WindowManager::onNewSelection(const QString& control, Handler handler) {
    addHandler(EventKind::NewSelection, control, std::move(handler));
}
void WindowManager::onDoubleClick(const QString& control, Handler handler) {
    addHandler(EventKind::DoubleClick, control, std::move(handler));
}

// The first required control without a value, in the window's order, gets the focus. No message is
// shown here; take notices that the completion neither closed nor told anything and calls
// tellSilentRefusal.
int WindowManager::TakeCompleted() {
    for (const Control& c : window_.controls()) {
        if (c.required && window_.isEnabled(c) && hasNoValue(c)) {
            window_.setFocus(c.name);
            return Level::Notify;
        }
    }
    close(Response::Completed);
    return Level::Benign;
}

// The response is stored at once while the loop ends later, so a second call during the same event
// overrides the first response.
void WindowManager::close(int response) {
    response_ = response;
    window_.postClose();
}

void WindowManager::addBinding(const QString& control, Binding b) {
    // Keeps the control's own spelling of its name, which the exact comparison in read depends on;
    // a caller's different letter case would otherwise leave the binding unread.
    b.control = window_.control(control).name;
    bindings_.push_back(std::move(b));
}

// The variable is held by reference, so it must outlive every Display and read of this window
// manager.
void WindowManager::bind(const QString& control, QString& variable) {
    bindText(
        control, [&variable] { return variable; }, [&variable](const QString& t) { variable = t; });
}

void WindowManager::bindText(const QString& control, std::function<QString()> get,
                             std::function<void(const QString&)> set) {
    Binding b;
    b.show = [get](Control& c) {
        if (c.kind == ControlKind::DropList || c.kind == ControlKind::Option) {
            // The choice of the stored value, letter case and trailing blanks aside; none when the
            // value is no choice's, which leaves the list unpositioned.
            const QString stored = clip(get());
            // Cleared first, so that a stored value without a matching choice leaves the control
            // empty. A stored "a" takes the spelling of a choice "A", and if several choices
            // match, the last one wins.
            c.value.clear();
            for (const runtime::Choice& choice : c.choices)
                if (clip(choice.value).compare(stored, Qt::CaseInsensitive) == 0) c.value = choice.value;
        } else if (holdsPlainValue(c)) {
            c.value = get();
        } else {
            c.setText(get());
        }
    };
    // Reading a text has no failing case, so a control bound this way is not refused for its
    // contents.
    b.read = [set](Control& c) {
        // Under a text picture the value is cut to its size; the padding is the display's.
        set(holdsPlainValue(c) || c.picture.isEmpty() ? c.value : clip(format(c.value, c.picture)));
        return Reading::Read;
    };
    addBinding(control, std::move(b));
}

void WindowManager::bindNumber(const QString& control, std::function<double()> get,
                               std::function<bool(double)> set) {
    Binding b;
    b.show = [get](Control& c) {
        if (holdsPlainValue(c))
            c.value = plainNumber(get());
        else
            c.setNumber(get());
    };
    // Three checks come before a value counts as read: it must be a number, fit the picture, and
    // be accepted by the setter. A 16-bit integer variable offered 70000 has its setter return
    // false, which is reported as TooLarge just like a picture that is too narrow.
    b.read = [set](Control& c) {
        bool ok = false;
        const double v = holdsPlainValue(c) ? deformatNumber(c.value, QString(), &ok) : c.number(&ok);
        if (!ok) return Reading::NotAValue;
        // A value the picture would show as "#####" is not taken: nobody could see what was kept.
        if (!holdsPlainValue(c) && !fitsPicture(v, c.picture)) return Reading::TooLarge;
        return set(v) ? Reading::Read : Reading::TooLarge;
    };
    addBinding(control, std::move(b));
}

// A control still marked as edited is passed over, because showing its variable would wipe out the
// text the user has yet to correct.
void WindowManager::Display() {
    for (Binding& b : bindings_)
        if (Control* c = window_.find(b.control); c && !c->edited) b.show(*c);
}

// Clearing the mark on success lets the next Display replace the typed text with the variable
// under its picture.
WindowManager::Reading WindowManager::readInto(Binding& b, Control& c) {
    c.edited = false;
    const Reading r = b.read(c);
    // The text that is no value stays as typed, for the user to mend.
    if (r != Reading::Read) c.edited = true;
    return r;
}

void WindowManager::UpdateAll() {
    for (Binding& b : bindings_)
        if (Control* c = window_.find(b.control)) readInto(b, *c);
}

bool WindowManager::Update(const QString& control) {
    return read(control) == Reading::Read;
}

// A control may have several bindings: they are read in the order they were made and the first
// refusal stops the rest, leaving the variables already set with their new values. An unknown or
// unbound control counts as read.
WindowManager::Reading WindowManager::read(const QString& control) {
    Control* c = window_.find(control);
    if (!c) return Reading::Read;
    c->edited = false;
    for (Binding& b : bindings_)
        if (b.control == c->name)
            if (const Reading r = readInto(b, *c); r != Reading::Read) return r;
    return Reading::Read;
}

bool WindowManager::refuseUnreadable(const QString& accepted) {
    // Returns true each time so that callers can end with it. With the prompt "Importe:" and the
    // text "abc" the message reads "abc" no es un valor válido para Importe.
    auto refuse = [this](const QString& name, Reading r) {
        Control& c = window_.control(name);
        QString prompt = clip(c.prompt);
        while (prompt.endsWith(QLatin1Char(':')))
            prompt = clip(prompt.chopped(1));
        if (prompt.isEmpty()) prompt = c.name;
        const QString typed = c.value.trimmed();
        runtime::Message(r == Reading::NotAValue
                             ? QStringLiteral("\"%1\" no es un valor válido para %2.").arg(typed, prompt)
                             : QStringLiteral("El valor %1 no cabe en %2.").arg(typed, prompt),
                         QStringLiteral("Revise"), runtime::Icon::Warning);
        window_.setFocus(c.name);
        return true;
    };
    if (const Reading r = read(accepted); r != Reading::Read) return refuse(accepted, r);
    // A button acts on what the window holds: a text typed and never taken stops it too, except
    // the one that cancels, which keeps nothing.
    const Control* pressed = window_.find(accepted);
    if (!pressed || pressed->kind != ControlKind::Button || isNamed(*pressed, cancel_)) return false;
    for (Binding& b : bindings_) {
        Control* c = window_.find(b.control);
        // Controls nobody has typed in are skipped, so pressing a button does not write their
        // displayed text back over the variables. UpdateAll, by contrast, reads every bound
        // control.
        if (!c || !c->edited) continue;
        if (const Reading r = readInto(b, *c); r != Reading::Read) return refuse(c->name, r);
    }
    return false;
}

} // namespace zort::framework
