#pragma once
// A fresh database in a temporary program folder for one test: the globals point at the
// folder, the database has its schema and initial rows, and the settings are loaded.
// With HL_TEST_PG set to a server's connection string ("host=... port=... user=...
// dbname=...") the database is a new one on that server, else Data/db.edb in the folder.
// Destroying it closes the connection and removes the folder (and the server database).
#include "storage/server_settings.h"

#include <QTemporaryDir>
#include <QString>

class TestDb
{
public:
    // workDate: the working date the test runs on; user: the signed-in user name.
    explicit TestDb(const QString &workDate = QStringLiteral("2024-03-05"),
                    const QString &user = QStringLiteral("系统管理员"));
    ~TestDb();
    QString appPath() const;    // with trailing separator
    QString dbFile() const;     // the database file (none on the server)
    ServerSettings settings() const;   // the server database (empty on the file)
    // Closes the database and opens it again, as the program does when it starts.
    void reopen();

    // The tests run on the server given by HL_TEST_PG.
    static bool onServer();
    static ServerSettings serverSettings();

    // Rows of a query as text, columns joined by "|" (quick comparison of table contents).
    static QStringList rows(const QString &statement, const QVariantList &values = {});
    static int count(const QString &table, const QString &where = {}, const QVariantList &values = {});

    // Makes every `event` ("INSERT", "UPDATE", "DELETE") on the table fail with `message`,
    // for the rows matching `when` (a condition on NEW or OLD; empty: every row), through
    // a trigger called `name`; dropTrigger removes it.
    static void failOn(const QString &name, const QString &event, const QString &table, const QString &message,
                       const QString &when = {});
    static void dropTrigger(const QString &name, const QString &table);

private:
    QTemporaryDir m_dir;
    QString m_database;
};
