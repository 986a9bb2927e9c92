// The order modification window: the commitments of one order not yet posted, all marked, to
// unmark or mark again, look up by number, see their withholding lines and export; "Aceptar"
// takes the old order back and writes it again from the rows still marked (modifica_orden.h),
// prints it and shows the log. The notes tabs stay empty.
#pragma once

#include "authorisation/dto.h"
#include "authorisation/marcas.h"
#include "authorisation/modifica_orden.h"
#include "authorisation/order_rows.h"
#include "platform/core/text.h"
#include "platform/framework/memory_list.h"

#include <QString>
#include <cstdint>

namespace zort1::authorisation {

class WinChgCIG : public OrderRowsWindow {
public:
    explicit WinChgCIG(DTOGroup& dto);
    static void open(DTOGroup& dto);

    DTOGroup DTO; // the caller's, copied
    struct Locals {
        zort::CString<21> TERCEROFCT; // the third party's key
        zort::String<10> CLASE;       // "Pagar" or "Cobrar"
        QString PROGRA;               // "Vencimiento al " and GLO::F_D
        double VR_PAGAR = 0;
        double TOTAL = 0, PAGADO_FCT = 0, SALDO_FCT = 0;
        double TOTAL_NDC = 0, PAGADO_NDC = 0, SALDO_NDC = 0;
        zort::String<20> FACTURA; // the search text
        QString MSG;
        std::int32_t REG_QFCT = 0;
        bool RoundCIG = false;
    } LOC;

    OrderInvoiceList QuFCT1;
    NoteList QuNDC;        // never filled
    AppliedNoteList QpNDC; // never filled
    ModificacionOrden Modificacion;

    // The order's commitments listed again, all marked.
    void CargaFacturas();
    // What the applied notes of the third party in the entry add to each commitment's line.
    void CargaNotas();
    // The totals of the marked rows.
    void Totales();
    void Retenciones();
    void ExportaFacturas();
    // "Aceptar": the modification run, then the list loaded again when it regenerated.
    void Aceptar();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    int Kill() override;

private:
    zort::framework::MemoryList<QuFCT1Row>* invoices_ = nullptr;
};

} // namespace zort1::authorisation
