// The statement parameters.
#include "queries/statements/win_est_cxcxp.h"

#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/pro.h"
#include "queries/parameter_window.h"

namespace zort1 {

using namespace zort::tables;

namespace {

// Collects the kind, the date and an optional range for the statement of account, then opens it by
// name. The constructor ties the entry controls to GLO globals, and the statement narrows its rows
// by those same globals, so nothing is passed as an argument. Defaults gives the kind, the date
// and the range switch their starting values.
const QString kDate = S("?GLO:F_D");
const QString kCalendar = S("?BUTTON3");

class WinEstCxCxPWindow final : public ParameterWindow {
public:
    WinEstCxCxPWindow()
        : ParameterWindow(S("Zort1:WinEstCxCxP"), S("Estado de Cuentas por Cobrar/Pagar"),
                          {S("Estado de Compromisos Financieros"), S("Estado de Cuentas Por Pagar"),
                           S("Estado de Cuentas Por Cobrar")}) {
        globalChoices(S("?GLO:TP_REV"), S("Tipo :"),
                      {{S("Programadas"), S("Programadas")}, {S("General"), S("General")}}, GLO::TP_REV)
            .tip(S("Tipo de Revision"));
        globalDate(kDate, S("Programadas Al :"), GLO::F_D, kCalendar).tip(S("Fecha Incial"));
        rangeRows(S("?GLO:SELEC"), S("?GLO:DESDE"), S("?BUTTON4"), S("?GLO:HASTA"), S("?BUTTON5"));
        runButton(S("?BUTTON2"), S("Continuar"), S("ZORT1:SLCFCT"));
        closeButton(S("?CLOSE"), S("Sa&lir"));
        // MuestraFecha: the date belongs to the scheduled statement only.
        for (const QString& c : {kDate, kCalendar})
            showWhen(c, programadas);
        // This list is written out by hand, so a control renamed above must be renamed here as
        // well; the spelling differs from the declarations in letter case.
        secure({S("?Glo:F_D"), S("?Button3"), S("?glo:desde"), S("?Button4"), S("?glo:hasta"), S("?Button5"),
                S("?Button2"), S("?Close")});
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&FUN.def(), &PRO.def()}; }

    void Defaults() override {
        GLO::SELEC = "No";
        // The date is taken when Defaults runs, not when the window is constructed.
        GLO::F_D = zort::today();
        GLO::TP_REV = "Programadas";
    }
};

} // namespace

void WinEstCxCxP() {
    WinEstCxCxPWindow window;
    window.Run();
}

} // namespace zort1
