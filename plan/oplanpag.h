// OPLANPAG: the financial payment plan of the commitment in the thread's FCT buffer. Its items
// are replaced by one capital instalment per amortisation period and, unless GEN_CUOTA is "N",
// one simple-interest instalment per interest period, with due dates on the commitment's
// calendar ("C" commercial: 360-day year of 30-day months; anything else the plain day count).
//
// The plan is written in one transaction: a refused write rolls it back and the old items stay.
// Interest instalments are numbered after the capital ones (n + 1, n + 2, ...), as an item's
// number is unique within its commitment. Items that are posted or in an order are never
// deleted: such a commitment gets no new plan. Nor does one for which no template row can be found
// (the thread's TRFI row, or else the first row of the commitment's transaction by priority).
#pragma once

#include "platform/core/dates.h"

#include <cstdint>

namespace zort::plan {

class OPLANPAG {
public:
    // The whole run, messages included; GLO::TREG is 0 on return. After a generated plan the FCTI
    // buffer is cleared but for CNSFCT, N_CUOTA 1 and F_P_C the first capital due date.
    void operator()();

    // The commercial calendar's sum of a date and two day counts.
    static Date SumaDiasComercial(Date base, std::int32_t a, std::int32_t b);

    struct Parts {
        std::int32_t years = 0, months = 0, days = 0;
    };
    static Parts DescomponeDias(std::int32_t n);
    static void NormalizaMes(std::int32_t& y, std::int32_t& m);

private:
    enum class Found { Nothing, Plan, InOrder, Posted };
    Found RevisaPlan();
    bool BorraPlan();
    bool GeneraPlan();
    bool GeneraCuotasCapital();
    bool GeneraCuotasInteres();
    bool AgregaCuota(double amount);
    // The template row re-read before each instalment; when the thread's TRFI buffer holds no
    // valid row, the first row of the commitment's transaction (by priority) is taken.
    void primeTemplateRow();
    bool commercial() const;
    void progress();

    std::int32_t n_ = 0, nI_ = 0;
    Date d1_ = 0;
    std::int32_t counter_ = 0, total_ = 0;
};

// The exported entry.
void OPLANPAGProcedure();

} // namespace zort::plan
