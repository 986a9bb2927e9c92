// The lines of a note from its transaction template (installation "2"): one line per eligible
// template row, valued from the note's value, a fixed value or a percentage, withholding rows
// checked against the third party and the concept's minimum base, optional rows as the user marks
// them kind by kind; then the lines that need the user opened one after another in the
// invoice-bound line form, a normal debit line split until its parts make 100 % or the note's
// value.
//
// Routines of the notes browse over the calling thread's buffers: NDC holds the note, NDCH the
// line in hand. A select the database refuses shows the error code and its text and stops the
// step (the lines stay as they were); a line it refuses to add, write or delete is told with its
// text and the work goes on.
#pragma once

#include "plan/generacion.h"
#include "platform/data/tables/ndch.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zort1 {

// A generated line that the line form completes, with its template row; CNSFCT is blank.
struct QNDCHRow : zort::plan::QFCTIGenRow {
    zort::CString<41> CNSFCT;
};

// The browse's values that the generation shares with its other line steps.
struct LineasNotaShared {
    std::uint8_t& RoundNDC;               // "NDC:RoundNDC": 1 rounds line values to units
    std::int16_t& MaxCuota;               // the highest line number written
    zort::tables::NDCHRecord& RecordNDCH; // the saved line: the last line a line form handled
};

// What the browse gives the generation: the note's totals after it (none when empty), and the
// line form on the NDCH buffer with GlobalRequest at change (FrmNDCH when empty), GlobalResponse
// as the form ends.
struct LineasPlantillaHooks {
    std::function<void()> totals;
    std::function<void()> lineForm;
};

class LineasPlantilla {
public:
    explicit LineasPlantilla(LineasNotaShared shared, LineasPlantillaHooks hooks = {});

    // Nothing under another installation than "2" or without the note's template header (not
    // even the totals); otherwise the generation, then the totals, also after a refusal.
    void RegeneraLineasPlantilla();
    void GeneraLineasPlantilla();
    // QTRFI: the template's rows that have an imputation, with their kinds.
    void CargaPlantilla();
    void LeeVariablesPlantilla();
    // The kind flags, computed from QTRFI when it holds rows (otherwise kept).
    bool HayTipo_A();
    bool HayTipo_R();
    bool HayTipo_V();
    bool HayTipo_N();
    bool HayTipo_O();
    // Deletes every line of the note; false when the select was refused.
    bool BorraLineasNota();
    void RecorrePlantilla();
    bool ImputacionMarcada() const;
    void LineaPlantilla();
    // False when the base is below the concept's minimum: no line.
    bool ValorPorcentaje();
    void GrabaLineaPlantilla();
    // The revaluation of the lines of every imputation in QCOSTO from its bases (IPFB).
    void RevaluaCostos();

    void CompletaLineasPlantilla();
    void CompletaLineasTasa();
    void ReparteLinea();
    void RetencionAcumulada();

    // Kept while the browse is open.
    std::int32_t Contador = 0; // the line counter: every generated row takes the next value
    zort::plan::KindFlags Kinds;
    int GeneraNDCH = 0; // "NDCH:GeneraNDCH"
    int RoundBase = 0;  // "RoundBase"
    int SLCIPF = 0;     // "SLCIPF"
    int SLCIPFN = 0;    // "SLCIPFN"
    // Of the generation in progress.
    std::int32_t Rechazo = 0; // 0 none, 1 applied, 2 paid, 3 posted, 4 lines unreadable
    double BaseValor = 0;     // the note's value the lines are computed from
    double SumaNormales = 0;  // the running sum of the normal lines completed
    std::int32_t CancelarNDCH = 0;
    std::vector<zort::plan::QTRFIRow> QTRFI;
    std::vector<QNDCHRow> QNDCH; // LOC:QNDCH
    std::vector<zort::plan::QCOSTORow> QCOSTO;
    // Of the split in progress.
    double AcumSplit = 0;
    double ValorSplit = 0; // the values of its completed parts
    std::int32_t CreadosSplit = 0;

private:
    bool hasKind(const char* tp, const char* ntz, const char* kind) const;
    bool readQueued(const QNDCHRow& entry);
    // The line in the buffer opened in the form with the saved line's invoice; the response.
    int openForm();
    // Deletes the line just read back when the cancel switch says so; true when it did.
    bool dropCancelled(int response);
    void addToSum();
    bool writeBack();
    double units(double v) const;

    LineasNotaShared shared_;

public:
    LineasPlantillaHooks hooks;
};

} // namespace zort1
