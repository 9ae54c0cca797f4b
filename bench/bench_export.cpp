// Export of a long list to .xlsx: 100,000 purchase receipt rows (13 columns, the receipt
// list's layout with its totals row) held by the list model, as "Excel" writes them.
#include "spreadsheet/export_params.h"
#include "spreadsheet/sheet_export.h"
#include "ui/result_model.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 100000;

// The receipt list's rows, fetched once into the model as the window holds them.
ResultModel &model()
{
    static ResultModel m;
    static bool loaded = false;
    if (!loaded) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
            "SELECT printf('2024-%02d-%02d',1+i%12,1+i%28) AS 采购日期, printf('JH240305-%04d',i) AS 单号,"
            " '供应商'||(i%3000) AS 供应商, '联系人'||(i%50) AS 联系人, '1380000'||(i%10000) AS 联系电话,"
            " '某省某市某路'||(i%999)||'号' AS 地址, (i%1000)*1.25 AS 合计金额, (i%500)*1.0 AS 付款金额,"
            " (i%1000)*1.25-(i%500) AS 应付金额, '总仓' AS 仓库名称, '张三' AS 经手人, '系统管理员' AS 录入人,"
            " '' AS 备注 FROM n")
                   .arg(kRows));
        m.load(q);
        loaded = true;
    }
    return m;
}

void BM_Export100k(benchmark::State &state)
{
    ResultModel &m = model();
    QTemporaryDir dir;
    SheetRows rows;
    rows.fields = m.fields();
    rows.count = m.rowCount();
    rows.value = [&m](qsizetype r, int c) { return m.data(m.index(int(r), c), Qt::UserRole); };
    SheetExportOptions options;
    options.title = QStringLiteral("禾岚示范商店采购入库表");
    int n = 0;
    for (auto _ : state) {
        QString error;
        if (!SheetExport::write(dir.filePath(QStringLiteral("%1.xlsx").arg(++n)), *ExportParams::find("TfrmJH_M"),
                                rows, options, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["rows"] = double(m.rowCount());
}
BENCHMARK(BM_Export100k)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
