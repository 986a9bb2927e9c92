// Record access, statements and transactions on the real databases.
#include "fixtures/database_fixture.h"

#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/wdum.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <thread>

using namespace zort;
using namespace zort::data;
using namespace zort::tables;

namespace {

class DataLayer : public zort::testing::DatabaseTest {
protected:
    void insertItem(const QString& cns, int n, double value, const QString& db_cr = QStringLiteral("DB")) {
        FCTI().clear();
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        FCTI().VR_TOTAL = value;
        FCTI().DB_CR = db_cr;
        ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
    }
};

// Fills every field of a record with a value derived from its position, so that any
// field mixed up with another, cut or lost shows.
void fillEveryField(const TableDef& t, void* r, int seed) {
    for (size_t i = 0; i < t.fields().size(); ++i) {
        const FieldDef& f = t.fields()[i];
        const int v = seed + static_cast<int>(i);
        switch (f.type) {
        case FieldType::CString:
        case FieldType::String:
            t.setValue(r, static_cast<int>(i), QStringLiteral("%1-ñ-%2").arg(f.name).arg(v).left(f.maxChars()));
            break;
        case FieldType::Byte: t.setValue(r, static_cast<int>(i), v % 250); break;
        case FieldType::Short: t.setValue(r, static_cast<int>(i), -v); break;
        case FieldType::Date: t.setValue(r, static_cast<int>(i), makeDate(2024, 2, 29) + v); break;
        case FieldType::Real: t.setValue(r, static_cast<int>(i), v * 1000.125 + 0.005); break;
        default: t.setValue(r, static_cast<int>(i), v * 100003); break;
        }
    }
}

void expectSameRecord(const TableDef& t, const void* a, const void* b) {
    for (size_t i = 0; i < t.fields().size(); ++i)
        EXPECT_EQ(t.value(a, static_cast<int>(i)), t.value(b, static_cast<int>(i))) << t.fields()[i].name;
}

TEST_P(DataLayer, EveryFieldOfACommitmentAndItemRoundTrips) {
    for (const TableDef* t : {&FCTRecord::def(), &FCTIRecord::def()}) {
        void* written = t->createRecord();
        fillEveryField(*t, written, 7);
        FileManager& fm = db().file(*t);
        t->copyRecord(fm.record(), written);
        ASSERT_TRUE(fm.insert()) << db().errorText().toStdString();
        t->clearRecord(fm.record());
        // The unique key brings the row back.
        for (int f : t->keys()[t->primaryKey()].fields) t->setValue(fm.record(), f, t->value(written, f));
        ASSERT_TRUE(fm.fetch(t == &FCTRecord::def() ? FCTLLAVE0 : FCTILLAVE))
            << db().errorText().toStdString();
        expectSameRecord(*t, written, fm.record());
        t->destroyRecord(written);
    }
}

TEST_P(DataLayer, TextsAreCutToTheirSizeAndCompareWithoutTrailingBlanks) {
    FCT().clear();
    FCT().CNSFCT = QString(60, QLatin1Char('9'));
    FCT().N_FACTURA = QStringLiteral("12345678901234567890");
    EXPECT_EQ(FCT().CNSFCT.str().size(), 40);
    EXPECT_EQ(FCT().N_FACTURA.str(), QStringLiteral("1234567890123456"));
    FCT().CLASE = "P  ";
    EXPECT_TRUE(FCT().CLASE == "P");
    ASSERT_TRUE(FCT.file().insert());

    FCT().clear();
    FCT().CNSFCT = QString(40, QLatin1Char('9'));
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    EXPECT_EQ(FCT().N_FACTURA.str(), QStringLiteral("1234567890123456"));
}

TEST_P(DataLayer, AStoredBlankEqualsTheEmptyAndTheBlankLiteral) {
    FCT().clear();
    FCT().CNSFCT = "K1";
    FCT().ESTADO = " ";
    ASSERT_TRUE(FCT.file().insert());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE ESTADO = ' '"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE ESTADO = ''"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE ESTADO <> ' '"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'K1   '"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE ESTADO IS NULL"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE CNSFCT LIKE 'K1'"), "1");
}

TEST_P(DataLayer, ADuplicateItemIsRefusedAndNothingIsWritten) {
    insertItem("C1", 1, 100.0);
    FCTI().clear();
    FCTI().CNSFCT = "C1";
    FCTI().N_CUOTA = 1;
    FCTI().VR_TOTAL = 999.0;
    EXPECT_FALSE(FCTI.file().tryInsert());
    EXPECT_EQ(db().errorCode(), DuplicateKeyError);
    EXPECT_FALSE(db().status().fileMessage.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "1");
    EXPECT_EQ(scalar("SELECT VR_TOTAL FROM FCTI").toDouble(), 100.0);
}

TEST_P(DataLayer, AWholeRecordRewriteKeepsFieldsTheCallerNeverSet) {
    FCT().clear();
    FCT().CNSFCT = "R1";
    FCT().CNSCIERRE = "kept by the suite";
    FCT().INTERES_VFP = 12.5;
    FCT().CNSEMPZ = 77;
    ASSERT_TRUE(FCT.file().insert());
    FCT().clear();
    FCT().CNSFCT = "R1";
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    FCT().N_FACTURA = "F-9";
    ASSERT_TRUE(FCT.file().update()) << db().errorText().toStdString();
    FCT().clear();
    FCT().CNSFCT = "R1";
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    EXPECT_EQ(FCT().N_FACTURA.str(), "F-9");
    EXPECT_EQ(FCT().CNSCIERRE.str(), "kept by the suite");
    EXPECT_EQ(FCT().INTERES_VFP, 12.5);
    EXPECT_EQ(FCT().CNSEMPZ, 77);
}

TEST_P(DataLayer, ChangingTheUniqueKeyRewritesTheRowThatWasRead) {
    insertItem("C1", 1, 10.0);
    insertItem("C1", 2, 20.0);
    FCTI().CNSFCT = "C1";
    FCTI().N_CUOTA = 2;
    ASSERT_TRUE(FCTI.file().fetch(FCTILLAVE));
    FCTI().N_CUOTA = 1;  // taken
    EXPECT_FALSE(FCTI.file().tryUpdate());
    EXPECT_EQ(db().errorCode(), DuplicateKeyError);
    FCTI().N_CUOTA = 5;
    ASSERT_TRUE(FCTI.file().update());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI WHERE N_CUOTA = 5 AND VR_TOTAL = 20"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "2");
    ASSERT_TRUE(FCTI.file().remove());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "1");
}

TEST_P(DataLayer, AMissingRowLeavesTheBufferAlone) {
    FCT().clear();
    FCT().CNSFCT = "NOPE";
    FCT().N_FACTURA = "typed";
    EXPECT_FALSE(FCT.file().tryFetch(FCTLLAVE0));
    EXPECT_EQ(db().errorCode(), RecordNotFoundError);
    EXPECT_EQ(FCT().N_FACTURA.str(), "typed");
}

TEST_P(DataLayer, ScansFollowTheKeyWithinTheirRangeBothWays) {
    for (int n : {3, 1, 2}) insertItem("A", n, n);
    for (int n : {1, 2}) insertItem("B", n, 10 + n);
    insertItem("C", 1, 99);

    FCTI().CNSFCT = "B";
    ASSERT_TRUE(FCTI.file().setRange(FCTILLAVE, 1));
    QStringList seen;
    while (FCTI.file().next()) seen << QStringLiteral("%1%2").arg(FCTI().CNSFCT.str()).arg(FCTI().N_CUOTA);
    EXPECT_EQ(seen, QStringList({"B1", "B2"}));
    EXPECT_EQ(db().errorCode(), NoRecordError);

    FCTI().CNSFCT = "A";
    ASSERT_TRUE(FCTI.file().setRange(FCTILLAVE, 1));
    seen.clear();
    while (FCTI.file().previous()) seen << QString::number(FCTI().N_CUOTA);
    EXPECT_EQ(seen, QStringList({"3", "2", "1"}));

    // From a position across the whole table, and turning round.
    FCTI().CNSFCT = "A";
    FCTI().N_CUOTA = 3;
    ASSERT_TRUE(FCTI.file().set(FCTILLAVE));
    seen.clear();
    for (int i = 0; i < 3 && FCTI.file().next(); ++i)
        seen << QStringLiteral("%1%2").arg(FCTI().CNSFCT.str()).arg(FCTI().N_CUOTA);
    EXPECT_EQ(seen, QStringList({"A3", "B1", "B2"}));
    ASSERT_TRUE(FCTI.file().previous());
    EXPECT_EQ(QStringLiteral("%1%2").arg(FCTI().CNSFCT.str()).arg(FCTI().N_CUOTA), "B1");
}

TEST_P(DataLayer, ScansSurviveWritesAndLongRanges) {
    for (int n = 1; n <= 1100; ++n) insertItem("L", n, n);
    FCTI().CNSFCT = "L";
    ASSERT_TRUE(FCTI.file().setRange(FCTILLAVE, 1));
    int count = 0, last = 0;
    while (FCTI.file().next()) {
        ++count;
        EXPECT_EQ(FCTI().N_CUOTA, last + 1);
        last = FCTI().N_CUOTA;
        FCTI().VR_TOTAL = -1;
        ASSERT_TRUE(FCTI.file().update());
    }
    EXPECT_EQ(count, 1100);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI WHERE VR_TOTAL = -1"), "1100");
}

TEST_P(DataLayer, NoDateSortsFirstInAKeyScan) {
    // FCTLLAVE1 starts with the third party; dates are not in keys of FCT, so use a statement order.
    for (auto [cns, date] : std::vector<std::pair<const char*, Date>>{{"D2", makeDate(2024, 1, 5)}, {"D0", 0},
                                                                       {"D1", makeDate(2023, 12, 31)}}) {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().N_FACTURA = cns; // a number is used once per company and class
        FCT().F_VENCE = date;
        ASSERT_TRUE(FCT.file().insert());
    }
    FCT().clear();
    FCT().CNSFCT = "D0";
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    EXPECT_EQ(FCT().F_VENCE, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE F_VENCE IS NULL"), "1");
    EXPECT_EQ(scalar("SELECT CNSFCT FROM FCT WHERE F_VENCE < '2024-01-01'"), "D1");
}

TEST_P(DataLayer, StatementRowsFillTheFieldsTheyName) {
    insertItem("S", 1, 10.0);
    insertItem("S", 2, 20.0, "CR");
    FCTI().clear();
    FCTI().DETALLE = "untouched";
    ASSERT_TRUE(FCTI.file().sql("SELECT FCTI.N_CUOTA, FCTI.DB_CR FROM FCTI WHERE FCTI.CNSFCT = 'S' ORDER BY FCTI.N_CUOTA"));
    ASSERT_TRUE(FCTI.file().next());
    EXPECT_EQ(FCTI().N_CUOTA, 1);
    ASSERT_TRUE(FCTI.file().next());
    EXPECT_EQ(FCTI().N_CUOTA, 2);
    EXPECT_EQ(FCTI().DB_CR.str(), "CR");
    EXPECT_EQ(FCTI().DETALLE.str(), "untouched");
    EXPECT_FALSE(FCTI.file().next());

    ASSERT_TRUE(FCTI.file().sql("SELECT * FROM FCTI WHERE CNSFCT = 'S' ORDER BY N_CUOTA DESC"));
    ASSERT_TRUE(FCTI.file().next());
    EXPECT_EQ(FCTI().VR_TOTAL, 20.0);
    EXPECT_EQ(FCTI().DETALLE.str(), "");
}

TEST_P(DataLayer, TheScratchTableGivesAnyStatementsColumnsAsText) {
    insertItem("W", 1, 10.25);
    insertItem("W", 2, 5.0, "CR");
    ASSERT_TRUE(WDUM.file().sql(
        "SELECT CNSFCT, SUM(CASE WHEN DB_CR = 'DB' THEN VR_TOTAL ELSE -VR_TOTAL END), COUNT(*) FROM FCTI GROUP BY CNSFCT"));
    ASSERT_TRUE(WDUM.file().next());
    EXPECT_EQ(WDUM().C1.str(), "W");
    EXPECT_DOUBLE_EQ(WDUM().C2.str().toDouble(), 5.25);
    EXPECT_EQ(WDUM().C3.str(), "2");
    EXPECT_FALSE(WDUM.file().next());

    ASSERT_TRUE(WDUM.file().sql("UPDATE FCTI SET ESTADO = '1' WHERE CNSFCT = 'W'"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI WHERE ESTADO = '1'"), "2");
}

TEST_P(DataLayer, QuotedTextGoesThroughTheLiteralFormatterUnchanged) {
    const QStringList texts{"O'Brien", "back\\slash", "semi;colon", "Ñandú áéíóú", "'; DROP TABLE FCT; --",
                            "\"double\"", "50% _x_"};
    int n = 0;
    for (const QString& t : texts) {
        const QString key = QString::number(++n);
        const QString sql = QStringLiteral("INSERT INTO FCT (CNSFCT, N_FACTURA, OBSERVACION) VALUES (") +
                            db().dialect().literal(key) + QStringLiteral(", ") + db().dialect().literal(key) +
                            QStringLiteral(", ") +
                            db().dialect().literal(t) + QStringLiteral(")");
        ASSERT_TRUE(WDUM.file().sql(sql)) << db().errorText().toStdString();
    }
    n = 0;
    for (const QString& t : texts) {
        FCT().clear();
        ASSERT_TRUE(FCT.file().sql(QStringLiteral("SELECT * FROM FCT WHERE OBSERVACION = ") + db().dialect().literal(t)));
        ASSERT_TRUE(FCT.file().next()) << t.toStdString();
        EXPECT_EQ(FCT().OBSERVACION.str(), t);
        EXPECT_EQ(FCT().CNSFCT.str(), QString::number(++n));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), QString::number(texts.size()));
}

TEST_P(DataLayer, RefusedStatementsAndMissingTablesReportTheDatabasesMessage) {
    struct Sink : ErrorSink {
        std::vector<ErrorStatus> seen;
        void report(const ErrorStatus& s) override { seen.push_back(s); }
    } sink;
    db().setErrors(&sink);
    EXPECT_FALSE(FCT.file().sql("SELEC nonsense"));
    EXPECT_EQ(db().errorCode(), DriverError);
    EXPECT_FALSE(db().status().fileMessage.isEmpty());
    ASSERT_EQ(sink.seen.size(), 1u);
    // The quiet form leaves the same status and says nothing.
    EXPECT_FALSE(FCT.file().trySql("SELEC nonsense"));
    EXPECT_EQ(db().errorCode(), DriverError);
    EXPECT_FALSE(db().status().reason().isEmpty());
    ASSERT_EQ(sink.seen.size(), 1u);

    exec("DROP TABLE FCTI");
    FCTI.file().close();
    EXPECT_FALSE(FCTI.file().open());
    EXPECT_EQ(db().errorCode(), NoFileError);
    EXPECT_FALSE(db().status().fileMessage.isEmpty());
    EXPECT_EQ(sink.seen.size(), 2u);
    db().setErrors(nullptr);
}

TEST_P(DataLayer, ADatabaseThatCannotBeOpenedSaysWhy) {
    Context other(unreachable());
    ContextScope scope(other);
    EXPECT_FALSE(FCT.file().open());
    EXPECT_EQ(other.errorCode(), FileNotOpenError);
    EXPECT_FALSE(other.status().fileMessage.isEmpty());
}

TEST_P(DataLayer, AFailedStepRollsBackEveryWriteOfTheTransaction) {
    insertItem("T", 1, 1.0);
    ASSERT_TRUE(db().beginTransaction({"FCT", "FCTI"}));
    insertItem("T", 2, 2.0);
    FCTI().CNSFCT = "T";
    FCTI().N_CUOTA = 1;
    EXPECT_FALSE(FCTI.file().tryInsert());  // the failed step
    ASSERT_TRUE(db().rollback());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "1");

    ASSERT_TRUE(db().beginTransaction({"FCTI"}));
    insertItem("T", 3, 3.0);
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "2");
}

TEST_P(DataLayer, ATransactionWaitsOneSecondForTablesHeldByAnotherUser) {
    ASSERT_TRUE(db().beginTransaction({"FCT", "FCTI"}));
    insertItem("H", 1, 1.0);

    bool began = true;
    int code = 0;
    qint64 waited = 0;
    int rowsSeen = -1;
    std::thread other([&] {
        Context second(config());
        ContextScope scope(second);
        QElapsedTimer t;
        t.start();
        began = second.beginTransaction({"FCT", "FCTI"});
        waited = t.elapsed();
        code = second.errorCode();
        QSqlQuery q(second.db());
        if (q.exec("SELECT COUNT(*) FROM FCTI") && q.next()) rowsSeen = q.value(0).toInt();
    });
    other.join();
    EXPECT_FALSE(began);
    EXPECT_EQ(code, LockedError);
    EXPECT_GE(waited, 900);
    EXPECT_LT(waited, 5000);
    EXPECT_EQ(rowsSeen, 0);  // the other user sees nothing of the open transaction
    ASSERT_TRUE(db().commit());

    std::thread after([&] {
        Context second(config());
        ContextScope scope(second);
        began = second.beginTransaction({"FCT", "FCTI"});
        if (began) second.commit();
    });
    after.join();
    EXPECT_TRUE(began);
}

ZORT_ON_EVERY_DATABASE(DataLayer);

} // namespace
