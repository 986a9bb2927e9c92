// The parameter windows of the queries: a few globals edited through entries and drop lists, a
// date with its calendar button, controls shown or hidden by what the globals hold, and a run
// button that takes the entries into their globals, opens the query by its exported name and
// comes back to the window, which stays open with the values the user left. Each window declares
// its rows with the calls below, in its constructor, in the order they stand.
#pragma once

#include "catalogues/commitment_items.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/framework/secured_window.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zort1 {

class ParameterWindow : public zort::framework::SecuredWindow {
public:
    // The title is chosen by GLO:CLASE when the window opens (`titles`); the window never sets
    // the class.
    ParameterWindow(const QString& securityName, const QString& caption, ClassTitles titles);

protected:
    // A drop list on a text global: the chosen entry's value is stored.
    template <int Size, bool Terminated>
    zort::runtime::Control& globalChoices(const QString& name, const QString& prompt,
                                          std::vector<zort::runtime::Choice> items,
                                          zort::FixedText<Size, Terminated>& global) {
        zort::runtime::Control& c = choices(name, prompt, std::move(items));
        bind(name, global);
        taken_ << name;
        return c;
    }
    template <class T>
    zort::runtime::Control& globalChoices(const QString& name, const QString& prompt,
                                          std::vector<zort::runtime::Choice> items,
                                          zort::data::PerProcedure<T>& global) {
        return globalChoices(name, prompt, std::move(items), global.value());
    }
    // A date entry on a global ("@d6.") with its calendar button "C", which hands the date the
    // user typed to the calendar and keeps what the calendar gives back.
    zort::runtime::Control& globalDate(const QString& name, const QString& prompt, zort::Date& global,
                                       const QString& calendarButton);
    // The button that takes every entry into its global and opens `procedure` (an exported name);
    // the window then shows the globals as the query left them.
    zort::runtime::Control& runButton(const QString& name, const QString& text, const QString& procedure);
    // The range rows: the range kind on GLO:SELEC ("No", "Tercero", "Vendedor", "Cobrador"), and
    // the first and last codes (GLO:DESDE, GLO:HASTA) with their "..." buttons, shown and
    // required while the kind is not "No". A new kind empties both codes. A code typed (or an
    // emptied one) that is not on file opens the kind's picker (third parties, or staff of the
    // category in GLO:STRING); a cancelled picker keeps the text and the focus. A first code that
    // stands fills an empty last code.
    void rangeRows(const QString& kind, const QString& from, const QString& fromButton, const QString& to,
                   const QString& toButton);
    // The closing button: the window ends cancelled.
    zort::runtime::Control& closeButton(const QString& name, const QString& text);

    // The values each opening starts from (today, the default kind), before the title.
    virtual void Defaults() {}
    int SetUp() override;

private:
    void takeEntries();
    // The picker of the range kind on `code`: true with the chosen code in it, false when
    // cancelled or for a kind without one.
    bool pick(QString& code);
    // The typed code stands when it is on file or a picker gives one.
    int acceptCode(const QString& control, bool first);
    int pressCode(bool first);
    QString rangeKind_; // the range kind the window last showed
    QString fromControl_, toControl_;

    ClassTitles titles_;
    QStringList taken_; // the controls bound to globals, in their order
};

} // namespace zort1
