// Advance application: moves a commitment item's pending value onto, off or between advance
// movements, so that MBC.PAGO_ANTICIPO always holds what the items still owe against it.
#include "plan/anticipo.h"

#include "platform/core/cents.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/mbc.h"
#include "platform/runtime/runtime.h"

#include <cstring>

namespace zort::plan {

using namespace zort::tables;
namespace Icon = zort::runtime::Icon;
using zort::runtime::Message;

void AnticipoGroup::setCNSMBC(const QString& key) {
    std::memset(CNSMBC, 0, sizeof CNSMBC);
    QByteArray bytes = key.toUtf8();
    // Cut on a character boundary so the block never holds half a character.
    QString cut = key;
    while (bytes.size() > static_cast<qsizetype>(sizeof CNSMBC) - 1) {
        cut.chop(1);
        bytes = cut.toUtf8();
    }
    std::memcpy(CNSMBC, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString AnticipoGroup::cnsmbc() const {
    return QString::fromUtf8(CNSMBC, static_cast<qsizetype>(strnlen(CNSMBC, sizeof CNSMBC)));
}

namespace {

struct Step {
    QString key;
    double amount;
    QString notFoundText;
    QString writeText; // the file error's text follows it
    QString writeCaption;
};

// Adds the step's amount to the movement's applied part. Returns false when the movement is
// missing or could not be written (its message shown).
bool runStep(const Step& s) {
    const QString key = clip(s.key);
    if (key.isEmpty()) return true;
    MBC().clear();
    MBC().CNSMBC = key;
    if (!MBC.file().tryFetch(MBCLLAVE0)) {
        Message(s.notFoundText, QStringLiteral("Anticipo"), Icon::Information);
        return false;
    }
    MBC().PAGO_ANTICIPO = MBC().PAGO_ANTICIPO + s.amount;
    if (!MBC.file().tryUpdate()) {
        Message(s.writeText + clip(data::ctx().errorText()), s.writeCaption, Icon::Information);
        return false;
    }
    return true;
}

} // namespace

std::uint8_t AplicaAnticipo(const AnticipoGroup& group) {
    const AnticipoGroup DTO = group;
    const double pending = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
    const QString itemKey = clip(FCTI().CNSMBC.str());
    const QString oldKey = clip(DTO.cnsmbc());
    std::uint8_t result = AnticipoResult::Done;
    auto run = [&](const Step& s) {
        if (!runStep(s)) result = AnticipoResult::Failed;
    };
    switch (DTO.ACCION) {
    case 1:
        run({itemKey, pending,
             QStringLiteral("Movimiento Bancario de Anticipo no Encontrado FCTI:CNSMBC ") + itemKey,
             QStringLiteral("Error al Actualizar Movimiento Bancario de Anticipo "),
             QStringLiteral("Anticipo FCTI:CNSMBC ") + itemKey});
        break;
    case 2:
        // The second step runs whatever the first gave, so that both messages show.
        run({oldKey, -DTO.SALDO_ANT,
             QStringLiteral("Movimiento Bancario de Anticipo no Encontrado DTO:CNSMBC ") + oldKey,
             QStringLiteral("Error al Actualizar Movimiento Bancario de Anticipo "),
             QStringLiteral("Anticipo DTO:CNSMBC ") + oldKey});
        run({itemKey, pending, QStringLiteral("Movimiento Bancario de Anticipo no Encontrado Nuevo "),
             QStringLiteral("Error al Actualizar Movimiento Bancario de Anticipo Nuevo "),
             QStringLiteral("Anticipo")});
        break;
    case 3:
        // The link the item had when opened, not its current one, is the one to reverse.
        run({oldKey, -pending, QStringLiteral("Movimiento Bancario de Anticipo no Encontrado Borrando"),
             QStringLiteral("Error al Actualizar Movimiento Bancario de Anticipo Borrando "),
             QStringLiteral("Anticipo")});
        break;
    default:
        break;
    }
    return result;
}

double PagadoPorAnticipo(const zort::tables::FCTIRecord& line) {
    return line.PAGO_ANTICIPO > 0 ? line.PAGO_ANTICIPO : line.VR_TOTAL;
}

std::optional<double> AplicadoAlMovimiento(const std::vector<zort::tables::FCTIRecord>& linked) {
    std::optional<double> applied;
    for (const FCTIRecord& line : linked)
        if (clip(line.IND_ANTICIPO.str()) == QLatin1String("S"))
            applied = toCents(applied.value_or(0) + PagadoPorAnticipo(line));
    return applied;
}

} // namespace zort::plan

std::uint8_t FN_ANTICIPO(zort::plan::AnticipoGroup& PTC) {
    using namespace zort::plan;
    const AnticipoGroup DTO = PTC;
    auto& c = zort::data::ctx();
    if (!c.beginTransaction({QStringLiteral("MBC")}, 1000)) return AnticipoResult::NotBegun;
    const std::uint8_t result = AplicaAnticipo(DTO);
    if (result > 0)
        c.rollback();
    else if (!c.commit()) {
        // A commit the database refused wrote nothing; saying "done" would lose the change.
        zort::runtime::Message(QStringLiteral("Error al Actualizar Movimiento Bancario de Anticipo ") +
                                   zort::clip(c.errorText()),
                               QStringLiteral("Anticipo"), zort::runtime::Icon::Information);
        c.rollback();
        return AnticipoResult::Failed;
    }
    return result;
}
