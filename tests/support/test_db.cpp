#include "support/test_db.h"
#include "storage/database.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTest>

namespace {
// A new database is built once per test program and copied for every TestDb: creating
// one hashes the administrator's password, which is slow on purpose.
QString templateFile()
{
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
} // namespace

TestDb::TestDb(const QString &workDate, const QString &user)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    QFile::copy(templateFile(), m_dir.path() + QStringLiteral("/Data/db.edb"));
    Globals::resetSession();
    myAppPath = m_dir.path() + QLatin1Char('/');
    const Database::Result r = Database::openAppDatabase(myAppPath);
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
}

QString TestDb::appPath() const { return myAppPath; }
QString TestDb::dbFile() const { return myAppPath + Database::relativeFile(); }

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
    const QString w = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    return Sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + w, values).toInt();
}
