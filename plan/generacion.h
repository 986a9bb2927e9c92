// The lines of a commitment's transaction template for one instalment, the items they leave for
// the user to complete, their distribution over distribution processes, the bases of the
// withholding and tax lines, and the helpers that store and cap a generated line.
//
// Like Totales, these are routines over the commitments browse's working state (TotalesLOC) and
// the calling thread's buffers: FCT holds the commitment, FCTI the line in hand, TRFI the template
// row in hand, PRO the commitment's third party. A statement the database refuses shows a plain
// message box (except where told) and the routine goes on as if no rows had come back. No
// transaction frames them; where a line is replaced by its parts, the parts are written first,
// all or none, so that a failure leaves the line as it was.
#pragma once

#include "plan/totales.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/trfi.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace zort::plan {

// A template row with its imputation as readImputation left IPF for it (`found` its answer).
struct TemplateRead {
    zort::tables::TRFIRecord row;
    zort::tables::IPFRecord imputation;
    bool found = false;
};

class Generacion {
public:
    Generacion(TotalesLOC& loc, const TotalesSettings& settings, TotalesHooks hooks = {});

    // Stores the line in the FCTI buffer under the first free number at or above LOC.N_CUOTA
    // (at least 1), with its agreement fields; LOC.N_CUOTA follows the number used. False, with
    // the database's message shown, when the insert fails for another reason than a taken
    // number or no number is left; the line is then not stored.
    bool AgregaItemGenerado();
    // From here on AgregaItemGenerado keeps the lines in hand, under the first numbers free of
    // `taken`, until writeHeldLines writes them all at once: for a generation in one transaction,
    // where no other writer adds lines to the commitment meanwhile.
    void holdLines(std::set<int> taken);
    // Writes the lines held (all or none) and ends the holding; false with the status set.
    bool writeHeldLines();
    // Caps the line in the FCTI buffer by what QCOSTO still has for its template row's imputation
    // (and gives the last instalment what is left).
    void TopeCosto();
    // The line's third party from its imputation's required references: the commitment's when
    // "Tercero" is required, blank when others are, unchanged when none are.
    void TerceroReferencia();
    // The statement TerceroReferencia reads an imputation's references with.
    static QString referencesStatement(const QString& imputation);

    // After a maintained line was saved (LOC.Request): its split over the processes of its
    // template rows, then the totals.
    void Dist_Manual();
    // After a generation: the split of the lines marked for distribution, then the renumbering.
    void Dist_Generadas();
    void Reparte_Linea();
    void Reparte_Generada();
    void Gen_Dist();
    void Genera_Dist();
    void Lee_PDRI();
    void PDRI_();
    // Raises LOC.FALTAREF when a reference the line's imputation requires is blank.
    void Valida_REF();
    void Verifica_REF();
    void Recalc_Retencion();
    void Recalc_Impuestos();
    void Recalc_Costos();
    void Suma_Bases();
    void BUSCABASE();
    void ActBaseFcti();

    // The generated lines in LOC.QFCTI opened in the item form for the user to complete; the
    // split form (LOC.Gen.TasaFCTI 1 or 2) offers a normal debit line as shares of its instalment.
    void QFcti_();

    // The lines of the template for instalment k of the given value.
    void Lineas_Cuota(int k, double value);
    // Whether the user marked the template row in the TRFI buffer (QIVA).
    bool Esta_QIVA() const;
    void Genera_Linea(double value);
    void Calcula_Porcentaje(double value);
    void Graba_Linea();
    // The expected totals of the one-time percentage rows, into LOC.QCOSTO.
    void Carga_QCOSTO();

    TotalesLOC& LOC;

private:
    // The split of RecordFCTIDist over the process of the TRFP buffer, into parts_.
    void splitOver(const QString& label);
    // The processes of a template row, then its parts written in place of the line.
    void distribute(const QString& company, const QString& transaction, const QString& imputation, int item,
                    const QString& label, bool generated);
    // Writes parts_ (all or none), then removes the source line; nothing changes on a failure.
    bool replaceByParts();
    bool send(data::FileManager& file, const QString& statement, bool codeFirst);
    // A line written only under TraceLines::Full.
    void trace(const QString& line);
    // Whether those lines are written: a line that costs building is built only then.
    bool tracing() const;
    // A line of the completion, written under either set.
    void progress(const QString& line);
    bool holdLine();
    // The item form on the FCTI buffer, with GlobalRequest at change; the response.
    int openItemForm();
    void checkThenOpen(bool& opened);
    bool applyCancelRule(bool opened);
    void addToBase();
    void splitItem();
    bool readLine(int number);
    bool kindFiltered() const;
    double round0(double v) const;

    TotalesSettings set_;
    TotalesHooks hooks_;
    Totales totales_;
    std::vector<zort::tables::FCTIRecord> parts_;
    std::optional<std::set<int>> held_; // the numbers taken while lines are held
    // A deque: held lines are not copied again as more come.
    std::deque<zort::tables::FCTIRecord> heldLines_;
    // While lines are held (one generation in one transaction) the template's rows with their
    // imputations, and what an imputation's references make of the line's third party, are read
    // for the first instalment and reused for the others.
    std::optional<std::vector<TemplateRead>> templateRows_;
    enum class ThirdParty { Kept, Blank, Commitment };
    struct ReferenceRead {
        QString statement;
        ThirdParty outcome = ThirdParty::Kept;
    };
    std::map<QString, ReferenceRead> references_;
    bool heldTemplateLines(const std::function<void()>& line);
    size_t current_ = 0; // the LOC.QFCTI row in hand
    size_t costRow_ = 0; // the QCOSTO row in hand
    bool found_ = false; // Suma_Bases found a base
};

// The line field of a dimension named in capitals ("CCOSTO", "DEPTO", ...); null for any other.
zort::CString<21> zort::tables::FCTIRecord::*dimensionField(const QString& name);
// A piece's value by a process row: "P" its percentage of the line (the rate follows), "V" the
// row's value, any other kind the line's value.
void applyShare(zort::tables::FCTIRecord& part, const zort::tables::PDRIRecord& row);

// a ÷ b, or 0 when b is 0: a missing rate or base gives a value of 0, never a division.
double dividedBy(double a, double b);

// The template-row steps that a commitment's items and a note's lines share. Each works on the
// template row in the thread's TRFI buffer and on its imputation in IPF.

// Sends the statement on the file; a refusal shows the database's text (after the error code and
// a blank when `codeFirst`) in a plain message box and answers false.
bool sendShowingError(data::FileManager& file, const QString& statement, bool codeFirst);
// The order every read of a template's rows asks for: their key, so that both databases give
// the lines of a template in the same order and number them alike.
QString templateRowsOrder();
// The rows of the company's template of that transaction, in their key order.
QString templateRowsStatement(const QString& transaction);
// The row's imputation of the user's company into IPF; false, with IPF cleared, when none.
bool readImputation(const zort::TextBase& imputation);
// Every row of the template that generates for a document of the class ("P" takes rows for
// "CXP", "C" those for "CXC", in any letter case), has an imputation and, when `slcipf` is not 0
// and its kind is among `kinds`, is marked in QIVA: `line` runs on each, with TRFI and IPF
// holding it. False when the select was refused (the error code and the text shown).
bool forEachTemplateRow(const QString& transaction, const QString& clase, int slcipf, const KindFlags& kinds,
                        const std::function<void()>& line, KindDRows kindD = KindDRows::ImputationClass);
// Whether QIVA holds the row (its company, transaction, imputation and number).
bool rowMarked();
// Whether the row is of a kind whose rows the user picks; `kindD` tells which rows kind "D" takes.
bool rowOfPickedKind(const KindFlags& kinds, KindDRows kindD = KindDRows::ImputationClass);
// Whether a concept row of its imputation's kind gives a line for the third party, read into PRO
// (cleared when missing): withholding "R" unless it withholds its own tax, stamp tax "T" and
// VAT withholding "V" only for an agent of them, VAT "A" and cost "O" always.
bool conceptAppliesTo(const zort::TextBase& idtercero);

// A percentage line: value × factor / 100 on its base, both rounded to units when `units`; a
// factor 0 gives value and base 0. `fixedBase` (rounded to units) stands for the computed base.
// `belowMinimum`: the base is under the minimum of the imputation's withholding concept, read
// into RET (cleared when missing, so only a negative base is under it).
struct PercentageLine {
    double value = 0;
    double base = 0;
    bool belowMinimum = false;
};
PercentageLine percentageLine(double value, double factor, bool units, const double* fixedBase = nullptr);

// The row's ten dimension values into a line of any table that carries them.
template <class Line> void copyRowDimensions(Line& line) {
#define ZORT_COPY_ROW_DIMENSION(R, name, type, size) line.name = zort::tables::TRFI().name;
    ZORT_DIMENSION_FIELDS(ZORT_COPY_ROW_DIMENSION, _)
#undef ZORT_COPY_ROW_DIMENSION
}

// The completion entry of a line just written under `number` from the row.
QFCTIGenRow completionEntry(std::int16_t number);

} // namespace zort::plan
