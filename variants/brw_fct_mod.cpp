// The fourth commitments register: the switches that make it.
#include "variants/brw_fct_mod.h"

namespace zort1 {

// Builds the switch set that makes the shared BrwFCT code behave as this register; the constructor
// passes it to the base before this class's own part exists, so switchesMod is static and reads no
// object state.
RegisterSwitches BrwFCTMod::switchesMod() {
    RegisterSwitches s;
    s.security = QStringLiteral("Zort1:BrwFCTMod");
    s.postingControl = false;
    s.zeroNet = zort::plan::ZeroNet::Replace;
    s.readsSupplyGrouping = true;
    s.postingColumns = false;
    s.partyBeforeAgreement = false;
    s.agreementGroup = QStringLiteral("Información del Convenio");
    s.postingBaseline = false;
    s.paidGuardsItems = false;
    s.paidItemChange = RegisterSwitches::PaidChange::Noted;
    return s;
}

BrwFCTMod::BrwFCTMod(const QString& tipo) : BrwFCT(tipo, switchesMod()) {}

void BrwFCTMod::open(const QString& tipo) {
    BrwFCTMod window(tipo);
    window.Run();
}

} // namespace zort1
