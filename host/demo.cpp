// Demo rows: users with and without the own-records restriction, numbering
// prefixes, a few settings and two commitments with their items.
#include "host/demo.h"

#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vsv.h"

namespace zort::host {

using namespace zort::tables;

namespace {

bool addUser(const char* user, const char* name, const char* group, int ownOnly) {
    USR().clear();
    USR().USUARIO = user;
    USR().NOMBRE = name;
    USR().GRUPO = group;
    USR().SOLOPROPIOS = static_cast<std::uint8_t>(ownOnly);
    return USR.file().insert();
}

bool addPrefix(const char* prefix, const char* description, int last) {
    GCSP().clear();
    GCSP().PREFIJO = prefix;
    GCSP().DESCRIPCION = description;
    GCSP().CONSECUTIVO = last;
    return GCSP.file().insert();
}

bool addSetting(const char* id, const char* description, const char* type, const char* value) {
    VSV().clear();
    VSV().IDVARIABLE = id;
    VSV().DESCRIPCION = description;
    VSV().TP_VARIABLE = type;
    VSV().DATO = value;
    return VSV.file().insert();
}

bool addCommitment(const char* cns, const char* clase, const char* third, const char* number, Date date,
                   int term, const std::vector<std::pair<const char*, double>>& lines) {
    FCT().clear();
    FCT().CNSFCT = cns;
    FCT().COMPANIA = "01";
    FCT().CLASE = clase;
    FCT().IDTERCERO = third;
    FCT().N_FACTURA = number;
    FCT().F_FACTURA = date;
    FCT().PLAZO = term;
    FCT().F_VENCE = date + term;
    FCT().TIPO_CAL = "C";
    FCT().GEN_CUOTA = "0";
    FCT().PAG_INTERES = "N";
    FCT().IND_TASA = "0";
    FCT().MONEDA = "COP";
    FCT().USUARIO = "ADMIN";
    FCT().ANO = QString::number(year(date));
    FCT().MES = QStringLiteral("%1").arg(month(date), 2, 10, QLatin1Char('0'));
    FCT().DIA = QStringLiteral("%1").arg(dayOfMonth(date), 2, 10, QLatin1Char('0'));
    FCT().TP_APLICACION = "2";
    double total = 0;
    for (const auto& [imp, value] : lines) total += value;
    FCT().VR_FACTURA = total;
    FCT().VR_TOTAL = total;
    FCT().TOTALDEBITO = total;
    FCT().TOTALCREDITO = total;
    if (!FCT.file().insert()) return false;
    std::int16_t n = 0;
    for (const auto& [imp, value] : lines) {
        FCTI().clear();
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = ++n;
        FCTI().IMPUTACION = imp;
        FCTI().F_P_C = date + term;
        FCTI().VR_TOTAL = value;
        FCTI().DB_CR = QString::fromLatin1(clase) == QLatin1String("P") ? "DB" : "CR";
        FCTI().IDTERCERO = third;
        FCTI().REFERENCIA1 = number;
        if (!FCTI.file().insert()) return false;
    }
    return true;
}

} // namespace

bool prepareDatabase(data::Context& c, bool withDemoData) {
    if (!data::createTables(c, allTables())) return false;
    if (!withDemoData) return true;
    // A database that already has users is somebody's: leave it as it is.
    USR().clear();
    if (USR.file().setRange(USRLLAVE0, 0) && USR.file().next()) return true;
    if (!c.beginTransaction({"USR", "GCSP", "VSV", "FCT", "FCTI"})) return false;
    const Date d = makeDate(2026, 11, 3);
    const bool ok =
        addUser("ADMIN", "Administrador", "ADM", 0) && addUser("CONTADOR", "María Pérez", "CONT", 0) &&
        addUser("AUXILIAR", "Juan Gómez", "AUX", 1) && addPrefix("FCT", "Compromisos", 1000) &&
        addPrefix("DEQ", "Documentos equivalentes", 0) &&
        addSetting("FCT:RoundFCT", "Redondeo de Compromisos", "Numerica", "0") &&
        addSetting("FCT:CtrolFCTCont", "Control de Compromisos Contabilizados", "Alfanumerica", "S") &&
        addCommitment("0101202611031", "P", "900123456", "FP-1001", d, 30,
                      {{"510505", 1200000.0}, {"240801", 228000.0}}) &&
        addCommitment("0101202611032", "C", "800987654", "FC-2001", d + 7, 60, {{"413505", 3500000.0}});
    if (!ok) {
        const ErrorStatus failed = c.status();
        c.rollback();
        c.status() = failed;
        return false;
    }
    return c.commit();
}

} // namespace zort::host
