// The orders and what hangs from them, as the windows that show them list them: the orders of the
// company, the lines (commitments) of the order selected, and the details (imputations) of the
// line selected. Each window adds the columns it leads with and its own filters and actions.
#pragma once

#include "platform/core/text.h"
#include "platform/framework/browse_manager.h"

#include <QString>
#include <array>

namespace zort1 {

// The entries that locate the orders by third party, type and date (orderTabs).
namespace orderLocators {
inline const QString ThirdParty = QStringLiteral("?CIG:IDTERCERO");
inline const QString Type = QStringLiteral("?CIG:TIPO");
inline const QString Date = QStringLiteral("?CIG:FECHA");
} // namespace orderLocators

// A window on the orders, the lines of the order chosen and the details of the line chosen.
class OrderListsWindow : public zort::framework::BrowseManager {
public:
    using BrowseManager::BrowseManager;

    zort::framework::BrowseList* orders = nullptr;
    zort::framework::BrowseList* lines = nullptr;
    zort::framework::BrowseList* details = nullptr;

protected:
    // The orders' four sort orders (orderSortOrders) and, on the tab of each, the entry of its
    // locator: the number `number` (prompted `numberPrompt`), then those of orderLocators; the
    // date's entry answered.
    zort::runtime::Control& orderTabs(const std::array<QString, 4>& tabs, const QString& number,
                                      const QString& numberPrompt, bool numberByCompany = false);
};

// The order columns after the two numbers: third party and name, type, date, value, class, the
// internal number (under `internalPicture`), and the company hidden. The third party is read for
// each row.
zort::framework::BrowseList& orderColumns(zort::framework::BrowseList& orders,
                                          const QString& internalPicture);

// The order list's four sort orders, each on its tab and with its locator: by number (within the
// company and class, or the company alone when `numberByCompany`), by third party (within the
// company and the class of the buffer), by type and by date (within the company and class).
void orderSortOrders(zort::framework::BrowseList& orders, const std::array<QString, 4>& tabs,
                     const std::array<QString, 4>& locators, bool numberByCompany = false);

// The class step of an order list for `clase`: the class list, the caption ("Ordenes de Egreso",
// "Ordenes de Ingreso", else "Recaudos"), the class's word into `word` (kept under another
// class), the order buffer's class GLO::CLASE; then the window shows it.
void showOrderClass(zort::framework::BrowseManager& window, const QString& clase, zort::CString<21>& word);

// How a window shows the lines and the details.
struct OrderListShape {
    QString paymentPicture = QStringLiteral("@s10");
    bool commitmentColumn = true; // the commitment's internal number shown (else hidden)
    bool instalmentFirst = false; // details lead with the instalment, "Número de la Cuota"
};

// The lines of the order in CIG's buffer, in their key: invoice number, payment form and its name
// (read for each line: a line whose form is gone still lists), value, commitment.
zort::framework::BrowseList& orderLines(zort::framework::BrowseList& lines, const OrderListShape& shape = {});

// The details of the line in CIGD's buffer, in their key: imputation, instalment, value, nature.
zort::framework::BrowseList& orderDetails(zort::framework::BrowseList& details,
                                          const OrderListShape& shape = {});

} // namespace zort1
