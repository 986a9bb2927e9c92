// The rows the marking and the order modification windows share.
#include "authorisation/order_rows.h"

#include "frame/window_prelude.h"

namespace zort1::authorisation {

// Builds the two note tabs and the mark buttons that windows derived from OrderRowsWindow share.
// Both list methods open their tab first, bind the columns straight to the fields of the caller's
// row type, then add the buttons, and return the list so the window can go on configuring it.
// noteList passes its two buttons through markButtonRows, which puts the pair under one rule, so
// they are enabled or disabled together.
void OrderRowsWindow::markButtonRows(const QString& clear, const QString& invert, const Rule& rows) {
    button(clear, S("Desmarcar"));
    button(invert, S("Invertir Marcas"));
    for (const QString& b : {clear, invert})
        enableWhen(b, rows);
}

zort::framework::MemoryList<QPNDCRow>&
OrderRowsWindow::appliedList(AppliedNoteList& notes, const QString& caption, const QString& money) {
    tab(orderrows::AppliedTab, caption);
    auto& list = addList(orderrows::Applied, notes);
    // Only the three amounts take the caller's picture; the other columns have the same format in
    // either window.
    list.column(&QPNDCRow::N_NOTA, S("Nro Nota"), S("@s20"))
        .column(&QPNDCRow::TIPO, S("Tipo"), S("@s20"))
        .column(&QPNDCRow::FACTURA, S("Factura"), S("@s60"))
        .column(&QPNDCRow::VALOR, S("Valor"), money)
        .column(&QPNDCRow::ACUM_PAG, S("Pagado"), money)
        .column(&QPNDCRow::SALDO, S("Saldo"), money)
        .column(&QPNDCRow::FECHA, S("Fecha"), S("@d6."))
        .column(&QPNDCRow::CLASE_NOTA, S("Clase Nota"), S("@s1"));
    // A list is placed where its first column is declared: on its tab.
    window().control(orderrows::Applied).tab = orderrows::AppliedTab;
    button(orderrows::Withholdings, S("Retenciones"));
    return list;
}

zort::framework::MemoryList<QUNDCRow>& OrderRowsWindow::noteList(NoteList& notes, const QString& money) {
    tab(orderrows::NotesTab, S("Notas Financieras"));
    auto& list = addList(orderrows::Notes, notes);
    // A row's mark and its icon are two separate fields of the row, so code that changes one must
    // keep the other in step.
    list.marks(&QUNDCRow::MARCA, &QUNDCRow::MARCA_ICON)
        .column(&QUNDCRow::N_NOTA, S("Nro Nota"), S("@s20"))
        .column(&QUNDCRow::TIPO, S("Tipo"), S("@s20"))
        .column(&QUNDCRow::VALOR, S("Valor"), money)
        .column(&QUNDCRow::ACUM_PAG, S("Pagado"), money)
        .column(&QUNDCRow::SALDO, S("Saldo"), money)
        .column(&QUNDCRow::FECHA, S("Fecha"), S("@d6."))
        .column(&QUNDCRow::CLASE_NOTA, S("Clase Nota"), S("@s1"))
        .markButtons(orderrows::ClearNotes, orderrows::InvertNotes);
    window().control(orderrows::Notes).tab = orderrows::NotesTab;
    // The rule holds a reference to the caller's list and counts it whenever it is asked, so the
    // buttons follow a reload. The list must therefore outlive the window's rules.
    markButtonRows(orderrows::ClearNotes, orderrows::InvertNotes, [&notes] { return notes.count() > 0; });
    return list;
}

} // namespace zort1::authorisation
