// random_bills DB SEED REPORT [STEPS]: saves, settles and deletes random bills in the
// database DB (prepared by RandomBills::prepare) through the program's services,
// appending each committed action to REPORT. DB is a database file, or a server
// database's connection string ("host=... port=... dbname=... user=..."). Runs STEPS
// actions ("saves=N": until N bills are saved), or until it is killed when STEPS is 0 or
// missing. The crash test kills it at random moments; the concurrency test runs several.
// With "--reconnect" after STEPS, an action that fails because the connection to the server
// dropped is written to the standard error ("lost\t<message>") and the next one goes on
// (the program connects again by itself); the restart test restarts the server meanwhile.
// With "--timings FILE" (the soak tool), each committed action and each list read is also
// appended to FILE as "<action>\t<bill kind>\t<milliseconds>", and every fifth action is
// followed by a list read as a list window reads its first screen.
#include "random_bills.h"
#include "storage/database.h"
#include "storage/db_error.h"

#include "storage/list_cursor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {
// The first screen of a month of sales lines, newest first, as the lists read it.
void readList()
{
    ListCursor list(QStringLiteral("SELECT a.theNum, a.myDate, b.SID, b.theCount, b.theSum FROM UXS a JOIN UXS_List b "
                                   "ON b.theNum = a.theNum WHERE a.myDate BETWEEN ? AND ? ORDER BY a.ID DESC"),
                    {QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")});
    list.fetch(256);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: random_bills DBFILE SEED REPORT [STEPS]\n");
        return 2;
    }
    const bool server = args.at(1).contains(QLatin1Char('='));
    const Database::Result r = server ? Database::openServer(ServerSettings::fromConninfo(args.at(1)))
                                      : Database::open(args.at(1), false);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
        return 1;
    }
    RandomBills::signIn();
    RandomBills bills(RandomBills::load(), args.at(2).toUInt());
    if (!bills.setReport(args.at(3))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    const QString count = args.size() > 4 ? args.at(4) : QString();
    const bool bySaves = count.startsWith(QLatin1String("saves="));
    const long long steps = bySaves ? count.mid(6).toLongLong() : count.toLongLong();
    const bool reconnect = args.contains(QStringLiteral("--reconnect"));
    QFile timings;
    const qsizetype t = args.indexOf(QStringLiteral("--timings"));
    if (t > 0 && t + 1 < args.size()) {
        timings.setFileName(args.at(t + 1));
        if (!timings.open(QIODevice::Append)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(timings.fileName()));
            return 1;
        }
    }
    const auto timed = [&timings](const QString &action, const QString &kind, const QElapsedTimer &clock) {
        timings.write(QStringLiteral("%1\t%2\t%3\n").arg(action, kind).arg(double(clock.nsecsElapsed()) / 1e6, 0, 'f', 2).toUtf8());
        timings.flush();
    };
    for (long long i = 0; steps == 0 || (bySaves ? bills.saves() < steps : i < steps); ++i) {
        try {
            QElapsedTimer clock;
            clock.start();
            const RandomBills::Step s = bills.step();
            if (timings.isOpen() && !s.action.isEmpty())
                timed(s.action, s.num.left(2), clock);
            if (timings.isOpen() && i % 5 == 4) {
                clock.start();
                readList();
                timed(QStringLiteral("list"), QStringLiteral("-"), clock);
            }
        } catch (const DbError &e) {
            // Another process held the write lock longer than a save waits: nothing of the
            // action was written, and it is tried again, as a person saves again.
            if (e.kind() == DbError::Kind::Busy) {
                if (reconnect)
                    std::fprintf(stderr, "busy\t%s\n", qPrintable(QString(e.text()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
                continue;
            }
            if (!reconnect || e.kind() != DbError::Kind::Disconnected) {
                std::fprintf(stderr, "%s\n", qPrintable(e.text()));
                return 1;
            }
            std::fprintf(stderr, "lost\t%s\n", qPrintable(QString(e.text()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
            std::fflush(stderr);
            QThread::msleep(100);   // the server may take a moment to come back
        }
    }
    return 0;
}
