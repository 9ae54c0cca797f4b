// The stock query: its filters and option buttons, the warehouses a user may see, the
// footer totals, the hand corrections of a stock row and the goods ledger they feed.
#include "bills/bill_fixture.h"
#include "masterdata/tfrm_shop_m.h"
#include "reports/stock_query.h"
#include "reports/tfrm_kc.h"
#include "reports/tfrm_kc_count.h"
#include "reports/tfrm_kc_price.h"
#include "reports/tfrm_reports_menu.h"
#include "reports/tfrm_slist.h"
#include "support/test_db.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"
#include "ui/window_registry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace BillFixture;

namespace {
// Three goods in two warehouses:
//   A (苹果, code 1001): 商品仓库 5 at cost 2, 分仓 -3 at cost 2; sold once
//   B (香蕉, code 1002): 商品仓库 0 at cost 1.5; on a sales line of a deleted bill
//   C (梨, code 1003, supplier 果园): 商品仓库 10 at cost 0.1; never sold
//   D (deleted goods): 商品仓库 7, never listed
// plus a sales line without goods (SID NULL), which must not hide the unsold goods.
struct Shop
{
    // Row IDs of goods A to D, as returned by addGoods.
    qint64 a, b, c, d;
};

// Across the four listed rows the footer sums count 5-3+0+10=12 and amount 5×2 - 3×2 + 0×1.5 +
// 10×0.1 = 5. Deleted goods D and its 7 pieces never count.
Shop makeShop()
{
    Sql::exec("insert into SWare(theName,Remark,theState) values('分仓','','启用')");
    Shop s;
    s.a = addGoods("1001", "苹果", 1, 3);
    s.b = addGoods("1002", "香蕉", 1, 2);
    s.c = addGoods("1003", "梨", 1, 2);
    s.d = addGoods("1004", "旧货", 1, 2);
    Sql::exec("update SShop set MName='果园' where ID=?", {s.c});
    Sql::exec("update SShop set theDel='是' where ID=?", {s.d});
    setStock("商品仓库", s.a, 5, 2);
    setStock("分仓", s.a, -3, 2);
    setStock("商品仓库", s.b, 0, 1.5);
    setStock("商品仓库", s.c, 10, 0.1);
    setStock("商品仓库", s.d, 7, 1);
    // Sales lines are inserted without bill headers. XS1 sells A and XS2 sells B.
    insert("insert into UXS_List(theNum,SID,thePrice,theCount,theSum) values('XS1',?,3,1,3)", {s.a});
    insert("insert into UXS_List(theNum,SID,thePrice,theCount,theSum) values('XS2',?,2,1,2)", {s.b});
    // A NOT IN over a list holding this NULL would match no rows at all. The unsold case still
    // expects 1003 to be listed.
    insert("insert into UXS_List(theNum,SID,thePrice,theCount,theSum) values('XS3',NULL,2,1,2)", {});
    return s;
}

// Identifies each listed row as code@warehouse and sorts the result for comparison.
QStringList listed(TfrmKC &w)
{
    QStringList out;
    ResultModel *m = w.grid()->result();
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->text(r, "商品编码") + "@" + m->text(r, "仓库名称"));
    out.sort();
    return out;
}

// Selects the first row with this code and warehouse. It returns false when there is none, so the
// caller's QVERIFY fails before any dialog is opened on a wrong row.
bool selectRow(TfrmKC &w, const QString &code, const QString &ware)
{
    ResultModel *m = w.grid()->result();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->text(r, "商品编码") == code && m->text(r, "仓库名称") == ware) {
            w.grid()->selectRowAt(r);
            return true;
        }
    return false;
}
} // namespace

class TestStockQuery : public QObject
{
    Q_OBJECT
private slots:
    // The history is cleared so each test counts only its own messages. Yes answers every
    // confirmation unless a test says otherwise.
    void init()
    {
        Msg::clearHistory();
        Msg::answerWith(QMessageBox::Yes);
    }
    void filters_data();
    void filters();
    void costHiddenFromUser();
    void changeCountWritesLedger_data();
    void changeCountWritesLedger();
    void changePriceAndRefusals();
    void deleteWarnsThenRemoves();
    void alarmList();
    void ledgerInPostingOrder();
    void goodsListOpensLedger();
};

// An empty setup just queries. A bare word is the label of a show button. A "ware:", "name:" or
// "supplier:" prefix sets that filter before the query. An empty warehouse list means the user is
// not limited, as the "all" row lists both warehouses.
void TestStockQuery::filters_data()
{
    QTest::addColumn<QString>("setup");     // what the user does before 查询
    QTest::addColumn<QString>("wares");     // the user's warehouse list (myCKList)
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("footer");
    QTest::newRow("all") << "" << ""
                         << QStringList{"1001@分仓", "1001@商品仓库", "1002@商品仓库", "1003@商品仓库"}
                         << "记录：4|数量：12|金额：5";
    // -3 pieces at cost 2 give -6.
    QTest::newRow("negative") << "负库存" << "" << QStringList{"1001@分仓"} << "记录：1|数量：-3|金额：-6";
    QTest::newRow("zero") << "零库存" << "" << QStringList{"1002@商品仓库"} << "记录：1|数量：0|金额：0";
    // 5+10=15 pieces, worth 5×2 + 10×0.1 = 11.
    QTest::newRow("positive") << "正库存" << "" << QStringList{"1001@商品仓库", "1003@商品仓库"}
                              << "记录：2|数量：15|金额：11";
    // Only goods on no sales line at all; a line without goods does not hide them.
    QTest::newRow("unsold") << "未销售" << "" << QStringList{"1003@商品仓库"} << "记录：1|数量：10|金额：1";
    QTest::newRow("warehouse") << "ware:分仓" << "" << QStringList{"1001@分仓"} << "记录：1|数量：-3|金额：-6";
    // "x" matches 1002 only through the pinyin code xj given to it in filters().
    QTest::newRow("name by pinyin") << "name:x" << "" << QStringList{"1002@商品仓库"} << "记录：1|数量：0|金额：0";
    QTest::newRow("supplier") << "supplier:果园" << "" << QStringList{"1003@商品仓库"}
                              << "记录：1|数量：10|金额：1";
    // A quote in the supplier text is matched as plain text: the query returns no rows rather than
    // failing.
    QTest::newRow("quote matches literally") << "supplier:果'" << "" << QStringList{} << "记录：0|数量：0|金额：0";
    QTest::newRow("user limited to one warehouse") << "" << "分仓" << QStringList{"1001@分仓"}
                                                   << "记录：1|数量：-3|金额：-6";
    // The user's warehouse limit and the warehouse filter both apply, so picking a warehouse
    // outside the limit lists nothing.
    QTest::newRow("user limited, filtered to another") << "ware:商品仓库" << "分仓" << QStringList{}
                                                       << "记录：0|数量：0|金额：0";
}

void TestStockQuery::filters()
{
    QFETCH(QString, setup);
    QFETCH(QString, wares);
    QFETCH(QStringList, rows);
    QFETCH(QString, footer);
    TestDb db;
    makeShop();
    Sql::exec("update SShop set thePY='xj' where theNum='1002'");
    myCKList = wares;
    TfrmKC w;
    // The text after the first colon, empty for setups without one.
    const QString value = setup.section(':', 1);
    if (setup.startsWith("ware:")) {
        w.wareFilter()->setCurrentIndex(w.wareFilter()->findText(value));
        w.search()->checkFor(w.wareFilter())->setChecked(true);
    } else if (setup.startsWith("name:")) {
        w.nameFilter()->setText(value);
    } else if (setup.startsWith("supplier:")) {
        w.supplierFilter()->setText(value);
    }
    if (!setup.isEmpty() && !setup.contains(':')) {
        const QStringList shows = {"全部", "负库存", "零库存", "正库存", "未销售"};
        // The index in this list is cast to StockQuery::Show, so the list must stay in that enum's
        // order. A show button runs the query itself, without the query button.
        QTest::mouseClick(w.showButton(StockQuery::Show(shows.indexOf(setup))), Qt::LeftButton);
    } else {
        QTest::mouseClick(w.queryButton(), Qt::LeftButton);
    }
    QCOMPARE(listed(w), rows);
    // The footer totals are filled after the rows, so this waits before reading them.
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.footer()->text() + "|" + w.countLabel()->text() + "|" + w.amountLabel()->text(), footer);
}

// With myY "是" the cost and amount columns are hidden, the amount label stays empty and invisible,
// and no price dialog is offered.
void TestStockQuery::costHiddenFromUser()
{
    TestDb db;
    makeShop();
    myY = "是";
    TfrmKC w;
    w.query();
    QVERIFY(w.grid()->isColumnHiddenOf("成本单价"));
    QVERIFY(w.grid()->isColumnHiddenOf("金额"));
    QTRY_VERIFY(!w.totalsPending());
    QVERIFY(w.amountLabel()->text().isEmpty());
    QVERIFY(!w.amountLabel()->isVisibleTo(&w));
    QVERIFY(w.createPriceDialog() == nullptr);

    // The box alone hides the columns; the owner of the books still sees the total.
    myY = "否";
    TfrmKC own;
    // Clicking the hide-cost box runs a query by itself, as hasQueried shows.
    QTest::mouseClick(own.hideCost(), Qt::LeftButton);
    QVERIFY(own.hasQueried());
    QVERIFY(own.grid()->isColumnHiddenOf("成本单价"));
    QTRY_VERIFY(!own.totalsPending());
    // The amount total is the 5 worked out for all rows.
    QCOMPARE(own.amountLabel()->text(), QStringLiteral("金额：5"));
}

void TestStockQuery::changeCountWritesLedger_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("ledger");   // ICount|OCount|SPrice|WCount
    // Ledger fields are type|number|warehouse|in|out|cost|new count. From the old count of 5,
    // typing 8.5 posts 3.5 in. Typing -2 posts 7 out, and an empty entry posts 5 out to reach 0.
    // The cost is the row's 2, and the number stays empty.
    QTest::newRow("more") << "8.5" << "8.5" << "修改库存||商品仓库|3.5|0|2|8.5";
    QTest::newRow("less, negative") << "-2" << "-2" << "修改库存||商品仓库|0|7|2|-2";
    QTest::newRow("empty is 0") << "" << "0" << "修改库存||商品仓库|0|5|2|0";
}

void TestStockQuery::changeCountWritesLedger()
{
    QFETCH(QString, typed);
    QFETCH(QString, count);
    QFETCH(QString, ledger);
    TestDb db;
    const Shop s = makeShop();
    TfrmKC w;
    w.query();
    QVERIFY(selectRow(w, "1001", "商品仓库"));
    TfrmKC_Count *dlg = w.createCountDialog();
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("商品仓库 苹果 库存数量"));
    QCOMPARE(dlg->valueEdit()->text(), QStringLiteral("5"));
    dlg->valueEdit()->clear();
    // The edit refuses the letter, so only the typed number remains.
    QTest::keyClicks(dlg->valueEdit(), typed + "x");   // the x is not taken
    QCOMPARE(dlg->valueEdit()->text(), typed);
    QTest::mouseClick(dlg->saveButton(), Qt::LeftButton);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    delete dlg;
    // The change writes the new count to UKC and exactly one ledger row to SList.
    QCOMPARE(TestDb::rows("select theCount from UKC where WName='商品仓库' and SID=?", {s.a}), QStringList{count});
    QCOMPARE(TestDb::rows("select theType,theNum,WName,ICount,OCount,SPrice,WCount from SList where SID=?", {s.a}),
             QStringList{ledger});
    // The row is selected again because the list was refreshed after saving.
    QVERIFY(selectRow(w, "1001", "商品仓库"));   // the list was refreshed
    QCOMPARE(w.grid()->currentText("库存数量"), count);
}

// A malformed price is refused with a message naming 成本单价, and the dialog stays open. A valid
// price is written to the stock row only: the goods record's cost stays 0 and no ledger row is
// made. The total becomes 10 - 6 + 0 + 10×2.25 = 26.5.
void TestStockQuery::changePriceAndRefusals()
{
    TestDb db;
    const Shop s = makeShop();
    TfrmKC w;
    w.query();
    QVERIFY(selectRow(w, "1003", "商品仓库"));

    TfrmKC_Price *price = w.createPriceDialog();
    QCOMPARE(price->windowTitle(), QStringLiteral("商品仓库 梨 成本单价"));
    QCOMPARE(price->valueEdit()->text(), QStringLiteral("0.1"));
    price->valueEdit()->setText("1.2.3");   // pasted
    QTest::mouseClick(price->saveButton(), Qt::LeftButton);
    QVERIFY(Msg::lastText().contains("成本单价"));
    QVERIFY(price->result() != QDialog::Accepted);
    price->valueEdit()->setText("2.25");
    QTest::mouseClick(price->saveButton(), Qt::LeftButton);
    QCOMPARE(price->result(), int(QDialog::Accepted));
    delete price;
    QCOMPARE(TestDb::rows("select theCB from UKC where SID=?", {s.c}), QStringList{"2.25"});
    QCOMPARE(TestDb::rows("select theCB from SShop where ID=?", {s.c}), QStringList{"0"});
    QCOMPARE(TestDb::count("SList"), 0);
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.amountLabel()->text(), QStringLiteral("金额：26.5"));

    // A lone minus sign is not a number, so the change is refused.
    QCOMPARE(StockQuery::changeCount(1, "-").ok, false);
    // With myM "否" neither correction dialog is created.
    myM = "否";
    QVERIFY(w.createCountDialog() == nullptr);
    QVERIFY(w.createPriceDialog() == nullptr);
}

// Deleting a row with a nonzero count first warns, then asks for confirmation with No as the
// default. Answering No keeps all five stock rows, D's included. Answering Yes removes the row but
// leaves its ledger row. A zero row only asks.
void TestStockQuery::deleteWarnsThenRemoves()
{
    TestDb db;
    makeShop();
    StockQuery::changeCount(1, "6");   // one ledger row, which the deletion leaves alone
    TfrmKC w;
    w.query();
    QVERIFY(selectRow(w, "1001", "商品仓库"));
    Msg::answerWith(QMessageBox::No);
    w.deleteAction()->trigger();
    // Two messages in order: the warning, then the confirmation.
    QCOMPARE(Msg::history().size(), 2);
    QCOMPARE(Msg::history().at(0).text, QStringLiteral("库存数量 不为零，请谨慎删除！"));
    QCOMPARE(Msg::history().at(1).text, QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(Msg::history().at(1).defaultButton, QMessageBox::No);
    QCOMPARE(TestDb::count("UKC"), 5);

    Msg::clearHistory();
    Msg::answerWith(QMessageBox::Yes);
    w.deleteAction()->trigger();
    QCOMPARE(TestDb::count("UKC"), 4);
    QCOMPARE(TestDb::count("SList"), 1);
    QTRY_VERIFY(!w.totalsPending());
    // The footer now counts the three listed rows left.
    QCOMPARE(w.footer()->text(), QStringLiteral("记录：3"));

    // A zero row asks without the warning.
    Msg::clearHistory();
    QVERIFY(selectRow(w, "1002", "商品仓库"));
    w.deleteAction()->trigger();
    QCOMPARE(Msg::history().size(), 1);
    QCOMPARE(TestDb::count("UKC"), 3);
}

void TestStockQuery::alarmList()
{
    TestDb db;
    makeShop();
    // With lowest and highest both 0, negative rows fall below the range too. That is why 1001@分仓
    // at -3 alarms, while 1002 at 0 does not.
    Sql::exec("update SShop set theKCMin=0, theKCMax=0");   // highest 0: every positive row alarms
    // The registry is emptied first, so the lookup sees only what registerReportWindows adds.
    WindowRegistry::clear();
    registerReportWindows();
    const WindowRegistry::Factory alarm = WindowRegistry::find(WindowRegistry::stockAlarmItem());
    QVERIFY(alarm);
    // The factory is called with no parent, and the unique_ptr owns the window.
    std::unique_ptr<QWidget> w(alarm(nullptr));
    auto *kc = qobject_cast<TfrmKC *>(w.get());
    QVERIFY(kc);
    QCOMPARE(listed(*kc), (QStringList{"1001@分仓", "1001@商品仓库", "1003@商品仓库"}));

    // A user of the one warehouse without alarms gets the list, empty.
    Sql::exec("update UKC set theCount=0 where WName='分仓'");
    // After zeroing its count, 分仓 has no alarms; a user limited to it gets an empty list rather
    // than no window.
    myCKList = "分仓";
    std::unique_ptr<QWidget> limited(alarm(nullptr));
    QCOMPARE(listed(*qobject_cast<TfrmKC *>(limited.get())), QStringList{});
}

// Three ledger rows for A are inserted out of date order. The 商品仓库 ledger lists its two rows in
// insertion order, 03-05 before 03-02, and the second row shows its new count of 6.
void TestStockQuery::ledgerInPostingOrder()
{
    TestDb db;
    const Shop s = makeShop();
    // Rows stored out of date order: the ledger follows the order of posting.
    const char *rows[][4] = {{"2024-03-05", "商品仓库", "3", "8"}, {"2024-03-01", "分仓", "1", "1"},
                             {"2024-03-02", "商品仓库", "-2", "6"}};
    for (const auto &r : rows)
        insert("insert into SList(theDate,theType,theNum,WName,SID,ICount,OCount,SPrice,WCount,UName)"
               " values(?,'采购入库','CG1',?,?,?,0,1,?,'系统管理员')",
               {r[0], r[1], s.a, r[2], r[3]});
    TfrmKC w;
    w.query();
    QVERIFY(selectRow(w, "1001", "商品仓库"));
    // goodsId and ware are set before show, and the rows are read straight after show.
    TfrmSList dlg;
    dlg.goodsId = s.a;
    dlg.ware = "商品仓库";
    dlg.show();
    QCOMPARE(dlg.cardText(0), QStringLiteral("1001"));
    QCOMPARE(dlg.cardText(2), QStringLiteral("苹果"));
    QCOMPARE(dlg.cardText(6), QStringLiteral("3"));
    ResultModel *m = dlg.grid()->result();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->text(0, "营业日期") + m->text(1, "营业日期"), QStringLiteral("2024-03-052024-03-02"));
    QCOMPARE(m->text(1, "库存数量"), QStringLiteral("6"));

    // With no warehouse set, every warehouse's rows for A are listed.
    TfrmSList all;
    all.goodsId = s.a;
    all.show();
    QCOMPARE(all.grid()->result()->rowCount(), 3);

    // Goods that were never posted still get their card filled, with an empty list.
    TfrmSList none;
    none.goodsId = s.c;
    none.show();
    QCOMPARE(none.cardText(2), QStringLiteral("梨"));
    QCOMPARE(none.grid()->result()->rowCount(), 0);
}

// From the goods list the ledger opens with no warehouse, meaning all warehouses. From the stock
// query it opens for the selected row's warehouse only. onNextModal captures each ledger as it is
// shown.
void TestStockQuery::goodsListOpensLedger()
{
    TestDb db;
    const Shop s = makeShop();
    registerReportWindows();
    TfrmShop_M list;
    list.query();
    QVERIFY(list.ledgerAction());
    QVERIFY(list.grid()->selectRowWhere("ID", s.b));
    QString shown;
    onNextModal([&shown](QWidget *w) {
        auto *ledger = qobject_cast<TfrmSList *>(w);
        shown = ledger ? ledger->cardText(2) + "/" + ledger->ware : "other";
    });
    list.ledgerAction()->trigger();
    QCOMPARE(shown, QStringLiteral("香蕉/"));

    // From the stock query: the row's warehouse only.
    TfrmKC w;
    w.query();
    QVERIFY(selectRow(w, "1001", "分仓"));
    onNextModal([&shown](QWidget *d) {
        auto *ledger = qobject_cast<TfrmSList *>(d);
        shown = ledger ? ledger->cardText(2) + "/" + ledger->ware : "other";
    });
    w.ledgerAction()->trigger();
    QCOMPARE(shown, QStringLiteral("苹果/分仓"));
}

QTEST_MAIN(TestStockQuery)
#include "tst_stock_query.moc"
