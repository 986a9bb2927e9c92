// Generation of a commitment's lines from its transaction template: the lines of one instalment
// with their withholdings and municipal tax, the storing and capping of a generated line, the
// completion of lines in the item form, distributions and the recomputation of bases.
#include "plan/generacion.h"

#include "frame/globals.h"
#include "frame/look_ups.h"
#include "frame/process_log.h"
#include "frame/queues.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/acec.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/ipfb.h"
#include "platform/data/tables/ipfr.h"
#include "platform/data/tables/pdr.h"
#include "platform/data/tables/pdri.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/ret.h"
#include "platform/data/tables/trfi.h"
#include "platform/data/tables/trfp.h"
#include "platform/data/tables/wdum.h"
#include "platform/framework/window_manager.h"
#include "platform/runtime/runtime.h"

#include <cmath>
#include <limits>
#include <set>

namespace zort::plan {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;
namespace Response = zort::framework::Response;

namespace {

constexpr int kCompleted = 1;
// The lines handed to the item form are already stored, so the form is asked to change one; 1 in
// GlobalResponse is its answer for a stored item.
constexpr int kChange = 2;
// A new share is read back a few times at most; a row that never shows up is reported.
constexpr int kReadBackTries = 5;
// Line numbers are 16-bit: both ways of adding lines stop at 32767, since a higher number would
// wrap when it is cast into N_CUOTA.
constexpr int kMaxNumber = std::numeric_limits<std::int16_t>::max();

QString upper(const zort::TextBase& t) {
    return clip(t.str()).toUpper();
}

bool is(const zort::TextBase& t, const char* value) {
    return upper(t) == QLatin1String(value);
}

double fourDecimals(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

bool installationOne() {
    return clip(GLO::TP_APLICACION.str()) == QLatin1String("1");
}

// Dimension names (in capitals) and the line field each one fills.
struct Dimension {
    const char* name;
    zort::CString<21> FCTIRecord::*field;
};
// The names must stay in capitals: dimensionField compares them exactly and its callers pass
// INDICE through upper first. Note that the name DEPTO fills the field DPTO.
const Dimension kDimensions[] = {
    {"AREA", &FCTIRecord::AREA},         {"CCOSTO", &FCTIRecord::CCOSTO},
    {"DEPTO", &FCTIRecord::DPTO},        {"GRUPO", &FCTIRecord::GRUPO},
    {"PRODUCTO", &FCTIRecord::PRODUCTO}, {"PROYECTO", &FCTIRecord::PROYECTO},
    {"SECCION", &FCTIRecord::SECCION},   {"SUBGRUPO", &FCTIRecord::SUBGRUPO},
    {"SUCURSAL", &FCTIRecord::SUCURSAL}, {"UBICACION", &FCTIRecord::UBICACION},
};

} // namespace

// Null for a name outside the table, TERCERO among them, which has its own handling. Callers test
// the result before using it as a member pointer.
zort::CString<21> FCTIRecord::*dimensionField(const QString& name) {
    for (const Dimension& d : kDimensions)
        if (name == QLatin1String(d.name)) return d.field;
    return nullptr;
}

// Expects the part to be a full copy of the source line. Kind P takes a percentage: a value of
// 1000 on a base of 10000 at rate 10, with VALOR 25, becomes 250 and the rate 2.5, the base
// staying as it is. Kind V puts the fixed VALOR in place of the value. Any other kind leaves the
// part at the full value.
void applyShare(FCTIRecord& part, const PDRIRecord& row) {
    const QString kind = upper(row.TIPO);
    if (kind == QLatin1String("P")) {
        part.VR_TOTAL = fourDecimals(part.VR_TOTAL * row.VALOR / 100.0);
        // The rate goes down with the value so that base times rate still gives the part;
        // splitOver recomputes the value from those two under RoundFCT. A zero base gives rate 0.
        if (part.TASA > 0) part.TASA = fourDecimals(dividedBy(part.VR_TOTAL, part.BASE) * 100.0);
    } else if (kind == QLatin1String("V")) {
        part.VR_TOTAL = row.VALOR;
    }
}

namespace {

// IPF must already hold the line's imputation. A concept that is not found leaves RET cleared, so
// the minimum and rate of an earlier line's concept cannot be applied to this one.
void readConcept() {
    RET().clear();
    RET().CONCEPTO = IPF().CPTORETEN;
    if (!RET.file().tryFetch(RETLLAVE)) RET().clear();
}

// The rows of the commitment's transaction template.
QString templateStatement() {
    return templateRowsStatement(FCT().TRANSACCION.str());
}

// A row that generates, for payables ("CXP") or receivables ("CXC") as the class.
bool generatesFor(const QString& clase) {
    // IND_GEN 0 rules a row out for every class. A class other than P or C takes the row whatever
    // its APLICARA says.
    if (TRFI().IND_GEN == 0) return false;
    if (clase == QLatin1String("P")) return is(TRFI().APLICARA, "CXP");
    if (clase == QLatin1String("C")) return is(TRFI().APLICARA, "CXC");
    return true;
}

bool generatesForClass() {
    return generatesFor(clip(FCT().CLASE.str()));
}

// The municipal tax of the commitment's city and the third party's activity; cleared when none.
bool readMunicipalTax() {
    ACEC().clear();
    ACEC().CIUDAD = clip(FCT().CIUDAD.str());
    ACEC().ACTIVIDAD = clip(PRO().ACTIVIDAD.str());
    if (ACEC.file().tryFetch(ACECLLAVE)) return true;
    ACEC().clear();
    return false;
}

void reteicaMessage(const QString& text) {
    runtime::Message(text, QStringLiteral("Reteica no se Puede Calcular"), runtime::Icon::Information,
                     QStringLiteral("&Aceptar"));
}

} // namespace

// Zero for a zero divisor, so a line with no rate gets base 0 instead of an infinity that would be
// stored and compared with minimums.
double dividedBy(double a, double b) {
    return b == 0 ? 0.0 : a / b;
}

bool sendShowingError(data::FileManager& file, const QString& statement, bool codeFirst) {
    if (file.trySql(statement)) return true;
    const QString reason = clip(data::ctx().status().reason());
    runtime::Message(codeFirst ? QString::number(data::ctx().errorCode()) + QLatin1Char(' ') + reason
                               : reason);
    return false;
}

// Lines are numbered as they are generated, so this order also decides the order of the item
// numbers.
QString templateRowsOrder() {
    return QStringLiteral(" ORDER BY TRFI.COMPANIA,TRFI.TRANSACCION,TRFI.IMPUTACION,TRFI.ITEM");
}

QString templateRowsStatement(const QString& transaction) {
    return "SELECT * FROM TRFI WHERE TRFI.COMPANIA = " + FNSQLFMT(GLO::CIAUSR.str()) + " AND " +
           "TRFI.TRANSACCION = " + FNSQLFMT(transaction) + templateRowsOrder();
}

// Reads under the user's company, not the commitment's. When there is no such imputation IPF stays
// cleared, so a caller that goes on sees blank kinds rather than those of the imputation read
// before.
bool readImputation(const zort::TextBase& imputation) {
    IPF().clear();
    IPF().COMPANIA = GLO::CIAUSR;
    IPF().IMPUTACION = imputation.str();
    if (IPF.file().tryFetch(IPFLLAVE)) return true;
    IPF().clear();
    return false;
}

namespace {

// The rows of the transaction's template, each with its imputation; IPF is left as it was. False
// when the select was refused (the error code and the text shown).
bool readTemplateRows(const QString& transaction, std::vector<TemplateRead>& out) {
    if (!sendShowingError(TRFI.file(), templateRowsStatement(transaction), true)) return false;
    const IPFRecord before = IPF();
    for (const TRFIRecord& row : rowsOf(TRFI.file(), TRFI())) {
        // The read fills the IPF buffer while this entry is being built, which is why the
        // imputation is copied into the entry in the next statement and not here.
        TemplateRead read{row, {}, readImputation(row.IMPUTACION)};
        read.imputation = IPF();
        out.push_back(std::move(read));
    }
    IPF() = before;
    return true;
}

// forEachTemplateRow's choice of rows over rows already read.
void walkTemplateRows(const std::vector<TemplateRead>& rows, const QString& clase, int slcipf,
                      const KindFlags& kinds, KindDRows kindD, const std::function<void()>& line) {
    for (const TemplateRead& read : rows) {
        // The filters and the callback read the TRFI and IPF buffers, not parameters, so both are
        // loaded before they are needed. A row whose imputation was not found makes no line.
        TRFI() = read.row;
        if (!generatesFor(clase)) continue;
        IPF() = read.imputation;
        if (!read.found) continue;
        // With picking on, an unmarked row is dropped only when its kind is one the user picks
        // from. With just the N flag set, for example, an unmarked withholding row still
        // generates.
        if (slcipf != 0 && rowOfPickedKind(kinds, kindD) && !rowMarked()) continue;
        line();
    }
}

} // namespace

// All rows are read before the first call of line, so the callback may run its own statements on
// TRFI and IPF without upsetting the walk. False means the select was refused; a template without
// usable rows still gives true.
bool forEachTemplateRow(const QString& transaction, const QString& clase, int slcipf, const KindFlags& kinds,
                        const std::function<void()>& line, KindDRows kindD) {
    std::vector<TemplateRead> rows;
    if (!readTemplateRows(transaction, rows)) return false;
    walkTemplateRows(rows, clip(clase), slcipf, kinds, kindD, line);
    return true;
}

// All four key parts have to match, ITEM included, so two template rows with the same imputation
// are marked independently.
bool rowMarked() {
    const QString company = clip(TRFI().COMPANIA.str());
    const QString transaction = clip(TRFI().TRANSACCION.str());
    const QString imputation = clip(TRFI().IMPUTACION.str());
    for (const zort1::QIVARow& row : zort1::QIVA)
        if (row.COMPANIA.clip() == company && row.TRANSACCION.clip() == transaction &&
            row.IMPUTACION.clip() == imputation && row.ITEM == TRFI().ITEM)
            return true;
    return false;
}

bool rowOfPickedKind(const KindFlags& f, KindDRows kindD) {
    const bool c = is(TRFI().TP_IMPT, "C");
    const QString k = upper(IPF().INDCPTORET);
    const bool d = kindD == KindDRows::TemplateType ? is(TRFI().TP_IMPT, "D") : k == QLatin1String("D");
    return (f.R && c && k == QLatin1String("R")) || (f.A && c && k == QLatin1String("A")) ||
           (f.N && is(TRFI().TP_IMPT, "N")) || (f.D && d) || (f.O && c && k == QLatin1String("O")) ||
           (f.V && c && k == QLatin1String("V"));
}

bool conceptAppliesTo(const zort::TextBase& idtercero) {
    zort1::readThirdParty(idtercero.str());
    const QString kind = upper(IPF().INDCPTORET);
    return (kind == QLatin1String("R") && !is(PRO().AUTORETENEDOR, "S")) ||
           (kind == QLatin1String("T") && is(PRO().RETENEDORTIMBRE, "1")) || kind == QLatin1String("A") ||
           kind == QLatin1String("O") || (kind == QLatin1String("V") && is(PRO().RETENEDORIVA, "1"));
}

// IPF must hold the line's imputation, since the minimum comes from its concept. Without units,
// 1000 at 3.5 gives value 35 and base 1000. A base equal to the minimum is not below it.
PercentageLine percentageLine(double value, double factor, bool units, const double* fixedBase) {
    PercentageLine line;
    line.value = value * factor / 100.0;
    // Four decimals take away the noise of dividing back, so that a base at the minimum is at it.
    line.base = fourDecimals(dividedBy(line.value, factor / 100.0));
    if (fixedBase) line.base = std::round(*fixedBase);
    // Whole units round the value first and derive the base from it: 1015 at 3.5 is 35.525, so the
    // value is 36 and the base 36 / 0.035 = 1028.57, stored as 1029. The minimum is then tested
    // against 1029, not against 1015.
    if (units) {
        line.value = std::round(value * factor / 100.0);
        line.base = fixedBase ? std::round(*fixedBase) : std::round(dividedBy(line.value, factor / 100.0));
    }
    readConcept();
    line.belowMinimum = line.base < RET().MINIMO;
    return line;
}

// Must be called while TRFI still holds the row the line came from. The template key is copied
// because Genera_Dist needs it later, when the buffer has moved on to other rows.
QFCTIGenRow completionEntry(std::int16_t number) {
    QFCTIGenRow row;
    row.N_CUOTA = number;
    row.INDREF = is(TRFI().INDREF, "1") ? 1 : 0;
    row.IND_DIST = is(TRFI().IND_DIST, "1") ? 1 : 0;
    row.COMPANIA = TRFI().COMPANIA.str();
    row.TRANSACCION = TRFI().TRANSACCION.str();
    row.IMPUTACION = TRFI().IMPUTACION.str();
    row.ITEM = TRFI().ITEM;
    return row;
}

// The hooks are copied into hooks_ and then moved into totales_. Members are initialised in the
// order the class declares them, so hooks_ has to stay declared before totales_, or it would copy
// an emptied object.
Generacion::Generacion(TotalesLOC& loc, const TotalesSettings& settings, TotalesHooks hooks)
    : LOC(loc), set_(settings), hooks_(hooks), totales_(loc, settings, std::move(hooks)) {}

double Generacion::round0(double v) const {
    return std::round(v);
}

// Statements are logged only at the full trace level; progress asks for no more than Debug and a
// log.
bool Generacion::tracing() const {
    return set_.Debug != 0 && hooks_.log && set_.traceLines == TraceLines::Full;
}

void Generacion::trace(const QString& line) {
    if (tracing()) hooks_.log->write(line);
}

void Generacion::progress(const QString& line) {
    if (set_.Debug != 0 && hooks_.log) hooks_.log->write(line);
}

bool Generacion::send(data::FileManager& file, const QString& statement, bool codeFirst) {
    return sendShowingError(file, statement, codeFirst);
}

// A hook, when given, takes the place of the standard form. Either way the outcome comes back
// through GlobalResponse, which keeps its value until another window sets it.
int Generacion::openItemForm() {
    data::ctx().GlobalRequest = kChange;
    if (hooks_.openItemForm)
        hooks_.openItemForm(LOC.GFCTI);
    else
        FrmFCTIc(LOC.GFCTI);
    return data::ctx().GlobalResponse;
}

// Replaces the whole FCTI buffer: changes not yet written are lost, so callers store or copy the
// line before they read another.
bool Generacion::readLine(int number) {
    FCTI().clear();
    FCTI().CNSFCT = FCT().CNSFCT;
    FCTI().N_CUOTA = static_cast<std::int16_t>(number);
    return FCTI.file().tryFetch(FCTILLAVE);
}

// ---------------------------------------------------------------------------------------------
// Generated item helpers

bool Generacion::AgregaItemGenerado() {
    // The counter ends at the number stored, not at the next free one. With the counter at 3 and
    // numbers 3 and 4 taken, the line goes in as 5 and the counter stays at 5; the next call finds
    // 5 taken and stores 6. Asigna_Convenio runs again for each number tried.
    if (LOC.N_CUOTA <= 0) LOC.N_CUOTA = 1;
    if (held_) return holdLine();
    for (;;) {
        FCTI().N_CUOTA = LOC.N_CUOTA;
        totales_.Asigna_Convenio();
        if (FCTI.file().tryInsert()) return true;
        // Only a taken number moves on to the next one; any other refusal is the database's.
        if (data::ctx().errorCode() != DuplicateKeyError || LOC.N_CUOTA >= kMaxNumber) break;
        ++LOC.N_CUOTA;
    }
    runtime::Message(clip(data::ctx().status().reason()));
    return false;
}

// From here until writeHeldLines, generated lines are kept in memory instead of being inserted.
// The set must hold the numbers the commitment already uses, because the database is not asked
// about them while holding. Both caches start empty: they are good for one hold only.
void Generacion::holdLines(std::set<int> taken) {
    held_ = std::move(taken);
    heldLines_.clear();
    templateRows_.reset();
    references_.clear();
}

bool Generacion::holdLine() {
    // The set plays the part of the duplicate-key refusal: same search upwards, same limit, but
    // without a statement per attempt.
    while (held_->count(LOC.N_CUOTA) && LOC.N_CUOTA < kMaxNumber)
        ++LOC.N_CUOTA;
    if (held_->count(LOC.N_CUOTA)) {
        runtime::Message(QStringLiteral("Registro duplicado: la llave ya existe"));
        return false;
    }
    FCTIRecord& line = FCTI();
    line.N_CUOTA = LOC.N_CUOTA;
    totales_.Asigna_Convenio();
    held_->insert(LOC.N_CUOTA);
    // A copy is kept, since the FCTI buffer is reused for the next line.
    heldLines_.push_back(line);
    return true;
}

// The hold ends before the write, so lines added afterwards go straight to the table whatever the
// outcome. After a failure the held lines are gone too, and the caller would have to generate them
// again.
bool Generacion::writeHeldLines() {
    held_.reset();
    templateRows_.reset();
    references_.clear();
    // These point into heldLines_, which must not grow or be cleared until insertMany has
    // returned.
    std::vector<const void*> records;
    for (const FCTIRecord& line : heldLines_)
        records.push_back(&line);
    const bool written = FCTI.file().insertMany(records);
    heldLines_.clear();
    return written;
}

// QCOSTO keeps what is still expected for an imputation over all instalments, and each line draws
// from it. With 100 left, a line of 120 leaves -20, so the value in the FCTI buffer comes down to
// 100 and the remainder to 0. The method itself writes nothing, and an imputation without an entry
// is left alone.
void Generacion::TopeCosto() {
    const QString imputation = clip(TRFI().IMPUTACION.str());
    for (QCOSTORow& row : LOC.QCOSTO) {
        if (row.IMPUTACION.clip() != imputation) continue;
        row.VR_TOTAL -= FCTI().VR_TOTAL;
        if (row.VR_TOTAL <= 0) {
            FCTI().VR_TOTAL = FCTI().VR_TOTAL - std::fabs(row.VR_TOTAL);
            row.VR_TOTAL = 0;
        } else if (LOC.Cuota == LOC.NumCuotas) {
            // The last instalment takes up what rounding left over: with 2 remaining after a line
            // of 98, the value becomes 100.
            FCTI().VR_TOTAL = FCTI().VR_TOTAL + row.VR_TOTAL;
        }
        return;
    }
}

QString Generacion::referencesStatement(const QString& imputation) {
    return clip("SELECT * FROM IPFR WHERE IPFR.COMPANIA = " + FNSQLFMT(GLO::CIAUSR.str()) + " AND " +
                "IPFR.IMPUTACION = " + FNSQLFMT(imputation));
}

// Decides the line's third party from the imputation's references: no references keep the one it
// has, references without TERCERO blank it, and a TERCERO reference takes the commitment's.
void Generacion::TerceroReferencia() {
    const QString imputation = FCTI().IMPUTACION.str();
    auto apply = [](ThirdParty outcome) {
        if (outcome == ThirdParty::Blank) FCTI().IDTERCERO = "";
        if (outcome == ThirdParty::Commitment) FCTI().IDTERCERO = FCT().IDTERCERO;
    };
    // While lines are held the outcome is remembered for each imputation, as the same ones return
    // in every instalment. FILTRADO is set here as well, so it ends up the same as after a real
    // select.
    if (held_) {
        const auto it = references_.find(imputation);
        if (it != references_.end()) {
            GLO::FILTRADO = it->second.statement;
            apply(it->second.outcome);
            return;
        }
    }
    const QString statement = referencesStatement(imputation);
    GLO::FILTRADO = statement;
    // A refused select leaves the third party as it was and is not remembered, so the next line
    // with this imputation asks again.
    if (!IPFR.file().trySql(clip(GLO::FILTRADO.str()))) return;
    ThirdParty outcome = ThirdParty::Kept;
    while (IPFR.file().next()) {
        outcome = ThirdParty::Blank;
        // One TERCERO reference settles the matter wherever it comes in the result, so the
        // remaining rows are given up unread.
        if (is(IPFR().INDICE, "TERCERO")) {
            outcome = ThirdParty::Commitment;
            IPFR.file().abandonReads();
            break;
        }
    }
    apply(outcome);
    if (held_) references_[imputation] = {statement, outcome};
}

// ---------------------------------------------------------------------------------------------
// Distributions

void Generacion::splitOver(const QString& label) {
    // TRFP must hold the process. Its PDR record names the dimension to fill and the PDRI rows
    // give the codes and shares. A process without a PDR record adds no parts.
    PDR().clear();
    PDR().PROCESO = TRFP().PROCESO;
    if (!PDR.file().tryFetch(PDRLLAVE)) return;
    const QString statement = "SELECT * FROM PDRI WHERE PDRI.PROCESO = " + FNSQLFMT(TRFP().PROCESO.str());
    trace(label + statement);
    if (!send(PDRI.file(), statement, false)) return;
    // Null when the process names no known dimension; the parts then keep the dimensions of the
    // source line.
    const auto field = dimensionField(upper(PDR().INDICE));
    for (const PDRIRecord& item : rowsOf(PDRI.file(), PDRI())) {
        // Each part starts from the untouched source line, so percentages are taken of the whole
        // and not of what earlier parts left.
        FCTIRecord part = LOC.RecordFCTIDist;
        applyShare(part, item);
        if (field) part.*field = item.CODIGO;
        // In whole units a part with a rate gets its value from base and rate, then its base back
        // from that value: base 1001 at 2.5 gives 25.025, so value 25 and base 1000.
        if (set_.RoundFCT == 1 && part.TASA != 0) {
            part.VR_TOTAL = round0(part.BASE * part.TASA / 100.0);
            part.BASE = round0(dividedBy(part.VR_TOTAL, part.TASA / 100.0));
            if (installationOne()) part.BASE = round0(FCT().CUOTA);
        }
        part.PROCESO = PDR().PROCESO;
        if (set_.RoundFCT == 1) part.VR_TOTAL = round0(part.VR_TOTAL);
        parts_.push_back(part);
    }
}

void Generacion::Lee_PDRI() {
    splitOver(QStringLiteral(" Lee_PDRI "));
}

void Generacion::PDRI_() {
    splitOver(QStringLiteral(" PDRI_ "));
}

// Gathers the parts of all the row's processes before anything is written, then replaces the line
// once. LOC.RecordFCTIDist must hold the stored source line. If no part results, the line stays as
// it is.
void Generacion::distribute(const QString& company, const QString& transaction, const QString& imputation,
                            int item, const QString& label, bool generated) {
    parts_.clear();
    const QString statement = "SELECT * FROM TRFP WHERE TRFP.COMPANIA = " + FNSQLFMT(company) + " AND " +
                              "TRFP.TRANSACCION = " + FNSQLFMT(transaction) + " AND " +
                              "TRFP.IMPUTACION = " + FNSQLFMT(imputation) + " AND " +
                              "TRFP.ITEM = " + FNSQLFMT(item);
    trace(label + statement);
    if (!send(TRFP.file(), statement, false)) return;
    for (const TRFPRecord& process : rowsOf(TRFP.file(), TRFP())) {
        // splitOver takes the process from the TRFP buffer, so each row is put back there before
        // the call.
        TRFP() = process;
        if (generated)
            PDRI_();
        else
            Lee_PDRI();
    }
    replaceByParts();
}

bool Generacion::replaceByParts() {
    if (parts_.empty()) return false; // nothing to put in its place: the line stays
    const FCTIRecord source = LOC.RecordFCTIDist;
    const QString key = FNSQLFMT(source.CNSFCT.str());
    // The source line is still stored at this point, so its own number is among the taken ones and
    // no part can collide with it before it is removed.
    std::set<int> taken;
    if (!send(WDUM.file(), "SELECT FCTI.N_CUOTA FROM FCTI WHERE FCTI.CNSFCT = " + key, false)) return false;
    while (WDUM.file().next())
        taken.insert(WDUM().C1.str().trimmed().toInt());
    // Each part takes the first free number at or above the counter, as the add of one line does.
    int number = std::max<int>(LOC.N_CUOTA, 1);
    for (FCTIRecord& part : parts_) {
        while (taken.count(number))
            ++number;
        if (number > kMaxNumber) {
            runtime::Message(QStringLiteral("No quedan números de item para el compromiso"));
            // Nothing has been written yet, so putting the source back in the buffer is all there
            // is to undo.
            FCTI() = source;
            return false;
        }
        taken.insert(number);
        // Asigna_Convenio works on the FCTI buffer, so each part passes through it and is copied
        // back with its number and whatever the call set.
        FCTI() = part;
        FCTI().N_CUOTA = static_cast<std::int16_t>(number);
        totales_.Asigna_Convenio();
        part = FCTI();
    }
    // The parts and the removal of the line they replace, all or none.
    data::Context& c = data::ctx();
    // When the caller already has a transaction open, the writes join it: this method then neither
    // commits nor rolls back, and after a false return the rollback is the caller's to make.
    const bool own = !c.inTransaction();
    auto failed = [&] {
        // The reason is read before the rollback, which may change the status, and shown after it,
        // so that a transaction begun here does not stay open while the user reads the message.
        const QString reason = clip(c.status().reason());
        if (own) c.rollback();
        runtime::Message(reason);
        FCTI() = source;
        return false;
    };
    if (own && !c.beginTransaction({QStringLiteral("FCTI")})) return failed();
    for (const FCTIRecord& part : parts_) {
        FCTI() = part;
        // Unlike AgregaItemGenerado there is no second try with another number: if one was taken
        // since the numbers were read, the whole split fails and the source line remains.
        if (!FCTI.file().tryInsert()) return failed();
    }
    FCTI() = source;
    if (!FCTI.file().tryFetch(FCTILLAVE) || !FCTI.file().tryRemove()) return failed();
    if (own && !c.commit()) return failed();
    // The counter and the buffer are left on the last part. Dist_Manual relies on this when a
    // further template row splits the line again.
    LOC.N_CUOTA = parts_.back().N_CUOTA;
    FCTI() = parts_.back();
    return true;
}

void Generacion::Gen_Dist() {
    distribute(clip(TRFI().COMPANIA.str()), clip(TRFI().TRANSACCION.str()), clip(TRFI().IMPUTACION.str()),
               TRFI().ITEM, QStringLiteral(" Gen_Dist "), false);
}

void Generacion::Genera_Dist() {
    // The key comes from the queue entry, not from TRFI as in Gen_Dist, because by now that buffer
    // no longer follows the line being distributed.
    const QFCTIGenRow& row = LOC.QFCTI.at(current_);
    distribute(row.COMPANIA.clip(), row.TRANSACCION.clip(), row.IMPUTACION.clip(), row.ITEM,
               QStringLiteral(" Genera_Dist "), true);
}

void Generacion::Reparte_Linea() {
    LOC.RecordFCTIDist = FCTI();
    Gen_Dist();
}

void Generacion::Dist_Manual() {
    if (installationOne() || LOC.Request == 3 || accounting::toNumber(FCTI().IDMANUAL.str()) == 0 ||
        accounting::toNumber(FCTI().IND_DISTRIBUIR.str()) == 0)
        return;
    const QString statement = "SELECT * FROM TRFI WHERE TRFI.COMPANIA = " + FNSQLFMT(FCT().COMPANIA.str()) +
                              " AND " + "TRFI.TRANSACCION = " + FNSQLFMT(FCT().TRANSACCION.str()) + " AND " +
                              "TRFI.IMPUTACION = " + FNSQLFMT(FCTI().IMPUTACION.str()) + templateRowsOrder();
    if (send(TRFI.file(), statement, false)) {
        // Each further template row splits the line then in the buffer: the last part written.
        for (const TRFIRecord& row : rowsOf(TRFI.file(), TRFI())) {
            TRFI() = row;
            Reparte_Linea();
        }
    }
    // Runs after the loop whether or not a template row matched, so the commitment's totals also
    // follow a line that was left whole.
    totales_.Actu_FCT();
}

void Generacion::Reparte_Generada() {
    // Asks the stored line and not the queue entry's IND_DIST, since the flag can change in
    // between: splitItem sets it to 0 on the shares it offers by rate or value.
    if (accounting::toNumber(FCTI().IND_DISTRIBUIR.str()) != 1) return;
    LOC.RecordFCTIDist = FCTI();
    Genera_Dist();
}

void Generacion::Dist_Generadas() {
    if (installationOne()) return;
    int marked = 0;
    // The loop runs on the member current_ because Genera_Dist finds its queue entry through it;
    // nothing called from here may move it.
    for (current_ = 0; current_ < LOC.QFCTI.size(); ++current_) {
        FCTI().clear();
        const QFCTIGenRow& row = LOC.QFCTI[current_];
        if (row.IND_DIST != 1) continue;
        ++marked;
        if (readLine(row.N_CUOTA)) Reparte_Generada();
    }
    if (marked > 0) totales_.Org_FCTI();
}

// ---------------------------------------------------------------------------------------------
// Dimension references

void Generacion::Valida_REF() {
    const QString statement = "SELECT * FROM IPFR WHERE IPFR.COMPANIA = " + FNSQLFMT(GLO::CIAUSR.str()) +
                              " AND " + "IPFR.IMPUTACION = " + FNSQLFMT(FCTI().IMPUTACION.str());
    trace(" Valida_REF " + statement);
    if (!IPFR.file().trySql(statement)) {
        runtime::Message("SELECT IPFR " + clip(data::ctx().status().reason()) + "  " +
                         QString::number(data::ctx().errorCode()));
        return;
    }
    // Only raises FALTAREF, so the caller sets it to 0 first. IPF must hold the line's imputation,
    // whose type Verifica_REF tests.
    for (const IPFRRecord& row : rowsOf(IPFR.file(), IPFR())) {
        IPFR() = row;
        Verifica_REF();
    }
}

void Generacion::Verifica_REF() {
    const QString name = upper(IPFR().INDICE);
    if (name == QLatin1String("TERCERO")) {
        // On a debit line of type N the third party counts as missing even when it is filled in,
        // so the form opens for the user to confirm it. On other lines it counts only when blank.
        if (is(IPF().TP_IMPT, "N") && is(FCTI().DB_CR, "DB"))
            LOC.FALTAREF = 1;
        else if (FCTI().IDTERCERO.isBlank())
            LOC.FALTAREF = 1;
        return;
    }
    // A reference whose name is not in the dimension table is passed over and never counts as
    // missing.
    if (const auto field = dimensionField(name); field && (FCTI().*field).isBlank()) LOC.FALTAREF = 1;
}

// ---------------------------------------------------------------------------------------------
// Bases

void Generacion::Recalc_Impuestos() {
    readImputation(FCTI().IMPUTACION);
    if (LOC.QCOSTO.empty()) return;
    if (set_.basedLines == BasedLines::TestByTest) {
        // Recalc_Costos leaves the last based imputation in IPF: the next test reads that one.
        const auto kind = [](const char* k) { return upper(IPF().INDCPTORET) == QLatin1String(k); };
        if (kind("A")) Recalc_Costos();
        if (is(PRO().AUTORETENEDOR, "S") && kind("R")) Recalc_Costos();
        if (is(PRO().RETENEDORTIMBRE, "1") && kind("T")) Recalc_Costos();
        if (kind("O")) Recalc_Costos();
        if (is(PRO().RETENEDORIVA, "1") && kind("V")) Recalc_Costos();
        return;
    }
    // The kind is taken before Recalc_Costos can change IPF, and a single condition decides, so
    // the recomputation runs at most once here.
    const QString kind = upper(IPF().INDCPTORET);
    const bool applies =
        kind == QLatin1String("A") || (kind == QLatin1String("R") && !is(PRO().AUTORETENEDOR, "S")) ||
        (kind == QLatin1String("T") && is(PRO().RETENEDORTIMBRE, "1")) || kind == QLatin1String("O") ||
        (kind == QLatin1String("V") && is(PRO().RETENEDORIVA, "1"));
    if (applies) Recalc_Costos();
}

void Generacion::Recalc_Costos() {
    // Goes through every expected imputation, not just the one of the current line. costRow_ tells
    // Suma_Bases and ActBaseFcti which entry to work on. Both read lines through FCTI, so the
    // caller's line is no longer in the buffer afterwards.
    for (costRow_ = 0; costRow_ < LOC.QCOSTO.size(); ++costRow_) {
        const QCOSTORow row = LOC.QCOSTO[costRow_];
        if (row.IMPUTACION.isBlank()) continue;
        found_ = false;
        Suma_Bases();
        // IPF is loaded with the based imputation at this point because ActBaseFcti takes its rate
        // from there.
        if (found_ && readImputation(row.IMPUTACION)) ActBaseFcti();
    }
}

void Generacion::Suma_Bases() {
    LOC.BASE = 0;
    const QCOSTORow& row = LOC.QCOSTO.at(costRow_);
    const QString statement = "SELECT * FROM IPFB WHERE IPFB.COMPANIA = " + FNSQLFMT(GLO::CIAUSR.str()) +
                              " AND " + "IPFB.IMPUTACION = " + FNSQLFMT(row.IMPUTACION.str());
    trace(" FILTRADO IPFB " + statement);
    if (send(IPFB.file(), statement, true)) {
        for (const IPFBRecord& base : rowsOf(IPFB.file(), IPFB())) {
            IPFB() = base;
            BUSCABASE();
        }
    }
    // A total of zero counts as no base, also when debits and credits cancel out; the lines of
    // that imputation then keep their values.
    found_ = LOC.BASE != 0;
}

void Generacion::BUSCABASE() {
    if (installationOne()) {
        // Set, not added: with several base imputations the instalment still counts once.
        LOC.BASE = round0(FCT().CUOTA);
        return;
    }
    const QString statement = "SELECT * FROM FCTI  WHERE FCTI.CNSFCT = " + FNSQLFMT(FCT().CNSFCT.str()) +
                              " AND " + "FCTI.IMPUTACION = " + FNSQLFMT(IPFB().IMPUTACION_BASE.str());
    trace(" FILTRADO FCTI BUSCABASE " + statement);
    if (!send(FCTI.file(), statement, true)) return;
    // Debits add and everything else subtracts: lines of 1000 DB and 200 CR give a base of 800.
    while (FCTI.file().next())
        LOC.BASE += is(FCTI().DB_CR, "DB") ? FCTI().VR_TOTAL : -FCTI().VR_TOTAL;
}

void Generacion::ActBaseFcti() {
    const QCOSTORow& row = LOC.QCOSTO.at(costRow_);
    const QString statement = "SELECT * FROM FCTI  WHERE FCTI.CNSFCT = " + FNSQLFMT(FCT().CNSFCT.str()) +
                              " AND " + "FCTI.IMPUTACION = " + FNSQLFMT(row.IMPUTACION.str());
    trace(" ActBaseFcti " + statement);
    if (!send(FCTI.file(), statement, true)) return;
    // The numbers are collected first because readLine uses the same FCTI file and buffer that are
    // delivering these rows.
    std::vector<std::int16_t> numbers;
    while (FCTI.file().next())
        numbers.push_back(FCTI().N_CUOTA);
    const double r = IPF().TASA;
    for (std::int16_t n : numbers) {
        if (!readLine(n)) continue;
        // Without either rounding setting only the value is recomputed; the stored base stays.
        FCTI().VR_TOTAL = LOC.BASE * r / 100.0;
        if (LOC.Gen.RoundBase == 1) {
            FCTI().VR_TOTAL = round0(LOC.BASE * r / 100.0);
            FCTI().BASE = round0(LOC.BASE);
        }
        // This comes after RoundBase and replaces its base with one divided back from the rounded
        // value: a base of 1015 at 3.5 gives value 36 and base 1029, where RoundBase alone stores
        // 1015.
        if (set_.RoundFCT == 1 && LOC.BASE != 0) {
            FCTI().VR_TOTAL = round0(LOC.BASE * r / 100.0);
            FCTI().BASE = round0(dividedBy(FCTI().VR_TOTAL, r / 100.0));
            if (installationOne()) FCTI().BASE = round0(FCT().CUOTA);
        }
        if (set_.RoundFCT == 1) FCTI().VR_TOTAL = round0(FCTI().VR_TOTAL);
        FCTI.file().update();
    }
}

void Generacion::Recalc_Retencion() {
    // Recomputes a withholding on LOC.BASERET, the sum addToBase has built from the entries
    // handled so far. The queue's order therefore matters: a line of type N that comes after the
    // withholding is not in its base.
    const QFCTIGenRow& row = LOC.QFCTI.at(current_);
    if (!readLine(row.N_CUOTA)) return;
    readImputation(FCTI().IMPUTACION);
    if (is(IPF().TP_IMPT, "N")) return;
    readConcept();
    const double p = RET().PORCENTAJE;
    FCTI().VR_TOTAL = LOC.BASERET * p / 100.0;
    FCTI().BASE = fourDecimals(dividedBy(FCTI().VR_TOTAL, p / 100.0));
    if (installationOne()) FCTI().BASE = round0(FCT().CUOTA);
    if (LOC.Gen.RoundBase == 1 || set_.RoundFCT == 1) {
        FCTI().VR_TOTAL = round0(LOC.BASERET * p / 100.0);
        FCTI().BASE = installationOne() ? round0(FCT().CUOTA) : round0(dividedBy(FCTI().VR_TOTAL, p / 100.0));
    }
    // Below the concept's minimum nothing is written, though the buffer is already changed. QFcti_
    // reads the line again afterwards, which drops those figures.
    if (FCTI().BASE < RET().MINIMO) return;
    FCTI().TASA = p;
    FCTI().CPTORETEN = IPF().CPTORETEN;
    if (set_.RoundFCT == 1) FCTI().VR_TOTAL = round0(FCTI().VR_TOTAL);
    if (!FCTI.file().tryUpdate()) runtime::Message(clip(data::ctx().status().reason()));
}

// ---------------------------------------------------------------------------------------------
// Completion of generated items

void Generacion::checkThenOpen(bool& opened) {
    // With the Valida_REF setting at 1 the form opens only if a reference is missing, otherwise in
    // every case. The flag tells the caller whether GlobalResponse belongs to this line or is left
    // from an earlier window.
    opened = false;
    if (LOC.Gen.Valida_REF == 1) {
        LOC.FALTAREF = 0;
        Valida_REF();
        if (LOC.FALTAREF > 0) {
            openItemForm();
            opened = true;
        }
    } else {
        openItemForm();
        opened = true;
    }
    // The line as it stands now becomes the source of the detail, reference and document that the
    // next entry inherits.
    LOC.RecordFCTI = FCTI();
}

bool Generacion::applyCancelRule(bool opened) {
    // True means the caller drops the entry, also when its line could not be read for removal. A
    // form that was not opened cannot have been cancelled, so an old response is not looked at.
    if (!opened || LOC.CancelarFCTI <= 0 || data::ctx().GlobalResponse == kCompleted) return false;
    if (readLine(LOC.QFCTI.at(current_).N_CUOTA)) FCTI.file().remove();
    return true;
}

void Generacion::addToBase() {
    // Feeds Recalc_Retencion for the entries that follow. IPF and FCTI must both still be those of
    // the line just completed.
    if (LOC.Gen.GeneraFCTI == 1 && is(IPF().TP_IMPT, "N")) LOC.BASERET += FCTI().VR_TOTAL;
}

// Lets the user divide one line into shares, each completed in the form and stored as its own
// line. By rate the shares run up to 100, by value up to the commitment's VR_FACTURA. With any
// other IND_TASA no share is counted, and the loop ends when the form is cancelled or an add or
// read fails.
void Generacion::splitItem() {
    LOC.CreadosSplit = 0;
    const double rateLimit = 100.0;
    const double valueLimit = FCT().VR_FACTURA;
    const QString by = clip(FCT().IND_TASA.str());
    if (by == QLatin1String("1")) {
        // The first share is offered as the whole; the user lowers it to leave room for others.
        FCTI().TASA = 100;
        FCTI().IND_DISTRIBUIR = "0";
    } else if (by == QLatin1String("2")) {
        FCTI().IND_DISTRIBUIR = "0";
    }
    for (;;) {
        // Kept because the buffer may hold something else once the form has closed, and a
        // cancelled share must be removed under its own number.
        const std::int16_t shown = FCTI().N_CUOTA;
        FCTI().DETALLE = LOC.RecordFCTI.DETALLE;
        FCTI().REFERENCIA1 = LOC.RecordFCTI.REFERENCIA1;
        FCTI().DOCUMENTOEQ = LOC.RecordFCTI.DOCUMENTOEQ;
        const int response = openItemForm();
        if (LOC.CancelarFCTI > 0 && response != kCompleted) {
            if (readLine(shown)) FCTI.file().remove();
            return;
        }
        // Without the cancel switch the line being shown stays stored as it was, and the splitting
        // ends there.
        if (response == Response::Cancelled) return;
        LOC.RecordFCTI = FCTI();
        const double share = by == QLatin1String("1")   ? FCTI().TASA
                             : by == QLatin1String("2") ? FCTI().VR_TOTAL
                                                        : 0.0;
        LOC.AcumSplit += share;
        // Moves together with LOC.AcumSplit; QFcti_ sets both to zero before each item.
        zort1::ItemLinesAccumulated += share;
        ++LOC.N_CUOTA;
        ++LOC.CreadosSplit;
        // Shares of 60 and 40 end the split at 100. Rounding makes three shares of 33.33333, which
        // add up to 99.99999, end it as well instead of offering a tiny fourth.
        if (by == QLatin1String("1") && fourDecimals(LOC.AcumSplit) >= rateLimit) return;
        if (by == QLatin1String("2") && fourDecimals(LOC.AcumSplit) >= fourDecimals(valueLimit)) return;
        // The next share repeats the completed one without its rate and value, and is stored
        // before the form opens, since the form changes an existing line.
        FCTI() = LOC.RecordFCTI;
        FCTI().TASA = 0;
        FCTI().VR_TOTAL = 0;
        FCTI().IND_DISTRIBUIR = "0";
        if (!AgregaItemGenerado()) return;
        const int number = LOC.N_CUOTA;
        bool found = false;
        for (int i = 0; i < kReadBackTries && !found; ++i)
            found = readLine(number);
        if (!found) {
            runtime::Message(clip(data::ctx().status().reason()));
            return;
        }
    }
}

void Generacion::QFcti_() {
    LOC.CancelarFCTI = accounting::readNumericSwitch(QStringLiteral("FCTI:CancelarFCTI"),
                                                     QStringLiteral("No Crear Item de Factura al Cancelar"),
                                                     QStringLiteral("0"));
    const bool split = LOC.Gen.TasaFCTI == 1 || LOC.Gen.TasaFCTI == 2;
    // Fixed before the loop, so entries queued while it runs are not visited.
    const size_t count = LOC.QFCTI.size();
    auto carry = [this] {
        FCTI().DETALLE = LOC.RecordFCTI.DETALLE;
        FCTI().REFERENCIA1 = LOC.RecordFCTI.REFERENCIA1;
        FCTI().DOCUMENTOEQ = LOC.RecordFCTI.DOCUMENTOEQ;
    };
    auto traced = [this](const QString& label) {
        const QFCTIGenRow& row = LOC.QFCTI.at(current_);
        progress(label + clip(GLO::USUARIO.str()) + " Loc:Request " + QString::number(LOC.Request) +
                 " FCT:CNSFCT " + clip(FCT().CNSFCT.str()) + " LOC:QFCTI:INDREF " +
                 QString::number(row.INDREF) + " FCTI:N_CUOTA " + QString::number(FCTI().N_CUOTA) +
                 " loc:qfcti:n_cuota " + QString::number(row.N_CUOTA) + " FCTI:DETALLE " +
                 clip(FCTI().DETALLE.str()) + " FCTI:REFERENCIA1 " + clip(FCTI().REFERENCIA1.str()) +
                 " RecordFCTI:DETALLE " + clip(LOC.RecordFCTI.DETALLE.str()) + " RecordFCTI:REFERENCIA1 " +
                 clip(LOC.RecordFCTI.REFERENCIA1.str()));
    };
    // The recomputation reads other lines through the buffer: the line is read again after it.
    auto recalc = [&] {
        // Recomputation belongs to GeneraFCTI 1 only. False means the line could not be read back,
        // and the entry is skipped.
        if (LOC.Gen.GeneraFCTI != 1) return true;
        Recalc_Impuestos();
        Recalc_Retencion();
        if (!readLine(LOC.QFCTI.at(current_).N_CUOTA)) return false;
        carry();
        return true;
    };
    for (current_ = 0; current_ < count; ++current_) {
        const QFCTIGenRow row = LOC.QFCTI[current_];
        if (!readLine(row.N_CUOTA)) continue;
        carry();
        bool opened = false;
        if (!split) {
            traced(QStringLiteral(" iNICIANDO QFcti_ USUARIO "));
            // The template row already gave this line its dimensions, so the form is offered only
            // when the line is also to be distributed. Such an entry is not recomputed and adds
            // nothing to the withholding base.
            if (row.INDREF == 1) {
                if (row.IND_DIST == 1)
                    checkThenOpen(opened);
                else
                    LOC.RecordFCTI = FCTI();
                continue;
            }
            traced(QStringLiteral(" 2-iNICIANDO QFcti_ USUARIO "));
            if (!recalc()) continue;
            if (LOC.Gen.Valida_REF == 1 && !readImputation(FCTI().IMPUTACION)) continue;
            checkThenOpen(opened);
            // The cancel rule comes before the base, so a line that has just been removed does not
            // count in later withholdings.
            if (applyCancelRule(opened)) continue;
            addToBase();
            continue;
        }
        if (!recalc()) continue;
        if (!readImputation(FCTI().IMPUTACION)) continue;
        LOC.AcumSplit = 0;
        zort1::ItemLinesAccumulated = 0;
        // Shares are offered for debit lines of type N alone; every other line is completed once,
        // as it was generated.
        if (is(IPF().TP_IMPT, "N") && is(FCTI().DB_CR, "DB")) {
            splitItem();
            addToBase();
        } else {
            checkThenOpen(opened);
            if (applyCancelRule(opened)) continue;
            addToBase();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Template lines and withholdings

bool Generacion::Esta_QIVA() const {
    return rowMarked();
}

// Whether the template row is of a kind whose rows the user picks (and so must be marked).
bool Generacion::kindFiltered() const {
    return rowOfPickedKind(LOC.Kinds, set_.kindDRows);
}

void Generacion::Lineas_Cuota(int k, double value) {
    // The term grows with the instalment: with AMORTIZACION 30 the second one gets 60. The date
    // below uses the commitment's own PLAZO instead.
    FCTI().PLAZO = k * FCT().AMORTIZACION;
    FCTI().F_P_C = FCT().F_FACTURA + FCT().PLAZO;
    if (tracing()) trace(" FILTRADO TRFI " + templateStatement());
    const auto line = [&] {
        // A concept row with TP_GENC A is generated apart from the instalments. At PasoUnaVez 0 it
        // is skipped and UnaVez 2 tells the caller that such rows exist; at 2 only these rows
        // generate; at any other value all rows do.
        const bool once = is(IPF().TP_IMPT, "C") && is(TRFI().TP_GENC, "A");
        if (once) {
            LOC.UnaVez = 2;
            if (LOC.PasoUnaVez == 0) return;
        } else if (LOC.PasoUnaVez == 2) {
            return;
        }
        Genera_Linea(value);
    };
    if (held_)
        heldTemplateLines(line);
    else
        forEachTemplateRow(FCT().TRANSACCION.str(), clip(FCT().CLASE.str()), LOC.Gen.SLCIPF, LOC.Kinds, line,
                           set_.kindDRows);
}

// forEachTemplateRow on the rows read for the first instalment.
bool Generacion::heldTemplateLines(const std::function<void()>& line) {
    // Filled only by a successful read, so after a refused select the next instalment tries again.
    // The rows are not tied to a transaction: one hold must serve a single template.
    if (!templateRows_) {
        std::vector<TemplateRead> rows;
        if (!readTemplateRows(FCT().TRANSACCION.str(), rows)) return false;
        templateRows_ = std::move(rows);
    }
    walkTemplateRows(*templateRows_, clip(FCT().CLASE.str()), LOC.Gen.SLCIPF, LOC.Kinds, set_.kindDRows,
                     line);
    return true;
}

void Generacion::Genera_Linea(double value) {
    // The buffers once, not through the context at every field of every line.
    FCTIRecord& line = FCTI();
    const IPFRecord& ipf = IPF();
    const TRFIRecord& row = TRFI();
    // A line starts fresh from the instalment's fields: nothing of the previous row carries over.
    {
        const auto cns = line.CNSFCT;
        const auto plazo = line.PLAZO;
        const auto due = line.F_P_C;
        line.clear();
        line.CNSFCT = cns;
        line.PLAZO = plazo;
        line.F_P_C = due;
    }
    LOC.Salta = 0;
    line.TP_IMPT = ipf.TP_IMPT;
    line.DB_CR = row.NTZ;
    line.IMPUTACION = row.IMPUTACION;
    line.IND_DISTRIBUIR = row.IND_DIST;
    const QString kind = upper(ipf.INDCPTORET);
    const QString factor = upper(row.TP_FCT);
    // With GeneraFCTI 0 the line is a percentage of the instalment. Otherwise it starts at the
    // commitment's whole VR_FACTURA, a figure that Recalc_Retencion can replace during completion.
    auto wholeOrPercentage = [&] {
        if (LOC.Gen.GeneraFCTI == 0)
            Calcula_Porcentaje(value);
        else
            FCTI().VR_TOTAL = FCT().VR_FACTURA;
        if (LOC.Salta == 0) Graba_Linea();
    };
    if (is(ipf.TP_IMPT, "C")) {
        if (factor == QLatin1String("P") && conceptAppliesTo(FCT().IDTERCERO)) wholeOrPercentage();
        // Not an alternative to the test above: conceptAppliesTo refuses kind I, so the two cannot
        // both store a line for the same row.
        if (kind == QLatin1String("I") && is(PRO().RETENEDORICA, "1")) {
            LOC.Salta = 0;
            if (!readMunicipalTax()) {
                reteicaMessage(QStringLiteral("Tabla de Reteica no Encontrada"));
            } else {
                LOC.RETEICA = accounting::readNumber(QStringLiteral("RETEICA"),
                                                     QStringLiteral("Retención de Industria Y Comercio"),
                                                     QStringLiteral("1000.00"));
                if (LOC.RETEICA <= 0) {
                    reteicaMessage("Valor de la Variable Reteica = " + QString::number(LOC.RETEICA));
                } else {
                    // ACEC's rate is expressed per RETEICA. With a rate of 9.66 and RETEICA 1000
                    // the factor is 0.00966: an instalment of 100000 gives 966 and base 100000,
                    // and TASA is stored as the percentage 0.966.
                    const double f = ACEC().TASA / LOC.RETEICA;
                    FCTI().VR_TOTAL = round0(value * f);
                    FCTI().BASE =
                        installationOne() ? round0(FCT().CUOTA) : round0(dividedBy(FCTI().VR_TOTAL, f));
                    if (FCTI().BASE < ACEC().MINIMO) LOC.Salta = 1;
                    FCTI().TASA = f * 100.0;
                    FCTI().CPTORETEN = ACEC().ACTIVIDAD;
                    if (LOC.Salta == 0) Graba_Linea();
                }
            }
        }
    } else if (factor == QLatin1String("N")) {
        // The base: what the items entered by hand on its side leave of the instalment. When
        // they carry all of it, the row makes no line of its own.
        const bool debit = is(row.NTZ, "DB");
        // Entries on the opposite side reduce what was entered by hand. For a debit row on an
        // instalment of 1000, 300 DB by hand leaves a line of 700; 300 DB with 100 CR leaves 800;
        // 1000 DB leaves none.
        const double byHand = debit ? LOC.HandCuotaDB - LOC.HandCuotaCR : LOC.HandCuotaCR - LOC.HandCuotaDB;
        if (byHand != 0 && value - byHand <= 0) {
            TopeCosto();
            if (kind == QLatin1String("D")) wholeOrPercentage();
            return;
        }
        line.VR_TOTAL = value - byHand;
        if (LOC.Gen.SlcTASA != 0)
            FCTI().BASE = installationOne() ? round0(FCT().CUOTA) : round0(FCT().VR_FACTURA);
        Graba_Linea();
    } else if (factor == QLatin1String("V")) {
        // A fixed amount: the instalment's value plays no part in it.
        line.VR_TOTAL = row.FACTOR;
        Graba_Linea();
    } else if (factor == QLatin1String("P")) {
        Calcula_Porcentaje(value);
        if (LOC.Salta == 0) Graba_Linea();
    }
    TopeCosto();
    // Kind D is not accepted by conceptAppliesTo, so a concept row of this kind gets its line
    // here, whatever its factor type.
    if (kind == QLatin1String("D")) wholeOrPercentage();
}

void Generacion::Calcula_Porcentaje(double value) {
    const double factor = TRFI().FACTOR;
    const double cuota = FCT().CUOTA;
    // Either rounding setting brings whole units. In installation one the base is the instalment's
    // CUOTA, and the minimum is tested against that.
    const PercentageLine line = percentageLine(value, factor, LOC.Gen.RoundBase == 1 || set_.RoundFCT == 1,
                                               installationOne() ? &cuota : nullptr);
    FCTI().VR_TOTAL = line.value;
    FCTI().BASE = line.base;
    // Only a mark: the callers look at Salta before Graba_Linea, which does not test it.
    LOC.Salta = line.belowMinimum ? 1 : 0;
    FCTI().TASA = factor;
    FCTI().CPTORETEN = IPF().CPTORETEN;
}

void Generacion::Graba_Linea() {
    FCTIRecord& line = FCTI();
    const TRFIRecord& row = TRFI();
    // With GeneraFCTI 0 a line without a positive value is dropped, and so takes no number and no
    // place in the queue. Otherwise it is stored even at zero, to be completed later.
    if (LOC.Gen.GeneraFCTI == 0 && line.VR_TOTAL <= 0) return;
    // A row with INDREF 1 brings its own dimensions and third party, and the reference rule is
    // applied over them only if TerceroNoREQ asks for it. Other lines start with a blank third
    // party and depend on that rule alone.
    if (is(row.INDREF, "1")) {
        copyRowDimensions(line);
        line.IDTERCERO = row.IDTERCERO;
        if (LOC.Gen.TerceroNoREQ == 1) TerceroReferencia();
    } else {
        TerceroReferencia();
    }
    if (set_.RoundFCT == 1) line.VR_TOTAL = round0(line.VR_TOTAL);
    if (!AgregaItemGenerado()) return;
    // Lines whose imputation has no IND_REF are finished once stored; only the rest are queued for
    // QFcti_. The number is read after the add, which may have moved it past taken ones.
    if (accounting::toNumber(IPF().IND_REF.str()) == 0) return;
    LOC.NUMDIST = std::max<std::int32_t>(LOC.NUMDIST, line.N_CUOTA);
    LOC.QFCTI.push_back(completionEntry(line.N_CUOTA));
}

// Builds the expected totals that TopeCosto draws from, for concept rows generated once (TP_GENC
// A) by percentage. Entries are appended; the queue is not emptied here.
void Generacion::Carga_QCOSTO() {
    if (!TRFI.file().trySql(templateStatement())) return;
    for (const TRFIRecord& row : rowsOf(TRFI.file(), TRFI())) {
        TRFI() = row;
        if (!generatesForClass()) continue;
        readImputation(TRFI().IMPUTACION);
        if (LOC.Gen.SLCIPF != 0) {
            const QString k = upper(IPF().INDCPTORET);
            const bool c = is(TRFI().TP_IMPT, "C");
            // Narrower than rowOfPickedKind: the row's side counts too, so a mark is asked only of
            // R credits, A debits and N debits.
            const bool picked = (LOC.Kinds.R && c && is(TRFI().NTZ, "CR") && k == QLatin1String("R")) ||
                                (LOC.Kinds.A && c && is(TRFI().NTZ, "DB") && k == QLatin1String("A")) ||
                                (LOC.Kinds.N && is(TRFI().TP_IMPT, "N") && is(TRFI().NTZ, "DB"));
            if (picked && !Esta_QIVA()) continue;
        }
        if (!readImputation(TRFI().IMPUTACION)) continue;
        if (!is(IPF().TP_IMPT, "C") || !is(TRFI().TP_GENC, "A") || !is(TRFI().TP_FCT, "P")) continue;
        QCOSTORow cost;
        cost.IMPUTACION = TRFI().IMPUTACION.str();
        if (is(PRO().RETENEDORICA, "1") && upper(IPF().INDCPTORET) == QLatin1String("I")) {
            readMunicipalTax();
            const int reteica = accounting::readNumericSwitch(
                QStringLiteral("RETEICA"), QStringLiteral("Retención de Industria Y Comercio"),
                QStringLiteral("1000"));
            if (reteica <= 0) continue; // no rate to divide by: no expected total
            cost.VR_TOTAL = round0(FCT().VR_FACTURA * ACEC().TASA / reteica);
        } else {
            // Taken on the whole VR_FACTURA and not on one instalment: 1000000 at a factor of 2.5
            // expects 25000 over all of them.
            cost.VR_TOTAL = round0(FCT().VR_FACTURA * TRFI().FACTOR / 100.0);
        }
        LOC.QCOSTO.push_back(cost);
    }
}

} // namespace zort::plan
