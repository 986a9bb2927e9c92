// The set-up every test of the commitments register starts from: the user ANA of group VEN signed
// in on company C1, with every right on the register, installation type "2", no class name from
// the host and no update request pending. Each suite adds its own rows on top.
#pragma once

#include "fixtures/session.h"

namespace zort::testing {

class RegisterTest : public SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.hostUser = true,
                .installation = "2",
                .classShown = "",
                .windows = {QStringLiteral("Zort1:BrwFCT")},
                .clearRequest = true});
    }
};

} // namespace zort::testing
