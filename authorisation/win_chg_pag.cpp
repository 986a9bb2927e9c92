// The order review launcher: its rows, the title by class, the two checks and the four openings.
#include "authorisation/win_chg_pag.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/suite_queues.h"
#include "platform/security/windows/calendar_window.h"

namespace zort1 {

using namespace zort;

namespace {
const QString kDate = S("?GLO:F_I");
const QString kCalendar = S("?Button3");
const QString kChange = S("?Button4");
const QString kAuthorise = S("?Button5");
const QString kReverse = S("?Button6");
const QString kAnnul = S("?Button10");

// The lines an order window works on: pending ones of orders of some value, or authorised ones
// not yet posted; of every company, as the row condition narrows them to the company's own.
QString countOf(bool authorised) {
    if (authorised)
        return S("SELECT COUNT(*) FROM CIGD INNER JOIN CIG ON CIGD.CNSCIG = CIG.CNSCIG  AND CIG.CLASE = ") +
               FNSQLFMT(GLO::CLASE.str()) + S(" AND ") + S("CIGD.ESTADO = ") + FNSQLFMT(S("1")) + S(" AND ") +
               S("CIGD.MCPCNS = ") + FNSQLFMT(QString());
    return S("SELECT COUNT(*) FROM CIGD INNER JOIN CIG ON CIGD.CNSCIG = CIG.CNSCIG  AND CIG.VALOR > 0  AND "
             "CIG.CLASE = ") +
           FNSQLFMT(GLO::CLASE.str()) + S(" AND ") + S("CIGD.ESTADO = ") + FNSQLFMT(S(" ")) + S(" AND ") +
           S("CIGD.TABLA = ") + FNSQLFMT(S(" ")) + S(" AND ") + S("CIGD.MCPCNS = ") + FNSQLFMT(S(" "));
}

// The same lines of the company and class, in the browses' filter language.
QString conditionOf(bool authorised) {
    QString c = S("(Upper(clip(cig:COMPANIA)) = Upper(clip(glo:ciausr)) AND Upper(clip(cig:CLASE)) = "
                  "Upper(clip(glo:clase)) AND Clip(CIGD:ESTADO) = ");
    if (authorised)
        return c + FNSQLFMT(S("1")) + S(" AND ") + S("CIGD:MCPCNS = ") + FNSQLFMT(QString()) + S(")");
    return c + FNSQLFMT(QString()) + S(" AND ") + S("CIGD:TABLA = ") + FNSQLFMT(QString()) + S(" AND ") +
           S("CIGD:MCPCNS = ") + FNSQLFMT(QString()) + S(")");
}
} // namespace

WinChgPag::WinChgPag() : SecuredWindow(S("Zort1:WinChgPag"), S("Revision de Ordenes Financieras")) {
    shows(S("?LOC:CLASE"), S("@s10"), LOC.CLASE);
    onPressed(check(S("?GLO:TPCHG"), S("Reversar Autorizaciones ?"), S("1"), S("0"), GLO::TPCHG).name,
              [this] { Botones(); });
    choices(names::Class, S("Ordenes de :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}}, GLO::CLASE);
    entry(kDate, S("Fecha :"), S("@d6."), GLO::F_I);
    button(kCalendar, S("...")).beside = kDate;
    button(kChange, S("Cambiar Condiciones"));
    button(kAuthorise, S("Autorizacion"));
    button(kReverse, S("Reversion"));
    button(kAnnul, S("Anulación"));
    button(names::Close, S("Salir"));
    setCancelControl(names::Close);

    onPressed(names::Class, [this] { Titulos(); });
    onPressed(kCalendar, [this] {
        UpdateAll();
        GLO::F_I = security::O_CALENDAR(GLO::F_I);
        Display();
    });
    onPressed(kChange, [this] { opens(false, S(" Para   CAMBIAR "), S("ZORT1:BRWCIGDBCO")); });
    // The authorisation, its reversal and the annulment only change order lines: offered with the
    // right to change on this window (Botones), and asked again here.
    onAccepted(kAuthorise, [this](Control&) {
        if (!holds(SEC.A_MOD)) return Level::Notify;
        opens(false, S(" Para AUTORIZAR "), S("YEPW:WINTAGCIG"));
        return Level::Benign;
    });
    onAccepted(kReverse, [this](Control&) {
        if (!holds(SEC.A_MOD)) return Level::Notify;
        opens(true, S(" Para REVERSAR "), S("YEPW:WINREVCIG"));
        return Level::Benign;
    });
    onAccepted(kAnnul, [this](Control&) {
        if (!holds(SEC.A_MOD)) return Level::Notify;
        UpdateAll();
        callWithinModule(S("YEPW:WINTAGCIGANULA"));
        Display();
        return Level::Benign;
    });
    secure({kDate, kChange, kAnnul, names::Close, kCalendar, kAuthorise, kReverse});
}

void WinChgPag::open() {
    WinChgPag window;
    window.Run();
}

std::vector<const data::TableDef*> WinChgPag::usedTables() const {
    return {&CIG.def(), &CIGD.def(), &WDUM.def()};
}

int WinChgPag::SetUp() {
    GLO::TPCHG = 0;
    enableControl(names::Class, !fixHostClass());
    GLO::F_I = today();
    Titulos();
    Botones();
    return Level::Benign;
}

int WinChgPag::Kill() {
    GLO::TPCHG = 0;
    GLO::QGCIG->free();
    return SecuredWindow::Kill();
}

void WinChgPag::Titulos() {
    // Under another class the word is the payables'.
    const char* word = showClass(*this, GLO::CLASE.clip().toUpper(),
                                 {S("Revision de Ordenes de Cuentas Por Pagar"),
                                  S("Revision de Ordenes de Cuentas Por Cobrar"),
                                  S("Revision de Ordenes Financieras"), "Pagar", "Cobrar"});
    LOC.CLASE = word ? word : "Pagar";
    Display();
}

void WinChgPag::Botones() {
    // The change of conditions stays for everyone: its window is also where the conditions are
    // consulted, and it asks its own rights before it writes.
    const bool changes = holds(SEC.A_MOD);
    enableControl(kChange, GLO::TPCHG == 0);
    enableControl(kAuthorise, changes && GLO::TPCHG == 0);
    enableControl(kReverse, changes && GLO::TPCHG != 0);
    enableControl(kAnnul, changes);
}

void WinChgPag::opens(bool authorised, const QString& caption, const QString& procedure) {
    LOC.lineas = 0;
    WDUM().clear();
    data::FileManager& file = WDUM.file();
    if (!file.trySql(countOf(authorised))) {
        runtime::Stop(QString::number(data::ctx().errorCode()) + S(" ") + data::ctx().errorText());
    } else {
        while (file.next())
            LOC.lineas = WDUM().C1.clip().toInt();
        file.abandonReads();
    }
    if (LOC.lineas <= 0) {
        inform(S("No existen Ordenes  ") + GLO::CLASE.clip(), caption);
        window().setFocus(names::Class);
        return;
    }
    GLO::ORDEN = "";
    GLO::FILTRADO = conditionOf(authorised);
    UpdateAll();
    callWithinModule(procedure);
    Display();
}

} // namespace zort1
