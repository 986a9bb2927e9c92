// The modification of one order not yet posted: the old order taken back off what it paid
// (ReversaOrden, ReversaLineas) and written again under the same key and number from the invoices
// still marked (RegeneraOrdenes, a configuration of the in-window generator), in one transaction
// over the generation's tables. A refusal, a refused statement or write, a record missing or a
// header not written rolls everything back before it is told; the log keeps every statement
// sent. The voucher is printed after the commit.
#pragma once

#include "authorisation/dto.h"
#include "authorisation/keyed_writes.h"
#include "frame/process_log.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fcti.h"
#include "platform/runtime/queue.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace zort::data {
class FileManager;
}

namespace zort1::authorisation {

// A commitment of the order; key group LLAVE is CNSFCT.
struct QuFCT1Row {
    zort::CString<41> CNSFCT;
    std::uint8_t MARCA = 0;
    std::int32_t MARCA_ICON = 0;
    zort::CString<21> N_FACTURA;
    zort::Date F_FACTURA = 0;
    zort::Date F_VENCE = 0;
    double VALOR = 0; // VR_TOTAL
    double ACUM_PAG = 0;
    double SALDO = 0; // in whole units under "CIG:RoundCIG"
    // What the applied note lines the regeneration takes add to the commitment's line (credit
    // notes subtract); not a column.
    double NOTAS = 0;
};
using OrderInvoiceList = zort::runtime::Queue<QuFCT1Row>;

class ModificacionOrden {
public:
    ModificacionOrden(DTOGroup& dto, OrderInvoiceList& invoices);

    enum class Outcome {
        Refused,     // told after the rollback: nothing changed
        Busy,        // the tables held by another user
        Changed,     // the order's commitments are no longer those listed: refused, to be listed again
        Failed,      // a statement, a write or a record failed: rolled back, "PROCESO NO REALIZADO"
        Regenerated, // committed and printed
    };

    // "Aceptar": the log emptied, the order reversed and regenerated in one transaction, the
    // voucher printed and the success told, the log shown.
    Outcome Aceptar();

    // A commitment of the order as the reversal leaves it: the withholding lines it deletes gone,
    // what the order paid on each other item taken back, the value and the paid amount the signed
    // sums of what is left. What the regeneration pays on it is VALOR - ACUM_PAG.
    struct Revertido {
        std::map<std::int16_t, zort::tables::FCTIRecord> items; // what is left, by N_CUOTA
        std::vector<std::int16_t> deleted;                      // withholding lines deleted
        std::vector<std::int16_t> retaken;                      // items whose paid amount changes
        double VALOR = 0;
        double ACUM_PAG = 0;
    };
    // `paid` is what each of `details` paid its item (aligned; a detail past its end, its value).
    Revertido revierte(const std::vector<zort::tables::FCTIRecord>& items,
                       const std::vector<zort::tables::CIGHRecord>& details,
                       const std::vector<double>& paid) const;
    // The commitment `cnsfct` of the order as the reversal would leave it, read without writing
    // anything, for the window to show what the modification will write; false when a read was
    // refused (told).
    bool Previsto(const QString& cnsfct, Revertido& out);
    // What the applied note lines the regeneration will take for `cnsfct` add to its line, credit
    // notes subtracting: the lines waiting for an order and this order's own, which the reversal
    // puts back, of the notes of the third party `tercero` (its key, as the window holds it);
    // false when the statement was refused (told).
    bool NotasPrevistas(const QString& cnsfct, const QString& tercero, double& out);

    // Inside the run's transaction. Each false when the run is to roll back.
    bool ReversaOrden();
    // What taking every line back writes, reckoned once from the lines' commitments and items
    // read a few hundred at a time: per line, its withholding items deleted, its items' and its
    // commitment's amounts, its details and the line deleted. False, told, when a read was refused
    // or a commitment is gone. The rows are written a few statements a table, else (refused, or a
    // row gone) line by line, which tells the refusal in its words.
    bool ReversaLineas(RowWrites& writes);
    bool RegeneraOrdenes();
    void ImprimeComprobantes();

    DTOGroup& DTO;
    OrderInvoiceList& QuFCT1;
    QString TERCEROFCT; // the third party's key the window holds; its NIT finds the notes
    std::vector<zort::tables::CIGDRecord> QCIGD2;
    ProcessLog log;
    // After the generator, inside the transaction: the window shows itself again.
    std::function<void()> redisplay;

    struct Locals {
        std::int32_t NoBorrarRET = 0;
        bool RoundCIG = false;
        double VrNotas = 0;
        double NetoNotas = 0; // signed: debit notes add, credit notes subtract
        double VrOrden = 0;
        QString NOrden; // the regenerated order's number
    } LOC;

private:
    // The order can be modified: its header of some value, every line waiting and not posted, and
    // its commitments those the window listed.
    bool Revisa();
    // The settings the reversal reads.
    void LeeAjustes();
    // The statement of the notes the order consumed.
    QString notasDeOrden() const;
    bool NotasDeOrden();
    bool LineasDeOrden();
    // The statement written to the log, then sent; a refusal tells `prefix` and the database's
    // text.
    bool envia(zort::data::FileManager& file, const QString& statement, const QString& prefix);
    // A refusal kept to be told after the rollback.
    void rechaza(const QString& text, const QString& caption, int icon);
    void noRealizado();
    double redondea(double v) const;

    QString refusal_, refusalCaption_;
    int refusalIcon_ = 0;
    bool changed_ = false;
    std::map<QString, std::vector<zort::tables::CIGHRecord>> detalles_; // by CNSFCT, as read
};

} // namespace zort1::authorisation
