/*
 * Tests the main window TfrmMain under a given rights list: which menus, menu items, separators
 * and toolbar buttons show; the rule of one list window in its MDI area; its status panels and
 * exit prompt; start-up checks on the database file and pinyin codec; and the stock alarm at show.
 * Through WindowRegistry, the tests replace the windows that menu items open with fakes from
 * registerFake, which count openings in g_opened. applyRights sets visibility, and visibleItems
 * and visibleTops read it back. init empties the registry, the counter and the message history
 * before each test, and message boxes answer Ok unless a test changes that.
 */
#include "app/tfrm_main.h"
#include "app/tfrm_windows.h"
#include "masterdata/pinyin/get_pinyin_code.h"
#include "ui/app_exit.h"
#include "ui/background_mdi_area.h"
#include "storage/database.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/list_window.h"
#include "ui/message_layer.h"
#include "ui/window_registry.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {
// Windows registered by the tests stand for the real ones: they count their openings.
int g_opened = 0;

// A list fake is a plain widget for the MDI area. Any other fake is a dialog that accepts itself
// once the event loop runs, so it never waits for input.
void registerFake(const QString &item, bool list)
{
    WindowRegistry::add(item, [list](QWidget *parent) -> QWidget * {
        ++g_opened;
        if (list)
            return new QWidget(parent);
        auto *d = new QDialog(parent);
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        return d;
    });
}

QStringList visibleItems(TfrmMain &w, int top)
{
    QStringList out;
    for (QAction *a : w.topMenu(top)->actions())
        if (a->isVisible())
            out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QStringList visibleTops(TfrmMain &w)
{
    QStringList out;
    // Reads the six top menus at indices 0 to 5, then the help menu.
    for (int i = 0; i < 6; ++i)
        if (w.topMenu(i)->menuAction()->isVisible())
            out.append(w.topMenu(i)->title());
    if (w.helpMenu()->menuAction()->isVisible())
        out.append(w.helpMenu()->title());
    return out;
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        WindowRegistry::clear();
        g_opened = 0;
        Msg::clearHistory();
        Msg::answerWith(QMessageBox::Ok);
    }
    void menuRights_data();
    void menuRights();
    void toolbarActsOnlyForShownItems();
    void atMostOneListWindow();
    void listWindowWithinWorkArea();
    void statusBarAndCaption();
    void exitAsks();
    void replacedBooksEndTheProgram();
    void badDatabaseEndsStart_data();
    void badDatabaseEndsStart();
    void screenWidthRule();
    void missingCodecSaidOnce();
    void builtWindowsReachableByTheAdministrator();
    void stockAlarmOpensAtShow_data();
    void stockAlarmOpensAtShow();
};

void TestMainWindow::menuRights_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("tops");
    QTest::addColumn<int>("menu");
    QTest::addColumn<QStringList>("items");   // what that menu shows
    const QStringList fileHelp{"文件【&F】", "帮助【&H】"};
    const QStringList withPurchase{"文件【&F】", "采购【&C】", "帮助【&H】"};
    // With no rights, the file menu keeps only its exit item and the help menu still shows.
    QTest::newRow("no rights: exit and help") << QStringList{} << fileHelp << 0 << QStringList{"退出 &X"};
    QTest::newRow("105: its item and the follower")
        << QStringList{"105"} << withPurchase << 1 << QStringList{"采购退货单 &E", "采购退货收款查询 &H"};
    // Granting separator code 104 shows that separator, the following item, and the purchase menu
    // itself.
    QTest::newRow("a separator alone shows it and its menu")
        << QStringList{"104"} << withPurchase << 1 << QStringList{"-", "采购退货收款查询 &H"};
    QTest::newRow("item and separator")
        << QStringList{"100", "104"} << withPurchase << 1 << QStringList{"采购入库单 &A", "-", "采购退货收款查询 &H"};
    QTest::newRow("file menu: separator first after an item")
        << QStringList{"000", "003"} << fileHelp << 0 << QStringList{"本店信息 &D", "-", "退出 &X"};
    // Code 500 has no registered window, so its top menu shows with no visible items.
    QTest::newRow("unbuilt item: its menu shows, the item not")
        << QStringList{"500"} << QStringList{"文件【&F】", "报表中心【&R】", "帮助【&H】"} << 5 << QStringList{};
    QTest::newRow("two separators with nothing granted between")
        << QStringList{"003", "006"} << fileHelp << 0 << QStringList{"-", "-", "退出 &X"};
    // The separators granted around unbuilt items collapse to one instead of piling up.
    QTest::newRow("separators around unbuilt items do not stack")
        << QStringList{"003", "004", "006", "007", "008", "009"} << fileHelp << 0 << QStringList{"-", "退出 &X"};
    // Malformed or unassigned codes show nothing, and the purchase menu at index 1 stays empty.
    QTest::newRow("codes out of range are ignored")
        << QStringList{"9", "600", "1x0", "199", ""} << fileHelp << 1 << QStringList{};
}

void TestMainWindow::menuRights()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, tops);
    QFETCH(int, menu);
    QFETCH(QStringList, items);
    TestDb db;
    // Only registered items count as built; a granted item with no registered window stays hidden.
    for (const char *item : {"N6", "N38", "B2"})
        registerFake(item, false);
    registerFake("N11", true);
    TfrmMain w;
    w.applyRights(codes);
    QCOMPARE(visibleTops(w), tops);
    QCOMPARE(visibleItems(w, menu), items);
    // H2 and W1 are visible whatever rights are given.
    QVERIFY(w.action("H2")->isVisible() && w.action("W1")->isVisible());
    // A shown separator takes its place on screen, also first in its menu.
    QMenu *m = w.topMenu(menu);
    // The menu is popped up so that actionGeometry reflects a real layout; a visible action with
    // zero height would take no room on screen.
    m->popup(QPoint(0, 0));
    for (QAction *a : m->actions())
        if (a->isVisible())
            QVERIFY2(m->actionGeometry(a).height() > 0, qPrintable(a->objectName()));
    m->hide();
}

void TestMainWindow::toolbarActsOnlyForShownItems()
{
    TestDb db;
    registerFake("N6", false);
    registerFake("N26", false);
    TfrmMain w;
    w.applyRights({"200"});
    // Only 200 is granted, so the purchase button's hidden item opens nothing, while the sales
    // button opens its window.
    QTest::mouseClick(w.toolButton("采购入库"), Qt::LeftButton);
    QCOMPARE(g_opened, 0);
    QTest::mouseClick(w.toolButton("销售出库"), Qt::LeftButton);
    QCOMPARE(g_opened, 1);
    const QStringList captions = {"采购入库", "采购退货", "销售出库", "销售退货", "零售收银", "商品录入", "商品调拨", "商品报损",
                                  "商品报溢", "商品拆装", "应收查询", "应付查询", "库存报表", "帮助", "退出"};
    for (const QString &c : captions) {
        QToolButton *b = w.toolButton(c);
        QVERIFY2(b, qPrintable(c));
        // Every toolbar button is 60 by 60, shows its text under the icon, and has an icon that
        // renders at 32 by 32.
        QCOMPARE(b->size(), QSize(60, 60));
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!b->icon().pixmap(32, 32).isNull());
    }
}

void TestMainWindow::atMostOneListWindow()
{
    TestDb db;
    registerFake("N15", true);
    registerFake("N20", true);
    registerFake("N6", false);
    TfrmMain w;
    w.applyRights({"304", "402", "100"});
    w.show();
    w.itemClick("N20");
    // openList returns the open list window for a class name, or null. Opening N15 must replace
    // the units list.
    QVERIFY(w.openList("TfrmUnits_M"));
    w.itemClick("N15");
    QVERIFY(w.openList("TfrmShop_M"));
    QVERIFY(!w.openList("TfrmUnits_M"));
    // The wait lets the queued closing of the replaced window finish before sub-windows are
    // counted.
    QTest::qWait(20);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    QVERIFY(w.mdiArea()->subWindowList().first()->isMaximized());
    w.itemClick("N6");                       // a dialog closes the open list window too
    QVERIFY(!w.openList("TfrmShop_M"));
    QTest::qWait(20);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
    // Three openings: two lists and one dialog.
    QCOMPARE(g_opened, 3);
}

// The stock query needs more width than a main window on a 1280-pixel screen gives it: it
// opens within the work area all the same, and each of its buttons can be scrolled to.
void TestMainWindow::listWindowWithinWorkArea()
{
    TestDb db;
    // Registers the real windows. The rights are the administrator's rows in SLevel.
    registerAllWindows();
    TfrmMain w;
    w.applyRights(TestDb::rows("SELECT MNum FROM SLevel WHERE UID=1 ORDER BY MNum"));
    w.resize(1280, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.itemClick("Q1");
    auto *list = qobject_cast<ListWindow *>(w.openList("TfrmKC"));
    QVERIFY(list);
    QTest::qWait(20);
    QWidget *area = w.mdiArea()->viewport();
    // This precondition makes sure the list really is wider than the viewport, so the test covers
    // the narrow case.
    QVERIFY2(list->minimumSizeHint().width() > area->width(), "the stock query fits: the case is not shown");
    QMdiSubWindow *sub = w.mdiArea()->subWindowList().value(0);
    QVERIFY(sub && sub->isMaximized());
    QVERIFY(area->rect().contains(sub->geometry()));
    QScrollArea *scroll = nullptr;
    // Walks up the parent chain to the scroll area that wraps the list.
    for (QWidget *p = list->parentWidget(); p && !scroll; p = p->parentWidget())
        scroll = qobject_cast<QScrollArea *>(p);
    QVERIFY(scroll);
    for (QPushButton *b : {list->queryButton(), list->excelButton(), list->closeButton()}) {
        // After scrolling to each button, the whole button must lie inside the viewport.
        scroll->ensureWidgetVisible(b);
        QVERIFY2(area->rect().contains(QRect(b->mapTo(area, QPoint(0, 0)), b->size())), qPrintable(b->text()));
    }
    // 退出 closes the window and its frame.
    QTest::mouseClick(list->closeButton(), Qt::LeftButton);
    QTest::qWait(20);
    QVERIFY(!w.openList("TfrmKC"));
    QVERIFY(w.mdiArea()->subWindowList().isEmpty());
}

void TestMainWindow::statusBarAndCaption()
{
    // TestDb takes the work date and user name shown in the status panels.
    TestDb db("2024-12-31", "系统管理员");
    TfrmMain w;
    w.applyRights({});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QString("禾岚进销存软件"));
    const QStringList texts = {"禾岚进销存软件", "营业日期：", "2024-12-31", "当前用户：", "系统管理员"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(w.statusPanel(i)->text(), texts.at(i));
        // Each of the five panels is 100 pixels wide.
        QCOMPARE(w.statusPanel(i)->width(), 100);
    }
    QVERIFY(w.statusPanel(1)->alignment() & Qt::AlignRight);
    QVERIFY(w.statusPanel(3)->alignment() & Qt::AlignRight);
    // Which books this workstation is on.
    QVERIFY(w.FormCreate());
    const QString books = TestDb::onServer()
        ? QStringLiteral("数据库：%1/%2").arg(db.settings().host, db.settings().database)
        : QStringLiteral("数据库：%1").arg(QDir::toNativeSeparators(db.dbFile()));
    QCOMPARE(w.booksPanel()->text(), books);
}

// A restore or data reset on another workstation replaced the books: the next menu
// action says so and ends the program instead of opening a window on them.
void TestMainWindow::replacedBooksEndTheProgram()
{
    TestDb db;
    registerFake("N15", true);
    int exits = 0;
    AppExit::setHandler([&exits] { ++exits; });
    TfrmMain w;
    w.applyRights({"304"});
    w.show();
    // A generation above the known one marks the books as replaced.
    Sql::exec("INSERT INTO SBookGeneration (theGeneration) VALUES (?)", {Database::knownGeneration() + 1});
    w.itemClick("N15");
    // The exit handler is reset before the checks, so a failed check cannot leave it in place for
    // later tests.
    AppExit::setHandler({});
    QCOMPARE(g_opened, 0);
    // The exit handler ran once and no window was opened.
    QCOMPARE(exits, 1);
    QVERIFY(Msg::lastText().startsWith(Database::booksReplacedMessage()));
}

void TestMainWindow::exitAsks()
{
    TestDb db;
    TfrmMain w;
    w.applyRights({});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Answering No keeps the window open after both the menu's exit and the toolbar's exit, and
    // each asks once.
    Msg::answerWith(QMessageBox::No);
    w.action("N8")->trigger();
    QVERIFY(w.isVisible());
    QCOMPARE(Msg::history().size(), 1);
    const Msg::Record r = Msg::history().first();
    QCOMPARE(r.text, QString("确认要退出 禾岚进销存软件 吗？  ^_^  "));
    QCOMPARE(r.caption, QString("禾岚进销存软件"));
    QCOMPARE(r.icon, QMessageBox::Question);
    QCOMPARE(r.buttons, QMessageBox::Yes | QMessageBox::No);
    QTest::mouseClick(w.toolButton("退出"), Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(Msg::history().size(), 2);
    Msg::answerWith(QMessageBox::Yes);
    // With Yes as the answer, close goes through.
    w.close();
    QVERIFY(!w.isVisible());
}

void TestMainWindow::badDatabaseEndsStart_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // A file of 8192 identical bytes must be reported as damaged.
    QTest::newRow("corrupt") << QByteArray(8192, '\x5a') << QString("文件已损坏");
    // Starts empty and is then made into an SQLite file holding only an unrelated table.
    QTest::newRow("foreign") << QByteArray() << QString("不是禾岚进销存软件的数据库");
}

void TestMainWindow::badDatabaseEndsStart()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    {
        QDir(dir.path()).mkpath("Data");
        QFile f(dir.path() + "/Data/db.edb");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    if (reason.contains("不是")) {
        // A database, but not one of ours.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(dir.path() + "/Data/db.edb");
        QVERIFY(other.open());
        QSqlQuery(other).exec("CREATE TABLE Customers (ID INTEGER, Name TEXT)");
        other.close();
        // The handle is released before removeDatabase, because Qt warns about a connection that
        // is still in use.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    }
    // Closes the test database and points myAppPath at the temporary directory, so FormCreate
    // looks for Data/db.edb there.
    Database::close();
    myAppPath = dir.path() + '/';
    TfrmMain w;
    QVERIFY(!w.FormCreate());
    QCOMPARE(Msg::history().size(), 1);
    QVERIFY2(Msg::lastText().contains(reason), qPrintable(Msg::lastText()));
    QVERIFY(Msg::lastText().contains(QDir::toNativeSeparators(dir.path() + "/Data/db.edb")));
    QCOMPARE(Msg::history().first().icon, QMessageBox::Critical);
    // Start-up fails with one critical message naming the reason and the path. No database stays
    // open, and the Data directory still holds only db.edb.
    QVERIFY(!Database::isOpen());
    QCOMPARE(QDir(dir.path() + "/Data").entryList(QDir::Files), QStringList({"db.edb"}));
    // Cleared so later tests do not look in the deleted directory.
    myAppPath.clear();
}

void TestMainWindow::missingCodecSaidOnce()
{
    TestDb db;
    // An unknown codec name; GBK is restored before the checks so a failure cannot leak it.
    setPinyinCodecName("HL-NO-SUCH-CODEC");
    TfrmMain w;
    const bool started = w.FormCreate();
    setPinyinCodecName("GBK");
    QVERIFY(started);
    // Start-up still succeeds with a single warning naming GBK; a second window gives no message,
    // so the warning is shown once.
    QCOMPARE(Msg::history().size(), 1);
    QVERIFY(Msg::lastText().contains("GBK"));
    QCOMPARE(Msg::history().first().icon, QMessageBox::Warning);
    Msg::clearHistory();
    TfrmMain again;
    QVERIFY(again.FormCreate());
    QVERIFY(Msg::history().isEmpty());
}

void TestMainWindow::screenWidthRule()
{
    // Screen widths up to 1366 start maximised; 1367 does not.
    QVERIFY(TfrmMain::startsMaximised(1366));
    QVERIFY(TfrmMain::startsMaximised(1024));
    QVERIFY(!TfrmMain::startsMaximised(1367));
}

void TestMainWindow::builtWindowsReachableByTheAdministrator()
{
    TestDb db;
    registerAllWindows();
    TfrmMain w;
    w.applyRights(TestDb::rows("SELECT MNum FROM SLevel WHERE UID=1 ORDER BY MNum"));
    QStringList shown;
    for (int top = 0; top < 6; ++top)
        for (QAction *a : w.topMenu(top)->actions())
            if (a->isVisible() && !a->isSeparator())
                shown << a->objectName();
    // Expected names in order, menu by menu from top 0 to 5, skipping separators.
    QCOMPARE(shown, (QStringList{"B2", "N16", "N37", "N48", "Y1", "N5", "N52", "N53", "N77", "C1", "N9", "N8", "N6", "N7",
                                 "N36", "D2", "N38", "N39", "N4", "N11", "N26", "M1", "N32", "D1", "N43", "N44", "N46",
                                 "N69", "N82", "N13", "N28", "N2", "N15", "N25", "N33", "N50", "N45", "N47", "N49", "N62", "N63",
                                 "N64", "N59", "N60", "N79", "N80", "N19", "N3", "N20", "N22", "N23", "N18", "N21", "N29", "N70", "Q1",
                                 "N31", "N67", "N68", "E1", "N72", "N73", "N75", "N76", "N84", "N85"}));
}

void TestMainWindow::stockAlarmOpensAtShow_data()
{
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<double>("count");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("opens");
    // The goods have limits 2 and 10, so a count of 20 is above, 1 is below and 5 is within.
    // Deleted goods, or the alarm switched off through myTX, open nothing.
    QTest::newRow("above the highest") << "True" << 20.0 << false << true;
    QTest::newRow("below the lowest") << "True" << 1.0 << false << true;
    QTest::newRow("within the limits") << "True" << 5.0 << false << false;
    QTest::newRow("deleted goods") << "True" << 20.0 << true << false;
    QTest::newRow("alarm switched off") << "False" << 20.0 << false << false;
}

void TestMainWindow::stockAlarmOpensAtShow()
{
    QFETCH(QString, alarm);
    QFETCH(double, count);
    QFETCH(bool, deleted);
    QFETCH(bool, opens);
    TestDb db;
    Sql::exec("INSERT INTO SShop (theNum, theName, theKCMin, theKCMax, theState, theDel) VALUES ('1', 'A', 2, 10, '启用', ?)",
              {deleted ? "是" : "否"});
    Sql::exec("INSERT INTO UKC (WName, SID, theCount, theCB) VALUES ('商品仓库', 1, ?, 0)", {count});
    myTX = alarm;
    // The alarm window is registered as a list fake, so its opening at show is counted as a
    // sub-window.
    registerFake(TfrmMain::stockAlarmKey(), true);
    registerFake("N15", true);
    TfrmMain w;
    w.applyRights({"304"});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.mdiArea()->subWindowList().size(), opens ? 1 : 0);
    w.itemClick("N15");        // the alarm list has no open-window flag: another list leaves it open
    QTest::qWait(20);
    // With the alarm open, the second list joins it instead of replacing it.
    QCOMPARE(w.mdiArea()->subWindowList().size(), opens ? 2 : 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
