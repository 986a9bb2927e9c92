// The statement and collections parameters.
#include "queries/statements/statement_parameters.h"

#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/pro.h"
#include "queries/parameter_window.h"

namespace zort1 {

namespace {

// Builds one parameter window that serves two queries. WinEstCxCxP and WinRecCxCxP each fill a
// Values and run a RangeParametersWindow with it; controls and starting values are the same for
// both. The answers travel in the GLO globals, which the two windows share, so setting them in one
// replaces what the other left.
const QString kDate = S("?Glo:F_D");
const QString kCalendar = S("?Button3");

// What a window of the family has of its own.
struct Values {
    QString securityName, caption;
    ClassTitles titles;
    QString query; // the exported name "Continuar" opens
};

class RangeParametersWindow final : public ParameterWindow {
public:
    // Both callers pass a temporary that ends with the window's declaration, so nothing that runs
    // later, such as a callback, may keep a reference to v.
    explicit RangeParametersWindow(const Values& v) : ParameterWindow(v.securityName, v.caption, v.titles) {
        globalChoices(S("?GLO:TP_REV"), S("Tipo :"),
                      {{S("Programadas"), S("Programadas")}, {S("General"), S("General")}}, GLO::TP_REV)
            .tip(S("Tipo de Revision"));
        globalDate(kDate, S("Programadas Al :"), GLO::F_D, kCalendar).tip(S("Fecha Incial"));
        rangeRows(S("?GLO:SELEC"), S("?glo:desde"), S("?Button4"), S("?glo:hasta"), S("?Button5"));
        runButton(S("?Button2"), S("Continuar"), v.query);
        closeButton(names::Close, S("Sa&lir"));
        // MuestraFecha: the date belongs to the scheduled statement only.
        for (const QString& c : {kDate, kCalendar})
            showWhen(c, programadas);
        secureRows();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&FUN.def(), &PRO.def()}; }

    void Defaults() override {
        // "No" starts the window without a range; GLO::DESDE and GLO::HASTA are not touched here.
        GLO::SELEC = "No";
        GLO::F_D = zort::today();
        GLO::TP_REV = "Programadas";
    }
};

} // namespace

void WinEstCxCxP() {
    // Values is filled by position: security name, caption, the titles for financial, payable and
    // receivable commitments, then the query. Swapping two of the plain strings would still
    // compile.
    RangeParametersWindow window({S("Zort1:WinEstCxCxP"),
                                  S("Estado de Cuentas por Cobrar/Pagar"),
                                  {S("Estado de Compromisos Financieros"), S("Estado de Cuentas Por Pagar"),
                                   S("Estado de Cuentas Por Cobrar")},
                                  S("ZORT1:SLCFCT")});
    window.Run();
}

void WinRecCxCxP() {
    RangeParametersWindow window(
        {S("Zort1:WinRecCxCxP"),
         S("Consulta de Recaudos de Compromisos"),
         {S("Consulta de Recaudo de Compromisos Financieros"), S("Consulta de Abonos a Cuentas Por Pagar"),
          S("Consulta de Abonos a Por Cobrar")},
         S("ZORT1:SLCRECAUDOFCT")});
    window.Run();
}

} // namespace zort1
