// Window structures and their events, as every window of the module describes itself to the driver
// that shows it: a window is a security name, a caption and its controls by name ("?FCT:N_FACTURA",
// "?Insert:3", "?OK"); each control holds its value as the text it shows, so a driver renders and
// edits it without knowing the variable behind it. Moving between that text and a typed value goes
// through the control's picture (platform/core/picture.h).
//
// Nothing here draws: the Qt driver and the scripted user of the tests read and change the same
// structure, and report what the user did as events to the window's event handler.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <set>
#include <vector>

namespace zort::runtime {

enum class ControlKind {
    Entry,    // a typed value under a picture
    Text,     // a value shown and not typed
    TextArea, // free text of several lines
    DropList, // one of its choices
    Check,    // its checked or unchecked value
    Option,   // an option group: one of its choices, shown as radio buttons
    Button,
    List,     // rows of cells under columns
    Tab,      // a tab of the window's sheet; other controls name the tab they sit on
    Progress, // a progress bar; the value is the number done out of the control's range
    Spin,     // a whole number under a picture, typed or stepped between its bounds
    Group,    // a frame with a caption (its prompt) around the controls that name it as their group
    Prompt,   // a label of its own, apart from the field it describes
};

// Colours are RGB values with red in the low byte; Default is the list's own colour.
namespace Colour {
inline constexpr int Default = -1;
inline constexpr int Black = 0x000000;
inline constexpr int Red = 0x0000FF;
inline constexpr int Yellow = 0x00FFFF;
} // namespace Colour

struct CellColours {
    int text = Colour::Default;
    int background = Colour::Default;
    int selectedText = Colour::Default;
    int selectedBackground = Colour::Default;
    bool operator==(const CellColours&) const = default;
};

struct ListColumn {
    QString header;
    QString picture;
    QString group;       // a header over several columns ("Fechas"); empty: none
    bool hidden = false; // a column of zero width: its cells are kept, not shown
    bool mark = false;   // the row's mark: its cells hold "1" for a marked row, "0" otherwise
};

struct ListCell {
    QString text;
    CellColours colours;
    QString tip = {}; // shown when the pointer rests on the cell; empty: none
};
using ListRow = std::vector<ListCell>;

// An item of a drop list or an option group: what the user sees and the value it stands for.
struct Choice {
    QString text;
    QString value;
};

struct Control {
    QString name;
    ControlKind kind = ControlKind::Entry;
    QString prompt; // the label beside it, or a button's, check box's or tab's own text
    QString value;  // the text shown: under the picture, a choice's value, a check's value;
                    // a list: the characters just typed on it (its locator's text)
    QString picture;
    bool required = false;
    bool hidden = false;
    bool disabled = false;
    bool readOnly = false; // shown and readable, not editable (a form opened to view)
    // Typed into and not yet accepted: the window shows its variable again everywhere but over
    // the text the user is typing, which waits for an acceptance or for the window to take it.
    bool edited = false;
    QString tab;     // the name of the Tab control it sits on; empty: outside the sheet
    QString beside;  // a button that belongs to a field (a look-up's "..."): that field's name
    QString group;   // the name of the Group control framing it; empty: none
    QString toolTip; // shown when the pointer rests on it; empty: none
    QString icon;    // a button's icon, by its name in the desktop's icon theme; empty: none

    std::vector<Choice> choices;                // drop lists and option groups
    QString checkedValue = QStringLiteral("1"); // check boxes
    QString uncheckedValue = QStringLiteral("0");
    int range = 100; // progress bars

    // Spin boxes: the bounds the arrows step between, and the step. A typed value outside them
    // is the window's to refuse, not the driver's.
    int spinLow = 0;
    int spinHigh = 999;
    int spinStep = 1;

    std::vector<ListColumn> columns; // lists
    std::vector<ListRow> rows;
    int selected = 0; // the selected row, 1 = first; 0: none
    // The line of totals under the list, a text per column (empty: none in that column); no
    // line when empty.
    std::vector<QString> totals;

    static Control entry(const QString& name, const QString& prompt, const QString& picture);
    static Control text(const QString& name, const QString& picture);
    static Control textArea(const QString& name, const QString& prompt);
    static Control dropList(const QString& name, const QString& prompt, std::vector<Choice> choices);
    static Control check(const QString& name, const QString& text, const QString& checkedValue,
                         const QString& uncheckedValue);
    static Control option(const QString& name, const QString& prompt, std::vector<Choice> choices);
    static Control button(const QString& name, const QString& text);
    static Control list(const QString& name, std::vector<ListColumn> columns);
    static Control tabOf(const QString& name, const QString& caption);
    static Control progress(const QString& name, int range = 100);
    static Control spin(const QString& name, const QString& prompt, const QString& picture, int low, int high,
                        int step = 1);
    static Control groupBox(const QString& name, const QString& caption);
    static Control promptOf(const QString& name, const QString& text);

    // Chained settings for the fixed structure.
    Control& on(const QString& tabName);
    Control& mandatory(bool yes = true);
    Control& tip(const QString& text);
    Control& iconNamed(const QString& themeName);

    // The value as a number (or day number, or time) read through the picture; a text that is no
    // number under it gives 0 and *ok false.
    double number(bool* ok = nullptr) const;
    // Shows `v` under the picture.
    void setNumber(double v);
    // Shows `text` under the picture (cut and padded to a text picture's size).
    void setText(const QString& text);
    // The choice whose shown text or value is `textOrValue` (letter case and trailing blanks
    // ignored); null when there is none.
    const Choice* findChoice(const QString& textOrValue) const;

    // Appends a row of plain cells, one per text; returns its position.
    int addRow(const QStringList& texts);
    // The cell at row `row` (1 = first), column `column` (1 = first); null outside the list.
    ListCell* cell(int row, int column);
};

// Key codes of the alert keys: a key, plus the modifiers held with it.
namespace Key {
inline constexpr int Shift = 0x100;
inline constexpr int Ctrl = 0x200;
inline constexpr int Alt = 0x400;
inline constexpr int DoubleClick = 5; // the mouse's left button, twice
inline constexpr int Enter = 0x0D;
inline constexpr int Escape = 0x1B;
constexpr int F(int n) {
    return 0x6F + n;
}
inline constexpr int F4 = F(4);
inline constexpr int F5 = F(5);
inline constexpr int AltF10 = Alt + F(10);
inline constexpr int AltF11 = Alt + F(11); // the procedure's reference text
inline constexpr int AltF12 = Alt + F(12); // the security rules of the procedure
inline constexpr int History = 734;        // a form field's last saved value
} // namespace Key

enum class EventKind {
    Accepted,     // the user entered a control's value, pressed the button, or typed on a list
    Selected,     // a control took the focus
    NewSelection, // a list's selected row changed
    DoubleClick,  // on a list row
    AlertKey,     // a key the window alerts
    CloseWindow,  // the user closes the window
    Timer,        // the window's timer ran out
    ListEnd,      // a list was scrolled to its last row: it may have more to show
    ListStart,    // a list was scrolled to its first row: it may have rows before it
    Toggle,       // the mark of a list's selected row: a click on its mark, Space or Enter
};

struct Event {
    EventKind kind = EventKind::Accepted;
    QString control; // the control the event is about; empty for window events
    int key = 0;     // alert keys
    bool isWindowEvent() const {
        return kind == EventKind::AlertKey || kind == EventKind::CloseWindow || kind == EventKind::Timer;
    }
};

class Window {
public:
    explicit Window(QString name, QString caption = {});

    // The security name.
    const QString& name() const { return name_; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c) { caption_ = c; }

    // Adds a control and returns it (the reference stays valid while the window lives). Throws
    // std::invalid_argument when the window already has a control of that name (letter case
    // ignored): a fixed structure naming a control twice is a mistake in the window.
    Control& add(Control c);
    // The control named so, letter case ignored; null when there is none.
    Control* find(const QString& name);
    const Control* find(const QString& name) const;
    // Throws std::out_of_range naming the window and the control when there is none.
    Control& control(const QString& name);
    const std::deque<Control>& controls() const { return controls_; }
    std::deque<Control>& controls() { return controls_; }

    // The changes rules make at run time, by name. Each returns false, changing nothing, when the
    // window has no such control; hide, disable and setRequired tell the driver so as well
    // (Driver::unknownControl).
    bool hide(const QString& name, bool hidden = true);
    bool disable(const QString& name, bool disabled = true);
    bool setPrompt(const QString& name, const QString& prompt);
    bool setRequired(const QString& name, bool required);

    // Whether the user can see and reach the control: neither it nor the tab it sits on nor the
    // group framing it is hidden (or disabled).
    bool isShown(const Control& c) const;
    bool isEnabled(const Control& c) const;

    // The keys the window wants as events; any other key does what the driver does with it.
    void alert(int key) { alerts_.insert(key); }
    void unalert(int key) { alerts_.erase(key); }
    void clearAlerts() { alerts_.clear(); }
    bool alerts(int key) const { return alerts_.count(key) != 0; }

    // The button Enter presses when no control takes the key: "?OK" unless the window names
    // another (a selection window's "?Select").
    const QString& defaultButton() const { return defaultButton_; }
    void setDefaultButton(const QString& name) { defaultButton_ = name; }

    const QString& statusText() const { return status_; }
    void setStatusText(const QString& text) { status_ = text; }
    // The timer in hundredths of a second; 0: none.
    int timer() const { return timer_; }
    void setTimer(int hundredths) { timer_ = hundredths; }
    // The control that has the focus; empty: none. A name the window does not have is told to the
    // driver (Driver::unknownControl) and the focus stays where it was.
    const QString& focus() const { return focus_; }
    void setFocus(const QString& name);

    // Asks the driver to end the window's event loop once the event in hand is handled.
    void postClose() { closing_ = true; }
    bool closeRequested() const { return closing_; }
    void clearClose() { closing_ = false; }

private:
    const Control* tabOf(const Control& c) const;
    // find(), telling the driver when there is no such control.
    Control* findFor(const char* call, const QString& name);
    // One of a control's switches set by the call `what`; false when there is no such control.
    bool setSwitch(const char* what, const QString& name, bool Control::*which, bool on);

    QString name_;
    QString caption_;
    std::deque<Control> controls_;
    std::set<int> alerts_;
    QString defaultButton_ = QStringLiteral("?OK");
    QString status_;
    QString focus_;
    int timer_ = 0;
    bool closing_ = false;
};

// What a driver reports the user's actions to: the window's own handling, run once per event.
// The driver has already changed the structure (the typed value, the selected row, the focus)
// when it calls take.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void take(const Event& event) = 0;
};

} // namespace zort::runtime
