// Every master-data menu item opens its window: dialogs for the dialog items, list
// windows for the list items, new-record mode for the two entry items.
#include "masterdata/tfrm_masterdata_menu.h"
#include "masterdata/tfrm_shop_in.h"
#include "masterdata/tfrm_units_in.h"
#include "storage/menu_catalogue.h"
#include "support/test_db.h"
#include "ui/list_window.h"
#include "ui/window_registry.h"

#include <QDialog>
#include <QTest>
#include <memory>

class TestMasterdataMenu : public QObject
{
    Q_OBJECT
private slots:
    void itemsOpenTheirWindows_data();
    void itemsOpenTheirWindows();
};

// Each row is named by its menu item key, so a failure names the item that broke; the caption
// column holds the window title that item must produce.
void TestMasterdataMenu::itemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    for (const auto &[item, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"N16", "仓库设置"},
             {"N37", "收付款方式设置"},
             {"Y1", "经手人管理"},
             {"N13", "商品分类"},
             {"N28", "商品录入"},
             {"N15", "商品管理"},
             {"N19", "往来单位录入"},
             {"N20", "往来单位管理"}})
        QTest::newRow(item) << item << caption;
}

void TestMasterdataMenu::itemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    // Each row gets a fresh test database, and the registry is emptied before
    // registerMasterdataWindows runs, so the lookup can only find factories the master-data
    // registration added.
    TestDb db;
    WindowRegistry::clear();
    registerMasterdataWindows();
    const WindowRegistry::Factory factory = WindowRegistry::find(item);
    QVERIFY(factory);
    QWidget parent;
    // The factory is given a parent, as the menu would give one; the unique_ptr owns the result
    // from here.
    std::unique_ptr<QWidget> w(factory(&parent));
    QVERIFY(w);
    // Once detached, the window is a top-level widget owned only by the unique_ptr, with no link
    // left to the stack-allocated parent.
    w->setParent(nullptr);
    QCOMPARE(w->windowTitle(), caption);
    const MenuItemDef *def = MenuCatalogue::find(item);
    QVERIFY(def);
    // The concrete class must equal the window class named in the catalogue entry, which ties the
    // registry and the catalogue together.
    QCOMPARE(w->metaObject()->className(), qPrintable(def->window));
    // List-kind catalogue items must produce a ListWindow; every other kind must produce a
    // QDialog.
    if (def->kind == MenuItemDef::List)
        QVERIFY(qobject_cast<ListWindow *>(w.get()));
    else
        QVERIFY(qobject_cast<QDialog *>(w.get()));
    // Only the two entry windows pass these casts; they must open in new-record mode, which shows
    // as a Lab_ID of "0".
    if (auto *goods = qobject_cast<TfrmShop_In *>(w.get()))
        QCOMPARE(goods->Lab_ID, QStringLiteral("0"));
    if (auto *unit = qobject_cast<TfrmUnits_In *>(w.get()))
        QCOMPARE(unit->Lab_ID, QStringLiteral("0"));
}

QTEST_MAIN(TestMasterdataMenu)
#include "tst_masterdata_menu.moc"
