// Any statement text run on one SQLite database as written and the way the file manager runs it
// (its shape, the values it took out bound as parameters): the rows it gives back, the rows the
// table holds after it, and whether it is refused must be the same both ways. Any difference aborts.
#include "tests/platform/shape_runs.h"

#include <cstdio>
#include <cstdlib>

using namespace zort;

namespace {
sqlite3* db = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    db = shape_runs::openFixture();
    if (!db) {
        std::fprintf(stderr, "no database\n");
        std::abort();
    }
    std::atexit([] { sqlite3_close(db); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4000) return 0; // the statements of the module are short; longer ones only slow the search
    const QByteArray sql(reinterpret_cast<const char*>(data), qsizetype(size));
    bool shapeUsed = false;
    const shape_runs::Outcome shaped = shape_runs::run(db, sql, true, &shapeUsed);
    if (!shapeUsed) return 0; // the text as written ran: nothing to compare
    const shape_runs::Outcome written = shape_runs::run(db, sql, false);
    if (shaped.cutShort || written.cutShort || shaped == written) return 0;
    data::ShapedSql shape;
    data::shapeStatement(sql, shape);
    std::fprintf(stderr,
                 "the shape ran otherwise than the statement\n statement: %s\n shape: %s\n"
                 "as written:\n%s through the shape:\n%s",
                 sql.constData(), shape.text.constData(), shape_runs::describe(written).c_str(),
                 shape_runs::describe(shaped).c_str());
    std::abort();
}
