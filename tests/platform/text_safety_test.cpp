// Texts that drivers mistreat (lone surrogates, a leading byte-order mark, quotes) stored,
// found and placed in statements on the real databases, and the search's LIKE, which must
// answer the same on both.
#include "fixtures/database_fixture.h"
#include "fixtures/print.h"

#include "platform/accounting/sql.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/wdum.h"

#include <QSqlQuery>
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

ZORT_ON_EVERY_DATABASE(TextSafety);

} // namespace
