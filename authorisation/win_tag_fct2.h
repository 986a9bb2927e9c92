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
#include "authorisation/win_glo_cxcxp.h"
#include "platform/core/text.h"
#include "platform/framework/memory_list.h"

#include <QString>
#include <cstdint>
#include <map>

#include <memory>

namespace zort1::authorisation {

class WinTagFCT2 : public zort::framework::BrowseManager {
public:
    WinTagFCT2(const QString& origen, const QString& tercero);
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
    InvoiceList QUFCT2; // always empty: the second list of the generator
    NoteList QUNDC;
    AppliedNoteList QPNDC;
    zort::runtime::Queue<QNDCHRow> QNDCH;
    std::map<QString, QString> Detalle; // by CNSFCT: the first twenty characters of IDAFILIADO
    RecomputeIndex Indice;              // where each row's withholdings and notes are

    // The lists loaded again for the entry's third party (nothing while it is blank).
    void Carga();
    void CargaBasica();
    void CargaDetallada();
    // Every commitment row and the totals computed again.
    void Recalcula();
    // "Aceptar": one generation, then the lists loaded again (or the window closed).
    void Genera();

protected:
    int SetUp() override;
    void BeforeAsk() override;
    int Kill() override;
    std::vector<const zort::data::TableDef*> usedTables() const override;
    // The generator of installation type "2": the window's own over its commitments and notes,
    // the document number kept while the window is open.
    virtual std::uint8_t GeneraOrdenesTP2();

private:
    void Totales();
    void PagoParcial();
    void Retenciones();
    bool CargaFacturas(const QString& extra);
    void CargaNotas(const QString& extra);
    void CargaAplicadas();
    void CargaAplicadasDetallada();
    // The applied note, and its line, of the scratch row just read.
    void AgregaAplicada();
    void AgregaLineaAplicada();
    void CargaRetenciones();
    // The window's event pass every 100 rows read.
    void cuenta();
    QString nit() const;

    QString origen_;
    QString tercero_;
    std::unique_ptr<GeneradorOrdenTP2> generador_;
    int read_ = 0;
    zort::framework::MemoryList<QUFCT1Row>* invoices_ = nullptr;
    zort::framework::MemoryList<QUNDCRow>* notes_ = nullptr;
    zort::framework::MemoryList<QPNDCRow>* applied_ = nullptr;
};

} // namespace zort1::authorisation
