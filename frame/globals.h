// The module's own variables: one set per procedure (platform/data/world.h), so that windows side
// by side keep their own class, selection and payment terms. A procedure started from the menu or
// beside it begins with a copy of its starter's; the windows it calls share it. They start empty
// and are emptied again when the module is loaded.
#pragma once

#include "platform/core/text.h"
#include "platform/data/globals.h"

#include <cstdint>

namespace GLO {
inline zort::data::PerProcedure<zort::CString<2>>
    CLASE; // the class the windows work on: "P" payables, "C" receivables
inline zort::data::PerProcedure<zort::CString<41>>
    CNSFCTSEL; // key of the commitment last touched in the commitments list
// The order review: 0 works on pending lines, 1 on authorised lines; read by its browse.
inline zort::data::PerProcedure<std::uint8_t> TPCHG;
// The order whose commitments the order's commitments window lists (the posted orders' query and
// the review's browse leave the highlighted line's order there).
inline zort::data::PerProcedure<zort::CString<41>> CNSCIGSEL;

// The general terms of the payment: filled before an order generation and copied into the order's
// header and lines.
inline zort::data::PerProcedure<zort::CString<17>> N_CBTE; // voucher number
inline zort::data::PerProcedure<zort::CString<3>> TPRERC;  // collection or payment type
inline zort::data::PerProcedure<zort::CString<17>> FPF;    // payment form
inline zort::data::PerProcedure<zort::CString<3>> BANCO;   // the company's bank, branch and account
inline zort::data::PerProcedure<zort::CString<3>> SUCURSAL;
inline zort::data::PerProcedure<zort::CString<21>> CTA_BCO;
inline zort::data::PerProcedure<zort::CString<3>> BANCOT; // the transfer bank, branch and account
inline zort::data::PerProcedure<zort::CString<3>> SUCURSALT;
inline zort::data::PerProcedure<zort::CString<21>> CTA_BCOT;
inline zort::data::PerProcedure<zort::CString<17>> N_CHEQUE; // cheque or document
inline zort::data::PerProcedure<zort::Date> F_CHEQUE;
inline zort::data::PerProcedure<double> PLAZO; // term and instalment period, days
inline zort::data::PerProcedure<double> AMORTIZACION;
inline zort::data::PerProcedure<zort::String<20>> INDBENEF;     // "1" when another beneficiary is named
inline zort::data::PerProcedure<zort::CString<151>> BENEFIARIO; // that beneficiary's name
inline zort::data::PerProcedure<zort::String<255>> OBSERVACION; // remarks
inline zort::data::PerProcedure<std::uint8_t> PAGPARCIAL;       // 1: partial values asked per commitment

// The posting queries' and reports' choices: the first document number of the range (the last is
// GLO::HASTA), and whether only one voucher type counts, with that type.
inline zort::data::PerProcedure<zort::CString<21>> NRODOCTO;
inline zort::data::PerProcedure<std::uint8_t> PORDCTO;
inline zort::data::PerProcedure<zort::CString<21>> COMPROBANTE;
// The range of third parties of the commitments' posting report, in force when SLCTERCERO is 1.
inline zort::data::PerProcedure<std::uint8_t> SLCTERCERO;
inline zort::data::PerProcedure<zort::CString<17>> TERCEROD;
inline zort::data::PerProcedure<zort::CString<17>> TERCEROH;
} // namespace GLO

namespace zort1 {
// Accumulated rate (percentage) or value of the lines of the instalment being edited or split.
inline zort::data::PerProcedure<double> ItemLinesAccumulated;
// Name of the process log file at the moment it is shown.
inline zort::data::PerProcedure<zort::CString<256>> RRUName;
} // namespace zort1
