// The window that shows a procedure's reference text (Alt+F11 in every window of the module): the
// stored text, read only, and a Close button.
#pragma once

#include "platform/framework/window_manager.h"

#include <QString>

namespace zort::security {

// The reference text of `procedure` (its security name with "_" for ":") for `application`,
// shown under `securityName`. Run() opens it when a text is stored; otherwise it does not open:
// a message says that the procedure has no reference text, or, when the text could not be read,
// the database's error is reported (see showDataFailure) instead of claiming there is none.
class ReferenceWindow : public framework::WindowManager {
public:
    ReferenceWindow(const QString& procedure, const QString& application, const QString& module,
                    const QString& securityName);

    int Init() override;

    // What the window shows, once Init has read it.
    const QString& text() const { return text_; }

private:
    QString procedure_;
    QString application_;
    QString securityName_;
    QString text_;
};

// Shows the reference text of a procedure: (procedure with "_" for ":", application padded to 12,
// module name, security name). Nothing comes back; a missing text or a failed read is told to the
// user as ReferenceWindow says.
void O_TRAERTF(const QString& procedure, const QString& application, const QString& module,
               const QString& securityName);

} // namespace zort::security
