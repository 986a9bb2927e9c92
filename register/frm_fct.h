// FrmFCT: the form of one commitment header (FCT), payable or receivable, opened by the register to
// insert, change, delete or view it. It checks the third party (inactive, employee), proposes the
// defaults of the class, the third party and the transaction, keeps the day inside the period of
// installation type "1", derives the due date and the deferral's end, and on completion refuses a
// number already used, numbers the document by its type's prefix, draws the equivalent document
// and moves the items to a new third party.
//
// A variant of the form is this class with its own switches (FormSwitches) and a few overridden
// steps: the showing routines, the settings, the third-party checks and the checks of OK.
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
#include <optional>
#include <vector>

namespace zort1 {

// What a variant of the form leaves out or does its own way; the register's own form has the
// defaults.
struct FormSwitches {
    // The name the user's rights and the control rules are kept under.
    QString securityName = QStringLiteral("zort1:FrmFCT");
    // The reception date (?FCT:F_CANCELADO and its calendar) follows "Fct:MNJ_FRecepcion"; off:
    // the window has neither control and the setting is not read.
    bool receptionDate = true;
    // A type numbered by consecutive (CFTP IND_CONSECUTIVO 1) draws the number of a new
    // commitment from its prefix, and the number field is neither typed nor required; off: every
    // number is typed.
    bool prefixNumbering = true;
    // A third party whose "Pro:Estado" is "1" is refused when its code is accepted; off: every
    // third party passes on to its defaults.
    bool inactiveCheck = true;
    // "Fct:SinCeros" is read when the form opens ("S" drops the drawn number's leading zeros);
    // off: the number is kept as drawn.
    bool readsSinCeros = true;
    // A numbered type without a prefix draws under the class and "FCT" ("PFCT"); off: under "FCT"
    // and the class ("FCTP").
    bool classFirstPrefix = true;
    // The default term of a new commitment (Plazo_Def), after the third party and after the
    // transaction: a term not above 0 takes the template's, then the third party's. Off: after
    // the transaction only, and only a term of exactly 0 takes the template's.
    bool partyTermDefault = true;
    // An accepted term is kept in GLO:PLAZO too, where the order lines read it.
    bool termToGlobal = false;
};

class FrmFCT : public zort::framework::FormManager {
public:
    // The period (year of four digits, month of two) and the automatic date (1: a new receivable
    // takes the period and today's day) as the register passes them; all may be left out.
    FrmFCT(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0,
           FormSwitches switches = {});

    // Runs the form on GlobalRequest; GlobalResponse then holds the outcome.
    static void open(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0,
                     FormSwitches switches = {});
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
    virtual void Hab_Recepcion();
    virtual void Hab_Convenio();
    virtual void Hab_Aplicacion();
    virtual void Hab_Cuotas();
    virtual void Hab_VendCob();
    virtual void Hab_Diferido();
    virtual void Hab_Tipo();
    // The settings of the form and the automatic date of a new receivable.
    virtual void Lee_Variables();
    // The document type and subtype of the record into their buffers (cleared when missing).
    virtual void Lee_Tipos();
    // The third party whose identification number is the code, when there is one, into PRO. A
    // refused statement goes to the clipboard and to an error stop.
    void Busca_NIT();
    // The third party's variables: discount text, term and due date; a receivable's city.
    void Var_Tercero();
    // The third-party checks and defaults after its code is accepted. False when it is inactive
    // (the message said so and nothing was taken from it).
    virtual bool TerceroAceptado();
    virtual bool Val_Inactivo();
    void Trans_Categoria();
    void Val_EMP();
    // The default term and amortisation of a new commitment, as the switch partyTermDefault says.
    void Plazo_Def();
    // The due date from the date and the term. False, with the message shown and the due date
    // untouched, when no day number holds the sum (a term from settings far out of range).
    bool VenceConPlazo();
    // The deferral's end from its start, calendar and periods.
    void Calc_FinDfr();
    // 1 in LOC.MesCerrado when a month of the deferral's range is closed.
    void Val_MesCerrado();
    // The items of the commitment that had the old third party take the new one. False, with the
    // database's message shown, when the statement is refused.
    bool Act_TerceroFCTI();

    const FormSwitches& switches() const { return switches_; }

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;

    int SetUp() override;
    void BeforeAsk() override;
    void PrimeFields() override;
    // The insert's number checks and numbering, the change's due date, the period columns, then
    // the write; a change writes the header and moves the items in one transaction.
    int TakeCompleted() override;
    void reportRefusal() override;

    // The checks and steps of OK, in their order: false, or a level other than Benign (with its
    // message shown), keeps the form open.
    // The deferral's dates: the start not after the end, no closed month in the range.
    virtual bool deferralAccepted();
    // A new commitment's number not used yet by the company and class.
    virtual int numberUnused();
    // A new commitment of a type numbered by consecutive takes the next number of its prefix
    // (only with the switch prefixNumbering). Run inside the save's transaction: a refusal is
    // told once rolled back.
    virtual int numberByPrefix();
    // A new payable whose third party needs it takes an equivalent document number; as above.
    virtual int equivalentDocument();
    // Whether the record's type numbers its commitments by consecutive, as the switches allow.
    bool numberedByType() const;

private:
    void declareWindow();
    void declareHandlers();
    void calendar(zort::Date& date);
    // Shows or hides a control, and makes it required or not, on the form's own account.
    void show(const QString& name, bool shown = true);
    void require(const QString& name, bool required);
    void periodColumns();
    // Whether another commitment of the company and class has the record's number.
    bool numberTaken();
    QString className() const;

    QString year_;
    QString month_;
    std::uint8_t autoDate_ = 0;
    FormSwitches switches_;
    bool classNameSaved_ = false;
    bool refuseOnOpen_ = false;
};

} // namespace zort1
