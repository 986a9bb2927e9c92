// The suite's accounting and SQL services that the module calls, in one include.
#pragma once

#include "platform/accounting/calendar.h"
#include "platform/accounting/dimensions.h"
#include "platform/accounting/numbering.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/accounting/users.h"
