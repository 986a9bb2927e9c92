// The rebuild of a commitment's items from its transaction template: the refusal of a commitment
// whose items are ordered, posted or paid, the optional rows the user picks, the deletion of the
// generated items, the split of the value into instalments and the one-time pass.
//
// Like Generacion, these are routines over the commitments browse's working state (TotalesLOC)
// and the calling thread's buffers: FCT holds the commitment. The deletion of the generated items,
// the generation of the new ones and the header's totals are written in one transaction over FCT
// and FCTI, all or nothing, after every question to the user and before the item forms; a
// statement the database refuses in it stops the generation and undoes the whole rebuild. When
// the tables are held by another user the rebuild says so in the module's words and does nothing.
#pragma once

#include "plan/generacion.h"

#include <functional>
#include <optional>
#include <set>

namespace zort::plan {

// Called with the name of each step of a rebuild's writing once it is done ("deleted": the old
// lines gone, the new ones not yet written); empty in normal use. Tests stop the work there.
inline std::function<void(const char* step)> rebuildStepHook;

class Cuotas {
public:
    Cuotas(TotalesLOC& loc, const TotalesSettings& settings, TotalesHooks hooks = {});

    // The item action of the items list: `rows` is the number of items shown, `number` the update
    // number, `frmFCTi` the item handling. Leaves GlobalResponse as the handling set it, or
    // cancelled after a rebuild.
    void Gen_FCTI_(int rows, int number, const std::function<void()>& frmFCTi);
    // A rebuild of the commitment in the FCT buffer; nothing happens without its template header.
    void crea_PPc();
    // The same rebuild inside the transaction of a save that writes the commitment (FCT and FCTI
    // taken), in three steps on one object. First the questions, before the save takes its tables:
    // the template header (false: there is none and nothing is rebuilt), the settings and the
    // optional rows the person picks.
    bool askForRebuild();
    // Then, in the save's transaction once the commitment is written: the check, the deletion,
    // the new lines and their totals; after a refused check (ordered, posted or paid items), the
    // totals alone. Nothing is told and no form opens here. False when the database refused a
    // statement: the status holds the first refusal, and the save is to be rolled back.
    bool rebuildInSave();
    // Act_Ga_In in the same save's transaction, after rebuildInSave or alone, on a change whose
    // instalment value was `vrGasto`: nothing told, no form opened. False when the database
    // refused a statement: the status holds the first refusal.
    bool Act_Ga_InInSave(double vrGasto);
    // Once the save is committed: the check's refusal told, the lines that need data completed,
    // distributed and totalled, the balancing line's form opened.
    void afterSave();
    // False when the rebuild was refused or stopped by a refused statement.
    bool Genera_PPc();
    void Carga_QTRFI();
    void Lee_Variables();
    bool HayTipo_A();
    bool HayTipo_R();
    bool HayTipo_V();
    bool HayTipo_N();
    bool HayTipo_O();
    bool HayTipo_D();
    // LOC.ERR from the commitment's items; false when the statement is refused.
    bool REVISA_PPC();
    // Deletes the items not entered by hand; false when the statement is refused.
    bool Borra_Items();
    void Genera_Cuotas();
    void Reparte_Cuotas();
    void Genera_UnaVez();
    void Limpia_Item();
    // After a completed change of the commitment (`response`, `request`) whose instalment amount
    // was `vrGasto` before: the items' values follow the new FCT:CUOTA, then the totals.
    void Act_Ga_In(int response, int request, double vrGasto);

    // The number of instalments of a term, a grace period and the days per instalment; 0 or
    // below means none.
    static int instalmentCount(int plazo, int grace, int amortizacion);

    TotalesLOC& LOC;

private:
    bool hasKind(const char* tp, const char* ntz, const char* kind) const;
    // The queues emptied and the template header read (crea_PPc's start); false when it is missing.
    bool templateHeader();
    // Genera_PPc's steps before its transaction: the settings, the optional rows, the third party.
    void askOptionalRows();
    // REVISA_PPC between its two trace lines.
    bool checkTraced();
    // After the rebuild's commit: the lines that need data, their distribution and totals, and the
    // balancing line's form.
    void completeGenerated();
    // Act_Ga_In's work once it applies; false when a statement was refused in a save.
    bool followInstalment(double vrGasto);
    bool send(const QString& statement);
    // Borra_Items and Genera_Cuotas in the transaction Genera_PPc began (`own`: committed or rolled
    // back here); false when anything was refused.
    bool rebuild(bool own);
    // The database's refusal shown with its code; false.
    static bool sayStatus(const ErrorStatus& why);
    // Whether a refused statement stops the generation in hand.
    bool stopped() const;
    void trace(const QString& line);

    TotalesSettings set_;
    TotalesHooks hooks_;
    std::optional<std::set<int>> left_; // the numbers of the items Borra_Items left
    // What the check and the deletion read of an item.
    struct CheckedItem {
        QString ESTADO;
        double ACUM_PAG = 0;
        QString MCPCNS;
        int IDMANUAL = 0; // read as a number
        std::int16_t N_CUOTA = 0;
        // A base line entered by hand (normal imputation, not the payable line, a withholding or
        // an advance), with its signed value: DB and CR apart.
        bool handBase = false;
        double VR_TOTAL = 0;
        QString DB_CR;
    };
    // The rows of the items statement just sent.
    static std::vector<CheckedItem> checkedItems();
    // The items REVISA_PPC read in a transaction, for Borra_Items to delete from.
    std::optional<std::vector<CheckedItem>> checked_;
    // The last Genera_PPc wrote the header's totals after its last line, and no form has opened
    // on a line since.
    bool totalsCurrent_ = false;
    // Inside a save's transaction: refusals are left in the status for the save to tell, and the
    // check's own refusal (LOC.ERR) waits for afterSave.
    bool inSave_ = false;
    int refusedCheck_ = 0;
    bool rebuiltInSave_ = false;
    Generacion gen_;
    Totales totales_;
};

} // namespace zort::plan
