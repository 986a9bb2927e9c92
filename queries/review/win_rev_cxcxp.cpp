// The due-date review parameters.
#include "queries/review/win_rev_cxcxp.h"

#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "queries/parameter_window.h"

namespace zort1 {

namespace {

// Asks for the kind of review and its date before the review runs. The constructor ties the
// controls to GLO::TP_REV and GLO::F_D, so the answers reach the review through those globals and
// not as arguments. Defaults gives both their starting values, and the predicate programadas
// decides whether the date and its calendar button show.
const QString kDate = S("?Glo:F_D");
const QString kCalendar = S("?Button3");

class WinRevCxCxPWindow final : public ParameterWindow {
public:
    WinRevCxCxPWindow()
        : ParameterWindow(S("Zort1:WinRevCxCxP"), S("Estado de Cuentas por Cobrar/Pagar"),
                          {S("Revision de Compromisos Financieros"), S("Revision de Cuentas Por Pagar"),
                           S("Revision de Cuentas Por Cobrar")}) {
        globalChoices(S("?GLO:TP_REV"), S("Tipo de Revision :"),
                      {{S("Programadas"), S("Programadas")}, {S("General"), S("General")}}, GLO::TP_REV)
            .tip(S("Tipo de Revision"));
        globalDate(kDate, S("Programadas Al :"), GLO::F_D, kCalendar).tip(S("Fecha Incial"));
        // The review is named by a string, so the compiler does not notice if that export is
        // renamed.
        runButton(S("?Button2"), S("Continuar"), S("ZORT1:REVISARFCT"));
        closeButton(names::Close, S("Sa&lir"));
        // MuestraFecha: the date belongs to the scheduled review only.
        for (const QString& c : {kDate, kCalendar})
            showWhen(c, programadas);
        secureRows();
    }

protected:
    void Defaults() override {
        GLO::F_D = zort::today();
        // Has to match a value offered by globalChoices letter for letter.
        GLO::TP_REV = "Programadas";
    }
};

} // namespace

void WinRevCxCxP() {
    WinRevCxCxPWindow window;
    window.Run();
}

} // namespace zort1
