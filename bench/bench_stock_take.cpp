// Stock-takes on the generated shop: starting a count of every goods item in the warehouse
// that holds the most goods; a scanned code moving to its line in the count window (the
// code looked up, the line found, the count raised by one in 扫描计数); and finishing a
// count whose every line differs from the book (one surplus and one loss bill of all the
// goods between them), against its limit: the writes of the very same finish, recorded
// from the program's statement runner while it runs in a transaction that is rolled back,
// played again with the same values in one bare transaction.
//
//   build-bench/bin/bench_stock_take          (see bench/README.md for the shop)
#include "bench_data.h"
#include "bills/stocktake/stock_take_service.h"
#include "bills/stocktake/stock_take_sheet.h"
#include "bills/stocktake/tfrm_stock_take.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

QString g_ware;                   // the warehouse with the most goods
std::map<std::string, BenchData::Mean> g_ms;
int g_lines = 0;

StockTakeService::Start everything()
{
    StockTakeService::Start s;
    s.ware = g_ware;
    s.handler = Sql::scalar(QStringLiteral("SELECT theName FROM SStaff ORDER BY ID")).toString();
    return s;
}

// Cancels the open counts, so that the goods may go on a new one (not timed).
void cancelOpen()
{
    for (const StockTakeHeader &h : StockTakeService::openCounts()) {
        QString refusal;
        StockTakeService::cancel(h.num, &refusal);
    }
}

QString startAll()
{
    QString refusal;
    const QString num = StockTakeService::start(everything(), &refusal);
    if (num.isEmpty())
        qFatal("%s", qPrintable(refusal));
    return num;
}

void BM_Start(benchmark::State &state)
{
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 0, cancelOpen,
        [&] {
            QString refusal;
            const QString num = StockTakeService::start(everything(), &refusal);
            g_lines = Sql::scalar(QStringLiteral("SELECT count(*) FROM UPD_List WHERE theNum = ?"), {num}).toInt();
            return refusal;
        });
    state.counters["lines"] = g_lines;
    if (state.iterations() > 0)
        g_ms["start"] = ms;
}

void BM_Scan(benchmark::State &state)
{
    cancelOpen();
    const QString num = startAll();
    TfrmStockTake window(nullptr, num);
    window.scanBox->setChecked(true);
    window.show();
    QStringList codes;
    for (const StockTakeLine &l : window.sheet()->lines())
        codes.append(l.code);
    int turn = 0;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 0, [&] { window.codeEdit->setText(codes.at((turn++ * 7919) % codes.size())); },
        [&] {
            window.findGoods();
            return QString();
        });
    window.sheet()->clearPending();
    if (state.iterations() > 0)
        g_ms["scan"] = ms;
}

// A count of every goods item with every line off the book by one: found over where the
// book holds less than one, short elsewhere (the loss never takes more than the stock).
QString countedWithDifferences()
{
    cancelOpen();
    const QString num = startAll();
    StockTakeService::Counts counts;
    for (const StockTakeLine &l : StockTakeService::lines(num))
        counts.append({l.id, l.book >= 1 ? l.book - 1 : qMax(0.0, l.book) + 1});
    QString refusal;
    StockTakeService::saveCounts(num, counts, &refusal);
    return num;
}

void BM_Finish(benchmark::State &state, bool bare)
{
    QString num;
    std::vector<BenchData::Write> writes;
    QString failure;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, g_lines,
        [&] {
            num = countedWithDifferences();
            if (bare) {
                writes.clear();
                TransactionGuard undone;    // joined by the finish's own; never committed
                BenchData::WriteRecorder recorder(&writes);
                StockTakeService::finish(num, {}, false, &failure);
            }
        },
        [&] {
            if (!bare) {
                StockTakeService::finish(num, {}, false, &failure);
                return failure;
            }
            if (!failure.isEmpty())
                return failure;
            BenchData::playInOneTransaction(writes);
            return QString();
        });
    if (bare)
        state.counters["writes"] = double(writes.size());
    if (state.iterations() > 0)
        g_ms[bare ? "bare" : "finish"] = ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("stock-take"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    g_ware = Sql::scalar(QStringLiteral("SELECT WName FROM UKC GROUP BY WName ORDER BY count(*) DESC, WName")).toString();
    g_lines = Sql::scalar(QStringLiteral("SELECT count(*) FROM SShop WHERE theState = '启用' AND theDel = '否'")).toInt();
    benchmark::RegisterBenchmark("start a count of every goods item", BM_Start)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("scan: code to its line", BM_Scan)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("finish a count, every line differing", [](benchmark::State &s) { BM_Finish(s, false); })
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("same writes, one bare transaction", [](benchmark::State &s) { BM_Finish(s, true); })
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nOn %s, warehouse %s, %d goods in use on the count:\n", qPrintable(BenchData::shopDescription()),
                qPrintable(g_ware), g_lines);
    BenchData::printRow(QStringLiteral("start a count of every goods item"), g_ms["start"], QString(), {}, 1000);
    BenchData::printRow(QStringLiteral("scan: code to its line"), g_ms["scan"], QString(), {}, 10);
    BenchData::printRow(QStringLiteral("finish, every line differing"), g_ms["finish"], QStringLiteral("bare transaction"),
                        g_ms["bare"], 2000);
    return 0;
}
