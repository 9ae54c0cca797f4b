// Goods: entry and edit, quick-add, the goods list with its pop-up, pinyin and discount
// dialogs, driven through their windows.
#include "masterdata/category_service.h"
#include "masterdata/field_text.h"
#include "masterdata/new_shop_target.h"
#include "masterdata/tfrm_new_shop.h"
#include "masterdata/tfrm_shop_in.h"
#include "masterdata/tfrm_shop_m.h"
#include "masterdata/tfrm_shop_py.h"
#include "masterdata/tfrm_szk.h"
#include "posting/print/pdf_file_target.h"
#include "posting/print/report_engine.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {
// Creates and shows a window of any type and waits for activation so that focus checks work. If
// activation fails, it only warns.
template <class W> std::unique_ptr<W> shown()
{
    auto w = std::make_unique<W>();
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the window did not become active");
    return w;
}

// The category's discount becomes the default discount of goods saved under it. For example, 85
// here is stored as theZK 85 in entryKeepsAddingWithFreshCodes.
void addCategory(const QString &name, int discount)
{
    Sql::exec("insert into SType(theName,Remark,theState,theZK) values(?,'','启用',?)", {name, discount});
}

// Inserts a full, enabled, undeleted goods row with purchase price 1, sales price 2, cost 1,
// discount 100, both limits 0 and date 2024-01-01. Category and pinyin pass through
// FieldText::text first. Returns the largest ID as the new one.
int addGoods(const QString &code, const QString &name, const QString &category = {},
             const QString &py = {}, const QString &unit = QStringLiteral("个"))
{
    Sql::exec("insert into SShop(theNum,theName,theType,theStand,theUnit,theJH,theXS,theCB,theZK,theKCMin,theKCMax,"
              "theCD,thePH,MName,theCS1,theCS2,theCS3,thePY,theDate,Remark,theState,theDel) "
              "values(?,?,?,'',?,1,2,1,100,0,0,'','','','','','',?,'2024-01-01','','启用','否')",
              {code, name, FieldText::text(category), unit, FieldText::text(py)});
    return Sql::scalar("select max(ID) from SShop").toInt();
}

// Focuses the name field before filling it. The category is chosen by findText, so a text with no
// matching item gives index -1 and leaves no category selected.
void fill(TfrmGoodsEntry *w, const QString &name, const QString &unit, const QString &category = {})
{
    w->nameEdit()->setFocus();
    w->nameEdit()->setText(name);
    w->unitEdit()->setText(unit);
    w->categoryCombo()->setCurrentIndex(w->categoryCombo()->findText(category));
}

// Collects one field's text from every result row in grid order, for comparing whole columns at
// once.
QStringList column(ResultGrid *g, const QString &field)
{
    QStringList out;
    for (int r = 0; r < g->result()->rowCount(); ++r)
        out << g->result()->text(r, field);
    return out;
}

// Records the tag and the item from the last acceptNewShop call and counts the calls. quickAdd
// checks exactly one handover after a save, and quickAddRefusesDuplicate checks none after a
// refusal.
struct Receiver : NewShopTarget
{
    QString tag;
    NewShop goods;
    int calls = 0;
    void acceptNewShop(const QString &modeTag, const NewShop &g) override
    {
        tag = modeTag;
        goods = g;
        ++calls;
    }
};
} // namespace

class TestGoods : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with Yes as the answer and an empty message history.
    void init()
    {
        Msg::answerWith(QMessageBox::Yes);
        Msg::clearHistory();
    }

    void entryRefusals_data();
    void entryRefusals();
    void entryKeepsAddingWithFreshCodes();
    void entrySingleSaveShowsMessageAndCloses();
    void twoWorkstationsShownTheSameCode();
    void duplicateTestIncludesCode();
    void layoutFollowsStockAlarms_data();
    void layoutFollowsStockAlarms();
    void priceKeyFilter();
    void negativeLimitsKeptOnEdit_data();
    void negativeLimitsKeptOnEdit();
    void editResetsDiscountAndPinyin();
    void quickAdd();
    void quickAddRefusesDuplicate();
    void listSearch_data();
    void listSearch();
    void listColumnsAndHidePurchasePrice();
    void listStopStart();
    void labelsForListAndRow();
    void softDeleteWarnsAboutStock();
    void pinyinDialog();
    void goodsDiscountDialog();
    void rightsSilenceEditing();
    void levelPricesSaveAndShow();
};

// Each row lists the field texts, the expected refusal and the field that should end with focus.
// An empty focus falls through the chain to the unit field. The "same item" row repeats the seeded
// OLD1/旧笔 with the default unit 个.
void TestGoods::entryRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("purchase");
    QTest::addColumn<QString>("sales");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no code") << "" << "笔" << "支" << "" << "" << "商品编码 不能为空，请重新录入！" << "code";
    QTest::newRow("no name") << "A1" << "" << "支" << "" << "" << "商品名称 不能为空，请重新录入！" << "name";
    QTest::newRow("no unit") << "A1" << "笔" << "" << "" << "" << "单位 不能为空，请重新录入！" << "unit";
    // "1,5" and "abc" are set directly, bypassing the key filter that priceKeyFilter shows, so the
    // save's own number check must catch them.
    QTest::newRow("pasted purchase price") << "A1" << "笔" << "支" << "1,5" << ""
                                           << "采购单价 只能录入数字，请重新录入！" << "purchase";
    QTest::newRow("pasted sales price") << "A1" << "笔" << "支" << "" << "abc"
                                        << "销售单价 只能录入数字，请重新录入！" << "sales";
    QTest::newRow("same item") << "OLD1" << "旧笔" << "个" << "" << "" << "同一商品信息 已存在，请重新录入！" << "";
}

void TestGoods::entryRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, purchase);
    QFETCH(QString, sales);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestDb db;
    addGoods("OLD1", "旧笔");
    auto w = shown<TfrmShop_In>();
    w->codeEdit()->setText(code);
    fill(w.get(), name, unit);
    w->purchaseEdit()->setText(purchase);
    w->salesEdit()->setText(sales);
    w->unitEdit()->setFocus();
    // Return in the unit field runs the save.
    QTest::keyClick(w->unitEdit(), Qt::Key_Return);
    QCOMPARE(Msg::lastText(), message);
    QLineEdit *expected = focus == "code" ? w->codeEdit()
                          : focus == "name" ? w->nameEdit()
                          : focus == "unit" ? w->unitEdit()
                          : focus == "purchase" ? w->purchaseEdit()
                          : focus == "sales" ? w->salesEdit() : w->unitEdit();
    QVERIFY(expected->hasFocus());
    // After a refusal, only the seeded row exists and the window stays open.
    QCOMPARE(TestDb::count("SShop"), 1);
    QVERIFY(w->isVisible());
}

void TestGoods::entryKeepsAddingWithFreshCodes()
{
    TestDb db;
    addCategory("文具", 85);
    auto w = shown<TfrmShop_In>();
    QCOMPARE(w->windowTitle(), QStringLiteral("商品录入"));
    // The first code is built from the test's date, stored below as 2024-03-05, as 240305 followed
    // by a counter 0001 that each save advances.
    QCOMPARE(w->codeEdit()->text(), QStringLiteral("2403050001"));
    QVERIFY(w->keepAdding()->isChecked());
    QVERIFY(!w->sameSpec()->isChecked());
    QVERIFY(w->sameUnit()->isChecked());

    fill(w.get(), "中性笔 'A' 5%", "支", "文具");
    w->specEdit()->setText("0.5mm");
    w->customEdit(1)->setText("B-01");
    w->purchaseEdit()->setText("1.2");
    w->salesEdit()->setText("2.5");
    w->remarkEdit()->setText("热销");
    // Return in the name field saves. In keep-adding mode no message is shown.
    QTest::keyClick(w->nameEdit(), Qt::Key_Return);
    QVERIFY(Msg::history().isEmpty());
    // theZK takes the category's 85, theCB copies the purchase price 1.2, and custom field 1 lands
    // in theCS1. The pinyin ZXBA5 keeps the name's initials Z, X, B plus A and 5, dropping the
    // quotes, the spaces and %.
    QCOMPARE(TestDb::rows("select theNum,theType,theName,theStand,theUnit,theJH,theXS,theCB,theZK,theKCMin,theKCMax,"
                          "theCD,thePH,MName,theCS1,thePY,theDate,Remark,theState,theDel from SShop"),
             QStringList{"2403050001|文具|中性笔 'A' 5%|0.5mm|支|1.2|2.5|1.2|85|0|0||||B-01|ZXBA5|2024-03-05|热销|启用|否"});

    // Name, prices, remark and spec cleared; unit (同样单位), category and custom fields kept.
    QVERIFY(w->nameEdit()->text().isEmpty());
    QVERIFY(w->purchaseEdit()->text().isEmpty());
    QVERIFY(w->remarkEdit()->text().isEmpty());
    QVERIFY(w->specEdit()->text().isEmpty());
    QCOMPARE(w->unitEdit()->text(), QStringLiteral("支"));
    QCOMPARE(w->categoryCombo()->currentText(), QStringLiteral("文具"));
    QCOMPARE(w->customEdit(1)->text(), QStringLiteral("B-01"));
    QVERIFY(w->nameEdit()->hasFocus());
    // The next code is offered at once.
    QCOMPARE(w->codeEdit()->text(), QStringLiteral("2403050002"));

    // Same spec kept, unit cleared; a goods item without a category gets discount 100.
    w->sameSpec()->setChecked(true);
    w->sameUnit()->setChecked(false);
    fill(w.get(), "铅笔", "支");
    w->specEdit()->setText("HB");
    w->saveButton()->click();
    // Without a category, theType is empty and the discount falls back to 100. Blank prices are
    // stored as 0.
    QCOMPARE(TestDb::rows("select theNum,theType,theZK,theJH,theXS from SShop where theName='铅笔'"),
             QStringList{"2403050002||100|0|0"});
    QCOMPARE(w->specEdit()->text(), QStringLiteral("HB"));
    QVERIFY(w->unitEdit()->text().isEmpty());
    QCOMPARE(w->codeEdit()->text(), QStringLiteral("2403050003"));
}

void TestGoods::entrySingleSaveShowsMessageAndCloses()
{
    TestDb db;
    auto w = shown<TfrmShop_In>();
    // With keep-adding off, a save shows the success message and closes the window.
    w->keepAdding()->setChecked(false);
    fill(w.get(), "本子", "本");
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("恭喜！恭喜！ 商品信息 保存成功！"));
    QVERIFY(!w->isVisible());
    QCOMPARE(TestDb::count("SShop"), 1);
}

// Two workstations open the entry at once and are shown the same code: the second to
// save gets the next free code (passing over one typed by hand), never the same one. A
// typed code is kept even when another item carries it.
void TestGoods::twoWorkstationsShownTheSameCode()
{
    TestDb db;
    // A code typed by hand already occupies 2403050002, which the counter must pass over.
    addGoods("2403050002", "手输编码");
    auto a = shown<TfrmShop_In>();
    auto b = shown<TfrmShop_In>();
    QCOMPARE(a->codeEdit()->text(), QStringLiteral("2403050001"));
    QCOMPARE(b->codeEdit()->text(), QStringLiteral("2403050001"));
    fill(b.get(), "铅笔", "支");
    b->saveButton()->click();
    fill(a.get(), "橡皮", "块");
    // b saved 2403050001, so a gets 2403050003, skipping the taken 0002, and then offers 0004.
    a->saveButton()->click();
    QCOMPARE(a->codeEdit()->text(), QStringLiteral("2403050004"));
    fill(a.get(), "尺子", "把");
    a->codeEdit()->setText("2403050001");
    a->saveButton()->click();
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(TestDb::rows("select theName,theNum from SShop where theDate='2024-03-05' order by ID"),
             (QStringList{"铅笔|2403050001", "橡皮|2403050003", "尺子|2403050001"}));
}

void TestGoods::duplicateTestIncludesCode()
{
    TestDb db;
    // The item with code X2 is marked deleted, leaving X1 as the only live 笔.
    const int deleted = addGoods("X2", "笔");
    Sql::exec("update SShop set theDel='是' where ID=?", {deleted});
    addGoods("X1", "笔");
    auto w = shown<TfrmShop_In>();
    // Same name, spec, unit and category under another code: accepted. A deleted item
    // with the same code does not count.
    for (const char *code : {"X3", "X2"}) {
        w->codeEdit()->setText(code);
        fill(w.get(), "笔", "个");
        w->saveButton()->click();
    }
    QVERIFY(Msg::history().isEmpty());
    // Three live items result: X1, X3 and X2.
    QCOMPARE(TestDb::count("SShop", "theName='笔' and theDel='否'"), 3);
}

void TestGoods::layoutFollowsStockAlarms_data()
{
    QTest::addColumn<QString>("tx");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("groupHeight");
    // Turning on the stock fields (myTX "True") makes the window and its group box 30 pixels
    // taller: 484 becomes 514 and 238 becomes 268.
    QTest::newRow("alarms off") << "False" << false << 484 << 238;
    QTest::newRow("alarms on") << "True" << true << 514 << 268;
}

void TestGoods::layoutFollowsStockAlarms()
{
    QFETCH(QString, tx);
    QFETCH(bool, shown);
    QFETCH(int, height);
    QFETCH(int, groupHeight);
    TestDb db;
    myTX = tx;
    myKCMin = "5";
    myKCMax = "500";
    // Both entry windows share TfrmGoodsEntry, so each gets the same layout and caption checks.
    // owner deletes each window after its turn.
    for (TfrmGoodsEntry *w : std::initializer_list<TfrmGoodsEntry *>{new TfrmShop_In, new TfrmNewShop}) {
        std::unique_ptr<TfrmGoodsEntry> owner(w);
        w->show();
        QCOMPARE(w->stockMinEdit()->isVisible(), shown);
        QCOMPARE(w->height(), height);
        QCOMPARE(w->group()->height(), groupHeight);
        QCOMPARE(w->customLabel(1)->text(), QStringLiteral("产品批号："));
        QCOMPARE(w->customLabel(3)->text(), QStringLiteral("有效期至："));
    }
    // A quick-add window fills its limit fields from myKCMin and myKCMax even when they are
    // hidden.
    TfrmNewShop quick;
    QCOMPARE(quick.stockMinEdit()->text(), QStringLiteral("5"));
    QCOMPARE(quick.stockMaxEdit()->text(), QStringLiteral("500"));
}

void TestGoods::priceKeyFilter()
{
    TestDb db;
    auto w = shown<TfrmShop_In>();
    w->salesEdit()->setFocus();
    // Price fields keep only digits and the dot. The minus, x and space are dropped, so "-3x.5 "
    // becomes "3.5".
    QTest::keyClicks(w->salesEdit(), "-3x.5 ");
    QCOMPARE(w->salesEdit()->text(), QStringLiteral("3.5"));
}

void TestGoods::negativeLimitsKeptOnEdit_data()
{
    QTest::addColumn<QString>("tx");
    QTest::addColumn<QString>("typedMin");   // keys typed into the shown lowest-stock field
    QTest::addColumn<QString>("stored");
    // With alarms off, the hidden fields keep -5|-1. With alarms on, the limit fields accept a
    // minus but drop the x, so "-2x.5" is stored as -2.5.
    QTest::newRow("alarms off: hidden limits kept") << "False" << "" << "-5|-1";
    QTest::newRow("alarms on: a minus typed") << "True" << "-2x.5" << "-2.5|-1";
}

// Limits stored negative by the category's limit dialog do not block the goods' edit, and
// the limit fields take a minus sign from the keyboard.
void TestGoods::negativeLimitsKeptOnEdit()
{
    QFETCH(QString, tx);
    QFETCH(QString, typedMin);
    QFETCH(QString, stored);
    TestDb db;
    myTX = tx;
    addCategory("文具", 100);
    const int id = addGoods("A1", "钢笔", "文具", "");
    // Negative limits are written through the category service before the editor loads the item.
    QVERIFY(CategoryService::setAlarmLimits("文具", "-5", "-1").ok);
    auto list = shown<TfrmShop_M>();
    list->queryButton()->click();
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    std::unique_ptr<TfrmShop_In> dlg(list->createEditor());
    QVERIFY(dlg);
    dlg->show();
    // The editor loads the stored -5 whether or not the field is shown.
    QCOMPARE(dlg->stockMinEdit()->text(), QStringLiteral("-5"));
    if (!typedMin.isEmpty()) {
        dlg->stockMinEdit()->clear();
        QTest::keyClicks(dlg->stockMinEdit(), typedMin);
    }
    dlg->saveButton()->click();
    // A negative limit must not produce a refusal. On failure, the message text is printed.
    QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
    QCOMPARE(TestDb::rows("select theKCMin,theKCMax from SShop where ID=?", {id}), QStringList{stored});
}

void TestGoods::editResetsDiscountAndPinyin()
{
    TestDb db;
    addCategory("文具", 90);
    const int id = addGoods("A1", "钢笔", "文具", "handmade");
    // The stored discount 50 differs from the category's 90, and the pinyin is set by hand, so the
    // edit below shows which values a save recomputes and which it keeps.
    Sql::exec("update SShop set theZK=50, theCB=7, theCD='x', theState='停用' where ID=?", {id});
    auto list = shown<TfrmShop_M>();
    list->queryButton()->click();
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    std::unique_ptr<TfrmShop_In> dlg(list->createEditor());
    QVERIFY(dlg);
    dlg->show();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("商品修改"));
    // In edit mode, keep-adding is hidden and unchecked, so the save closes the dialog.
    QVERIFY(dlg->keepAdding()->isHidden() && !dlg->keepAdding()->isChecked());
    QCOMPARE(dlg->codeEdit()->text(), QStringLiteral("A1"));
    QCOMPARE(dlg->categoryCombo()->currentText(), QStringLiteral("文具"));
    QCOMPARE(dlg->purchaseEdit()->text(), QStringLiteral("1"));

    dlg->nameEdit()->setText("毛笔");
    dlg->salesEdit()->setText("9.9");
    dlg->saveButton()->click();
    QVERIFY(Msg::history().isEmpty());
    QVERIFY(!dlg->isVisible());
    // The discount returns to the category's 90 and the pinyin is recomputed as MB from the new
    // name. Cost, state and date survive, while theCD comes back empty.
    QCOMPARE(TestDb::rows("select theName,theXS,theZK,thePY,theCB,theCD,theState,theDate from SShop where ID=?", {id}),
             QStringList{"毛笔|9.9|90|MB|7||停用|2024-01-01"});
    QCOMPARE(column(list->grid(), "商品名称"), QStringList{"毛笔"});
    // The edit updates the row rather than inserting a new one, and the list shows the new name.
    QCOMPARE(TestDb::count("SShop"), 1);
}

void TestGoods::quickAdd()
{
    TestDb db;
    addCategory("饮料", 95);
    Receiver receiver;
    auto w = shown<TfrmNewShop>();
    w->modeTag = "xs";
    w->target = &receiver;
    QCOMPARE(w->windowTitle(), QStringLiteral("商品录入"));
    QCOMPARE(w->codeEdit()->text(), QStringLiteral("2403050001"));
    // The typed code replaces the generated one.
    w->codeEdit()->setText("6901234");     // the code typed in the bill grid
    fill(w.get(), "可乐", "瓶", "饮料");
    w->purchaseEdit()->setText("2");
    w->salesEdit()->setText("3.5");
    // Return in the sales field saves and closes the window. The new ID reaches newId and the
    // receiver.
    QTest::keyClick(w->salesEdit(), Qt::Key_Return);
    QVERIFY(Msg::history().isEmpty());
    QVERIFY(!w->isVisible());
    const int id = Sql::scalar("select ID from SShop where theNum='6901234'").toInt();
    QVERIFY(id > 0);
    QCOMPARE(w->newId(), id);
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.tag, QStringLiteral("xs"));
    QCOMPARE(receiver.goods.id, id);
    QCOMPARE(receiver.goods.name, QStringLiteral("可乐"));
    QCOMPARE(receiver.goods.sales, QStringLiteral("3.5"));
    // The discount handed over is the category's 95. The stored limits are 0 and 1000, and the
    // pinyin is KL.
    QCOMPARE(receiver.goods.discount, QStringLiteral("95"));
    QCOMPARE(TestDb::rows("select theZK,theCB,theKCMin,theKCMax,thePY from SShop where ID=?", {id}),
             QStringList{"95|2|0|1000|KL"});
}

void TestGoods::quickAddRefusesDuplicate()
{
    TestDb db;
    addGoods("C1", "可乐");
    Receiver receiver;
    auto w = shown<TfrmNewShop>();
    w->target = &receiver;
    // The code, name and unit 个 all repeat the existing item, so the save is refused, the window
    // stays open and nothing is handed over.
    w->codeEdit()->setText("C1");
    fill(w.get(), "可乐", "个");
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("同一商品信息 已存在，请重新录入！"));
    QVERIFY(w->isVisible());
    QCOMPARE(receiver.calls, 0);
    // With an empty unit, the unit refusal is shown and the unit field gets focus.
    fill(w.get(), "可乐", "");
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("单位 不能为空，请重新录入！"));
    QVERIFY(w->unitEdit()->hasFocus());
    QCOMPARE(TestDb::count("SShop"), 1);
}

void TestGoods::listSearch_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // The name filter matches substrings and, case-insensitively, pinyin initials. The quote and _
    // match literally, so "a_" finds a_1 but not ab1. "C0" matches C01 and C02 but not the deleted
    // C03.
    QTest::newRow("name") << "name" << "可乐" << QStringList{"百事可乐", "可口可乐"};
    QTest::newRow("pinyin initials") << "name" << "kkkl" << QStringList{"可口可乐"};
    QTest::newRow("quote") << "name" << "8'" << QStringList{"8' 水管"};
    QTest::newRow("underscore literal") << "name" << "a_" << QStringList{"a_1"};
    QTest::newRow("code") << "code" << "C0" << QStringList{"百事可乐", "可口可乐"};
    QTest::newRow("category") << "category" << "饮料" << QStringList{"可口可乐"};
    QTest::newRow("unit") << "unit" << "瓶" << QStringList{"百事可乐"};
}

void TestGoods::listSearch()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TestDb db;
    addCategory("饮料", 100);
    addGoods("C01", "可口可乐", "饮料", "KKKL");
    addGoods("C02", "百事可乐", "", "BSKL", "瓶");
    addGoods("P1", "8' 水管", "", "8SG");
    addGoods("Z1", "a_1", "", "A1");
    addGoods("Z2", "ab1", "", "AB1");
    const int gone = addGoods("C03", "可乐旧", "饮料", "KLJ");
    Sql::exec("update SShop set theDel='是' where ID=?", {gone});

    auto w = shown<TfrmShop_M>();
    if (field == "name")
        w->nameFilter()->setText(text);
    else if (field == "code")
        w->codeFilter()->setText(text);
    else if (field == "unit")
        w->unitFilter()->setText(text);
    else {
        w->categoryFilter()->setFocus();
        // With no category selected, Down picks the first item, 饮料. Choosing it ticks the search
        // panel's check box for that filter.
        w->categoryFilter()->setCurrentIndex(-1);
        QTest::keyClick(w->categoryFilter(), Qt::Key_Down);
        QCOMPARE(w->categoryFilter()->currentText(), text);
        QVERIFY(w->search()->checkFor(w->categoryFilter())->isChecked());
    }
    w->queryButton()->click();
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(column(w->grid(), "商品名称"), expected);
    // The footer count is filled in later, so the test waits until totalsPending clears before
    // reading it.
    QTRY_VERIFY(!w->totalsPending());
    QCOMPARE(w->footer()->text(), QStringLiteral("商品数量：%1").arg(expected.size()));
}

void TestGoods::listColumnsAndHidePurchasePrice()
{
    TestDb db;
    addGoods("C01", "可乐");
    auto w = shown<TfrmShop_M>();
    // Before any query, the list is empty, has no pop-up and the label button is disabled.
    QCOMPARE(w->grid()->result()->rowCount(), 0);
    QVERIFY(!w->grid()->popup());
    QStringList items;
    for (QAction *a : w->popupMenu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"启用 &Q", "停用 &T", "-", "条码 &C", "-", "修改 &M", "拼音码修改 &P", "修改销售折扣 &Z", "-",
                                 "图片管理 &I", "查看图片 &K", "图片列表 &B", "-", "删除 &D"}));
    QVERIFY(!w->labelButton()->isEnabled());

    // Clicking the box runs the query; the custom captions title their columns.
    QTest::mouseClick(w->hidePurchasePrice(), Qt::LeftButton);
    QCOMPARE(w->grid()->result()->rowCount(), 1);
    QVERIFY(w->grid()->popup());
    QVERIFY(w->grid()->isColumnHiddenOf("采购单价"));
    QVERIFY(w->grid()->result()->column("产品批号") >= 0);
    for (const char *hidden : {"ID", "thePY", "最低库存", "最高库存"})
        QVERIFY(w->grid()->isColumnHiddenOf(hidden));
    QTest::mouseClick(w->hidePurchasePrice(), Qt::LeftButton);
    QVERIFY(!w->grid()->isColumnHiddenOf("采购单价"));

    // After a requery with myTX "True", the stock columns are shown.
    myTX = "True";
    w->queryButton()->click();
    QVERIFY(!w->grid()->isColumnHiddenOf("最低库存"));
}

void TestGoods::labelsForListAndRow()
{
    TestDb db;
    QTemporaryDir out;
    PdfFileTarget target(out.path());
    // The engine writes into target, which is local. It is detached at 997, before target goes out
    // of scope.
    ReportEngine::setTarget(&target);
    addGoods("C01", "可口可乐", "", "KKKL");
    const int id = addGoods("C02", "百事可乐", "", "BSKL");
    addGoods("P1", "水管", "", "SG");
    const int gone = addGoods("C03", "可乐旧", "", "KLJ");
    Sql::exec("update SShop set theDel='是' where ID=?", {gone});
    auto w = shown<TfrmShop_M>();
    w->nameFilter()->setText("可乐");
    w->queryButton()->click();
    QVERIFY(w->labelButton()->isEnabled());
    // The label button prints every listed row: C01 and C02, because the deleted C03 is never
    // listed.
    w->labelButton()->click();                       // every listed item, deleted ones never
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->labelAction()->trigger();                     // the current row only
    ReportEngine::setTarget(nullptr);
    QCOMPARE(target.outputs().size(), 2);
    const auto barcodes = [](const ReportLayout &l) {
        QStringList codes;
        for (const ReportLabel &label : l.labels)
            codes << label.barcode;
        // Sorted, so the check ignores print order.
        codes.sort();
        return codes;
    };
    QCOMPARE(barcodes(target.outputs().at(0).layout), (QStringList{"C01", "C02"}));
    QCOMPARE(barcodes(target.outputs().at(1).layout), QStringList{"C02"});
    QVERIFY(Msg::history().isEmpty());
}

void TestGoods::listStopStart()
{
    TestDb db;
    const int id = addGoods("C01", "可乐");
    auto w = shown<TfrmShop_M>();
    w->queryButton()->click();
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->stopAction()->trigger();
    QCOMPARE(TestDb::rows("select theState from SShop where ID=?", {id}), QStringList{"停用"});
    // Stop changes the state in both the table and the grid.
    QCOMPARE(column(w->grid(), "状态"), QStringList{"停用"});   // a stopped item stays listed
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->startAction()->trigger();
    QCOMPARE(column(w->grid(), "状态"), QStringList{"启用"});
}

void TestGoods::softDeleteWarnsAboutStock()
{
    TestDb db;
    const int id = addGoods("C01", "可乐");
    addGoods("C02", "雪碧");
    // A stock row with count 0 is enough to trigger the stock warning.
    Sql::exec("insert into UKC(WName,SID,theCount,theCB) values('商品仓库',?,0,0)", {id});
    auto w = shown<TfrmShop_M>();
    w->queryButton()->click();

    // Answering No shows the warning and then the delete question, which defaults to No. Nothing
    // is deleted.
    Msg::answerWith(QMessageBox::No);
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->deleteAction()->trigger();
    QCOMPARE(Msg::history().size(), 2);
    QCOMPARE(Msg::history().at(0).text, QStringLiteral("该商品有库存，请谨慎删除！"));
    QCOMPARE(Msg::history().at(1).text, QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(Msg::history().at(1).defaultButton, QMessageBox::No);
    QCOMPARE(TestDb::count("SShop", "theDel='否'"), 2);

    Msg::answerWith(QMessageBox::Yes);
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->deleteAction()->trigger();
    // Delete only sets theDel. The stock row stays, and the grid drops the item.
    QCOMPARE(TestDb::rows("select theDel from SShop where ID=?", {id}), QStringList{"是"});
    QCOMPARE(TestDb::count("UKC"), 1);
    QCOMPARE(column(w->grid(), "商品名称"), QStringList{"雪碧"});
}

void TestGoods::pinyinDialog()
{
    TestDb db;
    const int id = addGoods("C01", "可乐", "", "KL");
    auto list = shown<TfrmShop_M>();
    list->queryButton()->click();
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    std::unique_ptr<TfrmShop_PY> dlg(list->createPinyinDialog());
    QVERIFY(dlg);
    dlg->show();
    // The dialog is activated explicitly so that the focus check after the empty-pinyin refusal
    // can pass.
    QApplication::setActiveWindow(dlg.get());
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("商品拼音码修改"));
    QCOMPARE(dlg->pinyinEdit()->text(), QStringLiteral("KL"));
    QCOMPARE(dlg->cardField(1)->text(), QStringLiteral("可乐"));
    // Card field 1 shows the name read-only.
    QVERIFY(!dlg->cardField(1)->isEnabled());

    dlg->pinyinEdit()->setText("");
    dlg->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("拼音码 不能为空，请重新录入！"));
    QVERIFY(dlg->pinyinEdit()->hasFocus());

    dlg->pinyinEdit()->setText("cola'");
    QTest::keyClick(dlg->pinyinEdit(), Qt::Key_Return);
    QCOMPARE(Msg::lastText(), QStringLiteral("恭喜！恭喜！ 商品名称拼音码 保存成功！"));
    // The pinyin is stored as typed, lower case and quote included, and the grid updates.
    QCOMPARE(TestDb::rows("select thePY from SShop where ID=?", {id}), QStringList{"cola'"});
    QCOMPARE(column(list->grid(), "thePY"), QStringList{"cola'"});

    // The next save of the item computes the code from the name again.
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    std::unique_ptr<TfrmShop_In> edit(list->createEditor());
    edit->show();
    edit->saveButton()->click();
    QCOMPARE(TestDb::rows("select thePY from SShop where ID=?", {id}), QStringList{"KL"});
}

void TestGoods::goodsDiscountDialog()
{
    TestDb db;
    addCategory("饮料", 100);
    const int id = addGoods("C01", "可乐", "饮料");
    const int other = addGoods("C02", "雪碧", "饮料");
    auto list = shown<TfrmShop_M>();
    list->queryButton()->click();
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    std::unique_ptr<TfrmSZK> dlg(list->createDiscountDialog());
    QVERIFY(dlg);
    dlg->show();
    // The dialog starts from the selected item's own discount.
    QCOMPARE(dlg->discountEdit()->text(), QStringLiteral("100"));
    dlg->discountEdit()->setText("");
    dlg->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("销售折扣 不能为空，请重新录入！"));
    dlg->discountEdit()->setText("88");
    dlg->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("商品分类折扣 修改 保存成功！"));
    // Only the selected item gets 88. The other item and the category keep 100.
    QCOMPARE(TestDb::rows("select ID, theZK from SShop order by ID"),
             (QStringList{QString("%1|88").arg(id), QString("%1|100").arg(other)}));
    QCOMPARE(TestDb::rows("select theZK from SType"), QStringList{"100"});
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    QCOMPARE(list->grid()->currentText("销售折扣"), QStringLiteral("88"));
}

void TestGoods::rightsSilenceEditing()
{
    TestDb db;
    const int id = addGoods("C01", "可乐");
    myM = QStringLiteral("否");
    myD = QStringLiteral("否");
    auto w = shown<TfrmShop_M>();
    w->queryButton()->click();
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    QVERIFY(!w->createEditor());
    QVERIFY(!w->createPinyinDialog());
    QVERIFY(!w->createDiscountDialog());
    // The middle of row 0, column 1, is double-clicked. That opens nothing either, as do the
    // triggered actions below.
    const QRect cell = w->grid()->visualRect(w->grid()->result()->index(0, 1));
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    for (QAction *a : {w->editAction(), w->pinyinAction(), w->discountAction(), w->deleteAction()})
        a->trigger();
    QVERIFY(Msg::history().isEmpty());
    // The item is not deleted.
    QCOMPARE(TestDb::count("SShop", "theDel='否'"), 1);
}

// 批发价 and 会员价 beside the sales price, for the item and for a larger unit: saved when
// typed (blank: not set), refused when no number, listed, shown again on edit.
void TestGoods::levelPricesSaveAndShow()
{
    TestDb db;
    auto w = shown<TfrmShop_In>();
    w->keepAdding()->setChecked(false);
    fill(w.get(), "可乐", "瓶");
    w->salesEdit()->setText("3.5");
    // The wholesale check refuses "abc" before anything is saved.
    w->wholesaleEdit()->setText("abc");
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("批发价 只能录入数字，请重新录入！"));
    QVERIFY(w->wholesaleEdit()->hasFocus());
    QCOMPARE(TestDb::count("SShop"), 0);

    w->wholesaleEdit()->setText("3.2");
    // Unit row columns: 0 is the name, 1 is the quantity, 5 is the wholesale price (left blank)
    // and 6 is the member price, 70.
    const QStringList carton = {"箱", "24", "", "", "", "", "70"};
    for (int c = 0; c < carton.size(); ++c)
        w->unitsGrid()->setItem(0, c, new QTableWidgetItem(carton.at(c)));
    w->saveButton()->click();
    const int id = Sql::scalar("select ID from SShop where theName='可乐'").toInt();
    // The blank member price is stored as NULL, which reads back as -1 through coalesce.
    QCOMPARE(TestDb::rows("select thePF, coalesce(theHY, -1) from SShopPrice where SID=?", {id}), QStringList{"3.2|-1"});
    QCOMPARE(TestDb::rows("select theName, coalesce(thePF, -1), theHY from SShopUnit where SID=?", {id}),
             QStringList{"箱|-1|70"});

    auto list = shown<TfrmShop_M>();
    list->queryButton()->click();
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    QCOMPARE(list->grid()->currentText("批发价"), QStringLiteral("3.2"));
    QCOMPARE(list->grid()->currentText("会员价"), QString());
    std::unique_ptr<TfrmShop_In> dlg(list->createEditor());
    dlg->show();
    QCOMPARE(dlg->wholesaleEdit()->text(), QStringLiteral("3.2"));
    QCOMPARE(dlg->memberEdit()->text(), QString());
    // The editor restores the unit row, with column 6 holding 70 and column 5 empty.
    QCOMPARE(dlg->unitsGrid()->item(0, 6)->text(), QStringLiteral("70"));
    QCOMPARE(dlg->unitsGrid()->item(0, 5)->text(), QString());
    dlg->wholesaleEdit()->clear();
    dlg->memberEdit()->setText("3");
    dlg->saveButton()->click();
    // Clearing the wholesale field stores NULL, while the member price 3 is saved.
    QCOMPARE(TestDb::rows("select coalesce(thePF, -1), theHY from SShopPrice where SID=?", {id}), QStringList{"-1|3"});
    std::unique_ptr<TfrmShop_In> again(list->createEditor());
    again->show();
    again->memberEdit()->clear();
    again->saveButton()->click();
    // With both prices blank, the item's SShopPrice row is removed.
    QCOMPARE(TestDb::count("SShopPrice"), 0);
}

QTEST_MAIN(TestGoods)
#include "tst_goods.moc"
