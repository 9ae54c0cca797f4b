// Start-up of the whole program to its login window, on the generated shop: the program
// is started as a process (offscreen) in a folder holding a copy of the shop's database,
// and timed until the login window is first painted, against its limit: the same process
// timed until its application object exists (loading the program and its libraries).
// A probe library put in with LD_PRELOAD marks both moments (startup_probe.cpp).
//
//   build-bench/bin/bench_startup             (see bench/README.md for the shop)
#include "bench_data.h"
#include "storage/database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

QString g_program;
QStringList g_arguments;   // on a server: its settings, as a workstation gives them
QString g_probe;
std::map<std::string, BenchData::Mean> g_ms;

double childCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

void run(benchmark::State &state, const char *probe)
{
    QTemporaryDir temp;   // the program's single-instance lock lives here, not in the shared /tmp
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), g_probe);
    env.insert(QStringLiteral("HL_PROBE"), QString::fromLatin1(probe));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    double childCpu = 0;   // the program's CPU time: the probe's process, not this one
    BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, [&] {
        const double before = childCpuMs();
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(g_program, g_arguments);
        if (!p.waitForFinished(30000))
            return QStringLiteral("the program did not reach the probe");
        childCpu += childCpuMs() - before;
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        if (out != QLatin1String(probe))
            return QStringLiteral("probe said \"%1\": %2").arg(out, QString::fromLocal8Bit(p.readAllStandardError()));
        return QString();
    });
    if (state.iterations() > 0) {
        ms.cpu = childCpu / double(state.iterations());
        g_ms[probe] = ms;
    }
}

void BM_StartToLogin(benchmark::State &state) { run(state, "login"); }
void BM_StartToApplication(benchmark::State &state) { run(state, "app"); }

BENCHMARK(BM_StartToLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_StartToApplication)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    QString message;
    if (!BenchData::openShop(QStringLiteral("startup"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    const ServerSettings server = Database::server();
    if (server.isSet())
        g_arguments = {QStringLiteral("--db-host=") + server.host, QStringLiteral("--db-port=%1").arg(server.port),
                       QStringLiteral("--db-name=") + server.database, QStringLiteral("--db-user=") + server.user,
                       QStringLiteral("--db-password=") + server.password};
    Database::close();
    const QString folder = BenchData::shopCopyFolder(QStringLiteral("startup"));
    g_program = folder + QStringLiteral("helan_jxc");
    g_probe = bin + QStringLiteral("/libhl_startup_probe.so");
    QFile::remove(g_program);
    if (!QFile::copy(bin + QStringLiteral("/helan_jxc"), g_program) || !QFile::exists(g_probe)) {
        std::fprintf(stderr, "need helan_jxc and libhl_startup_probe.so in %s\n", qPrintable(bin));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (server.isSet())
        std::printf("\nOn %s:\n", qPrintable(BenchData::shopDescription()));
    else
        std::printf("\nOn %s (database %.0f MB):\n", qPrintable(BenchData::shopFolder()),
                    QFileInfo(folder + Database::relativeFile()).size() / 1048576.0);
    BenchData::printRow(QStringLiteral("start-up to the login window"), g_ms["login"],
                        QStringLiteral("process start"), g_ms["app"], 500);
    return 0;
}
