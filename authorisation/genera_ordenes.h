// The generation run of the marking windows: the refusals a run cannot get past, the general terms
// of the payment, one transaction over every table an order touches, the generator, commit or
// rollback, the voucher of the order written, the messages, the process log. Written once: the
// marking window runs it with its lists, and the crossing and the regeneration have the same
// skeleton with their own generator.
#pragma once

#include "authorisation/marcas.h"
#include "frame/process_log.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace zort1::authorisation {

// What a run that found nothing to pay on any marked commitment tells (it writes nothing and
// draws no number).
inline const char* const kNadaPorPagar = "No Hay Valor por Pagar en las Facturas Marcadas";

// The tables a generation writes, in the order they are taken.
QStringList ordenTablas();

class GeneraOrdenes {
public:
    GeneraOrdenes(InvoiceList& invoices, InvoiceList& crossings, NoteList& notes);
    virtual ~GeneraOrdenes() = default;

    enum class Outcome {
        Refused,   // a negative total, the dialog not completed, no rows, no mark: nothing written
        Busy,      // the tables were held by another user: the message, nothing written
        Failed,    // the generator failed, or wrote no order: rolled back, "Proceso no Realizado",
                   // or kNadaPorPagar when no marked commitment had anything to pay
        Generated, // committed and printed
    };

    // One run for the third party `thirdParty` (its key) with the window's total to pay. Each
    // refusal tells its message and changes nothing; a failure rolls every table back before
    // "Proceso no Realizado" is told; the log is shown at the end when it holds lines. Leaves
    // GLO::DESDE and GLO::HASTA at the order written and GLO::FILTRADO and GLO::ORDEN at what the
    // voucher was given.
    Outcome run(double toPay, const QString& thirdParty);

    // The window asked to close after a generation (origin other than "CF").
    bool closeAfter = false;
    QString origen = QStringLiteral("CF");
    // Run after the generator, inside the transaction: the window shows its lists again.
    std::function<void()> redisplay;
    ProcessLog log;

protected:
    // The generator of installation type "2": empty here. 0 when it succeeded.
    virtual std::uint8_t GeneraOrdenesTP2() { return 0; }
    // Whether the generator that wrote no order has told why itself (the notes check's refusal).
    virtual bool yaRechazado() const { return false; }
    // Every other installation type: CREAR_ORDEN over the window's lists.
    virtual std::uint8_t generador(const QString& thirdParty);
    // The payment terms (dialogo()); true when they were completed.
    bool especificacion();
    // The exported dialog of the payment terms: by the class and "SYS:MENU".
    virtual QString dialogo() const;
    // The caption of the message of the orders generated: "Proceso OK " and the installation type.
    virtual QString captionOk() const;
    // The voucher of the orders GLO::DESDE..GLO::HASTA, with GLO::FILTRADO and GLO::ORDEN set.
    void imprime();

    InvoiceList& invoices_;
    InvoiceList& crossings_;
    NoteList& notes_;
};

// The vouchers of the orders GLO::DESDE..GLO::HASTA of the company and class printed with the
// order voucher report; GLO::FILTRADO and GLO::ORDEN left at what it was given.
void imprimeOrdenes();

// The exported dialog of the payment terms for a class and "SYS:MENU":
// "ZORT1:ESPECIFACIONPAG" for payables with a menu beginning with "0", else
// "ZORT1:ESPECIFACIONPAG2".
QString dialogoEspecificacion(const QString& menu, const QString& clase);

} // namespace zort1::authorisation
