// The two windows that list the notes of one class of the company with the lines of the selected
// note: the notes query SlcNDC (read-only, every note) and the note application window, which
// stands on the same base (NotasPorClase) with its own filter and actions.
#pragma once

#include "platform/core/text.h"
#include "platform/framework/browse_manager.h"

#include <QString>

namespace zort1 {

// The third party of the note in the NDC buffer into PRO; PRO cleared when it is not on file.
void readNoteThirdParty();

// The class list (fixed when the host fixes the class), the title per class, the notes list with
// its two sort orders and locators, the third party's name of the selected note, and the balances
// of notes and lines. The windows declare their rows in their own order with the helpers below.
class NotasPorClase : public zort::framework::BrowseManager {
public:
    struct Locals {
        zort::CString<7> CLASE; // "Pagar" or "Cobrar"
        double SALDO = 0;       // of the note in the row
        double SALDONDCH = 0;   // of the line in the row
    } LOC;

    // The class display and list, the title and the list positioned on the class.
    virtual void TituloNotas();

    zort::framework::BrowseList* notes = nullptr;
    zort::framework::BrowseList* lines = nullptr;

protected:
    NotasPorClase(const QString& securityName, const QString& caption);

    // "?LOC:CLASE" and "?GLO:CLASE"; a changed class retitles and reads both lists again.
    void classControls();
    // "?BROWSE:1": the columns both windows show, the range of the company and of GLO:CLASE.
    zort::framework::BrowseList& notesList();
    // The sheet of the two sort orders with their locators "?NDC:N_NOTA" and "?NDC:IDTERCERO".
    void orderTabs();
    // The lines of the selected note (in NDCHLLAVE order); the row's balance is computed.
    zort::framework::BrowseList& linesList();
    // The class the host fixed, or "P"; the select button only when selecting.
    int SetUp() override;
    void BeforeAsk() override;
    // What a changed class also rebuilds.
    virtual void classChanged() {}

private:
    void showThirdParty();
};

// SlcNDC: the notes query. Every note of the class is listed, annulled ones included.
class SlcNDC : public NotasPorClase {
public:
    SlcNDC();
    static void open();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
};

} // namespace zort1
