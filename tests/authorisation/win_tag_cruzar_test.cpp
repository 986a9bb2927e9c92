// The crossing window and its generation run under the scripted user, on both databases: which
// payables and receivables it lists, the recomputation of both lists and of "Valor :", the eight
// buttons, the refusals, a crossing through the real order generator and through the window's
// own generator of installation type "2", and the failed runs that leave every table as it was.
//
// The payment terms dialogs, the voucher and the withholdings browse are the marking fixture's
// stand-ins, which record what the run hands them.
#include "authorisation/crossing_fixture.h"
#include "authorisation/genera_ordenes.h"
#include "authorisation/races.h"
#include "fixtures/paid.h"
#include "fixtures/refusals.h"
#include "fixtures/worker.h"
#include "frame/run_frame.h"
#include "platform/security/rules.h"

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;
using namespace zort1::authorisation;

namespace {

const QString kAceptar = Q("?OkButton");
const QString kSalir = Q("?Close");

// P-1 and P-3 are due within the limit and P-2 and R-2 after it, while P-4, P-5 and P-6 each fail
// one condition on their item and must be missing in both passes. A limit of 0 means no limit at
// all, so the second pass brings P-2 and R-2 back.
TEST_P(Crossing, TheListsHoldTheOpenPostedPayablesAndReceivables) {
    payable("P-1", 1000);
    withholding("P-1", 50);
    payable("P-2", 700, {{"F_VENCE", makeDate(2026, 5, 1)}});
    // Another third party's key, yet listed when T1 is chosen, because the lists go by the NIT.
    payable("P-3", 300, {{"IDTERCERO", "T1B"}});
    commitment("P-4", 300); // its item not posted
    payable("P-5", 300);
    // The tables are altered directly to set a single field, leaving the rest of the payable as
    // the fixture made it. P-5 therefore differs from a listed payable only in its item's order.
    exec(Q("UPDATE FCTI SET CNSCIG = 'O1' WHERE CNSFCT = 'P-5'")); // its item in an order
    payable("P-6", 300);
    exec(Q("UPDATE FCTI SET ACUM_PAG = 300 WHERE CNSFCT = 'P-6'")); // its item paid
    receivable("R-1", 400);
    withholding("R-1", 40);
    receivable("R-2", 250, {{"F_VENCE", makeDate(2026, 5, 1)}});
    const struct {
        Date limit;
        const char* payables;
        const char* receivables;
    } cases[] = {{makeDate(2026, 4, 1), "P-1 P-3", "R-1"}, {0, "P-1 P-2 P-3", "R-1 R-2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payables);
        // Set before the window opens, since the lists are already checked in the first step
        // inside it.
        GLO::F_D = c.limit;
        openCrossing([&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) {
                 EXPECT_EQ(w.caption(), Q("Ordenes de Egreso "));
                 EXPECT_EQ(column(w, kPayables, Factura).join(Q(" ")), Q(c.payables));
                 EXPECT_EQ(column(w, kReceivables, Factura).join(Q(" ")), Q(c.receivables));
                 EXPECT_EQ(cell(w, kPayables, 1, Retenciones), Q("50.00"));
                 EXPECT_EQ(cell(w, kPayables, 1, Saldo), Q("950.00"));
                 EXPECT_EQ(shown(w, "?PRO:RAZONSOCIAL"), Q("Uno"));
                 // The counter follows the first list only: P-1 and P-3 under the limit, three
                 // rows without it.
                 EXPECT_EQ(shown(w, "?LOC:REG_QFCT"), QString::number(c.limit ? 2 : 3));
                 // Nothing marked, each value to pay the whole balance.
                 EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("0.00"));
                 EXPECT_EQ(column(w, kReceivables, ValorAPagar).join(Q(" ")),
                           Q(c.limit ? "400.00" : "400.00 250.00"));
             })
                // A receivable shows no withholdings, whatever QRET holds for it.
                .inspect([](const Window&) {
                    // Plants a withholding of 30 for R-1. Marking the row afterwards forces a
                    // recomputation, and the second list must still show 0.00 withheld and the
                    // balance of 400.00.
                    zort1::QRET.clear();
                    zort1::QRET().CNSFCT = "R-1";
                    zort1::QRET().N_CUOTA = 7;
                    zort1::QRET().VR_TOTAL = 30;
                    zort1::QRET().DB_CR = "CR";
                    zort1::QRET.add();
                })
                .toggle(kReceivables, 1)
                .inspect([&](const Window& w) {
                    EXPECT_EQ(cell(w, kReceivables, 1, Retenciones), Q("0.00"));
                    EXPECT_EQ(cell(w, kReceivables, 1, Saldo), Q("400.00"));
                })
                .press(kSalir);
        });
        // The receivable's own withholding line was never taken into QRET.
        EXPECT_EQ(zort1::QRET.count(), 0); // emptied when the window closed
    }
}

TEST_P(Crossing, ForReceivablesBothListsHoldReceivablesAndTheFirstTheirWithholdings) {
    GLO::CLASE_NOM = "C";
    payable("P-1", 1000);
    receivable("R-1", 400);
    withholding("R-1", 40);
    openCrossing([&](HeadlessDriver& d) {
        d.inspect([&](const Window& w) {
             EXPECT_EQ(w.caption(), Q("Ordenes de Ingreso"));
             EXPECT_EQ(shown(w, "?LOC:CLASE"), Q("Cobrar"));
             EXPECT_EQ(column(w, kPayables, Factura).join(Q(" ")), Q("R-1"));
             EXPECT_EQ(column(w, kReceivables, Factura).join(Q(" ")), Q("R-1"));
             EXPECT_EQ(cell(w, kPayables, 1, Retenciones), Q("40.00"));
             EXPECT_EQ(cell(w, kReceivables, 1, Retenciones), Q("0.00"));
         }).press(kSalir);
    });
}

// Opened with a third party, the entry takes its key, as the look-up leaves it; the statements
// take every third party of its NIT.
TEST_P(Crossing, APresetThirdPartyIsChosenByItsKey) {
    payable("P-1", 1000);
    payable("P-3", 300, {{"IDTERCERO", "T1B"}});
    receivable("R-1", 400, {{"IDTERCERO", "T1B"}});
    // The steps go straight to the driver, without openCrossing, because the third party has to
    // arrive in the group passed to the call below and not by typing.
    user.driver.opens(kCrossing)
        .inspect([&](const Window& w) {
            EXPECT_EQ(shown(w, "?LOC:TERCEROFCT"), Q("T1B"));
            EXPECT_EQ(column(w, kPayables, Factura).join(Q(" ")), Q("P-1 P-3"));
            EXPECT_EQ(column(w, kReceivables, Factura).join(Q(" ")), Q("R-1"));
        })
        .press(kSalir);
    // T1B is passed, although P-1 belongs to the fixture's usual third party. All three invoices
    // must still be listed.
    zort1::WinTagFCT2Group g{Q("T1B"), Q("CF")};
    ASSERT_TRUE(zort1::callExported(Q("ZORT1:WINTAGCRUZAR"), g));
}

// Separates two things a change of third party might do: clear the marks, and restore the values
// to pay. Blanking the entry does the first only, so P-1 still has 400.00 to pay. Entering T1
// again reloads the rows, which brings back 1,000.00 and a new balance of 0.00.
TEST_P(Crossing, AReloadUnmarksAndGivesBackTheWholeBalances) {
    payable("P-1", 1000);
    receivable("R-1", 500);
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .toggle(kReceivables, 1)
            .press(Q("?Parcial"))
            .opens(Q("Zort1:FrmFCTParcial"))
            .type(Q("?LOC:VR_PARCIAL"), Q("400"))
            .press(Q("?Aceptar"))
            .inspect([&](const Window& w) { EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("(100.00)")); })
            // A blank third party keeps the rows, not the marks.
            .type(kTercero, Q(""))
            .inspect([&](const Window& w) {
                EXPECT_EQ(column(w, kPayables, Factura).join(Q(" ")), Q("P-1"));
                EXPECT_EQ(column(w, kReceivables, Factura).join(Q(" ")), Q("R-1"));
                EXPECT_TRUE(w.find(kAceptar)->disabled); // no payable marked
                EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("0.00"));
                EXPECT_EQ(cell(w, kPayables, 1, ValorAPagar), Q("400.00"));
            })
            .type(kTercero, Q("T1"))
            .inspect([&](const Window& w) {
                EXPECT_EQ(cell(w, kPayables, 1, ValorAPagar), Q("1,000.00"));
                EXPECT_EQ(cell(w, kPayables, 1, NuevoSaldo), Q("0.00"));
                EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("0.00"));
            })
            .press(kSalir);
    });
}

// Each case lays down its own invoices, runs its steps and then compares some cells and the net
// value, which is the marked payables' value to pay less that of the marked receivables. The net
// is shown in brackets when negative.
TEST_P(Crossing, EveryEventRecomputesBothListsAndTheNetValue) {
    struct Check {
        // Held by reference, so only a list name that outlives the table of cases may be given, as
        // kPayables and kReceivables do.
        const QString& list;
        int row, column;
        const char* shown;
    };
    struct Case {
        const char* name;
        std::function<void()> world;
        std::function<void(HeadlessDriver&)> steps;
        std::vector<Check> checks;
        const char* net; // "Valor :"
    };
    // Needs two payables and one receivable to be listed, so only cases with such a world can use
    // it.
    const auto markAll = [](HeadlessDriver& d) {
        d.toggle(kPayables, 1).toggle(kPayables, 2).toggle(kReceivables, 1);
    };
    const Case cases[] = {
        {"payables of 1,000 and 300 against a receivable of 400",
         [this] {
             // 1,000 + 300 - 400 = 900.
             payable("P-1", 1000);
             payable("P-2", 300);
             receivable("R-1", 400);
         },
         markAll,
         {},
         "900.00"},
        {"the same against a receivable of 1,500",
         [this] {
             // 1,000 + 300 - 1,500 = -200, a net the window displays even though generating with
             // it is refused.
             payable("P-1", 1000);
             payable("P-2", 300);
             receivable("R-1", 1500);
         },
         markAll,
         {},
         "(200.00)"},
        {"a credit note of 100 on a payable of 1,000",
         [this] {
             payable("P-1", 1000);
             appliedNote("NC-1", "P", "C", 100, "P-1");
         },
         [](HeadlessDriver& d) { d.toggle(kPayables, 1); },
         {{kPayables, 1, Notas, "100.00"}, {kPayables, 1, Saldo, "900.00"}},
         "900.00"},
        {"a debit note of 100 on a payable of 1,000",
         [this] {
             // The debit note shows as -100.00 where the credit note showed 100.00, yet both bring
             // the balance down to 900.00. The sign in the notes column is therefore no guide to
             // its effect on the balance.
             payable("P-1", 1000);
             appliedNote("ND-1", "P", "D", 100, "P-1");
         },
         [](HeadlessDriver& d) { d.toggle(kPayables, 1); },
         {{kPayables, 1, Notas, "-100.00"}, {kPayables, 1, Saldo, "900.00"}},
         "900.00"},
        {"a withholding of 50 on a payable of 1,000",
         [this] {
             // The value to pay starts at the whole balance, so the withholding lowers the balance
             // and the net alike, to 950.
             payable("P-1", 1000);
             withholding("P-1", 50);
         },
         [](HeadlessDriver& d) { d.toggle(kPayables, 1); },
         {{kPayables, 1, Retenciones, "50.00"}, {kPayables, 1, Saldo, "950.00"}},
         "950.00"},
        {"the same withholding removed",
         [this] {
             payable("P-1", 1000);
             withholding("P-1", 50);
         },
         [](HeadlessDriver& d) {
             // The rows are flagged before the mark is set because the mark is the event that
             // recomputes. The balance then returns to 1,000 while the value to pay stays at 950,
             // which leaves a new balance of 50.
             d.inspect([](const Window&) {
                  for (zort1::QRETRow& r : zort1::QRET.rows())
                      r.BORRADO = "1";
              }).toggle(kPayables, 1);
         },
         // The value to pay is only ever cut: it stays where the withholding left it.
         {{kPayables, 1, Retenciones, "0.00"},
          {kPayables, 1, Saldo, "1,000.00"},
          {kPayables, 1, NuevoSaldo, "50.00"}},
         "950.00"},
        {"a receivable's value to cross of 1,200 on a balance of 800",
         [this] {
             payable("P-1", 1000);
             receivable("R-1", 800);
             // The dialog hands back more than the balance.
             zort1::exportProcedure<PartialList>(Q("ZORT1:FRMFCTCRUZAR"),
                                                 std::function<void(PartialList&)>([](PartialList& rows) {
                                                     // Stands in for the dialog and rewrites the first
                                                     // row handed to it: 1,200 to cross on a balance of
                                                     // 800 gives an end balance of -400. The window must
                                                     // cut this to 800 and 0, so the net is 1,000 - 800 =
                                                     // 200.
                                                     rows.get(1);
                                                     rows().VR_PARCIAL = 1200;
                                                     rows().SALDO_FIN = -400;
                                                     rows.put();
                                                 }));
         },
         [](HeadlessDriver& d) {
             d.toggle(kPayables, 1)
                 .toggle(kReceivables, 1)
                 .select(kReceivables, 1)
                 .press(Q("?Cruzar_Parcial"));
         },
         {{kReceivables, 1, ValorAPagar, "800.00"}, {kReceivables, 1, NuevoSaldo, "0.00"}},
         "200.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same keys again, so the invoices, items and notes of the one before
        // must go first.
        for (const char* t : {"FCT", "FCTI", "NDC", "NDCH"})
            exec(Q("DELETE FROM ") + Q(t));
        c.world();
        openCrossing([&](HeadlessDriver& d) {
            c.steps(d);
            d.inspect([&](const Window& w) {
                 for (const Check& k : c.checks)
                     EXPECT_EQ(cell(w, k.list, k.row, k.column), Q(k.shown)) << k.column;
                 EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q(c.net));
             }).press(kSalir);
        });
    }
}

// Two of the buttons need only rows in the first list and the other six need a mark there. The
// receivables' own partial button is among the six, so marking a receivable does not enable it.
TEST_P(Crossing, TheEightButtonsFollowTheFirstListsMarks) {
    const QStringList firstRows{Q("?Button10"), Q("?Button11")};
    const QStringList onMarks{Q("?Button8"),    Q("?Parcial"),        Q("?OkButton"),
                              Q("?Desmarcar2"), Q("?InvertirMarca2"), Q("?Cruzar_Parcial")};
    const auto expect = [&](const Window& w, bool rows, bool marks) {
        for (const QString& b : firstRows)
            EXPECT_EQ(!w.find(b)->disabled, rows) << b.toStdString();
        for (const QString& b : onMarks)
            EXPECT_EQ(!w.find(b)->disabled, marks) << b.toStdString();
    };
    payable("P-1", 1000);
    receivable("R-1", 400);
    // The launcher's way: no third party yet.
    user.driver.opens(kCrossing).inspect([&](const Window& w) { expect(w, false, false); }).press(kSalir);
    // A group with an empty third party opens the window with nothing listed, which is why even
    // the two buttons that depend on rows are disabled.
    zort1::WinTagFCT2Group blank{QString(), Q("CF")};
    ASSERT_TRUE(zort1::callExported(Q("ZORT1:WINTAGCRUZAR"), blank));
    openCrossing([&](HeadlessDriver& d) {
        // The receivable is marked first and alone, to show that its mark counts for none of the
        // buttons. The payable's mark then enables the six.
        d.toggle(kReceivables, 1)
            .inspect([&](const Window& w) { expect(w, true, false); })
            .toggle(kPayables, 1)
            .inspect([&](const Window& w) { expect(w, true, true); })
            .press(kSalir);
    });
}

// One button is hidden by a rule and another disabled. A payable is marked because without a mark
// these buttons would be disabled anyway. The third button, which has no rule, shows that the mark
// did enable the rest.
TEST_P(Crossing, TheControlRulesHoldOnTheCrossingsOwnControls) {
    payable("P-1", 1000);
    receivable("R-1", 400);
    ASSERT_TRUE(security::setControlRule(Q("ZORT1"), kCrossing, Q("?Cruzar_Parcial"), Q("VEN "),
                                         QLatin1Char('1'), QLatin1Char('H')));
    ASSERT_TRUE(security::setControlRule(Q("ZORT1"), kCrossing, Q("?Desmarcar2"), Q("VEN "), QLatin1Char('1'),
                                         QLatin1Char('D')));
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .inspect([&](const Window& w) {
                EXPECT_FALSE(w.isShown(*w.find(Q("?Cruzar_Parcial"))));
                EXPECT_TRUE(w.find(Q("?Desmarcar2"))->disabled);
                EXPECT_FALSE(w.find(Q("?InvertirMarca2"))->disabled);
            })
            .press(kSalir);
    });
}

TEST_P(Crossing, PartialValuesAndWithholdingsNeedAHighlightedRow) {
    payable("P-1", 1000);
    // The receivables' list is empty: its "Pago Parcial" has no row to work on.
    openCrossing([&](HeadlessDriver& d) {
        // Marks a payable only to enable the button: the refusal then comes from the missing
        // receivable row and not from a disabled control.
        d.toggle(kPayables, 1)
            .press(Q("?Cruzar_Parcial"))
            .answer(Q("Marque la Factura a la cual Desea Aplicar la Pago Parcial"), Button::OK)
            .press(kSalir);
    });
    EXPECT_EQ(user.driver.messages().back().box.caption, Q("Pago Parcial"));
    // Nothing highlighted in the first list either, before anything is loaded.
    WinTagCruzar w(Q("CF"), {});
    // The answers are queued before the two direct calls because each message appears, and must be
    // answered, within its call.
    user.driver.answer(Q("Marque la Factura a la cual Desea Aplicar la Pago Parcial"), Button::OK)
        .answer(Q("Marque la Factura a la cual Desea Aplicar la Retención"), Button::OK);
    w.PagoParcial(kPayables, w.QUFCT1, Q("ZORT1:FRMFCTPARCIAL"));
    w.Retenciones();
    const auto boxes = user.driver.messages();
    // The list of messages may still hold those from the window opened earlier, so the last two
    // are counted from the end.
    EXPECT_EQ(boxes.at(boxes.size() - 2).box.caption, Q("Pago Parcial"));
    EXPECT_EQ(boxes.back().box.caption, Q("Retenciones"));
    EXPECT_TRUE(handed.rows.empty());
}

// First 500 against R-2's 600 gives -100, which is refused before any dialog opens. Then 500
// against R-1's 500 gives exactly 0, which is not negative and so goes on to the payment terms,
// where it is cancelled. Neither attempt may change a table or print.
TEST_P(Crossing, TheRunRefusesANegativeNetAndCancelledPaymentTerms) {
    payable("P-1", 500);
    receivable("R-1", 500);
    receivable("R-2", 600);
    const QString before = snapshot();
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .toggle(kReceivables, 2)
            .press(kAceptar)
            .answer(Q("No Puede Generar Ordenes con Valor Negativo"), Button::OK)
            .inspect([this](const Window&) { EXPECT_TRUE(dialogs.isEmpty()); })
            .toggle(kReceivables, 2)
            .toggle(kReceivables, 1)
            .inspect([&](const Window& w) { EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("0.00")); })
            .press(kAceptar)
            .answer(Q("Cancelado en Especificaciones "), Button::OK)
            .press(kSalir);
        // Set after the steps are queued but still in time, since they run once the window is
        // open.
        completes = false;
    });
    EXPECT_EQ(user.driver.messages().at(0).box.caption, Q("Proceso no Continuado"));
    EXPECT_EQ(user.driver.messages().at(1).box.caption, Q("Proceso no Continuado"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(printed.isEmpty());
}

// The run is called without its window and with empty lists, so the terms must be asked for before
// the run looks for anything to pay. Cancelling them ends it as Refused, and the dialog list shows
// that nothing else was opened, whatever the menu setting and the class.
TEST_P(Crossing, ThePaymentTermsAreAlwaysTheFirstDialog) {
    const struct {
        const char* menu;
        const char* clase;
    } cases[] = {{"0", "P"}, {"0", "C"}, {"1", "P"}, {"1", "C"}};
    completes = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + c.clase);
        // Clears what the previous pass stored, so that the setting made next is the only one in
        // force.
        exec(Q("DELETE FROM VSV"));
        setting("SYS:MENU", c.menu);
        GLO::CLASE_NOM = c.clase;
        dialogs.clear();
        InvoiceList payables, receivables;
        NoteList notes;
        user.driver.answer(Q("Cancelado en Especificaciones "), Button::OK);
        GeneraOrdenesCruce run(payables, receivables, notes, [] { return std::uint8_t(0); });
        EXPECT_EQ(run.run(0, Q("T1")), GeneraOrdenes::Outcome::Refused);
        EXPECT_EQ(dialogs, QStringList{Q("ZORT1:ESPECIFACIONPAG")});
    }
}

// The payable of 1,000 is settled by 300 crossed against R-1 and 700 on the order. P-1 therefore
// ends with 1,000 paid, R-1 with 300 paid and a balance of 200, and R-2, which was not marked,
// with nothing paid.
TEST_P(Crossing, ACrossingLowersThePaymentOrderAndPaysTheReceivable) {
    payable("P-1", 1000);
    receivable("R-1", 500);
    receivable("R-2", 200); // not marked
    GLO::N_CBTE = "CB-7";   // as the payment terms leave it
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .toggle(kReceivables, 1)
            .press(Q("?Cruzar_Parcial"))
            .opens(Q("Zort1:FrmFCTCruzar"))
            .type(Q("?LOC:VR_PARCIAL"), Q("300"))
            .press(Q("?Aceptar"))
            .inspect([&](const Window& w) { EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("700.00")); })
            .press(kAceptar)
            .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
            .inspect([&](const Window& w) {
                // Both lists again: the payable paid in full drops out, nothing marked.
                EXPECT_EQ(column(w, kPayables, Factura).join(Q(" ")), Q(""));
                EXPECT_EQ(column(w, kReceivables, Factura).join(Q(" ")), Q("R-1 R-2"));
                EXPECT_EQ(cell(w, kReceivables, 1, Saldo), Q("200.00"));
                EXPECT_EQ(GLO::N_CBTE.str(), Q("CB-7"));
            })
            .press(kSalir);
    });
    EXPECT_EQ(user.driver.messages().back().box.caption, Q("Proceso OK"));
    EXPECT_EQ(dialogs, QStringList{Q("ZORT1:ESPECIFACIONPAG")});
    EXPECT_EQ(rows(Q("SELECT N_ORDEN, VALOR, N_CBTE FROM CIG")), Q("00000042:700:CB-7"));
    // The line carries what is left after the crossing. The 300 crossed is found only in CIGN,
    // tied to the receivable by NDCCNS.
    EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD")), Q("P-1:700"));
    EXPECT_EQ(rows(Q("SELECT VALOR, CLASENOTA, NDCCNS FROM CIGN")), Q("300:C:R-1"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q("P-1:1000 R-1:300 R-2:0"));
    expectPaidAsReckoned({Q("P-1"), Q("R-1"), Q("R-2")});
    // The order's key is made during the run, so it is read back and turned into an SQL literal to
    // build the expected print filter. With a single order, both ends of the range are the same
    // key.
    const QString lit = accounting::FNSQLFMT(rows(Q("SELECT CNSCIG FROM CIG")));
    EXPECT_EQ(printed,
              QStringList{Q("CIG:COMPANIA,CIG:CLASE,CIG:N_ORDEN | CIG:COMPANIA = 'C1' AND CIG:CLASE = 'P' "
                            "AND CIG:CNSCIG >= ") +
                          lit + Q(" AND CIG:CNSCIG <= ") + lit});
}

// R-1 is marked but has no effect on what is written: the order is 1,000 + 300 = 1,300 and not the
// net of 900, no CIGN row appears and R-1 stays unpaid.
TEST_P(Crossing, OnTypeTwoTheOrderHoldsTheMarkedPayablesOnly) {
    GLO::TP_APLICACION = "2";
    payable("P-1", 1000);
    payable("P-2", 300);
    receivable("R-1", 400);
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .toggle(kPayables, 2)
            .toggle(kReceivables, 1)
            .press(kAceptar)
            .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
            .press(kSalir);
    });
    EXPECT_EQ(user.driver.messages().back().box.caption, Q("Proceso OK"));
    EXPECT_EQ(rows(Q("SELECT N_ORDEN, VALOR FROM CIG")), Q("00000042:1300"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")), Q("P-1:1000 P-2:300"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGN")), Q("0"));
    EXPECT_EQ(rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")), Q("P-1:1000 P-2:300 R-1:0"));
    expectPaidAsReckoned({Q("P-1"), Q("P-2"), Q("R-1")});
}

// Two messages are expected in this order: the item not found, then the notice that nothing is
// left to pay. The run must stop there, with no empty order behind it.
TEST_P(Crossing, OnTypeTwoPartialPaymentsLeaveEveryItemOutAndNothingIsKept) {
    GLO::TP_APLICACION = "2";
    GLO::PAGPARCIAL = 1;
    payable("P-1", 1000);
    const QString before = snapshot();
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .press(kAceptar)
            .answer(Q("QFCTI1 Registro no encontrado"), Button::OK)
            .answer(Q(kNadaPorPagar), Button::OK)
            .press(kSalir);
    });
    // Put back by hand because the global outlives the test. It has to wait until openCrossing has
    // returned, since the run reads it inside.
    GLO::PAGPARCIAL = 0;
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(printed.isEmpty());
}

// No order written, the crossed receivable would still be paid and the reserved notes settled.
TEST_P(Crossing, APayableAnnulledMeanwhileKeepsTheReceivableAndItsNotesAsTheyWere) {
    payable("P-1", 1000);
    receivable("R-1", 500);
    appliedNote("NR-1", "C", "C", 100, "R-1");
    const QString before = snapshot();
    openCrossing([&](HeadlessDriver& d) {
        // The annulment comes after the lists are loaded and marked, so the window still offers
        // P-1 when the run starts. The run has to notice the change in the tables and not rely on
        // the rows it was given.
        d.toggle(kPayables, 1)
            .toggle(kReceivables, 1)
            .inspect([this](const Window&) { exec(Q("UPDATE FCT SET ESTADO = 'A' WHERE CNSFCT = 'P-1'")); })
            .press(kAceptar)
            .answer(Q(kNadaPorPagar), Button::OK)
            .press(kSalir);
    });
    EXPECT_EQ(user.driver.messages().back().box.caption, Q("Proceso no Continuado"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_P(Crossing, AFailedCrossingLeavesEveryTableAsItWas) {
    payable("P-1", 1000);
    receivable("R-1", 500);
    appliedNote("NR-1", "C", "C", 100, "R-1");
    // Makes the database reject the insert into CIGN, the table that records the crossed part, so
    // a run that has begun to write must undo its work. The reserved note on R-1 gives it one more
    // thing to leave unsettled.
    refuse("INSERT", "CIGN", "reparto rechazado");
    const QString before = snapshot();
    openCrossing([&](HeadlessDriver& d) {
        d.toggle(kPayables, 1)
            .toggle(kReceivables, 1)
            .press(kAceptar)
            .answer(Q("Proceso no Realizado"), Button::OK)
            .press(kSalir);
    });
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(printed.isEmpty());
    // The user is told only that the process was not carried out. The table concerned is named in
    // the log.
    EXPECT_TRUE(logText().contains(Q("ERROR AL CREAR TABLA CIGN "))) << logText().toStdString();
    EXPECT_FALSE(user.driver.shellCalls().empty()); // the log shown
}

// Here the process dies, so no code of the run can tidy up and only the database's own rollback
// can restore the tables. It is tried once at CIG and once at CIGN, and the second pass starts
// from the same data because the first must leave nothing.
TEST_P(Crossing, ACrossingKilledWhileWritingLeavesEveryTableAsItWas) {
    payable("P-1", 1000);
    receivable("R-1", 500);
    appliedNote("NR-1", "C", "C", 100, "R-1");
    const QString before = snapshot();
    for (const char* at : {"CIG", "CIGN"}) {
        SCOPED_TRACE(at);
        // The third argument names the table at which the worker stops and reports. The payables
        // with their amounts come before the dashes, the receivables after them.
        Worker w(config(), {Q("cross"), Q("T1"), Q(at), Q("P-1"), Q("1000"), Q("--"), Q("R-1"), Q("300")});
        ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
        // Waits until the worker says it has reached the table: a kill sent sooner could land
        // before anything was written and would prove nothing.
        ASSERT_EQ(w.nextLine(), Q("at ") + Q(at)) << w.errors().toStdString();
        w.kill();
        EXPECT_EQ(snapshot(), before);
    }
}

// Two users crossing the same payable against the same receivable at once, each in a process of
// its own: whoever takes the tables first, neither commitment is paid past its value, each paid
// amount is what its order lines pay, and the user whose run lost is told why.
TEST_P(Crossing, TwoCrossingsAtOnceSettleEachCommitmentOnce) {
    payable("P-1", 1000);
    receivable("R-1", 300);
    // With "none" in place of a table name, the workers are not asked to stop part of the way.
    const QStringList job{Q("cross"), Q("T1"), Q("none"), Q("P-1"), Q("1000"), Q("--"), Q("R-1"), Q("300")};
    Worker first(config(), job), second(config(), job);
    // Both workers must report ready before either is finished, so that the two runs have a chance
    // to meet.
    ASSERT_EQ(first.nextLine(), Q("ready")) << first.errors().toStdString();
    ASSERT_EQ(second.nextLine(), Q("ready")) << second.errors().toStdString();
    const Ended ends[] = {finish(first), finish(second)};
    using Outcome = zort1::authorisation::GeneraOrdenes::Outcome;
    int generated = 0;
    for (const Ended& e : ends) {
        // Losing is not a crash: both processes must end with exit code 0, and the outcome tells
        // the winner from the loser.
        ASSERT_EQ(e.exit, 0) << e.all().toStdString();
        if (e.outcome() == int(Outcome::Generated)) {
            ++generated;
            continue;
        }
        const QString all = e.all();
        // A loser that found the tables taken is expected to say they are busy, and one that got
        // in later to report the invoice's balance. The notice that nothing is left to pay is
        // accepted for either, since the timing decides how far the loser gets.
        EXPECT_TRUE(all.contains(e.outcome() == int(Outcome::Busy) ? zort1::tablasOcupadas()
                                                                   : Q("Saldo de la Factura ")) ||
                    all.contains(Q(zort1::authorisation::kNadaPorPagar)))
            << all.toStdString();
    }
    // One crossing's settlement, once: the payable paid in full (700 on its line, 300 crossed), the
    // receivable crossed in full, one order, no line of nothing.
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), Q("1"));
    // Amounts are compared within half a cent, so the result does not hang on how each database
    // stores or prints them.
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'P-1' AND ABS(ACUM_PAG - 1000) < 0.005")),
              Q("1"));
    // A second settlement would have brought this to 600, past the receivable's value of 300.
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCT WHERE CNSFCT = 'R-1' AND ABS(ACUM_PAG - 300) < 0.005")),
              Q("1"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGD WHERE CNSFCT = 'P-1' AND ABS(VALOR - 700) < 0.005")), Q("1"));
    // A loser that wrote a line after the balance was used up would leave one of zero or less,
    // which this count would show.
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGD WHERE VALOR < 0.005")), Q("0"));
    expectPaidAsReckoned({Q("P-1"), Q("R-1")});
}

ZORT_ON_EVERY_DATABASE(Crossing);

} // namespace
