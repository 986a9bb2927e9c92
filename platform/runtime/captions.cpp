// The table of the framework's English texts and their Spanish.
#include "platform/runtime/captions.h"

#include <QRegularExpression>

namespace zort::runtime {

namespace {

// The Spanish is read as UTF-8 because of its accents, while the English is compared as Latin-1
// and is listed without "&".
struct Caption {
    const char* english;
    const char* spanish;
};

// Whole texts.
const Caption captions[] = {
    {"View Record", "Consultando Registro"},
    {"Record Will Be Added", "Se Agregará el Registro"},
    {"Record Will Be Changed", "Se Cambiará el Registro"},
    {"Record Will Be Deleted", "Se Borrará el Registro"},
    {"Indique Yes", "Indique Sí"},
    {"Cancel", "Cancelar"},
    {"OK", "Aceptar"},
    {"Yes", "Sí"},
    {"Close", "Cerrar"},
    {"Help", "Ayuda"},
    {"Print", "Imprimir"},
};

} // namespace

// Looks the text up whole with its "&" removed, then tries the action patterns on the text as
// given.
QString inSpanish(const QString& text) {
    const QString bare = QString(text).remove(QLatin1Char('&'));
    for (const Caption& c : captions) {
        if (bare != QLatin1String(c.english)) continue;
        const QString spanish = QString::fromUtf8(c.spanish);
        // The mnemonic moves to the front wherever it stood: "Ca&ncel" gives "&Cancelar".
        return bare == text ? spanish : QLatin1Char('&') + spanish;
    }
    // The forms' own action texts name their table: "Adding a CUE Record", "Changing a dihRecord".
    static const QRegularExpression adding(QStringLiteral("^Adding (an? )?\\S*\\s*Record$"));
    // The blank before "Record" is optional, so in "Changing a dihRecord" the \S* takes "dih" and
    // the rest still matches.
    static const QRegularExpression changing(QStringLiteral("^Changing (an? )?\\S*\\s*Record$"));
    static const QRegularExpression deleting(QStringLiteral("^Deleting (an? )?\\S*\\s*Record$"));
    if (adding.match(text).hasMatch()) return QStringLiteral("Agregando Registro");
    if (changing.match(text).hasMatch()) return QStringLiteral("Cambiando Registro");
    if (deleting.match(text).hasMatch()) return QStringLiteral("Borrando Registro");
    // An unknown text goes back with its "&" in place.
    return text;
}

} // namespace zort::runtime
