// The order modification's run: the checks, the reversal, the regeneration and the voucher.
#include "authorisation/modifica_orden.h"

#include "authorisation/keyed_writes.h"

#include "authorisation/genera_ordenes.h"
#include "authorisation/generador_tp2.h"
#include "frame/globals.h"
#include "frame/run_frame.h"
#include "frame/window_prelude.h"
#include "notes/totales_nota.h"
#include "orders/pagado.h"
#include "platform/accounting/settings.h"
#include "platform/accounting/sql.h"
#include "platform/core/cents.h"
#include "platform/data/context.h"
#include "platform/data/file.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/ndc.h"
#include "platform/data/tables/ndch.h"
#include "platform/data/tables/pro.h"
#include "platform/framework/refusal.h"
#include "platform/framework/window_manager.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zort1::authorisation {

using namespace zort;
namespace Icon = zort::runtime::Icon;

namespace {

// Clips before formatting, so blanks around a fixed-width key never become part of the literal
// that a statement compares or stores.
QString lit(const QString& v) {
    return accounting::FNSQLFMT(clip(v));
}
QString lit(double v) {
    return accounting::FNSQLFMT(v);
}

// Only "DB" counts as the debit side; any other value, blank included, makes revierte subtract the
// item.
bool isDB(const QString& side) {
    return clip(side) == QLatin1String("DB");
}

const QString kNotDone = S("PROCESO NO REALIZADO");

bool installationTwo() {
    return is(GLO::TP_APLICACION.str(), "2");
}

// The notes' signed net value: debit notes add, credit notes subtract.
double netoDeNotas(const std::vector<NDCRecord>& notes) {
    // Only class "C" is subtracted, so a note with a blank or other class counts as debit. A debit
    // note of 100 and a credit note of 30 give 70.
    double net = 0;
    for (const NDCRecord& n : notes)
        net += n.CLASENOTA.clip() == QLatin1String("C") ? -n.ACUMPAG : n.ACUMPAG;
    return net;
}

// What each detail of the order (all of its lines, by commitment) pays, the notes it spread put
// back as the reckoning of paid amounts puts them; aligned with the details of each line.
std::map<QString, std::vector<double>>
pagadosDeOrden(const std::map<QString, std::vector<CIGHRecord>>& byLine, double notes) {
    // The details are flattened in the map's key order, because the notes are shared by the whole
    // order and not by one line. The pointers go into `byLine`, which must stay unchanged until
    // the amounts are reckoned.
    std::vector<const CIGHRecord*> all;
    for (const auto& [cnsfct, details] : byLine)
        for (const CIGHRecord& d : details)
            all.push_back(&d);
    const std::vector<double> paid = zort1::PagadoPorDetalle(all, notes);
    std::map<QString, std::vector<double>> out;
    // One index runs across all lines, walking them in the same order as the flattening. With two
    // details under A and one under B, A takes paid[0] and paid[1] and B takes paid[2]. Changing
    // the order of either loop would give a line another line's amounts.
    size_t at = 0;
    for (const auto& [cnsfct, details] : byLine)
        for (size_t k = 0; k < details.size(); ++k)
            out[cnsfct].push_back(paid[at++]);
    return out;
}

} // namespace

// Both arguments are kept as references, so the window's group and list must outlive this object.
// The run sees the marks as they stand when it starts.
ModificacionOrden::ModificacionOrden(DTOGroup& dto, OrderInvoiceList& invoices)
    : DTO(dto), QuFCT1(invoices) {}

// Whole units where the setting rounds, whole cents always.
double ModificacionOrden::redondea(double v) const {
    // Depends on LOC.RoundCIG, so LeeAjustes has to run before the first amount is rounded. With
    // the setting on, 1234.56 goes to whole units; with it off, it keeps its cents.
    return LOC.RoundCIG ? toUnits(v) : toCents(v);
}

// Shows nothing: the text waits until Aceptar has seen the rollback, so no message box holds the
// transaction open for a refusal. A later call replaces an earlier one.
void ModificacionOrden::rechaza(const QString& text, const QString& caption, int icon) {
    refusal_ = text;
    refusalCaption_ = caption;
    refusalIcon_ = icon;
}

void ModificacionOrden::noRealizado() {
    rechaza(kNotDone, S("REVISE"), Icon::Question);
}

// The statement is logged before it is sent, so a refused one is in the log too. Unlike rechaza, a
// refusal here is told at once, while the database's reason is still the current one; the caller
// then returns false to roll back.
bool ModificacionOrden::envia(data::FileManager& file, const QString& statement, const QString& prefix) {
    log.write(statement);
    if (file.trySql(statement)) return true;
    runtime::Message(prefix + databaseReason());
    return false;
}

// Every outcome leaves through the bottom of the method, so the log is shown after a refusal or a
// failure as well as after a success. The refusal and `changed_` are reset first because the same
// object can be run again.
ModificacionOrden::Outcome ModificacionOrden::Aceptar() {
    log.ReiniciaLog();
    refusal_.clear();
    changed_ = false;
    Outcome result = Outcome::Regenerated;
    // Elsewhere every commitment has a balancing line that the order details too: what the
    // reversal would write from them sums to nothing.
    if (!installationTwo()) {
        // Told directly, since no run has been opened and there is nothing to roll back.
        runtime::Message(kNotDone, S("REVISE"), Icon::Question);
        result = Outcome::Refused;
    } else {
        RunFrame frame({.tables = ordenTablas(), .log = &log, .showLog = false});
        // Separates a failure from a refusal once the run has rolled back, as both come out of the
        // lambda as false.
        bool failed = false;
        const RunOutcome outcome = frame.run([&](RunFrame&) {
            if (!Revisa()) return false;
            if (!ReversaOrden()) {
                failed = true;
                return false;
            }
            runtime::Message(S("Proceso"));
            if (RegeneraOrdenes()) return true;
            // A regeneration that stopped with a refusal text was refused on its merits; one that
            // stopped without a text failed.
            failed = refusal_.isEmpty();
            return false;
        });
        if (outcome == RunOutcome::Busy) {
            result = Outcome::Busy;
        } else if (outcome == RunOutcome::RolledBack) {
            // A failure overrides any text kept before it. A refusal without a text, such as a
            // read refused in Revisa, gets the general one, so the message is never empty.
            if (failed || refusal_.isEmpty()) noRealizado();
            runtime::Message(refusal_, refusalCaption_, refusalIcon_);
            // `failed` is looked at before `changed_`, and a plain refusal is what remains.
            result = failed ? Outcome::Failed : changed_ ? Outcome::Changed : Outcome::Refused;
        } else {
            // Reached only after the commit, so the voucher shows stored rows. Both ends of the
            // range told below are the same number because one order is rewritten.
            ImprimeComprobantes();
            runtime::Message(S("Ordenes Generadas del ") + LOC.NOrden + S(" Al ") + LOC.NOrden,
                             S("Proceso OK"), Icon::Information);
        }
    }
    log.MuestraLog();
    return result;
}

// Runs inside the transaction and ahead of any write, so a false here leaves nothing to undo. The
// order is read again from the database and not taken from the window's list.
bool ModificacionOrden::Revisa() {
    const QString key = DTO.CNSCIG.clip();
    LOC.VrOrden = 0;
    if (!envia(CIG.file(), S("SELECT * FROM CIG WHERE CIG.CNSCIG = ") + lit(key), S("CIG "))) return false;
    const std::vector<CIGRecord> headers = data::rowsOf(CIG.file(), CIG());
    // The total only decides whether the order can be modified; ReversaOrden sets it back to zero
    // and sums it again.
    for (const CIGRecord& h : headers)
        LOC.VrOrden += h.VALOR;
    if (!envia(CIGD.file(), S("SELECT * FROM CIGD WHERE CIGD.CNSCIG = ") + lit(key), S("CIGD ")))
        return false;
    const std::vector<CIGDRecord> lines = data::rowsOf(CIGD.file(), CIGD());
    // An order of no value would keep its lines and be written again over them; a line posted or
    // in another state is not this window's to take back.
    const bool modifiable = !headers.empty() && LOC.VrOrden > 0 && !lines.empty() &&
                            std::all_of(lines.begin(), lines.end(), [](const CIGDRecord& l) {
                                // all_of is true for an empty range, which is why empty lines are
                                // ruled out separately before it.
                                return l.MCPCNS.isBlank() && clip(l.ESTADO.str()) == QLatin1String("2");
                            });
    if (!modifiable) {
        noRealizado();
        return false;
    }
    // Another user's modification since the window listed the order: written over, that one
    // would be undone unseen. An empty list is refused as such further on.
    std::set<QString> listed, held;
    // Unmarked rows go in as well: unmarking an invoice is the user's change and must not look
    // like another user's. Being sets, the two sides are compared without regard to order or
    // repeats.
    for (const QuFCT1Row& r : QuFCT1)
        listed.insert(r.CNSFCT.clip());
    for (const CIGDRecord& l : lines)
        held.insert(l.CNSFCT.clip());
    // Listed A and B against held A, B and C is a difference, and so is the reverse. `changed_`
    // lets Aceptar answer Changed, so that the window can list the order again.
    if (!listed.empty() && listed != held) {
        changed_ = true;
        rechaza(S("La Orden ") + headers.front().N_ORDEN.clip() +
                    S(" Cambió desde que se Cargó: Cárguela de Nuevo"),
                S("PROCESO NO CONTINUADO"), Icon::Warning);
        return false;
    }
    return true;
}

// Called by both Previsto and ReversaOrden, so the preview and the reversal follow the settings of
// their own moment. NotasPrevistas does not call it and rounds by whatever was read last.
void ModificacionOrden::LeeAjustes() {
    LOC.NoBorrarRET = accounting::readNumericSwitch(
        S("FCTI:NoBorrarRET"), S("No Borrar Retenciones en Reversion de Ordenes"), S("0"));
    LOC.RoundCIG = accounting::readNumericSwitch(
                       S("CIG:RoundCIG"), S("Redondear valor en Ordenes de Ingreso/Egreso"), S("0")) == 1;
}

// Ends in the same revierte as the real reversal, so a change to the reckoning there shows in the
// preview as well. Only the reading differs: one commitment, nothing logged and nothing written.
bool ModificacionOrden::Previsto(const QString& cnsfct, Revertido& out) {
    LeeAjustes();
    const QString key = DTO.CNSCIG.clip();
    // Reads only: nothing of them belongs in the run's log.
    const auto lee = [](data::FileManager& file, const QString& statement) {
        if (file.trySql(statement)) return true;
        framework::tell(framework::Tell::Stop);
        return false;
    };
    // What each detail paid, the consumed notes put back, as the reversal takes it: over the whole
    // order, whose details all share the notes.
    if (!lee(NDC.file(), notasDeOrden())) return false;
    // A net of zero leaves nothing to spread, so the details of this commitment alone are enough
    // below. Otherwise all the order's details are needed to find this one's share.
    const double notas = netoDeNotas(data::rowsOf(NDC.file(), NDC()));
    if (!lee(FCTI.file(), S("SELECT * FROM FCTI WHERE FCTI.CNSFCT = ") + lit(cnsfct))) return false;
    const std::vector<FCTIRecord> items = data::rowsOf(FCTI.file(), FCTI());
    // The order's other lines only where they share notes with this one.
    if (!lee(CIGH.file(), S("SELECT * FROM CIGH WHERE CIGH.CNSCIG = ") + lit(key) +
                              (notas == 0 ? S(" AND CIGH.CNSFCT = ") + lit(cnsfct) : QString())))
        return false;
    std::map<QString, std::vector<CIGHRecord>> byLine;
    for (CIGHRecord& d : data::rowsOf(CIGH.file(), CIGH()))
        byLine[d.CNSFCT.clip()].push_back(std::move(d));
    const auto paid = pagadosDeOrden(byLine, notas);
    // A commitment without details in the order still gets its value and paid amount summed from
    // its items, with nothing taken back. When it is found, `paid` has the same key, because both
    // maps are filled from the same details.
    const auto own = byLine.find(clip(cnsfct));
    out = own == byLine.end() ? revierte(items, {}, {}) : revierte(items, own->second, paid.at(own->first));
    return true;
}

// Foretells which note lines the regeneration will find after the reversal, while the database
// still holds them as they were before it.
bool ModificacionOrden::NotasPrevistas(const QString& cnsfct, const QString& tercero, double& out) {
    out = 0;
    // The third party's notes are found by its NIT, as the regeneration finds them.
    PRO().clear();
    PRO().IDTERCERO = clip(tercero);
    // If the third party's record cannot be fetched, its key stands in for the NIT.
    const QString nit = PRO.file().tryFetch(PROLLAVE) ? PRO().NIT.clip() : clip(tercero);
    // "XXX" is the mark LineasDeOrden puts on a note line it gives back. Lines with that mark
    // already wait; lines with this order's key will carry it once the order is reversed, so both
    // are looked for.
    const QString key = DTO.CNSCIG.clip();
    const QString a = S(" AND ");
    // A note the reversal frees whole (one of its lines in the order and not taken as applied) is
    // not taken again.
    const QString statement = S("SELECT * FROM NDCH WHERE NDCH.ESTADO = ") + lit(S("1")) + a +
                              S("NDCH.CNSFCT = ") + lit(cnsfct) + a + S("(NDCH.CNSCIG = ") + lit(S("XXX")) +
                              S(" OR NDCH.CNSCIG = ") + lit(key) + S(")") + a +
                              S("NDCH.NDCCNS NOT IN(SELECT NDCH.NDCCNS FROM NDCH WHERE NDCH.CNSCIG = ") +
                              lit(key) + a + S("NDCH.IND_FCT <> ") + lit(S("1")) + S(")") + a +
                              S("NDCH.NDCCNS IN(SELECT NDC.NDCCNS FROM NDC,PRO WHERE NDC.IDTERCERO = "
                                "PRO.IDTERCERO AND PRO.NIT = ") +
                              lit(nit) + a + S("NDC.COMPANIA = ") + lit(GLO::CIAUSR.str()) + a +
                              S("NDC.CLASE = ") + lit(GLO::CLASE_NOM.str()) + S(")");
    if (!NDCH.file().trySql(statement)) {
        framework::tell(framework::Tell::Stop);
        return false;
    }
    for (const NDCHRecord& line : data::rowsOf(NDCH.file(), NDCH())) {
        NDC().clear();
        NDC().NDCCNS = line.NDCCNS.str();
        // A line whose note cannot be fetched has no known sign and adds nothing; it does not make
        // the preview fail.
        if (!NDC.file().tryFetch(NDCLLAVE0)) continue;
        out += NDC().CLASENOTA.clip() == QLatin1String("C") ? -line.VALOR : line.VALOR;
    }
    // Rounded once over the sum and not line by line, so small remainders do not pile up.
    out = redondea(out);
    return true;
}

// Touches no table. Example: item 1 is DB, 1000 and fully paid; item 2 is an "R" line on the other
// side, 100 and fully paid; the order details both. With NoBorrarRET 0, item 2 goes and the result
// is value 1000, paid 0. With NoBorrarRET 1 it stays, and the value is 900, paid 0.
ModificacionOrden::Revertido ModificacionOrden::revierte(const std::vector<FCTIRecord>& read,
                                                         const std::vector<CIGHRecord>& details,
                                                         const std::vector<double>& paidBy) const {
    Revertido r;
    // The map gives lookup by N_CUOTA and a fixed order; emplace keeps the first item if a number
    // is repeated.
    for (const FCTIRecord& i : read)
        r.items.emplace(i.N_CUOTA, i);
    // Only withholding lines that this order details are deleted; the commitment's other "R" items
    // stay. The deletion comes before both sums, so a deleted line counts in neither the value nor
    // the paid amount.
    if (LOC.NoBorrarRET == 0) {
        for (const CIGHRecord& d : details) {
            const auto found = r.items.find(d.N_CUOTA);
            if (found == r.items.end() || clip(found->second.N_NOTA.str()) != QLatin1String("R")) continue;
            r.deleted.push_back(d.N_CUOTA);
            r.items.erase(found);
        }
    }
    double value = 0;
    for (const auto& [n, i] : r.items)
        value += isDB(i.DB_CR.str()) ? i.VR_TOTAL : -i.VR_TOTAL;
    for (size_t k = 0; k < details.size(); ++k) {
        const CIGHRecord& d = details[k];
        // A detail that carries a note key paid no item of the commitment. Skipping it by
        // `continue` keeps `k` in step with `paidBy`, which has an entry for it too.
        if (!d.NDCCNS.isBlank()) continue;
        const auto found = r.items.find(d.N_CUOTA);
        // Passes over details whose item was deleted above or is no longer there.
        if (found == r.items.end()) continue;
        FCTIRecord& i = found->second;
        // In cents already: a remainder below a unit is what another order paid, and stays.
        i.ACUM_PAG = redondea(toCents(i.ACUM_PAG - (k < paidBy.size() ? paidBy[k] : d.VALOR)));
        i.CNSCIG = "";
        // Two details of the same item take their amounts off one after the other and list its
        // number twice; ReversaLineas drops the repeat.
        r.retaken.push_back(d.N_CUOTA);
    }
    // Summed only after the payments are taken off, so it holds what other orders paid.
    double paid = 0;
    for (const auto& [n, i] : r.items)
        paid += isDB(i.DB_CR.str()) ? i.ACUM_PAG : -i.ACUM_PAG;
    r.VALOR = redondea(value);
    r.ACUM_PAG = redondea(paid);
    return r;
}

// The order of the steps matters. NotasDeOrden takes the notes' net before clearing their paid
// amounts, LineasDeOrden gathers the lines and details, and ReversaLineas needs both to know what
// each item was paid.
bool ModificacionOrden::ReversaOrden() {
    QCIGD2.clear();
    detalles_.clear();
    LeeAjustes();
    LOC.VrNotas = 0;
    LOC.NetoNotas = 0;
    if (!NotasDeOrden()) return false;
    LOC.VrOrden = 0;
    if (!LineasDeOrden()) return false;
    // Written as a negated comparison so that a total that is not a number also ends here.
    if (!(LOC.VrOrden > 0)) return true;
    RowWrites writes;
    if (!ReversaLineas(writes)) return false;
    // Nothing ReversaLineas gathered has been sent until now, so a missing commitment is found
    // before the first of these writes. The log is attached here to receive each statement as it
    // goes out.
    writes.sendingTo([this](const QString& statement) { log.write(statement); });
    return writes.write(S("reversa_orden"),
                        [](const RowWrite& w) { runtime::Message(w.refused + databaseReason()); });
}

bool ModificacionOrden::ReversaLineas(RowWrites& writes) {
    // The lines' commitments and their items, a few hundred commitments a statement.
    QStringList keys;
    // Keys are formatted once, ready for the IN list, and repeats are removed so that no block
    // reads a commitment twice.
    for (const CIGDRecord& line : QCIGD2)
        keys << lit(line.CNSFCT.str());
    keys.removeDuplicates();
    std::map<QString, std::vector<FCTIRecord>> items;
    std::map<QString, FCTRecord> heads;
    // Each pass takes the next block of keys, and mid() shortens the last one. If the bound were
    // 200, 450 keys would be read in blocks of 200, 200 and 50.
    for (qsizetype from = 0; from < keys.size(); from += qsizetype(kRowsAStatement)) {
        const QString in =
            S(" IN (") + keys.mid(from, qsizetype(kRowsAStatement)).join(QLatin1Char(',')) + S(")");
        if (!envia(FCTI.file(), S("SELECT * FROM FCTI WHERE FCTI.CNSFCT") + in, S("2 CIGH FCT_ ")))
            return false;
        for (FCTIRecord& i : data::rowsOf(FCTI.file(), FCTI()))
            items[i.CNSFCT.clip()].push_back(std::move(i));
        if (!envia(FCT.file(), S("SELECT * FROM FCT WHERE FCT.CNSFCT") + in, S("FCT "))) return false;
        for (FCTRecord& f : data::rowsOf(FCT.file(), FCT()))
            heads.emplace(f.CNSFCT.clip(), std::move(f));
    }
    // Reckoned for the whole order ahead of the loop, because the notes are shared among all its
    // lines.
    const auto paid = pagadosDeOrden(detalles_, LOC.NetoNotas);
    // Each line taken back once: the rows it writes, in the order line by line writes them.
    for (const CIGDRecord& line : QCIGD2) {
        const QString cnsfct = line.CNSFCT.clip();
        const auto head = heads.find(cnsfct);
        if (head == heads.end()) {
            // The record was looked for in a map and not in the database, so the error is set by
            // hand; otherwise databaseReason would have no missing record to tell.
            data::ctx().fail(zort::RecordNotFoundError, S("Registro no encontrado"), S("FCT"), {}, {}, {},
                             false);
            runtime::Message(S("FCT ") + databaseReason());
            return false;
        }
        const auto ofLine = paid.find(cnsfct);
        // A commitment without items gets an empty list from the map and comes out with value and
        // paid amount 0.
        const Revertido r = revierte(items[cnsfct], detalles_[cnsfct],
                                     ofLine == paid.end() ? std::vector<double>{} : ofLine->second);
        const QString key = lit(cnsfct);
        // A write with no columns and no values deletes the row its key names.
        for (std::int16_t n : r.deleted)
            writes.add({&FCTI.file(),
                        {S("CNSFCT"), S("N_CUOTA")},
                        {key, accounting::FNSQLFMT(n)},
                        {},
                        {},
                        S("2 CIGH FCT_ ")});
        // `items` already holds the final amount after all the details of an item, so one write
        // for each number is enough.
        std::set<std::int16_t> once;
        for (std::int16_t n : r.retaken)
            if (once.insert(n).second)
                writes.add({&FCTI.file(),
                            {S("CNSFCT"), S("N_CUOTA")},
                            {key, accounting::FNSQLFMT(n)},
                            {S("ACUM_PAG"), S("CNSCIG")},
                            {lit(r.items.at(n).ACUM_PAG), lit(QString())},
                            S("1 CIGH FCT_ ")});
        // Written even when no item changed, since deleting withholding lines alone alters the
        // commitment's value.
        writes.add({&FCT.file(),
                    {S("CNSFCT")},
                    {key},
                    {S("VR_FACTURA"), S("VR_TOTAL"), S("ACUM_PAG")},
                    {lit(r.VALOR), lit(r.VALOR), lit(r.ACUM_PAG)},
                    S("1 CIGH FCT_ ")});
        // Every detail of the line goes with it, of notes and of items gone too: the regeneration
        // writes them again under the same key.
        const QStringList lineKey{lit(line.CNSCIG.str()), key};
        // The details go before the line they belong to.
        writes.add({&CIGH.file(), {S("CNSCIG"), S("CNSFCT")}, lineKey, {}, {}, S("1 CIGH FCT_ ")});
        writes.add({&CIGD.file(), {S("CNSCIG"), S("CNSFCT")}, lineKey, {}, {}, S("Act_FCT ")});
        // The current FCT record is left as it was read, without the amounts queued above.
        FCT() = head->second;
    }
    return true;
}

// Shared by the preview and the reversal, so both start from the same notes. One line in the order
// whose IND_FCT is not "1" is enough to bring in the whole note.
QString ModificacionOrden::notasDeOrden() const {
    return S("SELECT * FROM NDC WHERE NDC.NDCCNS IN(SELECT NDCH.NDCCNS FROM NDCH WHERE "
             "NDCH.CNSCIG = ") +
           lit(DTO.CNSCIG.str()) + S(" AND ") + S("NDCH.IND_FCT <> ") + lit(S("1")) + S(")");
}

// Frees the notes the order consumed. The amounts come from the rows already read, so the updates
// below cannot disturb the sums.
bool ModificacionOrden::NotasDeOrden() {
    if (!envia(NDC.file(), notasDeOrden(), S("NDC "))) return false;
    std::vector<NDCRecord> notes = data::rowsOf(NDC.file(), NDC());
    // Sorted by key so that the updates go out and are logged in the same order on every run.
    std::sort(notes.begin(), notes.end(),
              [](const NDCRecord& a, const NDCRecord& b) { return a.NDCCNS.str() < b.NDCCNS.str(); });
    LOC.NetoNotas = netoDeNotas(notes);
    for (const NDCRecord& n : notes) {
        // Unsigned, unlike NetoNotas: a credit note of 30 and a debit note of 100 give 130 here
        // and 70 there.
        LOC.VrNotas += n.ACUMPAG;
        if (!envia(NDC.file(), S("UPDATE NDC SET ACUMPAG = 0 WHERE NDC.NDCCNS = ") + lit(n.NDCCNS.str()),
                   S("NDC ")))
            return false;
        // Every line of the note, whatever order holds it, is free again.
        if (!envia(NDCH.file(),
                   S("UPDATE NDCH SET CNSFCT = ") + lit(QString()) + S(", N_FACTURA = ") + lit(QString()) +
                       S(", ESTADO = ") + lit(QString()) + S(", CNSCIG = ") + lit(QString()) +
                       S(", FECHAAPL = NULL, ACUMPAG = 0, ITEM = 0 WHERE NDCH.NDCCNS = ") +
                       lit(n.NDCCNS.str()),
                   S("NDCH ")))
            return false;
    }
    return true;
}

// Fills QCIGD2 and `detalles_`, and gives back the note lines the order took over. The commitments
// and their items are left to ReversaLineas.
bool ModificacionOrden::LineasDeOrden() {
    const QString key = DTO.CNSCIG.clip();
    if (!envia(CIG.file(), S("SELECT * FROM CIG WHERE CIG.CNSCIG = ") + lit(key), S("CIG "))) return false;
    for (const CIGRecord& h : data::rowsOf(CIG.file(), CIG())) {
        LOC.VrOrden += h.VALOR;
        if (!envia(CIGD.file(), S("SELECT * FROM CIGD WHERE CIGD.CNSCIG = ") + lit(h.CNSCIG.str()),
                   S("CIGD ")))
            return false;
        std::vector<CIGDRecord> lines = data::rowsOf(CIGD.file(), CIGD());
        // Key order: the first line, whose terms the new lines take, is the same on both databases.
        std::sort(lines.begin(), lines.end(),
                  [](const CIGDRecord& a, const CIGDRecord& b) { return a.CNSFCT.str() < b.CNSFCT.str(); });
        // The details of every line of the header, in one read.
        if (!lines.empty() &&
            !envia(CIGH.file(), S("SELECT * FROM CIGH WHERE CIGH.CNSCIG = ") + lit(h.CNSCIG.str()),
                   S("CIGH ")))
            return false;
        std::map<QString, std::vector<CIGHRecord>> ofLine;
        // Without lines CIGH was not read for this header, and its file must not be asked for
        // rows.
        if (!lines.empty())
            for (CIGHRecord& d : data::rowsOf(CIGH.file(), CIGH()))
                ofLine[d.CNSFCT.clip()].push_back(std::move(d));
        for (const CIGDRecord& line : lines) {
            QCIGD2.push_back(line);
            std::vector<CIGHRecord> details = std::move(ofLine[line.CNSFCT.clip()]);
            std::sort(details.begin(), details.end(),
                      [](const CIGHRecord& a, const CIGHRecord& b) { return a.N_CUOTA < b.N_CUOTA; });
            for (const CIGHRecord& d : details) {
                // Details with a blank note key are payments of items, which revierte takes back.
                if (d.NDCCNS.isBlank()) continue;
                // The note line the order took over waits for an order again.
                NDCH().clear();
                NDCH().NDCCNS = d.NDCCNS.str();
                NDCH().CNSFCT = d.CNSFCT.str();
                // The note line is found by N_NDCH, the number the detail keeps for it; the
                // detail's own N_CUOTA numbers something else.
                NDCH().N_CUOTA = d.N_NDCH;
                // Fetched first because an UPDATE that matches no row is not an error, and a
                // missing note line has to stop the reversal.
                if (!NDCH.file().tryFetch(NDCHLLAVE)) {
                    runtime::Message(S("NDCH ") + databaseReason());
                    return false;
                }
                if (!envia(NDCH.file(),
                           S("UPDATE NDCH SET CNSCIG = ") + lit(S("XXX")) + S(", IND_FCT = ") + lit(S("0")) +
                               S(" WHERE NDCH.NDCCNS = ") + lit(d.NDCCNS.str()) + S(" AND NDCH.CNSFCT = ") +
                               lit(d.CNSFCT.str()) + S(" AND NDCH.N_CUOTA = ") +
                               accounting::FNSQLFMT(d.N_NDCH),
                           S("NDCH ")))
                    return false;
            }
            // Moved only after the loop has finished with the details. They stay sorted by
            // N_CUOTA, the order in which the paid amounts are matched to them.
            detalles_[line.CNSFCT.clip()] = std::move(details);
        }
    }
    return true;
}

// Expects the reversal to have run in the same transaction: it takes the terms from QCIGD2, and
// the generator writes under the key the reversal has just emptied.
bool ModificacionOrden::RegeneraOrdenes() {
    GLO::DESDE = "";
    GLO::HASTA = "";
    const QString caption = S("PROCESO NO CONTINUADO");
    if (QuFCT1.count() == 0) {
        rechaza(S("NO EXISTEN REGISTROS PARA PROCESAR "), caption, Icon::Information);
        return false;
    }
    InvoiceList invoices;
    // Just these five fields are handed over; the balance, the value to pay and the rest keep
    // their defaults. Unmarked rows go too, with their mark at 0.
    for (const QuFCT1Row& r : QuFCT1) {
        invoices.clear();
        invoices().CNSFCT = r.CNSFCT.str();
        invoices().MARCA = r.MARCA;
        invoices().N_FACTURA = r.N_FACTURA.str();
        invoices().VALOR = r.VALOR;
        invoices().ACUM_PAG = r.ACUM_PAG;
        invoices.add();
    }
    // At least one invoice must remain marked, so a modification cannot be used to empty an order.
    if (countMarks(invoices) == 0) {
        rechaza(S("DEBE HACER AL MENOS UNA SELECCION "), caption, Icon::Information);
        return false;
    }
    GeneradorTP2Options options;
    options.orderKey = DTO.CNSCIG.clip();
    // The first line in key order lends its terms to the new lines. QCIGD2 is a copy in memory, so
    // it is still there although the rows are to be deleted.
    if (!QCIGD2.empty()) options.lineTerms = QCIGD2.front();
    options.onlyActiveNotes = false;
    options.sideFromImputation = false;
    options.checkWaitingNotes = true;
    options.retagItems = false;
    options.spreadNotes = false;
    // The generator's refusals go through rechaza like this class's own, so they too are told
    // after the rollback and make the outcome Refused.
    options.refuse = [this](const QString& text, const QString& c) { rechaza(text, c, Icon::Question); };
    GeneradorOrdenTP2 generator(std::move(options));
    // An empty list: no notes are picked by hand in a modification.
    const NoteList none;
    const std::uint8_t error = generator.GeneraOrdenesTP2(invoices, none, TERCEROFCT);
    // The generator can stop in two ways, by an error code or by a refusal over notes, and either
    // one rolls the reversal back as well.
    if (error != 0 || generator.refusedByNotes()) return false;
    // Optional: calling an empty std::function would throw.
    if (redisplay) redisplay();
    data::ctx().GlobalResponse = framework::Response::Completed;
    // HASTA was emptied at the start, so a blank here means the generator reported no order
    // written, and the reversal must not be committed alone.
    if (GLO::HASTA.isBlank()) {
        noRealizado();
        return false;
    }
    // Kept for the success message, which Aceptar shows after the generator is gone.
    LOC.NOrden = generator.documentNumber();
    return true;
}

void ModificacionOrden::ImprimeComprobantes() {
    imprimeOrdenes();
}

} // namespace zort1::authorisation
