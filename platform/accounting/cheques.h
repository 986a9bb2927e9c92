// The accounting library's cheque generation for a new payment order. What it writes belongs to
// the accounting library; this stand-in only records each call, so that the callers' hand-over
// can be seen.
//
// The arguments follow the order generator's call: the table name ("CIG") first, six texts, a
// flag, a list of rows, a number, then the order's key (the eleventh) and a last flag.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zort::accounting {

struct ChequeCall {
    QString table;
    QStringList texts; // the six texts
    std::uint8_t flag = 0;
    QStringList rows;
    std::int32_t number = 0;
    QString key;
    std::uint8_t last = 0;
};

// The calls received so far in this process, oldest first; a test empties the log before its case.
std::vector<ChequeCall> chequeCalls();
void clearChequeCalls();

// Records the call and answers 0. Never fails; the callers do not use the answer.
int O_GENCHQT(const QString& table, const QString& t1, const QString& t2, const QString& t3,
              const QString& t4, const QString& t5, const QString& t6, std::uint8_t flag,
              const QStringList& rows, std::int32_t number, const QString& key, std::uint8_t last);

} // namespace zort::accounting
