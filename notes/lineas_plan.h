// Under installation type "1" a note bound to a commitment takes one line per item of the
// commitment's plan (the withholding lines added at payment time, N_NOTA "R", left out), valued by
// the note's generation mode; the lines follow the note's commitment and are revalued when the
// note's base value (CUOTA) changes. A note whose lines are applied, paid or posted keeps them as
// they are: it is told why, and none of these steps touches its lines.
#pragma once

#include "notes/totales_nota.h"
#include "platform/data/tables/ndch.h"

#include <vector>

namespace zort1 {

class NotaPlan {
public:
    NotaPlan(BrwNDC::Locals& loc, NotaHooks hooks) : LOC(loc), hooks_(hooks), totales_(loc, hooks) {}

    // After a completed note form (not a delete) on a bound note: the note's lines deleted and
    // generated again from the commitment's items, then the totals. A refused regeneration shows
    // its message and marks the note's lines as kept (LOC.LINEASFIJAS). Lines the database refuses
    // are reported with its text.
    void GeneraLineasPlan();
    // The lines that follow the note (blank CNSFCT, or the note's commitment before the update)
    // take its commitment and invoice number; under "NDC:RoundNDC" every line's value is rounded to
    // units. Then the lines list is read again.
    void ActualizaLineasNota();
    // After a change of a bound note's CUOTA without a regeneration: rated lines take the new base,
    // lines on a marked imputation are scaled (or take their percentage of it); then the totals.
    void AjustaLineasValor();
    // The value of the ordinary line in the NDCH buffer: its percentage (TASA) of the note's CUOTA
    // in mode "1", else its VALOR scaled by CUOTA / `divisor` (unchanged for a divisor not above 0).
    void ValorLineaPlan(double divisor);
    // The withholding line in the NDCH buffer at its rate of the note's CUOTA; a rate not above 0
    // leaves it as it is.
    void ValorLineaRetencion();

private:
    // The line in the NDCH buffer written back; a refusal is told with the database's text.
    bool writeBack();
    // The note's lines, as stored.
    std::vector<zort::tables::NDCHRecord> lines();

    BrwNDC::Locals& LOC;
    NotaHooks hooks_;
    NotaTotales totales_;
};

} // namespace zort1
