// The set-up of a shared PostgreSQL installation, run once by the database's owner: every table
// and key index that is missing, the group role of its users (usersGroup) with SELECT, INSERT,
// UPDATE and DELETE on the tables, the demo rows when asked for, and a first administrator with
// every right. The people who then work on it need only be members of the group.
#pragma once

#include "host/session.h"

namespace zort::host {

// Sets up options.postgres for options.admin (and the demo rows when options.demo). Run again on
// a database that has them, it creates only what is missing and gives the administrator every
// right again (an inactive one is made active); no other row is changed or removed, and the demo
// rows are loaded only into a database without users. `done` gets one line per step taken. False
// with `error` set for a person (what failed, the database's message, what to do); the steps
// before the failure stay done.
bool setUpDatabase(const StartOptions& options, QStringList& done, QString* error);

} // namespace zort::host
