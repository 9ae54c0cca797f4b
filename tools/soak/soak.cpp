// soak: several workstations working on one database for a while, some of them killed and
// started again at random, and the books checked at the end.
//
//   soak --db DB [--prepare] [--workstations N] [--minutes T] [--kills K] [--kill-every S]
//        [--seed S] [--work DIR]
//
// DB is a database file or a server database's connection string ("host=... port=...
// dbname=... user=..."); --prepare first fills a new one (an empty server database, or a
// file that does not exist) with the registers the random bills draw on. Each workstation
// is a random_bills process (beside this program) saving bills of every kind, settling and
// deleting them and reading lists, reconnecting by itself when the server's connection
// drops. Every S seconds on average (default 10; 0: never) one workstation is killed
// (SIGKILL) and started again; the run ends after T minutes (default 10) or, with --kills,
// after K kills. Then every action the workstations reported as committed is looked up,
// and the consistency check runs.
//
// Printed: saves per second, p50/p95/max save latency (and of the list reads), lock
// waits (on the server: sessions seen waiting for a lock, sampled five times a second),
// failures by kind, bills reported and found, and the consistency check's verdict. The exit
// status is 0 only when no reported action is missing and every rule holds.
#include "check/consistency_check.h"
#include "random_bills.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/sql.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <cstdio>
#include <memory>
#include <signal.h>

namespace {

const QHash<QString, QString> HeaderOf = {{"CG", "UJH"}, {"CT", "UCG_O"}, {"XS", "UXS"}, {"XT", "UXS_O"}, {"DB", "UDB"},
                                         {"BS", "UBS"},  {"BY", "UBY"},   {"CZ", "UCZ"}, {"FK", "UFK"},   {"SK", "USK"}};

// The complete lines of a file; a line cut short by a kill was not yet written.
QStringList linesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.truncate(text.lastIndexOf(QLatin1Char('\n')) + 1);
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

int bills()
{
    int n = 0;
    for (const QString &t : HeaderOf)
        n += Sql::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt();
    return n;
}

struct Worker
{
    std::unique_ptr<QProcess> process;
    int generation = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Several workstations saving at once, killed at random; the books checked at the end."));
    cli.addHelpOption();
    const QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("Database file or server connection string."), QStringLiteral("DB"));
    const QCommandLineOption prepareOpt(QStringLiteral("prepare"), QStringLiteral("Fill a new database with the registers first."));
    const QCommandLineOption nOpt(QStringLiteral("workstations"), QStringLiteral("Workstation processes (default 5)."), QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption minutesOpt(QStringLiteral("minutes"), QStringLiteral("Run time (default 10)."), QStringLiteral("T"), QStringLiteral("10"));
    const QCommandLineOption killsOpt(QStringLiteral("kills"), QStringLiteral("End after this many kills instead."), QStringLiteral("K"), QStringLiteral("0"));
    const QCommandLineOption everyOpt(QStringLiteral("kill-every"), QStringLiteral("Mean seconds between kills (default 10; 0: none)."), QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."), QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption workOpt(QStringLiteral("work"), QStringLiteral("Folder for the workstations' reports (default: a temporary one)."), QStringLiteral("DIR"));
    cli.addOptions({dbOpt, prepareOpt, nOpt, minutesOpt, killsOpt, everyOpt, seedOpt, workOpt});
    cli.process(app);
    const QString db = cli.value(dbOpt);
    if (db.isEmpty()) {
        std::fprintf(stderr, "soak: --db is required\n");
        return 2;
    }
    const bool server = db.contains(QLatin1Char('='));
    const int workstations = std::max(1, cli.value(nOpt).toInt());
    const double minutes = cli.value(minutesOpt).toDouble();
    const int killLimit = cli.value(killsOpt).toInt();
    const double killEvery = cli.value(everyOpt).toDouble();
    const quint32 seed = cli.value(seedOpt).toUInt();
    QTemporaryDir temp;
    const QString work = cli.isSet(workOpt) ? cli.value(workOpt) : temp.path();
    QDir().mkpath(work);

    const auto open = [&] {
        const Database::Result r = server ? Database::openServer(ServerSettings::fromConninfo(db)) : Database::open(db, cli.isSet(prepareOpt));
        if (!r.ok)
            std::fprintf(stderr, "soak: %s\n", qPrintable(r.message));
        return r.ok;
    };
    if (!open())
        return 1;
    if (cli.isSet(prepareOpt))
        RandomBills::prepare(seed);
    RandomBills::signIn();
    const int before = bills();

    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/random_bills");
    std::vector<Worker> workers(static_cast<size_t>(workstations));
    QMap<QString, int> failures;   // by kind
    const auto file = [&](int w, int generation, const char *what) {
        return QStringLiteral("%1/ws%2-%3.%4").arg(work).arg(w).arg(generation).arg(QLatin1String(what));
    };
    const auto collectErrors = [&](Worker &w) {
        for (const QString &line : QString::fromUtf8(w.process->readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ++failures[line.startsWith(QLatin1String("lost\t"))   ? QStringLiteral("connection lost (action not saved)")
                       : line.startsWith(QLatin1String("busy\t")) ? QStringLiteral("write lock wait ran out (action tried again)")
                                                                  : QStringLiteral("other: ") + line.left(60)];
    };
    const auto start = [&](int i) {
        Worker &w = workers[size_t(i)];
        w.process = std::make_unique<QProcess>();
        const quint32 s = seed * 1000 + quint32(i) * 100 + quint32(w.generation);
        w.process->start(program, {db, QString::number(s), file(i, w.generation, "report"), QStringLiteral("0"),
                                   QStringLiteral("--reconnect"), QStringLiteral("--timings"), file(i, w.generation, "timings")});
        w.process->waitForStarted();
    };
    for (int i = 0; i < workstations; ++i)
        start(i);

    QRandomGenerator rnd(seed);
    QElapsedTimer clock;
    clock.start();
    const qint64 endMs = killLimit > 0 ? std::numeric_limits<qint64>::max() : qint64(minutes * 60000);
    qint64 nextKill = killEvery > 0 ? qint64(killEvery * 1000 * (0.5 + rnd.generateDouble())) : -1;
    int kills = 0, waitSamples = 0, samplesWithWaits = 0, mostWaiting = 0, restarts = 0;
    while (clock.elapsed() < endMs && (killLimit == 0 || kills < killLimit)) {
        QThread::msleep(200);
        QCoreApplication::processEvents();
        if (server) {
            try {
                const int waiting = Sql::scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")).toInt();
                ++waitSamples;
                samplesWithWaits += waiting > 0;
                mostWaiting = std::max(mostWaiting, waiting);
            } catch (const DbError &) {
            }
        }
        for (int i = 0; i < workstations; ++i) {   // a workstation that stopped on an error starts again
            Worker &w = workers[size_t(i)];
            if (w.process->state() == QProcess::NotRunning) {
                collectErrors(w);
                ++w.generation;
                ++restarts;
                start(i);
            }
        }
        if (nextKill >= 0 && clock.elapsed() >= nextKill) {
            const int i = int(rnd.bounded(workstations));
            Worker &w = workers[size_t(i)];
            ::kill(pid_t(w.process->processId()), SIGKILL);
            w.process->waitForFinished();
            collectErrors(w);
            ++w.generation;
            ++kills;
            start(i);
            nextKill = clock.elapsed() + qint64(killEvery * 1000 * (0.5 + rnd.generateDouble()));
            if (killLimit > 0 && kills % 50 == 0)
                std::fprintf(stderr, "soak: %d kills\n", kills);
        }
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    for (Worker &w : workers) {
        ::kill(pid_t(w.process->processId()), SIGKILL);
        w.process->waitForFinished();
        collectErrors(w);
    }

    // What the workstations reported, and their timings.
    QSet<QString> saved;
    QStringList actions;
    std::vector<double> saveMs, listMs;
    QMap<QString, int> savesByKind;
    int generations = 0;
    for (int i = 0; i < workstations; ++i)
        for (int g = 0; g <= workers[size_t(i)].generation; ++g, ++generations) {
            for (const QString &line : linesOf(file(i, g, "report"))) {
                actions << line;
                if (line.startsWith(QLatin1String("save\t")))
                    saved.insert(line.mid(5));
            }
            for (const QString &line : linesOf(file(i, g, "timings"))) {
                const QStringList p = line.split(QLatin1Char('\t'));
                if (p.size() != 3)
                    continue;
                if (p.at(0) == QLatin1String("list"))
                    listMs.push_back(p.at(2).toDouble());
                if (p.at(0) == QLatin1String("save")) {
                    saveMs.push_back(p.at(2).toDouble());
                    ++savesByKind[p.at(1)];
                }
            }
        }

    Database::close();
    if (!open())
        return 1;
    int missing = 0;
    for (const QString &line : actions) {
        const QString num = line.section(QLatin1Char('\t'), 1);
        const QString table = HeaderOf.value(num.left(2));
        const QString where = line.startsWith(QLatin1String("delete")) ? QStringLiteral(" AND theDel = '是'") : QString();
        if (table.isEmpty() || Sql::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE theNum = ?%2").arg(table, where), {num}).toInt() != 1) {
            std::printf("missing: %s\n", qPrintable(line));
            ++missing;
        }
    }
    // A bill committed by a workstation killed before it could report it is in the books
    // unreported: at most one per kill.
    const int unreported = bills() - before - int(saved.size());
    const QList<CheckRule> rules = ConsistencyCheck::run();
    const bool hold = ConsistencyCheck::allHold(rules);

    std::printf("soak on %s: %d workstations, %.1f s, %d kills, %d restarts after an error\n",
                server ? "the server" : "the file", workstations, seconds, kills, restarts);
    std::printf("saves %zu (%.2f per second), actions reported %lld, bills saved %lld\n", saveMs.size(),
                double(saveMs.size()) / seconds, (long long)actions.size(), (long long)saved.size());
    QStringList kinds;
    for (auto it = savesByKind.cbegin(); it != savesByKind.cend(); ++it)
        kinds << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("saves by bill kind: %s\n", qPrintable(kinds.join(QStringLiteral(", "))));
    std::printf("save latency: p50 %.1f ms, p95 %.1f ms, max %.1f ms\n", percentile(saveMs, 0.5), percentile(saveMs, 0.95),
                saveMs.empty() ? 0.0 : *std::max_element(saveMs.begin(), saveMs.end()));
    std::printf("list first screen (%zu reads): p50 %.1f ms, p95 %.1f ms, max %.1f ms\n", listMs.size(), percentile(listMs, 0.5),
                percentile(listMs, 0.95), listMs.empty() ? 0.0 : *std::max_element(listMs.begin(), listMs.end()));
    if (server)
        std::printf("lock waits: sessions waiting in %d of %d samples (most at once %d)\n", samplesWithWaits, waitSamples, mostWaiting);
    else
        std::printf("lock waits: not sampled on the file (a save waits for the file's write lock inside SQLite)\n");
    if (failures.isEmpty())
        std::printf("failures: none\n");
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        std::printf("failures: %s: %d\n", qPrintable(it.key()), it.value());
    std::printf("reported actions missing: %d; bills committed but not reported (killed before reporting): %d of at most %d\n",
                missing, unreported, kills + restarts);
    std::printf("consistency check: %s\n", hold ? "every rule holds" : "FAILED");
    if (!hold)
        std::printf("%s\n", qPrintable(ConsistencyCheck::report(rules)));
    Database::close();
    return missing == 0 && hold && unreported >= 0 && unreported <= kills + restarts ? 0 : 1;
}
