// The rule definition window (WUQ045), which an administrator opens with Alt+F12 from any window
// of the module to define that window's control rules and, for forms, the field rules of their
// tables. The calling window has stored its security name in WUQ::PROCESO and hands over its
// control queue and field queue.
//
// For the user group typed in the window (the administrator's own group at first), it lists each
// control of the queue with its rule, and lets a rule be set or removed; a check box marks whether
// the procedure's windows apply their control rules at all. When the field queue is not empty it
// also lists each field control with its rule for its table and lets it be set or removed, and
// shows the three field-rule switches of the selected field's table, which can be stored. Field
// rules are read and written for the group typed when the table keeps its rules per group, and for
// the blank group when it does not, which is how forms read them.
//
// Every change is written at once; a failed read or write is reported (see showDataFailure) and the
// lists show what the tables then hold. New rules apply to the windows opened afterwards.
#pragma once

#include "platform/framework/window_manager.h"
#include "platform/framework/window_services.h"

#include <QString>

namespace zort::security {

class WUQ045Window : public framework::WindowManager {
public:
    WUQ045Window(const framework::ControlQueue& controls, const framework::FieldQueue& fields);

    // Does not open (Fatal, no message) when WUQ::USUARIO may not run WUQ045, and does not open
    // (Notify, after a message) when WUQ::PROCESO names no procedure.
    int Init() override;

    // The procedure whose rules are defined, as WUQ::PROCESO held it when the window opened.
    const QString& procedure() const { return procedure_; }

private:
    // The group field rules of `table` are kept for: the typed group, or blank when the table does
    // not keep them per group.
    QString fieldGroup(const QString& table) const;
    void showControls();
    void showFields();
    void loadControlRule();
    void loadFieldRule();
    // Sets (from the entries) or removes the rule of the selected control or field; a rule that
    // would do nothing, or no selection, is refused with a message.
    void changeControlRule(bool set);
    void changeFieldRule(bool set);
    void storeTableFlags();
    int selectedControl() const;
    int selectedField() const;

    struct {
        QString Grupo;
        QString SegProc;
        QString SCCNOEJEC;
        QString SCCVER;
        QString SFCPROMPT;
        QString SFCNC, SFCNR, SFCSR, SFCNV, SFCNM;
        QString SFLSEGC, SFLSEGU, SFLSEGT;
    } LOC;
    framework::ControlQueue controls_;
    framework::FieldQueue fields_;
    QString procedure_;
    QString application_;
};

// Opens the rule definition for the procedure named in WUQ::PROCESO with the calling window's
// queues. The caller has checked that the user may run WUQ045; the window checks it again and
// does not open for a user who may not. Nothing comes back.
void WUQ045(const framework::ControlQueue& controls, const framework::FieldQueue& fields);

} // namespace zort::security
