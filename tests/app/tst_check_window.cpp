// "数据检查": the window shows each rule with ✓ or its count, the breaking rows of the
// chosen rule, and exports them; the menu item follows the backup right.
#include "app/tfrm_app_menu.h"
#include "app/tfrm_check.h"
#include "app/tfrm_main.h"
#include "check/consistency_check.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/grid_export.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"
#include "ui/window_registry.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestCheckWindow : public QObject
{
    Q_OBJECT
private slots:
    void showsRulesAndRows()
    {
        // Opens the test database that both the window and ConsistencyCheck::run read; it lives
        // until the end of this method.
        TestDb db;
        // The shop name set here begins the export file's name checked at the end of this method.
        myShopName = QStringLiteral("禾岚示范商店");
        myE = QStringLiteral("是");
        TfrmCheck w;
        w.show();
        // Every rule of the check, one row each.
        const int rules = int(ConsistencyCheck::run().size());
        // The grid may fill after show(), so QTRY_COMPARE waits; the expected count comes from
        // running the check directly, so no rule count is written into the test.
        QTRY_COMPARE(w.rulesGrid()->result()->rowCount(), rules);
        QCOMPARE(w.summary()->text(), QStringLiteral("共检查 %1 项，全部相符。").arg(rules));
        QCOMPARE(w.rulesGrid()->result()->text(0, QStringLiteral("结果")), QStringLiteral("✓"));
        // With every rule passing there are no rows to export, so the export button starts
        // disabled.
        QVERIFY(!w.excelButton()->isEnabled());

        // Stock without a ledger row: the first rule breaks and its row is listed.
        Sql::exec("insert into SShop(theNum,theName,theState,theDel) values('A1','苹果','启用','否')");
        Sql::exec("insert into UKC(WName,SID,theCount,theCB) values('商品仓库',1,5,0)");
        // Clicking the check button runs every rule again over the changed data and refreshes the
        // summary and both grids.
        QTest::mouseClick(w.checkButton(), Qt::LeftButton);
        QCOMPARE(w.summary()->text(), QStringLiteral("共检查 %1 项，其中 1 项不符，请查看下面列出的记录。").arg(rules));
        QCOMPARE(w.rulesGrid()->result()->text(0, QStringLiteral("结果")), QStringLiteral("1 行不符"));
        QCOMPARE(w.rulesGrid()->result()->text(1, QStringLiteral("结果")), QStringLiteral("✓"));
        // The rows grid takes the breaking rule's own columns, so the stock count 5 inserted above
        // is read back by column name.
        QCOMPARE(w.rowsGrid()->result()->fields(),
                 (QStringList{"仓库", "商品ID", "库存数量", "台账结存"}));
        QCOMPARE(w.rowsGrid()->result()->text(0, QStringLiteral("库存数量")), QStringLiteral("5"));

        // Another rule chosen: its (no) rows.
        w.rulesGrid()->selectRowAt(1);
        QCOMPARE(w.rowsGrid()->result()->rowCount(), 0);
        QVERIFY(!w.excelButton()->isEnabled());
        w.rulesGrid()->selectRowAt(0);
        QVERIFY(w.excelButton()->isEnabled());

        QTemporaryDir out;
        // Export goes to a temporary folder, and the opener only records the file name and reports
        // success, so no program is started.
        GridExport::setFolder(out.path());
        QString opened;
        GridExport::setOpener([&opened](const QString &f) { opened = f; return true; });
        QTest::mouseClick(w.excelButton(), Qt::LeftButton);
        QVERIFY(QFileInfo(opened).fileName().startsWith(QStringLiteral("禾岚示范商店数据检查（库存数量")));
        QVERIFY(QFileInfo(opened).size() > 0);
        // Both hooks are reset so later tests export to the normal folder with the normal opener.
        GridExport::setOpener({});
        GridExport::setFolder({});
    }

    void menuItemFollowsTheBackupRight_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("shown");
        // Code 009 shows the check item, while 010 shows only its own item N53; code 100 shows
        // neither of them.
        QTest::newRow("backup") << QStringList{"009"} << true;
        QTest::newRow("restore only") << QStringList{"010"} << false;
        QTest::newRow("nothing of the file menu") << QStringList{"100"} << false;
    }

    void menuItemFollowsTheBackupRight()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, shown);
        TestDb db;
        registerAppWindows();
        TfrmMain w;
        w.applyRights(codes);
        QCOMPARE(w.action(QStringLiteral("N77"))->isVisible(), shown);
        QCOMPARE(w.action(QStringLiteral("N77"))->text(), QStringLiteral("数据检查 &K"));
        // The codes still reach their own items.
        QCOMPARE(w.action(QStringLiteral("N53"))->isVisible(), codes.contains(QStringLiteral("010")));
        // C1 stays hidden for all three code lists.
        QCOMPARE(w.action(QStringLiteral("C1"))->isVisible(), false);
    }
};

QTEST_MAIN(TestCheckWindow)
#include "tst_check_window.moc"
