// A small recursive reader of the framework's filter expressions.
#include "platform/reports/view_filter.h"

#include "platform/core/dates.h"

#include <QStringList>
#include <stdexcept>

namespace zort::reports {

namespace {

// Translates filter and order texts that name fields as table:field into the SQL of a WHERE and an
// ORDER BY. ViewFilter::where gives the text to a Reader, which moves through it from left to
// right at p_, each grammar method returning the SQL of the part it consumed. A problem in the
// text throws Refused, which where turns into false and a reason. orderBy works without a Reader
// and splits its list itself. Joined tables and bound names must be added before where is called.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An operand as read: its SQL, and what a comparison needs to know of it.
struct Operand {
    QString sql;
    const data::FieldDef* field = nullptr; // a field, plain or under UPPER/CLIP
    bool text = false;                     // a text literal
    QString value;                         // the literal's text
};

// A date as the classification window keeps it (a day number), as the forms type it, or as ISO;
// 0 when it is none.
Date readDate(const QString& text) {
    const QString t = text.trimmed();
    bool whole = false;
    // A whole number is taken as a day number and is not tried as a typed date; zero, a negative
    // number or a day outside the calendar gives 0.
    if (const int day = t.toInt(&whole); whole) return day > 0 && calendarDate(day).isValid() ? day : 0;
    // The day comes before the month in the typed forms, so 3/4/2024 is 3 April.
    for (const char* format : {"d.M.yyyy", "d/M/yyyy", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) return dayNumber(d);
    }
    return 0;
}

// A recursive descent with one method for each level of precedence, from orExpr, which binds
// loosest, to operand. It keeps references to its arguments and must not outlive them; where uses
// it as a temporary.
class Reader {
public:
    Reader(const QString& text, const data::TableDef& table, const std::vector<const data::TableDef*>& joined,
           const data::Dialect& dialect, const std::map<QString, std::function<QString()>>& bound)
        : t_(text), table_(table), joined_(joined), dialect_(dialect), bound_(bound) {}

    QString all() {
        QString out = orExpr();
        skip();
        // Without this check a filter such as T:A = 1 T:B = 2 would lose its second condition
        // unnoticed.
        if (p_ < t_.size()) refuse(QStringLiteral("texto sobrante"));
        return out;
    }

private:
    [[noreturn]] void refuse(const QString& what) const {
        // Positions count from 1 for the person who reads the message. The text is kept as UTF-8,
        // so its accents come back whole through fromStdString in where.
        throw Refused((what + QStringLiteral(" en la posición ") + QString::number(p_ + 1)).toStdString());
    }
    void skip() {
        while (p_ < t_.size() && t_[p_].isSpace())
            ++p_;
    }
    // Matches whole words only, so neither ORDEN nor the prefix of OR:CODE is read as OR. When it
    // fails, only blanks have been passed.
    bool word(const char* w) {
        skip();
        const QString s = QString::fromLatin1(w);
        if (t_.mid(p_, s.size()).compare(s, Qt::CaseInsensitive) != 0) return false;
        const int end = p_ + static_cast<int>(s.size());
        if (end < t_.size() &&
            (t_[end].isLetterOrNumber() || t_[end] == QLatin1Char('_') || t_[end] == QLatin1Char(':')))
            return false;
        p_ = end;
        return true;
    }
    bool symbol(const char* s) {
        skip();
        const QString w = QString::fromLatin1(s);
        if (t_.mid(p_, w.size()) != w) return false;
        p_ += static_cast<int>(w.size());
        return true;
    }

    // No parentheses are added, because SQL also binds AND tighter than OR: A OR B AND C means the
    // same on both sides.
    QString orExpr() {
        QString out = andExpr();
        while (word("OR"))
            out += QStringLiteral(" OR ") + andExpr();
        return out;
    }
    QString andExpr() {
        QString out = notExpr();
        while (word("AND"))
            out += QStringLiteral(" AND ") + notExpr();
        return out;
    }
    QString notExpr() {
        // NOT covers just the next comparison or parenthesis, and may be repeated.
        if (word("NOT")) return QStringLiteral("NOT ") + notExpr();
        return comparison();
    }
    QString comparison() {
        skip();
        // A parenthesis opens a condition; a value in parentheses is not part of the language.
        if (symbol("(")) {
            QString inner = orExpr();
            if (!symbol(")")) refuse(QStringLiteral("falta un paréntesis"));
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        Operand left = operand();
        // The signs of two characters come first; otherwise <= would match as < and leave the =
        // where a value is expected.
        static const char* const ops[] = {"<=", ">=", "<>", "~=", "=", "<", ">"};
        for (const char* op : ops)
            if (symbol(op)) {
                const QString o = QString::fromLatin1(op) == QLatin1String("~=") ? QStringLiteral("<>")
                                                                                 : QString::fromLatin1(op);
                Operand right = operand();
                // The literal may stand on either side of the sign, so each operand is tried
                // against the other.
                typed(left, right);
                typed(right, left);
                return left.sql + QLatin1Char(' ') + o + QLatin1Char(' ') + right.sql;
            }
        refuse(QStringLiteral("se esperaba una comparación"));
    }
    // A text literal facing a date or numeric field becomes a value of the field's kind.
    void typed(Operand& literal, const Operand& other) const {
        // Numbers, literals facing a text field and comparisons without a field keep the SQL they
        // already have.
        if (!literal.text || !other.field || other.field->isText()) return;
        if (other.field->type == data::FieldType::Date) {
            const Date d = readDate(literal.value);
            // An empty literal is no date and is refused, just as it is for a numeric field below.
            if (!d) refuse(QStringLiteral("fecha no válida '") + literal.value + QStringLiteral("'"));
            literal.sql = dialect_.literal(isoDate(d));
            return;
        }
        bool ok = false;
        const double v = literal.value.trimmed().toDouble(&ok);
        if (!ok) refuse(QStringLiteral("número no válido '") + literal.value + QStringLiteral("'"));
        literal.sql = QString::number(v, 'g', 17);
    }
    Operand operand() {
        skip();
        if (p_ >= t_.size()) refuse(QStringLiteral("falta un valor"));
        const QChar c = t_[p_];
        if (c == QLatin1Char('\'')) return literal();
        // A minus or a point starts a number only when a digit follows; otherwise it falls through
        // to name(), which refuses the character.
        if (c.isDigit() ||
            ((c == QLatin1Char('-') || c == QLatin1Char('.')) && p_ + 1 < t_.size() && t_[p_ + 1].isDigit()))
            return {number(), nullptr, false, {}};
        for (const char* f : {"UPPER", "CLIP"}) {
            // The position is restored when no parenthesis follows the word, so UPPER or CLIP can
            // still be read as a bound name.
            const int at = p_;
            if (word(f) && symbol("(")) {
                Operand inner = operand();
                if (!symbol(")")) refuse(QStringLiteral("falta un paréntesis"));
                // Only the SQL is wrapped; the field or literal marks of the inner operand stay,
                // so typed still sees them. UPPER(CLIP(T:F)) becomes UPPER(RTRIM(T.F)).
                inner.sql = (QString::fromLatin1(f) == QLatin1String("UPPER") ? QStringLiteral("UPPER(")
                                                                              : QStringLiteral("RTRIM(")) +
                            inner.sql + QLatin1Char(')');
                return inner;
            }
            p_ = at;
        }
        return name();
    }
    // Must be called with p_ on the opening quote. Two quotes in a row stand for one, so 'd''or'
    // gives d'or, and the dialect writes that value as a literal of its own.
    Operand literal() {
        QString value;
        ++p_;
        for (;;) {
            if (p_ >= t_.size()) refuse(QStringLiteral("texto sin cerrar"));
            if (t_[p_] == QLatin1Char('\'')) {
                if (p_ + 1 < t_.size() && t_[p_ + 1] == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    p_ += 2;
                    continue;
                }
                ++p_;
                break;
            }
            value += t_[p_++];
        }
        return {dialect_.literal(value), nullptr, true, value};
    }
    // Digits and points are collected first and checked afterwards, so 1.2.3 is refused as a
    // whole. An accepted number goes out as it was typed.
    QString number() {
        const int start = p_;
        if (t_[p_] == QLatin1Char('-')) ++p_;
        while (p_ < t_.size() && (t_[p_].isDigit() || t_[p_] == QLatin1Char('.')))
            ++p_;
        bool ok = false;
        t_.mid(start, p_ - start).toDouble(&ok);
        if (!ok) refuse(QStringLiteral("número no válido"));
        return t_.mid(start, p_ - start);
    }
    Operand name() {
        const int start = p_;
        while (p_ < t_.size() &&
               (t_[p_].isLetterOrNumber() || t_[p_] == QLatin1Char('_') || t_[p_] == QLatin1Char(':')))
            ++p_;
        const QString n = t_.mid(start, p_ - start);
        if (n.isEmpty()) refuse(QStringLiteral("carácter no válido"));
        // Bound names win over fields and are matched in upper case, as bind stores them. The
        // function is called now, so the SQL carries the value of this moment, as a text literal
        // that typed can still convert for a date or numeric field.
        if (auto b = bound_.find(n.toUpper()); b != bound_.end()) {
            const QString value = b->second();
            return {dialect_.literal(value), nullptr, true, value};
        }
        const int colon = static_cast<int>(n.indexOf(QLatin1Char(':')));
        std::vector<const data::TableDef*> tables{&table_};
        tables.insert(tables.end(), joined_.begin(), joined_.end());
        for (const data::TableDef* table : tables) {
            // A name without a table prefix cannot be a field and has to be bound. The view's own
            // table is tried before the joined ones.
            if (colon <= 0 || n.left(colon).compare(QLatin1String(table->name()), Qt::CaseInsensitive) != 0)
                continue;
            const QString field = n.mid(colon + 1);
            for (const data::FieldDef& f : table->fields())
                if (field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                    return {QLatin1String(table->name()) + QLatin1Char('.') + QLatin1String(f.name),
                            &f,
                            false,
                            {}};
        }
        // Goes back so that the message gives the position where the name begins.
        p_ = start;
        refuse(QStringLiteral("nombre desconocido ") + n);
    }

    const QString& t_;
    const data::TableDef& table_;
    const std::vector<const data::TableDef*>& joined_;
    const data::Dialect& dialect_;
    const std::map<QString, std::function<QString()>>& bound_;
    int p_ = 0;
};

} // namespace

// Both are kept by reference, so the table and the dialect must outlive the filter.
ViewFilter::ViewFilter(const data::TableDef& table, const data::Dialect& dialect)
    : table_(table), dialect_(dialect) {}

// Makes the table's fields known to where; orderBy accepts only those of the first table. The
// address is kept, so the table must live as long as the filter.
void ViewFilter::join(const data::TableDef& table) {
    joined_.push_back(&table);
}

// Binding the same name again, in whatever letter case, replaces its function.
void ViewFilter::bind(const QString& name, std::function<QString()> value) {
    bound_[name.toUpper()] = std::move(value);
}

// An empty expression succeeds with empty sql, which means no condition. Only Refused is caught,
// so another exception, such as one from a bound function, passes on to the caller.
bool ViewFilter::where(const QString& expression, QString& sql, QString* why) const {
    sql.clear();
    if (expression.trimmed().isEmpty()) return true;
    try {
        sql = Reader(expression, table_, joined_, dialect_, bound_).all();
        return true;
    } catch (const Refused& e) {
        if (why) *why = QString::fromStdString(e.what());
        sql.clear();
        return false;
    }
}

// Reads a comma list in which a leading minus means descending and a plus or no sign ascending.
// One unknown name fails the whole order and leaves sql empty.
bool ViewFilter::orderBy(const QString& order, QString& sql, QString* why) const {
    QStringList terms;
    std::vector<int> used;
    auto add = [&](int field, bool descending) {
        // The first mention of a field counts: -T:A,T:A sorts by A descending only.
        for (int u : used)
            if (u == field) return;
        used.push_back(field);
        const data::FieldDef& f = table_.fields()[field];
        terms << dialect_.orderTerm(QLatin1String(table_.name()) + QLatin1Char('.') + QLatin1String(f.name),
                                    descending, f.nullable());
    };
    for (QString term : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        term = term.trimmed();
        const bool descending = term.startsWith(QLatin1Char('-'));
        if (descending || term.startsWith(QLatin1Char('+'))) term = term.mid(1).trimmed();
        const int colon = static_cast<int>(term.indexOf(QLatin1Char(':')));
        int found = -1;
        if (colon > 0 && term.left(colon).compare(QLatin1String(table_.name()), Qt::CaseInsensitive) == 0)
            for (int i = 0; i < static_cast<int>(table_.fields().size()); ++i)
                if (term.mid(colon + 1).compare(QLatin1String(table_.fields()[i].name),
                                                Qt::CaseInsensitive) == 0)
                    found = i;
        if (found < 0) {
            if (why) *why = QStringLiteral("nombre desconocido ") + term;
            sql.clear();
            return false;
        }
        add(found, descending);
    }
    // Primary key fields not yet named follow in ascending order, so rows with equal sort values
    // still come in a fixed order. An empty order therefore sorts by the key alone, and gives
    // empty sql when the table has no primary key.
    if (const int key = table_.primaryKey(); key >= 0)
        for (int f : table_.keys()[key].fields)
            add(f, false);
    sql = terms.join(QStringLiteral(", "));
    return true;
}

} // namespace zort::reports
