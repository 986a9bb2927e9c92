// What every module window's source shares: its literals as text, the reading of its switches
// and the few comparisons and messages they all make. Include it in sources only: a header that
// brought it in would clash with a source's own helpers of the same name.
#pragma once

#include "frame/globals.h"
#include "platform/accounting/sql.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/framework/in_window.h"
#include "platform/framework/refusal.h"
#include "platform/framework/secured_window.h"
#include "platform/framework/window_conventions.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/runtime.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace zort::tables {}

namespace zort1 {

// The names every window's source uses: the tables' buffers, the levels, requests and responses
// of the window manager, the one way to tell a refusal and the literal formatter.
using namespace zort::tables;
using zort::accounting::FNSQLFMT;
using zort::framework::fetchOrStop;
using zort::framework::Tell;
using namespace zort::framework::in_window;

// A literal of the sources, which are UTF-8.
inline QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The record of `key` read into its table's buffer, cleared and then primed by `prime`; one that
// is not there leaves the buffer cleared. Whether it was there.
template <class Prime> bool fetchOrBlank(const zort::data::KeyRef& key, Prime prime) {
    zort::data::Context& c = zort::data::ctx();
    const zort::data::TableDef& table = key.table();
    table.clearRecord(c.buffer(table));
    prime();
    if (c.file(table).tryFetch(key)) return true;
    table.clearRecord(c.buffer(table));
    return false;
}

// A switch as the byte the windows keep it in.
inline std::uint8_t byteOf(const zort::framework::SystemVariable& v) {
    return static_cast<std::uint8_t>(zort::framework::readSystemVariable(v).flag);
}

// The text without its trailing blanks is `value`, letter for letter.
inline bool is(const QString& text, const char* value) {
    return zort::clip(text) == QLatin1String(value);
}

// The same, whatever the letters' case: classes and answers are typed either way.
inline bool isAnyCase(const QString& text, const char* value) {
    return zort::clip(text).compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
}

// Installation type "1": commitments by accounts, with periods and posting.
inline bool installationOne() {
    return is(GLO::TP_APLICACION.str(), "1");
}

// The class list ("?GLO:CLASE") of a window: fixed to the class the host gave (GLO::CLASE_NOM),
// else open and on payables.
inline void takeHostClass(zort::framework::SecuredWindow& window) {
    const bool given = !GLO::CLASE_NOM.isBlank();
    window.enableControl(names::Class, !given);
    GLO::CLASE = given ? GLO::CLASE_NOM.str() : S("P");
}

// A month or a day as the two digits the period fields keep.
inline QString twoDigits(int n) {
    return zort::format(n, S("@N02"));
}

// The posted-document switches: "FCT:CtrolFCTCont", and, when it is "S", the user's own
// switch, whose identifier carries the user's name (blank otherwise). A posted document is
// protected when the second is "S".
struct PostingControl {
    QString CtrolFCTCont;
    QString ValidaCont;
};
inline PostingControl readPostingControl() {
    PostingControl c;
    c.CtrolFCTCont = zort::framework::readSystemVariable(
                         {"FCT:CtrolFCTCont", "Valida contabilizacion", zort::accounting::Alfanumerica, "N"})
                         .text;
    if (zort::clip(c.CtrolFCTCont) == QLatin1String("S")) {
        const QByteArray id = (S("FCT:ValidaCont") + GLO::USUARIO.clip()).toUtf8();
        c.ValidaCont = zort::framework::readSystemVariable(
                           {id.constData(), "Valida contabilizacion", zort::accounting::Alfanumerica, "S"})
                           .text;
    }
    return c;
}

// The switches of the browses that post: the posting report to the log ("MCH:Rpt_RRU"), and the
// receivables browses opening on the current period ("FCT:Auto_Fecha").
inline const zort::framework::SystemVariable RptRRU{"MCH:Rpt_RRU", "Reporte de Contabilización",
                                                    zort::accounting::Numerica, "1"};
inline const zort::framework::SystemVariable AutoFecha{"FCT:Auto_Fecha", "Fecha Automatica en CxC",
                                                       zort::accounting::Numerica, "0"};

// With "FCT:Auto_Fecha" at 1 and the host's class "C", the period becomes today's.
inline void automaticPeriod(std::uint8_t autoFecha, zort::CString<5>& year, zort::CString<3>& month) {
    if (autoFecha == 1 && GLO::CLASE_NOM.clip() == QLatin1String("C")) {
        const zort::Date now = zort::today();
        year = QString::number(zort::year(now));
        month = twoDigits(zort::month(now));
    }
}

// The class as a class window fixes it when it opens: the one the host fixed, and then its class
// list is not the user's to change, else "P". True when the host fixed it.
inline bool fixHostClass() {
    if (GLO::CLASE_NOM.isBlank()) {
        GLO::CLASE = "P";
        return false;
    }
    GLO::CLASE = GLO::CLASE_NOM.str();
    return true;
}

// The titles and words of a window that works on payables ("P") or receivables ("C").
struct ClassTexts {
    QString payables, receivables, other; // the captions
    const char* payablesWord;
    const char* receivablesWord;
    QString listOtherwise = QStringLiteral("C"); // the class list under another class
};

// The class step of such a window for `clase`: the class list on "P" or "C", the caption the
// class's title; the class's word answered, null under another class (the window keeps its own).
inline const char* showClass(zort::framework::SecuredWindow& w, const QString& clase, const ClassTexts& t) {
    const bool p = clase == QLatin1String("P"), c = clase == QLatin1String("C");
    w.window().control(names::Class).value = p ? S("P") : c ? S("C") : t.listOtherwise;
    w.window().setCaption(p ? t.payables : c ? t.receivables : t.other);
    return p ? t.payablesWord : c ? t.receivablesWord : nullptr;
}

// An information box with its caption and an OK button.
inline void inform(const QString& text, const QString& caption) {
    zort::runtime::Message(text, caption, zort::runtime::Icon::Information, zort::runtime::Button::OK);
}

// A value to pay below zero, in a partial-payment dialog: refused as the generation refuses a
// negative total, before anything takes it. True when refused.
inline bool refusedNegative(double value) {
    if (!(value < 0)) return false;
    inform(S("No Puede Generar Ordenes con Valor Negativo"), S("Proceso no Continuado"));
    return true;
}

// The bound of a partial value to pay, typed in `control` into `value`: refused below zero, and
// at most what is `left`; above it the person is told, under the instalment's number, and the
// value becomes what is left.
inline zort::framework::SecuredWindow::AtMost partialValueBound(
    const QString& control, double& value, std::function<double()> left, const QString& instalment,
    std::function<QString(double)> shown = [](double v) { return zort::format(v, S("@F")); }) {
    return {control, [&value] { return value; }, std::move(left),
            [&value, instalment, shown](double typed, double limit) {
                inform(S("Valor Parcial de Nro de Cuota ") + instalment,
                       S("Mayor que el Saldo ") + shown(typed));
                value = limit;
            },
            refusedNegative};
}

} // namespace zort1
