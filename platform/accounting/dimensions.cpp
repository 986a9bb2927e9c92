// The dimension service on DTR.
#include "platform/accounting/dimensions.h"

#include "platform/core/text.h"
#include "platform/data/tables/dtr.h"

namespace zort::accounting {

using namespace zort::tables;

QString VERDTR(const QString& index) {
    DTR().clear();
    DTR().INDICE = clip(index);
    if (!DTR.file().tryFetch(DTRLLAVE)) {
        // INDICE was set for the search, so without this second clear a missing dimension would
        // leave its key in the buffer.
        DTR().clear();
        return {};
    }
    return clip(DTR().NOMBRE.str());
}

} // namespace zort::accounting
