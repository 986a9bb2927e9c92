// The host's start: which database (the demo file in the user's data folder, a
// file given, or a PostgreSQL server), the tables and demo rows, and the user
// who signs in, with the suite globals that follow from them.
#pragma once

#include "platform/core/errors.h"
#include "platform/data/database.h"

#include <QString>
#include <QStringList>

namespace zort::host {

// The application the module's rights are recorded under.
inline constexpr char Application[] = "ZORT1";

struct StartOptions {
    QString databaseFile; // empty: the demo database in the user's data folder
    QString postgres;     // a libpq connection text; empty: SQLite
    QString user;         // empty: ask
    QString company;      // empty: the first company, "01"
    QString dataFolder;   // empty: the user's data folder (tests give their own)
    bool setUp = false;   // set up `postgres` (tables, indexes, administrator) and end
    QString admin;        // the administrator the set-up makes
    bool demo = false;    // the set-up also loads the demo rows
};

// Reads the program's arguments. False with `error` set when they make no sense.
bool parseArguments(const QStringList& arguments, StartOptions& out, QString* error);

// Connects the process to its database and checks it before anyone works on it. An SQLite file
// must take writes; its missing tables are made (and the demo rows on first use of the demo
// file). A PostgreSQL database gets no statement that creates anything, so a user that may only
// read and write rows can start: every table must be there and the user must be able to read and
// write their rows. False with `error` set, for a person (what failed, the database's message,
// what to do), when the database cannot be opened, refuses, is read-only, lacks tables or denies
// the user a privilege on them (the one GRANT that makes the user a member of usersGroup()).
bool openDatabase(const StartOptions& options, data::DatabaseConfig& used, QString* error);

// What a person reads when the database cannot be opened: our text, the database's message and
// what to do about it ("|" starts a line).
QString cannotOpen(const data::DatabaseConfig& config, const ErrorStatus& status);

// The group role of a PostgreSQL installation (its database and schema): the set-up gives it
// SELECT, INSERT, UPDATE and DELETE on the tables, and a person's role works once it is a member
// ("GRANT group TO role"). Lower case letters, digits and "_" only, at most 63 characters.
QString usersGroup(const data::DatabaseConfig& config);

// The company a sign-in works on when none is named.
inline constexpr char DefaultCompany[] = "01";

// Signs `user` in to `company`: the user must exist and be active, the company must exist. Sets
// the company (its name and its installation type, or the suite's setting when it names none),
// site, user and group globals. False with `error` set otherwise; the globals stay as they were.
bool signIn(const QString& user, QString* error, const QString& company = QLatin1String(DefaultCompany));

} // namespace zort::host
