// Arguments, database and sign-in.
#include "host/session.h"

#include "host/demo.h"
#include "platform/accounting/settings.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/usr.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

namespace zort::host {

using namespace zort::tables;

bool parseArguments(const QStringList& arguments, StartOptions& out, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Compromisos financieros: cuentas por pagar y por cobrar"));
    parser.addHelpOption();
    const QCommandLineOption database({QStringLiteral("d"), QStringLiteral("database")},
                                      QStringLiteral("Archivo SQLite a usar (por defecto, el de demostración)."),
                                      QStringLiteral("archivo"));
    const QCommandLineOption postgres(QStringLiteral("postgres"),
                                      QStringLiteral("Conexión PostgreSQL: \"host=… port=… dbname=… user=…\"."),
                                      QStringLiteral("conexión"));
    const QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")},
                                  QStringLiteral("Usuario que ingresa (sin él, se pregunta)."), QStringLiteral("usuario"));
    parser.addOptions({database, postgres, user});
    if (!parser.parse(arguments)) {
        if (error) *error = parser.errorText();
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    out.databaseFile = parser.value(database);
    out.postgres = parser.value(postgres);
    out.user = parser.value(user);
    if (!out.databaseFile.isEmpty() && !out.postgres.isEmpty()) {
        if (error) *error = QStringLiteral("Indique un archivo SQLite o una conexión PostgreSQL, no ambos");
        return false;
    }
    return true;
}

bool openDatabase(const StartOptions& options, data::DatabaseConfig& used, QString* error) {
    data::DatabaseConfig config;
    bool demo = false;
    if (!options.postgres.isEmpty()) {
        if (!data::DatabaseConfig::parsePostgres(options.postgres, config, error)) return false;
    } else {
        QString path = options.databaseFile;
        if (path.isEmpty()) {
            const QString folder = options.dataFolder.isEmpty()
                                       ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       : options.dataFolder;
            if (!QDir().mkpath(folder)) {
                if (error) *error = QStringLiteral("No se pudo crear la carpeta de datos ") + folder;
                return false;
            }
            path = QDir(folder).filePath(QStringLiteral("zort1-demo.sqlite"));
            demo = true;
        }
        config = data::DatabaseConfig::sqlite(path);
    }
    data::setDefaultDatabase(config);
    data::reconnectThread();
    data::Context& c = data::ctx();
    if (!c.isOpen()) {
        if (error) *error = c.errorText();
        return false;
    }
    if (!prepareDatabase(c, demo)) {
        if (error) *error = QStringLiteral("No se pudo preparar la base de datos: ") + c.errorText();
        return false;
    }
    used = config;
    return true;
}

bool signIn(const QString& user, QString* error) {
    USR().clear();
    USR().USUARIO = user.trimmed().toUpper();
    if (USR().USUARIO.isBlank() || !USR.file().tryFetch(USRLLAVE0)) {
        if (error) *error = QStringLiteral("El usuario ") + user.trimmed() + QStringLiteral(" no existe");
        return false;
    }
    if (!USR().ESTADO.isBlank()) {
        if (error) *error = QStringLiteral("El usuario ") + USR().USUARIO.clip() + QStringLiteral(" está inactivo");
        return false;
    }
    GLO::CIAUSR = "01";
    GLO::IDSEDE = "01";
    GLO::EMPRESA = "Comercializadora Andina S.A.S.";
    GLO::USUARIO = USR().USUARIO.str();
    GLO::GRUPO = USR().GRUPO.str();
    // The installation type is the suite's setting; concepts ("2") unless the suite says otherwise.
    GLO::TP_APLICACION = accounting::LEERVSV(QStringLiteral("GLO:TP_APLICACION"), 0,
                                             QStringLiteral("Tipo de Instalacion"), accounting::Alfanumerica,
                                             QStringLiteral("2"));
    WUQ::USUARIO = GLO::USUARIO.str();
    WUQ::GRUPO = GLO::GRUPO.str();
    WUQ::APLICACION = "ZORT1";
    return true;
}

} // namespace zort::host
