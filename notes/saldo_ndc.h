// The balance a commitment still has open for notes, and the split of a bound note that is worth
// more than that balance into a bound note for the balance and a free note for the rest.
//
// Both run on the caller's thread with its record buffers. The inner forms (SaldoFacturaNotas,
// DistribuyeNotaSaldo) say nothing and report a refused statement to their caller; the exported
// ones (FN_SALDONDC, FN_DISTNDC) tell it the user as the note windows do.
#pragma once

#include <QString>
#include <optional>

namespace zort1 {

// What the commitment `commitment` has still open: its VR_TOTAL − ACUM_PAG, less the open value
// (VALORT − ACUMPAG) of its other live credit notes and plus that of its other live debit notes;
// annulled notes and the note `excludedNote` are left out. 0 when no commitment has that key.
// The FCT buffer is cleared and then holds the commitment. Empty when the notes' sum was refused:
// nothing is shown and the thread's status holds the database's reason.
std::optional<double> SaldoFacturaNotas(const QString& excludedNote, const QString& commitment);

// The same, exported as "FN_SALDONDC": a refused sum shows the database's text in a plain message
// and counts as no notes (VR_TOTAL − ACUM_PAG).
double FN_SALDONDC(const QString& excludedNote = {}, const QString& commitment = {});

// The parameters and result of the exported balance, one group handed by reference.
struct SaldoNDCGroup {
    QString excludedNote;
    QString commitment;
    double result = 0;
};

// A key for a new note: the company and the site, today's date (four-digit year, two-digit month
// and day) and the hundredths of the day, moved on to the next hundredth while a note holds it
// (two notes made within one hundredth).
QString ClaveNuevaNota();

struct SplitOutcome {
    bool ok = true;     // false: a statement or an add was refused and the split stopped there
    bool split = false; // two notes are stored in place of the one
    QString failure;    // when not ok: the database's error number, a blank and its text
    QString newKey;     // when split: the key of the free note
};

// The split of the note NDC:NDCCNS as stored, when NoteSplitPending is 1, inside the caller's
// transaction: the bound note keeps its key and commitment, its paid amount and f1 = S / O of its
// open value O (S the commitment's balance without the note, below 0 taken as 0); the free note, a
// new key with the same number and no commitment, takes the rest of the open value, unpaid. Each
// line splits the same way on its own paid amount and open value, its base following its value
// when it has a base and a rate; CUOTA, TOTALDEBITO and TOTALCREDITO keep the share of VALORT
// their part keeps. Nothing is done without lines, without an open value, or when the balance
// covers it. On a refusal the outcome says so and the caller rolls back: what was deleted or added
// is undone only with its transaction. Afterwards the NDC buffer holds the last note written.
SplitOutcome DistribuyeNotaSaldo();

// The split exported as "FN_DISTNDC": inside the caller's transaction when one is open, else in
// its own on NDC and NDCH, rolled back on a refusal (the note stays as stored) with the database's
// number and text in a plain message.
void FN_DISTNDC();

} // namespace zort1
