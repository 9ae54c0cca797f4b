// The consistency check (数据检查, helan_jxc --check) on the generated shop: every rule in
// its one state of the books, with the time each rule took on the program's thread (the
// bills and the file check are read in threads of their own meanwhile, and their time
// shows where a rule waits for them). On the server the CPU time includes the server
// processes of the check's second connection. Its limit: one pass over the
// rows of every table the check reads (a sum of one column each), the least any check of
// all the books must do.
//
//   build-bench/bin/bench_check            (see bench/README.md for the shop)
#include "bench_data.h"
#include "check/consistency_check.h"
#include "storage/sql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace {
std::map<std::string, BenchData::Mean> g_ms;
QList<CheckRule> g_rules;
QList<BenchData::Mean> g_ruleMs;   // summed over the iterations

double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void BM_Check(benchmark::State &state)
{
    g_ruleMs.clear();   // each repetition its own
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, []() -> QString {
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        double lastCpu = 0;
        g_rules = ConsistencyCheck::run(200, [&](int index, int) {
            if (index > 0) {
                while (g_ruleMs.size() < index)
                    g_ruleMs.append(BenchData::Mean{});
                g_ruleMs[index - 1].wall += double(t.elapsed() - last);
                g_ruleMs[index - 1].cpu += cpuNow() - lastCpu;
            }
            last = t.elapsed();
            lastCpu = cpuNow();
        });
        return QString();
    });
    if (state.iterations() > 0) {
        g_ms["check"] = ms;
        for (BenchData::Mean &r : g_ruleMs) {
            r.wall /= double(state.iterations());
            r.cpu /= double(state.iterations());
        }
    }
}

void BM_ReadAll(benchmark::State &state)
{
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, []() -> QString {
        // Each table once, through a text column and the key, as the rules read them.
        for (const char *t : {"SList", "UList", "UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ", "UFK",
                              "USK", "UJH_List", "UCG_O_List", "UXS_List", "UXS_O_List", "UDB_List", "UBS_List",
                              "UBY_List", "UCZ_I_List", "UCZ_O_List", "UJH_FK", "UCG_O_SK", "UXS_SK", "UXS_O_FK"})
            Sql::scalar(QStringLiteral("SELECT sum(length(theNum) + ID) FROM %1").arg(QString::fromLatin1(t)));
        Sql::scalar(QStringLiteral("SELECT sum(length(WName) + theCount) FROM UKC"));
        Sql::scalar(QStringLiteral("SELECT sum(length(theName) + theYS + theYF) FROM SUnits"));
        return QString();
    });
    if (state.iterations() > 0)
        g_ms["read"] = ms;
}

BENCHMARK(BM_Check)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("check"), &message)) {
        std::fprintf(stderr, "cannot prepare: %s\n", qPrintable(message));
        return 1;
    }
    // The check reads on a second connection, whose server process ends with it.
    BenchData::countEndedServerProcesses(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOn %s:\n", qPrintable(BenchData::shopDescription()));
    BenchData::printRow(QStringLiteral("consistency check, every rule"), g_ms["check"],
                        QStringLiteral("one pass over every table it reads"), g_ms["read"], 5000);
    for (int i = 0; i < g_rules.size() && i < g_ruleMs.size(); ++i)
        std::printf("    %8.0f ms (cpu %6.0f ms)  %s%s\n", g_ruleMs.at(i).wall, g_ruleMs.at(i).cpu, qPrintable(g_rules.at(i).caption),
                    g_rules.at(i).holds() ? "" : qPrintable(QStringLiteral("  (%1 rows break it)").arg(g_rules.at(i).count)));
    return 0;
}
