// The order line form: its window, the look-ups with their context, the balance, the payment-form
// check and layout, the partial values per instalment and the invoice-change question.
#include "orders/frm_cigd.h"

#include "catalogues/brw_fct_ret.h"
#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "orders/brw_cigdglo.h"
#include "orders/globals.h"
#include "platform/accounting/settings.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/bco.h"
#include "platform/data/tables/bct.h"
#include "platform/data/tables/bcu.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fpf.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trfi.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/parameter_pickers.h"
#include "platform/selection/picker.h"

namespace zort1 {

using namespace zort;

namespace {

// The constructor, the look-ups, TakeAccepted and Layout all find a control by these names, so a
// name changed here changes for all of them together.
const QString kFactura = S("?CIGD:N_FACTURA");
const QString kValor = S("?CIGD:VALOR");
const QString kForma = S("?CIGD:FORMAPAGO");
const QString kGroup1 = S("?GROUP1");
const QString kBanco = S("?CIGD:BANCO");
const QString kSucursal = S("?CIGD:SUCURSAL");
const QString kCuenta = S("?CIGD:CTA_BCO");
const QString kGroup2 = S("?GROUP2");
const QString kBancoT = S("?CIGD:BANCOT");
const QString kBancoTLookup = S("?CallLookup:6");
const QString kSucursalT = S("?CIGD:SUCURSALT");
const QString kCuentaT = S("?CIGD:CTA_BCOT");
const QString kCheque = S("?CIGD:N_CHEQUE");
const QString kFCheque = S("?CIGD:F_CHEQUE");
const QString kCalendario = S("?Button12");
const QString kPlazo = S("?CIGD:PLAZO");
const QString kAmortizacion = S("?CIGD:AMORTIZACION");
const QString kCobrador = S("?CIGD:COBRADOR");
const QString kVendedor = S("?CIGD:VENDEDOR");

const QString kTitle = S("Registro de Item de Comprobantes");

// Letter codes: trailing blanks and case do not count.
bool code(const QString& text, const char* value) {
    return isAnyCase(text, value);
}

// Case is ignored, so "?cigd:banco" counts as kBanco.
bool named(const Control& c, const QString& name) {
    return c.name.compare(name, Qt::CaseInsensitive) == 0;
}

// Takes the class from the order in the CIG buffer, so that order has to be in memory first.
// Layout goes by GLO::CLASE_NOM instead, and the value's prompt in SetUp by GLO::CLASE.
bool payables() {
    return code(CIG().CLASE.str(), "P");
}

} // namespace

FrmCIGD::FrmCIGD() : FormManager(S("Zort1:FrmCIGD"), kTitle, CIGDLLAVE) {
    // The numbers are the ones the lookUp calls below pass to say which window opens: 1 for
    // invoices, 2 for payment forms, 3 for both banks, 5 for both collector and seller.
    setProcedure(1, [] { BrwFCTret(); });
    // The class is read when the window opens, not when the form is built, so what counts is the
    // value GLO::CLASE_NOM has by then.
    setProcedure(2, [] { NUBAC::SLCFPF(GLO::CLASE_NOM.str()); });
    setProcedure(3, [] { NUBA2::BRWBCO(); });
    setProcedure(4, [] { NUBA2::BRWBCO(); });
    setProcedure(5, [] { NUBA1::SLCFUNCATG(); });
    setProcedure(6, [] { NUBA1::SLCFUNCATG(); });

    entry(kFactura, S("Factura :"), S("@s16")).tip(S("Número de la Factura"));
    entry(kValor, S("Valor a Pagar :"), S("@n-15.2")).tip(S("Valor del Item"));
    check(S("?GLO:PAGPARCIAL"), S("Pagos Parciales ?"), S("1"), S("0"), GLO::PAGPARCIAL);
    shows(S("?LOC:SALDO"), S("@n-15.2"), LOC.SALDO);
    entry(kForma, S("Forma de Pago :"), S("@s16")).tip(S("Forma de Pago"));
    shows(S("?FPF:DESCRIPCION"), S("@s30"));
    groupBox(kGroup1, S("Egreso"));
    entry(kBanco, S("Banco :"), S("@s2")).tip(S("Código del Banco"));
    entry(kSucursal, S("Sucursal :"), S("@s2")).tip(S("Código de la Sucursal"));
    entry(kCuenta, S("Cuenta :"), S("@s15")).tip(S("Número de la Cuenta"));
    groupBox(kGroup2, S("Transferencia"));
    entry(kBancoT, S("Banco :"), S("@s2")).tip(S("Banco Transferencia"));
    entry(kSucursalT, S("Sucursal :"), S("@s2")).tip(S("Sucursal Transferencia"));
    entry(kCuentaT, S("Cuenta :"), S("@s15")).tip(S("Cuenta Transferencia"));
    endGroupBox();
    entry(kCheque, S("Documento :"), S("@s16")).tip(S("Número del Cheque o Documento"));
    entry(kFCheque, S("de Fecha :"), S("@d6.")).tip(S("Fecha del Documento"));
    button(kCalendario, S("...")).beside = kFCheque;
    entry(kPlazo, S("Plazo :"), S("@n5")).tip(S("Plazo en Días"));
    entry(kAmortizacion, S("Amortizacion :"), S("@n5")).tip(S("Días entre Cuotas"));
    entry(kCobrador, S("Cobrador :"), S("@s12"));
    entry(kVendedor, S("Vendedor :"), S("@s20"));
    shows(S("?CIG:CLASE"), S("@s1")).prompt = S("Clase :");
    shows(S("?CIGD:CNSCIG"), S("@s16"));
    shows(S("?CIG:N_CBTE"), S("@s16")).prompt = S("Comprobante Número :");
    closingButtons({});

    // Each look-up gives its control, its button, the window's number, the key to search by, a
    // step that primes that key from the line, a step that copies the find back, and here a last
    // step that takes the rest of the commitment.
    lookUp({kFactura, names::LookUp, 1, FCTLLAVE,
            [] {
                // The key's other parts as the order names them: the company, class and third
                // party of the order, so that a typed invoice of its third party is found.
                FCT().COMPANIA = GLO::CIAUSR.str();
                FCT().CLASE = CIG().CLASE.str();
                FCT().IDTERCERO = CIG().IDTERCERO.str();
                FCT().N_FACTURA = CIGD().N_FACTURA.str();
            },
            [] { CIGD().N_FACTURA = FCT().N_FACTURA.str(); }, [this] { takeCommitment(); }});
    // The fields are laid out again only for a form of the right nature; after a refusal the
    // previous layout stays on the window.
    const auto formaChosen = [this] {
        Display();
        if (PaymentFormFits()) Layout();
    };
    lookUp({kForma, names::LookUp4, 2, FPFLLAVE, [] { FPF().FORMAPAGO = CIGD().FORMAPAGO.str(); },
            [] { CIGD().FORMAPAGO = FPF().FORMAPAGO.str(); }, formaChosen});
    // The bank look-up leaves a branch in BCU and a branch and account in BCT; the class says
    // which side takes which.
    lookUp({kBanco, names::LookUp5, 3, BCOLLAVE, [] { BCO().BANCO = CIGD().BANCO.str(); },
            [] { CIGD().BANCO = BCO().BANCO.str(); },
            [this] {
                // For class P the line's own side is an account, so branch and account both come
                // from BCT. For the other classes only the branch is taken, from BCU, and CTA_BCO
                // keeps what it had.
                if (payables()) {
                    CIGD().SUCURSAL = BCT().SUCURSAL.str();
                    CIGD().CTA_BCO = BCT().CTA_BCO.str();
                } else {
                    CIGD().SUCURSAL = BCU().SUCURSAL.str();
                }
                Display();
            }});
    lookUp({kBancoT, kBancoTLookup, 3, BCOLLAVE, [] { BCO().BANCO = CIGD().BANCOT.str(); },
            [] { CIGD().BANCOT = BCO().BANCO.str(); },
            [this] {
                // The mirror of the own bank: for class P the other side takes only a branch, and
                // for the other classes it is the side with the account. TakeAccepted must prime
                // the same buffer that is read here.
                if (payables()) {
                    CIGD().SUCURSALT = BCU().SUCURSAL.str();
                } else {
                    CIGD().SUCURSALT = BCT().SUCURSAL.str();
                    CIGD().CTA_BCOT = BCT().CTA_BCO.str();
                }
                Display();
            }});
    lookUp({kCobrador, names::LookUp2, 5, FUNLLAVE,
            [] {
                // Collector and seller share one window and one table, so GLO::STRING has to say
                // which of the two is wanted before the search starts.
                GLO::STRING = "Cobrador";
                FUN().FUNCIONARIO = CIGD().COBRADOR.str();
            },
            [] { CIGD().COBRADOR = FUN().FUNCIONARIO.str().left(12); }});
    lookUp({kVendedor, names::LookUp3, 5, FUNLLAVE,
            [] {
                GLO::STRING = "Vendedor";
                FUN().FUNCIONARIO = CIGD().VENDEDOR.str();
            },
            [] { CIGD().VENDEDOR = FUN().FUNCIONARIO.str().left(12); }});
    onPressed(kCalendario, [this] {
        // The line's present date goes in and whatever the calendar returns replaces it; Display
        // then brings it to the window.
        CIGD().F_CHEQUE = security::O_CALENDAR(CIGD().F_CHEQUE);
        Display();
    });
    secureRows();
}

void FrmCIGD::open() {
    {
        // The inner block ends the form before the switch is cleared. The check box is bound to
        // GLO::PAGPARCIAL itself, so without the reset the next line would open with the box still
        // ticked.
        FrmCIGD form;
        form.Run();
    }
    GLO::PAGPARCIAL = 0;
}

std::vector<const data::TableDef*> FrmCIGD::usedTables() const {
    return {&table(),   &BCO.def(),  &CIG.def(), &FUN.def(), &MND.def(), &TRFI.def(),
            &FCT.def(), &FCTI.def(), &FPF.def(), &BCT.def(), &BCU.def(), &PRO.def()};
}

void FrmCIGD::PrimeFields() {
    // The order must already be in CIG when a line is added. CNSCIG is the link back to it, and
    // SetUp uses it to read the order again in change-conditions mode.
    CIGD().CNSCIG = CIG().CNSCIG;
    CIGD().CAJA = CIG().CAJA;
}

// Keeps the commitment fields as they were on opening, before the user can touch them;
// TakeCompleted compares the invoice with them and puts them back on a refusal. The payment form
// is then read and the window laid out before the mode decides what is locked.
int FrmCIGD::SetUp() {
    LOC.N_FACTURA_ANT = CIGD().N_FACTURA.str();
    openedCnsfct_ = CIGD().CNSFCT.str();
    openedCobrador_ = CIGD().COBRADOR.str();
    openedVendedor_ = CIGD().VENDEDOR.str();
    zort1::readPaymentForm(CIGD().FORMAPAGO.str());
    GLO::VARIABLEALFA = CIG().CLASE.str();
    Layout();
    window().setCaption(kTitle);
    // Change-conditions mode reads no commitment, so there the balance shown stays at this zero.
    LOC.SALDO = 0;
    if (ChangeConditionsMode == 1) {
        window().setCaption(S("Cambiar Condiciones del Item de Comprobantes"));
        enableControl(kFactura, false);
        showControl(names::LookUp, false);
        enableControl(kValor, false);
        // The order is read again from the line's own key here, because payables() needs its class
        // later on. If it is not found the buffer is left empty, and payables() then answers
        // false.
        CIG().clear();
        CIG().COMPANIA = GLO::CIAUSR.str();
        CIG().CNSCIG = CIGD().CNSCIG;
        if (!CIG.file().tryFetch(CIGLLAVE0)) CIG().clear();
    } else {
        // The balance is the commitment's total less what is already paid: 1000 with 400 paid
        // shows 600. A commitment that is not found is cleared, which gives 0 and not the figures
        // of an earlier one.
        FCT().clear();
        FCT().CNSFCT = CIGD().CNSFCT;
        if (!FCT.file().tryFetch(FCTLLAVE0)) FCT().clear();
        LOC.SALDO = FCT().VR_TOTAL - FCT().ACUM_PAG;
    }
    setPrompt(kValor, is(GLO::CLASE.str(), "P") ? S("Valor a Pagar :") : S("Valor del Recaudo :"));
    Display();
    return Level::Benign;
}

// Runs once the invoice look-up has left the chosen commitment in FCT. The key CNSFCT must follow
// the number, since SetUp finds the commitment by that key and not by N_FACTURA.
void FrmCIGD::takeCommitment() {
    Display();
    LOC.SALDO = FCT().VR_TOTAL - FCT().ACUM_PAG;
    CIGD().CNSFCT = FCT().CNSFCT.str();
    // Collector and seller are cut to 12 characters, as the two look-ups of FUN also do.
    CIGD().COBRADOR = FCT().COBRADOR.str().left(12);
    CIGD().VENDEDOR = FCT().VENDEDOR.str().left(12);
    Display();
}

// Prepares the globals and buffers the look-ups depend on, then lets the base class handle the
// control. The preparation has to come first, because the look-ups' last steps copy from those
// buffers into the line.
int FrmCIGD::TakeAccepted(Control& control) {
    const bool invoice = named(control, kFactura) || named(control, names::LookUp);
    // The invoice is locked in change-conditions mode, so its look-up is not run even if the
    // control is still accepted.
    if (invoice && ChangeConditionsMode == 1) return Level::Benign;
    if (invoice) {
        // The look-up context, then the range the register prints put back as it was.
        const CString<41> desde = GLO::DESDE, hasta = GLO::HASTA;
        GLO::TP_REV = "";
        GLO::SELEC = "TERCERO";
        // Both ends of the range are the order's third party, which narrows it to that one.
        GLO::DESDE = CIG().IDTERCERO.str();
        GLO::HASTA = CIG().IDTERCERO.str();
        // An order without a date counts as made today.
        GLO::F_D = CIG().FECHA > 0 ? CIG().FECHA : today();
        // This value is not put back afterwards: Layout later reads it to choose between payment
        // and collection.
        GLO::CLASE_NOM = GLO::CLASE.str();
        const int level = FormManager::TakeAccepted(control);
        GLO::DESDE = desde;
        GLO::HASTA = hasta;
        return level;
    }
    // The account record in memory primed from the line: with no window the branch and account
    // come back as they were.
    const bool own = named(control, kBanco) || named(control, names::LookUp5);
    const bool other = named(control, kBancoT) || named(control, kBancoTLookup);
    if (own || other) {
        // Comparing the two flags picks the side with an account. Class P with the own bank gives
        // true and primes BCT, class P with the other bank gives false and primes BCU; for any
        // other class it is the reverse.
        const bool accounts = payables() == own; // BCT holds the side that has an account
        const auto& bank = own ? CIGD().BANCO : CIGD().BANCOT;
        const auto& branch = own ? CIGD().SUCURSAL : CIGD().SUCURSALT;
        const auto& account = own ? CIGD().CTA_BCO : CIGD().CTA_BCOT;
        if (accounts) {
            const auto prime = [&] {
                BCT().clear();
                BCT().BANCO = bank.str();
                BCT().SUCURSAL = branch.str();
                BCT().CTA_BCO = account.str();
            };
            prime();
            // On a miss the buffer is primed again, so it holds the line's own values whatever the
            // fetch left in it.
            if (!BCT.file().tryFetch(BCTLLAVE)) prime();
        } else {
            const auto prime = [&] {
                BCU().clear();
                BCU().BANCO = bank.str();
                BCU().SUCURSAL = branch.str();
            };
            prime();
            // The same for a side without an account: bank and branch are the whole key, and the
            // line's account is not touched.
            if (!BCU.file().tryFetch(BCULLAVE)) prime();
        }
    }
    return FormManager::TakeAccepted(control);
}

// Needs the chosen form in FPF. Class P takes only forms marked CR and the other classes only DB,
// so a DB form on a payment order is refused.
bool FrmCIGD::PaymentFormFits() {
    const bool p = payables();
    if (code(FPF().DB_CR.str(), p ? "CR" : "DB")) return true;
    runtime::Message(p ? S("Forma de Pago debe ser Credito") : S("Forma de Pago debe ser Debito"),
                     S("Revise"), runtime::Icon::Information, runtime::Button::OK);
    window().setFocus(kForma);
    return false;
}

// ---- The layout ----

void FrmCIGD::ownBankGroup() {
    for (const QString& c : {kGroup1, names::LookUp5, kBanco, kSucursal, kCuenta})
        showControl(c);
    for (const QString& c : {kBanco, kSucursal, kCuenta})
        window().setRequired(c, true);
}

void FrmCIGD::ownBankDefaults() {
    // Only a form whose TP_CUENTA is F names a fixed account; for the others the line keeps the
    // bank, branch and account it has, so callers may call this without checking.
    if (!code(FPF().TP_CUENTA.str(), "F")) return;
    CIGD().BANCO = FPF().BANCO.str();
    CIGD().SUCURSAL = FPF().SUCURSAL.str();
    CIGD().CTA_BCO = FPF().CTA_BCO.str();
}

void FrmCIGD::otherSide() {
    for (const QString& c : {kGroup2, kBancoTLookup, kBancoT, kSucursalT, kCuentaT})
        showControl(c);
    for (const QString& c : {kBancoT, kSucursalT, kCuentaT})
        window().setRequired(c, true);
}

void FrmCIGD::otherSideFromThirdParty() {
    // The key is the order's third party, so CIG must hold the order. Its bank, branch and account
    // replace whatever the line had for the transfer.
    PRO().clear();
    PRO().IDTERCERO = CIG().IDTERCERO;
    PRO.file().tryFetch(PROLLAVE);
    CIGD().BANCOT = PRO().BANCO.str();
    CIGD().SUCURSALT = PRO().SUCURSAL.str();
    CIGD().CTA_BCOT = PRO().CTA_BCO.str();
}

// Shows and requires a single field of the own group, for forms that ask for them one by one. The
// bank also brings its look-up button.
void FrmCIGD::ownField(const QString& field) {
    showControl(kGroup1);
    showControl(field);
    if (field == kBanco) showControl(names::LookUp5);
    window().setRequired(field, true);
}

// Starts by hiding everything that depends on the payment form and then shows what this form asks
// for, so nothing is left over from the form chosen before. It runs on opening and after each
// accepted change of payment form.
void FrmCIGD::Layout() {
    zort1::readPaymentForm(CIGD().FORMAPAGO.str());

    for (const QString& c :
         {kGroup1, names::LookUp5, kBanco, kSucursal, kCuenta, kGroup2, kBancoTLookup, kBancoT, kSucursalT,
          kCuentaT, kCalendario, kCheque, kFCheque, kPlazo, kAmortizacion})
        showControl(c, false);
    // Required marks are dropped along with the fields, so that a field now hidden does not stay
    // required.
    for (const QString& c : {kBanco, kSucursal, kCuenta, kBancoT, kSucursalT, kCuentaT, kCheque, kFCheque})
        window().setRequired(c, false);

    // The credit of the form: its term, primed only on a new line.
    const QString credit = FPF().TP_DOCTO.str();
    // Blank and NO both mean no credit; any other code, such as CH, brings up the term and the
    // days between instalments.
    if (!clip(credit).isEmpty() && !code(credit, "NO")) {
        showControl(kPlazo);
        showControl(kAmortizacion);
        if (request() == Request::Insert) {
            CIGD().PLAZO = FPF().PLAZO;
            CIGD().AMORTIZACION = FPF().AMORTIZACION;
        }
    }
    const QString kind = FPF().TP_PAGO.str();
    const QString mode = FPF().TP_CUENTA.str();
    // The tests for payments add up and do not exclude each other: kind T with mode D shows the
    // transfer group and the own bank group together.
    if (code(GLO::CLASE_NOM.str(), "P")) {
        setPrompt(kGroup1, S("Egreso"));
        if (code(kind, "T")) {
            setPrompt(kGroup2, S("Transferencia"));
            otherSide();
            otherSideFromThirdParty();
        } else if (code(kind, "C")) {
            ownBankGroup();
            ownBankDefaults();
        }
        if (code(mode, "D")) ownBankGroup();
        if (code(mode, "F")) {
            ownBankGroup();
            ownBankDefaults();
        }
        // A CH form shows the own bank as well as the term fields above; the defaults still fill
        // in only when TP_CUENTA is F.
        if (code(credit, "CH")) {
            ownBankGroup();
            ownBankDefaults();
        }
    } else {
        setPrompt(kGroup1, S("Ingreso"));
        const bool consigna = accounting::toNumber(FPF().IND_CONSIGNA.str()) == 1;
        const std::pair<QString, QString> flags[] = {{kBanco, FPF().REQ_BANCO.str()},
                                                     {kSucursal, FPF().REQ_SUCURSAL.str()},
                                                     {kCuenta, FPF().REQ_CUENTA.str()}};
        // A form with this mark shows the bank fields it flags and also requires the other side,
        // under its own caption, as the place of deposit.
        if (consigna) {
            for (const auto& [field, flag] : flags)
                if (is(flag, "1")) ownField(field);
            ownBankDefaults();
            setPrompt(kGroup2, S("Consignar En"));
            otherSide();
        }
        if (accounting::toNumber(FPF().REQ_DOCUMENTO.str()) == 1) {
            for (const QString& c : {kCalendario, kCheque, kFCheque})
                showControl(c);
            window().setRequired(kCheque, true);
            window().setRequired(kFCheque, true);
        }
        // Runs with or without the deposit mark; a field already shown above is simply shown and
        // required again.
        for (const auto& [field, flag] : flags)
            if (accounting::toNumber(flag) == 1) ownField(field);
        // Exactly "T" here: a lower-case letter is no transfer for the collections.
        if (is(kind, "T")) {
            otherSide();
            // The third party's own account is filled in only when the form has mode F; otherwise
            // the fields are shown and left as they are.
            if (code(mode, "F")) otherSideFromThirdParty();
        }
    }
    Display();
}

// ---- The OK button ----

void FrmCIGD::PagoParcial() {
    // The queue is emptied first, so values given for an earlier line cannot reach this one; with
    // the box unticked it stays empty.
    QFCTI.free();
    if (GLO::PAGPARCIAL != 1) return;
    BrwCigdglo();
    int given = 0;
    for (const QFCTIRow& r : QFCTI)
        if (r.VALOR > 0) ++given;
    // One value above zero is enough: rows of 0, 0 and 50 keep the queue, while all zeros bring
    // the message and empty it.
    if (given > 0) return;
    runtime::Message(S("No Indicado Pago parcial Para la Factura ") + FCT().N_FACTURA.clip(),
                     S("Proceso no Continuado"), runtime::Icon::Information, runtime::Button::OK);
    QFCTI.free();
}

int FrmCIGD::TakeCompleted() {
    // Nothing can be changed in a view, so the questions below are left out.
    if (request() == Request::View) return FormManager::TakeCompleted();
    Display();
    PagoParcial();
    // A blank earlier number means the line had no invoice on opening, so nothing is asked. Going
    // from F-10 to F-12 asks; choosing F-10 again does not.
    if (!LOC.N_FACTURA_ANT.isBlank() && LOC.N_FACTURA_ANT.clip() != CIGD().N_FACTURA.clip()) {
        const int answer = runtime::Message(S("Cambio Factura/Pago Para ") + CIGD().N_FACTURA.clip() +
                                                S("Verificar Cambio Borra detalles ? "),
                                            S("Indique Yes"), runtime::Icon::Information,
                                            runtime::Button::Yes + runtime::Button::No, runtime::Button::Yes);
        if (answer != runtime::Button::Yes) {
            // The whole commitment comes back, not only its number: the line names what it pays.
            CIGD().N_FACTURA = LOC.N_FACTURA_ANT;
            CIGD().CNSFCT = openedCnsfct_;
            CIGD().COBRADOR = openedCobrador_;
            CIGD().VENDEDOR = openedVendedor_;
            // FCT still holds the invoice just refused, so the earlier commitment is read again
            // before its balance is worked out.
            FCT().clear();
            FCT().CNSFCT = openedCnsfct_;
            if (!FCT.file().tryFetch(FCTLLAVE0)) FCT().clear();
            LOC.SALDO = FCT().VR_TOTAL - FCT().ACUM_PAG;
            window().setFocus(kFactura);
            Display();
            // Returns without reaching the base class, so the line is not completed and the user
            // is back at the invoice.
            return Level::Notify;
        }
    }
    return FormManager::TakeCompleted();
}

} // namespace zort1
