// What two users' runs at once leave behind: what each worker said, and, per commitment, whether
// it was paid more than its value or its paid amount is not what its order lines pay.
#pragma once

#include "fixtures/worker.h"
#include "platform/data/context.h"

#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace zort::testing {

// What a worker wrote, standard output and standard error, once it ended.
struct Ended {
    QStringList lines;
    QString told;
    int exit = -1;
    // The number after "done ", or -1 when it never said it.
    int outcome() const {
        for (const QString& l : lines)
            if (l.startsWith(QStringLiteral("done "))) return l.mid(5).toInt();
        return -1;
    }
    QString all() const { return lines.join(QStringLiteral("\n")) + QStringLiteral("\n") + told; }
};

inline Ended finish(Worker& w) {
    Ended e;
    e.exit = w.finish();
    for (QString line = w.nextLine(); !line.isEmpty(); line = w.nextLine())
        e.lines << line;
    e.told = w.errors();
    return e;
}

// Per commitment, a line naming it when its order lines pay more than its value or its paid
// amount is not their sum; a line per order or order line worth less than a cent.
inline QStringList overpaid() {
    QStringList out;
    QSqlQuery q(data::ctx().db());
    EXPECT_TRUE(q.exec(
        QStringLiteral("SELECT FCT.CNSFCT, FCT.VR_TOTAL, FCT.ACUM_PAG, "
                       "(SELECT COALESCE(SUM(CIGD.VALOR), 0) FROM CIGD WHERE CIGD.CNSFCT = FCT.CNSFCT) "
                       "FROM FCT ORDER BY FCT.CNSFCT")));
    while (q.next()) {
        const double total = q.value(1).toDouble(), paid = q.value(2).toDouble(),
                     lines = q.value(3).toDouble();
        if (lines > total + 0.005 || std::fabs(paid - lines) > 0.005)
            out << q.value(0).toString() + QStringLiteral(" value ") + QString::number(total) +
                       QStringLiteral(" paid ") + QString::number(paid) + QStringLiteral(" lines ") +
                       QString::number(lines);
    }
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT CNSCIG, '' FROM CIG WHERE VALOR < 0.005 UNION ALL "
                                      "SELECT CNSCIG, CNSFCT FROM CIGD WHERE VALOR < 0.005 ORDER BY 1, 2")));
    while (q.next())
        out << QStringLiteral("order ") + q.value(0).toString() + QStringLiteral(" ") +
                   q.value(1).toString() + QStringLiteral(" of nothing");
    return out;
}

} // namespace zort::testing
