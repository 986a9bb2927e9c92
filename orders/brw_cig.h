// BrwCIG: the register of the payment or collection orders this module makes, for one class at a
// time: the orders of a date range (none until both dates are given, typed or picked), the lines of the
// selected order and the details of the selected line. The header, line and detail forms write
// their own record; the register brings the rest up to date in the same transaction as the
// form's write (the details of a new line from its commitment's open items, the details and
// lines that no longer belong deleted, line values and the order total rebuilt from the details
// as the generations reckon them (orders/valor_linea.h), the paid amounts of every commitment
// touched moved by what the edit changed in the reckoning of what pays it (orders/pagado.h); a
// deleted order or line gives back all it settled (orders/devuelve_orden.h)). A refused write rolls the
// form's write back with the rest and shows the database's message; the form stays open with what was typed.
// The vouchers numbered while the register is open are printed when it closes and when the class changes
// (under the class they were made in).
#pragma once

#include "orders/order_lists.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"

#include <functional>
#include <vector>

namespace zort1 {

class BrwCIG : public OrderListsWindow {
public:
    BrwCIG();
    static void open();

    // The before-image of the list's record, the form, and when it completed the post-edit step
    // of that list and request.
    int Run(int number, int request) override;
    using BrowseManager::Run;
    // The framework's closing, the class fixed by the host put back, the pending range printed.
    int Kill() override;

    struct Locals {
        zort::Date F_D = 0;
        zort::Date F_H = 0;
        zort::CString<21> CLASE;  // "Egreso" or "Ingreso"
        zort::CString<41> CNSFCT; // the current commitment of the routines below
        double TotalOrden = 0;
        double ValorLinea = 0;
        zort::tables::CIGRecord ImgCIG;
        zort::tables::CIGDRecord ImgCIGD;
        zort::tables::CIGHRecord ImgCIGH;
        zort::CString<10040> Filtro;
        zort::CString<31> ClaseNom;     // GLO::CLASE_NOM when the window opened
        zort::CString<2> ClaseAplicada; // the class the pending range belongs to
        // The pending range: the voucher numbers of the orders inserted here since the class was
        // applied. The register's own, so that a range another window left in GLO::DESDE and
        // GLO::HASTA (a generation's order keys) is never printed as voucher numbers.
        zort::CString<41> Desde;
        zort::CString<41> Hasta;
    } LOC;

    // The class applied: title, class text, the class's parameters, the pending range printed and
    // started again.
    void AplicaClase();
    // The date filter of the orders list, once both dates are set; after a calendar button
    // (`shown`) its text is put on the clipboard and shown first.
    void FiltraFechas(bool shown = true);

    // The routines of the post-edit steps, on the order in the CIG buffer and the current
    // commitment; the writing ones answer false at the first refused write.
    void ValorLinea();
    bool GrabaValorLinea();
    void TotalOrden();
    bool GrabaTotalOrden();
    bool ActualizaTotales();
    void RefrescaListas();
    bool GeneraDetalles();
    bool BorraDetalles();
    bool BorraLineas();
    // After an edit of a detail (`before` as the form found it, `now` as it wrote it): the line keeps
    // its debits and credits as the generator balanced them. An item detail's change moves the
    // payable line's detail by as much; a change of the payable line's detail spreads over the
    // other item details in proportion to their values. Refused (told after the rollback) when a
    // detail that follows would be negative or more than its item's balance.
    bool LineaCuadrada(int request, const zort::tables::CIGHRecord& before,
                       const zort::tables::CIGHRecord& now);

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    // The line form; until it exists, whatever the exported table holds under its name.
    virtual void FrmCIGD();

private:
    void buildWindow();
    void calendar(zort::Date& date);
    void classAccepted();
    // The writes that follow a form's save, inside its transaction; false at the first refused.
    bool afterOrder(int request);
    bool afterLine(int request);
    bool afterDetail(int request);
    // `work` with the order, line and detail buffers as the form left them put back after it.
    bool keepingRecords(const std::function<bool()>& work);
    bool killed_ = false;
    // The detail form while it runs, for a refusal of what follows its save to be told by it.
    class FrmCIGH* detailForm_ = nullptr;
};

} // namespace zort1
