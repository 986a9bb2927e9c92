// The headless driver installed for one test: any message or stop it did not expect fails the
// test at once with its text, and a scripted answer left unused fails it at the end.
#pragma once

#include "platform/runtime/headless/headless_driver.h"

#include <gtest/gtest.h>

namespace zort::testing {

class ScriptedUser {
public:
    ScriptedUser() : scope_(driver) {
        driver.onFailure([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    }
    ~ScriptedUser() { EXPECT_EQ(driver.pendingSteps(), 0) << driver.report().toStdString(); }
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    runtime::HeadlessDriver driver;

private:
    runtime::ScopedDriver scope_;
};

} // namespace zort::testing
