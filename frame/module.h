// The module's start and end: the objects that exist while the module is loaded (its own error
// manager, settings manager and translator), the pointers to the error and settings managers in
// use, and the two entries the host calls, ZORT1_INIT and ZORT1_KILL.
//
// Loading is explicit (load()) or happens on first use of anything here; unload() tears it down
// and a later use loads afresh, which is how tests start from a just-loaded module. At process
// exit a module still loaded is unloaded.
#pragma once

#include "platform/framework/error_manager.h"
#include "platform/framework/settings_manager.h"
#include "platform/framework/translator.h"

#include <cstdint>
#include <memory>

namespace zort1 {

class ModuleStatics {
public:
    // The load steps: empties the module variables and queue buffers, makes the translator and
    // the module's managers, and points GlobalErrors and INIMgr at them.
    ModuleStatics();
    // The unload steps: ends the translator and the settings manager, drops the pointers,
    // destroys the module's objects and frees the module queues.
    ~ModuleStatics();
    ModuleStatics(const ModuleStatics&) = delete;
    ModuleStatics& operator=(const ModuleStatics&) = delete;

    zort::framework::Translator& translator() { return *translator_; }
    zort::framework::ErrorManager& errors() { return *errors_; }
    zort::framework::SettingsManager& settings() { return *settings_; }

    // The error manager every window and file manager of the module reports to.
    zort::framework::ErrorManager* GlobalErrors = nullptr;
    // The settings manager in use (the report previews keep their settings through it).
    zort::framework::SettingsManager* INIMgr = nullptr;
    std::uint8_t INIT = 0; // 1 once ZORT1_INIT has run
    std::uint8_t KILL = 0; // 1 once ZORT1_KILL has run

private:
    std::unique_ptr<zort::framework::Translator> translator_;
    std::unique_ptr<zort::framework::ErrorManager> errors_;
    std::unique_ptr<zort::framework::SettingsManager> settings_;
};

// The loaded module, loaded now when it was not.
ModuleStatics& statics();
void load();
// Does nothing when the module is not loaded. The calling thread's file managers that report to
// the module's error manager stop reporting (they would point at a destroyed object).
void unload();
bool loaded();

inline zort::framework::ErrorManager* GlobalErrors() {
    return statics().GlobalErrors;
}
inline zort::framework::SettingsManager* INIMgr() {
    return statics().INIMgr;
}
inline zort::framework::Translator& Translator() {
    return statics().translator();
}

} // namespace zort1

// Called by the host once, before it opens any window: keeps the managers it is given (null keeps
// the module's own), points the calling thread's file managers at GlobalErrors and starts the
// sibling libraries with the two arguments as received. Any later call does nothing.
void ZORT1_INIT(zort::framework::ErrorManager* errors, zort::framework::SettingsManager* settings);
// Called by the host when it no longer needs the module: ends the sibling libraries, once.
// It changes no module object, pointer, variable or queue.
void ZORT1_KILL();
