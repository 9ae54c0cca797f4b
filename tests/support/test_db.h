#pragma once
// A fresh database in a temporary program folder for one test: Data/db.edb is created
// with its schema and initial rows, the globals point at the folder, and the settings
// are loaded. Destroying it closes the connection and removes the folder.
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
    QString dbFile() const;

    // Rows of a query as text, columns joined by "|" (quick comparison of table contents).
    static QStringList rows(const QString &statement, const QVariantList &values = {});
    static int count(const QString &table, const QString &where = {}, const QVariantList &values = {});

private:
    QTemporaryDir m_dir;
};
