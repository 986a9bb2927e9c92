// The authorisation's exported procedures.
#include "authorisation/exports.h"

#include "authorisation/brw_cigdbco.h"
#include "authorisation/brw_fct_glo.h"
#include "authorisation/crear_orden.h"
#include "authorisation/especificacion_pag.h"
#include "authorisation/frm_fct_parcial.h"
#include "authorisation/slc_cigp.h"
#include "authorisation/slc_fct_cigd.h"
#include "authorisation/slc_fct_pag.h"
#include "authorisation/win_chg_cig.h"
#include "authorisation/win_chg_cxcxp.h"
#include "authorisation/win_chg_pag.h"
#include "authorisation/win_glo_cxcxp.h"
#include "authorisation/win_tag_cruzar.h"
#include "authorisation/win_tag_fct2.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/deferrals/order_windows.h"

namespace zort1 {

using namespace authorisation;

void registerAuthorisationExports() {
    exportProcedure<CrearOrdenArgs>(
        QStringLiteral("CREAR_ORDEN"), std::function<void(CrearOrdenArgs&)>([](CrearOrdenArgs& a) {
            static const InvoiceList none;
            static const NoteList noNotes;
            a.result = CREAR_ORDEN(a.invoices ? *a.invoices : none, a.crossings ? *a.crossings : none,
                                   a.notes ? *a.notes : noNotes, a.thirdParty);
        }));
    // The payment terms and the partial-payment dialogs: opened by the generation runs and
    // the marking windows, never from a menu.
    exportProcedure(QStringLiteral("ZORT1:ESPECIFACIONPAG"), [] { EspecifacionPag(); });
    exportProcedure(QStringLiteral("ZORT1:ESPECIFACIONPAG2"), [] { EspecifacionPag2(); });
    exportProcedure<PartialList>(
        QStringLiteral("ZORT1:FRMFCTPARCIAL"),
        std::function<void(PartialList&)>([](PartialList& rows) { FrmFCTParcial(rows); }));
    exportProcedure<PartialList>(
        QStringLiteral("ZORT1:FRMFCTCRUZAR"),
        std::function<void(PartialList&)>([](PartialList& rows) { FrmFCTCruzar(rows); }));

    // The global authorisation launcher, its pending query and the deferrals library's order
    // windows it and the order review open.
    exportProcedure(QStringLiteral("ZORT1:WINGLOCXCXP"), [] { WinGloCxCxP::open(); });
    exportProcedure(QStringLiteral("ZORT1:SLCFCTPAG"), [] { SlcFCTPag::open(); });
    // The marking window the launcher's "Autorizar" opens.
    exportProcedure<WinTagFCT2Group>(
        QStringLiteral("ZORT1:WINTAGFCT2"),
        std::function<void(WinTagFCT2Group&)>([](WinTagFCT2Group& g) { WinTagFCT2::open(g); }));
    // Its twin, the crossing window of the launcher's "Cruce de Cuentas".
    exportProcedure<WinTagFCT2Group>(
        QStringLiteral("ZORT1:WINTAGCRUZAR"),
        std::function<void(WinTagFCT2Group&)>([](WinTagFCT2Group& g) { WinTagCruzar::open(g); }));
    // The commitments of an order, opened by the order review's browse and the lines' posting
    // query.
    exportProcedure(QStringLiteral("ZORT1:SLCFCTCIGD"), [] { SlcFCTCIGD(); });
    // The review of order lines.
    exportProcedure(QStringLiteral("ZORT1:WINCHGPAG"), [] { WinChgPag::open(); });
    exportProcedure(QStringLiteral("ZORT1:BRWCIGDBCO"), [] { BrwCIGDBCO::open(); });
    YEPW::bindClass([] { return GLO::CLASE.clip(); });
    exportProcedure(QStringLiteral("YEPW:WINTAGCIGR"), [] { YEPW::WINTAGCIGR(); });
    exportProcedure(QStringLiteral("YEPW:WINTAGCIG"), [] { YEPW::WINTAGCIG(); });
    exportProcedure(QStringLiteral("YEPW:WINREVCIG"), [] { YEPW::WINREVCIG(); });
    exportProcedure(QStringLiteral("YEPW:WINTAGCIGANULA"), [] { YEPW::WINTAGCIGANULA(); });
    // The partial values of a generation run, one commitment at a time.
    exportProcedure(QStringLiteral("ZORT1:BRWFCTGLO"), [] { BrwFCTglo(); });
    exportProcedure(QStringLiteral("ZORT1:FRMQPCCF"), [] { FrmQPCCF(); });
    // The modification of an order: the launcher, the selection and the window it opens.
    exportProcedure(QStringLiteral("ZORT1:WINCHGCXCXP"), [] { WinChgCxCxP::open(); });
    exportProcedure<DTOGroup>(QStringLiteral("ZORT1:SLCCIGP"),
                              std::function<void(DTOGroup&)>([](DTOGroup& dto) { SlcCIGp::open(dto); }));
    exportProcedure<DTOGroup>(QStringLiteral("ZORT1:WINCHGCIG"),
                              std::function<void(DTOGroup&)>([](DTOGroup& dto) { WinChgCIG::open(dto); }));
}

} // namespace zort1
