// What becomes of a line the user has just entered or changed from the register under
// installation type "1": its instalment split over further lines until the rate or the value of
// the instalment is reached, its copy into the order details that already carry it, and its
// distribution over the values of one dimension by its distribution process.
//
// Like Generacion, these are routines over the commitments browse's working state (TotalesLOC)
// and the calling thread's buffers: FCT holds the commitment, FCTI the line in hand. A statement
// the database refuses shows a plain message box with its error text. The split writes each new
// line at once, since the user completes it in the item form before the next; a distribution
// writes its pieces in place of the line all or none, then opens them one by one.
#pragma once

#include "plan/generacion.h"
#include "platform/data/tables/dtup.h"

#include <set>

namespace zort::plan {

class Distribucion {
public:
    Distribucion(TotalesLOC& loc, const TotalesSettings& settings, TotalesHooks hooks = {});

    // After a line saved in the insert loop: the split of its instalment when the commitment is
    // split by rate or value and the line's imputation is one that splits.
    void RevisaSplit();
    // New lines after the one in the FCTI buffer, each opened in the item form, until the rates
    // reach 100 % (IND_TASA "1") or the values the instalment amount ("2"), or the user cancels.
    // A line that cannot be stored or read back ends the split with the database's message.
    void Split();
    // The order details that carry the line in the FCTI buffer take its imputation, third party,
    // side, dimensions, detail and bank data. A refusal shows the database's message.
    void Act_CIGH();

    // After a maintained line's form closed: the line marked for distribution is replaced by its
    // pieces (not on a delete).
    void Dist_FCTI_N();
    // The line in the FCTI buffer and its earlier pieces of the same imputation and process
    // replaced by one piece per row of its process, each opened in the item form. The line stays
    // as it was when its process is missing or has no rows, or a statement is refused.
    void LEE_PDRI_N();
    // The dependent dimensions of the piece in the FCTI buffer that its imputation requires.
    void Ver_DUTP();
    // One dependent dimension of the piece from its dependency row.
    void AsignaDependiente(const zort::tables::DTUPRecord& row);
    void LimpiaDimensiones();
    // Stores the piece in the FCTI buffer under the first number from LOC.NUMDIST that no line
    // of the commitment holds; false, with the reason in the error status, when it cannot be
    // stored (LEE_PDRI_N then undoes the distribution).
    bool AgregaItemDist();

    TotalesLOC& LOC;

private:
    void trace(const QString& line);
    // A line of the distribution, written only under TraceLines::Full.
    void distributionTrace(const QString& line);
    // The item form on the FCTI buffer; its response.
    int openItemForm(int request);
    void carryFromRecord();

    TotalesSettings set_;
    TotalesHooks hooks_;
    Generacion gen_;
    Totales totales_;
    std::set<int> taken_; // the commitment's line numbers while pieces are added
};

} // namespace zort::plan
