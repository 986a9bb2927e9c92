// WinFCT_NDC: the choice of the commitment a note refers to, among the posted, active and not
// fully paid commitments of the note buffer's company, class and third party, each with what
// stays open after the commitment's other live notes. The caller sets GlobalRequest to select.
//
// A commitment with a final balance above 0 is chosen: its key in GLO::CNSFCTSEL, GlobalResponse
// completed. One at 0 or less is refused with its balance and the window stays open. "Salir" or
// closing the window answers cancelled. The FCT and NDC buffers are left as the caller had them.
#pragma once

#include "platform/core/dates.h"
#include "platform/framework/secured_window.h"

#include <QString>
#include <vector>

namespace zort1 {

class WinFCT_NDC : public zort::framework::SecuredWindow {
public:
    WinFCT_NDC();

    static void open();

    struct InvoiceRow { // QUFCT1
        QString CNSFCT;
        QString N_FACTURA;
        double VALOR = 0;
        double ACUM_PAG = 0;
        double SALDO = 0;
        double VR_NOTAS = 0;
        double PAG_NOTAS = 0;
        double SALDO_NOTAS = 0;
        double SALDO_FIN = 0;
        QString ESTADO;
        zort::Date F_FACTURA = 0;
        zort::Date F_VENCE = 0;
    };
    struct NoteRow { // QUNDC
        QString NDCCNS;
        QString N_NOTA;
        QString TIPO;
        double VALOR = 0;
        double ACUM_PAG = 0;
        double SALDO = 0;
        zort::Date FECHA = 0;
        QString CLASE_NOTA;
        QString CNSFCT;
        QString N_FACTURA;
    };
    std::vector<InvoiceRow> QUFCT1;
    std::vector<NoteRow> QUNDC;

    void CargaFacturas();
    void UbicaFacturaNota();
    void CargaNotasFactura();
    int SeleccionaFactura();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    int TakeWindowEvent() override;

private:
    void showInvoices();
    void showNotes();
    // The highlighted invoice row, null when the list is empty.
    InvoiceRow* highlighted();
};

} // namespace zort1
