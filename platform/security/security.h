// The suite's security services that windows call, in one include.
#pragma once

#include "platform/security/reference.h"
#include "platform/security/rights.h"
#include "platform/security/rules.h"
