// The order lines of the company and class, one row per line beside its order: in the first mode
// the pending lines, whose payment conditions are changed through the line form; in the second
// (GLO::TPCHG not 0) the authorisation of the selected line is reversed with its bank movement.
// From either, the commitments of the selected order.
#pragma once

#include "platform/core/text.h"
#include "platform/framework/browse_manager.h"

#include <QString>

namespace zort1 {

class BrwCIGDBCO : public zort::framework::BrowseManager {
public:
    BrwCIGDBCO();
    static void open();

    struct Locals {
        zort::CString<17> IDTERCERO;
        zort::CString<21> FACTURA;
    } LOC;

    // The pending lines of the company and class.
    static QString baseCondition();
    // The lines of the company and class not yet posted, whatever their state, with `more`.
    static QString unpostedAnd(const QString& more);
    // Undoes the selected line's authorisation: the bank movement the line names, when it points
    // back to this order, goes with its details; every line of the order naming it, and the
    // selected line, lose their authorisation marks. One transaction; false when refused (told).
    bool ReversaAutorizacion();

    zort::framework::BrowseList* lines = nullptr;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    int TakeEvent() override;

private:
    void install(const QString& condition);
};

} // namespace zort1
