// Generic handling of records through their table definition.
#include "platform/data/table.h"

#include "platform/core/whole.h"

#include <QMutex>

namespace zort::data {

namespace {
// Turns a table's declared fields and keys into lookups, and moves values between a raw record and
// QVariant. Each TableDef adds itself to one shared list as it is constructed, and find searches
// that list by name. Record access takes the member's address from FieldDef::locate and its stored
// type from withMember, so one body serves every table.
std::vector<const TableDef*>& registry() {
    static std::vector<const TableDef*> r;
    return r;
}
// Not recursive: no TableDef may be constructed while this is held, since its constructor takes it
// too.
QMutex& registryLock() {
    static QMutex m;
    return m;
}

// A value for an integer field: a double (a REAL the database keeps in the column) rounded to the
// nearest, as the variant's own conversion rounds, and 0 when no 64-bit integer can hold it.
qint64 wholeOf(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return roundedWhole<qint64>(v.toDouble()).value_or(0);
    return v.toLongLong();
}

} // namespace

TableDef::TableDef(const char* name, TableKind kind, std::vector<FieldDef> fields,
                   std::vector<std::pair<const char*, std::pair<bool, const char*>>> keys, void* (*create)(),
                   void (*destroy)(void*), void (*copy)(void*, const void*))
    : name_(name), kind_(kind), fields_(std::move(fields)), create_(create), destroy_(destroy), copy_(copy) {
    QStringList cols;
    for (const auto& f : fields_)
        cols << QString::fromLatin1(f.name);
    columnList_ = cols.join(QStringLiteral(", "));
    for (const auto& [keyName, layout] : keys) {
        KeyDef k{keyName, layout.first, {}};
        const QStringList parts =
            QString::fromLatin1(layout.second).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& p : parts) {
            // With ACEC's fields, the key text "CIUDAD,ACTIVIDAD" becomes the indices 0 and 1.
            int i = fieldIndex(p.trimmed());
            Q_ASSERT_X(i >= 0, name, "key names an unknown field");
            if (i >= 0) k.fields.push_back(i);
        }
        // The size is read before the push below, so it is this key's own index; later unique keys
        // leave primary_ alone.
        if (k.unique && primary_ < 0) primary_ = static_cast<int>(keys_.size());
        keys_.push_back(std::move(k));
    }
    QMutexLocker l(&registryLock());
    // The list keeps the address, so a definition must stay where it was built; those from
    // ZORT_TABLE are function statics.
    registry().push_back(this);
}

int TableDef::fieldIndex(QStringView n) const {
    n = n.trimmed();
    // "FCT.CNSFCT" is cut to "CNSFCT"; a colon is looked for only when there is no dot.
    qsizetype sep = n.indexOf(QLatin1Char('.'));
    if (sep < 0) sep = n.indexOf(QLatin1Char(':'));
    if (sep >= 0) n = n.mid(sep + 1);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (n.compare(QLatin1String(fields_[i].name), Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void TableDef::clearRecord(void* r) const {
    for (const FieldDef& f : fields_)
        withMember(f.type, f.locate(r), [](auto& m) {
            if constexpr (std::is_same_v<std::decay_t<decltype(m)>, TextBase>)
                m.clear();
            else
                m = 0;
        });
}

QVariant TableDef::value(const void* r, int field) const {
    const FieldDef& f = fields_[field];
    // A date comes out as its int day number, 0 included, not as a QDate or a null.
    return withMember(f.type, f.locate(const_cast<void*>(r)), [](const auto& m) -> QVariant {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, TextBase>)
            return m.str();
        else if constexpr (std::is_same_v<M, double>)
            return m;
        else
            return int(m);
    });
}

void TableDef::setValue(void* r, int field, const QVariant& v) const {
    const FieldDef& f = fields_[field];
    void* p = f.locate(r);
    if (f.type == FieldType::Date) {
        Date d = 0;
        if (v.typeId() == QMetaType::QDate)
            d = dayNumber(v.toDate());
        else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
            const QString s = v.toString();
            bool isNumber = false;
            // Digits count as a day number before ISO is tried: "80000" gives 80000, while
            // "2024-01-31" fails toInt and goes to fromIsoDate.
            int n = s.toInt(&isNumber);
            d = isNumber ? n : fromIsoDate(s);
        } else if (!v.isNull())
            d = static_cast<Date>(wholeOf(v));
        *static_cast<Date*>(p) = d;
        // withMember treats a date as a plain 32-bit integer, so going on would overwrite it
        // through wholeOf, which makes 0 of a QDate.
        return;
    }
    withMember(f.type, p, [&](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, TextBase>)
            m.assignCut(v.isNull() ? QString() : v.toString(), f.maxChars());
        else if constexpr (std::is_same_v<M, double>)
            m = v.toDouble();
        else
            m = static_cast<M>(wholeOf(v));
    });
}

const std::vector<const TableDef*>& TableDef::all() {
    return registry();
}

const TableDef* TableDef::find(QStringView name) {
    QMutexLocker l(&registryLock());
    // A table is found only once its definition has been constructed, whatever the case of the
    // name asked for.
    for (const TableDef* t : registry())
        if (name.compare(QLatin1String(t->name()), Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

} // namespace zort::data
