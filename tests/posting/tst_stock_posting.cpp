// Stock, goods ledger, balances, fund-flow log and register state, checked in the database.
#include "posting/tfrm_dm.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"

#include <QTest>

namespace {
const QString kWare = QStringLiteral("商品仓库");
const QString kWare2 = QStringLiteral("二号仓库");

// The unit is stored enabled and undeleted, with its payable balance in theYF and receivable
// balance in theYS.
qint64 addUnit(double yf = 0, double ys = 0)
{
    return Sql::exec(QStringLiteral("INSERT INTO SUnits (theName, theYF, theYS, theState, theDel)"
                                    " VALUES ('供应商甲', ?, ?, '启用', '否')"),
                     {yf, ys}).lastInsertId().toLongLong();
}

// Stock rows are listed in creation order as warehouse|count.
QStringList stock(qint64 goods)
{
    return TestDb::rows(QStringLiteral("SELECT WName, theCount FROM UKC WHERE SID = ? ORDER BY ID"), {goods});
}
} // namespace

class TstStockPosting : public QObject
{
    Q_OBJECT
private slots:
    void stockMoves_data();
    void stockMoves();
    void myRetKC_data();
    void myRetKC();
    void ledgerRowCarriesStockAfterMovement();
    void ledgerWithoutStockRowWritesZero();
    void transferLedgerRowsCarryEachWarehousesStock();
    void balances_data();
    void balances();
    void fundFlowRow();
    void myState();
    void myStateRefusesOtherTablesAndStates();
    void failingGuardedSaveLeavesDatabaseUnchanged_data();
    void failingGuardedSaveLeavesDatabaseUnchanged();
};

// KC_Up adds to and KC_Do subtracts from the one stock row of a warehouse and goods item, creating
// it at the first movement in either direction. Counts may go negative.
void TstStockPosting::stockMoves_data()
{
    QTest::addColumn<QString>("moves");     // "+n" KC_Up, "-n" KC_Do, applied in order
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("out without row creates minus the quantity") << "-5" << QStringList{"商品仓库|-5"};
    QTest::newRow("in without row creates the quantity") << "+3" << QStringList{"商品仓库|3"};
    QTest::newRow("in then out") << "+10 -4" << QStringList{"商品仓库|6"};
    QTest::newRow("out below zero") << "+2 -5" << QStringList{"商品仓库|-3"};
    QTest::newRow("negative back to zero") << "-5 +5" << QStringList{"商品仓库|0"};
    // 0.1 + 0.2 is stored as 0.3, not 0.30000000000000004.
    QTest::newRow("fractions leave no residue") << "+0.1 +0.2" << QStringList{"商品仓库|0.3"};
}

void TstStockPosting::stockMoves()
{
    QFETCH(QString, moves);
    QFETCH(QStringList, expected);
    TestDb db;
    for (const QString &m : moves.split(QLatin1Char(' '))) {
        // The first character is the direction and the rest the quantity, so "+0.1" is an increase
        // of 0.1.
        const double n = m.mid(1).toDouble();
        if (m.startsWith(QLatin1Char('+')))
            TfrmDM::KC_Up(kWare, 7, n);
        else
            TfrmDM::KC_Do(kWare, 7, n);
    }
    QCOMPARE(stock(7), expected);   // one row, never a second one
    // The test database starts with no stock rows, so a total of 1 proves no duplicate row was
    // made.
    QCOMPARE(TestDb::count("UKC"), 1);
}

void TstStockPosting::myRetKC_data()
{
    QTest::addColumn<QString>("ware");
    QTest::addColumn<qint64>("goods");
    QTest::addColumn<double>("expected");
    QTest::newRow("no row") << kWare << qint64(99) << 0.0;
    QTest::newRow("row holding 0") << kWare << qint64(1) << 0.0;
    QTest::newRow("negative row") << kWare << qint64(2) << -3.0;
    QTest::newRow("fractional") << kWare << qint64(3) << 2.5;
    QTest::newRow("other warehouse") << kWare2 << qint64(3) << 7.0;
    QTest::newRow("warehouse name with quote") << QStringLiteral("A'B") << qint64(3) << 1.0;
}

void TstStockPosting::myRetKC()
{
    QFETCH(QString, ware);
    QFETCH(qint64, goods);
    QFETCH(double, expected);
    TestDb db;
    // An increase of 0 still creates a row. This separates "row holding 0" from "no row", and both
    // must read 0.
    TfrmDM::KC_Up(kWare, 1, 0);
    TfrmDM::KC_Do(kWare, 2, 3);
    TfrmDM::KC_Up(kWare, 3, 2.5);
    TfrmDM::KC_Up(kWare2, 3, 7);
    TfrmDM::KC_Up(QStringLiteral("A'B"), 3, 1);
    QCOMPARE(TfrmDM::myRetKC(ware, goods), expected);
}

// Each ledger row takes the working date, the user name set on the test database, and the
// warehouse's stock after its movement. So SaveSList must follow KC_Up or KC_Do: after 10 in the
// stock is 10, and after 4 out it is 6.
void TstStockPosting::ledgerRowCarriesStockAfterMovement()
{
    TestDb db("2024-03-06", "张三");
    TfrmDM::KC_Up(kWare, 5, 10);
    TfrmDM::SaveSList("采购入库", "CG240306-0001", kWare, 5, 10, 0, 8.5);
    TfrmDM::KC_Do(kWare, 5, 4);
    TfrmDM::SaveSList("销售出库", "XS240306-0001", kWare, 5, 0, 4, 12);
    QCOMPARE(TestDb::rows("SELECT theDate, theType, theNum, WName, SID, ICount, OCount, SPrice,"
                          " WCount, UName FROM SList ORDER BY ID"),
             (QStringList{"2024-03-06|采购入库|CG240306-0001|商品仓库|5|10|0|8.5|10|张三",
                          "2024-03-06|销售出库|XS240306-0001|商品仓库|5|0|4|12|6|张三"}));
}

void TstStockPosting::ledgerWithoutStockRowWritesZero()
{
    TestDb db;
    // Stock exists only in the second warehouse, so the ledger row for the first warehouse records
    // 0.
    TfrmDM::KC_Up(kWare2, 5, 10);   // another warehouse's stock is not this one's
    TfrmDM::SaveSList("商品报溢", "", kWare, 5, 1, 0, 0);
    QCOMPARE(TestDb::rows("SELECT WName, WCount FROM SList"), QStringList{"商品仓库|0"});
}

// Each half of the transfer moves its own warehouse's stock before writing its ledger row: 20 − 6
// = 14 out, 1 + 6 = 7 in.
void TstStockPosting::transferLedgerRowsCarryEachWarehousesStock()
{
    TestDb db;
    TfrmDM::KC_Up(kWare, 5, 20);
    TfrmDM::KC_Up(kWare2, 5, 1);
    // A transfer of 6 from the first warehouse to the second, as the transfer save posts it.
    TfrmDM::KC_Do(kWare, 5, 6);
    TfrmDM::SaveSList("调拨出库", "DB240305-0001", kWare, 5, 0, 6, 3);
    TfrmDM::KC_Up(kWare2, 5, 6);
    TfrmDM::SaveSList("调拨入库", "DB240305-0001", kWare2, 5, 6, 0, 3);
    QCOMPARE(TestDb::rows("SELECT theType, WName, ICount, OCount, WCount FROM SList ORDER BY ID"),
             (QStringList{"调拨出库|商品仓库|0|6|14", "调拨入库|二号仓库|6|0|7"}));
    QCOMPARE(stock(5), (QStringList{"商品仓库|14", "二号仓库|7"}));
}

// YF_Up and YF_Do change only the unit's payable balance, and YS_Up and YS_Do only its receivable
// balance. Either balance may go below zero.
void TstStockPosting::balances_data()
{
    QTest::addColumn<QString>("moves");      // e.g. "YF+10 YS-2.5"
    QTest::addColumn<QString>("expected");   // theYF|theYS
    QTest::newRow("payable up") << "YF+100" << "100|0";
    QTest::newRow("payable up then down") << "YF+100 YF-30.5" << "69.5|0";
    QTest::newRow("payable below zero") << "YF-20" << "-20|0";
    QTest::newRow("receivable up then down") << "YS+50 YS-50" << "0|0";
    QTest::newRow("receivable below zero") << "YS-7.25" << "0|-7.25";
    QTest::newRow("sides independent") << "YF+10 YS+3" << "10|3";
    QTest::newRow("cents add exactly") << "YF+0.1 YF+0.2" << "0.3|0";
}

void TstStockPosting::balances()
{
    QFETCH(QString, moves);
    QFETCH(QString, expected);
    TestDb db;
    const qint64 unit = addUnit();
    const qint64 other = addUnit(5, 5);
    for (const QString &m : moves.split(QLatin1Char(' '))) {
        // In a move such as "YF+10", the first two characters name the balance, the third is the
        // direction, and the rest is the amount.
        const double a = m.mid(3).toDouble();
        const bool up = m.at(2) == QLatin1Char('+');
        if (m.startsWith("YF"))
            up ? TfrmDM::YF_Up(unit, a) : TfrmDM::YF_Do(unit, a);
        else
            up ? TfrmDM::YS_Up(unit, a) : TfrmDM::YS_Do(unit, a);
    }
    QCOMPARE(TestDb::rows("SELECT theYF, theYS FROM SUnits WHERE ID = ?", {unit}), QStringList{expected});
    // The second unit's 5|5 must stay as it is, which shows that the updates are limited to the
    // given ID.
    QCOMPARE(TestDb::rows("SELECT theYF, theYS FROM SUnits WHERE ID = ?", {other}), QStringList{"5|5"});
}

// The arguments fill type, number, in, out, MName, UName and IName in that order, and the date
// comes from the working date. Quotes, % and _ are stored as typed.
void TstStockPosting::fundFlowRow()
{
    TestDb db("2024-03-07");
    TfrmDM::SaveList("采购入库录入", "CG240307-0001", 0, 125.5, "现金", "O'Brien", "系统管理员");
    TfrmDM::SaveList("收款单录入", "SK240307-0001", 80, 0, "银行", "100%_", "张三");
    QCOMPARE(TestDb::rows("SELECT theDate, theType, theNum, theIn, theOut, MName, UName, IName"
                          " FROM UList ORDER BY ID"),
             (QStringList{"2024-03-07|采购入库录入|CG240307-0001|0|125.5|现金|O'Brien|系统管理员",
                          "2024-03-07|收款单录入|SK240307-0001|80|0|银行|100%_|张三"}));
}

// Only theState of the row with the given ID changes. The warehouse row named kWare is already
// present in the test database.
void TstStockPosting::myState()
{
    TestDb db;
    const qint64 unit = addUnit();
    const qint64 ware = Sql::scalar("SELECT ID FROM SWare WHERE theName = ?", {kWare}).toLongLong();
    TfrmDM::myState("SUnits", "停用", unit);
    TfrmDM::myState("SWare", "停用", ware);
    QCOMPARE(TestDb::rows("SELECT theState FROM SUnits WHERE ID = ?", {unit}), QStringList{"停用"});
    QCOMPARE(TestDb::rows("SELECT theState FROM SWare WHERE ID = ?", {ware}), QStringList{"停用"});
    TfrmDM::myState("SWare", "启用", ware);
    QCOMPARE(TestDb::rows("SELECT theState FROM SWare WHERE ID = ?", {ware}), QStringList{"启用"});
}

// Any table other than the unit and warehouse tables, extra SQL in the table name, or a state
// other than 启用 or 停用 must throw. The warehouse rows must be left as they were.
void TstStockPosting::myStateRefusesOtherTablesAndStates()
{
    TestDb db;
    const QStringList before = TestDb::rows("SELECT theName, theState FROM SWare");
    QVERIFY_THROWS_EXCEPTION(DbError, TfrmDM::myState("UJH", "停用", 1));
    QVERIFY_THROWS_EXCEPTION(DbError, TfrmDM::myState("SWare; DROP TABLE SWare", "停用", 1));
    QVERIFY_THROWS_EXCEPTION(DbError, TfrmDM::myState("SWare", "删除", 1));
    QCOMPARE(TestDb::rows("SELECT theName, theState FROM SWare"), before);
}

void TstStockPosting::failingGuardedSaveLeavesDatabaseUnchanged_data()
{
    QTest::addColumn<QString>("costMethod");
    QTest::addColumn<QString>("lastStatement");   // run after every posting
    QTest::addColumn<QString>("errorNames");
    // This case fails part way, when costing refuses the method. The next case fails after every
    // posting has run, when the database rejects a column that does not exist.
    QTest::newRow("costing refuses an unknown method") << "平均" << "" << "平均";
    QTest::newRow("database rejects the last statement")
        << "移动加权平均" << "INSERT INTO UJH_FK (theNum, noSuchColumn) VALUES (?, 1)" << "noSuchColumn";
}

void TstStockPosting::failingGuardedSaveLeavesDatabaseUnchanged()
{
    QFETCH(QString, costMethod);
    QFETCH(QString, lastStatement);
    QFETCH(QString, errorNames);
    TestDb db;
    const qint64 unit = addUnit(10, 0);
    // Before the save, the goods item has cost 2 and stock 4 in the first warehouse, and the unit
    // owes 10.
    const qint64 goods = Sql::exec("INSERT INTO SShop (theNum, theName, theCB, theDate, theDel)"
                                   " VALUES ('2403050001', '铅笔', 2, '2024-03-05', '否')")
                             .lastInsertId().toLongLong();
    TfrmDM::KC_Up(kWare, goods, 4);
    // A full snapshot of every table the save touches is taken, so that any row left behind by a
    // rolled-back step shows up as a difference.
    const QStringList tables = {"UKC", "SList", "UList", "SUnits", "SShop", "UJH", "UJH_List", "UJH_FK"};
    QMap<QString, QStringList> before;
    for (const QString &t : tables)
        before[t] = TestDb::rows("SELECT * FROM " + t + " ORDER BY ID");

    myCB = costMethod;
    bool failed = false;
    try {
        // The whole purchase save runs under one guard. When any step throws, the guard leaves
        // scope without commit, and the number, header, line, stock, ledger, balance, fund-flow
        // and cost writes must all be undone together.
        TransactionGuard guard;
        const QString num = TfrmDM::NewDJNum("UJH", "CG", "-");
        TfrmDM::mySQL("INSERT INTO UJH (theNum, theDate, myDate, theDel, WName, UID, theHJ, theYC)"
                      " VALUES (?, ?, ?, '否', ?, ?, 30, '否')",
                      {num, myWorkDate, myWorkDate, kWare, unit});
        TfrmDM::mySQL("INSERT INTO UJH_List (theNum, SID, thePrice, theCount, theSum) VALUES (?, ?, 3, 10, 30)",
                      {num, goods});
        TfrmDM::KC_Up(kWare, goods, 10);
        TfrmDM::SaveSList("采购入库", num, kWare, goods, 10, 0, 3);
        TfrmDM::YF_Up(unit, 30);
        TfrmDM::SaveList("采购入库录入", num, 0, 0, "现金", "", myUserName);
        // Costing runs after KC_Up, in the same order as the receipt save, so the 4 + 10 in stock
        // is what the cost is averaged over.
        TfrmDM::myShopCB(goods, 10, kWare, 3, true);
        if (!lastStatement.isEmpty())
            TfrmDM::mySQL(lastStatement, {num});
        guard.commit();
    } catch (const DbError &e) {
        failed = true;
        // The server names the column in small letters.
        QVERIFY2(e.text().contains(errorNames, Qt::CaseInsensitive), qPrintable(e.text()));
    }
    QVERIFY(failed);
    // After the throw has unwound, no transaction may remain open to swallow the statements that
    // follow.
    QVERIFY(!TransactionGuard::active());
    for (const QString &t : tables)
        QCOMPARE(TestDb::rows("SELECT * FROM " + t + " ORDER BY ID"), before[t]);
}

QTEST_GUILESS_MAIN(TstStockPosting)
#include "tst_stock_posting.moc"
