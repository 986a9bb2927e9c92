// The global authorisation launcher: its rows, the title by class, the filter of the criteria and
// the windows it opens.
#include "authorisation/win_glo_cxcxp.h"

#include "authorisation/win_tag_fct2.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/core/scoped_value.h"
#include "platform/framework/suite_queues.h"
#include "platform/security/windows/calendar_window.h"

#include <vector>

namespace zort1 {

using namespace zort;

namespace {
const QString kLimit = S("?Glo:F_D");
const QString kCalendar = S("?Button3");
const QString kCrossing = S("?Cruce");
const QString kAuthorise = S("?Autorizar");
const QString kReverse = S("?Button5");
} // namespace

WinGloCxCxP::WinGloCxCxP() : SecuredWindow(S("Zort1:WinGloCxCxP"), S("Autorizacion Global de Cobros/Pagos")) {
    shows(S("?LOC:CLASE"), S("@s6"), LOC.CLASE);
    // Not bound: the list shows the entry the title routine selects, which for a class other
    // than "P" and "C" is not the class itself.
    choices(names::Class, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}});
    entry(kLimit, S("Vencimientos Al :"), S("@d6."), GLO::F_D);
    button(kCalendar, S("C")).beside = kLimit;
    check(S("?LOC:CRITERIOS"), S("Utiliza Criterios ?"), S("1"), S("0"), LOC.CRITERIOS);
    onPressed(button(kAuthorise, S("Autorizar")).iconNamed(S("Aceptar.ICO")).name,
              [this] { marking(false); });
    onPressed(button(kCrossing, S("Cruce de Cuentas")).iconNamed(S("informes.ico")).name,
              [this] { marking(true); });
    button(names::Close, S("Sa&lir")).iconNamed(S("Exits.ico"));
    // A query opened from here: the window's entries read first, shown again after.
    const auto opening = [this](bool (*open)(const QString&), const char* procedure) {
        return [this, open, procedure] {
            UpdateAll();
            open(S(procedure));
            Display();
        };
    };
    onPressed(button(S("?Button6"), S("Consultar Facturas por Autorizar")).iconNamed(S("Consultar.ico")).name,
              opening(openBeside, "ZORT1:SLCFCTPAG"));
    onPressed(button(kReverse, S("Reversar")).name, opening(openBeside, "YEPW:WINTAGCIGR"));
    onPressed(button(S("?Button4"), S("Consultar Ordenes")).name, opening(callWithinModule, "ZORT1:SLCCIG"));
    setCancelControl(names::Close);

    onAccepted(names::Class, [this](Control& list) {
        LOC.ClaseElegida = list.value;
        TituloAutorizacion();
        return Level::Benign;
    });
    onPressed(kCalendar, [this] {
        UpdateAll();
        GLO::F_D = security::O_CALENDAR(GLO::F_D);
        Display();
    });
    secureRows();
}

void WinGloCxCxP::open() {
    WinGloCxCxP window;
    window.Run();
}

int WinGloCxCxP::SetUp() {
    window().hide(kCrossing);
    return Level::Benign;
}

void WinGloCxCxP::ButtonsByRights() {
    namespace Request = zort::framework::Request;
    using zort::framework::userMayWriteWith;
    if (!userMayWriteWith(authorisation::MarkingSwitches{}.securityName, Request::Insert))
        window().hide(kAuthorise);
    if (!userMayWriteWith(S("Yepw:WinTagCIGR"), Request::Change)) window().hide(kReverse);
}

void WinGloCxCxP::BeforeAsk() {
    GLO::QCL.free();
    enableControl(names::Class, !fixHostClass());
    LOC.ClaseElegida = GLO::CLASE.str();
    TituloAutorizacion();
}

void WinGloCxCxP::TituloAutorizacion() {
    if (const char* word = showClass(*this, LOC.ClaseElegida.clip().toUpper(),
                                     {S("Autorizacion Global de Cuentas Por Pagar"),
                                      S("Autorizacion Global de Cuentas Por Cobrar"),
                                      S("Autorizacion Global de Compromisos Financieros"), "Pagar", "Cobra"}))
        LOC.CLASE = word;
    Display();
}

void WinGloCxCxP::ArmaFiltroAutorizacion() {
    GLO::ORDEN = "";
    QString filter = S("(UPPER(CLIP(FCT:COMPANIA)) = ") + FNSQLFMT(GLO::CIAUSR.clip().toUpper()) +
                     S(" AND UPPER(CLIP(FCT:CLASE)) = ") + FNSQLFMT(GLO::CLASE.clip().toUpper());
    QString order;
    // The rows as they stand now, in queue order; the queue's own buffer is left alone.
    const std::vector<GLO::QCLRow> rows(GLO::QCL.begin(), GLO::QCL.end());
    for (const GLO::QCLRow& row : rows) {
        if (row.CNS <= 0) continue;
        const QString field = row.CAMPO.clip();
        order += S(",") + field;
        filter += S(" And ") + field + S(" >= ") + FNSQLFMT(row.DESDE.clip()) + S(" AND ") + field +
                  S(" <= ") + FNSQLFMT(row.HASTA.clip());
    }
    GLO::ORDEN = order;
    GLO::FILTRADO = filter + S(")");
    accounting::ODRIVERPEGAR(QString());
}

void WinGloCxCxP::marking(bool crossing) {
    // The class handed over is the one this window shows, whatever another window left in
    // GLO::CLASE meanwhile.
    if (!crossing) UpdateAll();
    GLO::CLASE = LOC.ClaseElegida.str();
    {
        // The class handed over lasts for the marking window alone, however it ends.
        const ScopedValue<CString<31>> handed(GLO::CLASE_NOM, LOC.ClaseElegida.str());
        if (!crossing) ArmaFiltroAutorizacion();
        UpdateAll();
        WinTagFCT2Group group{QString(), S("CF")};
        callWithinModule(crossing ? S("ZORT1:WINTAGCRUZAR") : S("ZORT1:WINTAGFCT2"), group);
    }
    Display();
}

} // namespace zort1
