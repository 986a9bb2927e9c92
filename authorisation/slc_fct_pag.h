// The query of commitments pending authorisation: the company's active, posted commitments of one
// class that are not fully paid and have an item still open, with the items of the selected one;
// either list exported through the suite's spreadsheet export. Read-only; the launcher starts it
// beside itself, the host may open it too.
#pragma once

#include "frame/look_ups.h"
#include "platform/core/text.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/browse_manager.h"
#include "platform/reports/export_excel.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace zort1 {

class SlcFCTPag : public zort::framework::BrowseManager {
public:
    SlcFCTPag();
    static void open();

    struct Locals {
        double SALDOPPC = 0; // the balance of the item in the row
        zort::CString<17> N_FACTURA;
    } LOC;

    // The commitments list's SQL filter for the class shown; a filter the database refuses is
    // dropped (the list shows the whole range) and its text shown at a stop.
    void FiltroPorAutorizar();
    void ExportaCompromisos();
    void ExportaItems();

    zort::framework::BrowseList* commitments = nullptr;
    zort::framework::BrowseList* items = nullptr;

    // The export queues, rebuilt by each export.
    std::vector<WUQ55::QHLRow> QHL;
    std::vector<WUQ55::QDATRow> QDAT;
    QStringList FIELDPAR;

    // A column as the export names it: title, picture and width in the list.
    struct ExportColumn {
        const char* title;
        const char* picture;
        int width;
    };

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    void SetUpLists() override;

private:
    zort1::ThirdPartiesOfRows parties_; // the third parties read for this redraw
    void exporta(zort::framework::ListDeclaration& list, const std::vector<ExportColumn>& columns,
                 const QString& numbers, const QString& title);
};

} // namespace zort1
