// Every amount and term the payment windows take, typed on the demo as the windows are opened by
// name: a text that is no number, or a number its field cannot show, is refused with a message
// where it is typed; a value to pay below zero is refused on acceptance, a negative term or
// instalment period where it is typed; a value that fits is written as typed.
#include "frame/scripted_user.h"
#include "host/demo_windows.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "orders/globals.h"

#include <functional>

using namespace zort;
using namespace zort::runtime;
using namespace zort::testing;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

const char* const kPayable = "0101202611031";             // FP-1001
const char* const kOrder = "01#001###2026#11#05#3600001"; // payment order 00000001, one line

// An entry of a payment window: how its caller opens the window, the field and its prompt, the
// button that accepts and the one that cancels, and where a value taken is kept.
struct Field {
    const char* window;
    std::function<void()> prime;
    std::function<bool()> call;
    const char* control;
    const char* prompt;
    const char* accept; // values to pay only
    const char* cancel;
    bool toPay;                   // a value to pay: refused below zero on acceptance
    std::function<double()> kept; // the value the window kept
    // What shows the field first: a payment form with a term (a cheque) shows the terms.
    std::function<void(HeadlessDriver&)> before = [](HeadlessDriver&) {};
    const char* belowZero = nullptr; // the field's own refusal of a negative, where it is typed
};

class TypedAmounts : public DemoWindowsTest {
protected:
    zort::testing::ScriptedUser scripted;
};

TEST_P(TypedAmounts, EachAmountAndTermEntryRefusesWhatIsNoValueAndTakesWhatFits) {
    zort1::authorisation::PartialList partial;
    const auto lineForm = [] {
        zort1::ChangeConditionsMode = 0;
        GLO::CLASE = "P";
        GLO::CLASE_NOM = "P";
        fetchOrderDetail(kOrder);
        data::ctx().GlobalRequest = framework::Request::Change;
    };
    const auto cheque = [](const char* field) {
        return [field](HeadlessDriver& d) { d.type(Q(field), Q("CHEQUE")); };
    };
    const auto specification = [] {
        fetchCommitment(kPayable);
        GLO::CLASE_NOM = "P";
    };
    const Field fields[] = {
        {"Zort1:FrmFCTParcial", [&] { partial = demoPartialRow(); },
         [&] { return zort1::callExported(Q("ZORT1:FRMFCTPARCIAL"), partial); }, "?LOC:VR_PARCIAL",
         "Valor a Pagar", "?Aceptar", "?Cancelar", true, [&] { return partial.at(1).VR_PARCIAL; }},
        {"Zort1:FrmFCTCruzar", [&] { partial = demoPartialRow(); },
         [&] { return zort1::callExported(Q("ZORT1:FRMFCTCRUZAR"), partial); }, "?LOC:VR_PARCIAL",
         "Valor a Pagar", "?Aceptar", "?Cancelar", true, [&] { return partial.at(1).VR_PARCIAL; }},
        {"Zort1:FrmQPCCF", [] { fetchCommitment(kPayable); },
         [] { return zort1::callExported(Q("ZORT1:FRMQPCCF")); }, "?qfct1:Valor", "Valor", "?Button2",
         "?Cancel", true, [] { return zort1::QFCT1().VALOR; }},
        {"Zort1:FrmQCIGH", [] { fetchOrderDetail(kOrder); },
         [] { return zort1::callExported(Q("ZORT1:FRMQCIGH")); }, "?QFCTI:VALOR", "Valor", "?BUTTON2",
         "?Cancel", true, [] { return zort1::QFCTI().VALOR; }},
        {"Zort1:EspecifacionPag", specification,
         [] { return zort1::callExported(Q("ZORT1:ESPECIFACIONPAG")); }, "?GLO:PLAZO", "Plazo", nullptr,
         "?Close", false, [] { return double(GLO::PLAZO); }, cheque("?GLO:FPF"),
         "El Plazo no puede ser Negativo"},
        {"Zort1:EspecifacionPag", specification,
         [] { return zort1::callExported(Q("ZORT1:ESPECIFACIONPAG")); }, "?GLO:AMORTIZACION", "Amortizacion",
         nullptr, "?Close", false, [] { return double(GLO::AMORTIZACION); }, cheque("?GLO:FPF"),
         "La Amortizacion no puede ser Negativa"},
        {"Zort1:FrmCIGD", lineForm, [] { return zort1::callExported(Q("ZORT1:FRMCIGD")); }, "?CIGD:VALOR",
         "Valor a Pagar", "?OK", "?Cancel", false, [] { return tables::CIGD().VALOR; }},
        {"Zort1:FrmCIGD", lineForm, [] { return zort1::callExported(Q("ZORT1:FRMCIGD")); }, "?CIGD:PLAZO",
         "Plazo", "?OK", "?Cancel", false, [] { return double(tables::CIGD().PLAZO); },
         cheque("?CIGD:FORMAPAGO")},
        {"Zort1:FrmCIGD", lineForm, [] { return zort1::callExported(Q("ZORT1:FRMCIGD")); },
         "?CIGD:AMORTIZACION", "Amortizacion", "?OK", "?Cancel", false,
         [] { return double(tables::CIGD().AMORTIZACION); }, cheque("?CIGD:FORMAPAGO")},
        {"zort1:FrmCIGH",
         [] {
             fetchOrderDetail(kOrder);
             data::ctx().GlobalRequest = framework::Request::Change;
         },
         [] { return zort1::callExported(Q("ZORT1:FRMCIGH")); }, "?CIGH:VALOR", "Valor", "?OK", "?Cancel",
         false, [] { return tables::CIGH().VALOR; }, [](HeadlessDriver&) {},
         "El valor del detalle no puede ser negativo"},
    };
    // Refused where typed, whatever the field: no number, or one too wide for it.
    const char* const notValues[] = {"NaN",
                                     "inf",
                                     "500abc",
                                     "0x1F4",
                                     "1e300",
                                     "-1e300",
                                     "-1234567890123456789012345678901234567890",
                                     "1000000000000000000"};
    for (const Field& f : fields) {
        for (const char* typed : notValues) {
            SCOPED_TRACE(std::string(f.window) + " " + f.control + " <- " + typed);
            f.prime();
            scripted.driver.reset();
            const QString t = Q(typed);
            bool number = false;
            t.toDouble(&number);
            const QString message =
                number && t != Q("NaN") && t != Q("inf")
                    ? Q("El valor ") + t + Q(" no cabe en ") + Q(f.prompt) + Q(".")
                    : Q("\"") + t + Q("\" no es un valor válido para ") + Q(f.prompt) + Q(".");
            scripted.driver.opens(Q(f.window));
            f.before(scripted.driver);
            scripted.driver.type(Q(f.control), t)
                .answer(message, Button::OK)
                .inspect([&](const Window& w) { EXPECT_EQ(w.focus(), Q(f.control)); })
                .press(Q(f.cancel));
            EXPECT_TRUE(f.call());
            EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        }
    }
    // A value that fits is taken as typed: a value to pay once accepted, and refused below zero;
    // any other amount or term as soon as it is typed.
    for (const Field& f : fields) {
        for (const char* typed : {"150", "-5"}) {
            SCOPED_TRACE(std::string(f.window) + " " + f.control + " <- " + typed);
            const double value = Q(typed).toDouble();
            f.prime();
            scripted.driver.reset();
            scripted.driver.opens(Q(f.window));
            f.before(scripted.driver);
            scripted.driver.type(Q(f.control), Q(typed));
            if (value < 0 && f.belowZero)
                scripted.driver.answer(Q(f.belowZero), Button::OK).press(Q(f.cancel));
            else if (!f.toPay)
                scripted.driver.inspect([&](const Window&) { EXPECT_DOUBLE_EQ(f.kept(), value); })
                    .press(Q(f.cancel));
            else if (value < 0)
                scripted.driver.press(Q(f.accept))
                    .answer(Q("No Puede Generar Ordenes con Valor Negativo"), Button::OK)
                    .press(Q(f.cancel));
            else
                scripted.driver.press(Q(f.accept));
            EXPECT_TRUE(f.call());
            EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
            if (f.toPay) {
                if (value < 0)
                    EXPECT_NE(f.kept(), value);
                else
                    EXPECT_DOUBLE_EQ(f.kept(), value);
            }
        }
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(TypedAmounts);
