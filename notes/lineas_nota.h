// The lines of a note kept by hand from the notes browse's lines list, through the free line form:
// an insert run that keeps offering new lines, the distribution of a new line on a marked
// imputation over further lines until they make 100 % (percentages) or the note's base value
// (defined value), the delete of one line number or of every line, and the totals after each change.
#pragma once

#include "notes/totales_nota.h"
#include "platform/data/tables/ndch.h"

namespace zort1 {

class NotaLineas {
public:
    NotaLineas(BrwNDC::Locals& loc, NotaHooks hooks) : LOC(loc), hooks_(hooks), totales_(loc, hooks) {}

    // Inserts and deletes on a note with an applied amount (NDC.ACUMPAG) are ignored without a word
    // (GlobalResponse cancelled); everything else goes to EditaLineasForma.
    void EditaLineas();
    // A delete asks (BorraLineas); installation type "2" or a change opens the form once; an
    // insert runs forms until one is cancelled, each saved line offered for distribution. Then
    // the totals, when a form saved a line: a form opened to view, or left, writes nothing.
    void EditaLineasForma();
    // "&Si" deletes every line of the note with the selected line's number, "&Borrar Todo" every
    // line of the note, then the totals; "&No" leaves GlobalResponse cancelled.
    void BorraLineas();
    // Starts a distribution of the line just saved when the note's mode is not "0" and its
    // imputation is normal and marked (kind "GA", "IN", "CT", "CM" or account class "5", "6").
    void DistribuyeLinea();
    // Pre-filled lines, one per completed form, until the distribution is complete; a cancelled
    // form deletes its line and ends it.
    void CompletaDistribucion();
    // Adds the next line of the distribution as a copy of the last one with its dimensions,
    // concept, base, rate and value cleared; true when it was added (or nothing was to be added).
    // A line the database refuses is reported with its text, and false ends the distribution, so
    // that no line already stored under that number is opened in its place.
    bool AgregaLineaDistribucion();

    // Working values of a distribution.
    zort::tables::NDCHRecord last; // the last saved line of the distribution
    std::int16_t nextNumber = 0;
    double accumulated = 0;
    bool complete = false;

private:
    // The target of a distribution by the note's mode; false for a mode that has none.
    bool target(double& value) const;
    // The amount a saved line adds by the note's mode (its rate or its value); 0 for "0".
    double amountOf(const zort::tables::NDCHRecord& line) const;

    BrwNDC::Locals& LOC;
    NotaHooks hooks_;
    NotaTotales totales_;
};

// The imputation of the IPF buffer follows the note's base value: its kind is "GA", "IN", "CT"
// or "CM" (any case) or its account class is "5" or "6".
bool imputacionMarcada();

} // namespace zort1
