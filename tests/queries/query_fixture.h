// What the query tests start from: a signed-in session (each suite signs in with its own windows)
// under the scripted user, the running of a query, and the payable commitments of company C1
// that the review and the statement list by due date.
#pragma once

#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/tables/fct.h"
#include "platform/runtime/headless/headless_driver.h"

namespace zort::testing {

class QueryTest : public SignedInTest {
protected:
    runtime::HeadlessDriver& d() { return scripted.driver; }

    // Runs `query` under `request`; the script must have been played out. The query's response.
    int run(void (*query)(), int request = 0) {
        data::ctx().GlobalRequest = request;
        query();
        EXPECT_TRUE(d().clean()) << d().report().toStdString();
        return data::ctx().GlobalResponse;
    }

    // A payable commitment of C1 of 1000, of third party `third`, due on `due`.
    void dueCommitment(const char* key, const char* third, const char* number, Date due,
                       const Fields& more = {}) {
        row(tables::FCT.def(),
            {{"CNSFCT", key},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"IDTERCERO", third},
             {"N_FACTURA", number},
             {"F_VENCE", due},
             {"VR_FACTURA", 1000},
             {"VR_TOTAL", 1000}},
            more);
    }

    ScriptedUser scripted;
};

} // namespace zort::testing
