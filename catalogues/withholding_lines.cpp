// The withholding line form and the withholding lines browse.
#include "catalogues/withholding_lines.h"

#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "plan/anticipo.h"
#include "plan/referencias.h"
#include "platform/accounting/dimensions.h"
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/dtup.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/mbc.h"
#include "platform/data/tables/mch.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trc.h"
#include "platform/data/tables/trcp.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/form_manager.h"
#include "platform/framework/refusal.h"
#include "platform/selection/item_pickers.h"
#include "platform/selection/parameter_pickers.h"
#include "platform/selection/picker.h"

#include <cmath>

namespace zort1 {

using zort::clip;
using zort::framework::SystemVariable;

namespace {
// Control names shared by the line form and the lines browse, which show the same commitment
// heading and descriptions.
const QString kFctNFactura = S("?FCT:N_FACTURA");
const QString kFctIdtercero = S("?FCT:IDTERCERO");
const QString kLocSaldo = S("?LOC:SALDO");
const QString kProRazonsocial = S("?PRO:RAZONSOCIAL");
const QString kRetNomconcepto = S("?RET:NOMCONCEPTO");
const QString kIpfDescripcion = S("?IPF:DESCRIPCION");

const QString kImputacion = S("?FCTI:IMPUTACION");
const QString kNCheque = S("?FCTI:N_CHEQUE");
const QString kBase = S("?FCTI:BASE");
const QString kCptoReten = S("?FCTI:CPTORETEN");
const QString kTasa = S("?FCTI:TASA");
const QString kVrTotal = S("?FCTI:VR_TOTAL");
const QString kDbCr = S("?FCTI:DB_CR");
const QString kNtz = S("?FCTI:NTZ");
const QString kButton16 = S("?Button16");

enum Procedure { Imputations = 1, Advances, Withholdings };

// Read in CalculaRetencion: the value 1 rounds a calculated withholding to whole units.
const SystemVariable kRoundFctiRet{"RoundFctiRet", "Redondeo valor Retefuente", zort::accounting::Numerica,
                                   "0"};
// Read by both windows: the form rounds the calculated line with it, and the browse the
// commitment's totals.
const SystemVariable kRoundCIG{"CIG:RoundCIG", "Redondear valor en Ordenes de Ingreso/Egreso",
                               zort::accounting::Numerica, "0"};

// Rounded as the decimal arithmetic does: on the decimal digits, halves away from zero.
double roundTo(double v, int places) {
    // The trip through 15 significant digits removes binary noise before rounding. For 1.005 and
    // two places the product is about 100.49999999999999, which prints as 100.5, rounds to 101 and
    // gives 1.01; rounding the raw product would give 1.00. Negative halves move away from zero
    // too, so -2.5 becomes -3.
    const double scale = std::pow(10.0, places);
    const double scaled = QString::number(v * scale, 'g', 15).toDouble();
    return std::round(scaled) / scale;
}

// The picture pads to a fixed width; trimming lets the amount sit inside a message sentence.
QString amount(double v) {
    return zort::format(v, S("@n21.2")).trimmed();
}

// Leaves the concept in RET, where CalculaRetencion later finds its minimum base and percentage.
void fetchConcept(const QString& code) {
    fetchOrBlank(RETLLAVE, [&] { RET().CONCEPTO = code; });
}

// The dimension machinery with this form's differences: the tab hidden rather than disabled, no
// clearing of the line's values, the third party from the commitment as the caller left it, and
// the third parties' selector of the parameter pickers.
class LineReferences final : public zort::plan::DimensionReferences {
public:
    using DimensionReferences::DimensionReferences;

    void CargaReferencias() override {
        // Hidden first, so both early exits, a refused statement and an imputation without rows,
        // leave the tab out of sight.
        form_.showControl(sheet_, false);
        const QString statement = ipfrStatement(GLO::CIAUSR.str(), FCTI().IMPUTACION.str());
        std::vector<zort::plan::IPFRRow> rows;
        // A refused statement reads as an imputation without required dimensions.
        if (!readIPFR(statement, rows) || rows.empty()) return;
        form_.showControl(sheet_, true);
        // All dimensions are closed before the rows reopen the required ones; otherwise those of
        // the previous imputation would stay open.
        for (size_t d = 0; d < zort::plan::kDimensions.size(); ++d) {
            Indice[d].clear();
            const zort::plan::Dimension& dim = zort::plan::kDimensions[d];
            // The third party is closed through its two controls and keeps its description, unlike
            // the other dimensions.
            if (d == zort::plan::kTercero) {
                form_.enableControl(S(dim.entry), false);
                form_.enableControl(S(dim.button), false);
                continue;
            }
            Descripcion[d].clear();
            enable(static_cast<int>(d), false);
        }
        QIPFR.clear();
        for (const zort::plan::IPFRRow& r : rows) {
            // HabilitaReferencia takes no argument and reads the dimension from GLO::INDICE, so
            // the global must be set before the call. A row for which VERDTR returns an empty text
            // is neither queued nor enabled.
            GLO::INDICE = r.INDICE;
            if (zort::accounting::VERDTR(clip(GLO::INDICE.str())).isEmpty()) continue;
            QIPFR.push_back(r);
            HabilitaReferencia();
        }
        form_.Display();
    }

    void HabilitaReferencia() override {
        // The other dimensions follow the base class. The third party is handled here because it
        // gets a default and a name from PRO.
        if (zort::plan::dimensionOf(GLO::INDICE.str()) != zort::plan::kTercero) {
            DimensionReferences::HabilitaReferencia();
            return;
        }
        enable(zort::plan::kTercero, true);
        Indice[zort::plan::kTercero] = clip(GLO::INDICE.str());
        // The commitment is not read again: its third party as the caller loaded it.
        if (clip(FCTI().IDTERCERO.str()).isEmpty()) FCTI().IDTERCERO = FCT().IDTERCERO.str();
        // The read must come after the default is filled in and before the description is taken,
        // since it loads the PRO row whose RAZONSOCIAL is shown.
        zort1::readThirdParty(FCTI().IDTERCERO.str());
        Descripcion[zort::plan::kTercero] = clip(PRO().RAZONSOCIAL.str());
    }

protected:
    Catalogue thirdPartyCatalogue() const override { return NUBA1::SLCPRO; }
};

// The form works on buffers filled by its caller: FCT holds the commitment and FCTI the line. Init
// refuses to delete a paid line, PrimeFields fills a new one, and SetUp records the line's open
// value and advance before any edit. The Trae methods carry catalogue values into the line, and
// TakeCompleted checks and saves it. PTC and LOC.Abierto must keep the values from before the
// edit, because the later checks depend on them.
class FrmFCTIretWindow final : public zort::framework::FormManager {
public:
    // The balance is kept in parameter_ and reaches LOC.SALDO in SetUp, because Init resets LOC. A
    // balance that was not given counts as 0.
    explicit FrmFCTIretWindow(const SaldoFCTIret& balance)
        : FormManager(S("zort1:FrmFCTIret"), S("Registro de Retenciones"), FCTILLAVE),
          parameter_(balance.given ? balance.SALDO : 0), Referencias(*this, names::Tab2) {
        shows(kFctNFactura, S("@s16"));
        shows(kFctIdtercero, S("@s21"));
        shows(kLocSaldo, S("@n21.2"), LOC.SALDO);
        shows(kProRazonsocial, S("@s60"));
        tab(names::Tab1, S("General"));
        entry(kImputacion, S("Imputacion :"), S("@s16"));
        entry(kNCheque, S("Anticipo :"), S("@s16"));
        button(names::LookUp3, S("...")).beside = kNCheque;
        shows(S("?FCTI:N_CUOTA"), S("@n2"));
        entry(kBase, S("Base :"), S("@n21.2"));
        // DB_CR decides whether the line adds to or subtracts from the commitment. NTZ, chosen
        // further down, is the accounting nature and is stored separately.
        choices(kDbCr, S("Suma/Resta :"), {{S("DB"), S("DB")}, {S("CR"), S("CR")}});
        shows(S("?LOC:DSC_DB_CR"), S("@s10"), LOC.DSC_DB_CR);
        entry(kCptoReten, S("Cpto &Retención :"), S("@s4"));
        entry(kTasa, S("Tasa :"), S("@n15.2"));
        shows(S("?FCTI:TP_IMPT"), S("@s1"));
        shows(S("?FCTI:F_P_C"), S("@d6.b"));
        shows(kRetNomconcepto, S("@s40"));
        entry(kVrTotal, S("Valor :"), S("@n19.2"));
        shows(S("?FCT:CUOTA"), S("@n15.2"));
        choices(kNtz, S("Contabilizar como :"), {{S("DB"), S("DB")}, {S("CR"), S("CR")}});
        shows(kIpfDescripcion, S("@s60"));
        tab(names::Tab2, S("Referencias"));
        for (const zort::plan::Dimension& dim : zort::plan::kDimensions) {
            entry(S(dim.entry), S(dim.prompt), S("@s20"));
            button(S(dim.button), S("...")).beside = S(dim.entry);
            shows(S(dim.description), S("@s35"));
        }
        outsideTabs();
        shows(S("?LOC:MENSAJE"), S("@s60"), LOC.MENSAJE);
        button(names::Ok, S("Aceptar"));
        // Carries the same caption as the OK button but closes with a cancelled response and saves
        // nothing. It remains usable when SetUp hides OK for a paid line.
        button(kButton16, S("Aceptar"));
        button(names::Cancel, S("Cancelar"));
        button(names::Help, S("Ayuda"));
        setOkControl(names::Ok);
        setCancelControl(names::Cancel);
        setActionTexts(S("Record Will Be Added"), S("Record Will Be Changed"), {});
        Referencias.bindDescriptions();

        setProcedure(Imputations, [] { NUBAC::SLCIPF(); });
        // The selector is called by its registered name. If that call cannot be made, the response
        // is forced to cancelled, so a completed answer left by an earlier window is not mistaken
        // for a choice.
        setProcedure(Advances, [] {
            QString beneficiary = clip(FCT().IDTERCERO.str());
            if (!callWithinModule(S("ZORT1:SLCMBC"), beneficiary))
                zort::data::ctx().GlobalResponse = Response::Cancelled;
        });
        setProcedure(Withholdings, [] { NUBA0::BRWRET(); });

        // The last callback runs TraeImputacion on the accepted row, so the tax type, concept,
        // rate and dimensions follow the imputation.
        lookUp({kImputacion, names::LookUp, Imputations, IPFLLAVE,
                [] {
                    IPF().COMPANIA = GLO::CIAUSR.str();
                    IPF().IMPUTACION = FCTI().IMPUTACION.str();
                },
                [] { FCTI().IMPUTACION = IPF().IMPUTACION.str(); }, [this] { TraeImputacion(); }});
        // Accepting a concept reloads its percentage and recalculates the value through
        // TraeConceptoRetencion.
        lookUp({kCptoReten, names::LookUp2, Withholdings, RETLLAVE,
                [] { RET().CONCEPTO = FCTI().CPTORETEN.str(); },
                [] { FCTI().CPTORETEN = RET().CONCEPTO.str(); }, [this] { TraeConceptoRetencion(); }});
        onAccepted(kNCheque, [this](Control&) { return EntradaAnticipo(); });
        // The button opens the selector whether or not the line has an advance, with MBC primed
        // with the present key. The line changes only on a completed response.
        onPressed(names::LookUp3, [this] {
            MBC().CNSMBC = FCTI().CNSMBC.str();
            if (Run(Advances, Request::Select) == Response::Completed) TomaAnticipo();
            Display();
        });
        onPressed(kDbCr, [this] { DescribeNaturaleza(); });
        // A typed rate recalculates the value at once. Zero or a negative rate is replaced by the
        // concept's percentage.
        onPressed(kTasa, [this] { CalculaRetencion(); });
        onPressed(kButton16, [this] { close(Response::Cancelled); });
        Referencias.handleControls();

        secure({kImputacion,    names::LookUp,        kNCheque,       names::LookUp3,
                kBase,          kCptoReten,           names::LookUp2, kTasa,
                kVrTotal,       S("?FCTI:CCOSTO"),    S("?Button13"), S("?FCTI:PROYECTO"),
                S("?Button7"),  S("?FCTI:UBICACION"), S("?Button4"),  S("?FCTI:DPTO"),
                S("?Button8"),  S("?FCTI:AREA"),      S("?Button15"), S("?FCTI:PRODUCTO"),
                S("?Button20"), S("?FCTI:GRUPO"),     S("?Button21"), S("?FCTI:SUBGRUPO"),
                S("?Button22"), S("?FCTI:SECCION"),   S("?Button11"), S("?FCTI:SUCURSAL"),
                S("?Button12"), S("?FCTI:IDTERCERO"), S("?Button18"), names::Ok,
                kButton16,      names::Cancel,        names::Help});
    }

    // LOC is assigned in place, so references to its fields remain valid. For a delete with
    // ACUM_PAG above 0 the base is not started, which is why the cancelled response is set here by
    // hand.
    int Init() override {
        LOC = Locals{};
        // The paid line is checked on the caller's line, before the form prepares anything.
        if (zort::data::ctx().GlobalRequest == Request::Delete && FCTI().ACUM_PAG > 0) {
            zort::runtime::Message(S("Compromisos no se Modifican"), S("Con Abonos Efectuados"),
                                   zort::runtime::Icon::Question, zort::runtime::Button::OK);
            zort::data::ctx().GlobalResponse = Response::Cancelled;
            return Level::Fatal;
        }
        return FormManager::Init();
    }

    // The flag is raised before the base class runs. If accepting OK validates the imputation
    // again, TraeImputacion then returns at once and the typed values survive. With a value of
    // zero or less the flag stays down, so the imputation can still prime the line.
    int TakeAccepted(Control& control) override {
        if (control.name.compare(names::Ok, Qt::CaseInsensitive) == 0 && FCTI().VR_TOTAL > 0) LOC.Bloqueo = 1;
        return FormManager::TakeAccepted(control);
    }

    // A view skips every check. For the rest MCPCNS is refreshed first, then an insert or change
    // must pass the nature, balance and advance checks in that order. Returning Notify before the
    // base call keeps the window open with nothing saved.
    int TakeCompleted() override {
        if (request() == Request::View) return FormManager::TakeCompleted();
        TraeMCPCNS();
        if (request() != Request::Delete) {
            if (clip(FCTI().NTZ.str()).isEmpty()) {
                inform(S("Defina Naturaleza Contable"), S("Revise"));
                window().setFocus(kNtz);
                return Level::Notify;
            }
            // Lines that add are not limited; those that subtract may not exceed what the
            // commitment still has open.
            if (is(FCTI().DB_CR.str(), "CR")) {
                // On a change the line's own earlier open value counts as available again. With a
                // balance of 300.00 and 100.00 open as loaded, 400.00 passes and 400.01 is
                // refused. A new line with the same balance may reach 300.00.
                const double value = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
                // Compared in hundredths, as the amounts are shown.
                if (request() == Request::Change && roundTo(value, 2) > roundTo(LOC.Abierto + LOC.SALDO, 2)) {
                    inform(S("El Nuevo Saldo Aplicando el Valor de la Retención (") +
                               amount(LOC.Abierto + LOC.SALDO) + S(") es Mayor al Saldo Factura (") +
                               amount(LOC.SALDO) + S(")"),
                           S("Revise"));
                    return Level::Notify;
                }
                if (request() == Request::Insert && roundTo(value, 2) > roundTo(LOC.SALDO, 2)) {
                    inform(S("El Valor de la Retención (") + amount(value) +
                               S(") es Mayor al Saldo Factura (") + amount(LOC.SALDO) + S(")"),
                           S("Revise"));
                    return Level::Notify;
                }
            }
            // Any answer other than 0 stops the save. It is asked last, once the amount has passed
            // the balance check.
            if (ValidaAnticipo() != 0) return Level::Notify;
            // A withholding is one unit priced at its total, so quantity times unit price equals
            // VR_TOTAL.
            FCTI().CANTIDAD = 1;
            FCTI().VR_UNITARIO = FCTI().VR_TOTAL;
            return FormManager::TakeCompleted();
        }
        // A delete gives its advance back in the same transaction as the delete.
        if (clip(PTC.cnsmbc()).isEmpty()) return FormManager::TakeCompleted();
        // Both tables are named because the line's delete and the movement's update must succeed
        // or fail together.
        TransactionalSave save{{S("FCTI"), S("MBC")}};
        save.busy = [] {};
        // Runs as part of the save: true lets it go on, false makes it fail. The empty callback
        // avoids a second message to the user.
        save.after = [this] {
            if (zort::plan::AplicaAnticipo(PTC) == zort::plan::AnticipoResult::Done) return true;
            tellAfterRollback([] {}); // it has said why
            return false;
        };
        return saveInTransaction(save);
    }

    // LOC holds what the window shows or remembers beside the record. Init resets it and SetUp
    // fills it.
    struct Locals {
        double SALDO = 0;
        double Abierto = 0; // the line's open value as loaded
        std::uint8_t RoundCIG = 0;
        std::uint8_t Bloqueo = 0; // 1: a new imputation no longer primes the line
        QString DSC_DB_CR;
        QString MENSAJE;
    } LOC;
    // Advance key, action and open amount as they stood before editing. FN_ANTICIPO and
    // AplicaAnticipo receive this group, so SetUp must fill it while FCTI is still unchanged.
    zort::plan::AnticipoGroup PTC;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCTI.def(), &CUE.def(),  &IPF.def(), &MBC.def(),  &MND.def(),
                &RET.def(),  &TRFI.def(), &PRO.def(), &TRF.def(),  &FCT.def(),
                &MCH.def(),  &IPFR.def(), &TRC.def(), &TRCP.def(), &DTUP.def()};
    }

    // Reading the existing lines uses the FCTI buffer, so the number is worked out first and the
    // record cleared and filled afterwards.
    void PrimeFields() override {
        const QString statement = S("SELECT * FROM FCTI  WHERE FCTI.CNSFCT = ") +
                                  FNSQLFMT(FCT().CNSFCT.str()) + S(" ORDER BY FCTI.N_CUOTA ");
        std::int16_t highest = 0;
        if (!FCTI.file().trySql(statement)) {
            zort::framework::giveUp(Tell::Stop, statement);
            return;
        }
        while (FCTI.file().next())
            highest = FCTI().N_CUOTA;
        FCTI().clear();
        FCTI().BASE = 0;
        FCTI().TP_IMPT = "C";
        FCTI().DB_CR = "DB";
        FCTI().CNSCIG = CIG().CNSCIG.str();
        // Without a CIG key the line gets a provisional one, so CNSCIG is not left blank.
        if (clip(FCTI().CNSCIG.str()).isEmpty()) FCTI().CNSCIG = ClaveProvisional();
        FCTI().N_CUOTA = static_cast<std::int16_t>(highest + 1);
        FCTI().CNSFCT = FCT().CNSFCT.str();
        FCTI().F_P_C = FCT().F_VENCE;
        FCTI().IDMANUAL = "1";
        // "R" marks the line as a withholding. The browse tests this mark before registering a
        // line in QRET and before opening the form on it.
        FCTI().N_NOTA = "R";
    }

    int SetUp() override {
        DescribeNaturaleza();
        LOC.RoundCIG = byteOf(kRoundCIG);
        LOC.Bloqueo = 0;
        // Taken before the user can type. A line of 120.00 with 20.00 paid gives 100.00, which
        // serves both the change check and the advance group.
        LOC.Abierto = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
        PTC = zort::plan::AnticipoGroup{};
        PTC.setCNSMBC(clip(FCTI().CNSMBC.str()));
        PTC.ACCION = static_cast<std::uint8_t>(request());
        PTC.SALDO_ANT = LOC.Abierto;
        // A paid line opens for reading: both tabs are disabled and OK is hidden. An insert is
        // exempt, as it has no payments of its own yet.
        if (FCTI().ACUM_PAG > 0 && request() != Request::Insert) {
            LOC.MENSAJE = S("Compromisos no se Modifican, Con Pagos Efectuados");
            // The sheet is its two tabs.
            enableControl(names::Tab2, false);
            enableControl(names::Tab1, false);
            showControl(names::Ok, false);
        }
        LOC.SALDO = parameter_;
        MuestraAnticipo();
        return Level::Benign;
    }

    // Loads the catalogue rows behind the descriptions, so an existing line shows them before
    // anything is pressed. The dimensions are then rebuilt from the stored imputation.
    void BeforeAsk() override {
        fetchConcept(FCTI().CPTORETEN.str());
        fetchOrBlank(TRFLLAVE, [&] {
            TRF().COMPANIA = GLO::CIAUSR.str();
            TRF().TRANSACCION = FCT().TRANSACCION.str();
        });
        fetchOrBlank(IPFLLAVE, [&] {
            IPF().COMPANIA = GLO::CIAUSR.str();
            IPF().IMPUTACION = FCTI().IMPUTACION.str();
        });
        // An imputation that is not found leaves IPF blank, so the company is put back for the
        // next look-up.
        IPF().COMPANIA = GLO::CIAUSR.str();
        Referencias.CargaReferencias();
        HabilitaRetencion();
        Display();
    }

    // The queue of required dimensions outlives the window, so it is emptied once the base has
    // closed down.
    int Kill() override {
        const int level = FormManager::Kill();
        Referencias.QIPFR.clear();
        return level;
    }

private:
    // RET must already hold the line's concept. A tax type of "N" leaves the value as it is, and
    // so does a base below the minimum, after a warning.
    void CalculaRetencion() {
        IPF().COMPANIA = clip(GLO::CIAUSR.str());
        IPF().IMPUTACION = clip(FCTI().IMPUTACION.str());
        IPF.file().tryFetch(IPFLLAVE);
        if (is(IPF().TP_IMPT.str(), "N")) return;
        if (FCTI().BASE < RET().MINIMO) {
            inform(S("Base ") + QString::number(FCTI().BASE, 'g', 15) + S(" Menor que Tope Minimo ") +
                       QString::number(RET().MINIMO, 'g', 15),
                   S("Revise"));
            return;
        }
        if (FCTI().TASA <= 0) FCTI().TASA = RET().PORCENTAJE;
        // A base of 1234.56 at 3.5 gives 43.2096, stored as 43.21, or as 43 when either rounding
        // parameter is 1.
        const double product = FCTI().BASE * FCTI().TASA / 100;
        FCTI().VR_TOTAL = roundTo(product, 2);
        // Whole units are rounded from the raw product, not from the two-decimal value: 10.496
        // gives 10, whereas going through 10.50 would give 11.
        if (byteOf(kRoundFctiRet) == 1) FCTI().VR_TOTAL = roundTo(product, 0);
        if (LOC.RoundCIG == 1) FCTI().VR_TOTAL = roundTo(product, 0);
        Display();
    }

    // The concept's percentage replaces a rate typed earlier. It must be copied before the
    // calculation, which would otherwise keep the old positive rate.
    void TraeConceptoRetencion() {
        fetchConcept(FCTI().CPTORETEN.str());
        FCTI().TASA = RET().PORCENTAJE;
        CalculaRetencion();
        Display();
    }

    // The order matters: the concept is read before the calculation needs its minimum, and the
    // dimensions and controls are refreshed after the line has its new values.
    void TraeImputacion() {
        if (LOC.Bloqueo == 1) return;
        FCTI().TP_IMPT = IPF().TP_IMPT.str();
        // Filled only when blank. A new line already has "DB" from PrimeFields, so the
        // imputation's nature does not override it.
        if (clip(FCTI().DB_CR.str()).isEmpty()) FCTI().DB_CR = IPF().NTZ.str();
        FCTI().CPTORETEN = IPF().CPTORETEN.str();
        FCTI().TASA = IPF().TASA;
        // With a positive rate the base starts at the commitment's CUOTA; otherwise the base stays
        // as it was.
        if (FCTI().TASA > 0) FCTI().BASE = FCT().CUOTA;
        fetchConcept(IPF().CPTORETEN.str());
        CalculaRetencion();
        Referencias.CargaReferencias();
        HabilitaRetencion();
        DescribeNaturaleza();
        Display();
    }

    // Blanked first, so a commitment without an MCH row ends with an empty MCPCNS, not an old one.
    void TraeMCPCNS() {
        FCTI().MCPCNS = "";
        const QString statement = S("SELECT * FROM MCH WHERE MCH.COMPANIA = ") + FNSQLFMT(GLO::CIAUSR.str()) +
                                  S(" AND ") + S("MCH.CNSTABLA = ") + FNSQLFMT(FCTI().CNSFCT.str());
        if (!MCH.file().trySql(statement)) {
            zort::framework::giveUp(Tell::Stop, statement);
            return;
        }
        // One row is enough. The remaining reads are abandoned so that the file is free for its
        // next use.
        if (MCH.file().next()) FCTI().MCPCNS = MCH().MCPCNS.str();
        MCH.file().abandonReads();
    }

    // The advance answer: 0 when no advance is involved. A change that removed the line's advance
    // key gives the old movement its amount back too.
    std::uint8_t ValidaAnticipo() {
        // PTC holds the key from before the edit and FCTI the one after it. Both empty means no
        // advance. An emptied key counts only on a change, where the old movement still has to be
        // settled.
        if (clip(FCTI().CNSMBC.str()).isEmpty() && clip(PTC.cnsmbc()).isEmpty()) return 0;
        if (clip(FCTI().CNSMBC.str()).isEmpty() && request() != Request::Change) return 0;
        return FN_ANTICIPO(PTC);
    }

    // Clearing an optional number detaches the advance. Otherwise the line's key decides: if it
    // finds a movement the entry is accepted, and if it is blank or finds none the selector opens.
    int EntradaAnticipo() {
        const bool required = window().control(kNCheque).required;
        if (clip(FCTI().N_CHEQUE.str()).isEmpty() && !required) {
            // The advance removed: its key goes with its number, and the save gives it back.
            FCTI().CNSMBC = "";
            return Level::Benign;
        }
        MBC().clear();
        MBC().CNSMBC = FCTI().CNSMBC.str();
        if (clip(FCTI().CNSMBC.str()).isEmpty() || !MBC.file().tryFetch(MBCLLAVE0)) {
            if (Run(Advances, Request::Select) != Response::Completed) {
                // Cancelling the selector sends the user back to the entry, since a number without
                // a movement cannot stand.
                window().setFocus(kNCheque);
                return Level::Notify;
            }
            TomaAnticipo();
        }
        Display();
        return Level::Benign;
    }

    // Number and key are taken together so that they name the same movement. The value becomes
    // everything still open: 1000.00 with 250.00 applied gives 750.00, replacing any calculated
    // amount.
    void TomaAnticipo() {
        FCTI().N_CHEQUE = MBC().N_CHEQUE.str();
        FCTI().CNSMBC = MBC().CNSMBC.str();
        FCTI().VR_TOTAL = MBC().VALOR - MBC().PAGO_ANTICIPO;
    }

    // Advances apply to payables, so the entry and its button are shown only for class "P".
    void MuestraAnticipo() {
        const bool payable = is(FCT().CLASE.str(), "P");
        for (const QString& c : {kNCheque, names::LookUp3})
            showControl(c, payable);
        Display();
    }

    // Any value other than "DB" reads as "Resta", matching the sign RecalculaTotalesFCT gives the
    // line.
    void DescribeNaturaleza() {
        LOC.DSC_DB_CR = is(FCTI().DB_CR.str(), "DB") ? S("Suma") : S("Resta");
        Display();
    }

    // Without a concept the base, the rate and the concept entry itself are closed. A concept then
    // arrives through an imputation that has one, after which TraeImputacion calls this again.
    void HabilitaRetencion() {
        const bool on = !clip(FCTI().CPTORETEN.str()).isEmpty();
        for (const QString& c : {kBase, kCptoReten, names::LookUp2, kTasa})
            enableControl(c, on);
        Display();
    }

    double parameter_;
    LineReferences Referencias;
};

} // namespace

// The two totals are written by statement: the rest of the commitment's row stays as the
// database holds it, whatever the caller's buffer has gone stale on.
QString ClaveProvisional() {
    // Joins company, site, date and clock reading. The date part is year, month and day, with the
    // year padded to four digits so that its width stays fixed.
    const zort::Date d = zort::today();
    return clip(GLO::CIAUSR.str()) + clip(GLO::IDSEDE.str()) +
           QString::number(zort::year(d)).rightJustified(4, QLatin1Char('0')) + twoDigits(zort::month(d)) +
           twoDigits(zort::dayOfMonth(d)) + QString::number(zort::clockNow());
}

void RecalculaTotalesFCT(bool units) {
    // The loop below reads into the caller's FCTI buffer. The copy is put back on the failing path
    // as well as the normal one, so the current line is not lost.
    const FCTIRecord kept = FCTI();
    const QString statement =
        clip(S("SELECT * FROM FCTI  WHERE FCTI.CNSFCT = ") + FNSQLFMT(FCT().CNSFCT.str()));
    double first = 0, second = 0;
    if (!FCTI.file().trySql(statement)) {
        zort::framework::giveUp(Tell::Stop, statement);
        FCTI() = kept;
        return;
    }
    while (FCTI.file().next()) {
        // A line of 100.00 "DB" and one of 30.00 "CR" give 70.00.
        const double v = is(FCTI().DB_CR.str(), "DB") ? FCTI().VR_TOTAL : -FCTI().VR_TOTAL;
        first += v;
        second += v;
    }
    FCTI() = kept;
    // The sum is rounded, not its lines: 10.40 twice gives 20.80 and then 21, while rounding line
    // by line would give 20.
    if (units) {
        first = roundTo(first, 0);
        second = roundTo(second, 0);
    }
    const QString update = S("UPDATE FCT SET VR_FACTURA = ") + FNSQLFMT(first) + S(", VR_TOTAL = ") +
                           FNSQLFMT(second) + S(" WHERE CNSFCT = ") + FNSQLFMT(clip(FCT().CNSFCT.str()));
    if (!WDUM.file().trySql(update)) {
        zort::framework::giveUp(Tell::Stop, update);
        return;
    }
    // The buffer takes the totals only after the database has accepted them, so a refused update
    // leaves both on the old figures.
    FCT().VR_FACTURA = first;
    FCT().VR_TOTAL = second;
}

// The outcome is left in GlobalResponse and the edited line in the FCTI buffer, where the browse
// picks them up.
void FrmFCTIret(const SaldoFCTIret& balance) {
    FrmFCTIretWindow window(balance);
    window.Run();
}

namespace {

const QString kInsert = S("?INSERT");
const QString kChange = S("?CHANGE");
const QString kDelete = S("?DELETE");
const QString kClose = S("?CLOSE");

// A line is identified by commitment and N_CUOTA together; padding in the key does not count.
bool sameLine(const QRETRow& r, const QString& cnsfct, std::int16_t n) {
    return clip(r.CNSFCT.str()) == clip(cnsfct) && r.N_CUOTA == n;
}

// The entry of a line in QRET, made current; false when there is none.
bool findQRET(const QString& cnsfct, std::int16_t n) {
    // QRET counts from 1. On success the found entry stays current, which callers rely on for
    // their put. After false, the current entry is merely the last one examined and must not be
    // changed.
    for (int i = 1; i <= QRET.count(); ++i) {
        QRET.get(i);
        if (sameLine(QRET(), cnsfct, n)) return true;
    }
    return false;
}

// The fields an entry takes again from the line.
void refreshQRET(QRETRow& r, const FCTIRecord& line) {
    // Takes over what an edit can change and leaves the key and the commitment's amounts alone.
    // Blanking BORRADO brings back an entry marked as deleted.
    r.IMPUTACION = clip(line.IMPUTACION.str());
    r.VR_TOTAL = line.VR_TOTAL;
    r.ACUM_PAG = line.ACUM_PAG;
    r.DB_CR = clip(line.DB_CR.str());
    r.BASE = line.BASE;
    r.TASA = line.TASA;
    r.CPTORETEN = clip(line.CPTORETEN.str());
    r.NTZ = clip(line.NTZ.str());
    r.BORRADO = "";
}

// Lists a commitment's lines and keeps QRET, a queue that outlives the window, in step with them.
// Loading the list registers the withholdings. The buttons lead to Run, which remembers the line,
// sends the action to the form or to BorraLinea, and then updates QRET and the totals if the
// response was completed.
class BrwfctiRetWindow final : public zort::framework::BrowseManager {
public:
    explicit BrwfctiRetWindow(const GFCTQueue& rows)
        : BrowseManager(S("Zort1:BrwfctiRet"), S("Retenciones para la Factura")), parameter_(rows) {
        shows(kFctNFactura, S("@s16"));
        shows(kFctIdtercero, S("@s21"));
        shows(kLocSaldo, S("@n21.2"), LOC.SALDO);
        shows(kProRazonsocial, S("@s60"));
        tab(S("?TAB:2"), S("Items de Factura"));
        lines_ = &addList(names::Browse, FCTI.def());
        lines_->column(S("N_CUOTA"), S("Cuota Número :"), S("@n2"))
            .column(S("IMPUTACION"), S("Imputacion"), S("@s20"))
            .column(S("BASE"), S("Base"), S("@n15.2"))
            .column(S("TASA"), S("Tasa"), S("@n15.2"))
            .column(S("CPTORETEN"), S("Concepto"), S("@s4"))
            .column(S("F_P_C"), S("Vencimiento"), S("@d5."))
            .column(S("VR_TOTAL"), S("Valor Total"), S("@n15.2"))
            .column(S("ACUM_PAG"), S("Acumulado"), S("@n15.2"))
            .column([this] { return QVariant(LOC.SALDOPPC); }, S("Saldo"), S("@n-15.2"))
            .column(S("DB_CR"), S("Db/Cr :"), S("@s2"))
            .column(S("CNSCIG"), S("Nro Interno"), S("@s40"))
            .column(S("N_NOTA"), S("Retención"), S("@s16"))
            .hiddenColumn(S("CNSMBC"))
            .hiddenColumn(S("N_CHEQUE"))
            .hiddenColumn(S("CNSFCT"))
            .sortOrder(FCTILLAVE, 1, {}, [] { return QVariantList{FCT().CNSFCT.str()}; })
            .locator(names::Browse, zort::framework::BrowseList::LocatorKind::Step)
            .buttons(kInsert, kChange, kDelete, 1);
        // Called for each row read, this both filters and registers. A line with no concept,
        // internal number or note is left out, and a withholding is also entered in QRET, so
        // loading the list fills the queue.
        lines_->validate = [this] {
            const FCTIRecord& l = FCTI();
            if (clip(l.CPTORETEN.str()).isEmpty() && clip(l.CNSCIG.str()).isEmpty() &&
                clip(l.N_NOTA.str()).isEmpty())
                return false;
            if (is(l.N_NOTA.str(), "R")) AgregaQRET();
            return true;
        };
        lines_->prepareRow = [this] {
            fetchOrBlank(IPFLLAVE, [&] {
                IPF().COMPANIA = GLO::CIAUSR.str();
                IPF().IMPUTACION = FCTI().IMPUTACION.str();
            });
            fetchConcept(FCTI().CPTORETEN.str());
            // Set here because the "Saldo" column reads it afterwards: 120.00 with 20.00 paid
            // shows 100.00.
            LOC.SALDOPPC = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
        };
        lines_->colours = [](zort::runtime::ListRow& row) {
            row[1].colours = zort::framework::postedColours(!is(FCTI().N_NOTA.str(), "R"));
        };
        shows(kIpfDescripcion, S("@s60"));
        button(kInsert, S("&Insertar"));
        button(kChange, S("&Cambiar"));
        button(kDelete, S("&Borrar"));
        shows(kRetNomconcepto, S("@s40"));
        shows(S("?RET:PORCENTAJE"), S("@n7.4b"));
        outsideTabs();
        button(kClose, S("Salir"));
        button(names::Help, S("Ayuda"));
        setCancelControl(kClose);
        // Deliberately empty: the list's buttons need procedure 1 to exist, but the work is done
        // in the Run override below.
        setProcedure(1, [] {});
        secureRows();
    }

    using BrowseManager::Run;
    // The using declaration above keeps the version without arguments reachable, which this
    // override would hide. A user with no rights to change has the request lowered to a view.
    int Run(int number, int request) override {
        if (number != 1) return Response::Cancelled;
        if (SEC.Derechos == 0) request = Request::View;
        // The delete is this window's own write: it holds the user's right on every path.
        if (request == Request::Delete && SEC.A_BOR == 0) return Response::Cancelled;
        // The line's identity is saved because the form works on the same FCTI buffer. QRET is
        // searched later by these values, not by what the buffer then holds.
        LOC.Request = request;
        LOC.CNSFCT = FCTI().CNSFCT.str();
        LOC.N_CUOTA = FCTI().N_CUOTA;
        LOC.N_NOTA = FCTI().N_NOTA.str();
        PTC = zort::plan::AnticipoGroup{};
        PTC.setCNSMBC(clip(FCTI().CNSMBC.str()));
        PTC.ACCION = static_cast<std::uint8_t>(request);
        PTC.SALDO_ANT = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
        int answer = Response::Cancelled;
        // This is the window's own request, not the parameter: a browse opened for viewing starts
        // no action and answers cancelled.
        if (this->request() != Request::View) {
            zort::data::ctx().GlobalRequest = request;
            DespachaActualizacion();
            answer = zort::data::ctx().GlobalResponse;
        }
        // Set again before RegistraQRET, which reads the global and not the local answer.
        zort::data::ctx().GlobalResponse = answer;
        RegistraQRET();
        if (answer == Response::Completed) ActualizaTotalesFCT();
        return answer;
    }

    // Registers or refreshes the line of the FCTI buffer in QRET.
    void AgregaQRET() {
        // An existing entry is refreshed in place, so reloading the list does not add the same
        // line twice.
        if (findQRET(FCTI().CNSFCT.str(), FCTI().N_CUOTA)) {
            refreshQRET(QRET(), FCTI());
            QRET.put();
            return;
        }
        QRET.clear();
        QRETRow& r = QRET();
        r.CNSFCT = clip(FCTI().CNSFCT.str());
        r.N_CUOTA = FCTI().N_CUOTA;
        r.N_NOTA = clip(FCTI().N_NOTA.str());
        refreshQRET(r, FCTI());
        // The commitment's amounts come from the caller's queue. If no row matches, they keep the
        // values the cleared entry had.
        for (const GFCTRow& p : copia_)
            if (clip(p.CNSFCT) == clip(FCTI().CNSFCT.str())) {
                r.VR_TOTAL_FCT = p.VALOR;
                r.ACUM_PAG_FCT = p.ACUM_PAG;
                r.SALDO_FCT = p.SALDO;
                break;
            }
        QRET.add();
    }

    struct Locals {
        double SALDO = 0;
        double SALDOPPC = 0;
        std::uint8_t RoundCIG = 0;
        int Request = 0;
        QString CNSFCT;
        std::int16_t N_CUOTA = 0;
        QString N_NOTA;
    } LOC;
    zort::plan::AnticipoGroup PTC;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCTI.def(), &FCT.def(),  &IPF.def(),  &MBC.def(),
                &RET.def(),  &WDUM.def(), &TRFI.def(), &PRO.def()};
    }

    int SetUp() override {
        // Must precede the loading of the rows, because AgregaQRET searches this copy for each new
        // entry.
        CopiaParametro();
        zort1::readThirdParty(FCT().IDTERCERO.str());
        LOC.RoundCIG = byteOf(kRoundCIG);
        return Level::Benign;
    }

    int Kill() override {
        const int level = BrowseManager::Kill();
        copia_.clear();
        return level;
    }

    int TakeFieldEvent() override {
        HabilitaBotones();
        return BrowseManager::TakeFieldEvent();
    }
    // A new row is in the buffer only once the framework has taken the selection.
    int TakeNewSelection(Control& control) override {
        // The base runs first here, as the buttons must be judged on the newly selected row.
        const int level = BrowseManager::TakeNewSelection(control);
        HabilitaBotones();
        return level;
    }
    void BeforeAsk() override { HabilitaBotones(); }

    void HabilitaBotones() {
        // A paid line can be neither changed nor deleted. A number of zero or less covers an empty
        // buffer, as in a list without rows. Insert is not affected.
        const bool open = !(FCTI().ACUM_PAG > 0 || FCTI().N_CUOTA <= 0);
        enableControl(kChange, open);
        enableControl(kDelete, open);
    }

private:
    void CopiaParametro() {
        copia_.clear();
        if (parameter_.given)
            for (const GFCTRow& r : parameter_.rows)
                copia_.push_back(r);
        // The balance is that of the last row: rows of 300.00 and 500.00 give 500.00. An empty
        // queue leaves it at 0.
        if (!copia_.empty()) LOC.SALDO = copia_.back().SALDO;
        Display();
    }

    void DespachaActualizacion() {
        if (LOC.Request == Request::Delete) {
            BorraLinea();
            return;
        }
        if (LOC.Request == Request::Insert) {
            FrmFCTIret({true, LOC.SALDO});
            return;
        }
        // The form opens only on a withholding with something still open. Other lines of the
        // commitment are listed but not edited from here.
        if (is(FCTI().N_NOTA.str(), "R") && FCTI().VR_TOTAL - FCTI().ACUM_PAG > 0)
            FrmFCTIret({true, LOC.SALDO});
    }

    // The completed answer, the entry marked deleted and the totals only for a line really gone;
    // its advance is given back in the delete's own transaction.
    void BorraLinea() {
        // Set at the start so that every early return answers cancelled. The completed response is
        // given after the commit and nowhere before it.
        zort::data::ctx().GlobalResponse = Response::Cancelled;
        if (zort::runtime::Message(S("Desea borrar el registro ?"), S("Confirma Borrado"),
                                   zort::runtime::Icon::Warning, S("&Si|&No"), 1) != 1)
            return;
        const bool advance = !clip(FCTI().CNSMBC.str()).isEmpty();
        // The movement's table joins the transaction only when the line has an advance to give
        // back.
        QStringList tables{S("FCTI")};
        if (advance) tables << S("MBC");
        if (!zort::data::ctx().beginTransaction(tables)) {
            tell(Tell::Message);
            return;
        }
        // The advance goes first: if it cannot be returned, the rollback comes before the line has
        // been touched.
        if (advance && zort::plan::AplicaAnticipo(PTC) != zort::plan::AnticipoResult::Done) {
            zort::data::ctx().rollback();
            return;
        }
        const QString statement =
            clip(S("DELETE FROM FCTI WHERE FCTI.CNSFCT = ") + FNSQLFMT(clip(FCTI().CNSFCT.str())) +
                 S(" AND ") + S("FCTI.N_CUOTA= ") + QString::number(FCTI().N_CUOTA));
        if (!WDUM.file().trySql(statement)) {
            // The reason is read before the rollback, which could replace the status it comes
            // from.
            const QString reason = zort::data::ctx().status().reason();
            zort::data::ctx().rollback();
            zort::runtime::Message(S("DELETE FCTI ") + reason);
            return;
        }
        if (!zort::data::ctx().commit()) {
            zort::data::ctx().rollback();
            tell(Tell::Message);
            return;
        }
        zort::data::ctx().GlobalResponse = Response::Completed;
    }

    void RegistraQRET() {
        if (zort::data::ctx().GlobalResponse != Response::Completed) return;
        // A new line has no earlier identity, so its note is read from the buffer the form has
        // just filled. The other requests go by the note saved in Run.
        if (LOC.Request == Request::Insert) {
            if (is(FCTI().N_NOTA.str(), "R")) AgregaQRET();
            return;
        }
        if (!is(LOC.N_NOTA, "R")) return;
        if (LOC.Request == Request::Change) {
            ActualizaQRET();
            return;
        }
        MarcaBorradoQRET();
    }

    void ActualizaQRET() {
        if (!findQRET(LOC.CNSFCT, LOC.N_CUOTA)) return;
        // The entry is found by the saved identity and then refreshed from the buffer, which holds
        // the line as the form left it.
        refreshQRET(QRET(), FCTI());
        QRET.put();
    }

    void MarcaBorradoQRET() {
        if (!findQRET(LOC.CNSFCT, LOC.N_CUOTA)) return;
        // The entry is marked and not removed, so a reader of QRET can still tell which
        // withholding was deleted.
        QRET().BORRADO = "1";
        QRET.put();
    }

    // Installation type "2" only.
    void ActualizaTotalesFCT() {
        if (is(GLO::TP_APLICACION.str(), "2")) RecalculaTotalesFCT(LOC.RoundCIG == 1);
    }

    // A copy of the caller's queue, from which SetUp fills copia_ each time the window opens.
    GFCTQueue parameter_;
    zort::framework::BrowseList* lines_ = nullptr;
    std::vector<GFCTRow> copia_; // QUFCT, the window's copy of the parameter queue
};

} // namespace

void BrwfctiRet(const GFCTQueue& rows) {
    BrwfctiRetWindow window(rows);
    window.Run();
}

} // namespace zort1
