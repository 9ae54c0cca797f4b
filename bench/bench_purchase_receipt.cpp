// Postings of a 99-line purchase receipt on a database of realistic size, once in one
// transaction (as the program saves a bill) and once statement by statement in autocommit.
//
//   cmake -S . -B build-bench -DHL_BUILD_BENCH=ON && cmake --build build-bench --target bench_purchase_receipt
//   build-bench/bin/bench_purchase_receipt
//
// The data (1,000,000 ledger rows, 50,000 stock rows, 200,000 receipt lines) is built on
// the first run into bench-data/ beside the program and copied afresh for every run.
// The database runs as the program runs it (write-ahead journal, full synchronous writes).
// HL_BENCH_JOURNAL=delete runs the same on a rollback journal, as engines without a
// write-ahead log commit, where every autocommit statement costs a full journal sync.
#include "bench_data.h"
#include "posting/tfrm_dm.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/transaction_guard.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kLines = 99;
int g_receipt = 0;
std::map<std::string, double> g_meanMs;   // last measured mean per benchmark

// One purchase receipt: header, 99 lines each raising the stock, writing the ledger row
// and updating the cost, then the supplier's payable and the money paid at once.
void saveReceipt()
{
    const int k = g_receipt++;
    const QString ware = BenchData::wareName(k % BenchData::kWarehouses);
    const qint64 unit = 1 + k % BenchData::kUnits;
    const QString num = TfrmDM::NewDJNum(QStringLiteral("UJH"), QStringLiteral("CG"), QStringLiteral("-"));
    TfrmDM::mySQL(QStringLiteral("INSERT INTO UJH (theNum, theDate, myDate, theDel, UName, IName, WName, UID,"
                                 " AName, theHJ, theSJ, theYF, theCount, theDX, theYC)"
                                 " VALUES (?, ?, ?, '否', '掌柜', ?, ?, ?, '现金', ?, ?, ?, ?, ?, '否')"),
                  {num, myWorkDate, myWorkDate, myUserName, ware, unit, 4950.0, 1000.0, 3950.0,
                   double(kLines), TfrmDM::NumToChar(4950.0)});
    for (int j = 0; j < kLines; ++j) {
        const qint64 goods = 1 + (qint64(k) * kLines + j * 101) % BenchData::kGoods;
        const double quantity = 1 + j % 7;
        const double price = 2.5 + j % 11;
        TfrmDM::mySQL(QStringLiteral("INSERT INTO UJH_List (theNum, SID, thePrice, theCount, theSum, theBH)"
                                     " VALUES (?, ?, ?, ?, ?, ?)"),
                      {num, goods, price, quantity, price * quantity, j + 1});
        TfrmDM::KC_Up(ware, goods, quantity);
        TfrmDM::SaveSList(QStringLiteral("采购入库"), num, ware, goods, quantity, 0, price);
        TfrmDM::myShopCB(goods, quantity, ware, price, true);
    }
    TfrmDM::YF_Up(unit, 3950.0);
    TfrmDM::SaveList(QStringLiteral("采购入库录入"), num, 0, 1000.0, QStringLiteral("现金"),
                     QStringLiteral("掌柜"), myUserName);
}

void run(benchmark::State &state, const char *name, bool oneTransaction, const QString &method)
{
    myCB = method;
    const double ms = BenchData::timeSteps(state, kLines, [] {}, [oneTransaction] {
        if (oneTransaction) {
            TransactionGuard guard;
            saveReceipt();
            guard.commit();
        } else {
            saveReceipt();
        }
        return QString();
    });
    if (state.iterations() > 0)
        g_meanMs[name] = ms;
}

void BM_Receipt99_OneTransaction(benchmark::State &state)
{
    run(state, "one transaction", true, QStringLiteral("移动加权平均"));
}

void BM_Receipt99_Autocommit(benchmark::State &state)
{
    run(state, "autocommit", false, QStringLiteral("移动加权平均"));
}

// The history-based cost methods read every earlier receipt line of the goods.
void BM_Receipt99_OneTransaction_FIFO(benchmark::State &state)
{
    run(state, "one transaction, FIFO cost", true, QStringLiteral("先进先出"));
}

BENCHMARK(BM_Receipt99_OneTransaction)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Receipt99_Autocommit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Receipt99_OneTransaction_FIFO)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString base = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data/");
    const QString pristine = base + QStringLiteral("pristine/");
    const QString work = base + QStringLiteral("work/");
    QString message;
    if (!BenchData::ensure(pristine, &message)) {
        std::fprintf(stderr, "cannot build the bench data: %s\n", qPrintable(message));
        return 1;
    }
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("Data"));
    if (!QFile::copy(pristine + Database::relativeFile(), work + Database::relativeFile())) {
        std::fprintf(stderr, "cannot copy the bench data to %s\n", qPrintable(work));
        return 1;
    }
    myAppPath = work;
    const Database::Result r = Database::openAppDatabase(work);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
        return 1;
    }
    if (qEnvironmentVariable("HL_BENCH_JOURNAL") == QLatin1String("delete")) {
        TfrmDM::mySQL(QStringLiteral("PRAGMA journal_mode=DELETE"));
        std::printf("journal: rollback (DELETE), synchronous FULL\n");
    } else {
        std::printf("journal: write-ahead (WAL), synchronous FULL\n");
    }
    myWorkDate = QStringLiteral("2025-06-01");
    myUserName = QStringLiteral("系统管理员");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto &[name, ms] : g_meanMs)
        std::printf("%-30s %10.2f ms per 99-line receipt\n", name.c_str(), ms);
    const double oneMs = g_meanMs["one transaction"];
    const double autoMs = g_meanMs["autocommit"];
    if (oneMs > 0 && autoMs > 0)
        std::printf("autocommit / one transaction: %.1fx\n", autoMs / oneMs);
    Database::close();
    return 0;
}
