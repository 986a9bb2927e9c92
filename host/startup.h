// The start of the program as one call that a test can make without a screen: the arguments,
// the database (or its set-up), and the user who signs in. Every failure is shown to the person
// through the runtime's message driver and written to the standard error, with the database's
// message and what to do.
#pragma once

#include "platform/data/database.h"

#include <QString>
#include <QStringList>

namespace zort::host {

struct Started {
    bool runModule = false; // signed in: the module and its menus come next
    int exitCode = 0; // when not: what the program ends with (0 done or cancelled, 1 failed, 2 bad arguments)
    data::DatabaseConfig database;
};

struct StartPlace {
    QString dataFolder;       // where the demo database lives; empty: the user's data folder
    bool messageBoxes = true; // false: failures only on the standard error (a command with no screen)
};

// Whether the arguments ask for the set-up command, which needs no screen and ends when done.
bool asksForSetUp(const QStringList& arguments);

// Reads the arguments, opens the database and signs the user in (asks for one when no --user was
// given). The set-up command instead prepares the database, writes what it did to the standard
// output and ends. A failure ends the start: its text goes to the standard error and, when
// `place.messageBoxes`, to a message box ("Inicio de zort1", warning icon).
Started startUp(const QStringList& arguments, const StartPlace& place = {});

} // namespace zort::host
