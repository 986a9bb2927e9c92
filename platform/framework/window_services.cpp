// The services the module and the security windows register for the framework's windows.
#include "platform/framework/window_services.h"

#include <QMutex>

namespace zort::framework {

namespace {
QMutex lock;
WindowServices& services() {
    static WindowServices s;
    return s;
}
ReferenceTextWindow& referenceText() {
    static ReferenceTextWindow w;
    return w;
}
RuleDefinitionWindow& ruleDefinition() {
    static RuleDefinitionWindow w;
    return w;
}
} // namespace

WindowServices setWindowServices(WindowServices s) {
    QMutexLocker l(&lock);
    std::swap(services(), s);
    return s;
}

WindowServices windowServices() {
    QMutexLocker l(&lock);
    return services();
}

ReferenceTextWindow setReferenceTextWindow(ReferenceTextWindow w) {
    QMutexLocker l(&lock);
    std::swap(referenceText(), w);
    return w;
}

RuleDefinitionWindow setRuleDefinitionWindow(RuleDefinitionWindow w) {
    QMutexLocker l(&lock);
    std::swap(ruleDefinition(), w);
    return w;
}

ReferenceTextWindow referenceTextWindow() {
    QMutexLocker l(&lock);
    return referenceText();
}

RuleDefinitionWindow ruleDefinitionWindow() {
    QMutexLocker l(&lock);
    return ruleDefinition();
}

} // namespace zort::framework
