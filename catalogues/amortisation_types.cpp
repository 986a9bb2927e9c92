// The amortisation types catalogue: BrwTMTZ lists every type by code (and, opened to select,
// hands the chosen one back); FrmTMTZ keeps one type, with look-ups of the five templates in the
// template library.
#include "catalogues/amortisation_types.h"

#include "frame/window_prelude.h"
#include "platform/data/tables/plt.h"
#include "platform/data/tables/tmtz.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/form_manager.h"
#include "platform/selection/picker.h"

#include <array>

namespace zort1 {

using namespace zort::framework;

namespace {

const QString Code = S("?TMTZ:TP_AMORTIZA");
const QString FirstTab = S("?Tab:1");

// A template field: the form's row and the look-up beside it, the list's column, the field.
struct TemplateField {
    const char *field, *button, *prompt, *header;
    zort::CString<6> TMTZRecord::*member;
    // The field name doubles as the end of the control name: "DLL_CUOTA" gives "?TMTZ:DLL_CUOTA".
    // The same text names the column in the browse, so it must match the table's field in both
    // uses.
    QString control() const { return S("?TMTZ:") + S(field); }
};
// Order counts twice: the browse adds its template columns in this order, and the form places
// entry 0 apart from the other four.
const std::array<TemplateField, 5> Templates{{
    {"DLL_CUOTA", "?CallLookup", "Calculada segun :", "Cuota Calculada segun :", &TMTZRecord::DLL_CUOTA},
    {"DLL_GEN", "?CallLookup:2", "Generación segun :", "Generación segun", &TMTZRecord::DLL_GEN},
    {"FMTO_DLL", "?CallLookup:3", "Formato de Libranza :", "Formato de Libranza", &TMTZRecord::FMTO_DLL},
    {"DLL_ABO", "?CallLookup:4", "Abonos segun :", "Abonos segun", &TMTZRecord::DLL_ABO},
    {"DLL_ABOF", "?CallLookup:5", "Abonos Extemporaneos :", "Abonos Extemporaneos", &TMTZRecord::DLL_ABOF},
}};

// The template window is the form's only look-up procedure.
constexpr int TemplateLookup = 1;

// The constructor declares the controls and the look-up procedure; what is typed or looked up
// lands in this thread's TMTZ buffer, which PrimeFields and the look-ups also write.
class FrmTMTZWindow final : public FormManager {
public:
    FrmTMTZWindow() : FormManager(S("Zort1:FrmTMTZ"), S("Registro de Tipos de Amortizaciones"), TMTZLLAVE) {
        tab(FirstTab, S("General"));
        entry(Code, S("Tipo de Amortización :"));
        entry(S("?TMTZ:DESCRIPCION"), S("Descripcion :"));
        // Each pair is the text shown and the letter kept in the field: "Calculada" stands for
        // "C".
        choices(S("?TMTZ:IND_CUOTA"), S("Cuota :"),
                {{S("Indicada"), S("I")},
                 {S("Calculada"), S("C")},
                 {S("Especial"), S("E")},
                 {S("Libranza"), S("L")}});
        choices(S("?TMTZ:GEN_CUOTA"), S("Generada en :"),
                {{S("Registro"), S("R")}, {S("Generación"), S("G")}, {S("Liquidación"), S("L")}});
        addTemplate(Templates[0]);
        check(S("?TMTZ:IND_AMORTIZA"), S("Tiempo de Amortización"), S("1"), S("0"));
        check(S("?TMTZ:IND_PLAZO"), S("Plazo"), S("1"), S("0"));
        // Starts at 1 because entry 0 was declared above, before the two check boxes.
        for (size_t i = 1; i < Templates.size(); ++i)
            addTemplate(Templates[i]);
        outsideTabs();
        closingButtons(Closing);
        setActionTexts(S("Adicionando Moneda"), S("Cambiando Moneda"), {});
        // All five look-ups pass this number, so one procedure serves them; what differs is the
        // field each pair of lambdas copies.
        setProcedure(TemplateLookup, [] { HOSK::BRWPLT(); });

        secureRows();
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&TMTZ.def(), &PLT.def()}; }

    // Both letters must stay among the stored values offered by the choices above: "C" is
    // Calculada and "R" is Registro.
    void PrimeFields() override {
        TMTZ().IND_CUOTA = "C";
        TMTZ().GEN_CUOTA = "R";
    }

    inline static const ClosingButtons Closing{.cancelText = S("Salir")};
    // A template code of five characters, looked up in the template library; a chosen template
    // is cut to the field's size.
    void addTemplate(const TemplateField& t) {
        // The lambdas hold the pointer to member by value, so they don't depend on `t` after this
        // call. They reach TMTZ() and PLT() when they run, not when the window is built.
        const auto field = t.member;
        entry(t.control(), S(t.prompt), S("@s5"));
        // The first lambda primes the library's key with the code in the form, the second brings
        // the code found back into the same field.
        lookUp({t.control(), S(t.button), TemplateLookup, PLTLLAVE,
                [field] { PLT().PLANTILLA = (TMTZ().*field).str(); },
                [field] { TMTZ().*field = PLT().PLANTILLA.str(); }});
    }
};

// The list reads TMTZ and leaves all editing to FrmTMTZWindow, reached through procedure Update.
// The two windows share the row through the TMTZ buffer, not through arguments.
class BrwTMTZWindow final : public BrowseManager {
public:
    BrwTMTZWindow() : BrowseManager(S("Zort1:BrwTMTZ"), S("Tipos de Amortizaciones")) {
        // Kept as a pointer because SetUp needs the list again after the constructor has ended.
        list_ = &addList(S("?Browse:1"), TMTZ.def());
        list_->column(S("TP_AMORTIZA"), S("Tipo de Amortización"), S("@s12"))
            .column(S("DESCRIPCION"), S("Descripcion"), S("@s45"))
            .column(S("IND_CUOTA"), S("Cuota"), S("@s1"));
        for (const TemplateField& t : Templates)
            list_->column(S(t.field), S(t.header), S("@s5"), S("Politicas"));
        list_->column(S("IND_AMORTIZA"), S("Tiempo de Amortización"), S("@n1"))
            .column(S("IND_PLAZO"), S("Plazo"), S("@n1"))
            .sortOrder(TMTZLLAVE)
            .locator(Code);
        tab(FirstTab, S("Por Tipo de Amortizacion"));
        entry(Code, S("Tipo de Amortización :"));
        outsideTabs();
        catalogueButtons(*list_, Update, Buttons);
        // A new form is built for each edit, so no control state carries over from the last one.
        setProcedure(Update, [] { FrmTMTZWindow().Run(); });
        secure({Buttons.select, Buttons.insert, Buttons.change, Buttons.remove, Code, Buttons.close,
                Buttons.help});
    }

private:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&TMTZ.def()}; }

    // Other requests leave the list where it opens by itself. For a selection the TMTZ buffer must
    // still hold the caller's code at this point.
    int SetUp() override {
        // Opened to select, the list opens on the type the caller primed.
        if (request() == Request::Select) list_->resetFromBuffer();
        return Level::Benign;
    }

    // Numbers procedures within this window only, so it doesn't clash with the form's
    // TemplateLookup, which is also 1.
    static constexpr int Update = 1;
    inline static const CatalogueButtons Buttons{names::Insert3, names::Change3, names::Delete3};

    BrowseList* list_ = nullptr;
};

} // namespace

void BrwTMTZ() {
    // The lambda has to return the window's response: it decides whether the chosen row stays in
    // TMTZ or the caller's buffer is put back.
    zort::selection::keepingUnlessChosen(TMTZ.def(), [] { return BrwTMTZWindow().Run(); });
}

void FrmTMTZ() {
    // No guard around the buffer here, unlike BrwTMTZ: the form works on the very row the caller
    // loaded.
    FrmTMTZWindow().Run();
}

} // namespace zort1
