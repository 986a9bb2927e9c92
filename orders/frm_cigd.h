// FrmCIGD: the form of one order line, the commitment it pays or collects with its balance, the
// payment form and the bank, transfer, document and term fields that form and the class ask for,
// the collector and seller, and the partial values per instalment. In change-conditions mode
// (ChangeConditionsMode 1) the invoice and the value are locked and only the conditions change.
// GLO::PAGPARCIAL is 0 again whenever the form closes.
#pragma once

#include "platform/core/text.h"
#include "platform/framework/form_manager.h"

namespace zort1 {

class FrmCIGD : public zort::framework::FormManager {
public:
    FrmCIGD();
    static void open();

    struct Locals {
        double SALDO = 0; // balance of the line's commitment; shown, never stored
        zort::CString<17> N_FACTURA_ANT;
    } LOC;

    // Which bank, transfer, document and term fields the payment form asks for, what they hold.
    void Layout();

protected:
    int SetUp() override;
    void PrimeFields() override;
    int TakeAccepted(zort::runtime::Control& control) override;
    int TakeCompleted() override;
    std::vector<const zort::data::TableDef*> usedTables() const override;

private:
    // False, with the message shown and the focus on the payment form, for a form of the wrong
    // nature for the order's class.
    bool PaymentFormFits();
    // The partial values of the line's instalments, asked when the box is ticked.
    void PagoParcial();
    // The commitment in memory into the line: balance, key, collector and seller.
    void takeCommitment();

    // Building blocks of the layout.
    void ownBankGroup();
    void ownBankDefaults();
    void otherSide();
    void otherSideFromThirdParty();
    void ownField(const QString& field);

    // The line's commitment fields when the form opened, put back when a changed invoice is
    // not confirmed.
    zort::CString<41> openedCnsfct_;
    zort::CString<13> openedCobrador_, openedVendedor_;
};

} // namespace zort1
