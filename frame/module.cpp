// Load, unload, and the initialisation and termination entries.
#include "frame/module.h"

#include "frame/globals.h"
#include "frame/queues.h"
#include "platform/data/context.h"
#include "platform/framework/libraries.h"
#include "platform/framework/window_services.h"
#include "platform/security/windows/security_windows.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace zort1 {

namespace {
std::mutex g_loadLock;
std::atomic<ModuleStatics*> g_module{nullptr};
// Set while the process ends: the thread's own globals and queues are destroyed by then.
bool g_atExit = false;

// The process is ending: the threads' data contexts are gone already, so none is looked at.
void unloadAtExit() {
    std::lock_guard l(g_loadLock);
    g_atExit = true;
    delete g_module.exchange(nullptr);
}
} // namespace

ModuleStatics::ModuleStatics() {
    GLO::CLASE.clear();
    GLO::CNSFCTSEL.clear();
    GLO::CNSCIGSEL.clear();
    GLO::TPCHG = 0;
    RRUName.clear();
    ItemLinesAccumulated = 0;
    QIVA.clear();
    QCUGH.clear();
    QRET.clear();
    QFCT1.clear();
    QFCTI.clear();

    translator_ = std::make_unique<zort::framework::Translator>();
    errors_ = std::make_unique<zort::framework::ErrorManager>();
    settings_ = std::make_unique<zort::framework::SettingsManager>();
    // Each report carries the status of the thread it comes from, so the error manager needs no
    // status object of its own.
    errors_->init();
    settings_->init(QStringLiteral("zort1.INI"), 0, 0);
    INIMgr = settings_.get();
    if (!GlobalErrors) GlobalErrors = errors_.get();
    translator_->init();
    // The framework's windows reach the module's error manager and translator through these, and
    // Alt+F11 and Alt+F12 open the security library's windows.
    zort::framework::setWindowServices({[] { return loaded() ? statics().GlobalErrors : nullptr; },
                                        [] { return loaded() ? &statics().translator() : nullptr; },
                                        QStringLiteral("zort1")});
    zort::security::registerSecurityWindows();
}

ModuleStatics::~ModuleStatics() {
    zort::security::unregisterSecurityWindows();
    zort::framework::setWindowServices({});
    translator_->kill();
    settings_->kill();
    INIMgr = nullptr;
    GlobalErrors = nullptr;

    settings_.reset();
    errors_.reset();
    translator_.reset();

    if (g_atExit) return;
    QCUGH.free();
    QRET.free();
    QIVA.free();
    QFCT1.free();
    QFCTI.free();
}

ModuleStatics& statics() {
    if (ModuleStatics* m = g_module.load(std::memory_order_acquire)) return *m;
    load();
    return *g_module.load(std::memory_order_acquire);
}

void load() {
    std::lock_guard l(g_loadLock);
    if (g_module.load()) return;
    static const bool atExit = [] { return std::atexit(&unloadAtExit) == 0; }();
    (void)atExit;
    g_module.store(new ModuleStatics, std::memory_order_release);
}

void unload() {
    std::lock_guard l(g_loadLock);
    ModuleStatics* m = g_module.exchange(nullptr);
    if (!m) return;
    zort::data::Context& here = zort::data::ctx();
    if (here.errors() == &m->errors()) here.setErrors(nullptr);
    delete m;
}

bool loaded() {
    return g_module.load() != nullptr;
}

} // namespace zort1

void ZORT1_INIT(zort::framework::ErrorManager* errors, zort::framework::SettingsManager* settings) {
    zort1::ModuleStatics& m = zort1::statics();
    if (m.INIT) return;
    m.INIT = 1;
    if (errors) m.GlobalErrors = errors;
    if (settings) m.INIMgr = settings;
    // Every file manager of this thread's context, those that exist and those made later.
    zort::data::ctx().setErrors(m.GlobalErrors);

    KD55::INIT(errors, settings);
    NUBA0::INIT(errors, settings);
    NUBA1::INIT(errors, settings);
    PTRN::INIT(errors, settings);
    NUBA2::INIT(errors, settings);
    HOSK::INIT(errors, settings);
    NUBAC::INIT(errors, settings);
    YEPW::INIT(errors, settings);
}

void ZORT1_KILL() {
    zort1::ModuleStatics& m = zort1::statics();
    if (m.KILL) return;
    m.KILL = 1;
    KD55::KILL();
    NUBA0::KILL();
    NUBA1::KILL();
    PTRN::KILL();
    NUBA2::KILL();
    HOSK::KILL();
    NUBAC::KILL();
    YEPW::KILL();
}
