// What the benches of a whole generation share: marked payables of the third party T1 (two items
// each, one in ten with a reserved credit note when asked), what a run wrote undone between runs,
// the sums both ways must end with, and the floor's steps for the payables: the same rows read and
// written the best direct way through the database's library. A target that includes it links
// SQLite::SQLite3 and PostgreSQL::PostgreSQL.
#pragma once

#include "authorisation/marcas.h"
#include "bench/prepared_statements.h"
#include "bench/text_rows.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <vector>

namespace zort::bench {

inline QString payableKey(int n) {
    return QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
}

// `commitments` open payables of T1 of 1,250.50 each (a payable line of 1,000 and an expense of
// 250.50); with `notes`, one in ten has a reserved, posted credit note of 100.25 applied to it.
inline void addPayables(int commitments, bool notes) {
    using namespace zort::tables;
    const size_t n = size_t(commitments);
    std::vector<FCTRecord> heads(n);
    std::vector<FCTIRecord> items(2 * n);
    std::vector<NDCRecord> credits(notes ? n / 10 : 0);
    std::vector<NDCHRecord> lines(credits.size());
    std::vector<const void*> headRows, itemRows, noteRows, lineRows;
    for (size_t i = 0; i < n; ++i) {
        FCTRecord& f = heads[i];
        f.clear();
        f.CNSFCT = payableKey(int(i));
        f.COMPANIA = "01";
        f.CLASE = "P";
        f.IDTERCERO = "T1";
        f.N_FACTURA = QStringLiteral("F%1").arg(i);
        f.VR_TOTAL = 1000;
        headRows.push_back(&f);
        for (int k = 0; k < 2; ++k) {
            FCTIRecord& r = items[2 * i + size_t(k)];
            r.clear();
            r.CNSFCT = f.CNSFCT.str();
            r.N_CUOTA = static_cast<std::int16_t>(k + 1);
            r.IMPUTACION = k == 0 ? "2205" : "5105";
            r.VR_TOTAL = k == 0 ? 1000 : 250.5;
            r.DB_CR = "DB";
            r.CXP_CXC = k == 0 ? "1" : "0";
            r.CCOSTO = "CC1";
            itemRows.push_back(&r);
        }
        if (i % 10 != 0 || i / 10 >= credits.size()) continue;
        NDCRecord& c = credits[i / 10];
        c.clear();
        c.NDCCNS = QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
        c.COMPANIA = "01";
        c.CLASE = "P";
        c.N_NOTA = QStringLiteral("NC%1").arg(i);
        c.CLASENOTA = "C";
        c.IDTERCERO = "T1";
        c.VALORT = 100.25;
        c.N_FACTURA = f.CNSFCT.str();
        noteRows.push_back(&c);
        NDCHRecord& l = lines[i / 10];
        l.clear();
        l.NDCCNS = c.NDCCNS.str();
        l.CNSFCT = f.CNSFCT.str();
        l.N_CUOTA = 1;
        l.VALOR = 100.25;
        l.IMPUTACION = "2205";
        l.DB_CR = "DB";
        l.ESTADO = "1";
        l.CNSCIG = "XXX";
        l.MCPCNS = "M1";
        l.CXP_CXC = "1";
        lineRows.push_back(&l);
    }
    if (!FCT.file().insertMany(headRows) || !FCTI.file().insertMany(itemRows) ||
        (!noteRows.empty() && (!NDC.file().insertMany(noteRows) || !NDCH.file().insertMany(lineRows))))
        qFatal("%s", qPrintable(data::ctx().errorText()));
}

// The first `commitments` payables marked, each to be paid its 1,000.
inline zort1::authorisation::InvoiceList markedPayables(int commitments) {
    zort1::authorisation::InvoiceList invoices;
    for (int n = 0; n < commitments; ++n) {
        invoices().CNSFCT = payableKey(n);
        invoices().MARCA = 1;
        invoices().VR_PARCIAL = 1000;
        invoices.add();
    }
    return invoices;
}

// What a run wrote undone, so that each run starts from the same rows.
inline void undoOrderRun() {
    data::Context& c = data::ctx();
    for (const char* s :
         {"UPDATE FCT SET ACUM_PAG = 0", "UPDATE FCTI SET ACUM_PAG = 0", "UPDATE NDC SET ACUMPAG = 0",
          "UPDATE NDCH SET ACUMPAG = 0, CNSCIG = 'XXX', IND_FCT = ''", "DELETE FROM CIG", "DELETE FROM CIGD",
          "DELETE FROM CIGH", "DELETE FROM CIGN"})
        if (!c.exec(QString::fromLatin1(s))) qFatal("%s", qPrintable(c.errorText()));
}

// The sums both ways must end with: paid amounts, the order's details, lines, header and shares.
inline QString orderRunSums() {
    QSqlQuery q(data::ctx().db());
    q.exec(QStringLiteral(
        "SELECT (SELECT SUM(ACUM_PAG) FROM FCTI), (SELECT SUM(ACUM_PAG) FROM FCT), (SELECT SUM(ACUMPAG) FROM "
        "NDCH), (SELECT SUM(ACUMPAG) FROM NDC), (SELECT COUNT(*) FROM CIGH), (SELECT SUM(VALOR) FROM CIGH), "
        "(SELECT COUNT(*) FROM CIGD), (SELECT SUM(VALOR) FROM CIGD), (SELECT SUM(VALOR) FROM CIG), "
        "(SELECT COUNT(*) FROM NDCH WHERE IND_FCT = '1'), (SELECT COUNT(*) FROM CIGN), "
        "(SELECT SUM(VALOR) FROM CIGN)"));
    QStringList out;
    if (q.next())
        for (int c = 0; c < 12; ++c)
            out << QString::number(q.value(c).toDouble(), 'f', 4);
    return out.join(QLatin1Char(' '));
}

inline const QString kPayablesOfT1 =
    QStringLiteral("IDTERCERO = 'T1' AND COMPANIA = '01' AND CLASE = 'P' AND ESTADO = ''");

// The floor's statements for the payables: the marked commitments, their items and reserved note
// lines with their notes read in one statement each; the paid amounts raised from the order's
// details in one UPDATE … FROM each; the numbering.
inline const Statements kOrderRunStatements{
    {"commitments", "SELECT * FROM FCT WHERE " + kPayablesOfT1.toStdString() + " AND ACUM_PAG < VR_TOTAL"},
    {"items",
     "SELECT * FROM FCTI WHERE CNSFCT IN (SELECT CNSFCT FROM FCT WHERE " + kPayablesOfT1.toStdString() + ")"},
    {"reserved",
     "SELECT NDCH.*, NDC.* FROM NDCH, NDC WHERE NDC.NDCCNS = NDCH.NDCCNS AND NDCH.ESTADO = '1' AND "
     "NDCH.CNSCIG = 'XXX' AND NDC.ESTADO <> 'A' AND NDCH.CNSFCT IN (SELECT CNSFCT FROM FCT WHERE " +
         kPayablesOfT1.toStdString() + ")"},
    {"imputations", "SELECT * FROM IPF WHERE COMPANIA = '01'"},
    {"payItems", "UPDATE FCTI SET ACUM_PAG = FCTI.ACUM_PAG + d.VALOR FROM CIGH d WHERE d.CNSCIG = $1 AND "
                 "d.NDCCNS = '' AND d.CNSFCT = FCTI.CNSFCT AND d.N_CUOTA = FCTI.N_CUOTA"},
    {"payCommitments",
     "UPDATE FCT SET ACUM_PAG = FCT.ACUM_PAG + s.v FROM (SELECT CNSFCT, SUM(VALOR) AS v FROM "
     "CIGH WHERE CNSCIG = $1 AND NDCCNS = '' AND CXP_CXC = '1' GROUP BY CNSFCT) s WHERE "
     "FCT.CNSFCT = s.CNSFCT"},
    {"payNoteLines",
     "UPDATE NDCH SET ACUMPAG = NDCH.ACUMPAG + d.VALOR, CNSCIG = d.CNSCIG, IND_FCT = '1' FROM "
     "CIGH d WHERE d.CNSCIG = $1 AND d.NDCCNS = NDCH.NDCCNS AND d.CNSFCT = NDCH.CNSFCT AND "
     "d.N_NDCH = NDCH.N_CUOTA"},
    {"payNotes", "UPDATE NDC SET ACUMPAG = NDC.ACUMPAG + s.v FROM (SELECT NDCCNS, SUM(VALOR) AS v FROM CIGH "
                 "WHERE CNSCIG = $1 AND NDCCNS <> '' AND CXP_CXC = '1' GROUP BY NDCCNS) s WHERE "
                 "NDC.NDCCNS = s.NDCCNS"},
    {"number", "UPDATE GCSP SET CONSECUTIVO = CONSECUTIVO + 1 WHERE PREFIJO = 'PNCIG'"},
    {"numberRead", "SELECT CONSECUTIVO FROM GCSP WHERE PREFIJO = 'PNCIG'"},
};

// What ours wrote of the order `order`, to be written again by the floor as it stands.
struct OrderRows {
    TextRows details, lines, header;
    explicit OrderRows(const QString& order) {
        const QString of = QStringLiteral("CNSCIG = '") + order + QStringLiteral("'");
        details = textRows(tables::CIGH.def(), of);
        lines = textRows(tables::CIGD.def(), of);
        header = textRows(tables::CIG.def(), of);
    }
};

// The floor of a generation in one transaction, in milliseconds: the payables read, the details
// written and the paid amounts raised from them, then `more` (what a run does beside the
// payables), the lines, the numbering and the header.
inline double directOrderRun(PreparedStatements& d, const OrderRows& rows, const QByteArray& order,
                             const std::function<void()>& more = {}) {
    QElapsedTimer t;
    t.start();
    d.exec(d.isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
    for (const char* read : {"commitments", "items", "reserved", "imputations"})
        d.run(read, {});
    d.insert("CIGH", rows.details, -1, {});
    for (const char* pay : {"payItems", "payCommitments", "payNoteLines", "payNotes"})
        d.run(pay, {order});
    if (more) more();
    d.insert("CIGD", rows.lines, -1, {});
    d.run("number", {});
    d.run("numberRead", {});
    d.insert("CIG", rows.header, -1, {});
    d.exec("COMMIT");
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace zort::bench
