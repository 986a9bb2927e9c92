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

const QString Tab = QStringLiteral("?Tab:1");
const QString Code = QStringLiteral("?TMTZ:TP_AMORTIZA");
const QString Description = QStringLiteral("?TMTZ:DESCRIPCION");
const QString Kind = QStringLiteral("?TMTZ:IND_CUOTA");
const QString Generated = QStringLiteral("?TMTZ:GEN_CUOTA");
const QString ByTime = QStringLiteral("?TMTZ:IND_AMORTIZA");
const QString ByTerm = QStringLiteral("?TMTZ:IND_PLAZO");
const QString Ok = QStringLiteral("?OK");
const QString Cancel = QStringLiteral("?Cancel");
const QString Help = QStringLiteral("?Help");

// A template field of the form and the look-up button beside it.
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

bool named(const Control& c, const char* name) {
    return zort::clip(c.name).compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
}

// The choice a stored letter stands for, trailing blanks and letter case aside; empty when the
// letter is none of the list's, which leaves the list unpositioned.
QString positioned(const Control& list, const QString& stored) {
    const QString letter = zort::clip(stored);
    for (const Choice& c : list.choices)
        if (c.value.compare(letter, Qt::CaseInsensitive) == 0) return c.value;
    return {};
}

class FrmTMTZWindow final : public FormManager {
public:
    FrmTMTZWindow()
        : FormManager(QStringLiteral("Zort1:FrmTMTZ"), QStringLiteral("Registro de Tipos de Amortizaciones"),
                      TMTZLLAVE) {
        window().add(Control::tabOf(Tab, QStringLiteral("General")));
        window()
            .add(Control::entry(Code, QStringLiteral("Tipo de Amortización :"), QStringLiteral("@s12")))
            .on(Tab);
        window()
            .add(Control::entry(Description, QStringLiteral("Descripcion :"), QStringLiteral("@s45")))
            .on(Tab);
        window()
            .add(Control::dropList(Kind, QStringLiteral("Cuota :"),
                                   {{QStringLiteral("Indicada"), QStringLiteral("I")},
                                    {QStringLiteral("Calculada"), QStringLiteral("C")},
                                    {QStringLiteral("Especial"), QStringLiteral("E")},
                                    {QStringLiteral("Libranza"), QStringLiteral("L")}}))
            .on(Tab);
        window()
            .add(Control::dropList(Generated, QStringLiteral("Generada en :"),
                                   {{QStringLiteral("Registro"), QStringLiteral("R")},
                                    {QStringLiteral("Generación"), QStringLiteral("G")},
                                    {QStringLiteral("Liquidación"), QStringLiteral("L")}}))
            .on(Tab);
        addTemplate(Templates[0]);
        window()
            .add(Control::check(ByTime, QStringLiteral("Tiempo de Amortización"), QStringLiteral("1"),
                                QStringLiteral("0")))
            .on(Tab);
        window()
            .add(Control::check(ByTerm, QStringLiteral("Plazo"), QStringLiteral("1"), QStringLiteral("0")))
            .on(Tab);
        for (size_t i = 1; i < Templates.size(); ++i)
            addTemplate(Templates[i]);
        window().add(Control::button(Ok, QStringLiteral("Aceptar")));
        window().add(Control::button(Cancel, QStringLiteral("Salir")));
        window().add(Control::button(Help, QStringLiteral("Ayuda")));
        setOkControl(Ok);
        setCancelControl(Cancel);
        setActionTexts(QStringLiteral("Adicionando Moneda"), QStringLiteral("Cambiando Moneda"), {});

        QStringList fields{Code, Description, Kind, Generated, ByTime, ByTerm};
        for (const TemplateField& t : Templates)
            fields << QString::fromLatin1(t.control);
        bindFields(fields);
        // Shown after the plain binding: the two lists sit on the entry of their stored letter,
        // and the field changes only when the user picks an entry.
        for (const auto& entry :
             {std::pair{Kind, &TMTZRecord::IND_CUOTA}, std::pair{Generated, &TMTZRecord::GEN_CUOTA}}) {
            // A copy, not the binding: clang 14 cannot capture structured bindings.
            const auto list = entry.first;
            const auto field = entry.second;
            const Control* c = &window().control(list);
            bindText(
                list, [c, field] { return positioned(*c, (TMTZ().*field).str()); },
                [field](const QString& v) { TMTZ().*field = v; });
        }
        setProcedure(TemplateLookup, [] { HOSK::BRWPLT(); });
    }

protected:
    QStringList securedControls() const override {
        QStringList names{Code, Description};
        for (const TemplateField& t : Templates)
            names << QString::fromLatin1(t.control) << QString::fromLatin1(t.button);
        return names << Ok << Cancel << Help;
    }
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&TMTZ.def(), &PLT.def()}; }

    void PrimeFields() override {
        TMTZ().IND_CUOTA = "C";
        TMTZ().GEN_CUOTA = "R";
    }

    int TakeAccepted(Control& c) override {
        for (const TemplateField& t : Templates) {
            if (named(c, t.control)) return checkTemplate(c, t);
            if (named(c, t.button)) {
                lookUp(t);
                return Level::Benign;
            }
        }
        return FormManager::TakeAccepted(c);
    }

private:
    void addTemplate(const TemplateField& t) {
        window()
            .add(Control::entry(QString::fromLatin1(t.control), QString::fromUtf8(t.prompt),
                                QStringLiteral("@s5")))
            .on(Tab);
        window().add(Control::button(QString::fromLatin1(t.button), QStringLiteral("..."))).on(Tab);
    }

    // Opens the template window on the field's code; a chosen template replaces it, cut to the
    // field's five characters. False when nothing was chosen.
    bool choose(const TemplateField& t) {
        PLT().PLANTILLA = (TMTZ().*t.field).str();
        if (Run(TemplateLookup, Request::Select) != Response::Completed) return false;
        TMTZ().*t.field = PLT().PLANTILLA.str();
        return true;
    }

    // A typed code that names no template opens the template window; cancelled, the code stays
    // and the field takes the focus again.
    int checkTemplate(const Control& c, const TemplateField& t) {
        if ((TMTZ().*t.field).isBlank()) return Level::Benign;
        PLT().PLANTILLA = (TMTZ().*t.field).str();
        if (PLT.file().tryFetch(PLTLLAVE)) return Level::Benign;
        if (!choose(t)) {
            window().setFocus(c.name);
            return Level::Notify;
        }
        Display();
        return Level::Benign;
    }

    void lookUp(const TemplateField& t) {
        choose(t);
        Display();
    }
};

class BrwTMTZWindow final : public BrowseManager {
public:
    BrwTMTZWindow()
        : BrowseManager(QStringLiteral("Zort1:BrwTMTZ"), QStringLiteral("Tipos de Amortizaciones")) {
        const QString policies = QStringLiteral("Politicas");
        window().add(
            Control::list(List, {{QStringLiteral("Tipo de Amortización"), QStringLiteral("@s12"), {}},
                                 {QStringLiteral("Descripcion"), QStringLiteral("@s45"), {}},
                                 {QStringLiteral("Cuota"), QStringLiteral("@s1"), {}},
                                 {QStringLiteral("Cuota Calculada segun :"), QStringLiteral("@s5"), policies},
                                 {QStringLiteral("Generación segun"), QStringLiteral("@s5"), policies},
                                 {QStringLiteral("Formato de Libranza"), QStringLiteral("@s5"), policies},
                                 {QStringLiteral("Abonos segun"), QStringLiteral("@s5"), policies},
                                 {QStringLiteral("Abonos Extemporaneos"), QStringLiteral("@s5"), policies},
                                 {QStringLiteral("Tiempo de Amortización"), QStringLiteral("@n1"), {}},
                                 {QStringLiteral("Plazo"), QStringLiteral("@n1"), {}}}));
        window().add(Control::tabOf(Tab, QStringLiteral("Por Tipo de Amortizacion")));
        window()
            .add(Control::entry(Code, QStringLiteral("Tipo de Amortización :"), QStringLiteral("@s12")))
            .on(Tab);
        window().add(Control::button(Select, QStringLiteral("&Seleccionar")));
        window().add(Control::button(Insert, QStringLiteral("&Insertar")));
        window().add(Control::button(Change, QStringLiteral("&Cambiar")));
        window().add(Control::button(Delete, QStringLiteral("&Borrar")));
        window().add(Control::button(Close, QStringLiteral("Salir")));
        window().add(Control::button(Help, QStringLiteral("Ayuda")));
        setCancelControl(Close);

        list_ = &addList(List, TMTZ.def());
        list_
            ->fields({QStringLiteral("TP_AMORTIZA"), QStringLiteral("DESCRIPCION"),
                      QStringLiteral("IND_CUOTA"), QStringLiteral("DLL_CUOTA"), QStringLiteral("DLL_GEN"),
                      QStringLiteral("FMTO_DLL"), QStringLiteral("DLL_ABO"), QStringLiteral("DLL_ABOF"),
                      QStringLiteral("IND_AMORTIZA"), QStringLiteral("IND_PLAZO")})
            .sortOrder(TMTZLLAVE)
            .buttons(Insert, Change, Delete, Update)
            .locator(Code);
        setProcedure(Update, [] { FrmTMTZWindow().Run(); });
    }

protected:
    QStringList securedControls() const override {
        return {Select, Insert, Change, Delete, Code, Close, Help};
    }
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

    int TakeAccepted(Control& c) override {
        if (zort::clip(c.name).compare(Select, Qt::CaseInsensitive) == 0) {
            // An empty list has nothing to hand back: the window stays open.
            if (list_->selectRow(list_->selected())) close(Response::Completed);
            return Level::Notify;
        }
        return BrowseManager::TakeAccepted(c);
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
