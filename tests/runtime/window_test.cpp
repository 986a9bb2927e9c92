// Window structures on their own: look-up by name, the run-time changes rules make, what the user
// can reach, and values under pictures.
#include "platform/runtime/headless/headless_driver.h"
#include "platform/runtime/window.h"

#include <functional>

#include <gtest/gtest.h>
#include <stdexcept>

using namespace zort::runtime;

namespace {

// Four controls, and the tests lean on this exact make-up: four is the count checked after a
// refused add, and only ?FCT:N_FACTURA is placed on the tab, so ?FCT:VR_FACTURA can serve as the
// control a change to the tab must not touch.
Window sample() {
    Window w(QStringLiteral("Test:Sample"), QStringLiteral("Muestra"));
    w.add(Control::tabOf(QStringLiteral("?Tab:General"), QStringLiteral("General")));
    w.add(Control::entry(QStringLiteral("?FCT:N_FACTURA"), QStringLiteral("Compromiso No. :"),
                         QStringLiteral("@s16")))
        .on(QStringLiteral("?Tab:General"));
    w.add(Control::entry(QStringLiteral("?FCT:VR_FACTURA"), QStringLiteral("Monto/Valor :"),
                         QStringLiteral("@N19.2")));
    w.add(Control::dropList(QStringLiteral("?FCT:TIPO_CAL"), QStringLiteral("Calendario :"),
                            {{QStringLiteral("Comercial"), QStringLiteral("C")},
                             {QStringLiteral("Juliano"), QStringLiteral("J")}}));
    return w;
}

TEST(WindowStructure, FindsControlsIgnoringLetterCaseAndRefusesANameTwice) {
    Window w = sample();
    ASSERT_NE(w.find(QStringLiteral("?fct:n_factura")), nullptr);
    EXPECT_EQ(w.find(QStringLiteral("?fct:n_factura"))->prompt, QStringLiteral("Compromiso No. :"));
    EXPECT_EQ(w.find(QStringLiteral("?FCT:CUOTA")), nullptr);
    EXPECT_THROW(w.control(QStringLiteral("?FCT:CUOTA")), std::out_of_range);
    // The name differs from an existing one only in letter case, so adding has to compare names
    // the way find does. The count checked next shows that the refused control was not left
    // behind.
    EXPECT_THROW(w.add(Control::button(QStringLiteral("?FCT:N_Factura"), {})), std::invalid_argument);
    EXPECT_EQ(w.controls().size(), 4u);
}

TEST(WindowStructure, RulesChangeControlsByNameAndReportNamesTheWindowLacks) {
    Window w = sample();
    EXPECT_TRUE(w.setPrompt(QStringLiteral("?FCT:VR_FACTURA"), QStringLiteral("Valor Neto :")));
    EXPECT_TRUE(w.setRequired(QStringLiteral("?FCT:VR_FACTURA"), true));
    EXPECT_EQ(w.control(QStringLiteral("?FCT:VR_FACTURA")).prompt, QStringLiteral("Valor Neto :"));
    EXPECT_TRUE(w.control(QStringLiteral("?FCT:VR_FACTURA")).required);
    // A missing name comes back as false, so a rule can tell that its change found nothing to act
    // on.
    EXPECT_FALSE(w.setPrompt(QStringLiteral("?Insert:3"), QStringLiteral("x")));
}

// A window's own code naming a control it lacks is a mistake in the window: the scripted user fails
// the test with the window, the call and the name; the host's driver writes it to the standard
// error. Nothing changes either way.
TEST(WindowStructure, AnUnknownControlToShowEnableRequireOrFocusIsTold) {
    // The call text serves twice, as the trace label and as a piece of the failure message looked
    // for below, so it has to be spelled exactly like the method that run calls.
    struct Case {
        const char* call;
        std::function<bool(Window&)> run; // false: nothing was changed
    } const cases[] = {
        {"hide", [](Window& w) { return w.hide(QStringLiteral("?Insert:3")); }},
        {"disable", [](Window& w) { return w.disable(QStringLiteral("?Insert:3"), false); }},
        {"setRequired", [](Window& w) { return w.setRequired(QStringLiteral("?Insert:3"), true); }},
        {"setFocus",
         [](Window& w) {
             // For setFocus the outcome is read from the focus itself: the loop first puts it on
             // ?FCT:N_FACTURA, so finding it still there yields false, the same "nothing changed"
             // answer the other cases return.
             w.setFocus(QStringLiteral("?Insert:3"));
             return w.focus() != QStringLiteral("?FCT:N_FACTURA");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Window w = sample();
        // This must come before the call under test, since the setFocus case takes this control as
        // its starting point.
        w.setFocus(QStringLiteral("?FCT:N_FACTURA"));
        {
            // The inner block limits how long the scripted driver is installed. The driver is
            // declared before the ScopedDriver that refers to it, so it outlives the installation,
            // and once the block ends the second call below no longer reports to it.
            HeadlessDriver scripted;
            ScopedDriver use(scripted);
            EXPECT_FALSE(c.run(w));
            ASSERT_EQ(scripted.failures().size(), 1);
            for (const char* part : {"Test:Sample", c.call, "?Insert:3"})
                EXPECT_TRUE(scripted.failures().front().contains(QString::fromLatin1(part)))
                    << scripted.failures().front().toStdString();
        }
        ::testing::internal::CaptureStderr();
        // The same call on the same window, now between the start and end of the capture so that
        // its output is caught. The window and control names are looked for here, but not the name
        // of the call.
        EXPECT_FALSE(c.run(w));
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("Test:Sample"), std::string::npos) << printed;
        EXPECT_NE(printed.find("?Insert:3"), std::string::npos) << printed;
    }
}

TEST(WindowStructure, AControlOnAHiddenOrDisabledTabCannotBeReached) {
    Window w = sample();
    // Both are references into the window, so changes made by name further down show through them
    // without another look-up.
    const Control& onTab = w.control(QStringLiteral("?FCT:N_FACTURA"));
    const Control& offTab = w.control(QStringLiteral("?FCT:VR_FACTURA"));
    EXPECT_TRUE(w.isEnabled(onTab));

    w.disable(QStringLiteral("?Tab:General"));
    EXPECT_TRUE(w.isShown(onTab));
    // Disabling the tab leaves its control visible but out of reach; hiding the tab takes away the
    // visibility as well. The control's own settings are not touched in either step.
    EXPECT_FALSE(w.isEnabled(onTab));
    w.hide(QStringLiteral("?Tab:General"));
    EXPECT_FALSE(w.isShown(onTab));
    EXPECT_TRUE(w.isEnabled(offTab));

    w.hide(QStringLiteral("?FCT:VR_FACTURA"));
    EXPECT_FALSE(w.isShown(offTab));
    // This control was hidden and never disabled, yet it does not count as enabled: isEnabled also
    // requires the control to be shown.
    EXPECT_FALSE(w.isEnabled(offTab));
}

TEST(WindowStructure, ValuesMoveThroughThePicture) {
    Window w = sample();
    Control& value = w.control(QStringLiteral("?FCT:VR_FACTURA"));
    // The picture @N19.2 rounds to two decimals and fills to 19 characters: 1,234,567.89 takes 12,
    // so 7 spaces go in front. number() reads that text back, which is why the third decimal is
    // gone.
    value.setNumber(1234567.891);
    EXPECT_EQ(value.value, QStringLiteral("       1,234,567.89"));
    EXPECT_DOUBLE_EQ(value.number(), 1234567.89);
    bool ok = true;
    // Assigning value directly goes around the picture, so text that is no number can stand there.
    // number() then gives 0, and ok is what tells this from a real zero.
    value.value = QStringLiteral("doce");
    EXPECT_EQ(value.number(&ok), 0);
    EXPECT_FALSE(ok);

    Control& number = w.control(QStringLiteral("?FCT:N_FACTURA"));
    // The text has 19 characters and @s16 keeps the first 16, so the final 001 is cut off without
    // any error.
    number.setText(QStringLiteral("F-2024-000000000001"));
    EXPECT_EQ(number.value, QStringLiteral("F-2024-000000000"));
}

TEST(WindowStructure, ChoicesAreFoundByTheirTextOrTheirValue) {
    Window w = sample();
    const Control& cal = w.control(QStringLiteral("?FCT:TIPO_CAL"));
    // The text is matched without regard to letter case, and the short value finds the same kind
    // of entry. A string that is neither gives null, so callers must check before using the
    // result.
    ASSERT_NE(cal.findChoice(QStringLiteral("juliano")), nullptr);
    EXPECT_EQ(cal.findChoice(QStringLiteral("juliano"))->value, QStringLiteral("J"));
    ASSERT_NE(cal.findChoice(QStringLiteral("C")), nullptr);
    EXPECT_EQ(cal.findChoice(QStringLiteral("C"))->text, QStringLiteral("Comercial"));
    EXPECT_EQ(cal.findChoice(QStringLiteral("Gregoriano")), nullptr);
}

TEST(WindowStructure, ListCellsAreReachedByRowAndColumnOnly) {
    Control list =
        Control::list(QStringLiteral("?BROWSE:1"), {{QStringLiteral("Tercero"), QStringLiteral("@s20"), {}},
                                                    {QStringLiteral("Factura"), QStringLiteral("@s16"), {}}});
    // Rows and columns count from 1: addRow returns the number of the new row, and cell(1, 2) is
    // the second cell of the first row. Row 0, a row past the end and a column past the last all
    // give null.
    EXPECT_EQ(list.addRow({QStringLiteral("800100"), QStringLiteral("F-1")}), 1);
    ASSERT_NE(list.cell(1, 2), nullptr);
    EXPECT_EQ(list.cell(1, 2)->text, QStringLiteral("F-1"));
    EXPECT_EQ(list.cell(1, 2)->colours, CellColours{});
    EXPECT_EQ(list.cell(0, 1), nullptr);
    EXPECT_EQ(list.cell(2, 1), nullptr);
    EXPECT_EQ(list.cell(1, 3), nullptr);
}

} // namespace
