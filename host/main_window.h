// The host's main window: the menus of the module's procedures and who is working where.
#pragma once

#include "host/menus.h"

#include <QMainWindow>

namespace zort::host {

class MainWindow : public QMainWindow {
public:
    // `where` describes the database, for the status bar; `entries` are the menus' (openEntry).
    explicit MainWindow(const QString& where, const std::vector<MenuEntry>& entries = menuEntries());
    // The menu action that opens `procedure` (its exported name); null when none.
    QAction* actionFor(const QString& procedure) const;
};

} // namespace zort::host
