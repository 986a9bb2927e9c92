/*
 * Turns the refusal that the last data call left in the thread's status into text, and shows it as
 * the caller chooses. Both tell and giveUp end in refusalText, which reads the status at that
 * moment, so no other data call may come between the failure and the telling. giveUp has to make
 * one, the rollback, and therefore carries the status across it.
 */
#include "platform/framework/refusal.h"

#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/runtime/runtime.h"

namespace zort::framework {

QString refusalText(const QString& statement, const QString& prefix) {
    QString text = prefix + clip(data::ctx().status().reason());
    if (!statement.isEmpty()) text += QLatin1Char(' ') + statement;
    return text;
}

void tell(Tell how, const QString& statement, const QString& prefix) {
    switch (how) {
    case Tell::Stop:
        runtime::Stop(refusalText(statement, prefix));
        return;
    case Tell::MessageWithStatement:
        runtime::SetClipboard(statement);
        [[fallthrough]];
    case Tell::Message:
        runtime::Message(refusalText(statement, prefix));
        return;
    case Tell::Quiet:
        return;
    }
}

void giveUp(Tell how, const QString& statement, const QString& prefix) {
    data::Context& c = data::ctx();
    // The one place the refusal is kept across the rollback, which clears the status it succeeds.
    const ErrorStatus refused = c.status();
    // With no transaction open the rollback is skipped and the refusal is told all the same.
    if (c.inTransaction()) c.rollback();
    c.status() = refused;
    tell(how, statement, prefix);
}

bool fetchOrStop(const data::KeyRef& key, const std::function<void()>& prime) {
    data::Context& c = data::ctx();
    const data::TableDef& table = key.table();
    table.clearRecord(c.buffer(table));
    prime();
    if (c.file(table).tryFetch(key)) return true;
    runtime::Stop(QStringLiteral("GET ") + QLatin1String(table.name()) + QLatin1Char(' ') + c.errorText() +
                  QStringLiteral("  ") + QString::number(c.errorCode()));
    // Whatever `prime` put in the buffer is wiped too, after the stop has used the error text.
    table.clearRecord(c.buffer(table));
    return false;
}

} // namespace zort::framework
