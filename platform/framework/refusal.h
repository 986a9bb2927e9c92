// One way for a window to tell the person of a refusal the data layer left in the thread's
// status (the last failed call, or the one that made the caller give up a transaction).
#pragma once

#include <QString>
#include <functional>

namespace zort::data {
struct KeyRef;
}

namespace zort::framework {

enum class Tell {
    Stop,                 // the runtime's error stop with the text: the person may end the program
    Message,              // a plain message with the text
    MessageWithStatement, // the statement put on the clipboard, then the plain message
    Quiet,                // nothing: the caller has already said it, or there is nothing to say
};

// The text told: `prefix`, the database's own message (ours when it gave none) without trailing
// blanks, then, when given, a blank and `statement`. The status is left as it was.
QString refusalText(const QString& statement = {}, const QString& prefix = {});

// Tells the refusal in the thread's status as `how` says.
void tell(Tell how, const QString& statement = {}, const QString& prefix = {});

// Ends the thread's open transaction with a rollback, then tells the refusal that made the caller
// give up: the rollback's own outcome never takes its place, in the text or in the status left.
void giveUp(Tell how, const QString& statement = {}, const QString& prefix = {});

// Reads the record of `key` into its table's buffer, cleared and then primed by `prime`. When it
// cannot, the stop "GET <table> <database message>  <code>" is told and the buffer cleared: false.
bool fetchOrStop(const data::KeyRef& key, const std::function<void()>& prime);

} // namespace zort::framework
