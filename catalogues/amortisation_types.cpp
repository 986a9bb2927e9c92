// The amortisation types catalogue: BrwTMTZ lists every type by code (and, opened to select,
// hands the chosen one back); FrmTMTZ keeps one type, with look-ups of the five templates in the
// template library.
#include "catalogues/amortisation_types.h"

#include "platform/data/tables/plt.h"
#include "platform/data/tables/tmtz.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/form_manager.h"
#include "platform/selection/picker.h"

#include <array>

namespace zort1 {

using namespace zort::framework;
using zort::runtime::Choice;
using zort::runtime::Control;
using namespace zort::tables;

namespace {

const QString Code = QStringLiteral("?TMTZ:TP_AMORTIZA");
const QString Ok = QStringLiteral("?OK");
const QString Cancel = QStringLiteral("?Cancel");
const QString Help = QStringLiteral("?Help");

// A template field of the form, the look-up beside it and the field it fills.
struct TemplateField {
    const char* control;
    const char* button;
    const char* prompt;
    zort::CString<6> TMTZRecord::*field;
};
const std::array<TemplateField, 5> Templates{{
    {"?TMTZ:DLL_CUOTA", "?CallLookup", "Calculada segun :", &TMTZRecord::DLL_CUOTA},
    {"?TMTZ:DLL_GEN", "?CallLookup:2", "Generación segun :", &TMTZRecord::DLL_GEN},
    {"?TMTZ:FMTO_DLL", "?CallLookup:3", "Formato de Libranza :", &TMTZRecord::FMTO_DLL},
    {"?TMTZ:DLL_ABO", "?CallLookup:4", "Abonos segun :", &TMTZRecord::DLL_ABO},
    {"?TMTZ:DLL_ABOF", "?CallLookup:5", "Abonos Extemporaneos :", &TMTZRecord::DLL_ABOF},
}};

// The template window is the form's only look-up procedure.
constexpr int TemplateLookup = 1;

class FrmTMTZWindow final : public FormManager {
public:
    FrmTMTZWindow()
        : FormManager(QStringLiteral("Zort1:FrmTMTZ"), QStringLiteral("Registro de Tipos de Amortizaciones"),
                      TMTZLLAVE) {
        tab(QStringLiteral("?Tab:1"), QStringLiteral("General"));
        entry(Code, QStringLiteral("Tipo de Amortización :"));
        entry(QStringLiteral("?TMTZ:DESCRIPCION"), QStringLiteral("Descripcion :"));
        choices(QStringLiteral("?TMTZ:IND_CUOTA"), QStringLiteral("Cuota :"),
                {{QStringLiteral("Indicada"), QStringLiteral("I")},
                 {QStringLiteral("Calculada"), QStringLiteral("C")},
                 {QStringLiteral("Especial"), QStringLiteral("E")},
                 {QStringLiteral("Libranza"), QStringLiteral("L")}});
        choices(QStringLiteral("?TMTZ:GEN_CUOTA"), QStringLiteral("Generada en :"),
                {{QStringLiteral("Registro"), QStringLiteral("R")},
                 {QStringLiteral("Generación"), QStringLiteral("G")},
                 {QStringLiteral("Liquidación"), QStringLiteral("L")}});
        addTemplate(Templates[0]);
        check(QStringLiteral("?TMTZ:IND_AMORTIZA"), QStringLiteral("Tiempo de Amortización"),
              QStringLiteral("1"), QStringLiteral("0"));
        check(QStringLiteral("?TMTZ:IND_PLAZO"), QStringLiteral("Plazo"), QStringLiteral("1"),
              QStringLiteral("0"));
        for (size_t i = 1; i < Templates.size(); ++i)
            addTemplate(Templates[i]);
        outsideTabs();
        button(Ok, QStringLiteral("Aceptar"));
        button(Cancel, QStringLiteral("Salir"));
        button(Help, QStringLiteral("Ayuda"));
        setOkControl(Ok);
        setCancelControl(Cancel);
        setActionTexts(QStringLiteral("Adicionando Moneda"), QStringLiteral("Cambiando Moneda"), {});
        setProcedure(TemplateLookup, [] { HOSK::BRWPLT(); });

        QStringList secured{Code, QStringLiteral("?TMTZ:DESCRIPCION")};
        for (const TemplateField& t : Templates)
            secured << QString::fromLatin1(t.control) << QString::fromLatin1(t.button);
        secure(secured << Ok << Cancel << Help);
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&TMTZ.def(), &PLT.def()}; }

    void PrimeFields() override {
        TMTZ().IND_CUOTA = "C";
        TMTZ().GEN_CUOTA = "R";
    }

private:
    // A template code of five characters, looked up in the template library; a chosen template
    // is cut to the field's size.
    void addTemplate(const TemplateField& t) {
        const auto field = t.field;
        entry(QString::fromLatin1(t.control), QString::fromUtf8(t.prompt), QStringLiteral("@s5"));
        lookUp({QString::fromLatin1(t.control), QString::fromLatin1(t.button), TemplateLookup, PLTLLAVE,
                [field] { PLT().PLANTILLA = (TMTZ().*field).str(); },
                [field] { TMTZ().*field = PLT().PLANTILLA.str(); }});
    }
};

class BrwTMTZWindow final : public BrowseManager {
public:
    BrwTMTZWindow()
        : BrowseManager(QStringLiteral("Zort1:BrwTMTZ"), QStringLiteral("Tipos de Amortizaciones")) {
        const QString policies = QStringLiteral("Politicas");
        list_ = &addList(List, TMTZ.def());
        list_
            ->column(QStringLiteral("TP_AMORTIZA"), QStringLiteral("Tipo de Amortización"),
                     QStringLiteral("@s12"))
            .column(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"), QStringLiteral("@s45"))
            .column(QStringLiteral("IND_CUOTA"), QStringLiteral("Cuota"), QStringLiteral("@s1"))
            .column(QStringLiteral("DLL_CUOTA"), QStringLiteral("Cuota Calculada segun :"),
                    QStringLiteral("@s5"), policies)
            .column(QStringLiteral("DLL_GEN"), QStringLiteral("Generación segun"), QStringLiteral("@s5"),
                    policies)
            .column(QStringLiteral("FMTO_DLL"), QStringLiteral("Formato de Libranza"), QStringLiteral("@s5"),
                    policies)
            .column(QStringLiteral("DLL_ABO"), QStringLiteral("Abonos segun"), QStringLiteral("@s5"),
                    policies)
            .column(QStringLiteral("DLL_ABOF"), QStringLiteral("Abonos Extemporaneos"), QStringLiteral("@s5"),
                    policies)
            .column(QStringLiteral("IND_AMORTIZA"), QStringLiteral("Tiempo de Amortización"),
                    QStringLiteral("@n1"))
            .column(QStringLiteral("IND_PLAZO"), QStringLiteral("Plazo"), QStringLiteral("@n1"));
        tab(QStringLiteral("?Tab:1"), QStringLiteral("Por Tipo de Amortizacion"));
        entry(Code, QStringLiteral("Tipo de Amortización :"));
        outsideTabs();
        button(Select, QStringLiteral("&Seleccionar"));
        button(Insert, QStringLiteral("&Insertar"));
        button(Change, QStringLiteral("&Cambiar"));
        button(Delete, QStringLiteral("&Borrar"));
        button(Close, QStringLiteral("Salir"));
        button(Help, QStringLiteral("Ayuda"));
        setCancelControl(Close);
        list_->sortOrder(TMTZLLAVE).buttons(Insert, Change, Delete, Update).locator(Code);
        setProcedure(Update, [] { FrmTMTZWindow().Run(); });
        onAccepted(Select, [this](Control&) {
            // An empty list has nothing to hand back: the window stays open.
            if (list_->selectRow(list_->selected())) close(Response::Completed);
            return Level::Notify;
        });
        secure({Select, Insert, Change, Delete, Code, Close, Help});
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&TMTZ.def()}; }

    int SetUp() override {
        if (request() == Request::Select) {
            // The caller primed its current type: the list opens on it.
            list_->resetFromBuffer();
        } else {
            window().hide(Select);
        }
        return Level::Benign;
    }

private:
    static constexpr int Update = 1;
    inline static const QString List = QStringLiteral("?Browse:1");
    inline static const QString Select = QStringLiteral("?Select:2");
    inline static const QString Insert = QStringLiteral("?Insert:3");
    inline static const QString Change = QStringLiteral("?Change:3");
    inline static const QString Delete = QStringLiteral("?Delete:3");
    inline static const QString Close = QStringLiteral("?Close");

    BrowseList* list_ = nullptr;
};

} // namespace

void BrwTMTZ() {
    // Only a chosen row is handed back; any other ending gives the caller its buffer as it was.
    const bool selecting = zort::data::ctx().GlobalRequest == Request::Select;
    zort::selection::BufferKeeper caller(TMTZ.def());
    const int response = BrwTMTZWindow().Run();
    if (selecting && response == Response::Completed) caller.keep();
}

void FrmTMTZ() {
    FrmTMTZWindow().Run();
}

} // namespace zort1
