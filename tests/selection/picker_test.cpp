// The catalogue selection windows on the real databases, driven by the scripted user: what the
// caller finds in the table's buffer and in GlobalResponse afterwards.
#include "fixtures/database_fixture.h"

#include "platform/data/globals.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/headless/headless_driver.h"
#include "platform/selection/picker.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;

namespace {

class Pickers : public zort::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WUQ::USUARIO = "ANA";
        WUQ::APLICACION = "ZORT1";
        USR().clear();
        USR().USUARIO = "ANA";
        ASSERT_TRUE(USR.file().insert());
        for (auto [id, name] : {std::pair{"T1", "Uno S.A."}, {"T2", "Dos Ltda."}, {"T3", "Tres"}}) {
            PRO().clear();
            PRO().IDTERCERO = id;
            PRO().RAZONSOCIAL = name;
            ASSERT_TRUE(PRO.file().insert());
        }
        for (auto [clase, tipo] : {std::pair{"P", "FAC"}, {"P", "NOT"}, {"C", "REC"}}) {
            CFTP().clear();
            CFTP().CLASE = clase;
            CFTP().TIPO = tipo;
            ASSERT_TRUE(CFTP.file().insert());
        }
        scope_ = std::make_unique<ScopedDriver>(driver);
        driver.onFailure({});
    }
    void TearDown() override {
        scope_.reset();
        DatabaseTest::TearDown();
    }
    HeadlessDriver driver;

private:
    std::unique_ptr<ScopedDriver> scope_;
};

TEST_P(Pickers, TheChosenRowIsInTheBufferAndTheResponseIsCompleted) {
    PRO().clear();
    PRO().IDTERCERO = "T2";
    db().GlobalRequest = Request::Select;
    driver.opens(QStringLiteral("Nuba0:BrwPRO")).select(QStringLiteral("?Browse:1"), 3).press(QStringLiteral("?Select"));
    NUBA0::BRWPRO();
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    EXPECT_EQ(PRO().IDTERCERO.str(), "T3");
    EXPECT_EQ(PRO().RAZONSOCIAL.str(), "Tres");
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

TEST_P(Pickers, ClosingGivesTheCallersBufferBack) {
    PRO().clear();
    PRO().IDTERCERO = "T9";
    PRO().NIT = "typed";
    db().GlobalRequest = Request::Select;
    driver.opens(QStringLiteral("Nuba0:BrwPRO")).select(QStringLiteral("?Browse:1"), 1).press(QStringLiteral("?Close"));
    NUBA0::BRWPRO();
    EXPECT_EQ(db().GlobalResponse, Response::Cancelled);
    EXPECT_EQ(PRO().IDTERCERO.str(), "T9");
    EXPECT_EQ(PRO().NIT.str(), "typed");
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

TEST_P(Pickers, ARangedPickerListsOnlyTheCallersClassAndOpensOnThePrimedRow) {
    CFTP().clear();
    CFTP().CLASE = "P";
    CFTP().TIPO = "NOT";
    db().GlobalRequest = Request::Select;
    driver.opens(QStringLiteral("NubaC:BrwCFTP")).doubleClick(QStringLiteral("?Browse:1"), 1);
    NUBAC::BRWCFTP();
    EXPECT_EQ(db().GlobalResponse, Response::Completed);
    EXPECT_EQ(CFTP().TIPO.str(), "FAC");
    EXPECT_TRUE(driver.clean()) << driver.report().toStdString();
}

TEST_P(Pickers, OpenedWithoutTheSelectRequestNothingCanBeChosen) {
    PRO().clear();
    db().GlobalRequest = 0;
    driver.opens(QStringLiteral("Nuba0:BrwPRO")).press(QStringLiteral("?Select"));
    NUBA0::BRWPRO();
    EXPECT_NE(db().GlobalResponse, Response::Completed);
    EXPECT_FALSE(driver.failures().isEmpty());  // the select button is not there to press
}

ZORT_ON_EVERY_DATABASE(Pickers);

} // namespace
