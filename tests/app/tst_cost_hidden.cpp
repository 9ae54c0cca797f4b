// A user whose cost is hidden (隐藏成本) sees no cost price, cost value or profit in any
// window or print, and cannot open the cost corrections. One row per window or print of
// a shop with a sale, a stock row at cost and a stock correction valued at that cost; the
// list windows of the menu are each searched and looked over.
#include "app/tfrm_windows.h"
#include "bills/bill_fixture.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/manage/tfrm_bill_mx.h"
#include "posting/print/tfrm_dm_print.h"
#include "posting/print/tfrm_dmp.h"
#include "reports/stock_query.h"
#include "reports/tfrm_kc.h"
#include "reports/tfrm_slist.h"
#include "storage/menu_catalogue.h"
#include "support/test_db.h"
#include "ui/list_window.h"
#include "ui/result_grid.h"
#include "ui/window_registry.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <memory>

using namespace BillFixture;

namespace {

// Words that name a cost or profit figure.
const QStringList kCostWords = {QStringLiteral("成本"), QStringLiteral("利润"), QStringLiteral("毛利")};

bool namesCost(const QString &text)
{
    for (const QString &w : kCostWords)
        if (text.contains(w))
            return true;
    return false;
}

// What a window shows: its grids' visible columns and its visible labels.
QStringList shown(const QWidget &w)
{
    QStringList out;
    for (const ResultGrid *g : w.findChildren<ResultGrid *>())
        for (int c = 0; c < g->result()->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                out.append(g->result()->fields().at(c));
    for (const QLabel *l : w.findChildren<QLabel *>())
        if (l->isVisibleTo(&w) && !l->text().isEmpty())
            out.append(l->text());
    return out;
}

struct Shop
{
    TestDb db{QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
    qint64 goods = 0;
    QString sale;

    Shop()
    {
        registerAllWindows();
        signIn();
        Msg::answerWith(QMessageBox::Ok);
        goods = addGoods(QStringLiteral("A001"), QStringLiteral("苹果"), 2, 8);
        setStock(QStringLiteral("商品仓库"), goods, 20, 4.37);
        EntryBill b = tradingBill(addUnit(QStringLiteral("甲客户"), QStringLiteral("客户")), goods);
        b.billDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        sale = SalesIssueService::save(b);
        // A stock correction: its ledger row is valued at the row's cost, 4.37.
        StockQuery::changeCount(Sql::scalar(QStringLiteral("select ID from UKC")).toLongLong(), QStringLiteral("30"));
        myM = myD = myE = QStringLiteral("是");
        myY = QStringLiteral("是");
    }
    ~Shop() { WindowRegistry::clear(); }
};

} // namespace

class TestCostHidden : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        Globals::resetSession();
        Msg::setResponder({});
    }
    void nothingOfCostShown_data();
    void nothingOfCostShown();
};

void TestCostHidden::nothingOfCostShown_data()
{
    QTest::addColumn<QString>("item");            // menu item of a list window, or what else is looked at
    QTest::addColumn<QStringList>("hidden");      // columns there for others, hidden for this user
    QTest::addColumn<QStringList>("sums");        // sums there for others, not shown to this user
    QTest::addColumn<QStringList>("refused");     // pop-up commands offered but refused
    QTest::newRow("销售出库明细") << "N32" << QStringList{"成本", "利润"} << QStringList{"成本合计：", "利润合计："}
                                  << QStringList{"修改成本 &M"};
    QTest::newRow("商品库存查询") << "Q1" << QStringList{"成本单价", "金额"} << QStringList{"金额："}
                                  << QStringList{"修改成本单价 &P", "查看流动记录 &V"};
    // Every other list window of the menu shows no cost at all.
    for (const TopMenuDef &top : MenuCatalogue::menus())
        for (const MenuItemDef &i : top.items)
            if (i.kind == MenuItemDef::List && i.item != "N32" && i.item != "Q1")
                QTest::newRow(qPrintable(MenuCatalogue::menuName(i.caption).trimmed()))
                    << i.item << QStringList() << QStringList() << QStringList();
    QTest::newRow("商品流动记录") << "ledger" << QStringList() << QStringList() << QStringList();
    QTest::newRow("销售出库单打印") << "print" << QStringList() << QStringList() << QStringList();
}

void TestCostHidden::nothingOfCostShown()
{
    QFETCH(QString, item);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, sums);
    QFETCH(QStringList, refused);
    Shop shop;

    if (item == "ledger") {
        // From the goods window: the correction's price is the stock cost, left empty; the
        // sale's price is the sales price, shown.
        TfrmSList dlg;
        dlg.goodsId = shop.goods;
        dlg.show();
        ResultModel *m = dlg.findChild<ResultGrid *>()->result();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->text(0, "操作事件") + "|" + m->text(0, "单价"), QStringLiteral("销售出库|2"));
        QCOMPARE(m->text(1, "操作事件") + "|" + m->text(1, "单价"), QStringLiteral("修改库存|"));
        return;
    }
    if (item == "print") {
        // The sales bill in each of its forms prints prices and amounts, never the cost (4.37
        // a piece, 13.11 on the line).
        RecordingTarget target;
        QVERIFY(TfrmDMPrint::PrintOut_XS(shop.sale));
        QVERIFY(TfrmDMPrint::PrintOut_XS1(shop.sale));
        QVERIFY(TfrmDMPrint::myPos_XS(shop.sale));
        QVERIFY(TfrmDMP::PrintOut_XS(shop.sale));
        QCOMPARE(target.jobs.size(), 4);
        for (const RecordingTarget::Job &j : target.jobs)
            for (const QString &t : j.texts) {
                QVERIFY2(!namesCost(t), qPrintable(t));
                QVERIFY2(!t.contains("4.37") && !t.contains("13.11"), qPrintable(t));
            }
        return;
    }

    const WindowRegistry::Factory open = WindowRegistry::find(item);
    QVERIFY(open);
    std::unique_ptr<QWidget> widget(open(nullptr));
    auto *w = qobject_cast<ListWindow *>(widget.get());
    QVERIFY(w);
    w->query();
    QTRY_VERIFY(!w->totalsPending());   // the sums as well as the rows
    const QStringList seen = shown(*w);
    for (const QString &c : hidden) {
        QVERIFY2(w->grid()->result()->column(c) >= 0, qPrintable(c));
        QVERIFY2(w->grid()->isColumnHiddenOf(c), qPrintable(c));
    }
    for (const QString &s : sums)
        for (const QString &text : seen)
            QVERIFY2(!text.startsWith(s), qPrintable(text));
    for (const QString &text : seen)
        QVERIFY2(!namesCost(text), qPrintable(text));
    for (const QString &r : refused) {
        QAction *a = nullptr;
        for (QAction *x : w->popupMenu()->actions())
            if (x->text() == r)
                a = x;
        QVERIFY2(a, qPrintable(r));
        QVERIFY2(!a->isEnabled(), qPrintable(r));
    }
    // The commands behind them refuse too.
    if (auto *mx = qobject_cast<TfrmXS_MX *>(w))
        QVERIFY(!mx->createCostDialog());
    if (auto *kc = qobject_cast<TfrmKC *>(w))
        QVERIFY(!kc->createPriceDialog());
}

QTEST_MAIN(TestCostHidden)
#include "tst_cost_hidden.moc"
