// Saving a posted 99-line purchase receipt and a 99-line sales issue through the save
// services (checks, numbering, header, lines, stock, ledger, cost, money rows, one
// transaction), on a database without bills and on one holding 1,000,000 bill lines.
//
//   cmake -S . -B build-bench -DHL_BUILD_BENCH=ON && cmake --build build-bench --target bench_bill_entry
//   build-bench/bin/bench_bill_entry
//
// Both databases are built on the first run into bench-data/ beside the program and
// copied afresh for every run:
//   empty: 10,000 goods, 500 trading units, 5 warehouses, no stock and no bills
//          (negative stock allowed, so the sales issue can go out);
//   large: the same plus 50,000 stock rows, 40,000 bills with 1,000,000 lines (half
//          purchase, half sales), 1,000,000 goods-ledger rows and 40,000 fund-flow rows
//          (negative stock not allowed: the stock check reads every line's stock).
#include "bench_data.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/sales_issue_service.h"
#include "storage/database.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace BenchData;

constexpr int kLines = 99;
constexpr int kBills = 20000;          // of each kind
constexpr int kLinesPerBill = 25;      // 2 x 20,000 x 25 = 1,000,000 bill lines

std::map<std::string, double> g_meanMs;
int g_bill = 0;

void fillBills()
{
    for (int w = 0; w < kWarehouses; ++w)
        Sql::exec(counter(kGoods) + "INSERT INTO UKC (WName, SID, theCount, theCB) SELECT ?, i, 100000, 1 + i % 50 FROM n",
                  {wareName(w)});
    for (const char *kind : {"JH", "XS"}) {
        const bool sales = QLatin1String(kind) == QLatin1String("XS");
        const QString head = sales ? QStringLiteral("UXS") : QStringLiteral("UJH");
        const QString prefix = sales ? QStringLiteral("XS") : QStringLiteral("CG");
        Sql::exec(counter(kBills) + QStringLiteral(
                      "INSERT INTO %1 (theNum, theDate, myDate, theDel, UName, IName, WName, UID, AName, theHJ,"
                      " theSJ, %2, theCount, theDX, MName, theYC)"
                      " SELECT printf('%3%s-%04d', substr(strftime('%Y%m%d', date('2023-01-01', '+' || (i / 30) || ' days')), 3), i % 30 + 1),"
                      " date('2023-01-01', '+' || (i / 30) || ' days'), date('2023-01-01', '+' || (i / 30) || ' days'),"
                      " CASE WHEN i % 50 = 0 THEN '是' ELSE '否' END, '掌柜', '系统管理员',"
                      " CASE i % 5 WHEN 0 THEN '商品仓库' ELSE '分仓' || (i % 5) END,"
                      " 1 + i % 500, '现金', 100, 100, 0, 25, '', '单位', '否' FROM n")
                      .arg(head, sales ? QStringLiteral("theYS") : QStringLiteral("theYF"), prefix));
        Sql::exec(counter(kBills * kLinesPerBill) + QStringLiteral(
                      "INSERT INTO %1_List (theNum, SID, thePrice, theCount, theSum, theBH%2)"
                      " SELECT (SELECT theNum FROM %1 WHERE ID = 1 + (i - 1) / %3), 1 + (i * 7919) % %4,"
                      " 1 + i % 50, 1, 1 + i % 50, (i - 1) % %3 + 1%5 FROM n")
                      .arg(head, sales ? QStringLiteral(", theZK, theJJ") : QString())
                      .arg(kLinesPerBill)
                      .arg(kGoods)
                      .arg(sales ? QStringLiteral(", 100, 1 + i % 40") : QString()));
        Sql::exec(counter(kBills) + QStringLiteral(
                      "INSERT INTO UList (theDate, theType, theNum, theIn, theOut, MName, UName, IName)"
                      " SELECT date('2023-01-01', '+' || (i / 30) || ' days'), '%1', printf('XX%07d', i),"
                      " %2, '现金', '掌柜', '系统管理员' FROM n")
                      .arg(sales ? QStringLiteral("销售出库录入") : QStringLiteral("采购入库录入"),
                           sales ? QStringLiteral("100, 0") : QStringLiteral("0, 100")));
    }
    fillLedger();
}

// Builds <appPath>Data/db.edb unless it exists.
bool ensure(const QString &appPath, bool large, QString *message)
{
    return BenchData::build(appPath, [large] {
        fillMasterData(QStringLiteral("两者皆是"), 90);
        if (large)
            fillBills();
    }, message);
}

bool openCopy(const QString &pristine, const QString &work)
{
    Database::close();
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("Data"));
    if (!QFile::copy(pristine + Database::relativeFile(), work + Database::relativeFile()))
        return false;
    myAppPath = work;
    if (!Database::openAppDatabase(work).ok)
        return false;
    FindDept();
    myWorkDate = QStringLiteral("2025-06-01");
    myUserName = QStringLiteral("系统管理员");
    myCB = QStringLiteral("移动加权平均");
    return true;
}

// A posted bill of 99 different goods, partly paid.
EntryBill bill(bool sales)
{
    const int k = g_bill++;
    EntryBill b;
    b.unitId = 1 + k % kUnits;
    b.unitName = QStringLiteral("单位%1").arg(b.unitId);
    b.billDate = myWorkDate;
    b.ware = wareName(k % kWarehouses);
    b.handler = QStringLiteral("掌柜");
    b.method = QStringLiteral("现金");
    b.person = QStringLiteral("掌柜");
    b.remark = QStringLiteral("基准");
    double total = 0;
    for (int j = 0; j < kLines; ++j) {
        EntryLine l;
        l.row = j + 1;
        l.goodsId = 1 + (qint64(k) * kLines + j * 101) % kGoods;
        l.code = QStringLiteral("2301%1").arg(l.goodsId, 6, 10, QLatin1Char('0'));
        l.name = QStringLiteral("商品%1").arg(l.goodsId);
        const double price = 2.5 + j % 11;
        const double quantity = 1 + j % 7;
        l.price = QString::number(price);
        l.quantity = QString::number(quantity);
        if (sales) {
            l.discount = QStringLiteral("90");
            l.purchasePrice = QStringLiteral("2");
            l.amount = QString::number(price * 90 * quantity / 100);
            total += price * 90 * quantity / 100;
        } else {
            l.amount = QString::number(price * quantity);
            total += price * quantity;
        }
        b.lines.append(l);
    }
    b.paid = QString::number(qRound(total / 2));
    return b;
}

void run(benchmark::State &state, const std::string &name, bool sales)
{
    EntryBill b;
    EntryCheck refusal;
    const double ms = timeSteps(
        state, kLines, [&] { b = bill(sales); },
        [&] {
            const QString num = sales ? SalesIssueService::save(b, &refusal) : PurchaseReceiptService::save(b, &refusal);
            return num.isEmpty() ? refusal.message : QString();
        });
    if (state.iterations() > 0)
        g_meanMs[name] = ms;
}

QString g_base;

void registerFor(const char *db, bool large)
{
    const std::string d = db;
    for (bool sales : {false, true}) {
        const std::string name = d + (sales ? "/sales issue" : "/purchase receipt");
        benchmark::RegisterBenchmark(name.c_str(), [name, sales, large](benchmark::State &state) {
            const QString dir = g_base + (large ? QStringLiteral("entry-large/") : QStringLiteral("entry-empty/"));
            if (state.thread_index() == 0 && !openCopy(dir, g_base + QStringLiteral("entry-work/"))) {
                state.SkipWithError("cannot open a copy of the bench data");
                return;
            }
            myFKC = !large;
            run(state, name, sales);
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_base = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data/");
    QString message;
    for (bool large : {false, true}) {
        if (!ensure(g_base + (large ? QStringLiteral("entry-large/") : QStringLiteral("entry-empty/")), large,
                    &message)) {
            std::fprintf(stderr, "cannot build the bench data: %s\n", qPrintable(message));
            return 1;
        }
    }
    registerFor("empty", false);
    registerFor("1M lines", true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[name, ms] : g_meanMs)
        std::printf("%-32s %10.2f ms per 99-line bill\n", name.c_str(), ms);
    Database::close();
    return 0;
}
