// Arguments, database and sign-in.
#include "host/session.h"

#include "host/demo.h"
#include "platform/accounting/settings.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/lookup.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"
#include "platform/data/tables/epr.h"
#include "platform/data/tables/usr.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zort::host {

using namespace zort::tables;

namespace {

// What a person does when the server cannot be reached or refuses the connection.
QString serverAdvice(const data::DatabaseConfig& c) {
    // Host and port go in through one arg() each, and the last call fills %3 and %4 together, so a
    // "%4" inside the database name is not taken for a placeholder. With no user in the
    // configuration the sentence reads "el usuario del sistema".
    return QStringLiteral(
               "Compruebe que el servidor PostgreSQL está en marcha y acepta conexiones en %1:%2, que la "
               "base de datos %3 existe y que el usuario %4 puede entrar en ella (la contraseña va en "
               "PGPASSWORD o en ~/.pgpass, no en la línea de órdenes).")
        .arg(c.host)
        .arg(c.port)
        .arg(c.name, c.user.isEmpty() ? QStringLiteral("del sistema") : c.user);
}

// The advice depends on the error alone: SQLite's code 26 (the file is not a database), or its
// message text when the code does not say so, leads to choosing another file. Every other failure
// is answered as a matter of the folder or its permissions.
QString fileAdvice(const ErrorStatus& s) {
    if (s.fileCode == QLatin1String("26") || s.fileMessage.contains(QLatin1String("not a database")))
        return QStringLiteral(
            "El archivo no es una base de datos de zort1: indique otro con --database, o inicie sin "
            "--database para usar la base de demostración.");
    return QStringLiteral(
        "Compruebe que la carpeta del archivo existe y que el usuario que inicia zort1 puede escribir "
        "en ella.");
}

// A PostgreSQL server that takes no writes is treated as a replica, which no file permission can
// mend; for SQLite the cure lies in the file and its folder, because SQLite also writes its
// journal beside the database.
QString readOnlyAdvice(const data::DatabaseConfig& c) {
    if (c.kind == data::DatabaseConfig::Kind::PostgreSQL)
        return QStringLiteral("Conéctese al servidor principal, no a una réplica de solo lectura.");
    return QStringLiteral(
        "Dé permiso de escritura sobre el archivo y su carpeta al usuario que inicia zort1, o copie el "
        "archivo a una carpeta propia e indíquelo con --database.");
}

// "|" starts a new line of the message box.
QString forPerson(const QString& what, const QString& todo) {
    return what + QLatin1Char('|') + todo;
}

// A role's name as an SQL identifier: plain when PostgreSQL would read it unchanged.
QString roleIdentifier(const QString& role) {
    // Static, so the expression is built once. Anything outside it is quoted, upper case above
    // all, because PostgreSQL folds unquoted names to lower case: maria_1 stays as it is, while
    // Ana would be read as ana and name another role.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    if (plain.match(role).hasMatch()) return role;
    // A quote inside the name is doubled, as SQL asks: a"b becomes "a""b". The replacement works
    // on a copy because replace() changes the string it is called on.
    return QLatin1Char('"') + QString(role).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// "A, B y C"; beyond `most` names, the first ones and how many more.
QString listed(const QStringList& names, int most = 6) {
    // The list must hold at least one name: the last return takes back(), which an empty list does
    // not have.
    if (names.size() == 1) return names.front();
    // With eight names and a limit of six, the first six are followed by " y 2 más"; exactly six
    // names are still listed in full by the return below.
    if (names.size() > most)
        return names.mid(0, most).join(QStringLiteral(", ")) +
               QStringLiteral(" y %1 más").arg(names.size() - most);
    // The last name is left out of the join and added after " y ", so A, B, C reads "A, B y C" and
    // two names read "A y B".
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + names.back();
}

// What a user of a PostgreSQL installation may not do, and the one GRANT that mends it; empty when
// nothing is missing. False with the context's status set when the database cannot be asked.
bool grantsRefusal(data::Context& c, QString& text) {
    // The answer has two parts: the return value says whether the database could be asked, and the
    // text says whether something is missing. It is cleared first so that a text left by the
    // caller cannot pass for a refusal.
    text.clear();
    data::MissingGrants missing;
    if (!data::missingGrants(c, allTables(), missing)) return false;
    if (!missing.any()) return true;
    QStringList parts;
    if (missing.schemaUsage) parts << QStringLiteral("USAGE sobre el esquema ") + missing.schema;
    // Each pair holds a set of privileges and the tables that lack them, giving for example
    // "SELECT y INSERT sobre las tablas A y B". Up to four privileges are named in full; long
    // table lists are shortened by the default limit.
    for (const auto& [privileges, tables] : missing.grants)
        parts << listed(privileges, 4) +
                     (tables.size() == 1 ? QStringLiteral(" sobre la tabla ")
                                         : QStringLiteral(" sobre las tablas ")) +
                     listed(tables);
    const data::DatabaseConfig& config = c.config();
    // The server is asked who is connected because the connection text may leave the user out; the
    // configured name serves only when no answer comes.
    const data::RowAnswer current = data::firstValue({}, QStringLiteral("SELECT current_user"), {});
    const QString user = current.found ? current.value.toString() : config.user;
    const QString group = usersGroup(config);
    const bool groupExists =
        data::firstValue({}, QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?"), {group})
            .found;
    // The two lookups above only choose the wording of the advice. Their outcome must not count as
    // a failure of the check, so succeed() is called after them and the function still returns
    // true.
    c.succeed();
    // Both names pass through roleIdentifier so the statement can be pasted as it is: group
    // zort1_ventas and user Ana give GRANT zort1_ventas TO "Ana";
    const QString grant = QStringLiteral("GRANT ") + roleIdentifier(group) + QStringLiteral(" TO ") +
                          roleIdentifier(user) + QLatin1Char(';');
    // The GRANT is joined after arg() has run on the literal, so a percent sign in a role name is
    // never read as a placeholder.
    text = forPerson(
        QStringLiteral("El usuario %1 no tiene en %2 los permisos que zort1 necesita: falta %3.")
            .arg(user, config.describe(), parts.join(QStringLiteral("; falta "))),
        groupExists ? QStringLiteral("El dueño de la base de datos lo añade al grupo de usuarios de zort1, "
                                     "que tiene esos permisos: ") +
                          grant
                    : QStringLiteral("El grupo de usuarios de zort1 (%1) aún no existe: el dueño de la base "
                                     "de datos lo crea con la preparación (zort1 --setup-postgres) y luego "
                                     "añade al usuario: ")
                              .arg(group) +
                          grant);
    return true;
}

} // namespace

// For example, database "Ventas-1" with schema "Norte" gives zort1_ventas_1_norte. The set-up
// creates the role under this name and the permission check looks for it under the same one, so
// changing the rule would leave the groups of existing installations unfound.
QString usersGroup(const data::DatabaseConfig& config) {
    QString name = QStringLiteral("zort1_") + config.name;
    if (!config.schema.isEmpty()) name += QLatin1Char('_') + config.schema;
    name = name.toLower();
    // Only ASCII letters and digits are kept, so "ñ" or a space becomes "_". grantToUsers relies
    // on this when it puts the name into CREATE ROLE without quotes.
    for (QChar& ch : name)
        if (!((ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
              (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))))
            ch = QLatin1Char('_');
    // PostgreSQL keeps 63 bytes of an identifier, and here each character is one byte. A longer
    // name would be cut by the server when the role is created, and the later search by rolname
    // with the full text would not find it.
    return name.left(63);
}

// Shared by the normal start and the set-up, so both give the same advice for a connection that
// fails. The database kind decides whether that advice is about a server or about a file.
QString cannotOpen(const data::DatabaseConfig& config, const ErrorStatus& status) {
    return forPerson(status.text(), config.kind == data::DatabaseConfig::Kind::PostgreSQL
                                        ? serverAdvice(config)
                                        : fileAdvice(status));
}

// The list must start with the program's name, which QCommandLineParser skips. The fields of out
// are filled before the combinations are checked, so after a false return they may already hold
// values and must not be used.
bool parseArguments(const QStringList& arguments, StartOptions& out, QString* error) {
    // Always returns false, so a check can set its message and leave in one statement; callers
    // that want no message may pass a null error.
    auto refuse = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Compromisos financieros: cuentas por pagar y por cobrar"));
    parser.addHelpOption();
    const QCommandLineOption database(
        {QStringLiteral("d"), QStringLiteral("database")},
        QStringLiteral("Archivo SQLite a usar (por defecto, el de demostración)."),
        QStringLiteral("archivo"));
    const QCommandLineOption postgres(
        QStringLiteral("postgres"), QStringLiteral("Conexión PostgreSQL: \"host=… port=… dbname=… user=…\"."),
        QStringLiteral("conexión"));
    const QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")},
                                  QStringLiteral("Usuario que ingresa (sin él, se pregunta)."),
                                  QStringLiteral("usuario"));
    const QCommandLineOption setUp(
        QStringLiteral("setup-postgres"),
        QStringLiteral("Prepara una base PostgreSQL vacía (la ejecuta su dueño): crea las "
                       "tablas, sus índices, el grupo de usuarios con sus permisos y el primer "
                       "administrador (--admin), y termina."),
        QStringLiteral("conexión"));
    const QCommandLineOption admin(
        QStringLiteral("admin"),
        QStringLiteral("Con --setup-postgres: el administrador que se crea, con todos los "
                       "derechos."),
        QStringLiteral("usuario"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Con --setup-postgres: carga también los datos de demostración."));
    const QCommandLineOption company({QStringLiteral("c"), QStringLiteral("company")},
                                     QStringLiteral("Compañía en la que se trabaja (por defecto, 01)."),
                                     QStringLiteral("compañía"));
    parser.addOptions({database, postgres, user, company, setUp, admin, demo});
    if (!parser.parse(arguments)) return refuse(parser.errorText());
    // parse(), unlike process(), does not act on --help by itself. showHelp ends the program with
    // exit code 0, so nothing after it runs when help is asked for.
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Argumento no reconocido: ") +
                      parser.positionalArguments().join(QLatin1Char(' ')));
    // An option that was not given yields an empty string, which is what StartOptions reads as its
    // default. The company is normalized here (" 02a " becomes "02A"), while the user stays as
    // typed because signIn trims and upper-cases it.
    out.databaseFile = parser.value(database);
    out.postgres = parser.value(postgres);
    out.user = parser.value(user);
    out.company = parser.value(company).trimmed().toUpper();
    out.setUp = parser.isSet(setUp);
    out.admin = parser.value(admin).trimmed().toUpper();
    out.demo = parser.isSet(demo);
    if (!out.databaseFile.isEmpty() && !out.postgres.isEmpty())
        return refuse(QStringLiteral("Indique un archivo SQLite o una conexión PostgreSQL, no ambos"));
    if (out.setUp) {
        if (!out.databaseFile.isEmpty() || !out.postgres.isEmpty() || !out.user.isEmpty())
            return refuse(
                QStringLiteral("--setup-postgres lleva su propia conexión y termina al acabar: no se usa con "
                               "--database, --postgres ni --user"));
        // The set-up's connection takes the place of --postgres only after the conflict check
        // above; copied earlier, it would make that check refuse every set-up.
        out.postgres = parser.value(setUp);
        if (out.admin.isEmpty())
            return refuse(
                QStringLiteral("Indique con --admin USUARIO el administrador que crea la preparación"));
        // The user code is a key: a name longer than the field would be cut into another user.
        const data::TableDef& usr = USRRecord::def();
        if (out.admin.size() > usr.fields()[usr.fieldIndex(u"USUARIO")].maxChars())
            return refuse(QStringLiteral("El usuario de --admin es demasiado largo: ") + out.admin);
    } else if (parser.isSet(admin) || out.demo) {
        // isSet is asked instead of looking at out.admin, so that --admin with an empty value is
        // refused here too.
        return refuse(QStringLiteral("--admin y --demo solo se usan con --setup-postgres"));
    }
    return true;
}

bool openDatabase(const StartOptions& options, data::DatabaseConfig& used, QString* error) {
    auto refuse = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    // The configuration is built in a local and copied to used only at the very end, so a false
    // return leaves used untouched. The process default and the thread's connection, however, may
    // already have been changed by then.
    data::DatabaseConfig config;
    bool demo = false;
    if (!options.postgres.isEmpty()) {
        // parsePostgres receives error itself, so no message is composed here when the text cannot
        // be read.
        if (!data::DatabaseConfig::parsePostgres(options.postgres, config, error)) return false;
    } else {
        QString path = options.databaseFile;
        if (path.isEmpty()) {
            const QString folder = options.dataFolder.isEmpty()
                                       ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       : options.dataFolder;
            // SQLite can create a missing file but not a missing folder. mkpath also succeeds when
            // the folder is already there, so later starts pass through unharmed.
            if (!QDir().mkpath(folder))
                return refuse(
                    forPerson(QStringLiteral("No se pudo crear la carpeta de datos ") + folder,
                              QStringLiteral("Compruebe que el usuario puede escribir en ella, o indique un "
                                             "archivo con --database.")));
            path = QDir(folder).filePath(QStringLiteral("zort1-demo.sqlite"));
            // Set only when the path was chosen here: a file named with --database gets its tables
            // but no demo rows, even if it is empty.
            demo = true;
        }
        config = data::DatabaseConfig::sqlite(path);
    }
    const bool postgres = config.kind == data::DatabaseConfig::Kind::PostgreSQL;
    // The default is set before the thread reconnects, and the context is taken last; a context
    // asked for earlier could belong to the previous database.
    data::setDefaultDatabase(config);
    data::reconnectThread();
    data::Context& c = data::ctx();
    if (!c.isOpen()) return refuse(cannotOpen(config, c.status()));
    if (!data::takesWrites(c)) {
        // Reads "message (database): database's own message"; the last part, with its colon, is
        // dropped when the database gave none.
        const QString what =
            c.status().message + QStringLiteral(" (") + config.describe() + QLatin1Char(')') +
            (c.status().fileMessage.isEmpty() ? QString() : QStringLiteral(": ") + c.status().fileMessage);
        return refuse(forPerson(what, c.errorCode() == FileNotOpenError ? readOnlyAdvice(config)
                                                                        : serverAdvice(config)));
    }
    if (postgres) {
        // A shared installation's tables are made once by its owner (--setup-postgres); the people
        // who work on it may have no right to create anything, so nothing is created here.
        QStringList missing;
        // A false return means the catalogue could not be read, while an incomplete installation
        // returns true with the names in the list; the two get different advice.
        if (!data::missingTables(c, allTables(), missing))
            return refuse(forPerson(QStringLiteral("No se pudo leer el catálogo de ") + config.describe() +
                                        QStringLiteral(": ") + c.status().reason(),
                                    serverAdvice(config)));
        if (!missing.isEmpty())
            return refuse(forPerson(
                QStringLiteral("Faltan %1 tablas en la base de datos %2: %3.")
                    .arg(missing.size())
                    .arg(config.describe(), missing.join(QStringLiteral(", "))),
                QStringLiteral(
                    "El dueño de la base de datos las crea una vez, con sus índices y el primer "
                    "administrador: zort1 --setup-postgres \"host=%1 port=%2 dbname=%3 user=DUEÑO\" --admin "
                    "USUARIO")
                    .arg(config.host)
                    .arg(config.port)
                    .arg(config.name)));
        QString refusal;
        // Asked after the missing tables have been ruled out, so the privileges are checked on
        // tables that exist. As above, failing to ask and being refused are told apart: the first
        // returns false, the second fills the text.
        if (!grantsRefusal(c, refusal))
            return refuse(forPerson(QStringLiteral("No se pudieron leer los permisos del usuario en ") +
                                        config.describe() + QStringLiteral(": ") + c.status().reason(),
                                    serverAdvice(config)));
        if (!refusal.isEmpty()) return refuse(refusal);
    } else if (!prepareDatabase(c, demo)) {
        return refuse(forPerson(QStringLiteral("No se pudo preparar la base de datos ") + config.describe() +
                                    QStringLiteral(": ") + c.errorText(),
                                fileAdvice(c.status())));
    }
    used = config;
    return true;
}

// Every check comes before the first global is assigned. The USR and EPR records are overwritten
// from the start, though, even when the sign-in fails; after a success they hold the user's and
// the company's data.
bool signIn(const QString& user, QString* error, const QString& company) {
    USR().clear();
    USR().USUARIO = user.trimmed().toUpper();
    // A blank name is refused without a fetch. The message below therefore tests for blank before
    // looking at the status, which would then belong to some earlier operation.
    if (USR().USUARIO.isBlank() || !USR.file().tryFetch(USRLLAVE0)) {
        if (error) {
            const ErrorStatus& s = data::ctx().status();
            *error = USR().USUARIO.isBlank() || s.code == RecordNotFoundError
                         ? QStringLiteral("El usuario ") + user.trimmed() + QStringLiteral(" no existe")
                         : QStringLiteral("No se pudo leer el usuario ") + user.trimmed() +
                               QStringLiteral(": ") + s.text();
        }
        return false;
    }
    // A blank ESTADO means active and any other value blocks the sign-in; the set-up reactivates
    // an administrator by blanking this same field.
    if (!USR().ESTADO.isBlank()) {
        if (error)
            *error = QStringLiteral("El usuario ") + USR().USUARIO.clip() + QStringLiteral(" está inactivo");
        return false;
    }
    EPR().clear();
    EPR().COMPANIA =
        company.trimmed().isEmpty() ? QLatin1String(DefaultCompany) : company.trimmed().toUpper();
    // The first company may have no row yet (tables made without the set-up): it works with the
    // suite's setting and no name. Any other company must be there.
    const bool first = EPR().COMPANIA == DefaultCompany;
    // The exception needs both conditions: company 01 and a row that was not found. A read error
    // on company 01 still refuses, since it says nothing about whether the row exists.
    if (!EPR.file().tryFetch(EPRLLAVE) && !(first && data::ctx().status().code == RecordNotFoundError)) {
        if (error) {
            const ErrorStatus& s = data::ctx().status();
            *error =
                s.code == RecordNotFoundError
                    ? QStringLiteral("La compañía ") + EPR().COMPANIA.clip() + QStringLiteral(" no existe")
                    : QStringLiteral("No se pudo leer la compañía ") + EPR().COMPANIA.clip() +
                          QStringLiteral(": ") + s.text();
        }
        return false;
    }
    // No step from here on returns false. A new check that can fail belongs above this line, or a
    // refused sign-in would leave the globals half changed.
    GLO::CIAUSR = EPR().COMPANIA.str();
    GLO::IDSEDE = "01";
    // Without a row or a name for company 01 the title becomes "Compañía 01".
    GLO::EMPRESA =
        EPR().NOMBRE.isBlank() ? QStringLiteral("Compañía ") + EPR().COMPANIA.clip() : EPR().NOMBRE.str();
    GLO::USUARIO = USR().USUARIO.str();
    GLO::GRUPO = USR().GRUPO.str();
    // The installation type is the company's own, else the suite's setting; concepts ("2") unless
    // either says otherwise.
    GLO::TP_APLICACION = !EPR().TP_APLICACION.isBlank()
                             ? EPR().TP_APLICACION.str()
                             : accounting::LEERVSV(QStringLiteral("GLO:TP_APLICACION"), 0,
                                                   QStringLiteral("Tipo de Instalacion"),
                                                   accounting::Alfanumerica, QStringLiteral("2"));
    // These are copies of the GLO values, so they must follow them. The application is the same
    // constant under which makeAdministrator records its rights; the two have to stay equal for
    // those rights to apply.
    WUQ::USUARIO = GLO::USUARIO.str();
    WUQ::GRUPO = GLO::GRUPO.str();
    WUQ::APLICACION = Application;
    // Due dates and days past due are counted from the day the user works on.
    GLO::F_D = today();
    return true;
}

} // namespace zort::host
