// The second commitments register: the switches that make it, and its exported name.
#include "variants/brw_fct_xx.h"

#include "frame/exports.h"
#include "variants/brw_fct_mod.h"
#include "variants/brw_fct_trasquevo.h"
#include "variants/frm_fct_variants.h"
#include "variants/frm_fcti_variants.h"

namespace zort1 {

// Supplies a second register as a set of switches over BrwFCT, and binds the three variant
// registers to the names they are exported under. Each handler passes its mode to that register's
// open, which builds a local window and returns once Run does. registerVariantsExports has to run
// before a register can be opened by name.
RegisterSwitches BrwFCTXX::switchesXX() {
    // A switch not assigned below keeps its RegisterSwitches default, so changing a default there
    // reaches this register too.
    RegisterSwitches s;
    s.security = QStringLiteral("Zort1:BrwFCTXX");
    s.postingControl = false;
    s.readsSupplyGrouping = true;
    s.closedPeriodChecks = false;
    s.postingColumns = false;
    s.partyBeforeAgreement = false;
    s.agreementGroup = QStringLiteral("Información del Convenio");
    s.itemDeleteReadsCommitments = false;
    s.postingBaseline = false;
    s.paidItemChange = RegisterSwitches::PaidChange::Opened;
    s.generatesAfterCancelledForm = true;
    s.sumModel = zort::plan::SumModel::SignedAll;
    s.zeroNet = zort::plan::ZeroNet::Keep;
    s.kindDRows = zort::plan::KindDRows::TemplateType;
    s.basedLines = zort::plan::BasedLines::TestByTest;
    s.traceLines = zort::plan::TraceLines::Sparse;
    return s;
}

BrwFCTXX::BrwFCTXX(const QString& tipo) : BrwFCT(tipo, switchesXX()) {}

void BrwFCTXX::open(const QString& tipo) {
    BrwFCTXX window(tipo);
    window.Run();
}

void registerVariantsExports() {
    // The mode travels by reference, as the host's menus hand it.
    exportProcedure<QString>(QStringLiteral("ZORT1:BRWFCTXX"), [](QString& mode) { BrwFCTXX::open(mode); });
    exportProcedure<QString>(QStringLiteral("ZORT1:BRWFCTTRASQUEVO"),
                             [](QString& mode) { BrwFCTTrasquevo::open(mode); });
    exportProcedure<QString>(QStringLiteral("ZORT1:BRWFCTMOD"), [](QString& mode) { BrwFCTMod::open(mode); });
    // The forms have registration functions of their own; calling them here lets one call export
    // registers and forms together.
    registerVariantFormExports();
    registerVariantItemFormExports();
}

} // namespace zort1
