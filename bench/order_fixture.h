#pragma once
// What every order bench's database holds besides its commitments: one third party, the two
// imputations its items use and the orders' number prefix; and the tables a generation takes.

#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"

#include <QStringList>

namespace zort::bench {

inline const QStringList kOrderTables{QStringLiteral("FCT"),  QStringLiteral("FCTI"), QStringLiteral("CIG"),
                                      QStringLiteral("CIGD"), QStringLiteral("CIGH"), QStringLiteral("CIGN"),
                                      QStringLiteral("NDC"),  QStringLiteral("NDCH"), QStringLiteral("MBC"),
                                      QStringLiteral("GCSP")};

inline void seedOrderParty() {
    using namespace zort::tables;
    PRO().clear();
    PRO().IDTERCERO = "T1";
    PRO().NIT = "T1";
    PRO().CUENTACXP = "2205";
    PRO.file().insert();
    for (const char* imp : {"2205", "5105"}) {
        IPF().clear();
        IPF().COMPANIA = "01";
        IPF().IMPUTACION = imp;
        IPF.file().insert();
    }
    GCSP().clear();
    GCSP().PREFIJO = "PNCIG";
    GCSP.file().insert();
}

} // namespace zort::bench
