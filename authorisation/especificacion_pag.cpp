// The payment terms dialogs: the rows bind the payment-terms globals, the
// payment form decides which account, document and term fields show and which are required, and
// "Aceptar" checks what is missing and whether the voucher date falls in a closed period.
#include "authorisation/especificacion_pag.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/data/tables/bco.h"
#include "platform/data/tables/bct.h"
#include "platform/data/tables/bcu.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/tdr.h"
#include "platform/framework/refusal.h"
#include "platform/framework/secured_window.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/parameter_pickers.h"
#include "platform/selection/picker.h"

#include <limits>
#include <utility>

namespace zort1::authorisation {

using namespace zort::framework;

namespace {
// These lower-case spellings go only to the secure() lists; the entries themselves are created
// with the upper-case names below. Each pair differs only in case, so a renamed control has to be
// changed in both places.
const QString kGloNCbte = S("?glo:n_cbte");
const QString kGloBenefiario = S("?Glo:Benefiario");
const QString kGloTprerc = S("?glo:tprerc");
const QString kGloFpf = S("?glo:fpf");
const QString kGloBancot = S("?glo:bancot");
const QString kGloSucursalt = S("?glo:sucursalt");
const QString kGloCtaBcot = S("?glo:cta_bcot");
const QString kGloNCheque = S("?glo:n_cheque");
const QString kGloFCheque = S("?glo:f_cheque");
const QString kGloPlazo = S("?glo:plazo");
const QString kGloAmortizacion = S("?glo:amortizacion");

const QString kCbte = S("?GLO:N_CBTE");
const QString kParcial = S("?GLO:PAGPARCIAL");
const QString kFecha = S("?GLO:F_INICIAL");
const QString kFechaCalendar = S("?Button5");
const QString kIndBenef = S("?GLO:INDBENEF");
const QString kBenef = S("?GLO:BENEFIARIO");
const QString kTipo = S("?GLO:TPRERC");
const QString kForma = S("?GLO:FPF");
const QString kOwnGroup = S("?GROUP1");
const QString kBanco = S("?GLO:BANCO");
const QString kSucursal = S("?GLO:SUCURSAL");
const QString kCuenta = S("?GLO:CTA_BCO");
const QString kTargetGroup = S("?GROUP2");
const QString kBancoT = S("?GLO:BANCOT");
const QString kSucursalT = S("?GLO:SUCURSALT");
const QString kCuentaT = S("?GLO:CTA_BCOT");
const QString kDocGroup = S("?GROUP3");
const QString kCheque = S("?GLO:N_CHEQUE");
const QString kFCheque = S("?GLO:F_CHEQUE");
const QString kChequeCalendar = S("?Button12");
const QString kPlazo = S("?GLO:PLAZO");
const QString kAmortizacion = S("?GLO:AMORTIZACION");
const QString kTerminos = S("@n5"); // the picture of both terms
const QString kObservacion = S("?GLO:OBSERVACION");
const QString kAccept = S("?Button3");
// The beneficiary's button in the first dialog, the own bank's in the second.

const SystemVariable CbteManual{"CIG:Cbte_Manual", "Generar Numero de Recibo de Caja Manual",
                                zort::accounting::Numerica, "0"};

// Codes pass through here before they are compared with upper-case literals, so a stored "p" is
// taken for "P".
QString upper(const QString& text) {
    return zort::clip(text).toUpper();
}

// A negative term or instalment period told, "Revise"; true when `value` is one.
bool refusesNegativeTerm(const QString& control, double value) {
    // Zero passes, so a term left empty is accepted. Both the typing check and accept() call this,
    // which gives filled-in and typed terms the same refusal.
    if (!(value < 0)) return false;
    zort::runtime::Message(control == kPlazo ? S("El Plazo no puede ser Negativo")
                                             : S("La Amortizacion no puede ser Negativa"),
                           S("Revise"), zort::runtime::Icon::Warning);
    return true;
}

// What the closed-period check found.
enum class Period { Open, Closed, Failed };

// One class serves both dialogs, and own_ picks the variant: with it the window has the group of
// the own bank account, without it a picker for the other beneficiary. SetUp and BeforeAsk reset
// the globals, displayRule shapes the fields each time an accepted payment form is looked up, and
// accept() checks only what that rule left required.
class EspecifacionPagWindow final : public SecuredWindow {
public:
    explicit EspecifacionPagWindow(bool ownAccount)
        : SecuredWindow(ownAccount ? S("Zort1:EspecifacionPag2") : S("Zort1:EspecifacionPag"),
                        S("Especificaciones Generales del Pago")),
          own_(ownAccount) {
        // The selections, numbered as each dialog calls them.
        const int parties = 1, types = own_ ? 1 : 2, forms = own_ ? 2 : 3, banks = own_ ? 3 : 4;

        shows(S("?FCT:N_FACTURA")).prompt = S("Factura :");
        shows(S("?FCT:IDTERCERO"));
        shows(S("?FCT:CLASE"));
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));

        tab(S("?Tab1"), S("Datos Requeridos"));
        entry(kCbte, S("Nro Cbte :"), S("@s16"), GLO::N_CBTE);
        check(kParcial, S("Pagos Parciales ?"), S("1"), S("0"), GLO::PAGPARCIAL).tip(S("Pagos Parciales"));
        entry(kFecha, S("Fecha Comprobante :"), S("@d6."), GLO::F_INICIAL);
        button(kFechaCalendar, S("...")).beside = kFecha;
        check(kIndBenef, S("Otro Beneficiario ?"), S("1"), S("0"), GLO::INDBENEF);
        entry(kBenef, S("Benefiario :"), S("@s150"), GLO::BENEFIARIO)
            .tip(S("Apellido y Nombre del Otro Beneficiario"));
        entry(kTipo, S("Tipo de Recaudo :"), S("@s2"), GLO::TPRERC).tip(S("Tipo de Recaudo"));
        entry(kForma, S("Forma de Pago :"), S("@s16"), GLO::FPF).tip(S("Tipo de Pago"));
        shows(S("?FPF:DESCRIPCION"), S("@s30"));
        if (own_) {
            groupBox(kOwnGroup, S("Egreso"));
            entry(kBanco, S("Banco :"), S("@s2"), GLO::BANCO).tip(S("Código del Banco"));
            entry(kSucursal, S("Sucursal :"), S("@s2"), GLO::SUCURSAL).tip(S("Código de la Sucursal"));
            entry(kCuenta, S("Cuenta :"), S("@s20"), GLO::CTA_BCO).tip(S("Número de la  Cuenta"));
        }
        groupBox(kTargetGroup, S("Transferencia"));
        entry(kBancoT, S("Banco :"), S("@s2"), GLO::BANCOT).tip(S("Banco Transferencia"));
        entry(kSucursalT, S("Sucursal :"), S("@s2"), GLO::SUCURSALT).tip(S("Sucursal Transferencia"));
        entry(kCuentaT, S("Cuenta :"), S("@s20"), GLO::CTA_BCOT).tip(S("Cuenta Transferencia"));
        groupBox(kDocGroup, {});
        entry(kCheque, S("Nro. Documento :"), S("@s16"), GLO::N_CHEQUE).tip(S("Número del Cheque"));
        entry(kFCheque, S("de Fecha :"), S("@d6."), GLO::F_CHEQUE).tip(S("Fecha del Cheque"));
        button(kChequeCalendar, S("...")).beside = kFCheque;
        endGroupBox();
        // Their picture keeps what no order line could hold out: the framework refuses it where typed.
        entry(kPlazo, S("Plazo :"), kTerminos, GLO::PLAZO).tip(S("Pazo para el Pago"));
        entry(kAmortizacion, S("Amortizacion :"), kTerminos, GLO::AMORTIZACION)
            .tip(S("Forma de Amortización"));
        tab(S("?Tab2"), S("Observación"));
        area(kObservacion);
        outsideTabs();
        button(names::Close, S("Cancelar"));
        button(kAccept, S("Aceptar"));
        setCancelControl(names::Close);
        bind(kObservacion, GLO::OBSERVACION);

        // Number 1 is the third-party list in the first dialog and the revenue types in the
        // second, so this list may be registered only when own_ is false; otherwise both would
        // claim the same number.
        if (!own_) setProcedure(parties, [] { NUBA0::BRWPRO(); });
        setProcedure(types, [] { NUBA2::BRWTDR(); });
        setProcedure(forms, [] { NUBAC::SLCFPF(GLO::CLASE_NOM.str()); });
        setProcedure(banks, [] { NUBA2::BRWBCO(); });

        if (!own_)
            lookUp({kBenef, names::LookUp2, parties, PROLLAVE,
                    [] { PRO().IDTERCERO = GLO::BENEFIARIO.str(); },
                    [] { GLO::BENEFIARIO = PRO().IDTERCERO.str(); }});
        // The type is looked up together with the class in GLO::CLASE, so both key fields are set
        // before the look-up and only the type is copied back.
        lookUp({kTipo, names::LookUp3, types, TDRLLAVE,
                [] {
                    TDR().CLASE = upper(GLO::CLASE.str());
                    TDR().TIPO = GLO::TPRERC.str();
                },
                [] { GLO::TPRERC = TDR().TIPO.str(); }});
        // Chosen or typed, a form of the wrong nature stays in the field and changes nothing else.
        lookUp({kForma, names::LookUp, forms, FPFLLAVE, [] { FPF().FORMAPAGO = GLO::FPF.str(); },
                [] { GLO::FPF = FPF().FORMAPAGO.str(); },
                [this] {
                    if (natureAccepted()) displayRule();
                }});
        lookUp({kBancoT, names::LookUp4, banks, BCOLLAVE, [] { BCO().BANCO = GLO::BANCOT.str(); },
                [] { GLO::BANCOT = BCO().BANCO.str(); },
                [this] {
                    // Only the button fills the target's branch and account, and only where blank.
                    if (!pressed(names::LookUp4)) return;
                    // Each field is tested by itself: a branch already typed stays even when the
                    // account beside it is blank and gets filled.
                    if (GLO::SUCURSALT.isBlank()) GLO::SUCURSALT = BCT().SUCURSAL.str();
                    if (GLO::CTA_BCOT.isBlank()) GLO::CTA_BCOT = BCT().CTA_BCO.str();
                }});
        if (own_)
            lookUp({kBanco, names::LookUp2, banks, BCOLLAVE,
                    [] {
                        // The branch is put in the BCU buffer because the last step of this
                        // look-up copies BCU.SUCURSAL back to GLO::SUCURSAL. Without it, a branch
                        // left there by an earlier read could replace the one on the screen.
                        BCU().SUCURSAL = GLO::SUCURSAL.str();
                        BCO().BANCO = GLO::BANCO.str();
                    },
                    [] { GLO::BANCO = BCO().BANCO.str(); },
                    [this] {
                        // A blank code is not looked up: the branch stands as it was.
                        if (!pressed(names::LookUp2) && GLO::BANCO.isBlank() &&
                            !window().control(kBanco).required)
                            BCU().SUCURSAL = GLO::SUCURSAL.str();
                        // Typed and found, or chosen or not: the account is the buffer's.
                        GLO::SUCURSAL = BCU().SUCURSAL.str();
                        GLO::CTA_BCO = BCT().CTA_BCO.str();
                    }});

        onPressed(kFechaCalendar, [] { GLO::F_INICIAL = zort::security::O_CALENDAR(GLO::F_INICIAL); });
        onPressed(kChequeCalendar, [] { GLO::F_CHEQUE = zort::security::O_CALENDAR(GLO::F_CHEQUE); });
        onPressed(kIndBenef, [this] { showBeneficiary(); });
        onAccepted(kAccept, [this](Control&) { return accept(); });
        // A term counts days forward: a negative one is refused where typed, as the picture
        // refuses what it cannot show.
        for (const QString& control : {kPlazo, kAmortizacion})
            atMost({control,
                    [control] { return control == kPlazo ? *GLO::PLAZO : *GLO::AMORTIZACION; },
                    [] { return std::numeric_limits<double>::infinity(); },
                    {},
                    [control](double value) { return refusesNegativeTerm(control, value); },
                    {},
                    true});

        // The two lists hold the same controls, except that the second dialog's adds the own bank,
        // branch and account. A control added to the window for both dialogs has to be entered in
        // both lists.
        if (own_)
            secure({kGloNCbte,
                    kFechaCalendar,
                    kGloBenefiario,
                    names::LookUp3,
                    names::LookUp,
                    names::LookUp2,
                    names::LookUp4,
                    kChequeCalendar,
                    kFecha,
                    kGloTprerc,
                    kGloFpf,
                    S("?glo:banco"),
                    S("?glo:sucursal"),
                    S("?glo:cta_bco"),
                    kGloBancot,
                    kGloSucursalt,
                    kGloCtaBcot,
                    kGloNCheque,
                    kGloFCheque,
                    kGloPlazo,
                    kGloAmortizacion,
                    names::Close,
                    kAccept});
        else
            secure({kGloNCbte,     kFechaCalendar, kGloBenefiario,   names::LookUp2, names::LookUp3,
                    names::LookUp, names::LookUp4, kChequeCalendar,  kFecha,         kGloTprerc,
                    kGloFpf,       kGloBancot,     kGloSucursalt,    kGloCtaBcot,    kGloNCheque,
                    kGloFCheque,   kGloPlazo,      kGloAmortizacion, names::Close,   kAccept});
    }

protected:
    // CPC serves the closed-period check, and PRO the third party's registered account. The FCT
    // row is not read here: its third party is taken from the buffer, so the caller must have the
    // commitment there before the dialog opens.
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&BCO.def(), &CPC.def(), &TDR.def(), &FPF.def(),
                &BCT.def(), &BCU.def(), &FCT.def(), &PRO.def()};
    }

    // Sets what depends on the class and the manual numbering setting, which stay fixed while the
    // dialog is open; what depends on the payment form is left to displayRule.
    int SetUp() override {
        const bool payables = is(GLO::CLASE.str(), "P");
        for (const QString& c : {kTipo, names::LookUp3})
            showControl(c, !payables);
        // Read once and kept, so that showing the receipt number here and demanding it in accept()
        // follow the same value.
        LOC.CbteManual = byteOf(CbteManual);
        GLO::N_CBTE = "";
        // Only class "C" has the voucher number shown or hidden by the setting; for other classes
        // its visibility is left alone.
        if (is(GLO::CLASE_NOM.str(), "C")) showControl(kCbte, LOC.CbteManual == 1);
        // Must come before showBeneficiary(), which reads this flag: with "0" the beneficiary's
        // entry starts hidden, and an earlier payment's choice is not carried over.
        GLO::INDBENEF = "0";
        GLO::BENEFIARIO = "";
        GLO::OBSERVACION = "";
        showBeneficiary();
        return Level::Benign;
    }

    // Empties the account, document and term globals so that nothing from an earlier payment
    // shows, then applies the display rule.
    void BeforeAsk() override {
        fetchThirdParty();
        // Holds the class in upper case while the dialog is open; Kill empties it again.
        GLO::VARIABLEALFA = upper(GLO::CLASE.str());
        GLO::PAGPARCIAL = 0;
        for (zort::CString<3>* code :
             {&GLO::TPRERC, &GLO::BANCO, &GLO::SUCURSAL, &GLO::BANCOT, &GLO::SUCURSALT})
            *code = "";
        GLO::FPF = "";
        GLO::CTA_BCO = "";
        GLO::CTA_BCOT = "";
        GLO::N_CHEQUE = "";
        GLO::F_CHEQUE = 0;
        GLO::PLAZO = 0;
        GLO::AMORTIZACION = 0;
        // Has to follow the clears above: the rule may write accounts and terms into the same
        // globals, and a later clear would wipe them.
        displayRule();
        GLO::F_INICIAL = zort::today();
        Display();
    }

    int Kill() override {
        GLO::VARIABLEALFA = "";
        return SecuredWindow::Kill();
    }

private:
    struct {
        std::uint8_t CbteManual = 0;
    } LOC;

    // The commitment's third party into the PRO buffer; cleared when there is none.
    static void fetchThirdParty() { zort1::readThirdParty(FCT().IDTERCERO.str()); }

    // The event in hand is the press of `button`.
    bool pressed(const QString& button) const {
        // Case is ignored because control names are spelled in more than one way in this window.
        return event().control.compare(button, Qt::CaseInsensitive) == 0;
    }

    // Changes visibility only; a name already typed stays in GLO::BENEFIARIO when the box is
    // unticked.
    void showBeneficiary() {
        const bool on = is(GLO::INDBENEF.str(), "1");
        showControl(kBenef, on);
        // In the second dialog LookUp2 is the own bank's button, which the account rules show and
        // hide, so the beneficiary's box must not touch it.
        if (!own_) showControl(names::LookUp2, on);
    }

    void showAll(const QStringList& controls, bool shown) {
        for (const QString& c : controls)
            showControl(c, shown);
    }
    // missing() reads this flag when the dialog is accepted, so a rule that hides a field has to
    // lower its flag too; otherwise "Aceptar" would demand a field that nobody can see.
    void requireAll(const QStringList& controls, bool required) {
        for (const QString& c : controls)
            window().setRequired(c, required);
    }

    // The entries alone: the group box and the bank's button are shown beside them but hold no
    // value that could be required, so the callers list those two separately.
    QStringList targetFields() const { return {kBancoT, kSucursalT, kCuentaT}; }
    QStringList ownFields() const { return {kBanco, kSucursal, kCuenta}; }

    // The target account shown and required.
    void showTarget() {
        showAll({kTargetGroup, names::LookUp4}, true);
        showAll(targetFields(), true);
        requireAll(targetFields(), true);
    }
    // The own account shown whole and required.
    void showOwn() {
        showAll({kOwnGroup, names::LookUp2}, true);
        showAll(ownFields(), true);
        requireAll(ownFields(), true);
    }
    // The third party's registered account into the target, whatever was typed there.
    void targetFromThirdParty() {
        // Read again each time, because the beneficiary look-up uses the same PRO buffer and may
        // have left another party's row there. When there is no third party the buffer is cleared,
        // so the target turns blank and accept() asks for it.
        fetchThirdParty();
        GLO::BANCOT = PRO().BANCO.str();
        GLO::SUCURSALT = PRO().SUCURSAL.str();
        GLO::CTA_BCOT = PRO().CTA_BCO.str();
    }
    // The payment form's fixed own account, when the form fixes it.
    void ownFromForm() {
        // With any other account mode the fields keep what they hold; with "F" the form's account
        // replaces even what was typed.
        if (upper(FPF().TP_CUENTA.str()) != QLatin1String("F")) return;
        GLO::BANCO = FPF().BANCO.str();
        GLO::SUCURSAL = FPF().SUCURSAL.str();
        GLO::CTA_BCO = FPF().CTA_BCO.str();
    }
    // The own account fields the form flags, with the group (and the bank's button); `asText`
    // compares the flags with "1" as text, otherwise as numbers.
    void ownByFlags(bool asText) {
        // Fields are only switched on here, never off, so displayRule must have hidden them first.
        // With REQ_BANCO "0" and the other two flags "1", the group, branch and account are shown
        // and required, while the bank and its button stay hidden.
        const std::pair<const QString*, QString> flags[] = {{&kBanco, FPF().REQ_BANCO.str()},
                                                            {&kSucursal, FPF().REQ_SUCURSAL.str()},
                                                            {&kCuenta, FPF().REQ_CUENTA.str()}};
        for (const auto& [field, flag] : flags) {
            if (!(asText ? is(flag, "1") : zort::accounting::toNumber(flag) == 1)) continue;
            showControl(kOwnGroup);
            showControl(*field);
            if (*field == kBanco) showControl(names::LookUp2);
            window().setRequired(*field, true);
        }
    }

    // Payables need a credit form and any other class a debit one, so a form with a blank nature
    // is refused for both. The false result keeps the look-up from running displayRule, and the
    // fields stay as the previous form left them.
    bool natureAccepted() {
        const bool payables = upper(GLO::CLASE_NOM.str()) == QLatin1String("P");
        const QString nature = upper(FPF().DB_CR.str());
        if (payables ? nature == QLatin1String("CR") : nature == QLatin1String("DB")) return true;
        zort::runtime::Message(payables ? S("Forma de Pago debe ser Credito")
                                        : S("Forma de Pago debe ser Debito"),
                               S("Revise"), zort::runtime::Icon::Information);
        window().setFocus(kForma);
        return false;
    }

    // The rules for receivables, and for payables whose form has kind "I". The steps add to one
    // another instead of excluding each other: a form that asks for a deposit and a document gets
    // the target account and the document fields together. They rely on displayRule having hidden
    // everything first.
    void indicatorRules() {
        if (own_ && zort::accounting::toNumber(FPF().IND_CONSIGNA.str()) == 1) {
            ownByFlags(true);
            ownFromForm();
        }
        // The target account is asked for in both dialogs, while the own account above exists only
        // in the second.
        if (zort::accounting::toNumber(FPF().IND_CONSIGNA.str()) == 1) {
            window().setPrompt(kTargetGroup, S("Consignar En"));
            showTarget();
        }
        if (zort::accounting::toNumber(FPF().REQ_DOCUMENTO.str()) == 1) {
            showAll({kDocGroup, kChequeCalendar, kCheque, kFCheque}, true);
            requireAll({kCheque, kFCheque}, true);
        }
        // Runs whether or not the form asks for a deposit, so the flags alone are enough to bring
        // up own account fields.
        if (own_) ownByFlags(false);
        // Compared as stored here, unlike the kind of the payables' rule.
        if (is(FPF().TP_PAGO.str(), "T")) {
            showTarget();
            // Here the registered account is filled in only for mode "F"; with another mode the
            // target is shown and required but left for the person to fill. A payables transfer
            // takes the registered account whatever the mode.
            if (upper(FPF().TP_CUENTA.str()) == QLatin1String("F")) targetFromThirdParty();
        }
    }

    // Which account, document and term fields the payment form asks for, and what it fills.
    void displayRule() {
        zort1::readPaymentForm(GLO::FPF.str());

        // Everything the rule governs is hidden and made optional before the new form's needs are
        // raised, so no requirement of the previous form survives a change. Values already in the
        // globals are not emptied by this.
        showAll({kTargetGroup, names::LookUp4}, false);
        showAll(targetFields(), false);
        requireAll(targetFields(), false);
        showAll({kDocGroup, kChequeCalendar, kCheque, kFCheque}, false);
        requireAll({kCheque, kFCheque}, false);
        showAll({kPlazo, kAmortizacion}, false);
        if (own_) {
            showAll({kOwnGroup, names::LookUp2}, false);
            showAll(ownFields(), false);
            requireAll(ownFields(), false);
        }

        const QString docto = upper(FPF().TP_DOCTO.str());
        // A blank document kind counts like "NO": the terms stay hidden and are not filled from
        // the form.
        if (!docto.isEmpty() && docto != QLatin1String("NO")) {
            showAll({kPlazo, kAmortizacion}, true);
            // The form's own terms are taken only when inserting, and each run of the rule then
            // replaces what was typed, so choosing a form again brings its terms back.
            if (request() == Request::Insert) {
                GLO::PLAZO = FPF().PLAZO;
                GLO::AMORTIZACION = FPF().AMORTIZACION;
            }
        }
        const QString kind = upper(FPF().TP_PAGO.str());
        if (upper(GLO::CLASE_NOM.str()) == QLatin1String("P")) {
            if (own_) window().setPrompt(kOwnGroup, S("Egreso"));
            if (kind == QLatin1String("T")) {
                window().setPrompt(kTargetGroup, S("Transferencia"));
                showTarget();
                targetFromThirdParty();
            }
            // These cases may overlap, and repeating them changes nothing. All of them show and
            // require the own account, but the form's account is copied only when the mode is "F".
            // With kind "C" and mode "D", for instance, the three fields appear and must be typed.
            if (own_) {
                const QString mode = upper(FPF().TP_CUENTA.str());
                if (kind == QLatin1String("C")) {
                    showOwn();
                    ownFromForm();
                }
                if (mode == QLatin1String("D")) showOwn();
                if (mode == QLatin1String("F")) {
                    showOwn();
                    ownFromForm();
                }
                if (docto == QLatin1String("CH")) {
                    showOwn();
                    ownFromForm();
                }
            }
            if (kind == QLatin1String("I")) indicatorRules();
        } else {
            if (own_) window().setPrompt(kOwnGroup, S("Ingreso"));
            indicatorRules();
        }
        Display();
    }

    // Result 3 for a voucher date in a closed period of the company; Failed when the statement
    // was refused (the stop box has told why).
    Period closedPeriod() {
        using zort::accounting::FNSQLFMT;
        // No period covers a missing date; the statement could not compare it on every database.
        if (GLO::F_INICIAL <= 0) return Period::Open;
        // The same quoted date is compared with both ends of the period, inclusive, so a voucher
        // dated on the first or last day of a period belongs to it.
        const QString d = FNSQLFMT(zort::isoDate(GLO::F_INICIAL));
        const QString statement = S("SELECT * FROM CPC  WHERE CPC.COMPANIA = ") +
                                  FNSQLFMT(GLO::CIAUSR.str()) + S(" AND ") + S("CPC.FECHAINI <= ") + d +
                                  S(" AND ") + S("CPC.FECHAFIN >= ") + d + S(" ORDER BY CPC.ANO,CPC.MES");
        if (!CPC.file().trySql(statement)) {
            tell(Tell::Stop);
            return Period::Failed;
        }
        // More than one period may cover the date, and a single closed one is enough to refuse it.
        // No rows at all counts as open.
        while (CPC.file().next()) {
            if (CPC().CERRADO != 0) {
                // The remaining rows are given up before leaving early, so the file is not left in
                // the middle of a read.
                CPC.file().abandonReads();
                return Period::Closed;
            }
        }
        return Period::Open;
    }

    // A blank field counts as missing only while the display rule requires it, so hidden fields do
    // not block the acceptance.
    bool missing(const QString& control, bool blank) { return window().control(control).required && blank; }

    // Checks run from the cheapest to the database read, and a later result replaces an earlier
    // one. With no payment form and a manual receipt number left blank, the result goes from 1 to
    // 2 and the person is sent to the receipt number, not to the form.
    int accept() {
        // Terms a payment form filled in are held to what typing them is.
        for (const auto& [control, value] :
             {std::pair{kPlazo, *GLO::PLAZO}, {kAmortizacion, *GLO::AMORTIZACION}})
            if (refusesNegativeTerm(control, value)) {
                window().setFocus(control);
                return Level::Notify;
            }
        int result = 0;
        if (GLO::FPF.isBlank()) result = 1;
        QStringList texts{kBancoT, kSucursalT, kCuentaT};
        // Own account fields are tested only where the window has them. The order of this list
        // also decides which blank field gets the focus: target account, own account, then
        // document number.
        if (own_) texts << ownFields();
        texts << kCheque;
        // Every name put in the list above needs an entry here, because at() throws for a key it
        // does not find. The own account entries go unused in the first dialog.
        const std::map<QString, bool> blank{
            {kBancoT, GLO::BANCOT.isBlank()},     {kSucursalT, GLO::SUCURSALT.isBlank()},
            {kCuentaT, GLO::CTA_BCOT.isBlank()},  {kBanco, GLO::BANCO.isBlank()},
            {kSucursal, GLO::SUCURSAL.isBlank()}, {kCuenta, GLO::CTA_BCO.isBlank()},
            {kCheque, GLO::N_CHEQUE.isBlank()}};
        // The first field asked for and left blank is where the person goes to fill it in.
        QString first;
        for (const QString& c : texts)
            if (missing(c, blank.at(c))) {
                result = 2;
                if (first.isEmpty()) first = c;
            }
        // A date is a number, and zero or less means none was given, so it is tested apart from
        // the text fields.
        if (missing(kFCheque, !(GLO::F_CHEQUE > 0))) {
            result = 2;
            if (first.isEmpty()) first = kFCheque;
        }
        // The receipt number has no required flag, so the conditions under which SetUp shows it
        // are repeated here.
        if (LOC.CbteManual == 1 && is(GLO::CLASE_NOM.str(), "C") && GLO::N_CBTE.isBlank()) {
            result = 2;
            if (first.isEmpty()) first = kCbte;
        }
        // The period is looked up only when nothing is missing, which spares the statement and
        // keeps its message from hiding a simpler one.
        if (result == 0) {
            const Period p = closedPeriod();
            // A period that could not be read is not taken for an open one.
            if (p == Period::Failed) return Level::Notify;
            if (p == Period::Closed) result = 3;
        }
        switch (result) {
        case 1:
            return refuse(S("Forma de pago No Indicada"), S("Indiquela"), kForma);
        case 2:
            return refuse(S("Indique Campos Solicitados"), S("Revise"), first.isEmpty() ? kForma : first);
        case 3:
            return refuse(S("Fecha de Comprobante En periodo Cerrado"), S("Revise"), kFecha);
        default:
            // The only path that closes the dialog as completed; each refusal returns Notify with
            // the focus on the field to correct.
            close(Response::Completed);
            return Level::Benign;
        }
    }

    int refuse(const QString& text, const QString& caption, const QString& focus) {
        zort::runtime::Message(text, caption, zort::runtime::Icon::Information);
        window().setFocus(focus);
        return Level::Notify;
    }

    // Fixed at construction because the controls, the look-up numbers and the secured list are all
    // built from it.
    const bool own_;
};

} // namespace

// Returns nothing itself: what was entered is left in the payment-terms globals. This variant has
// no own-account fields.
void EspecifacionPag() {
    EspecifacionPagWindow w(false);
    w.Run();
}

// Adds the own bank account; the other beneficiary is typed here without a picker.
void EspecifacionPag2() {
    EspecifacionPagWindow w(true);
    w.Run();
}

} // namespace zort1::authorisation
