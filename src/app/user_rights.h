#pragma once
// What one user may do, as the user management edits it: the menu items granted (SLevel),
// the four flags on the user row, the warehouses (SLCK) and the defaults the bill windows
// preselect. Each window reads with one query; each save is one transaction. Changes apply
// from that user's next sign-in.
#include <QList>
#include <QString>
#include <QStringList>

namespace UserRights {

struct Choice
{
    QString text;      // menu item "<MNum>&<MName>", or warehouse name
    bool granted = false;
};

struct Flags
{
    bool m = false;    // may modify
    bool d = false;    // may delete
    bool e = false;    // may export
    bool y = false;    // cost hidden
};

struct Defaults
{
    QString ck;        // warehouse
    QString zh;        // payment method
    QString jsr;       // handler
    QString sfkr;      // payer / payee
};

// Every catalogue item in MNum order, ticked when the user holds it.
QList<Choice> menuChoices(int userId);
Flags flags(int userId);
// Replaces the user's menu rights by the ticked items (their first three characters are
// the MNum) and sets the four flags.
void saveMenuRights(int userId, const QStringList &tickedItems, const Flags &flags);

// Every warehouse in use, ticked when the user may use it.
QList<Choice> warehouseChoices(int userId);
// Replaces the user's warehouse rights by the ticked names.
void saveWarehouseRights(int userId, const QStringList &names);

Defaults defaults(int userId);
void saveDefaults(int userId, const Defaults &defaults);

} // namespace UserRights
