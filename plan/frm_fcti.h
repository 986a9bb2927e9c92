// The item form FrmFCTIc: one item (FCTI) of the commitment in the thread's FCT buffer, for
// insert, change, delete or view (GlobalRequest), with the group GFCTI its caller hands over. It
// numbers and primes a new item, refuses or locks posted and paid items, titles itself by class,
// enables and requires the dimensions the item's imputation asks for, checks the item when the
// user completes it, stores it, and looks up its catalogues as fields are accepted.
//
// GlobalResponse afterwards: completed (1) when the item was stored or deleted, cancelled (2)
// otherwise; always cancelled for view, after a refusal at opening, and for a user without the
// right to run the form. The withholding and advance steps are virtual, for the variants.
//
// The item forms of the variant registers are this window under another ItemFormConfig: their
// names, settings and changed steps are switches here, never a second copy.
#pragma once

#include "plan/anticipo.h"
#include "plan/referencias.h"
#include "plan/totales.h"
#include "platform/framework/form_manager.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zort::plan {

// What a configuration of the item form does its own way. The defaults are the register's form.
struct ItemFormConfig {
    QString securityName = QStringLiteral("Zort1:FrmFCTIc");
    // The controls under the security rules, in their window's order; empty: the base form's.
    QStringList secured;
    // "FCTI:NtzDef" is read when the form opens ("S" disables the nature); off: never disabled.
    bool readsNtzDef = true;
    // GLO:CIA_TRC holds the user's company while the form is open and is cleared when it closes;
    // off: left as the caller had it.
    bool setsDimensionCompany = true;
    // The advance field (and its offer) on every item of a payable; off: on the payable line only.
    bool advanceOnEveryItem = false;
    // OK looks the advance field up again, as leaving it does, before the save.
    bool advanceLookUpOnOk = false;
    // A dimension's values are looked up in the catalogue its flag said when the imputation
    // enabled it; off: the dimension's definition is read again at each look-up.
    bool lookUpByKeptFlag = false;
    // The imputation's button marks the payable or receivable line, as its entry does.
    bool buttonMarksPayableLine = false;
    // An applied advance raises the commitment's paid amount.
    bool raisesPaidAmount = true;
};

class FrmFCTIcWindow : public framework::FormManager {
public:
    explicit FrmFCTIcWindow(const GFCTIGroup& group, ItemFormConfig config = {});

    int Init() override;
    int Kill() override;
    int TakeAccepted(runtime::Control& control) override;
    // The save: the checks in their order, the framework's write, and what follows it.
    int TakeCompleted() override;

    struct Locals {
        QString MENSAJE;       // the lock's reason
        QString DESPORCENTAJE; // the accumulated rate or value
        std::uint8_t SLCIPF = 0;
        std::int32_t DetalleReq = 0;
        std::uint8_t RoundFCT = 0;
        std::uint8_t RoundBase = 0;
        std::uint8_t MNJ_Convenio = 0;
        QString NtzDef;
        std::uint8_t TasaFCTI = 0; // rate mode: 1 rate entry, 2 value entry
        std::uint8_t SlcTASA = 0;  // manual-rate flag
        std::int32_t Convenio = 0; // agreement flag
        std::int32_t VerAnticipo = 0;
        std::int32_t Comprobante = 0;
        double PendienteAnticipo = 0;
        QString TerceroAnticipo;
        std::uint8_t Rechazo = 0; // the save refusal flag
        std::int32_t LimpiaConvenio = 0;
        std::int16_t SavedN_CUOTA = 0;
        QString SavedCNSFCT;
        tables::FCTIRecord Guardado; // the source item as stored, before its advance line
    } LOC;
    GFCTIGroup GFCTI;
    AnticipoGroup PTC;
    DimensionReferences Referencias;

    const ItemFormConfig& config() const { return config_; }

protected:
    std::vector<const data::TableDef*> usedTables() const override;
    int PrepareRecord() override;
    void PrimeFields() override;
    int SetUp() override;
    void BeforeAsk() override;

    void LeeVariables();
    void ControlModificacion();
    // Accumulated checks (the save): sets LOC.Rechazo to refuse.
    void ChequeaAcumulado();
    void MuestraAcumulado();
    void NormalizaUnitario();
    void DefectosImputacion();
    void ValorCuota();
    void ChequeaConvenio();
    void RefrescaConvenio();
    void LimpiaConvenio();
    void RefrescaNaturaleza();
    bool ValidaCuentaDetalle();
    void MarcaCxPCxC();
    void DisenoUnitario();
    void CalculaValorUnitario();
    void ValidaDocumentoEquivalente();
    int ImputacionEntrada();
    int ImputacionBoton();
    void AdvertenciaReferencia();
    // The framework's write, the number of a new item retaken inside the insert's transaction
    // when another user stored it meanwhile.
    int Guarda();
    // Inside the insert's transaction: the item's number again, the next free one when another
    // user stored it meanwhile. False when the numbers cannot be read.
    bool NumeroLibre();
    // An advance chosen in this form is waiting to be applied by the save.
    bool aplicaAnticipo() const;
    // The chosen movement (in MBC) linked to the item, for the smaller of its balance and the value.
    void tomaAnticipo();
    int DimensionesRequeridas();

    // The withholding steps: which of base, rate and concept may be touched, the concept's rate,
    // the value from base and rate, and the third party's retainer status.
    virtual void EstadoInicialRetencion();
    virtual void EstadoRetencion();
    virtual void TasaConcepto();
    virtual void ValorRetencion();
    virtual void ChequeaRetenedor(); // sets LOC.Rechazo to refuse
    // The advance steps. Only an advance chosen while the form is open is applied, and it is
    // applied inside the save's transaction together with the item, the advance line, the
    // movement and the commitment's paid amount.
    virtual bool ChequeaSaldoAnticipo();
    virtual void ValidaAnticipo(); // sets LOC.Rechazo to refuse
    virtual void OfertaAnticipo();
    virtual int EntradaAnticipo();
    virtual int BotonAnticipo();
    // OK looks the advance field up as leaving it does (advanceLookUpOnOk), unless it shows the
    // movement the item carries: a cancelled selection keeps the form open (Notify).
    int AnticipoAlAceptar();
    // Inside the save's transaction, after the item was written: the movement's applied part,
    // the advance line, the lowered source item and the commitment's paid amount. False when
    // any of them failed (its message shown): the caller rolls everything back.
    virtual bool AgregaAnticipo();
    // The movement of a deleted item's advance given back, inside the delete's transaction.
    virtual bool ReversaAnticipo();

private:
    ItemFormConfig config_;
    bool numberingFailed_ = false;
    QString detalleAparte_;
};

// A value rounded as the decimal arithmetic does: on its decimal digits, halves away from zero.
double roundTo(double v, int places);
// Whether the third party in PRO is refused for a concept imputation of withholding `kind` ("R"
// a self-withholder, "V", "I", "T" not a withholding agent of VAT, ICA or stamp tax), with the
// warning's text.
bool retainerRefuses(const QString& kind, QString& text);

// The exported form: runs the window on a copy of the caller's group.
void FrmFCTIcProcedure(GFCTIGroup& group);

} // namespace zort::plan
