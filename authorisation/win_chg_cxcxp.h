// The order modification launcher: the class, a third party, a period of order dates and the
// order (its voucher number typed, or chosen in the selection); "Modificar" opens the
// modification window on it with the class shown here. Writes no table.
#pragma once

#include "authorisation/dto.h"
#include "platform/core/text.h"
#include "platform/framework/secured_window.h"

#include <QString>

namespace zort1::authorisation {

class WinChgCxCxP : public zort::framework::SecuredWindow {
public:
    WinChgCxCxP();
    static void open();

    struct Locals {
        zort::CString<21> IDTERCERO;
        zort::Date F_D = 0;
        zort::Date F_H = 0;
        zort::String<20> N_CBTE;
        zort::CString<41> CNSCIG; // the chosen order's key; no control shows it
        zort::String<6> CLASE;
        zort::CString<5> ClaseNomGuardada;
    } LOC;
    DTOGroup DTO;

    // The class list's entry, the class word and the title by GLO::CLASE.
    void Titulos();
    // DTO cleared and filled from the fields.
    void LlenaDTO();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;

private:
    // The voucher number typed: an order of it that can be modified, else the selection.
    int BuscaComprobante();
    // The selection opened; true when an order was chosen (its number and key taken).
    bool Selecciona();
    void PrimeOrden();
    void Modificar();
};

} // namespace zort1::authorisation
