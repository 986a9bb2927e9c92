// The review of order lines after their orders were generated: the class, a date and whether to
// work on authorised lines; from here the change of payment conditions of pending lines and the
// deferrals library's authorisation, reversal and annulment of order lines. Before opening the
// first three it counts the lines in the state the window works on and refuses when there is
// none; otherwise it leaves their row condition in GLO::FILTRADO, GLO::ORDEN empty.
#pragma once

#include "platform/core/text.h"
#include "platform/framework/secured_window.h"

#include <QString>

namespace zort1 {

class WinChgPag : public zort::framework::SecuredWindow {
public:
    WinChgPag();
    static void open();

    struct Locals {
        zort::String<10> CLASE;  // the class word shown
        std::int32_t lineas = 0; // the last check's count
    } LOC;

    // The class word, the class list and the title by GLO::CLASE.
    void Titulos();
    // "Reversion" for authorised lines, the change and the authorisation for pending ones; the
    // authorisation, the reversal and the annulment only with the right to change.
    void Botones();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;

public:
    // GLO::TPCHG back to 0 and the orders' queue emptied.
    int Kill() override;

private:
    // The check, the condition and the opening of one button; false when refused.
    void opens(bool authorised, const QString& caption, const QString& procedure);
};

} // namespace zort1
