// The order modification launcher and the selection of a modifiable order, by a scripted user on
// both databases: the fields' state, the period, the voucher look-up, the class and what reaches
// the modification window; which orders the selection lists.
#include "authorisation/dto.h"
#include "authorisation/marking_fixture.h"
#include "authorisation/win_chg_cxcxp.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/security/rights.h"

using namespace zort;
using namespace zort::runtime;
using namespace zort::testing;
using zort1::authorisation::DTOGroup;

namespace {

const QString kLauncher = Q("Zort1:WinChgCxCxP");
const QString kSelection = Q("Zort1:SlcCIGp");
const QString kVoucher = Q("?LOC:N_CBTE");
const QString kModify = Q("?Button2");
const QString kDesde = Q("?LOC:F_D");
const QString kHasta = Q("?LOC:F_H");
const QString kParty = Q("?LOC:IDTERCERO");

// Each order seeded here differs from a modifiable one in a single respect, so a wrong listing
// points at the condition that failed. The tests run the real launcher and selection, while the
// modification window is replaced by a procedure that records what it receives.
class Modifiable : public Marking {
protected:
    void SetUp() override {
        Marking::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grantAll({"Zort1:WinChgCxCxP", "Zort1:SlcCIGp", "Zort1:WinChgCIG"});
        if (HasFatalFailure()) return;
        // The modification window stands in: what it was handed.
        zort1::exportProcedure<DTOGroup>(Q("ZORT1:WINCHGCIG"),
                                         std::function<void(DTOGroup&)>([this](DTOGroup& g) {
                                             // Copied, because the group belongs to the caller and
                                             // the tests look at it after the call has ended.
                                             handedGroup = g;
                                             // Read during the call: the launcher puts the host's
                                             // class back once the window returns, so a later look
                                             // would miss it.
                                             classSeen = GLO::CLASE_NOM.clip();
                                             ++opened;
                                         }));
        // Listed in March for T1: a line waiting and one posted.
        order("K-BASE", "V-BASE", makeDate(2026, 3, 10));
        // A second line, already posted, beside the waiting one that order() wrote: one line still
        // open is enough for the order to be listed.
        row(CIGD.def(), {{"CNSCIG", "K-BASE"}, {"CNSFCT", "F-9"}, {"ESTADO", "2"}, {"MCPCNS", "M-1"}});
        // This order and the next fall on the first and last days of the period, which shows that
        // both ends are included.
        order("K-FIRST", "V-FIRST", makeDate(2026, 3, 1));
        order("K-LAST", "V-LAST", makeDate(2026, 3, 31));
        // Not listed.
        order("K-BEFORE", "V-BEFORE", makeDate(2026, 2, 28));
        // Its only line is posted, unlike K-BASE, which keeps one open.
        order("K-POSTED", "V-POSTED", makeDate(2026, 3, 10), {}, {{"MCPCNS", "M-2"}});
        order("K-NOT2", "V-NOT2", makeDate(2026, 3, 10), {}, {{"ESTADO", "1"}});
        order("K-CO", "V-CO", makeDate(2026, 3, 10), {{"COMPANIA", "C2"}});
        order("K-TP", "V-TP", makeDate(2026, 3, 10), {{"IDTERCERO", "T2"}});
        order("K-TAKEN", "V-TAKEN", makeDate(2026, 3, 10), {{"CNSCIGT", "K-OTRA"}});
        order("K-ANNUL", "V-ANNUL", makeDate(2026, 3, 10), {{"ESTADO", "A"}});
        order("K-CJ", "V-CJ", makeDate(2026, 3, 10), {{"ORIGEN", "CJ"}});
        // Left out of the payments, but it is the one order expected when the class is "C".
        order("K-COBRO", "V-COBRO", makeDate(2026, 3, 10), {{"CLASE", "C"}});
    }
    void TearDown() override {
        zort1::withdrawProcedure(Q("ZORT1:WINCHGCIG"));
        Marking::TearDown();
    }
    // An order of this module for T1, with a line waiting and not posted.
    static void order(const char* key, const char* voucher, Date day, const Fields& more = {},
                      const Fields& line = {}) {
        // `more` changes the order and `line` its one line; a field given there replaces the
        // default, as COMPANIA "C2" does for K-CO. The date is also stored in parts, padded with
        // zeros: 1 March gives "2026", "03" and "01".
        row(CIG.def(),
            {{"CNSCIG", key},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"N_CBTE", voucher},
             {"N_ORDEN", voucher},
             {"IDTERCERO", "T1"},
             {"FECHA", day},
             {"ORIGEN", "CF"},
             {"VALOR", 100.0},
             {"ANO", QString::number(year(day))},
             {"MES", QStringLiteral("%1").arg(month(day), 2, 10, QLatin1Char('0'))},
             {"DIA", QStringLiteral("%1").arg(dayOfMonth(day), 2, 10, QLatin1Char('0'))}},
            more);
        row(CIGD.def(), {{"CNSCIG", key}, {"CNSFCT", "F-1"}, {"ESTADO", "2"}}, line);
    }
    // The vouchers the selection lists for the group, in its first order.
    QStringList listed(const DTOGroup& g) {
        // The script is queued first, because the call below runs the selection until it is
        // closed.
        QStringList vouchers;
        user.driver.opens(kSelection)
            .inspect([&](const Window& w) { vouchers = column(w, Q("?BROWSE:1"), 0); })
            .press(Q("?Close"));
        // The procedure takes the group by reference and may change it, so the caller's case is
        // kept apart.
        DTOGroup copy = g;
        data::ctx().GlobalRequest = framework::Request::Select;
        EXPECT_TRUE(zort1::callExported(Q("ZORT1:SLCCIGP"), copy));
        // Leaving with Close counts as cancelled, even though the window was opened to select.
        EXPECT_EQ(data::ctx().GlobalResponse, framework::Response::Cancelled);
        return vouchers;
    }
    static DTOGroup march(const char* party = "T1") {
        DTOGroup g;
        g.F_D = makeDate(2026, 3, 1);
        g.F_H = makeDate(2026, 3, 31);
        g.IDTERCERO = party;
        return g;
    }
    // The launcher with T1 and March typed in; `then` goes on.
    void launch(const std::function<void(HeadlessDriver&)>& then, bool typed = true) {
        // The steps are queued in the order they will run: opening, the typed fields, then those
        // of `then`, which must end by closing the launcher. Nothing happens on screen until the
        // call below.
        user.driver.opens(kLauncher);
        if (typed)
            user.driver.type(kParty, Q("T1")).type(kDesde, Q("01.03.2026")).type(kHasta, Q("31.03.2026"));
        then(user.driver);
        ASSERT_TRUE(zort1::callExported(Q("ZORT1:WINCHGCXCXP")));
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }

    DTOGroup handedGroup;
    QString classSeen;
    // Counts the calls, so a test can tell that the window was never reached or was reached just
    // once.
    int opened = 0;
};

TEST_P(Modifiable, TheSelectionListsTheOrdersThatCanBeModified) {
    // Kept in alphabetical order, because the listed vouchers are sorted before they are compared.
    const QStringList modifiable{Q("V-BASE"), Q("V-FIRST"), Q("V-LAST")};
    struct Case {
        const char* name;
        const char* hostClass;
        const char* shownClass;
        DTOGroup group;
        QStringList vouchers;
    };
    DTOGroup noDate = march();
    noDate.F_H = 0;
    // The host's class wins when it is set: "P" over a shown "C" lists the payments. When it is
    // blank, the class shown decides. A group without a last date or a third party lists nothing,
    // rather than dropping that condition.
    const Case cases[] = {
        {"the host's class", "P", "C", march(), modifiable},
        {"no host class: the class shown", "", "P", march(), modifiable},
        {"no host class: the collections shown", "", "C", march(), {Q("V-COBRO")}},
        {"the collections", "C", "P", march(), {Q("V-COBRO")}},
        {"no last date", "P", "P", noDate, {}},
        {"no third party", "P", "P", march(""), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLO::CLASE_NOM = c.hostClass;
        GLO::CLASE = c.shownClass;
        QStringList got = listed(c.group);
        got.sort();
        EXPECT_EQ(got, c.vouchers);
    }
}

TEST_P(Modifiable, TheSelectionHandsTheChosenOrderBack) {
    // Row 2 is V-FIRST, not the row highlighted on opening, so the result proves that the choice
    // was followed.
    user.driver.opens(kSelection)
        .inspect([&](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Ordenes de Egreso"));
            EXPECT_FALSE(w.find(Q("?Select:2"))->hidden);
        })
        .select(Q("?BROWSE:1"), 2)
        .press(Q("?Select:2"));
    DTOGroup g = march();
    data::ctx().GlobalRequest = framework::Request::Select;
    ASSERT_TRUE(zort1::callExported(Q("ZORT1:SLCCIGP"), g));
    EXPECT_EQ(data::ctx().GlobalResponse, framework::Response::Completed);
    // The chosen order comes back in the CIG record buffer, which the caller reads after the
    // response says Completed.
    EXPECT_EQ(CIG().N_CBTE.clip(), Q("V-FIRST"));
    EXPECT_EQ(CIG().CNSCIG.clip(), Q("K-FIRST"));
}

TEST_P(Modifiable, TheSelectionsDetailsStepToTheInstalmentTyped) {
    // The gaps between 1, 3 and 7 matter: typing 5 must land on instalment 7, in row 3, and typing
    // 9 must stay on that same last row.
    for (int n : {1, 3, 7})
        row(CIGH.def(), {{"CNSCIG", "K-FIRST"}, {"CNSFCT", "F-1"}, {"N_CUOTA", n}, {"VALOR", 10.0 * n}});
    const QString details = Q("?LIST:2");
    const auto selected = [&](int row) {
        // `row` is captured by value, because the driver runs this check later, when the helper's
        // parameter no longer exists.
        return [&, row](const Window& w) { EXPECT_EQ(w.find(details)->selected, row); };
    };
    user.driver.opens(kSelection)
        .select(Q("?BROWSE:1"), 2)
        .inspect([&](const Window& w) {
            EXPECT_EQ(column(w, details, 1), (QStringList{Q("1"), Q("3"), Q("7")}));
        })
        .type(details, Q("3"))
        .inspect(selected(2))
        .type(details, Q("5")) // no instalment 5: the next one
        .inspect(selected(3))
        .type(details, Q("1"))
        .inspect(selected(1))
        .type(details, Q("9")) // past the last: the last
        .inspect(selected(3))
        .press(Q("?Close"));
    DTOGroup g = march();
    data::ctx().GlobalRequest = framework::Request::Select;
    ASSERT_TRUE(zort1::callExported(Q("ZORT1:SLCCIGP"), g));
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
}

TEST_P(Modifiable, TheLauncherAsksForEveryFieldBeforeItModifies) {
    // Passes false for `typed`, so the launcher opens with the third party and period not yet
    // filled in by the script.
    launch(
        [&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) {
                 EXPECT_TRUE(w.find(kVoucher)->disabled);
                 EXPECT_EQ(w.caption(), Q("Moficación Global de Egresos"));
             })
                .press(kModify)
                .answer(Q("Diligencie los Campos En Pantalla"), Button::OK)
                .type(kHasta, Q("10.03.2026"))
                .type(kDesde, Q("20.03.2026"))
                .inspect([&](const Window& w) { EXPECT_EQ(shown(w, "?LOC:F_H"), Q("20.03.2026")); })
                .type(kHasta, Q("05.03.2026"))
                .inspect([&](const Window& w) {
                    // The two dates are not treated alike. A start of 20 March typed after an end
                    // of 10 March moved the end to the 20th, but an end of 5 March, before that
                    // start, stays as typed.
                    EXPECT_EQ(shown(w, "?LOC:F_H"), Q("05.03.2026"));
                    // Both dates are in by now; the voucher stays closed until the third party is
                    // typed too.
                    EXPECT_TRUE(w.find(kVoucher)->disabled);
                })
                .type(kParty, Q("T1"))
                .inspect([&](const Window& w) { EXPECT_FALSE(w.find(kVoucher)->disabled); })
                .press(Q("?Close"));
        },
        false);
    EXPECT_EQ(user.driver.messages().front().box.caption, Q("Revise"));
    // Pressing the button with fields missing gave the message and went no further.
    EXPECT_EQ(opened, 0);
}

TEST_P(Modifiable, ATypedNumberOfAModifiableOrderIsTakenAnyOtherOpensTheSelection) {
    // With no host class, the launcher works with the class shown on it, and the blank must be
    // back at the end.
    GLO::CLASE_NOM = "";
    launch([&](HeadlessDriver& d) {
        // V-LAST is in the listed set, so it is taken with no selection opened; a selection here
        // would not match the script.
        d.type(kVoucher, Q("V-LAST"))
            // Not modifiable: the selection opens; leaving it keeps the order taken.
            .type(kVoucher, Q("V-POSTED"))
            .opens(kSelection)
            .press(Q("?Close"))
            .type(kVoucher, Q("NADA"))
            .opens(kSelection)
            .press(Q("?Close"))
            .press(kModify)
            .press(Q("?Close"));
    });
    EXPECT_EQ(opened, 1);
    // Two failed look-ups followed V-LAST, and closing each selection without a choice must not
    // lose the key already taken.
    EXPECT_EQ(handedGroup.CNSCIG.clip(), Q("K-LAST"));
    EXPECT_EQ(handedGroup.IDTERCERO.clip(), Q("T1"));
    EXPECT_EQ(handedGroup.F_D, makeDate(2026, 3, 1));
    EXPECT_EQ(handedGroup.F_H, makeDate(2026, 3, 31));
    // The class shown here while the window works, the host's back afterwards.
    EXPECT_EQ(classSeen, Q("P"));
    EXPECT_EQ(GLO::CLASE_NOM.clip(), QString());
}

TEST_P(Modifiable, TheClassChosenTitlesTheLauncherAndReachesTheWindow) {
    GLO::CLASE_NOM = "";
    launch([&](HeadlessDriver& d) {
        // Changing the class after the third party and dates are in must change the title, the
        // text beside the class and the orders offered by the selection.
        d.type(Q("?GLO:CLASE"), Q("C"))
            .inspect([&](const Window& w) {
                EXPECT_EQ(w.caption(), Q("Moficación Global de Ingresos"));
                EXPECT_EQ(shown(w, "?LOC:CLASE"), Q("Cobra"));
            })
            .press(Q("?Button7"))
            .opens(kSelection)
            .inspect(
                [&](const Window& w) { EXPECT_EQ(column(w, Q("?BROWSE:1"), 0), QStringList{Q("V-COBRO")}); })
            .select(Q("?BROWSE:1"), 1)
            .press(Q("?Select:2"))
            .inspect([&](const Window& w) { EXPECT_EQ(shown(w, "?LOC:N_CBTE"), Q("V-COBRO")); })
            .press(kModify)
            .press(Q("?Close"));
    });
    // The key handed over belongs to the row chosen in the selection, although only its voucher
    // number is shown in the launcher.
    EXPECT_EQ(handedGroup.CNSCIG.clip(), Q("K-COBRO"));
    EXPECT_EQ(classSeen, Q("C"));
    EXPECT_EQ(GLO::CLASE_NOM.clip(), QString());
}

// The TEST_P bodies above run only once they are instantiated with their parameters, here the
// databases.
ZORT_ON_EVERY_DATABASE(Modifiable);

} // namespace
