// FrmCIGH: the form of one order detail, the part of one commitment item that an order line
// pays. Its one rule is the bound of the value, taken when the value is accepted and again on
// OK, inside the save's transaction: never negative, and at most the named item's balance plus
// what this detail already pays of that item (nothing when new).
#pragma once

#include "platform/framework/form_manager.h"

#include <functional>

namespace zort1 {

class FrmCIGH : public zort::framework::FormManager {
public:
    FrmCIGH();
    static void open();

    struct Locals {
        double SALDO = 0; // the balance of the item the detail names
    } LOC;

    // The bound of the detail's value for the item it names now.
    double bound();
    // What the register's steps after the save refuse is told by the form once rolled back.
    void refuseWith(std::function<void()> tell) { tellAfterRollback(std::move(tell)); }

protected:
    int SetUp() override;

private:
    // Reads the item the detail names into FCTI (cleared when there is none) and its balance.
    void readItem();

    // The detail as stored when the form opened (nothing on insert).
    double storedValue_ = 0;
    short storedItem_ = 0;
    QString storedImputation_;
};

} // namespace zort1
