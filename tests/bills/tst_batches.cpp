// Goods kept by batch: receipts add to their batch, issues take the earliest expiry first
// and split over batches, an expired batch needs the modify right and a confirmation, a
// batch never goes below zero while negative stock is forbidden, transfers and deletions
// move the batches the lines name, costs stay what they are without batches, and the
// consistency check proves the batches against the ledger and the stock.
#include "bill_fixture.h"
#include "bills/entry/assembly_service.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/return_bill_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/entry/stock_bill_service.h"
#include "bills/manage/bill_deletion.h"
#include "check/consistency_check.h"
#include "masterdata/goods_service.h"
#include "masterdata/sheet_import.h"
#include "support/test_db.h"

using namespace BillFixture;

namespace {

const QString kW1 = QStringLiteral("商品仓库");
const QString kW2 = QStringLiteral("二号仓库");

EntryLine line(qint64 goods, double quantity, double price, const QString &batch = {}, const QString &made = {},
               const QString &expiry = {})
{
    EntryLine l = goodsLine(goods, QString());
    const QStringList names = TestDb::rows("select theNum, theName from SShop where ID=?", {goods}).value(0).split('|');
    l.code = names.value(0);
    l.name = names.value(1);
    l.price = QString::number(price);
    l.quantity = QString::number(quantity);
    l.amount = QString::number(quantity * price);
    l.batch = batch;
    l.made = made;
    l.expiry = expiry;
    return l;
}

struct Shop
{
    TestDb db;
    qint64 supplier = 0, customer = 0, milk = 0, plain = 0;

    Shop()
    {
        signIn();
        myM = QStringLiteral("是");
        myFKC = false;
        insert("insert into SWare(theName,Remark,theState) values(?,'','启用')", {kW2});
        supplier = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        customer = addUnit(QStringLiteral("乙商行"), QStringLiteral("客户"));
        milk = addGoods(QStringLiteral("M001"), QStringLiteral("牛奶"), 2, 5);
        plain = addGoods(QStringLiteral("P001"), QStringLiteral("毛巾"), 2, 5);
        GoodsService::setBatchKept(int(milk), true, 30);
        Msg::answerWith(QMessageBox::Ok);
    }

    QString receive(const EntryLines &lines, const QString &ware = kW1)
    {
        EntryBill b = tradingBill(supplier, milk, QStringLiteral("0"));
        b.ware = ware;
        b.lines = lines;
        EntryCheck c;
        const QString num = PurchaseReceiptService::save(b, &c);
        if (num.isEmpty())
            qWarning() << c.message;
        return num;
    }

    QString sell(const EntryLines &lines, EntryCheck *refusal = nullptr, bool confirmed = false)
    {
        EntryBill b = tradingBill(customer, milk, QStringLiteral("0"));
        b.lines = lines;
        b.expiredConfirmed = confirmed;
        return SalesIssueService::save(b, refusal);
    }

    QString stockBill(StockBillService::Kind kind, const EntryLines &lines, EntryCheck *refusal = nullptr,
                      bool confirmed = false)
    {
        StockBill b;
        b.ware = kW1;
        b.wareIn = kW2;
        b.handler = QStringLiteral("店小二");
        b.billDate = QStringLiteral("2024-03-05");
        b.lines = lines;
        b.expiredConfirmed = confirmed;
        return StockBillService::save(kind, b, refusal);
    }

    // "batch|made|expiry|count" of the goods' batches in the warehouse, by batch number.
    static QStringList batches(qint64 goods, const QString &ware = kW1)
    {
        return TestDb::rows("select thePH, theMade, theExpire, theCount from UBatch where WName=? and SID=? order by thePH",
                            {ware, goods});
    }

    static bool booksHold()
    {
        const QList<CheckRule> rules = ConsistencyCheck::run();
        if (!ConsistencyCheck::allHold(rules))
            qWarning().noquote() << ConsistencyCheck::report(rules);
        return ConsistencyCheck::allHold(rules);
    }
};

} // namespace

class TstBatches : public QObject
{
    Q_OBJECT

private slots:
    // Three batches: B expires first, A later, C has no date (taken last). A received
    // again adds to A and keeps its dates; an expiry left empty is the production date
    // plus the shelf life. A sale of 12 without a batch takes B, A, then C; the amounts
    // of the parts add up to the line's.
    void fefoProposalAndSplit()
    {
        Shop s;
        QVERIFY(!s.receive({line(s.milk, 5, 2, "A", "2024-03-01", "2024-06-01"), line(s.milk, 5, 2, "B", "2024-02-01"),
                            line(s.milk, 5, 2, "C")})
                     .isEmpty());
        QVERIFY(!s.receive({line(s.milk, 1, 2, "A", "2024-03-04", "2024-09-01")}).isEmpty());
        QCOMPARE(Shop::batches(s.milk), QStringList({"A|2024-03-01|2024-06-01|6", "B|2024-02-01|2024-03-02|5", "C|||5"}));
        QCOMPARE(TestDb::rows("select thePH, theExpire from UJH_List where thePH='B'"), QStringList{"B|2024-03-02"});

        // B expired on 2024-03-02 (the working date is 2024-03-05): fresh batches come first.
        QList<BatchLines::Batch> p = BatchLines::propose(kW1, s.milk, 8);
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.at(0).number, QStringLiteral("A"));
        QCOMPARE(p.at(0).quantity, 6.0);
        QCOMPARE(p.at(1).number, QStringLiteral("C"));
        QCOMPARE(p.at(1).quantity, 2.0);
        // What earlier lines take is not proposed again; a loss takes the expired first.
        p = BatchLines::propose(kW1, s.milk, 3, {{QStringLiteral("A"), 4}});
        QCOMPARE(p.at(0).number + QString::number(p.at(0).quantity) + p.at(1).number + QString::number(p.at(1).quantity),
                 QStringLiteral("A2C1"));
        QCOMPARE(BatchLines::propose(kW1, s.milk, 3, {}, true).at(0).number, QStringLiteral("B"));

        // A sale of 10 at 0.7: A 6, C 4; the amounts 4.2 + 2.8 make the line's 7.
        const QString sold = s.sell({line(s.milk, 10, 0.7)});
        QVERIFY(!sold.isEmpty());
        QCOMPARE(TestDb::rows("select theBH, thePH, theCount, theSum, theExpire from UXS_List where theNum=? order by theBH",
                              {sold}),
                 QStringList({"1|A|6|4.2|2024-06-01", "2|C|4|2.8|"}));
        QCOMPARE(TestDb::rows("select thePH, OCount, WCount from SList where theNum=? order by ID", {sold}),
                 QStringList({"A|6|10", "C|4|6"}));
        QCOMPARE(Shop::batches(s.milk), QStringList({"A|2024-03-01|2024-06-01|0", "B|2024-02-01|2024-03-02|5", "C|||1"}));
        QCOMPARE(TestDb::rows("select theHJ, theCount from UXS where theNum=?", {sold}), QStringList{"7|10"});

        // Goods not kept by batch post no batch at all.
        QVERIFY(!s.receive({line(s.plain, 4, 2, "X", "2024-01-01")}).isEmpty());
        QCOMPARE(TestDb::count("UBatch", "SID=?", {s.plain}), 0);
        QCOMPARE(TestDb::rows("select thePH from UJH_List where SID=?", {s.plain}), QStringList{""});
        QCOMPARE(TestDb::rows("select thePH from SList where SID=?", {s.plain}), QStringList{""});
        QVERIFY(Shop::booksHold());
    }

    // An expired batch: refused; a user with the modify right is asked and may confirm;
    // without it, confirming does not help. A loss bill writes expired goods off unasked.
    void expiredBatch_data()
    {
        QTest::addColumn<QString>("modify");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("confirmable");
        QTest::newRow("asked") << "是" << false << false << true;
        QTest::newRow("confirmed") << "是" << true << true << false;
        QTest::newRow("no right") << "否" << true << false << false;
    }
    void expiredBatch()
    {
        QFETCH(QString, modify);
        QFETCH(bool, confirmed);
        QFETCH(bool, saved);
        QFETCH(bool, confirmable);
        Shop s;
        QVERIFY(!s.receive({line(s.milk, 5, 2, "OLD", "2024-01-01", "2024-03-01")}).isEmpty());
        myM = modify;
        for (const auto kind : {StockBillService::Kind::Transfer, StockBillService::Kind::Loss}) {
            EntryCheck c;
            const QString num = kind == StockBillService::Kind::Loss
                                    ? s.stockBill(kind, {line(s.milk, 1, 2)}, &c)
                                    : s.stockBill(kind, {line(s.milk, 1, 2, "OLD")}, &c, confirmed);
            if (kind == StockBillService::Kind::Loss) {
                QVERIFY2(!num.isEmpty(), qPrintable(c.message));
                continue;
            }
            QCOMPARE(!num.isEmpty(), saved);
            if (!saved) {
                QVERIFY(c.message.contains(QStringLiteral("商品 M001 牛奶 的批号 OLD 已于 2024-03-01 过期")));
                QCOMPARE(c.confirmable, confirmable);
                QCOMPARE(c.row, 1);
            }
        }
        EntryCheck c;
        QCOMPARE(!s.sell({line(s.milk, 1, 5)}, &c, confirmed).isEmpty(), saved);
        QCOMPARE(c.confirmable, confirmable);
        QCOMPARE(Shop::batches(s.milk), QStringList{saved ? "OLD|2024-01-01|2024-03-01|2" : "OLD|2024-01-01|2024-03-01|4"});
        QVERIFY(Shop::booksHold());
    }

    // A batch holds 3: taking 4 of it is refused while the shop forbids negative stock,
    // even though the goods hold more in other batches; allowed, the batch goes to -1.
    void negativeBatchStock_data()
    {
        QTest::addColumn<bool>("negativeAllowed");
        QTest::newRow("forbidden") << false;
        QTest::newRow("allowed") << true;
    }
    void negativeBatchStock()
    {
        QFETCH(bool, negativeAllowed);
        Shop s;
        QVERIFY(!s.receive({line(s.milk, 3, 2, "A", "", "2024-12-01"), line(s.milk, 5, 2, "B", "", "2024-11-01")}).isEmpty());
        myFKC = negativeAllowed;
        EntryCheck c;
        const QString num = s.sell({line(s.milk, 2, 5, "B"), line(s.milk, 4, 5, "A")}, &c);
        QCOMPARE(num.isEmpty(), !negativeAllowed);
        if (!negativeAllowed) {
            QCOMPARE(c.message, QStringLiteral("商品 M001 牛奶 的批号 A 库存不足，不能出库！"));
            QCOMPARE(c.field, QStringLiteral("grid"));
            QCOMPARE(Shop::batches(s.milk), QStringList({"A||2024-12-01|3", "B||2024-11-01|5"}));
        } else {
            QCOMPARE(Shop::batches(s.milk), QStringList({"A||2024-12-01|-1", "B||2024-11-01|3"}));
        }
        // A purchase return takes from batches the same way.
        EntryBill back = tradingBill(s.supplier, s.milk, QStringLiteral("0"));
        back.lines = {line(s.milk, 9, 2, "B")};
        QCOMPARE(ReturnBillService::savePurchase(back, &c).isEmpty(), !negativeAllowed);
        QVERIFY(Shop::booksHold());
    }

    // A transfer moves the batches it names, with their dates; deleting it, the sale and
    // the receipt puts every batch back where it was.
    void transferAndDeletionPerBatch()
    {
        Shop s;
        const QString received =
            s.receive({line(s.milk, 5, 2, "A", "2024-03-01", "2024-05-01"), line(s.milk, 5, 2, "B", "", "2024-04-01")});
        QVERIFY(!received.isEmpty());
        const QString moved = s.stockBill(StockBillService::Kind::Transfer, {line(s.milk, 7, 1)});
        QVERIFY(!moved.isEmpty());
        QCOMPARE(Shop::batches(s.milk, kW2), QStringList({"A|2024-03-01|2024-05-01|2", "B||2024-04-01|5"}));
        QCOMPARE(Shop::batches(s.milk), QStringList({"A|2024-03-01|2024-05-01|3", "B||2024-04-01|0"}));
        const QString sold = s.sell({line(s.milk, 2, 5, "A")});
        QVERIFY(!sold.isEmpty());
        QVERIFY(Shop::booksHold());

        QVERIFY(BillDeletion::remove(BillKind::XS, sold));
        QCOMPARE(Shop::batches(s.milk), QStringList({"A|2024-03-01|2024-05-01|3", "B||2024-04-01|0"}));
        QVERIFY(BillDeletion::remove(BillKind::DB, moved));
        QCOMPARE(Shop::batches(s.milk), QStringList({"A|2024-03-01|2024-05-01|5", "B||2024-04-01|5"}));
        QCOMPARE(Shop::batches(s.milk, kW2), QStringList({"A|2024-03-01|2024-05-01|0", "B||2024-04-01|0"}));
        QCOMPARE(TestDb::rows("select thePH, ICount, OCount from SList where theNum=? and theType='调拨出库删除' order by ID",
                              {moved}),
                 QStringList({"B|5|0", "A|2|0"}));
        QVERIFY(BillDeletion::remove(BillKind::JH, received));
        QCOMPARE(Shop::batches(s.milk), QStringList({"A|2024-03-01|2024-05-01|0", "B||2024-04-01|0"}));
        QVERIFY(Shop::booksHold());
    }

    // The same receipts, sale, return and assembly of a batch item and of a plain item
    // give the same stock, costs and cost of sale under each cost method.
    void costsUnchangedByBatches_data()
    {
        QTest::addColumn<QString>("method");
        for (const char *m : {"移动加权平均", "先进先出", "后进先出", "最高单价", "最低单价", "采购单价"})
            QTest::newRow(m) << QString::fromUtf8(m);
    }
    void costsUnchangedByBatches()
    {
        QFETCH(QString, method);
        Shop s;
        myCB = method;
        QStringList figures;
        for (const qint64 goods : {s.milk, s.plain}) {
            QVERIFY(!s.receive({line(goods, 10, 3, "A", "", "2024-12-01")}).isEmpty());
            QVERIFY(!s.receive({line(goods, 10, 5, "B", "", "2024-10-01")}).isEmpty());
            const QString sold = s.sell({line(goods, 12, 9)});
            QVERIFY(!sold.isEmpty());
            EntryBill back = tradingBill(s.customer, goods, QStringLiteral("0"));
            back.lines = {line(goods, 2, 9, "B")};
            QVERIFY(!ReturnBillService::saveSales(back, nullptr).isEmpty());
            StockBill cz;
            cz.ware = kW1;
            cz.wareIn = kW1;
            cz.handler = QStringLiteral("店小二");
            cz.lines = {line(goods, 1, 4)};
            cz.linesIn = {line(goods, 1, 7, "Z")};
            QVERIFY(!AssemblyService::save(cz).isEmpty());
            figures.append((TestDb::rows("select k.theCount, k.theCB, g.theCB from UKC k join SShop g on g.ID=k.SID "
                                         "where k.SID=?",
                                         {goods})
                            + TestDb::rows("select sum(theJJ * theCount) from UXS_List where SID=?", {goods}))
                               .join(';'));
        }
        QCOMPARE(figures.at(0), figures.at(1));
        QCOMPARE(TestDb::rows("select thePH, theCount from UBatch where SID=? and theCount<>0 order by thePH", {s.milk}),
                 QStringList({"A|8", "B|1", "Z|1"}));
        QVERIFY(Shop::booksHold());
    }

    // Goods marked with stock: the stock becomes the batch without a number, taken like
    // any other. Unmarking is refused while a numbered batch holds stock.
    void markingGoodsWithStock()
    {
        Shop s;
        QVERIFY(!s.receive({line(s.plain, 7, 2)}).isEmpty());
        QVERIFY(GoodsService::setBatchKept(int(s.plain), true, 0).ok);
        QCOMPARE(Shop::batches(s.plain), QStringList{"|||7"});
        QVERIFY(!s.receive({line(s.plain, 2, 2, "N1", "", "2025-01-01")}).isEmpty());
        QVERIFY(!s.sell({line(s.plain, 8, 5)}).isEmpty());
        QCOMPARE(Shop::batches(s.plain), QStringList({"|||1", "N1||2025-01-01|0"}));
        QVERIFY(Shop::booksHold());
        QVERIFY(!s.receive({line(s.plain, 2, 2, "N2")}).isEmpty());
        const SaveResult r = GoodsService::setBatchKept(int(s.plain), false, 0);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("该商品还有批次库存，不能取消 批次管理！"));
        // Once the numbered batches are empty the goods may go back to plain stock.
        QVERIFY(!s.sell({line(s.plain, 2, 5, "N2")}).isEmpty());
        QVERIFY(GoodsService::setBatchKept(int(s.plain), false, 0).ok);
        QCOMPARE(TestDb::count("UBatch", "SID=?", {s.plain}), 0);
        QVERIFY(!s.sell({line(s.plain, 1, 5)}).isEmpty());
        QVERIFY(Shop::booksHold());
    }

    // The goods window's 批次管理 and 保质期天数: digits only; saved on the item.
    void goodsSaveKeepsBatch_data()
    {
        QTest::addColumn<QString>("life");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << "" << "" << "1|0";
        QTest::newRow("days") << "180" << "" << "1|180";
        QTest::newRow("not digits") << "1.5" << "theLife" << "";
        QTest::newRow("too long") << "123456" << "theLife" << "";
    }
    void goodsSaveKeepsBatch()
    {
        QFETCH(QString, life);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        Shop s;
        GoodsInput in;
        in.code = QStringLiteral("Y001");
        in.name = QStringLiteral("酸奶");
        in.unit = QStringLiteral("杯");
        in.batch = true;
        in.life = life;
        const SaveResult r = GoodsService::save(0, in);
        QCOMPARE(r.field, refusal);
        if (refusal.isEmpty())
            QCOMPARE(TestDb::rows("select theBatch, theLife from SShop where theNum='Y001'"), QStringList{stored});
    }

    // The goods import's optional 批次管理 and 保质期天数: the opening stock of a goods item
    // kept by batch is its batch without a number; a shelf life that is not digits stops it.
    void importKeepsBatch()
    {
        Shop s;
        const QStringList titles = ShopImport::titles() + QStringList{"批次管理", "保质期天数"};
        QStringList row = {"", "", "酸奶", "", "", "", "", "杯", "3", "5", "8", "", "", "是", "21"};
        QStringList plain = row;
        plain[2] = "纸巾";
        plain[13] = "";
        SheetTable t;
        const QList<QStringList> rows = {titles, row, plain};
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                t.set(r, c, rows.at(r).at(c));
        const ImportResult r = ShopImport::run(t, true, kW1);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(TestDb::rows("select theName, theBatch, theLife from SShop where theName in ('酸奶','纸巾') order by theName"),
                 QStringList({"纸巾|0|0", "酸奶|1|21"}));
        QCOMPARE(TestDb::rows("select b.thePH, b.theCount from UBatch b join SShop g on g.ID=b.SID where g.theName='酸奶'"),
                 QStringList{"|8"});
        QVERIFY(Shop::booksHold());
        t.set(1, 14, QStringLiteral("三周"));
        t.set(1, 2, QStringLiteral("豆奶"));
        QVERIFY(!ShopImport::run(t, false, kW1).ok);
        QCOMPARE(TestDb::count("SShop", "theName='豆奶'"), 0);
    }

    // The check's batch rules, each broken by one bent row.
    void checkRules_data()
    {
        QTest::addColumn<QString>("bend");
        QTest::addColumn<QString>("broken");
        QTest::newRow("batch moved in the ledger") << "update SList set thePH='B' where thePH='A' and theType='采购入库'"
                                                   << "批次库存 = 商品台账中该批次的入库减出库";
        QTest::newRow("stock apart from its batches")
            << "update UBatch set theCount=theCount+1 where thePH='A'" << "批次管理的商品：各批次库存之和 = 库存数量";
    }
    void checkRules()
    {
        QFETCH(QString, bend);
        QFETCH(QString, broken);
        Shop s;
        QVERIFY(!s.receive({line(s.milk, 5, 2, "A", "", "2024-12-01"), line(s.milk, 5, 2, "B", "", "2024-11-01")}).isEmpty());
        QVERIFY(Shop::booksHold());
        Sql::exec(bend);
        QStringList failing;
        for (const CheckRule &r : ConsistencyCheck::run())
            if (!r.holds())
                failing.append(r.caption);
        QVERIFY2(failing.contains(broken), qPrintable(failing.join(';')));
        if (broken.startsWith(QStringLiteral("批次管理")))
            QCOMPARE(failing.size(), 2);   // the batch is also apart from its ledger
        else
            QCOMPARE(failing, QStringList{broken});
    }
};

QTEST_MAIN(TstBatches)
#include "tst_batches.moc"
