// The crossing window's test fixture: the marking fixture's third parties, numbering and
// stand-ins, the user's rights on the crossing window and its receivables' dialog, and
// commitments of either class whose item is posted (the crossing lists no other).
#pragma once

#include "authorisation/marking_fixture.h"
#include "authorisation/win_tag_cruzar.h"

namespace zort::testing {

const QString kCrossing = Q("Zort1:WinTagCruzar");
const QString kPayables = Q("?LIST1");
const QString kReceivables = Q("?LIST3");

// Columns of both lists.
enum CrossingColumn {
    Factura = 1,
    Valor = 2,
    Pagado = 3,
    Saldo = 4,
    ValorAPagar = 5,
    NuevoSaldo = 6,
    Retenciones = 7,
    Notas = 10,
};

class Crossing : public Marking {
protected:
    void SetUp() override {
        Marking::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grantAll({"Zort1:WinTagCruzar", "Zort1:FrmFCTCruzar"});
        if (HasFatalFailure()) return;
        row(IPF.def(), {{"COMPANIA", "C1"}, {"IMPUTACION", "1305"}});
    }

    // An open commitment of T1 of `clase` with one posted item of its whole value (a receivable's
    // on its own account).
    void posted(const char* key, const char* clase, double total, Fields more = {}) {
        more.push_back({"CLASE", clase});
        commitment(key, total, more);
        exec(Q("UPDATE FCTI SET MCPCNS = 'M1'") +
             (Q(clase) == Q("C") ? Q(", IMPUTACION = '1305'") : QString()) + Q(" WHERE CNSFCT = '") + Q(key) +
             Q("'"));
    }
    void payable(const char* key, double total, const Fields& more = {}) { posted(key, "P", total, more); }
    void receivable(const char* key, double total, const Fields& more = {}) { posted(key, "C", total, more); }
    // A withholding line of `total` on the commitment, as a paid commitment carries it.
    static void withholding(const char* commitment, double total, const char* side = "CR") {
        row(FCTI.def(), {{"CNSFCT", commitment},
                         {"N_CUOTA", 2},
                         {"IMPUTACION", "2205"},
                         {"N_NOTA", "R"},
                         {"VR_TOTAL", total},
                         {"DB_CR", side}});
    }
    // A note of T1 of `clase` applied to `commitment` with its posted line reserved (not yet in an
    // order).
    static void appliedNote(const char* key, const char* clase, const char* clasenota, double value,
                            const char* commitment) {
        note(key, clasenota, value, commitment, {{"CLASE", clase}, {"CNSFCT", commitment}},
             {{"ESTADO", "1"}, {"CNSCIG", "XXX"}, {"MCPCNS", "M9"}});
    }

    // The crossing window opened with a blank third party as the launcher opens it, T1 typed in;
    // `then` goes on with the script.
    void openCrossing(const std::function<void(HeadlessDriver&)>& then, const char* origen = "CF") {
        user.driver.opens(kCrossing).type(kTercero, Q("T1"));
        then(user.driver);
        zort1::WinTagFCT2Group g{QString(), Q(origen)};
        ASSERT_TRUE(zort1::callExported(Q("ZORT1:WINTAGCRUZAR"), g));
    }
    static QString cell(const Window& w, const QString& list, int row, int column) {
        return Marking::column(w, list, column).value(row - 1);
    }
};

} // namespace zort::testing
