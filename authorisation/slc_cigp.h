// The selection of the order to modify: the orders of the company and of the class shown, made by
// this module for the third party of the group, dated within its period, active, not taken over,
// with a line waiting (state "2") and not posted; with the highlighted order's lines and the
// highlighted line's details. The chosen order comes back in the CIG buffer. Writes nothing.
#pragma once

#include "authorisation/dto.h"
#include "orders/order_lists.h"
#include "platform/core/text.h"

#include <QString>

namespace zort1::authorisation {

// A period's date as the statements compare it with ANO, MES and DIA joined: eight digits.
QString fechaPeriodo(zort::Date d);

// The condition an order must meet to be modified, over CIG's own columns: none ("CNSCIG = " a
// blank) while the group lacks a date or the third party. The class is the one shown (GLO::CLASE).
QString filtroOrdenesModificables(const DTOGroup& dto);

class SlcCIGp : public zort1::OrderListsWindow {
public:
    explicit SlcCIGp(DTOGroup& dto);
    static void open(DTOGroup& dto);

    DTOGroup DTO; // the caller's, copied
    struct Locals {
        zort::CString<21> CLASE; // "Egreso" or "Ingreso"
    } LOC;

    // The title, the class word and the class list by GLO::CLASE.
    void Titulos();
    // The orders list's condition for the group and the class shown.
    void Filtro();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    void SetUpLists() override;
};

} // namespace zort1::authorisation
