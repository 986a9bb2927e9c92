// The note update window: its rows, the reading of the note and the update in one transaction.
#include "notes/win_act_ndc.h"

#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/accounting/accounting.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/refusal.h"

#include <vector>

namespace zort1 {

using namespace zort;

namespace {
const QString kTipo = S("?LOC:TIPO");
const QString kButton = S("?Button1");
} // namespace

WinActNDC::WinActNDC(const QString& key)
    : SecuredWindow(S("Zort1:WinActNDC"), S("Actualizar Notas Financieras")), key_(clip(key)) {
    // A field gets a prompt only when one is given: "?PRO:RAZONSOCIAL" passes an empty text, so
    // the name stands without a label of its own.
    const auto shown = [this](const char* name, const char* prompt, const QString& picture) {
        shows(S(name), picture);
        if (*prompt) setPrompt(S(name), S(prompt));
    };
    shown("?NDC:N_NOTA", "Nota Nro :", S("@s16"));
    shown("?NDC:IDTERCERO", "Tercero :", S("@s21"));
    shown("?PRO:RAZONSOCIAL", "", S("@s60"));
    shown("?NDC:FECHA", "Fecha :", S("@d6."));
    shown("?NDC:VALORT", "Valor :", S("@n15.2"));
    window().add(Control::option(kTipo, S("Tipo :"), {{S("Pagar"), S("P")}, {S("Autorizar"), S("A")}}));
    bind(kTipo, LOC.TIPO);
    button(kButton, S("Realizar Actualizacion"));
    button(names::Close, S("Salir"));
    setCancelControl(names::Close);
    // The window closes whatever the outcome, and the answer of ProcesoActualizacion alone decides
    // the response. Notify is returned because the press is dealt with here.
    onAccepted(kButton, [this](Control&) {
        close(ProcesoActualizacion() ? Response::Completed : Response::Cancelled);
        return Level::Notify;
    });
    secureRows();
}

void WinActNDC::open(const QString& key) {
    WinActNDC w(key);
    w.Run();
}

std::vector<const data::TableDef*> WinActNDC::usedTables() const {
    return {&NDC.def(), &NDCH.def(), &PRO.def()};
}

bool WinActNDC::mayUpdate() const {
    return holds(SEC.A_MOD);
}

int WinActNDC::SetUp() {
    // The update changes data: without the change right the button is not there.
    if (!mayUpdate()) window().hide(kButton);
    return Level::Benign;
}

// The note is read before the base's Ask starts the loop, so the fields have their values when the
// window first works. A failed read clears the buffer again, leaving blank fields rather than a
// key without a note, and Falta keeps the button from writing.
void WinActNDC::Ask() {
    LOC.TIPO = "P";
    LOC.Falta = 0;
    NDC().clear();
    NDC().NDCCNS = key_;
    if (!NDC.file().tryFetch(NDCLLAVE0)) {
        LOC.Falta = 1;
        NDC().clear();
    }
    zort1::readThirdParty(NDC().IDTERCERO.str());
    SecuredWindow::Ask();
}

bool WinActNDC::ProcesoActualizacion() {
    // Nothing to do counts as done: a missing note or a user without the change right closes the
    // window as completed, with no transaction opened. The right is tested here as well as in
    // SetUp, which only hides the button.
    if (LOC.Falta != 0 || !mayUpdate()) return true;
    data::Context& c = data::ctx();
    if (!c.beginTransaction({S("NDC"), S("NDCH")}, 1000)) {
        framework::giveUp(Tell::Message);
        return false;
    }
    // The commit is tried only when both tables were written, and a refused commit is handled like
    // a refused write.
    if (!actualiza() || !c.commit()) {
        framework::giveUp(Tell::Message);
        return false;
    }
    runtime::Message(S("Proceso Realizado"), S("Actualizacion"), runtime::Icon::Information,
                     runtime::Button::OK);
    return true;
}

namespace {
// Each row `statement` reads on `table`, read again by `key`, changed by `change` and written back;
// false at the first refusal.
template <class Table, class Change>
bool updateEachRow(const Table& table, const data::KeyRef& key, const QString& statement, Change change) {
    if (!table.file().trySql(statement)) return false;
    // The rows are copied out and the read is ended before the loop, because the fetch and the
    // update below use the same file and the same buffer.
    const auto rows = data::rowsOf(table.file(), table());
    table.file().abandonReads();
    for (const auto& row : rows) {
        table() = row;
        // The copied row supplies the key values and the fetch loads the record as it stands now,
        // so the change is made on current data. A row that can no longer be read stops the whole
        // update.
        if (!table.file().tryFetch(key)) return false;
        change();
        if (!table.file().tryUpdate()) return false;
    }
    return true;
}
} // namespace

// The note goes first and its lines follow only if that succeeded. With VALORT 1000 and ACUMPAG
// 200, "P" leaves ACUMPAG at 1000 and "A" leaves it at 200.
bool WinActNDC::actualiza() {
    const bool pay = is(LOC.TIPO.str(), "P");
    const QString key = FNSQLFMT(key_);
    return updateEachRow(NDC, NDCLLAVE0, S("SELECT * FROM NDC WHERE NDC.NDCCNS = ") + key,
                         [pay] {
                             if (pay) NDC().ACUMPAG = NDC().VALORT;
                             NDC().EST_CONTAB = "C";
                             // Only blank values are filled, so a posting period already on the
                             // note is kept even when it differs from the note's date.
                             if (NDC().ANOCNT.isBlank()) NDC().ANOCNT = QString::number(year(NDC().FECHA));
                             if (NDC().MESCNT.isBlank()) NDC().MESCNT = twoDigits(month(NDC().FECHA));
                         }) &&
           updateEachRow(NDCH, NDCHLLAVE, S("SELECT * FROM NDCH WHERE NDCH.NDCCNS = ") + key, [pay] {
               if (NDCH().MCPCNS.isBlank()) NDCH().MCPCNS = NDCH().NDCCNS.clip();
               if (pay) NDCH().ACUMPAG = NDCH().VALOR;
           });
}

} // namespace zort1
