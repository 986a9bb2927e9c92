// The exported procedure table, one for the process.
#include "frame/exports.h"

#include "platform/runtime/runtime.h"

#include <QMutex>
#include <vector>

namespace zort1 {

namespace {
struct Entry {
    QString name;
    ExportedProcedure procedure;
};
QMutex g_lock;
std::vector<Entry>& table() {
    static std::vector<Entry> t;
    return t;
}
std::vector<Entry>::iterator findEntry(const QString& name) {
    auto& t = table();
    return std::find_if(t.begin(), t.end(), [&](const Entry& e) {
        return e.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
}
} // namespace

void exportProcedure(const QString& name, std::function<void()> procedure) {
    exportAny(name, [procedure = std::move(procedure)](const std::any& argument) {
        if (argument.has_value()) return false;
        procedure();
        return true;
    });
}

void exportAny(const QString& name, ExportedProcedure procedure) {
    QMutexLocker l(&g_lock);
    auto it = findEntry(name);
    if (it != table().end())
        it->procedure = std::move(procedure);
    else
        table().push_back({name.trimmed(), std::move(procedure)});
}

void withdrawProcedure(const QString& name) {
    QMutexLocker l(&g_lock);
    auto it = findEntry(name);
    if (it != table().end()) table().erase(it);
}

bool callExported(const QString& name) {
    return callAny(name, std::any());
}

bool callAny(const QString& name, const std::any& argument) {
    ExportedProcedure procedure;
    {
        QMutexLocker l(&g_lock);
        auto it = findEntry(name);
        if (it != table().end()) procedure = it->procedure;
    }
    // Run outside the lock: the procedure may open windows that call others.
    if (!procedure || !procedure(argument)) {
        zort::runtime::Message(QStringLiteral("Procedimiento no disponible: ") + name.trimmed());
        return false;
    }
    return true;
}

bool isExported(const QString& name) {
    QMutexLocker l(&g_lock);
    return findEntry(name) != table().end();
}

QStringList exportedProcedures() {
    QMutexLocker l(&g_lock);
    QStringList names;
    for (const Entry& e : table())
        names << e.name;
    return names;
}

} // namespace zort1
