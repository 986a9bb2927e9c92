// SlcNDCapl: the note application window. It lists the posted, live notes of the class shown that
// still have a line to apply (mode "Aplicar") or a line applied and reserved (mode "Reversar"),
// with the lines of the highlighted note; the change action opens the note in the application
// form and, when the form completes, applies or reverses it in one transaction. F5 and "Aplicar"
// start the same steps at once on the highlighted note. Every path that applies needs the change
// right and a listed note chosen: without a row both buttons are disabled and F5 does nothing,
// whatever note the buffer holds.
#pragma once

#include "notes/aplicacion.h"
#include "notes/slc_ndc.h"

namespace zort1 {

class SlcNDCapl : public NotasPorClase {
public:
    SlcNDCapl();
    static void open();

    // The title of NotasPorClase, then the mode list enabled unless the installation is of type "1".
    void TituloNotas() override;
    // The notes list's filter for the mode and the class shown, installed and shown at once.
    void FiltroAplicacion();
    // The change action: split consent cleared, the form, its note remembered, and on completion
    // the application; the consent cleared again.
    int Run(int number, int request) override;
    using BrowseManager::Run;

    zort::CString<10040> Filtro;
    AplicacionNotas APL;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    int TakeWindowEvent() override;
    void classChanged() override { FiltroAplicacion(); }
    // The application form on the note in the buffer, by its exported name.
    virtual void FrmNDCapl();
    // The direct start on the chosen row's note, read into the buffer first.
    void InicioDirecto();

private:
    bool mayApply() const;
    // In mode "Reversar", asks the person to confirm the reversal of the note in the buffer; true
    // in mode "Aplicar" or on Yes.
    bool confirmaReversion();
    bool rowChosen() const;
};

} // namespace zort1
