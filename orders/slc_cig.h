// The orders query: the company's payment (class "P") or collection (class "C") orders by voucher
// number, third party, type or date, the lines of the selected order and the details of the
// selected line. Read-only.
#pragma once

#include "orders/order_lists.h"
#include "platform/core/text.h"

namespace zort1 {

class SlcCIG : public OrderListsWindow {
public:
    SlcCIG();
    static void open();

    struct Locals {
        zort::CString<21> CLASE;    // "Egreso" or "Ingreso"
        zort::CString<31> ClaseNom; // GLO::CLASE_NOM as the window found it
    } LOC;

    // The title, the class word and the order buffer's class for GLO::CLASE.
    void PasoClase();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    void SetUpLists() override;
    int Kill() override;
};

} // namespace zort1
