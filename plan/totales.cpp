// Totals of a commitment and its balancing line: the statements that bring the header and the
// payable or receivable line in step with the other lines.
#include "plan/totales.h"

#include "frame/exports.h"
#include "frame/process_log.h"
#include "frame/queues.h"
#include "platform/accounting/sql.h"
#include "platform/core/fiber.h"
#include "platform/core/text.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cue.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ipf.h"
#include "platform/data/tables/pro.h"
#include "platform/data/tables/vgsd.h"
#include "platform/data/tables/wdum.h"
#include "platform/runtime/runtime.h"

#include <cmath>

namespace zort::plan {

using namespace zort::tables;
using zort::accounting::FNSQLFMT;

namespace {

// Keeps a commitment's header in FCT and its balancing line in FCTI in step with the other lines,
// by sending SQL text and reading the answers from the scratch table WDUM. Actu_FCT chooses
// between Act_1, which writes the net of the lines to the header, and Act_CCP, which finds the
// balancing account, nets the other lines, updates or adds the balancing line and then totals the
// header. The routines share LOC and the FCT and FCTI buffers, so the commitment must be in FCT
// before they are called. Each WDUM result is read to its end or abandoned before the next
// statement goes out.
double twoDecimals(double v) {
    return std::round(v * 100.0) / 100.0;
}

// Whether this procedure silences the database's refusals here (QuietRefusals).
FiberOwn<bool> quiet;

// Sends a statement on another table's file manager; false after the database's message, which
// is shown here and only here.
bool send(data::FileManager& file, const QString& statement) {
    if (file.trySql(statement)) return true;
    // The result is false either way: a QuietRefusals scope hides the box, not the failure.
    if (!*quiet) runtime::Message(clip(data::ctx().errorText()));
    return false;
}

} // namespace

// The earlier value is kept so that scopes can nest: when an inner one ends, quiet goes back to
// true, and the outer one then restores false.
QuietRefusals::QuietRefusals() : before_(*quiet) {
    *quiet = true;
}
QuietRefusals::~QuietRefusals() {
    *quiet = before_;
}

// Values are compared as this text before a header is rewritten, so equal amounts must come out
// spelled alike.
QString decimalText(double v) {
    if (!std::isfinite(v)) return QStringLiteral("0");
    QString s = QString::number(v, 'f', 10);
    // Drops trailing zeros down to two decimals: 12.5 starts as "12.5000000000" and stops at
    // "12.50", while 0.125 keeps its three.
    while (s.endsWith(QLatin1Char('0')) && s.indexOf(QLatin1Char('.')) < s.size() - 3)
        s.chop(1);
    // A tiny negative such as -1e-12 prints as all zeros behind a minus sign. What is left without
    // sign and zeros is just the point, so the sign goes; -0.05 leaves ".5" and keeps it.
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).remove(QLatin1Char('0')) == QLatin1String("."))
        s.remove(0, 1); // no "-0.00"
    return s;
}

const BalancingTable& commitmentLines() {
    // Built once and valid for the whole run. The sums use bare column names and take only lines
    // with a blank CNSCIG, and a third party missing from PRO ends the account search without
    // trying VGSD.
    static const BalancingTable t{"FCTI", "CNSFCT", "VR_TOTAL", false, "FCTI.CNSCIG", false};
    return t;
}

// On success the caller reads the rows with WDUM.file().next(), the selected columns standing in
// C1, C2 and so on in the order of the select.
bool sendScratch(const QString& statement) {
    return send(WDUM.file(), statement);
}

QString balancingAccount(const BalancingTable& t, const BalancingDocument& d, const QString* inHand,
                         QString& variable, const TraceFn& trace) {
    const auto traced = [&](const QString& line) {
        if (trace) trace(line);
    };
    QString account;
    bool found = false;
    const QString select = "SELECT " + t.lines + ".IMPUTACION FROM " + t.lines + " WHERE " + t.lines + "." +
                           t.key + " = " + FNSQLFMT(d.key) + " AND " + t.lines +
                           ".CXP_CXC = " + FNSQLFMT("1");
    traced(" Find_CCP " + select);
    if (sendScratch(select)) {
        while (WDUM.file().next()) {
            account = clip(WDUM().C1.str());
            found = true;
        }
    }
    // Tests that a marked line exists, not that its account is filled: a marked line with a blank
    // account still ends the search, with a blank result.
    if (found) return inHand ? clip(*inHand) : account;
    PRO().clear();
    PRO().IDTERCERO = d.thirdParty;
    const bool payable = clip(d.clase) == QLatin1String("P");
    // A third party that is found but has no account goes on to its VGSD variable. One that is not
    // found goes on only when the table's configuration allows it.
    if (PRO.file().tryFetch(PROLLAVE))
        account = clip(payable ? PRO().CUENTACXP.str() : PRO().CUENTACXC.str());
    else if (!t.variableWithoutPRO)
        return account;
    if (!account.isEmpty()) return account;
    // Reached only when neither a marked line nor PRO gave an account; the earlier returns leave
    // the caller's variable as it was.
    variable = payable ? QStringLiteral("PRO:CXP") : QStringLiteral("PRO:CXC");
    const QString variables = "SELECT * FROM VGSD WHERE VGSD.USO = " + FNSQLFMT("Tercero") + " AND " +
                              "VGSD.IDENTIFICADOR = " + FNSQLFMT(d.thirdParty) + " AND " +
                              "VGSD.IDVARIABLE = " + FNSQLFMT(variable);
    traced(" FILTRADO VGSD " + variables);
    if (send(VGSD.file(), variables))
        while (VGSD.file().next())
            account = clip(VGSD().DATO.str());
    return account;
}

// The database returns one sum a side and the loop joins them: DB 1000 and CR 400 give 600, DB 100
// and CR 150 give -50. The sign tells Act_CCP which side the balancing line needs.
double balancingNet(const BalancingTable& t, const BalancingDocument& d, const QString& account,
                    const TraceFn& trace) {
    // With qualifiedSums the select reads "SUM(NDCH.VALOR)" for the notes; without it,
    // "SUM(VR_TOTAL)" for the commitments.
    const QString prefix = t.qualifiedSums ? t.lines + "." : QString();
    const QString side = prefix + "DB_CR";
    const QString net =
        "SELECT SUM(" + prefix + t.value + ")," + side + " FROM " + t.lines + " WHERE  " + t.lines +
        ".IMPUTACION <> " + FNSQLFMT(account) + " AND " +
        (t.openColumn.isEmpty() ? QString() : " " + t.openColumn + " =  " + FNSQLFMT(" ") + " AND ") + " " +
        t.lines + "." + t.key + " = " + FNSQLFMT(d.key) + " GROUP BY " + side;
    if (trace) trace(" FILTRADO 1 " + net);
    double value = 0;
    if (sendScratch(net)) {
        while (WDUM.file().next()) {
            const double sum = WDUM().C1.str().toDouble();
            if (clip(WDUM().C2.str()) == QLatin1String("DB"))
                value += sum;
            else
                value -= sum;
        }
    }
    return value;
}

// The rows come in ascending number and `number` is overwritten at each one, so after a miss it
// holds the highest number, from which Add_CCP counts on. `account` must come already clipped,
// since only the column's text is clipped for the comparison.
bool findBalancingLine(const BalancingTable& t, const BalancingDocument& d, const QString& account,
                       std::int16_t& number, const TraceFn& trace) {
    const QString numbers = "SELECT " + t.lines + ".IMPUTACION," + t.lines + ".N_CUOTA FROM " + t.lines +
                            " WHERE  " + t.lines + "." + t.key + " = " + FNSQLFMT(d.key) + " ORDER BY " +
                            t.lines + ".N_CUOTA";
    if (trace) trace("  FILTRADO2 " + numbers);
    if (!sendScratch(numbers)) return false;
    while (WDUM.file().next()) {
        number = static_cast<std::int16_t>(WDUM().C2.str().trimmed().toInt());
        if (trace) trace(" LOC:CUENTA " + account + " WDUM:C1 " + clip(WDUM().C1.str()));
        if (clip(WDUM().C1.str()) == account) {
            // Leaving the loop early leaves rows unread on WDUM, which the next statement uses
            // again.
            WDUM.file().abandonReads();
            return true;
        }
    }
    return false;
}

// `moreColumns` must end in a comma because DB_CR follows it directly. The WHERE clause comes
// last, so a caller can append further AND conditions, as Upd_CCP does.
QString balancingLineUpdate(const BalancingTable& t, const BalancingDocument& d, std::int16_t number,
                            double value, const QString& side, const QString& moreColumns) {
    return "UPDATE " + t.lines + " SET " + t.value + "   = " + decimalText(value) + "," + moreColumns +
           "DB_CR = " + FNSQLFMT(side) + " WHERE " + t.lines + "." + t.key + " = " + FNSQLFMT(d.key) +
           " AND " + t.lines + ".N_CUOTA = " + QString::number(number);
}

void FrmFCTIc(GFCTIGroup& group) {
    // No form ran to set the response, so it is set here; otherwise the caller would read the one
    // left by an earlier window.
    if (!zort1::callWithinModule(kItemForm, group)) data::ctx().GlobalResponse = 2;
}

bool Totales::query(const QString& statement) {
    return send(WDUM.file(), statement);
}

// Built from the FCT buffer at each call, in the field order of BalancingDocument: key, company,
// class, third party.
BalancingDocument Totales::document() const {
    return {FCT().CNSFCT.str(), FCT().COMPANIA.str(), FCT().CLASE.str(), FCT().IDTERCERO.str()};
}

void Totales::trace(const QString& line) {
    if (set_.Debug != 0 && hooks_.log) hooks_.log->write(line);
}

void Totales::fullTrace(const QString& line) {
    if (set_.traceLines == TraceLines::Full) trace(line);
}

QString Totales::headerTrace() const {
    return " VALOR " + decimalText(FCT().VR_FACTURA) + " CUOTA " + decimalText(FCT().CUOTA) +
           " GLO:TP_APLICACION " + GLO::TP_APLICACION.str();
}

// Halves go away from zero.
double Totales::rounded(double v) const {
    return set_.RoundFCT == 1 ? std::round(v) : v;
}

void Totales::Actu_FCT() {
    trace(" Actu_FCT" + headerTrace());
    // Any value other than "2", a blank included, takes the line model.
    if (clip(GLO::TP_APLICACION.str()) == QLatin1String("2"))
        Act_1();
    else
        Act_CCP();
    // The progress goes back to 0 before the redraw, so the window does not keep showing the last
    // percentage.
    GLO::TREG = 0;
    if (hooks_.refresh) hooks_.refresh();
}

void Totales::Act_1() {
    // The sums and the header in one statement: what is compared was read at one moment, so a
    // total another user wrote with his own lines meanwhile is never overwritten from an older
    // reading, and an unchanged total is not written again.
    const QString key = FNSQLFMT(FCT().CNSFCT.str());
    // The LEFT JOIN starts from FCT, so a commitment without lines still gives one row, with an
    // empty sum. The header columns are in the GROUP BY because they are selected beside the sums.
    const QString sums =
        "SELECT SUM(FCTI.VR_TOTAL),FCTI.DB_CR,FCTI.CXP_CXC,FCT.VR_FACTURA,FCT.VR_TOTAL FROM FCT "
        "LEFT JOIN FCTI ON FCTI.CNSFCT = FCT.CNSFCT WHERE FCT.CNSFCT = " +
        key + " GROUP BY FCTI.DB_CR,FCTI.CXP_CXC,FCT.VR_FACTURA,FCT.VR_TOTAL";
    fullTrace(" Act_1 CR " + sums);
    struct Sum {
        double value;
        bool debit;
    };
    // One sum a side, as the sides came: the progress counts sides, whatever the flags under them.
    std::vector<Sum> net;
    QStringList sides;
    bool header = false;
    QString before[2];
    if (query(sums)) {
        while (WDUM.file().next()) {
            // The header's values are taken before the empty sum is skipped, so a commitment
            // without lines is still compared and brought to 0.00.
            header = true;
            before[0] = decimalText(WDUM().C4.str().toDouble());
            before[1] = decimalText(WDUM().C5.str().toDouble());
            if (WDUM().C1.str().isEmpty()) continue; // no lines
            const QString side = clip(WDUM().C2.str());
            // A side can come in several rows, one for each CXP_CXC value. `sides` and `net` run
            // in parallel, and a side gets its entry even when its flagged sum is then left out.
            qsizetype at = sides.indexOf(side);
            if (at < 0) {
                at = sides.size();
                sides << side;
                net.push_back({0, side == QLatin1String("DB")});
            }
            if (set_.sumModel == SumModel::SignedAll || clip(WDUM().C3.str()) != QLatin1String("1"))
                net[size_t(at)].value += WDUM().C1.str().toDouble();
        }
    }
    LOC.VALORN = 0;
    int done = 0;
    for (const Sum& sum : net) {
        ++done;
        // With two sides this shows 50 and then 100. The divisor cannot be 0, as the loop runs
        // only when a side was stored.
        GLO::TREG = done * 100 / int(sides.size());
        if (hooks_.refresh) hooks_.refresh();
        LOC.VALORN += sum.debit ? sum.value : -sum.value;
    }
    LOC.VALORN = rounded(LOC.VALORN);
    // Debits of 1000 and credits of 1190 net to -190: NetOfOthers stores 190, SignedAll keeps the
    // sign.
    if (set_.sumModel == SumModel::NetOfOthers) LOC.VALORN = std::fabs(LOC.VALORN);
    const QString value = decimalText(LOC.VALORN);
    // Without a header row, because the select was refused or the commitment does not exist, there
    // is nothing to update.
    if (!header || (before[0] == value && before[1] == value)) return;
    const QString update = "UPDATE FCT SET VR_FACTURA  = " + value + "," + "VR_TOTAL  = " + value +
                           " WHERE " + "FCT.CNSFCT = " + key;
    fullTrace(" Act_1 UPDATE " + update);
    query(update);
}

// Passes the account of the line in hand only when that line is itself marked as the balancing
// one; a null pointer lets the stored lines decide.
void Totales::Find_CCP() {
    const QString inHand = clip(FCTI().IMPUTACION.str());
    const bool marked = clip(FCTI().CXP_CXC.str()) == QLatin1String("1");
    LOC.CUENTA = balancingAccount(commitmentLines(), document(), marked ? &inHand : nullptr, LOC.VARIABLE,
                                  [this](const QString& line) { fullTrace(line); });
}

// The order matters: the net must leave out the balancing line, that line must be written before
// the header's sums are read, and LOC.VALORN changes meaning on the way, from the net to the
// balancing value to the header's value.
void Totales::Act_CCP() {
    LOC.VALORN = 0;
    Find_CCP();
    trace(" DESPUES DE Find_CCP" + headerTrace());
    IPF().clear();
    IPF().COMPANIA = FCT().COMPANIA;
    IPF().IMPUTACION = LOC.CUENTA;
    if (LOC.CUENTA.isEmpty() || !IPF.file().tryFetch(IPFLLAVE)) return;

    const QString key = FNSQLFMT(FCT().CNSFCT.str());
    const TraceFn traced = [this](const QString& line) { trace(line); };
    LOC.VALORN = balancingNet(commitmentLines(), document(), LOC.CUENTA, traced);
    trace(" LOC:VALORN  VALOR " + decimalText(FCT().VR_FACTURA) + " CUOTA " + decimalText(FCT().CUOTA) +
          " LOC:VALORN " + decimalText(LOC.VALORN) +
          (set_.traceLines == TraceLines::Full ? " VALOR " + decimalText(FCTI().VR_TOTAL) : QString()));
    const bool replaced = set_.zeroNet == ZeroNet::Replace ||
                          (set_.zeroNet == ZeroNet::BySetting && clip(set_.ContCero) != QLatin1String("S"));
    // This reads the line in hand, so it must come before Add_CCP, which clears the FCTI buffer.
    // With a net of 0 and a line in hand of 500, the balancing line becomes 500 "CR".
    if (replaced && LOC.VALORN == 0) LOC.VALORN = FCTI().VR_TOTAL;
    // The balancing line takes the side opposite to the net: 600 more in debits gives "CR" 600,
    // -50 gives "DB" 50. The side must be chosen before the sign is dropped below.
    LOC.DB_CR_CCP = LOC.VALORN < 0 ? QStringLiteral("DB") : QStringLiteral("CR");
    LOC.VALORN = std::fabs(LOC.VALORN);

    // Leaves LOC.N_CUOTA at the line Upd_CCP is to change or, when none is found, at the last
    // line, after which Add_CCP puts the new one.
    LOC.FindCuenta =
        findBalancingLine(commitmentLines(), document(), LOC.CUENTA, LOC.N_CUOTA, traced) ? 1 : 0;
    trace(" LOC:CUENTA " + LOC.CUENTA + " LOC:N_CUOTA " + QString::number(LOC.N_CUOTA));
    trace("FindCuenta# " + QString::number(LOC.FindCuenta));
    if (LOC.FindCuenta == 1)
        Upd_CCP();
    else
        Add_CCP();

    LOC.TOTALDEBITO = 0;
    LOC.TOTALCREDITO = 0;
    LOC.VALORN = 0;
    // The header read with the sums, at the same moment: an unchanged header is not written again.
    const QString totals =
        "SELECT SUM(FCTI.VR_TOTAL),FCTI.DB_CR,FCTI.CXP_CXC,FCT.VR_FACTURA,FCT.VR_TOTAL,FCT.TOTALDEBITO,"
        "FCT.TOTALCREDITO FROM FCT LEFT JOIN FCTI ON FCTI.CNSFCT = FCT.CNSFCT AND FCTI.CNSCIG =  " +
        FNSQLFMT(" ") + " WHERE FCT.CNSFCT = " + key +
        " GROUP BY FCTI.DB_CR,FCTI.CXP_CXC,FCT.VR_FACTURA,FCT.VR_TOTAL,FCT.TOTALDEBITO,FCT.TOTALCREDITO";
    fullTrace(" ENTRAR DEBITOS Y CRETIDOS " + totals);
    bool header = false;
    QStringList before;
    if (query(totals)) {
        while (WDUM.file().next()) {
            header = true;
            before = {decimalText(WDUM().C4.str().toDouble()), decimalText(WDUM().C5.str().toDouble()),
                      decimalText(WDUM().C6.str().toDouble()), decimalText(WDUM().C7.str().toDouble())};
            if (WDUM().C1.str().isEmpty()) continue; // no lines
            const double sum = WDUM().C1.str().toDouble();
            // Rounded at each addition so that binary fractions do not build up and make an
            // unchanged total look changed.
            if (clip(WDUM().C2.str()) == QLatin1String("DB"))
                LOC.TOTALDEBITO = twoDecimals(LOC.TOTALDEBITO + sum);
            else
                LOC.TOTALCREDITO = twoDecimals(LOC.TOTALCREDITO + sum);
            // The header's value is the sum of the flagged lines, whatever their side. With DB
            // 1000, CR 400 and a flagged CR 600, both side totals are 1000 and the value is 600.
            if (clip(WDUM().C3.str()) == QLatin1String("1")) LOC.VALORN += sum;
        }
    }
    LOC.VALORN = rounded(LOC.VALORN);
    const QStringList after = {decimalText(LOC.VALORN), decimalText(LOC.VALORN), decimalText(LOC.TOTALDEBITO),
                               decimalText(LOC.TOTALCREDITO)};
    if (!header || before == after) return;
    const QString update =
        "UPDATE FCT SET VR_FACTURA  = " + decimalText(LOC.VALORN) + "," +
        "VR_TOTAL  = " + decimalText(LOC.VALORN) + "," + "TOTALDEBITO = " + decimalText(LOC.TOTALDEBITO) +
        "," + "TOTALCREDITO = " + decimalText(LOC.TOTALCREDITO) + " WHERE " + "FCT.CNSFCT = " + key;
    fullTrace(" ACTUALIZA FCT " + update);
    query(update);
}

void Totales::Upd_CCP() {
    // The quantity comes from the line in the FCTI buffer. Zero or less counts as 1, which also
    // keeps the division below defined: 600 over 4 gives a unit value of 150.
    const double quantity = FCTI().CANTIDAD > 0 ? FCTI().CANTIDAD : 1.0;
    const double unit = LOC.VALORN / quantity;
    // A line that already holds these values is not written again: after a rebuild, whose own
    // transaction balanced it, the later totals change nothing.
    const QString update =
        balancingLineUpdate(commitmentLines(), document(), LOC.N_CUOTA, LOC.VALORN, LOC.DB_CR_CCP,
                            "CANTIDAD   = " + decimalText(quantity) + "," +
                                "VR_UNITARIO = " + decimalText(unit) + ",") +
        " AND NOT (FCTI.VR_TOTAL = " + decimalText(LOC.VALORN) +
        " AND FCTI.CANTIDAD = " + decimalText(quantity) + " AND FCTI.VR_UNITARIO = " + decimalText(unit) +
        " AND FCTI.DB_CR = " + FNSQLFMT(LOC.DB_CR_CCP) + ")";
    fullTrace("UPDATE FCTI " + update);
    query(update);
}

void Totales::Add_CCP() {
    // Nothing is added while a line is being deleted (Request 3) or when there is nothing to
    // balance.
    if (LOC.Request == 3 || LOC.VALORN == 0) return;
    const auto number = static_cast<std::int16_t>(LOC.N_CUOTA + 1);
    // From here on the buffer holds the new line; what the line in hand held is gone from it.
    FCTI().clear();
    FCTI().CNSFCT = clip(FCT().CNSFCT.str());
    FCTI().N_CUOTA = number;
    FCTI().IMPUTACION = LOC.CUENTA;
    // These texts come from the last line handled, kept in LOC, as the buffer has just been
    // cleared.
    FCTI().DETALLE = LOC.RecordFCTI.DETALLE;
    FCTI().REFERENCIA1 = LOC.RecordFCTI.REFERENCIA1;
    FCTI().DOCUMENTOEQ = LOC.RecordFCTI.DOCUMENTOEQ;
    FCTI().F_P_C = FCT().F_VENCE;
    FCTI().PLAZO = FCT().PLAZO;
    FCTI().VR_TOTAL = LOC.VALORN;
    FCTI().DB_CR = LOC.DB_CR_CCP;
    FCTI().IDTERCERO = FCT().IDTERCERO;
    FCTI().IND_DISTRIBUIR = "0";
    FCTI().TP_APLICACION = "1";
    // The flag makes Find_CCP recognise the line next time and keeps Asigna_Convenio from giving
    // it an agreement.
    FCTI().CXP_CXC = "1";
    FCTI().MNJ_CONVENIO = "N";
    // With whole-unit rounding the quantity is fixed at 1 so that quantity times unit value equals
    // the rounded total exactly.
    if (set_.RoundFCT == 1) {
        FCTI().VR_TOTAL = std::round(FCTI().VR_TOTAL);
        FCTI().CANTIDAD = 1;
        FCTI().VR_UNITARIO = FCTI().VR_TOTAL;
    }
    // Must follow the account and the CXP_CXC flag, both of which it reads.
    Asigna_Convenio();
    if (!FCTI.file().tryInsert()) return;
    if (holdForm_)
        heldForm_ = number;
    else
        openAddedLine(number);
}

// The held number is taken out and cleared before anything opens, so it serves once; with `open`
// false it is dropped.
bool Totales::releaseItemForm(bool open) {
    holdForm_ = false;
    const std::optional<std::int16_t> number = heldForm_;
    heldForm_.reset();
    if (!open || !number) return false;
    openAddedLine(*number);
    return true;
}

void Totales::openAddedLine(std::int16_t number) {
    FCTI().CNSFCT = clip(FCT().CNSFCT.str());
    FCTI().N_CUOTA = number;
    // Read again by its key, because after a hold the buffer may stand on another line.
    FCTI.file().fetch(FCTILLAVE);

    LOC.GFCTI = GFCTIGroup{};
    LOC.GFCTI.TIPO = LOC.InTipo.left(1);
    LOC.GFCTI.IND_UNITARIO = QString::number(set_.Vr_Unitario).left(1);
    LOC.GFCTI.CANCELAR = 1;
    // 2 asks for a change, as the line is already stored.
    data::ctx().GlobalRequest = 2;
    if (hooks_.openItemForm) hooks_.openItemForm(LOC.GFCTI);
    LOC.GFCTI.CANCELAR = 0;
}

void Totales::Asigna_Convenio() {
    FCTIRecord& line = FCTI(); // once: every generated line comes here
    // The fields start at "N" and blank, so each early return below leaves the line without an
    // agreement.
    line.MNJ_CONVENIO = "N";
    line.CONVENIO = "";
    line.CPTCONVENIO = "";
    if (set_.MNJ_Convenio != 1 || clip(FCT().IND_CONVENIO.str()) != QLatin1String("F") ||
        clip(line.CXP_CXC.str()) == QLatin1String("1"))
        return;
    const QString company = clip(GLO::CIAUSR.str()).toUpper();
    // Company and account are put in capitals while the QCUGH texts are only clipped, so the rows
    // match when they are stored in capitals.
    const QString account = clip(FCTI().IMPUTACION.str()).toUpper();
    // A row of the group "AGC:SUMINISTRO" for this company and account keeps the agreement off the
    // line.
    for (const zort1::QCUGHRow& row : zort1::QCUGH)
        if (row.COMPANIA.clip() == company && row.AGRUPACION.clip() == QLatin1String("AGC:SUMINISTRO") &&
            row.REFERENCIA.clip() == account)
            return;
    FCTI().MNJ_CONVENIO = FCT().IND_CONVENIO;
    FCTI().CONVENIO = FCT().CONVENIO;
    FCTI().CPTCONVENIO = FCT().CPTCONVENIO;
    CUE().clear();
    CUE().COMPANIA = FCT().COMPANIA;
    CUE().CUENTA = FCTI().IMPUTACION;
    // An account of type "R" loses the agreement just copied. An account not found in CUE keeps
    // it.
    if (CUE.file().tryFetch(CUELLAVE) && clip(CUE().TIPO.str()) == QLatin1String("R")) {
        FCTI().MNJ_CONVENIO = "N";
        FCTI().CONVENIO = "";
        FCTI().CPTCONVENIO = "";
    }
}

void Totales::Org_FCTI() {
    // Number order, so that every new number is at most the line's old one and is free by then.
    const QString cns = FCT().CNSFCT.str();
    // The numbers are gathered first because the loop below fetches and updates through the same
    // file manager and buffer that this select reads with.
    std::vector<std::int16_t> numbers;
    const QString select =
        "SELECT * FROM FCTI WHERE FCTI.CNSFCT = " + FNSQLFMT(cns) + " ORDER BY FCTI.N_CUOTA";
    fullTrace("Org_FCTI " + select);
    if (send(FCTI.file(), select))
        while (FCTI.file().next())
            numbers.push_back(FCTI().N_CUOTA);
    std::int16_t counter = 0;
    for (std::int16_t old : numbers) {
        ++counter;
        // The key is set anew each time, since the previous turn left another line in the buffer.
        FCTI().CNSFCT = cns;
        FCTI().N_CUOTA = old;
        if (!FCTI.file().fetch(FCTILLAVE)) continue;
        FCTI().N_CUOTA = counter;
        // Renumbering also rounds the stored value to whole units when RoundFCT is 1, even for a
        // line whose number stays the same.
        FCTI().VR_TOTAL = rounded(FCTI().VR_TOTAL);
        FCTI.file().update();
    }
}

} // namespace zort::plan
