// A user's right to run a procedure and its four rights on it, asked by every window
// when it opens, and their administration.
//
// Who may run what:
// - The user must be in USR with a blank ESTADO. An unknown user, a blank user name and a user
//   whose ESTADO is not blank (inactive) are refused, whatever SDU says.
// - A row of SDU for (user, application, procedure) decides for a known user: EJECUTAR 0 refuses;
//   any other value lets the user run the procedure with the row's four rights.
// - Without a row the user may run the procedure with no right recorded (the four rights 0): its
//   windows then offer no insert, change or delete and open every update procedure in view mode. A row that
//   lets the user run the procedure with none of the four rights reads the same way.
// - A row for AllProcedures ("*") stands for every procedure of the application that has no row
//   of its own, so one row gives an administrator every window, present and to come.
// - The rule definition (RuleDefinition) is the exception: it lets a user rewrite every right and
//   rule, so without a row of its own that lets the user run it, it is refused (the "*" row does
//   not count for it).
//
// Names are matched as the key of SDU compares them: trailing blanks do not count (callers pass
// the application padded to 12), case does, and a text longer than its field is cut as the field
// cuts it. The application does not matter for the rule definition's exception.
#pragma once

#include <QString>
#include <cstdint>

namespace zort::security {

// The procedure name of the rule-definition window.
inline constexpr char RuleDefinition[] = "WUQ045";
// The procedure name of a row that holds for every procedure without a row of its own.
inline constexpr char AllProcedures[] = "*";

// 1 when `user` may run `procedure` of `application`, 0 when refused. WUQ::A_ADI, WUQ::A_MOD,
// WUQ::A_BOR and WUQ::A_VERONLY are set on every call: to the user's rights (each 0 or 1) when the
// answer is 1, to 0 when it is 0, so no right of an earlier call is left behind.
//
// Failure: when the database is not open or refuses a statement (no table USR or SDU, for
// instance), the answer is 0 with the four rights 0: a right that could not be read is never
// taken as given. The context's status then carries the database's code and message and its error
// sink is told. A refusal by the rules above is not a failure: the status is left clear.
std::uint8_t O_VERIFI(const QString& user, const QString& application, const QString& procedure);

// What a row of SDU records.
struct Rights {
    bool mayRun = true;
    bool insert = false;
    bool change = false;
    bool remove = false;
    bool viewOnly = false;
};

// Records `rights` as the user's rights on the procedure, replacing any it had. On failure
// nothing is written, false is answered, the status carries the database's message and the error
// sink is told.
bool setRights(const QString& user, const QString& application, const QString& procedure,
               const Rights& rights);

// Removes the user's row for the procedure, which brings back the answer for no row. Failure as
// setRights; no row to remove is not a failure.
bool clearRights(const QString& user, const QString& application, const QString& procedure);

} // namespace zort::security
