// The reports on five years of a shop's books: the daily report over one year (against the
// same report made with one summary statement per day and table, and against one plain
// GROUP BY scan of the same bill rows), the yearly report over five years, the sales
// statistics by goods over one year, the first screen of the stock query over every goods
// item and warehouse, and the ledger of the goods item with the most movements.
//
//   cmake -S . -B build-bench -DHL_BUILD_BENCH=ON && cmake --build build-bench --target bench_reports
//   build-bench/bin/bench_reports
//
// It runs on a copy of the generated shop, $HL_SHOP/Data/db.edb (default /work/shop5),
// made in bench-data/reports/ beside the program. Without that shop it builds a shop of
// the same size of its own there once (20,000 goods in 5 warehouses, 3,000 trading units,
// 250,000 bills over 2021-2025 with 1.4 million lines, 1.5 million ledger rows).
#include "posting/daily_totals.h"
#include "posting/tfrm_dm.h"
#include "reports/bill_statistics.h"
#include "reports/goods_ledger.h"
#include "reports/period_report.h"
#include "reports/stock_query.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, double> g_ms;
QDate g_lastDay;        // the newest bill date
qint64 g_ledgerGoods;   // the goods item with the most ledger rows

QString counter(int n)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
}

// A shop of its own when the generated one is not there.
void fillShop()
{
    Sql::exec(counter(4) + "INSERT INTO SWare (theName, Remark, theState) SELECT '分仓' || i, '', '启用' FROM n");
    Sql::exec(counter(3000) + "INSERT INTO SUnits (theName, thePro, thePho, theAdd, Remark, thePY, theType, theYS,"
              " theYF, theState, theDel) SELECT '单位' || i, '联系人' || (i % 300), '1380000' || i, '地址' || i, '',"
              " 'dw', '两者皆是', 0, 0, '启用', '否' FROM n");
    Sql::exec(counter(20000) + "INSERT INTO SShop (theNum, theName, theType, theStand, theUnit, theJH, theXS, theCB,"
              " theZK, theKCMin, theKCMax, MName, thePY, Remark, theState, theDel) SELECT printf('SP%06d', i),"
              " '商品' || i, '分类' || (i % 40), '规格' || (i % 7), '个', 1 + i % 90, 2 + i % 90, 1 + i % 90, 100,"
              " 0, 1000, '供应商' || (i % 50), 'sp', '', '启用', '否' FROM n");
    Sql::exec(counter(100000) + "INSERT INTO UKC (WName, SID, theCount, theCB) SELECT CASE (i - 1) / 20000 WHEN 0"
              " THEN '商品仓库' ELSE '分仓' || ((i - 1) / 20000) END, (i - 1) % 20000 + 1, (i * 7) % 300 - 20,"
              " 1 + i % 90 FROM n");
    struct Bills
    {
        const char *table, *prefix;
        int count, lines;
        const char *lineTable;
    };
    const Bills bills[] = {{"UJH", "CG", 50000, 6, "UJH_List"},     {"UCG_O", "CT", 10000, 3, "UCG_O_List"},
                           {"UXS", "XS", 120000, 8, "UXS_List"},    {"UXS_O", "XT", 20000, 3, "UXS_O_List"},
                           {"UBS", "BS", 5000, 2, "UBS_List"},      {"UBY", "BY", 5000, 2, "UBY_List"},
                           {"UFK", "FK", 15000, 0, nullptr},        {"USK", "SK", 25000, 0, nullptr}};
    for (const Bills &b : bills) {
        const QString t = QString::fromLatin1(b.table);
        QStringList cols = {"theNum", "theDate", "myDate", "theDel", "UName", "IName", "Remark"};
        QStringList vals = {QStringLiteral("printf('%1%07d', i)").arg(b.prefix), "d", "d",
                            "CASE WHEN i % 40 = 0 THEN '是' ELSE '否' END",
                            "CASE i % 2 WHEN 0 THEN '掌柜' ELSE '店小二' END", "'系统管理员'", "''"};
        const auto add = [&](const char *c, const QString &v) {
            cols << QString::fromLatin1(c);
            vals << v;
        };
        const bool ware = t != "UFK" && t != "USK";
        const bool unit = t != "UBS" && t != "UBY";
        if (ware)
            add("WName", "CASE i % 5 WHEN 0 THEN '商品仓库' ELSE '分仓' || (i % 5) END");
        if (unit) {
            add("UID", "1 + i % 3000");
            add("AName", "'现金'");
        }
        if (t == "UJH" || t == "UCG_O" || t == "UXS" || t == "UXS_O") {
            add("theHJ", "100 + i % 900");
            add("theSJ", "50 + i % 400");
            add(t == "UJH" || t == "UXS_O" ? "theYF" : "theYS", "50 + i % 500");
            add("theCount", QString::number(b.lines * 3));
        }
        if (t == "UJH" || t == "UXS")
            add("theYC", "CASE WHEN i % 97 = 0 THEN '是' ELSE '否' END");
        if (t == "UBS" || t == "UBY") {
            add("theSum", "10 + i % 90");
            add("theCount", "4");
        }
        if (t == "UFK")
            add("theFK", "100 + i % 1000");
        if (t == "USK")
            add("theSK", "100 + i % 1000");
        Sql::exec(counter(b.count) + QStringLiteral(", b AS (SELECT i, date('2021-01-01', '+' || (i * 1826 / %1) || ' days') AS d FROM n)"
                                                    " INSERT INTO %2 (%3) SELECT %4 FROM b")
                                         .arg(b.count)
                                         .arg(t, cols.join(','), vals.join(',')));
        if (b.lineTable)
            Sql::exec(counter(b.count * b.lines) + QStringLiteral(
                          "INSERT INTO %1 (theNum, SID, thePrice, theCount, theSum, Remark, theBH) SELECT"
                          " printf('%2%07d', 1 + (i - 1) / %3), 1 + (i * 7919) % 20000, 1 + i % 90, 3,"
                          " 3 * (1 + i % 90), '', (i - 1) % %3 + 1 FROM n")
                          .arg(QString::fromLatin1(b.lineTable), QString::fromLatin1(b.prefix))
                          .arg(b.lines));
    }
    Sql::exec(counter(1500000) + "INSERT INTO SList (theDate, theType, theNum, WName, SID, ICount, OCount, SPrice,"
              " WCount, UName) SELECT date('2021-01-01', '+' || (i * 1826 / 1500000) || ' days'), '销售出库',"
              " printf('XS%07d', i % 120000), CASE i % 5 WHEN 0 THEN '商品仓库' ELSE '分仓' || (i % 5) END,"
              " 1 + (i * 7919) % 20000, 0, 3, 10, 100, '系统管理员' FROM n");
}

bool openShop(QString *message)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data/reports/");
    QDir().mkpath(dir + QStringLiteral("Data"));
    const QString copy = dir + QStringLiteral("Data/db.edb");
    QString shop = qEnvironmentVariable("HL_SHOP", QStringLiteral("/work/shop5"));
    const QString source = shop + QStringLiteral("/Data/db.edb");
    if (QFile::exists(source) && QFile::exists(shop + QStringLiteral("/READY"))) {
        QFile::remove(copy);
        if (!QFile::copy(source, copy)) {
            *message = QStringLiteral("cannot copy ") + source;
            return false;
        }
        std::fprintf(stderr, "shop: %s\n", qPrintable(source));
    } else if (!QFile::exists(copy)) {
        std::fprintf(stderr, "no shop at %s: building one in %s\n", qPrintable(shop), qPrintable(copy));
        const QString building = copy + QStringLiteral(".building");
        QFile::remove(building);
        Database::Result r = Database::create(building);
        if (r.ok)
            r = Database::open(building, false);
        if (!r.ok) {
            *message = r.message;
            return false;
        }
        QElapsedTimer t;
        t.start();
        {
            TransactionGuard g;
            fillShop();
            g.commit();
        }
        Sql::exec(QStringLiteral("ANALYZE"));
        Database::close();
        QFile::rename(building, copy);
        std::fprintf(stderr, "built in %.1f s\n", t.elapsed() / 1000.0);
    }
    const Database::Result r = Database::openAppDatabase(dir);
    if (!r.ok) {
        *message = r.message;
        return false;
    }
    // A shop generated before the goods ledger had its own index gets it, as a new database has.
    Sql::exec(QStringLiteral("CREATE INDEX IF NOT EXISTS SList_SID_ID ON SList (SID)"));
    FindDept();
    myUserName = QStringLiteral("系统管理员");
    g_lastDay = QDate::fromString(Sql::scalar(QStringLiteral("SELECT max(myDate) FROM UXS")).toString(),
                                  QStringLiteral("yyyy-MM-dd"));
    myWorkDate = g_lastDay.toString(QStringLiteral("yyyy-MM-dd"));
    g_ledgerGoods = Sql::scalar(QStringLiteral("SELECT SID FROM SList GROUP BY SID ORDER BY count(*) DESC LIMIT 1"))
                        .toLongLong();
    std::fprintf(stderr, "bills %lld, lines %lld, ledger rows %lld, stock rows %lld; last day %s\n",
                 Sql::scalar("SELECT (SELECT count(*) FROM UJH)+(SELECT count(*) FROM UCG_O)+(SELECT count(*) FROM UXS)"
                             "+(SELECT count(*) FROM UXS_O)+(SELECT count(*) FROM UBS)+(SELECT count(*) FROM UBY)"
                             "+(SELECT count(*) FROM UFK)+(SELECT count(*) FROM USK)").toLongLong(),
                 Sql::scalar("SELECT (SELECT count(*) FROM UJH_List)+(SELECT count(*) FROM UCG_O_List)"
                             "+(SELECT count(*) FROM UXS_List)+(SELECT count(*) FROM UXS_O_List)").toLongLong(),
                 Sql::scalar("SELECT count(*) FROM SList").toLongLong(),
                 Sql::scalar("SELECT count(*) FROM UKC").toLongLong(), qPrintable(myWorkDate));
    return true;
}

QDate yearStart() { return g_lastDay.addYears(-1).addDays(1); }

qint64 drain(QSqlQuery &q, int limit = -1)
{
    qint64 n = 0;
    const int cols = q.record().count();
    while ((limit < 0 || n < limit) && q.next()) {
        for (int c = 0; c < cols; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

// The same report as one summary statement per period and table, each period written by
// SaveBB: how the report was made before.
void perPeriodReport(PeriodReport::Period p, const QDate &from, const QDate &to)
{
    const QString cond = p == PeriodReport::Day ? QStringLiteral(" AND (myDate = ?)")
                                                : QStringLiteral(" AND (substr(myDate,1,%1) = ?)").arg(p == PeriodReport::Month ? 7 : 4);
    TransactionGuard g;
    Sql::exec(QStringLiteral("Delete from UBB"));
    for (const QString &k : PeriodReport::periodKeys(p, from, to)) {
        QVariantMap values;
        for (const PeriodReport::Source &s : PeriodReport::sources()) {
            QStringList cols;
            for (int i = 0; i < s.sums.size(); ++i)
                cols << QStringLiteral("SUM(%1) AS %2%3").arg(s.sums.at(i), s.prefix).arg(i + 1);
            cols << QStringLiteral("COUNT(ID) AS %1%2").arg(s.prefix).arg(s.sums.size() + 1);
            QVariantList v;
            const QString sql = QStringLiteral("Select %1 from %2 Where ").arg(cols.join(','), s.table)
                                + PeriodReport::sourceCondition(s, {}, v) + cond;
            QSqlQuery q = Sql::exec(sql, v << k);
            q.next();
            for (int i = 0; i < q.record().count(); ++i)
                values.insert(q.record().fieldName(i), q.value(i));
        }
        TfrmDM::SaveBB(k, values);
    }
    g.commit();
}

// One plain grouped scan of the bill rows the report reads: per table, the rows of the
// range grouped by day with one sum.
void plainScan(const QDate &from, const QDate &to)
{
    for (const PeriodReport::Source &s : PeriodReport::sources()) {
        QSqlQuery q = Sql::exec(QStringLiteral("SELECT myDate, SUM(%1), COUNT(*) FROM %2 WHERE myDate BETWEEN ? AND ?"
                                               " GROUP BY myDate").arg(s.sums.first(), s.table),
                                {from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd"))});
        drain(q);
    }
}

void record(benchmark::State &state, const std::string &name, const std::function<void()> &step)
{
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        try {
            step();
        } catch (const DbError &e) {
            state.SkipWithError(qPrintable(e.text()));
            return;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        total += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    g_ms[name] = total / double(state.iterations());
}

void BM_DailyYear(benchmark::State &s)
{
    record(s, "daily", [] { PeriodReport::run(PeriodReport::Day, yearStart(), g_lastDay, {}, nullptr, [] {
        QSqlQuery q = Sql::exec(PeriodReport::gridStatement());
        drain(q);
    }); });
}
void BM_DailyYearPerPeriod(benchmark::State &s)
{
    record(s, "daily per period", [] { perPeriodReport(PeriodReport::Day, yearStart(), g_lastDay); });
}
void BM_DailyYearPlainScan(benchmark::State &s)
{
    record(s, "plain scan", [] { plainScan(yearStart(), g_lastDay); });
}
void BM_YearlyFiveYears(benchmark::State &s)
{
    record(s, "yearly", [] {
        PeriodReport::run(PeriodReport::Year, QDate(g_lastDay.year() - 4, 1, 1), QDate(g_lastDay.year(), 12, 31), {},
                          nullptr, [] {
                              QSqlQuery q = Sql::exec(PeriodReport::gridStatement());
                              drain(q);
                          });
    });
}
void BM_SalesByGoodsYear(benchmark::State &s)
{
    record(s, "statistics", [] {
        const BillStatistics::Kind &k = BillStatistics::kind(BillStatistics::Sales);
        QSqlQuery q = Sql::exec(BillStatistics::statement(k, BillStatistics::grouping(k, QStringLiteral("商品名称")),
                                                          QStringLiteral(" AND (UXS.myDate Between ? AND ?) ")),
                                {yearStart().toString(QStringLiteral("yyyy-MM-dd")), myWorkDate});
        drain(q);
    });
}
void BM_StockFirstScreen(benchmark::State &s)
{
    record(s, "stock first screen", [] {
        QSqlQuery q = Sql::exec(StockQuery::listStatement(QString()), StockQuery::scopeValues());
        drain(q, 50);
        benchmark::DoNotOptimize(StockQuery::totals(QString(), {}));
    });
}
void BM_StockAllRows(benchmark::State &s)
{
    record(s, "stock all rows", [] {
        QSqlQuery q = Sql::exec(StockQuery::listStatement(QString()), StockQuery::scopeValues());
        drain(q);
    });
}
void BM_GoodsLedger(benchmark::State &s)
{
    record(s, "ledger", [] {
        benchmark::DoNotOptimize(GoodsLedger::card(g_ledgerGoods));
        QSqlQuery q = Sql::exec(GoodsLedger::statement(QString()), GoodsLedger::values(g_ledgerGoods, QString()));
        drain(q);
    });
}

} // namespace

BENCHMARK(BM_DailyYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DailyYearPerPeriod)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DailyYearPlainScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_YearlyFiveYears)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SalesByGoodsYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StockFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StockAllRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsLedger)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString message;
    if (!openShop(&message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ms = [](const char *n) { return g_ms.count(n) ? g_ms[n] : 0.0; };
    std::printf("\n%-34s %10s %8s\n", "operation", "mean ms", "goal ms");
    const struct
    {
        const char *name;
        double goal;
    } rows[] = {{"daily", 500}, {"yearly", 1000}, {"statistics", 1000}, {"stock first screen", 100}, {"ledger", 50},
                {"daily per period", 0}, {"plain scan", 0}, {"stock all rows", 0}};
    for (const auto &r : rows)
        std::printf("%-34s %10.1f %8.0f\n", r.name, ms(r.name), r.goal);
    if (ms("daily") > 0)
        std::printf("daily report: %.1fx faster than the per-period statements (goal >= 10x), %.2fx one plain scan"
                    " (goal <= 3x)\n",
                    ms("daily per period") / ms("daily"), ms("daily") / std::max(ms("plain scan"), 1e-9));
    return 0;
}
