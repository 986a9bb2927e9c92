// The parameter windows' shared rows and steps.
#include "queries/parameter_window.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/pro.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/parameter_pickers.h"
#include "platform/selection/picker.h"

namespace zort1 {

// Builds the rows of windows that edit globals before a query runs. Bound controls are noted in
// taken_; the calendar, run and "..." buttons call takeEntries() first, so that what was typed
// reaches the globals, and Display() last to show what came back. The range rows share GLO:SELEC,
// GLO:DESDE and GLO:HASTA: a typed code goes through acceptCode(), its button through pressCode(),
// and both use pick() to open the catalogue of the range kind.
ParameterWindow::ParameterWindow(const QString& securityName, const QString& caption, ClassTitles titles)
    : SecuredWindow(securityName, caption), titles_(std::move(titles)) {}

Control& ParameterWindow::globalDate(const QString& name, const QString& prompt, zort::Date& global,
                                     const QString& calendarButton) {
    Control& c = entry(name, prompt, S("@d6."));
    bind(name, global);
    taken_ << name;
    button(calendarButton, S("C")).beside = c.name;
    // The handler keeps a reference to the global, not a copy, so the date passed in must outlive
    // the window.
    onPressed(calendarButton, [this, &global] {
        takeEntries();
        global = zort::security::O_CALENDAR(global);
        Display();
    });
    return window().control(name);
}

Control& ParameterWindow::runButton(const QString& name, const QString& text, const QString& procedure) {
    Control& c = button(name, text);
    // The procedure name is captured by value, because the handler runs long after the
    // constructor's arguments are gone.
    onPressed(name, [this, procedure] {
        takeEntries();
        callExported(procedure);
        Display();
    });
    return c;
}

Control& ParameterWindow::closeButton(const QString& name, const QString& text) {
    Control& c = button(name, text);
    setCancelControl(name);
    return c;
}

void ParameterWindow::rangeRows(const QString& kind, const QString& from, const QString& fromButton,
                                const QString& to, const QString& toButton) {
    globalChoices(kind, S("Seleccionado :"),
                  {{S("No"), S("No")},
                   {S("Tercero"), S("Tercero")},
                   {S("Vendedor"), S("Vendedor")},
                   {S("Cobrador"), S("Cobrador")}},
                  GLO::SELEC)
        .tip(S("Seleccionado ?"));
    entry(from, S("Desde"), S("@s20")).tip(S("Desde"));
    button(fromButton, S("...")).beside = window().control(from).name;
    entry(to, S("Hasta "), S("@s20")).tip(S("Hasta"));
    button(toButton, S("...")).beside = window().control(to).name;
    bind(from, GLO::DESDE);
    bind(to, GLO::HASTA);
    taken_ << from << to;
    fromControl_ = from;
    toControl_ = to;
    // Read afresh at each call. Only "No" turns the range off, so a blank kind counts as a range
    // too. Visibility and requirement share this test, which keeps a hidden code from being
    // required.
    const auto ranged = [] { return !isAnyCase(GLO::SELEC.str(), "No"); };
    for (const QString& c : {from, fromButton, to, toButton})
        showWhen(c, ranged);
    requireWhen(from, ranged);
    requireWhen(to, ranged);
    onPressed(kind, [this] {
        // Codes of one kind mean nothing in another: going from "Tercero" to "Vendedor" empties
        // both, while choosing "Tercero" again leaves them alone. The comparison needs the new
        // choice to be in GLO:SELEC already.
        if (GLO::SELEC.clip() != rangeKind_) {
            GLO::DESDE = "";
            GLO::HASTA = "";
        }
        rangeKind_ = GLO::SELEC.clip();
        Display();
    });
    onAccepted(from, [this](Control& c) { return acceptCode(c.name, true); });
    onAccepted(to, [this](Control& c) { return acceptCode(c.name, false); });
    onAccepted(fromButton, [this](Control&) { return pressCode(true); });
    onAccepted(toButton, [this](Control&) { return pressCode(false); });
}

// The code primes the key, so the list opens on it or on the nearest row. It is overwritten only
// after a choice; on false the caller still has its own text.
bool ParameterWindow::pick(QString& code) {
    // The selection opened to select; whether a row was chosen.
    const auto chosen = [](void (*selection)()) {
        zort::data::Context& c = zort::data::ctx();
        // Set just before the call, since a picker opened with any other request hides its select
        // button and can only be looked at.
        c.GlobalRequest = Request::Select;
        selection();
        return c.GlobalResponse == Response::Completed;
    };
    if (isAnyCase(GLO::SELEC.str(), "Tercero")) {
        PRO().clear();
        PRO().IDTERCERO = code;
        if (!chosen(NUBA1::SLCPRO)) return false;
        code = PRO().IDTERCERO.clip();
        return true;
    }
    const bool seller = isAnyCase(GLO::SELEC.str(), "Vendedor");
    if (!seller && !isAnyCase(GLO::SELEC.str(), "Cobrador")) return false;
    // Sellers and collectors are both staff in FUN; SLCFUNCATG narrows its list by this global. It
    // is not put back afterwards.
    GLO::STRING = seller ? "Vendedor" : "Cobrador";
    FUN().clear();
    FUN().FUNCIONARIO = code;
    if (!chosen(NUBA1::SLCFUNCATG)) return false;
    code = FUN().FUNCIONARIO.clip();
    return true;
}

int ParameterWindow::acceptCode(const QString& control, bool first) {
    QString code = first ? GLO::DESDE.clip() : GLO::HASTA.clip();
    // An optional blank passes without a lookup; a required one goes on to the lookup below.
    if (code.isEmpty() && !window().control(control).required) return Level::Benign;
    // Stays true for a kind that has no catalogue, so its code is accepted as typed.
    bool onFile = true;
    if (isAnyCase(GLO::SELEC.str(), "Tercero")) {
        PRO().clear();
        PRO().IDTERCERO = code;
        onFile = PRO.file().tryFetch(PROLLAVE);
    } else if (isAnyCase(GLO::SELEC.str(), "Vendedor") || isAnyCase(GLO::SELEC.str(), "Cobrador")) {
        FUN().clear();
        FUN().FUNCIONARIO = code;
        onFile = FUN.file().tryFetch(FUNLLAVE);
    }
    if (!onFile) {
        if (!pick(code)) {
            window().setFocus(window().control(control).name);
            return Level::Notify;
        }
        (first ? GLO::DESDE : GLO::HASTA) = code;
    }
    // With "100" as first code and a blank last code, both become "100", a range of one. A last
    // code already given is kept.
    if (first && GLO::HASTA.isBlank()) GLO::HASTA = GLO::DESDE.str();
    Display();
    return Level::Benign;
}

// Opens the picker even when the code is on file. After a cancel the code stays, and a blank last
// code is still filled from the first.
int ParameterWindow::pressCode(bool first) {
    takeEntries();
    QString code = first ? GLO::DESDE.clip() : GLO::HASTA.clip();
    if (pick(code)) (first ? GLO::DESDE : GLO::HASTA) = code;
    if (first && GLO::HASTA.isBlank()) GLO::HASTA = GLO::DESDE.str();
    Display();
    return Level::Benign;
}

void ParameterWindow::takeEntries() {
    for (const QString& name : taken_)
        Update(name);
}

int ParameterWindow::SetUp() {
    Defaults();
    // Taken after Defaults(), so that choosing the kind already shown does not count as a change
    // and empty the codes.
    rangeKind_ = GLO::SELEC.clip();
    // Stands for any class other than "P" or "C".
    QString title = titles_.none;
    if (isAnyCase(GLO::CLASE.str(), "P")) title = titles_.payables;
    if (isAnyCase(GLO::CLASE.str(), "C")) title = titles_.receivables;
    window().setCaption(title);
    Display();
    return Level::Benign;
}

} // namespace zort1
