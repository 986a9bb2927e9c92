// The shared steps that settle a note's lines.
#include "notes/lineas_aplicadas.h"

#include "frame/window_prelude.h"
#include "notes/totales_nota.h"
#include "platform/data/tables/ndc.h"

namespace zort1 {

using namespace zort;

bool applied(const NDCHRecord& l) {
    return is(l.ESTADO.str(), "1");
}

bool reserved(const NDCHRecord& l) {
    return applied(l) && is(l.CNSCIG.str(), "XXX");
}

std::vector<NDCHRecord> readLines() {
    std::vector<NDCHRecord> lines = data::rowsOf(NDCH.file(), NDCH());
    NDCH.file().abandonReads();
    return lines;
}

bool writeLine(const NDCHRecord& read) {
    // The fetch below overwrites the NDCH buffer with the stored row, so the caller's changes are
    // set aside first and put back before the update. Without this copy the old values would be
    // written again.
    const NDCHRecord marked = NDCH();
    NDCH() = read;
    if (!NDCH.file().tryFetch(NDCHLLAVE)) return false;
    NDCH() = marked;
    return NDCH.file().tryUpdate();
}

bool payNote(const QString& key, bool wholeUnits) {
    NDC().NDCCNS = key;
    if (!NDC.file().tryFetch(NDCLLAVE0)) return false;
    // Assigned, not added: whatever ACUMPAG held is replaced, so a second call on an unchanged
    // note leaves the same amount.
    NDC().ACUMPAG = wholeUnits ? toUnits(NDC().VALORT) : NDC().VALORT;
    return NDC.file().tryUpdate();
}

} // namespace zort1
