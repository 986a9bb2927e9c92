// The fixture the variant registers' tests share: a user with rights on every commitments
// register, a third party with its payable account, two imputations, an item form that records its
// request and leaves without saving, and the rows and buffers each case builds.
#pragma once

#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/text.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/queues.h"
#include "plan/totales.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vsv.h"
#include "register/brw_fct.h"
#include "variants/brw_fct_mod.h"
#include "variants/brw_fct_trasquevo.h"
#include "variants/brw_fct_xx.h"

#include <memory>
#include <vector>

namespace zort::testing {

class VariantRegisters : public SignedInTest {
protected:
    enum class Kind { Base, XX, Trasquevo, Mod };
    static QString securityOf(Kind k) {
        switch (k) {
        case Kind::XX:
            return Q("Zort1:BrwFCTXX");
        case Kind::Trasquevo:
            return Q("Zort1:BrwFCTTrasquevo");
        case Kind::Mod:
            return Q("Zort1:BrwFCTMod");
        case Kind::Base:
            break;
        }
        return Q("Zort1:BrwFCT");
    }

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.hostUser = true,
                .installation = "2",
                .clase = "P",
                .classShown = "",
                .windows = {securityOf(Kind::Base), securityOf(Kind::XX), securityOf(Kind::Trasquevo),
                            securityOf(Kind::Mod)},
                .clearRequest = true});
        if (HasFatalFailure()) return;
        zort1::QCUGH.free();
        zort1::QIVA.free();
        zort1::ItemLinesAccumulated = 0;
        row(tables::PRO.def(), {{"IDTERCERO", "T1"}, {"RAZONSOCIAL", "Tercero Uno"}, {"CUENTACXP", "2205"}});
        row(tables::IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "2205"}, {"TP_IMPT", "N"}});
        row(tables::IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "GASTO"}, {"TP_IMPT", "N"}});
        // The item form records its request and leaves without saving, unless a case says otherwise.
        zort1::exportProcedure<plan::GFCTIGroup>(plan::kItemForm, [this](plan::GFCTIGroup&) {
            forms.push_back(data::ctx().GlobalRequest);
            data::ctx().GlobalResponse = framework::Response::Cancelled;
            if (itemForm) itemForm();
        });
    }
    void TearDown() override {
        zort1::withdrawProcedure(plan::kItemForm);
        zort1::QCUGH.free();
        zort1::QIVA.free();
        SignedInTest::TearDown();
    }

    static std::unique_ptr<zort1::BrwFCT> open(Kind k, const char* tipo) {
        switch (k) {
        case Kind::XX:
            return std::make_unique<zort1::BrwFCTXX>(Q(tipo));
        case Kind::Trasquevo:
            return std::make_unique<zort1::BrwFCTTrasquevo>(Q(tipo));
        case Kind::Mod:
            return std::make_unique<zort1::BrwFCTMod>(Q(tipo));
        case Kind::Base:
            break;
        }
        return std::make_unique<zort1::BrwFCT>(Q(tipo));
    }
    void setting(const char* id, const char* value) {
        row(tables::VSV.def(), {{"IDVARIABLE", id}, {"DATO", value}});
    }
    void commitment(const char* cns, const char* number, const char* month, const char* posted = "",
                    double paid = 0, const char* third = "T1") {
        row(tables::FCT.def(), {{"CNSFCT", cns},
                                {"COMPANIA", "C1"},
                                {"CLASE", "P"},
                                {"IDTERCERO", third},
                                {"N_FACTURA", number},
                                {"TRANSACCION", "T1"},
                                {"EST_CONTAB", posted},
                                {"ANOCNT", *posted ? "2024" : ""},
                                {"ACUM_PAG", paid},
                                {"ANO", "2024"},
                                {"MES", month},
                                {"VR_FACTURA", 1000.0},
                                {"CUOTA", 1000.0},
                                {"PLAZO", 30},
                                {"AMORTIZACION", 30}});
    }
    void item(const char* cns, int n) {
        row(tables::FCTI.def(),
            {{"CNSFCT", cns}, {"N_CUOTA", n}, {"IMPUTACION", "GASTO"}, {"DB_CR", "DB"}, {"VR_TOTAL", 100.0}});
    }
    void period(const QString& year, const QString& month, int closed) {
        row(tables::CPC.def(), {{"COMPANIA", "C1"}, {"ANO", year}, {"MES", month}, {"CERRADO", closed}});
    }
    // Empties the commitments and what their postings, deferrals and advances wrote.
    void clearCommitments() {
        for (const char* table : {"FCT", "FCTI", "DFR", "MBC", "MCP", "MCH", "CIGH"})
            exec(Q("DELETE FROM ") + Q(table));
    }
    // A line of `cns` with its account, value and side.
    void line(const char* cns, int n, const char* account, double value, const char* side) {
        row(tables::FCTI.def(),
            {{"CNSFCT", cns}, {"N_CUOTA", n}, {"IMPUTACION", account}, {"VR_TOTAL", value}, {"DB_CR", side}});
    }
    // Opens the register in `tipo` on March 2024 without asking the period's state.
    std::unique_ptr<zort1::BrwFCT> onMarch(Kind k, const char* tipo = "N") {
        auto w = open(k, tipo);
        EXPECT_EQ(w->Init(), framework::Level::Benign);
        w->LOC.ANO1 = "2024";
        w->LOC.MES1 = "03";
        w->ArmaFiltro();
        scripted.driver.reset();
        return w;
    }
    // The user's script on the open window, which ends clean.
    void run(zort1::BrwFCT& w) {
        w.Ask();
        EXPECT_TRUE(scripted.driver.clean()) << scripted.driver.report().toStdString();
        w.Kill();
    }
    // The buffers on commitment `cns` and its item `n`, as the lists leave them.
    void select(const char* cns, int n) {
        using namespace tables;
        FCT().clear();
        FCT().CNSFCT = cns;
        ASSERT_TRUE(FCT.file().tryFetch(FCTLLAVE0));
        FCTI().clear();
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        if (n && !FCTI.file().tryFetch(FCTILLAVE)) FCTI().clear();
    }
    QString count(const char* query) { return scalar(Q(query)); }
    // The shown columns of a list: "group/header".
    static QStringList headers(const runtime::Control& list) {
        QStringList out;
        for (const runtime::ListColumn& c : list.columns)
            if (!c.hidden) out << (c.group.isEmpty() ? c.header : c.group + Q("/") + c.header);
        return out;
    }

    // The requests the item form was opened with (a vector: comparing empty lists is defined).
    std::vector<int> forms;
    // Run by the item form after it records its request: a case that saves sets it.
    std::function<void()> itemForm;
    ScriptedUser scripted;
};

} // namespace zort::testing
