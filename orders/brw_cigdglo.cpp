// The list of a line's details with their partial values, and the dialog of one partial value.
#include "orders/brw_cigdglo.h"

#include "frame/queues.h"
#include "frame/window_prelude.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/data/tables/cigh.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/trfi.h"
#include "platform/framework/browse_manager.h"

namespace zort1 {

namespace {
const QString kButton3 = S("?Button3");
const QString kQfctiValor = S("?QFCTI:VALOR");
const QString kButton2 = S("?Button2");
} // namespace

using namespace zort;

namespace {

// Numbers in message texts: no grouping, no fixed decimals.
QString plain(double v) {
    return format(v, S("@F"));
}

// The record at hand read by `key`; cleared, after the stop message that names the table, when
// it cannot be read.
template <class Table> void readOrStop(Table& table, data::KeyRef key, const char* name) {
    if (table.file().tryFetch(key)) return;
    runtime::Stop(S("GET ") + S(name) + S(" ") + data::ctx().errorText() + S("  ") +
                  QString::number(data::ctx().errorCode()));
    table().clear();
}

class BrwCigdgloWindow final : public framework::BrowseManager {
public:
    BrwCigdgloWindow() : BrowseManager(S("Zort1:BrwCigdglo"), S("Autorizaciones Parciales")) {
        shows(S("?CIGD:N_FACTURA"), S("@s16")).prompt = S("Factura :  ");
        shows(S("?CIG:IDTERCERO"), S("@s20")).prompt = S("Tercero :  ");
        shows(S("?PRO:RAZONSOCIAL"), S("@s60"));
        tab(S("?Tab1"), S("Items de Factura"));
        details_ = &addList(S("?Browse:1"), CIGH.def());
        details_->column(S("N_CUOTA"), S("Número de la Cuota"), S("@n2"))
            .column(S("IMPUTACION"), S("Imputacion"), S("@s16"))
            .column([this] { return QVariant(description_); }, S("Descripcion"), S("@s60"))
            .column(S("VALOR"), S("Valor"), S("@n-15.2"))
            .column(S("DB_CR"), S("Naturaleza Contable"), S("@s2"))
            .column([this] { return QVariant(saldoppc_); }, S("Saldo"), S("@n-15.2"))
            .column([] { return QVariant(0); }, S("Antes"), S("@n4"), S("Dias"))
            .column([] { return QVariant(0); }, S("Despues"), S("@n4"), S("Dias"))
            .column(S("ESTADO"), S("Estado"), S("@s1"), S("Dias"))
            .column(S("CNSCIG"), S("Nro Interno"), S("@s40"), S("Dias"))
            .sortOrder(CIGHLLAVE, 2, {}, [] {
                return QVariantList{CIGD().CNSCIG.str(), CIGD().CNSFCT.str()};
            });
        details_->validate = [] { return !(CIGH().VALOR < 0); };
        details_->prepareRow = [this] {
            description_ = readDescription();
            QFCTI().N_CUOTA = CIGH().N_CUOTA;
            if (!getInstalment(CIGH().N_CUOTA)) QFCTI().VALOR = 0;
            saldoppc_ = CIGH().VALOR - QFCTI().VALOR;
        };
        outsideTabs();
        button(kButton3, S("Indicar Parcial"));
        button(names::Close, S("Salir"));
        button(names::Help, S("Ayuda"));
        setCancelControl(names::Close);
        onPressed(kButton3, [this] { indicate(); });
        secure({kButton3, names::Close, names::Help});
    }

protected:
    std::vector<const data::TableDef*> usedTables() const override {
        return {&CIG.def(), &IPF.def(),  &FCT.def(),  &TRFI.def(),
                &PRO.def(), &FCTI.def(), &CIGD.def(), &CIGH.def()};
    }

    int SetUp() override {
        CIG().clear();
        CIG().CNSCIG = CIGD().CNSCIG;
        readOrStop(CIG, CIGLLAVE0, "CIG");
        PRO().clear();
        PRO().IDTERCERO = CIG().IDTERCERO;
        readOrStop(PRO, PROLLAVE, "PRO");
        return Level::Benign;
    }

private:
    // The imputation's description in the company, blank when it has none.
    static QString readDescription() {
        IPF().clear();
        IPF().COMPANIA = GLO::CIAUSR.str();
        IPF().IMPUTACION = CIGH().IMPUTACION;
        if (!IPF.file().tryFetch(IPFLLAVE)) IPF().clear();
        return IPF().DESCRIPCION.str();
    }

    void indicate() {
        if (!(details_->selected() >= 1 && details_->selected() <= details_->rowCount())) return;
        const std::int16_t n = CIGH().N_CUOTA;
        if (!getInstalment(n)) {
            QFCTI().N_CUOTA = n;
            QFCTI().VALOR = CIGH().VALOR;
            QFCTI().DETALLE = readDescription().left(60);
        } else {
            runtime::Message(S("Nro de Cuota ") + QString::number(n), S("Con Abono ") + plain(QFCTI().VALOR),
                             runtime::Icon::Information, runtime::Button::OK);
            if (QFCTI().VALOR <= 0) QFCTI().VALOR = CIGH().VALOR;
        }
        putInstalment();
        Display();
        FrmQCIGH();
        details_->resetFromFile();
        Display();
    }

    framework::BrowseList* details_ = nullptr;
    QString description_;
    double saldoppc_ = 0;
};

class FrmQCIGHWindow final : public framework::SecuredWindow {
public:
    FrmQCIGHWindow() : SecuredWindow(S("Zort1:FrmQCIGH"), S("Valor Parcial")) {
        shows(S("?QFCTI:DETALLE"), S("@s60"), QFCTI().DETALLE);
        entry(kQfctiValor, S("Valor :"), S("@n15.2"), QFCTI().VALOR).tip(S("valor"));
        button(kButton2, S("Aceptar"));
        button(names::Cancel, S("Cancelar"));
        setCancelControl(names::Cancel);
        onAccepted(kButton2, [this](Control&) {
            Display();
            if (refusedNegative(QFCTI().VALOR)) {
                window().setFocus(kQfctiValor);
                return Level::Notify;
            }
            if (CIGH().VALOR < QFCTI().VALOR) {
                runtime::Message(S("Valor Parcial de Nro de Cuota ") + QString::number(CIGH().N_CUOTA),
                                 S("Mayor que el Saldo ") + plain(QFCTI().VALOR), runtime::Icon::Information,
                                 runtime::Button::OK);
                QFCTI().VALOR = CIGH().VALOR;
                window().setFocus(kQfctiValor);
                Display();
                return Level::Notify;
            }
            putInstalment();
            close(framework::Response::Completed);
            return Level::Benign;
        });
        onPressed(names::Cancel, [this] {
            Display();
            QFCTI().VALOR = 0;
            putInstalment();
            close(framework::Response::Cancelled);
        });
        // Secured under the spelling its rules are recorded with.
        secure({S("?qfcti:Valor"), kButton2, names::Cancel});
    }

protected:
    std::vector<const data::TableDef*> usedTables() const override { return {&CIGH.def()}; }
};

} // namespace

bool getInstalment(std::int16_t n) {
    for (int i = 1; i <= QFCTI.count(); ++i)
        if (QFCTI.at(i).N_CUOTA == n) return QFCTI.get(i);
    return false;
}

void putInstalment() {
    const std::int16_t n = QFCTI().N_CUOTA;
    for (int i = 1; i <= QFCTI.count(); ++i) {
        if (QFCTI.at(i).N_CUOTA == n) {
            const QFCTIRow row = QFCTI();
            QFCTI.get(i);
            QFCTI() = row;
            QFCTI.put();
            return;
        }
        if (QFCTI.at(i).N_CUOTA > n) return QFCTI.add(i);
    }
    QFCTI.add();
}

void BrwCigdglo() {
    BrwCigdgloWindow w;
    w.Run();
}

void FrmQCIGH() {
    FrmQCIGHWindow w;
    w.Run();
}

} // namespace zort1
