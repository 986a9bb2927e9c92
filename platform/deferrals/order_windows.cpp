// One window in four roles: the order lines of the company, or of the caller's condition.
#include "platform/deferrals/order_windows.h"

#include "platform/accounting/sql.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/data/tables/cig.h"
#include "platform/data/tables/cigd.h"
#include "platform/framework/browse_manager.h"
#include "platform/reports/view_filter.h"
#include "platform/runtime/runtime.h"

#include <QMutex>
#include <QString>

namespace YEPW {

namespace {
const QString kClose = QStringLiteral("?Close");
// It starts in lower case because it ends the sentence begun by the window's own text, such as
// "Las órdenes se reversan en la".
const QString kOnlyShows =
    QStringLiteral("librería de diferidos de la suite, que este programa no incluye: aquí solo se "
                   "consultan las líneas de las órdenes.");

using namespace zort;
using namespace zort::tables;

// Guards the function held by classSource(), which bindClass replaces and classOf calls.
QMutex g_lock;
// A static inside a function is built on first use, so a bindClass call made while other globals
// are still being initialised finds it ready.
std::function<QString()>& classSource() {
    static std::function<QString()> source;
    return source;
}
// The source runs while the lock is held. It must not call bindClass, since a QMutex locked again
// by the same thread would wait forever.
QString classOf() {
    QMutexLocker l(&g_lock);
    return classSource() ? classSource()() : QString();
}

// What the window lists.
enum class Rows {
    Company,   // the company's order lines
    Condition, // the lines of GLO::FILTRADO
    Either,    // GLO::FILTRADO when it holds one, else the company's lines
};

class OrderLines : public framework::BrowseManager {
public:
    OrderLines(const char* securityName, const char* title, const char* work, Rows rows)
        : BrowseManager(QString::fromUtf8(securityName), QString::fromUtf8(title)), rows_(rows) {
        // A row per order line, beside its order.
        list_ = &addList(QStringLiteral("?BROWSE:1"), CIG.def(), QStringLiteral("CIG"));
        // The join comes before the columns because a "CIGD:" prefix is resolved only once the
        // joined table is known.
        list_->join(CIGDLLAVE, {QStringLiteral("CNSCIG")}, QStringLiteral("CIGD"));
        list_->column(QStringLiteral("N_ORDEN"), QStringLiteral("Nro Orden"), QStringLiteral("@s16"))
            .column(QStringLiteral("CLASE"), QStringLiteral("Clase"), QStringLiteral("@s1"))
            .column(QStringLiteral("CIGD:N_FACTURA"), QStringLiteral("Número de Factura"),
                    QStringLiteral("@s16"))
            .column(QStringLiteral("CIGD:FORMAPAGO"), QStringLiteral("Pago"), QStringLiteral("@s16"))
            .column(QStringLiteral("CIGD:VALOR"), QStringLiteral("Valor"), QStringLiteral("@n-15.2"))
            .column(QStringLiteral("CIGD:ESTADO"), QStringLiteral("Estado"), QStringLiteral("@s1"))
            .hiddenColumn(QStringLiteral("CNSCIG"))
            .hiddenColumn(QStringLiteral("CIGD:CNSFCT"))
            .sortOrder(CIGLLAVE0);
        // The work itself is the deferrals library's, which this program does not carry: the
        // person is told so rather than left looking for a button.
        prompt(QStringLiteral("?Aviso"), QString::fromUtf8(work));
        prompt(QStringLiteral("?Aviso:2"), kOnlyShows);
        button(kClose, QStringLiteral("&Salir"));
        setCancelControl(kClose);
    }

protected:
    std::vector<const data::TableDef*> usedTables() const override { return {&CIG.def(), &CIGD.def()}; }

    // Chooses the filter by role and lets setFilter load the list with it. The company's lines
    // take a plain comparison; a caller's condition is first translated by the view filter.
    void BeforeAsk() override {
        const QString condition = GLO::FILTRADO.clip();
        // Blanks count as no condition. With GLO::FILTRADO holding only spaces, Either falls back
        // to the company's lines, while Condition goes on to the message below.
        const bool own = rows_ == Rows::Company || (rows_ == Rows::Either && condition.trimmed().isEmpty());
        if (own) {
            list_->setFilter(QStringLiteral("CIG.COMPANIA = ") + accounting::FNSQLFMT(GLO::CIAUSR.clip()));
            return;
        }
        reports::ViewFilter filter(CIG.def(), data::ctx().dialect());
        filter.join(CIGD.def());
        filter.bind(QStringLiteral("glo:clase"), [] { return classOf(); });
        filter.bind(QStringLiteral("glo:ciausr"), [] { return GLO::CIAUSR.clip(); });
        QString sql, why;
        if (condition.trimmed().isEmpty()) why = QStringLiteral("no se indicó la condición de las órdenes");
        // The order of the tests matters: a missing condition is never translated, and setFilter
        // runs only on SQL that the translation produced.
        if (why.isEmpty() && filter.where(condition, sql, &why) && list_->setFilter(sql)) return;
        // An empty reason here means the translation succeeded and the database refused the
        // filter. The status must be read before the next setFilter, whose own load changes it.
        if (why.isEmpty()) why = data::ctx().status().reason();
        // A condition that holds for no row leaves the list empty, so the window opens without
        // showing lines the caller did not ask for.
        list_->setFilter(QStringLiteral("1 = 0"));
        runtime::Message(QStringLiteral("No se pueden listar las órdenes: ") + why);
    }

private:
    Rows rows_;
    framework::BrowseList* list_ = nullptr;
};

void run(const char* securityName, const char* title, const char* work, Rows rows) {
    OrderLines window(securityName, title, work, rows);
    window.Run();
}

} // namespace

// One source serves the windows of the whole process, and a later call replaces the earlier one.
void bindClass(std::function<QString()> clase) {
    QMutexLocker l(&g_lock);
    classSource() = std::move(clase);
}

void WINTAGCIGR() {
    run("Yepw:WinTagCIGR", "Reversión de Ordenes", "Las órdenes se reversan en la", Rows::Company);
}
void WINTAGCIG() {
    run("Yepw:WinTagCIG", "Autorización de Ordenes", "Las órdenes se autorizan en la", Rows::Condition);
}
void WINREVCIG() {
    run("Yepw:WinRevCIG", "Reversión de Autorizaciones", "Las autorizaciones se reversan en la",
        Rows::Condition);
}
void WINTAGCIGANULA() {
    run("Yepw:WinTagCIGAnula", "Anulación de Ordenes", "Las órdenes se anulan en la", Rows::Either);
}

} // namespace YEPW
