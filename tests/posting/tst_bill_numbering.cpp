// Bill numbers and goods codes drawn from the working date, checked against stored rows.
#include "posting/tfrm_dm.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"

#include <QTest>

namespace {
// Stores `n` bill headers in `table` entered on `date`, numbered like the program does.
void addBills(const QString &table, const QString &date, int n, const QString &del = QStringLiteral("否"))
{
    // All of the day's bills go in under one guard, and they are kept only because of the commit
    // at the end; a throw part way leaves none of them stored.
    TransactionGuard g;
    // Counting the rows already stored for the date makes the test numbers continue that day's
    // run, whatever their deleted flag is. For example, 2 stored plus n = 3 adds T2024-03-05-3 to
    // T2024-03-05-5. Only the count matters to the numbering under test, so these numbers need not
    // look like real bill numbers.
    const int start = TestDb::count(table, "theDate = ?", {date});
    for (int i = 1; i <= n; ++i)
        Sql::exec(QStringLiteral("INSERT INTO %1 (theNum, theDate, myDate, theDel) VALUES (?, ?, ?, ?)").arg(table),
                  {QStringLiteral("T%1-%2").arg(date).arg(start + i), date, date, del});
    g.commit();
}

// Each goods row is stored with an empty code. Only the number of SShop rows carrying the date
// counts toward the next goods code.
void addGoods(const QString &date, int n)
{
    for (int i = 0; i < n; ++i)
        Sql::exec("INSERT INTO SShop (theNum, theName, theDate, theDel) VALUES ('', 'x', ?, '否')", {date});
}
} // namespace

class TstBillNumbering : public QObject
{
    Q_OBJECT
private slots:
    void sequence_data();
    void sequence();
    void deletedBillsCount();
    void earlierWorkingDateContinuesItsOwnSequence();
    void goodsCodesAndBillTablesAreIndependent();
    void numberAlreadyTakenFailsLoudly();
    void refusesWhatCannotBeNumbered();
};

// A bill number is the prefix, the working date as yymmdd, the separator, and then the day's row
// count plus one. The count is padded to four digits and grows past four when needed. For example,
// 9 stored rows give 10, which is written "0010", and 9999 stored rows give "10000". The default
// working date here is 2024-03-05.
void TstBillNumbering::sequence_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << 0 << "CG240305-0001";
    QTest::newRow("tenth") << 9 << "CG240305-0010";
    QTest::newRow("999th") << 998 << "CG240305-0999";
    QTest::newRow("10000th has five digits") << 9999 << "CG240305-10000";
}

void TstBillNumbering::sequence()
{
    QFETCH(int, existing);
    QFETCH(QString, expected);
    TestDb db;
    addBills("UJH", "2024-03-05", existing);
    // These three rows sit on the day before. If the count ignored the date, every expected number
    // would be three higher.
    addBills("UJH", "2024-03-04", 3);   // another day's bills do not count
    QCOMPARE(TfrmDM::NewDJNum("UJH", "CG", "-"), expected);
}

// There are 2 live rows and 3 rows flagged deleted, so 5 rows in all. The next number is 6, which
// shows that deleted bills still take up their numbers.
void TstBillNumbering::deletedBillsCount()
{
    TestDb db;
    addBills("UXS", "2024-03-05", 2);
    addBills("UXS", "2024-03-05", 3, QStringLiteral("是"));
    QCOMPARE(TfrmDM::NewDJNum("UXS", "XS", "-"), QStringLiteral("XS240305-0006"));
}

// The working date set on the database chooses which day's rows are counted, even when later days
// hold more rows. Four bills dated 03-01 give 0005. Two goods dated 03-01 give 0003, written as
// yymmdd and four digits with no prefix and no separator.
void TstBillNumbering::earlierWorkingDateContinuesItsOwnSequence()
{
    TestDb db("2024-03-01");
    addBills("UFK", "2024-03-01", 4);
    addBills("UFK", "2024-03-05", 7);
    addGoods("2024-03-01", 2);
    addGoods("2024-03-05", 9);
    QCOMPARE(TfrmDM::NewDJNum("UFK", "FK", "-"), QStringLiteral("FK240301-0005"));
    QCOMPARE(TfrmDM::NewSPNum(), QStringLiteral("2403010003"));
}

// Each table is counted on its own. The three UJH bills do not move the goods code, and the goods
// row does not move the bill count. An empty table starts at 0001, and an empty separator joins
// the date and the count directly.
void TstBillNumbering::goodsCodesAndBillTablesAreIndependent()
{
    TestDb db("2025-12-31");
    QCOMPARE(TfrmDM::NewSPNum(), QStringLiteral("2512310001"));
    addBills("UJH", "2025-12-31", 3);
    addGoods("2025-12-31", 1);
    QCOMPARE(TfrmDM::NewSPNum(), QStringLiteral("2512310002"));
    QCOMPARE(TfrmDM::NewDJNum("UJH", "CG", "-"), QStringLiteral("CG251231-0004"));
    QCOMPARE(TfrmDM::NewDJNum("UCG_O", "CT", "-"), QStringLiteral("CT251231-0001"));
    QCOMPARE(TfrmDM::NewDJNum("USK", "SK", ""), QStringLiteral("SK2512310001"));
}

// The next number comes from the row count, not from the highest stored number. A gap in the day's
// run can therefore hand out a number that is already stored. Only the database's rejection of the
// duplicate insert, shown by the DbError and the unchanged count of 1, keeps the number unique.
void TstBillNumbering::numberAlreadyTakenFailsLoudly()
{
    TestDb db;
    // One bill of the day exists but carries the number the count will draw next
    // (the first was entered and then physically removed by hand).
    Sql::exec("INSERT INTO UJH (theNum, theDate, myDate, theDel) VALUES ('CG240305-0002', '2024-03-05', '2024-03-05', '否')");
    const QString num = TfrmDM::NewDJNum("UJH", "CG", "-");
    QCOMPARE(num, QStringLiteral("CG240305-0002"));
    QVERIFY_THROWS_EXCEPTION(DbError, TfrmDM::mySQL(
        "INSERT INTO UJH (theNum, theDate, myDate, theDel) VALUES (?, '2024-03-05', '2024-03-05', '否')", {num}));
    QCOMPARE(TestDb::count("UJH", "theNum = ?", {num}), 1);
}

// Numbering must throw rather than build a number when the table is not a bill table, when the
// table text carries extra SQL, or when the working date is not a real date.
void TstBillNumbering::refusesWhatCannotBeNumbered()
{
    TestDb db;
    QVERIFY_THROWS_EXCEPTION(DbError, TfrmDM::NewDJNum("SShop", "CG", "-"));
    QVERIFY_THROWS_EXCEPTION(DbError, TfrmDM::NewDJNum("UJH where 1=1 --", "CG", "-"));
    // The working date is a global, so it can be set directly here to a month and day that cannot
    // exist.
    myWorkDate = QStringLiteral("2024-13-40");
    QVERIFY_THROWS_EXCEPTION(DbError, TfrmDM::NewDJNum("UJH", "CG", "-"));
    QVERIFY_THROWS_EXCEPTION(DbError, TfrmDM::NewSPNum());
}

// This runs the private slots in order without a GUI application; each test builds its own TestDb.
QTEST_GUILESS_MAIN(TstBillNumbering)
#include "tst_bill_numbering.moc"
