// Reading and storing procedures' reference texts (TXR).
#include "platform/security/reference.h"

#include "platform/data/tables/txr.h"
#include "platform/security/rows.h"

namespace zort::security {

namespace {
// Fills just the two key fields, so reading and storing address the same row; setReferenceText
// adds the text on top.
tables::TXRRecord keyOf(const QString& procedure, const QString& application) {
    tables::TXRRecord r;
    r.PROCEDIMIENTO = procedure;
    r.APLICACION = application;
    return r;
}
} // namespace

QString referenceText(const QString& procedure, const QString& application) {
    const tables::TXRRecord key = keyOf(procedure, application);
    const detail::RowAnswer a = detail::readByKey(tables::TXRRecord::def(), &key, QStringLiteral("TEXTO"));
    // A missing row and a failed read both end as an empty text; a caller that must tell them
    // apart has to look at the context's status.
    return a.found ? clip(a.value.toString()) : QString();
}

bool setReferenceText(const QString& procedure, const QString& application, const QString& text) {
    tables::TXRRecord r = keyOf(procedure, application);
    r.TEXTO = text;
    return detail::store(tables::TXRRecord::def(), &r);
}

} // namespace zort::security
