// One payment order generated from 500 marked commitments of 20 items each (10,000 details) in one
// transaction, on the embedded database and (when ZORT_TEST_PG names a server) on PostgreSQL. Set
// beside the same work sent straight through the database's library in the same run, in one
// transaction: per commitment its four reads and the reserved-notes read, per item the read and
// the paid-amount update, per commitment the read and update of its paid amount, the numbering,
// and the order's details, lines and header inserted (COPY on PostgreSQL): `ratio` is our time
// over that floor.
//
// Then the marked notes of an order of 500 lines: 50 notes of 10 lines applied inside it (500
// details, 25,000 shares of a line), timed from their transaction's start to its commit (the
// order itself written and committed before), beside their reads
// (each note's lines, per line its note and imputation), the details inserted, the order's lines
// read and updated in one statement, its header read, fetched and updated, each note line fetched
// and updated and each note updated,
// and the shares inserted, straight through the library in one transaction.
//
// Then the marking window's own generator over 200 of those commitments with 50 applied note
// lines, beside its reads (per commitment its row, its items twice and its applied lines, per line
// its note and imputation), per commitment its items read again and updated in one statement, its
// row fetched and updated, per note line its fetch and update, the details and lines inserted, the numbering,
// the header, and the lines read back, straight through the library in one transaction.
#include "authorisation/crear_orden.h"
#include "authorisation/generador_tp2.h"
#include "bench/bench_database.h"
#include "bench/order_fixture.h"
#include "bench/prepared_statements.h"
#include "bench/text_rows.h"
#include "frame/globals.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/cign.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/text_safety.h"
#include "platform/runtime/headless/headless_driver.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <map>

using namespace zort;
using namespace zort::tables;
using namespace zort1::authorisation;

namespace {

constexpr int kCommitments = 500;
constexpr int kItems = 20;

QString key(int n) {
    return QStringLiteral("K%1").arg(n, 5, 10, QLatin1Char('0'));
}

const QStringList& kTables = zort::bench::kOrderTables;

struct Db : zort::bench::BenchDatabase {
    explicit Db(bool postgres, int itemsEach = kItems) : BenchDatabase(postgres, "bench_orders_") {
        zort::bench::signIn("1");
        zort::bench::seedOrderParty();
        std::vector<FCTRecord> heads(kCommitments);
        std::vector<FCTIRecord> items(size_t(kCommitments) * itemsEach);
        std::vector<const void*> headRows, itemRows;
        for (int n = 0; n < kCommitments; ++n) {
            FCTRecord& f = heads[size_t(n)];
            f.clear();
            f.CNSFCT = key(n);
            f.COMPANIA = "01";
            f.CLASE = "P";
            f.IDTERCERO = "T1";
            f.N_FACTURA = QStringLiteral("F%1").arg(n);
            f.VR_TOTAL = 1000.0 * itemsEach;
            headRows.push_back(&f);
            for (int i = 0; i < itemsEach; ++i) {
                FCTIRecord& r = items[size_t(n) * itemsEach + size_t(i)];
                r.clear();
                r.CNSFCT = f.CNSFCT.str();
                r.N_CUOTA = static_cast<std::int16_t>(i + 1);
                r.IMPUTACION = i == 0 ? "2205" : "5105";
                r.VR_TOTAL = 1000;
                r.DB_CR = "DB";
                r.CXP_CXC = i == 0 ? "1" : "0";
                r.CCOSTO = "CC1";
                itemRows.push_back(&r);
            }
        }
        if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows))
            qFatal("%s", qPrintable(context->errorText()));
        if (postgres) context->exec(QStringLiteral("ANALYZE"));
    }
};

// The statements of the direct run, each sent with text parameters.
const zort::bench::Statements kStatements{
    {"fct", "SELECT * FROM FCT WHERE FCT.CNSFCT = $1 AND FCT.CLASE = 'P' AND FCT.ESTADO = ''"},
    {"ret", "SELECT * FROM FCTI WHERE FCTI.CNSFCT = $1 AND FCTI.N_NOTA = 'R'"},
    {"fetchFct", "SELECT * FROM FCT WHERE CNSFCT = $1"},
    {"items", "SELECT * FROM FCTI WHERE FCTI.CNSFCT = $1"},
    {"notes",
     "SELECT * FROM NDCH WHERE NDCH.ESTADO = '1' AND NDCH.CNSCIG = 'XXX' AND NDCH.CNSFCT = $1 AND "
     "NDCH.NDCCNS IN(SELECT NDC.NDCCNS FROM NDC,PRO WHERE NDC.IDTERCERO = PRO.IDTERCERO AND PRO.NIT = "
     "'T1' AND NDC.COMPANIA = '01' AND NDC.ESTADO <> 'A' AND NDC.CLASE = 'P' ) "},
    {"fetchItem", "SELECT * FROM FCTI WHERE CNSFCT = $1 AND N_CUOTA = $2"},
    {"payItem", "UPDATE FCTI SET ACUM_PAG = ACUM_PAG + $3 WHERE CNSFCT = $1 AND N_CUOTA = $2"},
    {"payFct", "UPDATE FCT SET ACUM_PAG = ACUM_PAG + $2 WHERE CNSFCT = $1"},
    {"number", "UPDATE GCSP SET CONSECUTIVO = CONSECUTIVO + 1 WHERE PREFIJO = 'PNCIG'"},
    {"numberRead", "SELECT CONSECUTIVO FROM GCSP WHERE PREFIJO = 'PNCIG'"},
    {"noteLines", "SELECT * FROM NDCH WHERE NDCH.NDCCNS = $1"},
    {"fetchNdc", "SELECT * FROM NDC WHERE NDCCNS = $1"},
    {"fetchIpf", "SELECT * FROM IPF WHERE COMPANIA = '01' AND IMPUTACION = $1"},
    {"orderLines", "SELECT * FROM CIGD WHERE CIGD.CNSCIG = $1"},
    {"payLines", "UPDATE CIGD SET VALOR = VALOR * 1.001 WHERE CNSCIG = $1"},
    {"orderHeader", "SELECT * FROM CIG WHERE CIG.CNSCIG = $1"},
    {"fetchHeader", "SELECT * FROM CIG WHERE CNSCIG = $1"},
    {"payHeader", "UPDATE CIG SET VALOR = VALOR * 1.001 WHERE CNSCIG = $1"},
    {"fetchNoteLine", "SELECT * FROM NDCH WHERE NDCCNS = $1 AND CNSFCT = $2 AND N_CUOTA = $3"},
    {"settleNoteLine", "UPDATE NDCH SET ESTADO = '1', ACUMPAG = VALOR, CNSCIG = $4 WHERE NDCCNS = $1 AND "
                       "CNSFCT = $2 AND N_CUOTA = $3"},
    {"settleNote", "UPDATE NDC SET ACUMPAG = VALORT WHERE NDCCNS = $1"},
    {"tieNoteLine", "UPDATE NDCH SET CNSCIG = $4, IND_FCT = '1' WHERE NDCCNS = $1 AND CNSFCT = $2 AND "
                    "N_CUOTA = $3"},
};

// An order's details, lines and header as the generation wrote them, to be written again.
struct OrderRows {
    zort::bench::TextRows details, lines, header;
};
OrderRows orderRows(const QString& order) {
    const QString ofOrder = QStringLiteral("CNSCIG = '") + order + QStringLiteral("'");
    return {zort::bench::textRows(CIGH.def(), ofOrder), zort::bench::textRows(CIGD.def(), ofOrder),
            zort::bench::textRows(CIG.def(), ofOrder)};
}

// The order written again under `newKey`, as the generation writes it: the details, the lines, the
// numbering and the header.
void writeOrder(zort::bench::PreparedStatements& d, const OrderRows& rows, const QByteArray& newKey) {
    d.insert("CIGH", rows.details, CIGH.def().fieldIndex(u"CNSCIG"), newKey);
    d.insert("CIGD", rows.lines, CIGD.def().fieldIndex(u"CNSCIG"), newKey);
    d.run("number", {});
    d.run("numberRead", {});
    d.insert("CIG", rows.header, CIG.def().fieldIndex(u"CNSCIG"), newKey);
}

// Every commitment marked, 20 of each to pay.
void markEach(InvoiceList& invoices) {
    for (int n = 0; n < kCommitments; ++n) {
        invoices().CNSFCT = key(n);
        invoices().MARCA = 1;
        invoices().VR_PARCIAL = 20;
        invoices.add();
    }
}

double directRun(zort::bench::PreparedStatements& d, const QString& order, int run) {
    const OrderRows rows = orderRows(order);
    if (rows.details.rows.size() != size_t(kCommitments) * kItems)
        qFatal("details lost: %zu", rows.details.rows.size());
    const QByteArray newKey = "D" + QByteArray::number(run);
    const QByteArray share = "1";
    QElapsedTimer t;
    t.start();
    d.exec(d.isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
    for (int n = 0; n < kCommitments; ++n) {
        const QByteArray k = key(n).toUtf8();
        d.run("fct", {k});
        d.run("ret", {k});
        d.run("fetchFct", {k});
        d.run("items", {k});
        d.run("notes", {k});
    }
    for (int n = 0; n < kCommitments; ++n) {
        const QByteArray k = key(n).toUtf8();
        for (int i = 1; i <= kItems; ++i) {
            const QByteArray item = QByteArray::number(i);
            d.run("fetchItem", {k, item});
            d.run("payItem", {k, item, share});
            if (i == 1) {
                d.run("fetchFct", {k});
                d.run("payFct", {k, share});
            }
        }
    }
    writeOrder(d, rows, newKey);
    d.exec("COMMIT");
    return double(t.nsecsElapsed()) / 1e6;
}

void generate(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    Db db(postgres);
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    const std::unique_ptr<zort::bench::PreparedStatements> direct = zort::bench::prepare(kStatements);
    InvoiceList invoices, none;
    NoteList notes;
    markEach(invoices);
    double ours = 0, straight = 0;
    int run = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!data::ctx().beginTransaction(kTables, 1000)) qFatal("%s", qPrintable(data::ctx().errorText()));
        const int flag = CREAR_ORDEN(invoices, none, notes, QStringLiteral("T1"));
        if (flag != 0 || !data::ctx().commit()) qFatal("generation failed");
        ours += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (!driver.messages().empty()) qFatal("%s", qPrintable(driver.messages().front().box.text));
        straight += directRun(*direct, GLO::DESDE.clip(), ++run);
        state.ResumeTiming();
    }
    zort::bench::reportTotals(state, ours, straight);
}

constexpr int kNotes = 50;
constexpr int kNoteLines = 10;

QString noteKey(int n) {
    return QStringLiteral("N%1").arg(n, 3, 10, QLatin1Char('0'));
}

// 50 debit notes of T1, each of 10 lines of 10, its payable line first.
void writeNotes() {
    std::vector<NDCRecord> notes(kNotes);
    std::vector<NDCHRecord> lines(size_t(kNotes) * kNoteLines);
    std::vector<const void*> noteRows, lineRows;
    for (int n = 0; n < kNotes; ++n) {
        NDCRecord& d = notes[size_t(n)];
        d.clear();
        d.NDCCNS = noteKey(n);
        d.COMPANIA = "01";
        d.CLASE = "P";
        d.N_NOTA = noteKey(n);
        d.CLASENOTA = "D";
        d.IDTERCERO = "T1";
        d.VALORT = 10;
        noteRows.push_back(&d);
        for (int i = 0; i < kNoteLines; ++i) {
            NDCHRecord& l = lines[size_t(n) * kNoteLines + size_t(i)];
            l.clear();
            l.NDCCNS = d.NDCCNS.str();
            l.N_CUOTA = static_cast<std::int16_t>(i + 1);
            l.VALOR = 10;
            l.IMPUTACION = i == 0 ? "2205" : "5105";
            l.DB_CR = i == 0 ? "CR" : "DB";
            l.CXP_CXC = i == 0 ? "1" : "0";
            l.IDTERCERO = "T1";
            lineRows.push_back(&l);
        }
    }
    if (!NDC.file().insertMany(noteRows) || !NDCH.file().insertMany(lineRows))
        qFatal("%s", qPrintable(data::ctx().errorText()));
}

double directNotes(zort::bench::PreparedStatements& d, const QString& order, int run) {
    const QString ofOrder = QStringLiteral("CNSCIG = '") + order + QStringLiteral("'");
    const zort::bench::TextRows details =
        zort::bench::textRows(CIGH.def(), ofOrder + QStringLiteral(" AND NDC_APL = '1'"));
    const zort::bench::TextRows shares = zort::bench::textRows(CIGN.def(), ofOrder);
    if (details.rows.size() != size_t(kNotes) * kNoteLines ||
        shares.rows.size() != size_t(kNotes) * kCommitments)
        qFatal("notes lost: %zu details, %zu shares", details.rows.size(), shares.rows.size());
    const QByteArray o = order.toUtf8(), newKey = "N" + QByteArray::number(run);
    QElapsedTimer t;
    t.start();
    d.exec(d.isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
    for (int n = 0; n < kNotes; ++n) {
        const QByteArray k = noteKey(n).toUtf8();
        d.run("noteLines", {k});
        for (int i = 0; i < kNoteLines; ++i) {
            d.run("fetchNdc", {k});
            d.run("fetchIpf", {i == 0 ? QByteArray("2205") : QByteArray("5105")});
        }
    }
    d.insert("CIGH", details, CIGH.def().fieldIndex(u"CNSCIG"), newKey);
    d.run("orderLines", {o});
    d.run("payLines", {o});
    d.run("orderHeader", {o});
    d.run("fetchHeader", {o});
    d.run("payHeader", {o});
    for (int n = 0; n < kNotes; ++n) {
        const QByteArray k = noteKey(n).toUtf8();
        d.run("noteLines", {k});
        for (int i = 1; i <= kNoteLines; ++i) {
            const QByteArray item = QByteArray::number(i);
            d.run("fetchNoteLine", {k, "", item});
            d.run("settleNoteLine", {k, "", item, newKey});
        }
        d.run("fetchNdc", {k});
        d.run("settleNote", {k});
    }
    d.insert("CIGN", shares, CIGN.def().fieldIndex(u"CNSCIG"), newKey);
    d.exec("COMMIT");
    return double(t.nsecsElapsed()) / 1e6;
}

void notesInOrder(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    Db db(postgres, 1);
    writeNotes();
    if (postgres) data::ctx().exec(QStringLiteral("ANALYZE"));
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    const std::unique_ptr<zort::bench::PreparedStatements> direct = zort::bench::prepare(kStatements);
    InvoiceList invoices;
    NoteList notes;
    markEach(invoices);
    for (int n = 0; n < kNotes; ++n) {
        notes().NDCCNS = noteKey(n);
        notes().MARCA = 1;
        notes.add();
    }
    double ours = 0, straight = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The invoice path as the entry runs it, committed apart: the notes' part is what is timed.
        GeneradorOrden g;
        g.Facturas.assign(invoices.begin(), invoices.end());
        if (!data::ctx().beginTransaction(kTables, 1000)) qFatal("%s", qPrintable(data::ctx().errorText()));
        g.IniciaOrden(QStringLiteral("T1"));
        if (g.LOC.Error != 0 || !data::ctx().commit()) qFatal("order failed");
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!data::ctx().beginTransaction(kTables, 1000)) qFatal("%s", qPrintable(data::ctx().errorText()));
        g.ProcesaNotas(notes);
        if (g.LOC.Error != 0 || !data::ctx().commit()) qFatal("notes failed");
        ours += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (!driver.messages().empty()) qFatal("%s", qPrintable(driver.messages().front().box.text));
        straight += directNotes(*direct, g.LOC.Llave, ++run);
        state.ResumeTiming();
    }
    zort::bench::reportTotals(state, ours, straight);
}

constexpr int kOwnCommitments = 200;
constexpr int kApplied = 50;

// A note of T1 for each of the first 50 commitments, its one line applied to it and reserved.
void writeAppliedLines() {
    for (int n = 0; n < kApplied; ++n) {
        NDC().clear();
        NDC().NDCCNS = noteKey(n);
        NDC().COMPANIA = "01";
        NDC().CLASE = "P";
        NDC().CLASENOTA = "C";
        NDC().IDTERCERO = "T1";
        NDC().VALORT = 10;
        NDC.file().insert();
        NDCH().clear();
        NDCH().NDCCNS = noteKey(n);
        NDCH().CNSFCT = key(n);
        NDCH().N_CUOTA = 1;
        NDCH().VALOR = 10;
        NDCH().IMPUTACION = "5105";
        NDCH().ESTADO = "1";
        NDCH().CNSCIG = "XXX";
        NDCH.file().insert();
    }
}

double directOwn(zort::bench::PreparedStatements& d, const QString& order, int run) {
    const OrderRows rows = orderRows(order);
    if (rows.details.rows.size() != size_t(kOwnCommitments) * kItems + kApplied)
        qFatal("details lost: %zu", rows.details.rows.size());
    const QByteArray o = order.toUtf8(), newKey = "T" + QByteArray::number(run);
    QElapsedTimer t;
    t.start();
    d.exec(d.isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
    for (int n = 0; n < kOwnCommitments; ++n) {
        const QByteArray k = key(n).toUtf8();
        d.run("fct", {k});
        d.run("items", {k});
        d.run("items", {k});
        d.run("notes", {k});
        if (n < kApplied) {
            d.run("fetchNdc", {noteKey(n).toUtf8()});
            d.run("fetchIpf", {"5105"});
        }
    }
    for (int n = 0; n < kOwnCommitments; ++n) {
        const QByteArray k = key(n).toUtf8();
        d.run("items", {k});
        QByteArray paid = "UPDATE FCTI SET ACUM_PAG = CASE N_CUOTA", tag = " END, CNSCIG = CASE N_CUOTA",
                   numbers;
        for (int i = 1; i <= kItems; ++i) {
            const QByteArray item = QByteArray::number(i);
            paid += " WHEN '" + item + "' THEN CAST('1000' AS DOUBLE PRECISION)";
            tag += " WHEN '" + item + "' THEN '" + newKey + "'";
            numbers += (i > 1 ? "," : "") + item;
        }
        d.exec(paid + tag + " END WHERE CNSFCT = '" + k + "' AND N_CUOTA IN (" + numbers + ")");
        d.run("fetchFct", {k});
        d.run("payFct", {k, "1"});
        if (n < kApplied) {
            d.run("fetchNoteLine", {noteKey(n).toUtf8(), k, "1"});
            d.run("tieNoteLine", {noteKey(n).toUtf8(), k, "1", newKey});
        }
    }
    writeOrder(d, rows, newKey);
    d.run("orderLines", {o});
    d.exec("COMMIT");
    return double(t.nsecsElapsed()) / 1e6;
}

void ownGenerator(benchmark::State& state, bool postgres) {
    if (zort::bench::skipWithoutServer(state, postgres)) return;
    Db db(postgres);
    writeAppliedLines();
    if (postgres) data::ctx().exec(QStringLiteral("ANALYZE"));
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    const std::unique_ptr<zort::bench::PreparedStatements> direct = zort::bench::prepare(kStatements);
    InvoiceList invoices;
    NoteList notes;
    for (int n = 0; n < kOwnCommitments; ++n) {
        invoices().CNSFCT = key(n);
        invoices().MARCA = 1;
        invoices().VALOR = 1000.0 * kItems;
        invoices.add();
    }
    double ours = 0, straight = 0;
    int run = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!data::ctx().beginTransaction(kTables, 1000)) qFatal("%s", qPrintable(data::ctx().errorText()));
        GeneradorOrdenTP2 g;
        if (g.GeneraOrdenesTP2(invoices, notes, QStringLiteral("T1")) != 0 || !data::ctx().commit())
            qFatal("generation failed");
        ours += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (!driver.messages().empty()) qFatal("%s", qPrintable(driver.messages().front().box.text));
        straight += directOwn(*direct, g.runKey(), ++run);
        // The next run finds the same open amounts and reserved lines.
        for (const char* reset : {"UPDATE FCT SET ACUM_PAG = 0", "UPDATE FCTI SET ACUM_PAG = 0",
                                  "UPDATE NDCH SET CNSCIG = 'XXX'"})
            data::ctx().exec(QString::fromLatin1(reset));
        state.ResumeTiming();
    }
    zort::bench::reportTotals(state, ours, straight);
}

void BM_OwnGeneratorOf200Commitments_SQLite(benchmark::State& s) {
    ownGenerator(s, false);
}

void BM_OwnGeneratorOf200Commitments_PostgreSQL(benchmark::State& s) {
    ownGenerator(s, true);
}

void BM_NotesInAnOrderOf500Lines_SQLite(benchmark::State& s) {
    notesInOrder(s, false);
}

void BM_NotesInAnOrderOf500Lines_PostgreSQL(benchmark::State& s) {
    notesInOrder(s, true);
}

void BM_OrderOf10000Items_SQLite(benchmark::State& s) {
    generate(s, false);
}

void BM_OrderOf10000Items_PostgreSQL(benchmark::State& s) {
    generate(s, true);
}

} // namespace

BENCHMARK(BM_OrderOf10000Items_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OrderOf10000Items_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NotesInAnOrderOf500Lines_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NotesInAnOrderOf500Lines_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OwnGeneratorOf200Commitments_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OwnGeneratorOf200Commitments_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);
