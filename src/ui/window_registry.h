#pragma once
// Which window each main-menu item opens. Each subsystem registers its windows under the
// item's component name ("N16", "N15", ...); the main window shows an item only when a
// window is registered for it, opens dialogs modally and list windows as MDI children.
#include <QString>
#include <functional>

class QWidget;

namespace WindowRegistry {

using Factory = std::function<QWidget *(QWidget *parent)>;

void add(const QString &item, Factory factory);
Factory find(const QString &item);     // empty when the item has no window yet
bool has(const QString &item);
void clear();                          // tests

// The item under which the stock alarm list is registered: the main window opens it at
// start-up when a stock row is outside its limits.
inline QString stockAlarmItem() { return QStringLiteral("StockAlarm"); }
// The near-expiry list the main window opens at start-up when batches are about to expire.
inline QString expiryAlarmItem() { return QStringLiteral("ExpiryAlarm"); }

} // namespace WindowRegistry
