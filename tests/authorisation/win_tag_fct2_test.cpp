// The marking window and its generation run under the scripted user, on both databases: which
// commitments and notes each loading lists, the buttons, the values and totals as the user marks,
// pays in part and adds withholdings, the refusals that write nothing, a generation through the
// real order generator, and every way a run can fail leaving every table as it was.
//
// The payment terms dialogs, the voucher and the withholdings browse are stood in for
// here (each has its own suite): the stand-ins record what the run hands them.
#include "authorisation/exports.h"
#include "authorisation/genera_ordenes.h"
#include "authorisation/marking_fixture.h"
#include "authorisation/win_glo_cxcxp.h"
#include "authorisation/win_tag_fct2.h"
#include "catalogues/withholding_lines.h"
#include "fixtures/paid.h"
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/template_rows.h"
#include "fixtures/worker.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "frame/scripted_user.h"
#include "orders/exports.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/core/picture.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/window_manager.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;
using namespace zort1::authorisation;

namespace {

TEST_P(Marking, TheBasicLoadingListsTheOpenCommitmentsDueByTheLimit) {
    commitment("F-1", 1000);
    commitment("F-2", 500, {{"F_VENCE", makeDate(2026, 5, 1)}});
    commitment("F-3", 300, {{"IDTERCERO", "T1B"}});
    commitment("F-4", 300, {{"ACUM_PAG", 300.0}});
    commitment("F-5", 300, {{"ESTADO", "A"}});
    commitment("F-6", 300, {{"CLASE", "C"}});
    commitment("F-7", 300, {{"COMPANIA", "C2"}});
    commitment("F-8", 300, {{"IDTERCERO", "T2"}});
    const struct {
        Date limit;
        const char* listed;
    } cases[] = {{makeDate(2026, 4, 1), "F-1 F-3"}, {0, "F-1 F-2 F-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        GLO::F_D = c.limit;
        open([&](HeadlessDriver& d) {
            d.inspect([&](const Window& w) {
                 EXPECT_EQ(column(w, kInvoices, 1).join(Q(" ")), Q(c.listed));
                 EXPECT_EQ(column(w, kInvoices, 5).first(), Q("1,000.00")); // the value to pay: the balance
                 EXPECT_EQ(column(w, kInvoices, 15).first(), Q("Afiliado con un nomb"));
                 EXPECT_EQ(shown(w, "?PRO:RAZONSOCIAL"), Q("Uno"));
                 EXPECT_EQ(shown(w, "?LOC:REG_QFCT"), QString::number(c.limit ? 2 : 3));
             }).press(kClose);
        });
    }
}

TEST_P(Marking, TheNotesListShowsRoundedBalancesAndAnAppliedNoteOnceForAllItsCommitments) {
    setting("CIG:RoundCIG", "1");
    commitment("F-1", 1000);
    commitment("F-2", 1000);
    note("NC-1", "C", 1234.56, "F-1");
    note("NC-2", "C", 100, "F-1", {}, {{"ESTADO", "1"}, {"CNSCIG", "XXX"}});
    row(NDCH.def(), {{"NDCCNS", "NC-2"},
                     {"CNSFCT", "F-2"},
                     {"N_CUOTA", 2},
                     {"N_FACTURA", "F-2"},
                     {"VALOR", 50.0},
                     {"ESTADO", "1"},
                     {"CNSCIG", "XXX"}});
    note("NC-3", "C", 100, "F-1", {{"ESTADO", "A"}});
    open([&](HeadlessDriver& d) {
        d.inspect([&](const Window& w) {
             EXPECT_EQ(column(w, kNotes, 1).join(Q(" ")), Q("NC-1"));
             EXPECT_EQ(column(w, kNotes, 2).first(), Q("Credito"));
             EXPECT_EQ(column(w, kNotes, 5).first(), Q("1,235.00"));
             EXPECT_EQ(column(w, kApplied, 0).join(Q(" ")), Q("NC-2"));
             EXPECT_EQ(column(w, kApplied, 2).first(), Q("F-1,F-2"));
             EXPECT_EQ(column(w, kApplied, 6).first(), Q("14.02.2026"));
             // The applied note counts on the first commitment it was met on.
             EXPECT_EQ(column(w, kInvoices, 4).join(Q(" ")), Q("900.00 1,000.00"));
         }).press(kClose);
    });
}

TEST_P(Marking, TheDetailedLoadingKeepsCommitmentsWithAnOpenPostedItemAndTheirNotes) {
    GLO::TP_APLICACION = "1";
    commitment("F-1", 1000);
    exec(Q("UPDATE FCTI SET MCPCNS = 'M1' WHERE CNSFCT = 'F-1'"));
    row(FCTI.def(),
        {{"CNSFCT", "F-1"}, {"N_CUOTA", 2}, {"N_NOTA", "R"}, {"VR_TOTAL", 50.0}, {"DB_CR", "CR"}});
    commitment("F-2", 1000); // not posted
    commitment("F-3", 1000, {{"ACUM_PAG", 0.0}});
    exec(Q("UPDATE FCTI SET MCPCNS = 'M3', CNSCIG = 'O1' WHERE CNSFCT = 'F-3'")); // held by an order
    const Fields applied{{"ESTADO", "1"}, {"MCPCNS", "M9"}};
    note("NA-1", "C", 200, "F-1", {}, applied);
    note("NA-2", "C", 200, "F-1", {{"ACUMPAG", 200.0}}, applied); // fully applied
    note("NA-3", "C", 200, "F-2", {}, applied);                   // on an unlisted commitment
    note("NF-1", "D", 80, "F-1", {}, {{"MCPCNS", "M9"}});
    note("NF-2", "D", 80, "F-1"); // its line not posted
    open([&](HeadlessDriver& d) {
        d.inspect([&](const Window& w) {
             EXPECT_EQ(column(w, kInvoices, 1).join(Q(" ")), Q("F-1"));
             EXPECT_EQ(column(w, kApplied, 0).join(Q(" ")), Q("NA-1"));
             EXPECT_EQ(column(w, kNotes, 1).join(Q(" ")), Q("NF-1"));
             // The withholding line already written: 50 and the applied credit note of 200 off.
             EXPECT_EQ(column(w, kInvoices, 7).first(), Q("50.00"));
             EXPECT_EQ(column(w, kInvoices, 4).first(), Q("750.00"));
         }).press(kClose);
    });
    EXPECT_EQ(zort1::QRET.count(), 0); // emptied when the window closed
}

TEST_P(Marking, TheButtonsFollowTheRowsAndTheMarks) {
    struct Case {
        const char* name;
        std::function<void()> world;
        bool mark;
        bool invoiceButtons; // "Desmarcar", "Invertir Marcas"
        bool markedButtons;  // "Retenciones", "Pago Parcial", "Aceptar"
        bool noteButtons;
    };
    const Case cases[] = {
        {"no rows", [] {}, false, false, false, false},
        {"no marks", [] { commitment("F-1", 1000); }, false, true, false, false},
        {"marks", [] { commitment("F-2", 1000); }, true, true, true, false},
        {"a note", [] { note("ND-1", "D", 10, "F-1"); }, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.world();
        open([&](HeadlessDriver& d) {
            if (c.mark) d.toggle(kInvoices, 1);
            d.inspect([&](const Window& w) {
                 for (const char* b : {"?BUTTON10", "?BUTTON11"})
                     EXPECT_EQ(!w.find(Q(b))->disabled, c.invoiceButtons) << b;
                 for (const char* b : {"?BUTTON8", "?PARCIAL", "?OKBUTTON"})
                     EXPECT_EQ(!w.find(Q(b))->disabled, c.markedButtons) << b;
                 for (const char* b : {"?BUTTON7", "?BUTTON9"})
                     EXPECT_EQ(!w.find(Q(b))->disabled, c.noteButtons) << b;
             }).press(kClose);
        });
    }
}

TEST_P(Marking, WithoutTheRightToAddNoOrderIsGenerated) {
    // A user who may only look at the window (or change, not add) marks a commitment: "Aceptar"
    // stays disabled (the scripted user cannot press it), and no order is written.
    const struct {
        const char* number;
        security::Rights rights;
    } cases[] = {{"SIN-1", {.viewOnly = true}}, {"SIN-2", {.change = true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(security::setRights(Q("ANA"), Q("ZORT1"), kWindow, c.rights));
        commitment(c.number, 1000);
        open([&](HeadlessDriver& d) {
            d.toggle(kInvoices, 1)
                .inspect([](const Window& w) { EXPECT_TRUE(w.find(Q("?OKBUTTON"))->disabled); })
                .press(kClose);
        });
        EXPECT_TRUE(dialogs.isEmpty());
        EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM CIG")), Q("0"));
    }
}

TEST_P(Marking, NotesPartialPaymentsAndWithholdingsChangeWhatIsToPay) {
    commitment("F-1", 1000);
    commitment("FA-7", 500);
    note("NC-1", "C", 300, "F-1");
    open([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 1).toggle(kNotes, 1).inspect([&](const Window& w) {
            EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("700.00"));
            EXPECT_EQ(shown(w, "?LOC:TOTAL_NDC"), Q("-300.00"));
        });
        d.press(Q("?PARCIAL"))
            .opens(Q("Zort1:FrmFCTParcial"))
            .type(Q("?LOC:VR_PARCIAL"), Q("400"))
            .press(Q("?Aceptar"))
            .inspect([&](const Window& w) {
                EXPECT_EQ(column(w, kInvoices, 5).first(), Q("400.00"));
                EXPECT_EQ(column(w, kInvoices, 6).first(), Q("600.00"));
                EXPECT_EQ(shown(w, "?LOC:VR_PAGAR"), Q("100.00"));
            });
        d.press(Q("?BUTTON8")).inspect([&](const Window& w) {
            EXPECT_EQ(column(w, kInvoices, 7).first(), Q("100.00"));
            EXPECT_EQ(column(w, kInvoices, 4).first(), Q("900.00"));
        });
        d.type(Q("?LOC:FACTURA"), Q("fa-"))
            .inspect([&](const Window& w) { EXPECT_EQ(w.find(kInvoices)->selected, 2); })
            .press(kClose);
    });
    ASSERT_EQ(handed.rows.size(), 1u);
    EXPECT_EQ(handed.rows[0].CNSFCT, Q("F-1"));
    EXPECT_EQ(handed.rows[0].SALDO, 1000);
    EXPECT_EQ(handedFct, Q("F-1"));
}

// Totals kept between events are what a full recomputation gives, to the last digit, whatever
// the order of marks, partial values, withholdings and notes; the buttons follow the marks.
TEST_P(Marking, TotalsKeptAcrossMarksAndPartialPaymentsAreThoseOfAFullRecomputation) {
    commitment("F-1", 100.1);
    commitment("F-2", 200.2);
    commitment("F-3", 300.3);
    commitment("F-4", 0.7);
    note("NC-1", "C", 10.01, "F-1");
    note("ND-2", "D", 0.3, "F-2");
    note("NC-3", "C", 20.2, "F-3", {}, {{"ESTADO", "1"}, {"CNSCIG", "XXX"}});
    const auto partial = [](const char* value) {
        return [value](HeadlessDriver& d) {
            d.press(Q("?PARCIAL"))
                .opens(Q("Zort1:FrmFCTParcial"))
                .type(Q("?LOC:VR_PARCIAL"), Q(value))
                .press(Q("?Aceptar"));
        };
    };
    const std::pair<const char*, std::function<void(HeadlessDriver&)>> steps[] = {
        {"mark 1", [](HeadlessDriver& d) { d.toggle(kInvoices, 1); }},
        {"mark 3", [](HeadlessDriver& d) { d.toggle(kInvoices, 3); }},
        {"select 2", [](HeadlessDriver& d) { d.select(kInvoices, 2); }},
        {"part of 2, unmarked", partial("50.05")},
        {"mark 2", [](HeadlessDriver& d) { d.toggle(kInvoices, 2); }},
        {"mark a credit note", [](HeadlessDriver& d) { d.toggle(kNotes, 1); }},
        {"select 1", [](HeadlessDriver& d) { d.select(kInvoices, 1); }},
        {"withholding on 1", [](HeadlessDriver& d) { d.press(Q("?BUTTON8")); }},
        {"unmark 3", [](HeadlessDriver& d) { d.toggle(kInvoices, 3); }},
        {"part of 1, marked", partial("33.3")},
        {"invert", [](HeadlessDriver& d) { d.press(Q("?BUTTON11")); }},
        {"mark 1 again", [](HeadlessDriver& d) { d.toggle(kInvoices, 1); }},
        {"invert the notes", [](HeadlessDriver& d) { d.press(Q("?BUTTON9")); }},
        {"part of 4, marked",
         [&](HeadlessDriver& d) {
             d.select(kInvoices, 4);
             partial("0.1")(d);
         }},
        {"clear", [](HeadlessDriver& d) { d.press(Q("?BUTTON10")); }},
        {"mark 2 and 4", [](HeadlessDriver& d) { d.toggle(kInvoices, 2).toggle(kInvoices, 4); }},
        {"clear the notes", [](HeadlessDriver& d) { d.press(Q("?BUTTON7")); }},
        // A loading recomputes for its own event only: the events after it recompute again.
        {"the party loaded again", [](HeadlessDriver& d) { d.type(kTercero, Q("T1")); }},
        {"mark 2 after the loading", [](HeadlessDriver& d) { d.toggle(kInvoices, 2); }},
        {"part of 2 after the loading",
         [&](HeadlessDriver& d) {
             d.select(kInvoices, 2);
             partial("20.02")(d);
         }},
    };
    WinTagFCT2 window(Q("CF"), Q("T1"));
    HeadlessDriver& d = user.driver;
    d.opens(kWindow);
    int marked = 0;
    for (const auto& [name, step] : steps) {
        step(d);
        d.inspect([&, name = name](const Window& w) {
            SCOPED_TRACE(name);
            InvoiceList again = window.QUFCT1;
            recomputeAll(again, window.QPNDC);
            const MarkedTotals t = markedTotals(again, window.QUNDC);
            EXPECT_EQ(window.LOC.VR_PAGAR, t.aPagar);
            EXPECT_EQ(window.LOC.TOTAL, t.valor);
            EXPECT_EQ(window.LOC.PAGADO_FCT, t.pagado);
            EXPECT_EQ(window.LOC.SALDO_FCT, t.saldo);
            EXPECT_EQ(window.LOC.TOTAL_NDC, t.valorNotas);
            EXPECT_EQ(window.LOC.PAGADO_NDC, t.pagadoNotas);
            // What the list shows is what the rows hold, though a mark leaves the redraw to its row.
            const auto& shown = w.find(kInvoices)->rows;
            ASSERT_EQ(shown.size(), size_t(again.count()));
            for (int i = 1; i <= again.count(); ++i) {
                EXPECT_EQ(window.QUFCT1.at(i).VR_PARCIAL, again.at(i).VR_PARCIAL) << i;
                EXPECT_EQ(window.QUFCT1.at(i).SALDO_FIN, again.at(i).SALDO_FIN) << i;
                EXPECT_EQ(window.QUFCT1.at(i).VR_RETEN, again.at(i).VR_RETEN) << i;
                const auto& cells = shown[size_t(i - 1)];
                EXPECT_EQ(cells[0].text, again.at(i).MARCA > 0 ? Q("1") : Q("0")) << i;
                EXPECT_EQ(cells[5].text, zort::format(again.at(i).VR_PARCIAL, Q("@n-21.2"))) << i;
                EXPECT_EQ(cells[6].text, zort::format(again.at(i).SALDO_FIN, Q("@n-21.2"))) << i;
                EXPECT_EQ(cells[7].text, zort::format(again.at(i).VR_RETEN, Q("@n-21.2"))) << i;
            }
            for (const char* b : {"?BUTTON8", "?PARCIAL", "?OKBUTTON"})
                EXPECT_EQ(!w.find(Q(b))->disabled, t.marcadas > 0) << b;
            marked += t.marcadas;
        });
    }
    d.press(kClose);
    window.Run();
    EXPECT_TRUE(d.clean()) << d.report().toStdString();
    // The script went through: rows were marked along the way.
    EXPECT_GT(marked, 0);
    EXPECT_EQ(handed.rows.size(), 1u);
}

TEST_P(Marking, RefusedRunsWriteNothingAndLeaveTheLog) {
    commitment("F-1", 1000);
    note("NC-1", "C", 2000, "F-1");
    log.ReiniciaLog();
    log.write(Q("linea anterior"));
    const QString before = snapshot();
    open([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 1)
            .toggle(kNotes, 1)
            .press(kOk)
            .answer(Q("No Puede Generar Ordenes con Valor Negativo"), Button::OK)
            .toggle(kNotes, 1)
            .press(kOk)
            .answer(Q("Cancelado en Especificaciones "), Button::OK)
            .press(kClose);
        completes = false;
    });
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(user.driver.messages().at(0).box.caption, Q("Proceso no Continuado"));

    // The run itself where the buttons would not let it start.
    completes = true;
    InvoiceList invoices, none;
    NoteList notes;
    user.driver.answer(Q("No Existen Registros Para Procesar "), Button::OK);
    EXPECT_EQ(GeneraOrdenes(invoices, none, notes).run(0, Q("T1")), GeneraOrdenes::Outcome::Refused);
    invoices() = loadCommitment(FCTRecord{});
    invoices.add();
    user.driver.answer(Q("Debe Hacer al Menos Una Seleccion "), Button::OK);
    EXPECT_EQ(GeneraOrdenes(invoices, none, notes).run(0, Q("T1")), GeneraOrdenes::Outcome::Refused);
    const auto shownBoxes = user.driver.messages();
    EXPECT_EQ(shownBoxes.at(shownBoxes.size() - 2).box.caption, Q("Proceso no Continuado"));
    EXPECT_EQ(shownBoxes.back().box.caption, Q("Proceso No Continuado"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(logText().contains(Q("linea anterior")));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_P(Marking, TheMenuAndTheClassChooseTheDialog) {
    const struct {
        const char* menu;
        const char* clase;
        const char* dialog;
    } cases[] = {{"0", "P", "ZORT1:ESPECIFACIONPAG"},
                 {"0", "C", "ZORT1:ESPECIFACIONPAG2"},
                 {"1", "P", "ZORT1:ESPECIFACIONPAG2"},
                 {"1", "C", "ZORT1:ESPECIFACIONPAG2"}};
    completes = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + c.clase);
        exec(Q("DELETE FROM VSV"));
        setting("SYS:MENU", c.menu);
        GLO::CLASE_NOM = c.clase;
        dialogs.clear();
        InvoiceList invoices, none;
        NoteList notes;
        user.driver.answer(Q("Cancelado en Especificaciones "), Button::OK);
        EXPECT_EQ(GeneraOrdenes(invoices, none, notes).run(0, Q("T1")), GeneraOrdenes::Outcome::Refused);
        EXPECT_EQ(dialogs, QStringList{Q(c.dialog)});
    }
}

TEST_P(Marking, AGenerationWritesOneOrderPrintsItAndReloads) {
    commitment("F-1", 1000);
    commitment("F-2", 400);
    GLO::N_CBTE = "X";
    open([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 1)
            .press(kOk)
            .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
            .inspect([&](const Window& w) {
                EXPECT_EQ(column(w, kInvoices, 1).join(Q(" ")), Q("F-2"));
                EXPECT_EQ(GLO::N_CBTE.str(), Q(""));
            })
            .press(kClose);
    });
    ASSERT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), Q("1"));
    const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
    EXPECT_EQ(GLO::DESDE.str(), key);
    EXPECT_EQ(GLO::HASTA.str(), key);
    EXPECT_EQ(rows(Q("SELECT N_ORDEN, VALOR FROM CIG")), Q("00000042:1000"));
    const QString lit = accounting::FNSQLFMT(key);
    EXPECT_EQ(printed,
              QStringList{Q("CIG:COMPANIA,CIG:CLASE,CIG:N_ORDEN | CIG:COMPANIA = 'C1' AND CIG:CLASE = 'P' "
                            "AND CIG:CNSCIG >= ") +
                          lit + Q(" AND CIG:CNSCIG <= ") + lit});
    const auto boxes = user.driver.messages();
    EXPECT_EQ(boxes.back().box.caption, Q("Proceso OK 0"));
    EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F-1'")), Q("1000"));
}

// A partial value typed in cents is paid in cents: the commitment and its payable line take it
// as typed, and its spread over the other items puts the rest on the last, so that they add up
// to it to the cent.
TEST_P(Marking, APartialPaymentIsWrittenInWholeCentsAndItsSpreadAddsUpToIt) {
    commitment("F-1", 1234.56);
    const std::pair<int, double> spread[] = {{2, 617.28}, {3, 308.64}, {4, 308.64}};
    for (const auto& [n, value] : spread)
        row(FCTI.def(),
            {{"CNSFCT", "F-1"}, {"N_CUOTA", n}, {"IMPUTACION", "GTO"}, {"VR_TOTAL", value}, {"DB_CR", "CR"}});
    open([&](HeadlessDriver& d) {
        d.toggle(kInvoices, 1)
            .press(Q("?PARCIAL"))
            .opens(Q("Zort1:FrmFCTParcial"))
            .type(Q("?LOC:VR_PARCIAL"), Q("1000.50"))
            .press(Q("?Aceptar"))
            .press(kOk)
            .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
            .press(kClose);
    });
    EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT")), Q("1000.5"));
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI ORDER BY N_CUOTA")),
              Q("1:1000.5 2:500.25 3:250.13 4:250.12"));
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, VALOR FROM CIGH ORDER BY N_CUOTA")),
              Q("1:1000.5 2:500.25 3:250.13 4:250.12"));
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIGD")), Q("1000.5"));
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q("1000.5"));
    // Stored as the cents read, not a binary step beside them (1000.5000000000001 shows as 1000.5).
    const QString cents = Q(" IN (1000.5, 500.25, 250.13, 250.12)");
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCT WHERE ACUM_PAG") + cents), Q("1"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCTI WHERE ACUM_PAG") + cents), Q("4"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGH WHERE VALOR") + cents), Q("4"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGD WHERE VALOR") + cents), Q("1"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG WHERE VALOR") + cents), Q("1"));
    expectPaidAsReckoned({Q("F-1")});
}

// An advance of 1,000 applied to two commitments, 300 to F-1 and 200 to F-2, as the item form
// applies it: the payable line lowered by its part and naming the movement, an advance line of
// that part, the commitment paid by it. An order paying either keeps both parts on the movement.
TEST_P(Marking, AnOrderKeepsEveryPartOfAnAdvanceAppliedByTwoCommitments) {
    const auto applied = [](const char* key, double total, double part) {
        commitment(key, total);
        const QString k = accounting::FNSQLFMT(Q(key));
        ASSERT_TRUE(data::ctx().exec(Q("UPDATE FCTI SET VR_TOTAL = ") + QString::number(total - part) +
                                     Q(", CNSMBC = 'M1', N_CHEQUE = 'CH-7', PAGO_ANTICIPO = ") +
                                     QString::number(part) + Q(" WHERE CNSFCT = ") + k));
        row(FCTI.def(), {{"CNSFCT", key},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "GTO"},
                         {"VR_TOTAL", part},
                         {"DB_CR", "DB"},
                         {"IDTERCERO", "T1"},
                         {"IND_ANTICIPO", "S"},
                         {"CNSMBC", "M1"},
                         {"N_CHEQUE", "CH-7"},
                         {"PAGO_ANTICIPO", part}});
        ASSERT_TRUE(data::ctx().exec(Q("UPDATE FCT SET ACUM_PAG = ") + QString::number(part) +
                                     Q(" WHERE CNSFCT = ") + k));
    };
    struct Case {
        const char* name;
        std::vector<int> marked; // rows of the list
        const char* lines;       // the order's lines: CNSFCT:VALOR
    };
    const Case cases[] = {
        {"one of them paid", {1}, "F-1:700"},
        {"both in one order", {1, 2}, "F-1:700 F-2:600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "MBC"})
            ASSERT_TRUE(data::ctx().exec(Q("DELETE FROM ") + Q(t)));
        exec(Q("UPDATE GCSP SET CONSECUTIVO = 41"));
        user.driver.reset();
        applied("F-1", 1000, 300);
        applied("F-2", 800, 200);
        row(MBC.def(), {{"CNSMBC", "M1"},
                        {"COMPANIA", "C1"},
                        {"BENEFICIARIO", "T1"},
                        {"IND_ANTICIPO", 1},
                        {"VALOR", 1000.0},
                        {"PAGO_ANTICIPO", 500.0}});
        open([&](HeadlessDriver& d) {
            for (const int r : c.marked)
                d.toggle(kInvoices, r);
            d.press(kOk).answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK).press(kClose);
        });
        EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")), Q(c.lines));
        EXPECT_EQ(rows(Q("SELECT PAGO_ANTICIPO FROM MBC")), Q("500"));
        expectPaidAsReckoned({Q("F-1"), Q("F-2")});
    }
}

// The launcher's "Autorizar" opens this window with its class and limit.
TEST_P(Marking, TheLauncherOpensTheMarkingWindow) {
    commitment("F-1", 1000);
    GLO::CLASE_NOM = "";
    user.driver.opens(Q("Zort1:WinGloCxCxP"))
        .press(Q("?Autorizar"))
        .opens(kWindow)
        .inspect([&](const Window& w) {
            EXPECT_EQ(w.caption(), Q("Ordenes de Egreso "));
            EXPECT_EQ(shown(w, "?LOC:CLASE"), Q("Pagar"));
        })
        .type(kTercero, Q("T1"))
        .inspect([&](const Window& w) { EXPECT_EQ(column(w, kInvoices, 1).join(Q(" ")), Q("F-1")); })
        .press(kClose)
        .press(Q("?Close"));
    zort1::WinGloCxCxP::open();
}

TEST_P(Marking, AnotherOriginClosesTheWindowAfterTheLog) {
    commitment("F-1", 1000);
    open([&](HeadlessDriver& d) { d.toggle(kInvoices, 1).press(kOk).closes(kWindow); }, "XX");
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), Q("1"));
    EXPECT_EQ(printed.size(), 1);
}

TEST_P(Marking, EveryFailedRunLeavesEveryTableAsItWas) {
    commitment("F-1", 1000);
    const QString before = snapshot();
    struct Case {
        const char* name;
        std::function<void()> meanwhile; // after the loading, before "Aceptar"
        std::function<void(HeadlessDriver&)> answers;
        bool logShown;
    };
    std::unique_ptr<data::Context> other;
    const Case cases[] = {
        {"the generator fails", [] { refuse("INSERT", "CIG", "orden rechazada"); },
         [](HeadlessDriver& d) { d.answer(Q("Proceso no Realizado"), Button::OK); }, true},
        {"no marked commitment qualifies any more",
         [this] { exec(Q("UPDATE FCT SET ESTADO = 'A' WHERE CNSFCT = 'F-1'")); },
         [](HeadlessDriver& d) { d.answer(Q(kNadaPorPagar), Button::OK); }, false},
        {"the tables are held by another user",
         [&] {
             other = std::make_unique<data::Context>(config());
             data::ContextScope scope(*other);
             ASSERT_TRUE(other->beginTransaction({Q("CIGH")}, 1000)) << other->errorText().toStdString();
         },
         [](HeadlessDriver& d) {
             d.answer(
                 Q("Las tablas para este proceso estan siendo usadas, espere un momento y vuelva a generar"),
                 Button::OK);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(Q("UPDATE FCT SET ESTADO = '' WHERE CNSFCT = 'F-1'"));
        const size_t shells = user.driver.shellCalls().size();
        open([&](HeadlessDriver& d) {
            d.toggle(kInvoices, 1).inspect([&](const Window&) { c.meanwhile(); }).press(kOk);
            c.answers(d);
            d.press(kClose);
        });
        if (other) {
            data::ContextScope scope(*other);
            other->rollback();
        }
        other.reset();
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(printed.isEmpty());
        EXPECT_EQ(user.driver.shellCalls().size() > shells, c.logShown);
        if (c.logShown) {
            EXPECT_TRUE(logText().contains(Q("ERROR "))) << logText().toStdString();
        }
    }
}

TEST_P(Marking, ARunKilledWhileWritingLeavesEveryTableAsItWas) {
    commitment("F-1", 1000);
    const QString before = snapshot();
    for (const char* at : {"FCTI", "FCT", "CIGH", "CIG"}) {
        SCOPED_TRACE(at);
        Worker w(config(), {Q("run"), Q("T1"), Q(at), Q("F-1"), Q("1000")});
        ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
        ASSERT_EQ(w.nextLine(), Q("at ") + Q(at)) << w.errors().toStdString();
        w.kill();
        EXPECT_EQ(snapshot(), before);
    }
}

// The generator of installation type "2" is the window's own: a window that overrides it runs
// inside the run's transaction.
class WithOwnGenerator : public WinTagFCT2 {
public:
    using WinTagFCT2::WinTagFCT2;
    int calls = 0;

protected:
    std::uint8_t GeneraOrdenesTP2() override {
        ++calls;
        EXPECT_TRUE(data::ctx().inTransaction());
        return 0;
    }
};

TEST_P(Marking, TheOwnGeneratorOfTypeTwoThatWritesNoOrderKeepsNothing) {
    GLO::TP_APLICACION = "2";
    commitment("F-1", 1000);
    user.driver.opens(kWindow)
        .type(kTercero, Q("T1"))
        .toggle(kInvoices, 1)
        .press(kOk)
        .answer(Q(kNadaPorPagar), Button::OK)
        .press(kClose);
    WithOwnGenerator w(Q("CF"), {});
    w.Run();
    EXPECT_EQ(w.calls, 1);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), Q("0"));
}

ZORT_ON_EVERY_DATABASE(Marking);

} // namespace
