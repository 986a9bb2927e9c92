// The menu table. The catalogue lists open to be looked at (no select request).
#include "host/menus.h"

#include "authorisation/win_glo_cxcxp.h"
#include "frame/chosen_commitment.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/secured_window.h"
#include "platform/runtime/runtime.h"
#include "platform/selection/item_pickers.h"
#include "platform/selection/picker.h"
#include "variants/frm_fct_variants.h"
#include "variants/frm_fcti_variants.h"

#include <QDate>

namespace zort::host {

namespace {
// A procedure of the module, by its exported name.
std::function<void()> exported(const char* name) {
    return [name] {
        data::ctx().GlobalRequest = 0;
        zort1::callExported(QString::fromLatin1(name));
    };
}
// A window of the module for one class, as the host fixes it (blank: the user chooses).
std::function<void()> ofClass(const char* name, const char* clase) {
    return [name, clase] {
        GLO::CLASE_NOM = clase;
        data::ctx().GlobalRequest = 0;
        zort1::callExported(QString::fromLatin1(name));
    };
}
// A register of the module for one class in one mode, opened beside the menu on a fiber of its
// own (its mode handed by reference to its own copy), so that the menu stays usable while it is
// open: the accountant may open as many as wanted.
MenuEntry besideMenu(const char* menu, const char* caption, const char* key, const char* procedure,
                     const char* clase, const char* mode) {
    const QString name = QString::fromLatin1(procedure);
    return {QString::fromUtf8(menu), QString::fromUtf8(caption), QString::fromLatin1(key),
            [name, clase, mode] {
                GLO::CLASE_NOM = clase;
                zort1::openBeside(name, QString::fromLatin1(mode));
            },
            name};
}
// The orders register for one class, beside the menu as the others.
MenuEntry ordersOf(const char* caption, const char* key, const char* clase) {
    const QString name = QStringLiteral("ZORT1:BRWCIG");
    return {QString::fromUtf8("Ó&rdenes"), QString::fromUtf8(caption), QString::fromLatin1(key),
            [name, clase] {
                GLO::CLASE_NOM = clase;
                zort1::openBeside(name);
            },
            name};
}
// The commitments register for one class in one mode: "N" the commitments to work on, "M"
// modification, " " (any other) the posted ones.
MenuEntry registerOf(const char* caption, const char* key, const char* clase, const char* mode) {
    return besideMenu("&Compromisos", caption, key, "ZORT1:BRWFCT", clase, mode);
}
// The second commitments register for one class, on the commitments to work on.
MenuEntry secondRegisterOf(const char* caption, const char* key, const char* clase) {
    return besideMenu("&Compromisos", caption, key, "ZORT1:BRWFCTXX", clase, "N");
}
// The third commitments register for one class, on the commitments to work on.
MenuEntry thirdRegisterOf(const char* caption, const char* key, const char* clase) {
    return besideMenu("&Compromisos", caption, key, "ZORT1:BRWFCTTRASQUEVO", clase, "N");
}
// The fourth commitments register for one class, in modification.
MenuEntry fourthRegisterOf(const char* caption, const char* key, const char* clase) {
    return besideMenu("&Compromisos", caption, key, "ZORT1:BRWFCTMOD", clase, "M");
}
// The notes register for one class, in the mode that lists the notes still to post.
MenuEntry notesOf(const char* caption, const char* key, const char* clase) {
    return besideMenu("&Notas", caption, key, "ZORT1:BRWNDC", clase, "N");
}
// Whether the user may insert with the form the menu opens to insert: opened from outside the
// module without that right, it would only show a blank record to look at, so the person is told
// instead and nothing opens.
bool mayInsertWith(const char* securityName, const QString& caption) {
    if (framework::requestByOwnRights(QString::fromLatin1(securityName), framework::Request::Insert) ==
        framework::Request::Insert)
        return true;
    runtime::Message(QStringLiteral("No tiene derecho a agregar registros con este formulario; pídalo a "
                                    "quien administra los derechos de los usuarios."),
                     caption, runtime::Icon::Information);
    return false;
}
// A variant register's commitment form for one class, to enter a new commitment in this month,
// with the class's parameters as the registers load them.
std::function<void()> newCommitmentIn(const char* procedure, const char* securityName, const char* clase) {
    return [procedure, securityName, clase] {
        if (!mayInsertWith(securityName, QStringLiteral("Compromiso"))) return;
        GLO::CLASE_NOM = clase;
        GLO::CLASE = clase;
        tables::VCF().clear();
        tables::VCF().CLASE = clase;
        if (!tables::VCF.file().tryFetch(tables::VCFLLAVE)) tables::VCF().clear();
        const QDate now = QDate::currentDate();
        zort1::FrmFCTGroup period{QString::number(now.year()),
                                  QStringLiteral("%1").arg(now.month(), 2, 10, QLatin1Char('0')), 0};
        data::ctx().GlobalRequest = framework::Request::Insert;
        zort1::callExported(QString::fromLatin1(procedure), period);
    };
}
// The commitment the person highlighted last in a register still open, read into FCT and handed
// on in GLO::CNSFCTSEL; with none the person is told to choose one first (what follows acts on
// it), rather than meeting an empty window or one another window chose.
bool chosenCommitment(const QString& caption, const QString& acts) {
    const QString chosen = zort1::commitmentChosenLast();
    tables::FCT().clear();
    tables::FCT().CNSFCT = chosen;
    if (!chosen.isEmpty() && tables::FCT.file().tryFetch(tables::FCTLLAVE0)) {
        GLO::CNSFCTSEL = chosen;
        return true;
    }
    tables::FCT().clear();
    runtime::Message(QStringLiteral("No hay un compromiso elegido. Elija primero el compromiso en uno "
                                    "de los registros de compromisos; ") +
                         acts,
                     caption, runtime::Icon::Information);
    return false;
}
// A variant register's item form: a new item of the commitment last selected in a register.
std::function<void()> newItemIn(const char* procedure, const char* securityName) {
    return [procedure, securityName] {
        if (!chosenCommitment(QStringLiteral("Item del Compromiso"),
                              QStringLiteral("el ítem se agrega a ese compromiso.")))
            return;
        if (!mayInsertWith(securityName, QStringLiteral("Item del Compromiso"))) return;
        GLO::CLASE = tables::FCT().CLASE.str();
        tables::FCTI().clear();
        zort::plan::GFCTIGroup group{QStringLiteral("N"), QStringLiteral("0"), 0};
        data::ctx().GlobalRequest = framework::Request::Insert;
        zort1::callExported(QString::fromLatin1(procedure), group);
    };
}
// The update of the commitment last selected: with none its button would close the window without
// a word.
std::function<void()> chosenCommitmentUpdate() {
    return [] {
        if (!chosenCommitment(QStringLiteral("Actualizar Facturas"),
                              QStringLiteral("la actualización se hace sobre ese compromiso.")))
            return;
        data::ctx().GlobalRequest = 0;
        zort1::callExported(QStringLiteral("ZORT1:WINACTFCT"));
    };
}
// A catalogue listed for the company signed in.
std::function<void()> ofCompany(void (*procedure)(), void (*prime)()) {
    return [procedure, prime] {
        data::ctx().GlobalRequest = 0;
        prime();
        procedure();
    };
}
std::function<void()> browse(void (*procedure)()) {
    return [procedure] {
        data::ctx().GlobalRequest = 0;
        procedure();
    };
}
// The posting window in one mode ("1" the reports, any other the queries), its mode handed by
// reference; the user chooses the class.
std::function<void()> postingIn(const char* mode) {
    return [mode] {
        GLO::CLASE_NOM = "";
        data::ctx().GlobalRequest = 0;
        QString m = QString::fromLatin1(mode);
        zort1::callExported(QStringLiteral("ZORT1:WINSLCCONTFCT"), m);
    };
}
// A query's parameter window for one class: the window reads the class for its title, the query
// it opens takes the class the host fixed.
std::function<void()> queryOf(const char* name, const char* clase) {
    return [name, clase] {
        GLO::CLASE_NOM = clase;
        GLO::CLASE = clase;
        data::ctx().GlobalRequest = 0;
        zort1::callExported(QString::fromLatin1(name));
    };
}
// The crossing window for one class, called as the launcher's "Cruce de Cuentas" calls it: origin
// "CF", no third party; no due-date limit.
std::function<void()> crossingOf(const char* clase) {
    return [clase] {
        GLO::CLASE_NOM = clase;
        GLO::F_D = 0;
        data::ctx().GlobalRequest = 0;
        zort1::WinTagFCT2Group group{QString(), QStringLiteral("CF")};
        zort1::callExported(QStringLiteral("ZORT1:WINTAGCRUZAR"), group);
    };
}
// A posting query opened from the menu: no posting window's hand-over, the class given.
std::function<void()> postingQueryOf(const char* name, const char* clase) {
    return [name, clase] {
        GLO::FILTRADO = "";
        GLO::CLASE = clase;
        data::ctx().GlobalRequest = 0;
        zort1::callExported(QString::fromLatin1(name));
    };
}
} // namespace

const std::vector<MenuEntry>& menuEntries() {
    // Grouped by menu, in the order the menu bar shows them; every menu and entry has its mnemonic.
    static const std::vector<MenuEntry> entries{
        registerOf("Cuentas por &Pagar", "ZORT1:BRWFCT:P", "P", "N"),
        registerOf("Cuentas por &Cobrar", "ZORT1:BRWFCT:C", "C", "N"),
        registerOf("Cuentas por Pagar Conta&bilizadas", "ZORT1:BRWFCT:P:POSTED", "P", " "),
        registerOf("Cuentas por Cobrar Contabili&zadas", "ZORT1:BRWFCT:C:POSTED", "C", " "),
        registerOf("&Modificación de Cuentas por Pagar", "ZORT1:BRWFCT:P:M", "P", "M"),
        registerOf("Mo&dificación de Cuentas por Cobrar", "ZORT1:BRWFCT:C:M", "C", "M"),
        secondRegisterOf("Cuentas por Pagar &sin Control Contable", "ZORT1:BRWFCTXX:P", "P"),
        secondRegisterOf("Cuentas por Cobrar sin Contro&l Contable", "ZORT1:BRWFCTXX:C", "C"),
        thirdRegisterOf("Cuentas por Pagar &Vomerand", "ZORT1:BRWFCTTRASQUEVO:P", "P"),
        thirdRegisterOf("C&uentas por Cobrar Vomerand", "ZORT1:BRWFCTTRASQUEVO:C", "C"),
        fourthRegisterOf("Modif&icación de Cuentas por Pagar con Abonos", "ZORT1:BRWFCTMOD:P", "P"),
        fourthRegisterOf("Modi&ficación de Cuentas por Cobrar con Abonos", "ZORT1:BRWFCTMOD:C", "C"),
        {QStringLiteral("&Compromisos"), QStringLiteral("Ac&tualizar Facturas"),
         QStringLiteral("ZORT1:WINACTFCT"), chosenCommitmentUpdate()},
        {QStringLiteral("&Compromisos"), QStringLiteral("Tipos de &Amortización"),
         QStringLiteral("ZORT1:BRWTMTZ"), exported("ZORT1:BRWTMTZ")},
        {QStringLiteral("&Compromisos"), QStringLiteral("Pa&rámetros de Compromisos"),
         QStringLiteral("ZORT1:BRWVCF"), exported("ZORT1:BRWVCF")},
        {QStringLiteral("&Compromisos"), QStringLiteral("&Niveles de Clasificación"),
         QStringLiteral("ZORT1:WINCLAFCT"), exported("ZORT1:WINCLAFCT")},
        {QStringLiteral("&Compromisos"), QStringLiteral("R&etenciones de Compromisos"),
         QStringLiteral("ZORT1:BRWFCTRET"), exported("ZORT1:BRWFCTRET")},
        {QStringLiteral("&Formularios"), QStringLiteral("Compromiso por &Pagar sin Control Contable"),
         QStringLiteral("ZORT1:FRMFCTXX:P"), newCommitmentIn("ZORT1:FRMFCTXX", "zort1:FrmFCTXX", "P")},
        {QStringLiteral("&Formularios"), QStringLiteral("Compromiso por &Cobrar sin Control Contable"),
         QStringLiteral("ZORT1:FRMFCTXX:C"), newCommitmentIn("ZORT1:FRMFCTXX", "zort1:FrmFCTXX", "C")},
        {QStringLiteral("&Formularios"), QStringLiteral("Compromiso por Pa&gar Vomerand"),
         QStringLiteral("ZORT1:FRMFCTTRASQU:P"),
         newCommitmentIn("ZORT1:FRMFCTTRASQU", "zort1:FrmFCTTrasqu", "P")},
        {QStringLiteral("&Formularios"), QStringLiteral("Compromiso por C&obrar Vomerand"),
         QStringLiteral("ZORT1:FRMFCTTRASQU:C"),
         newCommitmentIn("ZORT1:FRMFCTTRASQU", "zort1:FrmFCTTrasqu", "C")},
        {QStringLiteral("&Formularios"), QStringLiteral("&Item del Compromiso sin Control Contable"),
         QStringLiteral("ZORT1:FRMFCTICXX"), newItemIn("ZORT1:FRMFCTICXX", "Zort1:FrmFCTIcXX")},
        {QStringLiteral("&Formularios"), QStringLiteral("I&tem del Compromiso Vomerand"),
         QStringLiteral("ZORT1:FRMFCTICTRASQU"), newItemIn("ZORT1:FRMFCTICTRASQU", "Zort1:FrmFCTIcTrasqu")},
        notesOf("Notas por &Pagar", "ZORT1:BRWNDC:P", "P"),
        notesOf("Notas por &Cobrar", "ZORT1:BRWNDC:C", "C"),
        {QStringLiteral("&Notas"), QStringLiteral("&Aplicación de Notas por Pagar"),
         QStringLiteral("ZORT1:SLCNDCAPL:P"), ofClass("ZORT1:SLCNDCAPL", "P")},
        {QStringLiteral("&Notas"), QStringLiteral("Aplicación de Notas por C&obrar"),
         QStringLiteral("ZORT1:SLCNDCAPL:C"), ofClass("ZORT1:SLCNDCAPL", "C")},
        {QStringLiteral("&Notas"), QStringLiteral("Co&nsultar Notas"), QStringLiteral("ZORT1:SLCNDC"),
         ofClass("ZORT1:SLCNDC", "")},
        // The orders register, for one class each.
        ordersOf("Órdenes de &Egreso", "ZORT1:BRWCIG:P", "P"),
        ordersOf("Órdenes de &Ingreso", "ZORT1:BRWCIG:C", "C"),
        // The global authorisation of payments and collections, and the queries it opens.
        {QStringLiteral("A&utorización"), QStringLiteral("Autorización &Global de Cobros y Pagos"),
         QStringLiteral("ZORT1:WINGLOCXCXP"), ofClass("ZORT1:WINGLOCXCXP", "")},
        {QStringLiteral("A&utorización"), QStringLiteral("Compromisos por &Autorizar"),
         QStringLiteral("ZORT1:SLCFCTPAG"), ofClass("ZORT1:SLCFCTPAG", "")},
        {QStringLiteral("A&utorización"), QStringLiteral("Consultar &Ordenes"),
         QStringLiteral("ZORT1:SLCCIG"), ofClass("ZORT1:SLCCIG", "")},
        // The review of order lines, for one class each.
        {QStringLiteral("A&utorización"), QStringLiteral("Revisión de Órdenes de &Egreso"),
         QStringLiteral("ZORT1:WINCHGPAG:P"), ofClass("ZORT1:WINCHGPAG", "P")},
        {QStringLiteral("A&utorización"), QStringLiteral("Revisión de Órdenes de &Ingreso"),
         QStringLiteral("ZORT1:WINCHGPAG:C"), ofClass("ZORT1:WINCHGPAG", "C")},
        // The crossing of a third party's payables against its receivables, for one class each.
        {QStringLiteral("A&utorización"), QStringLiteral("&Cruce de Cuentas por Pagar"),
         QStringLiteral("ZORT1:WINTAGCRUZAR:P"), crossingOf("P")},
        {QStringLiteral("A&utorización"), QStringLiteral("C&ruce de Cuentas por Cobrar"),
         QStringLiteral("ZORT1:WINTAGCRUZAR:C"), crossingOf("C")},
        // The modification of an order, for one class each.
        {QStringLiteral("A&utorización"), QStringLiteral("&Modificación de Órdenes de Egreso"),
         QStringLiteral("ZORT1:WINCHGCXCXP:P"), ofClass("ZORT1:WINCHGCXCXP", "P")},
        {QStringLiteral("A&utorización"), QStringLiteral("Modificación de Órdenes de I&ngreso"),
         QStringLiteral("ZORT1:WINCHGCXCXP:C"), ofClass("ZORT1:WINCHGCXCXP", "C")},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("&Terceros"), QStringLiteral("NUBA0:BRWPRO"),
         browse(NUBA0::BRWPRO)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("&Ciudades"), QStringLiteral("NUBA0:BRWCIU"),
         browse(NUBA0::BRWCIU)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("&Monedas"), QStringLiteral("NUBA1:BRWMND"),
         browse(NUBA1::BRWMND)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("&Funcionarios"), QStringLiteral("NUBA1:SLCFUNCATG"),
         browse(NUBA1::SLCFUNCATG)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("Tipos de &Documento"), QStringLiteral("NUBAC:BRWCFTP"),
         browse(NUBAC::BRWCFTP)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("&Subtipos de Documento"),
         QStringLiteral("NUBAC:BRWCFTS"), browse(NUBAC::BRWCFTS)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("T&ransacciones"), QStringLiteral("NUBAC:SLCTRF"),
         browse(NUBAC::SLCTRF)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("Con&venios"), QStringLiteral("NUBA2:SLCCNV"),
         browse(NUBA2::SLCCNV)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("Co&nceptos de Convenios"),
         QStringLiteral("NUBA2:SLCCPTVCNV"), browse(NUBA2::SLCCPTVCNV)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("&Imputaciones"), QStringLiteral("NUBAC:SLCIPF"),
         ofCompany(NUBAC::SLCIPF, [] { tables::IPF().COMPANIA = GLO::CIAUSR.str(); })},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("Conceptos de R&etención"),
         QStringLiteral("NUBA0:BRWRET"), browse(NUBA0::BRWRET)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("Procesos de Distri&bución"),
         QStringLiteral("NUBA2:BRWPDR"), browse(NUBA2::BRWPDR)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("Va&lores de Referencias"),
         QStringLiteral("NUBA0:BRWDTS"), browse(NUBA0::BRWDTS)},
        {QStringLiteral("Ca&tálogos"), QStringLiteral("Referencias por Com&pañía"),
         QStringLiteral("NUBA0:BRWDTX"),
         ofCompany(NUBA0::BRWDTX, [] { tables::DTX().COMPANIA = GLO::CIAUSR.str(); })},
        {QStringLiteral("Con&sultas"), QStringLiteral("Revisión de Vencimientos por &Pagar"),
         QStringLiteral("ZORT1:WINREVCXCXP:P"), queryOf("ZORT1:WINREVCXCXP", "P")},
        {QStringLiteral("Con&sultas"), QStringLiteral("Revisión de Vencimientos por &Cobrar"),
         QStringLiteral("ZORT1:WINREVCXCXP:C"), queryOf("ZORT1:WINREVCXCXP", "C")},
        {QStringLiteral("Con&sultas"), QStringLiteral("&Estado de Cuentas por Pagar"),
         QStringLiteral("ZORT1:WINESTCXCXP:P"), queryOf("ZORT1:WINESTCXCXP", "P")},
        {QStringLiteral("Con&sultas"), QStringLiteral("Estado de Cuentas por C&obrar"),
         QStringLiteral("ZORT1:WINESTCXCXP:C"), queryOf("ZORT1:WINESTCXCXP", "C")},
        {QStringLiteral("Con&sultas"), QStringLiteral("&Recaudos de Cuentas por Pagar"),
         QStringLiteral("ZORT1:WINRECCXCXP:P"), queryOf("ZORT1:WINRECCXCXP", "P")},
        {QStringLiteral("Con&sultas"), QStringLiteral("Recau&dos de Cuentas por Cobrar"),
         QStringLiteral("ZORT1:WINRECCXCXP:C"), queryOf("ZORT1:WINRECCXCXP", "C")},
        {QStringLiteral("Con&sultas"), QStringLiteral("Compromisos &Anulados"),
         QStringLiteral("ZORT1:SLCFCTANULA"), ofClass("ZORT1:SLCFCTANULA", "")},
        // The posting window, once for the queries and once for the reports; the user chooses the
        // class.
        {QStringLiteral("Con&sultas"), QStringLiteral("Con&tabilización de Documentos"),
         QStringLiteral("ZORT1:WINSLCCONTFCT:Q"), postingIn("2")},
        {QStringLiteral("&Informes"), QStringLiteral("&Informes de Contabilización"),
         QStringLiteral("ZORT1:WINSLCCONTFCT:1"), postingIn("1")},
        {QStringLiteral("C&ontabilidad"), QStringLiteral("&Periodos Contables"),
         QStringLiteral("NUBA0:SLCCPCA"), browse(NUBA0::SLCCPCA)},
        // The posting queries without a hand-over: what the company posted of the class.
        {QStringLiteral("C&ontabilidad"), QStringLiteral("Contabilización de &Compromisos por Pagar"),
         QStringLiteral("ZORT1:SLCFCTCONT:P"), postingQueryOf("ZORT1:SLCFCTCONT", "P")},
        {QStringLiteral("C&ontabilidad"), QStringLiteral("Contabilización de Compromisos por Co&brar"),
         QStringLiteral("ZORT1:SLCFCTCONT:C"), postingQueryOf("ZORT1:SLCFCTCONT", "C")},
        {QStringLiteral("C&ontabilidad"), QStringLiteral("Contabilización de &Ordenes de Egreso"),
         QStringLiteral("ZORT1:SLCCIGDCONT:P"), postingQueryOf("ZORT1:SLCCIGDCONT", "P")},
        {QStringLiteral("C&ontabilidad"), QStringLiteral("Contabilización de Ordenes de &Ingreso"),
         QStringLiteral("ZORT1:SLCCIGDCONT:C"), postingQueryOf("ZORT1:SLCCIGDCONT", "C")},
        {QStringLiteral("C&ontabilidad"), QStringLiteral("Contabilización de &Notas por Pagar"),
         QStringLiteral("ZORT1:SLCNDCCONT:P"), postingQueryOf("ZORT1:SLCNDCCONT", "P")},
        {QStringLiteral("C&ontabilidad"), QStringLiteral("Contabilización de Notas por Cob&rar"),
         QStringLiteral("ZORT1:SLCNDCCONT:C"), postingQueryOf("ZORT1:SLCNDCCONT", "C")},
        // The posting reports print what the posting window chose last (the period, the class,
        // the number range, the voucher type).
        {QStringLiteral("&Informes"), QStringLiteral("Contabilización de &Compromisos"),
         QStringLiteral("ZORT1:RPTFCTMCP"), exported("ZORT1:RPTFCTMCP")},
        {QStringLiteral("&Informes"), QStringLiteral("Contabilización de Co&mprobantes"),
         QStringLiteral("ZORT1:RPTCIGDMCP"), exported("ZORT1:RPTCIGDMCP")},
        {QStringLiteral("&Informes"), QStringLiteral("Contabilización de &Notas"),
         QStringLiteral("ZORT1:RPTNDCMCP"), exported("ZORT1:RPTNDCMCP")},
    };
    return entries;
}

void openEntry(const MenuEntry& entry) {
    zort1::runProcedure(QString(entry.caption).remove(QLatin1Char('&')) + QStringLiteral(" (") +
                            entry.procedure + QStringLiteral(")"),
                        entry.open);
}

} // namespace zort::host
