// Goods lookup by pinyin initials on the generated shop's 20,000 goods: the sales issue's
// lookup query for two typed initials, run into the lookup dialog and its first screen
// drawn, against its limit: the bare scan of the goods' initials for the same text.
//
//   build-bench/bin/bench_goods_lookup        (see bench/README.md for the shop)
#include "bench_data.h"
#include "bills/entry/lookup_modes.h"
#include "bills/entry/tfrm_find_shop.h"
#include "storage/sql.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <string>

namespace {

QStringList g_texts;              // typed initials: the first two of goods in the shop
std::map<std::string, BenchData::Mean> g_ms;
int g_turn = 0;

void BM_Lookup(benchmark::State &state)
{
    QString text;
    int rows = 0;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 0, [&] { text = g_texts.at(g_turn++ % g_texts.size()); },
        [&] {
            TfrmFindShop dialog;
            dialog.modeTag = QStringLiteral("xs");
            dialog.open(LookupModes::goodsQuery(dialog.modeTag, text, {}));
            dialog.show();
            dialog.grab();            // the first screen, drawn
            rows += dialog.rowCount();
            return QString();
        });
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    if (state.iterations() > 0)
        g_ms["lookup"] = ms;
}

void BM_BareScan(benchmark::State &state)
{
    QString text;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 0, [&] { text = g_texts.at(g_turn++ % g_texts.size()); },
        [&] {
            Sql::scalar(QStringLiteral("SELECT count(*) FROM SShop WHERE thePY LIKE ?"),
                        {QLatin1Char('%') + text + QLatin1Char('%')});
            return QString();
        });
    if (state.iterations() > 0)
        g_ms["scan"] = ms;
}

BENCHMARK(BM_Lookup)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareScan)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("goods-lookup"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT DISTINCT substr(thePY, 1, 2) FROM SShop WHERE ID % 97 = 0 ORDER BY 1"));
    while (q.next())
        g_texts.append(q.value(0).toString());
    const int goods = Sql::scalar(QStringLiteral("SELECT count(*) FROM SShop")).toInt();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOn %s, %d goods, %lld typed texts of two initials:\n", qPrintable(BenchData::shopDescription()), goods,
                static_cast<long long>(g_texts.size()));
    BenchData::printRow(QStringLiteral("goods lookup by pinyin initials"), g_ms["lookup"],
                        QStringLiteral("bare scan"), g_ms["scan"], 20);
    return 0;
}
