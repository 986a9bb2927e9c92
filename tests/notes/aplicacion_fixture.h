// The world of the note application tests: a payables commitment of 1,000.00 with 400.00 paid
// by an earlier order over two items, a third party, two imputations (one of nature "DB", one of "CR"), the
// user with the change right on the application window, and helpers that write posted notes and read back
// what the application left.
#pragma once

#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/text.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "notes/globals.h"
#include "notes/slc_ndc_apl.h"
#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/usr.h"
#include "platform/security/security.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace zort::testing {

inline const QString kApplicationWindow = QStringLiteral("Zort1:SlcNDCapl");

// The window with its form answered by the test: `form` runs on the note in the buffer (it may
// change it or give split consent), then the form answers `answer`.
class ScriptedApplication : public zort1::SlcNDCapl {
public:
    int answer = framework::Response::Completed;
    std::function<void()> form = [] {};
    int forms = 0;

protected:
    void FrmNDCapl() override {
        ++forms;
        form();
        data::ctx().GlobalResponse = answer;
    }
};

class ApplicationTest : public SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::TPAPLNDC = "Aplicar";
        zort1::NoteSplitPending = 0;
        signIn({.hostUser = true,
                .installation = "3",
                .classShown = "P",
                .windows = {kApplicationWindow},
                .rights = {.change = true},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        using namespace tables;
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Proveedor Uno"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GTO"}, {"NTZ", "DB"}});
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "CXP"}, {"NTZ", "CR"}});
        commitment("F1", "FAC-1", 1000, 400);
        row(FCTI.def(), {{"CNSFCT", "F1"}, {"N_CUOTA", 1}, {"VR_TOTAL", 600.0}, {"ACUM_PAG", 400.0}});
        row(FCTI.def(), {{"CNSFCT", "F1"}, {"N_CUOTA", 2}, {"VR_TOTAL", 400.0}, {"ACUM_PAG", 0.0}});
        // What paid the 400.00: an earlier order's detail on the first item.
        row(CIGH.def(),
            {{"CNSCIG", "O0"}, {"CNSFCT", "F1"}, {"N_CUOTA", 1}, {"VALOR", 400.0}, {"DB_CR", "DB"}});
    }
    void TearDown() override {
        GLO::TPAPLNDC = "";
        zort1::NoteSplitPending = 0;
        SignedInTest::TearDown();
    }

    void commitment(const char* key, const char* number, double total, double paid) {
        row(tables::FCT.def(), {{"CNSFCT", key},
                                {"COMPANIA", "C1"},
                                {"CLASE", "P"},
                                {"IDTERCERO", "T1"},
                                {"N_FACTURA", number},
                                {"VR_TOTAL", total},
                                {"ACUM_PAG", paid},
                                {"EST_CONTAB", "C"}});
    }
    // A posted credit note of `value` bound to F1 (`bound` false: to no commitment).
    void note(const char* key, const char* number, double value, double paid = 0, bool bound = true,
              const char* clase = "P") {
        row(tables::NDC.def(), {{"NDCCNS", key},
                                {"COMPANIA", "C1"},
                                {"CLASE", clase},
                                {"N_NOTA", number},
                                {"CLASENOTA", "C"},
                                {"IDTERCERO", "T1"},
                                {"VALORT", value},
                                {"ACUMPAG", paid},
                                {"EST_CONTAB", "C"},
                                {"CNSFCT", bound ? "F1" : ""},
                                {"N_FACTURA", bound ? "FAC-1" : ""}});
    }
    // A line of a note: state "" (not applied), "XXX" (reserved), "1" (settled) or an order's key.
    void line(const char* key, int n, double value, const char* imputation = "CXP", const char* cnscig = "",
              double paid = 0, const char* cxp = "1", const char* invoice = "FAC-1") {
        row(tables::NDCH.def(), {{"NDCCNS", key},
                                 {"CNSFCT", *invoice ? "F1" : ""},
                                 {"N_FACTURA", invoice},
                                 {"N_CUOTA", n},
                                 {"VALOR", value},
                                 {"ACUMPAG", paid},
                                 {"IMPUTACION", imputation},
                                 {"ESTADO", *cnscig ? "1" : ""},
                                 {"CNSCIG", cnscig},
                                 {"CXP_CXC", cxp}});
    }
    // The stored line `n` of note `key`.
    static tables::NDCHRecord storedLine(const char* key, int n) {
        using namespace tables;
        NDCH().clear();
        EXPECT_TRUE(NDCH.file().sql(Q("SELECT * FROM NDCH WHERE NDCCNS = ") + accounting::FNSQLFMT(Q(key)) +
                                    Q(" AND N_CUOTA = ") + accounting::FNSQLFMT(n)));
        EXPECT_TRUE(NDCH.file().next()) << key << " " << n;
        const NDCHRecord line = NDCH();
        NDCH.file().abandonReads();
        return line;
    }
    double number(const QString& query) { return scalar(query).toDouble(); }
    // The note in the buffer, as the window has it when its row is highlighted.
    static void load(const char* key) {
        tables::NDC().clear();
        tables::NDC().NDCCNS = key;
        EXPECT_TRUE(tables::NDC.file().fetch(tables::NDCLLAVE0));
    }
    // The note `key` and its lines as stored, one text, to compare before and after.
    QString snapshotOf(const char* key) {
        QStringList out;
        const QString k = accounting::FNSQLFMT(Q(key));
        for (const QString& q :
             {Q("SELECT VALORT, ACUMPAG, EST_CONTAB FROM NDC WHERE NDCCNS = ") + k,
              Q("SELECT N_CUOTA, ESTADO, CNSCIG, ACUMPAG, FECHAAPL FROM NDCH WHERE NDCCNS = ") + k +
                  Q(" ORDER BY N_CUOTA")}) {
            QSqlQuery query(db().db());
            EXPECT_TRUE(query.exec(q)) << q.toStdString();
            while (query.next())
                for (int i = 0; i < query.record().count(); ++i)
                    out << query.value(i).toString();
        }
        return out.join(QLatin1Char('|'));
    }
    // Every row of the tables the application writes, one text, to compare before and after.
    QString snapshot() {
        QStringList out;
        for (const char* q : {"SELECT NDCCNS, VALORT, ACUMPAG, EST_CONTAB, ANOCNT FROM NDC ORDER BY NDCCNS",
                              "SELECT NDCCNS, N_CUOTA, ESTADO, CNSCIG, ACUMPAG, MCPCNS FROM NDCH ORDER BY "
                              "NDCCNS, N_CUOTA",
                              "SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT",
                              "SELECT CNSFCT, N_CUOTA, ACUM_PAG FROM FCTI ORDER BY CNSFCT, N_CUOTA",
                              "SELECT COUNT(*) FROM MCP", "SELECT COUNT(*) FROM MCH"}) {
            QSqlQuery query(db().db());
            EXPECT_TRUE(query.exec(Q(q))) << q;
            while (query.next())
                for (int i = 0; i < query.record().count(); ++i)
                    out << query.value(i).toString();
        }
        return out.join(QLatin1Char('|'));
    }

    ScriptedUser user;
};

} // namespace zort::testing
