// The list of every declared table.
#include "platform/data/tables/all.h"

#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/scc.h"
#include "platform/data/tables/sdu.h"
#include "platform/data/tables/sfc.h"
#include "platform/data/tables/sfl.h"
#include "platform/data/tables/spr.h"
#include "platform/data/tables/txr.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vsv.h"
#include "platform/data/tables/wdum.h"

namespace zort::tables {

const std::vector<const data::TableDef*>& allTables() {
    static const std::vector<const data::TableDef*> tables{
        &FCTRecord::def(), &FCTIRecord::def(), &GCSPRecord::def(), &USRRecord::def(),
        &VSVRecord::def(), &SDURecord::def(),  &SPRRecord::def(),  &SCCRecord::def(),
        &SFLRecord::def(), &SFCRecord::def(),  &TXRRecord::def(),  &WDUMRecord::def(),
    };
    return tables;
}

} // namespace zort::tables
