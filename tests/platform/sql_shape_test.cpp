// The shape of a statement: its values taken out as parameters, everything else as written.
#include "platform/data/sql_shape.h"
#include "tests/platform/shape_runs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace zort::data;
using namespace std::string_literals;

namespace zort::shape_runs {
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "\n" << describe(o);
}
} // namespace zort::shape_runs

namespace {

TEST(SqlShape, ValuesBecomeMarksAndTheRestStaysAsWritten) {
    const struct {
        const char* sql;
        const char* shape;
        std::vector<ShapeValue> values;
    } cases[] = {
        {"SELECT * FROM FCTI WHERE FCTI.CNSFCT = 'K1'",
         "SELECT * FROM FCTI WHERE FCTI.CNSFCT = ?",
         {QByteArray("K1")}},
        {"select 1 from t where a='it''s' and b = ''",
         "select 1 from t where a=? and b = ?",
         {QByteArray("it's"), QByteArray()}},
        {"DELETE FROM FCTI WHERE CNSFCT = 'K' AND N_CUOTA = 12",
         "DELETE FROM FCTI WHERE CNSFCT = ? AND N_CUOTA = ?",
         {QByteArray("K"), std::int64_t(12)}},
        {"UPDATE FCT SET VR_TOTAL = 1000.5, VR_FACTURA=2e3 WHERE CNSFCT >= 'A'",
         "UPDATE FCT SET VR_TOTAL = ?, VR_FACTURA=? WHERE CNSFCT >= ?",
         {1000.5, 2000.0, QByteArray("A")}},
        // Numbers that do not follow a comparison are part of the statement's form.
        {"SELECT C1 FROM T ORDER BY 1 LIMIT 100", "SELECT C1 FROM T ORDER BY 1 LIMIT 100", {}},
        {"SELECT * FROM T WHERE N IN (1, 2) AND M = -3", "SELECT * FROM T WHERE N IN (1, 2) AND M = -3", {}},
        {"SELECT * FROM T WHERE A = 0x1F", "SELECT * FROM T WHERE A = 0x1F", {}},
        // Names, blobs and comments are not values, whatever quotes they hold.
        {"SELECT \"it's\" FROM [a'b] WHERE `c'd` = x'AB' -- 'note'\n AND e = 'v' /* 'x' */",
         "SELECT \"it's\" FROM [a'b] WHERE `c'd` = x'AB' -- 'note'\n AND e = ? /* 'x' */",
         {QByteArray("v")}},
        {"SELECT * FROM T WHERE A = '?:@$'", "SELECT * FROM T WHERE A = ?", {QByteArray("?:@$")}},
        {"  WITH q AS (SELECT 'a') SELECT * FROM q;  ",
         "  WITH q AS (SELECT ?) SELECT * FROM q;  ",
         {QByteArray("a")}},
        {"SELECT * FROM T WHERE A = 'ñandú'", "SELECT * FROM T WHERE A = ?", {QByteArray("ñandú")}},
        // A number is bound as SQLite reads it: past 64 bits a real, past a double an infinity.
        {"SELECT * FROM T WHERE B = 9223372036854775808",
         "SELECT * FROM T WHERE B = ?",
         {9223372036854775808.0}},
        {"SELECT * FROM T WHERE C < 1e400", "SELECT * FROM T WHERE C < ?", {HUGE_VAL}},
        {"SELECT * FROM T WHERE C = 15e-1 AND B = 0009",
         "SELECT * FROM T WHERE C = ? AND B = ?",
         {1.5, std::int64_t(9)}},
    };
    for (const auto& c : cases) {
        ShapedSql out;
        ASSERT_TRUE(shapeStatement(c.sql, out)) << c.sql;
        EXPECT_EQ(out.text, QByteArray(c.shape)) << c.sql;
        EXPECT_EQ(out.values, c.values) << c.sql;
    }
}

TEST(SqlShape, StatementsBestLeftAsTheyAreAreNotShaped) {
    const std::string cases[] = {
        "CREATE TABLE T (A TEXT DEFAULT '')",            // not a row statement
        "PRAGMA user_version = 3",                       //
        "SELECT * FROM T WHERE A = ?",                   // marks of its own
        "SELECT * FROM T WHERE A = :a",                  //
        "SELECT * FROM T WHERE A = #a",                  //
        "SELECT * FROM T WHERE A = 'x'; DELETE FROM T",  // a second statement
        "SELECT * FROM T WHERE A = 'x';\v",              // blanks as SQLite has them
        "SELECT * FROM T WHERE A = 'x';\xC2\xA0",        //
        "SELECT * FROM T WHERE A = 'open",               // a text that does not end
        "SELECT * FROM \"T WHERE A = 1",                 // nor a name
        "SELECT * FROM T /* open",                       // nor a comment
        "SELECT * FROM T WHERE A = 'a\0b'"s,             // SQLite reads only up to a NUL
        "SELECT * FROM T WHERE A = 'a' \0 AND B = 'b'"s, //
    };
    for (const std::string& sql : cases) {
        ShapedSql out;
        EXPECT_FALSE(shapeStatement(QByteArray(sql.data(), qsizetype(sql.size())), out)) << sql;
    }
}

// Each statement run as written and through its shape on one database: the same rows (and the
// same table after it), the same refusal; and what it finds as written is what the case says.
TEST(SqlShape, AShapeSelectsWhatTheStatementAsWrittenSelects) {
    sqlite3* db = zort::shape_runs::openFixture();
    ASSERT_TRUE(db);
    const struct {
        std::string sql;
        std::vector<std::string> keys; // the keys it gives back, sorted; none when refused
        bool refused = false;
    } cases[] = {
        // Past 64 bits a whole number is a real: 'big' holds 2^63, which no integer column reaches.
        {"SELECT k FROM T WHERE i = 9223372036854775808", {"big"}},
        {"SELECT k FROM T WHERE i < 9223372036854775808", {"inf", "max", "min", "near", "one", "zero"}},
        {"SELECT k FROM T WHERE i = 9223372036854775807", {"max"}},
        // Past a double, a real is infinite.
        {"SELECT k FROM T WHERE r < 1e400", {"big", "max", "min", "near", "one", "zero"}},
        {"SELECT k FROM T WHERE r = 1e999", {"inf"}},
        {"SELECT k FROM T WHERE r = 1.7976931348623157e308", {"max"}},
        // SQLite's rounding of a long decimal, not the nearest double.
        {"SELECT k FROM T WHERE r = 2.91370285873357736e-306", {"big"}},
        {"SELECT k FROM T WHERE r=15e-1 OR r = .0", {"one", "zero"}},
        {"SELECT k FROM T WHERE i = 1.0 OR i = 2e0 OR i = 00000000000000000000003", {"inf", "near", "one"}},
        // What SQLite reads itself: a minus, a hex number (two's complement), a number run into a name.
        {"SELECT k FROM T WHERE i = -9223372036854775808", {"min"}},
        {"SELECT k FROM T WHERE i = 0x7FFFFFFFFFFFFFFF OR i = 0x8000000000000000", {"max", "min"}},
        {"SELECT k FROM T WHERE i = 1and 1", {}, true},
        {"SELECT k FROM T WHERE i = 1e+", {}, true},
        // Texts: doubled quotes, blanks at the end (RTRIM), blobs, a NUL (SQLite stops reading there).
        {"SELECT k FROM T WHERE t = 'it''s' OR t = 'a  '", {"max", "near", "one"}},
        {"SELECT k FROM T WHERE v = x'00' OR v = X'6974277300' OR v = x''", {"max", "one", "zero"}},
        {"SELECT k FROM T WHERE t = 'a\0b'"s, {}, true},
        {"SELECT k FROM T WHERE t = 'a'1", {}, true}, // a mark before digits would be "?1"
        {"SELECT k FROM T WHERE t = 'b' \0 OR i = 1"s, {"inf"}},
        {"SELECT k FROM T WHERE t = 'a' AND i = #p", {}},
        // A vertical tab is a blank to SQLite only after another blank.
        {"SELECT k FROM T \vWHERE i =\f1", {"one"}},
        {"SELECT k FROM T\vWHERE i = 1", {}, true},
        // A write: what it gives back and the rows it leaves.
        {"UPDATE T SET i = 9223372036854775808, r = 2.91370285873357736e-306 WHERE k = 'one' RETURNING k",
         {"one"}},
    };
    for (const auto& c : cases) {
        const QByteArray sql(c.sql.data(), qsizetype(c.sql.size()));
        const zort::shape_runs::Outcome written = zort::shape_runs::run(db, sql, false);
        const zort::shape_runs::Outcome shaped = zort::shape_runs::run(db, sql, true);
        std::vector<std::string> keys;
        for (const std::string& row : written.rows)
            if (row.rfind("text '", 0) == 0) keys.push_back(row.substr(6, row.size() - 7));
        EXPECT_EQ(written.refused, c.refused) << c.sql;
        EXPECT_EQ(keys, c.keys) << c.sql;
        EXPECT_EQ(shaped, written) << c.sql;
    }
    sqlite3_close(db);
}

} // namespace
