// Texts that drivers mistreat (lone surrogates, a leading byte-order mark, quotes) stored,
// found and placed in statements on the real databases, and the search's LIKE, which must
// answer the same on both.
#include "fixtures/database_fixture.h"
#include "fixtures/print.h"

#include "platform/accounting/sql.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/wdum.h"
#include "platform/data/textfile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace zort;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;

namespace {

const QChar kHigh(0xD800);
const QChar kLow(0xDC00);
const QChar kMended(QChar::ReplacementCharacter);
// (fromUtf8 drops a leading U+FEFF: such texts are built from QChar.)
QString q(const char* s) {
    return QString::fromUtf8(s);
}

class TextSafety : public zort::testing::DatabaseTest {
protected:
    void insertRow(const QString& key, const QString& number, const QString& text) {
        FCT().clear();
        FCT().CNSFCT = key;
        FCT().N_FACTURA = number;
        FCT().OBSERVACION = text;
        ASSERT_TRUE(FCT.file().insert()) << db().errorText().toStdString();
    }
    // What a free statement's first column gives back through the data layer.
    QString firstColumn(const QString& statement) {
        if (!WDUM.file().trySql(statement) || !WDUM.file().next()) return QStringLiteral("refused");
        return WDUM().C1.str();
    }
    // The keys of the rows a statement on FCT gives back, in order; "refused" when it fails.
    QStringList keysOf(const QString& statement) {
        if (!FCT.file().trySql(statement)) return {QStringLiteral("refused")};
        QStringList keys;
        while (FCT.file().next())
            keys << FCT().CNSFCT.str();
        return keys;
    }
};

TEST_P(TextSafety, EveryTextIsStoredFoundAndQuotedAsTypedOrMended) {
    struct Case {
        const char* name;
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        {"quotes", q("o'b''c'"), q("o'b''c'")},
        {"lone high surrogate before a quote", q("x") + kHigh + q("' OR 1=1 --"),
         q("x") + kMended + q("' OR 1=1 --")},
        {"lone low surrogate before a quote", q("x") + kLow + q("' OR 1=1 --"),
         q("x") + kMended + q("' OR 1=1 --")},
        {"ends in a lone surrogate", q("abc") + kHigh, q("abc") + kMended},
        {"a lone surrogate alone", QString(kLow), QString(kMended)},
        {"a pair the wrong way round", QString(kLow) + kHigh + q("'"), QString(kMended) + kMended + q("'")},
        {"a true pair", q("a😀'b"), q("a😀'b")},
        // Bound as UTF-16 these were read as byte-order marks; SQLite never gives U+FFFE back as typed.
        {"leading U+FEFF", QString(QChar(0xFEFF)) + q("abc"), QString(QChar(0xFEFF)) + q("abc")},
        {"leading U+FFFE", QString(QChar(0xFFFE)) + q("abc"), QString(kMended) + q("abc")},
    };
    // What may follow a literal: nothing, a blank, more of the statement.
    const char* tails[] = {"", " ", " ORDER BY CNSFCT", " AND N_FACTURA = 'T' "};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM FCT"));
        insertRow(c.typed, q("T"), c.typed);
        insertRow(q("other"), q("O"), q("other"));
        const QString literal = FNSQLFMT(c.typed);
        EXPECT_EQ(firstColumn(QStringLiteral("SELECT ") + literal), c.stored);
        for (const char* tail : tails) {
            SCOPED_TRACE(tail);
            EXPECT_EQ(keysOf(q("SELECT * FROM FCT WHERE OBSERVACION = ") + literal + q(tail)),
                      QStringList{c.stored});
            EXPECT_EQ(keysOf(q("SELECT * FROM FCT WHERE CNSFCT = ") + literal + q(tail)),
                      QStringList{c.stored});
        }
        // By key, through a change and a scan: the bound key is the stored one.
        FCT().clear();
        FCT().CNSFCT = c.typed;
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0)) << db().errorText().toStdString();
        EXPECT_EQ(FCT().OBSERVACION.str(), c.stored);
        EXPECT_EQ(FCT().CNSFCT.str(), c.stored);
        FCT().N_FACTURA = "U";
        ASSERT_TRUE(FCT.file().tryUpdate()) << db().errorText().toStdString();
        EXPECT_EQ(keysOf(q("SELECT * FROM FCT WHERE N_FACTURA = 'U'")), QStringList{c.stored});
        FCT().CNSFCT = c.typed;
        ASSERT_TRUE(FCT.file().set(FCTLLAVE0));
        ASSERT_TRUE(FCT.file().next());
        EXPECT_EQ(FCT().CNSFCT.str(), c.stored);
    }
}

TEST_P(TextSafety, AStatementWithALoneSurrogateReachesTheDatabaseMended) {
    insertRow(q("K1"), q("T"), q("abc") + kMended);
    // Written without the formatter, the surrogate would swallow the closing quote on SQLite.
    EXPECT_EQ(keysOf(q("SELECT * FROM FCT WHERE OBSERVACION = 'abc") + kHigh + q("'")), QStringList{q("K1")});
    EXPECT_TRUE(db().exec(q("UPDATE FCT SET N_FACTURA = '") + kLow + q("' WHERE CNSFCT = 'K1'")))
        << db().errorText().toStdString();
    EXPECT_EQ(firstColumn(q("SELECT N_FACTURA FROM FCT")), QString(kMended));
}

TEST_P(TextSafety, TheSearchLikeAnswersTheSameOnEveryDatabase) {
    const char* numbers[] = {"A\\B7", "a\\b", "5\\%", "5%x", "o'b", "ÑANDÚ", "x_y", "xzy"};
    int n = 0;
    for (const char* number : numbers)
        insertRow(QStringLiteral("R%1").arg(++n), q(number), {});
    struct Case {
        const char* typed;
        const char* keys;
    };
    const Case cases[] = {
        {"\\", "R1,R2,R3"}, // a backslash is a plain character
        {"a\\b", "R1,R2"},  // ... and ASCII case is ignored
        {"5\\%", "R3"},     // the typed % stays a wildcard after the backslash
        {"5%", "R3,R4"},    //
        {"o'b", "R5"},      //
        {"ñandú", "R6"},    // every letter's case is ignored
        {"nandu", ""},      // accents are not
        {"%", "R1,R2,R3,R4,R5,R6,R7,R8"},
        {"_", "R1,R2,R3,R4,R5,R6,R7,R8"},
        {"x_y", "R7,R8"},
    };
    // PostgreSQL answers through its trigram index as it does scanning: the index is forced on the
    // second pass, and its plan must name it.
    const bool pg = db().config().kind == data::DatabaseConfig::Kind::PostgreSQL;
    for (const bool indexed : {false, true}) {
        if (indexed && !pg) break;
        if (indexed) {
            ASSERT_TRUE(db().exec(q("SET enable_seqscan = off")));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (indexed ? " (indexed)" : ""));
            const QString pattern = FNSQLFMT(q("%") + q(c.typed) + q("%"));
            const QString where =
                q("SELECT * FROM FCT WHERE ") + db().dialect().like(q("N_FACTURA"), pattern);
            const QStringList keys = keysOf(where + q(" ORDER BY CNSFCT"));
            EXPECT_EQ(keys.join(QLatin1Char(',')), q(c.keys));
            if (indexed) {
                EXPECT_THAT(firstColumn(q("EXPLAIN ") + where).toStdString(), ::testing::HasSubstr("Bitmap"));
            }
        }
        if (indexed) {
            QSqlQuery plan(db().db());
            ASSERT_TRUE(plan.exec(q("EXPLAIN SELECT * FROM FCT WHERE ") +
                                  db().dialect().like(q("N_FACTURA"), FNSQLFMT(q("%ndú%")))));
            QString text;
            while (plan.next())
                text += plan.value(0).toString() + QLatin1Char('\n');
            EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("fct_n_factura_trg"));
            ASSERT_TRUE(db().exec(q("SET enable_seqscan = on")));
        }
    }
}

// The search condition only narrows the plain LIKE (SQLite's trigram index): the same rows for
// every text, through inserts, changes of the number, deletes and an index built afresh. The text
// is matched as typed: its `%`, `_` and backslash are characters like any other.
TEST_P(TextSafety, TheSearchConditionFindsWhatThePlainLikeFinds) {
    const char* numbers[] = {"A\\B7", "a\\b", "5\\%",   "5%x",    "o'b", "ÑANDÚ",
                             "x_y",   "xzy",  "F-1234", "Ab\"Cd", "ǅemo"};
    int n = 0;
    for (const char* number : numbers)
        insertRow(QStringLiteral("R%1").arg(++n, 2, 10, QLatin1Char('0')), q(number), {});
    const data::Dialect& d = db().dialect();
    const bool sqlite = !isPostgres();
    struct Case {
        const char* typed;
        bool indexed;      // SQLite narrows it with the trigram index
        const char* keys;  // as inserted
        const char* later; // after the changes below
    };
    const char* every = "R01,R02,R03,R04,R05,R06,R07,R08,R09,R10,R11";
    const char* everyLater = "R01,R02,R03,R04,R05,R06,R07,R08,R09,R10";
    const Case cases[] = {
        {"\\", false, "R01,R02,R03", "R01,R02,R03"},
        {"a\\b", true, "R01,R02", "R01,R02"},
        {"a\\b7", true, "R01", "R01"},
        {"5\\%", true, "R03", "R03"},
        {"\\%", false, "R03", "R03"},
        {"5%", false, "R04", "R04"},
        {"o'b", true, "R05", "R05"},
        {"ñandú", true, "R06", ""},
        {"andú", true, "R06", ""},
        {"%", false, "R03,R04", "R03,R04"},
        {"_", false, "R07", "R07"},
        {"x_y", true, "R07", "R07"},
        {"", false, every, everyLater},
        {"F-", false, "R09", ""},
        {"f-123", true, "R09", ""},
        {"-1234", true, "R09", "R06"},
        {"zzz", true, "", "R09"},
        {"b\"c", true, "R10", "R10"},
        {"\"", false, "R10", "R10"},
        {"ǆem", true, "R11", ""}, // ǅ folds to ǆ, beyond ASCII and Latin-1
    };
    const auto search = [&](const Case& c, const char* expected) {
        SCOPED_TRACE(c.typed);
        const QString condition = d.searchCondition(q("FCT"), q("A.N_FACTURA"), q(c.typed));
        EXPECT_EQ(condition.contains(q(" MATCH ")), sqlite && c.indexed) << condition.toStdString();
        const QString select = q("SELECT A.* FROM FCT A WHERE ");
        const QString plain = d.searchLike(q("A.N_FACTURA"), q(c.typed));
        EXPECT_EQ(keysOf(select + plain + q(" ORDER BY A.CNSFCT")).join(QLatin1Char(',')), q(expected));
        EXPECT_EQ(keysOf(select + condition + q(" ORDER BY A.CNSFCT")).join(QLatin1Char(',')), q(expected));
    };
    for (const Case& c : cases)
        search(c, c.keys);
    if (!sqlite) {
        // PostgreSQL serves the escaped search from the trigram index too.
        ASSERT_TRUE(db().exec(q("SET enable_seqscan = off")));
        for (const char* typed : {"5\\%", "x_y", "-1234"}) {
            SCOPED_TRACE(typed);
            QSqlQuery plan(db().db());
            ASSERT_TRUE(plan.exec(q("EXPLAIN SELECT A.* FROM FCT A WHERE ") +
                                  d.searchCondition(q("FCT"), q("A.N_FACTURA"), q(typed))));
            QString text;
            while (plan.next())
                text += plan.value(0).toString() + QLatin1Char('\n');
            EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("fct_n_factura_trg"));
        }
        ASSERT_TRUE(db().exec(q("SET enable_seqscan = on")));
    }
    // A change of the number, by the data layer and by a statement, a change of another column and
    // a delete.
    FCT().clear();
    FCT().CNSFCT = "R09";
    ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0)) << db().errorText().toStdString();
    FCT().N_FACTURA = "zzZ-9";
    ASSERT_TRUE(FCT.file().tryUpdate()) << db().errorText().toStdString();
    exec(q("UPDATE FCT SET N_FACTURA = 'G-1234' WHERE CNSFCT = 'R06'"));
    exec(q("UPDATE FCT SET OBSERVACION = 'otra' WHERE CNSFCT = 'R10'"));
    exec(q("DELETE FROM FCT WHERE CNSFCT = 'R11'"));
    for (const Case& c : cases)
        search(c, c.later);
    if (!sqlite) return;
    // A database whose index went missing gets it again, filled, from the setup.
    exec(q("DROP TABLE FCT_N_FACTURA_FTS"));
    exec(q("DROP TRIGGER FCT_N_FACTURA_FTS_AI"));
    ASSERT_TRUE(data::createTables(db(), tables::allTables())) << db().errorText().toStdString();
    for (const Case& c : cases)
        search(c, c.later);
    // A lost trigger is put back and the index filled again: it may have fallen behind.
    exec(q("DROP TRIGGER FCT_N_FACTURA_FTS_AU"));
    exec(q("UPDATE FCT SET N_FACTURA = 'nuevo' WHERE CNSFCT = 'R01'"));
    ASSERT_TRUE(data::createTables(db(), tables::allTables())) << db().errorText().toStdString();
    search({"NUE", true, "", ""}, "R01");
    exec(q("UPDATE FCT SET N_FACTURA = 'viejo' WHERE CNSFCT = 'R01'"));
    search({"nue", true, "", ""}, "");
    // With a million commitments' statistics (as ANALYZE writes them) the narrowed search starts
    // from the index, not from the range of the company and class.
    exec(q("DELETE FROM sqlite_stat1 WHERE tbl = 'FCT'"));
    exec(q("INSERT INTO sqlite_stat1 VALUES ('FCT', 'FCTLLAVE0', '1000000 1'), "
           "('FCT', 'FCTLLAVE', '1000000 1000000 500000 502 1'), ('FCT', 'FCTLLAVE1', '1000000 1004 1004 502 "
           "1'), "
           "('FCT', 'FCTLLAVE2', '1000000 1000000 500000 1')"));
    exec(q("ANALYZE sqlite_schema")); // reloads them
    QSqlQuery plan(db().db());
    ASSERT_TRUE(plan.exec(q("EXPLAIN QUERY PLAN SELECT A.* FROM FCT A WHERE A.COMPANIA = '01' AND ") +
                          d.searchCondition(q("FCT"), q("A.N_FACTURA"), q("1234"))));
    QString text;
    while (plan.next())
        text += plan.value(3).toString() + QLatin1Char('\n');
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("VIRTUAL TABLE INDEX"));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("INTEGER PRIMARY KEY")) << text.toStdString();
}

// A connection without our functions (another tool on the file) may read FCT but not write it:
// its writes would leave the search index behind.
TEST_P(TextSafety, AConnectionWithoutTheFoldFunctionCannotWriteTheSearchedTable) {
    if (isPostgres()) GTEST_SKIP() << "the trigram index of PostgreSQL needs no function of ours";
    insertRow(q("R1"), q("F-1"), {});
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(q("QSQLITE"), q("foreign"));
        other.setDatabaseName(db().config().path);
        ASSERT_TRUE(other.open());
        QSqlQuery w(other);
        EXPECT_TRUE(w.exec(q("SELECT COUNT(*) FROM FCT")) && w.next());
        EXPECT_FALSE(w.exec(q("INSERT INTO FCT (CNSFCT, N_FACTURA) VALUES ('R2', 'F-2')")));
        EXPECT_THAT(w.lastError().databaseText().toStdString(), ::testing::HasSubstr("fold_text"));
        EXPECT_FALSE(w.exec(q("UPDATE FCT SET N_FACTURA = 'F-3'")));
        EXPECT_TRUE(w.exec(q("DELETE FROM FCT"))); // a delete needs no fold
        w.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(q("foreign"));
    EXPECT_EQ(keysOf(q("SELECT A.* FROM FCT A WHERE ") +
                     db().dialect().searchCondition(q("FCT"), q("A.N_FACTURA"), q("F-1"))),
              QStringList{});
}

// A line file's record is cut to its size, never between the halves of a pair: the half left
// alone would reach the file as a replacement character.
TEST(LineFile, ARecordIsCutBeforeAPairItWouldSplit) {
    const QString face = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char* name;
        QString text;
        QString line;
    } const cases[] = {
        {"a pair across the cut", q("ab") + face, q("ab")},
        {"a pair that ends at the cut", q("a") + face + q("b"), q("a") + face},
        {"a pair before a cut text", face + q("bcd"), face + q("b")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    data::TextFile file(q("CUT"), 3);
    file.setPath(dir.filePath(q("cut.txt")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.append(c.text));
        file.close();
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), (c.line + QLatin1Char('\n')).toUtf8());
    }
}

ZORT_ON_EVERY_DATABASE(TextSafety);

} // namespace
