// The module's table of exported procedures: each window or computation the host
// or another window may open by its exported name ("ZORT1:BRWTMTZ"). A part of the
// module registers its procedures when the program starts; a window of an earlier
// part reaches a later one only through this table, never by linking to it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zort1 {

// Registers (or replaces) the procedure under its exported name; names compare ignoring case.
void exportProcedure(const QString& name, std::function<void()> procedure);
// Removes it; nothing happens when there is none.
void withdrawProcedure(const QString& name);
// Runs the procedure exported under `name`. When there is none, says so in a message
// ("Procedimiento no disponible: " and the name) and returns false.
bool callExported(const QString& name);
bool isExported(const QString& name);
// The exported names, in the order they were registered.
QStringList exportedProcedures();

} // namespace zort1
