// make_shop: writes a generated shop of some years into DIR/Data/db.edb and checks it.
//
//   make_shop --years 5 --seed 1 --out DIR [--scale 1]
//
// The file is built as DIR/Data/db.edb.building and renamed to db.edb only when every
// consistency check holds; otherwise the findings are printed, the partial file stays
// under its building name and the exit status is 1. Same options, same data.
#include "shop_checks.h"
#include "shop_generator.h"
#include "storage/database.h"
#include "storage/db_error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <cstdio>

// Exit status 2 stands for bad options or an existing finished file, 1 for a failure while
// building or checking, and 0 for a checked file in place.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Writes a generated shop into DIR/Data/db.edb and checks its books."));
    p.addHelpOption();
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("Years of books (default 5)."), QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Size factor (default 1: 20,000 goods, 3,000 units, 50,000 bills a year)."),
                                   QStringLiteral("f"), QStringLiteral("1"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Program folder to write Data/db.edb into."), QStringLiteral("dir"));
    p.addOptions({years, seed, scale, out});
    p.process(app);

    ShopOptions o;
    // Each value is parsed with its own ok flag; the defaults "5", "1" and "1" parse, and a
    // negative seed fails toULongLong, so it is rejected too.
    bool ok1 = false, ok2 = false, ok3 = false;
    o.years = p.value(years).toInt(&ok1);
    o.seed = p.value(seed).toULongLong(&ok2);
    o.scale = p.value(scale).toDouble(&ok3);
    if (!ok1 || !ok2 || !ok3 || o.years < 1 || o.scale <= 0 || !p.isSet(out)) {
        std::fprintf(stderr, "make_shop: need --out DIR, and --years, --seed, --scale as positive numbers\n");
        return 2;
    }
    // Progress lines go to stderr, leaving stdout to the final summary.
    o.progress = [](const QString &line) { std::fprintf(stderr, "make_shop: %s\n", qPrintable(line)); };

    const QString dir = QDir(p.value(out)).absolutePath();
    QDir().mkpath(dir + QStringLiteral("/Data"));
    const QString file = dir + QStringLiteral("/") + Database::relativeFile();
    const QString building = file + QStringLiteral(".building");
    // A finished file is never overwritten; only the building file is rebuilt.
    if (QFile::exists(file)) {
        std::fprintf(stderr, "make_shop: %s exists already\n", qPrintable(file));
        return 2;
    }
    // Leftovers of an earlier failed run, the building file and its SQLite -wal and -shm
    // companions, are removed so that create starts from nothing; missing files are simply
    // skipped.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(building + QLatin1String(suffix));

    QElapsedTimer clock;
    clock.start();
    // Open is only tried when create succeeded, and either failure ends with status 1.
    Database::Result r = Database::create(building);
    if (r.ok)
        r = Database::open(building, false);
    if (!r.ok) {
        std::fprintf(stderr, "make_shop: %s\n", qPrintable(r.message));
        return 1;
    }
    QStringList findings;
    ShopSummary s;
    // A DbError from generation or checking becomes one finding, so it is reported and handled
    // like a failed check.
    try {
        s = ShopGenerator::fill(o);
        o.progress(QStringLiteral("checking (%1 s)").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
        findings = ShopChecks::run();
        // The TRUNCATE checkpoint writes the WAL back into the main file and empties it, so the
        // renamed db.edb holds every row without its -wal companion.
        QSqlQuery(Database::connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DbError &e) {
        findings.append(e.text());
    }
    // The connection is closed before the rename, so no open handle remains on the building file.
    Database::close();
    if (!findings.isEmpty()) {
        for (const QString &f : findings)
            std::fprintf(stderr, "make_shop: FAILED %s\n", qPrintable(f));
        std::fprintf(stderr, "make_shop: the books do not hold together; the file stays at %s\n", qPrintable(building));
        return 1;
    }
    // The rename happens only when no finding was recorded, so db.edb exists only after every
    // check held.
    if (!QFile::rename(building, file)) {
        std::fprintf(stderr, "make_shop: cannot rename %s\n", qPrintable(building));
        return 1;
    }
    std::printf("make_shop: %s written and checked in %.1f s: %lld bills, %lld lines, last working date %s\n",
                qPrintable(file), clock.elapsed() / 1000.0, static_cast<long long>(s.bills),
                static_cast<long long>(s.lines), qPrintable(s.lastDay));
    return 0;
}
