// The generated shop: its books hold together, a fault in them is found, the same seed
// gives the same books, and the program writes the file only when the checks pass.
#include "shop_checks.h"
#include "shop_generator.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "storage/sql.h"

#include <QCryptographicHash>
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

} // namespace

class TstMakeShop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("shop.edb"));
        m_summary = build(m_file, 7);
    }

    void cleanup() { Database::close(); }

    void booksHoldTogether()
    {
        open(m_file);
        QCOMPARE(ShopChecks::run(m_summary.openings), QStringList());
        for (const char *t : {"UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ", "UFK", "USK"})
            QVERIFY2(count(QStringLiteral("SELECT count(*) FROM %1").arg(t)) > 0, t);
        const int bills = int(m_summary.bills);
        const int sales = count("SELECT count(*) FROM UXS");
        QVERIFY2(sales > bills / 2 && sales < bills * 7 / 10, qPrintable(QString::number(sales)));
        QVERIFY(count("SELECT count(*) FROM UXS WHERE theYC='是'") > 0);
        QVERIFY(count("SELECT count(*) FROM UJH WHERE theDel='是'") + count("SELECT count(*) FROM UXS WHERE theDel='是'") > 0);
        // Settled in part later: a settlement row dated after its bill's working date.
        QVERIFY(count("SELECT count(*) FROM UJH_FK f JOIN UJH h ON h.theNum = f.theNum WHERE f.FKDate > h.theDate") > 0);
        QVERIFY(count("SELECT count(*) FROM UXS_SK f JOIN UXS h ON h.theNum = f.theNum WHERE f.SKDate > h.theDate") > 0);
        QCOMPARE(count("SELECT count(*) FROM SShop"), 1000);
        QCOMPARE(count("SELECT count(*) FROM SType"), 60);
        QCOMPARE(count("SELECT count(*) FROM SWare"), 3);
        QCOMPARE(count("SELECT count(*) FROM SStaff"), 5);
    }

    // Each check finds the fault it is there for.
    void faultIsFound_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("check");
        QTest::newRow("stock off its ledger") << "UPDATE UKC SET theCount = theCount + 1 WHERE ID = 5" << "stock:";
        QTest::newRow("ledger row lost")
            << "DELETE FROM SList WHERE ID = (SELECT max(ID) FROM SList WHERE theType = '销售出库')" << "ledger:";
        QTest::newRow("running stock wrong") << "UPDATE SList SET WCount = WCount + 2 WHERE ID = 10" << "ledger:";
        QTest::newRow("fund-flow row lost")
            << "DELETE FROM UList WHERE ID = (SELECT min(ID) FROM UList WHERE theType = '销售出库录入')" << "fund flow:";
        QTest::newRow("payment amount off") << "UPDATE UList SET theOut = theOut + 1 WHERE theType = '付款单录入'"
                                            << "fund flow:";
        QTest::newRow("payable off") << "UPDATE SUnits SET theYF = theYF + 5 WHERE ID = 2" << "balances:";
        QTest::newRow("settled twice") << "UPDATE UJH SET theYF = theYF - 1, theSJ = theSJ + 1 WHERE ID = 3"
                                       << "balances:";
        QTest::newRow("header total off") << "UPDATE UDB SET theSum = theSum + 1 WHERE ID = 1" << "totals:";
        QTest::newRow("number skips") << "UPDATE UFK SET theNum = substr(theNum, 1, 9) || '9999' WHERE ID = 1"
                                      << "numbering:";
        QTest::newRow("goods code skips") << "UPDATE SShop SET theNum = theNum || '1' WHERE ID = 4" << "numbering:";
    }
    void faultIsFound()
    {
        QFETCH(QString, fault);
        QFETCH(QString, check);
        const QString copy = m_dir.filePath(QStringLiteral("fault.edb"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_file, copy));
        open(copy);
        Sql::exec(fault);
        const QStringList findings = ShopChecks::run(m_summary.openings);
        QVERIFY2(!findings.filter(QRegularExpression(QStringLiteral("^") + check)).isEmpty(),
                 qPrintable(findings.join('\n')));
    }

    void sameSeedSameBooks()
    {
        open(m_file);
        const QByteArray first = digest();
        Database::close();
        const QString again = m_dir.filePath(QStringLiteral("again.edb"));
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
        const QStringList args = {"--years", "1", "--seed", "7", "--scale", "0.01", "--out", out};
        QProcess p;
        p.start(program, args);
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(out + QStringLiteral("/Data/db.edb")));
        QVERIFY(!QFile::exists(out + QStringLiteral("/Data/db.edb.building")));
        p.start(program, args);
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 2);
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    ShopSummary m_summary;
};

QTEST_GUILESS_MAIN(TstMakeShop)
#include "tst_make_shop.moc"
