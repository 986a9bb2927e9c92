// The list of every declared table.
#include "platform/data/tables/all.h"

#include "platform/data/tables/acec.h"
#include "platform/data/tables/bco.h"
#include "platform/data/tables/bct.h"
#include "platform/data/tables/bcu.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cdj.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cfts.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/ciu.h"
#include "platform/data/tables/cnv.h"
#include "platform/data/tables/cpb.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cptv.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/cugh.h"
#include "platform/data/tables/dfr.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtup.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/emp.h"
#include "platform/data/tables/epr.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcta.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfb.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/mbcd.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mcp.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/plt.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/prod.h"
#include "platform/data/tables/pror.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/scc.h"
#include "platform/data/tables/sdu.h"
#include "platform/data/tables/sfc.h"
#include "platform/data/tables/sfl.h"
#include "platform/data/tables/spr.h"
#include "platform/data/tables/tdr.h"
#include "platform/data/tables/tmtz.h"
#include "platform/data/tables/trc.h"
#include "platform/data/tables/trcp.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/trfp.h"
#include "platform/data/tables/txr.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vgsd.h"
#include "platform/data/tables/vsv.h"
#include "platform/data/tables/wdum.h"

namespace zort::tables {

// Gathers the definitions of the tables named below into one vector, built on the first call and
// kept for the rest of the program. Taking each address runs that record's def(), which constructs
// its TableDef if nothing has done so yet, and the constructor enters it in the registry of
// table.cpp. After the first call, TableDef::find therefore knows each of these tables, even those
// no other code has touched. The order here is the written one, while the registry follows the
// order in which definitions were first constructed.
const std::vector<const data::TableDef*>& allTables() {
    // Initialised once: threads that arrive during the first call wait until the vector is
    // complete. The braces are evaluated from left to right, so definitions not yet constructed
    // are built and registered in this order; for ACEC that means four fields and one unique key
    // over the first two. A new table needs both its header above and an entry here; without the
    // entry it is absent from this list, and from the registry too until something else calls its
    // def().
    static const std::vector<const data::TableDef*> tables{
        &FCTRecord::def(),
        &FCTIRecord::def(),
        &FCTARecord::def(),
        &GCSPRecord::def(),
        &USRRecord::def(),
        &VSVRecord::def(),
        &SDURecord::def(),
        &SPRRecord::def(),
        &SCCRecord::def(),
        &SFLRecord::def(),
        &SFCRecord::def(),
        &TXRRecord::def(),
        &CPCRecord::def(),
        &PRORecord::def(),
        &VGSDRecord::def(),
        &CUERecord::def(),
        &CUGHRecord::def(),
        &IPFRecord::def(),
        &IPFRRecord::def(),
        &IPFBRecord::def(),
        &TRFRecord::def(),
        &TRFIRecord::def(),
        &TRFPRecord::def(),
        &PDRRecord::def(),
        &PDRIRecord::def(),
        &TRCRecord::def(),
        &DTUPRecord::def(),
        &ACECRecord::def(),
        &RETRecord::def(),
        &VCFRecord::def(),
        &TMTZRecord::def(),
        &MBCRecord::def(),
        &MBCDRecord::def(),
        &CIGRecord::def(),
        &CIGDRecord::def(),
        &CIGHRecord::def(),
        &MCPRecord::def(),
        &MCHRecord::def(),
        &DFRRecord::def(),
        &CFTPRecord::def(),
        &CFTSRecord::def(),
        &CIURecord::def(),
        &CNVRecord::def(),
        &CPTVRecord::def(),
        &FUNRecord::def(),
        &MNDRecord::def(),
        &EMPRecord::def(),
        &EPRRecord::def(),
        &PRODRecord::def(),
        &PRORRecord::def(),
        &WDUMRecord::def(),
        &PLTRecord::def(),
        &DTRRecord::def(),
        &DTSRecord::def(),
        &DTXRecord::def(),
        &TRCPRecord::def(),
        &CPBRecord::def(),
        &FPFRecord::def(),
        &CBTRecord::def(),
        &NDCRecord::def(),
        &NDCHRecord::def(),
        &CIGNRecord::def(),
        &TDRRecord::def(),
        // The banks, their branches and accounts.
        &BCORecord::def(),
        &BCURecord::def(),
        &BCTRecord::def(),
        // The cash desks.
        &CDJRecord::def(),
    };
    // The caller gets the shared vector, not a copy, and owns none of the definitions it points
    // to. The vector does not change once built, so it can be read without a lock, whereas the
    // registry grows with each definition constructed. def() is an inline function with one static
    // object for the whole program, so a pointer from here equals the address other files get for
    // the same table and can be compared directly.
    return tables;
}

} // namespace zort::tables
