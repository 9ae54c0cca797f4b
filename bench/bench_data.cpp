/*
 * Prepares a fresh copy of the generated shop for a benchmark program and times steps on it.
 * openShop must run first: it copies the shop's database file, or on a server has the server copy
 * the shop's database, opens the copy, records the server process serving it and fills the session
 * globals. timeSteps then times each iteration by wall clock and by this process's CPU, adding the
 * server process's time read from /proc when the copy is on the server. printRow turns the means
 * into a summary line, and WriteRecorder with playInOneTransaction capture an action's writes
 * through the statement observer and replay them.
 */
#include "bench_data.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <unistd.h>

namespace BenchData {

QString shopFolder()
{
    // An unset or empty HL_SHOP falls back to shop5 beside the program; a relative HL_SHOP is
    // resolved against the current directory.
    const QString env = qEnvironmentVariable("HL_SHOP");
    return QDir(env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/shop5") : env).absolutePath();
}

// An empty result makes openShop copy the file and shopDescription name the folder.
QString shopServer() { return qEnvironmentVariable("HL_SHOP_PG"); }

QString shopDescription()
{
    const QString server = shopServer();
    return server.isEmpty() ? shopFolder() : QStringLiteral("the server database %1").arg(server);
}

QString shopCopyFolder(const QString &name)
{
    // The trailing slash lets callers append a file path directly, as openShop does with
    // Database::relativeFile().
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data/") + name + QLatin1Char('/');
}

namespace {

// Set by openShop; timeSteps reports server_cpu_ms only while it is nonzero.
qint64 g_backendPid = 0;   // the server process serving the connection (same machine); 0 on the file
// When set, serverCpuMs also adds the child times of the server process's parent.
bool g_countEnded = false;

// Makes <shop>_<name> afresh on the server as a copy of the shop's database (the server
// copies its files; the shop itself is never written) and returns its settings.
ServerSettings copyOnServer(const QString &name, QString *message)
{
    const ServerSettings shop = ServerSettings::fromConninfo(shopServer());
    ServerSettings admin = shop;
    // The admin connection uses the postgres database, since the copy cannot be dropped from a
    // connection to itself and the shop, as a template, must have no session of its own.
    admin.database = QStringLiteral("postgres");
    ServerSettings copy = shop;
    // The name is spliced unquoted into the SQL below, so dashes become underscores: shop database
    // shop with name a-b gives shop_a_b.
    copy.database = shop.database + QLatin1Char('_') + QString(name).replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString connection = QStringLiteral("bench-admin");
    if (!Database::connectServer(admin, connection, message))
        return {};
    {
        QSqlQuery q(QSqlDatabase::database(connection));
        if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy.database))
            || !q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(copy.database, shop.database))) {
            *message = QStringLiteral("cannot copy the server database %1: %2").arg(shop.database, q.lastError().text());
            // An empty settings value is what openShop tests with isSet().
            copy = {};
        }
    }
    // The query's scope has already closed, so no query still uses the connection being removed.
    QSqlDatabase::removeDatabase(connection);
    return copy;
}

} // namespace

bool openShop(const QString &name, QString *message)
{
    Database::close();
    const QString work = shopCopyFolder(name);
    // Emptying the folder makes every run start from the untouched shop, and lets QFile::copy
    // succeed, since it does not overwrite.
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("Data"));
    if (!shopServer().isEmpty()) {
        const ServerSettings copy = copyOnServer(name, message);
        if (!copy.isSet())
            return false;
        Database::useServer(copy);
    } else {
        const QString shop = shopFolder() + QLatin1Char('/') + Database::relativeFile();
        if (!QFile::exists(shop)) {
            *message = QStringLiteral("no generated shop at %1: build it with make_shop --years 5 --seed 1 --out DIR "
                                      "and point HL_SHOP at DIR").arg(shop);
            return false;
        }
        if (!QFile::copy(shop, work + Database::relativeFile())) {
            *message = QStringLiteral("cannot copy %1 to %2").arg(shop, work);
            return false;
        }
    }
    // The session is reset before the globals below are set, so none from an earlier openShop
    // remains.
    Globals::resetSession();
    myAppPath = work;
    const Database::Result r = Database::openAppDatabase(work);
    if (!r.ok) {
        *message = r.message;
        return false;
    }
    // The process serving this program's own connection; serverCpuMs reads its /proc entries,
    // which only exist when the server runs on this machine.
    g_backendPid = Database::onServer() ? Sql::scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() : 0;
    FindDept();
    const QString last = Sql::scalar(QStringLiteral("SELECT max(theDate) FROM UXS")).toString();
    // The work date is the day after the newest sales date; with no sales, max gives null, the
    // date is invalid and myWorkDate becomes empty.
    myWorkDate = QDate::fromString(last, QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    myUserName = QStringLiteral("系统管理员");
    myCK = QStringLiteral("商品仓库");
    myZH = QStringLiteral("现金");
    myJSR = QStringLiteral("店小二");
    mySFKR = QStringLiteral("掌柜");
    return true;
}

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The time the server process has run on a processor, from the kernel's scheduler
// statistics (nanoseconds); 0 on the file.
double serverCpuMs()
{
    // On the file no server process exists, so the server share stays 0.
    if (g_backendPid == 0)
        return 0;
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(g_backendPid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The first field of schedstat is run time in nanoseconds: 2500000000 gives 2500 ms.
    double ms = f.readAll().split(' ').value(0).toDouble() / 1e6;
    if (g_countEnded) {
        // The server's main process adds up the time of each process of its that ended
        // (cutime and cstime of its /proc stat, in clock ticks).
        QFile own(QStringLiteral("/proc/%1/stat").arg(g_backendPid));
        if (own.open(QIODevice::ReadOnly)) {
            const QByteArray line = own.readAll();
            // Splitting after the last ')' skips the command name, which may hold spaces; the
            // state is then index 0, so index 1 is the parent's pid.
            const QList<QByteArray> mine = line.mid(line.lastIndexOf(')') + 2).split(' ');
            QFile main(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(mine.value(1))));
            if (main.open(QIODevice::ReadOnly)) {
                const QByteArray l = main.readAll();
                // With 100 clock ticks per second, 150 ticks of cutime plus 100 of cstime add 2500
                // ms.
                const QList<QByteArray> f = l.mid(l.lastIndexOf(')') + 2).split(' ');
                // fields 16 and 17 of the line, counted from the state (field 3) here
                ms += (f.value(13).toDouble() + f.value(14).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
            }
        }
    }
    return ms;
}

} // namespace

void countEndedServerProcesses(bool on) { g_countEnded = on; }

Mean timeSteps(benchmark::State &state, int lines, const std::function<void()> &prepare,
               const std::function<QString()> &step)
{
    double totalMs = 0;
    double totalCpu = 0;
    double totalServer = 0;
    for (auto _ : state) {
        prepare();
        // The server is read before the CPU start and after the CPU end, so reading /proc stays
        // out of the measured process time.
        const double serverStart = serverCpuMs();
        const double cpuStart = cpuMs();
        const auto start = std::chrono::steady_clock::now();
        QString error;
        try {
            error = step();
        } catch (const DbError &e) {
            error = e.text();
        }
        const auto end = std::chrono::steady_clock::now();
        totalCpu += cpuMs() - cpuStart;
        totalServer += serverCpuMs() - serverStart;
        // A failed iteration adds its CPU time but not its wall time, and stops the loop.
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        totalMs += ms;
        // Benchmark takes the manual time in seconds.
        state.SetIterationTime(ms / 1000.0);
    }
    if (lines > 0)
        state.counters["lines"] = lines;
    if (state.iterations() == 0)
        return {};
    const double n = double(state.iterations());
    // cpu holds process and server time together, serverCpu that share: two iterations with 40 ms
    // of process and 60 ms of server time give cpu 50 and serverCpu 30.
    const Mean m{totalMs / n, (totalCpu + totalServer) / n, totalServer / n};
    state.counters["cpu_ms"] = m.cpu;
    if (g_backendPid != 0)
        state.counters["server_cpu_ms"] = m.serverCpu;
    return m;
}

void printRow(const QString &operation, const Mean &ms, const QString &limit, const Mean &limitMs, double goalMs)
{
    const auto times = [](const Mean &m) {
        QString text = QStringLiteral("%1 ms (cpu %2 ms").arg(m.wall, 0, 'f', 2).arg(m.cpu, 0, 'f', 2);
        if (m.serverCpu > 0)
            text += QStringLiteral(", of which server %1 ms").arg(m.serverCpu, 0, 'f', 2);
        return text + QLatin1Char(')');
    };
    // The width -44 left-aligns the operation in 44 characters so the rows line up.
    QString line = QStringLiteral("%1 %2").arg(operation, -44).arg(times(ms));
    // No limit line without a measured limit, which also keeps the ratio from dividing by zero:
    // 300 ms against 120 ms prints ratio 2.50x.
    if (!limit.isEmpty() && limitMs.wall > 0) {
        line += QStringLiteral("\n    limit, %1: %2, ratio %3x").arg(limit, times(limitMs)).arg(ms.wall / limitMs.wall, 0, 'f', 2);
        // A limit under 0.05 ms of CPU would give a meaningless ratio, so it is left out.
        if (limitMs.cpu > 0.05)
            line += QStringLiteral(" (cpu %1x)").arg(ms.cpu / limitMs.cpu, 0, 'f', 2);
    }
    if (goalMs > 0)
        line += QStringLiteral("\n    goal %1 ms: %2").arg(goalMs).arg(ms.wall <= goalMs ? QStringLiteral("met") : QStringLiteral("not met"));
    std::printf("%s\n", qPrintable(line));
}

WriteRecorder::WriteRecorder(std::vector<Write> *out)
{
    Sql::setObserver([out](const QString &statement, const QVariantList &values) {
        // The verb is the statement's first word in lower case: "  INSERT INTO ..." gives insert,
        // while SELECT and transaction statements are dropped.
        const QString verb = statement.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        if (verb == QLatin1String("insert") || verb == QLatin1String("update") || verb == QLatin1String("delete"))
            out->push_back({statement, values});
    });
}

WriteRecorder::~WriteRecorder()
{
    // Recording stops with the recorder; the vector it writes to must outlive it.
    Sql::setObserver({});
}

void playInOneTransaction(const std::vector<Write> &writes)
{
    TransactionGuard guard;
    for (const Write &w : writes)
        Sql::write(w.statement, w.values);
    guard.commit();
}

} // namespace BenchData
