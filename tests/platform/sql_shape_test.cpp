// The shape of a statement: its values taken out as parameters, everything else as written.
#include "platform/data/sql_shape.h"

#include <gtest/gtest.h>

using namespace zort::data;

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
    };
    for (const auto& c : cases) {
        ShapedSql out;
        ASSERT_TRUE(shapeStatement(c.sql, out)) << c.sql;
        EXPECT_EQ(out.text, QByteArray(c.shape)) << c.sql;
        EXPECT_EQ(out.values, c.values) << c.sql;
    }
}

TEST(SqlShape, StatementsBestLeftAsTheyAreAreNotShaped) {
    const char* cases[] = {
        "CREATE TABLE T (A TEXT DEFAULT '')",           // not a row statement
        "PRAGMA user_version = 3",                      //
        "SELECT * FROM T WHERE A = ?",                  // marks of its own
        "SELECT * FROM T WHERE A = :a",                 //
        "SELECT * FROM T WHERE A = 'x'; DELETE FROM T", // a second statement
        "SELECT * FROM T WHERE A = 'open",              // a text that does not end
        "SELECT * FROM \"T WHERE A = 1",                // nor a name
        "SELECT * FROM T /* open",                      // nor a comment
    };
    for (const char* sql : cases) {
        ShapedSql out;
        EXPECT_FALSE(shapeStatement(sql, out)) << sql;
    }
}

} // namespace
