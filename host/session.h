// The host's start: which database (the demo file in the user's data folder, a
// file given, or a PostgreSQL server), the tables and demo rows, and the user
// who signs in, with the suite globals that follow from them.
#pragma once

#include "platform/data/database.h"

#include <QString>
#include <QStringList>

namespace zort::host {

struct StartOptions {
    QString databaseFile;    // empty: the demo database in the user's data folder
    QString postgres;        // a libpq connection text; empty: SQLite
    QString user;            // empty: ask
    QString dataFolder;      // empty: the user's data folder (tests give their own)
};

// Reads the program's arguments. False with `error` set when they make no sense.
bool parseArguments(const QStringList& arguments, StartOptions& out, QString* error);

// Connects the process to its database and prepares it (demo rows on first use of the demo
// file). False with `error` set when the database cannot be opened or refuses.
bool openDatabase(const StartOptions& options, data::DatabaseConfig& used, QString* error);

// Signs `user` in: it must exist and be active. Sets the company, site, user, group and
// installation type globals. False with `error` set otherwise; the globals stay as they were.
bool signIn(const QString& user, QString* error);

} // namespace zort::host
