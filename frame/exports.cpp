// The exported procedure table, one for the process.
#include "frame/exports.h"

#include "platform/core/scoped_value.h"
#include "platform/data/context.h"
#include "platform/runtime/driver.h"
#include "platform/runtime/runtime.h"

#include <QMutex>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>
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
    return callAny(name, std::any(), true);
}

bool callWithinModule(const QString& name) {
    return callAny(name, std::any(), false);
}

bool callAny(const QString& name, const std::any& argument, bool fromOutside) {
    ExportedProcedure procedure;
    {
        QMutexLocker l(&g_lock);
        auto it = findEntry(name);
        if (it != table().end()) procedure = it->procedure;
    }
    bool ran = false;
    {
        // The mark lasts for this call alone: the first window it opens takes it, and a procedure
        // that opens none, or throws before, leaves nothing behind for the next.
        const zort::ScopedValue mark(zort::data::ctx().CalledFromOutside, fromOutside);
        // Run outside the lock: the procedure may open windows that call others.
        ran = procedure && procedure(argument);
    }
    if (!ran) {
        zort::runtime::Message(QStringLiteral("Procedimiento no disponible: ") + name.trimmed());
        return false;
    }
    return true;
}

bool openBeside(const QString& name) {
    return startBeside(name, [name] { callExported(name); });
}

bool startBeside(const QString& name, std::function<void()> call) {
    if (!isExported(name)) {
        zort::runtime::Message(QStringLiteral("Procedimiento no disponible: ") + name.trimmed());
        return false;
    }
    zort::ErrorSink* errors = zort::data::ctx().errors();
    // The starter's globals and queues as they stand now: the procedure begins with them, and
    // what either changes later the other does not see.
    auto starters = std::make_shared<zort::data::World>(zort::data::world());
    zort::runtime::driver().startBeside(name.trimmed(), [name, call = std::move(call), errors, starters] {
        zort::data::World mine(std::move(*starters));
        zort::data::WorldScope world(mine);
        withContextOfItsOwn(errors, [&] { runProcedure(name.trimmed(), call); });
    });
    return true;
}

void withContextOfItsOwn(zort::ErrorSink* errors, const std::function<void()>& call) {
    zort::data::Context own(zort::data::defaultDatabase());
    own.setErrors(errors);
    zort::data::ContextScope current(own);
    call();
}

bool runProcedure(const QString& title, const std::function<void()>& procedure) {
    QString error;
    try {
        procedure();
        return true;
    } catch (const zort::runtime::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("error desconocido");
    }
    // Nothing half done stays: what the procedure had begun to write goes back first.
    zort::data::Context& c = zort::data::ctx();
    if (c.inTransaction()) c.rollback();
    const QString text = QStringLiteral("La ventana ") + title +
                         QStringLiteral(" se cerró por un error; lo que no se grabó se deshizo:|") + error;
    std::fprintf(stderr, "zort1: %s\n",
                 qUtf8Printable(QString(text).replace(QLatin1Char('|'), QLatin1Char(' '))));
    zort::runtime::Message(text, QStringLiteral("zort1"), zort::runtime::Icon::Warning,
                           zort::runtime::Button::OK, zort::runtime::Button::OK,
                           zort::runtime::MessageStyle::Copyable);
    return false;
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
