// The commitment form on the real databases, driven by the scripted user: the defaults of a new
// commitment of each class, the acceptance of its fields (third-party checks, dates, due date,
// deferral end, look-ups), the numbering and the number checks of the save, the move of the items
// to a new third party, and the field rules the user is under.
#include "fixtures/print.h"
#include "fixtures/session.h"
#include "fixtures/worker.h"
#include "frame/scripted_user.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cfts.h"
#include "platform/data/tables/ciu.h"
#include "platform/data/tables/cnv.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cptv.h"
#include "platform/data/tables/emp.h"
#include "platform/data/tables/epr.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/gcsp.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/prod.h"
#include "platform/data/tables/pror.h"
#include "platform/data/tables/tmtz.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/usr.h"
#include "platform/data/tables/vcf.h"
#include "platform/data/tables/vgsd.h"
#include "platform/data/tables/vsv.h"
#include "platform/security/security.h"
#include "register/exports.h"
#include "register/frm_fct.h"

#include <functional>
#include <ostream>
#include <stdexcept>

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort1::FrmFCT;

namespace {

const QString Form = QStringLiteral("zort1:FrmFCT");
const QString Ok = QStringLiteral("?OK");
const QString Cancel = QStringLiteral("?Cancel");

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Finds a control by name and throws with that name when the window lacks it, so a mistyped name
// ends the test with a readable error instead of a null dereference.
const Control& at(const Window& w, const QString& name) {
    const Control* c = w.find(name);
    if (!c) throw std::out_of_range(name.toStdString());
    return *c;
}

// Fixture shared by the tests of the form. SetUp signs in and inserts a small set of parties,
// types, lists and counters whose values the tests count on. The form works on the global FCT
// record buffer and takes its request from the data context, so a test fills those, queues the
// user's steps, runs the form and then looks at the buffer, the window values it copied, or the
// stored rows.
class CommitmentForm : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        // Goes straight to the database part of the set-up, because the sign-in is made below with
        // the company, installation and window right that these tests need.
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GLO::IDSEDE = "S1";
        GLO::GRUPO = "VEN";
        GLO::PREFIJOCNS = "";
        // With a right recorded the look-ups open to select.
        signIn({.company = "01", .hostUser = true, .installation = "2", .windows = {Form}});
        // signIn can fail the test, and nothing after it makes sense without a session.
        if (HasFatalFailure()) return;
        useClass("P");

        // The parties differ in one respect each: T1 belongs to a category, T2 is inactive, T3 is
        // a retired employee, and T4 has a term of its own. T5 is left free for the tests that add
        // it, and T9 is used as a code that no party has.
        party("T1", "Uno S.A.", "900", "", "");
        party("T2", "Dos Ltda.", "901", "", "");
        party("T3", "Tres", "902", "BOG", "1");
        party("T4", "Cuatro", "903", "MED", "");
        variable("T2", "Pro:Estado", "1");
        variable("T4", "PRO:PLAZO", "60");
        variable("T4", "Pro:DescuentoFijo", "5");
        EMP().clear();
        EMP().IDTERCERO = "T3";
        EMP().ESTADO = "R";
        EMP().F_RETIRO = makeDate(2023, 6, 15);
        ASSERT_TRUE(EMP.file().insert());
        // T1 leads through category NAC to the transaction NACIONAL for class P. The other parties
        // have no category, so an accepted one falls back on the class's COMPRAS.
        PROR().clear();
        PROR().IDTERCERO = "T1";
        PROR().CATEGORIA = "NAC";
        ASSERT_TRUE(PROR.file().insert());
        PROD().clear();
        PROD().CATEGORIA = "NAC";
        PROD().APLICA = "P";
        PROD().TRANSACCION = "NACIONAL";
        ASSERT_TRUE(PROD.file().insert());
        // COMPRAS goes in before ARRIENDO, yet the look-up test finds ARRIENDO in row 1: the list
        // follows the code and not the order of insertion.
        for (auto [tx, term] : {std::pair{"COMPRAS", 45}, std::pair{"ARRIENDO", 20}}) {
            TRF().clear();
            TRF().COMPANIA = "01";
            TRF().TRANSACCION = tx;
            TRF().PLAZO = term;
            TRF().AMORTIZACION = 3;
            ASSERT_TRUE(TRF.file().insert());
        }
        // The four types cover the ways a number comes about. FAC is typed by the user, OC draws
        // from the counter of its own prefix, AUT is numbered but has a blank prefix and so draws
        // from PFCT, and ZZ names a prefix for which no counter exists.
        docType("P", "FAC", "0", "");
        docType("P", "OC", "1", "OC");
        docType("P", "AUT", "1", "");
        docType("P", "ZZ", "1", "ZZ");
        CFTS().clear();
        CFTS().CLASE = "P";
        CFTS().SUBTIPO = "GEN";
        ASSERT_TRUE(CFTS.file().insert());
        for (const char* m : {"COP", "USD"}) {
            MND().clear();
            MND().MONEDA = m;
            ASSERT_TRUE(MND.file().insert());
        }
        for (const char* c : {"BOG", "CAL"}) {
            CIU().clear();
            CIU().CIUDAD = c;
            ASSERT_TRUE(CIU.file().insert());
        }
        // One person per category, so row 1 of the people's list tells whether it was narrowed to
        // sellers or to collectors.
        for (auto [code, category] : {std::pair{"PEDRO", "Vendedor"}, {"PABLO", "Cobrador"}}) {
            FUN().clear();
            FUN().FUNCIONARIO = code;
            FUN().CATEGORIA = category;
            ASSERT_TRUE(FUN.file().insert());
        }
        // The company's city, which a new payable takes as its default.
        EPR().clear();
        EPR().COMPANIA = "01";
        EPR().CIUDAD = "CAL";
        ASSERT_TRUE(EPR.file().insert());
        // A counter holds the last number given out, so the next ones are 123 for OC, 8 for PFCT
        // and 1 for DEQ.
        counter("OC", 122);
        counter("PFCT", 7);
        counter("DEQ", 0);
        // The amortisation types are another part's window: a stand-in that chooses FRANCES.
        zort1::exportProcedure(Q("ZORT1:BRWTMTZ"), [this] {
            tmtzCalls << data::ctx().GlobalRequest;
            if (tmtzChooses) TMTZ().TP_AMORTIZA = "FRANCES";
            data::ctx().GlobalResponse = tmtzChooses ? Response::Completed : Response::Cancelled;
        });
    }
    void TearDown() override {
        // The exported procedure captures this fixture and must not stay registered once the
        // fixture is gone.
        zort1::withdrawProcedure(Q("ZORT1:BRWTMTZ"));
        GLO::CLASE_NOM = "";
        SignedInTest::TearDown();
    }

    // The register's state for a class: the class, the host's class name and the parameters.
    void useClass(const char* clase) {
        GLO::CLASE = clase;
        GLO::CLASE_NOM = clase;
        // Fills the VCF record buffer and inserts no row. The form takes its defaults from here,
        // so this has to be called before the form is built, and again after something else has
        // overwritten the buffer.
        VCF().clear();
        VCF().CLASE = clase;
        VCF().PLAZO = 30;
        VCF().MONEDA = "COP";
        VCF().TIPO = "FAC";
        VCF().SUBTIPO = "GEN";
        VCF().TRANSACCION = "COMPRAS";
    }
    // Inserts a third party. Its name is shown by the form and appears in the retired employee's
    // warning, and its NIT can stand in for the code when a name is looked up.
    void party(const char* id, const char* name, const char* nit, const char* city,
               const char* cityRequired) {
        PRO().clear();
        PRO().IDTERCERO = id;
        PRO().RAZONSOCIAL = name;
        PRO().NIT = nit;
        PRO().CIUDAD = city;
        PRO().IND_CIUDAD = cityRequired;
        // Differs on purpose from the class's 30 days and from T4's variable of 60, so a term
        // taken from this column would be noticed in the expected terms and due dates.
        PRO().PLAZO = "15";
        ASSERT_TRUE(PRO.file().insert());
    }
    // Records a variable of a third party, under the use "Tercero". The state, term and discount
    // that the form honours are given this way and not as columns of PRO.
    void variable(const char* id, const char* name, const char* value) {
        VGSD().clear();
        VGSD().USO = "Tercero";
        VGSD().IDENTIFICADOR = id;
        VGSD().IDVARIABLE = name;
        VGSD().DATO = value;
        ASSERT_TRUE(VGSD.file().insert());
    }
    // Records a document type of a class. `numbered` is "1" when the form draws the number itself,
    // and `prefix` names the counter to draw from.
    void docType(const char* clase, const char* tipo, const char* numbered, const char* prefix) {
        CFTP().clear();
        CFTP().CLASE = clase;
        CFTP().TIPO = tipo;
        CFTP().IND_CONSECUTIVO = numbered;
        CFTP().PREFIJO = prefix;
        ASSERT_TRUE(CFTP.file().insert());
    }
    // `last` is the number already used: with 122 the next save gets 123.
    void counter(const char* prefix, int last) {
        GCSP().clear();
        GCSP().PREFIJO = prefix;
        GCSP().CONSECUTIVO = last;
        ASSERT_TRUE(GCSP.file().insert());
    }
    // Inserts a setting without looking for an earlier one, so tests that go through several
    // values empty VSV first.
    void setting(const char* id, const char* value) {
        VSV().clear();
        VSV().IDVARIABLE = id;
        VSV().DATO = value;
        ASSERT_TRUE(VSV.file().insert());
    }
    // Records an accounting period of company 01, with both dates belonging to it. It is open
    // unless `closed` is 1.
    void period(const char* ano, const char* mes, Date from, Date to, int closed = 0) {
        CPC().clear();
        CPC().COMPANIA = "01";
        CPC().ANO = ano;
        CPC().MES = mes;
        CPC().FECHAINI = from;
        CPC().FECHAFIN = to;
        CPC().CERRADO = static_cast<std::int16_t>(closed);
        ASSERT_TRUE(CPC.file().insert());
    }
    // Stores a commitment dated 1 March 2024 with a term of 30 days. The due date, the period
    // columns and the installation are left unset, so a later save that fills them can be told
    // apart. The FCT buffer still holds this row afterwards.
    void stored(const char* cns, const char* clase, const char* third, const char* number) {
        FCT().clear();
        FCT().CNSFCT = cns;
        FCT().COMPANIA = "01";
        FCT().CLASE = clase;
        FCT().IDTERCERO = third;
        FCT().N_FACTURA = number;
        FCT().TIPO = "FAC";
        FCT().TIPO_CAL = "C";
        FCT().F_FACTURA = makeDate(2024, 3, 1);
        FCT().PLAZO = 30;
        ASSERT_TRUE(FCT.file().insert());
    }
    // Stores one item of a commitment. Its third party is given separately, so an item can belong
    // to someone other than the commitment's party.
    void item(const char* cns, int n, const char* third) {
        FCTI().clear();
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = static_cast<std::int16_t>(n);
        FCTI().IDTERCERO = third;
        ASSERT_TRUE(FCTI.file().insert());
    }

    // Runs the form for `request` (on the stored row `cns` unless inserting) with the steps given.
    int run(int request, const QString& cns, const std::function<void(HeadlessDriver&)>& steps,
            const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0) {
        // The buffer carries the key into the form, and clearing it first keeps values of an
        // earlier row out of a new commitment.
        FCT().clear();
        FCT().CNSFCT = cns;
        data::ctx().GlobalRequest = request;
        // The opening of the form is queued before the caller's steps, and the whole script has to
        // stand before Run() starts to play it. The driver is not reset here: a test that runs
        // several forms and checks the driver in between does that itself.
        user.driver.opens(Form);
        steps(user.driver);
        FrmFCT form(year, month, autoDate);
        // After the return the FCT buffer still holds what the form left in it, even when the user
        // cancelled. Many tests read their result there.
        return form.Run();
    }
    // Reads one column of FCT as text without the padding blanks. `where` is pasted in as it
    // stands, so it may go on with an ORDER BY, as the numbering test does.
    QString column(const QString& name, const QString& where) {
        return scalar(Q("SELECT ") + name + Q(" FROM FCT WHERE ") + where).trimmed();
    }

    QList<int> tmtzCalls;
    bool tmtzChooses = true;
    zort::testing::ScriptedUser user;
};

// ------------------------------------------------------------------------------------------------
// Priming

TEST_P(CommitmentForm, ANewCommitmentOfEachClassTakesItsDefaults) {
    struct Case {
        const char* clase;
        const char* caption;
        const char* city;     // the company's for payables, none for receivables
        bool seller;          // payables show the seller, receivables the collector
        bool equivalentShown; // payables show the equivalent document, never typed
    };
    for (const Case& c : {Case{"P", "Registro de de Cuentas Por Pagar", "CAL", true, true},
                          Case{"C", "Registro de de Cuentas Por Cobrar", "", false, false}}) {
        SCOPED_TRACE(c.clase);
        useClass(c.clase);
        // Set after useClass, which writes the class itself into CLASE_NOM. A value unlike either
        // class shows that the form replaces it while open and puts it back in Kill().
        GLO::CLASE_NOM = "HOST";
        data::ctx().GlobalRequest = Request::Insert;
        FCT().clear();
        // Taken before Init so that a run passing midnight still holds: the form's date has to lie
        // between this day and the day read after it.
        const Date before = today();
        FrmFCT f;
        // Init without Ask is enough here, since the defaults and the state of the controls are
        // already there before the user does anything.
        ASSERT_EQ(f.Init(), Level::Benign);
        EXPECT_EQ(GLO::CLASE_NOM.str(), Q(c.clase)); // the form's class while it is open
        EXPECT_EQ(FCT().COMPANIA.str(), Q("01"));
        EXPECT_EQ(FCT().CLASE.str(), Q(c.clase));
        EXPECT_EQ(FCT().TIPO_CAL.str(), Q("C"));
        EXPECT_EQ(FCT().GEN_CUOTA.str(), Q("0"));
        EXPECT_TRUE(FCT().TP_AMORTIZA.isBlank());
        EXPECT_EQ(FCT().PAG_INTERES.str(), Q("N"));
        EXPECT_EQ(FCT().IND_TASA.str(), Q("0"));
        EXPECT_GE(FCT().F_FACTURA, before);
        EXPECT_LE(FCT().F_FACTURA, today());
        // Company, site and date make 12 characters, for instance 01S120240301. The key has to be
        // longer than that, so something follows to tell the commitments of one day apart.
        const QString stem = Q("01S1") + QDate::currentDate().toString(Q("yyyyMMdd"));
        EXPECT_TRUE(FCT().CNSFCT.str().startsWith(stem)) << FCT().CNSFCT.utf8();
        EXPECT_GT(FCT().CNSFCT.str().size(), 12);
        EXPECT_EQ(FCT().PLAZO, 30);
        EXPECT_EQ(FCT().MONEDA.str(), Q("COP"));
        EXPECT_EQ(FCT().TIPO.str(), Q("FAC"));
        EXPECT_EQ(FCT().SUBTIPO.str(), Q("GEN"));
        EXPECT_EQ(FCT().USUARIO.str(), Q("ANA"));
        EXPECT_EQ(FCT().GRUPOUS.str(), Q("VEN"));
        EXPECT_EQ(FCT().CIUDAD.str(), Q(c.city));
        EXPECT_EQ(f.window().caption(), Q(c.caption));
        const Window& w = f.window();
        EXPECT_EQ(w.isShown(at(w, Q("?FCT:VENDEDOR"))), c.seller);
        EXPECT_EQ(w.isShown(at(w, Q("?FCT:COBRADOR"))), !c.seller);
        EXPECT_EQ(w.isShown(at(w, Q("?FCT:DOCUMENTOEQ"))), c.equivalentShown);
        EXPECT_FALSE(w.isEnabled(at(w, Q("?FCT:DOCUMENTOEQ"))));
        EXPECT_FALSE(w.isShown(at(w, Q("?FCT:F_CANCELADO")))); // "Fct:MNJ_FRecepcion" is "N"
        EXPECT_TRUE(at(w, Q("?FCT:N_FACTURA")).required);      // the type is not numbered
        f.Kill();
        EXPECT_EQ(GLO::CLASE_NOM.str(), Q("HOST"));
    }
}

TEST_P(CommitmentForm, TheAutomaticDateTakesThePeriodAndTodaysDayOnlyForAReceivableOfTheHost) {
    // March is used for the expected date because it has 31 days, so today's day exists in it
    // whatever the date of the run.
    const int day = dayOfMonth(today());
    struct Case {
        const char* name;
        const char* hostClass;
        std::uint8_t autoDate;
        const char* installation;
        Date expected;
    };
    const Case cases[] = {
        {"receivable, automatic", "C", 1, "2", makeDate(2024, 3, day)},
        {"host's class not C", "P", 1, "2", today()},
        {"not automatic", "C", 0, "2", today()},
        {"not automatic, installation 1", "C", 0, "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // useClass sets CLASE_NOM to "C" as well, so the host's class of the case has to be
        // written after it.
        useClass("C");
        GLO::CLASE_NOM = c.hostClass;
        GLO::TP_APLICACION = c.installation;
        data::ctx().GlobalRequest = Request::Insert;
        FrmFCT f(Q("2024"), Q("03"), c.autoDate);
        ASSERT_EQ(f.Init(), Level::Benign);
        EXPECT_EQ(FCT().F_FACTURA, c.expected);
        // The period columns are checked just for the case that takes the automatic date. The day
        // is stored with two digits, so the 7th becomes "07".
        if (c.autoDate == 1 && Q(c.hostClass) == Q("C")) {
            EXPECT_EQ(FCT().ANO.str(), Q("2024"));
            EXPECT_EQ(FCT().MES.str(), Q("03"));
            EXPECT_EQ(FCT().DIA.str(), QString::number(day).rightJustified(2, QLatin1Char('0')));
        }
        f.Kill();
    }
}

TEST_P(CommitmentForm, ACommitmentWithPaymentsIsNotDeletedAndIsShownAsPaidWhenChanged) {
    stored("CNS1", "P", "T1", "F-1");
    // stored() leaves the sum of payments unset, and it is this sum that locks the commitment.
    exec("UPDATE FCT SET ACUM_PAG = 50 WHERE CNSFCT = 'CNS1'");
    FCT().clear();
    FCT().CNSFCT = "CNS1";
    data::ctx().GlobalRequest = Request::Delete;
    user.driver.answer(Q("Compromisos no se Modifican"), Button::OK);
    // Run directly and not through run(), which would queue the opening of a window: the refusal
    // comes before the form is shown, and the row count proves that nothing was deleted.
    EXPECT_EQ(FrmFCT().Run(), Response::Cancelled);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), Q("1"));

    QString message;
    bool partyEnabled = true;
    // A change, unlike the deletion, does open the form, but with the fields locked and the reason
    // shown in it.
    run(Request::Change, Q("CNS1"), [&](HeadlessDriver& d) {
        d.inspect([&](const Window& w) {
             message = at(w, Q("?LOC:MENSAJE")).value.trimmed();
             partyEnabled = w.isEnabled(at(w, Q("?FCT:IDTERCERO")));
         }).press(Cancel);
    });
    EXPECT_EQ(message, Q("Compromisos no se Modifican, Con Pagos Efectuados"));
    EXPECT_FALSE(partyEnabled);
}

// ------------------------------------------------------------------------------------------------
// Field acceptance

TEST_P(CommitmentForm, FieldsAreAcceptedAsTheUserTypesThem) {
    // `given` runs before the form is built, `steps` queues the user's actions, and `then` runs
    // after the form was cancelled, reading the values still in the FCT buffer.
    struct Case {
        const char* name;
        std::function<void()> given; // settings or rows before the form opens
        std::function<void(HeadlessDriver&)> steps;
        std::function<void()> then; // on the record the form left
    };
    const Date d31Jan = makeDate(2024, 1, 31);
    const Case cases[] = {
        {"unknown third party: the list chooses it and its category's transaction is taken", [] {},
         [](HeadlessDriver& d) {
             d.type(Q("?FCT:IDTERCERO"), Q("T9"))
                 .opens(Q("Nuba0:BrwPRO"))
                 .select(Q("?Browse:1"), 1)
                 .press(Q("?Select"));
         },
         [] {
             // Row 1 of the list is T1, whose category NAC leads to NACIONAL instead of the
             // class's COMPRAS.
             EXPECT_EQ(FCT().IDTERCERO.str(), Q("T1"));
             EXPECT_EQ(FCT().TRANSACCION.str(), Q("NACIONAL"));
         }},
        {"unknown third party, list closed: the code stays", [] {},
         [](HeadlessDriver& d) {
             d.type(Q("?FCT:IDTERCERO"), Q("T9")).opens(Q("Nuba0:BrwPRO")).press(Q("?Close"));
         },
         [] {
             // Closing the list does not bring back the earlier value. The unknown code stays in
             // the field, and without a party no transaction is filled in.
             EXPECT_EQ(FCT().IDTERCERO.str(), Q("T9"));
             EXPECT_TRUE(FCT().TRANSACCION.isBlank());
         }},
        {"inactive third party: refused, nothing taken from it", [] {},
         [](HeadlessDriver& d) {
             d.type(Q("?FCT:IDTERCERO"), Q("T2"))
                 .answer(Q("El tercero T2 se encuentra inactivo "), Button::OK);
         },
         [] {
             // The message does not empty the field either. The code stays as typed, but the
             // transaction remains blank, which shows that the acceptance stopped at the refusal.
             EXPECT_EQ(FCT().IDTERCERO.str(), Q("T2"));
             EXPECT_TRUE(FCT().TRANSACCION.isBlank());
         }},
        {"retired employee: warned, and the class's transaction is taken", [] {},
         [](HeadlessDriver& d) {
             d.type(Q("?FCT:IDTERCERO"), Q("T3"))
                 .answer(Q("El proveedor T3 Tres es un Empleado retirado al 15.06.2023"), Button::OK);
         },
         [] { EXPECT_EQ(FCT().TRANSACCION.str(), Q("COMPRAS")); }},
        {"third party's term and discount", [] {},
         [](HeadlessDriver& d) {
             // The date is typed first because accepting the third party works out the due date
             // from it.
             d.type(Q("?FCT:F_FACTURA"), Q("01.03.2024")).type(Q("?FCT:IDTERCERO"), Q("T4"));
         },
         [] {
             // 1 March plus 60 days: 30 days lead to 31 March and 30 more to 30 April.
             EXPECT_EQ(FCT().PLAZO, 60);
             EXPECT_EQ(FCT().F_VENCE, makeDate(2024, 4, 30));
         }},
        {"a third party's term that takes the due date past every day is not taken",
         [this] {
             // The rows added here are not removed between the cases. Later cases are unaffected
             // because they do not use T5.
             party("T5", "Cinco", "904", "", "");
             variable("T5", "PRO:PLAZO", "2147483000");
         },
         [](HeadlessDriver& d) {
             d.type(Q("?FCT:F_FACTURA"), Q("01.03.2024")).type(Q("?FCT:IDTERCERO"), Q("T5"));
         },
         [] {
             // The class's term stays, the due date left to the save.
             EXPECT_EQ(FCT().PLAZO, 30);
             // Zero is the empty date.
             EXPECT_EQ(FCT().F_VENCE, 0);
         }},
        {"due date in plain days on the commercial calendar", [] {},
         [](HeadlessDriver& d) {
             // The term comes last, so the due date is worked out with the date and the calendar
             // already in place. 31 January plus 30 days is 1 March, 2024 being a leap year.
             d.type(Q("?FCT:F_FACTURA"), Q("31.01.2024"))
                 .type(Q("?FCT:TIPO_CAL"), Q("C"))
                 .type(Q("?FCT:PLAZO"), Q("30"));
         },
         [d31Jan] { EXPECT_EQ(FCT().F_VENCE, d31Jan + 30); }},
        {"due date in plain days on the plain calendar", [] {},
         [](HeadlessDriver& d) {
             // 29 days from 31 January end on 29 February 2024, the leap day.
             d.type(Q("?FCT:F_FACTURA"), Q("31.01.2024"))
                 .type(Q("?FCT:TIPO_CAL"), Q("J"))
                 .type(Q("?FCT:PLAZO"), Q("29"));
         },
         [] { EXPECT_EQ(FCT().F_VENCE, makeDate(2024, 2, 29)); }},
        {"rounded amount", [this] { setting("FCT:RoundFCT", "1"); },
         [](HeadlessDriver& d) { d.type(Q("?FCT:VR_FACTURA"), Q("1234.56")); },
         [] { EXPECT_EQ(FCT().VR_FACTURA, 1235.0); }},
        {"unrounded amount", [] {}, [](HeadlessDriver& d) { d.type(Q("?FCT:VR_FACTURA"), Q("1234.56")); },
         [] { EXPECT_DOUBLE_EQ(FCT().VR_FACTURA, 1234.56); }},
        {"unticking the deferral empties it", [] {},
         [](HeadlessDriver& d) {
             // The first press ticks the deferral and makes its fields available, and the second
             // unticks it. The transaction typed in between gives the form something to empty.
             d.press(Q("?FCT:DIFERIDO")).type(Q("?FCT:TRANS_DFR"), Q("COMPRAS")).press(Q("?FCT:DIFERIDO"));
         },
         [] {
             EXPECT_EQ(FCT().DIFERIDO.str(), Q("0"));
             EXPECT_TRUE(FCT().TRANS_DFR.isBlank());
             EXPECT_EQ(FCT().F_INICIAL, 0);
             EXPECT_EQ(FCT().F_VIGENCIA, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings of an earlier case would carry over: with FCT:RoundFCT still there, the
        // unrounded amount would come out as 1235.
        exec("DELETE FROM VSV");
        c.given();
        run(Request::Insert, {}, [&](HeadlessDriver& d) {
            c.steps(d);
            d.press(Cancel);
        });
        // Called once the form is closed. Cancel writes no row but leaves the buffer alone, so the
        // accepted values can still be read.
        c.then();
    }
}

TEST_P(CommitmentForm, TheDeferralEndsAsItsCalendarCounts) {
    struct Case {
        const char* calendar;
        Date end;
    };
    // From the last day of March, one period: the plain calendar ends on the last day of April,
    // the commercial one (the 31st counting as day 30) a day earlier.
    for (const Case& c : {Case{"J", makeDate(2024, 4, 30)}, Case{"C", makeDate(2024, 4, 29)}}) {
        // The calendar is typed before the deferral is ticked, so the end is counted by it from
        // the start.
        SCOPED_TRACE(c.calendar);
        Date ticked = 0, end = 0;
        run(Request::Insert, {}, [&](HeadlessDriver& d) {
            d.type(Q("?FCT:TIPO_CAL"), Q(c.calendar))
                .press(Q("?FCT:DIFERIDO"))
                .inspect([&](const Window&) { ticked = FCT().F_INICIAL; })
                .type(Q("?FCT:AMORTIZACION"), Q("1"))
                // The start from the calendar: the end follows it.
                .press(Q("?Button16"))
                .opens(Q("Wuq55:O_CALENDAR"))
                .type(Q("?Fecha"), Q("31/03/2024"))
                .press(Q("?OK"))
                .inspect([&](const Window&) { end = FCT().F_VIGENCIA; })
                .press(Cancel);
        });
        // Ticking the deferral starts it today. Choosing 31 March afterwards has to move the end
        // as well, although the number of periods is not typed again.
        EXPECT_EQ(ticked, today());
        EXPECT_EQ(end, c.end);
    }
}

TEST_P(CommitmentForm, EachLookUpFillsItsFieldOrKeepsItWhenClosed) {
    struct Case {
        const char* field;
        const char* window;
        int row;              // 0: the list is closed
        const char* expected; // the field afterwards
    };
    // Rows are counted from 1 in the order of the codes. The types of class P stand as AUT, FAC,
    // OC, ZZ, so row 3 is OC, although AUT was inserted third.
    const Case cases[] = {
        {"?FCT:TIPO", "NubaC:BrwCFTP", 3, "OC"},
        {"?FCT:TIPO", "NubaC:BrwCFTP", 0, "X"},
        {"?FCT:SUBTIPO", "NubaC:BrwCFTS", 1, "GEN"},
        {"?FCT:TRANSACCION", "NubaC:SlcTRF", 1, "ARRIENDO"},
        {"?FCT:MONEDA", "Nuba1:BrwMND", 2, "USD"},
        {"?FCT:MONEDA", "Nuba1:BrwMND", 0, "X"},
        {"?FCT:VENDEDOR", "Nuba1:SlcFUNCATG", 1, "PEDRO"},
        {"?FCT:CIUDAD", "Nuba0:BrwCIU", 1, "BOG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.row));
        QString value;
        run(Request::Insert, {}, [&](HeadlessDriver& d) {
            // "X" is in none of the lists, so accepting it opens the look-up. It is also what has
            // to remain when the list is closed without a choice.
            d.type(Q(c.field), Q("X")).opens(Q(c.window));
            if (c.row > 0)
                d.select(Q("?Browse:1"), c.row).press(Q("?Select"));
            else
                d.press(Q("?Close"));
            d.inspect([&](const Window& w) { value = at(w, Q(c.field)).value.trimmed(); }).press(Cancel);
        });
        EXPECT_EQ(value, Q(c.expected));
    }
    // The seller's look-up leaves its category here, and the city's look-up that follows does not
    // touch it.
    EXPECT_EQ(GLO::STRING.str(), Q("Vendedor"));
}

TEST_P(CommitmentForm, ACurrencyCutToBlanksOpensNoPicker) {
    // Three characters reach the field: the blanks, and nothing of the code typed after them.
    QString value = Q("?");
    run(Request::Insert, {}, [&](HeadlessDriver& d) {
        d.type(Q("?FCT:MONEDA"), Q("   ab"))
            .inspect([&](const Window& w) { value = at(w, Q("?FCT:MONEDA")).value.trimmed(); })
            .press(Cancel);
    });
    // The script has no step for a picker, so the driver's report is where an unexpected one would
    // be seen.
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(value, Q(""));
}

TEST_P(CommitmentForm, AReceivablesPeriodAndCollectorAreLookedUp) {
    useClass("C");
    // In this mode a receivable is given by year and month, and the year is checked against the
    // recorded periods.
    setting("FCT:Val_Fecha", "2");
    period("2024", "01", makeDate(2024, 1, 1), makeDate(2024, 1, 31));
    period("2024", "02", makeDate(2024, 2, 1), makeDate(2024, 2, 29));
    QString ano, mes, cobrador;
    run(Request::Insert, {}, [&](HeadlessDriver& d) {
        // No period exists for 1999, so the list opens. Its row 2 is February 2024, and one choice
        // has to fill both the year and the month.
        d.type(Q("?FCT:ANO"), Q("1999"))
            .opens(Q("Nuba0:SlcCPCA"))
            .select(Q("?Browse:1"), 2)
            .press(Q("?Select"))
            .type(Q("?FCT:COBRADOR"), Q("X"))
            .opens(Q("Nuba1:SlcFUNCATG"))
            .select(Q("?Browse:1"), 1)
            .press(Q("?Select"))
            .inspect([&](const Window& w) {
                ano = at(w, Q("?FCT:ANO")).value.trimmed();
                mes = at(w, Q("?FCT:MES")).value.trimmed();
                cobrador = at(w, Q("?FCT:COBRADOR")).value.trimmed();
            })
            .press(Cancel);
    });
    EXPECT_EQ(ano, Q("2024"));
    EXPECT_EQ(mes, Q("02"));
    EXPECT_EQ(cobrador, Q("PABLO")); // the collectors' list: the seller is not in it
    EXPECT_EQ(GLO::STRING.str(), Q("Cobrador"));
}

TEST_P(CommitmentForm, AnAgreementInvoiceAsksForItsAgreementAndConcept) {
    // Makes the form handle agreements. The tick pressed below then brings up the agreement's
    // fields.
    setting("MCH:MNJ_Convenio", "1");
    CNV().clear();
    CNV().CONVENIO = "CV1";
    CNV().DESCRIPCION = "Suministro de leche";
    ASSERT_TRUE(CNV.file().insert());
    CPTV().clear();
    CPTV().CONVENIO = "CV1";
    CPTV().CONCEPTO = "LECHE";
    CPTV().DESCRIPCION = "Leche entera";
    ASSERT_TRUE(CPTV.file().insert());
    // Each flag starts as the opposite of what is expected, so an inspection that did not run
    // fails the test instead of passing unnoticed.
    bool tabBefore = true, tabAfter = false, required = false;
    QString convenio, concepto, name;
    run(Request::Insert, {}, [&](HeadlessDriver& d) {
        // The concept is looked up after the agreement, since its list belongs to the agreement
        // chosen: CPTV rows carry the CONVENIO they are part of.
        d.inspect([&](const Window& w) { tabBefore = w.isShown(at(w, Q("?FCT:CONVENIO"))); })
            .press(Q("?FCT:IND_CONVENIO"))
            .type(Q("?FCT:CONVENIO"), Q("X"))
            .opens(Q("Nuba2:SlcCNV"))
            .select(Q("?Browse:1"), 1)
            .press(Q("?Select"))
            .press(Q("?CallLookup:13"))
            .opens(Q("Nuba2:SlcCPTVCNV"))
            .select(Q("?Browse:1"), 1)
            .press(Q("?Select"))
            .inspect([&](const Window& w) {
                tabAfter = w.isShown(at(w, Q("?FCT:CONVENIO")));
                required = at(w, Q("?FCT:CPTCONVENIO")).required;
                convenio = at(w, Q("?FCT:CONVENIO")).value.trimmed();
                concepto = at(w, Q("?FCT:CPTCONVENIO")).value.trimmed();
                name = at(w, Q("?CPTV:DESCRIPCION")).value.trimmed();
            })
            .press(Cancel);
    });
    EXPECT_FALSE(tabBefore);
    EXPECT_TRUE(tabAfter);
    EXPECT_TRUE(required);
    EXPECT_EQ(convenio, Q("CV1"));
    EXPECT_EQ(concepto, Q("LECHE"));
    EXPECT_EQ(name, Q("Leche entera"));
}

TEST_P(CommitmentForm, TheNameShownIsThatOfTheThirdPartyWhoseNitIsTheCode) {
    // "900" is the NIT of T1 and the code of no party, so the name can be found through the NIT
    // alone.
    stored("CNS1", "P", "900", "F-1");
    QString name;
    run(Request::Change, Q("CNS1"), [&](HeadlessDriver& d) {
        d.inspect([&](const Window& w) {
             name = at(w, Q("?PRO:RAZONSOCIAL")).value.trimmed();
         }).press(Cancel);
    });
    EXPECT_EQ(name, Q("Uno S.A."));
}

TEST_P(CommitmentForm, TheAmortisationTypeIsChosenThroughTheExportedBrowse) {
    stored("CNS1", "P", "T1", "F-1");
    // stored() leaves GEN_CUOTA unset. The amortisation type is typed on a commitment that has it
    // at '1'.
    exec("UPDATE FCT SET GEN_CUOTA = '1' WHERE CNSFCT = 'CNS1'");
    for (bool chooses : {true, false}) {
        SCOPED_TRACE(chooses);
        tmtzChooses = chooses;
        // The list belongs to the fixture and would otherwise still hold the call of the first
        // pass.
        tmtzCalls.clear();
        QString value;
        run(Request::Change, Q("CNS1"), [&](HeadlessDriver& d) {
            d.type(Q("?FCT:TP_AMORTIZA"), Q("ALEMAN"))
                .inspect([&](const Window& w) { value = at(w, Q("?FCT:TP_AMORTIZA")).value.trimmed(); })
                .press(Cancel);
        });
        // Comparing the whole list checks two things at once: the browse was called a single time,
        // and it was asked to select and not to maintain its table.
        EXPECT_EQ(tmtzCalls, QList<int>{Request::Select});
        // A cancelled browse leaves the typed code in place, although ALEMAN is not a recorded
        // type.
        EXPECT_EQ(value, chooses ? Q("FRANCES") : Q("ALEMAN"));
    }
}

TEST_P(CommitmentForm, TheDayOfInstallationOneStaysInsideThePeriod) {
    GLO::TP_APLICACION = "1";
    // Ends on the 25th, before the end of the month, so day 28 is a real date of February that
    // still lies outside the period.
    period("2024", "02", makeDate(2024, 2, 1), makeDate(2024, 2, 25));
    struct Case {
        const char* name;
        const char* clase;
        const char* mode; // "FCT:Val_Fecha"
        const char* day;
        const char* message; // expected, or none
        Date date;
    };
    const Case cases[] = {
        {"mode 1, inside", "P", "1", "10", nullptr, makeDate(2024, 2, 10)},
        {"mode 1, after the end", "P", "1", "28",
         "Fecha de la Factura no Puede ser Superior a la Fecha Final del Periodo Contable",
         makeDate(2024, 2, 25)},
        // Payables always work in mode 1.
        {"payable in mode 2", "P", "2", "28",
         "Fecha de la Factura no Puede ser Superior a la Fecha Final del Periodo Contable",
         makeDate(2024, 2, 25)},
        {"receivable, mode 2: the day changes nothing", "C", "2", "28", nullptr, 0},
        {"receivable, mode 3: a date from the period", "C", "3", "28", nullptr, makeDate(2024, 2, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is inserted anew for each case, so the row of the case before has to go
        // first.
        exec("DELETE FROM VSV");
        setting("FCT:Val_Fecha", c.mode);
        useClass(c.clase);
        QString day;
        run(
            Request::Insert, {},
            [&](HeadlessDriver& d) {
                // The message, where one is expected, appears on accepting the day, so its answer
                // has to be queued between the typing and the inspection.
                d.type(Q("?FCT:DIA"), Q(c.day));
                if (c.message) d.answer(Q(c.message), Button::OK);
                d.inspect([&](const Window& w) { day = at(w, Q("?FCT:DIA")).value.trimmed(); }).press(Cancel);
            },
            Q("2024"), Q("02"));
        // In mode 1 a day past the end is pulled back to the period's last day, 28 becoming 25. A
        // receivable in mode 3 keeps the 28th without a message, and in mode 2 the day does not
        // lead to a date at all.
        EXPECT_EQ(FCT().F_FACTURA, c.date);
        if (c.message) {
            // The field on the window has to be corrected together with the date, or the two would
            // disagree.
            EXPECT_EQ(day, Q("25"));
        }
    }
}

TEST_P(CommitmentForm, TheDeferralIsCheckedOnOk) {
    // January 2024 is recorded as closed, which the second attempt below runs into.
    period("2024", "01", makeDate(2024, 1, 1), makeDate(2024, 1, 31), 1);
    QStringList seen;
    int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        d.type(Q("?FCT:N_FACTURA"), Q("D-1"))
            .type(Q("?FCT:IDTERCERO"), Q("T1"))
            .press(Q("?FCT:DIFERIDO"))
            .type(Q("?FCT:TRANS_DFR"), Q("COMPRAS"))
            .type(Q("?FCT:AMORTIZACION"), Q("1"))
            .inspect([&](const Window&) {
                // The dates are written into the record between two steps, past the acceptance of
                // the fields, so the check under test is the one made on OK.
                FCT().F_INICIAL = makeDate(2024, 3, 10);
                FCT().F_VIGENCIA = makeDate(2024, 3, 1);
            })
            .press(Ok)
            .answer(Q("Fecha de Inicial del Diferido (10.03.2024) Mayor a la Fecha Final (01.03.2024)"),
                    Button::OK)
            .inspect([&](const Window&) {
                // Neither end lies in January, but the deferral runs from 15 December to 10
                // February and so passes through the closed month. Looking at the two ends alone
                // would miss it.
                FCT().F_INICIAL = makeDate(2023, 12, 15);
                FCT().F_VIGENCIA = makeDate(2024, 2, 10);
            })
            .press(Ok)
            .answer(Q("No Puede Generar Diferidos en Meses Cerrados"), Button::OK)
            .press(Cancel);
    });
    EXPECT_EQ(response, Response::Cancelled);
    // Both refusals have to come before anything is written.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), Q("0"));
}

// ------------------------------------------------------------------------------------------------
// Save and numbering

TEST_P(CommitmentForm, ATypeNumberedByPrefixDrawsTheNextNumber) {
    struct Case {
        const char* type;
        const char* sinCeros;
        const char* number;
    };
    // The counters run on from case to case. OC goes from 122 to 00000123 and then, without the
    // leading zeros, to 124. AUT has a blank prefix and draws 8 from PFCT.
    for (const Case& c :
         {Case{"OC", "N", "00000123"}, Case{"OC", "S", "124"}, Case{"AUT", "N", "00000008"}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.sinCeros);
        // Removes the Fct:SinCeros of the case before, so that a single value is recorded.
        exec("DELETE FROM VSV");
        setting("Fct:SinCeros", c.sinCeros);
        int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
            d.type(Q("?FCT:TIPO"), Q(c.type)).type(Q("?FCT:IDTERCERO"), Q("T1")).press(Ok);
        });
        EXPECT_EQ(response, Response::Completed);
        EXPECT_EQ(column("N_FACTURA", Q("TIPO = '") + c.type + Q("' ORDER BY CNSFCT DESC")), Q(c.number));
        // The form leaves the prefix it drew from in this global, with PFCT standing in when the
        // type has none.
        EXPECT_EQ(GLO::PREFIJOCNS.str(), Q(c.type) == Q("AUT") ? Q("PFCT") : Q(c.type));
        // Leaves one commitment at a time in the table. Deleting it does not give its number back.
        exec("DELETE FROM FCT");
    }
}

TEST_P(CommitmentForm, AVariantsSwitchesLeaveOutTheReceptionDateThePrefixNumberAndTheInactiveCheck) {
    // Without this setting the reception date is hidden in the base form too, and the switch would
    // make no visible difference.
    setting("Fct:MNJ_FRecepcion", "S");
    struct Case {
        const char* name;
        zort1::FormSwitches switches;
        // What the case expects to see, each switch turning exactly one of the three outcomes away
        // from that of the base form.
        bool reception;       // the reception date is shown
        bool inactiveRefused; // the inactive third party is refused when typed
        const char* number;   // the number stored for a type numbered by its prefix
    };
    const Case cases[] = {
        {"the base form", {}, true, true, "00000123"},
        {"no reception date", {.receptionDate = false}, false, true, "00000123"},
        {"no prefix numbering", {.prefixNumbering = false}, true, true, "V-1"},
        {"no inactive check", {.inactiveCheck = false}, true, false, "00000123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM FCT");
        // Puts the counter back, so the cases that draw a number expect the same 00000123
        // whichever ran before.
        exec("UPDATE GCSP SET CONSECUTIVO = 122 WHERE PREFIJO = 'OC'");
        bool reception = false;
        // Does by hand what run() does, because run() builds the form without switches.
        FCT().clear();
        data::ctx().GlobalRequest = Request::Insert;
        user.driver.reset();
        user.driver.opens(Form)
            .inspect([&](const Window& w) {
                // Asked with find and not with at(), so a window that lacks the control counts as
                // not showing the date instead of throwing.
                const Control* date = w.find(Q("?FCT:F_CANCELADO"));
                reception = date && w.isShown(*date);
            })
            .type(Q("?FCT:TIPO"), Q("OC"))
            .type(Q("?FCT:IDTERCERO"), Q("T2"));
        // With the check left out T2 is accepted silently, so no answer may be queued for a
        // message that does not come.
        if (c.inactiveRefused) user.driver.answer(Q("El tercero T2 se encuentra inactivo "), Button::OK);
        // Without the prefix the number is the user's to type.
        if (QString::fromLatin1(c.number) == Q("V-1")) user.driver.type(Q("?FCT:N_FACTURA"), Q("V-1"));
        user.driver.press(Ok);
        FrmFCT form({}, {}, 0, c.switches);
        EXPECT_EQ(form.Run(), Response::Completed);
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(reception, c.reception);
        EXPECT_EQ(column("N_FACTURA", Q("IDTERCERO = 'T2'")), Q(c.number));
    }
}

TEST_P(CommitmentForm, ARefusedSaveUsesNoNumber) {
    // T1 now needs an equivalent document, and the next line takes away the counter it would be
    // numbered from. The save therefore fails after the OC number has been drawn.
    exec("UPDATE PRO SET IND_DOCEQUIVALENTE = 'S' WHERE IDTERCERO = 'T1'");
    exec("DELETE FROM GCSP WHERE PREFIJO = 'DEQ'");
    // A party that needs no equivalent document, so the second OK in the same form can go through.
    party("T5", "Cinco", "904", "", "");
    // Hides the fixture's counter() inside this test: here the name reads the last number given
    // out.
    const auto counter = [this] { return scalar("SELECT CONSECUTIVO FROM GCSP WHERE PREFIJO = 'OC'"); };
    // Refused after the number was drawn, the equivalent document having no consecutive: shown
    // as typed, and the save for another third party takes the number the refusal gave back.
    QString shown;
    int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        d.type(Q("?FCT:TIPO"), Q("OC"))
            .type(Q("?FCT:IDTERCERO"), Q("T1"))
            .press(Ok)
            .answer(Q("Revise Consecutivos para Documentos Equivalentes Prefijo DEQ"), Button::OK)
            .inspect([&](const Window& w) { shown = w.find(Q("?FCT:N_FACTURA"))->value.trimmed(); })
            .type(Q("?FCT:IDTERCERO"), Q("T5"))
            .press(Ok);
    });
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(shown, QString());
    EXPECT_EQ(column("N_FACTURA", Q("IDTERCERO = 'T5'")), Q("00000123"));
    // 123 and not 124: the number drawn for the refused save was used again.
    EXPECT_EQ(counter(), Q("123"));

    // Refused by the database, the number drawn being another commitment's already: the number
    // goes back.
    exec("UPDATE GCSP SET CONSECUTIVO = 122 WHERE PREFIJO = 'OC'");
    // The second form is checked by itself, so what the driver kept from the first one is dropped.
    user.driver.reset();
    response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        // The counter stands at 122 again while T5's commitment already holds 00000123, so the
        // number drawn collides with a stored one.
        d.type(Q("?FCT:TIPO"), Q("OC"))
            .type(Q("?FCT:IDTERCERO"), Q("T4"))
            .press(Ok)
            .answer(Q("Nro de factura Ya existe 00000123"), Button::OK)
            .press(Cancel);
    });
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(response, Response::Cancelled);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), Q("1"));
    // Still 122, so the draw was undone together with the refused insert.
    EXPECT_EQ(counter(), Q("122"));
}

// Another user saves payables numbered from the same prefix in a process of its own while this
// one saves through the form: every save gets its own number, none is skipped.
TEST_P(CommitmentForm, TwoUsersSavingAtOnceGetTwoNumbers) {
    const int theirs = 40, ours = 10;
    zort::testing::Worker w(config(), {Q("numbers"), Q("OC"), QString::number(theirs)});
    // Waits until the other process reports that it is ready, so that its saves and the ones below
    // can overlap.
    ASSERT_EQ(w.nextLine(), Q("ready")) << w.errors().toStdString();
    for (int i = 0; i < ours; ++i) {
        user.driver.reset();
        const int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
            d.type(Q("?FCT:TIPO"), Q("OC")).type(Q("?FCT:IDTERCERO"), Q("T1")).press(Ok);
        });
        ASSERT_EQ(response, Response::Completed) << i;
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    }
    // The counts below hold once the other process has made its last save, so it is waited for
    // first.
    ASSERT_EQ(w.finish(), 0) << w.errors().toStdString();
    const int all = theirs + ours;
    // 50 saves in all. With 50 distinct numbers, the lowest 123 and the highest 122 + 50 = 172, no
    // number in between can be missing.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT N_FACTURA) FROM FCT").toInt(), all);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE IDTERCERO = 'T1'").toInt(), ours);
    // MIN and MAX compare text here. They agree with the order of the numbers because these are
    // padded to eight digits.
    EXPECT_EQ(scalar("SELECT MIN(N_FACTURA) FROM FCT"), Q("00000123"));
    EXPECT_EQ(scalar("SELECT MAX(N_FACTURA) FROM FCT"),
              QStringLiteral("%1").arg(122 + all, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(scalar("SELECT CONSECUTIVO FROM GCSP WHERE PREFIJO = 'OC'").toInt(), 122 + all);
}

TEST_P(CommitmentForm, APrefixWithoutConsecutiveStopsTheSave) {
    const int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        // ZZ is numbered by a prefix that has no row in GCSP. The form must not make up a first
        // number for it.
        d.type(Q("?FCT:TIPO"), Q("ZZ"))
            .type(Q("?FCT:IDTERCERO"), Q("T1"))
            .press(Ok)
            .answer(Q("Revise Consecutivos para Prefijo ZZ"), Button::OK)
            .press(Cancel);
    });
    EXPECT_EQ(response, Response::Cancelled);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), Q("0"));
    // Guards the call of back() below, which is undefined on an empty list.
    ASSERT_FALSE(user.driver.messages().empty());
    EXPECT_EQ(user.driver.messages().back().box.caption, Q(" Revise GCSP"));
}

// A term out of every range (from settings; an entry takes five digits) gives no due date: the save
// is refused in words, with the focus on the term, and nothing is written.
TEST_P(CommitmentForm, ATermNoDueDateCanFollowIsRefusedOnSaveAndWritesNothing) {
    stored("CNS1", "P", "T1", "F-1");
    // Both requests are tried, since an insert and a change have to be refused alike.
    for (const int request : {int(Request::Insert), int(Request::Change)}) {
        SCOPED_TRACE(request);
        QString focused;
        const int response =
            run(request, request == Request::Insert ? QString() : Q("CNS1"), [&](HeadlessDriver& d) {
                if (request == Request::Insert)
                    d.type(Q("?FCT:N_FACTURA"), Q("F-701")).type(Q("?FCT:IDTERCERO"), Q("T1"));
                // The term is set in the record itself, after the fields were accepted. The due
                // date is emptied so that the save has to work it out again.
                d.inspect([](const Window&) {
                     FCT().PLAZO = 2147483000;
                     FCT().F_VENCE = 0;
                 })
                    .press(Ok)
                    .answer(Q("El Plazo 2147483000 no da una Fecha de Vencimiento"), Button::OK)
                    .inspect([&](const Window& w) { focused = w.focus(); })
                    .press(Cancel);
            });
        EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
        EXPECT_EQ(response, Response::Cancelled);
        EXPECT_EQ(focused, Q("?FCT:PLAZO"));
        // The one row is CNS1 from the start of the test, so the insert added nothing. Its term of
        // 30 shows that the change was not written either.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), Q("1"));
        EXPECT_EQ(column(Q("PLAZO"), Q("CNSFCT = 'CNS1'")), Q("30"));
    }
}

// Enter in a field completes the form as OK does, through the same checks: a commitment of nobody
// is refused, naming the field, and one saved without passing through the term still gets its due
// date from its date and term.
TEST_P(CommitmentForm, EnterSavesAsOkDoesAndNeverACommitmentWithoutThirdPartyOrDueDate) {
    QString focused;
    const int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        // The third party is left out and the amount typed last, so the first Enter is pressed in
        // the amount's field.
        d.type(Q("?FCT:N_FACTURA"), Q("F-700"))
            .type(Q("?FCT:VR_FACTURA"), Q("1000"))
            .key(Key::Enter)
            .answer(Q("Indique el Tercero del compromiso"), Button::OK)
            .inspect([&](const Window& w) { focused = w.focus(); })
            .type(Q("?FCT:IDTERCERO"), Q("T1"))
            .inspect([](const Window&) { FCT().F_VENCE = 0; })
            .key(Key::Enter);
    });
    EXPECT_TRUE(user.driver.clean()) << user.driver.report().toStdString();
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(focused, Q("?FCT:IDTERCERO"));
    EXPECT_EQ(column(Q("IDTERCERO"), Q("N_FACTURA = 'F-700'")), Q("T1"));
    EXPECT_EQ(scalar(Q("SELECT COUNT(*) FROM FCT WHERE N_FACTURA = 'F-700' AND F_VENCE IS NOT NULL")),
              Q("1"));
    // These are queries and not values: `due` reads the stored due date, and `expected` reads the
    // commitment's own date, to which the term is added below.
    const QString due = Q("SELECT F_VENCE FROM FCT WHERE N_FACTURA = 'F-700'");
    const QString expected = Q("SELECT F_FACTURA FROM FCT WHERE N_FACTURA = 'F-700'");
    const int term = scalar(Q("SELECT PLAZO FROM FCT WHERE N_FACTURA = 'F-700'")).toInt();
    EXPECT_GT(term, 0);
    // The first ten characters are the ISO date, as in 2024-03-01, which drops a time of day that
    // may follow it in the text.
    EXPECT_EQ(QDate::fromString(scalar(due).left(10), Qt::ISODate),
              QDate::fromString(scalar(expected).left(10), Qt::ISODate).addDays(term));
}

TEST_P(CommitmentForm, ANumberIsUsedOncePerCompanyAndClass) {
    // The number is already held by T4, so a check that looked at the third party as well would
    // let T1 use it.
    stored("CNS1", "P", "T4", "F-100");
    // Same company and class, another third party: refused, the form keeps what was typed.
    QString kept;
    int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        d.type(Q("?FCT:N_FACTURA"), Q("F-100"))
            .type(Q("?FCT:IDTERCERO"), Q("T1"))
            .press(Ok)
            .answer(Q("Nro de factura Ya existe F-100"), Button::OK)
            .inspect([&](const Window& w) { kept = at(w, Q("?FCT:IDTERCERO")).value.trimmed(); })
            .press(Cancel);
    });
    EXPECT_EQ(response, Response::Cancelled);
    EXPECT_EQ(kept, Q("T1"));
    // messages() still holds the first run's message. This check has to stand before the next run
    // adds to it.
    EXPECT_EQ(user.driver.messages().back().box.caption, Q(" Revise Nro FACTURA F-100"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), Q("1"));

    // The same number in the other class is another document.
    useClass("C");
    response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        d.type(Q("?FCT:N_FACTURA"), Q("F-100")).type(Q("?FCT:IDTERCERO"), Q("T1")).press(Ok);
    });
    // The same number and third party pass in class C, so the class is part of what makes a number
    // unique.
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT WHERE N_FACTURA = 'F-100'"), Q("2"));
}

TEST_P(CommitmentForm, AChangeToANumberInUseIsRefusedByTheIndexAndTheItemsStay) {
    stored("CNS1", "P", "T1", "F-100");
    stored("CNS2", "P", "T1", "F-200");
    // An item under the old third party, which a change to T3 would move along with the
    // commitment.
    item("CNS2", 1, "T1");
    const int response = run(Request::Change, Q("CNS2"), [&](HeadlessDriver& d) {
        d.type(Q("?FCT:N_FACTURA"), Q("F-100"))
            .type(Q("?FCT:IDTERCERO"), Q("T3"))
            .answer(Button::OK) // the retired employee's warning
            .press(Ok)
            .answer(Q("Nro de factura Ya existe F-100"), Button::OK)
            .press(Cancel);
    });
    EXPECT_EQ(response, Response::Cancelled);
    EXPECT_EQ(column("N_FACTURA", Q("CNSFCT = 'CNS2'")), Q("F-200"));
    // The move of the items has to stand or fall with the commitment's own row: when that is
    // refused, the item may not be left under T3.
    EXPECT_EQ(scalar("SELECT IDTERCERO FROM FCTI WHERE CNSFCT = 'CNS2'").trimmed(), Q("T1"));
}

TEST_P(CommitmentForm, AChangeMovesOnlyTheItemsOfTheOldThirdPartyAndRecomputesTheDueDate) {
    stored("CNS1", "P", "T1", "F-1");
    item("CNS1", 1, "T1");
    // T9 is not the commitment's party, so this item has to stay where it is when the commitment
    // goes from T1 to T4.
    item("CNS1", 2, "T9");
    const int response = run(Request::Change, Q("CNS1"), [&](HeadlessDriver& d) {
        // The due date is spoiled after T4 was accepted. The right one in the table can therefore
        // come from the save alone.
        d.type(Q("?FCT:IDTERCERO"), Q("T4")).inspect([](const Window&) { FCT().F_VENCE = 1; }).press(Ok);
    });
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(scalar("SELECT IDTERCERO FROM FCTI WHERE N_CUOTA = 1").trimmed(), Q("T4"));
    EXPECT_EQ(scalar("SELECT IDTERCERO FROM FCTI WHERE N_CUOTA = 2").trimmed(), Q("T9"));
    // T4's own term of 60 days from 1 March 2024.
    FCT().CNSFCT = "CNS1";
    // Reads the row back through its key, so the checks below see what was stored and not what the
    // form left in the buffer.
    ASSERT_TRUE(FCT.file().fetch(FCTLLAVE0));
    EXPECT_EQ(FCT().F_VENCE, makeDate(2024, 4, 30));
    EXPECT_EQ(FCT().ANO.str(), Q("2024"));
    EXPECT_EQ(FCT().MES.str(), Q("03"));
    EXPECT_EQ(FCT().DIA.str(), Q("01"));
    // The installation of the sign-in. stored() left this column unset, so the change has filled
    // it.
    EXPECT_EQ(FCT().TP_APLICACION.str(), Q("2"));
}

TEST_P(CommitmentForm, APayablesThirdPartyThatNeedsItGetsAnEquivalentDocument) {
    exec("UPDATE PRO SET IND_DOCEQUIVALENTE = 'S' WHERE IDTERCERO = 'T1'");
    const int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        d.type(Q("?FCT:N_FACTURA"), Q("E-1")).type(Q("?FCT:IDTERCERO"), Q("T1")).press(Ok);
    });
    EXPECT_EQ(response, Response::Completed);
    // The DEQ counter stands at 0, so the first equivalent document is number 1, padded to eight
    // digits. The commitment's own number stays as typed.
    EXPECT_EQ(column("DOCUMENTOEQ", Q("N_FACTURA = 'E-1'")), Q("00000001"));
}

TEST_P(CommitmentForm, ADuplicateCheckThatCannotRunRefusesTheSave) {
    stored("CNS1", "P", "T4", "F-100");
    // Renaming the column makes the duplicate check fail as a query. It is done while the form is
    // open, so opening the form still works.
    const QString broken = Q("ALTER TABLE FCT RENAME COLUMN N_FACTURA TO N_FACT");
    const int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        d.type(Q("?FCT:N_FACTURA"), Q("F-100"))
            .type(Q("?FCT:IDTERCERO"), Q("T1"))
            .inspect([&](const Window&) { exec(broken); })
            .press(Ok)
            .goOn()
            .inspect([&](const Window&) { exec("ALTER TABLE FCT RENAME COLUMN N_FACT TO N_FACTURA"); })
            .press(Ok)
            .answer(Q("Nro de factura Ya existe F-100"), Button::OK)
            .press(Cancel);
    });
    EXPECT_EQ(response, Response::Cancelled);
    // One stop for the failed check and none for the second OK. The size is asserted first because
    // the text is then read by index.
    ASSERT_EQ(user.driver.stops().size(), 1u);
    EXPECT_TRUE(user.driver.stops()[0].startsWith(Q("FCT "))) << user.driver.stops()[0].toStdString();
    // A check that could not run must not count as finding no duplicate: the stored commitment is
    // still the only one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FCT"), Q("1"));
}

TEST_P(CommitmentForm, SavedInDateModeOneThePeriodColumnsComeFromTheDate) {
    const int response = run(Request::Insert, {}, [&](HeadlessDriver& d) {
        // No FCT:Val_Fecha is recorded, so the date is what the user types, and the year, month
        // and day are split from it: 05.03.2024 gives 2024, 03 and 05.
        d.type(Q("?FCT:N_FACTURA"), Q("M-1"))
            .type(Q("?FCT:IDTERCERO"), Q("T1"))
            .type(Q("?FCT:F_FACTURA"), Q("05.03.2024"))
            .press(Ok);
    });
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(column("ANO", Q("N_FACTURA = 'M-1'")), Q("2024"));
    EXPECT_EQ(column("MES", Q("N_FACTURA = 'M-1'")), Q("03"));
    EXPECT_EQ(column("DIA", Q("N_FACTURA = 'M-1'")), Q("05"));
}

TEST_P(CommitmentForm, InstallationOneSavesThePeriodReceivedAndTheDaysDate) {
    GLO::TP_APLICACION = "1";
    useClass("C");
    // In this mode the date is made from the period handed to the form and the day typed, here
    // 2024, 02 and 10.
    setting("FCT:Val_Fecha", "3");
    period("2024", "02", makeDate(2024, 2, 1), makeDate(2024, 2, 25));
    const int response = run(
        Request::Insert, {},
        [&](HeadlessDriver& d) {
            // The amount itself is left untouched. The 500 goes into the expense field.
            d.type(Q("?FCT:N_FACTURA"), Q("R-1"))
                .type(Q("?FCT:IDTERCERO"), Q("T1"))
                .type(Q("?FCT:DIA"), Q("10"))
                .type(Q("?FCT:CUOTA:2"), Q("500"))
                .press(Ok);
        },
        Q("2024"), Q("02"));
    EXPECT_EQ(response, Response::Completed);
    const QString where = Q("N_FACTURA = 'R-1'");
    EXPECT_EQ(column("ANO", where), Q("2024"));
    EXPECT_EQ(column("MES", where), Q("02"));
    EXPECT_EQ(column("DIA", where), Q("10"));
    EXPECT_EQ(column("VR_FACTURA", where).toDouble(), 500.0); // the expense copied into the amount
    EXPECT_EQ(column("TP_APLICACION", where), Q("1"));
}

// ------------------------------------------------------------------------------------------------
// Rules

TEST_P(CommitmentForm, FieldRulesRelabelHideDisableAndRequireAndHoldAgainstTheForm) {
    const QChar one = QLatin1Char('1');
    ASSERT_TRUE(security::setFieldRuleFlags("FCT", one, QLatin1Char(' '), QLatin1Char(' ')));
    // The four rules each set one property, and the checks at the end show the effect: SFCPROMPT
    // changes the label, SFCNV hides, SFCNC disables and SFCSR makes the field required.
    ASSERT_TRUE(security::setFieldRule("FCT", Q("?FCT:VR_FACTURA"), "    ", {.SFCPROMPT = Q("Valor Bruto")}));
    ASSERT_TRUE(security::setFieldRule("FCT", Q("?FCT:TRANS_DFR"), "    ", {.SFCPROMPT = {}, .SFCNV = one}));
    ASSERT_TRUE(security::setFieldRule("FCT", Q("?FCT:N_FACTURA"), "    ", {.SFCPROMPT = {}, .SFCNC = one}));
    ASSERT_TRUE(security::setFieldRule("FCT", Q("?FCT:CIUDAD"), "    ", {.SFCPROMPT = {}, .SFCSR = one}));
    ASSERT_TRUE(security::setProcedureRules("ZORT1       ", Form, true));
    ASSERT_TRUE(
        security::setControlRule("ZORT1       ", Form, Q("?CallLookup:3"), "VEN ", one, QLatin1Char(' ')));
    // Start values opposite to the expected ones, as in the agreement test.
    bool numberEnabled = true, deferralShown = true, lookUpShown = true, cityRequired = false;
    QString prompt;
    run(Request::Insert, {}, [&](HeadlessDriver& d) {
        // A type that is not numbered enables the number; the rule keeps it disabled.
        d.type(Q("?FCT:TIPO"), Q("FAC"))
            .press(Q("?FCT:DIFERIDO"))
            .inspect([&](const Window& w) {
                numberEnabled = w.isEnabled(at(w, Q("?FCT:N_FACTURA")));
                // Ticking the deferral normally brings its transaction up. Here the rule has to
                // win over the form's own showing of the field.
                deferralShown = w.isShown(at(w, Q("?FCT:TRANS_DFR")));
                lookUpShown = w.isShown(at(w, Q("?CallLookup:3")));
                cityRequired = at(w, Q("?FCT:CIUDAD")).required;
                prompt = at(w, Q("?FCT:VR_FACTURA")).prompt;
            })
            .press(Cancel);
    });
    EXPECT_FALSE(numberEnabled);
    EXPECT_FALSE(deferralShown);
    EXPECT_FALSE(lookUpShown);
    EXPECT_TRUE(cityRequired);
    EXPECT_EQ(prompt, Q("Valor Bruto"));
}

TEST_P(CommitmentForm, TheFormIsExportedAndRegistersItsRules) {
    zort1::registerRegisterExports();
    EXPECT_TRUE(zort1::isExported(Q("ZORT1:FRMFCT")));
    data::ctx().GlobalRequest = Request::Insert;
    FrmFCT f;
    ASSERT_EQ(f.Init(), Level::Benign);
    // The sizes, the ends and some positions of the two lists are fixed here, so a control added,
    // removed or moved in the form means changing these figures too. The sizes are asserted first
    // because the elements are then read by position.
    ASSERT_EQ(f.SEC.WUQQUEUECTL.size(), 52u);
    EXPECT_EQ(f.SEC.WUQQUEUECTL.front().NOMBRECONTROL, Q("?FCT:ANO"));
    EXPECT_EQ(f.SEC.WUQQUEUECTL.back().NOMBRECONTROL, Q("?Help"));
    ASSERT_EQ(f.SEC.WUQQUEUECMP.size(), 31u);
    // Positions count from 0, so the 31 fields end at index 30.
    EXPECT_EQ(f.SEC.WUQQUEUECMP[6].NOMBRECAMPO, Q("?FCT:CUOTA:2"));
    EXPECT_EQ(f.SEC.WUQQUEUECMP[30].NOMBRECAMPO, Q("?FCT:CPTCONVENIO"));
    EXPECT_EQ(f.SEC.WUQQUEUECMP[0].ARCHIVO, Q("FCT"));
    f.Kill();
    // Takes the form out of the exports again, so that the registration does not outlast this
    // test.
    zort1::withdrawProcedure(Q("ZORT1:FRMFCT"));
}

} // namespace

ZORT_ON_EVERY_DATABASE(CommitmentForm);
