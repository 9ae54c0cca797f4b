// The reports on five years of a shop's books: the daily report over one year (against the
// same report made with one summary statement per day and table, and against one plain
// GROUP BY scan of the same bill rows), the yearly report over five years, the sales
// statistics by goods over one year, the first screen of the stock query over every goods
// item and warehouse, and the first screen of the ledger of the goods item with the most
// movements. A first screen is what a list window reads before it is drawn: its first
// batch of rows (the rest is fetched as the user scrolls), read as the list windows read
// it (a ListCursor); the stock query's footer (count and sums), which the window fills
// once the first screen is drawn, is timed on its own.
//
//   build-bench/bin/bench_reports          (see bench/README.md for the shop)
#include "bench_data.h"
#include "posting/daily_totals.h"
#include "storage/list_cursor.h"
#include "posting/tfrm_dm.h"
#include "reports/bill_statistics.h"
#include "reports/goods_ledger.h"
#include "reports/period_report.h"
#include "reports/stock_query.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "ui/result_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, BenchData::Mean> g_ms;
QDate g_lastDay;        // the newest bill date
qint64 g_ledgerGoods;   // the goods item with the most ledger rows
qint64 g_ledgerRows;

// The shop copy as BenchData opens it; the reports run up to the newest bill date.
bool openShop(QString *message)
{
    if (!BenchData::openShop(QStringLiteral("reports"), message))
        return false;
    // A shop generated before the goods ledger had its own index gets it, as a new database has.
    Sql::exec(QStringLiteral("CREATE INDEX IF NOT EXISTS SList_SID_ID ON SList (SID)"));
    g_lastDay = QDate::fromString(Sql::scalar(QStringLiteral("SELECT max(myDate) FROM UXS")).toString(),
                                  QStringLiteral("yyyy-MM-dd"));
    g_ledgerGoods = Sql::scalar(QStringLiteral("SELECT SID FROM SList GROUP BY SID ORDER BY count(*) DESC LIMIT 1"))
                        .toLongLong();
    g_ledgerRows = Sql::scalar(QStringLiteral("SELECT count(*) FROM SList WHERE SID = ?"), {g_ledgerGoods}).toLongLong();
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
                values.insert(Sql::fieldName(q, i), q.value(i));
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
    const BenchData::Mean m = BenchData::timeSteps(state, 0, [] {}, [&step] {
        step();
        return QString();
    });
    if (state.iterations() > 0)
        g_ms[name] = m;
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
                                {yearStart().toString(QStringLiteral("yyyy-MM-dd")), g_lastDay.toString(QStringLiteral("yyyy-MM-dd"))});
        drain(q);
    });
}
void BM_StockFirstScreen(benchmark::State &s)
{
    record(s, "stock first screen", [] {
        ListCursor list(StockQuery::listStatement(QString()), StockQuery::scopeValues());
        benchmark::DoNotOptimize(list.fetch(ResultModel::BatchSize));
    });
}
void BM_StockTotals(benchmark::State &s)
{
    record(s, "stock totals", [] { benchmark::DoNotOptimize(StockQuery::totals(QString(), {})); });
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
        ListCursor list(GoodsLedger::statement(QString()), GoodsLedger::values(g_ledgerGoods, QString()));
        benchmark::DoNotOptimize(list.fetch(ResultModel::BatchSize));
    });
}

} // namespace

BENCHMARK(BM_DailyYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DailyYearPerPeriod)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DailyYearPlainScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_YearlyFiveYears)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SalesByGoodsYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StockFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StockTotals)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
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

    using BenchData::printRow;
    std::printf("\nOn %s, reports up to %s; ledger of goods %lld (%lld movements):\n", qPrintable(BenchData::shopDescription()),
                qPrintable(g_lastDay.toString(QStringLiteral("yyyy-MM-dd"))), g_ledgerGoods, g_ledgerRows);
    printRow(QStringLiteral("daily report, one year"), g_ms["daily"], QStringLiteral("one plain GROUP BY scan (goal <= 3x)"),
             g_ms["plain scan"], 500);
    printRow(QStringLiteral("daily report per period (before)"), g_ms["daily per period"],
             QStringLiteral("the daily report (goal >= 10x)"), g_ms["daily"], 0);
    printRow(QStringLiteral("yearly report, five years"), g_ms["yearly"], QString(), {}, 1000);
    printRow(QStringLiteral("sales statistics by goods, one year"), g_ms["statistics"], QString(), {}, 1000);
    printRow(QStringLiteral("stock query, first screen"), g_ms["stock first screen"],
             QStringLiteral("every row stepped through"), g_ms["stock all rows"], 100);
    printRow(QStringLiteral("stock query, its footer (count and sums)"), g_ms["stock totals"], QString(), {}, 0);
    printRow(QStringLiteral("goods ledger, first screen"), g_ms["ledger"], QString(), {}, 50);
    return 0;
}
