// The payment plan's run: the checks, the replacement of the items in one transaction, the two
// instalment loops and the commercial-calendar arithmetic.
#include "plan/oplanpag.h"

#include "frame/run_frame.h"

#include "platform/accounting/sql.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/trfi.h"
#include "platform/runtime/runtime.h"

#include <cmath>

namespace zort::plan {

using namespace zort::tables;
namespace Button = runtime::Button;
namespace Icon = runtime::Icon;

namespace {

// The literals hold accented letters, so they are read as UTF-8.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

void inform(const QString& text) {
    runtime::Message(text, {}, Icon::Information, Button::OK);
}

// A two-place decimal: half a cent goes away from zero.
double twoPlaces(double v) {
    return std::round(v * 100.0) / 100.0;
}

// Trailing blanks and letter case in the field do not matter, so "c " matches "C". The code passed
// in must itself be in capitals, because only the field is raised.
bool isCode(const TextBase& field, const char* code) {
    return field.clip().toUpper() == QLatin1String(code);
}

} // namespace

// Chooses between the two calendars of the run: 30-day months through SumaDiasComercial when
// TIPO_CAL is C, plain day addition for any other value.
bool OPLANPAG::commercial() const {
    return isCode(FCT().TIPO_CAL, "C");
}

// Splits a day count into 360-day years, 30-day months and days. A rest of up to 30 stays as days,
// which SumaDiasComercial carries later: 30 gives 30 days, 45 gives 1 month and 15 days, 400 gives
// 1 year, 1 month and 10 days.
OPLANPAG::Parts OPLANPAG::DescomponeDias(std::int32_t n) {
    Parts p;
    p.years = n / 360;
    const std::int32_t rest = n % 360;
    if (rest <= 30) {
        p.days = rest;
    } else {
        p.months = rest / 30;
        p.days = rest - 30 * p.months;
    }
    return p;
}

void OPLANPAG::NormalizaMes(std::int32_t& y, std::int32_t& m) {
    if (m <= 12) return;
    // An exact multiple of 12 must stay December instead of becoming month 0: month 24 carries 1
    // year and leaves 12, month 25 carries 2 and leaves 1.
    const std::int32_t carry = m % 12 == 0 ? m / 12 - 1 : m / 12;
    y += carry;
    m -= 12 * carry;
}

// Adds both day counts to the date part by part, then carries the excess upwards. With b at 0, 15
// November plus 75 days gives month 13, day 30, which becomes 30 January of the next year.
Date OPLANPAG::SumaDiasComercial(Date base, std::int32_t a, std::int32_t b) {
    const Parts pa = DescomponeDias(a), pb = DescomponeDias(b);
    std::int32_t y = year(base) + pa.years + pb.years;
    std::int32_t m = month(base) + pa.months + pb.months;
    std::int32_t d = dayOfMonth(base) + pa.days + pb.days;
    NormalizaMes(y, m);
    // Days carry like months, with 30 kept as a valid day: 60 carries 1 month and leaves 30, 61
    // carries 2 and leaves 1. The carry can push the month past 12 again, hence the second
    // NormalizaMes.
    if (d > 30) {
        const std::int32_t carry = d % 30 == 0 ? d / 30 - 1 : d / 30;
        m += carry;
        d -= 30 * carry;
        NormalizaMes(y, m);
    }
    if (m == 2 && d > (y % 4 == 0 ? 29 : 28)) {
        m = 3;
        d = 1;
    }
    // Day 30 of a 30-day-or-shorter month other than February is still a real date except in
    // February, handled above; day 31 never results (d ends between 1 and 30).
    return makeDate(y, m, d);
}

// Call once per instalment, after counter_ and total_ are set for the loop. The product is taken
// in 64 bits so that a large counter cannot overflow before the division.
void OPLANPAG::progress() {
    ++counter_;
    GLO::TREG =
        total_ > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(counter_) * 100 / total_) : 0;
}

// Reads the commitment's items until one forbids replacing the plan: an ESTADO of "1" or above as
// text, or a filled MCPCNS. With both kinds present, the first met in key order decides the
// answer. The FCTI buffer is overwritten.
OPLANPAG::Found OPLANPAG::RevisaPlan() {
    const QString key = FCT().CNSFCT.str();
    FCTI().clear();
    FCTI().CNSFCT = key;
    Found found = Found::Nothing;
    if (!FCTI.file().setRange(FCTILLAVE, 1)) return found;
    while (FCTI.file().next()) {
        found = Found::Plan;
        if (FCTI().ESTADO.clip() >= QLatin1String("1")) {
            found = Found::InOrder;
            break;
        }
        if (!FCTI().MCPCNS.isBlank()) {
            found = Found::Posted;
            break;
        }
    }
    FCTI.file().abandonReads();
    return found;
}

bool OPLANPAG::BorraPlan() {
    return data::ctx().exec(S("DELETE FROM FCTI WHERE FCTI.CNSFCT = ") +
                            accounting::FNSQLFMT(FCT().CNSFCT.clip()));
}

// Keeps the row the TRFI buffer already identifies. Otherwise it takes the first row of the
// commitment's company and transaction, and puts the former buffer back when there is none, so
// that the caller's own fetch then fails and its message shows that row's PRIORIDAD.
void OPLANPAG::primeTemplateRow() {
    if (TRFI.file().tryFetch(TRFILLAVE)) return;
    const TRFIRecord held = TRFI();
    TRFI().clear();
    TRFI().COMPANIA = FCT().COMPANIA.str();
    TRFI().TRANSACCION = FCT().TRANSACCION.str();
    if (!(TRFI.file().setRange(TRFILLAVE1, 2) && TRFI.file().next())) TRFI() = held;
    TRFI.file().abandonReads();
}

bool OPLANPAG::AgregaCuota(double amount) {
    // The item is copied before the template row is fetched and put back after it, so what is
    // stored is the number and date the loop set.
    const FCTIRecord item = FCTI();
    if (!TRFI.file().tryFetch(TRFILLAVE)) {
        inform(S("Concepto no definido revise ") + QString::number(TRFI().PRIORIDAD));
        FCTI() = item;
        // A missing template row counts as told, not as a failure: the loop goes on without this
        // item. False is kept for a refused insert, which rolls the whole plan back.
        return true;
    }
    FCTI() = item;
    FCTI().VR_TOTAL = amount;
    return FCTI.file().tryInsert();
}

bool OPLANPAG::GeneraCuotasCapital() {
    std::int32_t k = 0;
    double sum = 0;
    const double value = FCT().VR_FACTURA / n_;
    Date due = d1_;
    counter_ = 0;
    total_ = n_;
    for (std::int32_t i = 0; i < n_; ++i) {
        FCTI().clear();
        FCTI().CNSFCT = FCT().CNSFCT.str();
        progress();
        ++k;
        FCTI().N_CUOTA = static_cast<std::int16_t>(k);
        FCTI().F_P_C = due;
        // The last instalment takes what the rounded ones left, so the plan adds up to VR_FACTURA:
        // 100 in 3 gives 33.33, 33.33 and 33.34.
        const double amount = k == n_ ? twoPlaces(FCT().VR_FACTURA - sum) : twoPlaces(value);
        if (!AgregaCuota(amount)) return false;
        // Counted from d1_, not from the previous date, so a shift at the end of February does not
        // spread. With PER_GR_K 0 and 30-day periods from 30 January, the second date is 1 March
        // but the third is still 30 March.
        due = commercial() ? SumaDiasComercial(d1_, FCT().AMORTIZACION * k, FCT().PER_GR_K)
                           : d1_ + FCT().PER_GR_K + k * FCT().AMORTIZACION;
        sum += amount;
    }
    return true;
}

bool OPLANPAG::GeneraCuotasInteres() {
    const Date start = FCT().F_FACTURA;
    Date e1;
    // With A the first interest falls due once the PER_GR_I days have passed; otherwise one period
    // of PER_I is added to them.
    if (isCode(FCT().PAG_INTERES, "A"))
        e1 = SumaDiasComercial(start, FCT().PER_GR_I, 0);
    else if (commercial())
        e1 = SumaDiasComercial(start, FCT().PER_GR_I, FCT().PER_I);
    else
        e1 = start + FCT().PER_I + FCT().PER_GR_I;
    // A commitment without a base rate uses its own rate I; with one, the rate is FACTOR plus the
    // margin B_MAS.
    const double rate = FCT().BASE_I.isBlank() ? FCT().I : FCT().FACTOR + FCT().B_MAS;
    // The rate is a yearly percentage over 360 days, and every instalment bears the same amount on
    // the full VR_FACTURA: 12 on 1,000,000 for 30 days gives 10,000.
    const double interest = twoPlaces((rate / 360.0) * FCT().VR_FACTURA * (FCT().PER_I / 100.0));
    // Interest items are numbered after the capital ones, so the two sets do not collide: with 3
    // capital instalments the first interest item is number 4.
    const std::int32_t first = n_ > 0 ? n_ : 0;
    Date due = e1;
    counter_ = 0;
    total_ = nI_;
    for (std::int32_t k = 1; k <= nI_; ++k) {
        FCTI().clear();
        FCTI().CNSFCT = FCT().CNSFCT.str();
        progress();
        FCTI().N_CUOTA = static_cast<std::int16_t>(first + k);
        FCTI().F_P_C = due;
        // When the interest is not above zero nothing is written, and the loop only moves the
        // progress on.
        if (interest > 0 && !AgregaCuota(interest)) return false;
        due = commercial() ? SumaDiasComercial(e1, FCT().PER_GR_I, FCT().PER_I * k)
                           : e1 + FCT().PER_GR_I + k * FCT().PER_I;
    }
    return true;
}

// Runs inside the transaction, after BorraPlan. False means the database refused a write, and the
// caller then rolls back.
bool OPLANPAG::GeneraPlan() {
    const bool noInterest = isCode(FCT().GEN_CUOTA, "N");
    if (noInterest) {
        FCT().TP_AMORTIZA = "I";
        FCT().PAG_INTERES = "N";
        FCT().I = 0;
        FCT().FACTOR = 0;
        FCT().B_MAS = 0;
        FCT().F_BASE_I = 0;
        FCT().REC_I = "N";
        FCT().PER_I = 0;
        FCT().PER_GR_K = 0;
        FCT().PER_GR_I = 0;
        FCT().BASE_I = "";
        if (!FCT.file().tryUpdate()) return false;
    }
    const std::int32_t span = FCT().PLAZO - FCT().PER_GR_K;
    // Whole periods only: a span of 100 days with periods of 30 gives 3 instalments. A period of
    // 0, or one longer than the span, gives a single instalment.
    n_ = FCT().AMORTIZACION > 0 ? span / FCT().AMORTIZACION : 1;
    if (n_ == 0) n_ = 1;
    nI_ = !noInterest && FCT().PER_I != 0 ? span / FCT().PER_I : 0;
    d1_ = commercial() ? SumaDiasComercial(FCT().F_FACTURA, FCT().AMORTIZACION, FCT().PER_GR_K)
                       : FCT().F_FACTURA + FCT().AMORTIZACION + FCT().PER_GR_K;
    if (isCode(FCT().TP_AMORTIZA, "I")) {
        if (!GeneraCuotasCapital()) return false;
        if (!noInterest && !GeneraCuotasInteres()) return false;
    }
    // Leaves the buffer on the key of the first instalment, with its date, instead of on the last
    // item written.
    FCTI().clear();
    FCTI().CNSFCT = FCT().CNSFCT.str();
    FCTI().F_P_C = d1_;
    FCTI().N_CUOTA = 1;
    return true;
}

void OPLANPAG::operator()() {
    GLO::TREG = 0;
    if (FCT().ACUM_PAG > 0) {
        inform(S("Compromiso con Abono - Enter Continua"));
        return;
    }
    // The type decides before anything is deleted; GEN_CUOTA "N" makes it "I" as the generation does.
    if (!isCode(FCT().GEN_CUOTA, "N") && !isCode(FCT().TP_AMORTIZA, "I")) {
        // A blank type says what is missing, not that a type of no name gives no plan.
        if (FCT().TP_AMORTIZA.isBlank())
            runtime::Message(S("Indique el Tipo de Amortización del compromiso ") + FCT().N_FACTURA.clip() +
                                 S(": solo el tipo I genera plan de pago"),
                             S("Calcular Plan de Pago"), Icon::Information, Button::OK);
        else
            inform(S("Tipo de Amortizacion ") + FCT().TP_AMORTIZA.clip() + S(" no genera plan de pago"));
        return;
    }
    // Used both before the question and after the run, so the user gets the same message whichever
    // check finds the item.
    const auto refused = [](Found f) {
        if (f == Found::InOrder) inform(S("Compromiso con Orden "));
        if (f == Found::Posted) inform(S("Compromiso con items contabilizados "));
        return f == Found::InOrder || f == Found::Posted;
    };
    const Found found = RevisaPlan();
    if (refused(found)) return;
    // Without a template row no instalment could be written: say so before the old plan goes.
    primeTemplateRow();
    if (!TRFI.file().tryFetch(TRFILLAVE)) {
        inform(S("Concepto no definido revise ") + QString::number(TRFI().PRIORIDAD));
        return;
    }
    if (found == Found::Plan &&
        runtime::Message(S("Compromiso con plan de pago ") + FCT().N_FACTURA.str() +
                             S("Existe. Quiere Sustiutir ? "),
                         S("Indique Yes"), Icon::Information, Button::Yes + Button::No) != Button::Yes)
        return;
    data::Context& c = data::ctx();
    // A rollback restores the tables but not the buffer, and GeneraPlan may already have changed
    // FCT in memory.
    const FCTRecord before = FCT();
    Found now = found;
    QString reason;
    const zort1::RunOutcome outcome =
        zort1::RunFrame(
            {.tables = {S("FCT"), S("FCTI")}, .commitRefused = [&] { reason = c.status().reason(); }})
            .run([&](zort1::RunFrame&) {
                // Another user may have put an item in an order since the question.
                now = RevisaPlan();
                // Returning false here leaves the old plan untouched; `now` carries the cause out
                // to the message below.
                if (now == Found::InOrder || now == Found::Posted) return false;
                if (BorraPlan() && GeneraPlan()) return true;
                // The database's text is taken here, before leaving the step, for the message
                // shown after the rollback.
                reason = c.status().reason();
                return false;
            });
    if (outcome == zort1::RunOutcome::Busy) return;
    // Told once the tables are free again.
    if (refused(now)) return;
    if (outcome == zort1::RunOutcome::RolledBack) {
        FCT() = before;
        FCTI().clear();
        GLO::TREG = 0;
        runtime::Message(S("Plan de pago no generado ") + reason, S("Revise"), Icon::Information, Button::OK);
        return;
    }
    GLO::TREG = 0;
}

void OPLANPAGProcedure() {
    OPLANPAG run;
    run();
}

} // namespace zort::plan
