// Two small windows of the catalogue library that work on commitments: a third
// party's pending invoices and the files attached to a commitment.
#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/fct.h"
#include "platform/data/tables/fcta.h"
#include "platform/framework/browse_manager.h"
#include "platform/framework/in_window.h"
#include "platform/runtime/file_chooser.h"
#include "platform/runtime/runtime.h"
#include "platform/selection/picker.h"

namespace {

using namespace zort;
using namespace zort::framework;
using namespace zort::framework::in_window;
using namespace zort::tables;

// Runs two browse windows over the FCT and FCTA buffers, which they share with their callers. Each
// constructor declares the list, its columns and the key values that limit it, and SetUp finishes
// the window before use. The invoice window only shows rows, while the attachment window also
// opens, adds and removes them through button handlers that work on the row in the FCTA buffer.
// The attachment window takes its commitment from the FCT buffer, so the caller must have that
// record loaded. The functions at the end hold a BufferKeeper for each table around the run.
const QString kList = QStringLiteral("?Browse:1");
const QString Description = QStringLiteral("?DESCRIPCION");
const QString Path = QStringLiteral("?ARCHIVO");
const QString Open = QStringLiteral("?Abrir");
const QString Add = QStringLiteral("?Agregar");
const QString Remove = QStringLiteral("?Borrar");
const QString ChoosePath = QStringLiteral("?BuscarArchivo");

// Lists the invoices of one third party. The list limits rows by two key values and SetUp adds the
// condition on the amounts.
class PendingInvoices final : public BrowseManager {
public:
    explicit PendingInvoices(const QString& thirdParty)
        : BrowseManager(QStringLiteral("Nuba2:WinSlcFCTPend"), QStringLiteral("Facturas Pendientes")),
          third_(clip(thirdParty)) {
        list_ = &addList(kList, FCT.def());
        // The balance has no field of its own: it is worked out from the row in the FCT buffer, so
        // 1000 invoiced and 400 paid shows 600. The two key values come from a function that
        // captures this, which is why the third party is kept in a member and not read from the
        // constructor's argument.
        list_->column(QStringLiteral("CLASE"), QStringLiteral("Clase"), QStringLiteral("@s1"))
            .column(QStringLiteral("N_FACTURA"), QStringLiteral("Factura"), QStringLiteral("@s16"))
            .column(QStringLiteral("F_FACTURA"), QStringLiteral("Emisión"), QStringLiteral("@d6."))
            .column(QStringLiteral("F_VENCE"), QStringLiteral("Vence"), QStringLiteral("@d6."))
            .column(QStringLiteral("VR_TOTAL"), QStringLiteral("Valor"), QStringLiteral("@n-17.2"))
            .column(QStringLiteral("ACUM_PAG"), QStringLiteral("Pagado"), QStringLiteral("@n-17.2"))
            .column([] { return FCT().VR_TOTAL - FCT().ACUM_PAG; }, QStringLiteral("Saldo"),
                    QStringLiteral("@n-17.2"))
            .sortOrder(FCTLLAVE1, 2, {}, [this] {
                return QVariantList{third_, GLO::CIAUSR.clip()};
            });
        button(names::Close, QStringLiteral("&Cerrar"));
        setCancelControl(names::Close);
        secureRows();
        window().setStatusText(QStringLiteral("Tercero ") + third_);
    }

protected:
    int SetUp() override {
        // Active commitments with something left to pay or collect.
        if (!list_->setFilter(QStringLiteral("A.ESTADO = ") + accounting::FNSQLFMT(QString()) +
                              QStringLiteral(" AND A.VR_TOTAL > A.ACUM_PAG")))
            runtime::Message(data::ctx().errorText());
        return Level::Benign;
    }

private:
    QString third_;
    BrowseList* list_ = nullptr;
};

class Attachments final : public BrowseManager {
public:
    explicit Attachments(bool mayChange)
        : BrowseManager(QStringLiteral("Nuba2:BrwFCTA"), QStringLiteral("Anexos del Compromisos")),
          mayChange_(mayChange) {
        // Kept apart from the buffer, because the list and each insert need the commitment's key
        // for as long as the window is open.
        cns_ = FCT().CNSFCT.clip();
        list_ = &addList(kList, FCTA.def());
        list_->column(QStringLiteral("ITEM"), QStringLiteral("Item"), QStringLiteral("@n3"))
            .column(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), QStringLiteral("@s40"))
            .column(QStringLiteral("ARCHIVO"), QStringLiteral("Archivo"), QStringLiteral("@s60"))
            .sortOrder(FCTALLAVE, 1, {}, [this] { return QVariantList{cns_}; });
        // The two entries are bound to members: add reads them from there, and clearing the
        // members empties the entries for the next file.
        entry(Description, QStringLiteral("Descripción :"), QStringLiteral("@s100"), description_);
        entry(Path, QStringLiteral("Archivo :"), QStringLiteral("@s255"), path_);
        button(ChoosePath, QStringLiteral("...")).beside = Path;
        button(Open, QStringLiteral("&Abrir"));
        button(Add, QStringLiteral("A&gregar"));
        button(Remove, QStringLiteral("&Borrar"));
        button(names::Close, QStringLiteral("&Cerrar"));
        setCancelControl(names::Close);
        onAccepted(Open, [this](Control&) { return open(); });
        onAccepted(Add, [this](Control&) { return add(); });
        onAccepted(ChoosePath, [this](Control&) { return choosePath(); });
        onAccepted(Remove, [this](Control&) { return removeSelected(); });
        secure({Open, Add, ChoosePath, Remove, names::Close});
        // With no file listed there is nothing to open or remove: the buttons say so.
        for (const QString& c : {Open, Remove})
            enableWhen(c, [this] { return list_->rowCount() > 0; });
        window().setStatusText(cns_.isEmpty() ? QStringLiteral("No hay un compromiso elegido")
                                              : QStringLiteral("Compromiso ") + FCT().N_FACTURA.clip());
    }

protected:
    int SetUp() override {
        // Reading the files needs no right; adding or removing one changes the commitment.
        for (const QString& c : {Description, Path, ChoosePath, Add, Remove})
            showControl(c, mayChange_);
        return Level::Benign;
    }

private:
    int open() {
        // selectRow brings the chosen row into the FCTA buffer, from which the path is read below;
        // without a row there is nothing to open.
        if (!list_->selectRow(list_->selected())) return Level::Notify;
        const int result = runtime::ShellOpen(runtime::CurrentWindow(), FCTA().ARCHIVO.clip());
        // Follows the Windows ShellExecute convention, where a result of 32 or less is an error
        // and 33 or more means the file was opened.
        if (result <= 32)
            runtime::Message(QStringLiteral("No se pudo abrir el archivo|") + FCTA().ARCHIVO.clip(),
                             QStringLiteral("Anexos"), runtime::Icon::Warning);
        return Level::Notify;
    }
    // The file to add, chosen among the folders instead of typed; the one typed is where it starts.
    int choosePath() {
        // SetUp hides this control when changes are not allowed; the handler checks for itself
        // too, as add and removeSelected do.
        if (!mayChange_) return Level::Notify;
        const QString chosen = runtime::ChooseFile(QStringLiteral("Archivo a anexar"), clip(path_));
        // An empty answer means no file was chosen, and the path typed before stays as it was.
        if (chosen.isEmpty()) return Level::Notify;
        path_ = chosen;
        window().setFocus(Add);
        return Level::Notify;
    }
    int add() {
        if (!mayChange_) return Level::Notify;
        if (cns_.isEmpty()) {
            runtime::Message(QStringLiteral("Seleccione primero un compromiso"), QStringLiteral("Anexos"),
                             runtime::Icon::Information);
            return Level::Notify;
        }
        if (clip(path_).isEmpty()) {
            runtime::Message(QStringLiteral("Indique el archivo a anexar"), QStringLiteral("Anexos"),
                             runtime::Icon::Information);
            window().setFocus(Path);
            return Level::Notify;
        }
        // The next item number; a taken one (another user adding at once) tries the next.
        std::int16_t item = nextItem();
        // If the last item is 4, this tries 5 and, while the numbers are taken, goes on up to 14
        // before it gives up.
        for (int attempt = 0; attempt < 10; ++attempt, ++item) {
            // The buffer is filled anew on each turn: nextItem leaves the last attachment in it,
            // and fields not set here would otherwise carry over into the new record.
            FCTA().clear();
            FCTA().CNSFCT = cns_;
            FCTA().ITEM = item;
            FCTA().DESCRIPCION = description_;
            FCTA().ARCHIVO = path_;
            if (FCTA.file().tryInsert()) {
                description_.clear();
                path_.clear();
                // The buffer still describes the record just added, so the list is placed from it
                // and not from the file.
                list_->resetFromBuffer();
                return Level::Notify;
            }
            // Only a duplicate key is worth another number. Any other error would come back with
            // each one, so the loop stops and the message below shows it.
            if (data::ctx().errorCode() != DuplicateKeyError) break;
        }
        runtime::Message(data::ctx().errorText());
        return Level::Notify;
    }
    // One past the commitment's last item; 1 for its first.
    std::int16_t nextItem() {
        FCTA().clear();
        FCTA().CNSFCT = cns_;
        // The range covers the records whose first key field equals the CNSFCT set above, so
        // reading backwards meets the highest item first. When there is none, or the read fails,
        // the count starts at 1 and add moves past numbers already taken.
        if (FCTA.file().setRange(FCTALLAVE, 1) && FCTA.file().previous())
            return static_cast<std::int16_t>(FCTA().ITEM + 1);
        return 1;
    }
    int removeSelected() {
        if (!mayChange_) return Level::Notify;
        // The row is fetched before the question, so that the FCTA buffer holds the record that
        // remove deletes. The question defaults to No.
        if (!list_->selectRow(list_->selected())) return Level::Notify;
        if (runtime::Message(QStringLiteral("Desea borrar el registro ?"), QStringLiteral("Confirma Borrado"),
                             runtime::Icon::Warning, runtime::Button::Yes + runtime::Button::No,
                             runtime::Button::No) != runtime::Button::Yes)
            return Level::Notify;
        if (!FCTA.file().remove()) return Level::Notify; // the file manager has shown why
        // The record in the buffer no longer exists, so the list is rebuilt from the file, unlike
        // after an insert.
        list_->resetFromFile();
        return Level::Notify;
    }

    bool mayChange_;
    QString cns_;
    QString description_;
    QString path_;
    BrowseList* list_ = nullptr;
};

} // namespace

void NUBA2::WINSLCFCTPEND(const QString& thirdParty) {
    // A named local outlives the temporary window in the next statement, so the keeper is released
    // only after the window has been destroyed.
    selection::BufferKeeper caller(FCT.def());
    PendingInvoices(thirdParty).Run();
}

void NUBA2::BRWFCTA(bool mayChange) {
    // Both tables are kept: the window reads the commitment from FCT, and its list, inserts and
    // nextItem overwrite FCTA.
    selection::BufferKeeper callerCommitment(FCT.def());
    selection::BufferKeeper callerAttachment(FCTA.def());
    Attachments(mayChange).Run();
}
