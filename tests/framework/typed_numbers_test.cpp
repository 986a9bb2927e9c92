// Numbers typed into entries, read once by the framework for every window: a text that is no
// number, or a number its picture cannot show (nor its variable hold), is refused with a message,
// keeps its text and the focus, and stops the button that would act on it; anything else is taken
// as typed.
#include "fixtures/window_test.h"

#include "platform/framework/secured_window.h"

#include <cstdint>
#include <optional>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;

using zort::testing::Q;

namespace {

const QString Importe = Q("?LOC:IMPORTE");
const QString Plazo = Q("?LOC:PLAZO");
const QString Cuota = Q("?LOC:CUOTA");
const QString Aceptar = Q("?Aceptar");
const QString Cancelar = Q("?Cancelar");

// The shapes of the payment windows' entries: an amount that may be negative, a term, an
// instalment number.
class Entries : public SecuredWindow {
public:
    Entries() : SecuredWindow(Q("zort1:WinNumeros"), Q("Valores")) {
        entry(Importe, Q("Importe :"), Q("@n-21.2"));
        entry(Plazo, Q("Plazo :"), Q("@n5"));
        entry(Cuota, Q("Cuota :"), Q("@n2"));
        button(Aceptar, Q("Aceptar"));
        button(Cancelar, Q("Cancelar"));
        setCancelControl(Cancelar);
        bind(Importe, importe);
        bind(Plazo, plazo);
        bind(Cuota, cuota);
        onAccepted(Aceptar, [this](Control&) {
            ++accepted;
            close(Response::Completed);
            return Level::Benign;
        });
    }
    double importe = 7;
    std::int32_t plazo = 7;
    std::int16_t cuota = 7;
    int accepted = 0;
};

using TypedNumbers = zort::testing::SignedInWindowTest;

const QString Forty = Q("-1234567890123456789012345678901234567890");

struct Case {
    QString control;
    QString typed;
    std::optional<double> taken; // the value kept; none: refused
    QString message;             // the refusal's text
};

TEST_P(TypedNumbers, EachTypedValueIsTakenAsTypedOrRefusedWithItsMessage) {
    const Case cases[] = {
        {Importe, Q("1500.25"), 1500.25, {}},
        {Importe, Q("1,234.50"), 1234.5, {}},
        {Importe, Q("-10"), -10, {}},
        {Importe, Q(""), 0, {}},
        {Importe, Q("0.004"), 0, {}},
        {Importe, Q("-1e300"), {}, Q("El valor -1e300 no cabe en Importe.")},
        {Importe, Forty, {}, Q("El valor ") + Forty + Q(" no cabe en Importe.")},
        {Importe, Q("1e300"), {}, Q("El valor 1e300 no cabe en Importe.")},
        {Importe, Q("NaN"), {}, Q("\"NaN\" no es un valor válido para Importe.")},
        {Importe, Q("inf"), {}, Q("\"inf\" no es un valor válido para Importe.")},
        {Importe, Q("500abc"), {}, Q("\"500abc\" no es un valor válido para Importe.")},
        {Importe, Q("0x1F4"), {}, Q("\"0x1F4\" no es un valor válido para Importe.")},
        {Plazo, Q("30"), 30, {}},
        {Plazo, Q("99999"), 99999, {}},
        {Plazo, Q("1000000"), {}, Q("El valor 1000000 no cabe en Plazo.")},
        {Plazo, Q("1e300"), {}, Q("El valor 1e300 no cabe en Plazo.")},
        {Plazo, Q("treinta"), {}, Q("\"treinta\" no es un valor válido para Plazo.")},
        {Cuota, Q("12"), 12, {}},
        {Cuota, Q("100"), {}, Q("El valor 100 no cabe en Cuota.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.control + Q(" <- ") + c.typed).toStdString());
        Entries w;
        const auto value = [&] {
            return c.control == Importe ? w.importe : c.control == Plazo ? double(w.plazo) : double(w.cuota);
        };
        user.driver.reset();
        user.driver.opens(Q("zort1:WinNumeros")).type(c.control, c.typed);
        if (c.taken) {
            user.driver.press(Aceptar);
        } else {
            user.driver.answer(c.message, Button::OK)
                .inspect([&](const Window& win) {
                    EXPECT_EQ(win.focus(), c.control);
                    EXPECT_EQ(win.find(c.control)->value, c.typed); // as typed, to be mended
                })
                // The button does not act on a value refused.
                .press(Aceptar)
                .answer(c.message, Button::OK)
                .press(Cancelar);
        }
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        if (c.taken) {
            EXPECT_EQ(w.accepted, 1);
            EXPECT_DOUBLE_EQ(value(), *c.taken);
        } else {
            EXPECT_EQ(w.accepted, 0);
            EXPECT_DOUBLE_EQ(value(), 7); // the variable as it was
        }
    }
}

TEST_P(TypedNumbers, AButtonStopsOnATextTypedAndNotYetTakenButCancelStillCloses) {
    {
        Entries w;
        user.driver.opens(Q("zort1:WinNumeros"))
            .typeOnly(Importe, Q("12x"))
            .press(Aceptar)
            .answer(Q("\"12x\" no es un valor válido para Importe."), Button::OK)
            .type(Importe, Q("12"))
            .press(Aceptar);
        w.Run();
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(w.accepted, 1);
        EXPECT_DOUBLE_EQ(w.importe, 12);
    }
    {
        user.driver.reset();
        Entries w;
        user.driver.opens(Q("zort1:WinNumeros")).typeOnly(Importe, Q("12x")).press(Cancelar);
        EXPECT_EQ(w.Run(), Response::Cancelled);
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_DOUBLE_EQ(w.importe, 7);
    }
}

} // namespace

ZORT_ON_EVERY_DATABASE(TypedNumbers);
