// Demo rows: two companies, "01" of installation type "2" and "02" of type "1" (where the
// register posts and a note is applied from its posted state) with the same catalogues, users
// with and without rights, third parties (one inactive), imputations with their accounts, a
// purchase and a sales template with their lines, commitment parameters for both classes, an open
// and a closed period, numbering prefixes, a few settings and commitments (one posted, one with a
// financial plan), notes (one applied and posted, to reverse).
#include "host/demo.h"

#include "platform/accounting/sql.h"
#include "platform/data/rows.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/usr.h"
#include "platform/security/rights.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

namespace zort::host {

using namespace zort::tables;

namespace {

// Inserts one row of `table` from field names and values; every other field blank or 0.
bool put(const char* table, data::FieldValueList values) {
    // Callers chain it with &&, so the first refused row ends the whole fill: its false climbs
    // through the fill functions to prepareDatabase, which rolls back every row written before it.
    return data::insertRow(table, values);
}

// The code and the installation type travel together because the type changes what a commitment
// holds: addCommitment adds a balancing line to a commitment of type "1" and none to one of type
// "2".
struct Company {
    const char* code;
    const char* installation; // the commitment's TP_APLICACION
};
// fill() writes the company rows from these two constants, but most rows below spell "01" out in
// their values and in their keys. A new code here needs the same change in all of those, or the
// documents belong to a company that has no row.
constexpr Company kFirst{"01", "2"};
constexpr Company kSecond{"02", "1"};

// Writes the header through the FCT buffer and then one FCTI row for each line, numbered from 1.
// For a payable of the second company with lines of 500000 and 95000, the header's total is 595000
// and a third item, account 220505 on the credit side for 595000, balances the other two. The
// header stays in the FCT buffer on return, and plannedPayable relies on that to complete it.
bool addCommitment(const char* cns, const char* clase, const char* third, const char* number, Date date,
                   int term, const std::vector<std::pair<const char*, double>>& lines, bool posted = false,
                   const Company& company = kFirst) {
    // The buffer is shared by all users of the table and still holds the last commitment written.
    // Without the clear, fields set only in some cases, such as the posting ones below, would pass
    // from a posted commitment to the next open one.
    FCT().clear();
    FCT().CNSFCT = cns;
    FCT().COMPANIA = company.code;
    FCT().CLASE = clase;
    FCT().IDTERCERO = third;
    FCT().N_FACTURA = number;
    // The transaction names one of the templates that fill() writes, so a payable points at
    // "COMPRAS" and any other class at "VENTAS".
    FCT().TRANSACCION = QString::fromLatin1(clase) == QLatin1String("P") ? "COMPRAS" : "VENTAS";
    FCT().F_FACTURA = date;
    FCT().PLAZO = term;
    // A date plus a number counts days: 3 November with a term of 30 falls due on 3 December. The
    // items below get the same due date.
    FCT().F_VENCE = date + term;
    FCT().TIPO_CAL = "C";
    FCT().GEN_CUOTA = "0";
    FCT().PAG_INTERES = "N";
    FCT().IND_TASA = "0";
    FCT().MONEDA = "COP";
    FCT().TIPO = "FAC";
    FCT().SUBTIPO = "NAL";
    FCT().CIUDAD = "11001";
    FCT().USUARIO = "ADMIN";
    FCT().ANO = QString::number(year(date));
    // The period fields are text of two digits, so the number is padded on the left: month 3 gives
    // "03" and month 11 gives "11".
    FCT().MES = QStringLiteral("%1").arg(month(date), 2, 10, QLatin1Char('0'));
    FCT().DIA = QStringLiteral("%1").arg(dayOfMonth(date), 2, 10, QLatin1Char('0'));
    FCT().TP_APLICACION = company.installation;
    // A posted commitment is taken as posted in the period of its own date: one of 25 November
    // gets month "11" in both MES and MESCNT. This must stay after ANO and MES are set, since it
    // copies them from the buffer.
    if (posted) {
        FCT().EST_CONTAB = "C";
        FCT().ANOCNT = FCT().ANO;
        FCT().MESCNT = FCT().MES;
    }
    // The lines carry no side, so each value is added. 1200000 and 228000 give 1428000. A
    // withholding cannot be passed among them: it would raise the total instead of lowering it,
    // which is why fillWithholdings writes its own rows.
    double total = 0;
    for (const auto& line : lines)
        total += line.second;
    FCT().VR_FACTURA = total;
    FCT().VR_TOTAL = total;
    // Debits and credits get the same figure, so the header balances even where the installation
    // type has no balancing item to show for it.
    FCT().TOTALDEBITO = total;
    FCT().TOTALCREDITO = total;
    if (!FCT.file().insert()) return false;
    // Under installation type "1" a commitment carries its payable or receivable line, balancing the
    // others, as the register's totals keep it.
    std::vector<std::pair<const char*, double>> all = lines;
    // The class decides two things here: which account balances the commitment, 220505 for a
    // payable and 130505 for any other class, and which side its ordinary lines take.
    const bool payable = QString::fromLatin1(clase) == QLatin1String("P");
    // With a total of zero there is nothing to balance. plannedPayable passes no lines and depends
    // on this test to get a header without any item, even though its company is of type "1".
    if (QLatin1String(company.installation) == QLatin1String("1") && total != 0)
        all.emplace_back(payable ? "220505" : "130505", total);
    // Item numbers start at 1 and follow the order of the lines. The paid orders of the demo name
    // item 1 of their commitment, so the first line passed is the one they pay.
    std::int16_t n = 0;
    for (const auto& [imp, value] : all) {
        FCTI().clear();
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = ++n;
        FCTI().IMPUTACION = imp;
        FCTI().F_P_C = date + term;
        FCTI().VR_TOTAL = value;
        // The balancing line was appended after the given ones, so it is the one whose number goes
        // past their count: with two lines, items 1 and 2 are ordinary and item 3 balances.
        const bool balancing = n > static_cast<std::int16_t>(lines.size());
        // The two conditions together choose the side. A payable's own lines are debits and its
        // balancing line a credit; a receivable's own lines are credits and its balancing line a
        // debit. The balancing line thus stands opposite the others in both classes.
        FCTI().DB_CR = payable != balancing ? "DB" : "CR";
        // Marks the payable or receivable line, so that it can be told from the lines it balances;
        // the ordinary lines leave the field blank.
        FCTI().CXP_CXC = balancing ? "1" : "";
        FCTI().IDTERCERO = third;
        FCTI().REFERENCIA1 = number;
        if (!FCTI.file().insert()) return false;
    }
    return true;
}

// The chart's detail accounts, the dimensions the fees imputation requires (its cost centre
// decides the department), their values and a distribution process over the area.
bool fillDimensions() {
    // Every account an imputation of the demo names.
    const std::pair<const char*, const char*> accounts[] = {
        {"510505", "Gastos de personal"},      {"240801", "IVA descontable"},
        {"236515", "Retención por servicios"}, {"220505", "Proveedores nacionales"},
        {"413505", "Ventas de mercancías"},    {"130505", "Clientes nacionales"},
        {"519530", "Útiles y papelería"},      {"236525", "Retención por compras"},
        {"236801", "Retención de ICA"},        {"529595", "Otros gastos"},
        {"513505", "Aseo y vigilancia"},       {"511025", "Honorarios"},
        {"111005", "Bancos nacionales"}};
    // The accounts are written for the first company only. The second gets them from
    // copyCatalogues, so an account added here reaches both, while one inserted after that copy
    // would stay with the first.
    for (const auto& [account, name] : accounts)
        if (!put("CUE",
                 {{"COMPANIA", "01"}, {"CUENTA", account}, {"TIPOCUENTA", "DETALLE"}, {"NOMCUENTA", name}}))
            return false;
    // A dimension with XCOMPANIA at 1 has its values per company, in DTX with a company code; the
    // others have theirs in DTS without one. A new value has to go to the table its dimension
    // calls for. The DTUP rows tie departments to cost centres: "ADM" leads to "CONT" and "COM" to
    // "VEN". The process "AREAS" splits 60 and 40 between "NORTE" and "SUR", shares that add up to
    // 100.
    return put("CUE", {{"COMPANIA", "01"}, {"CUENTA", "5105"}, {"TIPOCUENTA", "MAYOR"}}) &&
           put("DTR", {{"INDICE", "Tercero"}, {"NOMBRE", "Tercero"}}) &&
           put("DTR", {{"INDICE", "Ccosto"}, {"NOMBRE", "Centro de Costo"}}) &&
           put("DTR", {{"INDICE", "DePTO"}, {"NOMBRE", "Departamento"}, {"XCOMPANIA", 1}}) &&
           put("DTR", {{"INDICE", "Area"}, {"NOMBRE", "Area"}}) &&
           // Dimensions named as their index: the classification levels offer them.
           put("DTR", {{"INDICE", "Proyectos"}, {"NOMBRE", "Proyectos"}}) &&
           put("DTR", {{"INDICE", "Sucursales"}, {"NOMBRE", "Sucursales"}, {"XCOMPANIA", 1}}) &&
           put("DTS", {{"INDICE", "Proyectos"}, {"CODIGO", "P-01"}, {"DESCRIPCION", "Proyecto piloto"}}) &&
           put("DTX", {{"COMPANIA", "01"},
                       {"INDICE", "Sucursales"},
                       {"CODIGO", "BOG"},
                       {"DESCRIPCION", "Bogotá"}}) &&
           put("IPFR", {{"COMPANIA", "01"}, {"IMPUTACION", "510505"}, {"INDICE", "Tercero"}}) &&
           put("IPFR", {{"COMPANIA", "01"}, {"IMPUTACION", "510505"}, {"INDICE", "Ccosto"}}) &&
           put("IPFR", {{"COMPANIA", "01"}, {"IMPUTACION", "510505"}, {"INDICE", "DePTO"}}) &&
           put("IPFR", {{"COMPANIA", "01"}, {"IMPUTACION", "510505"}, {"INDICE", "Area"}}) &&
           put("DTS", {{"INDICE", "Ccosto"}, {"CODIGO", "ADM"}, {"DESCRIPCION", "Administración"}}) &&
           put("DTS", {{"INDICE", "Ccosto"}, {"CODIGO", "COM"}, {"DESCRIPCION", "Comercial"}}) &&
           put("DTS", {{"INDICE", "Area"}, {"CODIGO", "NORTE"}, {"DESCRIPCION", "Zona norte"}}) &&
           put("DTS", {{"INDICE", "Area"}, {"CODIGO", "SUR"}, {"DESCRIPCION", "Zona sur"}}) &&
           put("DTX", {{"COMPANIA", "01"},
                       {"INDICE", "DePTO"},
                       {"CODIGO", "CONT"},
                       {"DESCRIPCION", "Contabilidad"}}) &&
           put("DTX",
               {{"COMPANIA", "01"}, {"INDICE", "DePTO"}, {"CODIGO", "VEN"}, {"DESCRIPCION", "Ventas"}}) &&
           put("TRC", {{"COMPANIA", "01"}, {"INDICE", "Ccosto"}, {"DEPENDIENTES", "1"}}) &&
           put("DTUP", {{"COMPANIA", "01"},
                        {"INDICEPAPA", "Ccosto"},
                        {"CODIGOPAPA", "ADM"},
                        {"INDICE", "DePTO"},
                        {"CODIGO", "CONT"}}) &&
           put("DTUP", {{"COMPANIA", "01"},
                        {"INDICEPAPA", "Ccosto"},
                        {"CODIGOPAPA", "COM"},
                        {"INDICE", "DePTO"},
                        {"CODIGO", "VEN"}}) &&
           put("PDR", {{"PROCESO", "AREAS"}, {"INDICE", "Area"}}) &&
           put("PDRI", {{"PROCESO", "AREAS"}, {"TIPO", "P"}, {"VALOR", 60.0}, {"CODIGO", "NORTE"}}) &&
           put("PDRI", {{"PROCESO", "AREAS"}, {"TIPO", "P"}, {"VALOR", 40.0}, {"CODIGO", "SUR"}});
}

// The services template: a row of every kind the generation knows (the instalment's value with
// the references the fees require, a fixed value, a percentage, a withholding with its minimum
// base, the municipal tax by city and activity, a one-time cost, a distributed line and one
// that is completed in the item form).
bool fillServiceTemplate() {
    // Writes one line of the "SERVICIOS" template. The parameters cover what every row sets;
    // `more` carries the columns that differ by kind, named as text, so a new kind of row needs no
    // new parameter. The item number also serves as the priority, so the rows rank in the order
    // they are written below.
    auto templateRow = [](int item, const char* imputation, const char* ntz, const char* tpImpt,
                          data::FieldValueList more) {
        // Each row sets only a few columns in `more`, so the buffer must start blank: otherwise
        // the references of row 1 or its INDREF would still be there in row 2.
        TRFI().clear();
        TRFI().COMPANIA = "01";
        TRFI().TRANSACCION = "SERVICIOS";
        TRFI().IMPUTACION = imputation;
        TRFI().ITEM = static_cast<std::int16_t>(item);
        TRFI().PRIORIDAD = static_cast<std::int16_t>(item);
        TRFI().APLICARA = "CXP";
        TRFI().IND_GEN = 1;
        TRFI().NTZ = ntz;
        TRFI().TP_IMPT = tpImpt;
        // The column is looked up by its name in the table's definition, so the names in `more`
        // must be spelled as the table spells them. This runs after the fixed assignments, so a
        // value given here replaces one set above.
        for (const auto& [field, value] : more)
            TRFI.def().setValue(&TRFI(), TRFI.def().fieldIndex(QString::fromLatin1(field)), value);
        return TRFI.file().insert();
    };
    // The imputations, rates and the template header come before the lines that name them; 510505
    // and 240801 are already there from fill(). The codes must agree across tables. Row 4 uses
    // 236525, whose concept "SER" has the rate 4 that the row repeats as its factor. The two city
    // rows carry activity "7020", the one of the third party in city "05001". The last row ties
    // item 7, the one marked as distributed, to the process "AREAS" that fillDimensions wrote, so
    // its item number and imputation must follow row 7.
    return put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "519530"},
                       {"DESCRIPCION", "Útiles y papelería"},
                       {"TP_IMPT", "N"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "236525"},
                       {"DESCRIPCION", "Retención en la fuente servicios"},
                       {"TP_IMPT", "C"},
                       {"INDCPTORET", "R"},
                       {"CPTORETEN", "SER"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "236801"},
                       {"DESCRIPCION", "Retención de industria y comercio"},
                       {"TP_IMPT", "C"},
                       {"INDCPTORET", "I"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "529595"},
                       {"DESCRIPCION", "Gastos de legalización"},
                       {"TP_IMPT", "C"},
                       {"INDCPTORET", "O"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "513505"},
                       {"DESCRIPCION", "Aseo y vigilancia"},
                       {"TP_IMPT", "N"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "511025"},
                       {"DESCRIPCION", "Asesorías (a completar)"},
                       {"TP_IMPT", "N"},
                       {"IND_REF", "1"}}) &&
           put("RET", {{"CONCEPTO", "SER"},
                       {"NOMCONCEPTO", "Servicios en general"},
                       {"PORCENTAJE", 4.0},
                       {"MINIMO", 150000.0}}) &&
           put("ACEC", {{"CIUDAD", "05001"}, {"ACTIVIDAD", "7020"}, {"TASA", 9.66}, {"MINIMO", 100000.0}}) &&
           put("ACEC", {{"CIUDAD", "11001"}, {"ACTIVIDAD", "7020"}, {"TASA", 9.66}, {"MINIMO", 100000.0}}) &&
           put("TRF",
               {{"COMPANIA", "01"}, {"TRANSACCION", "SERVICIOS"}, {"PLAZO", 30}, {"AMORTIZACION", 30}}) &&
           templateRow(1, "510505", "DB", "N",
                       {{"TP_FCT", "N"},
                        {"INDREF", "1"},
                        {"CCOSTO", "ADM"},
                        {"DPTO", "CONT"},
                        {"AREA", "NORTE"},
                        {"IDTERCERO", "830555111"}}) &&
           templateRow(2, "519530", "DB", "N", {{"TP_FCT", "V"}, {"FACTOR", 25000.0}}) &&
           templateRow(3, "240801", "DB", "N", {{"TP_FCT", "P"}, {"FACTOR", 19.0}}) &&
           templateRow(4, "236525", "CR", "C", {{"TP_FCT", "P"}, {"FACTOR", 4.0}}) &&
           templateRow(5, "236801", "CR", "C", {{"TP_FCT", "P"}}) &&
           templateRow(6, "529595", "DB", "C", {{"TP_FCT", "P"}, {"FACTOR", 1.0}, {"TP_GENC", "A"}}) &&
           templateRow(7, "513505", "DB", "N", {{"TP_FCT", "V"}, {"FACTOR", 100000.0}, {"IND_DIST", "1"}}) &&
           templateRow(8, "511025", "DB", "N", {{"TP_FCT", "V"}, {"FACTOR", 50000.0}}) &&
           put("TRFP", {{"COMPANIA", "01"},
                        {"TRANSACCION", "SERVICIOS"},
                        {"IMPUTACION", "513505"},
                        {"ITEM", 7},
                        {"PROCESO", "AREAS"}});
}

// Advances paid to the hardware supplier: one open, one partly applied, one fully applied
// (which the advance selector no longer offers), with their bank concept and lines.
bool fillAdvances() {
    // The rows below also carry this date's year and month as the literals "2026" and "10", so a
    // change of month here must be made there too.
    const Date paid = makeDate(2026, 10, 20);
    // Writes the bank movement and its one detail line under the same CNSMBC, with the same value
    // on opposite sides: the movement is a credit and its line a debit. What is left of an advance
    // is its value less the applied amount: the second one has 5000000 less 1500000, so 3500000,
    // and the third has 1000000 less 1000000, so nothing.
    const auto advance = [&](const char* key, const char* cheque, double value, double applied) {
        // The voucher key and number are made from the movement's own, so they stay distinct as
        // long as the keys and cheques do: "MBC-ANT-001" gives "MBC-ANT-001-CNT" and "CH-10451"
        // gives "CH-10451-E".
        return put("MBC", {{"CNSMBC", key},
                           {"COMPANIA", "01"},
                           {"ANO", "2026"},
                           {"MES", "10"},
                           {"BANCO", "BOG"},
                           {"SUCURSAL", "CHAPINERO"},
                           {"CTA_BCO", "001-22233-4"},
                           {"N_CHEQUE", cheque},
                           {"CPTBCO", "ANTICIPO"},
                           {"BENEFICIARIO", "900123456"},
                           {"FECHA", paid},
                           {"DB_CR", "CR"},
                           {"VALOR", value},
                           {"ESTADO", "1"},
                           {"MCPCNS", QString::fromLatin1(key) + QStringLiteral("-CNT")},
                           {"N_CBTE", QString::fromLatin1(cheque) + QStringLiteral("-E")},
                           {"FORMAPAGO", "CHEQUE"},
                           {"COMPROBANTE", "EGR"},
                           {"IND_ANTICIPO", 1},
                           {"PAGO_ANTICIPO", applied},
                           {"CCOSTO", "ADM"},
                           {"SUCCIA", "BOG"}}) &&
               put("MBCD", {{"CNSMBC", key},
                            {"ITEM", "1"},
                            {"CONCEPTO", "ANTICIPO"},
                            {"VALOR", value},
                            {"DB_CR", "DB"},
                            {"CCOSTO", "ADM"},
                            {"SUCCIA", "BOG"},
                            {"IDTERCERO", "900123456"}});
    };
    // A cheque leaves the company's own account; a transfer pays into the supplier's registered one.
    return put("FPF", {{"FORMAPAGO", "CHEQUE"},
                       {"DESCRIPCION", "Cheque"},
                       {"DB_CR", "CR"},
                       {"TP_PAGO", "C"},
                       {"TP_CUENTA", "F"},
                       {"TP_DOCTO", "CH"},
                       {"BANCO", "01"},
                       {"SUCURSAL", "10"},
                       {"CTA_BCO", "110-22233-4"}}) &&
           put("FPF", {{"FORMAPAGO", "TRANSFER"},
                       {"DESCRIPCION", "Transferencia electrónica"},
                       {"DB_CR", "CR"},
                       {"TP_PAGO", "T"},
                       {"TP_DOCTO", "NO"}}) &&
           put("CPB", {{"CONCEPTO", "ANTICIPO"},
                       {"DESCRIPCION", "Anticipo a proveedores"},
                       {"FORMAPAGO", "TRANSFER"}}) &&
           advance("MBC-ANT-001", "CH-10451", 2000000.0, 0.0) &&
           advance("MBC-ANT-002", "CH-10452", 5000000.0, 1500000.0) &&
           advance("MBC-ANT-003", "CH-10390", 1000000.0, 1000000.0);
}

// A receivable with its withholding lines: one withholding open, one already collected, and
// every line past due, so the withholdings browse shows it in red on yellow.
bool fillWithholdings() {
    // The header's own date is counted back from this one: 30 days before 15 October is 15
    // September. The due date goes to the header and to every line, so all of them fall past due
    // together.
    const Date due = makeDate(2026, 10, 15);
    // The key is all that joins the header and its three lines, so both inserts take it from here.
    const char* key = "0101202610151";
    const auto line = [&](int n, const char* imputation, const char* dbcr, double value, double paid,
                          const char* code) {
        // The side is written to the nature as well, so the two cannot disagree on a line.
        return put("FCTI", {{"CNSFCT", key},
                            {"N_CUOTA", n},
                            {"IMPUTACION", imputation},
                            {"DB_CR", dbcr},
                            {"NTZ", dbcr},
                            {"VR_TOTAL", value},
                            {"ACUM_PAG", paid},
                            {"F_P_C", due},
                            {"CPTORETEN", code},
                            {"BASE", code[0] ? 1000000.0 : 0.0},
                            {"TASA", code[0] ? 4.0 : 0.0},
                            {"N_NOTA", code[0] ? "R" : ""},
                            {"IDMANUAL", "1"}});
    };
    return put("FCT", {{"CNSFCT", key},
                       {"COMPANIA", "01"},
                       {"CLASE", "C"},
                       {"IDTERCERO", "800987654"},
                       {"N_FACTURA", "FC-1950"},
                       {"F_FACTURA", due - 30},
                       {"F_VENCE", due},
                       {"VR_FACTURA", 950000.0},
                       {"VR_TOTAL", 950000.0},
                       {"CUOTA", 1000000.0},
                       {"TP_APLICACION", "2"}}) &&
           line(1, "413505", "DB", 1000000.0, 0, "") && line(2, "236525", "CR", 40000.0, 0, "SER") &&
           line(3, "236525", "CR", 10000.0, 10000.0, "SER");
}

// A posted voucher of `company` with its lines (account, side, value), as the posting leaves it.
bool putVoucher(const char* company, const char* key, const char* type, const char* document,
                const char* table, const char* source, const char* party, Date day,
                const std::vector<std::tuple<const char*, const char*, double>>& lines) {
    // Year and month come from the one date, and the header and all its lines use them, so a
    // voucher cannot be split between two periods.
    const QString ano = QString::number(year(day));
    const QString mes = QStringLiteral("%1").arg(month(day), 2, 10, QLatin1Char('0'));
    // The header carries both totals, so they are summed before it is written. A side other than
    // "DB" counts as a credit. For the note's voucher the debit is 150000 and the credits 50000
    // and 100000 make the same 150000. Nothing here compares the two sums: the caller has to pass
    // lines that balance.
    double debit = 0, credit = 0;
    for (const auto& [account, side, value] : lines)
        (QLatin1String(side) == QLatin1String("DB") ? debit : credit) += value;
    if (!put("MCP", {{"COMPANIA", company},
                     {"MCPCNS", key},
                     {"COMPROBANTE", type},
                     {"DOCUMENTO", document},
                     {"ANO", ano},
                     {"MES", mes},
                     {"FECHACTABLE", day},
                     {"IDTERCERO", party},
                     {"DETALLE", document},
                     {"TABLA", table},
                     {"CNSTABLA", source},
                     {"TOTALDEBITO", debit},
                     {"TOTALCREDITO", credit},
                     {"USUARIO", "ADMIN"}}))
        return false;
    // Entries are numbered from 1 in the order of the lines, and the counter starts again for
    // every voucher, so an entry is told apart by the voucher's key and its number together.
    int n = 0;
    // The imputation column takes the account's code, which holds because the demo gives each
    // imputation the code of its account. The document, its table and its key are repeated on
    // every entry, so an entry can be traced to its source without reading the header.
    for (const auto& [account, side, value] : lines)
        if (!put("MCH", {{"COMPANIA", company},
                         {"MCPCNS", key},
                         {"NROASIENTO", ++n},
                         {"CUENTA", account},
                         {"IMPUTACION", account},
                         {"VALOR", value},
                         {"TIPO", side},
                         {"REFERENCIA1", document},
                         {"CNSTABLA", source},
                         {"COMPROBANTE", type},
                         {"DOCUMENTO", document},
                         {"ANO", ano},
                         {"MES", mes},
                         {"F_CONTABLE", day},
                         {"IDTERCERO", party},
                         {"DETALLE", document},
                         {"TABLA", table}}))
            return false;
    return true;
}

// The vouchers of November's postings: FP-0998, the note NC-0002 and a paid payment order, so that
// the posting reports of that period have something to print.
bool fillPostedVouchers() {
    // One day serves the three vouchers and the payment order, whose year, month and day are also
    // written as text below and must follow it.
    const Date day = makeDate(2026, 11, 20);
    // Fixes the company and the day, so that each call states only what differs: the voucher's key
    // and type, the document it comes from and its lines.
    const auto voucher = [&](const char* key, const char* type, const char* document, const char* table,
                             const char* source, const char* party,
                             const std::vector<std::tuple<const char*, const char*, double>>& lines) {
        return putVoucher("01", key, type, document, table, source, party, day, lines);
    };
    // The sources must already exist or be written here: the payable comes from fill(), the note
    // from appliedNote, and the payment order is inserted just before its own voucher. The amounts
    // follow the documents. The payable's voucher credits 220505 with 850000 and the order's
    // voucher debits it with the same 850000, so the supplier's account ends at zero between the
    // two.
    return voucher("01001202611200001", "CXP", "FP-0998", "FCT", "0101202611033", "830555111",
                   {{"510505", "DB", 850000.0}, {"220505", "CR", 850000.0}}) &&
           voucher("01001202611200002", "NTF", "NC-0002", "NDC", "01NOTA202611103", "800987654",
                   {{"413505", "DB", 150000.0}, {"130505", "CR", 50000.0}, {"130505", "CR", 100000.0}}) &&
           put("CIG", {{"COMPANIA", "01"},
                       {"CNSCIG", "01#001###2026#11#20#POSTED"},
                       {"CLASE", "P"},
                       {"N_CBTE", "EG-0001"},
                       {"IDTERCERO", "830555111"},
                       {"FECHA", day},
                       {"TIPO", "EG"},
                       {"VALOR", 850000.0},
                       {"N_ORDEN", "EG-0001"},
                       {"ESTADO", "2"},
                       {"EST_CONTAB", "C"},
                       {"ANOCNT", "2026"},
                       {"MESCNT", "11"},
                       {"ANO", "2026"},
                       {"MES", "11"},
                       {"DIA", "20"},
                       {"USUARIO", "ADMIN"}}) &&
           voucher("01001202611200003", "EGR", "EG-0001", "CIG", "01#001###2026#11#20#POSTED", "830555111",
                   {{"220505", "DB", 850000.0}, {"111005", "CR", 850000.0}});
}

// A receivables credit note of the distributor, posted and applied to its sale FC-2001 (its lines
// reserved for a collection order), so that the application window's "Reversar" has a note to undo.
// Its total is what the application leaves in this installation type: the sum of its lines signed
// by their imputations' nature, the sales line (CR) against the customer's (DB), and nothing paid
// yet; a reversal writes the same.
bool appliedNote() {
    // The note's key, which fillPostedVouchers names again as the source of the note's voucher.
    // The two must be changed together.
    const char* key = "01NOTA202611103";
    // The sale the note was applied to. fill() writes it before it calls fillNotes, and its number
    // "FC-2001" and third party are repeated in the rows below, so they must match that
    // commitment.
    const char* sale = "0101202611032";
    // Each line names the sale it was applied to, not only the header, since that link is what a
    // reversal has to follow. The last parameter tells the customer's line, with "1", from the
    // sales line, with "0".
    const auto line = [&](int n, const char* account, const char* side, double value,
                          const char* receivable) {
        return put("NDCH", {{"NDCCNS", key},
                            {"N_CUOTA", n},
                            {"IMPUTACION", account},
                            {"DB_CR", side},
                            {"VALOR", value},
                            {"CXP_CXC", receivable},
                            {"IDTERCERO", "800987654"},
                            {"CNSFCT", sale},
                            {"N_FACTURA", "FC-2001"},
                            {"IND_FCT", "0"},
                            {"ESTADO", "1"},
                            {"CNSCIG", "XXX"}});
    };
    // The total is signed by the imputations' nature, not by the side of the lines. 413505 is of
    // nature CR, so its 150000 counts as negative; 130505 is of nature DB, so its 50000 counts as
    // positive; the sum is -100000. CUOTA holds the same amount without its sign, and it is also
    // the last credit of the note's voucher, which brings 50000 up to the debit of 150000.
    return put("NDC", {{"NDCCNS", key},
                       {"COMPANIA", "01"},
                       {"CLASE", "C"},
                       {"N_NOTA", "NC-0002"},
                       {"CLASENOTA", "C"},
                       {"IDTERCERO", "800987654"},
                       {"FECHA", makeDate(2026, 11, 12)},
                       {"ANO", "2026"},
                       {"MES", "11"},
                       {"DIA", "12"},
                       {"VALORT", -100000.0},
                       {"ACUMPAG", 0.0},
                       {"CUOTA", 100000.0},
                       {"IND_TASA", "0"},
                       {"CNSFCT", sale},
                       {"N_FACTURA", "FC-2001"},
                       {"EST_CONTAB", "C"},
                       {"ANOCNT", "2026"},
                       {"MESCNT", "11"},
                       {"TP_APLICACION", "2"},
                       {"USUARIO", "ADMIN"}}) &&
           line(1, "413505", "DB", 150000.0, "0") && line(2, "130505", "CR", 50000.0, "1");
}

// The second company works on the first one's catalogues: its accounts, imputations and their
// references, templates, voucher types, periods and dimension values, copied under its code.
bool copyCatalogues(const char* from, const char* to) {
    // Each of these tables needs a COMPANIA column, since the copy selects by it and replaces it.
    // The copy takes what the source company has at this moment, so it must run after fill(),
    // fillDimensions and fillServiceTemplate, which between them write these rows. A catalogue
    // missing from the list exists for the first company only.
    for (const char* table :
         {"CUE", "IPF", "IPFR", "TRF", "TRFI", "TRFP", "CBT", "CPC", "DTX", "TRC", "DTUP"}) {
        // The columns come from the table's definition, so a column added to a table is copied
        // without a change here. A name with no definition ends the copy with false instead of
        // leaving one catalogue out unnoticed.
        const data::TableDef* def = data::TableDef::find(QString::fromLatin1(table));
        if (!def) return false;
        // The two lists grow in step, one entry per field, because the statement pairs the columns
        // and the selected values by their position.
        QStringList columns, values;
        for (const data::FieldDef& f : def->fields()) {
            const QString name = QString::fromLatin1(f.name);
            columns << name;
            // Every column selects itself except the company, which becomes a literal. A voucher
            // type of "01" is thus read with its own code and description and written back as a
            // row of "02".
            values << (name == QLatin1String("COMPANIA") ? accounting::FNSQLFMT(to) : name);
        }
        // The four texts go into one call of arg, which puts them in at a single pass: %1 is
        // filled in both its places, and a percent sign inside a value would not be taken for a
        // place of its own. The condition on the source company keeps rows already under the new
        // code out of the selection.
        if (!data::ctx().exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE COMPANIA = %4")
                                  .arg(QString::fromLatin1(table), columns.join(QStringLiteral(", ")),
                                       values.join(QStringLiteral(", ")), accounting::FNSQLFMT(from))))
            return false;
    }
    return true;
}

// A payable of a year with a financial plan: capital and interest every thirty days.
bool plannedPayable() {
    // No items yet: the plan makes them.
    if (!addCommitment("0201202612012", "P", "900123456", "FP-3002", makeDate(2026, 12, 1), 360, {}, false,
                       kSecond))
        return false;
    // addCommitment has left the new header in the FCT buffer, with totals of zero because it was
    // given no lines. These assignments complete that same record, so nothing may load or clear
    // FCT in between, or the update would go to another row.
    FCT().VR_FACTURA = 12000000.0;
    FCT().VR_TOTAL = 12000000.0;
    FCT().GEN_CUOTA = "1";
    // "I" is the amortisation type that fill() writes to TMTZ as the financial plan; the two codes
    // must stay the same. With an interval of 30 days over the term of 360 the plan spans 12
    // periods.
    FCT().TP_AMORTIZA = "I";
    FCT().AMORTIZACION = 30;
    FCT().I = 1.0;
    FCT().PER_I = 30;
    FCT().PAG_INTERES = "S";
    // An update and not an insert, since the header is already in the table and a second row would
    // repeat its key.
    return FCT.file().update();
}

// The second company, of installation type "1": its catalogues, an open payable to post and one
// with a financial plan.
// The banks the payment terms offer, and a receipt deposited into the company's account.
bool fillBanks() {
    // Each level repeats the codes of the one above: bank, then bank and branch, then bank, branch
    // and account. Other rows name these by the same three codes and must follow a change here:
    // the cheque form of fillAdvances and the deposit form below use the account of bank "01", and
    // the first supplier in fill() has the one of bank "02".
    return put("BCO", {{"BANCO", "01"}, {"NOMBRE", "Banco de la Sabana"}}) &&
           put("BCO", {{"BANCO", "02"}, {"NOMBRE", "Banco Andino"}}) &&
           put("BCU", {{"BANCO", "01"}, {"SUCURSAL", "10"}, {"NOMBRE", "Chapinero"}}) &&
           put("BCU", {{"BANCO", "02"}, {"SUCURSAL", "20"}, {"NOMBRE", "El Poblado"}}) &&
           put("BCT", {{"BANCO", "01"},
                       {"SUCURSAL", "10"},
                       {"CTA_BCO", "110-22233-4"},
                       {"DESCRIPCION", "Corriente"}}) &&
           put("BCT", {{"BANCO", "02"},
                       {"SUCURSAL", "20"},
                       {"CTA_BCO", "0550-1234-5678"},
                       {"DESCRIPCION", "Ahorros"}}) &&
           put("FPF", {{"FORMAPAGO", "CONSIGNA"},
                       {"DESCRIPCION", "Consignación"},
                       {"DB_CR", "DB"},
                       {"IND_CONSIGNA", "1"},
                       {"REQ_DOCUMENTO", "1"},
                       {"REQ_BANCO", "1"},
                       {"REQ_CUENTA", "1"},
                       {"TP_CUENTA", "F"},
                       {"BANCO", "01"},
                       {"SUCURSAL", "10"},
                       {"CTA_BCO", "110-22233-4"}});
}

// A customer that also sells to the second company (installation type "1", where an order crosses
// receivables against payables): its posted payable and receivable, their items
// carrying their vouchers. Of November, outside the period the second company's road works in.
bool fillCrossing() {
    // One date for both commitments and both vouchers, so each document and its voucher fall in
    // the same period.
    const Date day = makeDate(2026, 11, 25);
    // addCommitment does not know the voucher, so its key is put on the items afterwards. The
    // condition is the commitment's key alone, so the balancing item gets it as well as the
    // ordinary one.
    const auto postedItems = [](const char* cns, const char* key) {
        return data::ctx().exec(
            QStringLiteral("UPDATE FCTI SET MCPCNS = ") + accounting::FNSQLFMT(QString::fromLatin1(key)) +
            QStringLiteral(" WHERE CNSFCT = ") + accounting::FNSQLFMT(QString::fromLatin1(cns)));
    };
    // The order counts: the commitments first, then their vouchers, then the link, because an
    // update that finds no item changes nothing. The vouchers repeat the items addCommitment made.
    // For the payable these are 510505 as a debit and 220505 as the balancing credit, both of
    // 1000000; for the receivable 130505 as a debit and 413505 as a credit, both of 300000.
    return addCommitment("0201202611251", "P", "800987654", "FP-3050", day, 30, {{"510505", 1000000.0}}, true,
                         kSecond) &&
           addCommitment("0201202611252", "C", "800987654", "FC-3060", day, 30, {{"413505", 300000.0}}, true,
                         kSecond) &&
           putVoucher("02", "02001202611250001", "CXP", "FP-3050", "FCT", "0201202611251", "800987654", day,
                      {{"510505", "DB", 1000000.0}, {"220505", "CR", 1000000.0}}) &&
           putVoucher("02", "02001202611250002", "CXC", "FC-3060", "FCT", "0201202611252", "800987654", day,
                      {{"130505", "DB", 300000.0}, {"413505", "CR", 300000.0}}) &&
           postedItems("0201202611251", "02001202611250001") &&
           postedItems("0201202611252", "02001202611250002");
}

bool fillSecondCompany() {
    // The catalogues are copied first, so the imputations, templates and periods that the
    // commitments name already exist under "02" when these are written.
    return copyCatalogues(kFirst.code, kSecond.code) &&
           addCommitment("0201202612011", "P", "900123456", "FP-3001", makeDate(2026, 12, 1), 30,
                         {{"510505", 500000.0}, {"240801", 95000.0}}, false, kSecond) &&
           plannedPayable() && fillCrossing();
}

// A payables credit note with its fees and VAT lines and a receivables debit note with its sales
// line, both of November and not posted. Under concepts a note is worth its debit lines less its
// credit lines, as the notes register totals them.
bool fillNotes() {
    // The month and day are written as text in the note's row too, as "11" and "10", and must
    // follow this date.
    const Date nov = makeDate(2026, 11, 10);
    // Writes a note's header only. The value goes to both the total and CUOTA and is not worked
    // out from the lines, so the caller has to pass what the lines add up to. No posting field is
    // set, which leaves the note open.
    const auto note = [&](const char* key, const char* clase, const char* kind, const char* third,
                          const char* number, double value) {
        return put("NDC", {{"NDCCNS", key},
                           {"COMPANIA", "01"},
                           {"CLASE", clase},
                           {"N_NOTA", number},
                           {"CLASENOTA", kind},
                           {"IDTERCERO", third},
                           {"FECHA", nov},
                           {"ANO", "2026"},
                           {"MES", "11"},
                           {"DIA", "10"},
                           {"VALORT", value},
                           {"CUOTA", value},
                           {"IND_TASA", "0"},
                           {"USUARIO", "ADMIN"}});
    };
    // All lines written here are debits, so under the rule above each adds to the note's value.
    // Their CXP_CXC is "0": none of them is the payable or receivable line.
    const auto line = [](const char* key, int n, const char* account, double value, const char* third) {
        return put("NDCH", {{"NDCCNS", key},
                            {"N_CUOTA", n},
                            {"IMPUTACION", account},
                            {"DB_CR", "DB"},
                            {"VALOR", value},
                            {"CXP_CXC", "0"},
                            {"IDTERCERO", third},
                            {"IND_FCT", "0"}});
    };
    // The values match the lines: 100000 and 19000 make the first note's 119000, and the single
    // line of 50000 makes the second's. The posted note comes last and has its own function
    // because it carries the posting period and the link to its sale, which these two lack.
    return note("01NOTA202611101", "P", "C", "900123456", "NC-0001", 119000.0) &&
           line("01NOTA202611101", 1, "510505", 100000.0, "900123456") &&
           line("01NOTA202611101", 2, "240801", 19000.0, "900123456") &&
           note("01NOTA202611102", "C", "D", "800987654", "ND-0001", 50000.0) &&
           line("01NOTA202611102", 1, "413505", 50000.0, "800987654") && appliedNote();
}

// The commitments' windows beside the base register that add and change commitments.
const char* const kCommitmentWindows[] = {"Zort1:BrwFCTXX",      "Zort1:BrwFCTTrasquevo", "Zort1:BrwFCTMod",
                                          "zort1:FrmFCTXX",      "zort1:FrmFCTTrasqu",    "Zort1:FrmFCTIcXX",
                                          "Zort1:FrmFCTIcTrasqu"};

// Writes what the other fills build on: companies, users and rights, third parties, imputations,
// templates, parameters and periods, and then the first commitments. It has to be the first one
// called, since the rest name its codes without checking them.
bool fill() {
    // The commitments of the first company are dated from this day: seven days later, for the sale
    // "FC-2001", is 10 November.
    const Date nov = makeDate(2026, 11, 3);
    const QString app = QStringLiteral("ZORT1");
    // The rights are given by position, so a change in the order of the fields of Rights would
    // change what every user may do without an error. The administrator has the first four set,
    // the viewer the first and the last, and the user who enters data the first three.
    security::Rights all{1, 1, 1, 1, 0};
    security::Rights viewOnly{1, 0, 0, 0, 1};
    security::Rights enterOnly{1, 1, 1, 0, 0};
    // One expression that stops at the first refused row. The catalogue rows are for company "01"
    // only, and copyCatalogues repeats them for "02". November is written as closed and December
    // as open, so documents of either kind of period exist. In "FP-1001" the 228000 of 240801 is
    // 19 percent of the 1200000 of 510505, the factor of the "COMPRAS" template. Advances, notes
    // and vouchers come at the end, because the notes and vouchers name commitments written just
    // before them.
    return put("EPR", {{"COMPANIA", kFirst.code},
                       {"CIUDAD", "11001"},
                       {"NOMBRE", "Comercializadora Andina S.A.S."},
                       {"TP_APLICACION", kFirst.installation}}) &&
           put("EPR", {{"COMPANIA", kSecond.code},
                       {"CIUDAD", "11001"},
                       {"NOMBRE", "Industrias del Valle S.A.S."},
                       {"TP_APLICACION", kSecond.installation}}) &&
           put("CIU", {{"CIUDAD", "11001"}}) && put("CIU", {{"CIUDAD", "05001"}}) &&
           put("USR", {{"USUARIO", "ADMIN"}, {"NOMBRE", "Administrador"}, {"GRUPO", "ADM"}}) &&
           put("USR", {{"USUARIO", "CONTADOR"}, {"NOMBRE", "María Pérez"}, {"GRUPO", "CONT"}}) &&
           put("USR",
               {{"USUARIO", "AUXILIAR"}, {"NOMBRE", "Juan Gómez"}, {"GRUPO", "AUX"}, {"SOLOPROPIOS", 1}}) &&
           put("USR", {{"USUARIO", "CONSULTA"}, {"NOMBRE", "Auditoría externa"}, {"GRUPO", "AUD"}}) &&
           // One row gives the administrator every window of the module, present and to come.
           security::setRights("ADMIN", app, security::AllProcedures, all) &&
           security::setRights("ADMIN", app, security::RuleDefinition, all) &&
           // The same rights on each register: the commitments (the four registers, and the forms
           // and item forms the menus open by name), the notes and their application.
           security::setRights("CONSULTA", app, "Zort1:BrwFCT", viewOnly) &&
           security::setRights("AUXILIAR", app, "Zort1:BrwFCT", enterOnly) &&
           std::all_of(std::begin(kCommitmentWindows), std::end(kCommitmentWindows),
                       [&](const char* procedure) {
                           // Both users get their rights window by window, and a refusal for one
                           // window stops the walk and the fill with it. A window added to the
                           // list gets both rows without a change here.
                           return security::setRights("CONSULTA", app, procedure, viewOnly) &&
                                  security::setRights("AUXILIAR", app, procedure, enterOnly);
                       }) &&
           security::setRights("CONSULTA", app, "Zort1:BrwNDC", viewOnly) &&
           security::setRights("AUXILIAR", app, "Zort1:BrwNDC", enterOnly) &&
           security::setRights("CONSULTA", app, "Zort1:SlcNDCapl", viewOnly) &&
           security::setRights("AUXILIAR", app, "Zort1:SlcNDCapl", enterOnly) &&
           put("PRO", {{"IDTERCERO", "900123456"},
                       {"RAZONSOCIAL", "Ferretería El Tornillo Ltda."},
                       {"NIT", "900123456-7"},
                       {"CIUDAD", "11001"},
                       {"PLAZO", "30"},
                       {"CUENTACXP", "220505"},
                       {"BANCO", "02"},
                       {"SUCURSAL", "20"},
                       {"CTA_BCO", "0550-1234-5678"}}) &&
           put("PRO", {{"IDTERCERO", "830555111"},
                       {"RAZONSOCIAL", "Servicios Contables Andinos S.A.S."},
                       {"NIT", "830555111-2"},
                       {"CIUDAD", "05001"},
                       {"PLAZO", "45"},
                       {"CUENTACXP", "220505"},
                       {"RETENEDORICA", "1"},
                       {"ACTIVIDAD", "7020"}}) &&
           put("PRO", {{"IDTERCERO", "800987654"},
                       {"RAZONSOCIAL", "Distribuidora La Sabana S.A."},
                       {"NIT", "800987654-1"},
                       {"CIUDAD", "11001"},
                       {"PLAZO", "60"},
                       {"CUENTACXP", "220505"}, // it also sells to the second company
                       {"CUENTACXC", "130505"}}) &&
           put("PRO", {{"IDTERCERO", "79111222"},
                       {"RAZONSOCIAL", "Pedro Ramírez (inactivo)"},
                       {"NIT", "79111222"},
                       {"ESTADO", "I"}}) &&
           put("FUN", {{"FUNCIONARIO", "COB01"},
                       {"NOMBRE", "Marta"},
                       {"APELLIDO", "Gómez"},
                       {"CATEGORIA", "Cobrador"}}) &&
           put("FUN", {{"FUNCIONARIO", "VEN01"},
                       {"NOMBRE", "Luis"},
                       {"APELLIDO", "Pardo"},
                       {"CATEGORIA", "Vendedor"}}) &&
           put("CNV", {{"CONVENIO", "SUMINISTRO26"}, {"DESCRIPCION", "Suministro de papelería 2026"}}) &&
           put("CPTV",
               {{"CONCEPTO", "PAPEL"}, {"CONVENIO", "SUMINISTRO26"}, {"DESCRIPCION", "Resmas de papel"}}) &&
           put("MND", {{"MONEDA", "COP"}}) && put("MND", {{"MONEDA", "USD"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "510505"},
                       {"DESCRIPCION", "Honorarios"},
                       {"NTZ", "DB"},
                       {"TP_IMPT", "N"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "240801"},
                       {"DESCRIPCION", "IVA descontable"},
                       {"NTZ", "DB"},
                       {"TP_IMPT", "N"},
                       {"TASA", 19.0}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "236515"},
                       {"DESCRIPCION", "Retención en la fuente honorarios"},
                       {"NTZ", "CR"},
                       {"TP_IMPT", "C"},
                       {"CPTORETEN", "HON"},
                       {"TASA", 11.0}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "220505"},
                       {"DESCRIPCION", "Proveedores nacionales"},
                       {"NTZ", "CR"},
                       {"TP_IMPT", "N"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "413505"},
                       {"DESCRIPCION", "Ventas de mercancía"},
                       {"NTZ", "CR"},
                       {"TP_IMPT", "N"}}) &&
           put("IPF", {{"COMPANIA", "01"},
                       {"IMPUTACION", "130505"},
                       {"DESCRIPCION", "Clientes nacionales"},
                       {"NTZ", "DB"},
                       {"TP_IMPT", "N"}}) &&
           put("RET",
               {{"CONCEPTO", "HON"}, {"NOMCONCEPTO", "Honorarios"}, {"PORCENTAJE", 11.0}, {"MINIMO", 0.0}}) &&
           put("TRF",
               {{"COMPANIA", "01"}, {"TRANSACCION", "COMPRAS"}, {"PLAZO", 30}, {"AMORTIZACION", 30}}) &&
           put("TRFI", {{"COMPANIA", "01"},
                        {"TRANSACCION", "COMPRAS"},
                        {"IMPUTACION", "510505"},
                        {"ITEM", 1},
                        {"PRIORIDAD", 1},
                        {"NTZ", "DB"},
                        {"TP_IMPT", "N"},
                        {"APLICARA", "CXP"},
                        {"IND_GEN", 1},
                        {"TP_FCT", "N"}}) &&
           put("TRFI", {{"COMPANIA", "01"},
                        {"TRANSACCION", "COMPRAS"},
                        {"IMPUTACION", "240801"},
                        {"ITEM", 2},
                        {"PRIORIDAD", 2},
                        {"NTZ", "DB"},
                        {"TP_IMPT", "N"},
                        {"FACTOR", 19.0},
                        {"APLICARA", "CXP"},
                        {"IND_GEN", 1},
                        {"TP_FCT", "P"}}) &&
           put("TRFI", {{"COMPANIA", "01"},
                        {"TRANSACCION", "COMPRAS"},
                        {"IMPUTACION", "236515"},
                        {"ITEM", 3},
                        {"PRIORIDAD", 3},
                        {"NTZ", "CR"},
                        {"TP_IMPT", "C"},
                        {"FACTOR", 11.0},
                        {"APLICARA", "CXP"},
                        {"IND_GEN", 1},
                        {"TP_FCT", "P"}}) &&
           put("TRF", {{"COMPANIA", "01"}, {"TRANSACCION", "VENTAS"}, {"PLAZO", 60}, {"AMORTIZACION", 30}}) &&
           put("TRFI", {{"COMPANIA", "01"},
                        {"TRANSACCION", "VENTAS"},
                        {"IMPUTACION", "413505"},
                        {"ITEM", 1},
                        {"PRIORIDAD", 1},
                        {"NTZ", "CR"},
                        {"TP_IMPT", "N"},
                        {"APLICARA", "CXC"},
                        {"IND_GEN", 1},
                        {"TP_FCT", "N"}}) &&
           put("VCF", {{"CLASE", "P"},
                       {"COMPROBANTE", "CXP"},
                       {"PLAZO", 30},
                       {"MONEDA", "COP"},
                       {"TIPO", "FAC"},
                       {"SUBTIPO", "NAL"},
                       {"TRANSACCION", "COMPRAS"},
                       {"DESFCT", "A"},
                       {"COMROBANTEEI", "EGR"},
                       {"COMROBANTENT", "NTF"}}) &&
           put("VCF", {{"CLASE", "C"},
                       {"COMPROBANTE", "CXC"},
                       {"PLAZO", 60},
                       {"MONEDA", "COP"},
                       {"TIPO", "FAC"},
                       {"SUBTIPO", "NAL"},
                       {"TRANSACCION", "VENTAS"},
                       {"COMROBANTEEI", "ING"},
                       {"COMROBANTENT", "NTF"}}) &&
           put("VCF",
               {{"CLASE", "D"}, {"COMPROBANTE", "CXP"}, {"COMPROBANTEDFRI", "DIF"}, {"DESFCT", "A"}}) &&
           put("VCF", {{"CLASE", "A"}, {"COMPROBANTE", "NTF"}, {"DESFCT", "N"}}) &&
           put("CBT", {{"COMPANIA", "01"}, {"COMPROBANTE", "CXP"}, {"DESCRIPCION", "Cuentas por pagar"}}) &&
           put("CBT", {{"COMPANIA", "01"}, {"COMPROBANTE", "CXC"}, {"DESCRIPCION", "Cuentas por cobrar"}}) &&
           put("CBT", {{"COMPANIA", "01"}, {"COMPROBANTE", "EGR"}, {"DESCRIPCION", "Egresos"}}) &&
           put("CBT", {{"COMPANIA", "01"}, {"COMPROBANTE", "ING"}, {"DESCRIPCION", "Ingresos"}}) &&
           put("CBT", {{"COMPANIA", "01"}, {"COMPROBANTE", "NTF"}, {"DESCRIPCION", "Notas financieras"}}) &&
           put("CBT", {{"COMPANIA", "01"}, {"COMPROBANTE", "DIF"}, {"DESCRIPCION", "Items de diferidos"}}) &&
           put("PLT", {{"PLANTILLA", "NOTAFIN"}, {"DESCRIPCION", "Nota financiera"}}) &&
           put("PLT", {{"PLANTILLA", "COMPROM"}, {"DESCRIPCION", "Compromiso"}}) &&
           put("CFTP", {{"CLASE", "P"},
                        {"TIPO", "FAC"},
                        {"IND_CONSECUTIVO", "1"},
                        {"PREFIJO", "FCT"},
                        {"COMPROBANTE", "CXP"}}) &&
           put("CFTP", {{"CLASE", "C"},
                        {"TIPO", "FAC"},
                        {"IND_CONSECUTIVO", "1"},
                        {"PREFIJO", "FCT"},
                        {"COMPROBANTE", "CXC"}}) &&
           put("CFTS", {{"CLASE", "P"}, {"SUBTIPO", "NAL"}}) &&
           put("CFTS", {{"CLASE", "C"}, {"SUBTIPO", "NAL"}}) &&
           put("TMTZ",
               {{"TP_AMORTIZA", "MENSUAL"}, {"DESCRIPCION", "Cuotas mensuales"}, {"IND_CUOTA", "C"}}) &&
           put("TMTZ",
               {{"TP_AMORTIZA", "TRIMESTRAL"}, {"DESCRIPCION", "Cuotas trimestrales"}, {"IND_CUOTA", "C"}}) &&
           // The type that plans capital and interest ("Calcular Plan de Pago").
           put("TMTZ", {{"TP_AMORTIZA", "I"}, {"DESCRIPCION", "Plan financiero"}, {"IND_CUOTA", "C"}}) &&
           put("CPC", {{"COMPANIA", "01"},
                       {"ANO", "2026"},
                       {"MES", "11"},
                       {"FECHAINI", makeDate(2026, 11, 1)},
                       {"FECHAFIN", makeDate(2026, 11, 30)},
                       {"CERRADO", 1}}) &&
           put("CPC", {{"COMPANIA", "01"},
                       {"ANO", "2026"},
                       {"MES", "12"},
                       {"FECHAINI", makeDate(2026, 12, 1)},
                       {"FECHAFIN", makeDate(2026, 12, 31)},
                       {"CERRADO", 0}}) &&
           put("GCSP", {{"PREFIJO", "FCT"}, {"DESCRIPCION", "Compromisos"}, {"CONSECUTIVO", 1000}}) &&
           put("GCSP",
               {{"PREFIJO", "DEQ"}, {"DESCRIPCION", "Documentos equivalentes"}, {"CONSECUTIVO", 0}}) &&
           put("VSV", {{"IDVARIABLE", "FCT:RoundFCT"},
                       {"DESCRIPCION", "Redondeo de Compromisos"},
                       {"TP_VARIABLE", "Numerica"},
                       {"DATO", "0"}}) &&
           put("VSV", {{"IDVARIABLE", "FCT:CtrolFCTCont"},
                       {"DESCRIPCION", "Control de Compromisos Contabilizados"},
                       {"TP_VARIABLE", "Alfanumerica"},
                       {"DATO", "S"}}) &&
           addCommitment("0101202611031", "P", "900123456", "FP-1001", nov, 30,
                         {{"510505", 1200000.0}, {"240801", 228000.0}}) &&
           addCommitment("0101202611032", "C", "800987654", "FC-2001", nov + 7, 60,
                         {{"413505", 3500000.0}}) &&
           // Posted in November: the register shows it in yellow and refuses to change it.
           addCommitment("0101202611033", "P", "830555111", "FP-0998", nov - 20, 45, {{"510505", 850000.0}},
                         true) &&
           fillAdvances() && fillNotes() && fillPostedVouchers();
}

// An order of the first company's cash desk, as the order generator leaves it.
struct DemoOrder {
    // The order's key. putOrder writes the header alone; the callers put the detail rows in CIGD
    // and CIGH under this same key, which is what joins them.
    const char* cns;
    const char* clase;
    // "EG" goes with class "P" and "IN" with class "C", the two pairs that fillOrders registers in
    // TDR. Another pair would give an order of a type that has no row there.
    const char* type;
    const char* third;
    // Goes to both the voucher number and the order number, so the two are equal in every order
    // written through putOrder.
    const char* voucher;
    Date date;
    double value;
    // Blank for an order in force, so callers that leave it out get a live one; "A" writes an
    // annulled order.
    const char* state = "";
};
// The year, month and day are taken from the order's date, with month and day as two digits: 5
// November gives "11" and "05". The date inside the key is not checked against it, so a caller has
// to keep both in step.
bool putOrder(const DemoOrder& o) {
    return put("CIG", {{"COMPANIA", "01"},
                       {"CNSCIG", o.cns},
                       {"CLASE", o.clase},
                       {"N_CBTE", o.voucher},
                       {"N_ORDEN", o.voucher},
                       {"IDTERCERO", o.third},
                       {"FECHA", o.date},
                       {"TIPO", o.type},
                       {"CAJA", "0001"},
                       {"TURNO", "001"},
                       {"USUARIO", "ADMIN"},
                       {"ORIGEN", "CF"},
                       {"ESTADO", o.state},
                       {"VALOR", o.value},
                       {"ANO", QString::number(year(o.date))},
                       {"MES", QStringLiteral("%1").arg(month(o.date), 2, 10, QLatin1Char('0'))},
                       {"DIA", QStringLiteral("%1").arg(dayOfMonth(o.date), 2, 10, QLatin1Char('0'))}});
}

// A one-item commitment's paid amount, on its header and its item, as the orders leave it.
bool paid(const char* cns, double amount) {
    // The header and its items share the column CNSFCT, so one condition serves both updates.
    const QString where = QStringLiteral(" WHERE CNSFCT = ") + accounting::FNSQLFMT(QString::fromLatin1(cns));
    // Two fixed decimals, because the default form of a number keeps six digits and would turn
    // 1500000 into 1.5e+06. 150000 becomes 150000.00, with a point whatever the locale.
    const QString set = QStringLiteral(" SET ACUM_PAG = ") + QString::number(amount, 'f', 2);
    // The item update gives the full amount to every item of the commitment. It is right for one
    // item only: on a commitment with a balancing line, both items would show the whole amount as
    // paid.
    return data::ctx().exec(QStringLiteral("UPDATE FCT") + set + where) &&
           data::ctx().exec(QStringLiteral("UPDATE FCTI") + set + where);
}

// Orders: the cash desk, the collection and payment types and their numbering, and two payment
// orders of November that pay part of a payable of their own, its paid amounts as the orders
// make them; the second one's line authorised.
bool fillOrders() {
    // The payable, both orders' details and the paid amount all take this key, so they stay on one
    // commitment.
    const char* payable = "0101202611051";
    // The first order is of this day and the second of the next one. Their keys, written out
    // below, carry 11#05 and 11#06 and must follow a change here.
    const Date day = makeDate(2026, 11, 5);
    // Writes the three levels of a payment order: its header, the commitment it pays and the item
    // of it that it pays, all with the same value because each order pays a single item. The item
    // is number 1 with 510505, the only line of the payable.
    const auto order = [&](const char* cns, const char* voucher, int d, double value) {
        return putOrder({cns, "P", "EG", "900123456", voucher, day + d, value}) &&
               put("CIGD", {{"CNSCIG", cns},
                            {"CNSFCT", payable},
                            {"N_FACTURA", "FP-1010"},
                            {"FORMAPAGO", "TRANSFER"},
                            {"CAJA", "0001"},
                            {"VALOR", value}}) &&
               put("CIGH", {{"CNSCIG", cns},
                            {"CNSFCT", payable},
                            {"N_CUOTA", 1},
                            {"IMPUTACION", "510505"},
                            {"VALOR", value},
                            {"DB_CR", "DB"},
                            {"MONEDA", "COP"}});
    };
    // The numbering rows agree with the orders below: two payment orders exist, "00000001" and
    // "00000002", so "PCIG" stands at 2. The payable is written before the paid amount, since an
    // update of a missing row would change nothing. That amount is the sum of the orders: 100000
    // and 50000 make 150000, which leaves 250000 of the 400000 to pay. The last update comes after
    // the second order, whose detail it marks.
    return put("CDJ", {{"CAJA", "0001"}, {"DESCRIPCION", "Caja principal"}}) &&
           put("TDR", {{"CLASE", "C"}, {"TIPO", "IN"}, {"DESCRIPCION", "Recaudo"}, {"AUTOMATICO", "1"}}) &&
           put("TDR", {{"CLASE", "P"}, {"TIPO", "EG"}, {"DESCRIPCION", "Egreso"}, {"AUTOMATICO", "1"}}) &&
           put("GCSP", {{"PREFIJO", "PCIG"}, {"DESCRIPCION", "Ordenes de egreso"}, {"CONSECUTIVO", 2}}) &&
           put("GCSP", {{"PREFIJO", "CCIG"}, {"DESCRIPCION", "Ordenes de ingreso"}, {"CONSECUTIVO", 0}}) &&
           // The numbers of the orders the authorisation generates, apart from the register's.
           put("GCSP",
               {{"PREFIJO", "PNCIG"}, {"DESCRIPCION", "Ordenes de pago generadas"}, {"CONSECUTIVO", 1000}}) &&
           put("GCSP", {{"PREFIJO", "CNCIG"},
                        {"DESCRIPCION", "Ordenes de recaudo generadas"},
                        {"CONSECUTIVO", 2000}}) &&
           addCommitment(payable, "P", "900123456", "FP-1010", day, 30, {{"510505", 400000.0}}) &&
           order("01#001###2026#11#05#3600001", "00000001", 0, 100000.0) &&
           order("01#001###2026#11#06#3600001", "00000002", 1, 50000.0) && paid(payable, 150000) &&
           // The second one authorised for payment, so that it can still be modified.
           data::ctx().exec(QStringLiteral("UPDATE CIGD SET ESTADO = '2' WHERE CNSCIG = ") +
                            accounting::FNSQLFMT(QStringLiteral("01#001###2026#11#06#3600001")));
}

// A receivable collected in part by an annulled order and in full by a later one, and an annulled
// payable still open, so that the collections query and the cancelled commitments show rows.
bool fillCollectedAndAnnulled() {
    // Both orders name this receivable, the annulled one too, which is what lets a query of its
    // collections show the two of them.
    const char* receivable = "0101202612011";
    // The orders are dated one and two days after it, 2 and 3 December, as their keys spell out;
    // the annulled payable is of the day after it.
    const Date day = makeDate(2026, 12, 1);
    // Unlike the one in fillOrders, this writes no CIGH row. Only the order in force has such a
    // detail, so it is inserted apart below. The state is passed on to the header, where "A"
    // annuls the order.
    const auto order = [&](const char* cns, const char* voucher, int d, double value, const char* state) {
        return putOrder({cns, "C", "IN", "800987654", voucher, day + d, value, state}) &&
               put("CIGD", {{"CNSCIG", cns},
                            {"CNSFCT", receivable},
                            {"N_FACTURA", "FC-2101"},
                            {"FORMAPAGO", "EFECTIVO"},
                            {"CAJA", "0001"},
                            {"VALOR", value}});
    };
    // The later order's detail is what collected the receivable; the annulled one's were taken off.
    return addCommitment(receivable, "C", "800987654", "FC-2101", day, 15, {{"413505", 600000.0}}) &&
           order("01#001###2026#12#02#3600001", "00000101", 1, 200000.0, "A") &&
           order("01#001###2026#12#03#3600001", "00000102", 2, 600000.0, "") &&
           put("CIGH", {{"CNSCIG", "01#001###2026#12#03#3600001"},
                        {"CNSFCT", receivable},
                        {"N_CUOTA", 1},
                        {"IMPUTACION", "413505"},
                        {"VALOR", 600000.0},
                        {"DB_CR", "DB"},
                        {"MONEDA", "COP"}}) &&
           paid(receivable, 600000) &&
           addCommitment("0101202612021", "P", "79111222", "FP-1020", day + 1, 30, {{"510505", 320000.0}}) &&
           data::ctx().exec(QStringLiteral("UPDATE FCT SET ESTADO = 'A' WHERE CNSFCT = '0101202612021'"));
}

} // namespace

// The fills write through data::ctx(), so `c` has to be the current context: the transaction
// opened, committed or rolled back on it is the one that must hold their rows. True does not tell
// that demo rows were written: it is also the answer when none were asked for and when the
// database already had users.
bool prepareDatabase(data::Context& c, bool withDemoData) {
    // The tables are made sure of before anything else, with or without demo rows, since the
    // search for users below already reads one of them.
    if (!data::createTables(c, allTables())) return false;
    if (!withDemoData) return true;
    // A database that already has users is somebody's: leave it as it is.
    USR().clear();
    // No key field is fixed, so the range takes in the whole table, and one row read is enough to
    // know that somebody uses the database. It also makes a second start harmless to the demo: the
    // users written by the first one stop the fill from running again and repeating its keys.
    if (USR.file().setRange(USRLLAVE0, 0) && USR.file().next()) return true;
    // The empty list names no tables to hold; what is wanted is the transaction itself, so that a
    // fill that fails halfway leaves none of its rows. A half-filled database with users in it
    // would pass the test above as complete on the next start.
    if (!c.beginTransaction({})) return false;
    // The order is that of the references. fill() gives the catalogues and the first commitments;
    // the dimensions and the services template add catalogues that fillSecondCompany then copies,
    // so they must come before it. The orders come late because they use the payment form that
    // fillAdvances, called within fill(), has written. The && stops at the first function that
    // fails.
    const bool filled = fill() && fillDimensions() && fillServiceTemplate() && fillWithholdings() &&
                        fillSecondCompany() && fillBanks() && fillOrders() && fillCollectedAndAnnulled();
    // The rows written stay in the buffers, which the first windows of this thread show where
    // their lists are empty: a third party or commitment nobody chose.
    for (const data::TableDef* t : allTables())
        t->clearRecord(data::ctx().buffer(*t));
    if (!filled) {
        // A copy, since the rollback sets the context's status anew. It is put back afterwards, so
        // the caller reads why the fill was refused and not how the rollback went.
        const ErrorStatus failed = c.status();
        c.rollback();
        c.status() = failed;
        return false;
    }
    // The rows count only if the commit is accepted, so its answer is the function's own.
    return c.commit();
}

} // namespace zort::host
