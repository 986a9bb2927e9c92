// The commitment parameters catalogue: BrwVCF lists the parameters of every class; FrmVCF keeps
// one class's voucher types, defaults, formats and list rule, with look-ups in the suite's
// catalogues and prompts that follow the class.
#include "catalogues/vcf.h"

#include "frame/globals.h"
#include "frame/window_prelude.h"
#include "platform/data/tables/cbt.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cfts.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/plt.h"
#include "platform/data/tables/trf.h"
#include "platform/data/tables/vcf.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/form_manager.h"
#include "platform/selection/parameter_pickers.h"
#include "platform/selection/picker.h"

namespace zort1 {

using namespace zort::framework;
using zort::runtime::Choice;

namespace {
const QString kTab1 = S("?Tab:1");
const QString kVcfTransaccion = S("?VCF:TRANSACCION");
const QString kVcfMoneda = S("?VCF:MONEDA");
const QString kVcfPlazo = S("?VCF:PLAZO");
const QString kVcfAmortizacion = S("?VCF:AMORTIZACION");
const QString kVcfComprobante = S("?VCF:COMPROBANTE");
const QString kVcfComrobantent = S("?VCF:COMROBANTENT");
const QString kCallLookup7 = S("?CallLookup:7");
const QString kVcfFmtoFct = S("?VCF:FMTO_FCT");

const QString Class = QStringLiteral("?VCF:CLASE");
const QString Type = QStringLiteral("?VCF:TIPO");
const QString Subtype = QStringLiteral("?VCF:SUBTIPO");
const QString TypeButton = QStringLiteral("?Button12");
const QString SubtypeButton = QStringLiteral("?Button13");
const QString Orders = QStringLiteral("?VCF:COMROBANTEEI");
const QString Deferrals = QStringLiteral("?VCF:COMPROBANTEDFRI");
const QString DeferralsButton = QStringLiteral("?CallLookup:8");
const QString NotesFormat = QStringLiteral("?VCF:FMTO_NDC");
const QString NotesFormatButton = QStringLiteral("?CallLookup:9");
const QString Hidden = QStringLiteral("?VCF:DESFCT");

// The catalogue windows, by their number in the form's look-up table.
enum Lookup { Templates = 1, Currencies, Vouchers, Formats };

// The class as its list shows it: any class but "C", "P" and "D" sits on "Ajustes".
QString shownClass(const QString& stored) {
    // Case and padding are ignored, so a stored "c" shows as "C", while an empty value or "X"
    // shows as "A". The result is for display and is not written back.
    const QString c = zort::clip(stored).toUpper();
    return c == QLatin1String("C") || c == QLatin1String("P") || c == QLatin1String("D")
               ? c
               : QStringLiteral("A");
}
// Likewise the commitments left out of the register: any other value sits on "No".
QString shownHidden(const QString& stored) {
    // "A" stands for "Ambos" here, not for "Ajustes" as it does in the class list, so the two
    // functions cannot be merged. A blank value shows as "N".
    const QString c = zort::clip(stored).toUpper();
    return c == QLatin1String("C") || c == QLatin1String("P") || c == QLatin1String("A")
               ? c
               : QStringLiteral("N");
}

// The constructor declares the controls and ties each look-up to a number of the Lookup table,
// which setProcedure maps to a window. VCF is the working record throughout: the look-ups prime a
// catalogue's buffer from it and copy the chosen code back. presentByClass adapts the prompts and
// the deferral controls when the form opens and whenever the class is pressed.
class FrmVCFWindow final : public FormManager {
public:
    FrmVCFWindow()
        : FormManager(QStringLiteral("Zort1:FrmVCF"), S("Registro de Parametros de Compromisos"), VCFLLAVE) {
        tab(kTab1, QStringLiteral("General"));
        choices(Class, QStringLiteral("Clase :"),
                {{QStringLiteral("Cobrar"), QStringLiteral("C")},
                 {QStringLiteral("Pagar"), QStringLiteral("P")},
                 {QStringLiteral("Diferido"), QStringLiteral("D")},
                 {QStringLiteral("Ajustes"), QStringLiteral("A")}});
        // The list sits on the entry the stored letter stands for; the letter changes only when
        // the user picks an entry.
        bindText(
            Class, [] { return shownClass(VCF().CLASE); }, [](const QString& v) { VCF().CLASE = v; });
        entry(Type, QStringLiteral("Tipo :"));
        button(TypeButton, QStringLiteral("...")).beside = window().control(Type).name;
        entry(Subtype, QStringLiteral("Subtipo :"));
        button(SubtypeButton, QStringLiteral("...")).beside = window().control(Subtype).name;
        // Transactions are keyed by company and code, so the primer sets both. With the code alone
        // the fetch would use whatever company the TRF buffer last held.
        catalogue(
            kVcfTransaccion, S("Transacción :"), names::LookUp, Templates, TRFLLAVE, &VCFRecord::TRANSACCION,
            [](const QString& code) {
                TRF().COMPANIA = GLO::CIAUSR.str();
                TRF().TRANSACCION = code;
            },
            [] { return TRF().TRANSACCION.str(); });
        // Currencies are primed with their code alone: this catalogue gets no company.
        catalogue(
            kVcfMoneda, QStringLiteral("Moneda :"), names::LookUp2, Currencies, MNDLLAVE, &VCFRecord::MONEDA,
            [](const QString& code) { MND().MONEDA = code; }, [] { return MND().MONEDA.str(); });
        entry(kVcfPlazo, QStringLiteral("Plazo  :"), QStringLiteral("@n5"));
        entry(kVcfAmortizacion, QStringLiteral("Amortizacion :"), QStringLiteral("@n5"));
        groupBox(QStringLiteral("?Group:Comprobantes"), QStringLiteral("Comprobantes Contables de"));
        // The four vouchers share one catalogue and one window. They differ in the control, the
        // button and the VCF field that receives the code.
        voucher(kVcfComprobante, QStringLiteral("Compromisos :"), names::LookUp3, &VCFRecord::COMPROBANTE);
        voucher(Orders, QStringLiteral("Ingreso :"), names::LookUp4, &VCFRecord::COMROBANTEEI);
        voucher(kVcfComrobantent, QStringLiteral("de Notas :"), kCallLookup7, &VCFRecord::COMROBANTENT);
        voucher(Deferrals, QStringLiteral("Diferidos :"), DeferralsButton, &VCFRecord::COMPROBANTEDFRI);
        groupBox(QStringLiteral("?Group:Formatos"), QStringLiteral("Formatos de"));
        // Both formats come from the PLT catalogue through the same window. What separates them is
        // the template type that TakeAccepted sets before the notes' look-up.
        format(NotesFormat, QStringLiteral("Notas Financieras :"), NotesFormatButton, &VCFRecord::FMTO_NDC);
        format(kVcfFmtoFct, QStringLiteral("Compromisos :"), names::LookUp5, &VCFRecord::FMTO_FCT);
        endGroupBox();
        // The mark is stored as the text "1" or "0", which is also what the list's CONTIND column
        // shows.
        check(QStringLiteral("?VCF:CONTIND"), QStringLiteral("Contabilizacion Individual ?"),
              QStringLiteral("1"), QStringLiteral("0"));
        choices(Hidden, QStringLiteral("Compromiso No Visualizables :"),
                {{QStringLiteral("Comprobante"), QStringLiteral("C")},
                 {QStringLiteral("Pago"), QStringLiteral("P")},
                 {QStringLiteral("Ambos"), QStringLiteral("A")},
                 {QStringLiteral("No"), QStringLiteral("N")}});
        // A record whose DESFCT is blank opens on "No" and keeps its blank until the user picks an
        // entry. Merely viewing or saving it through this binding does not turn the blank into
        // "N".
        bindText(
            Hidden, [] { return shownHidden(VCF().DESFCT); }, [](const QString& v) { VCF().DESFCT = v; });
        const std::pair<QString, QString> tips[] = {{Class, S("Clase de Compromiso")},
                                                    {Type, S("Código del Tipo de Documento")},
                                                    {Subtype, S("Subtipo de Documento")},
                                                    {kVcfTransaccion, S("Código de la Transacción Bancaria")},
                                                    {kVcfMoneda, S("Moneda Patrón")},
                                                    {kVcfAmortizacion, S("Amortización (En Dias)")},
                                                    {kVcfComprobante, S("Comprobante contable")},
                                                    {Orders, S("Comprobante de Ingreso/Egreso")},
                                                    {kVcfComrobantent, S("Comprobante de Ingreso/Egreso")},
                                                    {Deferrals, S("Comprobante Items de Diferidos")},
                                                    {NotesFormat, S("Formato de Orden de Compra")},
                                                    {kVcfFmtoFct, S("Formato de Orden de Compra")},
                                                    {Hidden, S("Compromiso No Visualizables")}};
        // window().control looks a control up by name, so the tips can be given only after the
        // controls they mention have been declared.
        for (const auto& [control, text] : tips)
            window().control(control).tip(text);
        outsideTabs();
        closingButtons({});

        // The numbers are those passed to catalogue, voucher and format above. A new look-up
        // window needs both a Lookup value and an entry here.
        setProcedure(Templates, [] { NUBAC::SLCTRF(); });
        setProcedure(Currencies, [] { NUBA1::BRWMND(); });
        setProcedure(Vouchers, [] { NUBAC::BRWCBT(); });
        setProcedure(Formats, [] { HOSK::BRWPLT(); });

        // Picking another class changes the prompt and the deferral controls at once, without
        // waiting for the record to be saved.
        onPressed(Class, [this] { presentByClass(); });
        // The type and subtype windows are called directly: they open in every mode.
        onAccepted(TypeButton, [this](Control&) {
            // The buffer is primed with the current type before the window opens. The choice is
            // copied only on a completed response, so cancelling leaves the typed TIPO as it was.
            return commitmentKind([] {
                CFTP().CLASE = GLO::CLASE.str();
                CFTP().TIPO = VCF().TIPO.str();
                NUBAC::BRWCFTP();
                if (zort::data::ctx().GlobalResponse == Response::Completed) VCF().TIPO = CFTP().TIPO.str();
            });
        });
        onAccepted(SubtypeButton, [this](Control&) {
            return commitmentKind([] {
                // Same exchange as for the type, through CFTS and its SUBTIPO. The response must
                // be read straight after the call, before another window can overwrite it.
                CFTS().CLASE = GLO::CLASE.str();
                CFTS().SUBTIPO = VCF().SUBTIPO.str();
                NUBAC::BRWCFTS();
                if (zort::data::ctx().GlobalResponse == Response::Completed)
                    VCF().SUBTIPO = CFTS().SUBTIPO.str();
            });
        });

        // Entries are paired with their look-up buttons so that a right covers both ways of
        // changing the same field. Add the button together with its entry.
        secure({SubtypeButton,    Type,
                TypeButton,       Subtype,
                kVcfTransaccion,  names::LookUp,
                kVcfMoneda,       names::LookUp2,
                kVcfPlazo,        kVcfAmortizacion,
                kVcfComprobante,  names::LookUp3,
                Orders,           names::LookUp4,
                Deferrals,        DeferralsButton,
                kVcfComrobantent, kCallLookup7,
                NotesFormat,      NotesFormatButton,
                kVcfFmtoFct,      names::LookUp5,
                names::Ok,        names::Cancel,
                names::Help});
    }

    // The template type has to be set before the base class runs, because the base handles the
    // look-up and may open the templates window during this call. Both the entry and its button
    // are tested, since a typed code and a press lead to the same window.
    int TakeAccepted(Control& control) override {
        // The notes' format is looked up among the document templates; the commitments' format
        // takes the template type as it stands.
        if (control.name.compare(NotesFormat, Qt::CaseInsensitive) == 0 ||
            control.name.compare(NotesFormatButton, Qt::CaseInsensitive) == 0)
            GLO::TIPOPLT = "Documento";
        return FormManager::TakeAccepted(control);
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override {
        // CFTP and CFTS belong here although they have no look-up entry: the type and subtype
        // buttons use their buffers directly.
        return {&VCF.def(), &TRF.def(), &MND.def(), &CBT.def(), &CFTP.def(), &CFTS.def(), &PLT.def()};
    }

    // A new row starts as a receivable ("C", "Cobrar") with "Ambos" for the commitments not shown.
    // Under that class the orders' prompt reads "Ingreso" and the deferral voucher is hidden.
    void PrimeFields() override {
        VCF().CLASE = "C";
        VCF().DESFCT = "A";
    }

    // Transactions and vouchers are kept by company, so both buffers start on the current one.
    // presentByClass is called here because no press has happened yet, and the first display must
    // already suit the loaded class.
    int SetUp() override {
        TRF().COMPANIA = GLO::CIAUSR.str();
        CBT().COMPANIA = GLO::CIAUSR.str();
        presentByClass();
        return Level::Benign;
    }

private:
    // A pointer to a text field of VCFRecord with its size in the type. Passing a field of another
    // size to voucher (21) or format (9) fails to compile.
    template <int N> using Field = zort::CString<N> VCFRecord::*;

    // A code looked up in a catalogue: a typed code that names no row opens its window.
    template <int N>
    void catalogue(const QString& control, const QString& prompt, const QString& button, int procedure,
                   zort::data::KeyRef key, Field<N> field, std::function<void(const QString&)> prime,
                   std::function<QString()> chosen) {
        // The entry is declared first because the look-up refers to it by name.
        entry(control, prompt);
        // The callbacks run long after this function has returned, so they capture the field
        // pointer and both functions by value. Capturing by reference would leave them pointing at
        // dead parameters.
        lookUp({control, button, procedure, key, [field, prime] { prime((VCF().*field).str()); },
                [field, chosen] { VCF().*field = chosen(); }});
    }
    // Fixes the window, the key and the buffer for a voucher, leaving the caller to name the
    // field.
    void voucher(const QString& control, const QString& prompt, const QString& button, Field<21> field) {
        catalogue(
            control, prompt, button, Vouchers, CBTLLAVE, field,
            [](const QString& code) {
                // The company is set again on each priming, since SetUp's value may have been
                // replaced by a row read into CBT since then.
                CBT().COMPANIA = GLO::CIAUSR.str();
                CBT().COMPROBANTE = code;
            },
            [] { return CBT().COMPROBANTE.str(); });
    }
    // Counterpart of voucher for document templates, which are primed by PLANTILLA alone.
    void format(const QString& control, const QString& prompt, const QString& button, Field<9> field) {
        catalogue(
            control, prompt, button, Formats, PLTLLAVE, field,
            [](const QString& code) { PLT().PLANTILLA = code; }, [] { return PLT().PLANTILLA.str(); });
    }

    // The type or subtype window, asked to select, whatever the form's mode.
    int commitmentKind(const std::function<void()>& call) {
        // The request must be in place before the call, because the opened window takes its mode
        // from it. Without this it could see the form's own insert or change request.
        zort::data::ctx().GlobalRequest = Request::Select;
        call();
        // Redraws after the callback has copied the choice, so the new type or subtype appears at
        // once.
        Display();
        return Level::Benign;
    }

    // The orders' voucher is of collections for receivables, of payments otherwise; the deferral
    // items' voucher belongs to deferrals only. No stored value changes.
    void presentByClass() {
        // The stored letter is tested here, not shownClass. "D" gives "Egreso" and shows the
        // deferral voucher; "P", "A" or a blank gives "Egreso" and hides it; "C" gives "Ingreso"
        // and hides it.
        const QString c = VCF().CLASE.clip().toUpper();
        setPrompt(Orders,
                  c == QLatin1String("C") ? QStringLiteral("Ingreso :") : QStringLiteral("Egreso  :"));
        const bool deferral = c == QLatin1String("D");
        // Entry and button are switched together, so no look-up button is left standing beside a
        // hidden field. Hiding does not clear COMPROBANTEDFRI.
        showControl(Deferrals, deferral);
        showControl(DeferralsButton, deferral);
        Display();
    }
};

// A plain list over VCF whose buttons run the form through procedure number 1. It keeps no copy of
// the rows and works on the shared VCF buffer that the form edits.
class BrwVCFWindow final : public BrowseManager {
public:
    BrwVCFWindow()
        : BrowseManager(QStringLiteral("Zort1:BrwVCF"), QStringLiteral("Parametros de Compromisos")) {
        // Common heading for the three voucher columns, passed to each so that they are grouped
        // under one title.
        const QString orders = QStringLiteral("Ordenes Contables");
        list_ = &addList(List, VCF.def());
        list_->column(QStringLiteral("CLASE"), QStringLiteral("Clase de Compromiso :"), QStringLiteral("@s1"))
            .column(QStringLiteral("COMPROBANTE"), QStringLiteral("Compromisos"), QStringLiteral("@s20"),
                    orders)
            .column(QStringLiteral("COMROBANTEEI"), QStringLiteral("de Ingreso/Egreso"),
                    QStringLiteral("@s20"), orders)
            .column(QStringLiteral("COMROBANTENT"), QStringLiteral("de Notas"), QStringLiteral("@s20"),
                    orders)
            .column(QStringLiteral("MONEDA"), QStringLiteral("Moneda :"), QStringLiteral("@s3"))
            .column(QStringLiteral("PLAZO"), QStringLiteral("Plazo  :"), QStringLiteral("@n5"))
            .column(QStringLiteral("AMORTIZACION"), QStringLiteral("Amortizacion"), QStringLiteral("@n5"))
            .column(QStringLiteral("TRANSACCION"), S("Transacción"), QStringLiteral("@s16"))
            .column(QStringLiteral("TIPO"), QStringLiteral("Tipo"), QStringLiteral("@s20"))
            .column(QStringLiteral("SUBTIPO"), QStringLiteral("Subtipo"), QStringLiteral("@s20"))
            .column(QStringLiteral("CONTIND"), QStringLiteral("Contabilizacion Individual ?"),
                    QStringLiteral("@s1"));
        tab(kTab1, QStringLiteral("Por Clase"));
        choices(
            Class, QStringLiteral("Clase :"),
            {{QStringLiteral("Cobro"), QStringLiteral("C")}, {QStringLiteral("Pago"), QStringLiteral("P")}});
        outsideTabs();
        catalogueButtons(*list_, Update, Buttons);
        // The locator is the class control declared above: choosing a class moves within the key
        // order and filters nothing out.
        list_->sortOrder(VCFLLAVE).locator(Class);
        // A fresh form is built on each call, so no state of one edit reaches the next. The mode
        // travels in GlobalRequest and the row in the VCF buffer.
        setProcedure(Update, [] { FrmVCFWindow().Run(); });
        secureRows();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&VCF.def()}; }

private:
    // Numbers are local to a window: this 1 is the form, while 1 inside the form is the Templates
    // look-up.
    static constexpr int Update = 1;
    inline static const QString List = QStringLiteral("?Browse:1");
    // No window of the module opens the parameters to pick one.
    inline static const CatalogueButtons Buttons{names::Insert, names::Change, names::Delete,
                                                 QStringLiteral("&Salir"), false};

    BrowseList* list_ = nullptr;
};

} // namespace

void BrwVCF() {
    BrwVCFWindow().Run();
}

// Opens the same window the list uses. The answer is left in GlobalResponse, as there is no return
// value.
void FrmVCF() {
    FrmVCFWindow().Run();
}

} // namespace zort1
