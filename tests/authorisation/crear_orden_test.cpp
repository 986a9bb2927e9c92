// The order generator as the marking window calls it: the log reset, a transaction over the
// order's tables, CREAR_ORDEN with the marked commitments, commit on 0 and rollback otherwise.
// The spread over the items, withholdings and reserved notes, the account check, the writing of
// the order with its number and paid amounts, rounding, refusals that leave the database as it
// was, and the cheque request.
#include "authorisation/crear_orden.h"
#include "authorisation/exports.h"
#include "fixtures/paid.h"
#include "fixtures/refusals.h"
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "fixtures/template_rows.h"
#include "fixtures/worker.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/scripted_user.h"
#include "platform/accounting/cheques.h"
#include "platform/accounting/sql.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vgsd.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <limits>

using namespace zort;
using namespace zort::runtime;
using namespace zort::tables;
using namespace zort::testing;
using namespace zort1::authorisation;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The tables generate() names when it opens its transaction. The numbering table GCSP is among
// them, so a run that is rolled back gives its order number back too.
const QStringList kTables{Q("FCT"),  Q("FCTI"), Q("CIG"),  Q("CIGD"), Q("CIGH"),
                          Q("CIGN"), Q("NDC"),  Q("NDCH"), Q("MBC"),  Q("GCSP")};

// A third party T1 whose NIT is not its key, with payables account 2205 and receivables account
// 1305; numbering for both order prefixes; the general terms of the payment filled in.
class OrderGeneration : public SignedInTest, public TemplateRows {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal failure in a called function does not stop this one, so the set-up checks for it
        // before going on with a session or database that is not there.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.hostUser = true, .classShown = "P"});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        // The log goes to a directory of this test's own, so logLines() cannot pick up what
        // another test wrote.
        log.file().setPath(dir.filePath(Q("RRU.txt")));
        zort1::registerAuthorisationExports();
        // Cheque requests are recorded outside the fixture and would otherwise carry over from an
        // earlier test.
        accounting::clearChequeCalls();
        GLO::F_D = 0;
        // The general terms of the payment reach CREAR_ORDEN through globals and not through its
        // arguments. The numbering test compares them column by column, so a value changed here
        // has to be changed there: 7 March 2026 becomes year 2026, month 03 and day 07.
        GLO::F_INICIAL = makeDate(2026, 3, 7);
        GLO::N_CBTE = "CB-9";
        GLO::TPRERC = "EG";
        GLO::CAJA = "0001";
        GLO::TURNO = "001";
        GLO::FPF = "CHEQUE";
        GLO::BANCO = "01";
        GLO::SUCURSAL = "02";
        GLO::CTA_BCO = "111";
        GLO::BANCOT = "07";
        GLO::SUCURSALT = "08";
        GLO::CTA_BCOT = "999";
        GLO::N_CHEQUE = "CH-1";
        // The order line holds whole days and cuts the fraction off: 30.9 is written as 30, not
        // 31.
        GLO::PLAZO = 30.9;
        GLO::AMORTIZACION = 0;
        GLO::INDBENEF = "1";
        GLO::BENEFIARIO = "Beneficiaria";
        GLO::OBSERVACION = "Pago marzo";
        world();
    }
    void TearDown() override {
        // The log is closed before its path is emptied, and both happen before the temporary
        // directory is removed along with the fixture's members.
        log.file().close();
        log.file().setPath({});
        GLO::F_D = 0;
        SignedInTest::TearDown();
    }

    // Kept apart from SetUp because several tests empty these tables between cases and file the
    // same rows again. The accounts 2205, 1305 and GTO must be in IPF: an account missing there,
    // such as 9999 or OTRA, makes the run fail.
    void world() {
        row(PRO.def(), {{"IDTERCERO", "T1"}, {"NIT", "NIT-1"}, {"CUENTACXP", "2205"}, {"CUENTACXC", "1305"}});
        for (const char* imp : {"2205", "1305", "GTO"})
            row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", imp}});
        // CONSECUTIVO holds the last number given, so the next payment order is 42 and the next
        // collection order 8.
        row(GCSP.def(), {{"PREFIJO", "PNCIG"}, {"CONSECUTIVO", 41}});
        row(GCSP.def(), {{"PREFIJO", "CNCIG"}, {"CONSECUTIVO", 7}});
    }
    // Files a commitment of T1 in class P, due on 1 March 2026, whose invoice number is the same
    // as its key. Fields in `more` take the place of those above them, as when a case gives CLASE
    // "C".
    static void commitment(const char* key, double total, double paid = 0, const Fields& more = {}) {
        row(FCT.def(),
            {{"CNSFCT", key},
             {"COMPANIA", "C1"},
             {"CLASE", "P"},
             {"IDTERCERO", "T1"},
             {"N_FACTURA", key},
             {"VR_TOTAL", total},
             {"ACUM_PAG", paid},
             {"MONEDA", "COP"},
             {"COBRADOR", "COB"},
             {"F_VENCE", makeDate(2026, 3, 1)}},
            more);
    }
    // Item `n`: the payable line when `cxp`, otherwise an expense line.
    static void item(const char* key, int n, double total, bool cxp, const Fields& more = {}) {
        // The flag CXP_CXC and the account go together: 1 with 2205 for the payable line, 0 with
        // GTO for an expense. `total` is the line's full value, and its balance is that less the
        // ACUM_PAG a case may give in `more`.
        row(FCTI.def(),
            {{"CNSFCT", key},
             {"N_CUOTA", n},
             {"IMPUTACION", cxp ? "2205" : "GTO"},
             {"VR_TOTAL", total},
             {"DB_CR", "DB"},
             {"CXP_CXC", cxp ? "1" : "0"},
             {"CCOSTO", "CC1"},
             {"IDTERCERO", "T1"}},
            more);
    }
    // What an earlier order "O0" paid: its detail of `value` on item `n` of `key`, the payable
    // line's when `cxp` (the amounts it raised are the set-up's own).
    static void paidBefore(const char* key, int n, double value, bool cxp) {
        // These details stand behind the paid amounts a case gives its items. They carry the order
        // key O0, which details() leaves out, so they don't mix with the order under test.
        row(CIGH.def(), {{"CNSCIG", "O0"},
                         {"CNSFCT", key},
                         {"N_CUOTA", n},
                         {"IMPUTACION", cxp ? "2205" : "GTO"},
                         {"VALOR", value},
                         {"DB_CR", "DB"},
                         {"CXP_CXC", cxp ? "1" : "0"}});
    }
    // A posted credit note of `value` whose payable line is applied to `key` and reserved.
    static void reservedNote(const char* note, const char* key, double value, double paid = 0) {
        // A reserved line is one with ESTADO 1 and the placeholder XXX as its order key. The run
        // finds it, pays its balance of `value` less `paid` and puts the order's own key in place
        // of XXX.
        row(NDC.def(), {{"NDCCNS", note},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", "NC-1"},
                        {"CLASENOTA", "C"},
                        {"IDTERCERO", "T1"},
                        {"VALORT", value},
                        {"ACUMPAG", paid},
                        {"N_FACTURA", key}});
        row(NDCH.def(), {{"NDCCNS", note},
                         {"CNSFCT", key},
                         {"N_CUOTA", 1},
                         {"VALOR", value},
                         {"ACUMPAG", paid},
                         {"IMPUTACION", "2205"},
                         {"DB_CR", "DB"},
                         {"ESTADO", "1"},
                         {"CNSCIG", "XXX"},
                         {"CXP_CXC", "1"}});
    }
    // The row's balance is set to the very value to pay. A refusal for too low a balance can
    // therefore come just from what the run reads in the database, not from this row.
    static QUFCT1Row marked(const char* key, double toPay) {
        QUFCT1Row r;
        r.CNSFCT = key;
        r.MARCA = 1;
        r.MARCA_ICON = zort1::authorisation::BoxOn;
        r.VR_PARCIAL = toPay;
        r.SALDO = toPay;
        return r;
    }

    // The marking window's generation: log reset, transaction, the entry, commit or rollback.
    // Without `transaction` the entry alone, every write kept as it is made.
    int generate(const std::vector<QUFCT1Row>& rows, const char* thirdParty = "T1",
                 const std::vector<QUNDCRow>& noteRows = {}, const std::vector<QUFCT1Row>& crossRows = {},
                 bool transaction = true) {
        // Starts the log afresh, so that logLines() afterwards holds this run's messages and none
        // from the run before.
        log.ReiniciaLog();
        zort1::authorisation::InvoiceList invoices, crossings;
        zort1::authorisation::NoteList notes;
        for (const QUFCT1Row& r : rows) {
            // The lists are filled through their row buffer: the row is copied into it and add()
            // then files it. The order of the vectors becomes the order of the lists.
            invoices() = r;
            invoices.add();
        }
        for (const QUNDCRow& r : noteRows) {
            notes() = r;
            notes.add();
        }
        for (const QUFCT1Row& r : crossRows) {
            crossings() = r;
            crossings.add();
        }
        data::Context& c = data::ctx();
        // The arguments point at the three lists above, which must live until the call returns.
        // The outcome comes back in `result`: 0 when the run went well, 1 when it was refused.
        CrearOrdenArgs args{&invoices, &crossings, &notes, Q(thirdParty)};
        // Nothing can be undone on this path, so the one test that uses it passes lists that are
        // expected to succeed.
        if (!transaction) {
            EXPECT_TRUE(zort1::callExported(Q("CREAR_ORDEN"), args));
            return args.result;
        }
        EXPECT_TRUE(c.beginTransaction(kTables, 1000)) << c.errorText().toStdString();
        EXPECT_TRUE(zort1::callExported(Q("CREAR_ORDEN"), args));
        // The entry leaves commit and rollback to its caller. A refusal can come after several
        // tables have been written, and the rollback is what takes those writes away.
        if (args.result == 0)
            EXPECT_TRUE(c.commit()) << c.errorText().toStdString();
        else
            c.rollback();
        return args.result;
    }
    QStringList logLines() {
        // The log is closed first, so that what was written has reached the file before it is
        // read. A file that cannot be opened gives an empty list, the same as a run that logged
        // nothing.
        log.file().close();
        QFile f(log.file().path());
        QStringList lines;
        if (f.open(QIODevice::ReadOnly))
            for (const QString& l :
                 QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                lines << l.trimmed();
        return lines;
    }
    // Columns are joined by ":" and rows by a blank, so an empty last column shows as a trailing
    // colon: "1:300:DB:" is item 1, 300, DB and no IND_RET.
    static QString rows(const QString& query) { return queryRows(query); }
    // The details this run wrote, without those of the earlier order O0 that some cases file in
    // their set-up.
    QString details() {
        return rows(Q("SELECT N_CUOTA, VALOR, DB_CR, IND_RET FROM CIGH WHERE CNSCIG <> 'O0' ORDER BY CNSFCT, "
                      "N_CUOTA"));
    }
    // What a generation may change, to compare before and after a rollback.
    QString snapshot() {
        // Each query sorts its rows, so two snapshots of the same data are equal as text. MBC,
        // CIGN and the paid amounts of NDC are not in it: tests that depend on those add them to
        // the text themselves.
        return rows(Q("SELECT COUNT(*) FROM CIG")) + Q("|") + rows(Q("SELECT COUNT(*) FROM CIGD")) + Q("|") +
               rows(Q("SELECT COUNT(*) FROM CIGH")) + Q("|") +
               rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")) + Q("|") +
               rows(Q("SELECT CNSFCT, N_CUOTA, ACUM_PAG, CNSCIG FROM FCTI ORDER BY CNSFCT, N_CUOTA")) +
               Q("|") + rows(Q("SELECT NDCCNS, N_CUOTA, ACUMPAG, CNSCIG FROM NDCH ORDER BY NDCCNS")) +
               Q("|") + rows(Q("SELECT PREFIJO, CONSECUTIVO FROM GCSP ORDER BY PREFIJO"));
    }

    ScriptedUser user;
    QTemporaryDir dir;
    zort1::ProcessLog log;
};

// Each case pays one commitment F1 and compares the header, the order line, the details and the
// messages. The value to pay becomes a factor over the items' balances, and the header and line
// follow the payable detail, not the sum of the details.
TEST_P(OrderGeneration, TheValueToPayIsSpreadOverTheItemsByTheirBalances) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        double toPay;
        int flag;
        const char* header;  // CIG.VALOR, or "" for no order
        const char* line;    // CIGD.VALOR:DB_CR
        const char* details; // N_CUOTA:VALOR:DB_CR:IND_RET, in item order
        const char* message; // a message the user answers, or ""
    };
    const Case cases[] = {
        {"600 and 400 paying 500",
         [] {
             // The factor is 500 / 1000 = 0.5, so 600 gives 300 and 400 gives 200. Header and line
             // hold 300, the payable item's share, and not the 500 paid.
             commitment("F1", 1000);
             item("F1", 1, 600, true);
             item("F1", 2, 400, false);
         },
         500, 0, "300", "300:DB", "1:300:DB: 2:200:DB:", ""},
        {"a withholding of -100 makes the factor 1 paying 900",
         [] {
             // The withholding counts as -100, so the balances to spread over are 600 + 300 and
             // the factor is 900 / 900 = 1. Without that deduction it would be 0.9 and leave part
             // of each item unpaid.
             commitment("F1", 1000);
             item("F1", 1, 600, true);
             item("F1", 2, 300, false);
             item("F1", 3, 100, false, {{"N_NOTA", "R"}, {"DB_CR", "CR"}});
         },
         900, 0, "600", "600:DB", "1:600:DB: 2:300:DB: 3:100:CR:", ""},
        {"a withholding of +50 adds nothing",
         [] {
             // A withholding on the DB side is spread like the other items: 500 / 1000 = 0.5 gives
             // 300, 175 and 25.
             commitment("F1", 1000);
             item("F1", 1, 600, true);
             item("F1", 2, 350, false);
             item("F1", 3, 50, false, {{"N_NOTA", "R"}});
         },
         500, 0, "300", "300:DB", "1:300:DB: 2:175:DB: 3:25:DB:", ""},
        {"a withholding line with a provisional order key is taken whole",
         [] {
             // The provisional key TMP takes the line out of the spreading: its 100 is taken whole
             // and marked 1 in IND_RET. The other two stand at 0.55 of their values, 330 and 165,
             // and the line comes to 330 - 100 = 230.
             commitment("F1", 1000);
             item("F1", 1, 600, true);
             item("F1", 2, 300, false);
             item("F1", 3, 100, false, {{"N_NOTA", "R"}, {"DB_CR", "CR"}, {"CNSCIG", "TMP"}});
         },
         450, 0, "230", "230:DB", "1:330:DB: 2:165:DB: 3:100:CR:1", ""},
        {"three shares of 333.5 are each rounded",
         [] {
             // Half of 667 is 333.5, which is rounded up to 334 three times. The details add up to
             // 1002 although 1000.5 was to be paid: the rounding is done per detail and the
             // difference is not spread back.
             setting("CIG:RoundCIG", "1");
             commitment("F1", 2001);
             item("F1", 1, 667, true);
             item("F1", 2, 667, false);
             item("F1", 3, 667, false);
         },
         1000.5, 0, "334", "334:DB", "1:334:DB: 2:334:DB: 3:334:DB:", ""},
        // The second item was paid 410 and lowered to 400 since: its share is -10, which pays it
        // back down and is stored with the others.
        {"an item paid past its value takes a detail below 0",
         [] {
             // The balances are 600 - 300 = 300 and 400 - 410 = -10. The commitment's own balance
             // is 1000 - 300 = 700, paid in full, so both balances are taken as they are, the
             // negative one included.
             commitment("F1", 1000, 300);
             item("F1", 1, 600, true, {{"ACUM_PAG", 300}});
             item("F1", 2, 400, false, {{"ACUM_PAG", 410}});
             paidBefore("F1", 1, 300, true);
             paidBefore("F1", 2, 410, false);
         },
         700, 0, "300", "300:DB", "1:300:DB: 2:-10:DB:", ""},
        {"a commitment due after the limit is skipped",
         [] {
             // The commitment falls due on 1 March and the limit is 28 February. Skipping it is
             // not a failure: the run returns 0 and makes no order.
             GLO::F_D = makeDate(2026, 2, 28);
             commitment("F1", 1000);
             item("F1", 1, 1000, true);
         },
         500, 0, "", "", "", ""},
        {"a reserved credit note of 150, found by the NIT, lowers line and header",
         [] {
             // The note is written as a detail of its own after the two items, with number 3. Line
             // and header fall from 300 to 300 - 150 = 150, while the items' details stay at 300
             // and 200.
             commitment("F1", 1000);
             item("F1", 1, 600, true);
             item("F1", 2, 400, false);
             reservedNote("N1", "F1", 150);
         },
         500, 0, "150", "150:DB", "1:300:DB: 2:200:DB: 3:150:DB:", ""},
        {"an account blank in the third party is read from its variable",
         [this] {
             // With no account in PRO, the run looks in VGSD for the third party's variable
             // PRO:CXP and uses GTO from there. GTO is in IPF, so the account check passes.
             exec(Q("UPDATE PRO SET CUENTACXP = ''"));
             row(VGSD.def(),
                 {{"USO", "Tercero"}, {"IDENTIFICADOR", "T1"}, {"IDVARIABLE", "PRO:CXP"}, {"DATO", "GTO"}});
             commitment("F1", 1000);
             item("F1", 1, 1000, true);
         },
         500, 0, "500", "500:DB", "1:500:DB:", ""},
        {"a missing account stops the invoice path",
         [this] {
             // The account 9999 is not in IPF. The user is told by a message and the run returns
             // 1, but nothing goes to the log, which the loop below checks for this case as well.
             exec(Q("UPDATE PRO SET CUENTACXP = '9999'"));
             commitment("F1", 1000);
             item("F1", 1, 1000, true);
         },
         500, 1, "", "", "", "Cuenta por Pagar del Tercero no Encontrada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t :
             {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "NDC", "NDCH", "VGSD", "VSV", "PRO", "IPF", "GCSP"})
            exec(Q("DELETE FROM ") + Q(t));
        // The common rows are filed before the case's own set-up, because some cases then change
        // the third party's account.
        world();
        // One case sets a due-date limit, which would hide the commitment in the cases after it.
        GLO::F_D = 0;
        user.driver.reset();
        c.setUp();
        // The answer has to be waiting before the run starts, since the message comes up in the
        // middle of it.
        if (*c.message) user.driver.answer(Q(c.message), Button::OK);
        EXPECT_EQ(generate({marked("F1", c.toPay)}), c.flag);
        EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q(c.header));
        EXPECT_EQ(rows(Q("SELECT VALOR, DB_CR FROM CIGD")), Q(c.line));
        EXPECT_EQ(details(), Q(c.details));
        EXPECT_TRUE(logLines().isEmpty()) << logLines().join(Q("\n")).toStdString();
        expectPaidAsReckoned({Q("F1")});
        if (*c.message) {
            ASSERT_EQ(user.driver.messages().size(), 1u);
            EXPECT_EQ(user.driver.messages()[0].box.caption, Q("Revise"));
        } else {
            EXPECT_TRUE(user.driver.messages().empty());
        }
    }
}

TEST_P(OrderGeneration, TheOrderIsNumberedAndWrittenWithTheGeneralTermsOfThePayment) {
    struct Case {
        const char* clase;
        const char* number;
        const char* banks; // BANCO:CTA_BCO:BANCOT:CTA_BCOT
    };
    // Class P draws from the prefix PNCIG, where 41 gives 42, and class C from CNCIG, where 7
    // gives 8. Both are padded to eight digits. A collection order also has its two banks the
    // other way round.
    for (const Case& c : {Case{"P", "00000042", "01:111:07:999"}, Case{"C", "00000008", "07:999:01:111"}}) {
        SCOPED_TRACE(c.clase);
        for (const char* t : {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "MBC"})
            exec(Q("DELETE FROM ") + Q(t));
        // The class of the order comes from this global, and the commitment filed below is given
        // the same class.
        GLO::CLASE_NOM = c.clase;
        commitment("F1", 1000, 0, {{"CLASE", c.clase}});
        item("F1", 1, 600, true, {{"IMPUTACION", c.clase == QLatin1String("P") ? "2205" : "1305"}});
        // The second item belongs to the advance M1, so paying it also updates MBC.
        item("F1", 2, 400, false, {{"CNSMBC", "M1"}, {"IND_ANTICIPO", "S"}});
        row(MBC.def(), {{"CNSMBC", "M1"}, {"COMPANIA", "C1"}, {"IND_ANTICIPO", 1}, {"PAGO_ANTICIPO", 50.0}});
        ASSERT_EQ(generate({marked("F1", 500)}), 0);
        const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
        // Year, month and day, then the time of day as plain digits.
        EXPECT_TRUE(QRegularExpression(Q("^[0-9]{9,15}$")).match(key).hasMatch()) << key.toStdString();
        // The key is built from the machine's date at the time of the run, while the order's own
        // date further down is the one in F_INICIAL.
        EXPECT_TRUE(key.startsWith(QDate::currentDate().toString(Q("yyyyMMdd")))) << key.toStdString();
        // DESDE and HASTA are the first and last order the run made. One run makes one order, so
        // both hold the same key.
        EXPECT_EQ(GLO::DESDE.clip(), key);
        EXPECT_EQ(GLO::HASTA.clip(), key);
        EXPECT_EQ(
            rows(Q("SELECT N_ORDEN, N_CBTE, ORIGEN, COMPANIA, CLASE, IDTERCERO, TIPO, CAJA, TURNO, USUARIO, "
                   "ANO, MES, DIA, IND_BENEF, NOM_BENEFICIARIO, OBSERVACIONES, IND_TASA FROM CIG")),
            Q(c.number) + Q(":CB-9:CF:C1:") + Q(c.clase) +
                Q(":T1:EG:0001:001:ANA:2026:03:07:1:Beneficiaria:"
                  "Pago marzo:0"));
        // The ten characters are the date itself. A database may return a time after it.
        EXPECT_EQ(scalar(Q("SELECT FECHA FROM CIG")).left(10), Q("2026-03-07"));
        EXPECT_EQ(rows(Q("SELECT BANCO, CTA_BCO, BANCOT, CTA_BCOT FROM CIGD")), Q(c.banks));
        EXPECT_EQ(
            rows(Q("SELECT N_FACTURA, COBRADOR, FORMAPAGO, N_CHEQUE, PLAZO, SALDO_FCT, CNSCIG FROM CIGD")),
            Q("F1:COB:CHEQUE:CH-1:30:500:") + key);
        EXPECT_EQ(
            rows(
                Q("SELECT CNSCIG, MONEDA, N_FACTURA, CCOSTO, IDTERCERO, CNSMBC FROM CIGH WHERE N_CUOTA = 2")),
            key + Q(":COP:F1:CC1:T1:M1"));
        // The commitment is raised by its payable detail, 300, and not by the 500 paid. The items
        // are raised by their own details, 300 and 200, and their order key stays blank because
        // neither had one before.
        EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT")), Q("300"));
        EXPECT_EQ(rows(Q("SELECT N_CUOTA, ACUM_PAG, CNSCIG FROM FCTI ORDER BY N_CUOTA")), Q("1:300: 2:200:"));
        // The advance's applied part becomes what its advance lines apply (the line's value, no
        // amount recorded on it), though the order pays half of it.
        EXPECT_EQ(rows(Q("SELECT PAGO_ANTICIPO FROM MBC")), Q("400"));
    }
}

TEST_P(OrderGeneration, OnlyAWithholdingLineWithAProvisionalKeyTakesTheOrdersKey) {
    // Item 3 carries the provisional key TMP. The run replaces it with the order's key, and the
    // keys of items 1 and 2, which were blank, stay blank.
    commitment("F1", 1000);
    item("F1", 1, 600, true);
    item("F1", 2, 300, false);
    item("F1", 3, 100, false, {{"N_NOTA", "R"}, {"DB_CR", "CR"}, {"CNSCIG", "TMP"}});
    ASSERT_EQ(generate({marked("F1", 900)}), 0);
    const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, CNSCIG FROM FCTI ORDER BY N_CUOTA")), Q("1: 2: 3:") + key);
}

TEST_P(OrderGeneration, APrefixWithoutNumberingGivesADayAndTimeNumberAndNoFlag) {
    // With GCSP empty there is no number to draw. The user is told and the run still goes on to a
    // result of 0, with a number made from the day and the time.
    exec(Q("DELETE FROM GCSP"));
    commitment("F1", 1000);
    item("F1", 1, 1000, true);
    user.driver.answer(Q("Revise Consecutivos para Prefijo PNCIG"), Button::OK);
    ASSERT_EQ(generate({marked("F1", 1000)}), 0);
    ASSERT_EQ(user.driver.messages().size(), 1u);
    EXPECT_EQ(user.driver.messages()[0].box.caption, Q(" Revise GCSP"));
    EXPECT_EQ(GLO::PREFIJOCNS.clip(), Q("PNCIG"));
    const QString number = rows(Q("SELECT N_ORDEN FROM CIG"));
    // Comparing the start and the length shows that something follows the day, without depending
    // on the moment the test runs.
    EXPECT_TRUE(number.startsWith(QString::number(today()))) << number.toStdString();
    EXPECT_GT(number.size(), QString::number(today()).size());
}

TEST_P(OrderGeneration, UnderRoundingPaidAmountsAndOrderValuesAreWholeButNoteLinesAreNot) {
    // The whole balance is paid, so the factor is 1: 600.5 becomes 601 and 400.3 becomes 400. The
    // note's balance of 150.4 - 0.25 = 150.15 becomes a detail of 150. Line and header are 601 -
    // 150 = 451.
    setting("CIG:RoundCIG", "1");
    commitment("F1", 1000.8);
    item("F1", 1, 600.5, true);
    item("F1", 2, 400.3, false);
    reservedNote("N1", "F1", 150.4, 0.25);
    ASSERT_EQ(generate({marked("F1", 1000.8)}), 0);
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI ORDER BY N_CUOTA")), Q("1:601 2:400"));
    EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT")), Q("601"));
    // The note's header is rounded: 0.25 + 150 = 150.25 is kept as 150, whereas its line keeps the
    // 0.25.
    EXPECT_EQ(rows(Q("SELECT ACUMPAG FROM NDC")), Q("150"));
    // The note line's detail is 150 once rounded; its paid amount is raised by it and not rounded.
    EXPECT_EQ(rows(Q("SELECT ACUMPAG, IND_FCT FROM NDCH")), Q("150.25:1"));
    // The placeholder key XXX has given way to the key of the order that paid the note.
    EXPECT_EQ(rows(Q("SELECT CNSCIG FROM NDCH")), rows(Q("SELECT CNSCIG FROM CIG")));
    EXPECT_EQ(details(), Q("1:601:DB: 2:400:DB: 3:150:DB:"));
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIGD")), Q("451"));
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q("451"));
}

// A detail below 0 moved its item's paid amount and is stored, so that the order says what paid
// it; one of 0 moved nothing and is not.
TEST_P(OrderGeneration, ADetailBelowZeroIsStoredWithWhatItPaidAndOneOfZeroIsNot) {
    // The items add up to 1000 + 0 - 100 + 100 = 1000, so paying 1000 gives a factor of 1 and each
    // balance is taken as it is. Number 2 has a balance of 0 and is the one item without a detail.
    commitment("F1", 1000);
    item("F1", 1, 1000, true);
    item("F1", 2, 0, false);
    item("F1", 3, -100, false, {{"ACUM_PAG", 0.0}});
    item("F1", 4, 100, false);
    ASSERT_EQ(generate({marked("F1", 1000)}), 0);
    EXPECT_EQ(details(), Q("1:1000:DB: 3:-100:DB: 4:100:DB:"));
    EXPECT_EQ(rows(Q("SELECT N_CUOTA, ACUM_PAG FROM FCTI ORDER BY N_CUOTA")), Q("1:1000 2:0 3:-100 4:100"));
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIGD")), Q("1000"));
    expectPaidAsReckoned({Q("F1")});
}

TEST_P(OrderGeneration, ARefusedWriteIsLoggedAndTheRollbackLeavesEverythingAsItWas) {
    struct Case {
        const char* operation;
        const char* table;
        const char* when;
        const char* line;
    };
    // Each case refuses one kind of write and gives the log line expected for it. An item is named
    // by its account, key and number, a note line likewise, while a note itself is named by its
    // number NC-1 and not by its key N1.
    const Case cases[] = {
        {"UPDATE", "FCTI", "NEW.N_CUOTA = 2",
         "ERROR AL ACTUALIZAR ITEM DE FACTURA PARA IMPUTACIÓN GTO, CONSECUTIVO F1 ITEM 2"},
        {"UPDATE", "FCT", "", "ERROR AL ACTUALIZAR FACTURA F1"},
        {"UPDATE", "NDCH", "",
         "ERROR AL ACTUALIZAR ITEM DE NOTA PARA IMPUTACIÓN 2205, CONSECUTIVO N1 ITEM 1"},
        {"UPDATE", "NDC", "", "ERROR AL ACTUALIZAR NOTA NC-1"},
        {"INSERT", "CIG", "", "ERROR AL CREAR ORDEN (CIG)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The order tables need no emptying here: each run in this loop is refused, and its
        // rollback leaves no order behind.
        for (const char* t : {"FCT", "FCTI", "NDC", "NDCH"})
            exec(Q("DELETE FROM ") + Q(t));
        commitment("F1", 1000);
        item("F1", 1, 600, true);
        item("F1", 2, 400, false);
        reservedNote("N1", "F1", 50);
        // Sets a trigger that refuses the write with the text "fila protegida", limited to the
        // rows that meet `when` if one is given.
        refuse(c.operation, c.table, "fila protegida", c.when);
        const QString before = snapshot();
        EXPECT_EQ(generate({marked("F1", 500)}), 1);
        const QStringList lines = logLines();
        // Exactly one line: the run stops at the first refusal and does not report what would have
        // failed after it.
        ASSERT_EQ(lines.size(), 1) << lines.join(Q("\n")).toStdString();
        EXPECT_EQ(lines[0], Q(c.line));
        EXPECT_EQ(snapshot(), before);
        // The trigger has to go before the next case, or two writes would be refused at once.
        // PostgreSQL needs the table's name to drop a trigger, which the other databases here do
        // not take.
        exec(Q("DROP TRIGGER refuse_") + Q(c.operation).toLower() + Q("_") + Q(c.table).toLower() +
             (isPostgres() ? Q(" ON ") + Q(c.table) : QString()));
    }
}

// More items than one statement writes (each of whole cents): each item paid, and a refusal in a
// later statement names its item and leaves everything as it was.
TEST_P(OrderGeneration, AnOrderOfManyItemsPaysEachAndARefusedOneIsNamed) {
    const int n = 600;
    commitment("F1", 1000);
    item("F1", 1, 1000, true);
    // Item 2 is worth 1.02, item 3 1.03 and so on. Every seventh item already carries an order
    // key, "ANTES", so that replacing an existing key and leaving a blank one can both be counted.
    for (int i = 2; i <= n; ++i)
        item("F1", i, (100 + i) / 100.0, false, {{"CNSCIG", i % 7 == 0 ? "ANTES" : ""}});
    const QString before = snapshot();
    // The refused run comes first. The second, where 0 stands for no refusal, then starts from the
    // same rows and would fail if the rollback had left a part of the first.
    for (int refused : {550, 0}) {
        SCOPED_TRACE(refused);
        if (refused)
            refuse("UPDATE", "FCTI", "fila protegida",
                   qPrintable(Q("NEW.N_CUOTA = ") + QString::number(refused)));
        EXPECT_EQ(generate({marked("F1", 1000)}), refused ? 1 : 0);
        if (refused) {
            EXPECT_EQ(logLines(), QStringList{Q("ERROR AL ACTUALIZAR ITEM DE FACTURA PARA IMPUTACIÓN GTO, "
                                                "CONSECUTIVO F1 ITEM ") +
                                              QString::number(refused)});
            EXPECT_EQ(snapshot(), before);
            exec(isPostgres() ? Q("DROP TRIGGER refuse_update_fcti ON FCTI")
                              : Q("DROP TRIGGER refuse_update_fcti"));
            continue;
        }
        // The payable item alone makes up the commitment's 1000, so the factor is 1 and each
        // item's paid amount must equal its value exactly.
        EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCTI WHERE ACUM_PAG = VR_TOTAL")), QString::number(n));
        EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT")), Q("1000"));
        // The run's key where an item had an order's key, and nowhere else.
        EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCTI WHERE CNSCIG IN (SELECT CNSCIG FROM CIG)")),
                  QString::number((n / 7)));
        // The other 600 - 85 = 515 items still have a blank order key.
        EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCTI WHERE CNSCIG = ' '")), QString::number(n - n / 7));
    }
}

TEST_P(OrderGeneration, AProcessKilledWhileWritingTheOrderLeavesTheDatabaseUnchanged) {
    commitment("F1", 1000);
    item("F1", 1, 600, true);
    item("F1", 2, 400, false, {{"CNSMBC", "M1"}, {"IND_ANTICIPO", "S"}});
    row(MBC.def(), {{"CNSMBC", "M1"}, {"COMPANIA", "C1"}});
    reservedNote("N1", "F1", 150);
    // MBC is added because the advance is among the writes and snapshot() does not read it.
    const QString before = snapshot() + rows(Q("SELECT PAGO_ANTICIPO FROM MBC"));
    // Another user's generation killed after each write of the order, before its commit.
    for (const char* at : {"FCTI", "MBC", "FCT", "NDCH", "NDC", "CIGH", "CIGD", "CIG"}) {
        SCOPED_TRACE(at);
        // A separate process runs the same generation: third party T1, the table to stop at,
        // commitment F1 and 500 to pay.
        Worker w(config(), {Q("order"), Q("T1"), Q(at), Q("F1"), Q("500")});
        ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
        // The kill waits for this line, which says that the write has been made. Killed any
        // earlier, the process might have had nothing to undo and the test would pass without
        // proving anything.
        ASSERT_EQ(w.nextLine(), Q("at ") + Q(at)) << w.errors().toStdString();
        w.kill();
        // Read from this process's own connection after the other is gone, so it shows what
        // another user would find.
        EXPECT_EQ(snapshot() + rows(Q("SELECT PAGO_ANTICIPO FROM MBC")), before);
    }
}

TEST_P(OrderGeneration, ARefusedStatementIsLoggedWithTheDatabasesText) {
    // The blank account sends the run to VGSD, and dropping that table makes the query fail. The
    // user gets the same message as for a missing account, and the log tells the real cause.
    exec(Q("UPDATE PRO SET CUENTACXP = ''"));
    exec(Q("DROP TABLE VGSD"));
    commitment("F1", 1000);
    item("F1", 1, 1000, true);
    user.driver.answer(Q("Cuenta por Pagar del Tercero no Encontrada"), Button::OK);
    EXPECT_EQ(generate({marked("F1", 1000)}), 1);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    const QString statement =
        Q("SELECT * FROM VGSD WHERE VGSD.USO = 'Tercero' AND VGSD.IDENTIFICADOR = 'T1' AND "
          "VGSD.IDVARIABLE = 'PRO:CXP'");
    EXPECT_TRUE(lines[0].startsWith(Q("ERROR EN SENTENCIA SQL ") + statement + Q(" ")))
        << lines[0].toStdString();
    // The text after the statement is the database's own and differs from one to another, so it is
    // enough that there is some.
    EXPECT_GT(lines[0].size(), (Q("ERROR EN SENTENCIA SQL ") + statement + Q(" ")).size());
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), Q("0"));
}

TEST_P(OrderGeneration, ChequesAreAskedForPaymentOrdersWhenTheMenuSettingIsZero) {
    struct Case {
        const char* clase;
        const char* menu;
        bool account;
        int calls;
    };
    // A cheque is asked for when the class is P and SYS:MENU is 0. The last case shows that a
    // refused run asks too: the request goes out with an empty key because there is no order.
    for (const Case& c : {Case{"P", "0", true, 1}, Case{"C", "0", true, 0}, Case{"P", "1", true, 0},
                          Case{"P", "0", false, 1}}) {
        SCOPED_TRACE(std::string(c.clase) + c.menu + (c.account ? "" : " without account"));
        for (const char* t : {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "VSV"})
            exec(Q("DELETE FROM ") + Q(t));
        // Each case sets the account again, since the last one replaces it with 9999, which is not
        // in IPF.
        exec(Q("UPDATE PRO SET CUENTACXP = ") + Q(c.account ? "'2205'" : "'9999'"));
        accounting::clearChequeCalls();
        user.driver.reset();
        setting("SYS:MENU", c.menu);
        GLO::CLASE_NOM = c.clase;
        commitment("F1", 1000, 0, {{"CLASE", c.clase}});
        item("F1", 1, 1000, true);
        if (!c.account) user.driver.answer(Q("Cuenta por Pagar del Tercero no Encontrada"), Button::OK);
        EXPECT_EQ(generate({marked("F1", 1000)}), c.account ? 0 : 1);
        // The number of requests is asserted before the first is read, so a missing request ends
        // the test instead of reading past the end.
        ASSERT_EQ(accounting::chequeCalls().size(), static_cast<size_t>(c.calls));
        if (c.calls == 0) continue;
        const accounting::ChequeCall call = accounting::chequeCalls()[0];
        EXPECT_EQ(call.table, Q("CIG"));
        EXPECT_EQ(call.texts, QStringList(6, QString()));
        // The request must name the order that was really written. The check below guards against
        // both sides being empty.
        EXPECT_EQ(call.key, c.account ? rows(Q("SELECT CNSCIG FROM CIG")) : QString());
        if (c.account) {
            EXPECT_FALSE(call.key.isEmpty());
        }
    }
}

TEST_P(OrderGeneration, UnmarkedRowsAreIgnoredAndMarkedOnesTakenInListOrder) {
    commitment("F1", 1000);
    item("F1", 1, 1000, true);
    commitment("F2", 500);
    item("F2", 1, 500, true);
    commitment("F3", 200);
    item("F3", 1, 200, true);
    // This row differs from a marked one in nothing but MARCA, so its 500 to pay shows that the
    // mark decides and not the value.
    QUFCT1Row unmarked = marked("F2", 500);
    unmarked.MARCA = 0;
    // The header is 200 + 1000 = 1200: F2's 500 is not in it, and its paid amount stays 0.
    ASSERT_EQ(generate({marked("F3", 200), unmarked, marked("F1", 1000)}), 0);
    EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")), Q("F1:1000 F3:200"));
    EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q("1200"));
    EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'F2'")), Q("0"));
}

TEST_P(OrderGeneration, ACommitmentPaidInFullSinceItWasListedIsRefusedWithTheBalanceReadNow) {
    // The list row still claims a balance of 1000, as if it had been read before someone else
    // paid. The run reads the commitment again, finds 1000 - 1000 = 0 and refuses.
    commitment("F1", 1000, 1000);
    item("F1", 1, 1000, true, {{"ACUM_PAG", 1000.0}});
    EXPECT_EQ(generate({marked("F1", 1000)}), 1);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], Q("Saldo de la Factura F1 es (0.00) Menor que Valor a Pagar (1,000.00)"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGH")), Q("0"));
}

// A commitment with nothing to pay is left out; a run with nothing to pay writes nothing and draws
// no number. A value above the balance read inside the run is refused in the dialog's words.
TEST_P(OrderGeneration, WhatIsPaidIsAtMostTheBalanceReadNowAndNeverNothing) {
    struct Case {
        const char* name;
        double toPay; // on F1, worth 1,000 of which 300 are paid; F2 (500) is paid whole beside it
        int flag;
        const char* lines; // CNSFCT:VALOR of the order's lines, "" for no order
        const char* log;
    };
    // Not a number compares false with everything, so a plain test for "above" or "below" lets it
    // through. The case requires it to count as nothing to pay.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // F1 has 1000 - 300 = 700 left. Values under a cent count as nothing and leave F1 out while F2
    // is paid. 700 passes and 700.01 is refused, and a negative value is refused and not skipped.
    const Case cases[] = {
        {"zero", 0, 0, "F2:500", ""},
        {"minus zero", -0.0, 0, "F2:500", ""},
        {"less than a cent", 0.004, 0, "F2:500", ""},
        {"1e-300", 1e-300, 0, "F2:500", ""},
        {"not a number", nan, 0, "F2:500", ""},
        {"the balance", 700, 0, "F1:700 F2:500", ""},
        {"a cent above the balance", 700.01, 1, "",
         "Saldo de la Factura F1 es (700.00) Menor que Valor a Pagar (700.01)"},
        {"negative", -5, 1, "", "No Puede Generar Ordenes con Valor Negativo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"FCT", "FCTI", "CIG", "CIGD", "CIGH"})
            exec(Q("DELETE FROM ") + Q(t));
        commitment("F1", 1000, 300);
        item("F1", 1, 1000, true, {{"ACUM_PAG", 300.0}});
        commitment("F2", 500);
        item("F2", 1, 500, true);
        const QString before = snapshot();
        EXPECT_EQ(generate({marked("F1", c.toPay), marked("F2", 500)}), c.flag);
        EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")), Q(c.lines));
        // A refusal of F1 takes F2 with it: the snapshot is unchanged, the order number included.
        if (c.flag != 0) {
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(logLines(), QStringList{Q(c.log)});
        }
    }
    // Nothing to pay on any: no order, no number drawn.
    exec(Q("DELETE FROM CIG"));
    const QString before = snapshot();
    // 0.004 is less than a cent, so neither commitment has anything to pay. The run returns 0, and
    // DESDE, which earlier runs had filled with a key, is blank again.
    EXPECT_EQ(generate({marked("F1", 0), marked("F2", 0.004)}), 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(GLO::DESDE.isBlank());
}

// The terms an order line holds as whole numbers: a value none can hold fails the run, never
// becomes whatever the conversion gives.
TEST_P(OrderGeneration, TermsNoLineCanHoldFailTheRun) {
    commitment("F1", 1000);
    item("F1", 1, 1000, true);
    const QString before = snapshot();
    // 2147483648 is one more than the largest 32-bit whole number, 2147483647. It is the nearest
    // value above the range, while the others lie far outside it or are infinite.
    for (const double term : {1e300, -1e300, 2147483648.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(term);
        GLO::PLAZO = term;
        // The term is found unfit before anything of the order stays: one log line, and neither a
        // paid amount nor a number has moved.
        EXPECT_EQ(generate({marked("F1", 1000)}), 1);
        EXPECT_EQ(snapshot(), before);
        ASSERT_EQ(logLines().size(), 1);
        EXPECT_TRUE(logLines()[0].startsWith(Q("ERROR Plazo ("))) << logLines()[0].toStdString();
    }
    // 1000000 fits and is stored as it is, and 30.9 is cut to 30. The refused runs left F1 unpaid,
    // so it can still be paid in full here.
    GLO::PLAZO = 1e6;
    GLO::AMORTIZACION = 30.9;
    EXPECT_EQ(generate({marked("F1", 1000)}), 0);
    EXPECT_EQ(rows(Q("SELECT PLAZO, AMORTIZACION FROM CIGD")), Q("1000000:30"));
    // These globals outlive the test, so the extreme values are taken out at the end.
    GLO::PLAZO = 0;
    GLO::AMORTIZACION = 0;
}

TEST_P(OrderGeneration, AnEmptyFirstListDoesNothing) {
    // With no commitments at all the run returns 0 at once: no order and no cheque request.
    EXPECT_EQ(generate({}), 0);
    EXPECT_TRUE(accounting::chequeCalls().empty());
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG")), Q("0"));
}

// The marked notes and the crossed commitments inside the run's order.

// A note of the payables of T1 with its payable line (1) and an expense line (2), both of `value`.
void payableNote(const char* key, const char* clase, double value, const Fields& more = {}) {
    // The side of the payable line follows the kind of note: a credit note (C) debits it and a
    // debit note (D) credits it. The expense line takes the opposite side, so the note balances.
    const char* side = QLatin1String(clase) == QLatin1String("C") ? "DB" : "CR";
    row(NDC.def(),
        {{"NDCCNS", key},
         {"COMPANIA", "C1"},
         {"CLASE", "P"},
         {"N_NOTA", Q("N-") + Q(key)},
         {"CLASENOTA", clase},
         {"IDTERCERO", "T1"},
         {"VALORT", value}},
        more);
    row(NDCH.def(), {{"NDCCNS", key},
                     {"N_CUOTA", 1},
                     {"VALOR", value},
                     {"IMPUTACION", "2205"},
                     {"DB_CR", side},
                     {"CXP_CXC", "1"},
                     {"TP_APLICACION", "1"},
                     {"IDTERCERO", "T1"}});
    row(NDCH.def(), {{"NDCCNS", key},
                     {"N_CUOTA", 2},
                     {"VALOR", value},
                     {"IMPUTACION", "GTO"},
                     {"DB_CR", QLatin1String(side) == QLatin1String("DB") ? "CR" : "DB"},
                     {"IDTERCERO", "T1"}});
}

// Passing 0 as the mark gives a note that is in the list but not chosen.
QUNDCRow listedNote(const char* key, std::uint8_t mark = 1) {
    QUNDCRow r;
    r.NDCCNS = key;
    r.MARCA = mark;
    return r;
}

// A receivable commitment of T1, its receivable line first, then its other items.
void receivable(const char* key, double total, const std::vector<double>& items) {
    // The first value in `items` is the receivable line on account 1305, and the rest are its
    // counterparts on GTO. An empty list files the commitment alone, which lets a test add items
    // in another order.
    row(FCT.def(), {{"CNSFCT", key},
                    {"COMPANIA", "C1"},
                    {"CLASE", "C"},
                    {"IDTERCERO", "T1"},
                    {"N_FACTURA", Q("FV-") + Q(key)},
                    {"VR_TOTAL", total},
                    {"MONEDA", "COP"}});
    for (size_t i = 0; i < items.size(); ++i)
        row(FCTI.def(), {{"CNSFCT", key},
                         {"N_CUOTA", int(i + 1)},
                         {"IMPUTACION", i == 0 ? "1305" : "GTO"},
                         {"VR_TOTAL", items[i]},
                         {"DB_CR", i == 0 ? "DB" : "CR"},
                         {"CXP_CXC", i == 0 ? "1" : "0"},
                         {"TP_APLICACION", "1"},
                         {"IDTERCERO", "T1"}});
}

// A receivable note of T1 of `value` for `commitment`, applied in part: its two lines posted and
// reserved, waiting for an order.
void receivableReservedNote(const char* key, const char* commitment, double value) {
    row(NDC.def(), {{"NDCCNS", key},
                    {"COMPANIA", "C1"},
                    {"CLASE", "C"},
                    {"N_NOTA", key},
                    {"CLASENOTA", "C"},
                    {"IDTERCERO", "T1"},
                    {"CNSFCT", commitment},
                    {"VALORT", value}});
    for (int n : {1, 2})
        row(NDCH.def(), {{"NDCCNS", key},
                         {"CNSFCT", commitment},
                         {"N_CUOTA", n},
                         {"VALOR", value},
                         {"IMPUTACION", n == 1 ? "1305" : "GTO"},
                         {"CXP_CXC", n == 1 ? "1" : "0"},
                         {"MCPCNS", "V1"},
                         {"CNSCIG", "XXX"},
                         {"ESTADO", "1"}});
}

// `value` is what is set off against the order, and `pendingNotes` the part of the balance already
// covered by reserved notes. They are separate: a row may have 0 to cross and still bring notes.
QUFCT1Row crossed(const char* key, double value, double pendingNotes = 0) {
    QUFCT1Row r;
    r.CNSFCT = key;
    r.MARCA = 1;
    r.VR_PARCIAL = value;
    r.VR_NOTAS = pendingNotes;
    return r;
}

// The lines a note moves are written a few hundred to a statement: past the first statement every
// line still moves, and the header is their sum.
TEST_P(OrderGeneration, ANoteSpreadOverMoreLinesThanOneStatementTakesMovesEveryLine) {
    std::vector<QByteArray> keys;
    std::vector<QUFCT1Row> marks;
    // Keys run from F000 to F500, padded so that they have the same length. They are kept in a
    // vector because the rows below are built from pointers into them.
    for (int i = 0; i < 501; ++i)
        keys.push_back(QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1());
    for (const QByteArray& k : keys) {
        commitment(k.constData(), 100);
        item(k.constData(), 1, 100, true);
        marks.push_back(marked(k.constData(), 100));
    }
    // The order is 501 * 100 = 50100 and the note 50.1, a factor of 0.001. Each line falls by 0.1
    // to 99.9 and the header to 50049.9. The queries allow 0.05 either way because the sums are
    // floating point.
    payableNote("N1", "C", 50.1);
    ASSERT_EQ(generate(marks, "T1", {listedNote("N1")}), 0);
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIGD WHERE VALOR > 99.85 AND VALOR < 99.95")), Q("501"));
    EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM CIG WHERE VALOR > 50049.85 AND VALOR < 50049.95")), Q("1"));
}

TEST_P(OrderGeneration, MarkedNotesAndCrossedCommitmentsMoveTheOrderInProportionAndEndSettled) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<std::pair<const char*, double>> toPay;
        std::vector<QUNDCRow> notes;
        std::vector<QUFCT1Row> crossings;
        const char* lines;  // CNSFCT:VALOR
        const char* header; // CIG.VALOR
        const char*
            shares; // CIGN: CNSFCT:N_CUOTA:VALOR:VR_CIG:VR_CIGD:FACTOR:DB_CR:CLASENOTA:NDCCNS:N_NOTA:N_NDCH
        const char* details; // CIGH of the paths: CNSFCT:N_CUOTA:VALOR:N_NDCH:CLASENOTA:TP_APLICACION
        const char*
            notes_;       // NDC NDCCNS:ACUMPAG, then NDCH NDCCNS:N_CUOTA:ESTADO:ACUMPAG:CNSCIG (K the order)
        const char* paid; // receivables: FCT CNSFCT:ACUM_PAG, then FCTI CNSFCT:N_CUOTA:ACUM_PAG
    };
    // A marked note or a crossing is turned into a factor over the order's value, and each order
    // line moves by its share, recorded in CIGN. The fields below give what each table must hold
    // after the run, with K for the order's key.
    const Case cases[] = {
        {"a debit note of 100 and a credit note of 300 over lines of 600 and 400",
         [] {
             // Over an order of 1000 the factors are 100 / 1000 = 0.1 and 300 / 1000 = 0.3. A
             // debit note raises and a credit note lowers, so F1 becomes 600 + 60 - 180 = 480 and
             // F2 400 + 40 - 120 = 320.
             payableNote("N1", "D", 100);
             payableNote("N2", "C", 300);
         },
         {{"F1", 600}, {"F2", 400}},
         {listedNote("N1"), listedNote("N2")},
         {},
         "F1:480 F2:320",
         "800",
         "F1:1:60:1000:600:0.1:CR:D:N1:N-N1:1 F1:2:180:1000:600:0.3:DB:C:N2:N-N2:1 "
         "F2:1:40:1000:400:0.1:CR:D:N1:N-N1:1 F2:2:120:1000:400:0.3:DB:C:N2:N-N2:1",
         "N1:1:100:1:D:1 N1:2:100:2:D: N2:3:300:1:C:1 N2:4:300:2:C:",
         "N1:100 N2:300|N1:1:1:100:K N1:2:1:100:K N2:1:1:300:K N2:2:1:300:K",
         "|"},
        {"equal debit and credit",
         [] {
             // The two notes cancel out, so no shares are written and the lines stay as they were.
             // Their details are still stored with the order, while the notes keep a paid amount
             // of 0 and no order key.
             payableNote("N1", "D", 100);
             payableNote("N2", "C", 100);
         },
         {{"F1", 600}, {"F2", 400}},
         {listedNote("N1"), listedNote("N2")},
         {},
         "F1:600 F2:400",
         "1000",
         "",
         "N1:1:100:1:D:1 N1:2:100:2:D: N2:3:100:1:C:1 N2:4:100:2:C:",
         "N1:0 N2:0|N1:1::0: N1:2::0: N2:1::0: N2:2::0:",
         "|"},
        {"marked notes without an order",
         [] {
             // The limit lies before the commitment's due date, so there is no order for the notes
             // to move and they are left as they were.
             GLO::F_D = makeDate(2026, 2, 28);
             payableNote("N1", "D", 100);
             payableNote("N2", "C", 300);
         },
         {{"F1", 600}},
         {listedNote("N1"), listedNote("N2")},
         {},
         "",
         "",
         "",
         "",
         "N1:0 N2:0|N1:1::0: N1:2::0: N2:1::0: N2:2::0:",
         "|"},
        {"an unmarked note is left alone",
         [] { payableNote("N1", "D", 100); },
         {{"F1", 600}, {"F2", 400}},
         {listedNote("N1", 0)},
         {},
         "F1:600 F2:400",
         "1000",
         "",
         "",
         "N1:0|N1:1::0: N1:2::0:",
         "|"},
        {"300 crossed against an order of 1,000 with one line",
         [] { receivable("R1", 1000, {1000}); },
         {{"F3", 1000}},
         {},
         {crossed("R1", 300)},
         "F3:700",
         "700",
         "F3:1:300:1000:1000:0.3:DB:C:R1:FV-R1:1",
         "R1:1:1000:1:C:1",
         "|",
         "R1:300|R1:1:300"},
        // The notes' share of each item in whole cents, every item by the balance before any share:
        // each side of the commitment is paid what the note holds.
        {"pending notes of 100 over items of 1,000, 600 and 400, nothing crossed",
         [] {
             // The notes take 5% of the 2000 in the three items: 100 of 1000, 60 of 600 and 40 of
             // 400. The receivable side and the other side both get 100, what the note holds. The
             // details then show what is left: 900, 540 and 360.
             receivable("R2", 1000, {1000, 600, 400});
             receivableReservedNote("NR", "R2", 100);
         },
         {{"F3", 1000}},
         {},
         {crossed("R2", 0, 100)},
         "F3:1000",
         "1000",
         "",
         "R2:1:900:1:C:1 R2:2:540:2:C:1 R2:3:360:3:C:1",
         "NR:100|NR:1:1:100:K NR:2:1:100:K",
         "R2:100|R2:1:100 R2:2:60 R2:3:40"},
        // A line is its details' value and the shares spread on it: each share of 0.5 becomes 1,
        // and the line falls by it.
        {"rounding: shares of 0.5 become whole and the lines fall by them, the header their sum",
         [] {
             // The factor is 1 / 1000 = 0.001, and 500 * 0.001 = 0.5 is rounded to 1 on both
             // lines. They fall to 499 each and the header to 998, so the order falls by 2 for a
             // note of 1.
             setting("CIG:RoundCIG", "1");
             payableNote("N1", "C", 1);
         },
         {{"F4", 500}, {"F5", 500}},
         {listedNote("N1")},
         {},
         "F4:499 F5:499",
         "998",
         "F4:1:1:1000:500:0.001:DB:C:N1:N-N1:1 F5:1:1:1000:500:0.001:DB:C:N1:N-N1:1",
         "N1:1:1:1:C:1 N1:2:1:2:C:",
         "N1:1|N1:1:1:1:K N1:2:1:1:K",
         "|"},
        {"a note and a crossing in one run: the crossing's shares follow the note's",
         [] {
             // The note comes first and raises the line to 1000 + 100 = 1100. The crossing's
             // factor is still 300 / 1000 = 0.3, but it is applied to the raised line: 330, which
             // leaves 770. The order of the two steps decides the result.
             payableNote("N1", "D", 100);
             receivable("R1", 1000, {1000});
         },
         {{"F3", 1000}},
         {listedNote("N1")},
         {crossed("R1", 300)},
         "F3:770",
         "770",
         "F3:1:100:1000:1000:0.1:CR:D:N1:N-N1:1 F3:2:330:1000:1100:0.3:DB:C:R1:FV-R1:1",
         "N1:1:100:1:D:1 N1:2:100:2:D: R1:1:1000:1:C:1",
         "N1:100|N1:1:1:100:K N1:2:1:100:K",
         "R1:300|R1:1:300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "CIGN", "NDC", "NDCH", "VSV"})
            exec(Q("DELETE FROM ") + Q(t));
        GLO::F_D = 0;
        // The same five payable commitments, each with one item, are filed for each case, and
        // `toPay` picks those that go into the order.
        for (const auto& [key, total] : std::vector<std::pair<const char*, double>>{
                 {"F1", 600}, {"F2", 400}, {"F3", 1000}, {"F4", 500}, {"F5", 500}}) {
            commitment(key, total);
            item(key, 1, total, true);
        }
        c.setUp();
        std::vector<QUFCT1Row> invoices;
        for (const auto& [key, value] : c.toPay)
            invoices.push_back(marked(key, value));
        EXPECT_EQ(generate(invoices, "T1", c.notes, c.crossings), 0);
        EXPECT_TRUE(logLines().isEmpty()) << logLines().join(Q("\n")).toStdString();
        const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
        // The order's key changes from run to run, so it is replaced by K before comparing. With
        // no order the key is empty, and replacing an empty text would put a K between the
        // characters, so the text is then left as it is.
        const auto order = [&](QString text) { return key.isEmpty() ? text : text.replace(key, Q("K")); };
        EXPECT_EQ(rows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")), Q(c.lines));
        EXPECT_EQ(rows(Q("SELECT VALOR FROM CIG")), Q(c.header));
        EXPECT_EQ(
            rows(
                Q("SELECT CNSFCT, N_CUOTA, VALOR, VR_CIG, VR_CIGD, FACTOR, DB_CR, CLASENOTA, NDCCNS, N_NOTA, "
                  "N_NDCH FROM CIGN ORDER BY CNSFCT, N_CUOTA")),
            Q(c.shares));
        // Shares exist just when the notes or crossings move the order. They then belong to this
        // order, with ESTADO and CNSCIGT blank.
        if (*c.shares) {
            EXPECT_EQ(rows(Q("SELECT DISTINCT CNSCIG, ESTADO, CNSCIGT FROM CIGN")), key + Q("::"));
        }
        // NDC_APL is 1 on the details that notes and crossings add, which keeps the commitments'
        // own details out of this comparison.
        EXPECT_EQ(rows(Q("SELECT CNSFCT, N_CUOTA, VALOR, N_NDCH, CLASENOTA, TP_APLICACION FROM CIGH "
                         "WHERE NDC_APL = '1' ORDER BY CNSFCT, N_CUOTA")),
                  Q(c.details));
        EXPECT_EQ(
            order(rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS")) + Q("|") +
                  rows(Q(
                      "SELECT NDCCNS, N_CUOTA, ESTADO, ACUMPAG, CNSCIG FROM NDCH ORDER BY NDCCNS, N_CUOTA"))),
            Q(c.notes_));
        EXPECT_EQ(
            rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT WHERE CLASE = 'C' ORDER BY CNSFCT")) + Q("|") +
                rows(Q("SELECT FCTI.CNSFCT, FCTI.N_CUOTA, FCTI.ACUM_PAG FROM FCTI, FCT WHERE FCTI.CNSFCT = "
                       "FCT.CNSFCT AND FCT.CLASE = 'C' ORDER BY FCTI.CNSFCT, FCTI.N_CUOTA")),
            Q(c.paid));
        // Covers the payables and the receivables alike, since a crossing raises paid amounts on
        // both sides of the run.
        expectPaidAsReckoned(rows(Q("SELECT CNSFCT FROM FCT ORDER BY CNSFCT")).split(QLatin1Char(' ')));
    }
}

// A receivable note with one line a line state each: posted (MCPCNS), its CNSCIG and ESTADO.
struct NoteLine {
    // The three values together decide whether a crossing settles the line: MCPCNS filled, CNSCIG
    // equal to XXX and ESTADO 1. A test changes one of them to show that it matters.
    const char* posted;
    const char* cnscig;
    const char* estado;
};
void receivableNote(const char* key, const Fields& more, const std::vector<NoteLine>& lines) {
    row(NDC.def(),
        {{"NDCCNS", key},
         {"COMPANIA", "C1"},
         {"CLASE", "C"},
         {"N_NOTA", key},
         {"CLASENOTA", "C"},
         {"IDTERCERO", "T1"},
         {"VALORT", 50.0}},
        more);
    // The lines point at R9, a commitment that is not filed, so settling them cannot depend on the
    // commitment being crossed. Each line is worth 50, the whole value of the note.
    for (size_t i = 0; i < lines.size(); ++i)
        row(NDCH.def(), {{"NDCCNS", key},
                         {"CNSFCT", "R9"},
                         {"N_CUOTA", int(i + 1)},
                         {"VALOR", 50.0},
                         {"IMPUTACION", "1305"},
                         {"MCPCNS", lines[i].posted},
                         {"CNSCIG", lines[i].cnscig},
                         {"ESTADO", lines[i].estado}});
}

TEST_P(OrderGeneration, ACrossingSettlesThePostedReservedLinesOfTheThirdPartysReceivableNotesAndNothingElse) {
    row(PRO.def(), {{"IDTERCERO", "T2"}, {"NIT", "NIT-2"}});
    row(PRO.def(), {{"IDTERCERO", "T3"}, {"NIT", "NIT-1"}}); // the same NIT under another key
    commitment("F3", 1000);
    item("F3", 1, 1000, true);
    receivable("R1", 1000, {1000});
    // Another receivable commitment of T1, not crossed: its posted reserved line is settled.
    receivableNote("A", {}, {{"V1", "XXX", "1"}, {"", "XXX", "1"}, {"V1", "OTRA", "1"}});
    // Each note from here to E differs from a settled one in a single point: third party, company,
    // class, or a state of A on the note itself. In F it is the lines that fall short: one has
    // ESTADO 0, the other another order key.
    receivableNote("B", {{"IDTERCERO", "T2"}}, {{"V1", "XXX", "1"}});
    receivableNote("C", {{"COMPANIA", "C2"}}, {{"V1", "XXX", "1"}});
    receivableNote("D", {{"CLASE", "P"}}, {{"V1", "XXX", "1"}});
    receivableNote("E", {{"ESTADO", "A"}}, {{"V1", "XXX", "1"}});
    receivableNote("F", {}, {{"V1", "XXX", "0"}, {"V1", "OTRA", "1"}});
    receivableNote("G", {{"IDTERCERO", "T3"}}, {{"V1", "XXX", "1"}});
    ASSERT_EQ(generate({marked("F3", 1000)}, "T1", {}, {crossed("R1", 300)}), 0);
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(Q("\n")).toStdString();
    const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
    // A and G alone are settled. G belongs to T3, which shows that the third party's notes are
    // found by NIT and not by key: T3 shares NIT-1 with T1, while T2 has its own.
    EXPECT_EQ(rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS")), Q("A:50 B:0 C:0 D:0 E:0 F:0 G:50"));
    EXPECT_EQ(rows(Q("SELECT NDCCNS, N_CUOTA, ACUMPAG, CNSCIG, IND_FCT FROM NDCH ORDER BY NDCCNS, N_CUOTA"))
                  .replace(key, Q("K")),
              Q("A:1:50:K:1 A:2:0:XXX: A:3:0:OTRA: B:1:0:XXX: C:1:0:XXX: D:1:0:XXX: E:1:0:XXX: F:1:0:XXX: "
                "F:2:0:OTRA: G:1:50:K:1"));
    expectPaidAsReckoned({Q("F3"), Q("R1")});
}

TEST_P(OrderGeneration, CrossedItemsArePaidInProportionToTheirBalancesAndNeverAboveTheirTotals) {
    struct Case {
        double crossed;
        const char* items; // N_CUOTA:ACUM_PAG:VR_TOTAL
    };
    // Crossing 500 of 1000 pays half of each item: 500, 300 and 200. Crossing the full 1000 brings
    // each item exactly to its total, the limit it may not pass.
    for (const Case& c :
         {Case{500, "1:500:1000 2:300:600 3:200:400"}, Case{1000, "1:1000:1000 2:600:600 3:400:400"}}) {
        SCOPED_TRACE(c.crossed);
        for (const char* t : {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "CIGN"})
            exec(Q("DELETE FROM ") + Q(t));
        commitment("F3", 1000);
        item("F3", 1, 1000, true);
        // The receivable line holds the commitment's value, the other items its parts.
        receivable("R1", 1000, {1000, 600, 400});
        ASSERT_EQ(generate({marked("F3", 1000)}, "T1", {}, {crossed("R1", c.crossed)}), 0);
        EXPECT_EQ(
            rows(Q("SELECT N_CUOTA, ACUM_PAG, VR_TOTAL FROM FCTI WHERE CNSFCT = 'R1' ORDER BY N_CUOTA")),
            Q(c.items));
        // The commitment is raised by the crossed value once, although its items together receive
        // twice that: the receivable line and its counterparts are two sides of the same amount.
        EXPECT_EQ(rows(Q("SELECT ACUM_PAG FROM FCT WHERE CNSFCT = 'R1'")), QString::number(c.crossed));
        expectPaidAsReckoned({Q("F3"), Q("R1")});
    }
}

TEST_P(OrderGeneration, ARefusalInTheNotesOrCrossingIsLoggedOnceAndTheRollbackLeavesNothingOfTheRun) {
    struct Case {
        const char* operation;
        const char* table;
        const char* when;
        const char* line; // the log line, up to the database's text when it has one
        bool reason;      // the database's text follows
    };
    // The conditions aim each refusal at the notes or the crossing. NDC_APL = '1', for one, lets
    // the commitment's own details through and stops the first one a note adds, and R1 is touched
    // by the crossing alone.
    const Case cases[] = {
        {"INSERT", "CIGN", "", "ERROR AL CREAR TABLA CIGN ", true},
        {"INSERT", "CIGH", "NEW.NDC_APL = '1'", "ERROR AL CREAR ORDEN (CIGH)", false},
        {"UPDATE", "CIGD", "", "ERROR AL CREAR ORDEN (CIGD)", false},
        {"UPDATE", "CIG", "", "ERROR AL CREAR ORDEN (CIG)", false},
        {"UPDATE", "NDCH", "NEW.N_CUOTA = 2 AND NEW.NDCCNS = 'N1'",
         "ERROR AL ACTUALIZAR ITEM DE NOTA PARA IMPUTACIÓN GTO, CONSECUTIVO N1 ITEM 2", false},
        {"UPDATE", "FCTI", "NEW.CNSFCT = 'R1'",
         "ERROR AL ACTUALIZAR IMPUTACION 1305 PARA CONSECUTIVO R1, ITEM 1", false},
        {"UPDATE", "FCT", "NEW.CNSFCT = 'R1'", "ERROR AL ACTUALIZAR FACTURA FV-R1", false},
        {"UPDATE", "NDC", "NEW.NDCCNS = 'A'", "ERROR EN SENTENCIA SQL  UPDATE NDC SET ACUMPAG = VALORT ",
         true},
    };
    // Filed once for all the cases, as each run is refused and rolled back. A run that left
    // something behind would show up in the comparison with `before` and upset the next case.
    commitment("F3", 1000);
    item("F3", 1, 1000, true);
    payableNote("N1", "D", 100);
    receivable("R1", 1000, {1000});
    receivableNote("A", {}, {{"V1", "XXX", "1"}});
    // The shares in CIGN and the notes' paid amounts are written by these steps and are not part
    // of snapshot(), so they are added here.
    const QString before = snapshot() + Q("|") + rows(Q("SELECT COUNT(*) FROM CIGN")) + Q("|") +
                           rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.table);
        refuse(c.operation, c.table, "fila protegida", c.when);
        EXPECT_EQ(generate({marked("F3", 1000)}, "T1", {listedNote("N1")}, {crossed("R1", 300)}), 1);
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), 1) << lines.join(Q("\n")).toStdString();
        EXPECT_TRUE(lines[0].startsWith(Q(c.line))) << lines[0].toStdString();
        // When the database's text follows, the line is compared by its start and by the trigger's
        // own words, since the rest differs between databases. Otherwise it must match in full.
        if (c.reason)
            EXPECT_TRUE(lines[0].contains(Q("fila protegida"))) << lines[0].toStdString();
        else
            EXPECT_EQ(lines[0], Q(c.line));
        EXPECT_EQ(snapshot() + Q("|") + rows(Q("SELECT COUNT(*) FROM CIGN")) + Q("|") +
                      rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS")),
                  before);
        exec(Q("DROP TRIGGER refuse_") + Q(c.operation).toLower() + Q("_") + Q(c.table).toLower() +
             (isPostgres() ? Q(" ON ") + Q(c.table) : QString()));
    }
}

// The crossed commitments are reckoned together and written a few rows a statement inside the
// transaction; outside one they are written one by one as they are reckoned. Both write the same.
TEST_P(OrderGeneration, CrossedCommitmentsWrittenTogetherEndAsWrittenOneByOne) {
    // Both ways of writing have to start from identical rows, numbering included, so everything a
    // run may change is wiped and filed again before each of them.
    const auto setUp = [this] {
        for (const char* t :
             {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "CIGN", "NDC", "NDCH", "PRO", "IPF", "GCSP", "VSV"})
            exec(Q("DELETE FROM ") + Q(t));
        world();
        commitment("F1", 600);
        item("F1", 1, 600, true);
        commitment("F2", 400);
        item("F2", 1, 400, true);
        receivable("R1", 1000, {1000, 600, 400});
        // The receivable line after an expense, and an item partly paid.
        receivable("R2", 1000, {});
        // This item has 333.33 - 33.33 = 300 left, so shares must follow balances and not totals.
        // It also comes before the receivable line, which shows that the line is found by its flag
        // and not by its number.
        row(FCTI.def(), {{"CNSFCT", "R2"},
                         {"N_CUOTA", 1},
                         {"IMPUTACION", "GTO"},
                         {"VR_TOTAL", 333.33},
                         {"ACUM_PAG", 33.33},
                         {"DB_CR", "CR"},
                         {"CXP_CXC", "0"},
                         {"CCOSTO", "CC7"}});
        row(FCTI.def(), {{"CNSFCT", "R2"},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "1305"},
                         {"VR_TOTAL", 1000},
                         {"DB_CR", "DB"},
                         {"CXP_CXC", "1"},
                         {"TP_APLICACION", "1"}});
        receivable("R3", 900, {900, 450});
        receivable("R4", 500, {500});
        receivableNote("A", {}, {{"V1", "XXX", "1"}});
    };
    QUFCT1Row unmarked = crossed("R4", 100);
    unmarked.MARCA = 0;
    // R3 twice: the second crossing sees what the first paid.
    const std::vector<QUFCT1Row> crossings{crossed("R1", 300, 100), crossed("R2", 200.5, 70),
                                           crossed("R3", 100), unmarked, crossed("R3", 150, 30)};
    const auto written = [] {
        const QString key = rows(Q("SELECT CNSCIG FROM CIG"));
        // Reads what the run wrote in the order, the commitments and the notes as one text, with
        // the order's key replaced by K because the two runs have different keys.
        QString all =
            rows(Q("SELECT CNSFCT, ACUM_PAG FROM FCT ORDER BY CNSFCT")) + Q("|") +
            rows(Q("SELECT CNSFCT, N_CUOTA, ACUM_PAG, CNSCIG FROM FCTI ORDER BY CNSFCT, N_CUOTA")) + Q("|") +
            rows(Q("SELECT CNSFCT, N_CUOTA, VALOR, DB_CR, CXP_CXC, IMPUTACION, NDCCNS, N_NDCH, N_NOTA, "
                   "CLASENOTA, "
                   "NDC_APL, MONEDA, N_FACTURA, CCOSTO, TP_APLICACION FROM CIGH ORDER BY CNSFCT, N_CUOTA")) +
            Q("|") + rows(Q("SELECT CNSFCT, VALOR FROM CIGD ORDER BY CNSFCT")) + Q("|") +
            rows(Q("SELECT VALOR FROM CIG")) + Q("|") +
            rows(Q(
                "SELECT CNSFCT, N_CUOTA, VALOR, VR_CIG, VR_CIGD, FACTOR, DB_CR, NDCCNS, N_NOTA, N_NDCH FROM "
                "CIGN ORDER BY CNSFCT, N_CUOTA")) +
            Q("|") +
            rows(Q("SELECT NDCCNS, N_CUOTA, ACUMPAG, CNSCIG, IND_FCT FROM NDCH ORDER BY NDCCNS, N_CUOTA")) +
            Q("|") + rows(Q("SELECT NDCCNS, ACUMPAG FROM NDC ORDER BY NDCCNS"));
        return key.isEmpty() ? all : all.replace(key, Q("K"));
    };
    // Run with and without rounding, because rounded shares feed into the next crossing and the
    // two ways could drift apart there.
    for (const char* rounding : {"0", "1"}) {
        SCOPED_TRACE(rounding);
        setUp();
        setting("CIG:RoundCIG", rounding);
        ASSERT_EQ(generate({marked("F1", 600), marked("F2", 400)}, "T1", {}, crossings), 0);
        EXPECT_TRUE(logLines().isEmpty()) << logLines().join(Q("\n")).toStdString();
        const QString together = written();
        setUp();
        setting("CIG:RoundCIG", rounding);
        // The last argument leaves the transaction out, which is what makes the run write the
        // crossings one by one.
        ASSERT_EQ(generate({marked("F1", 600), marked("F2", 400)}, "T1", {}, crossings, false), 0);
        EXPECT_EQ(together, written());
        // Something was crossed: the receivables' paid amounts moved.
        EXPECT_EQ(rows(Q("SELECT COUNT(*) FROM FCT WHERE CLASE = 'C' AND ACUM_PAG > 0")), Q("3"));
    }
}

// What the crossing cannot settle is told as the one-by-one way tells it, once, whatever was
// crossed before it in the list, and nothing of the run stays.
TEST_P(OrderGeneration, ACrossedCommitmentThatCannotBeSettledIsToldOnceAndNothingStays) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* crossedKey;
        const char* line;
    };
    // The three things that stop a crossing: a key with no commitment, an account that is not in
    // IPF, and a balance of 1000 - 800 = 200 when 300 is to be crossed. The balance message names
    // the invoice number FV-R3, the first one the key.
    const Case cases[] = {
        {"not found", [] {}, "R9", "ERROR FACTURA PARA CONSECUTIVO R9 NO ENCONTRADA"},
        {"an imputation not found",
         [this] {
             receivable("R3", 1000, {1000});
             exec(Q("UPDATE FCTI SET IMPUTACION = 'OTRA' WHERE CNSFCT = 'R3'"));
         },
         "R3", "ERROR IMPUTACION OTRA NO ENCONTRADA"},
        {"paid meanwhile",
         [this] {
             receivable("R3", 1000, {1000});
             exec(Q("UPDATE FCT SET ACUM_PAG = 800 WHERE CNSFCT = 'R3'"));
         },
         "R3", "Saldo de la Factura FV-R3 es (200.00) Menor que Valor a Pagar (300.00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"FCT", "FCTI", "CIG", "CIGD", "CIGH", "CIGN"})
            exec(Q("DELETE FROM ") + Q(t));
        commitment("F3", 1000);
        item("F3", 1, 1000, true);
        receivable("R1", 1000, {1000, 600, 400});
        c.setUp();
        const QString before = snapshot() + Q("|") + rows(Q("SELECT COUNT(*) FROM CIGN"));
        // R1 comes first and can be settled, with pending notes as well. The failure of the second
        // crossing must undo it and the order for F3 too.
        EXPECT_EQ(
            generate({marked("F3", 1000)}, "T1", {}, {crossed("R1", 300, 100), crossed(c.crossedKey, 300)}),
            1);
        const QStringList lines = logLines();
        // One line, although the crossings are first reckoned together: falling back to another
        // way of settling them must not report the same failure twice.
        ASSERT_EQ(lines.size(), 1) << lines.join(Q("\n")).toStdString();
        EXPECT_EQ(lines[0], Q(c.line));
        EXPECT_EQ(snapshot() + Q("|") + rows(Q("SELECT COUNT(*) FROM CIGN")), before);
    }
}

// Instantiates the suite for the databases under test; the parameterised tests above do not run
// without it.
ZORT_ON_EVERY_DATABASE(OrderGeneration);

} // namespace
