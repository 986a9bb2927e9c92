// The rule definition window (WUQ045) of the security library.
#include "platform/security/windows/rule_definition.h"

#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/framework/in_window.h"
#include "platform/runtime/runtime.h"
#include "platform/security/security.h"
#include "platform/security/windows/data_failure.h"

#include <map>

namespace zort::security {

using namespace framework::in_window;

namespace {
// Edits control rules and field rules for the user group typed in one window. The constructor
// builds the controls and binds them to LOC, Init checks the right and takes the procedure, and
// handlers do the rest. Data goes round: showControls and showFields read the tables into the
// lists, loadControlRule and loadFieldRule copy the selected row into LOC, and the change methods
// write LOC back. After a rule is written the handlers show first and load second, because loading
// takes the rule from the list rows. Row n of a list stands for entry n - 1 of its queue.
const QString ProcedureControl = QStringLiteral("?Procedimiento");
const QString GroupControl = QStringLiteral("?Grupo");
const QString ProcedureRulesControl = QStringLiteral("?SegProc");
const QString ControlList = QStringLiteral("?Controles");
const QString CodeControl = QStringLiteral("?SCCNOEJEC");
const QString KindControl = QStringLiteral("?SCCVER");
const QString SetControlButton = QStringLiteral("?AsignarRegla");
const QString ClearControlButton = QStringLiteral("?QuitarRegla");
const QString FieldList = QStringLiteral("?Campos");
const QString PromptControl = QStringLiteral("?SFCPROMPT");
const QString SetFieldButton = QStringLiteral("?AsignarCampo");
const QString ClearFieldButton = QStringLiteral("?QuitarCampo");
const QString StoreTableButton = QStringLiteral("?GuardarTabla");
const QString Caption = QStringLiteral("Definición de Seguridad");
const QString On = QStringLiteral("1");
const QString Off = QStringLiteral("0");

// The five switches of a field rule, in the order of LEERSFC's answer, and the check boxes that
// show the three of a table, in the order of LEERSFL's.
const char* const FieldFlags[] = {"?SFCNC", "?SFCNR", "?SFCSR", "?SFCNV", "?SFCNM"};
const char* const TableFlags[] = {"?SFLSEGC", "?SFLSEGU", "?SFLSEGT"};

// Where the lists keep the rules they show (1 = first column).
enum ControlColumn { CcCode = 2, CcKind = 3 };
// The five switches fill columns 5 to 9 in FieldFlags order, so switch i sits in column
// FcFirstFlag + i; adding a column before them means moving these numbers too.
enum FieldColumn { FcPrompt = 4, FcFirstFlag = 5 };
constexpr int PromptWidth = 20;
constexpr int FlagsAt = 18; // LEERSFL: the switches follow the table's name
const QString Unread = QStringLiteral("No se pudo leer");

// An unchecked box is stored as a blank, not as "0"; checkValue turns either of them back into
// Off.
QChar flag(const QString& checkValue) {
    return checkValue == On ? QLatin1Char('1') : QLatin1Char(' ');
}
QString checkValue(QChar c) {
    return c == QLatin1Char('1') ? On : Off;
}

// What a control rule does to the control, as windows apply it.
QString effect(const QString& code, const QString& kind) {
    if (code.isEmpty()) return {};
    // Rule 1 hides the control unless the kind is D in either case: "1" with "d" disables it,
    // while "1" with a blank or any other letter hides it. Rule 2 counts only with a kind, which
    // is why changeControlRule refuses it without one.
    if (code == On)
        return kind.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Deshabilitado")
                                                                           : QStringLiteral("Oculto");
    if (code == QStringLiteral("2") && !kind.isEmpty()) return QStringLiteral("Deshabilitado al cambiar");
    return QStringLiteral("Sin efecto");
}

void warn(const QString& text) {
    runtime::Message(text, Caption, runtime::Icon::Warning);
}

// Tells the state of the data context at this moment, so it has to be asked straight after the
// read in question, before another data call can replace the status.
bool readFailed() {
    return !data::ctx().status().ok();
}

// A list's selected row kept where it still exists.
int keptSelection(const Control& list) {
    // Rows count from 1 and 0 means none. With 5 rows a selection of 3 stays and one of 7 falls
    // back to 1; an empty list gives 0. It must run after the rows are filled, as it measures
    // against them.
    return list.selected >= 1 && list.selected <= static_cast<int>(list.rows.size()) ? list.selected
           : list.rows.empty()                                                       ? 0
                                                                                     : 1;
}
} // namespace

WUQ045Window::WUQ045Window(const framework::ControlQueue& controls, const framework::FieldQueue& fields)
    : WindowManager(QString::fromLatin1(RuleDefinition), Caption), controls_(controls), fields_(fields) {
    runtime::Window& w = window();
    w.add(Control::text(ProcedureControl, QStringLiteral("@s60"))).prompt = QStringLiteral("Procedimiento :");
    w.add(Control::entry(GroupControl, QStringLiteral("Grupo :"), QStringLiteral("@s4")));
    w.add(Control::check(ProcedureRulesControl, QStringLiteral("Aplicar las reglas de controles"), On, Off));
    w.add(Control::list(ControlList, {{QStringLiteral("Control"), QStringLiteral("@s40"), {}},
                                      {QStringLiteral("Regla"), QStringLiteral("@s1"), {}},
                                      {QStringLiteral("Tipo"), QStringLiteral("@s1"), {}},
                                      {QStringLiteral("Efecto"), QStringLiteral("@s24"), {}}}));
    w.add(Control::entry(CodeControl, QStringLiteral("Regla (1 ó 2) :"), QStringLiteral("@s1")));
    w.add(Control::entry(KindControl, QStringLiteral("Tipo (D deshabilita) :"), QStringLiteral("@s1")));
    w.add(Control::button(SetControlButton, QStringLiteral("&Asignar Regla")));
    w.add(Control::button(ClearControlButton, QStringLiteral("&Quitar Regla")));

    w.add(Control::list(FieldList, {{QStringLiteral("Campo"), QStringLiteral("@s40"), {}},
                                    {QStringLiteral("Tabla"), QStringLiteral("@s18"), {}},
                                    {QStringLiteral("Grupo"), QStringLiteral("@s4"), {}},
                                    {QStringLiteral("Texto"), QStringLiteral("@s20"), {}},
                                    {QStringLiteral("Desh."), QStringLiteral("@s1"), {}},
                                    {QStringLiteral("No Req."), QStringLiteral("@s1"), {}},
                                    {QStringLiteral("Req."), QStringLiteral("@s1"), {}},
                                    {QStringLiteral("Oculto"), QStringLiteral("@s1"), {}},
                                    {QStringLiteral("Desh. al Cambiar"), QStringLiteral("@s1"), {}}}));
    w.add(Control::entry(PromptControl, QStringLiteral("Texto :"), QStringLiteral("@s20")));
    const char* const flagTexts[] = {"Deshabilitado", "No requerido", "Requerido", "Oculto",
                                     "Deshabilitado al cambiar"};
    // Three arrays run in parallel here: index i picks the check box in FieldFlags, its text and
    // its LOC variable. Index 2, for example, is ?SFCSR, "Requerido" and LOC.SFCSR. A change in
    // the order of one needs the same change in the others and in loadFieldRule.
    QString* const fieldFlags[] = {&LOC.SFCNC, &LOC.SFCNR, &LOC.SFCSR, &LOC.SFCNV, &LOC.SFCNM};
    for (int i = 0; i < 5; ++i) {
        w.add(Control::check(QString::fromLatin1(FieldFlags[i]), QString::fromUtf8(flagTexts[i]), On, Off));
        bind(QString::fromLatin1(FieldFlags[i]), *fieldFlags[i]);
    }
    w.add(Control::button(SetFieldButton, QStringLiteral("Asignar Regla de &Campo")));
    w.add(Control::button(ClearFieldButton, QStringLiteral("Quitar Regla de Ca&mpo")));
    const char* const tableTexts[] = {"La tabla aplica reglas de campos", "Reglas por grupo de usuarios",
                                      "Los formularios de la tabla no abren"};
    // Same pairing by index as above, for the three switches that belong to a table rather than to
    // a single field.
    QString* const tableFlags[] = {&LOC.SFLSEGC, &LOC.SFLSEGU, &LOC.SFLSEGT};
    for (int i = 0; i < 3; ++i) {
        w.add(Control::check(QString::fromLatin1(TableFlags[i]), QString::fromUtf8(tableTexts[i]), On, Off));
        bind(QString::fromLatin1(TableFlags[i]), *tableFlags[i]);
    }
    w.add(Control::button(StoreTableButton, QStringLiteral("&Guardar Tabla")));
    w.add(Control::button(names::Close, QStringLiteral("C&errar")));
    setCancelControl(names::Close);

    bind(GroupControl, LOC.Grupo);
    bind(ProcedureRulesControl, LOC.SegProc);
    bind(CodeControl, LOC.SCCNOEJEC);
    bind(KindControl, LOC.SCCVER);
    bind(PromptControl, LOC.SFCPROMPT);

    // Both lists depend on the group, so a new one rereads them before the entries are loaded;
    // loading first would leave the former group's rule in the entries.
    onPressed(GroupControl, [this] {
        showControls();
        showFields();
        loadControlRule();
        loadFieldRule();
    });
    // The list is read again even when the write failed, and showControls also sets LOC.SegProc,
    // so the check box goes back to what is stored.
    onPressed(ProcedureRulesControl, [this] {
        if (!setProcedureRules(application_, procedure_, LOC.SegProc == On))
            detail::showDataFailure(QStringLiteral("No se pudo guardar la marca de ") + procedure_);
        showControls();
    });
    // Registers the assign and remove buttons in pairs. The flag is captured by value because the
    // handlers run long after this loop has ended.
    for (bool set : {true, false}) {
        onPressed(set ? SetControlButton : ClearControlButton, [this, set] {
            changeControlRule(set);
            showControls();
            loadControlRule();
        });
        onPressed(set ? SetFieldButton : ClearFieldButton, [this, set] {
            changeFieldRule(set);
            showFields();
            loadFieldRule();
        });
    }
    // The stored switches may change which group the table's rules are kept for, so the field rows
    // are read again and not just the check boxes.
    onPressed(StoreTableButton, [this] {
        storeTableFlags();
        showFields();
        loadFieldRule();
    });
    onNewSelection(ControlList, [this](Control&) {
        loadControlRule();
        return Level::Benign;
    });
    onNewSelection(FieldList, [this](Control&) {
        loadFieldRule();
        return Level::Benign;
    });
}

int WUQ045Window::Init() {
    // Another level than Benign from the base class ends the opening here, before any of this
    // window's own state is set.
    if (const int level = WindowManager::Init(); level != Level::Benign) return level;
    // Whoever opens the window has asked already; a user who may rewrite every rule is asked again.
    if (O_VERIFI(WUQ::USUARIO.str(), WUQ::APLICACION.str(), QString::fromLatin1(RuleDefinition)) == 0)
        return Level::Fatal;
    procedure_ = WUQ::PROCESO.clip();
    application_ = WUQ::APLICACION.str();
    if (procedure_.isEmpty()) {
        warn(QStringLiteral("No se indicó el procedimiento cuya seguridad se define"));
        return Level::Notify;
    }
    window().setCaption(Caption + QStringLiteral(" - ") + procedure_);
    window().control(ProcedureControl).setText(procedure_);
    // Has to be set before the lists are filled below, since each rule is looked up for LOC.Grupo.
    LOC.Grupo = WUQ::GRUPO.clip();
    if (fields_.empty()) {
        // A window without field rules has nothing to show there.
        for (const QString& name :
             {FieldList, PromptControl, SetFieldButton, ClearFieldButton, StoreTableButton})
            window().hide(name);
        for (const char* name : FieldFlags)
            window().hide(QString::fromLatin1(name));
        for (const char* name : TableFlags)
            window().hide(QString::fromLatin1(name));
    }
    // These run for an empty field queue as well: showFields then adds no rows, selectedField
    // gives 0 and loadFieldRule just clears its variables.
    showControls();
    showFields();
    loadControlRule();
    loadFieldRule();
    window().setFocus(ControlList);
    return Level::Benign;
}

// Position 18 of the LEERSFL answer is SFLSEGC, 19 is SFLSEGU and 20 is SFLSEGT; a "1" at position
// 19 selects the typed group. A short or empty answer gives the blank group, the same as a switch
// that is off, so a caller must check for a failed read before it relies on the result.
QString WUQ045Window::fieldGroup(const QString& table) const {
    return LEERSFL(table, 0).mid(FlagsAt + 1, 1) == On ? LOC.Grupo : QString();
}

// Checks the row against the queue, so a result other than 0 can index controls_ as row - 1.
// Callers must treat 0 as no selection.
int WUQ045Window::selectedControl() const {
    const int row = window().find(ControlList)->selected;
    return row >= 1 && row <= static_cast<int>(controls_.size()) ? row : 0;
}

int WUQ045Window::selectedField() const {
    const int row = window().find(FieldList)->selected;
    return row >= 1 && row <= static_cast<int>(fields_.size()) ? row : 0;
}

void WUQ045Window::showControls() {
    // An answer other than "1", an empty one included, shows the box unchecked; the status is
    // taken at once so that a failure here already stops the reads below.
    LOC.SegProc = LEERSPR(application_, procedure_) == On ? On : Off;
    bool failed = readFailed();
    Control& list = window().control(ControlList);
    list.rows.clear();
    for (const framework::ControlQueueRow& c : controls_) {
        const QString name = clip(c.NOMBRECONTROL);
        QString rule;
        // After the first failure no more rules are read. The remaining rows are marked as unread,
        // and the status is still that of the failed read when the message is shown at the end.
        if (!failed) {
            rule = LEERSCC(application_, procedure_, name, LOC.Grupo);
            failed = readFailed();
        }
        if (failed) {
            // A rule that could not be read is not shown as none.
            list.addRow({name, {}, {}, Unread});
            continue;
        }
        // The answer holds the code in its first character and the kind in its second: "1D" gives
        // code "1", kind "D" and the effect "Deshabilitado". Trimming turns a blank into an empty
        // string, which effect and changeControlRule test for.
        const QString code = rule.left(1).trimmed();
        const QString kind = rule.mid(1, 1).trimmed();
        list.addRow({name, code, kind, effect(code, kind)});
    }
    list.selected = keptSelection(list);
    if (failed) detail::showDataFailure(QStringLiteral("No se pudieron leer las reglas de ") + procedure_);
}

void WUQ045Window::showFields() {
    Control& list = window().control(FieldList);
    list.rows.clear();
    std::map<QString, QString> groups; // each table's switches are read once
    bool failed = false;
    for (const framework::FieldQueueRow& f : fields_) {
        const QString name = clip(f.NOMBRECAMPO);
        const QString table = clip(f.ARCHIVO);
        QString rule;
        auto g = groups.find(table);
        if (!failed && g == groups.end()) {
            // The group goes into the map before the status is known. That does no harm, because
            // once failed is set no later row uses a group from the map.
            g = groups.emplace(table, fieldGroup(table)).first;
            failed = readFailed();
        }
        if (!failed) {
            rule = LEERSFC(table, name, g->second);
            failed = readFailed();
        }
        if (failed) {
            list.addRow({name, table, {}, Unread});
            continue;
        }
        // The first 20 characters of the answer are the prompt and positions 20 to 24 the five
        // switches. Position 22, for instance, is SFCSR and lands in column 7.
        QStringList cells{name, table, g->second, rule.left(PromptWidth)};
        for (int i = 0; i < 5; ++i)
            cells << rule.mid(PromptWidth + i, 1);
        list.addRow(cells);
    }
    list.selected = keptSelection(list);
    if (failed) detail::showDataFailure(QStringLiteral("No se pudieron leer las reglas de campos"));
}

// Takes the rule from the list and not from the tables, so it is only as fresh as the last
// showControls. Text typed but not assigned is replaced; with no selection both entries become
// empty.
void WUQ045Window::loadControlRule() {
    Control& list = window().control(ControlList);
    const int row = selectedControl();
    LOC.SCCNOEJEC = row ? clip(list.cell(row, CcCode)->text) : QString();
    LOC.SCCVER = row ? clip(list.cell(row, CcKind)->text) : QString();
}

void WUQ045Window::loadFieldRule() {
    Control& list = window().control(FieldList);
    const int row = selectedField();
    const runtime::ListCell* prompt = row ? list.cell(row, FcPrompt) : nullptr;
    LOC.SFCPROMPT = prompt ? clip(prompt->text) : QString();
    QString* const flags[] = {&LOC.SFCNC, &LOC.SFCNR, &LOC.SFCSR, &LOC.SFCNV, &LOC.SFCNM};
    for (int i = 0; i < 5; ++i) {
        // A missing or empty cell counts as off, so this also works with no row selected.
        const runtime::ListCell* c = row ? list.cell(row, FcFirstFlag + i) : nullptr;
        *flags[i] = checkValue(c && !c->text.isEmpty() ? c->text[0] : QLatin1Char(' '));
    }
    QString switches;
    if (row) {
        const QString table = clip(fields_[row - 1].ARCHIVO);
        // The list has no columns for the table's switches, so they are read here each time a row
        // is loaded.
        switches = LEERSFL(table, 0);
        // Called without a test of its own, since showDataFailure finds out whether the read
        // failed; changeFieldRule uses its result for that.
        detail::showDataFailure(QStringLiteral("No se pudieron leer las reglas de campos de ") + table);
    }
    // The sizes are checked because the string is empty with no selection and indexing past its
    // end is not allowed. A switch that is not there shows as off.
    LOC.SFLSEGC = checkValue(switches.size() > FlagsAt ? switches[FlagsAt] : QLatin1Char(' '));
    LOC.SFLSEGU = checkValue(switches.size() > FlagsAt + 1 ? switches[FlagsAt + 1] : QLatin1Char(' '));
    LOC.SFLSEGT = checkValue(switches.size() > FlagsAt + 2 ? switches[FlagsAt + 2] : QLatin1Char(' '));
}

void WUQ045Window::changeControlRule(bool set) {
    const int row = selectedControl();
    if (!row) return warn(QStringLiteral("Elija un control de la lista"));
    const QString name = clip(controls_[row - 1].NOMBRECONTROL);
    // Removing needs only the name and the group, so the entries are not checked on this path.
    if (!set) {
        if (!clearControlRule(application_, procedure_, name, LOC.Grupo))
            detail::showDataFailure(QStringLiteral("No se pudo quitar la regla de ") + name);
        return;
    }
    const QString code = clip(LOC.SCCNOEJEC);
    const QString kind = clip(LOC.SCCVER);
    if (code != On && code != QStringLiteral("2"))
        return warn(QStringLiteral(
            "La regla es 1 (ocultar el control; con tipo D, deshabilitarlo)|o 2 (deshabilitarlo al cambiar "
            "un registro)"));
    // Stored, it would read as a rule and do nothing.
    if (code == QStringLiteral("2") && kind.isEmpty())
        return warn(QStringLiteral("La regla 2 necesita un tipo: sin él no deshabilita nada"));
    // The checks above leave code as "1" or "2", so its first character exists. An empty kind has
    // none and is passed as a blank. The typed group is used directly; only field rules go through
    // fieldGroup.
    if (!setControlRule(application_, procedure_, name, LOC.Grupo, code[0],
                        kind.isEmpty() ? QLatin1Char(' ') : kind[0]))
        detail::showDataFailure(QStringLiteral("No se pudo guardar la regla de ") + name);
}

void WUQ045Window::changeFieldRule(bool set) {
    const int row = selectedField();
    if (!row) return warn(QStringLiteral("Elija un campo de la lista"));
    const QString table = clip(fields_[row - 1].ARCHIVO);
    const QString name = clip(fields_[row - 1].NOMBRECAMPO);
    const QString group = fieldGroup(table);
    // Without the table's switches the group is unknown, and a rule written for the wrong one
    // would not be the one forms read.
    if (detail::showDataFailure(QStringLiteral("No se pudieron leer las reglas de campos de ") + table))
        return;
    if (!set) {
        if (!clearFieldRule(table, name, group))
            detail::showDataFailure(QStringLiteral("No se pudo quitar la regla de ") + name);
        return;
    }
    FieldRule rule;
    // The whole rule is written from LOC, prompt and five switches together, so what loadFieldRule
    // put there and the user left alone is stored again.
    rule.SFCPROMPT = LOC.SFCPROMPT;
    rule.SFCNC = flag(LOC.SFCNC);
    rule.SFCNR = flag(LOC.SFCNR);
    rule.SFCSR = flag(LOC.SFCSR);
    rule.SFCNV = flag(LOC.SFCNV);
    rule.SFCNM = flag(LOC.SFCNM);
    if (!setFieldRule(table, name, group, rule))
        detail::showDataFailure(QStringLiteral("No se pudo guardar la regla de ") + name);
}

// The selected field serves only to name the table: the switches written hold for all the fields
// of that table, whichever row was chosen.
void WUQ045Window::storeTableFlags() {
    const int row = selectedField();
    if (!row) return warn(QStringLiteral("Elija un campo de la lista"));
    const QString table = clip(fields_[row - 1].ARCHIVO);
    if (!setFieldRuleFlags(table, flag(LOC.SFLSEGC), flag(LOC.SFLSEGU), flag(LOC.SFLSEGT)))
        detail::showDataFailure(QStringLiteral("No se pudieron guardar las reglas de la tabla ") + table);
}

void WUQ045(const framework::ControlQueue& controls, const framework::FieldQueue& fields) {
    WUQ045Window(controls, fields).Run();
}

} // namespace zort::security
