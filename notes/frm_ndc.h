// FrmNDC: the form of a financial note's header (NDC), opened by the notes browse to insert or
// change a note (GlobalRequest) with the browse's period and its automatic-date setting. It primes
// a new note, shows the fields of the installation type, keeps the day inside the period under
// type "1", looks up the third party and the template, binds the note to a commitment through the
// invoice picker and, when the user completes it, offers to split a bound credit note worth more
// than its commitment's balance, refuses a repeated number and numbers a receivables note.
//
// The note form of the application window is this class under another NoteFormConfig: what it
// leaves out, what it adds and its own texts are switches here, never a second copy.
//
// GlobalResponse afterwards: completed when the note was saved, cancelled otherwise (always for
// view). NoteSplitPending is 1 when the user accepted the split of the saved note.
#pragma once

#include "platform/core/text.h"
#include "platform/framework/form_manager.h"
#include "platform/runtime/runtime.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zort1 {

// The parameters of the exported form, one group handed by reference.
struct FrmNDCGroup {
    zort::CString<5> ANO;       // the browse's period year, four digits
    zort::CString<3> MES;       // its month, two digits
    std::uint8_t FECHAAUTO = 0; // 1: a new receivables note takes the period and today's day
};

// What a configuration of the note form shows and checks. The defaults are the browse's form.
struct NoteFormConfig {
    QString securityName = QStringLiteral("Zort1:FrmNDC");
    // The period under installation type "1" and the automatic date.
    QString year;
    QString month;
    std::uint8_t autoDate = 0;
    // The template, the generation list, the remarks and the period are on the form, shown as
    // "NDC:Ind_Transaccion" and the installation type say; off: none of them exists.
    bool transactionFields = true;
    // A new receivables note opens dated with the period and today's day (autoDate 1).
    bool automaticDate = true;
    // A receivables note's number is not typed: drawn from the prefix "NDC" at completion.
    bool numbering = true;
    // A new note's number, third party and note class already held by a live note is refused
    // (F4 switches it off).
    bool duplicateCheck = true;
    // A note completed without its commitment is refused ("Debe Asignar Factura").
    bool invoiceRequired = false;
    // A bound credit note above the balance whose offer was not accepted is refused.
    bool balanceRefusal = true;
    // NoteSplitPending is cleared when the form opens and at each completion; off: the caller's.
    bool clearsSplitFlag = true;
    // An expense value typed while the note value is not above 0 becomes the note value.
    bool expenseFillsValue = true;
    // The accepted invoice number leaves the commitments' filter in GLO::FILTRADO.
    bool invoiceFilter = false;
    int dateIcon = zort::runtime::Icon::Warning;   // the period messages
    int f4Icon = zort::runtime::Icon::Warning;     // the F4 question
    int offerIcon = zort::runtime::Icon::Question; // the split offer
    QString expensePicture = QStringLiteral("@n20.2");
    QString valuePicture = QStringLiteral("@n-20.2");
    // The controls under the security rules, in their order; empty: the browse's form's.
    QStringList secured;
};

class FrmNDC : public zort::framework::FormManager {
public:
    explicit FrmNDC(NoteFormConfig config = {});

    // The browse's form on GlobalRequest with the period and setting given.
    static void open(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0);

    int Kill() override;
    int TakeWindowEvent() override;
    int TakeCompleted() override;

    struct Locals {
        std::uint8_t ValidaNotas = 1;
        std::int32_t IndTransaccion = 0;
        // The period's dates (CPC of the company, year and month), 0 when it has no row.
        zort::Date FechaIni = 0;
        zort::Date FechaFin = 0;
    } LOC;
    zort::CString<5> ANO; // the period shown (IN:ANO, IN:MES)
    zort::CString<3> MES;

    const NoteFormConfig& config() const { return config_; }

    // Opening steps, in their order.
    void VisibilidadTransaccion();
    void SeleccionaGeneracion();
    void CamposPorAplicacion();
    void FechaAutomatica();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    void PrimeFields() override;
    int SetUp() override;
    void BeforeAsk() override;

    // The split offer's text for the value, balance and excess, amounts as the form shows them.
    virtual QString TextoOferta(double value, double balance, double excess) const;
    // The completion's steps before the save; a level other than Benign keeps the form open.
    virtual int ChequeaSaldo();
    virtual int ChequeaDuplicado();
    virtual int NumeraNota();

private:
    void declareWindow();
    void declareHandlers();
    void diaAceptado();
    void facturaAceptada();
    void botonFactura();
    static QString amount(double v);

    NoteFormConfig config_;
};

// The browse's form with the group's period and setting, on the browse's request.
void FrmNDCProcedure(FrmNDCGroup& group);

} // namespace zort1
