// The consistency check: books written by the services (bills of every kind saved,
// settled, re-edited and deleted) break no rule, and one hand-made fault of each kind is
// reported by exactly the rules it breaks, with the row at fault.
#include "check/consistency_check.h"
#include "random_bills.h"
#include "bills/entry/purchase_receipt_service.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"

#include <QFile>
#include <QTest>

namespace {

enum Rule { Stock, ZeroCost, Running, Ledger, Flow, Balance, Totals, Settled, Words, Lines, Unique, OrphanLines, OrphanSettlements, StockTakes, Till, UnitLines, File };

QList<int> broken(const QList<CheckRule> &rules)
{
    QList<int> out;
    for (int i = 0; i < rules.size(); ++i)
        if (!rules.at(i).holds())
            out.append(i);
    return out;
}

QString describe(const QList<CheckRule> &rules) { return ConsistencyCheck::report(rules); }

} // namespace

class TstConsistencyCheck : public QObject
{
    Q_OBJECT

    TestDb *m_db = nullptr;
    RandomBills::Shop m_shop;
    QString m_preStored;   // a pre-stored purchase receipt

private slots:
    void initTestCase()
    {
        m_db = new TestDb;
        m_shop = RandomBills::prepare(11);
        RandomBills bills(m_shop, 11);
        for (int i = 0; i < 400; ++i)
            bills.step();
        QVERIFY(bills.settles() > 10);
        QVERIFY(bills.deletes() > 10);
        EntryBill b;
        b.unitId = m_shop.units.first();
        b.unitName = QStringLiteral("随机单位1");
        b.ware = m_shop.wares.first();
        b.handler = QStringLiteral("店小二");
        b.paid = QStringLiteral("0");
        b.method = QStringLiteral("现金");
        b.person = QStringLiteral("掌柜");
        b.preStore = true;
        EntryLine l;
        l.goodsId = m_shop.goods.first();
        l.price = QStringLiteral("3");
        l.quantity = QStringLiteral("2");
        l.amount = QStringLiteral("6");
        b.lines = {l};
        m_preStored = PurchaseReceiptService::save(b);
        QVERIFY(!m_preStored.isEmpty());
    }

    void cleanupTestCase() { delete m_db; }

    // Every kind was saved, and some of each deleted; every rule holds.
    void booksHold()
    {
        for (const char *t : {"UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ", "UFK", "USK"}) {
            QVERIFY2(TestDb::count(QString::fromLatin1(t), QStringLiteral("theDel='否'")) > 0, t);
            QVERIFY2(TestDb::count(QString::fromLatin1(t), QStringLiteral("theDel='是'")) > 0, t);
        }
        QVERIFY(TestDb::count(QStringLiteral("UXS_SK")) > 0);
        QVERIFY(TestDb::count(QStringLiteral("UCG_O_SK")) > 0);
        QVERIFY(TestDb::count(QStringLiteral("URetailSale")) > 0);
        // Lines of every goods bill were keyed in larger and fractional units too.
        for (const char *t : {"UJH_List", "UCG_O_List", "UXS_List", "UXS_O_List", "UDB_List", "UBS_List", "UBY_List",
                              "UCZ_I_List", "UCZ_O_List"}) {
            QVERIFY2(TestDb::count(QString::fromLatin1(t), QStringLiteral("theRate > 2.5")) > 0, t);
            QVERIFY2(TestDb::count(QString::fromLatin1(t), QStringLiteral("theRate = 2.5")) > 0, t);
        }
        const QList<CheckRule> rules = ConsistencyCheck::run();
        QCOMPARE(rules.size(), 17);
        QVERIFY2(ConsistencyCheck::allHold(rules), qPrintable(describe(rules)));
        QVERIFY(ConsistencyCheck::report(rules).startsWith(QStringLiteral("✓ 库存数量")));
        // The units were registered with openings, kept beside them: without them the
        // balances would not add up.
        QVERIFY(TestDb::count(QStringLiteral("SUnitsQC")) > 0);
        QVERIFY(TestDb::count(QStringLiteral("SUnits u JOIN SUnitsQC o ON o.UID = u.ID"),
                              QStringLiteral("o.theYS <> u.theYS OR o.theYF <> u.theYF")) > 0);
    }

    // A database made before the openings were kept: opening it derives each unit's
    // opening from its balance and its bills, the very ones the register wrote, and the
    // books check clean; a balance changed by hand afterwards is still found.
    void fileWithoutOpenings()
    {
        const QStringList recorded = TestDb::rows(QStringLiteral("SELECT UID, theYS, theYF FROM SUnitsQC ORDER BY UID"));
        Sql::exec(QStringLiteral("DROP TABLE SUnitsQC"));
        if (!TestDb::onServer())
            Sql::exec(QStringLiteral("PRAGMA user_version=1"));
        m_db->reopen();
        if (!TestDb::onServer())
            QCOMPARE(Sql::scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT UID, theYS, theYF FROM SUnitsQC ORDER BY UID")), recorded);
        QVERIFY(ConsistencyCheck::allHold(ConsistencyCheck::run()));
        TransactionGuard guard;   // rolled back: the tests below start from sound books
        Sql::exec(QStringLiteral("UPDATE SUnits SET theYS = theYS + 3 WHERE ID = ?"), {m_shop.units.last()});
        const CheckRule balance = ConsistencyCheck::run().at(Balance);
        QCOMPARE(balance.count, 1);
        QCOMPARE(balance.rows.first().first().toLongLong(), m_shop.units.last());
    }

    void fault_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QList<int>>("rules");
        QTest::addColumn<QString>("shown");   // a cell of the first breaking row
        const QString firstLedger = QStringLiteral("(select min(ID) from SList where theType='采购入库' and ICount <> 0)");
        QTest::newRow("stock off") << QStringList{"update UKC set theCount = theCount + 1 where ID = (select min(ID) from UKC)"}
                                   << QList<int>{Stock} << QString();
        QTest::newRow("ledger row removed") << QStringList{"delete from SList where ID = " + firstLedger}
                                            << QList<int>{Stock, Running, Ledger} << QStringLiteral("采购入库");
        QTest::newRow("ledger type wrong") << QStringList{"update SList set theType='采购退货' where ID = " + firstLedger}
                                           << QList<int>{Ledger} << QString();
        QTest::newRow("ledger row of no bill")
            << QStringList{"insert into SList(theDate,theType,theNum,WName,SID,ICount,OCount,SPrice,WCount,UName)"
                           " select '2024-03-05','采购入库','CG240305-9999',WName,SID,0,0,0,WCount,'' from SList"
                           " where ID = (select max(ID) from SList)"}
            << QList<int>{Ledger} << QStringLiteral("CG240305-9999");
        // A row's running stock off: it and the row after it for the same goods break.
        QTest::newRow("running stock off")
            << QStringList{"update SList set WCount = WCount + 1 where ID = (select min(ID) from SList s where exists"
                           " (select 1 from SList n where n.WName = s.WName and n.SID = s.SID and n.ID > s.ID))"}
            << QList<int>{Running} << QString();
        QTest::newRow("fund-flow row removed")
            << QStringList{"delete from UList where ID = (select min(ID) from UList where theType='付款单录入')"}
            << QList<int>{Flow} << QStringLiteral("付款单录入");
        QTest::newRow("fund-flow row of no bill")
            << QStringList{"insert into UList(theDate,theType,theNum,theIn,theOut,MName,UName,IName)"
                           " values('2024-03-05','收款单录入','SK240305-9999',5,0,'现金','','')"}
            << QList<int>{Flow} << QStringLiteral("SK240305-9999");
        QTest::newRow("payable off") << QStringList{"update SUnits set theYF = theYF + 10 where ID = (select min(ID) from SUnits)"}
                                     << QList<int>{Balance} << QString();
        QTest::newRow("receivable off by a cent")
            << QStringList{"update SUnits set theYS = theYS - 0.01 where ID = (select max(ID) from SUnits)"}
            << QList<int>{Balance} << QString();
        QTest::newRow("header quantity off")
            << QStringList{"update UBS set theCount = theCount + 1 where ID = (select min(ID) from UBS)"}
            << QList<int>{Totals} << QString();
        QTest::newRow("open amount not total less paid")
            << QStringList{"update UXS_O set theYF = theYF + 1 where ID = (select min(ID) from UXS_O where theDel='否')"}
            << QList<int>{Balance, Totals} << QString();
        QTest::newRow("paid and open moved together")
            << QStringList{"update UXS_O set theYF = theYF + 1, theSJ = theSJ - 1 where ID = (select min(ID) from UXS_O where theDel='否')"}
            << QList<int>{Balance, Settled} << QString();
        QTest::newRow("settlement sum off")
            << QStringList{"update UXS_SK set theMoney = theMoney + 2 where ID = (select min(ID) from UXS_SK)"}
            << QList<int>{Flow, Settled} << QString();
        QTest::newRow("amount in words wrong")
            << QStringList{"update UFK set theDX = '壹元整' where ID = (select min(ID) from UFK)"}
            << QList<int>{Words} << QStringLiteral("壹元整");
        QTest::newRow("posted bill without lines")
            << QStringList{"delete from UCZ_I_List where theNum = (select min(theNum) from UCZ where theDel='否')"}
            << QList<int>{Ledger, Lines} << QString();
        QTest::newRow("duplicate number")
            << QStringList{"drop index UJH_theNum",
                           "insert into UJH(theNum,theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,theHJ,"
                           "theSJ,theYF,theCount,theDX,theYC) select theNum,theDate,myDate,theDel,UName,IName,Remark,WName,"
                           "UID,MName,AName,theHJ,theSJ,theYF,theCount,theDX,theYC from UJH where theYC='是' and theDel='否'"
                           " and theNum = (select max(theNum) from UJH where theYC='是' and theDel='否')"}
            << QList<int>{Unique} << QString();
        QTest::newRow("orphan line")
            << QStringList{"insert into UBY_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH) values('BY240305-9999',1,1,1,1,'',1)"}
            << QList<int>{OrphanLines} << QStringLiteral("BY240305-9999");
        QTest::newRow("orphan settlement row")
            << QStringList{"insert into UJH_FK(theNum,theMoney,AName,theFKR,FKDate,Remark) values('CG240305-9999',5,'现金','掌柜','2024-03-05','')"}
            << QList<int>{OrphanSettlements} << QStringLiteral("CG240305-9999");
        QTest::newRow("finished count naming no bill")
            << QStringList{"insert into UPD(theNum,theDate,WName,UName,IName,Remark,theState,theStart,theEnd,FName,theScope,"
                           "theBY,theBS) values('PD240305-9999','2024-03-05','商品仓库','','','','已完成','','','','',"
                           "'BY240305-9999','')"}
            << QList<int>{StockTakes} << QStringLiteral("BY240305-9999");
        QTest::newRow("till sale without its bill")
            << QStringList{"insert into URetailSale(theNum,theDate,IName,theCash,theChange) values('XS240305-9999','2024-03-05','',10,2)"}
            << QList<int>{Till} << QStringLiteral("XS240305-9999");
        QTest::newRow("carton line with a wrong base quantity")
            << QStringList{"update UBS_List set theUName='箱', theRate=24, theUCount=theCount, theUPrice=thePrice"
                           " where ID = (select min(ID) from UBS_List)"}
            << QList<int>{UnitLines} << QStringLiteral("UBS_List");
    }

    // The fault is made inside a transaction that is rolled back afterwards; the check
    // reads inside it, so it sees the fault.
    void fault()
    {
        QFETCH(QStringList, statements);
        QFETCH(QList<int>, rules);
        QFETCH(QString, shown);
        TransactionGuard guard;
        for (const QString &s : statements)
            Sql::exec(s);
        const QList<CheckRule> result = ConsistencyCheck::run();
        QCOMPARE(broken(result), rules);
        const CheckRule &first = result.at(rules.first());
        QVERIFY(!first.rows.isEmpty());
        QCOMPARE(first.rows.first().size(), first.columns.size());
        if (!shown.isEmpty()) {
            bool found = false;
            for (int rule : rules)
                for (const QVariantList &row : result.at(rule).rows)
                    for (const QVariant &v : row)
                        found = found || v.toString() == shown;
            QVERIFY2(found, qPrintable(describe(result)));
        }
        QVERIFY(ConsistencyCheck::report(result).contains(QStringLiteral("✗ ") + first.caption));
    }

    // The row limit keeps the first rows and still counts them all.
    void rowLimit()
    {
        TransactionGuard guard;
        Sql::exec("update UKC set theCount = theCount + 1");
        const int stockRows = TestDb::count(QStringLiteral("UKC"));
        const CheckRule stock = ConsistencyCheck::run(3).at(Stock);
        QCOMPARE(stock.count, stockRows);
        QCOMPARE(stock.rows.size(), 3);
        QVERIFY(ConsistencyCheck::report({stock}).contains(QStringLiteral("另有 %1 行").arg(stockRows - 3)));
    }

    // Damaged pages are the file check's: the copy is damaged in the middle, past the
    // pages that name the tables.
    void damagedFile()
    {
        if (TestDb::onServer())
            QSKIP("a damaged database file: the server keeps no file of ours to damage");
        const QString copy = m_db->appPath() + QStringLiteral("damaged.edb");
        Sql::exec(QStringLiteral("VACUUM INTO ?"), {copy});
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        const qint64 pages = f.size() / pageSize;
        QVERIFY(pages > 20);
        f.seek(pageSize * (pages / 2));
        f.write(QByteArray(pageSize * 4, '\x5a'));
        f.close();
        const QString live = Database::filePath();
        QVERIFY(Database::open(copy, false).ok);
        const QList<CheckRule> result = ConsistencyCheck::run();
        QVERIFY(broken(result).contains(File));
        QVERIFY(Database::open(live, false).ok);
    }
};

QTEST_GUILESS_MAIN(TstConsistencyCheck)
#include "tst_consistency_check.moc"
