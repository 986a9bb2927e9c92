// The window skeleton: the set-up order, the rights and rules read when a window opens, the
// calling of update procedures and the two security keys.
#include "platform/framework/secured_window.h"

#include "platform/accounting/settings.h"
#include "platform/core/fiber.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/all.h"
#include "platform/framework/window_conventions.h"
#include "platform/runtime/runtime.h"
#include "platform/security/security.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace zort::framework {

using runtime::EventKind;

namespace {
// The character at `position` (1 = first) of a rule's answer; blank beyond its end.
QChar charAt(const QString& answer, int position) {
    // The position must be 1 or more: only the upper end is checked here, and 0 would ask for
    // index -1.
    return position <= answer.size() ? answer.at(position - 1) : QLatin1Char(' ');
}
// Whether a rule's flag character has the numeric value 1.
bool isOne(QChar c) {
    return accounting::toNumber(QString(c)) == 1;
}
bool isOne(const QString& s) {
    return accounting::toNumber(s) == 1;
}
// The application and the user group go to the security calls padded to their sizes.
QString application() {
    // The last argument cuts as well as pads: a name of 15 characters goes on as its first 12, so
    // the result is 12 long whatever the global holds.
    return WUQ::APLICACION.str().leftJustified(12, QLatin1Char(' '), true);
}
QString group() {
    // Exactly 4 long, the same length as the blank group that ApplyFieldRules passes in its place.
    return WUQ::GRUPO.str().leftJustified(4, QLatin1Char(' '), true);
}
} // namespace

namespace {
// What this procedure primed for the next new record of each table.
FiberOwn<std::map<const data::TableDef*, FieldValues>> pending;
std::map<const data::TableDef*, FieldValues>& primes() {
    return *pending;
}
} // namespace

// Priming the same table again before the values are taken replaces them whole; the two sets are
// not merged. The key is the address of the table's definition, so both sides must use the same
// object.
void primeNewRecord(const data::TableDef& table, FieldValues values) {
    primes()[&table] = std::move(values);
}

// The values can be taken once: they are moved out and the entry erased, so a second call gets an
// empty set and a later new record does not inherit them.
FieldValues takeNewRecordPrimes(const data::TableDef& table) {
    auto it = primes().find(&table);
    if (it == primes().end()) return {};
    FieldValues values = std::move(it->second);
    primes().erase(it);
    return values;
}

SecuredWindow::SecuredWindow(const QString& securityName, const QString& caption)
    : WindowManager(securityName, caption) {}

// Setting a number again replaces its procedure. Run(number, request) looks it up here and answers
// Cancelled for a number that was not set.
void SecuredWindow::setProcedure(int number, std::function<void()> procedure) {
    procedures_[number] = std::move(procedure);
}

// Kept in a map of its own under the procedure's number, so it does not matter which of the two is
// declared first.
void SecuredWindow::completeSavesOf(int number, SaveCompletion completion) {
    completions_[number] = std::move(completion);
}

// Answers for the number that Run(number, request) has put in runningProcedure_. A completion
// whose `after` is empty counts as none, so a caller that gets a pointer can call `after` without
// testing it. The pointer leads into completions_ and is good only while that entry stays.
const SecuredWindow::SaveCompletion* SecuredWindow::completionOfRunningProcedure() const {
    const auto it = completions_.find(runningProcedure_);
    return it == completions_.end() || !it->second.after ? nullptr : &it->second;
}

namespace {
// Controls that hold a value the window reads or shows.
bool holdsValue(const runtime::Control& c) {
    using runtime::ControlKind;
    // Buttons, tabs and group boxes fall to the default: they take no value that could be lost by
    // being unbound, so checkRows passes over them.
    switch (c.kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::TextArea:
    case ControlKind::DropList:
    case ControlKind::Check:
    case ControlKind::Option:
    case ControlKind::Spin:
        return true;
    default:
        return false;
    }
}
bool isVariable(const QString& prefix) {
    for (const char* v : {"LOC", "GLO", "WUQ"})
        if (prefix.compare(QLatin1String(v), Qt::CaseInsensitive) == 0) return true;
    return false;
}
bool namesTable(const QString& prefix) {
    for (const data::TableDef* t : tables::allTables())
        if (prefix.compare(QLatin1String(t->name()), Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

void SecuredWindow::checkRows() const {
    for (const runtime::Control& c : window().controls()) {
        // Drops the leading question mark, so "?LOC:NAME" is judged as "LOC:NAME", with the prefix
        // "LOC". A name without a colon claims no table or variable and is left alone.
        const QString name = clip(c.name).mid(1);
        if (!holdsValue(c) || !name.contains(QLatin1Char(':')) || isBound(c.name)) continue;
        // A row of a table binds itself: an unbound one with a table's kind of prefix names no
        // table, and would take what the user types and keep it from every field. A local or
        // global must be read by the window itself (a list's locator, a handler).
        const QString prefix = name.section(QLatin1Char(':'), 0, 0);
        // A prefix with a lower-case letter is not a table's kind. One that names a real table
        // passes as well, because place has already sent the row through bindField, which throws
        // when the field does not exist.
        if (prefix != prefix.toUpper() || namesTable(prefix)) continue;
        if (!isVariable(prefix))
            throw std::invalid_argument((securityName() + QStringLiteral(": the row ") + c.name +
                                         QStringLiteral(" names no table (") + prefix + QLatin1Char(')'))
                                            .toStdString());
        // For a LOC, GLO or WUQ row a missing binding is allowed only when a handler or a look-up
        // reads the control.
        if (!readsItself(c.name))
            throw std::invalid_argument((securityName() + QStringLiteral(": the row ") + c.name +
                                         QStringLiteral(" is bound to nothing"))
                                            .toStdString());
    }
}

// A look-up counts as reading its field, since acceptLookUp takes the value from the control. The
// controls are compared by address, so two spellings that the window resolves to the same control
// match.
bool SecuredWindow::readsItself(const QString& control) const {
    if (hasHandler(control)) return true;
    for (const LookUp& l : lookUps_)
        if (window().find(l.field) == window().find(control)) return true;
    return false;
}

// The order of the steps carries meaning: the request is taken before it is zeroed, the tables are
// open before the record is prepared, and the security rules run after SetUp. From the base Init
// on, a step that fails is followed by Kill, so that what earlier steps opened or attached is
// given back, and its level is returned. A throw from checkRows comes before anything has been
// opened.
int SecuredWindow::Init() {
    checkRows();
    // Errors reported while the window is open name it as the procedure running.
    if (ErrorManager* errors = windowServices().errors ? windowServices().errors() : nullptr) {
        // The earlier name is kept for Kill to put back. A flag records that there is one to
        // restore, because the earlier name may itself be empty.
        previousProcedure_ = errors->setProcedure(securityName());
        procedureSet_ = true;
    }
    // Must come before GlobalRequest is zeroed below: from then on request() is what tells the
    // window why it was opened.
    setRequest(data::ctx().GlobalRequest);
    if (int level = WindowManager::Init(); level != Level::Benign) {
        Kill();
        return level;
    }
    // The request is taken: the next update call starts afresh. (The first field, navigation
    // and toolbar belong to the driver.)
    data::ctx().GlobalRequest = 0;
    data::ctx().GlobalResponse = 0;
    if (Translator* t = windowServices().translator ? windowServices().translator() : nullptr) {
        t->attach(securityName());
        translated_ = true;
    }
    // A window the user may not run does not open, and says nothing.
    WUQ::PROCESO = securityName();
    if (security::O_VERIFI(WUQ::USUARIO.str(), application(), securityName()) == 0) {
        Kill();
        return Level::Fatal;
    }
    // The rights are copied at opening, so requestItGives can answer later with what was held
    // then, even after checks made for other procedures have gone through the shared globals.
    SEC.A_ADI = WUQ::A_ADI;
    SEC.A_MOD = WUQ::A_MOD;
    SEC.A_BOR = WUQ::A_BOR;
    SEC.A_VERONLY = WUQ::A_VERONLY;
    // With flags of 0 or 1 the sum runs from 0 to 4. At 0, Run(number, request) turns each request
    // other than Select into View.
    SEC.Derechos = static_cast<std::uint8_t>(SEC.A_ADI + SEC.A_MOD + SEC.A_BOR + SEC.A_VERONLY);
    DeclareHistory();
    // The Close or Cancel control is the window's own declaration (setCancelControl).
    if (int level = OpenTables(); level != Level::Benign) {
        Kill();
        return level;
    }
    if (int level = PrepareRecord(); level != Level::Benign) {
        Kill();
        return level;
    }
    BindLists();
    // The driver shows the window when the event loop starts; its own set-up comes first.
    if (int level = SetUp(); level != Level::Benign) {
        Kill();
        return level;
    }
    window().alert(runtime::Key::AltF12);
    ButtonsByRights();
    window().alert(runtime::Key::DoubleClick);
    if (int level = ApplyFieldRules(); level != Level::Benign) {
        Kill();
        return level;
    }
    ApplyControlRules();
    window().alert(runtime::Key::AltF11);
    SetUpLists();
    SetAlertKeys();
    // Last, when every rule has hidden what it hides.
    CleanUpActions();
    return Level::Benign;
}

// Only a table found closed is opened and noted in opened_. One that an outer window already holds
// open is left out of the list, so Kill does not close it under that window. When an open fails,
// the tables noted so far stay in the list for Init's Kill to close.
int SecuredWindow::OpenTables() {
    for (const data::TableDef* t : usedTables()) {
        data::FileManager& f = data::ctx().file(*t);
        if (!f.isOpen()) {
            if (!f.open()) return Level::Fatal;
            opened_.push_back(t);
        }
    }
    return Level::Benign;
}

int SecuredWindow::ApplyFieldRules() {
    const QString table = fieldRuleTable();
    const QStringList fields = fieldRuleControls();
    // Cleared before the early return, so a window without a rule table hands on an empty queue.
    // When there is a table, the queue is filled before any flag is read, so the rule definition
    // window gets the fields even while their rules are off.
    SEC.WUQQUEUECMP.clear();
    if (table.isEmpty()) return Level::Benign;
    for (const QString& f : fields)
        SEC.WUQQUEUECMP.push_back({clip(f), table});
    // Three characters of the table's answer steer the rest. Character 21 at 1 shuts the window,
    // character 19 at 1 turns on the rules by field, and character 20 at 0 makes each field's rule
    // be asked for with four blanks instead of the user's group.
    const QString flags = security::LEERSFL(table, 0);
    const QChar SFLSEGC = charAt(flags, 19);
    const QChar SFLSEGU = charAt(flags, 20);
    const QChar SFLSEGT = charAt(flags, 21);
    if (isOne(SFLSEGT)) {
        // Init calls Kill again on the level returned here. Once this call has gone through,
        // opened_ is empty and the translator and procedure flags are down, so the second one
        // undoes nothing of this class twice.
        Kill();
        return Level::Program;
    }
    if (!isOne(SFLSEGC)) return Level::Benign;
    const QString userGroup =
        accounting::toNumber(QString(SFLSEGU)) == 0 ? QString(4, QLatin1Char(' ')) : group();
    for (const QString& f : fields) {
        const QString rule = security::LEERSFC(table, f, userGroup);
        const QString SFCPROMPT = rule.left(20);
        // The answer holds the prompt in characters 1 to 20 and one flag in each of 21 to 25. An
        // answer that ends early, say after 22 characters, leaves the last three flags blank.
        const QChar SFCNC = charAt(rule, 21), SFCNR = charAt(rule, 22), SFCSR = charAt(rule, 23),
                    SFCNV = charAt(rule, 24), SFCNM = charAt(rule, 25);
        if (!clip(SFCPROMPT).isEmpty()) window().setPrompt(f, clip(SFCPROMPT));
        // Stands outside the chain below, so on a change it adds to the other rules: a field can
        // be disabled here and also be hidden or have its required mark set.
        if (isOne(SFCNM) && request() == Request::Change) ruleDisable(f);
        // Only the first flag at 1 counts, in the order hide, disable, not required, required.
        // With SFCNV and SFCSR both at 1 the field is hidden and its required mark stays as it
        // was.
        if (isOne(SFCNV))
            ruleHide(f);
        else if (isOne(SFCNC))
            ruleDisable(f);
        else if (isOne(SFCNR))
            window().setRequired(f, false);
        else if (isOne(SFCSR))
            window().setRequired(f, true);
    }
    return Level::Benign;
}

void SecuredWindow::ApplyControlRules() {
    SEC.WUQQUEUECTL.clear();
    // Asked once for the whole window. Unless the answer is 1, the loop fills the queue but asks
    // for no control's rule.
    SEC.SegProc = security::LEERSPR(application(), securityName());
    for (const QString& name : securedControls()) {
        // The queue holds every control of the list, whatever the rules say.
        SEC.WUQQUEUECTL.push_back({clip(name)});
        if (!isOne(SEC.SegProc)) continue;
        const QString rule = security::LEERSCC(application(), securityName(), name, group());
        SEC.SCCNOEJEC = charAt(rule, 1);
        SEC.SCCVER = charAt(rule, 2);
        // A '1' takes the control away whatever the window was opened for: "1D" or "1d" disables
        // it, and any other second character, a blank included, hides it.
        if (SEC.SCCNOEJEC == QLatin1Char('1')) {
            if (SEC.SCCVER.toUpper() == QLatin1Char('D'))
                ruleDisable(name);
            else
                ruleHide(name);
        } else if (SEC.SCCNOEJEC == QLatin1Char('2') && request() == Request::Change &&
                   SEC.SCCVER != QLatin1Char(' ')) {
            // An answer such as "2X" disables the control only while a record is being changed. "2
            // " has no effect, and neither does "2X" on an insert.
            ruleDisable(name);
        }
    }
}

// The name is remembered only when the window answers that the control was hidden. It is clipped
// and upper-cased, as in showControl, so "?Ok" and "?OK " meet in the set as "?OK".
void SecuredWindow::ruleHide(const QString& name) {
    if (window().hide(name)) ruleHidden_.insert(clip(name).toUpper());
}

// Kept in a set apart from the hidden controls: the window may still hide and show a control that
// a rule disabled, without lifting the rule.
void SecuredWindow::ruleDisable(const QString& name) {
    if (window().disable(name)) ruleDisabled_.insert(clip(name).toUpper());
}

// A rule's hiding wins over the window's wish: asked to show such a control, this changes nothing
// and answers only whether the control exists. Hiding is passed on in every case.
bool SecuredWindow::showControl(const QString& name, bool shown) {
    if (shown && ruleHidden_.count(clip(name).toUpper())) return window().find(name) != nullptr;
    return window().hide(name, !shown);
}

// The same precedence for disabling. A true answer does not mean the control is now enabled, since
// a control held by a rule also gives true.
bool SecuredWindow::enableControl(const QString& name, bool enabled) {
    if (enabled && ruleDisabled_.count(clip(name).toUpper())) return window().find(name) != nullptr;
    return window().disable(name, !enabled);
}

// The condition is only stored here and is evaluated each time ApplyRules runs, so whatever it
// captures must live as long as this window keeps its rules.
void SecuredWindow::showWhen(const QString& control, Rule shown) {
    requireControl(control, QStringLiteral("the rule of"));
    rules_.push_back({ControlRule::What::Shown, control, std::move(shown)});
}

void SecuredWindow::enableWhen(const QString& control, Rule enabled) {
    requireControl(control, QStringLiteral("the rule of"));
    rules_.push_back({ControlRule::What::Enabled, control, std::move(enabled)});
}

void SecuredWindow::requireWhen(const QString& control, Rule required) {
    requireControl(control, QStringLiteral("the rule of"));
    rules_.push_back({ControlRule::What::Required, control, std::move(required)});
}

// Rules run in the order they were declared, so of two rules on the same property of a control the
// later has the last word. Showing and enabling go through showControl and enableControl, so no
// condition here can bring back what a security rule took away. The required mark goes straight to
// the window and can replace the one set by a field rule.
void SecuredWindow::ApplyRules() {
    for (const ControlRule& r : rules_) {
        const bool holds = r.holds();
        switch (r.what) {
        case ControlRule::What::Shown:
            showControl(r.control, holds);
            break;
        case ControlRule::What::Enabled:
            enableControl(r.control, holds);
            break;
        case ControlRule::What::Required:
            window().setRequired(r.control, holds);
            break;
        }
    }
}

int SecuredWindow::Kill() {
    const int level = WindowManager::Kill();
    // When the base does not agree to close, the tables, the translator and the error manager's
    // procedure are left as they are and stay recorded, so a later Kill can still give them all
    // back.
    if (level != Level::Benign) return level;
    for (const data::TableDef* t : opened_)
        data::ctx().file(*t).close();
    // Emptied, as the two flags below are lowered, so that a repeated Kill does not close a table
    // that someone else has opened since.
    opened_.clear();
    if (translated_) {
        if (Translator* t = windowServices().translator ? windowServices().translator() : nullptr)
            t->detach(securityName());
        translated_ = false;
    }
    if (procedureSet_) {
        if (ErrorManager* errors = windowServices().errors ? windowServices().errors() : nullptr)
            errors->setProcedure(previousProcedure_);
        procedureSet_ = false;
    }
    return Level::Benign;
}

void SecuredWindow::Ask() {
    // An empty action text leaves whatever the status line already shows.
    if (const QString text = ActionText(); !text.isEmpty()) window().setStatusText(text);
    BeforeAsk();
    WindowManager::Ask();
}

int SecuredWindow::Run() {
    // Only the first window a call from outside opens was called from outside: the windows it
    // opens in turn are the module's own callers. The request is settled before any step of the
    // window (its own checks of the request included) reads it.
    data::Context& c = data::ctx();
    // RunningWindow is an untyped pointer, so the cast holds only if what was stored there was a
    // SecuredWindow pointer, as this method stores `this` below. Anything else that sets it must
    // do the same.
    const auto* caller = static_cast<const SecuredWindow*>(c.RunningWindow);
    // The exchange lowers the flag at the first look, so windows opened during this run find it
    // false and are judged by their caller's rights. This window is judged by its own and keeps no
    // caller.
    if (std::exchange(c.CalledFromOutside, false)) {
        caller = nullptr;
        if (updatesByRequest()) c.GlobalRequest = requestByOwnRights(securityName(), c.GlobalRequest);
    } else if (updatesByRequest() && caller) {
        // Opened from inside the module: the request needs the caller's right, whatever button or
        // routine of the caller asked for it.
        c.GlobalRequest = caller->requestItGives(c.GlobalRequest);
    }
    // A guard instead of plain lines after the run, so that the outer window becomes the running
    // one again also when the base Run throws. Without it RunningWindow would go on pointing at a
    // window that may be gone.
    struct Running {
        data::Context& c;
        const void* before;
        const SecuredWindow*& caller;
        ~Running() {
            c.RunningWindow = before;
            caller = nullptr;
        }
    } running{c, std::exchange(c.RunningWindow, static_cast<const void*>(this)), caller_};
    caller_ = caller;
    const int response = WindowManager::Run();
    // Written after the run, because windows opened meanwhile leave their own responses in the
    // same global. Run(number, request) of the calling window reads its answer from there.
    data::ctx().GlobalResponse = response;
    return response;
}

// Gives back the request this window may pass to one it opens, lowered to View when it may not. A
// list with SEC.A_MOD refused that is asked for Change answers View. A form opened with Change
// passes on even a Delete for its parts, without looking at its own SEC rights.
int SecuredWindow::requestItGives(int request) const {
    if (request != Request::Insert && request != Request::Change && request != Request::Delete)
        return request;
    // A form that was given a request to write gives it on to the forms of its own record's
    // parts (a note's lines while the note is saved); any other window gives what it holds.
    if (updatesByRequest())
        return this->request() == Request::Insert || this->request() == Request::Change ||
                       this->request() == Request::Delete
                   ? request
                   : static_cast<int>(Request::View);
    const std::uint8_t right = request == Request::Insert   ? SEC.A_ADI
                               : request == Request::Change ? SEC.A_MOD
                                                            : SEC.A_BOR;
    return holds(right) ? request : static_cast<int>(Request::View);
}

namespace {
bool typedOrPressed(const runtime::Control& c) {
    return c.kind == runtime::ControlKind::Entry || c.kind == runtime::ControlKind::Spin ||
           c.kind == runtime::ControlKind::Button;
}

// The rows a person types in or presses, in their order; a look-up's button right after its field.
QStringList rowsToSecure(const runtime::Window& w) {
    const auto& all = w.controls();
    const auto same = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    // Tells whether the control a button stands beside is itself secured in its own right. If it
    // is not, the button must keep its own turn in the loop below, or it would be missing from the
    // list.
    const auto securedField = [&](const QString& name) {
        return std::any_of(all.begin(), all.end(), [&](const runtime::Control& c) {
            return typedOrPressed(c) && c.beside.isEmpty() && same(c.name, name);
        });
    };
    // With ?CODE, ?OK and a button ?FIND beside ?CODE, placed in that order, the result is ?CODE,
    // ?FIND, ?OK.
    QStringList rows;
    for (const runtime::Control& c : all) {
        // A button beside a secured field is skipped here because the inner loop adds it with that
        // field; taking it in both places would list it twice.
        if (!typedOrPressed(c) || (!c.beside.isEmpty() && securedField(c.beside))) continue;
        rows << c.name;
        if (!c.beside.isEmpty()) continue;
        for (const runtime::Control& b : all)
            if (typedOrPressed(b) && !b.beside.isEmpty() && same(b.beside, c.name)) rows << b.name;
    }
    return rows;
}
} // namespace

void SecuredWindow::secure(const QStringList& controls) {
    for (const QString& c : controls)
        requireControl(c, QStringLiteral("the secured control"));
    secured_ = controls;
}

// The list is a snapshot: controls placed after this call are not in it, and a later call of this
// method or of secure replaces it whole.
void SecuredWindow::secureRows() {
    secured_ = rowsToSecure(window());
}

void SecuredWindow::underFieldRules(const QStringList& controls) {
    for (const QString& c : controls)
        requireControl(c, QStringLiteral("the field-rule control"));
    fieldRules_ = controls;
}

runtime::Control& SecuredWindow::place(runtime::Control c) {
    // A tab or group already given on the control is kept. Otherwise it takes the current one,
    // except that a tab is not put on a tab nor a group box in a group box.
    if (c.tab.isEmpty() && c.kind != runtime::ControlKind::Tab) c.tab = currentTab_;
    if (c.group.isEmpty() && c.kind != runtime::ControlKind::Group) c.group = currentGroup_;
    runtime::Control& placed = window().add(std::move(c));
    // Comes after the control is added, because bindField finds it in the window by name.
    bindField(placed.name);
    return placed;
}

namespace {
// The table and field a control's name gives ("?FCT:N_FACTURA", "?FCT:CUOTA:2"); null when it
// names no table. `field` is -1 when the table has no such field.
const data::TableDef* fieldOf(const QString& control, int& field) {
    // "?FCT:CUOTA:2" gives the table "FCT" and the column "CUOTA". The third part is ignored, so
    // several controls can stand for the same field.
    const QString name = clip(control).mid(1);
    const QString table = name.section(QLatin1Char(':'), 0, 0);
    const QString column = name.section(QLatin1Char(':'), 1, 1);
    field = -1;
    if (column.isEmpty()) return nullptr;
    for (const data::TableDef* t : tables::allTables()) {
        if (table.compare(QLatin1String(t->name()), Qt::CaseInsensitive) != 0) continue;
        field = t->fieldIndex(table + QLatin1Char(':') + column);
        return t;
    }
    return nullptr;
}
} // namespace

void SecuredWindow::bindField(const QString& control) {
    int f = -1;
    const data::TableDef* t = fieldOf(control, f);
    // A name that leads to no table is no error here: it may be a button or a variable, and
    // checkRows looks at the unbound value rows when the window opens.
    if (!t) return;
    // A row bound to nothing would take what the user types and keep it from every field.
    if (f < 0)
        throw std::invalid_argument((securityName() + QStringLiteral(": the row ") + control +
                                     QStringLiteral(" names no field of ") + QLatin1String(t->name()))
                                        .toStdString());
    runtime::Control& c = window().control(control);
    const data::FieldDef& def = t->fields()[static_cast<size_t>(f)];
    // A text field without a picture takes one from its size: 30 characters give "@s30". A picture
    // the window gave is kept, and the kinds that do not use one are left out.
    if (c.picture.isEmpty() && def.isText() && c.kind != runtime::ControlKind::TextArea &&
        c.kind != runtime::ControlKind::DropList && c.kind != runtime::ControlKind::Check &&
        c.kind != runtime::ControlKind::Option)
        c.picture = QStringLiteral("@s%1").arg(def.maxChars());
    fieldBound(control, *t, f);
}

void SecuredWindow::fieldBound(const QString& control, const data::TableDef& table, int field) {
    bindTableField(control, table, field);
}

namespace {
// A Byte takes 0 to 255 and a Short -32768 to 32767; Long, Date and Time share the 32-bit range.
// Kinds not listed, Real among them, take any value. A value that is not a number fails both
// comparisons, so the listed kinds refuse it.
bool fits(data::FieldType type, double v) {
    using data::FieldType;
    switch (type) {
    case FieldType::Byte:
        return v >= 0 && v <= std::numeric_limits<std::uint8_t>::max();
    case FieldType::Short:
        return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    default:
        return true;
    }
}
} // namespace

void SecuredWindow::bindTableField(const QString& control, const data::TableDef& table, int field) {
    const data::TableDef* t = &table;
    const int f = field;
    const data::FieldDef& def = t->fields()[static_cast<size_t>(f)];
    if (def.isText()) {
        // The functions keep the table and the field number, not the buffer: they ask the context
        // for the buffer at each call, so they work on the one in use at that moment.
        bindText(
            control, [t, f] { return t->value(data::ctx().buffer(*t), f).toString(); },
            [t, f](const QString& v) { t->setValue(data::ctx().buffer(*t), f, v); });
        return;
    }
    const data::FieldType type = def.type;
    bindNumber(
        control, [t, f] { return t->value(data::ctx().buffer(*t), f).toDouble(); },
        [t, f, type](double v) {
            // Rounding comes before the range check: for a Byte, 255.4 becomes 255 and is stored,
            // while 255.6 becomes 256 and is refused. A refused value answers false and leaves the
            // buffer untouched.
            if (type != data::FieldType::Real) v = std::round(v);
            if (!fits(type, v)) return false;
            t->setValue(data::ctx().buffer(*t), f,
                        type == data::FieldType::Real ? QVariant(v) : QVariant(qlonglong(v)));
            return true;
        });
}

runtime::Control& SecuredWindow::tab(const QString& name, const QString& caption) {
    runtime::Control& t = window().add(runtime::Control::tabOf(name, caption));
    // Controls placed from here on go on this tab. The current group is dropped with it, or they
    // would be put in a box that belongs to the previous tab.
    currentTab_ = t.name;
    currentGroup_.clear();
    return t;
}
runtime::Control& SecuredWindow::groupBox(const QString& name, const QString& caption) {
    runtime::Control& g = place(runtime::Control::groupBox(name, caption));
    // Later controls fall into this box until another groupBox or tab call changes the current
    // group.
    currentGroup_ = g.name;
    return g;
}
runtime::Control& SecuredWindow::prompt(const QString& name, const QString& text) {
    return place(runtime::Control::promptOf(name, text));
}
runtime::Control& SecuredWindow::entry(const QString& name, const QString& prompt, const QString& picture) {
    return place(runtime::Control::entry(name, prompt, picture));
}
runtime::Control& SecuredWindow::choices(const QString& name, const QString& prompt,
                                         std::vector<runtime::Choice> choices) {
    return place(runtime::Control::dropList(name, prompt, std::move(choices)));
}
runtime::Control& SecuredWindow::check(const QString& name, const QString& text, const QString& on,
                                       const QString& off) {
    return place(runtime::Control::check(name, text, on, off));
}
runtime::Control& SecuredWindow::spin(const QString& name, const QString& prompt, const QString& picture,
                                      int low, int high, int step) {
    return place(runtime::Control::spin(name, prompt, picture, low, high, step));
}
runtime::Control& SecuredWindow::area(const QString& name, const QString& prompt) {
    return place(runtime::Control::textArea(name, prompt));
}
runtime::Control& SecuredWindow::shows(const QString& name, const QString& picture) {
    return place(runtime::Control::text(name, picture));
}
runtime::Control& SecuredWindow::button(const QString& name, const QString& text) {
    return place(runtime::Control::button(name, text));
}

void SecuredWindow::closeAndHelp(const QString& closeText, const QString& helpText) {
    button(names::Close, closeText);
    button(names::Help, helpText);
    setCancelControl(names::Close);
}

void SecuredWindow::lookUp(LookUp l) {
    requireControl(l.field, QStringLiteral("the looked-up field"));
    if (!l.button.isEmpty()) {
        // Added straight to the window and not through place: the button must share the tab and
        // group of its field, which need not be the current ones. `beside` ties it to the field,
        // and rowsToSecure relies on that to list the two together.
        runtime::Control b = runtime::Control::button(l.button, QStringLiteral("..."));
        b.tab = window().control(l.field).tab;
        b.group = window().control(l.field).group;
        b.beside = window().control(l.field).name;
        window().add(std::move(b));
    }
    lookUps_.push_back(std::move(l));
}

void SecuredWindow::atMost(AtMost bound) {
    requireControl(bound.control, QStringLiteral("the bound of"));
    bounds_.push_back(std::move(bound));
}

// A bound without a `refuses` function has no check of its own and passes. On a refusal the focus
// goes to the control, and this method itself tells nothing.
bool SecuredWindow::refusedByItsCheck(const AtMost& b) {
    if (!b.refuses || !b.refuses(b.value())) return false;
    window().setFocus(b.control);
    return true;
}

std::function<void()> SecuredWindow::overItsLimit(const AtMost& b) {
    // Both figures are read before Display and copied into the returned function, so what is told
    // later is what was compared here.
    const double value = b.value();
    const double limit = b.limit();
    Display();
    // A value equal to its limit passes: 100 against 100 is accepted, 100.01 is over. An empty
    // function stands for "within the limit".
    if (!(limit < value)) return {};
    // The function refers to the bound itself, so it must be called while bounds_ is unchanged and
    // the window still exists.
    return [this, &b, value, limit] {
        b.over(value, limit);
        window().setFocus(b.control);
    };
}

// Stops at the first refusal, so the focus stays on that control and the checks of later bounds
// are not run.
bool SecuredWindow::boundsPassTheirChecks() {
    return std::none_of(bounds_.begin(), bounds_.end(),
                        [this](const AtMost& b) { return refusedByItsCheck(b); });
}

// Only the first bound over its limit is reported, in the order declared. The telling is handed
// back uncalled, so the caller decides when it happens.
std::function<void()> SecuredWindow::boundOverItsLimit() {
    for (const AtMost& b : bounds_)
        if (std::function<void()> tell = overItsLimit(b)) return tell;
    return {};
}

// Tables are listed once, in the order first named and without regard to case: "FCT" followed by
// "fct" gives just "FCT".
QStringList SecuredWindow::boundTables() const {
    QStringList tables;
    for (const AtMost& b : bounds_)
        for (const QString& t : b.tables)
            if (!tables.contains(t, Qt::CaseInsensitive)) tables << t;
    return tables;
}

int SecuredWindow::TakeCompleted() {
    // The bounds' own checks all come before any limit is compared, so the user is not told of a
    // limit for a value that its check refuses. Either failure returns before the base completes
    // the window.
    if (!boundsPassTheirChecks()) return Level::Notify;
    if (const std::function<void()> tell = boundOverItsLimit()) {
        tell();
        return Level::Notify;
    }
    return WindowManager::TakeCompleted();
}

int SecuredWindow::TakeAccepted(runtime::Control& control) {
    for (const AtMost& b : bounds_) {
        // Bounds without `whenAccepted` wait for TakeCompleted, which tries them all, these
        // included. A bound that passes does not end the event: the same control may still have a
        // look-up.
        if (!b.whenAccepted || window().find(b.control) != &control) continue;
        if (refusedByItsCheck(b)) return Level::Notify;
        if (const std::function<void()> tell = overItsLimit(b)) {
            tell();
            return Level::Notify;
        }
    }
    for (const LookUp& l : lookUps_) {
        // Accepting the field opens the picking window only when its code is not found, while
        // pressing the button goes there at once. In both cases the look-up's level is the answer
        // and the base does not see the event.
        if (control.name.compare(l.field, Qt::CaseInsensitive) == 0) return acceptLookUp(l);
        if (!l.button.isEmpty() && control.name.compare(l.button, Qt::CaseInsensitive) == 0)
            return pressLookUp(l);
    }
    if (control.kind == runtime::ControlKind::Button &&
        clip(control.name).compare(QLatin1String("?Help"), Qt::CaseInsensitive) == 0) {
        // No help is installed: the button says so rather than doing nothing.
        runtime::Message(QStringLiteral("No hay ayuda instalada para ") + securityName(),
                         QStringLiteral("Ayuda"), runtime::Icon::Information);
        return Level::Notify;
    }
    return WindowManager::TakeAccepted(control);
}

int SecuredWindow::acceptLookUp(const LookUp& l) {
    const runtime::Control& field = window().control(l.field);
    // The code is what reached the field, not what was typed: text cut to the field's size can
    // leave it blank ("   ab" in a field of three).
    Display();
    // A blank field that is not required is not looked up unless `evenBlank` is set, but `after`
    // still runs, so what depends on the code can follow it being emptied.
    if (!clip(field.value).isEmpty() || field.required || l.evenBlank) {
        l.prime();
        if (!data::ctx().file(l.key.table()).tryFetch(l.key)) {
            // Reached only when the code is not on file. Leaving without a choice puts the focus
            // back on the field and returns Notify, skipping `after`; a choice is brought into the
            // window by `copy`. A code that was found needs no `copy`.
            if (Run(l.procedure, Request::Select) != Response::Completed) {
                window().setFocus(field.name);
                Display();
                return Level::Notify;
            }
            l.copy();
        }
    }
    Display();
    if (l.after) l.after();
    return Level::Benign;
}

// Only `copy` depends on a choice having been made: `after` runs and the answer is Benign even
// when the user picked nothing.
int SecuredWindow::pressLookUp(const LookUp& l) {
    l.prime();
    if (Run(l.procedure, Request::Select) == Response::Completed) l.copy();
    Display();
    if (l.after) l.after();
    return Level::Benign;
}

int requestByOwnRights(const QString& securityName, int request) {
    if (request != Request::Insert && request != Request::Change && request != Request::Delete)
        return request;
    // For a user who may not run the window the request goes back unchanged. That grants nothing,
    // because Init makes the same check and does not open the window.
    if (security::O_VERIFI(WUQ::USUARIO.str(), application(), securityName) == 0) return request;
    const bool held = request == Request::Insert   ? WUQ::A_ADI != 0
                      : request == Request::Change ? WUQ::A_MOD != 0
                                                   : WUQ::A_BOR != 0;
    const int sum = WUQ::A_ADI + WUQ::A_MOD + WUQ::A_BOR + WUQ::A_VERONLY;
    // With A_ADI at 1 and the other rights at 0, an Insert stays an Insert, while Change and
    // Delete become View.
    return sum == 0 || !held ? static_cast<int>(Request::View) : request;
}

bool userMayWriteWith(const QString& securityName, int request) {
    if (request != Request::Insert && request != Request::Change && request != Request::Delete) return false;
    // Has to be asked separately: requestByOwnRights gives the request back unchanged in this
    // case, and the comparison below would take that for a yes.
    if (security::O_VERIFI(WUQ::USUARIO.str(), application(), securityName) == 0) return false;
    return requestByOwnRights(securityName, request) == request;
}

int SecuredWindow::Run(int number, int request) {
    // Choosing a row changes nothing: a user without rights on this window still picks.
    if (SEC.Derechos == 0 && request != Request::Select) request = Request::View;
    // A window that was itself opened to view starts none of its procedures, Select included, so
    // its look-ups come back as Cancelled and copy nothing. `this->` is needed because the
    // parameter hides the method.
    if (this->request() == Request::View) return Response::Cancelled;
    auto it = procedures_.find(number);
    if (it == procedures_.end()) return Response::Cancelled;
    data::ctx().GlobalRequest = request;
    // A procedure that throws leaves no completion behind for the next one.
    struct Procedure {
        // Puts back the number that was running before, not zero, so that when one procedure
        // starts another on this window the outer one's completion can be found again.
        int& running;
        const int before;
        ~Procedure() { running = before; }
    } procedure{runningProcedure_, std::exchange(runningProcedure_, number)};
    it->second();
    // The answer travels through the global: a SecuredWindow run by the procedure leaves its
    // response there. A procedure that runs no such window has to set it itself.
    return data::ctx().GlobalResponse;
}

int SecuredWindow::TakeWindowEvent() {
    if (int level = WindowManager::TakeWindowEvent(); level != Level::Benign) return level;
    // Both keys arrive here because Init asked the window to alert them. The base has had the
    // event first, and any level of its own other than Benign has already ended the matter.
    if (event().kind != EventKind::AlertKey) return Level::Benign;
    if (event().key == runtime::Key::AltF11) {
        referenceText();
        return Level::Notify;
    }
    if (event().key == runtime::Key::AltF12) {
        ruleDefinition();
        return Level::Notify;
    }
    return Level::Benign;
}

void SecuredWindow::referenceText() {
    SEC.Procedimiento = securityName();
    // Colons become underscores, so "A:B" is asked for as "A_B"; the name as it stands goes along
    // as the last argument.
    SEC.Procedimiento.replace(QLatin1Char(':'), QLatin1Char('_'));
    if (ReferenceTextWindow show = referenceTextWindow())
        show(clip(SEC.Procedimiento), application(), windowServices().module, securityName());
}

QString SecuredWindow::securityQuestion() const {
    return QStringLiteral("Define Seguridad en ") + windowServices().module +
           QStringLiteral("| para el Procedimiento :| ? ") + securityName();
}

QString SecuredWindow::securityCaption() const {
    return windowServices().module.toUpper() + QStringLiteral(" VERSION ") + WUQ::CNFOPCION.clip();
}

void SecuredWindow::ruleDefinition() {
    using namespace runtime;
    const int answer = Message(securityQuestion(), securityCaption(), Icon::Information,
                               Button::Yes + Button::Cancel, Button::Cancel, MessageStyle::Copyable);
    // Cancel is the default button, and any answer other than Yes leaves the rules and the globals
    // as they were.
    if (answer != Button::Yes) return;
    // The process named is this window, but the right asked for next is that of the rule
    // definition. A user may therefore run this window and still be turned away there, without a
    // message.
    WUQ::PROCESO = securityName();
    if (security::O_VERIFI(WUQ::USUARIO.str(), application(),
                           QString::fromLatin1(security::RuleDefinition)) == 0)
        return;
    // Both queues were filled at opening, by ApplyControlRules and ApplyFieldRules, whether or not
    // a rule applied, so controls that have no rule yet are offered too.
    if (RuleDefinitionWindow open = ruleDefinitionWindow()) open(SEC.WUQQUEUECTL, SEC.WUQQUEUECMP);
}

} // namespace zort::framework
