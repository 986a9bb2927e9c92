// The skeleton every window of the module stands on, between the window manager and the concrete
// window: the order of the set-up, the user's rights (O_VERIFI), the control rules, the field rules
// of forms, the calling of update procedures, the status text of forms, the closing, and the two
// security keys (Alt+F11 the reference text, Alt+F12 the rule definition).
//
// A window only declares: its security name (the window's name, given to the constructor), its
// controls as layout rows, its fixed list of controls registered for security (secure), the tables
// it opens (usedTables), the update procedures it calls by number (setProcedure), its look-ups and
// handlers and, for a form with field rules, the field controls of those rules (underFieldRules).
// Its own set-up goes into SetUp and SetUpLists, called at their place in the order.
//
// Browses and forms (browse_manager.h, form_manager.h) fill the steps of their kind through the
// protected step operations below.
#pragma once

#include "platform/data/table.h"
#include "platform/framework/window_manager.h"
#include "platform/framework/window_services.h"

#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace zort::framework {

// Values a caller primes into the new record of a table just before it calls the form that
// inserts it (a list's range fields). The form takes them after clearing its record and before
// its own defaults; whatever is not taken is dropped by the caller once the form returns. One set
// per thread and table.
using FieldValues = std::vector<std::pair<int, QVariant>>;
void primeNewRecord(const data::TableDef& table, FieldValues values);
FieldValues takeNewRecordPrimes(const data::TableDef& table);

// The request a form opened from outside the module (not by a window of the module) may run
// with: the user's own rights on `securityName` decide, as a browse's rights decide for the forms
// it opens. Insert, change and delete need their right; with no right recorded, or that right
// missing, the request becomes view. Other requests come back as they are. A user refused the
// procedure keeps the request: the form's own set-up refuses it.
int requestByOwnRights(const QString& securityName, int request);
// Whether a window of `securityName` would let the user do what `request` (insert, change or
// delete) asks: the user may run it and holds that right there. For a window that offers to open
// another: what would only be looked at there is not offered.
bool userMayWriteWith(const QString& securityName, int request);

class SecuredWindow : public WindowManager {
public:
    SecuredWindow(const QString& securityName, const QString& caption);

    // The set-up, in its fixed order. Returns Benign when the window is to open. A refusal by
    // O_VERIFI returns Fatal and shows nothing; field rules that forbid the table's forms return
    // Program; a table that cannot be opened returns Fatal (the file manager has reported why); a
    // record that cannot be prepared returns Notify. In every refusal what the set-up had done is
    // undone (the tables it opened are closed, the error manager has its procedure name back).
    int Init() override;
    // Closes the tables the set-up opened and gives the error manager back its procedure name.
    // A second call does nothing.
    int Kill() override;
    // The status text of the request (forms), the window's own preparation (BeforeAsk), then the
    // event loop.
    void Ask() override;
    // The window manager's own handling first; then Alt+F11 and Alt+F12, each handled (Notify).
    int TakeWindowEvent() override;
    // The look-ups' fields and buttons; the help button ("?Help") says that no help is installed;
    // then the window manager's own handling.
    int TakeAccepted(runtime::Control& control) override;

    // Init, the event loop and Kill, as the window manager runs them; GlobalResponse then holds
    // the response returned (Cancelled for a window that did not open). The window first takes
    // the thread's CalledFromOutside mark: a window that updates by request (a form) so marked
    // runs on requestByOwnRights, whatever the caller asked; a form opened by a window of the
    // module runs on that window's requestItGives.
    int Run() override;
    // The request a form this window opens may run with: insert, change and delete need this
    // window's right to them (holds), else view; a form that was itself given a request to write
    // gives one on. Other requests come back as they are.
    int requestItGives(int request) const;
    // Calls update procedure `number` with `request`: view when the user has no right recorded;
    // Cancelled, calling nothing, when this window was itself opened to view; otherwise
    // GlobalRequest := request, the procedure runs, and its GlobalResponse is returned. A number
    // the window does not declare is Cancelled too.
    virtual int Run(int number, int request);

    // What this window writes with the save of a form one of its update procedures opens: the
    // tables it takes and its writes, run inside the form's transaction after the form's own
    // writes, with the form's request. False rolls the form's write back too: the form stays open
    // with what was typed and the refusal is told as the form tells its own.
    struct SaveCompletion {
        QStringList tables;
        std::function<bool(int request)> after;
        // What the writes need to ask the person, asked before the tables are taken, so that no
        // window waits on a person while they are held; false keeps the form open.
        std::function<bool(int request)> ask = {};
    };
    // The completion the procedure this window is running gives; null when it gives none.
    const SaveCompletion* completionOfRunningProcedure() const;
    // The window of the module that opened this one and is running under it; null when the
    // window was opened from outside or by code with no window running.
    const SecuredWindow* caller() const { return caller_; }

    // Security locals of the open window.
    struct SecurityLocals {
        std::uint8_t Derechos = 0; // insert + change + delete + view-only rights; 0: none recorded
        // The rights O_VERIFI gave this window, kept: a window opened meanwhile rewrites WUQ's.
        std::uint8_t A_ADI = 0, A_MOD = 0, A_BOR = 0, A_VERONLY = 0;
        QString SegProc; // LEERSPR's answer
        QChar SCCNOEJEC = QLatin1Char(' ');
        QChar SCCVER = QLatin1Char(' ');
        QString Procedimiento; // the security name with "_" for ":"
        ControlQueue WUQQUEUECTL;
        FieldQueue WUQQUEUECMP;
    } SEC;

    const QString& securityName() const { return window().name(); }

    // Whether the user holds `right` (one of SEC's A_ADI, A_MOD, A_BOR) explicitly: for actions that
    // are no update procedure, which a missing right could turn into a view. A window opened to
    // view, or a user with no right recorded, holds none.
    bool holds(std::uint8_t right) const {
        return request() != Request::View && SEC.Derechos > 0 && right != 0;
    }

    // Shows or enables a control on the window's own account; a control that a control or field
    // rule hid (disabled) stays hidden (disabled). False when there is no such control.
    bool showControl(const QString& name, bool shown = true);
    bool enableControl(const QString& name, bool enabled = true);

    // Rules declared once per control: whether it is shown, enabled or required, as a function of
    // the record and the window's locals. They are applied after every event the window takes
    // and before it first shows, in the order declared, in place of a TakeEvent doing it by hand;
    // a control that a control or field rule hid (disabled) stays so. Throws
    // std::invalid_argument naming the window and the control when there is no such control.
    using Rule = std::function<bool()>;
    void showWhen(const QString& control, Rule shown);
    void enableWhen(const QString& control, Rule enabled);
    void requireWhen(const QString& control, Rule required);
    void ApplyRules() override;

    // A look-up of a field: the code typed must name a row of `key`; otherwise the selection
    // window (update procedure `procedure`, opened to select) offers one. Declared once per
    // field, with its "..." button, which the declaration adds beside the field.
    struct LookUp {
        QString field;  // the control whose code is looked up
        QString button; // its "..." button, added by the declaration; empty: none
        int procedure = 0;
        data::KeyRef key;
        std::function<void()> prime;      // the typed code (and the rest of the key) into the buffer
        std::function<void()> copy;       // the chosen row's code back into the field
        std::function<void()> after = {}; // once the code stands (found or chosen), and after the button
        bool evenBlank = false;           // a blank code is looked up too (always when the field is required)
    };
    // Declares the look-up: accepting the field with a code that names no row opens the window; a
    // row chosen is copied back, a cancel gives the field the focus again and stops there
    // (Notify). A blank code that is not required is left alone. The button opens the window on
    // whatever the field holds. Nothing opens while the window is opened to view. Throws
    // std::invalid_argument naming the field when it is not a control of the window.
    void lookUp(LookUp lookUp);

    // A number typed in `control` that may not pass a limit read each time it is checked: when
    // the window completes, and also when the control is accepted if `whenAccepted`. `refuses`,
    // when given, is asked first with the value and tells its own refusal (true refuses); a value
    // above the limit is told by `over`, which may put another value in its place. Either way the
    // focus goes back to the control and the window stays open (Notify). A form checks the limit
    // of its completion inside its save's transaction, `tables` (those `limit` reads) taken beside
    // its own, and tells the refusal once that is rolled back; a delete is not checked. Throws
    // std::invalid_argument naming the window and the control when there is no such control.
    struct AtMost {
        QString control;
        std::function<double()> value;
        std::function<double()> limit;
        std::function<void(double value, double limit)> over;
        std::function<bool(double value)> refuses = {};
        QStringList tables = {};
        bool whenAccepted = false;
    };
    void atMost(AtMost bound);
    // The window's own check first (every bound's `refuses`), then the limits: the completion of a
    // window that is no form.
    int TakeCompleted() override;

    // The declared lists (secure, underFieldRules).
    const QStringList& securedControls() const { return secured_; }
    const QStringList& fieldRuleControls() const { return fieldRules_; }

protected:
    // Declarations of the concrete window.
    // Whether GlobalRequest asks this window to insert, change or delete (forms): opened from
    // outside the module, the user's own rights on it then decide the request.
    virtual bool updatesByRequest() const { return false; }
    virtual std::vector<const data::TableDef*> usedTables() const { return {}; }
    virtual QString fieldRuleTable() const { return {}; }
    void setProcedure(int number, std::function<void()> procedure);
    // The writes that complete the saves of the forms update procedure `number` opens.
    void completeSavesOf(int number, SaveCompletion completion);
    // The window's fixed list of controls registered for security, and a form's field controls
    // under field rules, each in its order. Every name must be a control of the window: else
    // std::invalid_argument naming the window and the name.
    void secure(const QStringList& controls);
    // The secured list taken from the rows declared so far, in their order: every entry, spin box
    // and button, a look-up's button right after its field (a window whose list holds other rows,
    // or another order, names it).
    void secureRows();
    void underFieldRules(const QStringList& controls);

    // Layout rows: each declares a control once, on the tab last declared (tab()), bound to the
    // field its name gives when it names one ("?FCT:N_FACTURA", "?FCT:CUOTA:2": the field of that
    // table's buffer in this thread). A text field declared without a picture shows "@s" and its
    // size. Throws std::invalid_argument when the name is taken, and, naming the window and the
    // name, when it names a table but none of its fields ("?FCT:N_FACTRA").
    runtime::Control& tab(const QString& name, const QString& caption);
    // The rows after it stand outside the sheet of tabs.
    void outsideTabs() { currentTab_.clear(); }
    // A frame with a caption around the rows declared after it, until endGroupBox (or the next group
    // or tab).
    runtime::Control& groupBox(const QString& name, const QString& caption);
    void endGroupBox() { currentGroup_.clear(); }
    // A label on its own row, apart from the field it describes (which is then declared with an
    // empty prompt).
    runtime::Control& prompt(const QString& name, const QString& text);
    runtime::Control& entry(const QString& name, const QString& prompt, const QString& picture = {});
    runtime::Control& choices(const QString& name, const QString& prompt,
                              std::vector<runtime::Choice> choices);
    runtime::Control& check(const QString& name, const QString& text, const QString& on, const QString& off);
    // A whole number the user types or steps between `low` and `high` (the arrows stop there).
    runtime::Control& spin(const QString& name, const QString& prompt, const QString& picture, int low,
                           int high, int step = 1);
    runtime::Control& area(const QString& name, const QString& prompt = {});
    // A value shown, not typed: a field of any table ("?PRO:RAZONSOCIAL"), or bound by the window.
    runtime::Control& shows(const QString& name, const QString& picture = {});
    runtime::Control& button(const QString& name, const QString& text);
    // The close button, which cancels the window, and the help button after it.
    void closeAndHelp(const QString& closeText, const QString& helpText);
    // The same rows bound to a variable of the window (bind), the name written once.
    template <class Variable>
    runtime::Control& entry(const QString& name, const QString& prompt, const QString& picture,
                            Variable& variable) {
        return bound(entry(name, prompt, picture), variable);
    }
    template <class Variable>
    runtime::Control& choices(const QString& name, const QString& prompt,
                              std::vector<runtime::Choice> choices, Variable& variable) {
        return bound(this->choices(name, prompt, std::move(choices)), variable);
    }
    template <class Variable>
    runtime::Control& check(const QString& name, const QString& text, const QString& on, const QString& off,
                            Variable& variable) {
        return bound(check(name, text, on, off), variable);
    }
    template <class Variable>
    runtime::Control& shows(const QString& name, const QString& picture, Variable& variable) {
        return bound(shows(name, picture), variable);
    }
    // A field a row binds: the hook of forms, which keep their own table's in the history.
    virtual void fieldBound(const QString& control, const data::TableDef& table, int field);
    // Binds a control to a field of the table's buffer in the thread at hand: a text, or a number
    // refused when the field's type cannot hold it.
    void bindTableField(const QString& control, const data::TableDef& table, int field);

    // The window's own steps: SetUp after the window is opened, SetUpLists with the lists' orders,
    // locators and columns, BeforeAsk before the event loop. A level other than Benign from SetUp
    // keeps the window from opening.
    virtual int SetUp() { return Level::Benign; }
    virtual void SetUpLists() {}
    virtual void BeforeAsk() {}

    // Whether the window reads the control's value itself, with no variable bound to it: the
    // control has a handler or is a look-up's field (a browse: a list's locator too).
    virtual bool readsItself(const QString& control) const;

    // Steps of the window's kind (browses and forms).
    virtual void DeclareHistory() {}
    virtual int PrepareRecord() { return Level::Benign; }
    virtual void BindLists() {}
    virtual void ButtonsByRights() {}
    virtual void SetAlertKeys() {}
    virtual void CleanUpActions() {}
    // The status text of the request before the event loop; empty: none.
    virtual QString ActionText() const { return {}; }

    bool hasBounds() const { return !bounds_.empty(); }
    // Whether every bound's own check (`refuses`) lets its value pass; the first that refuses has
    // told why and has the focus.
    bool boundsPassTheirChecks();
    // The first bound whose value is above its limit, read now: what is to be told (the focus
    // back included); empty when every value is within its limit.
    std::function<void()> boundOverItsLimit();
    // The tables the bounds' limits read.
    QStringList boundTables() const;

    // Hides or disables a control on a rule's account: it stays so whatever the window does later.
    void ruleHide(const QString& name);
    void ruleDisable(const QString& name);

    // The security question's caption and text (Alt+F12).
    QString securityQuestion() const;
    QString securityCaption() const;

private:
    template <class Variable> runtime::Control& bound(runtime::Control& row, Variable& variable) {
        bind(row.name, variable);
        return row;
    }
    // A row named "?T:F" with T in capitals, holding a value, binds itself to a table; an unbound
    // one when the window opens names no table: std::invalid_argument naming the window, the row
    // and T. A row of a local, global or user variable ("?LOC:", "?GLO:", "?WUQ:") bound to
    // nothing and read by nothing (readsItself) would lose what is typed in it: likewise refused.
    // (Mixed-case families such as "?Progress:" are the window's.)
    void checkRows() const;
    int ApplyFieldRules();
    void ApplyControlRules();
    int OpenTables();
    void referenceText();
    void ruleDefinition();

    runtime::Control& place(runtime::Control c);
    void bindField(const QString& control);
    int acceptLookUp(const LookUp& l);
    // A bound's own check refused its value (told, the focus back).
    bool refusedByItsCheck(const AtMost& b);
    // The bound's limit read now: what is to be told when the value is above it, else empty.
    std::function<void()> overItsLimit(const AtMost& b);
    int pressLookUp(const LookUp& l);

    struct ControlRule {
        enum class What { Shown, Enabled, Required } what;
        QString control;
        Rule holds;
    };
    std::vector<ControlRule> rules_;
    std::map<int, std::function<void()>> procedures_;
    std::map<int, SaveCompletion> completions_;
    int runningProcedure_ = 0;
    const SecuredWindow* caller_ = nullptr;
    QStringList secured_;
    QStringList fieldRules_;
    QString currentTab_;
    QString currentGroup_;
    std::vector<LookUp> lookUps_;
    std::vector<AtMost> bounds_;
    std::vector<const data::TableDef*> opened_;
    std::set<QString> ruleHidden_;
    std::set<QString> ruleDisabled_;
    QString previousProcedure_;
    bool procedureSet_ = false;
    bool translated_ = false;
};

} // namespace zort::framework
