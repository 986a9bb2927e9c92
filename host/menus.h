// The host's menus: every procedure a person can open, grouped as an accountant looks for them.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace zort::host {

struct MenuEntry {
    QString menu;      // "Catálogos", ...
    QString caption;   // what the menu item says
    QString procedure; // the exported name it opens
    std::function<void()> open;
};

// In menu order; the entries of one menu stand together.
const std::vector<MenuEntry>& menuEntries();

} // namespace zort::host
