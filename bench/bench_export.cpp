// "Excel" of a long list on the generated shop: 100,000 sales issue rows (the sales list's
// 13 columns with its totals row) fetched into the list model to their end and written as
// .xlsx, as the export does. Its limit: the list query alone, every row stepped through.
//
//   build-bench/bin/bench_export           (see bench/README.md for the shop)
#include "bench_data.h"
#include "spreadsheet/export_params.h"
#include "spreadsheet/sheet_export.h"
#include "storage/sql.h"
#include "ui/result_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

namespace {
// Spliced into the query's limit; the summary prints the rows actually fetched, which are fewer on
// a smaller shop.
constexpr int kRows = 100000;

// Both benchmarks run this same text, so the ratio compares the export with its own query: the
// newest sales issues not deleted.
const QString kList = QStringLiteral(
    "select myDate as 销售日期,theNum as 单号,theName as 客户名称,thePro as 联系人,thePho as 联系电话,theAdd as 地址,"
    "theHJ as 合计金额,theSJ as 收款金额,UXS.theYS as 应收金额,WName as 仓库名称,UName as 经手人,IName as 录入人,"
    "UXS.Remark as 备注 from UXS INNER JOIN SUnits ON UXS.UID=SUnits.ID Where (UXS.theDel='否') "
    "order by UXS.ID desc limit %1").arg(kRows);

std::map<std::string, BenchData::Mean> g_ms;
int g_rows = 0;

void BM_Export(benchmark::State &state)
{
    // One folder for all iterations; each file is numbered by n, and the folder is removed when
    // the benchmark ends.
    QTemporaryDir dir;
    int n = 0;
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, [&]() -> QString {
        ResultModel model;
        QSqlQuery q = Sql::exec(kList);
        model.load(q);
        model.fetchAll();
        // Read after fetchAll, so the count and the sheet cover every row of the query.
        g_rows = model.rowCount();
        SheetRows rows;
        rows.fields = model.fields();
        rows.count = model.rowCount();
        // The sheet reads each cell's UserRole value through the model, which it references, so it
        // is valid only within this step.
        rows.value = [&model](qsizetype r, int c) { return model.data(model.index(int(r), c), Qt::UserRole); };
        SheetExportOptions options;
        options.title = QStringLiteral("禾岚示范商店销售表");
        QString error;
        SheetExport::write(dir.filePath(QStringLiteral("%1.xlsx").arg(++n)), *ExportParams::find(QStringLiteral("TfrmXS_M")),
                           rows, options, &error);
        // A non-empty error makes timeSteps skip the benchmark with it.
        return error;
    });
    if (state.iterations() > 0)
        g_ms["export"] = ms;
}

void BM_BareQuery(benchmark::State &state)
{
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, [] {
        QSqlQuery q = Sql::exec(kList);
        // Stepping through every row makes the limit pay for fetching the rows as the export does.
        while (q.next()) {
        }
        return QString();
    });
    if (state.iterations() > 0)
        g_ms["query"] = ms;
}

BENCHMARK(BM_Export)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareQuery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("export"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOn %s, %d sales issues:\n", qPrintable(BenchData::shopDescription()), g_rows);
    // The export is compared with the bare query and a goal of 3000 ms.
    BenchData::printRow(QStringLiteral("export of the sales list to .xlsx"), g_ms["export"], QStringLiteral("bare query"),
                        g_ms["query"], 3000);
    return 0;
}
