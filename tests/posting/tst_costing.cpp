// Cost price after a receipt, price recall and category discounts, checked in the database.
#include "posting/tfrm_dm.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"

#include <QTest>

namespace {
// The receipts under test go to the first warehouse. Rows in the second warehouse serve as
// bystanders that costing must leave alone.
const QString kWare = QStringLiteral("商品仓库");
const QString kWare2 = QStringLiteral("二号仓库");

// The new goods ID comes back from the insert. jh and xs are the list purchase and sales prices
// that price recall falls back to.
qint64 addGoods(double jh = 0, double xs = 0)
{
    return Sql::exec("INSERT INTO SShop (theNum, theName, theJH, theXS, theDate, theDel) VALUES ('', '铅笔', ?, ?, '2024-03-05', '否')",
                     {jh, xs}).lastInsertId().toLongLong();
}

// This counter gives each stored bill a distinct number (B1, B2, and so on) through the whole run,
// so a header and its line can share that number.
int g_bill = 0;

// Stores one bill header with one line (a purchase receipt or a sales issue).
void addBillLine(const QString &header, qint64 goods, double price, const QString &ware = kWare,
                 qint64 unit = 1, const QString &del = QStringLiteral("否"),
                 const QString &yc = QStringLiteral("否"))
{
    // The header and its single line are linked only by this shared theNum.
    const QString num = QStringLiteral("B%1").arg(++g_bill);
    Sql::exec(QStringLiteral("INSERT INTO %1 (theNum, theDate, myDate, theDel, WName, UID, theYC)"
                             " VALUES (?, '2024-03-05', '2024-03-05', ?, ?, ?, ?)").arg(header),
              {num, del, ware, unit, yc});
    Sql::exec(QStringLiteral("INSERT INTO %1_List (theNum, SID, thePrice, theCount) VALUES (?, ?, ?, 1)").arg(header),
              {num, goods, price});
}

// A posted purchase receipt line, as the receipt save runs it.
void receive(qint64 goods, double quantity, double price, const QString &ware = kWare)
{
    // The order follows the receipt save. The stock is raised first, and then myShopCB costs the
    // goods against stock that already includes the quantity. For example, 10 at 5 followed by a
    // receipt of 10 at 8 averages over 20.
    addBillLine("UJH", goods, price, ware);
    TfrmDM::KC_Up(ware, goods, quantity);
    TfrmDM::myShopCB(goods, quantity, ware, price, true);
}

// The result is the goods cost, then " / ", then each stock row as warehouse|count|cost. The rows
// are sorted by name descending, so the first warehouse's row comes before the second's, as the
// expected strings assume.
QString costs(qint64 goods)
{
    return TestDb::rows("SELECT theCB FROM SShop WHERE ID = ?", {goods}).join(",") + " / "
           + TestDb::rows("SELECT WName, theCount, theCB FROM UKC WHERE SID = ? ORDER BY WName DESC", {goods}).join(",");
}
} // namespace

class TstCosting : public QObject
{
    Q_OBJECT
private slots:
    void movingAverage_data();
    void movingAverage();
    void historyMethods_data();
    void historyMethods();
    void unknownMethodChangesNothing();
    void priceRecall_data();
    void priceRecall();
    void discount_data();
    void discount();
};

void TstCosting::movingAverage_data()
{
    // A value such as "10@5" stores a row of count 10 at cost 5 before the receipt.
    QTest::addColumn<QString>("stockBefore");   // "count@cost" of the stock row, "" for none
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("posted");           // false: stored unposted, stock not raised
    QTest::addColumn<QString>("expected");
    QTest::newRow("first receipt takes the price") << "" << 10.0 << 5.0 << true << "5 / 商品仓库|10|5";
    // (10×5 + 10×8) / (10 + 10) = 130 / 20 = 6.5, and both the goods row and the stock row take
    // that value.
    QTest::newRow("10 at 5, then 10 at 8") << "10@5" << 10.0 << 8.0 << true << "6.5 / 商品仓库|20|6.5";
    // A stored cost of 0 is not averaged in, so the receipt price 8 becomes the cost.
    QTest::newRow("row without cost takes the price") << "10@0" << 10.0 << 8.0 << true << "8 / 商品仓库|20|8";
    // When stock starts negative and the receipt brings it to zero or below (−5 + 5 = 0 here, −8 +
    // 5 = −3 below), the old cost 4 is kept instead of averaging.
    QTest::newRow("stock -5, then 5 at 8 keeps the cost") << "-5@4" << 5.0 << 8.0 << true << "4 / 商品仓库|0|4";
    QTest::newRow("stock -8, then 5 at 8 keeps the cost") << "-8@4" << 5.0 << 8.0 << true << "4 / 商品仓库|-3|4";
    // Unposted, the stock count stays at 10 because no KC_Up runs. The cost is still averaged as
    // if the 10 were added: (50 + 80) / 20 = 6.5.
    QTest::newRow("unposted receipt averages with the stock") << "10@5" << 10.0 << 8.0 << false << "6.5 / 商品仓库|10|6.5";
    // (1×1 + 2×1.5) / 3 = 4/3, which is stored rounded to four decimals as 1.3333.
    QTest::newRow("four decimals") << "1@1" << 2.0 << 1.5 << true << "1.3333 / 商品仓库|3|1.3333";
}

void TstCosting::movingAverage()
{
    QFETCH(QString, stockBefore);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(bool, posted);
    QFETCH(QString, expected);
    TestDb db;
    myCB = QStringLiteral("移动加权平均");
    const qint64 goods = addGoods();
    if (!stockBefore.isEmpty()) {
        const QStringList p = stockBefore.split('@');
        Sql::exec("INSERT INTO UKC (WName, SID, theCount, theCB) VALUES (?, ?, ?, ?)",
                  {kWare, goods, p[0].toDouble(), p[1].toDouble()});
    }
    // The second warehouse's row at 3 and 99 must come through every case unchanged, which is why
    // it is appended to every expected string.
    Sql::exec("INSERT INTO UKC (WName, SID, theCount, theCB) VALUES (?, ?, 3, 99)", {kWare2, goods});
    // An unposted receipt is stored with theYC set to "是".
    addBillLine("UJH", goods, price, kWare, 1, "否", posted ? "否" : "是");
    if (posted)
        TfrmDM::KC_Up(kWare, goods, quantity);
    TfrmDM::myShopCB(goods, quantity, kWare, price, posted);
    QCOMPARE(costs(goods), expected + ",二号仓库|3|99");
}

void TstCosting::historyMethods_data()
{
    // Each token is one earlier receipt line of this goods item in the order it was stored. A
    // trailing letter flags that line.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("history");   // receipt prices, oldest first; "d" deleted, "y" stored unposted,
                                            // "w" into the other warehouse
    QTest::addColumn<double>("expected");
    const QString h = QStringLiteral("3 9 4");
    // The history is 3, 9, 4, and the new receipt at 6 has no bill line. So the highest is 9, the
    // lowest 3, the oldest 3, and the newest 4, while the purchase-price method takes the
    // receipt's own 6.
    QTest::newRow("highest") << "最高单价" << h << 9.0;
    QTest::newRow("lowest") << "最低单价" << h << 3.0;
    QTest::newRow("first in first out") << "先进先出" << h << 3.0;
    QTest::newRow("last in first out") << "后进先出" << h << 4.0;
    QTest::newRow("purchase price") << "采购单价" << h << 6.0;
    // With no lines to draw from, the method falls back to the receipt price of 6.
    QTest::newRow("no history: the price") << "最低单价" << "" << 6.0;
    QTest::newRow("one line: its price") << "最高单价" << "2" << 2.0;
    // Once the deleted 3 is dropped, the oldest remaining line is 9. The next row drops the newest
    // line in the same way.
    QTest::newRow("deleted receipt drops out") << "先进先出" << "3d 9 4" << 9.0;
    QTest::newRow("deleted newest drops out") << "后进先出" << "3 9 4d" << 9.0;
    // The unposted 3 is left out, so the lowest of 9 and 4 is 4. In the next row, 12 in the other
    // warehouse is left out, so the highest is 4.
    QTest::newRow("pre-stored receipt does not count") << "最低单价" << "3y 9 4" << 4.0;
    QTest::newRow("other warehouse does not count") << "最高单价" << "3 12w 4" << 4.0;
    // −1 > −2; this row confirms the maximum does not start from zero.
    QTest::newRow("highest of negative prices") << "最高单价" << "-2 -1" << -1.0;
}

void TstCosting::historyMethods()
{
    QFETCH(QString, method);
    QFETCH(QString, history);
    QFETCH(double, expected);
    TestDb db;
    myCB = method;
    const qint64 goods = addGoods();
    const qint64 other = addGoods();
    // This line at 100 belongs to another goods item. If the history were not filtered by goods
    // ID, the highest-price case would give 100.
    addBillLine("UJH", other, 100);   // another goods item's history
    for (const QString &e : history.split(' ', Qt::SkipEmptyParts)) {
        // Only a trailing letter is read as a flag. "-2" ends in a digit, so it has none, and its
        // minus sign stays part of the price.
        const QString flag = e.back().isLetter() ? e.right(1) : QString();
        const double price = (flag.isEmpty() ? e : e.chopped(1)).toDouble();
        addBillLine("UJH", goods, price, flag == "w" ? kWare2 : kWare, 1, flag == "d" ? "是" : "否",
                    flag == "y" ? "是" : "否");
    }
    TfrmDM::KC_Up(kWare, goods, 5);
    TfrmDM::myShopCB(goods, 5, kWare, 6, true);
    // Both the goods row and the single stock row that KC_Up created must carry the same chosen
    // cost.
    QCOMPARE(TestDb::rows("SELECT theCB FROM SShop WHERE ID = ?", {goods}), QStringList{QString::number(expected)});
    QCOMPARE(TestDb::rows("SELECT theCB FROM UKC WHERE SID = ?", {goods}), QStringList{QString::number(expected)});
}

void TstCosting::unknownMethodChangesNothing()
{
    TestDb db;
    myCB = QStringLiteral("移动加权平均");
    const qint64 goods = addGoods();
    receive(goods, 10, 5);
    receive(goods, 10, 8);
    const QString before = costs(goods);
    QCOMPARE(before, QStringLiteral("6.5 / 商品仓库|20|6.5"));
    // The cost method is a global, so it can be set here to a name that costing does not know.
    myCB = QStringLiteral("加权平均");
    try {
        TfrmDM::myShopCB(goods, 10, kWare, 8, true);
        QFAIL("an unknown cost method must be refused");
    } catch (const DbError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("加权平均")), qPrintable(e.text()));
    }
    // No guard wraps the call, so the unchanged rows show that the refusal happens before anything
    // is written.
    QCOMPARE(costs(goods), before);
}

// Recall off gives the goods item's list price: 5 for purchase and 9.9 for sales. Recall on gives
// the price of the newest undeleted line of this side for the same goods and unit. For example,
// with 1:4.5, 1:4.8, 2:7 and unit 1, the answer is 4.8. Unit 0, a unit with no lines, or a unit
// with only deleted lines falls back to the list price.
void TstCosting::priceRecall_data()
{
    QTest::addColumn<QString>("side");      // "JH" purchase, "XS" sales
    QTest::addColumn<bool>("recall");
    QTest::addColumn<QString>("bills");     // earlier lines: "unit:price[d]" oldest first
    QTest::addColumn<qint64>("unit");
    QTest::addColumn<QString>("expected");
    for (const QString side : {"JH", "XS"}) {
        const QString list = side == "JH" ? "5" : "9.9";
        const char *s = side == "JH" ? "purchase" : "sales";
        QTest::addRow("%s: recall off gives the list price", s) << side << false << "1:4.5" << qint64(1) << list;
        QTest::addRow("%s: recall on gives the last price", s) << side << true << "1:4.5" << qint64(1) << "4.5";
        QTest::addRow("%s: newest line wins", s) << side << true << "1:4.5 1:4.8 2:7" << qint64(1) << "4.8";
        QTest::addRow("%s: no earlier bill from the unit", s) << side << true << "2:7" << qint64(1) << list;
        QTest::addRow("%s: deleted earlier bill ignored", s) << side << true << "1:4.5 1:6d" << qint64(1) << "4.5";
        QTest::addRow("%s: only a deleted bill", s) << side << true << "1:6d" << qint64(1) << list;
        QTest::addRow("%s: no unit", s) << side << true << "1:4.5" << qint64(0) << list;
    }
}

void TstCosting::priceRecall()
{
    QFETCH(QString, side);
    QFETCH(bool, recall);
    QFETCH(QString, bills);
    QFETCH(qint64, unit);
    QFETCH(QString, expected);
    TestDb db;
    const bool purchase = side == "JH";
    (purchase ? myJH1 : myXS1) = recall;
    (purchase ? myXS1 : myJH1) = !recall;   // the other side's switch plays no part
    const qint64 goods = addGoods(5, 9.9);
    const qint64 other = addGoods(1, 1);
    const QString header = purchase ? "UJH" : "UXS";
    // A 77 from the other side's bills must never be recalled.
    addBillLine(purchase ? "UXS" : "UJH", goods, 77, kWare, 1);   // the other side's bills
    for (const QString &b : bills.split(' ', Qt::SkipEmptyParts)) {
        const bool deleted = b.endsWith('d');
        const QStringList p = (deleted ? b.chopped(1) : b).split(':');
        addBillLine(header, goods, p[1].toDouble(), kWare, p[0].toLongLong(), deleted ? "是" : "否");
    }
    // The newest line of all belongs to other goods, so recall must filter by goods and not simply
    // take the latest line.
    addBillLine(header, other, 55, kWare, 1);   // a later line of other goods
    QCOMPARE(purchase ? TfrmDM::myRetJHPrice(goods, unit) : TfrmDM::myRetXSPrice(goods, unit), expected);
    // An ID with no goods row gives the text "0" whatever the switch and the unit.
    QCOMPARE(purchase ? TfrmDM::myRetJHPrice(9999, unit) : TfrmDM::myRetXSPrice(9999, unit),
             QStringLiteral("0"));
}

// The discount is theZK of the enabled category whose name matches exactly. A quote and % are
// taken literally, and _ is not a wildcard. An empty, missing or duplicated name gives 100.
void TstCosting::discount_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty name") << "" << "100";
    QTest::newRow("category") << "文具" << "85";
    QTest::newRow("case and quote kept literally") << "O'Neil%" << "70";
    QTest::newRow("missing") << "食品" << "100";
    QTest::newRow("name used twice") << "日用" << "100";
    QTest::newRow("wildcard does not match") << "O'Neil_" << "100";
}

void TstCosting::discount()
{
    QFETCH(QString, category);
    QFETCH(QString, expected);
    TestDb db;
    // 日用 is stored twice with different discounts, so its name matches more than one row.
    for (const auto &[name, zk] : QList<QPair<QString, int>>{
             {"文具", 85}, {"O'Neil%", 70}, {"日用", 90}, {"日用", 80}})
        Sql::exec("INSERT INTO SType (theName, theZK, theState) VALUES (?, ?, '启用')", {name, zk});
    QCOMPARE(TfrmDM::myRetZK(category), expected);
}

QTEST_GUILESS_MAIN(TstCosting)
#include "tst_costing.moc"
