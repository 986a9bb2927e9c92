// A second program for the posting tests: posts the commitments whose keys it is given, one after
// another, from a process of its own, so that two of them post at once on one database.
//   posting_worker <key>...
// Its first line of input names the database ("sqlite:" and the file's path, or "pg:" and a
// connection text with its schema; kept off the command line, which others can read). Connected,
// it writes "ready" and waits for a second line before it posts; after its first commitment it
// writes "first" and waits for a third, so that neither can post them all before the other has
// begun. A commitment already posted (by the other process) is passed over; tables held beyond the
// wait are tried again. Writes how many it posted itself and exits 0 when every commitment is posted.
#include "platform/accounting/posting.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/textfile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <string>

using namespace zort;
using namespace zort::tables;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    std::string line;
    if (!std::getline(std::cin, line)) return 2;
    data::DatabaseConfig config;
    const QString database = QString::fromStdString(line);
    if (database.startsWith(QLatin1String("sqlite:"))) {
        config = data::DatabaseConfig::sqlite(database.mid(7));
    } else {
        QString error;
        if (!data::DatabaseConfig::parsePostgres(database.mid(3), config, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
    }
    data::Context context(config);
    data::ContextScope scope(context);
    if (!context.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(context.errorText()));
        return 2;
    }
    GLO::IDSEDE = "1";
    GLO::USUARIO = "ANA";
    QTemporaryDir dir;
    data::TextFile& log = context.textFile(QStringLiteral("RRU"), 1500);
    log.setPath(dir.filePath(QStringLiteral("RRU.txt")));
    log.create();
    log.open();
    std::printf("ready\n");
    std::fflush(stdout);
    if (!std::getline(std::cin, line)) return 2;
    int posted = 0;
    for (qsizetype i = 1; i < args.size(); ++i) {
        for (int tries = 0;; ++tries) {
            FCT().clear();
            FCT().CNSFCT = args[i];
            if (!FCT.file().tryFetch(FCTLLAVE0)) return 3;
            if (FCT().EST_CONTAB.clip() == QLatin1String("C")) break;
            accounting::DTOGroup dto;
            accounting::MCHQueue lines;
            accounting::CONT_FCT(dto, lines);
            if (dto.ERROR == accounting::Posted) {
                if (++posted == 1) {
                    std::printf("first\n");
                    std::fflush(stdout);
                    if (!std::getline(std::cin, line)) return 2;
                }
                break;
            }
            // Refused: the other process may have posted it since it was read.
            if (dto.ERROR != accounting::TablesBusy && dto.ERROR != accounting::Refused) tries = 20;
            if (tries == 20) {
                std::fprintf(stderr, "%s not posted: %d\n", qPrintable(args[i]), int(dto.ERROR));
                return 1;
            }
        }
    }
    std::printf("%d\n", posted);
    return 0;
}
