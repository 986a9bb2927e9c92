// Update forms over one table: the record prepared for the request (a new one cleared and primed,
// or the one in the buffer read again), the fields bound by their controls' names, the required
// fields, the save through the table's file manager when the user completes the form, view mode
// (no OK, nothing saved) and the field history key, which brings back a field's value as this
// form last saved it on this thread.
//
// A form declares its table by its primary key, its controls as rows (bound by their names to
// the table's fields), and its defaults:
//
//     FrmTest() : FormManager("zort1:FrmTest", "Registro", FCTLLAVE0) {
//         entry("?FCT:N_FACTURA", "Numero :").mandatory();
//         ... button("?OK", "&Aceptar"), button("?Cancel", "&Cancelar") ...
//         setOkControl("?OK");
//         setCancelControl("?Cancel");
//     }
//     void PrimeFields() override { FCT().CLASE = "P"; }
//
// A write the database refuses (a taken key, a lost row) is shown to the user through the error
// manager in use (a plain message when there is none); the form stays open with what was typed.
#pragma once

#include "platform/data/table.h"
#include "platform/framework/secured_window.h"

#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace zort::framework {

class FormManager : public SecuredWindow {
public:
    FormManager(const QString& securityName, const QString& caption, data::KeyRef primaryKey);

    // A form opened to view returns Cancelled whatever happened.
    int Run() override;
    using SecuredWindow::Run;
    // The required fields, then the write of the request: insert, change or delete of the record.
    // A refused write keeps the form open (Notify). When the window that opened the form completes
    // its saves, or the form declares bounds (atMost), the write goes in one transaction with the
    // window's writes and the bounds' reads (saveInTransaction).
    int TakeCompleted() override;
    // The history key on a bound field: its value as last saved.
    int TakeWindowEvent() override;

    // A save that writes more than the record: one transaction over `tables` holds the record's
    // write and the window's own writes, so they are kept together or not at all.
    struct TransactionalSave {
        QStringList tables;
        // Inside the transaction, before the record's write (a number taken again); false stops.
        std::function<bool()> before = {};
        // The window's own writes, after the record's; false rolls the record's write back too.
        std::function<bool()> after = {};
        // After a rollback, before the refusal is told: `written` says the record's write had
        // gone through (the buffer may be put back as typed).
        std::function<void(bool written)> undone = {};
        // The tables are held by another user; default: the refusal told as a plain message.
        std::function<void()> busy = {};
    };
    // The completion as TakeCompleted does it (the bounds' own checks, the required fields, then
    // the request's write), inside one transaction: begin, the bounds' limits (their tables taken
    // too; not for a delete), `before`, the write, `after`, the writes of the window that opened
    // the form when it completes the form's saves (completeSavesOf; their tables taken too, their
    // questions asked before the transaction begins), commit. With no tables given the form's own table is
    // taken. Any refusal rolls back first and then is told (the step's own words given to tellAfterRollback,
    // else reportRefusal), so no message is up while the tables are held; the form stays open with what was
    // typed (Notify, response Cancelled). Returns Benign with the window closing Completed when saved.
    int saveInTransaction(const TransactionalSave& save);

    const data::TableDef& table() const { return key_.table(); }

    // The closing buttons of a form, in their row: OK completes the form, Cancel cancels it, and
    // Help says no help is installed.
    struct ClosingButtons {
        QString okText = QStringLiteral("Aceptar");
        QString cancelText = QStringLiteral("Cancelar");
        QString helpText = QStringLiteral("Ayuda");
        QString ok = QStringLiteral("?OK");
        QString cancel = QStringLiteral("?Cancel");
        QString help = QStringLiteral("?Help");
    };
    void closingButtons(const ClosingButtons& names);

    // The status texts of the requests ("View Record" for view is fixed).
    void setActionTexts(const QString& insert, const QString& change, const QString& remove);

protected:
    // Fields of the form's own table go into the history too.
    void fieldBound(const QString& control, const data::TableDef& table, int field) override;
    // The defaults of a new record, after the buffer is cleared and the caller's primes are in.
    virtual void PrimeFields() {}

    bool updatesByRequest() const override { return true; }
    std::vector<const data::TableDef*> usedTables() const override { return {&table()}; }
    // Field rules are read for this table whenever the form lists field controls.
    QString fieldRuleTable() const override;

    void DeclareHistory() override;
    // PrimeUpdate: insert clears the buffer, puts back what the caller primed (primeNewRecord)
    // and primes it; change and delete read again the row of the buffer's primary key, and the
    // form does not open (Notify) when it is gone; view prepares nothing and shows the buffer.
    int PrepareRecord() override;
    QString ActionText() const override;
    // Tells the user why the database refused the write (the status holds it): through the error
    // manager in use, a plain message when there is none.
    virtual void reportRefusal();
    // A step of saveInTransaction that refuses says here what is to be told once rolled back.
    void tellAfterRollback(std::function<void()> tell) { pendingTell_ = std::move(tell); }

private:
    void rememberSaved();
    // What the window that opened this form writes with its save; null when nothing.
    const SaveCompletion* completionOfCaller() const;
    // Required fields (not for a delete): Benign when the window is closing Completed.
    int readyToWrite();
    // The request's insert, change or delete through the table's file manager (quiet).
    bool writeRecord();
    // The completion taken back: the form stays open with what was typed.
    void keepOpen();

    std::function<void()> pendingTell_;

    data::KeyRef key_;
    std::map<QString, int> historyFields_; // control (upper case) -> field
    QString insertText_ = QStringLiteral("Record Will Be Added");
    QString changeText_ = QStringLiteral("Record Will Be Changed");
    QString deleteText_ = QStringLiteral("Record Will Be Deleted");
};

} // namespace zort::framework
