// The marking window's test fixture: a signed-in payables clerk, third parties sharing a NIT, the
// order numbering, rows of commitments and notes, and stand-ins for the payment terms
// dialogs, the voucher and the withholdings browse that record what they were handed.
#pragma once

#include "authorisation/exports.h"
#include "authorisation/genera_ordenes.h"
#include "authorisation/win_glo_cxcxp.h"
#include "authorisation/win_tag_fct2.h"
#include "catalogues/withholding_lines.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/template_rows.h"
#include "fixtures/text.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/queues.h"
#include "frame/scripted_user.h"
#include "orders/exports.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/window_manager.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <vector>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;
using namespace zort1::authorisation;

namespace zort::testing {

using namespace zort::runtime;
using namespace zort::tables;
using namespace zort1::authorisation;

const QString kWindow = Q("Zort1:WinTagFCT2");
const QString kTercero = Q("?LOC:TERCEROFCT");
const QString kInvoices = Q("?LIST1");
const QString kNotes = Q("?LIST2");
const QString kApplied = Q("?LIST3");
const QString kOk = Q("?OKBUTTON");
const QString kClose = Q("?CLOSE");

// Third parties T1 and T1B sharing the NIT N-1 (payables account 2205), T2 another; numbering
// for payment orders.
class Marking : public SignedInTest, public TemplateRows {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or a failed ASSERT inside a called function returns from that function only.
        // Without this check the set-up would go on with no usable database; derived fixtures
        // repeat it after calling this SetUp for the same reason.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.hostUser = true,
                .installation = "0",
                .clase = "P",
                .classShown = "P",
                .windows = {kWindow, Q("Zort1:FrmFCTParcial"), Q("Zort1:WinGloCxCxP"), Q("Zort1:RptCIG")},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        // The log goes to this test's own temporary folder, so logText() reads nothing another
        // test wrote.
        log.file().setPath(dir.filePath(Q("RRU.txt")));
        zort1::registerAuthorisationExports();
        for (const char* d : {"ZORT1:ESPECIFACIONPAG", "ZORT1:ESPECIFACIONPAG2"})
            zort1::exportProcedure(Q(d), [this, d] {
                dialogs << Q(d);
                // `completes` is read when the dialog is called, not when it is registered, so a
                // test can set it to false beforehand to play a user who cancels.
                data::ctx().GlobalResponse =
                    completes ? framework::Response::Completed : framework::Response::Cancelled;
                // The terms are filled in even when the dialog is cancelled, so a caller that
                // ignored the response would go on with a valid date and payment form.
                GLO::F_INICIAL = makeDate(2026, 3, 7);
                GLO::FPF = "CHEQUE";
            });
        zort1::exportProcedure(Q("ZORT1:RPTCIG"),
                               [this] { printed << GLO::ORDEN.str() + Q(" | ") + GLO::FILTRADO.str(); });
        // Stands in for the withholdings browse: it keeps a copy of the rows handed over and the
        // key of the current FCT record, then returns one credit withholding of 100 for the first
        // row. It needs at least one row; a test whose window hands none has to register its own.
        zort1::exportProcedure<zort1::GFCTQueue>(
            Q("ZORT1:BRWFCTIRET"), std::function<void(zort1::GFCTQueue&)>([this](zort1::GFCTQueue& q) {
                handed = q;
                handedFct = FCT().CNSFCT.str();
                zort1::QRET.clear();
                zort1::QRET().CNSFCT = q.rows.at(0).CNSFCT;
                zort1::QRET().N_CUOTA = 9;
                zort1::QRET().VR_TOTAL = 100;
                zort1::QRET().DB_CR = "CR";
                zort1::QRET.add();
            }));
        // These globals outlive a test, so a date or voucher number left by an earlier one is
        // cleared before the window can read it.
        GLO::F_D = 0;
        GLO::N_CBTE = "";
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"NIT", "N-1"}, {"RAZONSOCIAL", "Uno"}, {"CUENTACXP", "2205"}});
        row(PRO.def(), {{"IDTERCERO", "T1B"}, {"NIT", "N-1"}, {"CUENTACXP", "2205"}});
        row(PRO.def(), {{"IDTERCERO", "T2"}, {"NIT", "N-2"}, {"CUENTACXP", "2205"}});
        // The two accounts the items use: 2205 for the item commitment() writes, GTO for the extra
        // ones some tests add.
        for (const char* imp : {"2205", "GTO"})
            row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", imp}});
        // The last number used is 41, so the first order written is 00000042, the number the
        // scripted answers expect in the closing message.
        row(GCSP.def(), {{"PREFIJO", "PNCIG"}, {"CONSECUTIVO", 41}});
    }
    void TearDown() override {
        for (const char* p : {"ZORT1:RPTCIG", "ZORT1:BRWFCTIRET"})
            zort1::withdrawProcedure(Q(p));
        zort1::registerAuthorisationExports();
        zort1::QRET.free();
        // The file is closed before the temporary folder is removed with the fixture, and the path
        // is emptied so that nothing written later aims at a folder that no longer exists.
        log.file().close();
        log.file().setPath({});
        GLO::F_D = 0;
        SignedInTest::TearDown();
    }

    // An open payable of C1, due on 1 March 2026, with one payable item of its whole value.
    static void commitment(const char* key, double total, const Fields& more = {}) {
        // `more` changes the commitment's row only; the item below keeps `total`. A test that
        // wants several items alters FCTI afterwards, and one that needs VR_FACTURA passes it
        // here, as it has no default.
        row(FCT.def(),
            {{"CNSFCT", key},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"IDTERCERO", "T1"},
             {"N_FACTURA", key},
             {"VR_TOTAL", total},
             {"ACUM_PAG", 0.0},
             {"F_VENCE", makeDate(2026, 3, 1)},
             {"IDAFILIADO", "Afiliado con un nombre largo"}},
            more);
        row(FCTI.def(), {{"CNSFCT", key},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "2205"},
                         {"VR_TOTAL", total},
                         {"DB_CR", "DB"},
                         {"CXP_CXC", "1"},
                         {"IDTERCERO", "T1"}});
    }
    // A note of T1 with one line on `commitment`; `line` changes the line.
    static void note(const char* key, const char* clase, double value, const char* commitment,
                     const Fields& more = {}, const Fields& line = {}) {
        // The note and its single line carry the same value and start unused: nothing paid on the
        // note, state "0" on the line. A test changing one through `more` usually has to change
        // the other through `line` to keep them in step.
        row(NDC.def(),
            {{"NDCCNS", key},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"N_NOTA", key},
             {"CLASENOTA", clase},
             {"IDTERCERO", "T1"},
             {"VALORT", value},
             {"ACUMPAG", 0.0},
             {"FECHA", makeDate(2026, 2, 14)}},
            more);
        row(NDCH.def(),
            {{"NDCCNS", key},
             {"CNSFCT", commitment},
             {"N_CUOTA", 1},
             {"N_FACTURA", commitment},
             {"VALOR", value},
             {"IMPUTACION", "2205"},
             {"DB_CR", "DB"},
             {"ESTADO", "0"}},
            line);
    }
    // The window opened with a blank third party, T1 typed in; `then` goes on with the script.
    void open(const std::function<void(HeadlessDriver&)>& then, const char* origen = "CF") {
        // The whole script is queued before the window is called, because the window plays it
        // while the call is running. `then` therefore has to end by closing the window.
        user.driver.opens(kWindow).type(kTercero, Q("T1"));
        then(user.driver);
        // The blank first field is the third party, which is why the script types T1 itself.
        zort1::WinTagFCT2Group g{QString(), Q(origen)};
        ASSERT_TRUE(zort1::callExported(Q("ZORT1:WINTAGFCT2"), g));
    }
    // The texts of one column of a list.
    static QStringList column(const Window& w, const QString& list, int c) {
        QStringList out;
        for (const ListRow& r : w.find(list)->rows)
            out << r[static_cast<size_t>(c)].text.trimmed();
        return out;
    }
    static QString shown(const Window& w, const char* control) { return w.find(Q(control))->value.trimmed(); }
    static QString rows(const QString& query) { return queryRows(query); }
    // Every table a generation writes.
    QString snapshot() {
        // Order tables are taken as counts, the others as keys with their paid amounts and
        // numbering. Each listing is sorted, so two snapshots compare as plain text whatever order
        // the database returns rows in.
        return rows(Q("SELECT COUNT(*) FROM CIG")) + Q("|") + rows(Q("SELECT COUNT(*) FROM CIGD")) + Q("|") +
               rows(Q("SELECT COUNT(*) FROM CIGH")) + Q("|") + rows(Q("SELECT COUNT(*) FROM CIGN")) + Q("|") +
               rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")) + Q("|") +
               rows(Q("SELECT CNSFCT, N_CUOTA, ACUM_PAG, CNSCIG FROM FCTI ORDER BY CNSFCT, N_CUOTA")) +
               Q("|") + rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS")) + Q("|") +
               rows(Q("SELECT NDCCNS, N_CUOTA, ACUMPAG, CNSCIG FROM NDCH ORDER BY NDCCNS, N_CUOTA")) +
               Q("|") + rows(Q("SELECT PREFIJO, CONSECUTIVO FROM GCSP ORDER BY PREFIJO"));
    }
    // A note marked beside unpaid commitments that no rounding of each detail on its own spreads
    // over the order to the cent; T1's, "Aceptar" on installation type "2".
    struct UnevenNote {
        const char* name;
        // Writes the case's rows; it expects empty tables, so writeWithTheNote() calls it right
        // after deleting them.
        std::function<void()> arrange;
        QStringList commitments;
        const char* header;  // the order written: CIG VALOR
        const char* details; // and its details, CNSFCT:N_CUOTA:VALOR (one line a commitment)
        const char* paid;    // then, as paidRows() gives them
    };
    static std::vector<UnevenNote> unevenNotes() {
        return {
            // A tenth off each third: 33.33, 33.33 and the rest, 33.34, on the last.
            {"a credit note of 100 over three thirds of 1,000",
             [] {
                 commitment("F-1", 1000, {{"VR_FACTURA", 1000.0}});
                 // Without a WHERE this touches every item, which is right only while F-1's single
                 // item is the whole table. It turns the item of 1,000 into the first third; the
                 // two added below bring the sum back to 1,000.
                 data::ctx().exec(Q("UPDATE FCTI SET VR_TOTAL = 333.33"));
                 for (const auto& [n, total] : {std::pair{2, 333.33}, std::pair{3, 333.34}})
                     row(FCTI.def(), {{"CNSFCT", "F-1"},
                                      {"N_CUOTA", n},
                                      {"IMPUTACION", "GTO"},
                                      {"VR_TOTAL", total},
                                      {"DB_CR", "DB"},
                                      {"IDTERCERO", "T1"}});
                 // Each item less its part gives 333.33 - 33.33 = 300 twice and 333.34 - 33.34 =
                 // 300, which adds up to the order's 900.
                 note("NC-1", "C", 100, "F-1");
             },
             {Q("F-1")},
             "900",
             "F-1:1:300 F-1:2:300 F-1:3:300",
             "F-1:1000 | F-1:1:333.33 F-1:2:333.33 F-1:3:333.34"},
            // Each 1.67% more rounded on its own would add 10.02.
            {"a debit note of 10.01 over three commitments",
             [] {
                 // The totals add up to 600.60. The first two take 1.67 and 3.34 of the note, and
                 // the last takes the rest, 10.01 - 5.01 = 5.00, not its own rounded 5.01: 101.77
                 // + 203.54 + 305.30 = 610.61.
                 for (const auto& [key, total] : {std::pair{"F-1", 100.1}, {"F-2", 200.2}, {"F-3", 300.3}})
                     commitment(key, total, {{"VR_FACTURA", total}});
                 // The note's line names F-1 alone, yet its value is spread over every commitment
                 // in the order.
                 note("ND-1", "D", 10.01, "F-1");
             },
             {Q("F-1"), Q("F-2"), Q("F-3")},
             "610.61",
             "F-1:1:101.77 F-2:1:203.54 F-3:1:305.3",
             "F-1:100.1 F-2:200.2 F-3:300.3 | F-1:1:100.1 F-2:1:200.2 F-3:1:300.3"},
        };
    }
    // The case's tables set down afresh and its order written through the marking window.
    void writeWithTheNote(const UnevenNote& c) {
        // Tests call this once for each case in a loop, so the rows of the previous case have to
        // go first.
        for (const char* t : {"CIG", "CIGD", "CIGH", "FCT", "FCTI", "NDC", "NDCH"})
            ASSERT_TRUE(data::ctx().exec(Q("DELETE FROM ") + Q(t)));
        // Puts the numbering back as well; otherwise the second case would write order 43 and the
        // answer scripted below would not match.
        exec(Q("UPDATE GCSP SET CONSECUTIVO = 41"));
        c.arrange();
        open([&](HeadlessDriver& d) {
            // Marks every commitment of the case by its position in the list, from 1, so the
            // case's tables must hold no others for T1.
            for (int i = 1; i <= int(c.commitments.size()); ++i)
                d.toggle(kInvoices, i);
            d.toggle(kNotes, 1)
                .press(kOk)
                .answer(Q("Ordenes Generadas del 00000042 Al 00000042"), Button::OK)
                .press(kClose);
        });
        // A failure here leaves only this helper, not the calling test, whose later checks still
        // run.
        ASSERT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        // Clears the finished script so the next one, in this test or its loop, starts from
        // nothing.
        user.driver.reset();
    }
    // Commitments come first, then their items, as in "F-1:1000 | F-1:1:333.33": columns joined by
    // colons, rows by spaces. UnevenNote::paid has to be written in exactly this form.
    static QString paidRows() {
        return rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")) + Q(" | ") +
               rows(Q("SELECT CNSFCT, N_CUOTA, ACUM_PAG FROM FCTI ORDER BY CNSFCT, N_CUOTA"));
    }
    QString logText() {
        // Closing first puts anything still buffered on disk before the file is read. A file that
        // cannot be opened gives an empty text, so a check for a statement fails instead of
        // stopping the run.
        log.file().close();
        QFile f(log.file().path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    ScriptedUser user;
    // Declared before `log`, so it is destroyed after it: the folder outlasts the log that writes
    // into it.
    QTemporaryDir dir;
    zort1::ProcessLog log;
    bool completes = true;
    QStringList dialogs, printed;
    // A copy of the queue, so it can be checked after the window that owned the original has
    // closed.
    zort1::GFCTQueue handed;
    QString handedFct;
};

} // namespace zort::testing
