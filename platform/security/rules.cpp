// Reading and recording control rules (SPR, SCC) and field rules (SFL, SFC).
#include "platform/security/rules.h"

#include "platform/data/tables/scc.h"
#include "platform/data/tables/sfc.h"
#include "platform/data/tables/sfl.h"
#include "platform/data/tables/spr.h"
#include "platform/security/rows.h"

namespace zort::security {

namespace {

using namespace tables;
using detail::exactly;
using detail::fixedWidth;
using detail::joined;

// Callers find the switches by position after the name, so changing this width moves them all, in
// the answers and in the failure text alike.
constexpr int kTableNameWidth = 18;
constexpr int kPromptWidth = 20;

// Only the key is filled. That is enough to read a row, but a record meant for store needs its
// other fields set first, since store writes them too.
SPRRecord procedureKey(const QString& application, const QString& procedure) {
    SPRRecord r;
    r.APLICACION = application;
    r.PROCESO = procedure;
    return r;
}

// Reading, recording and removing a control rule all build their key here, so the three reach the
// same row for the same arguments.
SCCRecord controlKey(const QString& application, const QString& procedure, const QString& control,
                     const QString& group) {
    SCCRecord r;
    r.APLICACION = application;
    r.PROCESO = procedure;
    r.NOMBRECONTROL = control;
    r.GRUPO = group;
    return r;
}

SFCRecord fieldKey(const QString& table, const QString& fieldControl, const QString& group) {
    SFCRecord r;
    r.ARCHIVO = table;
    r.NOMBRECAMPO = fieldControl;
    r.GRUPO = group;
    return r;
}

// The answer of a rule read: the row's text, blanks when there is none, `refused` on failure.
QString answer(const detail::RowAnswer& a, int width, const QString& refused) {
    // Failure is tested before absence: a failed read must give the restrictive text, not the
    // blanks that mean no rule.
    if (!a.ok) return exactly(refused, width);
    return exactly(a.found ? a.value.toString() : QString(), width);
}

} // namespace

QString LEERSPR(const QString& application, const QString& procedure) {
    const SPRRecord key = procedureKey(application, procedure);
    return answer(detail::readByKey(SPRRecord::def(), &key, fixedWidth(QStringLiteral("SEGURIDAD"), 1)), 1,
                  QStringLiteral("1"));
}

QString LEERSCC(const QString& application, const QString& procedure, const QString& control,
                const QString& group) {
    const SCCRecord key = controlKey(application, procedure, control, group);
    const QString expression =
        joined({fixedWidth(QStringLiteral("SCCNOEJEC"), 1), fixedWidth(QStringLiteral("SCCVER"), 1)});
    // The refusal is one character and is padded to the width of 2, so a failed read gives "1" and
    // a blank: hide, with no kind.
    return answer(detail::readByKey(SCCRecord::def(), &key, expression), 2, QStringLiteral("1"));
}

QString LEERSFL(const QString& table, int /*mode*/) {
    SFLRecord key;
    key.ARCHIVO = table;
    // The name comes from the stored row and not from the parameter, so a blank name in the answer
    // tells the caller that no row was found.
    const QString expression = joined(
        {fixedWidth(QStringLiteral("ARCHIVO"), kTableNameWidth), fixedWidth(QStringLiteral("SFLSEGC"), 1),
         fixedWidth(QStringLiteral("SFLSEGU"), 1), fixedWidth(QStringLiteral("SFLSEGT"), 1)});
    // The 18 + 2 blanks cover the name, SFLSEGC and SFLSEGU, which puts the "1" at position 21,
    // that of SFLSEGT.
    return answer(detail::readByKey(SFLRecord::def(), &key, expression), kTableNameWidth + 3,
                  QString(kTableNameWidth + 2, QLatin1Char(' ')) + QLatin1Char('1'));
}

QString LEERSFC(const QString& table, const QString& fieldControl, const QString& group) {
    const SFCRecord key = fieldKey(table, fieldControl, group);
    QStringList parts{fixedWidth(QStringLiteral("SFCPROMPT"), kPromptWidth)};
    // The order of this list is the layout of the answer: after the 20 characters of the prompt,
    // SFCNC falls at position 21 and SFCNM at 25. A reordering would make callers read one switch
    // as another.
    for (const char* flag : {"SFCNC", "SFCNR", "SFCSR", "SFCNV", "SFCNM"})
        parts << fixedWidth(QLatin1String(flag), 1);
    // The 20 + 3 blanks cover the prompt, SFCNC, SFCNR and SFCSR, so the two ones fall on SFCNV
    // and SFCNM.
    return answer(detail::readByKey(SFCRecord::def(), &key, joined(parts)), kPromptWidth + 5,
                  QString(kPromptWidth + 3, QLatin1Char(' ')) + QStringLiteral("11"));
}

bool setProcedureRules(const QString& application, const QString& procedure, bool on) {
    SPRRecord r = procedureKey(application, procedure);
    // Switching off records "0" and keeps the row, so LEERSPR then answers "0" and not the blank
    // of a procedure with nothing recorded.
    r.SEGURIDAD = on ? "1" : "0";
    return detail::store(SPRRecord::def(), &r);
}

bool setControlRule(const QString& application, const QString& procedure, const QString& control,
                    const QString& group, QChar code, QChar kind) {
    if (!setProcedureRules(application, procedure, true)) return false;
    SCCRecord r = controlKey(application, procedure, control, group);
    // Code and kind are stored in the order LEERSCC joins them: code "1" with kind "D" is read
    // back as "1D".
    r.SCCNOEJEC = QString(code);
    r.SCCVER = QString(kind);
    return detail::store(SCCRecord::def(), &r);
}

bool clearControlRule(const QString& application, const QString& procedure, const QString& control,
                      const QString& group) {
    const SCCRecord r = controlKey(application, procedure, control, group);
    // The rule must be gone before the mark is looked at, because the update below counts the
    // rules still in SCC. If the delete fails, the mark stays as it was.
    if (!detail::erase(SCCRecord::def(), &r)) return false;
    // The test and the change are one statement, and the test covers every control and group of
    // the procedure: with a rule for two groups, removing one leaves the mark alone. The key
    // values come from the record, cut and trimmed like those that store wrote, so they match the
    // SPR row. If this update fails, the rule is already deleted and false is still answered.
    return data::firstValue(
               QStringLiteral("SPR"),
               QStringLiteral("UPDATE SPR SET SEGURIDAD = ? WHERE APLICACION = ? AND PROCESO = ? "
                              "AND NOT EXISTS (SELECT 1 FROM SCC WHERE SCC.APLICACION = "
                              "SPR.APLICACION AND SCC.PROCESO = SPR.PROCESO)"),
               {QStringLiteral("0"), data::keyText(r.APLICACION), data::keyText(r.PROCESO)})
        .ok;
}

// The three switches are replaced together, so a caller that changes one must pass the current
// values of the other two.
bool setFieldRuleFlags(const QString& table, QChar SFLSEGC, QChar SFLSEGU, QChar SFLSEGT) {
    SFLRecord r;
    r.ARCHIVO = table;
    r.SFLSEGC = QString(SFLSEGC);
    r.SFLSEGU = QString(SFLSEGU);
    r.SFLSEGT = QString(SFLSEGT);
    return detail::store(SFLRecord::def(), &r);
}

// Unlike setControlRule, this leaves the table's switches in SFL untouched; setFieldRuleFlags
// turns the field rules on.
bool setFieldRule(const QString& table, const QString& fieldControl, const QString& group,
                  const FieldRule& rule) {
    SFCRecord r = fieldKey(table, fieldControl, group);
    r.SFCPROMPT = rule.SFCPROMPT;
    r.SFCNC = QString(rule.SFCNC);
    r.SFCNR = QString(rule.SFCNR);
    r.SFCSR = QString(rule.SFCSR);
    r.SFCNV = QString(rule.SFCNV);
    r.SFCNM = QString(rule.SFCNM);
    return detail::store(SFCRecord::def(), &r);
}

// Only the SFC row goes. The switches in SFL stay as they are, even when this was the table's last
// rule.
bool clearFieldRule(const QString& table, const QString& fieldControl, const QString& group) {
    const SFCRecord r = fieldKey(table, fieldControl, group);
    return detail::erase(SFCRecord::def(), &r);
}

} // namespace zort::security
