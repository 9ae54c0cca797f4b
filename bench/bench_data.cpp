#include "bench_data.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <cstdio>

namespace BenchData {

QString wareName(int i)
{
    return i == 0 ? QStringLiteral("商品仓库") : QStringLiteral("分仓%1").arg(i);
}

QString counter(int n)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
}

void fillMasterData(const QString &unitType, int discount)
{
    for (int w = 1; w < kWarehouses; ++w)
        Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES (?, '', '启用')", {wareName(w)});
    Sql::exec(counter(kUnits) + "INSERT INTO SUnits (theName, thePY, theType, theYS, theYF, theState, theDel)"
              " SELECT '单位' || i, 'DW' || i, ?, 0, 0, '启用', '否' FROM n",
              {unitType});
    Sql::exec(counter(kGoods) + "INSERT INTO SShop (theNum, theName, theUnit, theJH, theXS, theCB, theZK,"
              " thePY, theDate, theState, theDel)"
              " SELECT printf('2301%06d', i), '商品' || i, '个', 1 + i % 50, 2 + i % 80, 1 + i % 50, ?,"
              " 'SP' || i, '2023-01-01', '启用', '否' FROM n",
              {discount});
}

void fillLedger()
{
    Sql::exec(counter(kLedgerRows) + "INSERT INTO SList (theDate, theType, theNum, WName, SID, ICount, OCount,"
              " SPrice, WCount, UName)"
              " SELECT date('2023-01-01', '+' || (i / 1400) || ' days'),"
              " CASE WHEN i % 3 = 0 THEN '销售出库' ELSE '采购入库' END, printf('XX%07d', i / 10),"
              " CASE i % 5 WHEN 0 THEN '商品仓库' ELSE '分仓' || (i % 5) END, 1 + (i * 7919) % 10000,"
              " CASE WHEN i % 3 = 0 THEN 0 ELSE 1 + i % 9 END, CASE WHEN i % 3 = 0 THEN 1 + i % 9 ELSE 0 END,"
              " 1 + i % 50, 100 + i % 37, '系统管理员' FROM n");
}

bool build(const QString &appPath, const std::function<void()> &fill, QString *message)
{
    const QString file = appPath + Database::relativeFile();
    if (QFile::exists(file))
        return true;
    QDir(appPath).mkpath(QStringLiteral("Data"));
    const QString building = file + QStringLiteral(".building");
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
    try {
        TransactionGuard g;
        fill();
        g.commit();
        Sql::exec("ANALYZE");
    } catch (const DbError &e) {
        *message = e.text();
        Database::close();
        return false;
    }
    Database::close();
    std::fprintf(stderr, "bench data built in %.1f s: %s\n", t.elapsed() / 1000.0, qPrintable(file));
    return QFile::rename(building, file);
}

bool ensure(const QString &appPath, QString *message)
{
    return build(appPath, [] {
        fillMasterData(QStringLiteral("供应商"), 100);
        // Stock rows: goods g (1..kGoods) in every warehouse.
        for (int w = 0; w < kWarehouses; ++w)
            Sql::exec(counter(kGoods) + "INSERT INTO UKC (WName, SID, theCount, theCB)"
                      " SELECT ?, i, 100 + i % 37, 1 + i % 50 FROM n", {wareName(w)});
        // Purchase receipts spread over two years, ten lines each.
        Sql::exec(counter(kReceipts) + "INSERT INTO UJH (theNum, theDate, myDate, theDel, UName, IName, WName,"
                  " UID, AName, theHJ, theSJ, theYF, theCount, theDX, theYC)"
                  " SELECT printf('CG%s-%04d', substr(strftime('%Y%m%d', date('2023-01-01', '+' || (i / 30) || ' days')), 3), i % 30 + 1),"
                  " date('2023-01-01', '+' || (i / 30) || ' days'), date('2023-01-01', '+' || (i / 30) || ' days'),"
                  " CASE WHEN i % 50 = 0 THEN '是' ELSE '否' END, '掌柜', '系统管理员',"
                  " CASE i % 5 WHEN 0 THEN '商品仓库' ELSE '分仓' || (i % 5) END,"
                  " 1 + i % 500, '现金', 100, 100, 0, 10, '', '否' FROM n");
        Sql::exec(counter(kReceiptLines) + "INSERT INTO UJH_List (theNum, SID, thePrice, theCount, theSum, theBH)"
                  " SELECT (SELECT theNum FROM UJH WHERE ID = 1 + (i - 1) / 10), 1 + (i * 7919) % 10000,"
                  " 1 + i % 50, 1, 1 + i % 50, (i - 1) % 10 + 1 FROM n");
        fillLedger();
        Sql::exec(counter(kReceipts) + "INSERT INTO UList (theDate, theType, theNum, theIn, theOut, MName, UName, IName)"
                  " SELECT date('2023-01-01', '+' || (i / 30) || ' days'), '采购入库录入', printf('XX%07d', i),"
                  " 0, 100, '现金', '掌柜', '系统管理员' FROM n");
    }, message);
}

double timeSteps(benchmark::State &state, int lines, const std::function<void()> &prepare,
                 const std::function<QString()> &step)
{
    double totalMs = 0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        QString error;
        try {
            error = step();
        } catch (const DbError &e) {
            error = e.text();
        }
        const auto end = std::chrono::steady_clock::now();
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["lines"] = lines;
    return state.iterations() > 0 ? totalMs / double(state.iterations()) : 0;
}

} // namespace BenchData
