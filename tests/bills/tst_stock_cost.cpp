// Stock keeps its cost wherever goods go: a transfer and its deletion carry the cost they
// hold under every cost method, a sale from the receiving warehouse costs the line at it,
// and goods entering without a cost of their own never leave stock valued at 0.
#include "bill_fixture.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/return_bill_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/entry/stock_bill_service.h"
#include "bills/manage/bill_deletion.h"
#include "check/consistency_check.h"
#include "support/test_db.h"

using namespace BillFixture;

namespace {

const QString kW1 = QStringLiteral("商品仓库");
const QString kW2 = QStringLiteral("二号仓库");
const QString kW3 = QStringLiteral("三号仓库");

EntryLine line(qint64 goods, double quantity, double price)
{
    EntryLine l = goodsLine(goods, QString());
    l.price = QString::number(price);
    l.quantity = QString::number(quantity);
    l.amount = QString::number(quantity * price);
    return l;
}

QString receive(qint64 unit, qint64 goods, const QString &ware, double quantity, double price)
{
    EntryBill b = tradingBill(unit, goods, QStringLiteral("0"));
    b.ware = ware;
    b.lines = {line(goods, quantity, price)};
    return PurchaseReceiptService::save(b);
}

QString stockBill(StockBillService::Kind kind, qint64 goods, const QString &from, const QString &to, double quantity)
{
    StockBill b;
    b.ware = from;
    b.wareIn = to;
    b.handler = QStringLiteral("店小二");
    b.billDate = QStringLiteral("2024-03-05");
    b.lines = {line(goods, quantity, 1)};
    return StockBillService::save(kind, b);
}

// "count|cost" of the goods' stock row in the warehouse.
QString row(const QString &ware, qint64 goods)
{
    return TestDb::rows("select theCount, theCB from UKC where WName=? and SID=?", {ware, goods}).value(0);
}

struct Shop
{
    TestDb db;
    qint64 supplier = 0, customer = 0, goods = 0;

    Shop()
    {
        signIn();
        for (const QString &w : {kW2, kW3})
            insert("insert into SWare(theName,Remark,theState) values(?,'','启用')", {w});
        supplier = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        customer = addUnit(QStringLiteral("乙商行"), QStringLiteral("客户"));
        goods = addGoods(QStringLiteral("A001"), QStringLiteral("苹果"), 1, 9);
        Msg::answerWith(QMessageBox::Ok);
    }
};

} // namespace

class TstStockCost : public QObject
{
    Q_OBJECT

private slots:
    // W1 receives 10 at 3 then 10 at 5 (its cost by the method), W2 10 at 8. Then 5 go
    // from W1 to W2, 4 from W1 to the empty W3, one is sold from W3, and the first
    // transfer is deleted: its goods go back to W1 at W2's cost.
    void transferKeepsCost_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("w1");          // W1 after both receipts
        QTest::addColumn<QString>("w2");          // W2 after the first transfer
        QTest::addColumn<QString>("w1Back");      // W1 after the deletion
        QTest::newRow("移动加权平均") << "移动加权平均" << "20|4" << "15|6.6667" << "16|4.8333";
        QTest::newRow("先进先出") << "先进先出" << "20|3" << "15|6.3333" << "16|4.0417";
        QTest::newRow("后进先出") << "后进先出" << "20|5" << "15|7" << "16|5.625";
        QTest::newRow("最高单价") << "最高单价" << "20|5" << "15|7" << "16|5.625";
        QTest::newRow("最低单价") << "最低单价" << "20|3" << "15|6.3333" << "16|4.0417";
        QTest::newRow("采购单价") << "采购单价" << "20|5" << "15|7" << "16|5.625";
    }
    void transferKeepsCost()
    {
        QFETCH(QString, method);
        QFETCH(QString, w1);
        QFETCH(QString, w2);
        QFETCH(QString, w1Back);
        Shop s;
        myCB = method;
        QVERIFY(!receive(s.supplier, s.goods, kW1, 10, 3).isEmpty());
        QVERIFY(!receive(s.supplier, s.goods, kW1, 10, 5).isEmpty());
        QVERIFY(!receive(s.supplier, s.goods, kW2, 10, 8).isEmpty());
        QCOMPARE(row(kW1, s.goods), w1);
        QCOMPARE(row(kW2, s.goods), QStringLiteral("10|8"));
        const QString w1Cost = w1.section('|', 1);

        const QString first = stockBill(StockBillService::Kind::Transfer, s.goods, kW1, kW2, 5);
        QVERIFY(!first.isEmpty());
        QCOMPARE(row(kW1, s.goods), "15|" + w1Cost);   // goods leaving change no cost
        QCOMPARE(row(kW2, s.goods), w2);
        QVERIFY(!stockBill(StockBillService::Kind::Transfer, s.goods, kW1, kW3, 4).isEmpty());
        QCOMPARE(row(kW3, s.goods), "4|" + w1Cost);
        // The goods' own cost is the last receipt's, whatever moved since.
        QCOMPARE(TestDb::rows("select theCB from SShop where ID=?", {s.goods}), QStringList{"8"});

        // A sale from the warehouse the goods were moved to costs the line at their cost.
        EntryBill sale = tradingBill(s.customer, s.goods, QStringLiteral("0"));
        sale.ware = kW3;
        sale.lines = {line(s.goods, 1, 9)};
        const QString sold = SalesIssueService::save(sale);
        QVERIFY(!sold.isEmpty());
        QCOMPARE(TestDb::rows("select theJJ from UXS_List where theNum=?", {sold}), QStringList{w1Cost});

        // The deletion moves the goods back at the cost they hold now; W2 keeps its cost.
        QVERIFY(BillDeletion::remove(BillKind::DB, first));
        QCOMPARE(row(kW2, s.goods), "10|" + w2.section('|', 1));
        QCOMPARE(row(kW1, s.goods), w1Back);
        QVERIFY(ConsistencyCheck::allHold(ConsistencyCheck::run()));
    }

    // Goods entering a warehouse whose stock row has no cost take the goods' cost; a row
    // with a cost keeps it (a transfer averages). W1 holds 10 at 2, the goods' own cost
    // is 6; W2 has no row, or the row at cost 0 an older transfer left.
    void entryWithoutCost_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ware");
        QTest::addColumn<bool>("oldRow");        // W2 holds 5 at cost 0 beforehand
        QTest::addColumn<QString>("expected");   // the row after the entry
        QTest::newRow("sales return, no row") << "sales return" << kW2 << false << "3|6";
        QTest::newRow("sales return, row at 0") << "sales return" << kW2 << true << "8|6";
        QTest::newRow("sales return, row with cost") << "sales return" << kW1 << false << "13|2";
        QTest::newRow("surplus, no row") << "surplus" << kW2 << false << "3|6";
        QTest::newRow("surplus, row at 0") << "surplus" << kW2 << true << "8|6";
        QTest::newRow("surplus, row with cost") << "surplus" << kW1 << false << "13|2";
        QTest::newRow("transfer from no stock, no row") << "transfer" << kW2 << false << "3|6";
        QTest::newRow("transfer from no stock, row with cost") << "transfer" << kW1 << false << "13|2.9231";
        QTest::newRow("sale deleted, row at 0") << "sale deleted" << kW2 << true << "5|6";
        QTest::newRow("sale deleted, row with cost") << "sale deleted" << kW1 << false << "10|2";
    }
    void entryWithoutCost()
    {
        QFETCH(QString, path);
        QFETCH(QString, ware);
        QFETCH(bool, oldRow);
        QFETCH(QString, expected);
        Shop s;
        myFKC = true;   // negative stock allowed: goods may leave a warehouse that holds none
        setStock(kW1, s.goods, 10, 2);
        if (oldRow)
            setStock(kW2, s.goods, 5, 0);
        Sql::exec("update SShop set theCB=6 where ID=?", {s.goods});
        EntryBill b = tradingBill(s.customer, s.goods, QStringLiteral("0"));   // 3 at 2
        b.ware = ware;
        if (path == "sales return") {
            QVERIFY(!ReturnBillService::saveSales(b, nullptr).isEmpty());
        } else if (path == "surplus") {
            QVERIFY(!stockBill(StockBillService::Kind::Surplus, s.goods, ware, QString(), 3).isEmpty());
        } else if (path == "transfer") {
            QVERIFY(!stockBill(StockBillService::Kind::Transfer, s.goods, kW3, ware, 3).isEmpty());
            QCOMPARE(row(kW3, s.goods), QStringLiteral("-3|0"));
        } else {
            const QString sold = SalesIssueService::save(b);
            QVERIFY(!sold.isEmpty());
            QVERIFY(BillDeletion::remove(BillKind::XS, sold));
        }
        QCOMPARE(row(ware, s.goods), expected);
    }

    // The check finds stock held at cost 0 of goods that have a cost, and passes over
    // goods that have none, goods taken in free, and rows without stock.
    void checkFindsZeroCost_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("found");
        QTest::newRow("stock at cost 0") << QStringList{} << 1;
        QTest::newRow("goods without a cost") << QStringList{"update SShop set theCB=0"} << 0;
        QTest::newRow("no stock") << QStringList{"update UKC set theCount=0 where WName='二号仓库'"} << 0;
        QTest::newRow("received free") << QStringList{"update UJH_List set thePrice=0, theSum=0"} << 0;
        QTest::newRow("assembled free")
            << QStringList{"insert into UCZ_I_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH)"
                           " select 'CZ1',ID,0,1,0,'',1 from SShop"}
            << 0;
        QTest::newRow("imported free")
            << QStringList{"insert into SList(theDate,theType,theNum,WName,SID,ICount,OCount,SPrice,WCount,UName)"
                           " select '2024-03-05','商品导入','','商品仓库',ID,0,0,0,0,'' from SShop"}
            << 0;
    }
    void checkFindsZeroCost()
    {
        QFETCH(QStringList, statements);
        QFETCH(int, found);
        Shop s;
        QVERIFY(!receive(s.supplier, s.goods, kW1, 10, 3).isEmpty());
        QVERIFY(!stockBill(StockBillService::Kind::Transfer, s.goods, kW1, kW2, 4).isEmpty());
        // The cost a transfer used to leave behind.
        Sql::exec("update UKC set theCB=0 where WName=?", {kW2});
        for (const QString &st : statements)
            Sql::exec(st);
        const QList<CheckRule> rules = ConsistencyCheck::run();
        const CheckRule &zero = rules.at(1);
        QCOMPARE(zero.count, found);
        if (found) {
            QCOMPARE(zero.rows.first().first().toString(), kW2);
            QCOMPARE(zero.rows.first().at(2).toString(), QStringLiteral("A001"));
            QVERIFY(ConsistencyCheck::report(rules).contains(QStringLiteral("✗ ") + zero.caption));
        }
    }
};

QTEST_MAIN(TstStockCost)
#include "tst_stock_cost.moc"
