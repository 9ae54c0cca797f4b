// What every goods bill save shares, run through the purchase and sales services: a line
// whose quantity was emptied is refused, the header's money figures are stored rounded
// like the balances they post to, and a receipt changes the goods' cost once, when it posts.
#include "bill_fixture.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/sales_issue_service.h"
#include "support/test_db.h"

using namespace BillFixture;

class TstEntrySave : public QObject
{
    Q_OBJECT

    struct Kind
    {
        QString (*save)(const EntryBill &, EntryCheck *);
        const char *header;        // header table
        const char *openColumn;    // open amount of the header and of the unit
        const char *unitType;
        int quantityColumn;
    };
    static Kind kind(const QString &name)
    {
        if (name == QLatin1String("purchase"))
            return {&PurchaseReceiptService::save, "UJH", "theYF", "供应商", 6};
        return {&SalesIssueService::save, "UXS", "theYS", "客户", 7};
    }

    // A final bill of `amounts` (one goods item per line, priced at the amount) with the
    // given quantities, paid `paid`.
    static EntryBill bill(qint64 unit, const QStringList &amounts, const QStringList &quantities,
                          const QString &paid)
    {
        EntryBill b;
        b.unitId = unit;
        b.unitName = QStringLiteral("往来户");
        b.billDate = myWorkDate;
        b.ware = QStringLiteral("商品仓库");
        b.handler = QStringLiteral("店小二");
        b.paid = paid;
        b.method = QStringLiteral("现金");
        b.person = QStringLiteral("掌柜");
        for (int i = 0; i < amounts.size(); ++i) {
            const QString code = QStringLiteral("G%1").arg(i + 1);
            EntryLine l;
            l.row = i + 1;
            l.goodsId = addGoods(code, code, 1, 2);
            l.code = code;
            l.name = code;
            l.price = amounts.at(i);
            l.discount = QStringLiteral("100");
            l.quantity = quantities.at(i);
            l.amount = amounts.at(i);
            b.lines.append(l);
        }
        return b;
    }

private slots:
    void emptyQuantityRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("purchase receipt") << "purchase";
        QTest::newRow("sales issue") << "sales";
    }
    // The quantity cell of a line was emptied after its amount was computed: the save
    // names the line and writes nothing, whether final or pre-stored.
    void emptyQuantityRefused()
    {
        QFETCH(QString, kind);
        const Kind k = TstEntrySave::kind(kind);
        for (const bool preStore : {false, true}) {
            TestDb db;
            signIn();
            myFKC = true;
            const qint64 unit = addUnit(QStringLiteral("往来户"), QString::fromUtf8(k.unitType));
            EntryBill b = bill(unit, {"5", "12", "3"}, {"1", "4", "1"}, "20");
            b.preStore = preStore;
            b.lines[1].row = 3;
            b.lines[1].quantity = QStringLiteral(" ");
            EntryCheck refusal;
            QCOMPARE(k.save(b, &refusal), QString());
            QCOMPARE(refusal.message, QStringLiteral("第 3 行 数量 不能为空，请重新录入！"));
            QCOMPARE(refusal.field, QStringLiteral("grid"));
            QCOMPARE(refusal.row, 3);
            QCOMPARE(refusal.column, k.quantityColumn);
            for (const char *t : {"UJH", "UJH_List", "UXS", "UXS_List", "UKC", "SList", "UList"})
                QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        }
    }

    void headerAmountsRounded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("stored");   // theHJ|theSJ|open|theCount
        QTest::newRow("purchase, paid in part") << "purchase" << QStringList{"10.1", "20.05", "20.05"}
                                                << QStringList{"1", "1", "1"} << "0.3" << "50.2|0.3|49.9|3";
        QTest::newRow("sales, paid in part") << "sales" << QStringList{"10.1", "20.05", "20.05"}
                                             << QStringList{"1", "1", "1"} << "30.15" << "50.2|30.15|20.05|3";
        QTest::newRow("sums of tenths") << "purchase" << QStringList{"0.1", "0.2", "0.3"}
                                        << QStringList{"0.1", "0.2", "0.3"} << "0" << "0.6|0|0.6|0.6";
        QTest::newRow("more than four decimals") << "sales" << QStringList{"1.00004", "2.00004"}
                                                 << QStringList{"1", "1"} << "0" << "3.0001|0|3.0001|2";
    }
    // The stored open amount is exactly what the unit's balance grew by.
    void headerAmountsRounded()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, quantities);
        QFETCH(QString, paid);
        QFETCH(QString, stored);
        const Kind k = TstEntrySave::kind(kind);
        TestDb db;
        signIn();
        myFKC = true;   // sales without stock rows
        const qint64 unit = addUnit(QStringLiteral("往来户"), QString::fromUtf8(k.unitType));
        EntryCheck refusal;
        const QString num = k.save(bill(unit, amounts, quantities, paid), &refusal);
        QVERIFY2(!num.isEmpty(), qPrintable(refusal.message));
        const QString open = QString::fromLatin1(k.openColumn);
        QCOMPARE(TestDb::rows(QStringLiteral("select theHJ,theSJ,%1,theCount from %2").arg(open, k.header)),
                 QStringList{stored});
        QCOMPARE(TestDb::rows(QStringLiteral("select %1 from SUnits where ID=?").arg(open), {unit}),
                 QStringList{stored.section('|', 2, 2)});
        QCOMPARE(TestDb::count(QString::fromLatin1(k.header),
                               QStringLiteral("%1 = (select %1 from SUnits where ID=?)").arg(open), {unit}),
                 1);
    }

    void preStoredReceiptCostsOnce_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("cost");   // after 10 at 5 posted, then 10 at 8 pre-stored and saved final
        QTest::newRow("moving average") << "移动加权平均" << "6.5";
        QTest::newRow("first in first out") << "先进先出" << "5";
        QTest::newRow("last in first out") << "后进先出" << "8";
        QTest::newRow("highest") << "最高单价" << "8";
        QTest::newRow("lowest") << "最低单价" << "5";
        QTest::newRow("purchase price") << "采购单价" << "8";
    }
    // A pre-stored receipt changes no cost, neither by itself nor through the price history
    // of another receipt; saved final, it changes the cost once.
    void preStoredReceiptCostsOnce()
    {
        QFETCH(QString, method);
        QFETCH(QString, cost);
        TestDb db;
        signIn();
        myCB = method;
        const qint64 unit = addUnit(QStringLiteral("往来户"), QStringLiteral("供应商"));
        const qint64 goods = addGoods(QStringLiteral("A1"), QStringLiteral("苹果"), 1, 2);
        const auto receipt = [&](const QString &price, bool preStore, const QString &editNum = QString()) {
            EntryBill b = bill(unit, {}, {}, "0");
            b.editNum = editNum;
            b.preStore = preStore;
            EntryLine l;
            l.row = 1;
            l.goodsId = goods;
            l.price = price;
            l.quantity = QStringLiteral("10");
            l.amount = QString::number(price.toDouble() * 10);
            b.lines.append(l);
            EntryCheck refusal;
            const QString num = PurchaseReceiptService::save(b, &refusal);
            if (num.isEmpty())
                qWarning() << refusal.message;
            return num;
        };
        const auto costs = [goods] {
            return TestDb::rows("select theCB from SShop where ID=?", {goods})
                   + TestDb::rows("select theCount, theCB from UKC where SID=?", {goods});
        };
        QVERIFY(!receipt("5", false).isEmpty());
        QCOMPARE(costs(), (QStringList{"5", "10|5"}));
        const QString pending = receipt("8", true);
        QVERIFY(!receipt("2", true).isEmpty());   // stays pre-stored
        QVERIFY(!receipt("8", true, pending).isEmpty());
        QCOMPARE(costs(), (QStringList{"5", "10|5"}));
        QCOMPARE(receipt("8", false, pending), pending);
        QCOMPARE(costs(), (QStringList{cost, "20|" + cost}));
    }
};

QTEST_MAIN(TstEntrySave)
#include "tst_entry_save.moc"
