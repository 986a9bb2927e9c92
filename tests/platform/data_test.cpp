// Record access, statements and transactions on the real databases.
#include "fixtures/database_fixture.h"

#include "platform/data/buffer_snapshot.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/epr.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/wdum.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <thread>

using namespace zort;
using namespace zort::data;
using namespace zort::tables;

namespace {

// The tests share one record buffer per table: FCTI() is the buffer and FCTI.file() the manager
// that reads rows into it and writes rows from it. A test types a key into the buffer, calls the
// manager, then looks at the buffer, at db()'s status or at the table itself through scalar().
class DataLayer : public zort::testing::DatabaseTest {
protected:
    // Overwrites the shared FCTI buffer and leaves it on the row just written, so a caller must
    // type its own key again afterwards; some tests rely on that leftover row to provoke a
    // duplicate. The ASSERT ends only this helper, not the test that called it.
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
        // Neighbouring fields differ by one: with seed 7, field 0 gets 7 and field 3 gets 10. A
        // given field also changes from record to record when the seeds do, which keeps keys
        // distinct.
        const int v = seed + static_cast<int>(i);
        switch (f.type) {
        case FieldType::CString:
        case FieldType::String:
            // The name comes first and the number last, so a field too short for both keeps only
            // the start of its name and no longer varies with the seed. The ñ makes a size counted
            // in bytes instead of characters show.
            t.setValue(r, static_cast<int>(i),
                       QStringLiteral("%1-ñ-%2").arg(f.name).arg(v).left(f.maxChars()));
            break;
        case FieldType::Byte:
            // The remainder keeps the value inside a byte, at the price of repeats: 7 and 257 both
            // give 7.
            t.setValue(r, static_cast<int>(i), v % 250);
            break;
        case FieldType::Short:
            t.setValue(r, static_cast<int>(i), -v);
            break;
        case FieldType::Date:
            // Never 0, which stands for no date; the tests that need one set it themselves.
            t.setValue(r, static_cast<int>(i), makeDate(2024, 2, 29) + v);
            break;
        case FieldType::Real:
            // Gives a fraction that a binary number can't hold exactly: for v = 8 it is 8001.005.
            // It must come back as the same double.
            t.setValue(r, static_cast<int>(i), v * 1000.125 + 0.005);
            break;
        default:
            // Already beyond 16 bits for v = 1, so a wider integer squeezed through a short would
            // show.
            t.setValue(r, static_cast<int>(i), v * 100003);
            break;
        }
    }
}

// Compares through the definition, field by field, and goes on after a difference, so one run
// names all the fields that differ.
void expectSameRecord(const TableDef& t, const void* a, const void* b) {
    for (size_t i = 0; i < t.fields().size(); ++i)
        EXPECT_EQ(t.value(a, static_cast<int>(i)), t.value(b, static_cast<int>(i))) << t.fields()[i].name;
}

// A database made by an earlier version, whose table lacks fields added since: the start's table
// creation adds them with their defaults and keeps the rows, and a second run sends nothing new.
TEST_P(DataLayer, ATableOfAnEarlierVersionGetsTheFieldsAddedSince) {
    exec(QStringLiteral("DROP TABLE EPR"));
    // Takes the column types of this database's dialect from fields 0 and 1 of the definition, so
    // COMPANIA and CIUDAD must stay the first two fields of EPR, in this order.
    exec(QStringLiteral("CREATE TABLE EPR (COMPANIA ") +
         db().dialect().columnDefinition(EPR.def().fields()[0]) + QStringLiteral(", CIUDAD ") +
         db().dialect().columnDefinition(EPR.def().fields()[1]) + QStringLiteral(")"));
    exec(QStringLiteral("INSERT INTO EPR (COMPANIA, CIUDAD) VALUES ('07', '11001')"));
    ASSERT_TRUE(createTables(db(), tables::allTables())) << db().errorText().toStdString();
    EPR().clear();
    EPR().COMPANIA = "07";
    ASSERT_TRUE(EPR.file().tryFetch(EPRLLAVE)) << db().errorText().toStdString();
    EXPECT_EQ(EPR().CIUDAD.str(), QStringLiteral("11001"));
    // The old row has no value of its own for the added columns: they must read as blank, and the
    // update below must be able to fill them.
    EXPECT_TRUE(EPR().NOMBRE.isBlank());
    EXPECT_TRUE(EPR().TP_APLICACION.isBlank());
    EPR().NOMBRE = "Nueva";
    EXPECT_TRUE(EPR.file().tryUpdate()) << db().errorText().toStdString();
    // The name written just before tells a table left alone from one made anew: a second run that
    // recreated EPR would lose it.
    EXPECT_TRUE(createTables(db(), tables::allTables())) << db().errorText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM EPR WHERE COMPANIA = '07'")),
              QStringLiteral("Nueva"));
}

TEST_P(DataLayer, EveryFieldOfACommitmentAndItemRoundTrips) {
    // FCT and FCTI go through the same steps by their definitions alone, so a field added to
    // either is covered without a change here.
    for (const TableDef* t : {&FCTRecord::def(), &FCTIRecord::def()}) {
        void* written = t->createRecord();
        fillEveryField(*t, written, 7);
        FileManager& fm = db().file(*t);
        // The manager inserts what its own buffer holds, so the filled record is copied there; the
        // separate copy stays as the reference for the comparison.
        t->copyRecord(fm.record(), written);
        ASSERT_TRUE(fm.insert()) << db().errorText().toStdString();
        // Without this the comparison could pass on values left over from the insert instead of
        // those the database returned.
        t->clearRecord(fm.record());
        // The unique key brings the row back.
        for (int f : t->keys()[t->primaryKey()].fields)
            t->setValue(fm.record(), f, t->value(written, f));
        ASSERT_TRUE(fm.fetch(t == &FCTRecord::def() ? FCTLLAVE0 : FCTILLAVE))
            << db().errorText().toStdString();
        expectSameRecord(*t, written, fm.record());
        t->destroyRecord(written);
    }
}

// A REAL the database kept in an integer column reaches the field rounded; one no integer holds
// reaches it as 0, not as whatever an undefined conversion makes of it.
TEST(DataLayerValues, ADoubleForAnIntegerFieldIsRoundedOrRefusedAsNothing) {
    // Works on a bare record through its definition and needs no open database, hence a plain TEST
    // that runs once.
    const TableDef& t = FCTIRecord::def();
    void* r = t.createRecord();
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. 32767 is the largest value of a
    // 16-bit integer and must pass whole, while 1e300 and NaN become 0.
    const std::pair<double, qint64> cases[] = {
        {12.4, 12}, {2.5, 3}, {-2.5, -3}, {32767.0, 32767}, {1e300, 0}, {-1e300, 0}, {std::nan(""), 0},
    };
    for (const char* field : {"N_CUOTA", "PLAZO"})
        for (const auto& [v, want] : cases) {
            const int f = t.fieldIndex(QString::fromLatin1(field));
            ASSERT_GE(f, 0) << field;
            t.setValue(r, f, QVariant(v));
            EXPECT_EQ(t.value(r, f).toLongLong(), want) << field << " " << v;
        }
    t.destroyRecord(r);
}

// The bulk path writes what one insert at a time writes, texts that need escaping included, and a
// taken key writes none of them. Enough rows for several statements on SQLite, the last one short.
TEST_P(DataLayer, ManyRowsWrittenAtOnceReadBackAsWrittenOrNotAtAll) {
    const TableDef& t = FCTIRecord::def();
    std::vector<void*> written;
    // Seeds 11 apart give each row its own CNSFCT and N_CUOTA: field k of row i is made from 11 *
    // i + k.
    for (int i = 0; i < 70; ++i) {
        written.push_back(t.createRecord());
        fillEveryField(t, written.back(), 11 * i);
    }
    // Tab, newline, carriage return, backslash and \N each have a meaning in PostgreSQL's COPY
    // text format, \N being its NULL. Here they must all come back as plain characters of the
    // text.
    static_cast<FCTIRecord*>(written[1])->DETALLE = QStringLiteral("tab\there\nline \\N back\\slash\r");
    // U+FEFF at the start of a text is also the byte order mark, which a decoder may drop; here it
    // belongs to the value.
    static_cast<FCTIRecord*>(written[2])->DETALLE = QString(QChar(0xFEFF)) + QStringLiteral("first");
    // A row with no date among rows that have one, so the bulk path has to write both in the same
    // batch.
    static_cast<FCTIRecord*>(written[2])->F_P_C = 0;
    ASSERT_TRUE(FCTI.file().insertMany({written.begin(), written.end()})) << db().errorText().toStdString();
    // Each row is fetched by its own key into a cleared buffer, so a row missing from the middle
    // is caught as well as one written wrongly.
    for (void* w : written) {
        FCTI().clear();
        FCTI().CNSFCT = static_cast<FCTIRecord*>(w)->CNSFCT;
        FCTI().N_CUOTA = static_cast<FCTIRecord*>(w)->N_CUOTA;
        ASSERT_TRUE(FCTI.file().fetch(FCTILLAVE));
        expectSameRecord(t, w, FCTI.file().record());
    }
    // The taken key in the second statement of the batch: the first one's rows go too.
    std::vector<void*> more;
    for (int i = 0; i < 40; ++i) {
        more.push_back(t.createRecord());
        fillEveryField(t, more.back(), 1000 + 13 * i);
    }
    // Holds only pointers. Replacing entry 35 below leaves more[35] in its own vector, so each
    // record is still destroyed once, and written[0] is destroyed with the others of its vector.
    std::vector<const void*> batch{more.begin(), more.end()};
    batch[35] = written[0];
    EXPECT_FALSE(FCTI.file().insertMany(batch));
    EXPECT_EQ(db().errorCode(), DuplicateKeyError);
    // The 35 good rows before the taken key must be gone too: a count of 105 would mean they had
    // stayed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "70");
    for (void* m : more)
        t.destroyRecord(m);
    for (void* w : written)
        t.destroyRecord(w);
}

// Every insert stores a text as storedText makes it and a date as its ISO day, whichever
// characters the text holds.
TEST_P(DataLayer, InsertedTextsAndDatesAreStoredAsTheirStoredForm) {
    struct Case {
        const char* name;
        QString text;
        Date day;
    };
    // Trailing blanks, blanks alone, letters beyond ASCII, a NUL and half of a surrogate pair are
    // the texts a shortcut for plain ones could get wrong. The last case also has day 0, no date.
    const std::vector<Case> cases = {
        {"plain with trailing blanks", QStringLiteral("abc   "), makeDate(2024, 2, 29)},
        {"only blanks", QStringLiteral("   "), makeDate(1900, 1, 1)},
        {"accented with trailing blanks", QStringLiteral("año  "), makeDate(2099, 12, 31)},
        {"a NUL inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b "), makeDate(1801, 1, 28)},
        {"a lone surrogate", QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        FCTI().clear();
        FCTI().CNSFCT = QStringLiteral("T%1").arg(i);
        FCTI().N_CUOTA = 1;
        FCTI().DETALLE = cases[i].text;
        FCTI().F_P_C = cases[i].day;
        ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
        const QString where = QStringLiteral(" FROM FCTI WHERE CNSFCT = 'T%1'").arg(i);
        // The expected text comes from the buffer and not from the case, so whatever the field
        // itself does to a text on assignment is already counted in.
        EXPECT_EQ(scalar(QStringLiteral("SELECT DETALLE") + where), storedText(FCTI().DETALLE.str()));
        // Day 0 must be stored as NULL, not as some early date: only the last case counts one row
        // here.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" AND F_P_C IS NULL")),
                  cases[i].day == 0 ? "1" : "0");
        FCTI().clear();
        FCTI().CNSFCT = QStringLiteral("T%1").arg(i);
        FCTI().N_CUOTA = 1;
        ASSERT_TRUE(FCTI.file().fetch(FCTILLAVE));
        EXPECT_EQ(FCTI().F_P_C, cases[i].day);
    }
}

// After many rows are written, a delete takes the last of them, as after writing them one by one.
TEST_P(DataLayer, ADeleteAfterManyRowsWrittenTakesTheLastOfThem) {
    const TableDef& t = FCTIRecord::def();
    std::vector<void*> written;
    for (int i = 0; i < 3; ++i) {
        written.push_back(t.createRecord());
        fillEveryField(t, written.back(), 13 * i);
    }
    ASSERT_TRUE(FCTI.file().insertMany({written.begin(), written.end()})) << db().errorText().toStdString();
    // Nothing was fetched since the batch, so remove() has to know the current row from insertMany
    // itself.
    ASSERT_TRUE(FCTI.file().remove()) << db().errorText().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "2");
    FCTI().clear();
    // The count alone would not tell which row went; looking up the key of the third shows it was
    // that one.
    FCTI().CNSFCT = static_cast<FCTIRecord*>(written[2])->CNSFCT;
    FCTI().N_CUOTA = static_cast<FCTIRecord*>(written[2])->N_CUOTA;
    EXPECT_FALSE(FCTI.file().fetch(FCTILLAVE));
    for (void* w : written)
        t.destroyRecord(w);
}

// The quiet form of many rows refused leaves the same status and tells no one; either form leaves
// the buffer as the caller left it.
TEST_P(DataLayer, ManyRowsRefusedAreToldOnlyByTheLoudForm) {
    // Counts the reports that reach it. It lives on the stack of this test, so it is taken off the
    // context again at the end.
    struct Sink : ErrorSink {
        int seen = 0;
        void report(const ErrorStatus&) override { ++seen; }
    } sink;
    db().setErrors(&sink);
    insertItem("T", 1, 1.0);
    const TableDef& t = FCTIRecord::def();
    void* taken = t.createRecord();
    // insertItem left the buffer on the row it wrote, so this copy carries a key that is already
    // in the table.
    t.copyRecord(taken, FCTI.file().record());
    FCTI().clear();
    FCTI().CNSFCT = "CALLER";
    // The quiet form goes first because the counter is never reset: it must still be 0 after
    // tryInsertMany and 1 after insertMany.
    for (const bool loud : {false, true}) {
        SCOPED_TRACE(loud ? "insertMany" : "tryInsertMany");
        const bool ok = loud ? FCTI.file().insertMany({taken}) : FCTI.file().tryInsertMany({taken});
        EXPECT_FALSE(ok);
        EXPECT_EQ(db().errorCode(), DuplicateKeyError);
        EXPECT_EQ(sink.seen, loud ? 1 : 0);
        EXPECT_EQ(FCTI().CNSFCT.str(), QStringLiteral("CALLER"));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "1");
    t.destroyRecord(taken);
    db().setErrors(nullptr);
}

TEST_P(DataLayer, TextsAreCutToTheirSizeAndCompareWithoutTrailingBlanks) {
    FCT().clear();
    // The cut happens on assignment, before any database is involved: 60 nines become 40, and the
    // 20 digits of the number below become 16.
    FCT().CNSFCT = QString(60, QLatin1Char('9'));
    FCT().N_FACTURA = QStringLiteral("12345678901234567890");
    EXPECT_EQ(FCT().CNSFCT.str().size(), 40);
    EXPECT_EQ(FCT().N_FACTURA.str(), QStringLiteral("1234567890123456"));
    FCT().CLASE = "P  ";
    EXPECT_TRUE(FCT().CLASE == "P");
    ASSERT_TRUE(FCT.file().insert());

    FCT().clear();
    // Forty nines find the row that was typed with sixty, because the key was cut before it was
    // stored.
    FCT().CNSFCT = QString(40, QLatin1Char('9'));
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    EXPECT_EQ(FCT().N_FACTURA.str(), QStringLiteral("1234567890123456"));
}

TEST_P(DataLayer, AStoredBlankEqualsTheEmptyAndTheBlankLiteral) {
    FCT().clear();
    FCT().CNSFCT = "K1";
    FCT().ESTADO = " ";
    ASSERT_TRUE(FCT.file().insert());
    // By default SQLite takes ' ' and '' as different texts. Here a stored blank must equal both,
    // and the <> test must agree with the = test.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE ESTADO = ' '"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE ESTADO = ''"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE ESTADO <> ' '"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'K1   '"), "1");
    // An empty text is stored as a text, unlike a missing date, which is stored as NULL.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE ESTADO IS NULL"), "0");
    // LIKE has no wildcard here, so it matches only if the key was stored without padding up to
    // the column's size.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE CNSFCT LIKE 'K1'"), "1");
}

TEST_P(DataLayer, ADuplicateItemIsRefusedAndNothingIsWritten) {
    insertItem("C1", 1, 100.0);
    FCTI().clear();
    FCTI().CNSFCT = "C1";
    FCTI().N_CUOTA = 1;
    FCTI().VR_TOTAL = 999.0;
    // The quiet form, which must still leave the error code and the database's message in the
    // status.
    EXPECT_FALSE(FCTI.file().tryInsert());
    EXPECT_EQ(db().errorCode(), DuplicateKeyError);
    EXPECT_FALSE(db().status().fileMessage.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "1");
    // The old amount must still be there: a write that replaced the row on a taken key would also
    // leave a count of 1, but with 999.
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
    // The fetch fills the whole buffer before one field is changed. Updating from the cleared
    // buffer instead would put blanks and zeros over the fields this test wants kept.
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
    // The buffer now names row 1 while the row that was read is row 2. The refused update must
    // forget neither, so that the next one, with 5, still rewrites row 2.
    FCTI().N_CUOTA = 1; // taken
    EXPECT_FALSE(FCTI.file().tryUpdate());
    EXPECT_EQ(db().errorCode(), DuplicateKeyError);
    FCTI().N_CUOTA = 5;
    ASSERT_TRUE(FCTI.file().update());
    // The amount of 20 shows that the row renumbered to 5 is the former row 2 and not row 1, which
    // holds 10.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI WHERE N_CUOTA = 5 AND VR_TOTAL = 20"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "2");
    // After the update the current row is the one now numbered 5, so the delete takes that one and
    // leaves row 1.
    ASSERT_TRUE(FCTI.file().remove());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "1");
}

TEST_P(DataLayer, AMissingRowLeavesTheBufferAlone) {
    FCT().clear();
    FCT().CNSFCT = "NOPE";
    // Typed outside the key, so it tells whether a failed fetch cleared or overwrote the buffer.
    FCT().N_FACTURA = "typed";
    EXPECT_FALSE(FCT.file().tryFetch(FCTLLAVE0));
    EXPECT_EQ(db().errorCode(), RecordNotFoundError);
    EXPECT_EQ(FCT().N_FACTURA.str(), "typed");
}

// A routine that gives a caller its buffers back: one of them alone, or all, as they were copied,
// whatever was read or typed into them since.
TEST_P(DataLayer, ASnapshotPutsBackTheBuffersItCopied) {
    FCT().clear();
    FCT().CNSFCT = "KEEP";
    FCTI().clear();
    FCTI().N_CUOTA = 3;
    // Copies both buffers as they are at this point; what is typed afterwards goes to the live
    // buffers and not to the copies.
    const BufferSnapshot caller{&FCT.def(), &FCTI.def()};
    FCT().CNSFCT = "OTHER";
    FCTI().N_CUOTA = 9;
    // Names one definition, so only FCTI goes back to 3 and FCT keeps OTHER.
    caller.restore(FCTI.def());
    EXPECT_EQ(FCT().CNSFCT.str(), "OTHER");
    EXPECT_EQ(FCTI().N_CUOTA, 3);
    // Changed a second time so that the full restore has something to undo in FCTI as well. It
    // also shows that one snapshot can be put back more than once.
    FCTI().N_CUOTA = 9;
    caller.restore();
    EXPECT_EQ(FCT().CNSFCT.str(), "KEEP");
    EXPECT_EQ(FCTI().N_CUOTA, 3);
}

TEST_P(DataLayer, ScansFollowTheKeyWithinTheirRangeBothWays) {
    // Written out of order, so the order of the scans can only come from the key.
    for (int n : {3, 1, 2})
        insertItem("A", n, n);
    for (int n : {1, 2})
        insertItem("B", n, 10 + n);
    insertItem("C", 1, 99);

    FCTI().CNSFCT = "B";
    // The 1 fixes the first field of the key at the value in the buffer: the scan gives the rows
    // of B and stops before C1.
    ASSERT_TRUE(FCTI.file().setRange(FCTILLAVE, 1));
    QStringList seen;
    while (FCTI.file().next())
        seen << QStringLiteral("%1%2").arg(FCTI().CNSFCT.str()).arg(FCTI().N_CUOTA);
    EXPECT_EQ(seen, QStringList({"B1", "B2"}));
    EXPECT_EQ(db().errorCode(), NoRecordError);

    FCTI().CNSFCT = "A";
    ASSERT_TRUE(FCTI.file().setRange(FCTILLAVE, 1));
    seen.clear();
    // On a fresh range previous() starts from its end, so the first row read is the last of the
    // range.
    while (FCTI.file().previous())
        seen << QString::number(FCTI().N_CUOTA);
    EXPECT_EQ(seen, QStringList({"3", "2", "1"}));

    // From a position across the whole table, and turning round.
    FCTI().CNSFCT = "A";
    FCTI().N_CUOTA = 3;
    // Unlike setRange(), set() fixes no field: it places the scan at A3, which is itself the first
    // row read, and lets it run on into B.
    ASSERT_TRUE(FCTI.file().set(FCTILLAVE));
    seen.clear();
    // The limit of three leaves C1 unread, so the scan is still open when it turns round.
    for (int i = 0; i < 3 && FCTI.file().next(); ++i)
        seen << QStringLiteral("%1%2").arg(FCTI().CNSFCT.str()).arg(FCTI().N_CUOTA);
    EXPECT_EQ(seen, QStringList({"A3", "B1", "B2"}));
    // The scan stands on B2, so turning round gives the row before it and not B2 again.
    ASSERT_TRUE(FCTI.file().previous());
    EXPECT_EQ(QStringLiteral("%1%2").arg(FCTI().CNSFCT.str()).arg(FCTI().N_CUOTA), "B1");
}

TEST_P(DataLayer, ScansSurviveWritesAndLongRanges) {
    // 1100 rows need more than two of the scan's pages of 500, so the scan must pick up its place
    // again at least twice.
    for (int n = 1; n <= 1100; ++n)
        insertItem("L", n, n);
    FCTI().CNSFCT = "L";
    ASSERT_TRUE(FCTI.file().setRange(FCTILLAVE, 1));
    int count = 0, last = 0;
    while (FCTI.file().next()) {
        ++count;
        // Consecutive numbers leave no room for a row skipped or read twice, at the joins between
        // pages above all.
        EXPECT_EQ(FCTI().N_CUOTA, last + 1);
        last = FCTI().N_CUOTA;
        FCTI().VR_TOTAL = -1;
        // Updates through the same manager that is scanning: the write must not move or end the
        // scan.
        ASSERT_TRUE(FCTI.file().update());
    }
    EXPECT_EQ(count, 1100);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI WHERE VR_TOTAL = -1"), "1100");
}

// Every start, both directions, inclusive or not, against the rows sorted here: a scan sees the
// rows that follow its position in key order and no other, page after page.
TEST_P(DataLayer, ScansFromAnyPositionGiveTheRowsThatFollowItInKeyOrder) {
    std::vector<std::pair<QString, int>> rows;
    for (const char* cns : {"A", "B", "b", "C"})
        for (int n : {1, 2, 7})
            rows.push_back({QString::fromLatin1(cns), n});
    for (auto& [cns, n] : rows)
        insertItem(cns, n, n);
    // QString orders by character code, so the order is A, B, C, b. The databases must sort the
    // key the same way, not as a language's collation would.
    std::sort(rows.begin(), rows.end());
    auto label = [] { return QStringLiteral("%1%2").arg(FCTI().CNSFCT.str()).arg(FCTI().N_CUOTA); };
    // Positions on a row, between rows and past either end. A3 does not exist: forward it starts
    // at A7, backward at A2. Z gives an empty range, and so does C3 with both fields fixed.
    const struct {
        const char* cns;
        int n;
        int fixed; // -1: set(), else setRange() over that many fields
    } starts[] = {{"", 0, -1},  {"A", 1, -1}, {"A", 3, -1}, {"B", 7, -1}, {"b", 0, -1}, {"C", 7, -1},
                  {"D", 0, -1}, {"B", 0, 1},  {"b", 5, 1},  {"Z", 0, 1},  {"C", 2, 2},  {"C", 3, 2}};
    for (const auto& st : starts)
        for (bool forward : {true, false}) {
            QStringList expected;
            const std::pair<QString, int> at{QString::fromLatin1(st.cns), st.n};
            for (const auto& r : rows) {
                const bool inRange =
                    st.fixed < 1 || (r.first == at.first && (st.fixed < 2 || r.second == at.second));
                // Within a range the start is the edge of the range and not the position: b with
                // N_CUOTA 5 and one fixed field gives b1, b2 and b7 forward.
                const bool after = st.fixed >= 1 || (forward ? r >= at : r <= at);
                if (inRange && after) expected << QStringLiteral("%1%2").arg(r.first).arg(r.second);
            }
            // The rows were gathered in ascending order; a backward scan meets them from the last
            // to the first.
            if (!forward) std::reverse(expected.begin(), expected.end());
            FCTI().clear();
            FCTI().CNSFCT = st.cns;
            FCTI().N_CUOTA = static_cast<std::int16_t>(st.n);
            ASSERT_TRUE(st.fixed < 0 ? FCTI.file().set(FCTILLAVE)
                                     : FCTI.file().setRange(FCTILLAVE, st.fixed));
            QStringList seen;
            while (forward ? FCTI.file().next() : FCTI.file().previous())
                seen << label();
            EXPECT_EQ(seen, expected)
                << st.cns << st.n << " fixed " << st.fixed << (forward ? " next" : " previous");
            // An empty range and a finished one must end the same way, with NoRecordError, which a
            // driver failure part-way would not give.
            EXPECT_EQ(db().errorCode(), NoRecordError);
        }
}

// Rows written during a scan: the scan reads ahead a page of 500 rows, as they were when read; past
// it, a row inserted ahead is read and one deleted ahead is not; a row changed or inserted behind is
// never read (again).
TEST_P(DataLayer, ScansSeeWritesAheadOfThemAndNeverRepeatARow) {
    // Odd numbers only, 600 rows, so the even ones inserted during the scan never meet a taken
    // key.
    for (int n = 1; n <= 1200; n += 2)
        insertItem("W", n, n);
    FCTI().CNSFCT = "W";
    ASSERT_TRUE(FCTI.file().setRange(FCTILLAVE, 1));
    std::vector<int> seen;
    while (FCTI.file().next()) {
        // Kept apart because the writes below go through the same buffer the scan fills.
        const int n = FCTI().N_CUOTA;
        seen.push_back(n);
        // At 499 the row 502 is inserted and 503 deleted, but the page up to 999 was already read:
        // 502 is missed and 503 still seen. At 999 the page is used up, so 1002 is seen and 1003
        // is not.
        if (n == 499 || n == 999) {
            FCTI().VR_TOTAL = -1;
            // Done before the inserts, while the buffer and its current row are still those of the
            // scan.
            ASSERT_TRUE(FCTI.file().update());
            insertItem("W", n + 2 + 1, 0);   // ahead: read
            insertItem("W", n - 1 - 100, 0); // behind: not read
            // The fetch and the delete move the manager to another row, yet the next next() must
            // go on from n, not from the row deleted here.
            FCTI().CNSFCT = "W";
            FCTI().N_CUOTA = static_cast<std::int16_t>(n + 4);
            ASSERT_TRUE(FCTI.file().fetch(FCTILLAVE));
            ASSERT_TRUE(FCTI.file().remove()); // ahead: not read
        }
    }
    // 499 is in the middle of the first page (1..999), 999 ends it.
    std::vector<int> expected;
    for (int n = 1; n <= 1200; n += 2)
        if (n != 1003) expected.push_back(n);
    expected.insert(std::lower_bound(expected.begin(), expected.end(), 1002), 1002);
    // Joined into one line of text so that a failure shows the two sequences side by side.
    auto text = [](const std::vector<int>& v) {
        QStringList l;
        for (int n : v)
            l << QString::number(n);
        return l.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(text(seen), text(expected));
}

// The condition a key holding a date seeks with: no date first ascending and last descending, from
// every position, on both databases.
TEST_P(DataLayer, TheSeekConditionKeepsNoDateFirstFromEveryPosition) {
    // Already in the order expected, so the index serves as the position. D2 and D3 share a day
    // and N1 and N2 have none, so in both pairs only CNSFCT decides.
    const std::vector<std::pair<Date, QString>> sorted{{0, "N1"},
                                                       {0, "N2"},
                                                       {makeDate(2023, 12, 31), "D1"},
                                                       {makeDate(2024, 1, 5), "D2"},
                                                       {makeDate(2024, 1, 5), "D3"}};
    for (const auto& [date, cns] : sorted) {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().N_FACTURA = cns;
        FCT().F_VENCE = date;
        ASSERT_TRUE(FCT.file().insert());
    }
    const Dialect& d = db().dialect();
    for (size_t at = 0; at < sorted.size(); ++at)
        for (bool forward : {true, false})
            for (bool inclusive : {true, false}) {
                const auto& [date, cns] = sorted[at];
                // One entry per key field, the most significant first. For a position without a
                // date the literal is empty and the third value says so; the last value marks
                // F_VENCE as a field that may hold no date.
                std::vector<Dialect::SeekField> seek{
                    {QStringLiteral("F_VENCE"), date ? d.literal(isoDate(date)) : QString(), date == 0, true},
                    {QStringLiteral("CNSFCT"), d.literal(cns), false, false}};
                // The condition and the order must run the same way: going backward turns every
                // term to descending, and no date then comes last.
                const QString text = QStringLiteral("SELECT * FROM FCT WHERE ") +
                                     Dialect::seekCondition(seek, forward, inclusive, nullptr) +
                                     QStringLiteral(" ORDER BY ") + d.orderTerm("F_VENCE", !forward, true) +
                                     ", " + d.orderTerm("CNSFCT", !forward, false);
                ASSERT_TRUE(FCT.file().sql(text)) << text.toStdString();
                QStringList seen, expected;
                while (FCT.file().next())
                    seen << FCT().CNSFCT.str();
                // For position 1, which is N2, going forward gives D1 D2 D3, with N2 before them
                // when inclusive; going backward gives N1, with N2 before it when inclusive.
                for (size_t i = 0; i < sorted.size(); ++i)
                    if (forward ? (i > at || (inclusive && i == at)) : (i < at || (inclusive && i == at)))
                        expected << sorted[i].second;
                if (!forward) std::reverse(expected.begin(), expected.end());
                EXPECT_EQ(seen, expected) << text.toStdString();
            }
}

TEST_P(DataLayer, NoDateSortsFirstInAKeyScan) {
    // FCTLLAVE1 starts with the third party; dates are not in keys of FCT, so use a statement order.
    for (auto [cns, date] : std::vector<std::pair<const char*, Date>>{
             {"D2", makeDate(2024, 1, 5)}, {"D0", 0}, {"D1", makeDate(2023, 12, 31)}}) {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().N_FACTURA = cns; // a number is used once per company and class
        FCT().F_VENCE = date;
        ASSERT_TRUE(FCT.file().insert());
    }
    FCT().clear();
    FCT().CNSFCT = "D0";
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    // The NULL in the table comes back to the field as 0, so the caller has one value for no date.
    EXPECT_EQ(FCT().F_VENCE, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE F_VENCE IS NULL"), "1");
    // A comparison with NULL is never true in SQL, so D0 is left out here although it sorts before
    // every day.
    EXPECT_EQ(scalar("SELECT CNSFCT FROM FCT WHERE F_VENCE < '2024-01-01'"), "D1");
}

TEST_P(DataLayer, StatementRowsFillTheFieldsTheyName) {
    insertItem("S", 1, 10.0);
    insertItem("S", 2, 20.0, "CR");
    FCTI().clear();
    // The first statement does not name DETALLE, so the text must survive both rows; the second,
    // with *, names it and must blank it.
    FCTI().DETALLE = "untouched";
    ASSERT_TRUE(FCTI.file().sql(
        "SELECT FCTI.N_CUOTA, FCTI.DB_CR FROM FCTI WHERE FCTI.CNSFCT = 'S' ORDER BY FCTI.N_CUOTA"));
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

// Rows read one after another, whether a row at a time or the whole result at once, each hold
// their own texts: a text equal to the row before's, one that differs in a letter, in its length,
// beyond ASCII, blank; the copies taken of earlier rows stay as they were read.
TEST_P(DataLayer, RowsReadOneAfterAnotherEachHoldTheirOwnTexts) {
    // Each neighbour pair is one way a text kept from the row before could be wrongly reused: AB
    // then AC has the same length, AC then A is shorter, and Ñu then Ña differs only past the
    // first letter.
    const QStringList details{"AB", "AB", "AC", "A", "AB", "", "Ñu", "Ñu", "Ña", "AB"};
    for (int n = 0; n < details.size(); ++n) {
        FCTI().clear();
        FCTI().CNSFCT = "T";
        FCTI().N_CUOTA = static_cast<std::int16_t>(n + 1);
        FCTI().DETALLE = details[n];
        // DB on rows 1, 4, 7 and 10 and CR between them, so this column changes on other rows than
        // DETALLE does.
        FCTI().DB_CR = n % 3 == 0 ? "DB" : "CR";
        ASSERT_TRUE(FCTI.file().insert()) << db().errorText().toStdString();
    }
    const QString statement = "SELECT FCTI.N_CUOTA, FCTI.DETALLE, FCTI.DB_CR FROM FCTI WHERE FCTI.CNSFCT = "
                              "'T' ORDER BY FCTI.N_CUOTA";
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "at once" : "a row at a time");
        FCTI().clear();
        ASSERT_TRUE(atOnce ? FCTI.file().trySqlAtOnce(statement) : FCTI.file().trySql(statement));
        std::vector<FCTIRecord> read;
        // The copies are compared only after the whole result was read, so one that still shared
        // its text with the buffer would show a later row's.
        while (FCTI.file().next())
            read.push_back(FCTI());
        // An ASSERT, because the loop below indexes by the number of texts and would read past the
        // end of a shorter result.
        ASSERT_EQ(read.size(), size_t(details.size()));
        for (int n = 0; n < details.size(); ++n) {
            EXPECT_EQ(read[size_t(n)].N_CUOTA, n + 1);
            EXPECT_EQ(read[size_t(n)].DETALLE.str(), details[n]) << n;
            EXPECT_EQ(read[size_t(n)].DB_CR.str(), n % 3 == 0 ? "DB" : "CR") << n;
        }
    }
    // Refused, the whole-result form fails as the other does, quietly, with the database's message.
    EXPECT_FALSE(FCTI.file().trySqlAtOnce("SELECT NOSUCHCOLUMN FROM FCTI"));
    EXPECT_EQ(db().errorCode(), DriverError);
    EXPECT_FALSE(db().status().reason().isEmpty());
}

// A statement over two tables names the fields they share twice: the statement's own table keeps
// its values, whether the rows come through the first read or a statement of the same shape again.
TEST_P(DataLayer, AJoinedTableNeverOverwritesTheStatementsOwnFields) {
    // ESTADO, CIUDAD and PLAZO exist in both tables and get different values in each. PRO's
    // columns come last in the joined row, so filling by bare name would leave I, MED and 90 in
    // FCT.
    PRO().clear();
    PRO().IDTERCERO = "T1";
    PRO().NIT = "N-1";
    PRO().ESTADO = "I";
    PRO().CIUDAD = "MED";
    PRO().PLAZO = "90";
    ASSERT_TRUE(PRO.file().insert()) << db().errorText().toStdString();
    FCT().clear();
    FCT().CNSFCT = "K1";
    FCT().IDTERCERO = "T1";
    // Blank on purpose: a value of PRO's that only filled in where FCT had nothing would show
    // here.
    FCT().ESTADO = "";
    FCT().CIUDAD = "BOG";
    FCT().PLAZO = 30;
    ASSERT_TRUE(FCT.file().insert()) << db().errorText().toStdString();
    for (int pass = 0; pass < 2; ++pass) {
        FCT().clear();
        ASSERT_TRUE(
            FCT.file().sql(QStringLiteral("SELECT * FROM FCT,PRO WHERE FCT.IDTERCERO = PRO.IDTERCERO AND "
                                          "PRO.NIT = 'N-1'")));
        ASSERT_TRUE(FCT.file().next()) << pass;
        EXPECT_EQ(FCT().CNSFCT.str(), "K1");
        EXPECT_EQ(FCT().ESTADO.str(), "") << pass;
        EXPECT_EQ(FCT().CIUDAD.str(), "BOG") << pass;
        EXPECT_EQ(FCT().PLAZO, 30) << pass;
        EXPECT_FALSE(FCT.file().next());
    }
}

TEST_P(DataLayer, TheScratchTableGivesAnyStatementsColumnsAsText) {
    insertItem("W", 1, 10.25);
    insertItem("W", 2, 5.0, "CR");
    // The columns of the result go to C1, C2 and C3 by position, whatever they are called; the sum
    // is 10.25 - 5 = 5.25.
    ASSERT_TRUE(WDUM.file().sql("SELECT CNSFCT, SUM(CASE WHEN DB_CR = 'DB' THEN VR_TOTAL ELSE -VR_TOTAL "
                                "END), COUNT(*) FROM FCTI GROUP BY CNSFCT"));
    ASSERT_TRUE(WDUM.file().next());
    EXPECT_EQ(WDUM().C1.str(), "W");
    // Compared as a number, because the text of a sum need not be written alike on both databases.
    EXPECT_DOUBLE_EQ(WDUM().C2.str().toDouble(), 5.25);
    EXPECT_EQ(WDUM().C3.str(), "2");
    EXPECT_FALSE(WDUM.file().next());

    // A statement that returns no rows goes through the same call, and its success is its whole
    // result.
    ASSERT_TRUE(WDUM.file().sql("UPDATE FCTI SET ESTADO = '1' WHERE CNSFCT = 'W'"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI WHERE ESTADO = '1'"), "2");
}

TEST_P(DataLayer, QuotedTextGoesThroughTheLiteralFormatterUnchanged) {
    // Each text has a character with a meaning somewhere in SQL: quotes, the backslash, the
    // semicolon, and the wildcards % and _, which are ordinary characters under =.
    const QStringList texts{"O'Brien",    "back\\slash", "semi;colon", "Ñandú áéíóú", "'; DROP TABLE FCT; --",
                            "\"double\"", "50% _x_"};
    int n = 0;
    for (const QString& t : texts) {
        const QString key = QString::number(++n);
        const QString sql = QStringLiteral("INSERT INTO FCT (CNSFCT, N_FACTURA, OBSERVACION) VALUES (") +
                            db().dialect().literal(key) + QStringLiteral(", ") + db().dialect().literal(key) +
                            QStringLiteral(", ") + db().dialect().literal(t) + QStringLiteral(")");
        ASSERT_TRUE(WDUM.file().sql(sql)) << db().errorText().toStdString();
    }
    n = 0;
    for (const QString& t : texts) {
        FCT().clear();
        // The literal is used here in a condition, after its use as an inserted value, so both
        // must give the same text.
        ASSERT_TRUE(FCT.file().sql(QStringLiteral("SELECT * FROM FCT WHERE OBSERVACION = ") +
                                   db().dialect().literal(t)));
        ASSERT_TRUE(FCT.file().next()) << t.toStdString();
        EXPECT_EQ(FCT().OBSERVACION.str(), t);
        EXPECT_EQ(FCT().CNSFCT.str(), QString::number(++n));
    }
    // Counting every row also shows that FCT is still there: the text holding a DROP TABLE was
    // stored and not run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), QString::number(texts.size()));
}

// Statements that differ only in their values share one prepared form on SQLite: each must still
// read its own rows, also when another statement of the same form was left half read, and when
// more forms came between than are kept.
TEST_P(DataLayer, StatementsThatDifferOnlyInTheirValuesEachReadTheirOwnRows) {
    for (int n = 1; n <= 3; ++n)
        insertItem("A", n, n * 10.0);
    insertItem("O'B", 1, 5.0);
    const auto lit = [this](const QString& v) { return db().dialect().literal(v); };
    // Always the same shape, with only the key and the number changing, and the key written by the
    // dialect's formatter.
    const auto items = [&](const QString& cns, int above) {
        return QStringLiteral("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + lit(cns) +
               QStringLiteral(" AND FCTI.N_CUOTA > ") + QString::number(above) +
               QStringLiteral(" ORDER BY N_CUOTA");
    };
    // Left with rows 2 and 3 unread, so the shared form is still in use when the statements below
    // ask for it again.
    ASSERT_TRUE(FCTI.file().sql(items("A", 0)));
    ASSERT_TRUE(FCTI.file().next());
    EXPECT_EQ(FCTI().N_CUOTA, 1);
    // Half read, then the same form with other values on another file manager and on this one.
    ASSERT_TRUE(WDUM.file().sql("SELECT COUNT(*) FROM FCTI WHERE FCTI.CNSFCT = " + lit("O'B")));
    ASSERT_TRUE(WDUM.file().next());
    EXPECT_EQ(WDUM().C1.str(), "1");
    // The text ? is a value like the others and must not be taken for a parameter mark. The last
    // case repeats the statement left half read and must start from its first row.
    const struct {
        QString cns;
        int above;
        std::vector<int> numbers;
    } cases[] = {
        {"A", 1, {2, 3}}, {"O'B", 0, {1}}, {"A", 3, {}}, {"?", 0, {}}, {"A", 0, {1, 2, 3}},
    };
    // The item numbers a statement reads; none when it is refused.
    const auto numbersOf = [this](const QString& statement) {
        std::vector<int> seen;
        EXPECT_TRUE(FCTI.file().sql(statement)) << statement.toStdString() << db().errorText().toStdString();
        while (FCTI.file().next())
            seen.push_back(FCTI().N_CUOTA);
        return seen;
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbersOf(items(c.cns, c.above)), c.numbers) << c.cns.toStdString() << " > " << c.above;
    // Numbers past 64 bits or past a double find what they find as written, not what a 0 would.
    const struct {
        const char* condition;
        std::vector<int> numbers;
    } edges[] = {
        {"N_CUOTA > 9223372036854775808", {}},
        {"N_CUOTA < 9223372036854775808", {1, 2, 3}},
        {"N_CUOTA < 1e400", {1, 2, 3}},
        {"N_CUOTA > 1e400", {}},
    };
    for (const auto& e : edges)
        EXPECT_EQ(numbersOf(QStringLiteral("SELECT * FROM FCTI WHERE CNSFCT = 'A' AND ") +
                            QLatin1String(e.condition) + QStringLiteral(" ORDER BY N_CUOTA")),
                  e.numbers)
            << e.condition;
    for (int i = 0; i < 40; ++i) // more forms than are kept
        ASSERT_TRUE(FCTI.file().sql(
            QStringLiteral("SELECT * FROM FCTI WHERE FCTI.CNSFCT = 'A' AND 1 IN (%1)").arg(i)));
    // Changes a row that earlier statements had read: the read below must give 7.25, and the sum
    // becomes 10 + 7.25 + 30 = 47.25.
    ASSERT_TRUE(
        FCTI.file().sql("UPDATE FCTI SET VR_TOTAL = 7.25 WHERE CNSFCT = " + lit("A") + " AND N_CUOTA = 2"));
    ASSERT_TRUE(FCTI.file().sql(items("A", 1)));
    ASSERT_TRUE(FCTI.file().next());
    EXPECT_EQ(FCTI().VR_TOTAL, 7.25);
    EXPECT_EQ(scalar("SELECT SUM(VR_TOTAL) FROM FCTI WHERE CNSFCT = 'A'"), "47.25");
}

TEST_P(DataLayer, RefusedStatementsAndMissingTablesReportTheDatabasesMessage) {
    // Keeps a copy of each status it is told, so the counts below tell a loud failure from a quiet
    // one.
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
    // Closed first so that open() has to look for the table again instead of going on with a
    // manager already open.
    FCTI.file().close();
    EXPECT_FALSE(FCTI.file().open());
    EXPECT_EQ(db().errorCode(), NoFileError);
    EXPECT_FALSE(db().status().fileMessage.isEmpty());
    EXPECT_EQ(sink.seen.size(), 2u);
    db().setErrors(nullptr);
}

TEST_P(DataLayer, ADatabaseThatCannotBeOpenedSaysWhy) {
    Context other(unreachable());
    // Makes the other context the current one while the scope lives, so FCT.file() belongs to it
    // and the error lands in its status and not in db()'s.
    ContextScope scope(other);
    EXPECT_FALSE(FCT.file().open());
    EXPECT_EQ(other.errorCode(), FileNotOpenError);
    EXPECT_FALSE(other.status().fileMessage.isEmpty());
}

TEST_P(DataLayer, AFailedStepRollsBackEveryWriteOfTheTransaction) {
    insertItem("T", 1, 1.0);
    ASSERT_TRUE(db().beginTransaction({"FCT", "FCTI"}));
    insertItem("T", 2, 2.0);
    // The buffer still holds row 2; the number is set back to 1 to meet the key that is taken.
    FCTI().CNSFCT = "T";
    FCTI().N_CUOTA = 1;
    EXPECT_FALSE(FCTI.file().tryInsert()); // the failed step
    // Row 2 was inserted without error and must go all the same, leaving the row written before
    // the transaction.
    ASSERT_TRUE(db().rollback());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "1");

    // A new transaction after the rollback must start clean: the refusal of the old one may not
    // keep this one from committing.
    ASSERT_TRUE(db().beginTransaction({"FCTI"}));
    insertItem("T", 3, 3.0);
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "2");
}

TEST_P(DataLayer, ARollbackToASavepointUndoesWhatFollowedItAndTheTransactionGoesOn) {
    insertItem("T", 1, 1.0);
    EXPECT_FALSE(db().savepoint("fuera")); // outside a transaction
    // A text that is no plain name is refused by an exception and not by false, before there is
    // any transaction it could touch.
    EXPECT_THROW(db().savepoint("x; DROP TABLE FCTI"), std::invalid_argument);
    ASSERT_TRUE(db().beginTransaction({"FCTI"}));
    insertItem("T", 2, 2.0);
    ASSERT_TRUE(db().savepoint("lote"));
    insertItem("T", 3, 3.0);
    ASSERT_TRUE(db().savepoint("dentro"));
    FCTI().CNSFCT = "T";
    FCTI().N_CUOTA = 1;
    EXPECT_FALSE(FCTI.file().tryInsert()); // refused: on PostgreSQL the transaction is aborted
    EXPECT_TRUE(db().refusedInTransaction());
    // Back to the outer point: the inner one and the refusal are gone with what followed.
    ASSERT_TRUE(db().rollbackToSavepoint("lote"));
    EXPECT_FALSE(db().refusedInTransaction());
    // The inner point was made after the outer one and went with it. Asking for it must answer
    // false without spoiling the transaction, since the insert that follows has to succeed.
    EXPECT_FALSE(db().rollbackToSavepoint("dentro"));
    insertItem("T", 4, 4.0);
    // The point stays after a rollback to it, until released.
    ASSERT_TRUE(db().rollbackToSavepoint("lote"));
    insertItem("T", 5, 5.0);
    ASSERT_TRUE(db().releaseSavepoint("lote"));
    // Releasing a point already released answers false, and the commit after it must still go
    // through.
    EXPECT_FALSE(db().releaseSavepoint("lote"));
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "3");
    // Rows 1, 2 and 5 remain, adding up to 8: 3 and 4 were each undone by a rollback to the point.
    EXPECT_EQ(scalar("SELECT SUM(N_CUOTA) FROM FCTI"), "8");
    // A refusal before the point stays the transaction's.
    ASSERT_TRUE(db().beginTransaction({"FCTI"}));
    // The buffer still holds row 5, which is committed by now, so the insert meets its own key.
    EXPECT_FALSE(FCTI.file().tryInsert());
    const ErrorStatus first = db().firstRefusal();
    // After an error PostgreSQL refuses every further statement, a new savepoint included, until a
    // rollback, so only SQLite can set a point after the refusal.
    if (!isPostgres()) {
        ASSERT_TRUE(db().savepoint("despues"));
        ASSERT_TRUE(db().rollbackToSavepoint("despues"));
        EXPECT_TRUE(db().refusedInTransaction());
        EXPECT_EQ(db().firstRefusal().fileCode, first.fileCode);
    }
    ASSERT_TRUE(db().rollback());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCTI"), "3");
}

TEST_P(DataLayer, WorkInBatchesRefusedIsUndoneAndDoneRowByRow) {
    insertItem("T", 1, 1.0);
    // Item 1 is there from the start, the batch writes 2 and the row-by-row way writes 3, so the
    // items left tell which work was kept. In the refused case 2 is undone and 1 3 remains.
    const struct {
        const char* name;
        bool transaction, batchRefused;
        const char* ways; // the ways that ran
        const char* items;
    } cases[] = {
        {"batched", true, false, "B", "1 2"},
        {"batch refused", true, true, "BR", "1 3"},
        {"outside a transaction", false, false, "R", "1 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps item 1, whose key the refused batch needs taken, and removes what the case before
        // left.
        exec("DELETE FROM FCTI WHERE N_CUOTA > 1");
        if (c.transaction) {
            ASSERT_TRUE(db().beginTransaction({"FCTI"}));
        }
        QString ways;
        const bool done = batchedOrRowByRow(
            db(), "lote",
            [&] {
                ways += "B";
                insertItem("T", 2, 2.0);
                // The refusal comes after item 2 was written, so there is work to undo before the
                // second way runs.
                if (!c.batchRefused) return true;
                FCTI().CNSFCT = "T";
                FCTI().N_CUOTA = 1;
                return FCTI.file().tryInsert();
            },
            [&] {
                ways += "R";
                insertItem("T", 3, 3.0);
                return true;
            });
        EXPECT_TRUE(done);
        EXPECT_EQ(ways, QString::fromLatin1(c.ways));
        if (c.transaction) {
            // The refusal was undone together with the batch, so it must not count against the
            // transaction any more.
            EXPECT_FALSE(db().refusedInTransaction());
            ASSERT_TRUE(db().commit());
        }
        QStringList items;
        for (const char* n : {"1", "2", "3"})
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM FCTI WHERE N_CUOTA = ") +
                       QString::fromLatin1(n)) == QStringLiteral("1"))
                items << QString::fromLatin1(n);
        EXPECT_EQ(items.join(QLatin1Char(' ')), QString::fromLatin1(c.items));
    }
}

TEST_P(DataLayer, ATransactionWaitsOneSecondForTablesHeldByAnotherUser) {
    ASSERT_TRUE(db().beginTransaction({"FCT", "FCTI"}));
    insertItem("H", 1, 1.0);

    bool began = true;
    int code = 0;
    qint64 waited = 0;
    // Starts at -1 so that a query that failed is not mistaken for one that counted no rows.
    int rowsSeen = -1;
    // The second user is a context made in its own thread, where its connection is also used and
    // closed. A Qt database connection may be used only from the thread that created it.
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
    // The results are plain variables shared with the thread, so they may be read only after it
    // has ended.
    other.join();
    EXPECT_FALSE(began);
    EXPECT_EQ(code, LockedError);
    // The lower bound leaves some room under one second for the timers, the upper one leaves room
    // for a busy machine while still catching a wait without end.
    EXPECT_GE(waited, 900);
    EXPECT_LT(waited, 5000);
    EXPECT_EQ(rowsSeen, 0); // the other user sees nothing of the open transaction
    ASSERT_TRUE(db().commit());

    std::thread after([&] {
        Context second(config());
        ContextScope scope(second);
        began = second.beginTransaction({"FCT", "FCTI"});
        // Ends the transaction it got, so that the second context does not go away with one still
        // open.
        if (began) second.commit();
    });
    after.join();
    EXPECT_TRUE(began);
}

// An autovacuum worker holding a table gives way only to a lock request that has waited the
// server's deadlock_timeout: a transaction that waited less failed on it.
TEST_P(DataLayer, OnPostgreSQLATransactionWaitsLongerThanAnAutovacuumHoldsItsTable) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite has no autovacuum worker";
    // A wait of 100 ms must be raised above the server's deadlock_timeout, whatever that is set
    // to, while 60000 ms is already longer than its usual one second and must be kept as exactly
    // 60 s.
    const struct {
        int waitMs;
        const char* check;
    } cases[] = {
        {100, "SELECT current_setting('lock_timeout')::interval > "
              "current_setting('deadlock_timeout')::interval"},
        {60000, "SELECT current_setting('lock_timeout')::interval = interval '60 s'"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db().beginTransaction({"FCTI"}, c.waitMs)) << db().errorText().toStdString();
        // Asked inside the transaction, where the limit set for it is in force; the server itself
        // compares the two settings, so their units don't matter.
        EXPECT_EQ(scalar(c.check), "true") << c.waitMs;
        ASSERT_TRUE(db().commit());
    }
}

// TEST_P only describes tests; they run once they are instantiated with parameters, here the
// databases. The plain TEST of DataLayerValues does not depend on it.
ZORT_ON_EVERY_DATABASE(DataLayer);

} // namespace
