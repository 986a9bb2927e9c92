// Tables, demo rows and the first administrator of a new installation.
#include "host/setup.h"

#include "host/demo.h"
#include "platform/data/context.h"
#include "platform/data/lookup.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/epr.h"
#include "platform/data/tables/usr.h"
#include "platform/security/rights.h"

namespace zort::host {

using namespace zort::tables;

namespace {

// Whether USR has a row; false with the status set when it cannot be read.
bool hasUsers(bool& any) {
    // One row is enough to know, so the table is not counted.
    USR().clear();
    any = USR.file().setRange(USRLLAVE0, 0) && USR.file().next();
    // Running out of rows at once is the normal answer of an empty table: it returns true with any
    // false. Any other error returns false, so an unreadable table is not mistaken for an empty
    // one.
    return any || data::ctx().errorCode() == NoRecordError;
}

// The administrator's row, active, and the company the sign-in works in; every right on every
// procedure ("*") and the rule definition, which the "*" row does not open.
bool makeAdministrator(const QString& name, QStringList& done) {
    data::Context& c = data::ctx();
    if (!c.beginTransaction({QStringLiteral("USR"), QStringLiteral("SDU"), QStringLiteral("EPR")}))
        return false;
    // The steps sit in a lambda so that each failure can simply return false and meet the single
    // rollback below; either the user, company and rights are all kept or none is.
    auto steps = [&] {
        USR().clear();
        // The name arrives trimmed and in upper case from parseArguments, the same form signIn
        // searches for.
        USR().USUARIO = name;
        if (USR.file().tryFetch(USRLLAVE0)) {
            // An existing user keeps the name and group already recorded; only a non-blank ESTADO
            // is changed, because signIn would refuse it.
            if (!USR().ESTADO.isBlank()) {
                USR().ESTADO = "";
                if (!USR.file().tryUpdate()) return false;
                done << QStringLiteral("El usuario %1 ya existía y estaba inactivo: queda activo").arg(name);
            } else {
                done << QStringLiteral("El usuario %1 ya existía").arg(name);
            }
        } else {
            // Only a row known to be absent leads to an insert; after a read error the user may
            // well exist.
            if (c.errorCode() != RecordNotFoundError) return false;
            USR().clear();
            USR().USUARIO = name;
            USR().NOMBRE = "Administrador";
            USR().GRUPO = "ADM";
            if (!USR.file().tryInsert()) return false;
            done << QStringLiteral("Usuario %1 creado").arg(name);
        }
        EPR().clear();
        EPR().COMPANIA = "01";
        // The record was cleared before the key was set, so a new company row carries only its
        // code. signIn then falls back to "Compañía 01" and to the suite's installation type.
        if (!EPR.file().tryFetch(EPRLLAVE)) {
            if (c.errorCode() != RecordNotFoundError || !EPR.file().tryInsert()) return false;
            done << QStringLiteral("Compañía 01 creada");
        }
        const security::Rights all{true, true, true, true, false};
        if (!security::setRights(name, QLatin1String(Application), QLatin1String(security::AllProcedures),
                                 all) ||
            !security::setRights(name, QLatin1String(Application), QLatin1String(security::RuleDefinition),
                                 all))
            return false;
        done << QStringLiteral("%1 tiene todos los derechos sobre todos los procedimientos de %2, también la "
                               "definición de derechos y reglas (%3)")
                    .arg(name, QLatin1String(Application), QLatin1String(security::RuleDefinition));
        return true;
    };
    if (!steps()) {
        // The rollback is a database operation of its own and may replace the status, so the
        // original failure is kept and put back; setUpDatabase builds its message from it.
        const ErrorStatus failed = c.status();
        c.rollback();
        c.status() = failed;
        return false;
    }
    return c.commit();
}

// The installation's group role (usersGroup), made when missing, with what its members need on
// the schema's tables and sequences, given again on every run so that new tables are covered.
bool grantToUsers(const data::DatabaseConfig& config, QStringList& done) {
    data::Context& c = data::ctx();
    const QString group = usersGroup(config);
    // With no schema in the configuration the server names the one in use. quote_ident is applied
    // there because the name is placed into the GRANT texts, where it cannot be a bound parameter.
    QString schema = config.schemaIdentifier();
    if (schema.isEmpty()) {
        const data::RowAnswer current =
            data::firstValue({}, QStringLiteral("SELECT quote_ident(current_schema())"), {});
        if (!current.ok) return false;
        schema = current.value.toString();
    }
    const data::RowAnswer role =
        data::firstValue({}, QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?"), {group});
    if (!role.ok) return false;
    // PostgreSQL refuses to create a role that exists. Creating it only when missing allows
    // repeated runs, and lets an owner without CREATEROLE work with a group made beforehand by an
    // administrator.
    const bool made = !role.found;
    // The name is ours (letters, digits and "_"): it needs no quoting.
    if (made && !c.exec(QStringLiteral("CREATE ROLE ") + group + QStringLiteral(" NOLOGIN"))) return false;
    // ALL TABLES covers only the tables present when the statement runs, so this must come after
    // createTables. For schema public and group zort1_ventas the first one becomes GRANT USAGE ON
    // SCHEMA public TO zort1_ventas.
    for (const QString& grant :
         {QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2"),
          QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2"),
          QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2")})
        if (!c.exec(grant.arg(schema, group))) return false;
    done << QStringLiteral("Grupo de usuarios %1 %2: SELECT, INSERT, UPDATE y DELETE sobre las tablas del "
                           "esquema %3; cada usuario entra en él con: GRANT %1 TO usuario;")
                .arg(group, made ? QStringLiteral("creado") : QStringLiteral("al día"), schema);
    return true;
}

} // namespace

// The order is tables, group, demo rows, administrator. The steps do not share one transaction: a
// later failure leaves the earlier ones in place, and another run recognizes what exists and goes
// on from there.
bool setUpDatabase(const StartOptions& options, QStringList& done, QString* error) {
    data::DatabaseConfig config;
    if (!data::DatabaseConfig::parsePostgres(options.postgres, config, error)) return false;
    data::setDefaultDatabase(config);
    data::reconnectThread();
    data::Context& c = data::ctx();
    const QString ownerAdvice =
        QStringLiteral("La preparación la ejecuta el dueño de la base de datos (o un usuario que "
                       "pueda crear tablas y roles en ella); los demás usuarios solo necesitan entrar "
                       "en el grupo de usuarios que la preparación crea.");
    // The error text is read from the context at the moment of the call, so refuse must follow the
    // failed step directly, with no other database operation between them.
    auto refuse = [&](const QString& what, const QString& todo) {
        if (error) *error = what + QStringLiteral(": ") + c.errorText() + QLatin1Char('|') + todo;
        return false;
    };
    if (!c.isOpen()) {
        if (error) *error = cannotOpen(config, c.status());
        return false;
    }
    // Asked before createTables, because afterwards nothing would be missing; the list serves only
    // the report, and creation gets the full set of tables.
    QStringList missing;
    if (!data::missingTables(c, allTables(), missing))
        return refuse(QStringLiteral("No se pudo leer el catálogo de ") + config.describe(), ownerAdvice);
    if (!data::createTables(c, allTables()))
        return refuse(QStringLiteral("No se pudieron crear las tablas en ") + config.describe(), ownerAdvice);
    done << (missing.isEmpty()
                 ? QStringLiteral("Las tablas ya existían en %1: no se creó ninguna").arg(config.describe())
                 : QStringLiteral("%1 tablas creadas en %2, con sus índices: %3")
                       .arg(missing.size())
                       .arg(config.describe(), missing.join(QStringLiteral(", "))));
    if (!grantToUsers(config, done))
        return refuse(
            QStringLiteral("No se pudo preparar el grupo de usuarios ") + usersGroup(config),
            QStringLiteral("La preparación crea ese grupo y le da los permisos sobre las tablas: "
                           "la ejecuta el dueño de la base de datos con el atributo CREATEROLE, o un "
                           "administrador del servidor crea antes el grupo y deja al dueño añadirle "
                           "usuarios: CREATE ROLE %1 NOLOGIN; GRANT %1 TO dueño WITH ADMIN OPTION;")
                .arg(usersGroup(config)));
    if (options.demo) {
        bool any = false;
        // Must run before makeAdministrator, whose row would otherwise make the table look used
        // and keep the demo rows from ever being loaded.
        if (!hasUsers(any)) return refuse(QStringLiteral("No se pudo leer la tabla USR"), ownerAdvice);
        if (any) {
            done << QStringLiteral(
                "Los datos de demostración no se cargaron: la base de datos ya tiene usuarios");
        } else {
            if (!prepareDatabase(c, true))
                return refuse(QStringLiteral("No se pudieron cargar los datos de demostración"), ownerAdvice);
            done << QStringLiteral("Datos de demostración cargados");
        }
    }
    // Comes after the demo rows, so if they already contain this user, the existing row is kept
    // and given the rights instead of colliding with an insert.
    if (!makeAdministrator(options.admin, done))
        return refuse(QStringLiteral("No se pudo crear el administrador ") + options.admin, ownerAdvice);
    return true;
}

} // namespace zort::host
