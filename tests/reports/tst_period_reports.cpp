// The daily, monthly and yearly reports: the set-based fill of UBB gives exactly the figures
// of one summary statement per period and bill table, on random bills with deleted,
// pre-stored and filtered ones; the period keys; the window's checks and progress.
#include "posting/daily_totals.h"
#include "posting/tfrm_dm.h"
#include "reports/period_report.h"
#include "reports/tfrm_bb_period.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"
#include "ui/date_range_edit.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using PeriodReport::Filters;
using PeriodReport::Period;

namespace {
// Random live, deleted and pre-stored bills of every table between two dates.
void fillBills(quint32 seed, const QDate &from, const QDate &to, int perTable)
{
    // The fixed seed makes every run draw the same bills, so a failing data row can be repeated
    // exactly.
    QRandomGenerator rng(seed);
    const auto pick = [&rng](const QStringList &l) { return l.at(int(rng.bounded(int(l.size())))); };
    // bounded(-500, 100000) excludes its upper bound, so amounts run from -5.00 to 999.99 and
    // include some negatives.
    const auto money = [&rng] { return double(rng.bounded(-500, 100000)) / 100.0; };
    // The date offset is drawn with bounded(days + 1), so it runs from 0 to days and the last
    // date, to, can also get bills.
    const qint64 days = from.daysTo(to);
    // All the inserts share one transaction, which only commit() at the end makes permanent.
    TransactionGuard guard;
    for (const PeriodReport::Source &s : PeriodReport::sources()) {
        for (int i = 0; i < perTable; ++i) {
            QStringList cols = {"theNum", "myDate", "theDel", "UName", "IName"};
            // About one bill in eight is marked deleted ("是"), and later one in six of the
            // pre-stored tables' bills is marked pre-stored; the reference run must leave both
            // out.
            QVariantList vals = {s.table + QString::number(i),
                                 from.addDays(rng.bounded(days + 1)).toString("yyyy-MM-dd"),
                                 rng.bounded(8) == 0 ? "是" : "否", pick({"掌柜", "店小二"}), pick({"甲", "乙"})};
            // Optional columns are added only where the source has them, so each table gets just
            // the columns its flags name.
            if (s.preStored) {
                cols << "theYC";
                vals << (rng.bounded(6) == 0 ? "是" : "否");
            }
            if (s.ware) {
                cols << "WName";
                vals << pick({"商品仓库", "分仓"});
            }
            if (s.method) {
                cols << "AName";
                vals << pick({"现金", "银行"});
            }
            for (const QString &c : s.sums) {
                cols << c;
                vals << money();
            }
            // One placeholder per column, e.g. five base columns plus theYC and two sums give nine
            // "?" marks, matching vals in order.
            QStringList marks;
            for (int k = 0; k < cols.size(); ++k)
                marks << "?";
            Sql::exec(QString("insert into %1(%2) values(%3)").arg(s.table, cols.join(','), marks.join(',')), vals);
        }
    }
    guard.commit();
}

// The report as one summary statement per period and bill table, each written by SaveBB.
void referenceRun(Period p, const QStringList &keys, const Filters &f)
{
    // A day key such as "2024-03-05" matches myDate exactly, a month key such as "2024-03" matches
    // its first 7 characters, and a year key such as "2024" matches its first 4.
    const QString cond = p == PeriodReport::Day     ? " AND (myDate = ?)"
                         : p == PeriodReport::Month ? " AND (substr(myDate,1,7) = ?)"
                                                    : " AND (substr(myDate,1,4) = ?)";
    // UBB is emptied first, so afterwards it holds only the rows SaveBB writes for these keys.
    Sql::exec("Delete from UBB");
    for (const QString &k : keys) {
        QVariantMap values;
        for (const PeriodReport::Source &s : PeriodReport::sources()) {
            QStringList cols;
            for (int i = 0; i < s.sums.size(); ++i)
                cols << QString("SUM(%1) AS %2%3").arg(s.sums.at(i), s.prefix).arg(i + 1);
            cols << QString("COUNT(ID) AS %1%2").arg(s.prefix).arg(s.sums.size() + 1);
            // An aggregate without GROUP BY returns one row even for a period with no bills, so
            // the later q.next() always has a row to read.
            QString sql = QString("Select %1 from %2 Where (theDel = '否') ").arg(cols.join(", "), s.table);
            QVariantList v;
            if (s.preStored)
                sql += "AND (theYC = '否') ";
            // The period condition is appended before any filter, and its key is bound first, so
            // the bound values stay in the same order as the "?" marks.
            sql += cond;
            v << k;
            // A filter is used only where its column exists on the table and a value was chosen;
            // an empty filter text means no filter.
            const auto add = [&](bool applies, const QString &value, const QString &fragment) {
                if (applies && !value.isEmpty()) {
                    sql += fragment;
                    v << value;
                }
            };
            add(s.ware, f.ware, " AND (WName = ?) ");
            add(true, f.handler, " AND (UName = ?) ");
            add(true, f.user, " AND (IName = ?) ");
            add(s.method, f.method, " AND (AName = ?) ");
            QSqlQuery q = Sql::exec(sql, v);
            q.next();
            // Each source's figures go into one map by field name, and SaveBB then stores the
            // whole period in one UBB row.
            for (int i = 0; i < q.record().count(); ++i)
                values.insert(Sql::fieldName(q, i), q.value(i));
        }
        TfrmDM::SaveBB(k, values);
    }
}

QStringList ubb()
{
    // Each row comes back as its fields joined with '|', starting with the date, which the later
    // split and section calls depend on.
    return TestDb::rows("select theDate," + DailyTotals::valueColumns().join(',') + " from UBB order by theDate");
}
} // namespace

class TestPeriodReports : public QObject
{
    Q_OBJECT
private slots:
    void periodKeys_data();
    void periodKeys();
    void equalsPerPeriodStatements_data();
    void equalsPerPeriodStatements();
    void saveBBStoresByName();
    void windowRunsAndChecksDates();
};

void TestPeriodReports::periodKeys_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("one day") << int(PeriodReport::Day) << "2024-03-05" << "2024-03-05" << QStringList{"2024-03-05"};
    QTest::newRow("days over new year") << int(PeriodReport::Day) << "2023-12-30" << "2024-01-02"
                                        << QStringList{"2023-12-30", "2023-12-31", "2024-01-01", "2024-01-02"};
    // A start date after the end date gives no keys, not an error.
    QTest::newRow("start after end") << int(PeriodReport::Day) << "2024-03-06" << "2024-03-05" << QStringList{};
    // A month touched only in part by the range still gets its key.
    QTest::newRow("15th to 14th: both months") << int(PeriodReport::Month) << "2024-01-15" << "2024-02-14"
                                               << QStringList{"2024-01", "2024-02"};
    // Stepping month by month from a 31st must still reach December, even though most months have
    // no 31st.
    QTest::newRow("31st to 31st: December kept") << int(PeriodReport::Month) << "2021-01-31" << "2021-12-31"
                                                 << QStringList{"2021-01", "2021-02", "2021-03", "2021-04", "2021-05",
                                                                "2021-06", "2021-07", "2021-08", "2021-09", "2021-10",
                                                                "2021-11", "2021-12"};
    QTest::newRow("within one month") << int(PeriodReport::Month) << "2024-02-03" << "2024-02-20"
                                      << QStringList{"2024-02"};
    QTest::newRow("months over new year") << int(PeriodReport::Month) << "2023-11-01" << "2024-02-29"
                                          << QStringList{"2023-11", "2023-12", "2024-01", "2024-02"};
    QTest::newRow("from the 31st") << int(PeriodReport::Month) << "2024-01-31" << "2024-04-30"
                                   << QStringList{"2024-01", "2024-02", "2024-03", "2024-04"};
    QTest::newRow("two years") << int(PeriodReport::Year) << "2023-01-01" << "2024-12-31"
                               << QStringList{"2023", "2024"};
    QTest::newRow("across a new year") << int(PeriodReport::Year) << "2023-06-01" << "2024-05-31"
                                       << QStringList{"2023", "2024"};
    // Two adjacent days across a new year give both years.
    QTest::newRow("new year's eve to new year's day") << int(PeriodReport::Year) << "2023-12-31" << "2024-01-01"
                                                      << QStringList{"2023", "2024"};
}

void TestPeriodReports::periodKeys()
{
    QFETCH(int, period);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, keys);
    QCOMPARE(PeriodReport::periodKeys(Period(period), QDate::fromString(from, "yyyy-MM-dd"),
                                      QDate::fromString(to, "yyyy-MM-dd")),
             keys);
}

void TestPeriodReports::equalsPerPeriodStatements_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("filters");   // ware, handler, user, method
    const QStringList none{"", "", "", ""};
    QTest::newRow("days") << int(PeriodReport::Day) << "2023-12-01" << "2024-01-31" << none;
    QTest::newRow("days, warehouse") << int(PeriodReport::Day) << "2023-12-01" << "2024-01-31"
                                     << QStringList{"分仓", "", "", ""};
    QTest::newRow("months over new year") << int(PeriodReport::Month) << "2023-09-15" << "2024-08-20" << none;
    QTest::newRow("months, handler and method") << int(PeriodReport::Month) << "2023-09-15" << "2024-08-20"
                                                << QStringList{"", "掌柜", "", "银行"};
    QTest::newRow("years") << int(PeriodReport::Year) << "2022-01-01" << "2025-12-31" << none;
    QTest::newRow("years, all filters") << int(PeriodReport::Year) << "2022-01-01" << "2025-12-31"
                                        << QStringList{"商品仓库", "店小二", "乙", "现金"};
}

void TestPeriodReports::equalsPerPeriodStatements()
{
    QFETCH(int, period);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, filters);
    TestDb db;
    // Bills from before to after the range, sparse enough to leave empty days.
    fillBills(20240305, QDate(2023, 6, 1), QDate(2024, 12, 31), 120);
    const Filters f{filters.at(0), filters.at(1), filters.at(2), filters.at(3)};
    const QDate a = QDate::fromString(from, "yyyy-MM-dd"), b = QDate::fromString(to, "yyyy-MM-dd");
    const QStringList keys = PeriodReport::periodKeys(Period(period), a, b);

    referenceRun(Period(period), keys, f);
    const QStringList expected = ubb();
    // The reference writes one row per key, empty periods included.
    QCOMPARE(expected.size(), keys.size());

    bool readInside = false;
    int lastProgress = 0;
    // The progress callback must always report the key count as its total and end with done equal
    // to it.
    PeriodReport::run(Period(period), a, b, f, [&](int done, int total) {
        QCOMPARE(total, int(keys.size()));
        lastProgress = done;
    }, [&] { readInside = TransactionGuard::active() && TestDb::count("UBB") == keys.size(); });
    QVERIFY(readInside);
    QCOMPARE(lastProgress, int(keys.size()));
    QCOMPARE(ubb(), expected);

    // Empty periods are rows of zeros; the fixture has some (and some with bills).
    const QString zeros = QStringList(DailyTotals::valueColumns().size(), "0").join('|');
    int empty = 0;
    for (const QString &row : expected)
        empty += row.section('|', 1) == zeros;
    // Only day periods are sparse enough to be sure of empty rows; every period kind must still
    // have at least one row with bills.
    if (period == PeriodReport::Day)
        QVERIFY(empty > 0 && empty < expected.size());
    QVERIFY(empty < expected.size());
}

void TestPeriodReports::saveBBStoresByName()
{
    TestDb db;
    // A null value is stored as zero, and 12.345678 reads back as "12.3457".
    TfrmDM::SaveBB("2024-03", {{"XS3", 12.345678}, {"CG5", 3}, {"BY3", QVariant()}});
    const QStringList row = ubb();
    QCOMPARE(row.size(), 1);
    const QStringList cols = row.first().split('|');
    QCOMPARE(cols.at(0), QStringLiteral("2024-03"));
    QCOMPARE(cols.at(1 + DailyTotals::valueColumns().indexOf("XS3")), QStringLiteral("12.3457"));
    QCOMPARE(cols.at(1 + DailyTotals::valueColumns().indexOf("CG5")), QStringLiteral("3"));
    QCOMPARE(cols.at(1 + DailyTotals::valueColumns().indexOf("BY3")), QStringLiteral("0"));
    // The file keeps a value of any kind in any column: counts and sums are stored as
    // numbers, not texts. (A server column holds only values of its own type.)
    if (!TestDb::onServer())
        QCOMPARE(TestDb::rows("select typeof(CG5), typeof(XS3) from UBB"), QStringList{"integer|real"});
}

void TestPeriodReports::windowRunsAndChecksDates()
{
    TestDb db("2024-03-31");
    Msg::clearHistory();
    Msg::answerWith(QMessageBox::Ok);
    // XS1 is a normal bill that counts toward the report.
    Sql::exec("insert into UXS(theNum,myDate,theDel,theYC,theHJ,theSJ,theYS,theCount,WName,UName,IName,AName)"
              " values('XS1','2024-03-20','否','否',10.5,10.5,0,2,'商品仓库','掌柜','系统管理员','现金')");
    // XS2 is pre-stored (theYC '是'), so the report must leave its 99 out.
    Sql::exec("insert into UXS(theNum,myDate,theDel,theYC,theHJ,theSJ,theYS,theCount,WName,UName,IName,AName)"
              " values('XS2','2024-03-20','否','是',99,0,99,1,'商品仓库','掌柜','系统管理员','现金')");

    TfrmBB_D day;
    QCOMPARE(day.windowTitle(), QStringLiteral("日报表"));
    // The day window opens on the working month, from its first day to the working date.
    QCOMPARE(day.dates()->fromText() + "/" + day.dates()->toText(), QStringLiteral("2024-03-01/2024-03-31"));
    QTest::mouseClick(day.queryButton(), Qt::LeftButton);
    ResultModel *m = day.grid()->result();
    QCOMPARE(m->rowCount(), 31);
    QCOMPARE(day.progress()->value(), 31);
    // Rows are newest first, so 2024-03-20 is row 11 (31 - 20) and 2024-03-19 is row 12.
    QCOMPARE(m->text(0, "日期"), QStringLiteral("2024-03-31"));   // newest first
    // Only XS1 counts here: a total of 10.5 and one bill; the pre-stored XS2 adds nothing.
    QCOMPARE(m->text(11, "日期") + " " + m->text(11, "销售合计") + " " + m->text(11, "销售单"),
             QStringLiteral("2024-03-20 10.5 1"));
    QCOMPARE(m->text(12, "销售合计"), QStringLiteral("0"));

    // A start after the end must be refused with a message before anything is run.
    day.dates()->fromEdit()->setDate(QDate(2024, 4, 1));
    QTest::mouseClick(day.queryButton(), Qt::LeftButton);
    QCOMPARE(Msg::lastText(), QStringLiteral("营业日期 选择错误，请重新选择！"));
    QCOMPARE(TestDb::count("UBB"), 31);   // the last run's rows stay

    TfrmBB_M month;
    // The month window opens on the twelve months up to the working date's month.
    QCOMPARE(month.dates()->fromText() + "/" + month.dates()->toText(), QStringLiteral("2023-04-01/2024-03-31"));
    month.query();
    QCOMPARE(month.grid()->result()->rowCount(), 12);
    // The sales quantity 2 is XS1's theCount, and XS2's 1 is left out.
    QCOMPARE(month.grid()->result()->text(0, "日期") + " " + month.grid()->result()->text(0, "销售数量"),
             QStringLiteral("2024-03 2"));
    // A range ending early in its last month still shows that month's bills.
    month.dates()->fromEdit()->setDate(QDate(2023, 4, 30));
    month.dates()->toEdit()->setDate(QDate(2024, 3, 20));
    month.query();
    QCOMPARE(month.grid()->result()->rowCount(), 12);
    QCOMPARE(month.grid()->result()->text(0, "日期") + " " + month.grid()->result()->text(0, "销售数量"),
             QStringLiteral("2024-03 2"));
    TfrmBB_Y year;
    // The year window opens on the previous and the current year, so one run writes two rows.
    QCOMPARE(year.dates()->fromText() + "/" + year.dates()->toText(), QStringLiteral("2023-01-01/2024-12-31"));
    year.query();
    QCOMPARE(TestDb::count("UBB"), 2);
}

QTEST_MAIN(TestPeriodReports)
#include "tst_period_reports.moc"
