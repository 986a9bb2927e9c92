// Any sequence of UTF-16 units (the input's bytes, two a unit, little-endian) as a value on an
// SQLite database: its literal must give back exactly the stored form of the text, a statement
// must find only the row holding it whatever follows the literal, and the file manager must store
// and read it back the same way, as a plain field and as a key. Any mismatch aborts.
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/schema.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/wdum.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace zort;
using namespace zort::tables;
using zort::accounting::FNSQLFMT;

namespace {

struct World {
    std::unique_ptr<data::Context> context;
    std::unique_ptr<data::ContextScope> scope;
};
World* world = nullptr;

// What the database must hold for `s`, worked out apart from the code under test: NUL characters
// gone, lone surrogates, U+FFFE and U+FFFF as U+FFFD, no trailing blanks.
QString expectedStored(const QString& s) {
    QString t;
    for (QChar c : s)
        if (c.unicode() != 0) t += c;
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t.at(i).unicode();
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < t.size() && t.at(i + 1).unicode() >= 0xDC00 &&
            t.at(i + 1).unicode() <= 0xDFFF) {
            out += t.at(i);
            out += t.at(++i);
        } else if ((u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE) {
            out += QChar(0xFFFD);
        } else {
            out += t.at(i);
        }
    }
    while (!out.isEmpty() && out.back() == QLatin1Char(' '))
        out.chop(1);
    return out;
}

[[noreturn]] void mismatch(const char* what, const QString& input, const QString& got,
                           const QString& wanted) {
    auto units = [](const QString& s) {
        QByteArray b;
        for (QChar c : s)
            b += QByteArray::number(c.unicode(), 16) + ' ';
        return b;
    };
    std::fprintf(stderr, "%s\n input: %s\n got:   %s\n want:  %s\n", what, units(input).constData(),
                 units(got).constData(), units(wanted).constData());
    std::abort();
}

// The first column of the first row of a free statement; aborts when the statement is refused.
QString firstColumn(const QString& statement, const QString& input) {
    if (!WDUM.file().trySql(statement) || !WDUM.file().next())
        mismatch("a statement with the literal was refused", input, data::ctx().errorText(), statement);
    return WDUM().C1.str();
}

// The keys of the rows a statement on FCT gives back, sorted; aborts when it is refused.
QStringList keysOf(const QString& statement, const QString& input) {
    if (!FCT.file().trySql(statement))
        mismatch("a statement with the literal was refused", input, data::ctx().errorText(), statement);
    QStringList keys;
    while (FCT.file().next())
        keys << FCT().CNSFCT.str();
    keys.sort();
    return keys;
}

void insertRow(const QString& key, const char* number, const QString& text, const QString& input) {
    FCT().clear();
    FCT().CNSFCT = key;
    FCT().N_FACTURA = number;
    FCT().OBSERVACION = text;
    if (!FCT.file().tryInsert()) mismatch("the insert was refused", input, data::ctx().errorText(), text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    world = new World;
    // In memory: the checks are about text, and a file's writes would slow every run.
    data::DatabaseConfig config = data::DatabaseConfig::sqlite(QStringLiteral(":memory:"));
    world->context = std::make_unique<data::Context>(config);
    world->scope = std::make_unique<data::ContextScope>(*world->context);
    if (!world->context->isOpen() || !data::createTables(*world->context, {&FCTRecord::def()})) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(world->context->errorText()));
        std::abort();
    }
    std::atexit([] { delete world; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qsizetype units = static_cast<qsizetype>(std::min<size_t>(size / 2, 2000));
    QString input(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        input[i] = QChar(char16_t(data[2 * i] | (data[2 * i + 1] << 8)));

    const QString stored = expectedStored(input);
    const QString literal = FNSQLFMT(input);
    const QString selected = firstColumn(QStringLiteral("SELECT ") + literal, input);
    if (selected != stored) mismatch("SELECT <literal> gave another text", input, selected, stored);

    if (!data::ctx().exec(QStringLiteral("DELETE FROM FCT"))) mismatch("no delete", input, {}, {});
    insertRow(QStringLiteral("K1"), "A", input, input);
    insertRow(QStringLiteral("K2"), "B", QStringLiteral("other"), input);
    // The row with the text as its key; kept apart from the other two keys. The key field holds
    // only its size of the text, so a statement looks the key up by what the field holds.
    FCT().CNSFCT = input;
    const QString keyText = FCT().CNSFCT.str();
    const QString key = expectedStored(keyText);
    const bool keyRow = !sameText(key, QStringLiteral("K1")) && !sameText(key, QStringLiteral("K2"));
    if (keyRow) insertRow(input, "C", QStringLiteral("by key"), input);

    // The rows whose text equals the stored form once trailing blanks go (RTRIM comparison).
    QStringList wanted{QStringLiteral("K1")};
    if (sameText(stored, QStringLiteral("other"))) wanted << QStringLiteral("K2");
    if (keyRow && sameText(stored, QStringLiteral("by key"))) wanted << key;
    wanted.sort();
    for (const char* tail : {"", " ", " ORDER BY CNSFCT", " AND N_FACTURA <> 'Z' "}) {
        const QString where =
            QStringLiteral(" FROM FCT WHERE OBSERVACION = ") + literal + QLatin1String(tail);
        const QStringList keys = keysOf(QStringLiteral("SELECT *") + where, input);
        if (keys != wanted) mismatch("the literal found other rows", input, keys.join(','), wanted.join(','));
    }
    const QString count = firstColumn(
        QStringLiteral("SELECT COUNT(*) FROM FCT WHERE OBSERVACION = ") + literal + QLatin1Char(' '), input);
    if (count != QString::number(wanted.size()))
        mismatch("COUNT(*) with the literal", input, count, wanted.join(','));

    FCT().clear();
    FCT().CNSFCT = "K1";
    if (!FCT.file().tryFetch(FCTLLAVE0)) mismatch("K1 not found", input, data::ctx().errorText(), {});
    if (FCT().OBSERVACION.str() != stored)
        mismatch("read back another text", input, FCT().OBSERVACION.str(), stored);

    if (keyRow) {
        FCT().clear();
        FCT().CNSFCT = input;
        if (!FCT.file().tryFetch(FCTLLAVE0))
            mismatch("the text as a key was not found", input, data::ctx().errorText(), key);
        if (FCT().CNSFCT.str() != key)
            mismatch("the key read back as another text", input, FCT().CNSFCT.str(), key);
        const QStringList byStatement =
            keysOf(QStringLiteral("SELECT * FROM FCT WHERE CNSFCT = ") + FNSQLFMT(keyText) + QLatin1Char(' '),
                   input);
        if (byStatement != QStringList{key})
            mismatch("the key's literal found other rows", input, byStatement.join(','), key);
    }
    return 0;
}
