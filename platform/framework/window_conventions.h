// Conventions every window shares besides security: the reading of its behaviour switches (system
// variables), the two colour rules of lists and their due-date day columns.
#pragma once

#include "platform/accounting/settings.h"
#include "platform/core/dates.h"
#include "platform/runtime/window.h"

#include <QString>

namespace zort::framework {

// The names of the controls many windows share, spelt as their secured lists spell them: the
// spelling is the key of the control rules recorded for them.
namespace names {
inline const QString Close = QStringLiteral("?Close");
inline const QString Help = QStringLiteral("?Help");
inline const QString Cancel = QStringLiteral("?Cancel");
inline const QString Ok = QStringLiteral("?OK");
inline const QString Select = QStringLiteral("?Select");
inline const QString SelectRow = QStringLiteral("?Select:2");
inline const QString LookUp = QStringLiteral("?CallLookup");
inline const QString LookUp2 = QStringLiteral("?CallLookup:2");
inline const QString LookUp3 = QStringLiteral("?CallLookup:3");
inline const QString LookUp4 = QStringLiteral("?CallLookup:4");
inline const QString LookUp5 = QStringLiteral("?CallLookup:5");
inline const QString Browse = QStringLiteral("?BROWSE:1");
inline const QString List = QStringLiteral("?LIST");
inline const QString List2 = QStringLiteral("?LIST:2");
inline const QString Tab1 = QStringLiteral("?TAB1");
inline const QString Tab2 = QStringLiteral("?TAB2");
inline const QString Class = QStringLiteral("?GLO:CLASE");
// A register's actions on its first list and on the list under it.
inline const QString Insert3 = QStringLiteral("?Insert:3");
inline const QString Change3 = QStringLiteral("?Change:3");
inline const QString Delete3 = QStringLiteral("?Delete:3");
inline const QString Insert = QStringLiteral("?Insert");
inline const QString Change = QStringLiteral("?Change");
inline const QString Delete = QStringLiteral("?Delete");
} // namespace names

// A system variable a window reads: identifier, description, type (accounting::Numerica or
// accounting::Alfanumerica) and the default that answers when none is recorded.
struct SystemVariable {
    const char* identifier;
    const char* description;
    const char* type;
    const char* defaultValue;
};

// A variable's answer, read as its type says.
struct SystemValue {
    QString text;      // as read, without trailing blanks
    double number = 0; // "Numerica": the text as a number; "Alfanumerica": 0
    // "Numerica": the number toward zero, as a switch keeps it; "Alfanumerica": 1 when the text is
    // "S", else 0.
    int flag = 0;
};

// Reads the variable with flag 0. A failure of the database answers the default (see LEERVSV).
inline SystemValue readSystemVariable(const SystemVariable& v) {
    SystemValue out;
    out.text = accounting::LEERVSV(QString::fromUtf8(v.identifier), 0, QString::fromUtf8(v.description),
                                   QString::fromUtf8(v.type), QString::fromUtf8(v.defaultValue));
    if (QString::fromUtf8(v.type) == QLatin1String(accounting::Numerica)) {
        out.number = accounting::toNumber(out.text);
        out.flag = accounting::wholeSwitch(out.text);
    } else {
        out.flag = accounting::isOn(out.text) ? 1 : 0;
    }
    return out;
}

// A posted document's first column: yellow background; selected, black on yellow.
inline runtime::CellColours postedColours(bool posted) {
    using namespace runtime;
    if (!posted) return {};
    return {Colour::Default, Colour::Yellow, Colour::Black, Colour::Yellow};
}

// An overdue item: red on yellow; selected, yellow on red.
inline runtime::CellColours overdueColours(bool overdue) {
    using namespace runtime;
    if (!overdue) return {};
    return {Colour::Red, Colour::Yellow, Colour::Yellow, Colour::Red};
}

// The two day columns of a due date: days past the reference date, and days until it falls due.
inline void dueDays(Date due, Date reference, std::int32_t& past, std::int32_t& ahead) {
    past = due <= reference ? reference - due : 0;
    ahead = due > reference ? due - reference : 0;
}

} // namespace zort::framework
