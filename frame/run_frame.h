// The frame of a long routine that writes many rows in one transaction: the tables taken with the
// usual one-second wait (held by another user: one message, nothing done), the process log reset
// before and shown after, an error flag that decides between commit and rollback, and, when the
// run asks for it, the progress window with its cancel button.
//
// A cancel stops the work at the next row. Runs that ask for it roll back on cancel; the others
// end as the error flag says, so a run without tables (a report) keeps what it made so far and
// writes nothing.
//
//     RunFrame run({.tables = {"FCT", "FCTI"}, .log = &log_, .progress = "Procesando ...", .total = n});
//     run.run([&](RunFrame& f) {
//         while (more() && f.step())
//             if (!writeOne()) f.fail("ERROR ...");
//         return true;
//     });
#pragma once

#include "frame/process_log.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zort::framework {
class ProgressWindow;
}

namespace zort1 {

// What every long run says when its tables are held by another user (caption "No puede realizar
// el proceso").
QString tablasOcupadas();
// That message, as every run tells it.
void avisaTablasOcupadas();

struct LongRun {
    QStringList tables = {};   // none: no transaction (a report)
    int waitMs = 1000;         // for the tables
    ProcessLog* log = nullptr; // reset (its size marked) before the run
    bool showLog = true;       // the log shown once the run is over (also after the busy message)
    QString progress = {};     // the progress window's caption; empty: no progress window
    int total = 0;             // rows the progress window counts up to
    int redrawEvery = 100;     // rows between two redraws of the progress window
    bool rollbackOnCancel = false;
    // After a refused commit, before the rollback: the run's log line (the status holds the
    // database's reason).
    std::function<void()> commitRefused = {};
    // After the commit, before the log is shown: what the run tells of what it did.
    std::function<void()> committed = {};
};

enum class RunOutcome {
    Committed,  // also a run without tables that ended
    RolledBack, // the error flag, a refused commit, or a cancel of a run that rolls back on it
    Busy,       // the tables were held: the message was shown, nothing ran
};

class RunFrame {
public:
    explicit RunFrame(LongRun how);
    ~RunFrame();
    RunFrame(const RunFrame&) = delete;
    RunFrame& operator=(const RunFrame&) = delete;

    // The run: `work` returns false when it gives up (as fail() does). Commits when neither set
    // the error flag (and, for runs that roll back on cancel, the user did not cancel); a
    // refused commit runs commitRefused (its log line: the status holds the database's reason),
    // then rolls back.
    RunOutcome run(const std::function<bool(RunFrame&)>& work);

    // One row done: the progress window counts it and is drawn again every redrawEvery rows.
    // False once the user cancelled: the work stops there.
    bool step(const QString& text = {});
    // Sets the error flag and writes `logLine` to the log (when the run has one and it is given).
    void fail(const QString& logLine = {});
    bool failed() const { return error_; }
    bool cancelled() const;
    int rows() const { return rows_; }
    // The progress window while the run works; null when the run has none.
    zort::framework::ProgressWindow* progress() { return progress_.get(); }

private:
    void showLog();

    LongRun how_;
    std::unique_ptr<zort::framework::ProgressWindow> progress_;
    bool error_ = false;
    int rows_ = 0;
};

} // namespace zort1
