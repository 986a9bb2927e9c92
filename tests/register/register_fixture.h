// The set-up every test of the commitments register starts from: the user ANA of group VEN signed
// in on company C1, with every right on the register, installation type "2", no class name from
// the host and no update request pending. Each suite adds its own rows on top.
#pragma once

#include "fixtures/database_fixture.h"

#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/security/security.h"

namespace zort::testing {

class RegisterTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::CIAUSR = "C1";
        GLO::USUARIO = "ANA";
        GLO::TP_APLICACION = "2";
        GLO::CLASE_NOM = "";
        signInUser("ANA", "VEN");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(security::setRights("ANA", "ZORT1", QStringLiteral("Zort1:BrwFCT"),
                                        {.insert = true, .change = true, .remove = true}));
        data::ctx().GlobalRequest = 0;
        data::ctx().GlobalResponse = 0;
    }
    void TearDown() override {
        // The installation type and the class name are process-wide: the next suite starts clean.
        GLO::TP_APLICACION = "";
        GLO::CLASE_NOM = "";
        DatabaseTest::TearDown();
    }
};

} // namespace zort::testing
