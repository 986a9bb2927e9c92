// A throwaway database for one benchmark: SQLite in a temporary folder, or a schema of its own on
// the PostgreSQL server ZORT_TEST_PG names, with every table created and dropped again at the end.
#pragma once

#include "platform/data/context.h"
#include "platform/data/schema.h"
#include "platform/data/tables/all.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

namespace zort::bench {

struct BenchDatabase {
    QTemporaryDir dir;
    data::DatabaseConfig config;
    std::unique_ptr<data::Context> context;
    std::unique_ptr<data::ContextScope> scope;

    // `schemaPrefix` names the PostgreSQL schema, with the process id after it so that runs side
    // by side do not meet.
    BenchDatabase(bool postgres, const char* schemaPrefix) {
        if (postgres) {
            QString error;
            if (!data::DatabaseConfig::parsePostgres(qEnvironmentVariable("ZORT_TEST_PG"), config, &error))
                qFatal("%s", qPrintable(error));
            config.schema =
                QString::fromLatin1(schemaPrefix) + QString::number(QCoreApplication::applicationPid());
        } else {
            config = data::DatabaseConfig::sqlite(dir.filePath("bench.sqlite"));
        }
        context = std::make_unique<data::Context>(config);
        scope = std::make_unique<data::ContextScope>(*context);
        if (postgres) dropSchema();
        if (!data::createTables(*context, tables::allTables()))
            qFatal("%s", qPrintable(context->errorText()));
    }
    ~BenchDatabase() {
        if (!config.schema.isEmpty()) dropSchema();
    }
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    bool postgres() const { return config.kind == data::DatabaseConfig::Kind::PostgreSQL; }

private:
    void dropSchema() {
        context->exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + config.schema + QStringLiteral(" CASCADE"));
    }
};

} // namespace zort::bench
