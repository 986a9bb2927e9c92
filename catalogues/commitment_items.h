// The list of commitments over their items that the review, the statement and the other queries
// show: the open commitments of the company and class above, the items of the highlighted one
// below, each row with its balance and its days overdue or to due against GLO:F_D, the overdue
// cell red on yellow, the third party's name and the imputation's description looked up for the
// row. A window declares it once through CommitmentItemsBrowse: its columns, titles and the
// conditions that narrow each list are data it hands over; the look-ups, the computed values, the
// class opening and the change of class are written here.
#pragma once

#include "frame/look_ups.h"
#include "platform/framework/browse_manager.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <vector>

namespace zort1 {

// What a column shows: a field of the row, or a value computed for the row (State: "Anulado" for
// a commitment whose ESTADO is not blank).
enum class Shown { Field, Balance, DaysPast, DaysAhead, State };

struct ItemsColumn {
    const char* field; // the row's field, for Shown::Field
    const char* header;
    const char* picture;
    const char* group = "";
    Shown shown = Shown::Field;
};

// The eleven columns of a commitment row, from the third party to the calendar type; the day
// columns "-" and "+" under "Dias".
const std::vector<ItemsColumn>& commitmentColumns();
// The same followed by the collector's and the seller's codes.
std::vector<ItemsColumn> commitmentColumnsWithStaff();
// The ten columns of an item row, from the instalment number to its state.
const std::vector<ItemsColumn>& itemColumns();

// The columns with the two day columns given way to one column `by`, where they stood.
std::vector<ItemsColumn> daysReplacedBy(std::vector<ItemsColumn> columns, const ItemsColumn& by);
// The columns without the one of field `field`.
std::vector<ItemsColumn> without(std::vector<ItemsColumn> columns, const char* field);

// Window titles by class: none, payables ("P"), receivables ("C").
struct ClassTitles {
    QString none, payables, receivables;
};

// "Programadas" in GLO:TP_REV, letter case aside; anything else is the general kind.
bool programadas();
// The kind as the top line shows it: `general`, or `scheduled` ("Programadas al ") and GLO:F_D.
QString reviewKind(const QString& scheduled = QStringLiteral("Programadas al "),
                   const QString& general = QStringLiteral("General"));
// The top line with the range kind of GLO:SELEC after it: " Por Tercero", " Por Vendedor" or
// " Por Cobrador"; any other kind adds nothing.
QString withRange(const QString& top);
// The range of GLO:SELEC over a list of commitments (alias A): the third party's, the seller's or
// the collector's code from GLO:DESDE to GLO:HASTA, both included, compared as text (blank bounds
// are ordinary bounds); empty for any other kind.
QString rangeCondition();
// Kept by a row due by GLO:F_D: the due date `column` (alias A) at most the reference date, no
// date counting as day 0.
QString dueBy(const QString& column);
// An employee's name as the lists show it: the first name field, one blank, the second, each
// clipped; a single blank for a code that is blank or not on file. Leaves FUN as it read it.
QString staffName(const QString& code);
// SQL conditions over a list's table (alias A) that keep exactly the open rows the review lists:
// active commitments (blank ESTADO) with something left to pay or collect (VR_TOTAL above
// ACUM_PAG, unrounded) and, in "Programadas", due by GLO:F_D (no due date counts as day 0);
// items likewise, whatever their state. Values through FNSQLFMT.
// With `paidToo`, the general kind also keeps what is paid in full (VR_TOTAL equal to ACUM_PAG),
// never what is overpaid.
QString openCommitments(bool paidToo = false);
QString openItems(bool paidToo = false);
// The commitments list's range on FCTLLAVE: the company signed in and GLO:CLASE.
QVariantList companyAndClass();

class CommitmentItemsBrowse : public zort::framework::BrowseManager {
public:
    // The window's shared locals: the class word, the top line and the six computed values.
    struct Locals {
        QString CLASE, PROGRA;
        QString ASE, COB; // the seller's and the collector's names, when the window shows them
        QString ESTADO;   // the commitment's state as shown
        double FCTSALDO = 0, SALDOPPC = 0;
        std::int32_t FCTDIAS_A = 0, FCTDIAS_D = 0, PPCDIAS_A = 0, PPCDIAS_D = 0;
    } LOC;

    CommitmentItemsBrowse(const QString& securityName, const QString& caption, ClassTitles titles);

protected:
    // The top line: the class word, the kind (unless `withKind` is false) and the class list
    // "?GLO:CLASE".
    void declareTopLine(bool withKind = true);
    // The commitments list "?BROWSE:1", its entry locator "?FCT:IDTERCERO" (declared by the
    // window) and the third party read for each row; with `keyOrder` its one order, FCTLLAVE
    // within companyAndClass(), else the window declares its orders.
    zort::framework::BrowseList& declareCommitments(const std::vector<ItemsColumn>& columns,
                                                    bool keyOrder = true);
    // The items list "?LIST" over FCTILLAVE, the highlighted commitment's items, reloaded as the
    // selection moves; the imputation read for each row.
    zort::framework::BrowseList& declareItems(const std::vector<ItemsColumn>& columns);

    // The seller's and the collector's names of each commitment row, into LOC.ASE and LOC.COB,
    // shown by the texts "?LOC:COB" and "?LOC:ASE", declared here in that order.
    void declareStaffNames();
    // What the rows' own code above reads of a commitment beside the list's columns: for a
    // list that reads only those (BrowseList::readsOnly).
    static QStringList commitmentRowReads();
    // A button that chooses the highlighted commitment: the window closes completed with it in
    // the FCT buffer.
    void declareSelect(const QString& button, const QString& text);

    // The conditions of the two lists; the window's own, the open rows by default. Read when the
    // window opens and when the class changes.
    virtual QString commitmentCondition() const { return openCommitments(); }
    virtual QString itemCondition() const { return openItems(); }

    // Opening: the company, the class (the host's, with the class list disabled, else "P"), the
    // titles, the top line and the two lists loaded under their conditions. A condition the
    // database refuses is told as a plain message; the list then shows no rows.
    int SetUp() override;
    // The class word, the class list and the title, by GLO:CLASE.
    void MuestraClase();
    // Both lists under their conditions as they read now (the items first, so that the
    // commitments' load fills them for its first row). A condition the database refuses is told
    // as a plain message; that list then shows no rows.
    void applyConditions();
    // After every event, the highlighted rows' look-ups and computed values are theirs again: the
    // rows drawn after them had left their own in the buffers.
    int TakeEvent() override;

    zort::framework::BrowseList* commitments_ = nullptr;
    zort::framework::BrowseList* items_ = nullptr;

private:
    void restoreSelected();
    void addColumns(zort::framework::BrowseList& list, const std::vector<ItemsColumn>& columns, bool item);
    ClassTitles titles_;
    int pastColumn_ = -1;
    ThirdPartiesOfRows parties_; // the third parties read for the commitments' redraw
};

} // namespace zort1
