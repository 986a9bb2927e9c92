// The note line forms, one window in two configurations: FrmNDCH, a line bound to a commitment
// and its instalment, and FrmNDCHc, a free line with its own nature, payable mark and third party.
// They number and prime a new line, look up its imputation, invoice, currency, withholding concept
// (and in FrmNDCHc its third party), require the dimensions the imputation asks for, compute the
// withholding value, lock posted and paid lines, and refuse a line that takes the note above 100 %
// or above its value.
//
// How a caller opens one: the note in this thread's NDC buffer, the line to change in NDCH (an
// insert primes a new line of that note), NoteLinesAccumulated (notes/globals.h) set to what the
// lines completed earlier in the run already take, and GlobalRequest 1 (insert), 2 (change) or 6
// (view); then the exported name kFrmNDCH or kFrmNDCHc, without argument, or, linked with the
// notes, FrmNDCHProcedure or FrmNDCHcProcedure. GlobalResponse afterwards: completed (1) when the
// line was saved, the saved line left in NDCH; cancelled (2) otherwise, always for view and for a
// user refused the form. A refusal (a check, a look-up cancelled) keeps the form open with its
// message shown.
#pragma once

#include "plan/referencias.h"
#include "platform/core/text.h"
#include "platform/framework/form_manager.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace zort1 {

inline const QString kFrmNDCH = QStringLiteral("ZORT1:FRMNDCH");
inline const QString kFrmNDCHc = QStringLiteral("ZORT1:FRMNDCHC");

void FrmNDCHProcedure();
void FrmNDCHcProcedure();

class FrmNDCHWindow : public zort::framework::FormManager {
public:
    // Bound: FrmNDCH; Free: FrmNDCHc.
    enum class Kind { Bound, Free };
    explicit FrmNDCHWindow(Kind kind);
    ~FrmNDCHWindow() override;

    int Kill() override;
    // The accept-all pass over the entries, then the commitment key and the accumulated checks.
    int TakeCompleted() override;

    bool free() const { return kind_ == Kind::Free; }

    struct Locals {
        QString CLASENOTA;
        QString DESPORCENTAJE;
        QString MENSAJE;
        std::uint8_t TasaManual = 0;
        std::uint8_t RoundNDC = 0;
        std::uint8_t RoundNDCHRet = 0;
        QString IMPUTACIONANT;
        std::uint8_t Rechazo = 0; // a check refused the line
        std::uint8_t Detalle = 0; // the imputation is not a detail account
    } LOC;

    // Withholding: concept and rate from the imputation, the group opened or closed, the value.
    void ConceptoImputacion();
    void HabilitaRetencion();
    void DeshabilitaRetencion();
    void CalculaRetencion();
    // Checks and warnings.
    void FiltroFacturas();
    void BloqueaLinea();
    void BloqueaNotaConPagos();
    void MuestraAcumulado();
    void ValidaAcumulado();
    void AvisosRetenedor();
    void ValidaCuentaDetalle();
    void AplicaImputacion();
    void ValoresCuota();
    void MuestraNaturalezaContraria();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;
    void PrimeFields() override;
    int PrepareRecord() override;
    void BeforeAsk() override;

private:
    void buildWindow();
    void declareLookUps();
    void secureControls();
    // A look-up button this form handles itself, beside its field.
    void besideButton(const QString& name, const QString& field);
    int ImputacionEntrada();
    int ImputacionBoton();
    int ConceptoAceptado(bool viaButton);
    // The accumulated checks of FrmNDCH at completion.
    bool AcumuladoLinea();
    void leeImputacion(const QString& company);

    Kind kind_;
    bool acceptingAll_ = false;
    std::unique_ptr<zort::plan::DimensionReferences> referencias_;
};

} // namespace zort1
