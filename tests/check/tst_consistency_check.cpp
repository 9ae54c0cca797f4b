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
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The positions of the rules in the list ConsistencyCheck::run returns, used as indexes into it
// and in the expected lists below; booksHold checks that the list has 19 entries, one per
// enumerator, so a rule added to or moved in the check must be added or moved here too.
enum Rule { Stock, ZeroCost, Running, Ledger, Flow, Balance, Totals, Settled, Words, Lines, Unique, OrphanLines, OrphanSettlements, StockTakes, Till, UnitLines, BatchLedger, BatchStock, File };

// Collects the indexes of the rules that do not hold, in ascending order; fault and damagedTable
// compare this list directly, so their expected lists must also be written in enum order, e.g.
// {Stock, Running, Ledger} is {0, 2, 3}.
QList<int> broken(const QList<CheckRule> &rules)
{
    QList<int> out;
    for (int i = 0; i < rules.size(); ++i)
        if (!rules.at(i).holds())
            out.append(i);
    return out;
}

// Shorthand for the full report, used as the failure message so a failing case shows every rule's
// rows.
QString describe(const QList<CheckRule> &rules) { return ConsistencyCheck::report(rules); }

// A rule's rows as text, one line each, its cells joined by "|".
QStringList texts(const CheckRule &rule)
{
    QStringList out;
    // Each row must come out exactly as the plain statement's row does, because
    // billRulesAsPlainStatements compares the two lists whole; a NULL cell becomes an empty string
    // here.
    for (const QVariantList &row : rule.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells.append(v.toString());
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

// The rows of the rules on the bill headers as one plain statement per table finds them,
// each joining the header to its lines or settlement rows summed per number. The check
// reads each bill table once for all of these rules; it must find the same rows in the
// same order.
QStringList plainRows(int rule)
{
    // The four bill kinds that have settlement rows; `open` is the header column that holds the
    // amount still open, theYF for two of them and theYS for the other two.
    struct Trading { const char *table, *open, *settlement; };
    const Trading trading[] = {{"UJH", "theYF", "UJH_FK"}, {"UCG_O", "theYS", "UCG_O_SK"}, {"UXS", "theYS", "UXS_SK"},
                               {"UXS_O", "theYF", "UXS_O_FK"}};
    // A bill counts as posted unless theYC is '是'; coalesce makes a NULL theYC count as posted.
    const QString posted = QStringLiteral("(coalesce(h.theYC, '') <> '是')");
    QStringList out;
    // Rows are appended statement by statement, so the order is table order first, then theNum
    // within each table; the check must return its rows in this same order.
    const auto add = [&out](const QString &statement) { out += TestDb::rows(statement); };
    // Finds line or settlement rows whose number matches no header, one row per number with how
    // many rows share it; a row with a NULL number forms its own group, and since an equality with
    // NULL is never true it is reported as headerless too.
    const auto noHeader = [&](const QString &rows, const QString &table) {
        add(QStringLiteral("SELECT '%1', theNum, n FROM (SELECT theNum, count(*) AS n FROM %1 GROUP BY theNum) x"
                           " WHERE NOT EXISTS (SELECT 1 FROM %2 h WHERE h.theNum = x.theNum) ORDER BY theNum")
                .arg(rows, table));
    };
    for (const Trading &t : trading) {
        const QString table = QString::fromLatin1(t.table);
        const QString settlement = QString::fromLatin1(t.settlement);
        // Only UJH and UXS bills can be pre-stored, so only they are limited to posted bills; for
        // the others the condition is always true.
        const QString preStorable = table == QLatin1String("UJH") || table == QLatin1String("UXS") ? posted : QStringLiteral("(1 = 1)");
        // Header total against the sum of its lines, header quantity against the summed line
        // quantities, and total less paid against the open amount. E.g. total 6, paid 0, open 7
        // gives 6 - 0 - 7 = -1 and the row is listed. A NULL in a compared column makes that
        // comparison NULL, which WHERE treats as false, so such a header appears only if another
        // comparison fails; the check must agree.
        if (rule == Totals)
            add(QStringLiteral("SELECT h.theNum, h.theHJ, coalesce(l.s, 0), h.theCount, coalesce(l.c, 0), h.theSJ, h.%2"
                               " FROM %1 h LEFT JOIN (SELECT theNum, sum(theSum) AS s, sum(theCount) AS c FROM %1_List"
                               " GROUP BY theNum) l ON l.theNum = h.theNum WHERE abs(h.theHJ - coalesce(l.s, 0)) > 0.0005"
                               " OR abs(h.theCount - coalesce(l.c, 0)) > 0.0005 OR abs(h.theHJ - h.theSJ - h.%2) > 0.00005"
                               " ORDER BY h.theNum")
                    .arg(table, QString::fromLatin1(t.open)));
        // For a bill the condition admits, paid must equal the summed settlement money; a
        // pre-stored bill must have no settlement rows at all, whatever their sum.
        if (rule == Settled)
            add(QStringLiteral("SELECT h.theNum, h.theSJ, coalesce(m.s, 0), coalesce(m.n, 0) FROM %1 h"
                               " LEFT JOIN (SELECT theNum, sum(theMoney) AS s, count(*) AS n FROM %2 GROUP BY theNum) m"
                               " ON m.theNum = h.theNum WHERE (%3 AND abs(h.theSJ - coalesce(m.s, 0)) > 0.00005)"
                               " OR (NOT %3 AND coalesce(m.n, 0) > 0) ORDER BY h.theNum")
                    .arg(table, settlement, preStorable));
        // Settlement rows whose number has no header, per trading table.
        if (rule == OrphanSettlements)
            noHeader(settlement, table);
    }
    // Every goods bill kind; the assembly bill keeps its lines in two tables, and UCZ_O_List
    // stands for its lines in the totals and line checks.
    for (const char *t : {"UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ"}) {
        const QString table = QString::fromLatin1(t);
        const bool assembly = table == QLatin1String("UCZ");
        const QString lines = assembly ? QStringLiteral("UCZ_O_List") : table + QStringLiteral("_List");
        // Transfer, loss and gain bills have no open amount, so two NULL columns keep these rows
        // as wide as the trading rows above.
        if (rule == Totals && (table == QLatin1String("UDB") || table == QLatin1String("UBS") || table == QLatin1String("UBY")))
            add(QStringLiteral("SELECT h.theNum, h.theSum, coalesce(l.s, 0), h.theCount, coalesce(l.c, 0), NULL, NULL"
                               " FROM %1 h LEFT JOIN (SELECT theNum, sum(theSum) AS s, sum(theCount) AS c FROM %2"
                               " GROUP BY theNum) l ON l.theNum = h.theNum WHERE abs(h.theSum - coalesce(l.s, 0)) > 0.0005"
                               " OR abs(h.theCount - coalesce(l.c, 0)) > 0.0005 ORDER BY h.theNum")
                    .arg(table, lines));
        // A live bill (theDel NULL counts as live) that is posted, where that applies, yet has no
        // lines; an assembly bill is listed when either of its two sides has none.
        if (rule == Lines) {
            QString none = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 l WHERE l.theNum = h.theNum)").arg(lines);
            if (assembly)
                none += QStringLiteral(" OR NOT EXISTS (SELECT 1 FROM UCZ_I_List l WHERE l.theNum = h.theNum)");
            const bool preStorable = table == QLatin1String("UJH") || table == QLatin1String("UXS");
            add(QStringLiteral("SELECT '%1', h.theNum FROM %1 h WHERE coalesce(h.theDel, '') <> '是' AND %2 AND (%3)"
                               " ORDER BY h.theNum")
                    .arg(table, preStorable ? posted : QStringLiteral("(1 = 1)"), none));
        }
        // Lines whose number has no header; for the assembly, both of its line tables are
        // searched.
        if (rule == OrphanLines) {
            noHeader(lines, table);
            if (assembly)
                noHeader(QStringLiteral("UCZ_I_List"), table);
        }
    }
    return out;
}

} // namespace

class TstConsistencyCheck : public QObject
{
    Q_OBJECT

    TestDb *m_db = nullptr;
    // Ids of the shop's units, goods and warehouses that prepare made, used to build the
    // hand-written bill and the faults.
    RandomBills::Shop m_shop;
    QString m_preStored;   // a pre-stored purchase receipt

private slots:
    // Builds the books once for every test: 400 random steps of saving, settling and deleting,
    // then one pre-stored purchase receipt saved through the service.
    void initTestCase()
    {
        m_db = new TestDb;
        m_shop = RandomBills::prepare(11);
        RandomBills bills(m_shop, 11);
        for (int i = 0; i < 400; ++i)
            bills.step();
        // Without enough settlements and deletions the rules on settlement rows and deleted bills
        // would have little to check.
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
        // The amount is price times quantity, 3 × 2 = 6, so the line itself is consistent.
        l.amount = QStringLiteral("6");
        b.lines = {l};
        m_preStored = PurchaseReceiptService::save(b);
        QVERIFY(!m_preStored.isEmpty());
    }

    // Deleting the test database ends every test in this class, so nothing after this may use it.
    void cleanupTestCase() { delete m_db; }

    // Every kind was saved, and some of each deleted; every rule holds.
    void booksHold()
    {
        // Each bill kind must have both live and deleted headers, so each rule meets both cases.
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
        // One rule per enumerator of Rule; a different count means the enum no longer matches the
        // check.
        QCOMPARE(rules.size(), 19);
        QVERIFY2(ConsistencyCheck::allHold(rules), qPrintable(describe(rules)));
        // The report lists the rules in order, and the first one, the stock quantity rule, is
        // marked as holding.
        QVERIFY(ConsistencyCheck::report(rules).startsWith(QStringLiteral("✓ 库存数量")));
        // The units were registered with openings, kept beside them: without them the
        // balances would not add up.
        QVERIFY(TestDb::count(QStringLiteral("SUnitsQC")) > 0);
        // At least one unit's balance now differs from its opening, so the Balance rule really
        // depends on the kept openings.
        QVERIFY(TestDb::count(QStringLiteral("SUnits u JOIN SUnitsQC o ON o.UID = u.ID"),
                              QStringLiteral("o.theYS <> u.theYS OR o.theYF <> u.theYF")) > 0);
    }

    // A database made before the openings were kept: opening it derives each unit's
    // opening from its balance and its bills, the very ones the register wrote, and the
    // books check clean; a balance changed by hand afterwards is still found.
    void fileWithoutOpenings()
    {
        // Kept to compare with the openings that are derived again after the table is dropped.
        const QStringList recorded = TestDb::rows(QStringLiteral("SELECT UID, theYS, theYF FROM SUnitsQC ORDER BY UID"));
        Sql::exec(QStringLiteral("DROP TABLE SUnitsQC"));
        if (!TestDb::onServer())
            Sql::exec(QStringLiteral("PRAGMA user_version=1"));
        m_db->reopen();
        if (!TestDb::onServer())
            QCOMPARE(Sql::scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
        // The derived openings equal, row for row, the ones the register wrote.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT UID, theYS, theYF FROM SUnitsQC ORDER BY UID")), recorded);
        QVERIFY(ConsistencyCheck::allHold(ConsistencyCheck::run()));
        // Everything written from here on is rolled back when the guard goes out of scope.
        TransactionGuard guard;   // rolled back: the tests below start from sound books
        // Adding 3 to the receivable of one unit must make Balance list exactly that unit, with
        // its ID in the first cell.
        Sql::exec(QStringLiteral("UPDATE SUnits SET theYS = theYS + 3 WHERE ID = ?"), {m_shop.units.last()});
        const CheckRule balance = ConsistencyCheck::run().at(Balance);
        QCOMPARE(balance.count, 1);
        QCOMPARE(balance.rows.first().first().toLongLong(), m_shop.units.last());
    }

    void fault_data()
    {
        // Each case is the SQL that makes the fault, the rules it must break in enum order, and
        // optionally a cell text that must appear in the rows.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QList<int>>("rules");
        QTest::addColumn<QString>("shown");   // a cell of the first breaking row
        // The lowest-ID ledger row of a purchase receipt that actually moves stock in.
        const QString firstLedger = QStringLiteral("(select min(ID) from SList where theType='采购入库' and ICount <> 0)");
        QTest::newRow("stock off") << QStringList{"update UKC set theCount = theCount + 1 where ID = (select min(ID) from UKC)"}
                                   << QList<int>{Stock} << QString();
        // Removing it leaves the stock total wrong, the running stock of later rows for those
        // goods wrong, and the receipt without its ledger row.
        QTest::newRow("ledger row removed") << QStringList{"delete from SList where ID = " + firstLedger}
                                            << QList<int>{Stock, Running, Ledger} << QStringLiteral("采购入库");
        // Quantities still add up with the type changed, so only the ledger rule sees it.
        QTest::newRow("ledger type wrong") << QStringList{"update SList set theType='采购退货' where ID = " + firstLedger}
                                           << QList<int>{Ledger} << QString();
        // A copy of the last ledger row with zero in and out keeps the stock and running counts,
        // so only the unknown bill number stands out.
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
        // The payment bill loses its fund-flow row, which only the flow rule sees.
        QTest::newRow("fund-flow row removed")
            << QStringList{"delete from UList where ID = (select min(ID) from UList where theType='付款单录入')"}
            << QList<int>{Flow} << QStringLiteral("付款单录入");
        // A fund-flow row naming a receipt number that no bill carries.
        QTest::newRow("fund-flow row of no bill")
            << QStringList{"insert into UList(theDate,theType,theNum,theIn,theOut,MName,UName,IName)"
                           " values('2024-03-05','收款单录入','SK240305-9999',5,0,'现金','','')"}
            << QList<int>{Flow} << QStringLiteral("SK240305-9999");
        // The stored payable of one unit no longer equals what its ledger gives.
        QTest::newRow("payable off") << QStringList{"update SUnits set theYF = theYF + 10 where ID = (select min(ID) from SUnits)"}
                                     << QList<int>{Balance} << QString();
        // A single cent is enough: the balance comparison must not round it away.
        QTest::newRow("receivable off by a cent")
            << QStringList{"update SUnits set theYS = theYS - 0.01 where ID = (select max(ID) from SUnits)"}
            << QList<int>{Balance} << QString();
        QTest::newRow("header quantity off")
            << QStringList{"update UBS set theCount = theCount + 1 where ID = (select min(ID) from UBS)"}
            << QList<int>{Totals} << QString();
        // The open amount is raised alone: total less paid no longer equals it, and the unit's
        // balance moves with it.
        QTest::newRow("open amount not total less paid")
            << QStringList{"update UXS_O set theYF = theYF + 1 where ID = (select min(ID) from UXS_O where theDel='否')"}
            << QList<int>{Balance, Totals} << QString();
        // Moving paid down and open up by the same 1 keeps total less paid equal to open, so
        // Totals holds; the settlement rows no longer sum to paid, and the balance is off.
        QTest::newRow("paid and open moved together")
            << QStringList{"update UXS_O set theYF = theYF + 1, theSJ = theSJ - 1 where ID = (select min(ID) from UXS_O where theDel='否')"}
            << QList<int>{Balance, Settled} << QString();
        // The settlement money disagrees both with the bill's paid amount and with its fund-flow
        // row.
        QTest::newRow("settlement sum off")
            << QStringList{"update UXS_SK set theMoney = theMoney + 2 where ID = (select min(ID) from UXS_SK)"}
            << QList<int>{Flow, Settled} << QString();
        // The amount in words no longer matches the amount.
        QTest::newRow("amount in words wrong")
            << QStringList{"update UFK set theDX = '壹元整' where ID = (select min(ID) from UFK)"}
            << QList<int>{Words} << QStringLiteral("壹元整");
        // A live assembly loses one side of its lines, which breaks Lines and the ledger that
        // those lines should have written.
        QTest::newRow("posted bill without lines")
            << QStringList{"delete from UCZ_I_List where theNum = (select min(theNum) from UCZ where theDel='否')"}
            << QList<int>{Ledger, Lines} << QString();
        // The unique index has to go first or the insert would be refused; copying a pre-stored,
        // live receipt breaks only Unique.
        QTest::newRow("duplicate number")
            << QStringList{"drop index UJH_theNum",
                           "insert into UJH(theNum,theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,theHJ,"
                           "theSJ,theYF,theCount,theDX,theYC) select theNum,theDate,myDate,theDel,UName,IName,Remark,WName,"
                           "UID,MName,AName,theHJ,theSJ,theYF,theCount,theDX,theYC from UJH where theYC='是' and theDel='否'"
                           " and theNum = (select max(theNum) from UJH where theYC='是' and theDel='否')"}
            << QList<int>{Unique} << QString();
        // A line under a number that no header has.
        QTest::newRow("orphan line")
            << QStringList{"insert into UBY_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH) values('BY240305-9999',1,1,1,1,'',1)"}
            << QList<int>{OrphanLines} << QStringLiteral("BY240305-9999");
        // A settlement row under a number that no header has.
        QTest::newRow("orphan settlement row")
            << QStringList{"insert into UJH_FK(theNum,theMoney,AName,theFKR,FKDate,Remark) values('CG240305-9999',5,'现金','掌柜','2024-03-05','')"}
            << QList<int>{OrphanSettlements} << QStringLiteral("CG240305-9999");
        // A finished stock take naming a gain bill that does not exist.
        QTest::newRow("finished count naming no bill")
            << QStringList{"insert into UPD(theNum,theDate,WName,UName,IName,Remark,theState,theStart,theEnd,FName,theScope,"
                           "theBY,theBS) values('PD240305-9999','2024-03-05','商品仓库','','','','已完成','','','','',"
                           "'BY240305-9999','')"}
            << QList<int>{StockTakes} << QStringLiteral("BY240305-9999");
        // A till sale whose sales bill does not exist.
        QTest::newRow("till sale without its bill")
            << QStringList{"insert into URetailSale(theNum,theDate,IName,theCash,theChange) values('XS240305-9999','2024-03-05','',10,2)"}
            << QList<int>{Till} << QStringLiteral("XS240305-9999");
        // The line claims 24 base units per carton but keeps the base quantity equal to the carton
        // count; e.g. 5 cartons would need 120 base units, not 5.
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
        // The fault lives only until this guard rolls back at the end of the case, so each case
        // starts from the same books.
        TransactionGuard guard;
        for (const QString &s : statements)
            Sql::exec(s);
        const QList<CheckRule> result = ConsistencyCheck::run();
        // Exactly these rules must break, and no others.
        QCOMPARE(broken(result), rules);
        const CheckRule &first = result.at(rules.first());
        QVERIFY(!first.rows.isEmpty());
        // Each row of the first broken rule must have one cell per column heading.
        QCOMPARE(first.rows.first().size(), first.columns.size());
        // The expected text may appear in any cell of any broken rule's rows.
        if (!shown.isEmpty()) {
            bool found = false;
            for (int rule : rules)
                for (const QVariantList &row : result.at(rule).rows)
                    for (const QVariant &v : row)
                        found = found || v.toString() == shown;
            QVERIFY2(found, qPrintable(describe(result)));
        }
        // The report marks the first broken rule as failing, next to its caption.
        QVERIFY(ConsistencyCheck::report(result).contains(QStringLiteral("✗ ") + first.caption));
    }

    // The row limit keeps the first rows and still counts them all.
    void rowLimit()
    {
        // Every stock row is made wrong at once, so the stock rule has one row per UKC row.
        TransactionGuard guard;
        Sql::exec("update UKC set theCount = theCount + 1");
        const int stockRows = TestDb::count(QStringLiteral("UKC"));
        // With a limit of 3 the rule returns three rows but counts them all; e.g. 50 stock rows
        // give count 50, three rows, and 47 more named in the report.
        const CheckRule stock = ConsistencyCheck::run(3).at(Stock);
        QCOMPARE(stock.count, stockRows);
        QCOMPARE(stock.rows.size(), 3);
        QVERIFY(ConsistencyCheck::report({stock}).contains(QStringLiteral("另有 %1 行").arg(stockRows - 3)));
    }

    // Many faults at once on the rules read from the bill headers: numbers in other case,
    // NULL amounts, a number twice, pre-stored and deleted bills, lines and settlement rows
    // without a header (one without a number). Each rule finds the rows the plain
    // statements find, in their order.
    void billRulesAsPlainStatements()
    {
        // All the faults below are rolled back when the test ends.
        TransactionGuard guard;
        // The modulo updates spread faults over many bills; 0.001 on UDB is just over the 0.0005
        // tolerance; the deleted UXS header leaves its settlement rows orphaned; setting theYC on
        // a settled UJH makes its settlement rows forbidden; the orphan lines use an upper-case, a
        // lower-case and a NULL number.
        for (const char *statement : {
                 "update UXS set theHJ = theHJ + 1 where ID % 7 = 0",
                 "update UXS set theNum = lower(theNum) where ID % 11 = 0",
                 "update UJH set theCount = NULL where ID = (select min(ID) from UJH)",
                 "update UXS_O set theSJ = NULL where ID = (select max(ID) from UXS_O)",
                 "update UCG_O set theYS = theYS + 2 where ID = (select min(ID) from UCG_O where theDel = '否')",
                 "update UDB set theSum = theSum + 0.001 where ID % 3 = 0",
                 "update UXS_SK set theMoney = theMoney + 1 where ID % 5 = 0",
                 "delete from UXS_List where theNum = (select max(theNum) from UXS where theDel = '否')",
                 "delete from UCZ_O_List where theNum = (select max(theNum) from UCZ where theDel = '否')",
                 "delete from UXS where ID = (select min(h.ID) from UXS h where exists (select 1 from UXS_SK k where k.theNum = h.theNum))",
                 "update UJH set theYC = '是' where ID = (select min(h.ID) from UJH h where exists"
                 " (select 1 from UJH_FK f where f.theNum = h.theNum))",
                 "insert into UBY_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH) values('by240305-9998',1,1,1,1,'',1),"
                 " ('BY240305-9998',1,1,2,2,'',2), (NULL,1,1,1,1,'',1)",
                 "insert into UXS_SK(theNum,theMoney,AName,theSKR,SKDate,Remark) values('xs240305-9998',5,'现金','掌柜','2024-03-05','')",
                 "drop index UJH_theNum",
                 "insert into UJH(theNum,theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,theHJ,theSJ,theYF,"
                 "theCount,theDX,theYC) select lower(theNum),theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,"
                 "theHJ + 5,theSJ,theYF,theCount,theDX,theYC from UJH where ID = (select max(ID) from UJH where theDel = '否')"})
            Sql::exec(QString::fromUtf8(statement));
        // A limit high enough that every row comes back, so the whole lists can be compared.
        const QList<CheckRule> result = ConsistencyCheck::run(100000);
        for (int rule : {Totals, Settled, Lines, OrphanLines, OrphanSettlements}) {
            const QStringList plain = plainRows(rule);
            // A rule finding nothing would make the comparison prove nothing.
            QVERIFY2(!plain.isEmpty(), qPrintable(result.at(rule).caption));
            QCOMPARE(result.at(rule).count, plain.size());
            QCOMPARE(texts(result.at(rule)), plain);
        }
        // The modulo updates should have made many totals faults, not just a few.
        QVERIFY(plainRows(Totals).size() > 10);
    }

    // A table whose pages are damaged fails the rules that read it, each with the read's
    // error; a rule that needs only the numbers of the rows reads them from their index.
    void damagedTable_data()
    {
        // The rows name the expected broken rules in enum order, each ending with File, the check
        // of the file itself.
        QTest::addColumn<QString>("btree");   // the table or index whose pages are overwritten
        QTest::addColumn<QList<int>>("rules");
        QTest::newRow("settlement rows") << QStringLiteral("UXS_SK") << QList<int>{Flow, Settled, Till, File};
        QTest::newRow("lines of the assembly") << QStringLiteral("UCZ_I_List") << QList<int>{Ledger, UnitLines, File};
        QTest::newRow("headers") << QStringLiteral("UXS")
                                 << QList<int>{Ledger, Flow, Balance, Totals, Settled, Words, Lines, File};
    }

    void damagedTable()
    {
        QFETCH(QString, btree);
        QFETCH(QList<int>, rules);
        if (TestDb::onServer())
            QSKIP("a damaged database file: the server keeps no file of ours to damage");
        // Any copy left by an earlier run is removed first, because VACUUM INTO does not write
        // over a non-empty existing file.
        const QString copy = m_db->appPath() + QStringLiteral("damaged-%1.edb").arg(btree);
        QFile::remove(copy);
        Sql::exec(QStringLiteral("VACUUM INTO ?"), {copy});
        const QString live = Database::filePath();
        // The copy is opened to read its own leaf pages from dbstat, since vacuuming can place the
        // table on other page numbers than in the live file.
        QVERIFY(Database::open(copy, false).ok);
        QList<qint64> copyPages;
        for (const QString &p : TestDb::rows(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf'"
                                                            " ORDER BY pageno"),
                                             {btree}))
            copyPages.append(p.toLongLong());
        // The live file is reopened before the copy is written to, so the copy is not open while
        // its pages are overwritten.
        QVERIFY(Database::open(live, false).ok);
        QVERIFY(!copyPages.isEmpty());
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qint64 page : copyPages) {
            // Pages are numbered from 1 and taken as 4096 bytes, so page 3 starts at byte 8192.
            f.seek((page - 1) * 4096);
            f.write(QByteArray(4096, '\x5a'));
        }
        f.close();
        // The damaged copy is checked, then the live file is reopened before any assertion, so the
        // tests that follow never run against the copy.
        QVERIFY(Database::open(copy, false).ok);
        const QList<CheckRule> result = ConsistencyCheck::run();
        QVERIFY(Database::open(live, false).ok);
        QVERIFY2(broken(result) == rules, qPrintable(describe(result)));
        // A rule whose read failed shows a single error column instead of its usual columns.
        for (int rule : rules)
            if (rule != File)
                QCOMPARE(result.at(rule).columns, QStringList{QStringLiteral("错误")});
    }

    // Damaged pages are the file check's: the copy is damaged in the middle, past the
    // pages that name the tables.
    void damagedFile()
    {
        if (TestDb::onServer())
            QSKIP("a damaged database file: the server keeps no file of ours to damage");
        const QString copy = m_db->appPath() + QStringLiteral("damaged.edb");
        Sql::exec(QStringLiteral("VACUUM INTO ?"), {copy});
        qint64 ledgerRoot = 0;
        {
            // A separate named connection reads the copy's schema without touching the connection
            // the program uses; its scope ends before removeDatabase so nothing is still using it.
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            probe.setDatabaseName(copy);
            QVERIFY(probe.open());
            QSqlQuery q(probe);
            QVERIFY(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'SList'")) && q.next());
            ledgerRoot = q.value(0).toLongLong();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        // The copy must be large enough to damage its middle, and the ledger's root must not be
        // page 1, where the tables are named.
        QVERIFY(f.size() / pageSize > 20 && ledgerRoot > 1);
        f.seek(pageSize * (ledgerRoot - 1));
        // Four pages are overwritten starting at the ledger table's root page.
        f.write(QByteArray(pageSize * 4, '\x5a'));
        f.close();
        const QString live = Database::filePath();
        QVERIFY(Database::open(copy, false).ok);
        const QList<CheckRule> result = ConsistencyCheck::run();
        // Other rules may fail as well; what is required is that the file check reports the
        // damage.
        QVERIFY(broken(result).contains(File));
        QVERIFY(Database::open(live, false).ok);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstConsistencyCheck)
#include "tst_consistency_check.moc"
