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
