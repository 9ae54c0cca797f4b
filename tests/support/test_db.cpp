/*
 * Builds a fresh database for each TestDb and removes it afterwards, on a file or on the server
 * named by HL_TEST_PG. On the file, one database is created per test program in a static temporary
 * folder and copied into each test's Data/db.edb. On the server, a template database is made once
 * through the admin connection, and each test database is cloned from it under a name holding the
 * process id and a serial. The constructor resets the session globals, points myAppPath at the
 * folder, opens the database, then runs FindDept and sets the working date and user; the
 * destructor closes the database and drops the server database.
 */
#include "support/test_db.h"
#include "storage/database.h"
#include "storage/dialect.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {
// A new database is built once per test program and copied for every TestDb: creating
// one hashes the administrator's password, which is slow on purpose.
QString templateFile()
{
    // Static, so the folder lives until the program ends and every later copy can still read the
    // template; file stays empty until the first call builds it.
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        const Database::Result r = Database::create(dir.path() + QStringLiteral("/Data/db.edb"));
        if (!r.ok)
            qFatal("test database: %s", qPrintable(r.message));
        file = dir.path() + QStringLiteral("/Data/db.edb");
    }
    return file;
}

const QString AdminConnection = QStringLiteral("hl_test_admin");

// The server's maintenance connection; databases are made and dropped through it.
QSqlDatabase admin()
{
    if (!QSqlDatabase::contains(AdminConnection)) {
        QString error;
        if (!Database::connectServer(TestDb::serverSettings(), AdminConnection, &error))
            qFatal("test server: %s", qPrintable(error));
    }
    return QSqlDatabase::database(AdminConnection);
}

void adminExec(const QString &statement)
{
    QSqlQuery q(admin());
    if (!q.exec(statement))
        qFatal("test server: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
}

QString prefix()
{
    // The process id keeps test programs that run at the same time on one server apart: pid 4321
    // gives hl_t4321_template, then hl_t4321_1, hl_t4321_2 and so on.
    return QStringLiteral("hl_t%1_").arg(QCoreApplication::applicationPid());
}

// On the server the template is a database with the schema and initial rows, which
// every test's database is made from; it is dropped when the test program ends.
struct ServerTemplate
{
    QString name;
    ServerTemplate()
    {
        name = prefix() + QStringLiteral("template");
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name));
        ServerSettings s = TestDb::serverSettings();
        s.database = name;
        const Database::Result r = Database::openServer(s);
        if (!r.ok)
            qFatal("test database: %s", qPrintable(r.message));
        // The program's connection to the template is closed because PostgreSQL refuses to clone a
        // database that other sessions are using.
        Database::close();
    }
    ~ServerTemplate()
    {
        if (QSqlDatabase::contains(AdminConnection)) {
            // Only if the admin connection still exists; at program exit admin() would otherwise
            // open a new connection just to drop the template.
            QSqlQuery(admin()).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        }
    }
};

QString serverTemplate()
{
    // A function-local static: it is built by the first server TestDb and dropped by its
    // destructor when the program ends.
    static ServerTemplate t;
    return t.name;
}
} // namespace

ServerSettings TestDb::serverSettings()
{
    const QString conninfo = qEnvironmentVariable("HL_TEST_PG");
    ServerSettings s = ServerSettings::fromConninfo(conninfo);
    // A connection string without dbname falls back to the postgres maintenance database, so the
    // admin connection has somewhere to connect.
    if (!conninfo.isEmpty() && s.database.isEmpty())
        s.database = QStringLiteral("postgres");
    return s;
}

bool TestDb::onServer() { return serverSettings().isSet(); }

TestDb::TestDb(const QString &workDate, const QString &user)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    Globals::resetSession();
    myAppPath = m_dir.path() + QLatin1Char('/');
    Database::Result r;
    if (onServer()) {
        static int serial = 0;
        const QString source = serverTemplate();
        m_database = prefix() + QString::number(++serial);
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_database, source));
        ServerSettings s = serverSettings();
        s.database = m_database;
        r = Database::openServer(s);
    } else {
        QFile::copy(templateFile(), m_dir.path() + QStringLiteral("/Data/db.edb"));
        r = Database::openAppDatabase(myAppPath);
    }
    if (!r.ok)
        qFatal("test database: %s", qPrintable(r.message));
    FindDept();
    myWorkDate = workDate;
    myUserName = user;
}

TestDb::~TestDb()
{
    Database::close();
    Globals::resetSession();
    // m_database is set only on the server; on the file, m_dir removes the folder when it is
    // destroyed.
    if (!m_database.isEmpty())
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
}

void TestDb::reopen()
{
    const Database::Result r = m_database.isEmpty() ? Database::open(dbFile(), false) : Database::openServer(settings());
    if (!r.ok)
        qFatal("test database: %s", qPrintable(r.message));
}

QString TestDb::appPath() const { return myAppPath; }
QString TestDb::dbFile() const { return myAppPath + Database::relativeFile(); }
ServerSettings TestDb::settings() const
{
    ServerSettings s = serverSettings();
    s.database = m_database;
    return s;
}

QStringList TestDb::rows(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = Sql::exec(statement, values);
    QStringList out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols.append(q.value(i).toString());
        out.append(cols.join(QLatin1Char('|')));
    }
    return out;
}

int TestDb::count(const QString &table, const QString &where, const QVariantList &values)
{
    // An empty where counts the whole table; count("SWare", "theName = ?", {"x"}) runs SELECT
    // COUNT(*) FROM SWare WHERE theName = ? with "x" bound.
    const QString w = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    return Sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + w, values).toInt();
}

void TestDb::failOn(const QString &name, const QString &event, const QString &table, const QString &message,
                    const QString &when)
{
    if (Dialect::isServer()) {
        Sql::exec(QStringLiteral("CREATE FUNCTION %1_fails() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$BEGIN RAISE EXCEPTION '%2'; END$$")
                      .arg(name, message));
        Sql::exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %1_fails()")
                      .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
    } else {
        Sql::exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                      .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN %1").arg(when), message));
    }
}

void TestDb::dropTrigger(const QString &name, const QString &table)
{
    if (Dialect::isServer()) {
        Sql::exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
        Sql::exec(QStringLiteral("DROP FUNCTION %1_fails()").arg(name));
    } else {
        Sql::exec(QStringLiteral("DROP TRIGGER %1").arg(name));
    }
}
