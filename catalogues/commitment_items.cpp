// The commitments-over-items list: its columns, its conditions, its look-ups and the class.
#include "catalogues/commitment_items.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/window_prelude.h"
#include "platform/accounting/sql.h"
#include "platform/core/dates.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcti.h"
#include "platform/data/tables/fun.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/list_choice.h"
#include "platform/framework/refusal.h"
#include "platform/framework/window_conventions.h"

#include <QVariant>

namespace zort1 {

namespace {
// Names one control in two places: declareTopLine shows it and then binds it to LOC.PROGRA, so
// both calls must use the same text.
const QString kLocProgra = S("?LOC:PROGRA");
} // namespace

using zort::clip;
using zort::framework::BrowseList;

namespace {

// The day columns are wide enough for a due date decades away, the instalment number for more
// than 99 lines: values the module makes itself show whole.
const std::vector<ItemsColumn> kCommitments{
    {"IDTERCERO", "Tercero", "@s20"},
    {"N_FACTURA", "Factura", "@s16"},
    {"F_FACTURA", "Factura", "@d5.", "Fechas"},
    {"F_VENCE", "Vencimiento :", "@d5.", "Fechas"},
    {"VR_TOTAL", "Valor Total", "@n-15.2"},
    {"VR_FACTURA", "Valor", "@n15.2"},
    {"", "Saldo", "@n-16.2", "", Shown::Balance},
    {"", "-", "@n7", "Dias", Shown::DaysPast},
    {"", "+", "@n7", "Dias", Shown::DaysAhead},
    {"TRANSACCION", "Transacción", "@s2"},
    {"TIPO_CAL", "Tipo de Calendario", "@s1"},
};

// Computed columns leave the field name empty because addColumns reads it only for Shown::Field;
// their values come from LOC, filled for each row by prepareRow.
const std::vector<ItemsColumn> kItems{
    {"N_CUOTA", "Cuota Número :", "@n6"},
    {"IMPUTACION", "Imputacion", "@s16"},
    {"F_P_C", "Vencimiento", "@d5."},
    {"VR_TOTAL", "Valor Total", "@n15.2"},
    {"ACUM_PAG", "Acumulado Pagado", "@n15.2"},
    {"", "Saldo", "@n-16.2", "", Shown::Balance},
    {"DB_CR", "Db/Cr", "@s2"},
    {"", "Antes", "@n7", "Dias", Shown::DaysPast},
    {"", "Despues", "@n7", "Dias", Shown::DaysAhead},
    {"ESTADO", "Estado", "@s1"},
};

} // namespace

// An undated row stands for day 0, which gives three cases: a negative reference date keeps
// nothing, 0 keeps only undated rows, and a positive one keeps undated rows and those due up to
// that day.
QString dueBy(const QString& column) {
    if (GLO::F_D < 0) return S("1 = 0");
    const QString none = column + S(" IS NULL");
    if (GLO::F_D == 0) return none;
    // The outer parentheses matter because callers join this text with AND; without them the OR
    // would let in dated rows that fail the balance test.
    return S("(") + none + S(" OR ") + column + S(" <= ") + FNSQLFMT(zort::isoDate(GLO::F_D)) + S(")");
}

const std::vector<ItemsColumn>& commitmentColumns() {
    return kCommitments;
}

// Works on a copy, so the shared kCommitments stays as it is. The codes go at the end, which
// leaves the position of the day columns unchanged.
std::vector<ItemsColumn> commitmentColumnsWithStaff() {
    std::vector<ItemsColumn> columns = kCommitments;
    columns.push_back({"COBRADOR", "Código del Cobrador :", "@s12"});
    columns.push_back({"VENDEDOR", "Código del Vendedor :", "@s12"});
    return columns;
}

const std::vector<ItemsColumn>& itemColumns() {
    return kItems;
}

// `by` goes in where DaysPast stood and DaysAhead is dropped. From the eleven commitment columns,
// index 7 becomes `by` and index 8 disappears, leaving ten. A list with no DaysPast column never
// receives `by`.
std::vector<ItemsColumn> daysReplacedBy(std::vector<ItemsColumn> columns, const ItemsColumn& by) {
    std::vector<ItemsColumn> out;
    for (const ItemsColumn& c : columns) {
        if (c.shown == Shown::DaysPast) out.push_back(by);
        if (c.shown != Shown::DaysPast && c.shown != Shown::DaysAhead) out.push_back(c);
    }
    return out;
}

std::vector<ItemsColumn> without(std::vector<ItemsColumn> columns, const char* field) {
    std::erase_if(columns, [field](const ItemsColumn& c) {
        // Only Shown::Field columns are compared, so a computed column is never removed, whatever
        // its field holds. Wrapping both sides in QLatin1String compares the characters rather
        // than the pointers.
        return c.shown == Shown::Field && QLatin1String(c.field) == QLatin1String(field);
    });
    return columns;
}

bool programadas() {
    return isAnyCase(GLO::TP_REV.str(), "Programadas");
}

QString reviewKind(const QString& scheduled, const QString& general) {
    if (!programadas()) return general;
    return scheduled + zort::format(GLO::F_D, S("@d6."));
}

namespace {
// The code the range kind tests; empty for none.
QString rangeColumn() {
    if (isAnyCase(GLO::SELEC.str(), "Tercero")) return S("A.IDTERCERO");
    if (isAnyCase(GLO::SELEC.str(), "Vendedor")) return S("A.VENDEDOR");
    if (isAnyCase(GLO::SELEC.str(), "Cobrador")) return S("A.COBRADOR");
    return {};
}
} // namespace

// Tests the same three words as rangeColumn, so the heading and the condition agree; a new range
// kind has to be added to both.
QString withRange(const QString& top) {
    if (isAnyCase(GLO::SELEC.str(), "Tercero")) return clip(top) + S(" Por Tercero");
    if (isAnyCase(GLO::SELEC.str(), "Vendedor")) return clip(top) + S(" Por Vendedor");
    if (isAnyCase(GLO::SELEC.str(), "Cobrador")) return clip(top) + S(" Por Cobrador");
    return top;
}

// With "Vendedor" chosen and bounds 10 and 20, the result asks for A.VENDEDOR from 10 to 20. As
// the comparison is of text, a code 9 falls outside that range. An empty result means no
// restriction, so a caller must not join it with AND unchecked.
QString rangeCondition() {
    const QString column = rangeColumn();
    if (column.isEmpty()) return {};
    return column + S(" >= ") + FNSQLFMT(GLO::DESDE.str()) + S(" AND ") + column + S(" <= ") +
           FNSQLFMT(GLO::HASTA.str());
}

QString staffName(const QString& code) {
    FUN().clear();
    FUN().FUNCIONARIO = code;
    // A blank code is caught first, so no read is made for it. When the read fails the buffer is
    // cleared again, because it still holds the code just assigned.
    if (clip(code).isEmpty() || !FUN.file().tryFetch(FUNLLAVE)) {
        FUN().clear();
        return S(" ");
    }
    return clip(FUN().NOMBRE.str()) + S(" ") + clip(FUN().APELLIDO.str());
}

namespace {
// "Programadas" ignores `paidToo`. For a total of 500, 500 paid passes only the >= form, while 501
// paid fails both.
QString balanceLeft(bool paidToo) {
    return !programadas() && paidToo ? S("A.VR_TOTAL >= A.ACUM_PAG") : S("A.VR_TOTAL > A.ACUM_PAG");
}
} // namespace

QString openCommitments(bool paidToo) {
    QString c = S("A.ESTADO = ") + FNSQLFMT(QString()) + S(" AND ") + balanceLeft(paidToo);
    if (programadas()) c += S(" AND ") + dueBy(S("A.F_VENCE"));
    return c;
}

// Items are dated by F_P_C where commitments use F_VENCE, so in "Programadas" a listed commitment
// can have items that are not yet due and are left out below it.
QString openItems(bool paidToo) {
    QString c = balanceLeft(paidToo);
    if (programadas()) c += S(" AND ") + dueBy(S("A.F_P_C"));
    return c;
}

QVariantList companyAndClass() {
    return {clip(GLO::CIAUSR.str()), clip(GLO::CLASE.str())};
}

CommitmentItemsBrowse::CommitmentItemsBrowse(const QString& securityName, const QString& caption,
                                             ClassTitles titles)
    : BrowseManager(securityName, caption), titles_(std::move(titles)) {}

void CommitmentItemsBrowse::declareTopLine(bool withKind) {
    shows(S("?LOC:CLASE"), S("@s6"), LOC.CLASE);
    if (withKind) shows(kLocProgra, S("@s40"));
    choices(names::Class, S("Compromiso por :"), {{S("Pagar"), S("P")}, {S("Cobrar"), S("C")}});
    // A class other than "P" shows on the second entry; only the person's choice writes the
    // class, so showing it so changes nothing.
    const auto shown = [] { return isAnyCase(GLO::CLASE.str(), "P") ? S("P") : S("C"); };
    bindText(names::Class, shown, [shown](const QString& chosen) {
        if (chosen != shown()) GLO::CLASE = chosen;
    });
    if (withKind) bind(kLocProgra, LOC.PROGRA);
    // The conditions are rebuilt after the title because both depend on GLO::CLASE, which the
    // binding above writes.
    onPressed(names::Class, [this] {
        MuestraClase();
        applyConditions();
    });
}

// `item` picks the set of LOC values that the computed columns show. The lambdas read LOC when
// called, so prepareRow must have run for that row. They capture `this` and never `c`, since the
// vector may be a temporary, as with commitmentColumnsWithStaff().
void CommitmentItemsBrowse::addColumns(BrowseList& list, const std::vector<ItemsColumn>& columns, bool item) {
    for (const ItemsColumn& c : columns) {
        const QString header = S(c.header), picture = S(c.picture), group = S(c.group);
        switch (c.shown) {
        case Shown::Field:
            list.column(S(c.field), header, picture, group);
            break;
        case Shown::Balance:
            list.column([this, item] { return QVariant(item ? LOC.SALDOPPC : LOC.FCTSALDO); }, header,
                        picture, group);
            break;
        case Shown::DaysPast:
            list.column([this, item] { return QVariant(item ? LOC.PPCDIAS_A : LOC.FCTDIAS_A); }, header,
                        picture, group);
            break;
        case Shown::DaysAhead:
            list.column([this, item] { return QVariant(item ? LOC.PPCDIAS_D : LOC.FCTDIAS_D); }, header,
                        picture, group);
            break;
        case Shown::State:
            // LOC.ESTADO is set only by the commitments' prepareRow, so this kind of column
            // belongs to the commitments list.
            list.column([this] { return QVariant(LOC.ESTADO); }, header, picture, group);
            break;
        }
    }
}

BrowseList& CommitmentItemsBrowse::declareCommitments(const std::vector<ItemsColumn>& columns,
                                                      bool keyOrder) {
    commitments_ = &addList(S("?BROWSE:1"), FCT.def());
    addColumns(*commitments_, columns, false);
    // Remembers where the overdue cell stands, 7 for the standard columns. The hidden columns are
    // added after the visible ones, so they do not shift this index.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].shown == Shown::DaysPast) pastColumn_ = static_cast<int>(i);
    // The row code needs fields that the visible columns do not supply: ACUM_PAG for the balance,
    // ESTADO for the state, and CNSFCT to find the items.
    for (const char* f : {"ACUM_PAG", "ESTADO", "CNSFCT", "COMPANIA", "CLASE", "TIPO"})
        commitments_->hiddenColumn(S(f));
    // The range is passed as a function, not as fixed values, because GLO::CLASE can change while
    // the window is open.
    if (keyOrder) commitments_->sortOrder(FCTLLAVE, 2, {}, companyAndClass);
    commitments_->locator(S("?FCT:IDTERCERO"));
    // The rows of a page are mostly a few third parties': each is read once a redraw.
    commitments_->beforeRows = [this] { parties_.clear(); };
    // Works from the FCT buffer and leaves its results in LOC, which holds one row at a time. A
    // total of 1000 with 400 paid gives a balance of 600; an overpaid row gives a negative one.
    commitments_->prepareRow = [this] {
        parties_.read(FCT().IDTERCERO.str());
        LOC.FCTSALDO = FCT().VR_TOTAL - FCT().ACUM_PAG;
        zort::framework::dueDays(FCT().F_VENCE, GLO::F_D, LOC.FCTDIAS_A, LOC.FCTDIAS_D);
        LOC.ESTADO = clip(FCT().ESTADO.str()).isEmpty() ? QString() : S("Anulado");
    };
    commitments_->colours = [this](zort::runtime::ListRow& row) {
        // pastColumn_ stays -1 when the window's columns have no DaysPast, for example after
        // daysReplacedBy; the test prevents indexing the row with it.
        if (pastColumn_ >= 0)
            row[static_cast<size_t>(pastColumn_)].colours =
                zort::framework::overdueColours(LOC.FCTDIAS_A > 0);
    };
    return *commitments_;
}

BrowseList& CommitmentItemsBrowse::declareItems(const std::vector<ItemsColumn>& columns) {
    items_ = &addList(names::List, FCTI.def());
    addColumns(*items_, columns, true);
    // The range reads CNSFCT from the FCT buffer, so that buffer must hold the highlighted
    // commitment whenever the items load.
    items_->hiddenColumn(S("CNSFCT"))
        .sortOrder(FCTILLAVE, 1, {}, [] { return QVariantList{FCT().CNSFCT.str()}; })
        .locator(names::List, BrowseList::LocatorKind::Step);
    items_->prepareRow = [this] {
        fetchOrBlank(IPFLLAVE, [&] {
            IPF().COMPANIA = GLO::CIAUSR.str();
            IPF().IMPUTACION = FCTI().IMPUTACION.str();
        });
        LOC.SALDOPPC = FCTI().VR_TOTAL - FCTI().ACUM_PAG;
        zort::framework::dueDays(FCTI().F_P_C, GLO::F_D, LOC.PPCDIAS_A, LOC.PPCDIAS_D);
    };
    // The link is made only if the commitments list already exists, so a window with both lists
    // must call declareCommitments first.
    if (commitments_) commitments_->refreshes(*items_);
    return *items_;
}

// The class is settled before anything that depends on it: the title, then the conditions. Those
// conditions are virtual, so whatever a window's own versions read must be set before this runs.
int CommitmentItemsBrowse::SetUp() {
    FCT().COMPANIA = GLO::CIAUSR.str();
    enableControl(names::Class);
    if (!clip(GLO::CLASE_NOM.str()).isEmpty()) {
        enableControl(names::Class, false);
        // The first letter of the host's word is the class code: "Cobrar" gives "C".
        GLO::CLASE = clip(GLO::CLASE_NOM.str()).left(1);
    } else {
        GLO::CLASE = "P";
    }
    MuestraClase();
    LOC.PROGRA = reviewKind();
    applyConditions();
    return Level::Benign;
}

void CommitmentItemsBrowse::applyConditions() {
    using zort::framework::tell;
    if (items_ && commitments_) {
        // The commitments' load reads the items of the row it highlights, under their new
        // condition.
        items_->setFilterForNextLoad(itemCondition());
        // One message covers both lists. The items load inside the commitments' load, so their
        // failure is not in setFilter's result and has to be asked for separately.
        if (!commitments_->setFilter(commitmentCondition()) || items_->loadFailed())
            tell(zort::framework::Tell::Message);
    } else {
        if (items_ && !items_->setFilter(itemCondition())) tell(zort::framework::Tell::Message);
        if (commitments_ && !commitments_->setFilter(commitmentCondition()))
            tell(zort::framework::Tell::Message);
    }
    // Loading leaves the buffers and LOC on other rows; the highlighted ones are put back before
    // the window is drawn.
    restoreSelected();
    Display();
}

void CommitmentItemsBrowse::declareStaffNames() {
    // Wraps the prepareRow that declareCommitments installed, so that call must come first. Both
    // names pass through the single FUN buffer and are therefore copied into LOC; afterwards FUN
    // holds the collector's record, or is blank.
    commitments_->prepareRow = [this, common = commitments_->prepareRow] {
        common();
        LOC.ASE = staffName(FCT().VENDEDOR.str());
        LOC.COB = staffName(FCT().COBRADOR.str());
    };
    shows(S("?LOC:COB"), S("@s50"), LOC.COB);
    shows(S("?LOC:ASE"), S("@s50"), LOC.ASE);
}

// Must match what the row code uses: the last two fields serve declareStaffNames, the others the
// prepareRow of declareCommitments. A field newly read there has to be added here too.
QStringList CommitmentItemsBrowse::commitmentRowReads() {
    return {S("IDTERCERO"), S("VR_TOTAL"), S("ACUM_PAG"), S("F_VENCE"),
            S("ESTADO"),    S("VENDEDOR"), S("COBRADOR")};
}

void CommitmentItemsBrowse::declareSelect(const QString& name, const QString& text) {
    button(name, text);
    onAccepted(name, [this](Control&) {
        // The conditions run in order: a row must be chosen, then it is read back into FCT, and
        // only then does the window close. If either fails, the window stays open.
        if (zort::framework::tellWhenNoneChosen(*commitments_, window().caption(), S("elegir")) &&
            commitments_->selectRow(commitments_->selected()))
            close(zort::framework::Response::Completed);
        return Level::Notify;
    });
}

int CommitmentItemsBrowse::TakeEvent() {
    const int level = BrowseManager::TakeEvent();
    restoreSelected();
    return level;
}

// Skips a list the window did not declare and one whose selected row cannot be taken, such as an
// empty list. Running prepareRow again recomputes the LOC values along with the look-ups.
void CommitmentItemsBrowse::restoreSelected() {
    for (BrowseList* list : {commitments_, items_})
        if (list && list->selectRow(list->selected()) && list->prepareRow) list->prepareRow();
}

// The title starts as titles_.none, which remains for a class that is neither "P" nor "C".
void CommitmentItemsBrowse::MuestraClase() {
    LOC.CLASE = is(GLO::CLASE.str(), "C") ? S("Cobrar") : S("Pagar");
    QString title = titles_.none;
    if (isAnyCase(GLO::CLASE.str(), "P")) title = titles_.payables;
    if (isAnyCase(GLO::CLASE.str(), "C")) title = titles_.receivables;
    window().setCaption(title);
    Display();
}

} // namespace zort1
