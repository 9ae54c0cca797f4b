// Deleting a bill of each type undoes exactly what saving it posted; a second deletion and
// a pre-stored bill change nothing more than the flag; a failing step leaves nothing written.
#include "bill_fixture.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/manage/bill_deletion.h"
#include "posting/tfrm_dm.h"
#include "storage/db_error.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"

#include <QTest>

using namespace BillFixture;

namespace {

// W1 is the warehouse every bill here is booked against first; W2 is inserted by makeShop as a
// second enabled warehouse and is where transfers and assemblies put goods.
const QString W1 = QStringLiteral("商品仓库");
const QString W2 = QStringLiteral("二号仓库");

struct Shop
{
    // Ids of the supplier, the customer and the two goods items, filled in by makeShop and passed
    // to every save helper.
    qint64 supplier = 0, customer = 0, a = 0, b = 0;
};

// The starting figures give the deletion tests known values: W1 holds 50 of A and 40 of B, W2
// holds 20 of A, and every unit starts at theYF 100 and theYS 200. The expected ledger rows in
// stockBillLedgerOrder show these values (50, 40, 20) as the stock after a reversal.
Shop makeShop()
{
    signIn();
    myFKC = true;
    // The second warehouse is inserted before any stock is set, so setStock(W2, ...) and the
    // transfer and assembly bills have it to post into.
    Sql::exec("insert into SWare(theName,Remark,theState) values(?,'','启用')", {W2});
    Shop s;
    s.supplier = addUnit(QStringLiteral("甲供应商"), QStringLiteral("供应商"));
    s.customer = addUnit(QStringLiteral("乙客户"), QStringLiteral("客户"));
    s.a = addGoods("A1", QStringLiteral("苹果"), 5, 8);
    s.b = addGoods("B1", QStringLiteral("香蕉"), 7, 10);
    setStock(W1, s.a, 50, 5);
    setStock(W1, s.b, 40, 7);
    setStock(W2, s.a, 20, 5);
    // The update has no condition, so it sets both balances on every unit, including the two just
    // added.
    Sql::exec("update SUnits set theYF=100, theYS=200");
    return s;
}

// The amount is passed in rather than computed, so callers keep it equal to price times quantity
// themselves, for example "5", "3", "15".
EntryLine line(qint64 goods, const QString &price, const QString &quantity, const QString &amount)
{
    EntryLine l;
    l.goodsId = goods;
    l.price = price;
    l.quantity = quantity;
    l.amount = amount;
    l.discount = QStringLiteral("100");
    return l;
}

// Every trading bill is dated 2024-03-05 and booked to W1; only the unit, the paid amount and the
// pre-store flag vary.
EntryBill tradingBill(qint64 unit, const QString &paid, bool preStore = false)
{
    EntryBill b;
    b.unitId = unit;
    b.unitName = QStringLiteral("单位");
    b.billDate = QStringLiteral("2024-03-05");
    b.ware = W1;
    b.handler = QStringLiteral("店小二");
    b.paid = paid;
    b.method = QStringLiteral("现金");
    b.person = QStringLiteral("掌柜");
    b.preStore = preStore;
    return b;
}

// The two-line purchase receipt: 3 of A at 5 and 2 of B at 7 (29), paid 19.
QString savePurchase(const Shop &s, bool preStore = false)
{
    // Total 15 + 14 = 29 and paid 19 leave 10 open; purchaseReceiptRows checks these as theHJ 29,
    // theSJ 19 and theYF 10.
    EntryBill b = tradingBill(s.supplier, "19", preStore);
    b.lines = {line(s.a, "5", "3", "15"), line(s.b, "7", "2", "14")};
    return PurchaseReceiptService::save(b);
}

// The lines come to 32 + 10 = 42. The default paid amount of 30 leaves 12 open, 42 leaves nothing
// open, and 10 (in laterSettlementIsUndoneToo) leaves 32 open.
QString saveSales(const Shop &s, const QString &paid = "30")
{
    EntryBill b = tradingBill(s.customer, paid);
    b.lines = {line(s.a, "8", "4", "32"), line(s.b, "10", "1", "10")};
    return SalesIssueService::save(b);
}

// The postings the other entry windows make when they save, written here as they make them.
struct Line
{
    qint64 goods;
    double price, count;
};

// The four fixed columns (theDate, theNum, theDel '否', myDate) get the first four placeholders,
// and one more is added per value. columns and values must therefore have the same count: three
// columns and three values give seven marks. The bill number comes from NewDJNum for the table and
// prefix, and it is returned for the line and settlement rows.
QString header(const QString &table, const QString &prefix, const QString &columns, const QVariantList &values)
{
    const QString num = TfrmDM::NewDJNum(table, prefix);
    QString marks = QStringLiteral("?,?,?,?");
    for (int i = 0; i < values.size(); ++i)
        marks += QStringLiteral(",?");
    Sql::exec(QStringLiteral("insert into %1(theDate,theNum,theDel,myDate,%2) values(%3)").arg(table, columns, marks),
              QVariantList{myWorkDate, num, QStringLiteral("否"), myWorkDate} + values);
    return num;
}

// Lines are numbered theBH from 1 in list order. post runs right after each line's row is
// inserted, so stock moves and ledger rows follow the same line order.
void lines(const QString &table, const QString &num, const QList<Line> &ls,
           const std::function<void(const Line &)> &post)
{
    int bh = 0;
    for (const Line &l : ls) {
        Sql::exec(QStringLiteral("insert into %1(theNum,SID,thePrice,theCount,theSum,Remark,theBH) values(?,?,?,?,?,'',?)")
                      .arg(table),
                  {num, l.goods, l.price, l.count, l.price * l.count, ++bh});
        post(l);
    }
}

// A return with money settled now: the unit's balance falls by the open amount.
QString saveReturn(bool purchase, const Shop &s)
{
    // Everything is inside one guard and committed at the end, just as the deletion runs its own
    // steps.
    TransactionGuard g;
    // Line totals are 2×5 + 2×8 = 26, with 6 settled and 20 left open. A purchase return keeps its
    // open amount in theYS and its money row in UCG_O_SK. A sales return uses theYF and UXS_O_FK.
    const QString table = purchase ? "UCG_O" : "UXS_O";
    const qint64 unit = purchase ? s.supplier : s.customer;
    const QString open = purchase ? "theYS" : "theYF";
    const QString num = header(table, purchase ? "CT" : "XT", "UID,AName,WName,UName,IName,theHJ,theSJ," + open,
                               {unit, "现金", W1, "店小二", myUserName, 26, 6, 20});
    const QString type = purchase ? QStringLiteral("采购退货") : QStringLiteral("销售退货");
    // A purchase return sends goods back, so stock falls and the ledger records an outflow. A
    // sales return takes goods in, so stock rises and the ledger records an inflow.
    lines(table + "_List", num, {{s.a, 5, 2}, {s.b, 8, 2}}, [&](const Line &l) {
        if (purchase)
            TfrmDM::KC_Do(W1, l.goods, l.count);
        else
            TfrmDM::KC_Up(W1, l.goods, l.count);
        TfrmDM::SaveSList(type, num, W1, l.goods, purchase ? 0 : l.count, purchase ? l.count : 0, l.price);
    });
    Sql::exec(QStringLiteral("insert into %1(theNum,theMoney,AName,%2,%3,Remark) values(?,6,'现金','掌柜',?,'')")
                  .arg(table + (purchase ? "_SK" : "_FK"), purchase ? "theSKR" : "theFKR",
                       purchase ? "SKDate" : "FKDate"),
              {num, myWorkDate});
    // Only the open 20 moves the unit's balance; the 6 settled now goes to the fund-flow log
    // instead. It is money in for a purchase return and money out for a sales return.
    if (purchase)
        TfrmDM::YF_Do(unit, 20);
    else
        TfrmDM::YS_Do(unit, 20);
    TfrmDM::SaveList(type, num, purchase ? 6 : 0, purchase ? 0 : 6, "现金", "掌柜", myUserName);
    g.commit();
    return num;
}

// Transfer: 3 of A and 1 of B leave W1 and arrive in W2. Assembly: 2 of A leave W1, then 2 of B
// and 4 of A arrive in W2. Loss or surplus: W1 falls or rises by 3 of A and 1 of B. Any kind other
// than DB, CZ or BS is booked as a surplus.
QString saveStock(BillKind kind, const Shop &s)
{
    TransactionGuard g;
    QString num;
    const QList<Line> ls = {{s.a, 5, 3}, {s.b, 7, 1}};
    if (kind == BillKind::DB) {
        num = header("UDB", "DB", "DName,WName,UName,IName", {W1, W2, "店小二", myUserName});
        lines("UDB_List", num, ls, [&](const Line &l) {
            TfrmDM::KC_Do(W1, l.goods, l.count);
            TfrmDM::SaveSList("调拨出库", num, W1, l.goods, 0, l.count, l.price);
            TfrmDM::KC_Up(W2, l.goods, l.count);
            TfrmDM::SaveSList("调拨入库", num, W2, l.goods, l.count, 0, l.price);
        });
    } else if (kind == BillKind::CZ) {
        num = header("UCZ", "CZ", "DName,WName,UName,IName", {W1, W2, "店小二", myUserName});
        // The outgoing lines are written before the incoming ones, so the assembly's ledger rows
        // start with 拆装出库; stockBillLedgerOrder expects the deletion to keep that order.
        lines("UCZ_O_List", num, {{s.a, 5, 2}}, [&](const Line &l) {
            TfrmDM::KC_Do(W1, l.goods, l.count);
            TfrmDM::SaveSList("拆装出库", num, W1, l.goods, 0, l.count, l.price);
        });
        lines("UCZ_I_List", num, {{s.b, 5, 2}, {s.a, 1, 4}}, [&](const Line &l) {
            TfrmDM::KC_Up(W2, l.goods, l.count);
            TfrmDM::SaveSList("拆装入库", num, W2, l.goods, l.count, 0, l.price);
        });
    } else {
        const bool loss = kind == BillKind::BS;
        num = header(loss ? "UBS" : "UBY", loss ? "BS" : "BY", "WName,UName,IName", {W1, "店小二", myUserName});
        lines(loss ? "UBS_List" : "UBY_List", num, ls, [&](const Line &l) {
            if (loss)
                TfrmDM::KC_Do(W1, l.goods, l.count);
            else
                TfrmDM::KC_Up(W1, l.goods, l.count);
            TfrmDM::SaveSList(loss ? "商品报损" : "商品报溢", num, W1, l.goods, loss ? 0 : l.count, loss ? l.count : 0,
                              l.price);
        });
    }
    g.commit();
    return num;
}

QString saveMoney(bool payment, const Shop &s, double amount)
{
    TransactionGuard g;
    const qint64 unit = payment ? s.supplier : s.customer;
    // The amount goes into theFK or theSK and also moves the balance through YF_Do or YS_Do. It is
    // logged as money out for a payment and money in for a receipt. The receipt test passes -15,
    // which flows through every step unchanged.
    const QString num = header(payment ? "UFK" : "USK", payment ? "FK" : "SK",
                               QStringLiteral("UID,AName,UName,IName,") + (payment ? "theFK" : "theSK"),
                               {unit, "现金", "店小二", myUserName, amount});
    if (payment)
        TfrmDM::YF_Do(unit, amount);
    else
        TfrmDM::YS_Do(unit, amount);
    TfrmDM::SaveList(payment ? "付款单录入" : "收款单录入", num, payment ? 0 : amount, payment ? amount : 0, "现金",
                     "店小二", myUserName);
    g.commit();
    return num;
}

// What a bill's postings move: stock, balances, the net of the goods ledger per warehouse
// and goods, and the net of the fund-flow log.
QStringList figures()
{
    return TestDb::rows("select WName,SID,theCount from UKC where theCount<>0 order by WName,SID")
         + TestDb::rows("select ID,theYS,theYF from SUnits order by ID")
         + TestDb::rows("select WName,SID,round(sum(ICount-OCount),4) from SList group by WName,SID "
                        "having round(sum(ICount-OCount),4)<>0 order by WName,SID")
         + TestDb::rows("select round(coalesce(sum(theIn-theOut),0),4) from UList");
}

// An unchanged count shows that no ledger or fund-flow row was added.
int written() { return TestDb::count("SList") + TestDb::count("UList"); }

// Header table of each kind, used to read its theDel flag. A kind outside the switch gives an
// empty name.
QString tableOf(BillKind k)
{
    switch (k) {
    case BillKind::JH: return "UJH";
    case BillKind::CG_O: return "UCG_O";
    case BillKind::XS: return "UXS";
    case BillKind::XS_O: return "UXS_O";
    case BillKind::DB: return "UDB";
    case BillKind::BS: return "UBS";
    case BillKind::BY: return "UBY";
    case BillKind::CZ: return "UCZ";
    case BillKind::FK: return "UFK";
    case BillKind::SK: return "USK";
    }
    return {};
}

} // namespace

// Registers BillKind so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(BillKind)

class TestBillDeletion : public QObject
{
    Q_OBJECT
private slots:
    void undoesEverySave_data();
    void undoesEverySave();
    void purchaseReceiptRows();
    void preStoredIsOnlyFlagged();
    void laterSettlementIsUndoneToo();
    void stockBillLedgerOrder_data();
    void stockBillLedgerOrder();
    void failingStepWritesNothing();
};

void TestBillDeletion::undoesEverySave_data()
{
    QTest::addColumn<BillKind>("kind");
    // Only the sales rows read this column; the other rows pass an empty string.
    QTest::addColumn<QString>("paid");   // sales issue: received on the spot
    QTest::newRow("purchase receipt") << BillKind::JH << "";
    QTest::newRow("sales issue") << BillKind::XS << "30";
    // 42 is the whole sales total, so the bill is saved with nothing open.
    QTest::newRow("sales issue, nothing open") << BillKind::XS << "42";
    QTest::newRow("purchase return") << BillKind::CG_O << "";
    QTest::newRow("sales return") << BillKind::XS_O << "";
    QTest::newRow("transfer") << BillKind::DB << "";
    QTest::newRow("loss") << BillKind::BS << "";
    QTest::newRow("surplus") << BillKind::BY << "";
    QTest::newRow("assembly") << BillKind::CZ << "";
    QTest::newRow("payment") << BillKind::FK << "";
    QTest::newRow("receipt") << BillKind::SK << "";
}

void TestBillDeletion::undoesEverySave()
{
    QFETCH(BillKind, kind);
    QFETCH(QString, paid);
    TestDb db;
    const Shop s = makeShop();
    // The snapshot is taken after makeShop and before the save, so the deletion must restore the
    // opening stock and balances.
    const QStringList before = figures();
    QString num;
    switch (kind) {
    case BillKind::JH: num = savePurchase(s); break;
    case BillKind::XS: num = saveSales(s, paid); break;
    case BillKind::CG_O: num = saveReturn(true, s); break;
    case BillKind::XS_O: num = saveReturn(false, s); break;
    case BillKind::FK: num = saveMoney(true, s, 40); break;
    case BillKind::SK: num = saveMoney(false, s, -15); break;
    default: num = saveStock(kind, s); break;
    }
    QVERIFY(!num.isEmpty());
    // Makes sure the save changed something, so the equality after deletion is not trivially true.
    QVERIFY(figures() != before);

    QVERIFY(BillDeletion::remove(kind, num));
    QCOMPARE(figures(), before);
    // The header row is kept and only flagged 是.
    QCOMPARE(TestDb::rows(QStringLiteral("select theDel from %1 where theNum=?").arg(tableOf(kind)), {num}),
             QStringList{"是"});

    // A second deletion finds no undeleted bill and writes nothing.
    const int rows = written();
    // Returns false because no undeleted bill with this number is left.
    QVERIFY(!BillDeletion::remove(kind, num));
    QCOMPARE(written(), rows);
    QCOMPARE(figures(), before);
}

void TestBillDeletion::purchaseReceiptRows()
{
    // The deletion rows carry this work date and user (2024-03-09, 小王), not the bill's own date
    // 2024-03-05.
    TestDb db("2024-03-09", "小王");
    const Shop s = makeShop();
    const QString num = savePurchase(s);
    QVERIFY(BillDeletion::remove(BillKind::JH, num));
    const QString ware = W1;
    // Each saved inflow comes back as an outflow at its own price: 3 at 5 and 2 at 7. WCount is
    // the stock after the reversal, which is the starting 50 and 40.
    QCOMPARE(TestDb::rows("select theDate,theType,WName,SID,ICount,OCount,SPrice,WCount,UName from SList "
                          "where theType='采购入库删除' order by ID"),
             (QStringList{QStringLiteral("2024-03-09|采购入库删除|%1|%2|0|3|5|50|小王").arg(ware).arg(s.a),
                          QStringLiteral("2024-03-09|采购入库删除|%1|%2|0|2|7|40|小王").arg(ware).arg(s.b)}));
    // The 19 paid out when the bill was saved comes back in, with the bill's method and person and
    // the deleting user as IName.
    QCOMPARE(TestDb::rows("select theDate,theNum,theIn,theOut,MName,UName,IName from UList where theType='采购入库删除'"),
             QStringList{QStringLiteral("2024-03-09|%1|19|0|现金|掌柜|小王").arg(num)});
    // The supplier's payable drops by the 10 left open, from 110 back to the starting 100.
    QCOMPARE(TestDb::rows("select theYF from SUnits where ID=?", {s.supplier}), QStringList{"100"});
    // Lines, the payment row and the header's figures stay.
    QCOMPARE(TestDb::count("UJH_List", "theNum=?", {num}), 2);
    QCOMPARE(TestDb::count("UJH_FK", "theNum=?", {num}), 1);
    QCOMPARE(TestDb::rows("select theHJ,theSJ,theYF,theYC,theDel from UJH where theNum=?", {num}),
             QStringList{"29|19|10|否|是"});
}

void TestBillDeletion::preStoredIsOnlyFlagged()
{
    TestDb db;
    const Shop s = makeShop();
    // The bill is saved pre-stored, and the snapshot is taken after that save.
    const QString num = savePurchase(s, true);
    const QStringList before = figures();
    const int rows = written();
    QVERIFY(BillDeletion::remove(BillKind::JH, num));
    QCOMPARE(figures(), before);
    QCOMPARE(written(), rows);
    QCOMPARE(TestDb::rows("select theDel from UJH where theNum=?", {num}), QStringList{"是"});
}

void TestBillDeletion::laterSettlementIsUndoneToo()
{
    // A receipt settled against the sales issue later lowers its open amount and adds a
    // receipt row; the deletion takes back what is still open and every receipt row.
    TestDb db;
    const Shop s = makeShop();
    const QStringList before = figures();
    // Paid 10 leaves 32 open. The settlement below raises theSJ to 22, lowers theYS to 20, lowers
    // the customer's balance by 12 and logs 12 coming in.
    const QString num = saveSales(s, "10");
    {
        TransactionGuard g;
        Sql::exec("insert into UXS_SK(theNum,theMoney,AName,theSKR,SKDate,Remark) values(?,12,'现金','掌柜',?,'')",
                  {num, myWorkDate});
        Sql::exec("update UXS set theSJ=theSJ+12, theYS=theYS-12 where theNum=?", {num});
        TfrmDM::YS_Do(s.customer, 12);
        TfrmDM::SaveList("销售收款", num, 12, 0, "现金", "掌柜", myUserName);
        g.commit();
    }
    QVERIFY(BillDeletion::remove(BillKind::XS, num));
    QCOMPARE(figures(), before);
    // One reversal row of money out for each receipt, in ID order: the 10 received at the save and
    // the 12 received later.
    QCOMPARE(TestDb::rows("select theIn,theOut from UList where theType='销售出库删除' order by ID"),
             (QStringList{"0|10", "0|12"}));
}

void TestBillDeletion::stockBillLedgerOrder_data()
{
    QTest::addColumn<BillKind>("kind");
    QTest::addColumn<QStringList>("ledger");
    // For each line, the sender gets its goods back, and then the receiver gives them up. A is
    // restored in W1 to 50 while W2 returns to 20; B is restored in W1 to 40 while W2's B returns
    // to 0.
    QTest::newRow("transfer: back to the sender, out of the receiver, line by line")
        << BillKind::DB
        << QStringList{"调拨出库删除|商品仓库|3|0|50", "调拨入库删除|二号仓库|0|3|20",
                       "调拨出库删除|商品仓库|1|0|40", "调拨入库删除|二号仓库|0|1|0"};
    // The 2 of A go back to W1 (50). Then the incoming lines are undone in W2: B goes from 2 to 0
    // and A from 24 to 20.
    QTest::newRow("assembly: outgoing lines first")
        << BillKind::CZ
        << QStringList{"拆装出库删除|商品仓库|2|0|50", "拆装入库删除|二号仓库|0|2|0", "拆装入库删除|二号仓库|0|4|20"};
}

void TestBillDeletion::stockBillLedgerOrder()
{
    QFETCH(BillKind, kind);
    QFETCH(QStringList, ledger);
    TestDb db;
    const Shop s = makeShop();
    const QString num = saveStock(kind, s);
    QVERIFY(BillDeletion::remove(kind, num));
    // The like pattern selects only the deletion rows, and ordering by ID gives the order in which
    // they were written.
    QCOMPARE(TestDb::rows("select theType,WName,ICount,OCount,WCount from SList where theType like '%删除' order by ID"),
             ledger);
}

void TestBillDeletion::failingStepWritesNothing()
{
    TestDb db;
    const Shop s = makeShop();
    const QString num = savePurchase(s);
    const QStringList before = figures();
    const int rows = written();
    // The fund-flow row is the last step; refusing it must undo the flag and the stock too.
    TestDb::failOn("refuse", "INSERT", "UList", "refused");
    QVERIFY_THROWS_EXCEPTION(DbError, BillDeletion::remove(BillKind::JH, num));
    QCOMPARE(figures(), before);
    QCOMPARE(written(), rows);
    // The flag is still 否, so the bill can be deleted again once the failure is gone.
    QCOMPARE(TestDb::rows("select theDel from UJH where theNum=?", {num}), QStringList{"否"});
}

QTEST_MAIN(TestBillDeletion)
#include "tst_bill_deletion.moc"
