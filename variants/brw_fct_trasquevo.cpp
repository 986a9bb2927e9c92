// The third commitments register: the switches that make it and its guard on "Borrar".
#include "variants/brw_fct_trasquevo.h"

#include "platform/data/tables/fct.h"

namespace zort1 {

RegisterSwitches BrwFCTTrasquevo::switchesTrasquevo() {
    RegisterSwitches s;
    s.security = QStringLiteral("Zort1:BrwFCTTrasquevo");
    s.storedTitle = QStringLiteral("Compromisos Financieros Vomerand");
    s.postingControl = false;
    s.sumModel = zort::plan::SumModel::SignedAll;
    s.zeroNet = zort::plan::ZeroNet::Replace;
    s.typedYearClosedCheck = true;
    s.logAtOpening = true;
    s.postingColumns = false;
    s.partyBeforeAgreement = false;
    s.agreementGroup = QStringLiteral("Información del Convenio");
    s.postingBaseline = false;
    s.itemInsertLoop = false;
    s.tracesRefusedInsert = true;
    return s;
}

BrwFCTTrasquevo::BrwFCTTrasquevo(const QString& tipo) : BrwFCT(tipo, switchesTrasquevo()) {}

void BrwFCTTrasquevo::open(const QString& tipo) {
    BrwFCTTrasquevo window(tipo);
    window.Run();
}

void BrwFCTTrasquevo::BorraItem() {
    // A commitment paid in full has no advance left to give back.
    if (zort::tables::FCT().VR_TOTAL == zort::tables::FCT().ACUM_PAG) return;
    BrwFCT::BorraItem();
}

} // namespace zort1
