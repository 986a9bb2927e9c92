// The suite's globals: the company, site and user the program works for, the
// filter and order handed between windows, and the security context. One
// instance per process, shared by every thread. The host writes them at sign-in;
// windows write them too, to hand values to the windows they call (the class, the
// period, the filter, the progress, the rights of the window opening). Nothing here
// is locked: every window runs its events on the thread of the program's windows.
#pragma once

#include "platform/core/dates.h"
#include "platform/core/text.h"

#include <cstdint>

namespace GLO {
inline zort::CString<21> CIAUSR;           // current company
inline zort::CString<6> IDSEDE;            // current site
inline zort::CString<31> USUARIO;          // signed-in user
inline zort::CString<101> EMPRESA;         // company name
inline zort::CString<5> GRUPO;             // the user's group
inline zort::CString<2> TP_APLICACION;     // installation type: "1", "2" or other
inline zort::CString<31> CLASE_NOM;        // the class the host fixed for the window it opens
inline zort::CString<10040> FILTRADO;      // filter handed from a parameter window
inline zort::CString<10040> ORDEN;         // order handed from a parameter window
inline zort::CString<21> PREFIJOCNS;       // numbering prefix of the current document type
inline zort::CString<3> DRIVERPEGAR{"||"}; // the database's concatenation operator, whole
inline zort::CString<256> PATHDLL;         // folder of the print-format libraries
inline zort::CString<256> STRING;          // a text handed to the window called next (a staff category)
inline zort::CString<5> ANO;               // period year of the update called next
inline zort::CString<3> MES;               // period month of the update called next
inline std::int32_t TREG = 0;              // progress of a long process, shown by its window
inline zort::CString<21> INDICE;           // the dimension index the value catalogues open on
inline zort::CString<21> CIA_TRC;          // company under which third parties are looked up
inline zort::CString<21> TIPOPLT;          // the template type the template list is opened for
// The selection a caller leaves for the commitments browse for withholdings.
inline zort::CString<21> TP_REV; // "Programadas": only what falls due by F_D
inline zort::CString<21> SELEC;  // "Tercero", "Vendedor" or "Cobrador"
inline zort::CString<41> DESDE;  // lowest code of the SELEC range
inline zort::CString<41> HASTA;  // highest code of the SELEC range
inline zort::Date F_D = 0;       // reference date of the due-date limit and day columns
// Cash desk and shift of the session, and the date of the document being made (an order's date).
inline zort::Date F_INICIAL = 0;
inline zort::CString<5> CAJA;
inline zort::CString<5> TURNO;
// A text a window leaves for the selection windows it opens (the class of the payment terms).
inline zort::CString<256> VARIABLEALFA;
// What a report prints in its page header, set when it opens.
inline zort::Date FECHA = 0;
inline zort::Time HORA = 0;
inline std::uint8_t SALTORPMTO = 0; // not zero: each voucher of a report on a new page
// The accounting period the posting window chose last: its end date (also the date the order
// review hands the windows it opens) and year, and the class letter.
inline zort::Date F_I = 0;
inline zort::CString<5> ANOCNT;
inline zort::CString<2> TIPOFCT;
} // namespace GLO

namespace WUQ {
inline zort::String<12> APLICACION; // application, padded to 12
inline zort::CString<31> USUARIO;   // user for the rights calls
inline zort::String<4> GRUPO;       // user group, padded to 4
inline zort::CString<256> PROCESO;  // security name of the procedure being opened
inline std::uint8_t A_ADI = 0;      // right to insert
inline std::uint8_t A_MOD = 0;      // right to change
inline std::uint8_t A_BOR = 0;      // right to delete
inline std::uint8_t A_VERONLY = 0;  // right to view only
inline zort::CString<21> CNFOPCION; // version shown in the security question
// The report settings the output-choice window fills.
inline zort::String<9> DESTINO;     // "Disco", "Archivo", "MetaFile", "Email"; anything else: printer
inline zort::String<60> TMPFILE;    // base name (folder and name, no extension) of the output files
inline zort::CString<31> GENPRINT;  // printer device of "Disco"
inline zort::String<30> SAVPRINTER; // the device in use before "Disco" replaced it
inline std::int16_t NCOPIAS = 1;    // printed copies
inline zort::CString<256> LOGO;     // picture file of the page header's logo
inline std::uint8_t SLCFONT = 0;    // not zero: every control of a report gets the font below
inline zort::String<20> TYPEFACE;
inline std::int32_t FONTSIZE = 8;
inline std::int32_t FONTCOLOR = 0;
inline std::int32_t FONTSTYLE = 400; // weight: 400 normal, 700 bold
inline std::uint8_t LANDSCAPE = 0;
inline zort::CString<21> COMPANIA; // company given to the mail of a report
} // namespace WUQ
