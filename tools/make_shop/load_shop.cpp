// load_shop: copies a generated shop (make_shop --out DIR) into an empty PostgreSQL
// database, so that the benchmarks can run on the same books on both engines.
//
//   load_shop --from DIR --to "host=... port=... dbname=... user=..."
//
// The shop's file is never written: a copy is opened as the program opens its database
// (brought up to date, missing indexes added), and every table is read from the copy into
// a CSV file. The server database gets the program's schema as a new server database does,
// then, in one transaction through psql's \copy, the rows of every table in place of its
// initial rows; the identity counters continue after the highest ID and the planner's
// statistics are gathered.
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void say(const QString &line) { std::fprintf(stderr, "load_shop: %s\n", qPrintable(line)); }

// One value as a CSV field PostgreSQL reads back exactly: NULL as an empty unquoted field,
// text always quoted (so that an empty text stays empty), numbers in full precision.
void appendField(QByteArray *out, const QVariant &v)
{
    if (v.isNull())
        return;
    switch (v.typeId()) {
    case QMetaType::Double:
        out->append(QByteArray::number(v.toDouble(), 'g', 17));
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out->append(QByteArray::number(v.toLongLong()));
        return;
    default:
        break;
    }
    QByteArray text = v.toString().toUtf8();
    text.replace('"', "\"\"");
    out->append('"');
    out->append(text);
    out->append('"');
}

// Writes every row of `table` (the given columns) to `file`; returns the row count.
qint64 dumpTable(const QString &table, const QStringList &columns, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("cannot write %1").arg(file));
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), table)))
        throw DbError(q.lastError().text());
    qint64 rows = 0;
    QByteArray buffer;
    while (q.next()) {
        for (int c = 0; c < columns.size(); ++c) {
            if (c > 0)
                buffer.append(',');
            appendField(&buffer, q.value(c));
        }
        buffer.append('\n');
        ++rows;
        if (buffer.size() > (1 << 20)) {
            f.write(buffer);
            buffer.clear();
        }
    }
    f.write(buffer);
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Copies a generated shop into an empty PostgreSQL database."));
    p.addHelpOption();
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Program folder of the shop (holds Data/db.edb)."), QStringLiteral("dir"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Connection string of the empty server database."), QStringLiteral("conninfo"));
    p.addOptions({from, to});
    p.process(app);
    if (!p.isSet(from) || !p.isSet(to)) {
        say(QStringLiteral("need --from DIR and --to CONNINFO"));
        return 2;
    }
    const ServerSettings server = ServerSettings::fromConninfo(p.value(to));
    const QString shop = QDir(p.value(from)).absoluteFilePath(Database::relativeFile());
    if (!QFile::exists(shop) || !server.isSet()) {
        say(QStringLiteral("no shop at %1, or no dbname in the connection string").arg(shop));
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/load_shop-XXXXXX"));
    QDir().mkpath(work.filePath(QStringLiteral("Data")));
    if (!QFile::copy(shop, work.filePath(Database::relativeFile()))) {
        say(QStringLiteral("cannot copy %1 to %2").arg(shop, work.path()));
        return 1;
    }
    myAppPath = work.path() + QLatin1Char('/');
    Database::Result r = Database::openAppDatabase(myAppPath);
    if (!r.ok) {
        say(r.message);
        return 1;
    }

    // Every table of the shop with its columns, read into one CSV file each.
    struct Table { QString name; QStringList columns; QString file; };
    std::vector<Table> tables;
    QSqlError error;
    for (const QString &name : Dialect::tableNames(Database::connection(), &error)) {
        if (name.startsWith(QLatin1String("sqlite_")))
            continue;
        Table t{name, Dialect::columnNames(Database::connection(), name, &error), work.filePath(name + QStringLiteral(".csv"))};
        try {
            const qint64 rows = dumpTable(t.name, t.columns, t.file);
            say(QStringLiteral("%1: %2 rows (%3 s)").arg(t.name).arg(rows).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
        } catch (const DbError &e) {
            say(e.text());
            return 1;
        }
        tables.push_back(t);
    }
    if (error.isValid()) {
        say(error.text());
        return 1;
    }
    Database::close();

    // The schema on the server, as the program makes it on an empty database.
    QString reason;
    if (!Database::connectServer(server, QStringLiteral("load_shop"), &reason)) {
        say(reason);
        return 1;
    }
    const bool empty = Dialect::tableNames(QSqlDatabase::database(QStringLiteral("load_shop")), &error).isEmpty();
    QSqlDatabase::removeDatabase(QStringLiteral("load_shop"));
    if (!empty || error.isValid()) {
        say(QStringLiteral("%1 is not an empty database").arg(server.describe()));
        return 1;
    }
    Database::useServer(server);
    r = Database::openServer(server);
    if (!r.ok) {
        say(r.message);
        return 1;
    }
    const QStringList serverTables = Dialect::tableNames(Database::connection(), &error);
    Database::close();

    QByteArray script = "TRUNCATE " + serverTables.join(QLatin1Char(',')).toUtf8() + " RESTART IDENTITY;\n";
    for (const Table &t : tables) {
        if (!serverTables.contains(t.name)) {
            say(QStringLiteral("the server schema has no table %1").arg(t.name));
            return 1;
        }
        script += QStringLiteral("\\copy %1(%2) FROM '%3' WITH (FORMAT csv)\n")
                      .arg(t.name, t.columns.join(QLatin1Char(',')), t.file)
                      .toUtf8();
        if (t.columns.contains(QLatin1String("id")))
            script += QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), coalesce(max(id), 0) + 1, false) FROM %1;\n")
                          .arg(t.name)
                          .toUtf8();
    }
    script += "ANALYZE;\n";   // as the program does after a restore
    const QString scriptFile = work.filePath(QStringLiteral("load.sql"));
    QFile f(scriptFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size()) {
        say(QStringLiteral("cannot write %1").arg(scriptFile));
        return 1;
    }
    f.close();
    say(QStringLiteral("loading into %1 (%2 s)").arg(server.describe()).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    QProcess psql;
    psql.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    psql.setStandardOutputFile(QProcess::nullDevice());
    psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                        QStringLiteral("-1"), QStringLiteral("-f"), scriptFile, server.conninfo()});
    if (!psql.waitForStarted()) {
        say(QStringLiteral("cannot run psql (Debian package postgresql-client)"));
        return 1;
    }
    psql.waitForFinished(-1);
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0) {
        say(QStringLiteral("psql failed; nothing was loaded"));
        return 1;
    }
    std::printf("load_shop: %s loaded into %s in %.1f s\n", qPrintable(shop), qPrintable(server.describe()), clock.elapsed() / 1000.0);
    return 0;
}
