// The program a person starts: chooses the database (the embedded demo file in
// the user's data folder, or a PostgreSQL server), signs the user in, sets the
// suite globals, initialises the module and terminates it on exit.
#include "frame/module.h"
#include "host/demo.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

using namespace zort;

namespace {

void say(const QString& text) { std::fprintf(stdout, "%s\n", qPrintable(text)); }
void complain(const QString& text) { std::fprintf(stderr, "zort1: %s\n", qPrintable(text)); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zort1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Compromisos financieros: cuentas por pagar y por cobrar"));
    parser.addHelpOption();
    QCommandLineOption database({QStringLiteral("d"), QStringLiteral("database")},
                                QStringLiteral("Archivo SQLite a usar (por defecto, el de demostración)."),
                                QStringLiteral("archivo"));
    QCommandLineOption postgres(QStringLiteral("postgres"),
                                QStringLiteral("Conexión PostgreSQL: \"host=… port=… dbname=… user=…\"."),
                                QStringLiteral("conexión"));
    QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")}, QStringLiteral("Usuario."),
                            QStringLiteral("usuario"), QStringLiteral("ADMIN"));
    parser.addOptions({database, postgres, user});
    parser.process(app);

    data::DatabaseConfig config;
    bool demo = false;
    if (parser.isSet(postgres)) {
        QString error;
        // The password, if any, comes from the connection text or PGPASSFILE; it is never printed.
        if (!data::DatabaseConfig::parsePostgres(parser.value(postgres), config, &error)) {
            complain(error);
            return 2;
        }
    } else {
        QString path = parser.value(database);
        if (path.isEmpty()) {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            if (!QDir().mkpath(folder)) {
                complain(QStringLiteral("No se pudo crear la carpeta de datos ") + folder);
                return 2;
            }
            path = QDir(folder).filePath(QStringLiteral("zort1-demo.sqlite"));
            demo = true;
        }
        config = data::DatabaseConfig::sqlite(path);
    }
    data::setDefaultDatabase(config);

    data::Context& c = data::ctx();
    if (!c.isOpen()) {
        complain(c.errorText());
        return 1;
    }
    if (!host::prepareDatabase(c, demo)) {
        complain(QStringLiteral("No se pudo preparar la base de datos: ") + c.errorText());
        return 1;
    }

    GLO::CIAUSR = "01";
    GLO::IDSEDE = "01";
    GLO::EMPRESA = "Comercializadora Andina S.A.S.";
    GLO::USUARIO = parser.value(user).toUpper();
    GLO::TP_APLICACION = "2";
    WUQ::USUARIO = GLO::USUARIO.str();
    WUQ::APLICACION = "ZORT1";

    ZORT1_INIT(nullptr, nullptr);
    say(QStringLiteral("zort1: módulo iniciado para %1 en %2 (%3)")
            .arg(GLO::USUARIO.clip(), GLO::EMPRESA.clip(), config.describe()));
    ZORT1_KILL();
    say(QStringLiteral("zort1: módulo terminado"));
    return 0;
}
