// The suite's globals. What the session is (the company, site and user signed in, the
// installation, the cash desk and shift, the libraries' folder) is one instance per process,
// written at sign-in and read by every procedure alike. What windows hand to the windows they call
// (the class, the period, the filter and order, the progress, the rights of the window opening,
// the report's output) is one set per procedure (platform/data/world.h): a procedure started from
// the menu or beside it begins with a copy of its starter's, so two windows side by side never
// write under each other's choices.
#pragma once

#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/data/world.h"

#include <cstdint>

namespace GLO {
inline zort::CString<21> CIAUSR;       // current company
inline zort::CString<6> IDSEDE;        // current site
inline zort::CString<31> USUARIO;      // signed-in user
inline zort::CString<101> EMPRESA;     // company name
inline zort::CString<5> GRUPO;         // the user's group
inline zort::CString<2> TP_APLICACION; // installation type: "1", "2" or other
inline zort::data::PerProcedure<zort::CString<31>>
    CLASE_NOM; // the class the host fixed for the window it opens
inline zort::data::PerProcedure<zort::CString<10040>> FILTRADO; // filter handed from a parameter window
inline zort::data::PerProcedure<zort::CString<10040>> ORDEN;    // order handed from a parameter window
inline zort::data::PerProcedure<zort::CString<21>>
    PREFIJOCNS;                            // numbering prefix of the current document type
inline zort::CString<3> DRIVERPEGAR{"||"}; // the database's concatenation operator, whole
inline zort::CString<256> PATHDLL;         // folder of the print-format libraries
inline zort::data::PerProcedure<zort::CString<256>>
    STRING; // a text handed to the window called next (a staff category)
inline zort::data::PerProcedure<zort::CString<5>> ANO;     // period year of the update called next
inline zort::data::PerProcedure<zort::CString<3>> MES;     // period month of the update called next
inline zort::data::PerProcedure<std::int32_t> TREG;        // progress of a long process, shown by its window
inline zort::data::PerProcedure<zort::CString<21>> INDICE; // the dimension index the value catalogues open on
inline zort::data::PerProcedure<zort::CString<21>> CIA_TRC; // company under which third parties are looked up
inline zort::data::PerProcedure<zort::CString<21>>
    TIPOPLT; // the template type the template list is opened for
// The selection a caller leaves for the commitments browse for withholdings.
inline zort::data::PerProcedure<zort::CString<21>> TP_REV; // "Programadas": only what falls due by F_D
inline zort::data::PerProcedure<zort::CString<21>> SELEC;  // "Tercero", "Vendedor" or "Cobrador"
inline zort::data::PerProcedure<zort::CString<41>> DESDE;  // lowest code of the SELEC range
inline zort::data::PerProcedure<zort::CString<41>> HASTA;  // highest code of the SELEC range
inline zort::data::PerProcedure<zort::Date> F_D; // reference date of the due-date limit and day columns
// Cash desk and shift of the session, and the date of the document being made (an order's date).
inline zort::data::PerProcedure<zort::Date> F_INICIAL;
inline zort::CString<5> CAJA;
inline zort::CString<5> TURNO;
// A text a window leaves for the selection windows it opens (the class of the payment terms).
inline zort::data::PerProcedure<zort::CString<256>> VARIABLEALFA;
// What a report prints in its page header, set when it opens.
inline zort::data::PerProcedure<zort::Date> FECHA;
inline zort::data::PerProcedure<zort::Time> HORA;
inline zort::data::PerProcedure<std::uint8_t> SALTORPMTO; // not zero: each voucher of a report on a new page
// The accounting period the posting window chose last: its end date (also the date the order
// review hands the windows it opens) and year, and the class letter.
inline zort::data::PerProcedure<zort::Date> F_I;
inline zort::data::PerProcedure<zort::CString<5>> ANOCNT;
inline zort::data::PerProcedure<zort::CString<2>> TIPOFCT;
} // namespace GLO

namespace WUQ {
inline zort::String<12> APLICACION;                          // application, padded to 12
inline zort::CString<31> USUARIO;                            // user for the rights calls
inline zort::String<4> GRUPO;                                // user group, padded to 4
inline zort::data::PerProcedure<zort::CString<256>> PROCESO; // security name of the procedure being opened
inline zort::data::PerProcedure<std::uint8_t> A_ADI;         // right to insert
inline zort::data::PerProcedure<std::uint8_t> A_MOD;         // right to change
inline zort::data::PerProcedure<std::uint8_t> A_BOR;         // right to delete
inline zort::data::PerProcedure<std::uint8_t> A_VERONLY;     // right to view only
inline zort::CString<21> CNFOPCION;                          // version shown in the security question
// The report settings the output-choice window fills.
inline zort::data::PerProcedure<zort::String<9>>
    DESTINO; // "Disco", "Archivo", "MetaFile", "Email"; anything else: printer
inline zort::data::PerProcedure<zort::String<60>>
    TMPFILE; // base name (folder and name, no extension) of the output files
inline zort::data::PerProcedure<zort::CString<31>> GENPRINT;  // printer device of "Disco"
inline zort::data::PerProcedure<zort::String<30>> SAVPRINTER; // the device in use before "Disco" replaced it
inline zort::data::PerProcedure<std::int16_t> NCOPIAS{1};     // printed copies
inline zort::CString<256> LOGO;                               // picture file of the page header's logo
inline zort::data::PerProcedure<std::uint8_t>
    SLCFONT; // not zero: every control of a report gets the font below
inline zort::data::PerProcedure<zort::String<20>> TYPEFACE;
inline zort::data::PerProcedure<std::int32_t> FONTSIZE{8};
inline zort::data::PerProcedure<std::int32_t> FONTCOLOR;
inline zort::data::PerProcedure<std::int32_t> FONTSTYLE{400}; // weight: 400 normal, 700 bold
inline zort::data::PerProcedure<std::uint8_t> LANDSCAPE;
inline zort::CString<21> COMPANIA; // company given to the mail of a report
} // namespace WUQ
