#pragma once
// The main menu as data: top menus 0-5 with their coded items (MNum = top index followed by
// the two-digit position inside the menu, separators counted), and the help menu.
// The same table seeds SMenu in a new database and builds the main window's menu bar.
#include <QList>
#include <QString>

struct MenuItemDef
{
    enum Kind { Dialog, List, Separator, Action };
    QString mnum;        // "000".."511"; empty for the help menu and for "数据检查"
    QString item;        // component name: "B2", "N6", ...
    QString caption;     // "本店信息 &D"
    Kind kind;
    QString window;      // window class opened: "TfrmDept", ...; empty for actions
};

struct TopMenuDef
{
    QString item;        // "N1"
    QString caption;     // "文件【&F】"
    QList<MenuItemDef> items;
};

namespace MenuCatalogue {

const QList<TopMenuDef> &menus();          // 7 top menus, help last
QList<MenuItemDef> codedItems();           // every coded item in MNum order
const MenuItemDef *find(const QString &item);
// Caption cut after its first blank, the blank kept ("本店信息 &D" -> "本店信息 "); whole when blank-less.
QString menuName(const QString &caption);

// Toolbar buttons in order: caption and the item whose handler they run.
struct ToolButtonDef { QString caption; QString item; QString icon; };
const QList<ToolButtonDef> &toolButtons();

} // namespace MenuCatalogue
