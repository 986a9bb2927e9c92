// The posting reports: how commitments (RptFCTMCP), orders (RptCIGDMCP) and notes (RptNDCMCP)
// were posted in the chosen period, each over the voucher lines (MCH) that posted them. They read
// the posting window's choices from the globals and write nothing to the database.
#pragma once

#include "platform/data/tables/fct.h"
#include "platform/data/tables/mch.h"
#include "queries/reports/posting_report.h"

namespace zort1 {

class RptFCTMCP : public PostingReport {
public:
    RptFCTMCP();
    static const QString IndexLine;

    struct Locals {
        double TOTAL = 0;  // the current third party's subtotal
        double TOTALG = 0; // the grand total
        QString previous;  // the third party of the last commitment
        bool first = false;
    } LOC;

    void ImprimeCompromisos();
    void ImprimeLineasFCT(const std::vector<zort::tables::MCHRecord>& lines);

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    void print() override { ImprimeCompromisos(); }
    QStringList exportFields() const override;
    // The posting window's choices, the third parties among them when chosen.
    QString rangeChosen() const override;

private:
    // Feeds the progress bar while the commitments print.
    void ProgressMgr(std::size_t done, std::size_t all);
};

class RptCIGDMCP : public PostingReport {
public:
    RptCIGDMCP();
    static const QString IndexLine;

    void ImprimeComprobantesCIG();
    // The lines of the voucher in WDUM:C1.
    void ImprimeLineasCIG(const std::vector<zort::tables::MCHRecord>& lines);

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    void print() override { ImprimeComprobantesCIG(); }
    QStringList exportFields() const override { return postingLineFields(); }
};

class RptNDCMCP : public PostingReport {
public:
    RptNDCMCP();
    static const QString IndexLine;

    void ImprimeComprobantesNDC();
    // The lines of the voucher in WDUM:C1.
    void ImprimeLineasNDC(const std::vector<zort::tables::MCHRecord>& lines);

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    void print() override { ImprimeComprobantesNDC(); }
    QStringList exportFields() const override { return postingLineFields(); }
};

// The statement the commitments' posting report reads its commitments with, built from the
// hand-over's globals: the company signed in, GLO::CLASE, the numbers GLO::NRODOCTO to GLO::HASTA
// and, when GLO::SLCTERCERO is 1, the third parties GLO::TERCEROD to GLO::TERCEROH; by third party,
// then number.
QString commitmentsPostingStatement();

// The procedures: each runs its report once.
void RptFCTMCPProcedure();
void RptCIGDMCPProcedure();
void RptNDCMCPProcedure();

} // namespace zort1
