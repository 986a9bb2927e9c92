// The module's table of exported procedures: each window or computation the host
// or another window may open by its exported name ("ZORT1:BRWTMTZ"). A part of the
// module registers its procedures when the program starts; a window of an earlier
// part reaches a later one only through this table, never by linking to it.
#pragma once

#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <memory>

namespace zort {
class ErrorSink;
}

namespace zort1 {

// Registers (or replaces) the procedure under its exported name; names compare ignoring case.
void exportProcedure(const QString& name, std::function<void()> procedure);
// A procedure that takes one argument by reference (a parameter group the caller keeps).
template <class T> void exportProcedure(const QString& name, std::function<void(T&)> procedure);
// Removes it; nothing happens when there is none.
void withdrawProcedure(const QString& name);
// Runs the procedure exported under `name`, called from outside the module (the host's menus,
// another module): a form it opens runs on the user's own rights on that form, whatever
// GlobalRequest asks (framework::requestByOwnRights). When there is none, says so in a message
// ("Procedimiento no disponible: " and the name) and returns false.
bool callExported(const QString& name);
// Runs it with `argument`. A procedure exported without an argument, or for another type,
// counts as not available (the same message, false).
template <class T> bool callExported(const QString& name, T& argument);
// The same calls from a window of the module: the caller's request stands, as its own rights
// gave it.
bool callWithinModule(const QString& name);
template <class T> bool callWithinModule(const QString& name, T& argument);
bool isExported(const QString& name);
// Starts the procedure exported under `name` beside its caller, on a fiber of its own, as a
// launcher starts a window beside itself: the call returns at once (under the scripted user the
// procedure follows its own script) and the procedure runs with a context of its own (its own
// database connection, record buffers, request and status; the caller's error sink), its window
// modeless. When there is no such procedure: the message of callExported, false, nothing started.
bool openBeside(const QString& name);
// The same for a procedure that takes one argument by reference: it gets a copy of `argument`
// that its fiber keeps for as long as it runs (the caller has gone on by then). A procedure
// exported for another type says "Procedimiento no disponible: " from its own fiber.
template <class T> bool openBeside(const QString& name, T argument);
// Runs a procedure where a person started it (a menu entry, a window opened beside the menu):
// the one place that catches what it throws, however deep in its windows. Its transaction rolls
// back, the person is told `title` and the error, and the call returns false; the program goes
// on. A program ended at a stop is not caught.
bool runProcedure(const QString& title, const std::function<void()>& procedure);
// The exported names, in the order they were registered.
QStringList exportedProcedures();

// The one table behind both forms: the argument travels as a pointer in `std::any`, empty when
// there is none.
using ExportedProcedure = std::function<bool(const std::any& argument)>;
void exportAny(const QString& name, ExportedProcedure procedure);
bool callAny(const QString& name, const std::any& argument, bool fromOutside);
// Starts `call` beside its caller, on a fiber of its own with a new context current, once `name`
// is known exported.
bool startBeside(const QString& name, std::function<void()> call);
// Runs `call` with a context of its own current (its own database connection, record buffers,
// request and status), its file managers reporting to `errors`: what a procedure a person started
// works on, from the menu or beside it, so that it meets no record another window left.
void withContextOfItsOwn(zort::ErrorSink* errors, const std::function<void()>& call);

template <class T> void exportProcedure(const QString& name, std::function<void(T&)> procedure) {
    exportAny(name, [procedure = std::move(procedure)](const std::any& argument) {
        T* const* target = std::any_cast<T*>(&argument);
        if (!target) return false;
        procedure(**target);
        return true;
    });
}

template <class T> bool callExported(const QString& name, T& argument) {
    return callAny(name, std::any(&argument), true);
}

template <class T> bool callWithinModule(const QString& name, T& argument) {
    return callAny(name, std::any(&argument), false);
}

template <class T> bool openBeside(const QString& name, T argument) {
    auto kept = std::make_shared<T>(std::move(argument));
    return startBeside(name, [name, kept] { callExported(name, *kept); });
}

} // namespace zort1
