// The review forms: one date editable, everything else shown.
#include "queries/review/review_forms.h"

#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/framework/error_manager.h"
#include "platform/framework/form_manager.h"
#include "platform/framework/window_services.h"
#include "platform/security/windows/calendar_window.h"

#include <functional>

namespace zort1 {

namespace {
// Both forms edit a single date in a record already in the table buffer. ReviewForm holds what
// they share: it turns refused requests away, opens the calendar on the date and, on completion,
// moves the control's value into the buffer, lets the form derive columns and passes on to
// FormManager. Each derived form declares its controls in its constructor, and in SetUp looks up
// the related descriptions and sets the caption by GLO::CLASE. The procedures at the end each
// build one window and run it.
const QString kFctNFactura = S("?FCT:N_FACTURA");
const QString kFctFFactura = S("?FCT:F_FACTURA");
const QString kFctIdtercero = S("?FCT:IDTERCERO");
const QString kFctTransaccion = S("?FCT:TRANSACCION");
const QString kFctVrFactura = S("?FCT:VR_FACTURA");
const QString kFctMoneda = S("?FCT:MONEDA");
const QString kFctPlazo = S("?FCT:PLAZO");
const QString kFctAmortizacion = S("?FCT:AMORTIZACION");
const QString kFctiNCuota = S("?FCTI:N_CUOTA");
const QString kFctiImputacion = S("?FCTI:IMPUTACION");
const QString kFctiVrTotal = S("?FCTI:VR_TOTAL");
} // namespace

namespace {
const QString kButton10 = S("?Button10");
const QString kFctVendedorPrompt = S("?FCT:VENDEDOR:PROMPT");
const QString kFctCobradorPrompt = S("?FCT:COBRADOR:PROMPT");
const QString kButton5 = S("?Button5");
const QString kFctiDbCr = S("?FCTI:DB_CR");
} // namespace

using zort::Date;
using zort::framework::ErrorManager;

namespace {

// What the two forms share: the refused requests, one date with its calendar, OK in view mode.
class ReviewForm : public zort::framework::FormManager {
public:
    // The date arrives as a function returning a reference, so the base can read and assign
    // F_VENCE or F_P_C without knowing the table. dateControl has to name the control that edits
    // that same field, since the calendar updates the control and then reads through date_.
    ReviewForm(const QString& securityName, const QString& caption, zort::data::KeyRef key,
               QString dateControl, std::function<Date&()> date)
        : FormManager(securityName, caption, key), dateControl_(std::move(dateControl)),
          date_(std::move(date)) {}

protected:
    // A shown value: read-only, with its help text.
    Control& fixed(const QString& name, const char* prompt, const char* picture, const char* tip) {
        Control& c = entry(name, S(prompt), S(picture));
        c.readOnly = true;
        return c.tip(S(tip));
    }
    // A value shown beside another, without a prompt of its own.
    void shown(const QString& name, const char* prompt, const char* picture) {
        shows(name, S(picture));
        // An empty prompt is skipped, as for the descriptions that stand beside their code.
        if (*prompt) setPrompt(name, S(prompt));
    }
    void calendarButton(const QString& name) {
        // The date control is looked up here at once, so a form declares its date entry before
        // calling calendarButton.
        button(name, S("C")).beside = window().control(dateControl_).name;
        onPressed(name, [this] {
            // Update comes first so that a date just typed is the one handed to the calendar;
            // Display then shows the date it returned.
            Update(dateControl_);
            date_() = zort::security::O_CALENDAR(date_());
            Display();
        });
    }

    int PrepareRecord() override {
        // Zero stands for a request that may go on, here a change or a view.
        const int refused = request() == Request::Insert   ? ErrorManager::InsertRefused
                            : request() == Request::Delete ? ErrorManager::DeleteRefused
                                                           : 0;
        if (refused) {
            // The errors service may be unset, or may return null. Both cases end in a null
            // pointer, and the same error text is then shown as a plain message, so the user is
            // told either way.
            ErrorManager* errors = zort::framework::windowServices().errors
                                       ? zort::framework::windowServices().errors()
                                       : nullptr;
            if (errors)
                errors->raise(refused);
            else
                zort::runtime::Message(ErrorManager::errorText(refused));
            return Level::Notify;
        }
        // The base prepares first and its level is kept for the return, so the OK button is set
        // after anything the base did to it.
        const int level = FormManager::PrepareRecord();
        // In view mode OK stays, and only closes.
        if (request() == Request::View) window().hide(names::Ok, false);
        return level;
    }

    int TakeCompleted() override {
        // View mode leaves before Update, Derive and the base's completion, so nothing is taken
        // from the controls, and the caller sees a cancelled response.
        if (request() == Request::View) {
            close(Response::Cancelled);
            return Level::Benign;
        }
        // A date that cannot be taken from its control stops the completion here, before any
        // column is derived from the record or the write begins.
        if (!Update(dateControl_)) return Level::Notify;
        // Derive runs between the update and the base's completion, so the columns it sets go out
        // in the same write as the date.
        Derive();
        return FormManager::TakeCompleted();
    }
    // What the form derives before the write.
    virtual void Derive() {}

private:
    QString dateControl_;
    std::function<Date&()> date_;
};

const QString kDue = S("?FCT:F_VENCE");
const QString kSeller = S("?FCT:VENDEDOR");
const QString kCollector = S("?FCT:COBRADOR");
const QString kCalendarType = S("?FCT:TIPO_CAL");

// The commitment's form, keyed by FCTLLAVE0. Besides the due date it shows either the seller or
// the collector, depending on the class in GLO::CLASE.
class FrmFCTrevWindow final : public ReviewForm {
public:
    FrmFCTrevWindow()
        : ReviewForm(S("zort1:FrmFCTrev"), S("Registro de Compromisos Financieros"), FCTLLAVE0, kDue,
                     []() -> Date& { return FCT().F_VENCE; }) {
        tab(names::Tab1, S("General"));
        shows(S("?LOC:MENSAGE"), S("@s40"), LOC.MENSAGE);
        fixed(kFctNFactura, "Compromiso No. :", "@s16", "Numero de la Factura");
        fixed(kFctFFactura, "Fecha  :", "@d6.", "FECHA DE  FACTURA");
        fixed(kFctIdtercero, "Tercero :", "@s20", "Código del Proveedor");
        shown(S("?PRO:RAZONSOCIAL"), "", "@s60");
        fixed(kFctTransaccion, "Transacción :", "@s2", "Código de la Transacción Bancaria");
        shown(S("?TRF:DESCRIPCION"), "", "@s30");
        fixed(kFctVrFactura, "Monto/Valor :", "@n15.2", "Valor de la Factura");
        fixed(kFctMoneda, "Moneda :", "@s3", "Moneda");
        fixed(kFctPlazo, "Plazo:", "@n5", "Plazo de pago - dias");
        fixed(kFctAmortizacion, "Amortizar cada...", "@n5", "Amortizacion");
        Control& type = choices(kCalendarType, S("Tipo de Calendario :"),
                                {{S("Comercial"), S("C")}, {S("Juliano"), S("J")}});
        type.readOnly = true;
        type.tip(S("Tipo de Calendario"));
        // Shown as "Comercial" for a "c" too, "Juliano" for anything else; never read back.
        bindText(
            kCalendarType, [] { return isAnyCase(FCT().TIPO_CAL.str(), "C") ? S("C") : S("J"); },
            [](const QString&) {});
        entry(kDue, S("Vencimiento  :"), S("@d6.")).tip(S("Fecha de vencimiento"));
        calendarButton(kButton10);
        // The seller and the collector share a place; each prompt stands apart from its field, so
        // that a rule hiding the field leaves the prompt.
        prompt(kFctVendedorPrompt, S("Vendedor :"));
        fixed(kSeller, "", "@s12", "Código del Vendedor");
        prompt(kFctCobradorPrompt, S("Cobrador :"));
        fixed(kCollector, "", "@s12", "Código del Cobrador");
        outsideTabs();
        closingButtons({S("&Aceptar"), S("&Cancelar"), S("A&yuda")});
        setActionTexts(S("Record Will Be Added"), S("Cambia Registro"), S("Record Will Be Deleted"));
        secure({kFctNFactura, kFctFFactura, kSeller, kFctIdtercero, kFctTransaccion, kCollector,
                kFctVrFactura, kFctMoneda, kFctPlazo, kFctAmortizacion, kDue, kButton10, names::Ok,
                names::Cancel, names::Help});
    }

    struct {
        // Set by SetUp: blank unless the commitment has a positive ACUM_PAG, which marks it as
        // already partly paid.
        QString MENSAGE;
    } LOC;

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FCT.def(), &PRO.def(), &TRF.def()};
    }

    int SetUp() override {
        LOC.MENSAGE.clear();
        if (FCT().ACUM_PAG > 0) LOC.MENSAGE = S("Compromiso con Abono - ");
        // The lambda loads the key fields for the lookup. The transaction is looked up under the
        // signed-in company, while the third party below is looked up by its code alone.
        fetchOrBlank(TRFLLAVE, [] {
            TRF().COMPANIA = GLO::CIAUSR.str();
            TRF().TRANSACCION = FCT().TRANSACCION.str();
        });
        fetchOrBlank(PROLLAVE, [] { PRO().IDTERCERO = FCT().IDTERCERO.str(); });
        window().setCaption(receivables() ? S("Revicion de Vencimientos de Cuentas Por Cobrar")
                                          : S("Revicion de Vencimientos de Cuentas Por Pagar"));
        // Runs before Display, so the controls are already chosen when the form is drawn.
        MuestraVendCob();
        Display();
        return Level::Benign;
    }

    // The period columns follow the document date.
    void Derive() override {
        // The source is F_FACTURA, which is read-only here, and not the due date being edited. A
        // document date of 7 March 2024 gives ANO "2024", MES "03" and DIA "07".
        FCT().ANO = QString::number(zort::year(FCT().F_FACTURA)).rightJustified(4, QLatin1Char('0'));
        FCT().MES = twoDigits(zort::month(FCT().F_FACTURA));
        FCT().DIA = twoDigits(zort::dayOfMonth(FCT().F_FACTURA));
    }

private:
    // Accepts "C" or "c"; any other class, a blank one included, counts as payables for both the
    // caption and the seller or collector choice.
    static bool receivables() { return isAnyCase(GLO::CLASE.str(), "C"); }

    void MuestraVendCob() {
        // One flag drives all four calls, so exactly one field and its own prompt are visible.
        // Class "C" shows the collector and hides the seller; class "P" does the reverse.
        const bool collector = receivables();
        showControl(kCollector, collector);
        showControl(kFctCobradorPrompt, collector);
        showControl(kSeller, !collector);
        showControl(kFctVendedorPrompt, !collector);
    }
};

const QString kPaymentDate = S("?FCTI:F_P_C");

// The item's form, keyed by FCTILLAVE. It leaves Derive empty, so no other column is recalculated
// when the date changes.
class FrmFCTIrevWindow final : public ReviewForm {
public:
    FrmFCTIrevWindow()
        : ReviewForm(S("zort1:FrmFCTIrev"), S("Registro de Plan de Pagos"), FCTILLAVE, kPaymentDate,
                     []() -> Date& { return FCTI().F_P_C; }) {
        tab(names::Tab1, S("General"));
        shown(kFctNFactura, "Factura No. :", "@s16");
        shown(kFctIdtercero, "Tercero :", "@s20");
        fixed(kFctiNCuota, "Cuota Número ", "@n6", "Cuota Número");
        fixed(kFctiImputacion, "Imputacion", "@s16", "Concepto de Capital");
        entry(kPaymentDate, S("Vencimiento"), S("@d6.")).tip(S("Fecha de Pago / cobro"));
        calendarButton(kButton5);
        fixed(kFctiVrTotal, "Valor :", "@n15.2", "Valor Total de la Cuota");
        // This control is built by hand, so its tab, read-only flag and tip are set on the local
        // object before it is moved into the window; after the move, nature must not be used.
        Control nature =
            Control::option(kFctiDbCr, S("Naturaleza Contable"), {{S("DB "), S("DB")}, {S(" CR"), S("CR")}});
        nature.tab = names::Tab1;
        nature.readOnly = true;
        nature.tip(S("Naturaleza Contable"));
        window().add(std::move(nature));
        // The option is tied to its column separately, by the index found from the name DB_CR.
        bindTableField(kFctiDbCr, FCTI.def(), FCTI.def().fieldIndex(u"DB_CR"));
        shown(S("?IPF:DESCRIPCION"), "", "@s60");
        outsideTabs();
        closingButtons({});
        secure({kFctiNCuota, kPaymentDate, kButton5, kFctiVrTotal, kFctiImputacion, names::Ok, names::Cancel,
                names::Help});
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&FCTI.def(), &IPF.def()}; }

    int SetUp() override {
        fetchOrBlank(IPFLLAVE, [] {
            IPF().COMPANIA = GLO::CIAUSR.str();
            IPF().IMPUTACION = FCTI().IMPUTACION.str();
        });
        // The two tests are independent: with a class that is neither "P" nor "C", the caption
        // given in the constructor stays.
        if (isAnyCase(GLO::CLASE.str(), "P"))
            window().setCaption(S("Revision de Imputaciones de Cuentas Por Pagar"));
        if (isAnyCase(GLO::CLASE.str(), "C"))
            window().setCaption(S("Revision de Imputaciones de Cuentas Por Cobrar"));
        Display();
        return Level::Benign;
    }
};

} // namespace

void FrmFCTrev() {
    FrmFCTrevWindow window;
    window.Run();
}

void FrmFCTIrev() {
    FrmFCTIrevWindow window;
    window.Run();
}

} // namespace zort1
