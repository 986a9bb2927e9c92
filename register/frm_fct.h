// FrmFCT: the form of one commitment header (FCT), payable or receivable, opened by the register to
// insert, change, delete or view it. It checks the third party (inactive, employee), proposes the
// defaults of the class, the third party and the transaction, keeps the day inside the period of
// installation type "1", derives the due date and the deferral's end, and on completion refuses a
// number already used, numbers the document by its type's prefix, draws the equivalent document
// and moves the items to a new third party.
//
// The form expects this thread's VCF buffer to hold the class's parameters (the register loads
// them); it never reads VCF itself.
#pragma once

#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/data/table.h"
#include "platform/framework/form_manager.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zort1 {

class FrmFCT : public zort::framework::FormManager {
public:
    // The period (year of four digits, month of two) and the automatic date (1: a new receivable
    // takes the period and today's day) as the register passes them; all may be left out.
    FrmFCT(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0);

    // Runs the form on GlobalRequest; GlobalResponse then holds the outcome.
    static void open(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0);
    // Opened by name (the exported procedure table) rather than by the register: the user's own
    // rights on the form decide the request (a missing right gives view).
    static void openByName();
    // Whether the commitment has any line in FCTI, also those the register's list leaves out.
    // Empty when the lines could not be read (the status holds the database's reason).
    static std::optional<bool> hasLines(const QString& cns);

    // Besides the framework's closing, gives the host its class name back.
    int Kill() override;

    // Window state kept for the form's life.
    struct Locals {
        std::int32_t Concepto = 0;
        std::uint8_t RoundFCT = 0;
        std::uint8_t Val_Fecha = 0;
        std::uint8_t MNJ_Convenio = 0;
        zort::String<5> MNJ_FRecepcion;
        zort::CString<5> SinCeros;
        std::int32_t Inactivo = 0;
        zort::CString<21> TerceroAnt;
        zort::CString<5> AnoPer;
        zort::CString<3> MesPer;
        zort::Date FechaIniPer = 0;
        zort::Date FechaFinPer = 0;
        std::uint8_t MesCerrado = 0;
        zort::CString<31> DESCUENTOFIJO;
        zort::String<60> MENSAJE;
        zort::CString<31> ClaseNomAnt; // as wide as GLO:CLASE_NOM, so it comes back whole
    } LOC;

    // Showing, hiding and requiring; each ends with a redisplay.
    void Hab_Recepcion();
    void Hab_Convenio();
    void Hab_Aplicacion();
    void Hab_Cuotas();
    void Hab_VendCob();
    void Hab_Diferido();
    void Hab_Tipo();
    // The settings of the form and the automatic date of a new receivable.
    void Lee_Variables();
    // The document type and subtype of the record into their buffers (cleared when missing).
    void Lee_Tipos();
    // The third party whose identification number is the code, when there is one, into PRO. A
    // refused statement goes to the clipboard and to an error stop.
    void Busca_NIT();
    // The third party's variables: discount text, term and due date; a receivable's city.
    void Var_Tercero();
    // The third-party checks and defaults after its code is accepted. False when it is inactive
    // (the message said so and nothing was taken from it).
    bool TerceroAceptado();
    bool Val_Inactivo();
    void Trans_Categoria();
    void Val_EMP();
    void Plazo_Def();
    // The deferral's end from its start, calendar and periods.
    void Calc_FinDfr();
    // 1 in LOC.MesCerrado when a month of the deferral's range is closed.
    void Val_MesCerrado();
    // The items of the commitment that had the old third party take the new one. False, with the
    // database's message shown, when the statement is refused.
    bool Act_TerceroFCTI();

protected:
    QStringList securedControls() const override;
    QStringList fieldRuleControls() const override;
    std::vector<const zort::data::TableDef*> usedTables() const override;

    int SetUp() override;
    void BeforeAsk() override;
    void PrimeFields() override;
    int TakeAccepted(zort::runtime::Control& control) override;
    // The insert's number checks and numbering, the change's due date, the period columns, then
    // the write; a change writes the header and moves the items in one transaction.
    int TakeCompleted() override;
    void reportRefusal() override;

private:
    // A code looked up in its catalogue: the field and its "..." button, the chooser's number, the
    // key primed from the record, the code copied back, and what follows.
    struct LookUp {
        QString field;
        QString button;
        int procedure;
        zort::data::KeyRef key;
        std::function<void()> prime;
        std::function<void()> copy;
        std::function<void()> after;
    };
    void buildWindow();
    void declareLookUps();
    int acceptField(const LookUp& l);
    int pressButton(const LookUp& l);
    void calendar(zort::Date& date);
    // Shows or hides a control, and makes it required or not, on the form's own account.
    void show(const QString& name, bool shown = true);
    void require(const QString& name, bool required);
    // The deferral's checks on OK; false keeps the form open.
    bool deferralAccepted();
    int completeInsert();
    void periodColumns();
    // Whether another commitment of the company and class has the record's number.
    bool numberTaken();
    QString className() const;

    QString year_;
    QString month_;
    std::uint8_t autoDate_ = 0;
    bool classNameSaved_ = false;
    bool refuseOnOpen_ = false;
    std::vector<LookUp> lookUps_;
};

} // namespace zort1
