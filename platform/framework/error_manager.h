// The framework's error manager: where file managers report failed data calls. It tells the user
// with a plain message (the error text, an OK button) through the runtime, remembers what it
// reported, and keeps the name of the procedure running now, which windows set when they open
// and give back when they close.
//
// One error manager serves every thread; its state is locked.
#pragma once

#include "platform/core/errors.h"

#include <QMutex>
#include <QString>
#include <deque>
#include <vector>

namespace zort::framework {

class ErrorManager : public zort::ErrorSink {
public:
    struct Reported {
        QString procedure; // the procedure running when the error came
        ErrorStatus status;
    };
    // The history keeps the most recent reports only, so that a long session does not grow it.
    static constexpr int HistoryLimit = 500;

    // Starts afresh: no procedure, empty history.
    void init();

    // Shows the status's text as a plain message and adds it to the history.
    void report(const ErrorStatus& status) override;

    // The manager's own numbered errors, which a window raises for a request it refuses.
    static constexpr int DeleteRefused = 14;
    static constexpr int InsertRefused = 23;
    // The text of a numbered error; empty for a number the manager does not know.
    static QString errorText(int id);
    // Reports numbered error `id` as report does, its status carrying the number as its code and
    // the text as its message.
    void raise(int id);

    QString procedure() const;
    // Makes `name` the current procedure and returns the one it replaces, for the caller to give
    // back with another setProcedure when it ends.
    QString setProcedure(const QString& name);

    // Oldest first.
    std::vector<Reported> history() const;
    void clearHistory();

private:
    mutable QMutex lock_;
    QString procedure_;
    std::deque<Reported> history_;
};

} // namespace zort::framework
