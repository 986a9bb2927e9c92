// Menus built from the menu table; an item runs its procedure on a fiber of its own, modal over
// the menu, or a register beside the menu.
#include "host/main_window.h"

#include "host/menus.h"

#include "frame/exports.h"
#include "platform/data/context.h"
#include "platform/data/globals.h"
#include "platform/runtime/driver.h"

#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace zort::host {

MainWindow::MainWindow(const QString& where, const std::vector<MenuEntry>& entries) {
    setWindowTitle(QStringLiteral("zort1 — Compromisos Financieros"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Archivo"));
    // One menu per name, in the order the names first appear, whatever the table's order.
    QHash<QString, QMenu*> menus;
    // An entry runs with record buffers of its own, never the host's nor those of a register open
    // beside the menu (whose events may be running when the menu is picked): no window shows a
    // record another one left.
    data::Context* host = &data::ctx();
    // Each entry begins with a copy of the host's globals and queues, so that two entries open at
    // once (two marking windows) never hand each other their class, terms or partial values.
    data::World* hostWorld = &data::world();
    for (const MenuEntry& e : entries) {
        QMenu*& current = menus[e.menu];
        if (!current) current = menuBar()->addMenu(e.menu);
        QAction* a = current->addAction(e.caption);
        a->setObjectName(e.procedure);
        connect(a, &QAction::triggered, this, [e, host, hostWorld] {
            runtime::driver().runFromMenu([e, host, hostWorld] {
                data::World own(*hostWorld);
                data::WorldScope world(own);
                zort1::withContextOfItsOwn(host->errors(), [&e] { openEntry(e); });
            });
        });
    }
    file->addAction(QStringLiteral("&Salir"), this, &QWidget::close);

    auto* welcome = new QLabel(QStringLiteral("<h2>%1</h2><p>Cuentas por pagar y por cobrar.</p>")
                                   .arg(GLO::EMPRESA.clip().toHtmlEscaped()));
    welcome->setAlignment(Qt::AlignCenter);
    setCentralWidget(welcome);
    // A permanent part of the status bar: the menus' tips come and go in its message, who works
    // where stays.
    auto* who = new QLabel(
        QStringLiteral("Usuario %1 · Empresa %2 · %3").arg(GLO::USUARIO.clip(), GLO::CIAUSR.clip(), where));
    who->setObjectName(QStringLiteral("who"));
    statusBar()->addPermanentWidget(who);
    resize(900, 600);
}

QAction* MainWindow::actionFor(const QString& procedure) const {
    return findChild<QAction*>(procedure);
}

} // namespace zort::host
