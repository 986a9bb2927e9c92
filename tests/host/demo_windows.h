// The demo database opened as ADMIN, with every part's procedures in the exported table as the
// host registers them at start: the base of the tests that walk the module from the host's menus.
#pragma once

#include "fixtures/database_fixture.h"
#include "fixtures/demo.h"

#include "authorisation/exports.h"
#include "catalogues/exports.h"
#include "frame/globals.h"
#include "notes/exports.h"
#include "plan/exports.h"
#include "register/exports.h"
#include "variants/brw_fct_xx.h"

namespace zort::testing {

class DemoWindowsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(openDemoAsAdmin(db()));
        zort1::registerCatalogueExports();
        zort1::registerRegisterExports();
        zort1::registerPlanExports();
        zort1::registerNotesExports();
        zort1::registerAuthorisationExports();
        zort1::registerVariantsExports();
    }
    // The class a menu fixed is the process's: the next suite starts without it.
    void TearDown() override {
        GLO::CLASE_NOM = "";
        DatabaseTest::TearDown();
    }
};

} // namespace zort::testing
