// The exported procedure table: found by name whatever the case, replaced, withdrawn, and a
// missing one said so instead of silently doing nothing.
#include "frame/exports.h"
#include "platform/runtime/headless/headless_driver.h"

#include <gtest/gtest.h>

using namespace zort;

TEST(ExportedProcedures, AreCalledByNameAndAMissingOneIsSaidSo) {
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    int calls = 0;
    zort1::exportProcedure(QStringLiteral("ZORT1:PRUEBA"), [&] { ++calls; });
    EXPECT_TRUE(zort1::callExported(QStringLiteral("zort1:prueba ")));
    zort1::exportProcedure(QStringLiteral("Zort1:Prueba"), [&] { calls += 10; });
    EXPECT_TRUE(zort1::callExported(QStringLiteral("ZORT1:PRUEBA")));
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(zort1::exportedProcedures().count(QStringLiteral("ZORT1:PRUEBA")), 1);

    zort1::withdrawProcedure(QStringLiteral("ZORT1:PRUEBA"));
    EXPECT_FALSE(zort1::isExported(QStringLiteral("ZORT1:PRUEBA")));
    driver.answer(QStringLiteral("Procedimiento no disponible: ZORT1:PRUEBA"), runtime::Button::OK);
    EXPECT_FALSE(zort1::callExported(QStringLiteral("ZORT1:PRUEBA")));
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

TEST(ExportedProcedures, AnArgumentReachesTheProcedureOnlyWhenItsTypeMatches) {
    runtime::HeadlessDriver driver;
    runtime::ScopedDriver use(driver);
    struct Group {
        int value = 0;
    };
    zort1::exportProcedure<Group>(QStringLiteral("ZORT1:CONGRUPO"), [](Group& g) { g.value += 5; });
    Group group{1};
    EXPECT_TRUE(zort1::callExported(QStringLiteral("zort1:congrupo"), group));
    EXPECT_EQ(group.value, 6); // by reference: the procedure wrote the caller's group

    // Without the argument, or with another type, the procedure does not run.
    int other = 0;
    driver.answer(QStringLiteral("Procedimiento no disponible: ZORT1:CONGRUPO"), runtime::Button::OK)
        .answer(QStringLiteral("Procedimiento no disponible: ZORT1:CONGRUPO"), runtime::Button::OK);
    EXPECT_FALSE(zort1::callExported(QStringLiteral("ZORT1:CONGRUPO")));
    EXPECT_FALSE(zort1::callExported(QStringLiteral("ZORT1:CONGRUPO"), other));
    EXPECT_EQ(group.value, 6);

    // A procedure without an argument refuses one.
    zort1::exportProcedure(QStringLiteral("ZORT1:SINGRUPO"), [] {});
    driver.answer(QStringLiteral("Procedimiento no disponible: ZORT1:SINGRUPO"), runtime::Button::OK);
    EXPECT_FALSE(zort1::callExported(QStringLiteral("ZORT1:SINGRUPO"), group));
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
    zort1::withdrawProcedure(QStringLiteral("ZORT1:CONGRUPO"));
    zort1::withdrawProcedure(QStringLiteral("ZORT1:SINGRUPO"));
}
