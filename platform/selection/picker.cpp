// The generic catalogue list and the selection windows built on it.
#include "platform/selection/picker.h"

#include "platform/accounting/sql.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cftp.h"
#include "platform/data/tables/cfts.h"
#include "platform/data/tables/ciu.h"
#include "platform/data/tables/cnv.h"
#include "platform/data/tables/cpc.h"
#include "platform/data/tables/cptv.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/mnd.h"
#include "platform/data/tables/plt.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trf.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/in_window.h"
#include "platform/framework/list_choice.h"
#include "platform/runtime/runtime.h"

#include <algorithm>

namespace zort::selection {

using namespace zort::framework;
using namespace zort::framework::in_window;

namespace {

const QString kList = QStringLiteral("?Browse:1");
const QString kLocator = QStringLiteral("?Locator");

class Picker final : public BrowseManager {
public:
    explicit Picker(const PickerSpec& definition)
        : BrowseManager(QString::fromLatin1(definition.securityName), QString::fromUtf8(definition.caption)),
          definition_(definition) {
        entry(kLocator, QStringLiteral("Buscar :"), QStringLiteral("@s30"));
        list_ = &addList(kList, definition.key.table());
        for (const PickerColumn& c : definition.columns)
            list_->column(QString::fromLatin1(c.field), QString::fromUtf8(c.header),
                          QString::fromLatin1(c.picture));
        button(names::Select, QStringLiteral("&Seleccionar"));
        button(names::Close, QStringLiteral("&Cerrar"));
        setCancelControl(names::Close);
        // Enter chooses the highlighted row, as the button and a double click do.
        window().setDefaultButton(names::Select);
        list_->sortOrder(definition.key, definition.rangeFields).locator(kLocator);
        onAccepted(names::Select, [this](Control&) { return choose(); });
        // The list has the focus, so the arrows move it; a character typed on it adds to the
        // search as if typed into "Buscar".
        onAccepted(kList, [this](Control& list) {
            Control& search = window().control(kLocator);
            search.value = zort::clip(search.value) + list.value;
            return BrowseManager::TakeAccepted(search);
        });
        secure({names::Select, names::Close});
    }

protected:
    int SetUp() override {
        // Open on the row the caller primed, or the nearest one, saying so when it is not there.
        // The range's own fields (the company a catalogue is listed for) name no row sought.
        data::FileManager& fm = data::ctx().file(definition_.key.table());
        const data::TableDef& t = definition_.key.table();
        bool primed = false;
        const auto& fields = t.keys()[static_cast<size_t>(definition_.key.index)].fields;
        for (size_t i = static_cast<size_t>(std::max(0, definition_.rangeFields)); i < fields.size(); ++i)
            primed = primed || !t.value(fm.record(), fields[i]).toString().trimmed().isEmpty();
        if (primed && !fm.tryFetch(definition_.key))
            window().setStatusText(
                QStringLiteral("No existe el registro buscado; se muestra el más cercano"));
        if (definition_.condition) {
            const QString condition = definition_.condition(request());
            if (!condition.isEmpty() && !list_->setFilter(condition))
                runtime::Message(data::ctx().errorText());
        }
        list_->resetFromBuffer();
        if (request() != Request::Select) window().hide(names::Select);
        window().alert(runtime::Key::DoubleClick);
        window().setFocus(kList);
        return Level::Benign;
    }

    // Ahead of the framework, which would complete on an empty list too.
    int TakeDoubleClick(Control& c) override {
        if (request() == Request::Select && c.name.compare(kList, Qt::CaseInsensitive) == 0) return choose();
        return BrowseManager::TakeDoubleClick(c);
    }

private:
    int choose() {
        if (!tellWhenNoneChosen(*list_, window().caption(), QStringLiteral("elegir"))) return Level::Notify;
        if (!list_->selectRow(list_->selected())) return Level::Notify;
        close(Response::Completed);
        return Level::Notify;
    }

    const PickerSpec& definition_;
    BrowseList* list_ = nullptr;
};

} // namespace

int keepingUnlessChosen(const data::TableDef& table, const std::function<int()>& run) {
    const bool selecting = data::ctx().GlobalRequest == Request::Select;
    BufferKeeper caller(table);
    const int response = run();
    if (selecting && response == Response::Completed) caller.keep();
    return response;
}

int runPicker(const PickerSpec& definition) {
    // The caller's buffer comes back untouched unless a row is chosen.
    BufferKeeper caller(definition.key.table());
    Picker p(definition);
    const int response = p.Run();
    if (response == Response::Completed) caller.keep();
    return response;
}

} // namespace zort::selection

using zort::selection::PickerSpec;
using zort::selection::runPicker;
using namespace zort::tables;

namespace {
// The company's accounting periods, under the name of the window that opens them.
void periods(const char* securityName) {
    runPicker({securityName,
               "Periodos Contables",
               CPCLLAVE,
               1,
               {{"ANO", "Año", "@s4"},
                {"MES", "Mes", "@s2"},
                {"FECHAINI", "Desde", "@d6."},
                {"FECHAFIN", "Hasta", "@d6."},
                {"CERRADO", "Cerrado", "@n1"}}});
}
} // namespace

void NUBA0::SLCCPCA() {
    periods("Nuba0:SlcCPCA");
}
void NUBA0::SLCCPCG() {
    periods("Nuba0:SlcCPCG");
}
void NUBA0::BRWPRO() {
    runPicker({"Nuba0:BrwPRO",
               "Terceros",
               PROLLAVE,
               0,
               {{"IDTERCERO", "Tercero", "@s20"},
                {"RAZONSOCIAL", "Razón Social", "@s60"},
                {"NIT", "Nit", "@s20"},
                {"ESTADO", "Estado", "@s1"}}});
}
void NUBA0::BRWCIU() {
    runPicker({"Nuba0:BrwCIU", "Ciudades", CIULLAVE, 0, {{"CIUDAD", "Ciudad", "@s5"}}});
}
void NUBA1::BRWMND() {
    runPicker({"Nuba1:BrwMND", "Monedas", MNDLLAVE, 0, {{"MONEDA", "Moneda", "@s3"}}});
}
void NUBA1::SLCFUNCATG() {
    // The category narrows a selection only: browsed from the menu the list shows every member,
    // whatever an earlier caller left in the global. A member without a category (staff written
    // before categories were kept) is offered in every selection rather than never.
    runPicker({"Nuba1:SlcFUNCATG",
               "Funcionarios",
               FUNLLAVE,
               0,
               {{"FUNCIONARIO", "Funcionario", "@s20"},
                {"NOMBRE", "Nombre", "@s30"},
                {"APELLIDO", "Apellido", "@s30"},
                {"CATEGORIA", "Categoría", "@s20"}},
               [](int request) {
                   const QString category = GLO::STRING.clip();
                   if (request != zort::framework::Request::Select || category.isEmpty()) return QString();
                   return QStringLiteral("(A.CATEGORIA = ") + zort::accounting::FNSQLFMT(category) +
                          QStringLiteral(" OR A.CATEGORIA = ") + zort::accounting::FNSQLFMT(QString()) +
                          QLatin1Char(')');
               }});
}
void NUBA2::SLCCNV() {
    runPicker({"Nuba2:SlcCNV",
               "Convenios",
               CNVLLAVE,
               0,
               {{"CONVENIO", "Convenio", "@s20"}, {"DESCRIPCION", "Descripción", "@s60"}}});
}
void NUBA2::SLCCPTVCNV() {
    runPicker({"Nuba2:SlcCPTVCNV",
               "Conceptos de Convenios",
               CPTVLLAVE,
               0,
               {{"CONCEPTO", "Concepto", "@s30"},
                {"CONVENIO", "Convenio", "@s20"},
                {"DESCRIPCION", "Descripción", "@s60"}}});
}
void HOSK::BRWPLT() {
    runPicker({"Firv:BrwPLT",
               "Plantillas",
               PLTLLAVE,
               0,
               {{"PLANTILLA", "Plantilla", "@s8"}, {"DESCRIPCION", "Descripción", "@s60"}}});
}
void NUBAC::BRWCFTP() {
    runPicker(
        {"NubaC:BrwCFTP",
         "Tipos de Documento",
         CFTPLLAVE,
         1,
         {{"TIPO", "Tipo", "@s20"}, {"PREFIJO", "Prefijo", "@s20"}, {"COMPROBANTE", "Comprobante", "@s20"}}});
}
void NUBAC::BRWCFTS() {
    runPicker({"NubaC:BrwCFTS", "Subtipos de Documento", CFTSLLAVE, 1, {{"SUBTIPO", "Subtipo", "@s20"}}});
}
void NUBAC::SLCTRF() {
    runPicker({"NubaC:SlcTRF",
               "Transacciones",
               TRFLLAVE,
               1,
               {{"TRANSACCION", "Transacción", "@s16"},
                {"PLAZO", "Plazo", "@n5"},
                {"AMORTIZACION", "Amortización", "@n5"}}});
}
