// Puts the catalogue windows in the module's exported procedure table, where the host's menus
// and the commitment forms find them by name.
#include "catalogues/exports.h"

#include "catalogues/amortisation_types.h"
#include "catalogues/brw_fct_ret.h"
#include "catalogues/classification.h"
#include "catalogues/slc_mbc.h"
#include "catalogues/vcf.h"
#include "catalogues/withholding_lines.h"
#include "frame/exports.h"

namespace zort1 {

void registerCatalogueExports() {
    exportProcedure(QStringLiteral("ZORT1:BRWTMTZ"), [] { BrwTMTZ(); });
    exportProcedure(QStringLiteral("ZORT1:FRMTMTZ"), [] { FrmTMTZ(); });
    // The beneficiary always travels; an empty one stands for none.
    exportProcedure<QString>(
        QStringLiteral("ZORT1:SLCMBC"),
        std::function<void(QString&)>([](QString& beneficiary) { SlcMBC(beneficiary); }));
    exportProcedure(QStringLiteral("ZORT1:BRWVCF"), [] { BrwVCF(); });
    exportProcedure(QStringLiteral("ZORT1:FRMVCF"), [] { FrmVCF(); });
    exportProcedure(QStringLiteral("ZORT1:WINCLAFCT"), [] { winclaFCT(); });
    exportProcedure(QStringLiteral("ZORT1:FRMQCLFCT"), [] { FrmQCLFCT(); });
    // The optional balance and queue travel in groups that say whether they were given.
    exportProcedure(QStringLiteral("ZORT1:BRWFCTRET"), [] { BrwFCTret(); });
    exportProcedure<GFCTQueue>(QStringLiteral("ZORT1:BRWFCTIRET"),
                               std::function<void(GFCTQueue&)>([](GFCTQueue& q) { BrwfctiRet(q); }));
    exportProcedure<SaldoFCTIret>(QStringLiteral("ZORT1:FRMFCTIRET"),
                                  std::function<void(SaldoFCTIret&)>([](SaldoFCTIret& b) { FrmFCTIret(b); }));
}

} // namespace zort1
