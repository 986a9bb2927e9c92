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
    // Not empty: the exported procedure it starts beside the menu, on a fiber of its own (the
    // call returns at once); empty: the procedure runs modally.
    QString beside = {};
};

// In menu order; the entries of one menu stand together.
const std::vector<MenuEntry>& menuEntries();

// Opens the entry's procedure. An exception out of it (a window whose declaration is wrong is
// found only when it is first opened) is shown to the person with the procedure's name and the
// error, and the program goes on.
void openEntry(const MenuEntry& entry);

} // namespace zort::host
