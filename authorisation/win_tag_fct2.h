// The marking window "Ordenes": one third party's open commitments of the class in
// GLO::CLASE_NOM due by GLO::F_D, its open notes and the notes already applied to its commitments,
// in three tabs; the user marks rows, sets values to pay ("Pago Parcial"), adds withholdings
// ("Retenciones") and "Aceptar" writes one order from the marked rows (genera_ordenes.h).
//
// The entry holds the third party's key (PRO.IDTERCERO, as the look-ups leave it); the statements
// select commitments and notes of every third party that shares its NIT. A refused statement
// tells the database's message and the loading goes on with what it read.
#pragma once

#include "authorisation/genera_ordenes.h"
#include "authorisation/generador_tp2.h"
#include "authorisation/marcas.h"
#include "authorisation/order_rows.h"
#include "authorisation/win_glo_cxcxp.h"
#include "platform/core/text.h"
#include "platform/framework/memory_list.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <map>

#include <memory>

namespace zort1::authorisation {

// What the crossing window (win_tag_cruzar.h), this window's twin, sets otherwise in its rows;
// the rest of the twin is its overridden steps.
struct MarkingSwitches {
    QString securityName = QStringLiteral("Zort1:WinTagFCT2");
    QString firstTab = QStringLiteral("Facturas");
    // The second commitment list (QUFCT2, "?LIST3") on a tab of its own with its mark buttons
    // "?Desmarcar2", "?InvertirMarca2" and its partial value "?Cruzar_Parcial", in place of the
    // two notes' tabs; empty: the notes.
    QString secondTab;
    // The locator by document number, the "Detalle" column, the totals of value, paid and
    // balance of the marked commitments, the print format and the installation type shown.
    bool invoiceTotals = true;
    QString toPayPicture = QStringLiteral("@n-21.2"); // "Valor :"
    // The controls registered for security, in their order; empty: the marking window's.
    QStringList secured;
};

class WinTagFCT2 : public OrderRowsWindow {
public:
    WinTagFCT2(const QString& origen, const QString& tercero, MarkingSwitches switches = {});
    // The exported procedure: the window over the group's origin and third party.
    static void open(WinTagFCT2Group& group);

    struct Locals {
        zort::CString<21> TERCEROFCT; // the third party's key
        zort::String<6> CLASE;        // "Pagar" or "Cobrar"
        QString PROGRA;               // "Vencimiento al " and GLO::F_D
        zort::String<20> FORMATO;
        QString MSG;
        zort::CString<21> FACTURA; // the locator's text
        double VR_PAGAR = 0;
        double TOTAL = 0, PAGADO_FCT = 0, SALDO_FCT = 0;
        double TOTAL_NDC = 0, PAGADO_NDC = 0;
        std::int32_t REG_QFCT = 0;
        bool Redondeo = false; // "CIG:RoundCIG"
        QString Menu;          // "SYS:MENU"
    } LOC;

    InvoiceList QUFCT1;
    InvoiceList QUFCT2; // the crossing's receivables; here always empty, the generator's second list
    NoteList QUNDC;
    AppliedNoteList QPNDC;
    zort::runtime::Queue<QNDCHRow> QNDCH;
    QHash<QString, QString> Detalle; // by CNSFCT: the first twenty characters of IDAFILIADO, when any
    RecomputeIndex Indice;           // where each row's withholdings and notes are
    KeptTotals Marcados;             // what the marked rows sum, between recomputations

    // The lists loaded again for the entry's third party (nothing while it is blank).
    virtual void Carga();
    void CargaBasica();
    void CargaDetallada();
    // Every commitment row and the totals computed again.
    virtual void Recalcula();
    // "Aceptar": one generation (GLO::N_CBTE blank before and after), then the lists loaded
    // again (or the window closed).
    virtual void Genera();
    // "Pago Parcial" on the highlighted row of `list` through the exported `dialog`; with none
    // highlighted, the message and nothing else.
    void PagoParcial(const QString& listControl, InvoiceList& list, const QString& dialog);
    // "Retenciones" of the highlighted row of the first list; with none, the message.
    void Retenciones();

protected:
    int SetUp() override;
    int TakeEvent() override;
    void BeforeAsk() override;
    int Kill() override;
    std::vector<const zort::data::TableDef*> usedTables() const override;
    // The generator of installation type "2": the window's own over its commitments and notes,
    // the document number kept while the window is open.
    virtual std::uint8_t GeneraOrdenesTP2();

    // The commitments of `clase` of the entry's third party, with `extra` before the order, into
    // `list` (emptied first); false when the statement was refused (told in a stop box).
    bool LeeFacturas(InvoiceList& list, const QString& clase, const QString& extra);
    // The condition of the commitments with an item that no order holds, not paid in full and
    // posted.
    static QString CuotasPendientes();
    void CargaRetenciones();
    // The window's event pass every 100 rows read.
    void cuenta();
    QString nit() const;
    // The generation `run` for the entry's third party and the total to pay, then the reload (or
    // the window closed, for another origin).
    void GeneraCon(GeneraOrdenes& run);
    const QString& origen() const { return origen_; }

    MarkingSwitches switches_;

private:
    // A commitment list's columns, its amounts under `amounts`, "Detalle" when `detail`.
    zort::framework::MemoryList<QUFCT1Row>& commitmentList(const QString& control, InvoiceList& list,
                                                           const QString& amounts, bool detail);
    void Totales();
    void MuestraTotales(const MarkedTotals& t);
    // After every event: the totals again from what is kept when the event only moved the
    // selection, scrolled or marked; else every row recomputed.
    void Refresca();
    // Whether the event only moved the selection, scrolled or marked; the marks it changed read
    // again into what is kept.
    bool soloMarcas();
    bool CargaFacturas(const QString& extra);
    void CargaNotas(const QString& extra);
    void CargaAplicadas();
    void CargaAplicadasDetallada();
    // The applied note, and its line, of the scratch row just read.
    void AgregaAplicada();
    void AgregaLineaAplicada();

    QString origen_;
    QString tercero_;
    std::unique_ptr<GeneradorOrdenTP2> generador_;
    int read_ = 0;
    int marcadas_ = 0;        // commitments marked, as the last totals counted them
    bool recomputed_ = false; // the lists loaded and recomputed within the current event
    zort::framework::MemoryList<QUFCT1Row>* invoices_ = nullptr;
};

} // namespace zort1::authorisation
