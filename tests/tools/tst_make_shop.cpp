// The generated shop: its books hold together, a fault in them is found, the same seed
// gives the same books, and the program writes the file only when the checks pass.
#include "bills/entry/money_bill_service.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/sales_issue_service.h"
#include "masterdata/goods_service.h"
#include "masterdata/units_service.h"
#include "shop_checks.h"
#include "shop_generator.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "storage/sql.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small shop: a year at a twentieth of the size, enough for every kind of bill.
ShopOptions smallShop(quint64 seed)
{
    ShopOptions o;
    o.years = 1;
    // Scale 0.05 is the twentieth of a full shop; sameSeedSameBooks checks that the seed given
    // here fixes every row.
    o.scale = 0.05;
    o.seed = seed;
    return o;
}

ShopSummary build(const QString &file, quint64 seed)
{
    Database::Result r = Database::create(file);
    if (r.ok)
        r = Database::open(file, false);
    if (!r.ok)
        qFatal("%s", qPrintable(r.message));
    const ShopSummary s = ShopGenerator::fill(smallShop(seed));
    // Closed so that later tests can open m_file or copy it from disk.
    Database::close();
    return s;
}

void open(const QString &file)
{
    const Database::Result r = Database::open(file, false);
    if (!r.ok)
        qFatal("%s", qPrintable(r.message));
}

// Every table's rows, the administrator's salted password hash left out.
QByteArray digest()
{
    // Each value is hashed as text followed by '|', with the columns in schema order and the rows
    // in ID order. The separator keeps the values "ab","c" apart from "a","bc", so any changed
    // value, order or row count changes the hash. thePass is left out because its salt differs
    // from one build to the next.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const Schema::TableDef &t : Schema::tables()) {
        QStringList cols = t.columns;
        cols.removeAll(QStringLiteral("thePass"));
        QSqlQuery q = Sql::exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(cols.join(','), t.name));
        while (q.next())
            for (int i = 0; i < cols.size(); ++i)
                h.addData(q.value(i).toString().toUtf8() + '|');
    }
    return h.result();
}

int count(const QString &statement) { return Sql::scalar(statement).toInt(); }

// What each column of a row holds, as a reader can tell: NULL, an empty text, a text or a
// number (SQLite keeps whole numbers of a numeric column as integers, so both count alike).
QStringList shape(const QString &table, const QString &where, const QVariantList &values)
{
    // Takes the newest matching row (highest ID), so a row a service has just saved wins over
    // older ones with the same key.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY ID DESC LIMIT 1").arg(table, where), values);
    if (!q.next())
        return {QStringLiteral("no row in ") + table};
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        // For example, Remark '' gives '', a name gives text, and a price stored as 3 or as 2.5
        // gives number.
        const QString kind = v.isNull() ? QStringLiteral("NULL")
            : v.typeId() == QMetaType::QString ? (v.toString().isEmpty() ? QStringLiteral("''") : QStringLiteral("text"))
                                                : QStringLiteral("number");
        // ID is left out because it always differs between the generated row and the service row
        // being compared.
        if (q.record().fieldName(i) != QLatin1String("ID"))
            out.append(q.record().fieldName(i) + QLatin1Char('=') + kind);
    }
    return out;
}

// A posted bill of one line, partly paid, as an entry window hands it to its save.
EntryBill oneLineBill(qint64 unitId, qint64 goodsId, bool sales)
{
    EntryBill b;
    b.unitId = unitId;
    b.unitName = Sql::scalar(QStringLiteral("SELECT theName FROM SUnits WHERE ID = ?"), {unitId}).toString();
    b.billDate = myWorkDate;
    b.ware = QStringLiteral("商品仓库");
    b.handler = QStringLiteral("掌柜");
    b.method = QStringLiteral("现金");
    b.person = QStringLiteral("掌柜");
    b.remark = QStringLiteral("");
    // One is paid of the line's 2.5, so the bill stays partly open; this matches the generated
    // rows chosen with theSJ > 0 and theYF or theYS > 0.
    b.paid = QStringLiteral("1");
    EntryLine l;
    l.row = 1;
    l.goodsId = goodsId;
    l.code = QStringLiteral("c");
    l.name = QStringLiteral("n");
    // The grid fills the unit a line is keyed in: here the goods' base unit.
    l.unit = Sql::scalar(QStringLiteral("SELECT theUnit FROM SShop WHERE ID = ?"), {goodsId}).toString();
    l.factor = QStringLiteral("1");
    l.price = QStringLiteral("2.5");
    l.quantity = QStringLiteral("1");
    l.amount = QStringLiteral("2.5");
    l.remark = QStringLiteral("");
    // Only sales lines carry a discount and a purchase price; a receipt line keeps the EntryLine
    // defaults.
    if (sales) {
        l.discount = QStringLiteral("100");
        l.purchasePrice = QStringLiteral("1");
    }
    b.lines = {l};
    return b;
}

} // namespace

class TstMakeShop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The shop is built once with seed 7; every test then opens m_file or works on a copy of
        // it.
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("shop.edb"));
        m_summary = build(m_file, 7);
    }

    // Closing after each test lets the next one open or copy a file with no connection still
    // holding it.
    void cleanup() { Database::close(); }

    void booksHoldTogether()
    {
        open(m_file);
        // An empty list means that no check found anything.
        QCOMPARE(ShopChecks::run(), QStringList());
        for (const char *t : {"UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ", "UFK", "USK"})
            QVERIFY2(count(QStringLiteral("SELECT count(*) FROM %1").arg(t)) > 0, t);
        const int bills = int(m_summary.bills);
        const int sales = count("SELECT count(*) FROM UXS");
        // Sales must be over half and under seven tenths of all bills; with 1000 bills, 501 to 699
        // pass.
        QVERIFY2(sales > bills / 2 && sales < bills * 7 / 10, qPrintable(QString::number(sales)));
        QVERIFY(count("SELECT count(*) FROM UXS WHERE theYC='是'") > 0);
        QVERIFY(count("SELECT count(*) FROM UJH WHERE theDel='是'") + count("SELECT count(*) FROM UXS WHERE theDel='是'") > 0);
        // Settled in part later: a settlement row dated after its bill's working date.
        QVERIFY(count("SELECT count(*) FROM UJH_FK f JOIN UJH h ON h.theNum = f.theNum WHERE f.FKDate > h.theDate") > 0);
        QVERIFY(count("SELECT count(*) FROM UXS_SK f JOIN UXS h ON h.theNum = f.theNum WHERE f.SKDate > h.theDate") > 0);
        // At this seed and scale the master data has fixed sizes.
        QCOMPARE(count("SELECT count(*) FROM SShop"), 1000);
        QCOMPARE(count("SELECT count(*) FROM SType"), 60);
        QCOMPARE(count("SELECT count(*) FROM SWare"), 3);
        QCOMPARE(count("SELECT count(*) FROM SStaff"), 5);
    }

    // A fifth of the goods are kept by batch: received in dated batches, issued from them
    // (a line split over its batches earliest expiry first), expired stock written off.
    void batches()
    {
        open(m_file);
        const int kept = count("SELECT count(*) FROM SShop WHERE theBatch = 1 AND theLife > 0");
        // A fifth of 1000 goods is 200; 151 to 249 are accepted.
        QVERIFY2(kept > 150 && kept < 250, qPrintable(QString::number(kept)));
        // Every other goods item has both flags off, so no item has only one of theBatch and
        // theLife set.
        QCOMPARE(count("SELECT count(*) FROM SShop WHERE theBatch = 0 AND theLife = 0"), 1000 - kept);
        // Batch receipt lines must carry a batch number and an expiry of made plus life days; for
        // example, made 2024-03-01 with a life of 30 gives 2024-03-31.
        QCOMPARE(count("SELECT count(*) FROM UJH_List l JOIN SShop g ON g.ID = l.SID WHERE g.theBatch = 1"
                       " AND (l.thePH = '' OR l.theExpire <> date(l.theMade, '+' || g.theLife || ' days'))"), 0);
        // The ledger carries a batch number exactly for the goods kept by batch.
        QCOMPARE(count("SELECT count(*) FROM SList l JOIN SShop g ON g.ID = l.SID WHERE (g.theBatch = 1) <> (l.thePH <> '')"), 0);
        QVERIFY(count("SELECT count(*) FROM UBatch WHERE theCount > 0") > 100);
        QVERIFY(count("SELECT count(*) FROM UBS WHERE Remark = '过期报损'") > 0);
        // Sales lines split over batches: the parts of a line in the order the batches were
        // taken, the unexpired ones earliest expiry first, then the expired ones.
        QVERIFY(count("SELECT count(*) FROM (SELECT theNum, SID FROM UXS_List GROUP BY theNum, SID HAVING count(*) > 1)") > 10);
        // For consecutive parts a and b of one line (theBH and theBH + 1), it is wrong for a to be
        // expired when b is not. When both are in the same state, it is wrong for a to expire
        // later than b. Comparisons yield 0 or 1, so the > on them means expired before unexpired.
        QCOMPARE(count("SELECT count(*) FROM UXS_List a JOIN UXS_List b ON b.theNum = a.theNum AND b.SID = a.SID"
                       " AND b.theBH = a.theBH + 1 JOIN UXS h ON h.theNum = a.theNum"
                       " WHERE (a.theExpire < h.theDate) > (b.theExpire < h.theDate)"
                       " OR ((a.theExpire < h.theDate) = (b.theExpire < h.theDate) AND a.theExpire > b.theExpire)"), 0);
    }

    // Each check finds the fault it is there for.
    void faultIsFound_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("check");
        QTest::newRow("stock off its ledger") << "UPDATE UKC SET theCount = theCount + 1 WHERE ID = 5" << "check: 库存数量";
        QTest::newRow("ledger row lost")
            << "DELETE FROM SList WHERE ID = (SELECT max(ID) FROM SList WHERE theType = '销售出库')" << "check: 商品台账";
        QTest::newRow("running stock wrong") << "UPDATE SList SET WCount = WCount + 2 WHERE ID = 10" << "ledger:";
        QTest::newRow("fund-flow row lost")
            << "DELETE FROM UList WHERE ID = (SELECT min(ID) FROM UList WHERE theType = '销售出库录入')" << "check: 资金流水";
        QTest::newRow("payment amount off") << "UPDATE UList SET theOut = theOut + 1 WHERE theType = '付款单录入'"
                                            << "check: 资金流水";
        QTest::newRow("payable off") << "UPDATE SUnits SET theYF = theYF + 5 WHERE ID = 2" << "check: 往来单位";
        QTest::newRow("settled twice") << "UPDATE UJH SET theYF = theYF - 1, theSJ = theSJ + 1 WHERE ID = 3"
                                       << "check: 往来单位";
        QTest::newRow("header total off") << "UPDATE UDB SET theSum = theSum + 1 WHERE ID = 1" << "check: 单据合计";
        QTest::newRow("number skips") << "UPDATE UFK SET theNum = substr(theNum, 1, 9) || '9999' WHERE ID = 1"
                                      << "numbering:";
        QTest::newRow("goods code skips") << "UPDATE SShop SET theNum = theNum || '1' WHERE ID = 4" << "numbering:";
        QTest::newRow("batch stock off its ledger")
            << "UPDATE UBatch SET theCount = theCount + 1 WHERE ID = (SELECT max(ID) FROM UBatch)" << "check: 批次库存";
    }
    void faultIsFound()
    {
        QFETCH(QString, fault);
        QFETCH(QString, check);
        // Each row starts from a fresh copy of the untouched books; the old copy is removed first
        // because QFile::copy does not overwrite.
        const QString copy = m_dir.filePath(QStringLiteral("fault.edb"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_file, copy));
        open(copy);
        Sql::exec(fault);
        const QStringList findings = ShopChecks::run();
        // The check's text must begin one of the findings, so a fault reported by another check
        // alone does not pass.
        QVERIFY2(!findings.filter(QRegularExpression(QStringLiteral("^") + check)).isEmpty(),
                 qPrintable(findings.join('\n')));
    }

    // The generator's rows hold what the program's own saves write in each column: a
    // purchase receipt, a sales issue and a payment bill saved through their services, and
    // a goods item and a trading unit through theirs, next to the generator's rows.
    void rowsAsTheServicesWriteThem()
    {
        const QString copy = m_dir.filePath(QStringLiteral("services.edb"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_file, copy));
        open(copy);
        // The session is set up as TestDb's constructor does.
        FindDept();
        myUserName = QStringLiteral("系统管理员");
        // The working date is a day after the last generated sale, so the new bills come after
        // every generated one.
        myWorkDate = QDate::fromString(Sql::scalar("SELECT max(theDate) FROM UXS").toString(), Qt::ISODate)
                         .addDays(1).toString(Qt::ISODate);
        // The goods item must have at least one in stock in 商品仓库 so that the sale of one can be
        // saved.
        const qint64 goods = Sql::scalar("SELECT SID FROM UKC WHERE WName = '商品仓库' AND theCount >= 1 ORDER BY ID LIMIT 1").toLongLong();
        const qint64 supplier = Sql::scalar("SELECT ID FROM SUnits WHERE theType = '供应商' LIMIT 1").toLongLong();
        const qint64 customer = Sql::scalar("SELECT ID FROM SUnits WHERE theType = '客户' AND theName <> '零售客户' LIMIT 1").toLongLong();
        EntryCheck refusal;
        const QString jh = PurchaseReceiptService::save(oneLineBill(supplier, goods, false), &refusal);
        QVERIFY2(!jh.isEmpty(), qPrintable(refusal.message));
        const QString xs = SalesIssueService::save(oneLineBill(customer, goods, true), &refusal);
        QVERIFY2(!xs.isEmpty(), qPrintable(refusal.message));
        MoneyBill pay;
        pay.unitId = supplier;
        pay.unitName = Sql::scalar("SELECT theName FROM SUnits WHERE ID = ?", {supplier}).toString();
        pay.billDate = myWorkDate;
        pay.handler = QStringLiteral("掌柜");
        pay.amount = QStringLiteral("5");
        pay.method = QStringLiteral("现金");
        pay.remark = QStringLiteral("");
        const QString fk = MoneyBillService::save(MoneyBillService::Payment, pay, &refusal);
        QVERIFY2(!fk.isEmpty(), qPrintable(refusal.message));
        // Goods kept by batch: a receipt into a new dated batch, a sale taken from the batches.
        const qint64 batchGoods = Sql::scalar("SELECT SID FROM UBatch WHERE WName = '商品仓库' AND theCount >= 1 ORDER BY ID LIMIT 1").toLongLong();
        EntryBill in = oneLineBill(supplier, batchGoods, false);
        // A new batch, T1, made ten days before the working date.
        in.lines[0].batch = QStringLiteral("T1");
        in.lines[0].made = QDate::fromString(myWorkDate, Qt::ISODate).addDays(-10).toString(Qt::ISODate);
        const QString jhBatch = PurchaseReceiptService::save(in, &refusal);
        QVERIFY2(!jhBatch.isEmpty(), qPrintable(refusal.message));
        const QString xsBatch = SalesIssueService::save(oneLineBill(customer, batchGoods, true), &refusal);
        QVERIFY2(!xsBatch.isEmpty(), qPrintable(refusal.message));
        GoodsInput g;
        g.name = QStringLiteral("测试商品");
        g.unit = QStringLiteral("个");
        g.purchase = QStringLiteral("2");
        g.sales = QStringLiteral("3");
        g.stockMin = QStringLiteral("0");
        g.stockMax = QStringLiteral("1000");
        g.code = GoodsService::newCode();
        g.category = QStringLiteral("饮用水");
        g.spec = QStringLiteral("550ml");
        g.custom1 = g.custom2 = g.custom3 = g.remark = QStringLiteral("");
        QVERIFY(GoodsService::save(0, g).ok);
        UnitInput u;
        u.name = QStringLiteral("测试单位");
        u.type = QStringLiteral("客户");
        u.contact = QStringLiteral("张三");
        u.phone = QStringLiteral("13800000000");
        u.address = QStringLiteral("杭州市人民路1号");
        u.remark = QStringLiteral("");
        u.receivable = QStringLiteral("0");
        u.payable = QStringLiteral("0");
        QVERIFY(UnitsService::save(0, u).ok);

        // For each table, the newest generated row is found with `generated` and the row the
        // service saved is found with `service`, both using num. The extra conditions in
        // `generated` pick a row of the same kind as the service's, for example an unpaid-off
        // receipt with no remark. Their column shapes must match.
        const struct {
            const char *table, *service, *generated;
            QVariant num;
        } rows[] = {
            {"UJH", "theNum = ?", "theNum <> ? AND theYC = '否' AND theSJ > 0 AND theYF > 0 AND Remark = ''", jh},
            {"UJH_List", "theNum = ?", "theNum <> ? AND Remark = '' AND thePH = ''", jh},
            {"UJH_FK", "theNum = ?", "theNum <> ?", jh},
            {"SList", "theNum = ?", "theNum <> ? AND theType = '采购入库' AND thePH = ''", jh},
            {"UList", "theNum = ?", "theNum <> ? AND theType = '采购入库录入'", jh},
            {"UXS", "theNum = ?", "theNum <> ? AND theYC = '否' AND theSJ > 0 AND theYS > 0 AND Remark = ''", xs},
            {"UXS_List", "theNum = ?", "theNum <> ? AND Remark = '' AND thePH = ''", xs},
            {"UXS_SK", "theNum = ?", "theNum <> ?", xs},
            {"SList", "theNum = ?", "theNum <> ? AND theType = '销售出库' AND thePH = ''", xs},
            {"UList", "theNum = ?", "theNum <> ? AND theType = '销售出库录入'", xs},
            {"UFK", "theNum = ?", "theNum <> ? AND Remark = ''", fk},
            {"UJH_List", "theNum = ?", "theNum <> ? AND thePH <> ''", jhBatch},
            {"UXS_List", "theNum = ?", "theNum <> ? AND thePH <> ''", xsBatch},
            {"SList", "theNum = ?", "theNum <> ? AND theType = '销售出库' AND thePH <> ''", xsBatch},
            {"UBatch", "thePH = ?", "thePH <> ?", QStringLiteral("T1")},
            {"UList", "theNum = ?", "theNum <> ? AND theType = '付款单录入'", fk},
            {"SShop", "theName = ?", "theName <> ? AND MName = ''", QStringLiteral("测试商品")},
            {"SUnits", "theName = ?", "theName <> ? AND theType = '客户' AND theName <> '零售客户'", QStringLiteral("测试单位")},
        };
        for (const auto &r : rows) {
            const QString table = QString::fromLatin1(r.table);
            // The table name is put in front of both sides so that a mismatch shows which table it
            // is in.
            QCOMPARE(table + QLatin1Char(' ') + shape(table, QString::fromUtf8(r.generated), {r.num}).join(' '),
                     table + QLatin1Char(' ') + shape(table, QString::fromUtf8(r.service), {r.num}).join(' '));
        }
    }

    void sameSeedSameBooks()
    {
        open(m_file);
        const QByteArray first = digest();
        Database::close();
        const QString again = m_dir.filePath(QStringLiteral("again.edb"));
        // A second build with the same seed must hash equal; a build with seed 8 must not.
        build(again, 7);
        open(again);
        QCOMPARE(digest(), first);
        Database::close();
        const QString other = m_dir.filePath(QStringLiteral("other.edb"));
        build(other, 8);
        open(other);
        QVERIFY(digest() != first);
    }

    // The program: writes DIR/Data/db.edb after its checks, and never over an existing file.
    void commandLine()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/make_shop");
        const QString out = m_dir.filePath(QStringLiteral("shop"));
        // Scale 0.01 keeps the run short.
        const QStringList args = {"--years", "1", "--seed", "7", "--scale", "0.01", "--out", out};
        QProcess p;
        p.start(program, args);
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(out + QStringLiteral("/Data/db.edb")));
        // Once the run ends, no db.edb.building file may be left beside the finished file.
        QVERIFY(!QFile::exists(out + QStringLiteral("/Data/db.edb.building")));
        p.start(program, args);
        QVERIFY(p.waitForFinished(120000));
        // A second run into the same folder must stop with exit code 2 and not write over the
        // file.
        QCOMPARE(p.exitCode(), 2);
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    // Filled by initTestCase; booksHoldTogether measures the sales against its bill count.
    ShopSummary m_summary;
};

QTEST_GUILESS_MAIN(TstMakeShop)
#include "tst_make_shop.moc"
