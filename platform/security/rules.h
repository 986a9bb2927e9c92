// The control and field rules that windows apply when they open, and their
// administration (SPR, SCC, SFL, SFC).
//
// Names are matched as the tables' keys compare them: trailing blanks do not count (callers pass
// the application padded to 12 and the user group padded to 4), case does, and a text longer than
// its field is cut as the field cuts it. A group is matched as given: the rule of one group is not
// the rule of another, and a blank group is a group of its own.
//
// A missing rule answers blanks, which the windows read as no rule. When the database is not open
// or refuses a statement the answers are the most restrictive ones instead (given with each call),
// so a rule that could not be read is never taken as no rule; the context's status then carries
// the database's code and message and its error sink is told. A missing rule is not a failure:
// the status is left clear.
#pragma once

#include <QChar>
#include <QString>

namespace zort::security {

// Whether the procedure's windows look up control rules: one character, "1" when they do
// (set by setControlRule), "0" once its last rule is removed, blank when nothing is recorded.
// Failure: "1", so every control is looked up (and LEERSCC fails the same way).
QString LEERSPR(const QString& application, const QString& procedure);

// The rule of one control for one user group: two characters, the rule code (SCCNOEJEC: "1" hide,
// or disable when the kind is "D" or "d"; "2" disable while a record is changed, when the kind is
// not blank) and the rule kind (SCCVER), as recorded. No rule: two blanks.
// Failure: "1" and a blank: hide the control (a hidden button also loses its actions, a disabled
// one would keep its keys).
QString LEERSCC(const QString& application, const QString& procedure, const QString& control,
                const QString& group);

// The field-rule switches of a table: a text of 21 characters, the table's name padded to 18,
// then SFLSEGC (19: "1" field rules apply), SFLSEGU (20: "1" per user group) and SFLSEGT (21: "1"
// the table's forms do not open). No row: 21 blanks. `mode` is reserved: every value reads the
// same switches. Failure: 20 blanks and "1": the form does not open.
QString LEERSFL(const QString& table, int mode);

// The rule of one field control of a table for a user group (blank when the table's rules are not
// kept per group): 25 characters, the prompt text padded to 20 (SFCPROMPT), then SFCNC (disable),
// SFCNR (not required), SFCSR (required), SFCNV (hide) and SFCNM (disable while changing), "1"
// when on. No rule: 25 blanks. Failure: 23 blanks and "11": the field is hidden and, while a
// record is changed, disabled.
QString LEERSFC(const QString& table, const QString& fieldControl, const QString& group);

// Records the rule of a control for a user group, replacing any it had, and marks the procedure
// as having control rules. The mark is written first, so a failure leaves no rule unread.
// On failure false is answered, the status carries the database's message and the error sink is
// told; a failure of the rule itself leaves the mark set, which reads as no rule for the control.
bool setControlRule(const QString& application, const QString& procedure, const QString& control,
                    const QString& group, QChar code, QChar kind);

// Removes the rule of a control for a user group (none is not a failure). When the procedure has
// no control rule left, its mark becomes "0". Failure as setControlRule.
bool clearControlRule(const QString& application, const QString& procedure, const QString& control,
                      const QString& group);

// Marks ("1") or unmarks ("0") a procedure as having control rules, leaving the rules alone: an
// unmarked procedure's rules are kept but not applied. Failure as setControlRule.
bool setProcedureRules(const QString& application, const QString& procedure, bool on);

// Records the three field-rule switches of a table (each "1" when on), replacing any it had.
// Failure as setControlRule.
bool setFieldRuleFlags(const QString& table, QChar SFLSEGC, QChar SFLSEGU, QChar SFLSEGT);

// What a field rule records; each switch is "1" when on.
struct FieldRule {
    QString SFCPROMPT; // relabels the field when not blank; cut to 20 characters
    QChar SFCNC = QLatin1Char(' ');
    QChar SFCNR = QLatin1Char(' ');
    QChar SFCSR = QLatin1Char(' ');
    QChar SFCNV = QLatin1Char(' ');
    QChar SFCNM = QLatin1Char(' ');
};

// Records the rule of a field control of a table for a user group (blank: the rule read when the
// table's rules are not kept per group), replacing any it had. Failure as setControlRule.
bool setFieldRule(const QString& table, const QString& fieldControl, const QString& group,
                  const FieldRule& rule);

// Removes the rule of a field control for a user group (none is not a failure). Failure as
// setControlRule.
bool clearFieldRule(const QString& table, const QString& fieldControl, const QString& group);

} // namespace zort::security
