// The crossing window: one third party's open commitments of the class in GLO::CLASE_NOM
// ("Facturas CxP") beside its open receivables ("Facturas CxC"), each listed only with an item
// that no order holds, not paid in full and posted; the user marks both sides, sets values to pay
// on either, the payables' withholdings, and reads "Valor :", the payables' values to pay less
// the receivables'. "Aceptar" writes one order crossing the marked receivables against the marked
// payables (GeneraOrdenesCruce).
//
// It is the marking window (win_tag_fct2.h) under its crossing switches, with its own loading,
// recomputation and run. The notes applied to a commitment are summed into its row once, when
// loading; the entry holds the third party's key, the statements its NIT.
#pragma once

#include "authorisation/genera_ordenes.h"
#include "authorisation/generador_tp2.h"
#include "authorisation/win_tag_fct2.h"

#include <functional>
#include <memory>

namespace zort1::authorisation {

// The crossing's generation run: the marking window's, with the payment terms always
// "ZORT1:ESPECIFACIONPAG", the receivables as CREAR_ORDEN's second list and no notes, the
// generator of installation type "2" given by the window, and "Proceso OK" as the caption of the
// orders generated.
class GeneraOrdenesCruce : public GeneraOrdenes {
public:
    GeneraOrdenesCruce(InvoiceList& payables, InvoiceList& receivables, NoteList& noNotes,
                       std::function<std::uint8_t()> generadorTP2);

    // The base run's steps under the crossing's names.
    void CreaLogRRU() {
        log.ReiniciaLog();
        log.markSize();
    }
    void ImprimeOrdenes() { imprime(); }
    void MuestraLogRRU() { log.MuestraLog(); }

protected:
    QString dialogo() const override;
    QString captionOk() const override;
    std::uint8_t GeneraOrdenesTP2() override { return generadorTP2_(); }

private:
    std::function<std::uint8_t()> generadorTP2_;
};

class WinTagCruzar : public WinTagFCT2 {
public:
    WinTagCruzar(const QString& origen, const QString& tercero);
    // The exported procedure: the window over the group's origin and third party.
    static void open(WinTagFCT2Group& group);

    // Both lists loaded again for the entry's third party (with it blank each keeps its rows),
    // unmarked, recomputed.
    void CargaDatos();
    // Every row of both lists and "Valor :" computed again.
    void CalculaTotalesCruce();
    // The window's generator of installation type "2" over the marked payables, without partial
    // values or the notes check; its document number kept while the window is open.
    std::uint8_t GeneraOrdenesCruceTP2();

    void Carga() override { CargaDatos(); }
    void Recalcula() override { CalculaTotalesCruce(); }
    // The crossing run; GLO::N_CBTE stays as the payment terms left it.
    void Genera() override;

    RecomputeIndex IndiceCruce; // the second list's

private:
    // The notes of `clase` with a posted line applied, summed into the rows of their commitment.
    void SumaNotas(InvoiceList& list, const QString& clase);

    std::unique_ptr<GeneradorOrdenTP2> generadorCruce_;
};

} // namespace zort1::authorisation
