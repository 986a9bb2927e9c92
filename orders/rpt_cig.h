// RptCIG, the order voucher: for each order of the view (GLO::FILTRADO, GLO::ORDEN over CIG) its
// heading, the commitments it pays with their items, the notes applied in it with their lines,
// and each distributed note's shares over the commitments. Everything below the heading is
// gathered per order into the working lists (CargaDetalles) and printed from them
// (ImprimeDetalles). It writes nothing to the database.
#pragma once

#include "platform/core/text.h"
#include "platform/reports/report.h"

#include <QString>
#include <vector>

namespace zort1 {

class RptCIG : public zort::reports::ReportManager {
public:
    RptCIG();

    static const QString IndexLine;

    struct QLFCTRow {
        QString CNSFCT, N_FACTURA;
        double VR_TOTAL = 0;
        QString PAGO, DSC_PAGO;
    };
    struct QLFCTIRow {
        QString CNSFCT;
        int N_CUOTA = 0;
        QString IMPUTACION;
        double VR_TOTAL = 0;
        QString DB_CR, DSC_IPF;
    };
    struct QLNDCRow {
        QString NDCCNS;
        double VALORT = 0, ACUMPAG = 0;
        QString N_NOTA, CLASENOTA, CNSFCT, N_FACTURA;
        QString TIPO, MENSAJE, IND_DIST, CNSCIG;
    };
    struct QLNDCHRow {
        QString NDCCNS;
        int N_CUOTA = 0;
        QString IMPUTACION, DSC_IPF;
        double VALOR = 0, ACUMPAG = 0;
        QString DB_CR;
    };
    struct QLCIGNRow {
        QString CNSCIG, CNSFCT, NDCCNS;
        double VALOR = 0;
        QString N_FACTURA;
    };

    // The working lists of the order in hand, and the rows the printing read last.
    struct Lists {
        std::vector<QLFCTRow> QLFCT;
        std::vector<QLFCTIRow> QLFCTI;
        std::vector<QLNDCRow> QLNDC;
        std::vector<QLNDCHRow> QLNDCH;
        std::vector<QLCIGNRow> QLCIGN;
    } Q;
    struct Printed {
        QLFCTRow fct;
        QLFCTIRow fcti;
        QLNDCRow ndc;
        QLNDCHRow ndch;
        QLCIGNRow cign;
    } LAST;

    struct Locals {
        zort::CString<101> TERCERO;
        zort::CString<61> DSC_PAGO;
        zort::String<50> CLASE;
        long rows = 0; // rows handled since the progress window last had a turn
    } LOC;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    void OpenReport() override;
    void TakeRecord() override;
    void rowsRead(const std::vector<std::shared_ptr<void>>& rows) override;
    // The orders' condition the report was opened with, as it was handed over.
    QString rangeChosen() const override;

private:
    // The details of the orders from the one at `from` on, a batch of them in one statement each.
    void keepDetails(std::size_t from);
    void ProcesaOrden();
    void CargaDetalles();
    void CargaDistribucion();
    void ImprimeDetalles();
    void clearLists();
    void counted();
    QString archivoLine() const;

    std::vector<QString> orders_; // the run's orders, in their order
    std::size_t taken_ = 0;       // the orders taken so far
    QString asked_;               // GLO::FILTRADO as the report was opened
};

// The procedure: runs the report once.
void RptCIGProcedure();

} // namespace zort1
