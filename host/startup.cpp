// One start for the program and its tests.
#include "host/startup.h"

#include "host/session.h"
#include "host/setup.h"
#include "host/sign_in.h"
#include "platform/runtime/runtime.h"

#include <cstdio>

namespace zort::host {

namespace {

// The text marks its line breaks with '|'. The message box receives it unchanged, while the
// standard error gets real line breaks: "a|b" is printed there as two lines.
Started failed(int exitCode, const QString& text, const StartPlace& place) {
    QString lines = text;
    lines.replace(QLatin1Char('|'), QLatin1Char('\n'));
    std::fprintf(stderr, "zort1: %s\n", qUtf8Printable(lines));
    if (place.messageBoxes)
        runtime::Message(text, QStringLiteral("Inicio de zort1"), runtime::Icon::Warning, runtime::Button::OK,
                         runtime::Button::OK);
    // runModule keeps its default of false, so the caller must end the program with exitCode.
    Started s;
    s.exitCode = exitCode;
    return s;
}

} // namespace

// Looks at the raw arguments, before any parsing. It accepts the option alone or with "=value"; a
// longer word such as "--setup-postgresX" matches neither form.
bool asksForSetUp(const QStringList& arguments) {
    for (const QString& a : arguments)
        if (a == QLatin1String("--setup-postgres") || a.startsWith(QLatin1String("--setup-postgres=")))
            return true;
    return false;
}

Started startUp(const QStringList& arguments, const StartPlace& place) {
    StartOptions options;
    QString error;
    if (!parseArguments(arguments, options, &error))
        return failed(2,
                      QStringLiteral("Argumentos no válidos: ") + error +
                          QStringLiteral("|Vea las opciones con zort1 --help."),
                      place);
    // Set after parsing, so the folder of `place` replaces whatever parseArguments left there.
    options.dataFolder = place.dataFolder;
    if (options.setUp) {
        QStringList done;
        const bool ok = setUpDatabase(options, done, &error);
        // The steps are printed before `ok` is tested, because those done before a failure stay
        // done and the person must know them.
        for (const QString& line : done)
            std::fprintf(stdout, "%s\n", qUtf8Printable(line));
        // Flushed so that the steps come out ahead of the failure text on the standard error.
        std::fflush(stdout);
        if (!ok) return failed(1, QStringLiteral("La preparación no terminó: ") + error, place);
        std::fprintf(stdout, "%s\n",
                     qUtf8Printable(
                         QStringLiteral("Preparación terminada; ingrese con zort1 --postgres \"…\" --user ") +
                         options.admin));
        // A default Started: no module to run and exit code 0.
        return {};
    }
    Started s;
    if (!openDatabase(options, s.database, &error)) return failed(1, error, place);
    // Without a user the window repeats until someone signs in or cancels, and a cancel ends with
    // exit code 0. A user given in the arguments gets one attempt, and a refusal is failure 1.
    if (options.user.isEmpty()) {
        if (!askSignIn(QStringLiteral("ADMIN"), options.company)) return {};
    } else if (!signIn(options.user, &error, options.company)) {
        return failed(
            1,
            error + QStringLiteral("|Ingrese con un usuario activo de la tabla USR; en una base PostgreSQL "
                                   "nueva, el dueño crea el primero con zort1 --setup-postgres \"…\" --admin "
                                   "USUARIO."),
            place);
    }
    // Set last, so that true also means that the database is open and a user has signed in.
    s.runModule = true;
    return s;
}

} // namespace zort::host
