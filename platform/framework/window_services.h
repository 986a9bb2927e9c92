// What the windows of the framework need from the module that loads them, without the platform
// knowing that module: its error manager and translator (which the module may replace while it is
// loaded, so they are asked for at each use), and the two security windows that live outside the
// framework: the procedure's reference text (Alt+F11) and the rule definition (Alt+F12).
//
// The module fills the services when it loads and empties them when it unloads; the security
// windows register themselves the same way. Until then each service is missing and its use does
// nothing: a window without an error manager shows data errors as plain messages itself, one
// without a translator registers with none, and the two keys open nothing.
//
// One set of services serves every thread; setting and reading them is locked.
#pragma once

#include "platform/framework/error_manager.h"
#include "platform/framework/translator.h"

#include <QString>
#include <functional>
#include <vector>

namespace zort::framework {

// A row of the control queue: the name of a control registered for security.
struct ControlQueueRow {
    QString NOMBRECONTROL;
};
// A row of the field queue: a field control registered for field rules and its table.
struct FieldQueueRow {
    QString NOMBRECAMPO;
    QString ARCHIVO;
};
using ControlQueue = std::vector<ControlQueueRow>;
using FieldQueue = std::vector<FieldQueueRow>;

struct WindowServices {
    // The error manager in use now; null or missing: none.
    std::function<ErrorManager*()> errors;
    // The translator windows register with; null or missing: none.
    std::function<Translator*()> translator;
    // The module's name as the security question and the reference texts name it.
    QString module = QStringLiteral("zort1");
};

// Replaces the services and returns the ones they replace.
WindowServices setWindowServices(WindowServices services);
WindowServices windowServices();

// Shows the reference text of a procedure: (procedure with "_" for ":", application, module,
// security name).
using ReferenceTextWindow = std::function<void(const QString& procedure, const QString& application,
                                               const QString& module, const QString& securityName)>;
// Opens the rule definition with the calling window's two queues; WUQ::PROCESO holds the calling
// window's security name.
using RuleDefinitionWindow = std::function<void(const ControlQueue& controls, const FieldQueue& fields)>;

// Each registers the window (empty: none, the default) and returns the one it replaces.
ReferenceTextWindow setReferenceTextWindow(ReferenceTextWindow window);
RuleDefinitionWindow setRuleDefinitionWindow(RuleDefinitionWindow window);
ReferenceTextWindow referenceTextWindow();
RuleDefinitionWindow ruleDefinitionWindow();

} // namespace zort::framework
