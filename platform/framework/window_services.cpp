// The services the module and the security windows register for the framework's windows.
#include "platform/framework/window_services.h"

#include <QMutex>

namespace zort::framework {

namespace {
// One registered service: swapped in whole and read whole, from any thread.
template <class Service> class Registered {
public:
    Service exchange(Service s) {
        QMutexLocker l(&lock_);
        std::swap(value_, s);
        return s;
    }
    Service get() const {
        QMutexLocker l(&lock_);
        return value_;
    }

private:
    mutable QMutex lock_;
    Service value_;
};

// Made at first use, so that a registration from another file's start-up finds it made.
template <class Service> Registered<Service>& registered() {
    static Registered<Service> r;
    return r;
}
} // namespace

WindowServices setWindowServices(WindowServices s) {
    return registered<WindowServices>().exchange(std::move(s));
}

WindowServices windowServices() {
    return registered<WindowServices>().get();
}

ReferenceTextWindow setReferenceTextWindow(ReferenceTextWindow w) {
    return registered<ReferenceTextWindow>().exchange(std::move(w));
}

RuleDefinitionWindow setRuleDefinitionWindow(RuleDefinitionWindow w) {
    return registered<RuleDefinitionWindow>().exchange(std::move(w));
}

ReferenceTextWindow referenceTextWindow() {
    return registered<ReferenceTextWindow>().get();
}

RuleDefinitionWindow ruleDefinitionWindow() {
    return registered<RuleDefinitionWindow>().get();
}

} // namespace zort::framework
