// The scripted user: answers from the script, records what it was shown.
#include "platform/runtime/headless/headless_driver.h"

namespace zort::runtime {

HeadlessDriver& HeadlessDriver::answer(int reply) {
    QMutexLocker l(&lock_);
    script_.push_back({Step::Kind::Message, std::nullopt, reply});
    return *this;
}

HeadlessDriver& HeadlessDriver::answer(const QString& text, int reply) {
    QMutexLocker l(&lock_);
    script_.push_back({Step::Kind::Message, text, reply});
    return *this;
}

HeadlessDriver& HeadlessDriver::goOn(const QString& text) {
    QMutexLocker l(&lock_);
    script_.push_back(
        {Step::Kind::Stop, text.isEmpty() ? std::nullopt : std::optional(text), 0, StopChoice::GoOn});
    return *this;
}

HeadlessDriver& HeadlessDriver::endProgramAt(const QString& text) {
    QMutexLocker l(&lock_);
    script_.push_back(
        {Step::Kind::Stop, text.isEmpty() ? std::nullopt : std::optional(text), 0, StopChoice::EndProgram});
    return *this;
}

void HeadlessDriver::setShellResult(int result) {
    QMutexLocker l(&lock_);
    shellResult_ = result;
}

void HeadlessDriver::setShellHandler(std::function<int(WindowHandle, const QString&)> handler) {
    QMutexLocker l(&lock_);
    shellHandler_ = std::move(handler);
}

void HeadlessDriver::setCurrentWindow(WindowHandle handle) {
    QMutexLocker l(&lock_);
    window_ = handle;
}

void HeadlessDriver::onFailure(std::function<void(const QString&)> handler) {
    QMutexLocker l(&lock_);
    onFailure_ = std::move(handler);
}

std::vector<HeadlessDriver::ShownMessage> HeadlessDriver::messages() const {
    QMutexLocker l(&lock_);
    return messages_;
}

QStringList HeadlessDriver::stops() const {
    QMutexLocker l(&lock_);
    return stops_;
}

std::vector<HeadlessDriver::ShellCall> HeadlessDriver::shellCalls() const {
    QMutexLocker l(&lock_);
    return shellCalls_;
}

std::vector<MousePointer> HeadlessDriver::pointerChanges() const {
    QMutexLocker l(&lock_);
    return pointers_;
}

QStringList HeadlessDriver::failures() const {
    QMutexLocker l(&lock_);
    return failures_;
}

int HeadlessDriver::pendingSteps() const {
    QMutexLocker l(&lock_);
    return static_cast<int>(script_.size());
}

bool HeadlessDriver::clean() const {
    QMutexLocker l(&lock_);
    return failures_.isEmpty() && script_.empty();
}

QString HeadlessDriver::report() const {
    QMutexLocker l(&lock_);
    QStringList lines = failures_;
    for (const Step& s : script_)
        lines << QStringLiteral("never reached: ") + describe(s);
    return lines.join(QLatin1Char('\n'));
}

void HeadlessDriver::reset() {
    QMutexLocker l(&lock_);
    script_.clear();
    messages_.clear();
    stops_.clear();
    shellCalls_.clear();
    pointers_.clear();
    failures_.clear();
}

QString HeadlessDriver::describe(const Step& s) {
    const QString what = s.kind == Step::Kind::Message ? QStringLiteral("message") : QStringLiteral("stop");
    return s.text ? what + QStringLiteral(" \"") + *s.text + QLatin1Char('"') : what;
}

// Called with the lock held; the handler runs without it so that it may look at the driver.
void HeadlessDriver::fail(const QString& text) {
    failures_ << text;
    if (auto handler = onFailure_) {
        lock_.unlock();
        handler(text);
        lock_.lock();
    }
}

int HeadlessDriver::message(const MessageBox& box) {
    QMutexLocker l(&lock_);
    int reply = box.defaultAnswer();
    if (script_.empty() || script_.front().kind != Step::Kind::Message) {
        fail(QStringLiteral("unexpected message \"") + box.text + QStringLiteral("\" (caption \"") +
             box.caption + QStringLiteral("\")") +
             (script_.empty() ? QString()
                              : QStringLiteral(" while expecting a ") + describe(script_.front())));
    } else {
        const Step step = script_.front();
        script_.pop_front();
        if (step.text && *step.text != box.text)
            fail(QStringLiteral("expected message \"") + *step.text + QStringLiteral("\", shown \"") +
                 box.text + QLatin1Char('"'));
        if (box.buttons.accepts(step.reply))
            reply = step.reply;
        else
            fail(QStringLiteral("answer %1 is not a button of message \"").arg(step.reply) + box.text +
                 QLatin1Char('"'));
    }
    messages_.push_back({box, reply});
    return reply;
}

StopChoice HeadlessDriver::stop(const QString& text) {
    QMutexLocker l(&lock_);
    stops_ << text;
    if (script_.empty() || script_.front().kind != Step::Kind::Stop) {
        fail(QStringLiteral("unexpected stop \"") + text + QLatin1Char('"') +
             (script_.empty() ? QString()
                              : QStringLiteral(" while expecting a ") + describe(script_.front())));
        return StopChoice::GoOn;
    }
    const Step step = script_.front();
    script_.pop_front();
    if (step.text && *step.text != text)
        fail(QStringLiteral("expected stop \"") + *step.text + QStringLiteral("\", shown \"") + text +
             QLatin1Char('"'));
    return step.choice;
}

void HeadlessDriver::endProgram() {
    throw ProgramEnded();
}

void HeadlessDriver::setMousePointer(MousePointer pointer) {
    QMutexLocker l(&lock_);
    pointers_.push_back(pointer);
}

WindowHandle HeadlessDriver::currentWindow() {
    QMutexLocker l(&lock_);
    return window_;
}

int HeadlessDriver::shellOpen(WindowHandle owner, const QString& file) {
    QMutexLocker l(&lock_);
    int result = shellResult_;
    if (auto handler = shellHandler_) {
        lock_.unlock();
        result = handler(owner, file);
        lock_.lock();
    }
    shellCalls_.push_back({owner, file, result});
    return result;
}

} // namespace zort::runtime
