// The note balance of a commitment and the note split.
#include "notes/saldo_ndc.h"

#include "frame/window_prelude.h"
#include "notes/globals.h"
#include "platform/accounting/accounting.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/lookup.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/refusal.h"

#include <algorithm>
#include <vector>

namespace zort1 {

using namespace zort;

namespace {

// The commitment into the FCT buffer; false when it has no row.
bool readCommitment(const QString& commitment) {
    // Clearing first leaves no field of an earlier commitment beside the new key, and clearing
    // again after a miss leaves none of the failed search.
    FCT().clear();
    FCT().CNSFCT = clip(commitment);
    if (FCT.file().tryFetch(FCTLLAVE0)) return true;
    FCT().clear();
    return false;
}

// The database's error number, a blank and its text, as the split tells a refusal.
QString refusal() {
    // The file's own code goes first when there is one; otherwise the general number stands in.
    const ErrorStatus& s = data::ctx().status();
    const QString number = s.fileCode.isEmpty() ? QString::number(s.code) : s.fileCode;
    return number + S(" ") + clip(s.reason());
}

// Sends a statement through the scratch table; false, quietly, when it is refused.
bool send(const QString& statement) {
    WDUM().clear();
    return WDUM.file().trySql(statement);
}

} // namespace

QString ClaveNuevaNota() {
    const Date now = today();
    // Month and day take two digits, so 5 March adds 0305 after the year.
    const QString stem = GLO::CIAUSR.clip() + GLO::IDSEDE.clip() + QString::number(year(now)) +
                         twoDigits(month(now)) + twoDigits(dayOfMonth(now));
    QString key;
    // The clock is read once and then only counted up, so each try gives a different key.
    for (Time t = clockNow();; ++t) {
        key = stem + QString::number(t);
        const data::RowAnswer taken =
            data::firstValue(S("NDC"), S("SELECT NDCCNS FROM NDC WHERE NDCCNS = ?"), {data::keyText(key)});
        // A refused look-up ends the search as well as a free key does, so a failing database
        // cannot keep the loop running; that key has not been checked.
        if (!taken.ok || !taken.found) return key;
    }
}

std::optional<double> SaldoFacturaNotas(const QString& excludedNote, const QString& commitment) {
    // An unknown commitment answers a real 0, which callers can tell from the empty answer of a
    // refused sum.
    if (!readCommitment(commitment)) return 0.0;
    const QString statement =
        S(" SELECT  SUM(NDC.VALORT),SUM(NDC.ACUMPAG),NDC.CLASENOTA FROM NDC WHERE  CNSFCT = ") +
        FNSQLFMT(clip(commitment)) + S(" AND ") + S(" ESTADO <> ") + FNSQLFMT("A") + S(" AND ") +
        S(" NDCCNS <> ") + FNSQLFMT(clip(excludedNote)) + S(" GROUP BY NDC.CLASENOTA");
    // The sums go through WDUM, so the commitment just read stays in FCT for the subtraction at
    // the end.
    if (!send(statement)) return std::nullopt;
    double net = 0;
    while (WDUM.file().next()) {
        const double open = accounting::toNumber(WDUM().C1.str()) - accounting::toNumber(WDUM().C2.str());
        // Credit notes raise net and other classes lower it. With VR_TOTAL 1000, ACUM_PAG 200,
        // open credit notes of 300 and open debit notes of 100, net is 200 and the balance 600.
        net += WDUM().C3.clip() == QLatin1String("C") ? open : -open;
    }
    return FCT().VR_TOTAL - FCT().ACUM_PAG - net;
}

double FN_SALDONDC(const QString& excludedNote, const QString& commitment) {
    if (const std::optional<double> balance = SaldoFacturaNotas(excludedNote, commitment)) return *balance;
    framework::tell(framework::Tell::Message);
    // The answer is empty only after the commitment was found, so FCT still holds the row these
    // amounts come from.
    return FCT().VR_TOTAL - FCT().ACUM_PAG;
}

SplitOutcome DistribuyeNotaSaldo() {
    SplitOutcome out;
    if (NoteSplitPending != 1) return out;
    // Reads the thread's status, so it has to be called straight after the refused statement,
    // before another one replaces the reason.
    const auto fail = [&out] {
        out.ok = false;
        out.failure = refusal();
        return out;
    };
    // Taken before the reads below reuse the NDC buffer; the selects and the deletes all work on
    // this same key.
    const QString key = FNSQLFMT(NDC().NDCCNS.clip());
    std::vector<NDCRecord> notes;
    std::vector<NDCHRecord> lines;
    if (!NDC.file().trySql(S("SELECT * FROM NDC WHERE NDC.NDCCNS = ") + key)) return fail();
    // Both tables are copied into memory because the stored rows are deleted before the two parts
    // are written from these images.
    notes = data::rowsOf(NDC.file(), NDC());
    if (!NDCH.file().trySql(S("SELECT * FROM NDCH WHERE NDCH.NDCCNS = ") + key)) return fail();
    lines = data::rowsOf(NDCH.file(), NDCH());
    if (notes.empty() || lines.empty()) return out;

    const NDCRecord& note = notes.front();
    const double pending = note.VALORT - note.ACUMPAG;
    if (!(pending > 0)) return out;
    // The note itself is left out; otherwise its own open value would already be counted in the
    // balance it is measured against.
    const std::optional<double> saldo = SaldoFacturaNotas(note.NDCCNS.str(), note.CNSFCT.str());
    if (!saldo) return fail();
    // Nothing can be owed below nothing; a balance that covers the open value leaves one note.
    const double balance = std::max(0.0, *saldo);
    if (balance >= pending) return out;
    // The two factors add up to 1. A note of 1000 with 200 paid has 800 pending; against a balance
    // of 600, f1 is 0.75 and f2 0.25.
    const double f1 = balance / pending;
    const double f2 = (pending - balance) / pending;

    // The old rows go first because the bound part is inserted again under the same key.
    if (!send(S("DELETE FROM NDC WHERE NDC.NDCCNS = ") + key)) return fail();
    if (!send(S("DELETE FROM NDCH WHERE NDCH.NDCCNS = ") + key)) return fail();
    // One key is drawn for the whole free part, so its header and its lines stay joined by NDCCNS.
    out.newKey = ClaveNuevaNota();

    // Only the open value is divided: the bound part keeps what was paid, the free part starts
    // unpaid. The header's other amounts keep the share of the value their part keeps.
    const auto writeNotes = [&](bool bound) {
        for (const NDCRecord& image : notes) {
            // Starting from the full image carries over every field that is not set below.
            NDC() = image;
            const double open = image.VALORT - image.ACUMPAG;
            // In the example above the bound part gets 200 + 800 * 0.75 = 800 and the free part
            // 800 * 0.25 = 200, together the original 1000.
            const double value = bound ? image.ACUMPAG + open * f1 : open * f2;
            // A header with VALORT 0 has no share to work out, so the plain factor is used instead
            // of dividing by zero.
            const double share = image.VALORT != 0 ? value / image.VALORT : (bound ? f1 : f2);
            NDC().VALORT = value;
            NDC().CUOTA = image.CUOTA * share;
            NDC().TOTALDEBITO = image.TOTALDEBITO * share;
            NDC().TOTALCREDITO = image.TOTALCREDITO * share;
            if (!bound) {
                NDC().NDCCNS = out.newKey;
                NDC().ACUMPAG = 0;
                NDC().CNSFCT = "";
                NDC().N_FACTURA = "";
            }
            // The date fields come from the first header read, for both parts.
            NDC().FECHA = note.FECHA;
            NDC().ANO = note.ANO;
            NDC().MES = note.MES;
            NDC().DIA = note.DIA;
            if (!NDC.file().tryInsert()) return false;
        }
        for (const NDCHRecord& image : lines) {
            NDCH() = image;
            const double open = image.VALOR - image.ACUMPAG;
            NDCH().VALOR = bound ? image.ACUMPAG + open * f1 : open * f2;
            if (!bound) {
                NDCH().NDCCNS = out.newKey;
                NDCH().ACUMPAG = 0;
                NDCH().CNSFCT = "";
                NDCH().N_FACTURA = "";
            }
            // Works the base back from the new value: 400 at a rate of 16 gives 400 / 0.16 = 2500.
            // The test on TASA also prevents a division by zero.
            if (NDCH().BASE != 0 && NDCH().TASA != 0) NDCH().BASE = NDCH().VALOR / (NDCH().TASA / 100);
            if (!NDCH.file().tryInsert()) return false;
        }
        return true;
    };
    // The free part is written only once the bound part is stored whole, and a refusal in either
    // stops the split.
    if (!writeNotes(true) || !writeNotes(false)) return fail();
    out.split = true;
    return out;
}

void FN_DISTNDC() {
    if (NoteSplitPending != 1) return;
    data::Context& c = data::ctx();
    // Only a transaction opened here may be committed or rolled back here; one already open
    // belongs to the caller.
    const bool own = !c.inTransaction();
    if (own && !c.beginTransaction({S("NDC"), S("NDCH")})) {
        runtime::Message(refusal());
        return;
    }
    const SplitOutcome outcome = DistribuyeNotaSaldo();
    if (!own) {
        if (!outcome.ok) runtime::Message(outcome.failure);
        return;
    }
    // A refused commit falls through to the same rollback and message as a refused split.
    if (outcome.ok && c.commit()) return;
    // The text is taken before the rollback, which could otherwise change the status it is read
    // from.
    const QString text = outcome.ok ? refusal() : outcome.failure;
    c.rollback();
    runtime::Message(text);
}

} // namespace zort1
