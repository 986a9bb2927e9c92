// The run frame of long routines: tables, error flag, log and progress window in their order.
#include "frame/run_frame.h"

#include "platform/data/context.h"
#include "platform/framework/progress_window.h"
#include "platform/runtime/runtime.h"

namespace zort1 {

QString tablasOcupadas() {
    return QStringLiteral(
        "Las tablas para este proceso estan siendo usadas, espere un momento y vuelva a generar");
}

void avisaTablasOcupadas() {
    zort::runtime::Message(tablasOcupadas(), QStringLiteral("No puede realizar el proceso"),
                           zort::runtime::Icon::Information, zort::runtime::Button::OK);
}

RunFrame::RunFrame(LongRun how) : how_(std::move(how)) {}

RunFrame::~RunFrame() = default;

bool RunFrame::step(const QString& text) {
    // A row that arrives after the cancel is refused before it is counted, so rows() holds only
    // the rows the work was let through. The row whose own progress step returns false is still
    // counted.
    if (cancelled()) return false;
    ++rows_;
    return !progress_ || progress_->step(text);
}

void RunFrame::fail(const QString& logLine) {
    error_ = true;
    if (how_.log && !logLine.isEmpty()) how_.log->write(logLine);
}

bool RunFrame::cancelled() const {
    return progress_ && progress_->cancelled();
}

void RunFrame::showLog() {
    if (how_.log && how_.showLog) how_.log->MuestraLog();
}

RunOutcome RunFrame::run(const std::function<bool(RunFrame&)>& work) {
    error_ = false;
    rows_ = 0;
    if (how_.log) {
        how_.log->ReiniciaLog();
        how_.log->markSize();
    }
    zort::data::Context& c = zort::data::ctx();
    const bool transaction = !how_.tables.isEmpty();
    if (transaction && !c.beginTransaction(how_.tables, how_.waitMs)) {
        // A refused start can leave the context inside a transaction. It is ended before the
        // message, so that nothing stays held while the box waits for the user.
        if (c.inTransaction()) c.rollback();
        avisaTablasOcupadas();
        showLog();
        return RunOutcome::Busy;
    }
    if (!how_.progress.isEmpty()) {
        progress_ =
            std::make_unique<zort::framework::ProgressWindow>(how_.progress, how_.total, how_.redrawEvery);
        progress_->open();
    }
    // A false from the work and a call of fail() end in the same flag, so work that fails one row
    // and still returns true is rolled back too.
    if (!work(*this)) error_ = true;
    const bool cancelled = this->cancelled();
    if (progress_) progress_->close();
    RunOutcome outcome = RunOutcome::Committed;
    // A cancel without rollbackOnCancel does not enter here: it goes on to the commit and keeps
    // the rows written so far, unless the error flag is set.
    if (error_ || (cancelled && how_.rollbackOnCancel)) {
        outcome = RunOutcome::RolledBack;
    } else if (transaction && !c.commit()) {
        error_ = true;
        if (how_.commitRefused) how_.commitRefused();
        outcome = RunOutcome::RolledBack;
    } else if (how_.committed) {
        how_.committed();
    }
    if (outcome == RunOutcome::RolledBack && c.inTransaction()) {
        // The refusal that ended the run stays the one the status tells.
        const zort::ErrorStatus refused = c.status();
        c.rollback();
        c.status() = refused;
    }
    showLog();
    return outcome;
}

} // namespace zort1
