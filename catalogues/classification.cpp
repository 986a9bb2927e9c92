// The classification levels: winclaFCT fills and lists GLO::QCL and sorts it by priority after
// each edit; FrmQCLFCT edits the queue's current entry, checking typed bounds against the
// catalogue the level names (staff, third parties, dimension values) and offering its selection.
#include "catalogues/classification.h"

#include "frame/window_prelude.h"
#include "platform/accounting/dimensions.h"
#include "platform/data/tables/dtr.h"
#include "platform/data/tables/dts.h"
#include "platform/data/tables/dtx.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/memory_list.h"
#include "platform/framework/secured_window.h"
#include "platform/framework/suite_queues.h"
#include "platform/security/windows/calendar_window.h"
#include "platform/selection/parameter_pickers.h"
#include "platform/selection/picker.h"

#include <algorithm>
#include <array>

namespace zort1 {

using namespace zort::framework;

namespace {
const QString kQclCns = S("?QCL:CNS");
const QString kButton2 = S("?BUTTON2");
const QString kCancel = S("?CANCEL");

// The dimensions in the order the fill adds them, with the commitment field each stands for.
struct DimensionLevel {
    const char* index;
    const char* field;
};
const std::array<DimensionLevel, 8> Dimensions{{
    {"Ubicaciones", "Fct:Ubicacion"},
    {"CCosto", "Fct:CCosto"},
    {"Areas", "fct:Area"},
    {"Deptos", "fct:Dpto"},
    {"Productos", "fct:Producto"},
    {"Secciones", "Fct:seccion"},
    {"Sucursales", "Fct:sucursal"},
    {"Proyectos", "Fct:Proyecto"},
}};
const std::array<DimensionLevel, 8> FixedLevels{{
    {"Tipo", "Fct:Tipo"},
    {"SubTipo", "Fct:SubTipo"},
    {"Terceros", "Fct:IdTercero"},
    {"Fecha Factura", "Fct:F_factura"},
    {"Transaccion", "Fct:Transaccion"},
    {"Valor", "Fct:VR_total"},
    {"Cobrador", "Fct:cobrador"},
    {"Vendedor", "Fct:Vendedor"},
}};

// The field expression of a dimension named `name` (letter case ignored); null for another name.
const char* dimensionField(const QString& name) {
    for (const DimensionLevel& d : Dimensions)
        if (isAnyCase(name, d.index)) return d.field;
    return nullptr;
}

// Inserts the buffer after every entry whose sort key is not above its own.
void insertByOrder() {
    int position = 1;
    while (position <= GLO::QCL.count() && GLO::QCL.at(position).ORDEN_CNS <= GLO::QCL().ORDEN_CNS)
        ++position;
    GLO::QCL.add(position);
}

// Adds the level in the buffer with no priority and no range. `index` is the dimension being
// filled (empty for a fixed level): a dimension whose name is none of the index names gets the
// field of its own index rather than whatever the buffer held before.
void addLevel(const char* index) {
    GLO::QCL().CNS = 0;
    GLO::QCL().DESDE = "";
    GLO::QCL().HASTA = "";
    GLO::QCL().ORDEN_CNS = 0;
    GLO::QCL().NOMBRE = GLO::QCL().CLASIFICA.str();
    if (const char* field = dimensionField(GLO::QCL().CLASIFICA))
        GLO::QCL().CAMPO = field;
    else if (index)
        GLO::QCL().CAMPO = dimensionField(QString::fromLatin1(index));
    insertByOrder();
}

void fillStandardLevels() {
    for (const DimensionLevel& d : Dimensions) {
        GLO::INDICE = d.index;
        GLO::QCL().CLASIFICA = zort::accounting::VERDTR(QString::fromLatin1(d.index));
        const int perCompany = DTR().XCOMPANIA;
        GLO::QCL().IND_CIA = static_cast<std::uint8_t>(perCompany == 0 ? 0 : std::clamp(perCompany, 1, 255));
        if (!GLO::QCL().CLASIFICA.isBlank()) addLevel(d.index);
    }
    for (const DimensionLevel& f : FixedLevels) {
        GLO::QCL().CLASIFICA = f.index;
        GLO::QCL().IND_CIA = 0;
        GLO::QCL().CAMPO = f.field;
        addLevel(nullptr);
    }
}

const QString Lower = QStringLiteral("?QCL:DESDE");
const QString Upper = QStringLiteral("?QCL:HASTA");
const QString LowerButton = QStringLiteral("?BUTTON3");
const QString UpperButton = QStringLiteral("?BUTTON4");

// The catalogue windows, by their number in the form's look-up table.
enum Lookup { Staff = 1, ThirdParties, CompanyValues, SharedValues };

class FrmQCLFCTWindow final : public SecuredWindow {
public:
    FrmQCLFCTWindow()
        : SecuredWindow(QStringLiteral("Zort1:FrmQCLFCT"), QStringLiteral("Asignar Clasificacion")) {
        shows(QStringLiteral("?STRING1")).value = QStringLiteral("Clasificacion :");
        shows(QStringLiteral("?QCL:CLASIFICA"), QStringLiteral("@s20"), GLO::QCL().CLASIFICA);
        spin(kQclCns, QStringLiteral("Prioridad"), QStringLiteral("@n3"), 0, 999);
        shows(QStringLiteral("?QCL:CAMPO"), QStringLiteral("@s40"), GLO::QCL().CAMPO);
        entry(Lower, QStringLiteral("Desde"), QStringLiteral("@s20"), GLO::QCL().DESDE);
        button(LowerButton, QStringLiteral("...")).beside = window().control(Lower).name;
        entry(Upper, QStringLiteral("Hasta"), QStringLiteral("@s20"), GLO::QCL().HASTA);
        button(UpperButton, QStringLiteral("...")).beside = window().control(Upper).name;
        button(kButton2, QStringLiteral("Aceptar"));
        button(kCancel, QStringLiteral("Cancelar"));
        setCancelControl(kCancel);

        bind(kQclCns, GLO::QCL().CNS);

        setProcedure(Staff, [] { NUBA1::SLCFUNCATG(); });
        setProcedure(ThirdParties, [] { NUBA1::SLCPRO(); });
        setProcedure(CompanyValues, [] { NUBA0::SLCDTX(); });
        setProcedure(SharedValues, [] { NUBA0::SLCDTS(); });

        onAccepted(Lower, [this](Control&) { return typedBound(true); });
        onAccepted(Upper, [this](Control&) { return typedBound(false); });
        onAccepted(LowerButton, [this](Control&) { return pressedBound(true); });
        onAccepted(UpperButton, [this](Control&) { return pressedBound(false); });
        onPressed(kButton2, [this] {
            GLO::QCL().ORDEN_CNS = GLO::QCL().CNS;
            GLO::QCL().NOMBRE = GLO::QCL().CLASIFICA.str();
            if (GLO::QCL.put() && GLO::QCL.remove()) insertByOrder();
            close(Response::Completed);
        });

        secureRows();
    }

protected:
    // The checks read these through the thread's files.
    std::vector<const zort::data::TableDef*> usedTables() const override {
        return {&FUN.def(), &PRO.def(), &DTX.def(), &DTS.def()};
    }

    int SetUp() override {
        enableControl(Lower);
        enableControl(Upper);
        for (const QString& b : {LowerButton, UpperButton}) {
            setPrompt(b, QStringLiteral("..."));
            showControl(b);
        }
        if (named("Valor")) {
            showControl(LowerButton, false);
            showControl(UpperButton, false);
        }
        if (named("Fecha Factura")) {
            // Date bounds come from the calendar only.
            setPrompt(LowerButton, QStringLiteral("C"));
            setPrompt(UpperButton, QStringLiteral("C"));
            enableControl(Lower, false);
            enableControl(Upper, false);
        }
        return Level::Benign;
    }

private:
    static bool named(const char* level) { return isAnyCase(GLO::QCL().CLASIFICA, level); }
    static zort::CString<21>& bound(bool lower) { return lower ? GLO::QCL().DESDE : GLO::QCL().HASTA; }

    // The catalogue of the level, primed with `code`: the window that selects in it, the key it
    // is read by, and the code it hands back. Null key: a level whose bounds are not checked.
    struct Catalogue {
        int procedure = 0;
        const zort::data::KeyRef* key = nullptr;
        std::function<QString()> chosen;
    };
    static Catalogue prime(const QString& code) {
        const QString level = GLO::QCL().CLASIFICA.clip();
        // An amount or a day number names no catalogue row: those bounds stand as typed.
        if (named("Documento") || named("Fecha Contable") || named("Cuenta") || named("Valor") ||
            named("Fecha Factura"))
            return {};
        if (named("Vendedor") || named("Cobrador")) {
            GLO::STRING = level;
            FUN().FUNCIONARIO = code;
            return {Staff, &FUNLLAVE, [] { return FUN().FUNCIONARIO.str(); }};
        }
        if (named("Terceros")) {
            PRO().clear();
            PRO().IDTERCERO = code;
            return {ThirdParties, &PROLLAVE, [] { return PRO().IDTERCERO.str(); }};
        }
        // A dimension, and any other level: its values by the level's name.
        GLO::INDICE = level;
        if (GLO::QCL().IND_CIA != 0) {
            DTX().clear();
            DTX().COMPANIA = GLO::CIAUSR.str();
            DTX().INDICE = level;
            DTX().CODIGO = code;
            return {CompanyValues, &DTXLLAVE, [] { return DTX().CODIGO.str(); }};
        }
        DTS().clear();
        DTS().INDICE = level;
        DTS().CODIGO = code;
        return {SharedValues, &DTSLLAVE, [] { return DTS().CODIGO.str(); }};
    }

    int typedBound(bool lower) {
        const QString name = lower ? Lower : Upper;
        const QString code = bound(lower).clip();
        if (!code.isEmpty() || window().control(name).required) {
            const Catalogue c = prime(code);
            if (c.key && !zort::data::ctx().file(c.key->table()).tryFetch(*c.key)) {
                if (Run(c.procedure, Request::Select) != Response::Completed) {
                    window().setFocus(window().control(name).name);
                    Display();
                    return Level::Notify;
                }
                bound(lower) = c.chosen();
            }
        }
        return lowerIntoUpper(lower);
    }

    int pressedBound(bool lower) {
        if (named("Fecha Factura")) {
            bool ok = false;
            const int day = bound(lower).clip().toInt(&ok);
            bound(lower) = QString::number(zort::security::O_CALENDAR(ok ? day : 0));
        } else if (!named("Valor")) {
            const Catalogue c = prime(bound(lower).clip());
            if (c.key && Run(c.procedure, Request::Select) == Response::Completed) bound(lower) = c.chosen();
        }
        return lowerIntoUpper(lower);
    }

    // An empty upper bound takes the lower one, once the lower one stands.
    int lowerIntoUpper(bool lower) {
        if (lower && GLO::QCL().HASTA.isBlank()) GLO::QCL().HASTA = GLO::QCL().DESDE.str();
        Display();
        return Level::Benign;
    }
};

const QString Levels = QStringLiteral("?LIST1");

class WinClaFCTWindow final : public BrowseManager {
public:
    WinClaFCTWindow()
        : BrowseManager(QStringLiteral("Zort1:winclaFCT"),
                        QStringLiteral("Seleccion de Campos de Clasificacion")) {
        tab(names::Tab1, QStringLiteral("Indicar Forma de Clasificacion"));
        levels_ = &addList(Levels, GLO::QCL);
        levels_->column(&GLO::QCLRow::CNS, QStringLiteral("Prioridad"), QStringLiteral("@n3"))
            .column(&GLO::QCLRow::CLASIFICA, QStringLiteral("Clasificacion"), QStringLiteral("@s60"))
            .column(&GLO::QCLRow::DESDE, QStringLiteral("Desde"), QStringLiteral("@s20"))
            .column(&GLO::QCLRow::HASTA, QStringLiteral("Hasta"), QStringLiteral("@s20"))
            .column(&GLO::QCLRow::CAMPO, {}, QStringLiteral("@s40"));
        window().control(Levels).tab = names::Tab1;
        outsideTabs();
        button(kButton2, QStringLiteral("Indicar Clasificacion"));
        button(LowerButton, QStringLiteral("Aceptar"));
        button(kCancel, QStringLiteral("Cancelar"));
        setCancelControl(kCancel);

        onAccepted(kButton2, [this](Control&) {
            if (!GLO::QCL.get(levels_->selected())) return Level::Benign;
            zort::data::ctx().GlobalRequest = 0;
            FrmQCLFCT();
            GLO::QCL.sort(&GLO::QCLRow::ORDEN_CNS);
            levels_->resetFromFile();
            return Level::Benign;
        });
        onPressed(LowerButton, [this] {
            GLO::FILTRADO = "";
            GLO::ORDEN = "";
            for (const GLO::QCLRow& level : GLO::QCL)
                if (level.CNS > 0) {
                    GLO::ORDEN = level.CAMPO.clip();
                    break;
                }
            if (GLO::ORDEN.isBlank())
                zort::runtime::Message(QStringLiteral("No Indico Clasificacion"), {},
                                       zort::runtime::Icon::Information, zort::runtime::Button::OK);
            GLO::FILTRADO = "";
            GLO::ORDEN = "";
            close(Response::Completed);
        });

        secure({Levels, kButton2, LowerButton, kCancel});
    }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override { return {&FCT.def()}; }

    int SetUp() override {
        if (GLO::QCL.count() == 0) fillStandardLevels();
        levels_->resetFromFile();
        levels_->selectRow(1);
        window().setFocus(window().control(Levels).name);
        return Level::Benign;
    }

private:
    MemoryList<GLO::QCLRow>* levels_ = nullptr;
};

} // namespace

void winclaFCT() {
    WinClaFCTWindow().Run();
}

void FrmQCLFCT() {
    FrmQCLFCTWindow().Run();
}

} // namespace zort1
