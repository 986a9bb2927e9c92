// FrmCIG: the form of one order header. A new order is primed (its key from company, site, today
// and the time of day, the cash desk and shift of the settings); the third party and, for
// collection orders, the type are looked up; changing the third party of an order asks first
// (the register then deletes its lines); a new order whose type numbers automatically takes the
// next number of the type's prefix (PCIG or CCIG when blank), drawn in the save's transaction,
// and every number given widens the range the register prints. Year, month and day follow the
// date on every save.
#pragma once

#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/framework/form_manager.h"

namespace zort1 {

class FrmCIG : public zort::framework::FormManager {
public:
    FrmCIG();
    static void open();
    // The key of an order made at `time` of `day`: company, site, year, month and day, time.
    static QString orderKey(const QString& company, const QString& site, zort::Date day, zort::Time time);

    struct Locals {
        zort::CString<21> Tercero; // the third party last accepted
        zort::CString<5> Caja;
        zort::CString<5> Turno;
    } LOC;

    // The change check after the third party is accepted.
    void CambioTercero();

protected:
    void PrimeFields() override;
    int SetUp() override;
    int TakeCompleted() override;

private:
    void readName();
    // Whether the order's type is shown and so takes part in the numbering.
    bool typeShown() const;
    // The prefix when the order's type numbers automatically; empty when it does not.
    QString automaticPrefix();
};

} // namespace zort1
