// The front desk on the generated shop: a scanned code to its line on the desk (the code
// looked up, the line added or raised by one, the desk redrawn); 结账 of a 20-line sale
// against its limit, the very same writes (recorded from the program's statement runner
// while the sale runs in a transaction that is rolled back) played again in one bare
// transaction; and the shift cash-up (交班 figures) over a day of 2,000 sales.
//
// The sales of both 结账 cases come from one pool whose goods are each sold once, untimed,
// before the cases run (settleSalePool), and each is run once in a transaction that is
// rolled back before it is timed, so that a sale and its replay meet the shop's pages in
// the same state and in the same cache.
//
//   build-bench/bin/bench_retail          (see bench/README.md for the shop)
#include "bench_data.h"
#include "bills/retail/retail_service.h"
#include "bills/retail/retail_shift_service.h"
#include "bills/retail/tfrm_retail.h"
#include "storage/database.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, BenchData::Mean> g_ms;
QStringList g_codes;          // goods in use with a sales price
QList<qint64> g_goods;
QString g_ware;
QString g_handler;

void BM_Scan(benchmark::State &state)
{
    TfrmRetail desk;
    desk.show();
    int turn = 0;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 0,
        [&] {
            // A sale of about twenty lines, as at a counter: cleared before it grows longer.
            if (desk.sale().lines.size() >= 20)
                while (!desk.sale().lines.isEmpty()) {
                    desk.grid->setCurrentCell(0, 0);
                    desk.removeLine();
                }
            desk.codeEdit->setText(g_codes.at((turn++ * 7919) % g_codes.size()));
        },
        [&] {
            desk.scan();
            return desk.sale().lines.isEmpty() ? QStringLiteral("the scan added nothing") : QString();
        });
    if (state.iterations() > 0)
        g_ms["scan"] = ms;
}

// The 结账 cases draw their sales in turn from a pool of this many sales of twenty
// different goods each (1,000 goods, no goods item in two of them).
constexpr int kSalePool = 50;

RetailSale twentyLines(int turn)
{
    turn %= kSalePool;
    RetailSale s;
    s.ware = g_ware;
    s.handler = g_handler;
    for (int i = 0; i < 20; ++i) {
        RetailLine l;
        RetailService::lineFor(g_goods.at((turn * 20 + i) * 101 % g_goods.size()), &l);
        l.quantity = 1 + i % 3;
        s.lines.append(l);
    }
    s.payments = {{RetailService::cashMethod(), s.total() + 50}};
    return s;
}

// Sells every goods item of the pool once, committed and untimed. The generated shop's
// indexes were made after its rows were loaded, so their leaf pages are packed full: the
// first sale of a goods item splits the leaf it enters in each index on the goods (the
// ledger's two, the sales lines'), and a later one finds room. Unsettled, the timed sales
// paid those splits and the replays, taking the same goods after them, did not; settled,
// both meet the pages as a shop in daily use has them.
void settleSalePool()
{
    QString refusal;
    for (int turn = 0; turn < kSalePool; ++turn)
        if (RetailService::checkout(twentyLines(turn), &refusal).isEmpty()) {
            std::fprintf(stderr, "settling the sales: %s\n", qPrintable(refusal));
            std::exit(1);
        }
}

void BM_Checkout(benchmark::State &state, bool bare)
{
    // Each case starts on an empty write-ahead log, so that both cross its automatic
    // checkpoints after the same writes.
    if (!Database::onServer())
        Sql::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    int turn = 0;
    RetailSale sale;
    std::vector<BenchData::Write> writes;
    QString refusal;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 20,
        [&] {
            // Both cases run the sale once in a transaction that is rolled back, which
            // records its writes for the replay and leaves in the cache the pages it read,
            // so that the sale and its replay start from the same cache.
            sale = twentyLines(turn++);
            writes.clear();
            TransactionGuard undone;    // joined by the sale's own; never committed
            BenchData::WriteRecorder recorder(&writes);
            RetailService::checkout(sale, &refusal);
        },
        [&] {
            if (!bare) {
                const QString num = RetailService::checkout(sale, &refusal);
                return num.isEmpty() ? refusal : QString();
            }
            BenchData::playInOneTransaction(writes);
            return QString();
        });
    if (bare)
        state.counters["writes"] = double(writes.size());
    if (state.iterations() > 0)
        g_ms[bare ? "bare" : "checkout"] = ms;
}

// A shift holding 2,000 of the shop's sales and their returns (not timed).
qint64 g_shift = 0;
void makeBigShift()
{
    TransactionGuard guard;
    g_shift = Sql::exec(QStringLiteral("INSERT INTO URetailShift (theDate, IName, theFloat, theStart, theEnd, theSales,"
                                       " theReturns, theTotal, theRefund, theCash) VALUES (?, ?, 500, '', '', 0, 0, 0, 0, 0)"),
                        {myWorkDate, QStringLiteral("交班测试")})
                  .lastInsertId()
                  .toLongLong();
    Sql::exec(QStringLiteral("INSERT INTO URetailShiftBill (HID, theNum) SELECT ?, theNum FROM"
                             " (SELECT theNum FROM UXS ORDER BY ID DESC LIMIT 2000) x"),
              {g_shift});
    Sql::exec(QStringLiteral("INSERT INTO URetailShiftBill (HID, theNum) SELECT ?, theNum FROM"
                             " (SELECT theNum FROM UXS_O ORDER BY ID DESC LIMIT 100) x"),
              {g_shift});
    guard.commit();
}

void BM_Shift(benchmark::State &state)
{
    int sales = 0;
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, [&] {
        sales = RetailShiftService::totals(g_shift).sales;
        return QString();
    });
    state.counters["sales"] = sales;
    if (state.iterations() > 0)
        g_ms["shift"] = ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("retail"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    myFKC = true;   // the sales draw on goods whatever their stock
    g_ware = Sql::scalar(QStringLiteral("SELECT WName FROM UKC GROUP BY WName ORDER BY count(*) DESC, WName")).toString();
    g_handler = Sql::scalar(QStringLiteral("SELECT theName FROM SStaff ORDER BY ID")).toString();
    myCK = g_ware;
    myJSR = g_handler;
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT ID, theNum FROM SShop WHERE theState = '启用' AND theDel = '否' AND theXS > 0"
                                           " ORDER BY ID"));
    while (q.next()) {
        g_goods.append(q.value(0).toLongLong());
        g_codes.append(q.value(1).toString());
    }
    makeBigShift();
    settleSalePool();
    benchmark::RegisterBenchmark("scan: code to its line on the desk", BM_Scan)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("结账 of a 20-line sale", [](benchmark::State &s) { BM_Checkout(s, false); })
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
    benchmark::RegisterBenchmark("same writes, one bare transaction", [](benchmark::State &s) { BM_Checkout(s, true); })
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
    benchmark::RegisterBenchmark("shift cash-up over 2,000 sales", BM_Shift)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nOn %s, warehouse %s, %lld goods with a sales price:\n", qPrintable(BenchData::shopDescription()),
                qPrintable(g_ware), static_cast<long long>(g_goods.size()));
    BenchData::printRow(QStringLiteral("scan: code to its line on the desk"), g_ms["scan"], QString(), {}, 10);
    BenchData::printRow(QStringLiteral("结账, 20 lines"), g_ms["checkout"], QStringLiteral("bare transaction"), g_ms["bare"], 0);
    BenchData::printRow(QStringLiteral("shift cash-up, 2,000 sales"), g_ms["shift"], QString(), {}, 200);
    return 0;
}
