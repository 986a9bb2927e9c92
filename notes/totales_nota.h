// The totals of a note, recomputed after any change of its lines: under installation type "2" the
// note's value is the signed sum of its lines; under every other type one line, the payable or
// receivable line (CXP_CXC "1"), is set to the balance of the others and the note takes its value,
// the line being added (and opened in the free line form) when the note has none.
//
// The routines work on this thread's NDC buffer (the note in hand) and NDCH buffer (the line the
// caller handled last) and on the browse's state (its rounding switch and the request of the
// update that just ended). A statement the database refuses shows its error text in a plain box
// and the routine goes on with the next step.
#pragma once

#include "notes/brw_ndc.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace zort1 {

// What the note routines need of the browse's window.
struct NotaHooks {
    std::function<void()> refreshLines; // the lines list read again from the table
    std::function<void()> redisplay;    // the window drawn again
    std::function<void()> lineForm;     // the free line form on the NDCH buffer, GlobalRequest set
};

// The free line form FrmNDCHc on the line in NDCH, with GlobalRequest set by the caller.
void FrmNDCHc();
// The browse's lines list and window, and FrmNDCHc.
NotaHooks hooksOf(BrwNDC& browse);

// Rounds to whole units (halves away from zero) or to hundredths.
double toUnits(double v);
double toHundredths(double v);

// The ten analysis dimensions of a line copied from another record that carries them.
template <class To, class From> void copyDimensions(To& to, const From& from) {
    to.CCOSTO = from.CCOSTO.str();
    to.PROYECTO = from.PROYECTO.str();
    to.UBICACION = from.UBICACION.str();
    to.AREA = from.AREA.str();
    to.DPTO = from.DPTO.str();
    to.SUCURSAL = from.SUCURSAL.str();
    to.SECCION = from.SECCION.str();
    to.PRODUCTO = from.PRODUCTO.str();
    to.GRUPO = from.GRUPO.str();
    to.SUBGRUPO = from.SUBGRUPO.str();
}

class NotaTotales {
public:
    NotaTotales(BrwNDC::Locals& loc, NotaHooks hooks) : LOC(loc), hooks_(std::move(hooks)) {}

    // TotalesSumaNota under installation type "2", else TotalesLineaCxP; then GLO::TREG := 0 and
    // the window is drawn again.
    void TotalesNota();
    // VALORT := debits minus credits of every line (a blank side counts as a credit); the lines
    // stored without a note key are removed.
    void TotalesSumaNota();
    // Finds the payable account (a blank one, or one that is no imputation of the note's company,
    // changes nothing), sets or adds the payable line, then writes VALORT, TOTALDEBITO and
    // TOTALCREDITO.
    void TotalesLineaCxP();
    // The account of the note's payable line into `account`.
    void CuentaCxPNota();
    // Writes `total` and `side` into the payable line `number`.
    void ActualizaLineaCxP();
    // Adds the payable line after `number` (not after a delete, not for a total of 0) and opens
    // the free line form on it. A line the database refuses is reported with its text and no form
    // opens.
    void AgregaLineaCxP();

    // Working values of the payable-line model.
    double total = 0;
    QString side;            // of the payable line: "DB" or "CR"
    QString account;         // the payable account
    QString variable;        // "PRO:CXP" or "PRO:CXC" when the third party's variable was read
    std::int16_t number = 0; // the payable line's number, or the last line's
    double debits = 0;
    double credits = 0;

private:
    BrwNDC::Locals& LOC;
    NotaHooks hooks_;
};

} // namespace zort1
