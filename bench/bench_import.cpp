// Goods import on the generated shop (20,000 goods already): a 20,000-row .xlsx with the 13
// goods columns and no codes, so every row makes a goods item with a generated code, its
// opening stock, a ledger row and its stock cost; read and imported with "保存库存", as
// "导入" does. Its limit: reading the sheet alone.
//
//   build-bench/bin/bench_import           (see bench/README.md for the shop)
#include "bench_data.h"
#include "masterdata/sheet_import.h"
#include "spreadsheet/sheet_reader.h"
#include "spreadsheet/sheet_writer.h"
#include "storage/sql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

namespace {
constexpr int kRows = 20000;
QString g_sheet;
QString g_ware;
std::map<std::string, BenchData::Mean> g_ms;

// The sheet is written once, with a title row from ShopImport::titles() and then rows 1 to kRows.
// Its first column stays empty, so every row gets a generated code. It returns only what close
// reports, and sets no message.
bool writeSheet(const QString &file)
{
    SheetWriter w(file);
    const CellStyle plain;
    const QStringList titles = ShopImport::titles();
    for (int c = 0; c < titles.size(); ++c)
        w.writeText(0, c, titles.at(c), plain);
    for (int r = 1; r <= kRows; ++r) {
        // Categories cycle over 50 names, specs over 7 and suppliers over 300. For row 100 the
        // three numbers are 1.5, 3.0 and 10, since 100 % 100 and 100 % 20 are both 0.
        const QVariantList row = {QString(), QStringLiteral("导入分类%1").arg(r % 50), QStringLiteral("导入商品%1号").arg(r),
                                  QStringLiteral("规格%1").arg(r % 7), QString(), QString(), QString(),
                                  QStringLiteral("个"), 1.5 + r % 100, 3.0 + r % 100, 10 + r % 20,
                                  QStringLiteral("供应商%1").arg(r % 300), QStringLiteral("备注")};
        for (int c = 0; c < row.size(); ++c)
            w.write(r, c, row.at(c), plain);
    }
    return w.close(nullptr);
}

void BM_Import(benchmark::State &state)
{
    const BenchData::Mean ms = BenchData::timeSteps(
        state, kRows,
        [] {
            // Each import step is preceded by reopening the shop copy, so every run meets the same
            // 20,000 goods and none of the earlier run's rows. The open's result is ignored here.
            QString message;
            BenchData::openShop(QStringLiteral("import"), &message);
        },
        []() -> QString {
            const SheetReadResult read = SheetReader::readFile(g_sheet);
            if (read.status != SheetReadResult::Ok)
                return QStringLiteral("cannot read the sheet: ") + read.reason;
            // The step counts as done only when the import succeeds and creates exactly kRows
            // items. Otherwise the import's message becomes the step's failure.
            const ImportResult r = ShopImport::run(read.table, true, g_ware);
            return r.ok && r.created == kRows ? QString() : r.message;
        });
    if (state.iterations() > 0)
        g_ms["import"] = ms;
}

void BM_ReadOnly(benchmark::State &state)
{
    // There is no setup, and the same item count is passed, so the per-row figures compare with
    // the import's.
    const BenchData::Mean ms = BenchData::timeSteps(state, kRows, [] {}, []() -> QString {
        return SheetReader::readFile(g_sheet).status == SheetReadResult::Ok ? QString() : QStringLiteral("unreadable");
    });
    if (state.iterations() > 0)
        g_ms["read"] = ms;
}

// Each import step writes 20,000 goods, so the iteration counts are fixed and small.
BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The temporary directory, and the sheet in it, is removed when main returns.
    QTemporaryDir dir;
    g_sheet = dir.filePath(QStringLiteral("goods.xlsx"));
    QString message;
    // The shop is opened only once the sheet is written. A write failure prints an empty message.
    if (!writeSheet(g_sheet) || !BenchData::openShop(QStringLiteral("import"), &message)) {
        std::fprintf(stderr, "cannot prepare: %s\n", qPrintable(message));
        return 1;
    }
    // The first warehouse by ID receives the opening stock.
    g_ware = Sql::scalar(QStringLiteral("select theName from SWare order by ID") + Sql::limit1()).toString();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOn %s, %d goods rows:\n", qPrintable(BenchData::shopDescription()), kRows);
    BenchData::printRow(QStringLiteral("goods import with opening stock"), g_ms["import"],
                        QStringLiteral("reading the sheet alone"), g_ms["read"], 5000);
    return 0;
}
