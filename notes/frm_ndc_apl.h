// FrmNDCapl: the note form of the application window, the note header form under its own
// configuration. It binds the note to a commitment (required: "Debe Asignar Factura"), keeps the
// day inside the period of GLO:ANO and GLO:MES under installation type "1", and offers to apply
// only the commitment's balance of a credit note worth more, leaving the split to the application
// (NoteSplitPending, which only its caller clears). It neither numbers the note nor checks its
// number, and shows no template, generation list or remarks.
#pragma once

#include "notes/frm_ndc.h"

namespace zort1 {

class FrmNDCapl : public FrmNDC {
public:
    FrmNDCapl();

    // The form on GlobalRequest; GlobalResponse completed when the note was saved.
    static void open();

    // The framework's handling; an accepted invoice then gives the note the line-value mode of
    // the commitment it names.
    int TakeAccepted(zort::runtime::Control& control) override;

protected:
    QString TextoOferta(double value, double balance, double excess) const override;
};

} // namespace zort1
