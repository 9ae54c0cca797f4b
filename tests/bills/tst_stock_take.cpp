// Stock-takes: starting a count with its book quantities, refusing a second open count of
// the same goods, posting the differences as surplus and loss bills with movements saved in
// between, the uncounted lines' choice, counts read from a sheet, refusals on a count that
// is no longer open, a failure part-way that leaves nothing written, and an older file
// brought up to date.
#include "bill_fixture.h"
#include "bills/entry/stock_bill_service.h"
#include "bills/stocktake/stock_take_service.h"
#include "check/consistency_check.h"
#include "storage/db_error.h"
#include "storage/schema.h"
#include "support/test_db.h"

#include <QTest>

using namespace BillFixture;

namespace {

const QString Ware = QStringLiteral("商品仓库");

struct Shop
{
    qint64 apple, pear, plum, stopped;
};

StockBill billOf(qint64 goods, const QString &quantity)
{
    StockBill b;
    b.ware = Ware;
    b.handler = QStringLiteral("店小二");
    b.billDate = QStringLiteral("2024-03-05");
    EntryLine l = goodsLine(goods, QString());
    l.quantity = quantity;
    l.amount = quantity;
    l.price = QStringLiteral("1");
    b.lines = {l};
    return b;
}

// Apples 10 in stock at cost 2, pears without a stock row, plums (another category) 4 at
// cost 5, and a stopped item.
Shop makeShop()
{
    signIn();
    Shop s;
    s.apple = addGoods(QStringLiteral("A01"), QStringLiteral("苹果"), 2, 3);
    s.pear = addGoods(QStringLiteral("A02"), QStringLiteral("梨"), 1.5, 2);
    s.plum = addGoods(QStringLiteral("B01"), QStringLiteral("李子"), 5, 6);
    s.stopped = addGoods(QStringLiteral("A03"), QStringLiteral("停售"), 1, 1);
    Sql::exec(QStringLiteral("UPDATE SShop SET theType = '干果' WHERE ID = ?"), {s.plum});
    Sql::exec(QStringLiteral("UPDATE SShop SET theState = '停用' WHERE ID = ?"), {s.stopped});
    Sql::exec(QStringLiteral("UPDATE SShop SET theCB = 1.25 WHERE ID = ?"), {s.pear});
    // The opening stock comes in on a surplus bill, so that the books add up.
    StockBill opening = billOf(s.apple, QStringLiteral("10"));
    opening.lines.append(billOf(s.plum, QStringLiteral("4")).lines);
    opening.lines[1].row = 2;
    if (StockBillService::save(StockBillService::Kind::Surplus, opening).isEmpty())
        qFatal("opening stock refused");
    Sql::exec(QStringLiteral("UPDATE UKC SET theCB = 2 WHERE SID = ?"), {s.apple});
    Sql::exec(QStringLiteral("UPDATE UKC SET theCB = 5 WHERE SID = ?"), {s.plum});
    return s;
}

// The bills a count made.
int countBills(const char *table)
{
    return TestDb::count(QString::fromLatin1(table), QStringLiteral("Remark LIKE '库存盘点%'"));
}

QString startCount(const QStringList &categories = {}, const QString &ware = Ware)
{
    StockTakeService::Start st;
    st.ware = ware;
    st.handler = QStringLiteral("店小二");
    st.categories = categories;
    QString refusal;
    const QString num = StockTakeService::start(st, &refusal);
    if (num.isEmpty())
        qWarning() << refusal;
    return num;
}

qint64 lineOf(const QString &num, qint64 goods)
{
    for (const StockTakeLine &l : StockTakeService::lines(num))
        if (l.goodsId == goods)
            return l.id;
    return 0;
}

double stock(qint64 goods)
{
    return Sql::scalar(QStringLiteral("SELECT theCount FROM UKC WHERE WName = ? AND SID = ?"), {Ware, goods}).toDouble();
}

SheetTable sheet(const QList<QStringList> &rows)
{
    SheetTable t;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            t.set(r, c, rows.at(r).at(c));
    return t;
}

} // namespace

class TestStockTake : public QObject
{
    Q_OBJECT
private slots:
    void init() { Msg::clearHistory(); }

    void startListsBookQuantitiesAndRefusesASecondOpenCount();
    void postsDifferencesAgainstTheBookAtTheStart();
    void uncountedLinesChoice_data();
    void uncountedLinesChoice();
    void countNoLongerOpenIsRefused();
    void failureWhilePostingLeavesNothingWritten();
    void countsFromASheet_data();
    void countsFromASheet();
    void olderFileGetsTablesAndAdministratorRights();
};

void TestStockTake::startListsBookQuantitiesAndRefusesASecondOpenCount()
{
    TestDb db;
    const Shop s = makeShop();
    const QString num = startCount({QStringLiteral("水果")});
    QCOMPARE(num, QStringLiteral("PD240305-0001"));
    const StockTakeHeader h = StockTakeService::header(num);
    QCOMPARE(h.state, QStringLiteral("盘点中"));
    QCOMPARE(h.ware, Ware);
    QVERIFY(!h.started.isEmpty());
    // Goods in use of the category, in code order: the pear has no stock row and counts 0.
    QStringList got;
    for (const StockTakeLine &l : StockTakeService::lines(num))
        got << QStringLiteral("%1 %2 %3 %4").arg(l.code).arg(l.book).arg(l.price).arg(l.isCounted());
    QCOMPARE(got, QStringList({"A01 10 2 0", "A02 0 1.25 0"}));

    // The same goods in a second open count of the warehouse: refused, naming the count.
    StockTakeService::Start again;
    again.ware = Ware;
    again.handler = QStringLiteral("店小二");
    QString refusal;
    QVERIFY(StockTakeService::start(again, &refusal).isEmpty());
    QCOMPARE(refusal, QStringLiteral("商品 A01 苹果 已在盘点单 PD240305-0001 中盘点，同一仓库的商品不能同时在两张盘点单中！"));
    // Adding it by hand to another count is refused the same way.
    const QString plums = startCount({QStringLiteral("干果")});
    QCOMPARE(plums, QStringLiteral("PD240305-0002"));
    QCOMPARE(StockTakeService::addGoods(plums, s.apple, &refusal).id, 0);
    QVERIFY(refusal.contains(QStringLiteral("PD240305-0001")));
    // Disjoint goods, or another warehouse, may be counted at the same time.
    Sql::exec(QStringLiteral("INSERT INTO SWare (theName, Remark, theState) VALUES ('二号仓', '', '启用')"));
    QVERIFY(!startCount({}, QStringLiteral("二号仓")).isEmpty());
    // Nothing chosen, or no warehouse: refused.
    again.categories = {QStringLiteral("没有的分类")};
    QVERIFY(StockTakeService::start(again, &refusal).isEmpty());
    QCOMPARE(refusal, QStringLiteral("没有符合条件的商品，请重新选择！"));
    again.ware.clear();
    QVERIFY(StockTakeService::start(again, &refusal).isEmpty());
    QCOMPARE(refusal, QStringLiteral("请选择 仓库名称！"));
    QCOMPARE(TestDb::count(QStringLiteral("UPD")), 3);
}

void TestStockTake::postsDifferencesAgainstTheBookAtTheStart()
{
    TestDb db;
    const Shop s = makeShop();
    const QString num = startCount();
    QString refusal;
    // Counted: 8 apples (2 missing), 3 pears (3 found), 4 plums (as booked).
    QVERIFY(StockTakeService::saveCounts(num, {{lineOf(num, s.apple), 8.0}, {lineOf(num, s.pear), 3.0}}, &refusal));
    // While the count is open, one apple is written off and 5 plums come in.
    QVERIFY(!StockBillService::save(StockBillService::Kind::Loss, billOf(s.apple, QStringLiteral("1"))).isEmpty());
    StockBill in = billOf(s.plum, QStringLiteral("5"));
    QVERIFY(!StockBillService::save(StockBillService::Kind::Surplus, in).isEmpty());

    const StockTakeVariance v = StockTakeVariance::of(StockTakeService::lines(num));
    QCOMPARE(v.gainQuantity, 3.0);
    QCOMPARE(v.gainAmount, 3.75);
    QCOMPARE(v.lossQuantity, 2.0);
    QCOMPARE(v.lossAmount, 4.0);
    QCOMPARE(v.uncounted, 1);

    const StockTakeService::Finished f =
        StockTakeService::finish(num, {{lineOf(num, s.plum), 4.0}}, false, &refusal);
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    QCOMPARE(f.surplusNum, QStringLiteral("BY240305-0003"));
    QCOMPARE(f.lossNum, QStringLiteral("BS240305-0002"));
    // The difference lands on the stock as it stands now.
    QCOMPARE(stock(s.apple), 7.0);
    QCOMPARE(stock(s.pear), 3.0);
    QCOMPARE(stock(s.plum), 9.0);
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theType, theNum, ICount, OCount, SPrice, WCount FROM SList"
                                         " WHERE theType LIKE '盘点%' ORDER BY ID")),
             QStringList({"盘点报溢|BY240305-0003|3|0|1.25|3", "盘点报损|BS240305-0002|0|2|2|7"}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT WName, UName, theSum, theCount, Remark FROM UBS WHERE theNum = ?"),
                          {f.lossNum}),
             QStringList({"商品仓库|店小二|4|2|库存盘点 PD240305-0001"}));
    const StockTakeHeader h = StockTakeService::header(num);
    QCOMPARE(h.state, QStringLiteral("已完成"));
    QCOMPARE(h.surplusNum, f.surplusNum);
    QCOMPARE(h.lossNum, f.lossNum);
    QVERIFY(!h.ended.isEmpty());
    // The books add up, the new rule included; a changed bill line breaks it.
    QVERIFY2(ConsistencyCheck::allHold(ConsistencyCheck::run()), qPrintable(ConsistencyCheck::report(ConsistencyCheck::run())));
    Sql::exec(QStringLiteral("UPDATE UPD_List SET theCount = 9 WHERE ID = ?"), {lineOf(num, s.apple)});
    for (const CheckRule &rule : ConsistencyCheck::run()) {
        const bool mine = rule.caption == QStringLiteral("已完成的盘点单：报溢、报损单存在，明细 = 盘点差异");
        QCOMPARE(rule.count, mine ? 1 : 0);
        if (mine)
            QCOMPARE(rule.rows.first().value(2).toString(), QStringLiteral("A01"));
    }
}

void TestStockTake::uncountedLinesChoice_data()
{
    QTest::addColumn<bool>("asZero");
    QTest::addColumn<QStringList>("stocks");
    QTest::addColumn<QString>("lossSum");
    // Only the apple is counted (as 9); the pear (book 0) and the plum (book 4) are not.
    QTest::newRow("unchanged") << false << QStringList({"9", "0", "4"}) << "2";
    QTest::newRow("as zero") << true << QStringList({"9", "0", "0"}) << "22";
}

void TestStockTake::uncountedLinesChoice()
{
    QFETCH(bool, asZero);
    QFETCH(QStringList, stocks);
    QFETCH(QString, lossSum);
    TestDb db;
    const Shop s = makeShop();
    const QString num = startCount();
    QString refusal;
    const StockTakeService::Finished f = StockTakeService::finish(num, {{lineOf(num, s.apple), 9.0}}, asZero, &refusal);
    QVERIFY(refusal.isEmpty());
    QVERIFY(f.surplusNum.isEmpty());
    QCOMPARE(QStringList({QString::number(stock(s.apple)), QString::number(stock(s.pear)), QString::number(stock(s.plum))}),
             stocks);
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theSum FROM UBS WHERE Remark LIKE '库存盘点%'")), QStringList{lossSum});
    QCOMPARE(countBills("UBY"), 0);
    QCOMPARE(TestDb::count(QStringLiteral("UPD_List"), QStringLiteral("theCount IS NULL")), asZero ? 0 : 2);
}

void TestStockTake::countNoLongerOpenIsRefused()
{
    TestDb db;
    const Shop s = makeShop();
    const QString done = startCount({QStringLiteral("水果")});
    QString refusal;
    // A negative count is refused before anything is written.
    QVERIFY(!StockTakeService::saveCounts(done, {{lineOf(done, s.apple), -1.0}}, &refusal));
    QCOMPARE(refusal, QStringLiteral("实盘数量 不能小于 0，请重新录入！"));
    StockTakeService::finish(done, {{lineOf(done, s.apple), 10.0}}, false, &refusal);
    QVERIFY(refusal.isEmpty());
    QCOMPARE(countBills("UBS") + countBills("UBY"), 0);   // nothing to post

    const QString cancelled = startCount({QStringLiteral("干果")});
    QVERIFY(StockTakeService::cancel(cancelled, &refusal));
    QCOMPARE(StockTakeService::header(cancelled).state, QStringLiteral("已作废"));

    const QString finishedText = QStringLiteral("盘点单 %1 已完成，不能修改！").arg(done);
    QVERIFY(!StockTakeService::saveCounts(done, {{lineOf(done, s.apple), 3.0}}, &refusal));
    QCOMPARE(refusal, finishedText);
    StockTakeService::finish(done, {}, true, &refusal);
    QCOMPARE(refusal, finishedText);
    QVERIFY(!StockTakeService::cancel(done, &refusal));
    QCOMPARE(refusal, finishedText);
    QCOMPARE(StockTakeService::addGoods(done, s.plum, &refusal).id, 0);
    QCOMPARE(refusal, finishedText);
    QVERIFY(!StockTakeService::saveCounts(cancelled, {}, &refusal));
    QCOMPARE(refusal, QStringLiteral("盘点单 %1 已作废，不能修改！").arg(cancelled));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theCount FROM UPD_List WHERE theNum = ? AND SID = ?"), {done, s.apple}),
             QStringList{"10"});
    // Neither count holds its goods any more: a new count may take them.
    QVERIFY(!startCount().isEmpty());
}

void TestStockTake::failureWhilePostingLeavesNothingWritten()
{
    TestDb db;
    const Shop s = makeShop();
    const QString num = startCount();
    QString refusal;
    QVERIFY(StockTakeService::saveCounts(num, {{lineOf(num, s.pear), 2.0}}, &refusal));
    const QStringList stockBefore = TestDb::rows(QStringLiteral("SELECT WName, SID, theCount FROM UKC ORDER BY ID"));
    const int ledgerBefore = TestDb::count(QStringLiteral("SList"));
    // The loss bill's ledger row fails: the surplus bill already written goes too.
    TestDb::failOn(QStringLiteral("no_count_loss"), QStringLiteral("INSERT"), QStringLiteral("SList"),
                   QStringLiteral("磁盘已满"), QStringLiteral("NEW.theType = '盘点报损'"));
    bool thrown = false;
    try {
        StockTakeService::finish(num, {{lineOf(num, s.apple), 1.0}}, false, &refusal);
    } catch (const DbError &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT WName, SID, theCount FROM UKC ORDER BY ID")), stockBefore);
    QCOMPARE(countBills("UBS") + countBills("UBY"), 0);
    QCOMPARE(TestDb::count(QStringLiteral("UBY_List")), 2);   // the opening stock's lines only
    QCOMPARE(TestDb::count(QStringLiteral("SList")), ledgerBefore);
    QCOMPARE(StockTakeService::header(num).state, QStringLiteral("盘点中"));
    // The count typed with the finish was not written either; the one saved before was.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT SID, theCount FROM UPD_List WHERE theCount IS NOT NULL")),
             QStringList{QStringLiteral("%1|2").arg(s.pear)});
    TestDb::dropTrigger(QStringLiteral("no_count_loss"), QStringLiteral("SList"));
    StockTakeService::finish(num, {{lineOf(num, s.apple), 1.0}}, false, &refusal);
    QVERIFY(refusal.isEmpty());
    QCOMPARE(stock(s.apple), 1.0);
}

void TestStockTake::countsFromASheet_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("counts");   // code|counted of the counted lines afterwards
    const QStringList titles = {"序号", "商品编码", "实盘数量"};
    QTest::newRow("applied, twice summed, an item added")
        << QList<QStringList>{titles, {"1", "a01", "3"}, {"2", "A01", "2.5"}, {}, {"3", "B01", "7"}}
        << "导入完成，共读入 2 个商品的实盘数量。" << QStringList({"A01|5.5", "B01|7"});
    QTest::newRow("unknown codes listed")
        << QList<QStringList>{titles, {"1", "A01", "3"}, {"2", "X9", "1"}, {"3", "X8", "1"}, {"4", "X9", "2"}}
        << "以下商品编码不存在：X9、X8，没有导入任何数量！" << QStringList();
    QTest::newRow("bad number named by its row")
        << QList<QStringList>{titles, {"1", "A01", "3"}, {"2", "A02", "三"}}
        << "第 3 行 实盘数量 “三” 不是有效的数字，没有导入任何数量！" << QStringList();
    QTest::newRow("negative refused") << QList<QStringList>{titles, {"1", "A01", "-3"}}
                                      << "第 2 行 实盘数量 “-3” 不是有效的数字，没有导入任何数量！" << QStringList();
    QTest::newRow("title missing") << QList<QStringList>{{"商品编码", "数量"}, {"A01", "3"}}
                                   << "EXCEL文件的表格头部缺少：实盘数量，请确认表格头部！" << QStringList();
}

void TestStockTake::countsFromASheet()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QFETCH(QStringList, counts);
    TestDb db;
    makeShop();
    const QString num = startCount({QStringLiteral("水果")});
    const StockTakeService::SheetResult r = StockTakeService::importCounts(num, sheet(rows));
    QCOMPARE(r.message, message);
    QCOMPARE(r.ok, !counts.isEmpty());
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT s.theNum, l.theCount FROM UPD_List l JOIN SShop s ON s.ID = l.SID"
                                         " WHERE l.theCount IS NOT NULL ORDER BY l.theBH")),
             counts);
    QCOMPARE(TestDb::count(QStringLiteral("UPD_List")), counts.isEmpty() ? 2 : 3);
}

void TestStockTake::olderFileGetsTablesAndAdministratorRights()
{
    TestDb db;
    Sql::exec(QStringLiteral("INSERT INTO SUser (theName, thePass, theState, theM, theD, theE) VALUES ('收银员', '', '启用', '否', '否', '否')"));
    // A file of the version before: no count tables, no count menu rows.
    Sql::exec(QStringLiteral("DROP TABLE UPD_List"));
    Sql::exec(QStringLiteral("DROP TABLE UPD"));
    Sql::exec(QStringLiteral("DELETE FROM SMenu WHERE MNum >= '320' AND MNum < '400'"));
    Sql::exec(QStringLiteral("DELETE FROM SLevel WHERE MNum >= '320' AND MNum < '400'"));
    db.reopen();
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT MNum, MName FROM SMenu WHERE MNum >= '320' AND MNum < '400' ORDER BY MNum")),
             QStringList({"320|-", "321|库存盘点单 ", "322|库存盘点管理 "}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT u.theName, l.MNum FROM SLevel l JOIN SUser u ON u.ID = l.UID"
                                         " WHERE l.MNum >= '320' AND l.MNum < '400' ORDER BY l.MNum")),
             QStringList({"系统管理员|320", "系统管理员|321", "系统管理员|322"}));
    signIn();
    QCOMPARE(TestDb::count(QStringLiteral("UPD")), 0);
    addGoods(QStringLiteral("A01"), QStringLiteral("苹果"), 2, 3);
    QCOMPARE(startCount(), QStringLiteral("PD240305-0001"));
}

QTEST_MAIN(TestStockTake)
#include "tst_stock_take.moc"
