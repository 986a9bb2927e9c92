// The rows the marking window (win_tag_fct2.h) and the order modification window (win_chg_cig.h)
// share, declared once: the third party with its look-up, the class and the due date shown, the
// value to pay, the commitments' locator and totals, the two notes' lists with their buttons and
// the closing rows. The windows differ in captions, pictures and which totals they show.
#pragma once

#include "authorisation/marcas.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/memory_list.h"
#include "platform/selection/parameter_pickers.h"

#include <QString>
#include <array>
#include <functional>
#include <utility>

namespace zort1::authorisation {

namespace orderrows {
inline const QString Party = QStringLiteral("?LOC:TERCEROFCT");
inline const QString PartyLookUp = QStringLiteral("?Button12");
inline const QString Locator = QStringLiteral("?LOC:FACTURA");
inline const QString Invoices = QStringLiteral("?LIST1");
inline const QString Notes = QStringLiteral("?LIST2");
inline const QString Applied = QStringLiteral("?LIST3");
inline const QString InvoicesTab = QStringLiteral("?TAB1");
inline const QString NotesTab = QStringLiteral("?TAB2");
inline const QString AppliedTab = QStringLiteral("?TAB3");
inline const QString ClearInvoices = QStringLiteral("?Button10");
inline const QString InvertInvoices = QStringLiteral("?Button11");
inline const QString Withholdings = QStringLiteral("?Button8");
inline const QString ClearNotes = QStringLiteral("?Button7");
inline const QString InvertNotes = QStringLiteral("?Button9");
inline const QString Ok = QStringLiteral("?OkButton");
} // namespace orderrows

class OrderRowsWindow : public zort::framework::BrowseManager {
protected:
    using BrowseManager::BrowseManager;
    static constexpr int Parties = 1;

    // The third party's entry with its look-up in the parties' selection (`after` once the code
    // stands), then the class word and the due date shown.
    template <class Locals> void partyRows(Locals& loc, std::function<void()> after) {
        using zort::tables::PRO;
        entry(orderrows::Party, QStringLiteral("Tercero :"), QStringLiteral("@s20"), loc.TERCEROFCT);
        lookUp({orderrows::Party, orderrows::PartyLookUp, Parties, zort::tables::PROLLAVE,
                [&loc] { PRO().IDTERCERO = loc.TERCEROFCT.str(); },
                [&loc] { loc.TERCEROFCT = PRO().IDTERCERO.str(); }, std::move(after)});
        setProcedure(Parties, [] { ::NUBA1::SLCPRO(); });
        shows(QStringLiteral("?LOC:CLASE"), {}, loc.CLASE);
        shows(QStringLiteral("?LOC:PROGRA"), {}, loc.PROGRA);
    }
    // A value shown with its prompt on a row of its own: "?LOC:X" prompted by "?PROMPT:X".
    template <class Variable>
    void shownWithPrompt(const QString& name, const QString& prompt, const QString& picture,
                         Variable& variable) {
        this->prompt(QString(name).replace(QStringLiteral("?LOC:"), QStringLiteral("?PROMPT:")), prompt);
        shows(name, picture, variable);
    }
    // The locator by document number and the totals of the marked commitments (value, paid,
    // balance), prompted by `prompts`.
    template <class Locals>
    void invoiceTotalRows(Locals& loc, const std::array<QString, 3>& prompts, const QString& picture) {
        entry(orderrows::Locator, {}, QStringLiteral("@s20"), loc.FACTURA);
        shownWithPrompt(QStringLiteral("?LOC:TOTAL"), prompts[0], picture, loc.TOTAL);
        shownWithPrompt(QStringLiteral("?LOC:PAGADO_FCT"), prompts[1], picture, loc.PAGADO_FCT);
        shownWithPrompt(QStringLiteral("?LOC:SALDO_FCT"), prompts[2], picture, loc.SALDO_FCT);
    }
    // A list's mark buttons, "Desmarcar" and "Invertir Marcas", enabled while `rows` holds.
    void markButtonRows(const QString& clear, const QString& invert, const Rule& rows);
    // The tab of notes already applied (its caption `caption`), amounts under `money`, and the
    // withholdings' button.
    zort::framework::MemoryList<QPNDCRow>& appliedList(AppliedNoteList& notes, const QString& caption,
                                                       const QString& money);
    // The tab of the open notes, marked, with their mark buttons.
    zort::framework::MemoryList<QUNDCRow>& noteList(NoteList& notes, const QString& money);
    // Outside the tabs: "Aceptar" enabled while `accept` holds, the closing button `close`
    // ("Salir", which cancels), the loading message and the count of commitments.
    template <class Locals> void closingRows(Locals& loc, const QString& close, Rule accept) {
        outsideTabs();
        button(orderrows::Ok, QStringLiteral("Aceptar"));
        button(close, QStringLiteral("Salir"));
        setCancelControl(close);
        shows(QStringLiteral("?LOC:MSG"), {}, loc.MSG);
        shownWithPrompt(QStringLiteral("?LOC:REG_QFCT"), QStringLiteral("Nro Facturas ."),
                        QStringLiteral("@n6"), loc.REG_QFCT);
        enableWhen(orderrows::Ok, std::move(accept));
    }
};

} // namespace zort1::authorisation
