// The status of the last data call and the sink that such errors are reported to.
//
// Every data call of a thread leaves its outcome in that thread's status; calls
// that report (as opposed to the "try" forms) also hand it to the error sink in
// use, which is the module's error manager once the host has initialised it.
#pragma once

#include <QString>

namespace zort {

enum ErrorCode : int {
    NoError = 0,
    NoFileError = 2,          // the table does not exist in the database
    BadKeyError = 30,         // the table has no key that identifies a row
    NoRecordError = 33,       // next/previous past the end, or no row read yet
    RecordNotFoundError = 35, // fetch by key found nothing
    FileNotOpenError = 37,    // the database could not be opened
    DuplicateKeyError = 40,   // a unique key is taken: nothing was written
    LockedError = 32,         // the tables are held by another connection
    DriverError = 90,         // the database refused the statement; see the file error
};

struct ErrorStatus {
    int code = NoError;
    QString message;     // our own text for the code
    QString fileCode;    // the database's own code, when it gave one
    QString fileMessage; // the database's own message
    QString table;       // table the call was made on
    QString statement;   // statement text that failed, when there was one

    bool ok() const { return code == NoError; }
    // One line for a person: our text, then the database's message.
    QString text() const;
    // The database's own message, or ours when it gave none.
    QString reason() const { return fileMessage.isEmpty() ? message : fileMessage; }
};

class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    // A data call failed; `status` says how.
    virtual void report(const ErrorStatus& status) = 0;
};

} // namespace zort
