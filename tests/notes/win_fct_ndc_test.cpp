// The invoice picker of the note forms on the real databases, driven by the scripted user: which
// commitments it lists and in what order, the notes of the highlighted one with what stays open
// after them, the highlighted commitment of the note, and the selection and its refusal.
#include "fixtures/rows.h"
#include "fixtures/session.h"
#include "frame/scripted_user.h"

#include "frame/globals.h"
#include "notes/win_fct_ndc.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/security/security.h"

using namespace zort;
using namespace zort::framework;
using namespace zort::runtime;
using namespace zort::tables;
using zort::testing::row;

namespace {

const QString Picker = QStringLiteral("Zort1:WinFCT_NDC");
const QString Invoices = QStringLiteral("?LIST1");
const QString Notes = QStringLiteral("?LIST3");

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Column positions of the invoice list.
enum { Number = 2, Open = 5, NotesOpen = 8, Final = 9 };

class InvoicePicker : public zort::testing::SignedInTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        signIn({.clase = "P", .windows = {Picker}});
        if (HasFatalFailure()) return;
        //          key   number  third  posted annulled total paid
        commitment("K3", "F-3", "T1", "C", "", 1000, 0);
        commitment("K1", "F-1", "T1", "C", "", 2000, 500);
        commitment("K2", "F-2", "T1", "", "", 1000, 0);     // not posted
        commitment("K4", "F-4", "T1", "C", "A", 1000, 0);   // annulled
        commitment("K5", "F-5", "T1", "C", "", 1000, 1000); // fully paid
        commitment("K6", "F-6", "T2", "C", "", 1000, 0);    // another third party
        commitment("K7", "F-7", "T1", "C", "", 1000, 0);
        //    key   commitment class value paid annulled
        note("N2", "K1", "C", 300, 100, "");
        note("N1", "K1", "D", 50, 0, "");
        note("NA", "K1", "C", 999, 0, "A");
        note("ME", "K1", "C", 400, 0, "");
        note("N3", "K3", "C", 1000, 0, ""); // leaves nothing open on F-3
        note("N4", "K7", "X", 10, 0, "");   // any class but C counts as debit
        data::ctx().GlobalResponse = 0;
        GLO::CNSFCTSEL = "";
    }
    void commitment(const char* key, const char* number, const char* third, const char* posted,
                    const char* estado, double total, double paid) {
        row(FCT.def(), {{"CNSFCT", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_FACTURA", number},
                        {"IDTERCERO", third},
                        {"EST_CONTAB", posted},
                        {"ESTADO", estado},
                        {"VR_TOTAL", total},
                        {"ACUM_PAG", paid},
                        {"F_FACTURA", makeDate(2026, 2, 1)},
                        {"F_VENCE", makeDate(2026, 3, 3)}});
    }
    void note(const char* key, const char* fct, const char* clase, double value, double paid,
              const char* estado) {
        row(NDC.def(), {{"NDCCNS", key},
                        {"COMPANIA", "C1"},
                        {"CLASE", "P"},
                        {"N_NOTA", key},
                        {"CLASENOTA", clase},
                        {"CNSFCT", fct},
                        {"ESTADO", estado},
                        {"VALORT", value},
                        {"ACUMPAG", paid},
                        {"FECHA", makeDate(2026, 2, 10)}});
    }
    // The note buffer as the forms leave it before the call.
    void editing(const char* third, const char* fct = "") {
        NDC().clear();
        NDC().NDCCNS = "ME";
        NDC().COMPANIA = "C1";
        NDC().CLASE = "P";
        NDC().IDTERCERO = third;
        NDC().CNSFCT = fct;
        data::ctx().GlobalRequest = Request::Select;
    }
    static QString cell(const Window& w, const QString& list, int row, int column) {
        return w.find(list)->rows[static_cast<size_t>(row)][static_cast<size_t>(column)].text.trimmed();
    }
    static QStringList columnOf(const Window& w, const QString& list, int column) {
        QStringList out;
        for (const ListRow& r : w.find(list)->rows)
            out << r[static_cast<size_t>(column)].text.trimmed();
        return out;
    }

    zort::testing::ScriptedUser user;
};

TEST_P(InvoicePicker, ListsThePostedActiveOpenCommitmentsByNumberWithTheirFinalBalance) {
    editing("T1");
    user.driver.opens(Picker)
        .inspect([](const Window& w) {
            EXPECT_EQ(columnOf(w, Invoices, Number), (QStringList{Q("F-1"), Q("F-3"), Q("F-7")}));
            EXPECT_EQ(w.find(Invoices)->selected, 1);
            // F-1: 1,500.00 open, less the credit note's 200.00, plus the debit note's 50.00.
            EXPECT_EQ(cell(w, Invoices, 0, Open), Q("1,500.00"));
            EXPECT_EQ(cell(w, Invoices, 0, NotesOpen), Q("150.00"));
            EXPECT_EQ(cell(w, Invoices, 0, Final), Q("1,350.00"));
            // A row never highlighted has its computed columns at 0.
            EXPECT_EQ(cell(w, Invoices, 1, Final), Q("0.00"));
            // The annulled note and the note being edited are left out.
            EXPECT_EQ(columnOf(w, Notes, 2), (QStringList{Q("N1"), Q("N2")}));
            EXPECT_EQ(columnOf(w, Notes, 3), (QStringList{Q("Debito"), Q("Credito")}));
        })
        .select(Invoices, 3)
        .inspect([](const Window& w) {
            // A note of any class but C lowers what the notes take: the final balance rises.
            EXPECT_EQ(cell(w, Invoices, 2, Final), Q("1,010.00"));
            EXPECT_EQ(columnOf(w, Notes, 2), (QStringList{Q("N4")}));
        })
        .select(Invoices, 1)
        .press(Q("?SELECCIONAR"));
    zort1::WinFCT_NDC::open();
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
    EXPECT_EQ(GLO::CNSFCTSEL.str(), Q("K1"));
    // The caller's buffers come back untouched.
    EXPECT_EQ(NDC().NDCCNS.str(), Q("ME"));
}

TEST_P(InvoicePicker, ACommitmentWithNothingLeftIsRefusedAndTheWindowStays) {
    editing("T1", "K3");
    user.driver.opens(Picker)
        .inspect([](const Window& w) {
            EXPECT_EQ(w.find(Invoices)->selected, 2); // the note's own commitment
            EXPECT_EQ(cell(w, Invoices, 1, Final), Q("0.00"));
        })
        .key(Key::Enter)
        .answer(Q("Factura con Saldo Final 0.00 No se Puede Aplicar"), Button::OK)
        .press(Q("?SALIR"));
    zort1::WinFCT_NDC::open();
    const auto messages = user.driver.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].box.caption, Q("Seleccionar Factura"));
    EXPECT_EQ(messages[0].box.icon, Icon::Warning);
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
    // The refused row's key is left behind; a cancelled answer tells the caller not to read it.
    EXPECT_EQ(GLO::CNSFCTSEL.str(), Q("K3"));
}

TEST_P(InvoicePicker, EnterChoosesTheHighlightedCommitment) {
    editing("T1", "k7"); // found in capitals
    user.driver.opens(Picker).key(Key::Enter);
    zort1::WinFCT_NDC::open();
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Completed);
    EXPECT_EQ(GLO::CNSFCTSEL.str(), Q("K7"));
}

TEST_P(InvoicePicker, ABlankThirdPartyGivesEmptyLists) {
    editing("");
    user.driver.opens(Picker)
        .inspect([](const Window& w) {
            EXPECT_TRUE(w.find(Invoices)->rows.empty());
            EXPECT_TRUE(w.find(Notes)->rows.empty());
        })
        .press(Q("?SELECCIONAR"))
        .answer(Q("Factura con Saldo Final 0.00 No se Puede Aplicar"), Button::OK)
        .closeWindow();
    zort1::WinFCT_NDC::open();
    EXPECT_EQ(data::ctx().GlobalResponse, Response::Cancelled);
}

} // namespace

ZORT_ON_EVERY_DATABASE(InvoicePicker);
