// Goods kept by batch on the generated shop. Before the runs a fifth of its goods are kept
// by batch, the stock of each in each warehouse split into three batches expiring a month,
// half a year and a year after the working date (the shop's ledger predates the batches:
// this program measures the postings and lists, not the books' history):
// - the batches proposed for a line leaving a warehouse, earliest expiry first (goal: 5 ms);
// - saving a posted 99-line sales issue of batch goods, each line taken from its batches,
//   against the same bill of plain goods, in the same run (goal: 1.5 times);
// - the near-expiry list: its count and first screen of rows, with the totals (goal: 200 ms).
//
//   build-bench/bin/bench_batches               (see bench/README.md for the shop)
#include "bench_data.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/sales_issue_service.h"
#include "posting/num_text.h"
#include "reports/batch_stock.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kLines = 99;

struct Stock { qint64 goods; QString ware; };
std::vector<Stock> g_batchStock;   // batch goods with at least 3 in a warehouse
std::vector<Stock> g_plainStock;   // plain goods with at least 3 in a warehouse
std::vector<qint64> g_customers;
std::map<std::string, BenchData::Mean> g_ms;
int g_turn = 0;

// A fifth of the goods kept by batch, their stock in three dated batches.
void makeBatches()
{
    TransactionGuard guard;
    Sql::exec(QStringLiteral("UPDATE SShop SET theBatch = 1, theLife = 365 WHERE ID % 5 = 0"));
    Sql::exec(QStringLiteral("DELETE FROM UBatch"));
    const QDate today = QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd"));
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT k.WName, k.SID, k.theCount FROM UKC k JOIN SShop g ON g.ID = k.SID"
                                           " WHERE g.theBatch = 1 AND k.theCount <> 0"));
    std::vector<std::tuple<QString, qint64, double>> rows;
    while (q.next())
        rows.emplace_back(q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toDouble());
    for (const auto &[ware, goods, count] : rows) {
        const double part = Sql::money(count / 3);
        int k = 0;
        for (const int days : {30, 180, 365}) {
            const double n = k == 2 ? Sql::money(count - 2 * part) : part;
            Sql::exec(QStringLiteral("INSERT INTO UBatch (WName, SID, thePH, theMade, theExpire, theCount) VALUES (?, ?, ?, ?, ?, ?)"),
                      {ware, goods, QStringLiteral("P%1-%2").arg(goods).arg(k), today.addDays(days - 365).toString(Qt::ISODate),
                       today.addDays(days).toString(Qt::ISODate), n});
            ++k;
        }
    }
    guard.commit();
}

void loadChoices()
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT k.SID, k.WName, coalesce(g.theBatch, 0) FROM UKC k JOIN SShop g ON g.ID = k.SID"
                                           " WHERE k.theCount >= 3 AND k.WName = ? AND g.theDel = '否' ORDER BY k.SID"),
                            {QStringLiteral("商品仓库")});
    while (q.next())
        (q.value(2).toInt() == 1 ? g_batchStock : g_plainStock).push_back({q.value(0).toLongLong(), q.value(1).toString()});
    QSqlQuery c = Sql::exec(QStringLiteral("SELECT UID FROM UXS WHERE ID % 50 = 0 ORDER BY ID"));
    while (c.next())
        g_customers.push_back(c.value(0).toLongLong());
}

void BM_Propose(benchmark::State &state)
{
    Stock s;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 0, [&] { s = g_batchStock[(size_t(g_turn++) * 7919) % g_batchStock.size()]; },
        [&] { return BatchLines::propose(s.ware, s.goods, 2).isEmpty() ? QStringLiteral("nothing proposed") : QString(); });
    g_ms["propose"] = ms;
}

// 99 goods of the kind, one or two of each, from the main warehouse.
EntryBill sale(bool batches)
{
    const std::vector<Stock> &from = batches ? g_batchStock : g_plainStock;
    const int k = g_turn++;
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
        const Stock &s = from[(size_t(k) * 991 + size_t(j) * 13) % from.size()];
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

void BM_Save(benchmark::State &state, bool batches)
{
    EntryBill b;
    EntryCheck refusal;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, kLines, [&] { b = sale(batches); },
        [&] { return SalesIssueService::save(b, &refusal).isEmpty() ? refusal.message : QString(); });
    g_ms[batches ? "save, batch goods" : "save, plain goods"] = ms;
}

void BM_NearExpiry(benchmark::State &state)
{
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, [] {
        const QString where = BatchStock::nearExpiryCondition();
        const QVariantList values = BatchStock::nearExpiryValues();
        const StockQuery::Totals t = BatchStock::totals(where, values);
        QSqlQuery q = Sql::exec(BatchStock::listStatement(where), values);
        int rows = 0;
        while (rows < 50 && q.next())
            ++rows;
        return t.rows > 0 && rows > 0 ? QString() : QStringLiteral("no batch near its expiry");
    });
    g_ms["near expiry"] = ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("batches"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    makeBatches();
    loadChoices();
    if (g_batchStock.empty() || g_plainStock.empty() || g_customers.empty()) {
        std::fprintf(stderr, "the shop has too little stock to sell from\n");
        return 1;
    }
    benchmark::RegisterBenchmark("batches/propose", BM_Propose)->UseManualTime()->Unit(benchmark::kMillisecond);
    for (int round = 0; round < 2; ++round) {
        benchmark::RegisterBenchmark("batches/save plain goods", BM_Save, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
        benchmark::RegisterBenchmark("batches/save batch goods", BM_Save, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
    }
    benchmark::RegisterBenchmark("batches/near-expiry list", BM_NearExpiry)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nshop: %s\n", qPrintable(BenchData::shopDescription()));
    BenchData::printRow(QStringLiteral("batches proposed for a line"), g_ms["propose"], {}, {}, 5);
    BenchData::printRow(QStringLiteral("save 99 lines, batch goods"), g_ms["save, batch goods"],
                        QStringLiteral("save 99 lines, plain goods"), g_ms["save, plain goods"], 0);
    BenchData::printRow(QStringLiteral("near-expiry list"), g_ms["near expiry"], {}, {}, 200);
    return 0;
}
