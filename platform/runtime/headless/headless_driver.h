// The scripted user of the tests: a driver that shows nothing, answers message boxes and error
// stops from a script of expected answers, records every message, stop, mouse pointer change and
// shell call, and returns a scripted shell result.
//
// A message or stop that the script does not expect, one whose text differs from the expected
// text, or a scripted answer that is not one of the box's buttons is a failure: it is recorded
// (failures(), clean()) and handed to the failure handler when one is set, and the box is then
// answered with its default button (a stop: go on) so the routine under test can finish.
#pragma once

#include "platform/runtime/driver.h"

#include <QMutex>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace zort::runtime {

// Thrown when a scripted stop ends the program, so that the routine does not go on.
class ProgramEnded : public std::exception {
public:
    const char* what() const noexcept override { return "the user ended the program at a stop"; }
};

class HeadlessDriver : public Driver {
public:
    struct ShownMessage {
        MessageBox box;
        int answer = 0;
    };
    struct ShellCall {
        WindowHandle owner = 0;
        QString file;
        int result = 0;
    };

    // The script, in the order the boxes are to come. Without a text, any text is accepted.
    HeadlessDriver& answer(int reply);
    HeadlessDriver& answer(const QString& text, int reply);
    HeadlessDriver& goOn(const QString& text = {});
    HeadlessDriver& endProgramAt(const QString& text = {});

    // What shellOpen returns (default: success, 42).
    void setShellResult(int result);
    // Called at each shell call instead, to look at the world at that moment; returns the result.
    void setShellHandler(std::function<int(WindowHandle, const QString&)> handler);
    void setCurrentWindow(WindowHandle handle);
    void onFailure(std::function<void(const QString&)> handler);

    // What happened.
    std::vector<ShownMessage> messages() const;
    QStringList stops() const;
    std::vector<ShellCall> shellCalls() const;
    std::vector<MousePointer> pointerChanges() const;
    QStringList failures() const;
    // Steps of the script not reached yet.
    int pendingSteps() const;
    // No failure happened and every step of the script was reached.
    bool clean() const;
    // The failures and the steps not reached, one per line.
    QString report() const;
    // Forgets the script and everything recorded.
    void reset();

    int message(const MessageBox& box) override;
    StopChoice stop(const QString& text) override;
    [[noreturn]] void endProgram() override;
    void setMousePointer(MousePointer pointer) override;
    WindowHandle currentWindow() override;
    int shellOpen(WindowHandle owner, const QString& file) override;

private:
    struct Step {
        enum class Kind { Message, Stop } kind;
        std::optional<QString> text;
        int reply = 0;
        StopChoice choice = StopChoice::GoOn;
    };
    void fail(const QString& text);
    static QString describe(const Step& s);

    mutable QMutex lock_;
    std::deque<Step> script_;
    std::vector<ShownMessage> messages_;
    QStringList stops_;
    std::vector<ShellCall> shellCalls_;
    std::vector<MousePointer> pointers_;
    QStringList failures_;
    int shellResult_ = 42;
    std::function<int(WindowHandle, const QString&)> shellHandler_;
    std::function<void(const QString&)> onFailure_;
    WindowHandle window_ = 0;
};

} // namespace zort::runtime
