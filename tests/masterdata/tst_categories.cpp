// Goods categories: the register, the discount cascade and the category alarm limits,
// driven through their windows.
#include "masterdata/tfrm_kcjj.h"
#include "masterdata/tfrm_stype.h"
#include "masterdata/tfrm_szk.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// Creates and shows a category window, then waits for it to become active so that key clicks and
// focus checks reach it. A window that never activates only logs a warning and is still returned,
// so the checks that follow are what report the failure.
std::unique_ptr<TfrmSType> open()
{
    auto w = std::make_unique<TfrmSType>();
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the window did not become active");
    return w;
}

// Inserts an enabled category with an empty remark directly into SType and returns the largest ID.
// That is the new row's ID as long as nothing inserts between the two statements; the tests hand
// it to selectRowWhere.
int addCategory(const QString &name, int discount)
{
    Sql::exec("insert into SType(theName,Remark,theState,theZK) values(?,'','启用',?)", {name, discount});
    return Sql::scalar("select max(ID) from SType").toInt();
}

// Inserts a minimal goods item under the given category text, with discount 100 and both limits 0.
// With deleted=true it sets theDel, so the tests can show that the discount cascade and the alarm
// limits also reach deleted items.
int addGoods(const QString &name, const QString &category, bool deleted = false)
{
    Sql::exec("insert into SShop(theNum,theName,theType,theStand,theUnit,theZK,theKCMin,theKCMax,theCD,thePH,thePY,"
              "theState,theDel) values('N',?,?,'','个',100,0,0,'','','','启用',?)",
              {name, category, deleted ? QStringLiteral("是") : QStringLiteral("否")});
    return Sql::scalar("select max(ID) from SShop").toInt();
}
} // namespace

class TestCategories : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test: every question is answered Yes and the message history is emptied, so
    // lastText and history see only the current test's messages.
    void init()
    {
        Msg::answerWith(QMessageBox::Yes);
        Msg::clearHistory();
    }

    void saveRefusals_data();
    void saveRefusals();
    void saveAndNew();
    void discountCascadesToEveryGoodsItem();
    void stopHidesFromDropDowns();
    void deleteWarnsAboutGoods();
    void alarmLimitsNeedAlarmsOn();
    void alarmLimitsForTheCategory();
    void alarmLimitsRefuseText();
    void rightsSilenceActions();
};

// Each row gives the name and discount texts that a save must refuse, the expected message, and
// whether focus should end in the discount field (true) or the name field (false). The "exists"
// row depends on saveRefusals seeding a category of that name.
void TestCategories::saveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusDiscount");
    QTest::newRow("no name") << "" << "100" << "商品分类 不能为空，请重新录入！" << false;
    QTest::newRow("no discount") << "饮料" << "" << "销售折扣 不能为空，请重新录入！" << true;
    // These texts are set with setText, as a paste would set them, so they bypass the key filter
    // shown in saveAndNew. The save's own check must then refuse both the letter and the decimal
    // point.
    QTest::newRow("pasted text") << "饮料" << "9x" << "销售折扣 只能录入整数，请重新录入！" << true;
    QTest::newRow("pasted decimal") << "饮料" << "9.5" << "销售折扣 只能录入整数，请重新录入！" << true;
    QTest::newRow("exists") << "文具" << "100" << "商品分类 已存在，请重新录入！" << false;
}

void TestCategories::saveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    QFETCH(bool, focusDiscount);
    TestDb db;
    addCategory("文具", 100);
    // The seed is stopped before the window opens, yet the "exists" row is still refused, so the
    // name check covers stopped categories too.
    Sql::exec("update SType set theState='停用'");   // a stopped category still counts
    auto w = open();
    w->nameEdit()->setText(name);
    w->discountEdit()->setText(discount);
    w->discountEdit()->setFocus();
    // Return in the discount field runs the same save as the Save button.
    QTest::keyClick(w->discountEdit(), Qt::Key_Return);
    QCOMPARE(Msg::lastText(), message);
    QVERIFY((focusDiscount ? w->discountEdit() : w->nameEdit())->hasFocus());
    // After every refusal, only the seeded category is in the table.
    QCOMPARE(TestDb::count("SType"), 1);
}

void TestCategories::saveAndNew()
{
    TestDb db;
    auto w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("商品分类"));
    QCOMPARE(w->discountEdit()->text(), QStringLiteral("100"));
    // The name carries %, _ and a single quote, and the stored row must read back character for
    // character.
    w->nameEdit()->setText("5%_'特价");
    w->remarkEdit()->setText("说明");
    w->discountEdit()->setText("0");
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("恭喜！恭喜！ 商品分类信息 保存成功！"));
    QCOMPARE(TestDb::rows("select theName,Remark,theState,theZK from SType"), QStringList{"5%_'特价|说明|启用|0"});
    QVERIFY(w->nameEdit()->text().isEmpty());
    // A save clears the name but leaves the discount at what was typed, here "0". Compare New
    // below, which puts it back to 100.
    QCOMPARE(w->discountEdit()->text(), QStringLiteral("0"));   // the discount keeps its text
    QCOMPARE(w->grid()->result()->rowCount(), 1);
    QVERIFY(w->grid()->isColumnHiddenOf("ID"));

    // A discount above 100 is accepted; the field takes at most three digits.
    w->nameEdit()->setText("加价");
    w->discountEdit()->setFocus();
    w->discountEdit()->clear();
    // Typed keys go through the field's filter. Letters and the dot are dropped, and at most three
    // digits are kept, so "1a2.05" is kept as 1, 2, 0 and becomes "120", and the last 5 does not
    // fit.
    QTest::keyClicks(w->discountEdit(), "1a2.05");
    QCOMPARE(w->discountEdit()->text(), QStringLiteral("120"));
    w->saveButton()->click();
    QCOMPARE(TestDb::rows("select theZK from SType where theName='加价'"), QStringList{"120"});

    w->nameEdit()->setText("x");
    w->remarkEdit()->setText("y");
    w->discountEdit()->setText("5");
    // New clears the name and the remark and resets the discount to its default of 100.
    w->newButton()->click();
    QVERIFY(w->nameEdit()->text().isEmpty());
    QVERIFY(w->remarkEdit()->text().isEmpty());
    QCOMPARE(w->discountEdit()->text(), QStringLiteral("100"));
}

// Confirming 80 in the category's discount dialog rewrites the category and every goods item whose
// theType names it, including the one marked deleted. The item under the other category keeps 100.
void TestCategories::discountCascadesToEveryGoodsItem()
{
    TestDb db;
    const int id = addCategory("饮料", 100);
    addCategory("文具", 100);
    addGoods("可乐", "饮料");
    addGoods("旧汽水", "饮料", true);
    addGoods("笔", "文具");
    auto w = open();
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    std::unique_ptr<TfrmSZK> dlg(w->createDiscountDialog());
    QVERIFY(dlg);
    dlg->show();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("修改销售折扣"));
    QCOMPARE(dlg->discountEdit()->text(), QStringLiteral("100"));
    dlg->discountEdit()->setText("80");
    QTest::keyClick(dlg->discountEdit(), Qt::Key_Return);
    QCOMPARE(Msg::lastText(), QStringLiteral("商品分类折扣 修改 保存成功！"));
    QVERIFY(!dlg->isVisible());
    QCOMPARE(TestDb::rows("select theName, theZK from SType order by ID"), (QStringList{"饮料|80", "文具|100"}));
    QCOMPARE(TestDb::rows("select theName, theZK from SShop order by ID"),
             (QStringList{"可乐|80", "旧汽水|80", "笔|100"}));
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    // The grid already shows 80 without the test clicking a query.
    QCOMPARE(w->grid()->currentText("销售折扣"), QStringLiteral("80"));
}

// Stopping the category removes it from the combo box that DBComSType fills, and starting it
// brings it back. The same box is refilled for the second check.
void TestCategories::stopHidesFromDropDowns()
{
    TestDb db;
    const int id = addCategory("饮料", 100);
    auto w = open();
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->stopAction()->trigger();
    QComboBox box;
    DBComSType(&box);
    QCOMPARE(box.findText("饮料"), -1);
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->startAction()->trigger();
    DBComSType(&box);
    QVERIFY(box.findText("饮料") >= 0);
}

void TestCategories::deleteWarnsAboutGoods()
{
    TestDb db;
    const int id = addCategory("饮料", 100);
    const int goods = addGoods("可乐", "饮料");
    auto w = open();
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->deleteAction()->trigger();
    // With a goods item still under the category, delete shows a warning first and then the delete
    // question. Because init answers Yes, the category is removed anyway.
    QCOMPARE(Msg::history().size(), 2);
    QCOMPARE(Msg::history().at(0).text, QStringLiteral("该商品分类有商品信息，请谨慎删除！"));
    QCOMPARE(Msg::history().at(1).caption, QStringLiteral("删除"));
    QCOMPARE(TestDb::count("SType"), 0);
    // The goods keep their category text.
    QCOMPARE(TestDb::rows("select theType from SShop where ID=?", {goods}), QStringList{"饮料"});
    // The deleted row also leaves the grid.
    QCOMPARE(w->grid()->result()->rowCount(), 0);
}

void TestCategories::alarmLimitsNeedAlarmsOn()
{
    TestDb db;
    addCategory("饮料", 100);
    // With myTX set to "False", createAlarmDialog returns no dialog and leaves a message instead.
    myTX = "False";
    auto w = open();
    w->grid()->selectRowAt(0);
    QVERIFY(!w->createAlarmDialog());
    QCOMPARE(Msg::lastText(), QStringLiteral("请在 文件 菜单 里 本地信息 里 启用 库存警戒！"));
}

// The dialog starts from myKCMin and myKCMax. Saving 5 with an empty highest field writes 5 and 0
// to every item of the category, the deleted one included. The item under 文具 keeps 0|0.
void TestCategories::alarmLimitsForTheCategory()
{
    TestDb db;
    addCategory("饮料", 100);
    addGoods("可乐", "饮料");
    addGoods("旧汽水", "饮料", true);
    addGoods("笔", "文具");
    myTX = "True";
    myKCMin = "0";
    myKCMax = "1000";
    auto w = open();
    QVERIFY(w->grid()->selectRowWhere("商品分类", "饮料"));
    std::unique_ptr<TfrmKCJJ> dlg(w->createAlarmDialog());
    QVERIFY(dlg);
    dlg->show();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("饮料 库存警戒设置"));
    QCOMPARE(dlg->lowestEdit()->text(), QStringLiteral("0"));
    QCOMPARE(dlg->highestEdit()->text(), QStringLiteral("1000"));
    dlg->lowestEdit()->setText("5");
    dlg->highestEdit()->setText("");
    dlg->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("饮料 库存警戒设置 保存成功！"));
    QVERIFY(!dlg->isVisible());
    QCOMPARE(TestDb::rows("select theName, theKCMin, theKCMax from SShop order by ID"),
             (QStringList{"可乐|5|0", "旧汽水|5|0", "笔|0|0"}));
}

void TestCategories::alarmLimitsRefuseText()
{
    TestDb db;
    addGoods("可乐", "饮料");
    TfrmKCJJ dlg;
    // The dialog is built directly, and only category is set before it is shown.
    dlg.category = "饮料";
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // "-2" passes the number check for the lowest field. The refusal names and focuses the highest
    // field, and no row changes.
    dlg.lowestEdit()->setText("-2");
    dlg.highestEdit()->setText("many");
    dlg.saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("最高库存 只能录入数字，请重新录入！"));
    QVERIFY(dlg.highestEdit()->hasFocus());
    QCOMPARE(TestDb::rows("select theKCMin, theKCMax from SShop"), QStringList{"0|0"});
}

void TestCategories::rightsSilenceActions()
{
    TestDb db;
    addCategory("饮料", 100);
    // With myM and myD both 否, no discount dialog is created, and triggering the discount and
    // delete actions shows nothing and deletes nothing.
    myM = QStringLiteral("否");
    myD = QStringLiteral("否");
    auto w = open();
    w->grid()->selectRowAt(0);
    QVERIFY(!w->createDiscountDialog());
    w->discountAction()->trigger();
    w->deleteAction()->trigger();
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(TestDb::count("SType"), 1);
}

QTEST_MAIN(TestCategories)
#include "tst_categories.moc"
