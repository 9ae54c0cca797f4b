// random_bills DB SEED REPORT [STEPS]: saves, settles and deletes random bills in the
// database DB (prepared by RandomBills::prepare) through the program's services,
// appending each committed action to REPORT. DB is a database file, or a server
// database's connection string ("host=... port=... dbname=... user=..."). Runs STEPS
// actions ("saves=N": until N bills are saved), or until it is killed when STEPS is 0 or
// missing. The crash test kills it at random moments; the concurrency test runs several.
#include "random_bills.h"
#include "storage/database.h"
#include "storage/db_error.h"

#include <QCoreApplication>
#include <cstdio>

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
    try {
        for (long long i = 0; steps == 0 || (bySaves ? bills.saves() < steps : i < steps); ++i)
            bills.step();
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
