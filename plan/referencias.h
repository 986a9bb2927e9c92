// The analysis dimensions of an item (the third party and the ten references of its accounting
// entries): which ones the item's imputation requires (IPFR), their controls enabled and
// required for exactly those, the third party defaulted from the commitment, each value checked
// against its catalogue with its description shown, dependants filled one level deep (DTUP), the
// values an abandoned imputation required cleared, and the dimensions a distribution process of
// the template line spreads left optional.
//
// The machinery works on the thread's FCTI buffer (the item) and on the controls of the form that
// owns it, named as the item form names them. The withholding line form reuses it, overriding the
// steps where it differs; the note line forms give it their own controls (a layout) and line.
#pragma once

#include "platform/core/text.h"
#include "platform/data/tables/fcti.h"
#include "platform/framework/secured_window.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace zort::plan {

// One dimension: its index as IPFR, DTUP, TRC and DTR name it (compared in upper case), its item
// field and its controls.
struct Dimension {
    const char* index;
    zort::CString<21> tables::FCTIRecord::*field;
    const char* entry;
    const char* prompt;
    const char* tip;
    const char* button;
    const char* description;
    const char* descriptionPicture;
};
inline constexpr int kTercero = 0; // the third party, looked up in PRO; the rest in DTS or DTX
extern const std::array<Dimension, 11> kDimensions;
// The dimension an index names, whatever its letter case; -1 when none.
int dimensionOf(const QString& index);

// An IPFR row as the form keeps it.
struct IPFRRow {
    QString COMPANIA, IMPUTACION, INDICE, ORIGEN;
};

class DimensionReferences {
public:
    // `sheet`: the tab that holds the ten references; `layout`: the controls of the eleven, in the
    // order of kDimensions (a layout whose fields are null reads the line through value/setValue).
    DimensionReferences(framework::SecuredWindow& form, QString sheet,
                        const std::array<Dimension, 11>& layout = kDimensions);
    virtual ~DimensionReferences() = default;

    // Binds the description strings to the state; the third party's only with `thirdParty`.
    void bindDescriptions(bool thirdParty = true);
    // Hands the acceptance of the entries and buttons to the machinery; the third party's only
    // with `thirdParty` (a form that looks it up itself leaves it out).
    void handleControls(bool thirdParty = true);

    virtual void CargaReferencias();
    virtual void DeshabilitaReferencias();
    virtual void LimpiaReferencias();
    virtual void CargaReferenciasPrevias();
    virtual void HabilitaReferencia();
    virtual void AsignaDependiente(const QString& childIndex, const QString& childCode);
    virtual void CascadaDependientes();
    virtual void BorraReferenciasSobrantes();
    virtual void DistribucionPlantilla();
    virtual void ProcesosPlantilla(const QString& company, const QString& transaction,
                                   const QString& imputation, int item);
    virtual void DimensionDistribuida(const QString& process);
    void TraeValorDTS();
    void TraeValorDTX();

    // The entry of dimension `d` accepted, its button pressed.
    int acceptEntry(int d);
    int pressButton(int d);

    // The imputation field's text as the imputation step began.
    QString ImputacionPrevia;
    // A look-up takes the catalogue (DTX or DTS) from the flag kept when the dimension was
    // enabled; off: from the dimension's definition, read again.
    bool lookUpByKeptFlag = false;
    QString CodigoPadre;
    QString CodigoActual;
    std::array<QString, 11> Indice;      // blank: not required, controls disabled
    std::array<QString, 11> Descripcion; // shown beside the entry
    std::array<std::uint8_t, 11> XCompania{};
    std::vector<IPFRRow> QIPFR;  // rows of the item's imputation whose dimension is in use
    std::vector<IPFRRow> QIPFR1; // rows of the imputation that stood before a look-up
    int Response = 0;

protected:
    // The catalogue the third party is looked up in.
    using Catalogue = void (*)();
    virtual Catalogue thirdPartyCatalogue() const;
    // The company whose rows of the previous imputation are read; the commitment's here.
    virtual QString previousCompany() const;
    // The statement of the imputation's rows.
    QString ipfrStatement(const QString& company, const QString& imputation) const;
    // Reads the rows of a statement on IPFR; false when the database refused it (status set).
    bool readIPFR(const QString& statement, std::vector<IPFRRow>& rows);
    void enable(int d, bool on);
    // The line the machinery works on: its value of dimension `d` and its imputation.
    virtual QString value(int d) const;
    virtual void setValue(int d, const QString& v);
    virtual QString imputation() const;
    const Dimension& dimension(int d) const { return layout_[static_cast<size_t>(d)]; }

    // Whether dimension `i`'s values are kept per company, as lookUpByKeptFlag says to decide it.
    bool perCompany(size_t i);
    // The enabling after a look-up, which leaves a kept flag as it was.
    void enableAfterLookUp(size_t i);
    // Once dimension d's code stands (typed and found, or chosen): its index back in GLO::INDICE,
    // the enabling after the look-up, the parent code and the cascade of its dependents.
    void codeTaken(size_t i, int d);

    framework::SecuredWindow& form_;
    QString sheet_;
    const std::array<Dimension, 11>& layout_;

private:
    bool keepFlag_ = false; // HabilitaReferencia leaves XCompania as it is
};

} // namespace zort::plan
