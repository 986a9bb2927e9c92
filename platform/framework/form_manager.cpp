// Update forms: the record prepared for the request, the fields bound by name, the save on
// completion and the field history.
#include "platform/framework/form_manager.h"

#include "platform/core/fiber.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/framework/refusal.h"
#include "platform/runtime/runtime.h"

#include <QVariant>
#include <limits>
#include <stdexcept>
#include <utility>

namespace zort::framework {

using data::FieldType;

namespace {
// The last values this procedure's forms saved, by form and field: a value copy, not a buffer.
FiberOwn<std::map<QString, std::map<int, QVariant>>> saved;
// The first use of a form name creates an empty map, so the reference is valid before anything was
// saved. Forms that share a security name share one history.
std::map<int, QVariant>& history(const QString& form) {
    return (*saved)[form];
}

} // namespace

FormManager::FormManager(const QString& securityName, const QString& caption, data::KeyRef primaryKey)
    : SecuredWindow(securityName, caption), key_(primaryKey) {}

void FormManager::closingButtons(const ClosingButtons& names) {
    button(names.ok, names.okText);
    button(names.cancel, names.cancelText);
    button(names.help, names.helpText);
    setOkControl(names.ok);
    setCancelControl(names.cancel);
}

void FormManager::setActionTexts(const QString& insert, const QString& change, const QString& remove) {
    insertText_ = insert;
    changeText_ = change;
    deleteText_ = remove;
}

// The table is compared by address, so fields bound from another table stay out of the history.
// The control name is stored clipped and upper-cased because TakeWindowEvent looks up the focused
// control in that same shape.
void FormManager::fieldBound(const QString& control, const data::TableDef& t, int field) {
    SecuredWindow::fieldBound(control, t, field);
    if (&t == &table()) historyFields_[clip(control).toUpper()] = field;
}

QString FormManager::fieldRuleTable() const {
    return fieldRuleControls().isEmpty() ? QString() : QString::fromLatin1(table().name());
}

void FormManager::DeclareHistory() {
    window().alert(runtime::Key::History);
}

int FormManager::PrepareRecord() {
    void* buffer = data::ctx().buffer(table());
    switch (request()) {
    case Request::Insert:
        table().clearRecord(buffer);
        // The caller's primes go in after the clear, which would wipe them, and before
        // PrimeFields, whose assignments therefore win over a prime of the same field.
        for (const auto& [field, value] : takeNewRecordPrimes(table()))
            table().setValue(buffer, field, value);
        PrimeFields();
        return Level::Benign;
    case Request::View:
        // No OK: a form opened to view saves nothing. It shows what the caller's buffer holds,
        // so an insert the rights turned into view shows the primed record, not a failed read.
        if (!okControl().isEmpty()) window().hide(okControl());
        for (runtime::Control& c : window().controls())
            if (c.kind != runtime::ControlKind::Button && c.kind != runtime::ControlKind::List &&
                c.kind != runtime::ControlKind::Tab)
                c.readOnly = true;
        return Level::Benign;
    case Request::Change:
    case Request::Delete:
        // The read goes by the table's primary key even when the form was declared with another of
        // its keys.
        return data::ctx().file(table()).tryFetch(data::KeyRef{key_.table, table().primaryKey()})
                   ? Level::Benign
                   : Level::Notify;
    default:
        return Level::Benign;
    }
}

QString FormManager::ActionText() const {
    switch (request()) {
    case Request::View:
        return QStringLiteral("View Record");
    case Request::Insert:
        return insertText_;
    case Request::Change:
        return changeText_;
    case Request::Delete:
        return deleteText_;
    default:
        return {};
    }
}

// For a view the response is replaced both in the return value and in GlobalResponse, so a caller
// that tests either one sees Cancelled and does not take the visit for a save.
int FormManager::Run() {
    const int response = SecuredWindow::Run();
    if (request() != Request::View) return response;
    data::ctx().GlobalResponse = Response::Cancelled;
    return Response::Cancelled;
}

// Benign from here means the window is already set to close as Completed, before anything is
// written, so a refusal after this point has to go through keepOpen.
int FormManager::readyToWrite() {
    // A record being deleted goes as it is: its required fields are not asked for.
    // The bounds' limits are checked inside the save's transaction, not here.
    if (request() != Request::Delete) return WindowManager::TakeCompleted();
    close(Response::Completed);
    return Level::Benign;
}

bool FormManager::writeRecord() {
    data::FileManager& file = data::ctx().file(table());
    switch (request()) {
    case Request::Insert:
        return file.tryInsert();
    case Request::Change:
        return file.tryUpdate();
    case Request::Delete:
        return file.tryRemove();
    default:
        return true;
    }
}

// Both halves are needed: without the first the window would still go away, and without the second
// the response would still say Completed for a save that did not happen.
void FormManager::keepOpen() {
    window().clearClose();
    setResponse(Response::Cancelled);
}

int FormManager::TakeCompleted() {
    if (request() == Request::View) return Level::Notify;
    // The window that opened the form writes with its save, or a bound reads what others write:
    // one transaction holds the reads and the writes.
    if (completionOfCaller() || hasBounds()) return saveInTransaction({});
    if (const int level = readyToWrite(); level != Level::Benign) return level;
    if (!writeRecord()) {
        keepOpen();
        reportRefusal();
        return Level::Notify;
    }
    if (request() != Request::Delete) rememberSaved();
    return Level::Benign;
}

const SecuredWindow::SaveCompletion* FormManager::completionOfCaller() const {
    return caller() ? caller()->completionOfRunningProcedure() : nullptr;
}

int FormManager::saveInTransaction(const TransactionalSave& save) {
    if (request() == Request::View) return Level::Notify;
    const bool bounded = request() != Request::Delete && hasBounds();
    if (bounded && !boundsPassTheirChecks()) return Level::Notify;
    if (const int level = readyToWrite(); level != Level::Benign) return level;
    const SaveCompletion* completion = completionOfCaller();
    QStringList tables = save.tables;
    // The form's own table is filled in only when the caller lists none; a caller's list stands as
    // given. Bound and completion tables are then appended unless already there in any letter
    // case: a list of "FCT" with bounds on "fct" and "CLI" ends as FCT, CLI.
    if (tables.isEmpty()) tables << QString::fromLatin1(table().name());
    if (bounded)
        for (const QString& t : boundTables())
            if (!tables.contains(t, Qt::CaseInsensitive)) tables << t;
    if (completion)
        for (const QString& t : completion->tables)
            if (!tables.contains(t, Qt::CaseInsensitive)) tables << t;
    // The window is already closing here, so a refusal must call keepOpen. Nothing has been
    // written yet, so there is nothing to roll back.
    if (completion && completion->ask && !completion->ask(request())) {
        keepOpen();
        return Level::Notify;
    }
    data::Context& c = data::ctx();
    // A begin that fails may still leave a transaction open, hence the test before the rollback.
    if (!c.beginTransaction(tables)) {
        if (c.inTransaction()) c.rollback();
        keepOpen();
        if (save.busy)
            save.busy();
        else
            tell(Tell::Message);
        return Level::Notify;
    }
    // Drops words left by an earlier attempt, which would otherwise be told for a refusal that is
    // not theirs.
    pendingTell_ = {};
    bool written = false;
    // An empty function from boundOverItsLimit means the limits hold; otherwise it is the message
    // to show. It is parked instead of called because the tables are held at this point.
    const auto withinBounds = [this, bounded] {
        std::function<void()> over = bounded ? boundOverItsLimit() : std::function<void()>{};
        if (!over) return true;
        tellAfterRollback(std::move(over));
        return false;
    };
    // The chain stops at the first refusal, so commit is reached only when the steps before it
    // agreed. `written` records how far it got: when `before` refuses it stays false, and when
    // `after` refuses it is true, which `undone` receives once the rollback has taken the record's
    // write back.
    const bool kept = withinBounds() && (!save.before || save.before()) && (written = writeRecord()) &&
                      (!save.after || save.after()) && (!completion || completion->after(request())) &&
                      c.commit();
    if (kept) {
        if (request() != Request::Delete) rememberSaved();
        return Level::Benign;
    }
    // The refusal as the step left it: the rollback's own outcome never takes its place.
    const ErrorStatus refused = c.status();
    if (c.inTransaction()) c.rollback();
    c.status() = refused;
    keepOpen();
    if (save.undone) save.undone(written);
    if (const std::function<void()> told = std::exchange(pendingTell_, {}))
        told();
    else
        reportRefusal();
    return Level::Notify;
}

void FormManager::reportRefusal() {
    ErrorManager* errors = windowServices().errors ? windowServices().errors() : nullptr;
    if (errors)
        errors->report(data::ctx().status());
    else
        runtime::Message(data::ctx().errorText());
}

// Called only after a successful write, so the buffer holds the values as saved. The local `saved`
// hides the namespace's map of that name and is this form's part of it.
void FormManager::rememberSaved() {
    std::map<int, QVariant>& saved = history(securityName());
    const void* buffer = data::ctx().buffer(table());
    for (const auto& [control, field] : historyFields_)
        saved[field] = table().value(buffer, field);
}

int FormManager::TakeWindowEvent() {
    if (int level = SecuredWindow::TakeWindowEvent(); level != Level::Benign) return level;
    if (event().kind != runtime::EventKind::AlertKey || event().key != runtime::Key::History)
        return Level::Benign;
    auto it = historyFields_.find(clip(window().focus()).toUpper());
    if (it == historyFields_.end()) return Level::Benign;
    const std::map<int, QVariant>& saved = history(securityName());
    // Looked up with find, not the index operator, so a field with no saved value keeps what was
    // typed instead of being overwritten by an empty value.
    auto value = saved.find(it->second);
    if (value == saved.end()) return Level::Benign;
    table().setValue(data::ctx().buffer(table()), it->second, value->second);
    Display();
    return Level::Notify;
}

} // namespace zort::framework
