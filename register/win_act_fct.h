// WinActFCT: the update of one commitment, the one whose key GLO::CNSFCTSEL holds. In one
// transaction over FCT, FCTI and CIGD it marks the commitment posted with the voucher type of its
// class (or of its commitment type), gives each of its lines a new voucher key and sets the
// state of the order lines that pay it: "A" authorised, "P" paid (and then the commitment and its
// lines fully paid too). No accounting entry is built. Any error rolls all of it back; the error
// lines go to the process log, which is shown afterwards; the first refused write ends the update.
#pragma once

#include "frame/process_log.h"
#include "platform/core/text.h"
#include "platform/framework/secured_window.h"

#include <cstdint>

namespace zort1 {

class WinActFCT : public zort::framework::SecuredWindow {
public:
    WinActFCT();

    // Runs the window on the caller's thread.
    static void open();

    struct Locals {
        zort::CString<2> TIPO;         // "A" Autorizar, "P" Pagar; blank until chosen
        std::uint8_t Falla = 0;        // the commitment was not found, or a step logged an error
        std::uint8_t ContTipo = 0;     // "Fct:Cont_Tipo"
        zort::CString<21> Comprobante; // voucher type written to FCT.COMPROBANTEI
        zort::String<1> EstadoCIGD;    // "1" for "A", "2" otherwise
        zort::CString<256> Mensaje;
        zort::CString<10040> SQL;
    } LOC;

    // Reads the commitment of GLO::CNSFCTSEL (LOC.Falla when it is gone) and its third party,
    // then the event loop.
    void Ask() override;

    // The button's work: nothing when the commitment was not found; a request for a type when
    // none is chosen (the window stays open); otherwise the transaction, its outcome told, and
    // the log shown when it holds lines.
    void ProcesoActualizacion();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;

private:
    void ActualizaFCT();
    void ActualizaFCTI();
    void ActualizaCIGD();
    void TraeComprobante();
    void RegistraError();
    // The update changes data: it needs the change right on this window.
    bool mayUpdate() const;

    ProcessLog log_;
};

} // namespace zort1
