// Goods kept by batch on the generated shop (make_shop keeps a fifth of its goods by batch,
// received, issued and written off batch by batch over the years):
// - the batches proposed for a line leaving a warehouse, earliest expiry first (goal: 5 ms);
// - saving a posted 99-line sales issue of batch goods, each line taken from its batches,
//   against the same bill of plain goods, the two run in turn over several rounds of one
//   run (goal: 1.5 times in every round);
// - the near-expiry list (近效期预警): the batch stock window opened as the alarm opens it,
//   to its first screen drawn with its count and sums (goal: 200 ms), measured in every
//   round; and its statements alone for comparison.
//
//   build-bench/bin/bench_batches               (see bench/README.md for the shop)
//   HL_BENCH_ROUNDS=5 (the default) sets the rounds.
#include "bench_data.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/sales_issue_service.h"
#include "posting/num_text.h"
#include "reports/batch_stock.h"
#include "reports/stock_query.h"
#include "reports/tfrm_batch_stock.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 99;
constexpr int kSaves = 20;   // saves of each kind per round

struct Stock { qint64 goods; QString ware; };
// Batch goods with enough unexpired stock in the main warehouse, and beside each the plain
// goods next to it by ID with enough stock there: the two bills take goods of the same age
// and spread over the goods in the same way, so that they find their rows alike.
std::vector<Stock> g_batchStock, g_plainStock;
std::vector<qint64> g_customers;
int g_turn = 0;
int g_bill[2] = {0, 0};            // bills saved so far, plain and batch

BenchData::Mean g_propose, g_statements;
std::vector<BenchData::Mean> g_plain, g_batch, g_window;   // per round

// Goods with at least `need` in the main warehouse: plain goods by their stock, batch goods
// by the stock of their batches that have not expired (an expired batch is not sold).
void loadChoices(double need)
{
    const QString ware = QStringLiteral("商品仓库");
    std::vector<qint64> plain, batch;
    QSqlQuery p = Sql::exec(QStringLiteral("SELECT k.SID FROM UKC k JOIN SShop g ON g.ID = k.SID"
                                           " WHERE k.WName = ? AND k.theCount >= ? AND g.theDel = '否'"
                                           " AND coalesce(g.theBatch, 0) = 0 ORDER BY k.SID"),
                            {ware, need});
    while (p.next())
        plain.push_back(p.value(0).toLongLong());
    QSqlQuery b = Sql::exec(QStringLiteral("SELECT b.SID FROM UBatch b JOIN SShop g ON g.ID = b.SID"
                                           " WHERE b.WName = ? AND g.theBatch = 1 AND g.theDel = '否'"
                                           " AND b.theCount > 0 AND (b.theExpire = '' OR b.theExpire >= ?)"
                                           " GROUP BY b.SID HAVING sum(b.theCount) >= ? ORDER BY b.SID"),
                            {ware, myWorkDate, need});
    while (b.next())
        batch.push_back(b.value(0).toLongLong());
    auto next = plain.begin();
    for (const qint64 id : batch) {
        next = std::upper_bound(next, plain.end(), id);
        if (next == plain.end())
            break;
        g_batchStock.push_back({id, ware});
        g_plainStock.push_back({*next++, ware});
    }
    QSqlQuery c = Sql::exec(QStringLiteral("SELECT UID FROM UXS WHERE ID % 50 = 0 ORDER BY ID"));
    while (c.next())
        g_customers.push_back(c.value(0).toLongLong());
}

void BM_Propose(benchmark::State &state)
{
    Stock s;
    g_propose = BenchData::timeSteps(
        state, 0, [&] { s = g_batchStock[(size_t(g_turn++) * 7919) % g_batchStock.size()]; },
        [&] { return BatchLines::propose(s.ware, s.goods, 2).isEmpty() ? QStringLiteral("nothing proposed") : QString(); });
}

// 99 goods of the kind, one or two of each, from the main warehouse; the bills of a kind
// walk through its goods in turn, so that no goods item is sold more often than the others.
EntryBill sale(bool batches)
{
    const std::vector<Stock> &from = batches ? g_batchStock : g_plainStock;
    const int k = g_bill[batches]++;   // bill k of either kind: the goods beside each other
    EntryBill b;
    b.unitId = g_customers[size_t(k) % g_customers.size()];
    b.unitName = Sql::scalar(QStringLiteral("SELECT theName FROM SUnits WHERE ID = ?"), {b.unitId}).toString();
    b.billDate = myWorkDate;
    b.ware = QStringLiteral("商品仓库");
    b.handler = myJSR;
    b.method = myZH;
    b.person = mySFKR;
    b.paid = QStringLiteral("0");
    for (int j = 0; j < kLines; ++j) {
        const Stock &s = from[(size_t(k) * kLines + size_t(j)) % from.size()];
        EntryLine l;
        l.row = j + 1;
        l.goodsId = s.goods;
        l.quantity = numText(1 + j % 2);
        l.price = numText(3.5 + j % 5);
        l.discount = QStringLiteral("100");
        l.amount = numText((1 + j % 2) * (3.5 + j % 5));
        b.lines.append(l);
    }
    return b;
}

void BM_Save(benchmark::State &state, bool batches, int round)
{
    EntryBill b;
    EntryCheck refusal;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, kLines, [&] { b = sale(batches); },
        [&] { return SalesIssueService::save(b, &refusal).isEmpty() ? refusal.message : QString(); });
    (batches ? g_batch : g_plain)[size_t(round)] = ms;
}

// The alarm's window: opened, "只看近效期" ticked and queried, its first screen drawn.
void BM_Window(benchmark::State &state, int round)
{
    std::unique_ptr<TfrmBatchStock> window;
    g_window[size_t(round)] = BenchData::timeSteps(
        state, 0,
        [&] {
            window = std::make_unique<TfrmBatchStock>();
            window->resize(1200, 760);
            window->show();
            QApplication::processEvents();
        },
        [&] {
            window->showNearExpiry();
            window->grab();
            return window->grid()->result()->rowCount() > 0 ? QString() : QStringLiteral("no batch near its expiry");
        });
}

// The list's statements alone: its count and sums, and its first 50 rows.
void BM_Statements(benchmark::State &state)
{
    g_statements = BenchData::timeSteps(state, 0, [] {}, [] {
        const QString where = BatchStock::nearExpiryCondition();
        const QVariantList values = BatchStock::nearExpiryValues();
        const StockQuery::Totals t = BatchStock::totals(where, values);
        QSqlQuery q = Sql::exec(BatchStock::listStatement(where), StockQuery::scopeValues() + values);
        int rows = 0;
        while (rows < 50 && q.next())
            ++rows;
        return t.rows > 0 && rows > 0 ? QString() : QStringLiteral("no batch near its expiry");
    });
}

QString range(const std::vector<double> &v, int decimals)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("%1–%2").arg(*lo, 0, 'f', decimals).arg(*hi, 0, 'f', decimals);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int rounds = std::max(1, qEnvironmentVariableIntValue("HL_BENCH_ROUNDS") ?: 5);
    QString message;
    if (!BenchData::openShop(QStringLiteral("batches"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    myM = myD = myE = QStringLiteral("是");
    // Each goods item is sold at most this often, one or two at a time (the rounds and a
    // first round not counted: the shop's indexes are packed full when it is made, and the
    // first saves that touch a page of them split it, whichever kind of bill comes first).
    const int picks = ((rounds + 1) * kSaves * kLines) / 2000 + 1;
    loadChoices(2.0 * picks + 1);
    if (g_batchStock.size() < size_t(kLines) || g_plainStock.size() < size_t(kLines) || g_customers.empty()) {
        std::fprintf(stderr, "the shop keeps too few goods by batch, or has too little stock to sell from"
                             " (make it with make_shop of this version)\n");
        return 1;
    }
    const qint64 batchGoods = Sql::scalar(QStringLiteral("SELECT count(*) FROM SShop WHERE theBatch = 1")).toLongLong();
    const qint64 batchRows = Sql::scalar(QStringLiteral("SELECT count(*) FROM UBatch WHERE theCount <> 0")).toLongLong();
    const qint64 near = Sql::scalar(QStringLiteral("SELECT count(*) FROM UBatch WHERE theExpire <> '' AND theExpire <= ? AND theCount > 0"),
                                    BatchStock::nearExpiryValues()).toLongLong();

    g_plain.resize(size_t(rounds) + 1);
    g_batch.resize(size_t(rounds) + 1);
    g_window.resize(size_t(rounds) + 1);
    benchmark::RegisterBenchmark("batches/propose", BM_Propose)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("batches/near-expiry statements", BM_Statements)->UseManualTime()->Unit(benchmark::kMillisecond);
    for (int round = 0; round <= rounds; ++round) {
        // Round 0 settles the indexes; the rounds after it take turns which kind saves first.
        const std::string r = "/round:" + std::to_string(round);
        for (const bool batches : {round % 2 == 0, round % 2 != 0})
            benchmark::RegisterBenchmark(((batches ? "batches/save batch goods" : "batches/save plain goods") + r).c_str(),
                                         BM_Save, batches, round)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kSaves);
        benchmark::RegisterBenchmark(("batches/near-expiry window" + r).c_str(), BM_Window, round)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nshop: %s: %lld goods kept by batch, %lld batches holding stock, %lld of them within %d days of expiry or expired\n",
                qPrintable(BenchData::shopDescription()), batchGoods, batchRows, near, myExpDays);
    BenchData::printRow(QStringLiteral("batches proposed for a line"), g_propose, {}, {}, 5);
    std::vector<double> wall, cpu, window, windowCpu;
    BenchData::Mean batch, plain, shown;
    for (int i = 1; i <= rounds; ++i) {
        const BenchData::Mean &b = g_batch[size_t(i)], &p = g_plain[size_t(i)], &w = g_window[size_t(i)];
        if (p.wall <= 0 || p.cpu <= 0 || w.wall <= 0)
            continue;
        wall.push_back(b.wall / p.wall);
        cpu.push_back(b.cpu / p.cpu);
        window.push_back(w.wall);
        windowCpu.push_back(w.cpu);
        std::printf("round %d: save 99 lines, batch goods %.2f ms (cpu %.2f ms), plain goods %.2f ms (cpu %.2f ms): %.2fx (cpu %.2fx);"
                    " near-expiry window %.1f ms (cpu %.1f ms)\n",
                    i, b.wall, b.cpu, p.wall, p.cpu, wall.back(), cpu.back(), w.wall, w.cpu);
        for (auto [sum, one] : {std::pair{&batch, &b}, std::pair{&plain, &p}, std::pair{&shown, &w}}) {
            sum->wall += one->wall / rounds;
            sum->cpu += one->cpu / rounds;
            sum->serverCpu += one->serverCpu / rounds;
        }
    }
    if (wall.empty())
        return 1;
    BenchData::printRow(QStringLiteral("save 99 lines, batch goods"), batch, QStringLiteral("save 99 lines, plain goods"), plain, 0);
    std::printf("    ratio per round %sx (cpu %sx); goal 1.5x: %s\n", qPrintable(range(wall, 2)), qPrintable(range(cpu, 2)),
                *std::max_element(wall.begin(), wall.end()) <= 1.5 ? "met in every round" : "not met in every round");
    BenchData::printRow(QStringLiteral("near-expiry window, first screen"), shown, {}, {}, 0);
    std::printf("    per round %s ms (cpu %s ms); goal 200 ms: %s\n", qPrintable(range(window, 1)), qPrintable(range(windowCpu, 1)),
                *std::max_element(window.begin(), window.end()) <= 200 ? "met in every round" : "not met in every round");
    BenchData::printRow(QStringLiteral("near-expiry statements: count, sums, 50 rows"), g_statements, {}, {}, 200);
    return 0;
}
